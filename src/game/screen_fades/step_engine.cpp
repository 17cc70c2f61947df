// The fade step engine: one frame of a fade-step sequence through the palette fade that the fade
// type picks (set-up, levels, a settle frame that restores the palette or fixes full white or
// black, then the end), and the per-frame ramp of the two blend weights.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

constexpr uint32_t kRecordWord = 0x0806DAF8;
constexpr uint32_t kCaseTableWord = 0x0806DAFC;
constexpr uint32_t kHudBody = 0x0806DB50, kAllBody = 0x0806DBEA, kRavikBody = 0x0806DCB0;
constexpr uint32_t kEndRecordWord = 0x0806DD2C;

enum class Variant { None, All, SkipHud, SkipRavik };

// Each variant's words and calls. A zero word: the variant has no such step.
struct VariantWords {
    uint32_t fade;                                 // palette fade routine
    uint32_t clear_word;                           // 16-bit location cleared at the set-up of a fade-in
    uint32_t table_first, table_step, table_level; // the fade level table's words, by use
    uint32_t request_record;                       // the record for the restore's transfer request
    uint32_t mixed_resume, plain_resume, fade_resume;
};

constexpr VariantWords kHudWords{kFadePaletteSkipHud,
                                 0x0806DB70,
                                 0x0806DB74,
                                 0x0806DBA0,
                                 0x0806DBC0,
                                 0x0806DBBC,
                                 kUpdateResume[0].address,
                                 kUpdateResume[1].address,
                                 kUpdateResume[2].address};
constexpr VariantWords kAllWords{kFadePaletteAll,
                                 0x0806DC0C,
                                 0x0806DC10,
                                 0x0806DC48,
                                 0x0806DC88,
                                 0x0806DC84,
                                 kUpdateResume[3].address,
                                 kUpdateResume[4].address,
                                 kUpdateResume[5].address};
constexpr VariantWords kRavikWords{kFadePaletteSkipRavik,   0, 0x0806DCCC, 0x0806DCE8, 0x0806DCE8, 0, 0, 0,
                                   kUpdateResume[6].address};

Variant variant_of(uint32_t body) {
    switch (body) {
    case kHudBody:
        return Variant::SkipHud;
    case kAllBody:
        return Variant::All;
    case kRavikBody:
        return Variant::SkipRavik;
    default:
        return Variant::None; // the common end, or a word naming no variant
    }
}

const VariantWords& words_of(Variant v) {
    return v == Variant::SkipHud ? kHudWords : v == Variant::All ? kAllWords : kRavikWords;
}

// The variant of the record's type (None outside 1 to 20).
Variant current_variant() {
    const uint32_t type = load8(pool_word(kRecordWord) + kType);
    cost(3);
    if (type - 1 > 19) return Variant::None;
    return variant_of(table_word(pool_word(kCaseTableWord), type - 1) & ~1u);
}

// r4 direction, r5 sequence index, r6 result, r7 the variant (1 All, 2 SkipHud, 3 SkipRavik).
Variant saved_variant() {
    return static_cast<Variant>(reg(7));
}

} // namespace

void gf_ColorFadingUpdate() {
    const uint32_t pc = routine_entry(kUpdate, true);
    const uint32_t label = resume_case(kUpdateResume, pc);
    if (label == kResumeMod) return;
    if (label != 0 && label != kResumeUnknown) {
        switch (label) {
        case kAfterHudRestoreMixed:
        case kAfterHudRestorePlain:
        case kAfterAllRestoreMixed:
        case kAfterAllRestorePlain:
            goto after_restore;
        default:
            goto after_fade;
        }
    }
    if (label == kResumeUnknown) resume_unknown(kUpdate);
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = reg(1) & 0xFF;
    reg(6) = 0;
    {
        const Variant v = current_variant();
        reg(7) = static_cast<uint32_t>(v);
        if (v == Variant::None) goto common_end;
        const VariantWords& w = words_of(v);
        const uint32_t record = pool_word(kRecordWord);
        const uint32_t i = load8(record + kStepIndex);
        const uint32_t count = load8(pool_word(w.table_first) + 8 * reg(5) + 4);
        cost(8);
        if (i == 0) {
            if (w.clear_word != 0 && reg(4) == 0) store16(pool_word(w.clear_word), 0);
            store8(record + kFlags, load8(record + kFlags) & 0xF0);
            cost(4);
        } else if (i == count) {
            if (v != Variant::SkipRavik && reg(4) == 0) {
                const bool mixed = (load8(record + kFlags) & 1) != 0;
                cost(3);
                if (mixed) {
                    if (!call(kCopyBgPal3AndObjPal2ToPal1, w.mixed_resume)) return;
                } else {
                    if (!call(kCopyEwramPal2ToEwramPal1, w.plain_resume)) return;
                }
                goto after_restore;
            }
            if (v == Variant::All) {
                const uint32_t type = load8(record + kType);
                store16(pool_word(0x0806DC4C), (type & 1) ? 0x00BF : 0x00FF);
                store16(pool_word(0x0806DC50), 16);
                store16(pool_word(0x0806DC54), 16);
                cost(8);
            }
            store8(record + kStepIndex, (i + 1) & 0xFF);
            cost(2);
        } else if (i > count) {
            reg(6) = 1;
        }
        goto step;
    }
after_restore : {
    // Restore made (fade-in settle frame): request both halves, then the index moves on.
    const VariantWords& w = words_of(saved_variant());
    store8(pool_word(w.request_record) + kTransferRequest, 3);
    const uint32_t record = pool_word(kRecordWord);
    store8(record + kStepIndex, (load8(record + kStepIndex) + 1) & 0xFF);
    cost(6);
}
step : {
    const VariantWords& w = words_of(saved_variant());
    const uint32_t record = pool_word(kRecordWord);
    const uint32_t j = load8(record + kStepIndex);
    const uint32_t entry = pool_word(w.table_step) + 8 * reg(5);
    const uint32_t count = load8(entry + 4);
    cost(6);
    if (j < count) {
        const uint32_t levels = load32(pool_word(w.table_level) + 8 * reg(5));
        reg(1) = load8(levels + j);
        reg(0) = reg(4);
        cost(4);
        if (!call(w.fade, w.fade_resume)) return;
        goto after_fade;
    }
    goto common_end;
}
after_fade : {
    const uint32_t record = pool_word(kRecordWord);
    store8(record + kStepIndex, (load8(record + kStepIndex) + 1) & 0xFF);
    cost(3);
}
common_end:
    if (reg(6) != 0) {
        store8(pool_word(kEndRecordWord) + kStepIndex, 0);
        cost(2);
    }
    reg(0) = reg(6);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_ColorFadingGradients() {
    if (routine_entry(kGradients, true) == kModPerformed) return;
    const uint32_t frame = load8(pool_word(0x0806E294));
    cost(3);
    if ((frame & reg(0) & 0xFF) != 0) return ret(lr(), true);
    const uint32_t kind = load8(pool_word(0x0806E298) + 16);
    cost(3);
    if (((kind - 9) & 0xFF) <= 1) {
        const uint32_t a_word = pool_word(0x0806E29C);
        const uint32_t a = load16(a_word);
        cost(2);
        if (a != 0) {
            store16(a_word, a - 1);
        } else if (load16(pool_word(0x0806E2A0)) == 0) {
            return ret(lr(), true);
        }
        const uint32_t b_word = pool_word(0x0806E2B8);
        const uint32_t b = load16(b_word);
        cost(2);
        if (b != 0) store16(b_word, b - 1);
    } else if (((kind - 1) & 0xFF) <= 5) {
        const uint32_t b_word = pool_word(0x0806E2DC);
        const uint32_t b = load16(b_word);
        cost(2);
        if (b <= 15) {
            store16(b_word, b + 1);
            const uint32_t a_word = pool_word(0x0806E310);
            const uint32_t a = load16(a_word);
            cost(2);
            if (a != 0) store16(a_word, a - 1);
        } else {
            const uint32_t a_word = pool_word(0x0806E2E0);
            const uint32_t a = load16(a_word);
            cost(2);
            if (a == 0) return ret(lr(), true);
            store16(a_word, a - 1);
        }
    } else {
        return ret(lr(), true);
    }
    const uint32_t b = load16(pool_word(0x0806E318));
    const uint32_t a = load16(pool_word(0x0806E310));
    store16(pool_word(0x0806E314), (b << 8 | a) & 0xFFFF);
    cost(5);
    ret(lr(), true);
}

} // namespace tovaquarn::game
