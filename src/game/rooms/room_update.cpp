// Per-frame room update: background positions and tilemap streaming, the play-mode terrain,
// effect, hatch and trigger steps, the per-line effect and the power-bomb blast; the frame effects
// (monochrome fade, minimap, blend cycle, elevator ride end).
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/rooms/resume_points.h"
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
// Variables the update reaches through words of its own (each read from that word, never from a
// fixed address): the scroll counter, the camera, the sub-mode, the event trigger and the per-line
// effect's record; and those of the frame effects.
constexpr uint32_t kScrollCounterWord = 0x08065CD8;
constexpr uint32_t kCameraWord = 0x08065CDC;
constexpr uint32_t kSubModeWord = 0x08065D44;
constexpr uint32_t kEventTriggerWord = 0x08065D48;
constexpr uint32_t kScanlineRecordWord = 0x08065D4C;
constexpr uint32_t kMonochromeWord = 0x080659D4;
constexpr uint32_t kRavikWord = 0x08065A00;
constexpr uint32_t kBldalphaWord = 0x08065A58;
constexpr uint32_t kPlayMode = 2;
constexpr uint32_t kElevatorPose = 23;
constexpr int32_t kFastCamera = 28;

int32_t s8(uint32_t value) { return static_cast<int8_t>(value & 0xFFu); }
int32_t s16(uint32_t value) { return static_cast<int16_t>(value & 0xFFFFu); }

uint32_t clamp16(int32_t value) { return static_cast<uint32_t>(value < 0 ? 0 : (value > 16 ? 16 : value)); }


void room_update_power_bomb() {
    if (!call(kPowerBombExplosionProcess, return_of(kAtPowerBomb))) return;
    pop(kR4);
    ret(pop(kPc), false);
}

void room_update_after_scanline_again() {
    const uint32_t record = pool_word(kScanlineRecordWord);
    const uint32_t flags = load8(record + 7);
    if (flags & 0x7F) store8(record + 7, flags | 0x80);
    room_update_power_bomb();
}

// r0 holds the per-line effect's result.
void room_update_after_scanline() {
    if (reg(0) != 0) {
        if (!call(kScanlineEffectProcess, return_of(kAtScanlineAgain))) return;
        return room_update_after_scanline_again();
    }
    room_update_power_bomb();
}

void room_update_scanline() {
    if (!call(kScanlineEffectProcess, return_of(kAtScanline))) return;
    room_update_after_scanline();
}

// The play-mode group from its `first` call on (0-5), then the trigger test.
void room_update_play(uint32_t first) {
    constexpr uint32_t kPlayGroup[] = {kBgClipCheckTouchingSpecialClipdata, kBlockUpdateBrokenBlocks,
                                       kBlockUpdateNonReformBlocksAnimation, kBlockUpdateBombChains,
                                       kRoomEffectUpdateEventBased, kBgClipUpdateHatches};
    for (uint32_t i = first; i < 6; ++i) {
        if (!call(kPlayGroup[i], return_of(static_cast<RoomUpdateCall>(kAtPlay1 + i)))) return;
    }
    if (load8(pool_word(kEventTriggerWord)) != 0) {
        if (!call(kEventCheckRoomEventTrigger, return_of(kAtTrigger))) return;
    }
    room_update_scanline();
}

void room_update_modes() {
    if (s16(load16(pool_word(kSubModeWord))) == kPlayMode) return room_update_play(0);
    room_update_scanline();
}

// Fills and copies the streamed axis ahead (`ahead`) and behind (-2) from step `from` (0-3); the
// four calls' labels start at `first`. False when a call unwound.
bool stream_axis(uint32_t update, uint32_t copy, uint32_t ahead, RoomUpdateCall first, uint32_t from) {
    for (uint32_t step = from; step < 4; ++step) {
        if (step == 0) reg(0) = ahead;
        if (step == 2) reg(0) = static_cast<uint32_t>(-2);
        if (!call(step % 2 == 0 ? update : copy, return_of(static_cast<RoomUpdateCall>(first + step)))) return false;
    }
    return true;
}

void room_update_vertical(uint32_t from) {
    if (from == 0) {
        const int32_t dy = s8(load8(pool_word(kCameraWord) + 7));
        const bool stream = !(load8(pool_word(kScrollCounterWord)) & 1) || dy < -kFastCamera || dy > kFastCamera;
        if (!stream) return room_update_modes();
    }
    if (!stream_axis(kRoomUpdateVerticalTilemap, kRoomCopyVerticalTilemap, 11, kAtVertical1, from)) return;
    room_update_modes();
}

void room_update_horizontal(uint32_t from) {
    if (from == 0) {
        const int32_t dx = s8(load8(pool_word(kCameraWord) + 6));
        cost(6);
        const bool stream = (load8(pool_word(kScrollCounterWord)) & 1) || dx < -kFastCamera || dx > kFastCamera;
        if (!stream) return room_update_vertical(0);
    }
    if (!stream_axis(kRoomUpdateHorizontalTilemap, kRoomCopyHorizontalTilemap, 16, kAtHorizontal1, from)) return;
    room_update_vertical(0);
}

void room_update_after_positions() {
    const uint32_t counter_address = pool_word(kScrollCounterWord);
    const uint32_t counter = (load8(counter_address) + 1) & 0xFFu;
    store8(counter_address, counter);
    room_update_horizontal(0);
}

}  // namespace

void gf_RoomUpdate() {
    const uint32_t label = resume_case(kRoomUpdateResume, routine_entry(kRoomUpdate, true));
    switch (label) {
        case 0: break;
        case kResumeMod: return;
        case kAtPositions: return room_update_after_positions();
        case kAtHorizontal1: case kAtHorizontal2: case kAtHorizontal3:
            return room_update_horizontal(label - kAtHorizontal1 + 1);
        case kAtHorizontal4: return room_update_vertical(0);
        case kAtVertical1: case kAtVertical2: case kAtVertical3:
            return room_update_vertical(label - kAtVertical1 + 1);
        case kAtVertical4: case kAtPositionsOnly: return room_update_modes();
        case kAtPlay1: case kAtPlay2: case kAtPlay3: case kAtPlay4: case kAtPlay5:
            return room_update_play(label - kAtPlay1 + 1);
        case kAtPlay6: return room_update_play(6);
        case kAtTrigger: return room_update_scanline();
        case kAtScanline: return room_update_after_scanline();
        case kAtScanlineAgain: return room_update_after_scanline_again();
        case kAtPowerBomb:
            pop(kR4);
            return ret(pop(kPc), false);
        default: resume_unknown(kRoomUpdate); break;
    }
    push(kR4 | kLr);
    const uint32_t suspend = load8(pool_word(kSuspendWord));
    cost(4);
    if (suspend == 0 && load8(pool_word(kSuspendRecordWord) + 1) == 0) {
        if (!call(kRoomUpdateBackgroundPositions, return_of(kAtPositions))) return;
        return room_update_after_positions();
    }
    if (suspend == 2) {
        if (!call(kRoomUpdateBackgroundPositions, return_of(kAtPositionsOnly))) return;
    }
    room_update_modes();
}

void gf_RoomUpdateFrameEffects() {
    // Labels: the number of calls already made (1 monochrome fade, 2 minimap, 3 blend cycle, 4 ride).
    const uint32_t label = resume_case(kFrameEffectsResume, routine_entry(kRoomUpdateFrameEffects, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kRoomUpdateFrameEffects);
    const uint32_t done = label == kResumeUnknown ? 0 : label;
    if (done == 0) {
        push(kLr);
        cost(2);
        if (load8(pool_word(kMonochromeWord)) != 0) {
            if (!call(kColorFadingApplyMonochrome, kFrameEffectsResume[0].address)) return;
        }
    }
    if (done <= 1) {
        if (!call(kMinimapUpdate, kFrameEffectsResume[1].address)) return;
    }
    if (done <= 2 && (load8(pool_word(kBlendCycleWord)) & 0x0F)) {
        if (!call(kRoomUpdateBlendCycle, kFrameEffectsResume[2].address)) return;
    }
    if (done <= 3 && load8(pool_word(kElevatorFlagWord)) != 0) {
        if (!call(kRoomCheckElevatorRideEnded, kFrameEffectsResume[3].address)) return;
    }
    ret(pop(kPc), false);
}

void gf_RoomUpdate_Empty() {
    if (routine_entry(kRoomUpdateEmpty, true) == kModPerformed) return;
    ret(lr(), true);
}

void gf_RoomCheckElevatorRideEnded() {
    const uint32_t label = resume_case(kElevatorRideResume, routine_entry(kRoomCheckElevatorRideEnded, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kRoomCheckElevatorRideEnded);
    if (label != 1) {
        push(kLr);
        cost(3);
        if (load8(pool_word(kRavikWord) + 1) == kElevatorPose) return ret(pop(kPc), false);
        reg(0) = load8(pool_word(kElevatorDirectionWord)) == 1 ? 66 : 67;
        if (!call(kSoundEventUpdateMusic, kElevatorRideResume[0].address)) return;
    }
    store8(pool_word(kElevatorFlagClearWord), 0);
    ret(pop(kPc), false);
}

void gf_RoomUpdateBlendCycle() {
    if (routine_entry(kRoomUpdateBlendCycle, true) == kModPerformed) return;
    push(kR4 | kLr);
    cost(4);
    const uint32_t bldalpha = pool_word(kBldalphaWord);
    if (load16(bldalpha) == 0) {
        const uint32_t mode = load8(pool_word(kBlendModeWord));
        const uint32_t cycle = pool_word(kBlendCycleCycleWord);
        const uint32_t base = pool_word(kBlendBaseWord);
        if (mode == 1) {
            store8(cycle + 1, 0);
            store8(cycle, (load8(cycle) & 0x0F) | 0x20);
            const uint32_t e = load8(base + 5) + 2;
            store16(bldalpha, (e << 8) | (16 - e));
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
                store16(bldalpha, (evb << 8) | eva);
                cost(12);
            }
        }
    }
    pop(kR4);
    ret(pop(kPc), false);
}

}  // namespace tovaquarn::game
