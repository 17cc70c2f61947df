// The collision query: the set-up that copies the conversion into work memory, the two queries
// (sprites and projectiles with the pending block action; the player) and the conversion of a
// collision type and a point inside the block into the result word.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kSetupChannelWord = 0x08068B08, kSetupSourceWord = 0x08068B0C,
                   kSetupDestinationWord = 0x08068B10, kSetupControlWord = 0x08068B14;
constexpr uint32_t kRavikOutsideWord = 0x08068B3C;
constexpr uint32_t kRavikFixedTypesWord = 0x08068B80, kRavikFixedMaskWord = 0x08068B84;
constexpr uint32_t kProcessFixedTypesWord = 0x08068C88, kProcessFixedMaskWord = 0x08068C8C;
constexpr uint32_t kConvertFixedBehaviorsWord = 0x08068DE8, kConvertFixedMaskWord = 0x08068DEC;

// CollisionQuery record in the query's frame.
constexpr uint32_t kQueryType = 0, kQuerySubX = 4, kQuerySubY = 8, kQueryClass = 20, kQueryColumn = 24,
                   kQueryRow = 26;
constexpr uint32_t kQuerySize = 28;
constexpr uint32_t kSolid = 0x01000000;

// Fills type, position and class of the record at sp and calls the work-memory conversion through
// the call-through-r1 stub with r0 = the record.
bool call_conversion(uint32_t y, uint32_t x, uint32_t value, uint32_t fixed_word, uint32_t mask_word,
                     uint32_t return_address) {
    const uint32_t record = sp();
    store32(record + kQueryType, collision_type_of(value, fixed_word, mask_word));
    store32(record + kQuerySubX, x & 63);
    store32(record + kQuerySubY, y & 63);
    cost(6);
    reg(0) = record;
    reg(1) = load32(kClipdataCodePointer);
    return call(kColCallViaR1, return_address);
}

uint32_t slope_threshold(uint32_t type, uint32_t sub_x) {
    switch (type) {
    case 2:
        return sub_x;
    case 3:
        return 63 - sub_x;
    case 4:
        return sub_x >> 1;
    case 5:
        return (sub_x + 63) >> 1;
    case 6:
        return 63 - (sub_x >> 1);
    default:
        return (63 - sub_x) >> 1; // 7
    }
}

// The hatch test: solid unless the hatch that the block's behaviour names is open.
uint32_t hatch_result(uint32_t record) {
    const uint32_t value = clip_value(load16(record + kQueryRow), load16(record + kQueryColumn));
    const uint32_t b = behaviour_of(value, kConvertFixedBehaviorsWord, kConvertFixedMaskWord);
    cost(8);
    if (b < 128 || b > 157) return kSolid | 1;
    const uint32_t kind = (b - 128) / 6;
    const uint32_t slot = (b - 128) - 6 * kind;
    if ((load8(kHatchData + 4 * slot + 1) & 3) == 2) return 0;
    return kSolid | 1;
}

} // namespace

void gf_ClipdataSetupCode() {
    if (routine_entry(kClipdataSetupCode, true) == kModPerformed) return;
    const uint32_t channel = pool_word(kSetupChannelWord);
    const uint32_t source = pool_word(kSetupSourceWord);
    store32(channel, source);
    const uint32_t destination = pool_word(kSetupDestinationWord);
    store32(channel + 4, destination);
    store32(channel + 8, pool_word(kSetupControlWord));
    load32(channel + 8);
    store32(kClipdataCodePointer, destination + 1);
    cost(4);
    ret(lr(), true);
}

void gf_ClipdataProcess() {
    switch (resume_case(kResumeProcessList, routine_entry(kClipdataProcess, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_affecting;
    case 2:
        goto after_action;
    case 3:
        goto after_conversion;
    default:
        resume_unknown(kClipdataProcess);
        break;
    }
    // r4 = y, r5 = x, r6 = the block value; the record lies at sp.
    push(kR4 | kR5 | kR6 | kLr);
    sp() -= kQuerySize;
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(1) & 0xFFFF;
    cost(4);
    if (reg(5) >= clip_width() * 64 || reg(4) >= clip_height() * 64) {
        store16(kCurrentAffectingClipdata, 0);
        store16(kCurrentAffectingClipdata + 2, 0);
        store8(kCurrentClipdataAffectingAction, 0);
        reg(0) = 0;
        sp() += kQuerySize;
        pop(kR4 | kR5 | kR6);
        return ret(pop(kPc), false);
    }
    if (load8(kCurrentClipdataAffectingAction) == 0) {
        reg(0) = reg(4);
        reg(1) = reg(5);
        if (!call(kClipdataCheckCurrentAffectingAtPosition, kResumeProcess[0])) return;
    }
after_affecting:
    store16(sp() + kQueryRow, reg(4) >> 6);
    store16(sp() + kQueryColumn, reg(5) >> 6);
    reg(6) = clip_value(reg(4) >> 6, reg(5) >> 6);
    cost(4);
    {
        const uint32_t action = load8(kCurrentClipdataAffectingAction);
        if (action <= 4) {
            store32(sp() + kQueryClass, 2);
        } else {
            store32(sp() + kQueryClass, 1);
            if (action == 5) store8(kCurrentClipdataAffectingAction, 0);
        }
    }
    if (load8(kCurrentClipdataAffectingAction) != 0) {
        reg(0) = reg(4) >> 6;
        reg(1) = reg(5) >> 6;
        reg(2) = reg(6);
        if (!call(kColBlockApplyClipdataAction, kResumeProcess[1])) return;
    after_action:
        store8(kCurrentClipdataAffectingAction, 0);
    }
    if (!call_conversion(reg(4), reg(5), reg(6), kProcessFixedTypesWord, kProcessFixedMaskWord,
                         kResumeProcess[2]))
        return;
after_conversion:
    sp() += kQuerySize;
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

void gf_ClipdataProcessForRavik() {
    switch (resume_case(kResumeProcessForRavikList, routine_entry(kClipdataProcessForRavik, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_conversion;
    default:
        resume_unknown(kClipdataProcessForRavik);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t y = reg(0) & 0xFFFF;
        const uint32_t x = reg(1) & 0xFFFF;
        cost(4);
        if (x >= clip_width() * 64) {
            reg(0) = pool_word(kRavikOutsideWord);
            pop(kR4);
            return ret(pop(kPc), false);
        }
        if (y >= clip_height() * 64) {
            reg(0) = 0;
            pop(kR4);
            return ret(pop(kPc), false);
        }
        sp() -= kQuerySize;
        store16(sp() + kQueryRow, y >> 6);
        store16(sp() + kQueryColumn, x >> 6);
        const uint32_t value = clip_value(y >> 6, x >> 6);
        store32(sp() + kQueryClass, 0);
        if (!call_conversion(y, x, value, kRavikFixedTypesWord, kRavikFixedMaskWord,
                             kResumeProcessForRavik[0]))
            return;
    }
after_conversion:
    sp() += kQuerySize;
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_ClipdataConvertToCollision() {
    if (routine_entry(kClipdataConvertToCollision, true) == kModPerformed) return;
    const uint32_t record = reg(0);
    const uint32_t type = load32(record + kQueryType);
    cost(3);
    uint32_t result = 0;
    if (type <= 12) {
        switch (type) {
        case 0:
        case 12:
            result = type;
            break;
        case 1:
            result = kSolid | type;
            break;
        case 8:
            result = load32(record + kQueryClass) <= 1 ? (kSolid | 1) : 0;
            break;
        case 9:
            result = static_cast<int32_t>(load32(record + kQueryClass)) > 1 ? (kSolid | 1) : 0;
            break;
        case 10:
            result = load32(record + kQueryClass) != 0 ? (kSolid | 1) : 0;
            break;
        case 11:
            result = hatch_result(record);
            break;
        default: {
            const int32_t threshold =
                static_cast<int32_t>(slope_threshold(type, load32(record + kQuerySubX)));
            const int32_t sub_y = static_cast<int32_t>(load32(record + kQuerySubY));
            result = sub_y >= threshold ? (kSolid | type) : type;
            break;
        }
        }
        cost(6);
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
