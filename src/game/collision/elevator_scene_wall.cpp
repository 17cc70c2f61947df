// The wall of the double's elevator scene: copies a 4 × 3 block area of background 1 from lower
// in the room onto the wall and sets the scene's sound event.
#include "game/collision/collision_common.h"

namespace tovaquarn::game {

using namespace collision;

namespace {

constexpr uint32_t kRoomGateWord = 0x0806CCF0;
constexpr uint32_t kRoomGate = 12;
constexpr uint32_t kFirstSourceRow = 14, kRows = 4, kColumns = 3, kRowShift = 9;
constexpr uint32_t kLeftColumn = 3, kRightColumn = 14;
constexpr uint32_t kEventLeft = 18, kEventRight = 19, kTriggerKind = 8;

} // namespace

void gf_BgClipUpdateVexaElevatorCutscene() {
    switch (resume_case(kResumeVexaWallList, routine_entry(kBgClipUpdateVexaElevatorCutscene, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_block;
    case 2:
        goto done;
    default:
        resume_unknown(kBgClipUpdateVexaElevatorCutscene);
        break;
    }
    // r4 = source row, r5 = column, r6 = side.
    push(kR4 | kR5 | kR6 | kLr);
    reg(6) = reg(0) & 0xFF;
    cost(3);
    if (load8(pool_word(kRoomGateWord)) != kRoomGate) goto done;
    for (reg(4) = kFirstSourceRow; reg(4) < kFirstSourceRow + kRows; reg(4) += 1) {
        for (reg(5) = reg(6) ? kRightColumn : kLeftColumn;
             reg(5) < (reg(6) ? kRightColumn : kLeftColumn) + kColumns; reg(5) += 1) {
            {
                const uint32_t map = load32(kBackgroundsData + kBg1Map);
                const uint32_t width = load16(kBackgroundsData + kBg1Width);
                reg(0) = load16(map + 2 * (reg(4) * width + reg(5)));
                reg(1) = reg(4) - kRowShift;
                reg(2) = reg(5);
                cost(8);
            }
            if (!call(kBgClipSetBg1BlockValue, kResumeVexaWall[0])) return;
        after_block:;
        }
    }
    reg(0) = reg(6) ? kEventRight : kEventLeft;
    reg(1) = kTriggerKind;
    if (!call(kColSoundEventUpdate, kResumeVexaWall[1])) return;
done:
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
