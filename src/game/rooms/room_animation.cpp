// Room animations per frame: animated tiles, tanks and palette, and the two hatch-flashing colour
// cycles copied into palette memory by DMA.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
#include "game/rooms/room_common.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kAnimationStopWord = 0x08065B54;
// The sub-mode through a word in each routine, the timer, the security level and the flashing
// record through their words.
constexpr uint32_t kAnimationSubModeWord = 0x08065B50;
constexpr uint32_t kAnimationTimerWord = 0x08065B58;
constexpr uint32_t kFlashingSubModeWord = 0x08065C18;
constexpr uint32_t kSecurityLevelWord = 0x08065C1C;
constexpr uint32_t kFlashingRecordWord = 0x08065C20;
constexpr uint32_t kDmaBlockWord = 0x08065C24;
constexpr uint32_t kSecurityTableWord = 0x08065C28;
constexpr uint32_t kSecurityDestWord = 0x08065C2C;
constexpr uint32_t kGateWords[3] = {0x08065C30, 0x08065C34, 0x08065C38};
constexpr uint32_t kSecondTableWord = 0x08065C3C;
constexpr uint32_t kSecondDestWord = 0x08065C40;
constexpr uint32_t kSecondControlWord = 0x08065C44;

int32_t s16(uint32_t value) { return static_cast<int16_t>(value & 0xFFFFu); }
int32_t s8(uint32_t value) { return static_cast<int8_t>(value & 0xFFu); }

}  // namespace

namespace {

// The four animation steps from step `first` on (0-4), then the return.
void animation_steps(uint32_t first) {
    constexpr uint32_t kSteps[] = {kAnimatedGraphicsUpdate, kAnimatedGraphicsUpdateTanks, kAnimatedPaletteUpdate,
                                   kRoomUpdateHatchFlashingAnimation};
    for (uint32_t i = first; i < 4; ++i) {
        if (!call(kSteps[i], kAnimationResume[i].address)) return;
    }
    ret(pop(kPc), false);
}

}  // namespace

void gf_RoomUpdateAnimatedGraphicsAndPalette() {
    // Label n: n steps made.
    const uint32_t label = resume_case(kAnimationResume, routine_entry(kRoomUpdateAnimatedGraphicsAndPalette, true));
    if (label == kResumeMod) return;
    if (label >= 1 && label <= 4) return animation_steps(label);
    if (label == kResumeUnknown) resume_unknown(kRoomUpdateAnimatedGraphicsAndPalette);
    push(kLr);
    const int32_t mode = s16(load16(pool_word(kAnimationSubModeWord)));
    cost(4);
    if (mode >= 1 && mode <= 3 && load16(pool_word(kAnimationStopWord)) == 0) {
        const uint32_t timer_address = pool_word(kAnimationTimerWord);
        const uint32_t timer = load8(timer_address);
        if (timer == 0) return animation_steps(0);
        store8(timer_address, timer - 1);
    }
    ret(pop(kPc), false);
}

void gf_RoomUpdateHatchFlashingAnimation() {
    if (routine_entry(kRoomUpdateHatchFlashingAnimation, true) == kModPerformed) return;
    push(kR4 | kLr);
    cost(3);
    if (s16(load16(pool_word(kFlashingSubModeWord))) == 2) {
        const uint32_t flash = pool_word(kFlashingRecordWord);
        const uint32_t level = load8(pool_word(kSecurityLevelWord));
        if (level <= 4) {
            const uint32_t delay = (load8(flash) + 1) & 0xFFu;
            store8(flash, delay);
            if (delay > 7) {
                store8(flash, 0);
                uint32_t row = (load8(flash + 1) + 1) & 0xFFu;
                store8(flash + 1, row);
                if (row > 5) store8(flash + 1, 0);
                row = load8(flash + 1);
                dma_start(pool_word(kDmaBlockWord), pool_word(kSecurityTableWord) + s8(row) * 32,
                          pool_word(kSecurityDestWord), 0x80000000u | ((level + 1) * 2));
                cost(10);
            }
        }
        if (load8(pool_word(kGateWords[0])) == 0 && load8(pool_word(kGateWords[1])) != 0 &&
            s8(load8(pool_word(kGateWords[2]))) < 0) {
            const uint32_t delay = (load8(flash + 2) + 1) & 0xFFu;
            store8(flash + 2, delay);
            if (delay > 7) {
                store8(flash + 2, 0);
                const uint32_t row = (load8(flash + 3) + 1) & 0xFFu;
                store8(flash + 3, row);
                if (s8(row) > 7) store8(flash + 3, 0);
                dma_start(pool_word(kDmaBlockWord), pool_word(kSecondTableWord) + s8(load8(flash + 3)) * 32,
                          pool_word(kSecondDestWord), pool_word(kSecondControlWord));
                cost(10);
            }
        }
    }
    pop(kR4);
    ret(pop(kPc), false);
}

}  // namespace tovaquarn::game
