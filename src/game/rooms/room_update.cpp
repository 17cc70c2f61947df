// Per-frame room update: background positions and tilemap streaming, the play-mode terrain,
// effect, hatch and trigger steps, the per-line effect and the power-bomb blast; the frame effects
// (monochrome fade, minimap, blend cycle, elevator ride end).
#include "game/common/guest_routine.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kSuspendWord = 0x08065CD0;
constexpr uint32_t kSuspendRecordWord = 0x08065CD4;
constexpr uint32_t kBlendCycleWord = 0x080659D8;
constexpr uint32_t kElevatorFlagWord = 0x080659DC;
constexpr uint32_t kElevatorDirectionWord = 0x08065A04;
constexpr uint32_t kElevatorFlagClearWord = 0x08065A18;
constexpr uint32_t kBlendModeWord = 0x08065A5C;
constexpr uint32_t kBlendCycleCycleWord = 0x08065A60;
constexpr uint32_t kBlendBaseWord = 0x08065A64;
constexpr uint32_t kPlayMode = 2;
constexpr uint32_t kElevatorPose = 23;
constexpr int32_t kFastCamera = 28;

int32_t s8(uint32_t value) { return static_cast<int8_t>(value & 0xFFu); }
int32_t s16(uint32_t value) { return static_cast<int16_t>(value & 0xFFFFu); }

// Fills and copies the streamed axis ahead (`ahead`) and behind (-2); false when a call unwound.
bool stream_axis(uint32_t update, uint32_t copy, uint32_t ahead, uint32_t return_base) {
    reg(0) = ahead;
    if (!call(update, return_base)) return false;
    if (!call(copy, return_base + 4)) return false;
    reg(0) = static_cast<uint32_t>(-2);
    if (!call(update, return_base + 8)) return false;
    return call(copy, return_base + 12);
}

uint32_t clamp16(int32_t value) { return static_cast<uint32_t>(value < 0 ? 0 : (value > 16 ? 16 : value)); }

}  // namespace

void gf_RoomUpdate() {
    if (routine_entry(kRoomUpdate, true) == kModPerformed) return;
    push(kR4 | kLr);
    const uint32_t suspend = load8(pool_word(kSuspendWord));
    cost(4);
    if (suspend == 0 && load8(pool_word(kSuspendRecordWord) + 1) == 0) {
        if (!call(kRoomUpdateBackgroundPositions, kRoomUpdate + 0x10)) return;
        const uint32_t counter = (load8(kScrollCounter) + 1) & 0xFFu;
        store8(kScrollCounter, counter);
        const int32_t dx = s8(load8(kCamera + 6));
        cost(6);
        if ((counter & 1) || dx < -kFastCamera || dx > kFastCamera) {
            if (!stream_axis(kRoomUpdateHorizontalTilemap, kRoomCopyHorizontalTilemap, 16, kRoomUpdate + 0x30)) return;
        }
        const int32_t dy = s8(load8(kCamera + 7));
        if (!(load8(kScrollCounter) & 1) || dy < -kFastCamera || dy > kFastCamera) {
            if (!stream_axis(kRoomUpdateVerticalTilemap, kRoomCopyVerticalTilemap, 11, kRoomUpdate + 0x50)) return;
        }
    } else if (suspend == 2) {
        if (!call(kRoomUpdateBackgroundPositions, kRoomUpdate + 0x60)) return;
    }
    if (s16(load16(kSubGameMode1)) == kPlayMode) {
        constexpr uint32_t kPlayGroup[] = {kBgClipCheckTouchingSpecialClipdata, kBlockUpdateBrokenBlocks,
                                           kBlockUpdateNonReformBlocksAnimation, kBlockUpdateBombChains,
                                           kRoomEffectUpdateEventBased, kBgClipUpdateHatches};
        uint32_t back = kRoomUpdate + 0x70;
        for (uint32_t target : kPlayGroup) {
            if (!call(target, back)) return;
            back += 4;
        }
        if (load8(kRoomEventTrigger) != 0) {
            if (!call(kEventCheckRoomEventTrigger, kRoomUpdate + 0x90)) return;
        }
    }
    if (!call(kScanlineEffectProcess, kRoomUpdate + 0x94)) return;
    if (reg(0) != 0) {
        if (!call(kScanlineEffectProcess, kRoomUpdate + 0x98)) return;
        const uint32_t flags = load8(kHazeInfo + 7);
        if (flags & 0x7F) store8(kHazeInfo + 7, flags | 0x80);
    }
    if (!call(kPowerBombExplosionProcess, kRoomUpdate + 0xA0)) return;
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RoomUpdateFrameEffects() {
    if (routine_entry(kRoomUpdateFrameEffects, true) == kModPerformed) return;
    push(kLr);
    cost(2);
    if (load8(kMonochromeFading) != 0) {
        if (!call(kColorFadingApplyMonochrome, kRoomUpdateFrameEffects + 0x0C)) return;
    }
    if (!call(kMinimapUpdate, kRoomUpdateFrameEffects + 0x10)) return;
    if (load8(pool_word(kBlendCycleWord)) & 0x0F) {
        if (!call(kRoomUpdateBlendCycle, kRoomUpdateFrameEffects + 0x1C)) return;
    }
    if (load8(pool_word(kElevatorFlagWord)) != 0) {
        if (!call(kRoomCheckElevatorRideEnded, kRoomUpdateFrameEffects + 0x28)) return;
    }
    ret(pop(kPc), false);
}

void gf_RoomUpdate_Empty() {
    if (routine_entry(kRoomUpdateEmpty, true) == kModPerformed) return;
    ret(lr(), true);
}

void gf_RoomCheckElevatorRideEnded() {
    if (routine_entry(kRoomCheckElevatorRideEnded, true) == kModPerformed) return;
    push(kLr);
    cost(3);
    if (load8(kRavikData + 1) != kElevatorPose) {
        reg(0) = load8(pool_word(kElevatorDirectionWord)) == 1 ? 66 : 67;
        if (!call(kSoundEventUpdateMusic, kRoomCheckElevatorRideEnded + 0x14)) return;
        store8(pool_word(kElevatorFlagClearWord), 0);
    }
    ret(pop(kPc), false);
}

void gf_RoomUpdateBlendCycle() {
    if (routine_entry(kRoomUpdateBlendCycle, true) == kModPerformed) return;
    push(kR4 | kLr);
    cost(4);
    if (load16(kWrittenToBldalpha) == 0) {
        const uint32_t mode = load8(pool_word(kBlendModeWord));
        const uint32_t cycle = pool_word(kBlendCycleCycleWord);
        const uint32_t base = pool_word(kBlendBaseWord);
        if (mode == 1) {
            store8(cycle + 1, 0);
            store8(cycle, (load8(cycle) & 0x0F) | 0x20);
            const uint32_t e = load8(base + 5) + 2;
            store16(kWrittenToBldalpha, (e << 8) | (16 - e));
        } else if (mode == 0) {
            const uint32_t delay = (load8(cycle + 1) + 1) & 0xFFu;
            store8(cycle + 1, delay);
            if (delay > 19) {
                store8(cycle + 1, 0);
                const uint32_t head = load8(cycle);
                const uint32_t phase = (((head >> 4) & 7) + 1) & 7;
                store8(cycle, (head & 0x0F) | (phase << 4));
                constexpr int32_t kSteps[8] = {0, 1, 2, 1, 0, -1, -2, -1};
                const int32_t step = kSteps[phase];
                const uint32_t evb = clamp16(static_cast<int32_t>(load8(base + 5)) + step);
                const uint32_t eva = clamp16(static_cast<int32_t>(load8(base + 4)) - step);
                store16(kWrittenToBldalpha, (evb << 8) | eva);
                cost(12);
            }
        }
    }
    pop(kR4);
    ret(pop(kPc), false);
}

}  // namespace tovaquarn::game
