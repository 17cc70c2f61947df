// The per-frame sprite update loop: the debris step, the stop-sprites test and the player contact
// pass in play, then the walk over the 24 slots in one of four forms (full, stopped, free movement,
// initialise only), each turn on the working copy with copy-in and copy-back; and the random byte.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kRandomByteInputWord = 0x0800E7D4;
constexpr uint32_t kRandomHalfInputWord = 0x0800E7D8;
constexpr uint32_t kRandomRecordWord = 0x0800E7DC;
constexpr uint32_t kRandomNumberWord = 0x0800E7E0;
constexpr uint32_t kRandomTableWord = 0x0800E7E4;
constexpr uint32_t kSubGameModeWord = 0x0800E858;

constexpr uint32_t kModePlay = 2, kModeFreeMovement = 6;

// One form of the walk: its literal words and the return addresses of the turn's calls. Only the
// full and the stopped form differ in selection; the initialise-only form makes fewer calls.
struct UpdateForm {
    uint32_t sprite_data_word, current_in_word, secondary_word, primary_word, current_out_word;
    const uint32_t* resume; // one per TurnStep after Select
    bool stopped, initialise_only;
};

enum TurnStep : uint32_t {
    kSelect,
    kAfterCopyIn,
    kAfterRandom,
    kAfterStun,
    kAfterBehaviour,
    kAfterStanding,
    kAfterAnimation,
    kAfterOnScreen,
    kAfterCopyOut,
};

constexpr UpdateForm kForms[] = {
    {0x0800E85C, 0x0800E860, 0x0800E864, 0x0800E8A8, 0x0800E8AC, kUpdateFullResume, false, false},
    {0x0800E91C, 0x0800E920, 0x0800E924, 0x0800E968, 0x0800E96C, kUpdateStoppedResume, true, false},
    {0x0800E9C0, 0x0800E9C4, 0x0800E9C8, 0x0800EA0C, 0x0800EA10, kUpdateFreeMovementResume, false, false},
    {0x0800EA68, 0x0800EA6C, 0x0800EA70, 0x0800EAB4, 0x0800EAB8, kUpdateInitialiseResume, false, true},
};
constexpr const UpdateForm& kFull = kForms[0];
constexpr const UpdateForm& kStopped = kForms[1];
constexpr const UpdateForm& kFreeMovement = kForms[2];
constexpr const UpdateForm& kInitialiseOnly = kForms[3];

uint32_t slot_address(const UpdateForm& f, uint32_t slot) {
    return pool_word(f.sprite_data_word) + slot * kSpriteRecordSize;
}

// Copies 56 bytes with the guest's memory copy; false when the call unwound.
bool copy_record(uint32_t destination, uint32_t source, uint32_t return_address) {
    reg(0) = destination;
    reg(1) = source;
    reg(2) = kSpriteRecordSize;
    cost(3);
    return call(kSpritesMemoryCopy, return_address);
}

bool selected(const UpdateForm& f, uint32_t slot) {
    const uint32_t record = slot_address(f, slot);
    cost(5);
    if (!(load16(record + kStatus) & kStatusExists)) return false;
    if (!f.stopped) return true;
    if (load8(record + kPose) == 0) return true;
    return (load8(record + kProperties) & kPropertyKeepsRunning) != 0;
}

// Runs the behaviour routine of the working copy from the primary or the secondary table.
bool run_behaviour(const UpdateForm& f) {
    const uint32_t current = pool_word(f.current_in_word);
    const uint32_t secondary = load8(current + kProperties) & kPropertySecondary;
    const uint32_t table = secondary ? pool_word(f.secondary_word) : pool_word(f.primary_word);
    reg(0) = table_word(table, load8(current + kSpriteId));
    cost(8);
    return call(kSpritesCallViaR0, f.resume[kAfterBehaviour - 1]);
}

// Walks the slots of form `f` from slot r4, entering the turn at `step`; false when a call unwound.
bool walk(const UpdateForm& f, uint32_t step) {
    // The return address of the call that comes before `step`.
    auto resume = [&f](uint32_t step_after) { return f.resume[step_after - 1]; };
    for (;;) {
        switch (step) {
        case kSelect:
            if (reg(4) > kSpriteSlots - 1) return true;
            if (!selected(f, reg(4))) {
                reg(4) = (reg(4) + 1) & 0xFF;
                continue;
            }
            if (!copy_record(pool_word(f.current_in_word), slot_address(f, reg(4)), resume(kAfterCopyIn)))
                return false;
            [[fallthrough]];
        case kAfterCopyIn:
            reg(0) = reg(4);
            cost(1);
            if (!call(kSpriteUpdateRandomNumber, resume(kAfterRandom))) return false;
            [[fallthrough]];
        case kAfterRandom:
            if (f.initialise_only) {
                cost(3);
                if (load8(pool_word(f.current_in_word) + kPose) == 0 && !run_behaviour(f)) return false;
                step = kAfterBehaviour;
                continue;
            }
            if (!call(kSpriteUtilUpdateStunTimer, resume(kAfterStun))) return false;
            [[fallthrough]];
        case kAfterStun:
            if (!run_behaviour(f)) return false;
            [[fallthrough]];
        case kAfterBehaviour:
            cost(3);
            if (!(load16(pool_word(f.current_out_word) + kStatus) & kStatusExists)) {
                step = kAfterOnScreen;
                continue;
            }
            if (f.initialise_only) {
                step = kAfterAnimation;
                continue;
            }
            if (!call(kSpriteUtilRavikStandingOnSprite, resume(kAfterStanding))) return false;
            [[fallthrough]];
        case kAfterStanding:
            if (!call(kSpriteUpdateAnimation, resume(kAfterAnimation))) return false;
            [[fallthrough]];
        case kAfterAnimation:
            if (!call(kSpriteCheckOnScreen, resume(kAfterOnScreen))) return false;
            [[fallthrough]];
        case kAfterOnScreen:
            if (!copy_record(slot_address(f, reg(4)), pool_word(f.current_out_word), resume(kAfterCopyOut)))
                return false;
            [[fallthrough]];
        case kAfterCopyOut:
        default:
            reg(4) = (reg(4) + 1) & 0xFF;
            cost(2);
            step = kSelect;
            break;
        }
    }
}

// The form and turn step a resume address belongs to; false when it is none of the walk's.
bool find_resume(uint32_t address, const UpdateForm*& form, uint32_t& step) {
    for (const UpdateForm& f : kForms) {
        for (uint32_t s = kAfterCopyIn; s <= kAfterCopyOut; ++s) {
            if (f.resume[s - 1] != 0 && f.resume[s - 1] == address) {
                form = &f;
                step = s;
                return true;
            }
        }
    }
    return false;
}

// The form that the in-game sub-mode (a signed halfword) selects; nullptr for play, whose form
// depends on the stop-sprites test.
const UpdateForm* mode_form(uint32_t mode) {
    if (mode == kModePlay) return nullptr;
    return mode == kModeFreeMovement ? &kFreeMovement : &kInitialiseOnly;
}

} // namespace

void gf_SpriteUpdateRandomNumber() {
    if (routine_entry(kSpriteUpdateRandomNumber, true) == kModPerformed) return;
    uint32_t sum = reg(0) & 0xFF;
    sum += load8(pool_word(kRandomByteInputWord));
    sum += load16(pool_word(kRandomHalfInputWord)) >> 4;
    const uint32_t record = pool_word(kRandomRecordWord);
    sum += load16(record + 4);
    sum += load16(record + 2);
    cost(10);
    const uint32_t value = table_byte(pool_word(kRandomTableWord), sum & 31);
    store8(pool_word(kRandomNumberWord), value);
    ret(lr(), true);
}

void gf_SpriteUpdate() {
    const uint32_t resume = routine_entry(kSpriteUpdate, true);
    const UpdateForm* form = nullptr;
    uint32_t step = kSelect;
    switch (resume) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kUpdateAfterDebris:
        goto after_debris;
    case kUpdateAfterStopTest:
        goto after_stop_test;
    case kUpdateAfterContact:
        goto after_contact;
    default:
        if (find_resume(resume, form, step)) goto walk_form;
        resume_unknown(kSpriteUpdate); // unknown resume address: run from the start
        break;
    }
    push(kR4 | kR5 | kLr);
    cost(4);
    form = mode_form(load16(pool_word(kSubGameModeWord)));
    if (form == nullptr) {
        if (!call(kSpriteDebrisUpdateAll, kUpdateAfterDebris)) return;
    after_debris:
        if (!call(kSpriteUtilCheckRavikStopSpritesPose, kUpdateAfterStopTest)) return;
    after_stop_test:
        cost(2);
        if (reg(0) != 0) {
            form = &kStopped;
        } else {
            if (!call(kSpriteUtilRavikAndSpriteCollision, kUpdateAfterContact)) return;
        after_contact:
            form = &kFull;
        }
    }
    reg(4) = 0;
    step = kSelect;
walk_form:
    if (!walk(*form, step)) return;
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
