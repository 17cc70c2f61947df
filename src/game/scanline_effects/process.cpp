// The per-frame step: lets the current effect rewrite its line table, and drives the power-bomb
// window from growing to shrinking and back to the room's own effect.
#include "game/common/guest_routine.h"
#include "game/scanline_effects/resume_points.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

constexpr uint32_t resume_address(uint32_t label) {
    for (const ResumeLabel& r : kProcessResume)
        if (r.label == label) return r.address;
    return 0;
}

// One palette copy at the end of a power-bomb phase: its flag word, and the register block and
// source, destination and control words of each of its two sets.
struct PaletteCopy {
    uint32_t flag_word;
    uint32_t block_words[2], source_words[2], destination_words[2], control_words[2];
    uint32_t transfer_flags_word;
};
constexpr PaletteCopy kGrownCopy{0x0806F4B0, {0x0806F4B4, 0x0806F4F4}, {0x0806F4B8, 0x0806F4F8},
                                 {0x0806F4BC, 0x0806F4FC}, {0x0806F4C0, 0x0806F500}, 0x0806F504};
constexpr PaletteCopy kShrunkCopy{0x0806F558, {0x0806F55C, 0x0806F58C}, {0x0806F560, 0x0806F590},
                                  {0x0806F564, 0x0806F594}, {0x0806F568, 0x0806F598}, 0x0806F59C};

// The flag chooses the set; the control word is read back; then the background half of the faded
// palette is marked for transfer.
void copy_palette(const PaletteCopy& p) {
    const uint32_t set = load8(pool_word(p.flag_word)) == 0 ? 0 : 1;
    const uint32_t block = pool_word(p.block_words[set]);
    store32(block + 0, pool_word(p.source_words[set]));
    store32(block + 4, pool_word(p.destination_words[set]));
    store32(block + 8, pool_word(p.control_words[set]));
    load32(block + 8);
    const uint32_t record = pool_word(p.transfer_flags_word);
    store8(record + 4, load8(record + 4) | 1);
    cost(8);
}

enum class Action { kNothing, kLineRoutine, kBgWave, kGrow, kShrink, kDualWave };

// What value `value` (0-14) does: values 0 and 1 nothing, 2-6 the line routine, 7, 8, 9 and 13 their
// own bodies; 10, 11, 12 and 14 whatever body their jump-table entry shares (nothing otherwise).
Action action_of(uint32_t value) {
    constexpr Action fixed[15] = {Action::kNothing,    Action::kNothing,     Action::kLineRoutine,
                                  Action::kLineRoutine, Action::kLineRoutine, Action::kLineRoutine,
                                  Action::kLineRoutine, Action::kBgWave,      Action::kGrow,
                                  Action::kShrink,     Action::kNothing,     Action::kNothing,
                                  Action::kNothing,    Action::kDualWave,    Action::kNothing};
    if (value != 10 && value != 11 && value != 12 && value != 14) return fixed[value];
    const uint32_t table = pool_word(0x0806F41C);
    const uint32_t target = table_word(table, value) & ~1u;
    cost(3);
    for (uint32_t shared : {2u, 7u, 8u, 9u, 13u})
        if (target == (table_word(table, shared) & ~1u)) return fixed[shared];
    return Action::kNothing;
}

} // namespace

void gf_ScanlineEffectProcess() {
    switch (resume_case(kProcessResume, routine_entry(kProcess, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterLineRoutine:
    case kAfterBgWave:
    case kAfterDualWave:
        goto tail;
    case kAfterGrow:
        goto after_grow;
    case kAfterStart9:
        goto after_start9;
    case kAfterShrink:
        goto after_shrink;
    case kAfterStart10:
        goto after_start10;
    case kAfterSetup:
        goto after_setup;
    default:
        resume_unknown(kProcess);
        break;
    }
    push(kR4 | kLr);
    reg(4) = 0;
    {
        const uint32_t value = load8(pool_word(0x0806F418));
        cost(4);
        if (value > 14) goto tail;
        switch (action_of(value)) {
        case Action::kNothing:
            goto tail;
        case Action::kLineRoutine:
            reg(0) = load32(pool_word(0x0806F468));
            cost(2);
            if (!call(kCallViaR0, resume_address(kAfterLineRoutine))) return;
            goto tail;
        case Action::kBgWave:
            if (!call(kBgWave, resume_address(kAfterBgWave))) return;
            goto tail;
        case Action::kDualWave:
            if (!call(kDualWave, resume_address(kAfterDualWave))) return;
            goto tail;
        case Action::kGrow:
            reg(0) = load32(pool_word(0x0806F4A4));
            cost(2);
            if (!call(kCallViaR0, resume_address(kAfterGrow))) return;
            goto after_grow;
        case Action::kShrink:
            reg(0) = load32(pool_word(0x0806F54C));
            cost(2);
            if (!call(kCallViaR0, resume_address(kAfterShrink))) return;
            goto after_shrink;
        }
    }
after_grow:
    cost(2);
    if (reg(0) == 0) goto tail;
    store8(pool_word(0x0806F4A8), 9);
    reg(0) = 9;
    cost(3);
    if (!call(kStart, resume_address(kAfterStart9))) return;
after_start9:
    store8(pool_word(0x0806F4AC) + kBombState, 4);
    copy_palette(kGrownCopy);
    store8(pool_word(0x0806F508), 0x37);
    store8(pool_word(0x0806F50C), 0x1F);
    store16(pool_word(0x0806F510), 0);
    cost(6);
    goto tail;
after_shrink:
    cost(2);
    if (reg(0) == 0) goto tail;
    {
        const uint32_t io = pool_word(0x0806F550);
        store16(io + 16, load16(io + 8));
        const uint32_t bomb = pool_word(0x0806F554);
        store8(bomb + kBombState, 5);
        store8(bomb + kBombStage, 0);
        reg(0) = 10;
        cost(6);
    }
    if (!call(kStart, resume_address(kAfterStart10))) return;
after_start10:
    copy_palette(kShrunkCopy);
    reg(4) = 1;
    cost(1);
tail:
    cost(2);
    if (reg(4) != 1) goto done;
    if (!call(kSetupForRoom, resume_address(kAfterSetup))) return;
after_setup:
    cost(3);
    if (load8(pool_word(0x0806F5C4)) == 0) reg(4) = 0;
done:
    reg(0) = reg(4);
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
