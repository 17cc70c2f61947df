// One-step paths of an eye-core boss's beams: the beam along one of five paths, and the parts
// beside a beam or a wave beam, which move at right angles to the beam's path through the case
// tables of their routines.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_paths/resume_points.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr uint32_t kBeamSpriteWord = 0x08012A0C;

// A part routine: its sprite word, its case table's word and its label list.
struct PartRoutine {
    uint32_t entry;
    uint32_t sprite_word;
    uint32_t table_word;
    const ResumeLabel* labels;
    size_t label_count;
};

constexpr PartRoutine kBeamPart{kSpriteUtilMoveEyeCoreQBeamPart, 0x08012AA8, 0x08012AAC, kBeamPartResume,
                                std::size(kBeamPartResume)};
constexpr PartRoutine kWavePart{kSpriteUtilMoveEyeCoreQWaveBeamPart, 0x08012B90, 0x08012BBC, kWavePartResume,
                                std::size(kWavePartResume)};

constexpr uint32_t kWaveStepsWord = 0x08012B94;
constexpr uint32_t kWaveFactorLowWord = 0x08012B98, kWaveFactorHighWord = 0x08012B9C;
constexpr uint32_t kBeamPartDiagonal = 4, kBeamPartStraight = 5;
constexpr uint32_t kFirstCaseCode = 1, kLastCaseIndex = 4;

void move(uint32_t sprite, uint32_t dy, uint32_t dx) {
    store16(sprite + kY, (load16(sprite + kY) + dy) & 0xFFFF);
    store16(sprite + kX, (load16(sprite + kX) + dx) & 0xFFFF);
    cost(6);
}

// The body `label` with diagonal step d, straight step s and side `first` (part 1's side).
void run_body(uint32_t sprite, uint32_t label, uint32_t d, uint32_t s, bool first) {
    const bool flipped = (load16(sprite + kStatus) & kStatusXFlip) != 0;
    const uint32_t minus_d = 0u - d, minus_s = 0u - s;
    cost(4);
    switch (label) {
    case kBodyUpForward:
        if (flipped) move(sprite, first ? minus_d : d, first ? minus_d : d);
        else move(sprite, first ? minus_d : d, first ? d : minus_d);
        break;
    case kBodyDownForward:
        if (flipped) move(sprite, first ? minus_d : d, first ? d : minus_d);
        else move(sprite, first ? minus_d : d, first ? minus_d : d);
        break;
    case kBodyUp:
        move(sprite, 0, first ? minus_s : s);
        break;
    case kBodyLevel:
        move(sprite, first ? minus_s : s, 0);
        break;
    default:
        break;
    }
}

// The label of the body that the routine's case table sends the direction code to (the level
// body when the code is 0 or above 5), or 0 when the table word names code this routine does
// not hold: then the routine continues there through dispatch.
uint32_t case_label(const PartRoutine& r, uint32_t sprite, uint32_t& target) {
    const uint32_t index = load8(sprite + kDirection) - kFirstCaseCode;
    cost(3);
    if (index > kLastCaseIndex) return kBodyLevel;
    target = table_word(pool_word(r.table_word), index) & ~1u;
    cost(4);
    for (size_t i = 0; i < r.label_count; ++i)
        if (r.labels[i].address == target && r.labels[i].label <= kBodyReturn) return r.labels[i].label;
    return 0;
}

} // namespace

void gf_SpriteUtilMoveEyeCoreQBeam() {
    if (routine_entry(kSpriteUtilMoveEyeCoreQBeam, true) == kModPerformed) return;
    const uint32_t speed = reg(0) & 0xFF;
    const uint32_t diagonal = (3 * speed) >> 2;
    const uint32_t sprite = pool_word(kBeamSpriteWord);
    const uint32_t forward = (load16(sprite + kStatus) & kStatusXFlip) ? 1u : 0xFFFFFFFFu;
    const uint32_t direction = load8(sprite + kDirection);
    cost(8);
    switch (direction) {
    case 3: move(sprite, diagonal, forward * diagonal); break;
    case 2: move(sprite, 0u - diagonal, forward * diagonal); break;
    case 4: move(sprite, 0u - speed, 0); break;
    case 5: move(sprite, speed, 0); break;
    default: move(sprite, 0, forward * speed); break;
    }
    ret(lr(), true);
}

void gf_SpriteUtilMoveEyeCoreQBeamPart() {
    const uint32_t pc = routine_entry(kSpriteUtilMoveEyeCoreQBeamPart, true);
    if (pc == kModPerformed) return;
    uint32_t label = resume_case(kBeamPartResume, pc);
    const uint32_t sprite = pool_word(kBeamPart.sprite_word);
    if (label == kResumeUnknown) {
        resume_unknown(kSpriteUtilMoveEyeCoreQBeamPart);
        label = 0;
    }
    if (label == 0) {
        uint32_t target = 0;
        label = case_label(kBeamPart, sprite, target);
        if (label == 0) return jump(target | 1u);
    }
    const bool first = load8(sprite + kPartNumber) == 1;
    cost(3);
    run_body(sprite, label, kBeamPartDiagonal, kBeamPartStraight, first);
    ret(lr(), true);
}

void gf_SpriteUtilMoveEyeCoreQWaveBeamPart() {
    uint32_t label = resume_case(kWavePartResume, routine_entry(kSpriteUtilMoveEyeCoreQWaveBeamPart, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterToDouble:
        goto after_to_double;
    case kAfterMultiply:
        goto after_multiply;
    case kAfterToUnsigned:
        goto after_to_unsigned;
    case kBodyUpForward:
    case kBodyDownForward:
    case kBodyUp:
    case kBodyLevel:
    case kBodyReturn:
        goto body;
    default:
        resume_unknown(kSpriteUtilMoveEyeCoreQWaveBeamPart);
        label = 0;
        break;
    }
    // r4 = the diagonal step, r5 = the straight step, r6 = 1 on part 1's side.
    push(kR4 | kR5 | kR6 | kLr);
    {
        const uint32_t sprite = pool_word(kWavePart.sprite_word);
        const uint32_t phase = load8(sprite + kWavePhase) & 7;
        reg(4) = table_half(pool_word(kWaveStepsWord), phase);
        reg(0) = reg(4);
        cost(6);
        if (!call(kIntToDouble, kWavePartResume[5].address)) return;
    }
after_to_double:
    reg(2) = pool_word(kWaveFactorLowWord);
    reg(3) = pool_word(kWaveFactorHighWord);
    if (!call(kDoubleMultiply, kWavePartResume[6].address)) return;
after_multiply:
    if (!call(kDoubleToUnsigned, kWavePartResume[7].address)) return;
after_to_unsigned:
    {
        reg(5) = reg(0) & 0xFFFF;
        const uint32_t sprite = pool_word(kWavePart.sprite_word);
        uint32_t part = load8(sprite + kPartNumber);
        // In the second half of the phase cycle parts 1 and 2 take each other's side.
        if ((load8(sprite + kWavePhase) & 7) >= 4) part = part == 1 ? 2 : part == 2 ? 1 : part;
        reg(6) = part == 1 ? 1 : 0;
        cost(10);
        uint32_t target = 0;
        label = case_label(kWavePart, sprite, target);
        if (label == 0) return jump(target | 1u);
    }
body:
    run_body(pool_word(kWavePart.sprite_word), label, reg(4) & 0xFFFF, reg(5) & 0xFFFF, reg(6) != 0);
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
