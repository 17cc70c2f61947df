// The per-frame update of the event-based effects: the start check of the current effect or the
// active effect's step, then the hatch-unlock check; and the start check's conditions per effect.
#include "game/common/guest_routine.h"
#include "game/room_effects/jump_tables.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kUpdateCurrentWord = 0x080636CC;
constexpr uint32_t kCheckCurrentWord = 0x080636F8, kCheckTableWord = 0x080636FC,
                   kStartCurrentWord = 0x0806381C;
constexpr uint32_t kTableEntries = 21, kFirstEffect = 2;
constexpr uint32_t kEvent5Word = 0x08063760, kEvent6Word = 0x08063770, kEvent7Word = 0x08063780,
                   kEvent17Word = 0x080637D8;
constexpr uint32_t kRavik8Word = 0x08063790, kThreshold8Word = 0x08063794;
constexpr uint32_t kRavik9Word = 0x080637A8, kRavik20Word = 0x080637B8, kRavik12Word = 0x080637C8;
constexpr uint32_t kGuard22Word = 0x08063810, kSetPoseTableWord = 0x08063814, kControlModeWord = 0x08063818;
constexpr uint32_t kElevatorPose = 23, kSavePadPose = 57, kPoseRequest = 248, kStartSound = 51;

// What an effect's start-check entry does before the start.
enum class Start { kNever, kNow, kAfterSound, kAfterPose };

// Effects whose entry has code of its own. An entry without code of its own runs whichever of these
// its cartridge table word names, or the exit.
constexpr uint32_t kOwnCode[] = {2, 5, 6, 7, 8, 9, 12, 17, 20, 22};

uint32_t pose_of(uint32_t record_word) {
    return load8(pool_word(record_word) + 1);
}

// The condition of effect `own` (one with code of its own).
Start condition(uint32_t own) {
    cost(6);
    switch (own) {
    case 2:
        return Start::kNow;
    case 5:
        return load8(pool_word(kEvent5Word)) > 31 ? Start::kNow : Start::kNever;
    case 6:
        return load8(pool_word(kEvent6Word)) > 60 ? Start::kNow : Start::kNever;
    case 7:
        return load8(pool_word(kEvent7Word)) > 73 ? Start::kNow : Start::kNever;
    case 8: {
        const uint32_t y = load16(pool_word(kRavik8Word) + 24);
        return y > pool_word(kThreshold8Word) ? Start::kNow : Start::kNever;
    }
    case 9:
        return pose_of(kRavik9Word) != kElevatorPose ? Start::kAfterSound : Start::kNever;
    case 12:
        return pose_of(kRavik12Word) == kSavePadPose ? Start::kNow : Start::kNever;
    case 17:
        return load8(pool_word(kEvent17Word)) > 102 ? Start::kNow : Start::kNever;
    case 20:
        return pose_of(kRavik20Word) != kElevatorPose ? Start::kNow : Start::kNever;
    case 22: {
        const uint32_t guard = pool_word(kGuard22Word);
        if (load8(guard) != 0) return Start::kNever;
        return load8(guard + 16) == 0 ? Start::kAfterPose : Start::kNever;
    }
    default:
        return Start::kNever;
    }
}

} // namespace

void gf_RoomEffectUpdateEventBased() {
    switch (resume_case(kResumeUpdateList, routine_entry(kRoomEffectUpdateEventBased, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
        goto unlock;
    case 3:
        goto done;
    default:
        resume_unknown(kRoomEffectUpdateEventBased);
        break;
    }
    push(kLr);
    {
        const uint32_t effect = load8(pool_word(kUpdateCurrentWord));
        cost(4);
        if (effect != 0) {
            if (effect & 0x80) {
                if (!call(kRoomEffectProcessEventBased, kResumeUpdate[0])) return;
            } else {
                if (!call(kRoomEffectCheckStopEventBased, kResumeUpdate[1])) return;
            }
        }
    }
unlock:
    if (!call(kRoomEffectCheckUnlockHatches, kResumeUpdate[2])) return;
done:
    ret(pop(kPc), false);
}

void gf_RoomEffectCheckStopEventBased() {
    switch (resume_case(kResumeCheckStopList, routine_entry(kRoomEffectCheckStopEventBased, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
        goto start;
    case 3:
        goto done;
    default:
        resume_unknown(kRoomEffectCheckStopEventBased);
        break;
    }
    push(kLr);
    {
        const uint32_t n = load8(pool_word(kCheckCurrentWord));
        cost(4);
        if (n - kFirstEffect > kTableEntries - 1) goto done;
        const uint32_t own = case_of(pool_word(kCheckTableWord), n - kFirstEffect, kFirstEffect, kOwnCode);
        switch (own == 0 ? Start::kNever : condition(own)) {
        case Start::kNever:
            goto done;
        case Start::kNow:
            goto start;
        case Start::kAfterSound:
            reg(0) = kStartSound;
            if (!call(kFxSoundPlay3b1c, kResumeCheckStop[0])) return;
            goto start;
        case Start::kAfterPose: {
            const uint32_t mode = load8(pool_word(kControlModeWord));
            reg(1) = table_word(pool_word(kSetPoseTableWord), mode);
            reg(0) = kPoseRequest;
            cost(4);
            if (!call(kFxCallViaR1, kResumeCheckStop[1])) return;
            goto start;
        }
        }
    }
start:
    reg(0) = load8(pool_word(kStartCurrentWord));
    cost(2);
    if (!call(kRoomEffectStartStopEventBased, kResumeCheckStop[2])) return;
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
