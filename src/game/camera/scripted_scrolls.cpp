// The two scripted scrolls of background 0: the Umbrath's shadow sweeping across the layer in
// passes while the screen shakes, and the planet THARSEL sinking into its place.
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kScreenShakeStartHorizontal = 0x080625C0, kSoundPlay = 0x0800270C;
constexpr uint32_t kReturnShake = kShadowResume[0].address, kReturnSound = kShadowResume[1].address;

// Shadow words.
constexpr uint32_t kWordShadowRecord = 0x0806A9B0, kWordShakeX = 0x0806A9B4, kWordStageTable = 0x0806A9BC;
constexpr uint32_t kWordEventCounter = 0x0806AA18;
constexpr uint32_t kWordRestSetUp = 0x0806AA10, kWordRestEnd = 0x0806AA54;
constexpr uint32_t kWordXSetUp = 0x0806AA0C, kWordXEnd = 0x0806AA50, kWordXStart = 0x0806AB20;
constexpr uint32_t kWordXLeft = 0x0806AB78, kWordXRight = 0x0806ABDC;
constexpr uint32_t kWordYSetUp = 0x0806AA14, kWordYEnd = 0x0806AA58, kWordYStart = 0x0806AB28;
constexpr uint32_t kWordYLeft = 0x0806AB80, kWordYRight = 0x0806ABE4;
constexpr uint32_t kWordRavik = 0x0806AAB4, kWordWobbleByte = 0x0806AAE0, kWordWobbleHalf = 0x0806AAE4;
constexpr uint32_t kWordWobbleTable = 0x0806AAE8;
constexpr uint32_t kWordPathStart = 0x0806AB24, kWordPathLeft = 0x0806AB7C, kWordPathRight = 0x0806ABE0;
constexpr uint32_t kWordPassSound = 0x0806AB2C, kWordStopLeft = 0x0806AB84, kWordRelease = 0x0806AC10;
// Planet words.
constexpr uint32_t kWordPlanetRecord = 0x0806AC34, kWordPlanetP0 = 0x0806AC60, kWordPlanetX = 0x0806AC64;
constexpr uint32_t kWordPlanetY = 0x0806AC68, kWordPlanetTrigger = 0x0806AC7C, kWordPlanetYAgain = 0x0806AC94;
constexpr uint32_t kWordPlanetBias = 0x0806AC98;

constexpr uint32_t kStage = 0, kLastPass = 1, kRepeat = 2, kPassCount = 3, kPathIndex = 4, kWobble = 5, kTimer = 6;
constexpr uint32_t kEventFirstPasses = 58;
constexpr uint32_t kShakeFrames = 30, kShakeRestartAt = 7;
constexpr uint32_t kWaitFrames = 360, kMaxSpeed = 40, kRightEnd = 0xA40, kReleaseBit = 0x0004;
constexpr uint32_t kFacingRight = 0x10;
constexpr uint32_t kStageLeft = 5, kStageRight = 6, kStageHold = 7;

void put16(uint32_t word, uint32_t value) { store16(pool_word(word), value & 0xFFFFu); }

// The layer back at the rest position: background 1's pixel scroll as the room update wrote it.
void to_rest(uint32_t rest_word, uint32_t x_word, uint32_t y_word) {
    const uint32_t rest = pool_word(rest_word);
    put16(x_word, load16(rest + 4));
    put16(y_word, load16(rest + 6));
    cost(4);
}

// The stage whose body the cartridge's stage table sends stage 4 to (0 to 3), or 8 for none.
uint32_t stage_four_body() {
    const uint32_t table = pool_word(kWordStageTable);
    const uint32_t target = table_word(table, 4);
    for (uint32_t s = 0; s < 4; ++s)
        if (table_word(table, s) == target) return s;
    return 8;
}

// The end of a pass.
void end_pass(uint32_t record, uint32_t stage) {
    store8(record + kLastPass, load8(record + kLastPass) == 0 ? stage : 0);
    store16(record + kTimer, 0);
    store8(record + kStage, load8(record + kRepeat) ? 2 : 1);
    cost(6);
}

// One frame of a pass in stage 5 (x falls) or 6 (x rises).
void pass_step(uint32_t record, bool left) {
    const uint32_t x_word = left ? kWordXLeft : kWordXRight, y_word = left ? kWordYLeft : kWordYRight;
    const uint32_t path = pool_word(left ? kWordPathLeft : kWordPathRight) + 4 * load8(record + kPathIndex);
    uint32_t speed = load16(record + kTimer);
    if (speed > kMaxSpeed) speed = kMaxSpeed;
    const uint32_t x_address = pool_word(x_word);
    const uint32_t x = (load16(x_address) + (left ? -speed : speed)) & 0xFFFFu;
    store16(x_address, x);
    const int32_t d = left ? static_cast<int32_t>(load16(path)) - static_cast<int32_t>(load16(x_address))
                           : static_cast<int32_t>(load16(x_address)) - static_cast<int32_t>(load16(path));
    const int32_t rise = ((d >> 8) + 2) * 3;
    const uint32_t y_address = pool_word(y_word);
    store16(y_address, (load16(y_address) + static_cast<uint32_t>(rise + static_cast<int8_t>(load8(record + kWobble)))) &
                           0xFFFFu);
    cost(14);
    const bool goes_on = left ? (x << 16) > pool_word(kWordStopLeft) : x <= kRightEnd;
    if (!goes_on) end_pass(record, left ? kStageLeft : kStageRight);
}

} // namespace

namespace {

// After the pass sound: the timer restarts.
void shadow_after_sound(uint32_t record) {
    store16(record + kTimer, 0);
    ret(pop(kR4 | kR5 | kPc), false);
}

// Everything after the shake: the timer, the stages.
void shadow_rest(uint32_t record) {
    store16(record + kTimer, (load16(record + kTimer) + 1) & 0xFFFFu);
    uint32_t stage = load8(record + kStage);
    cost(4);
    if (stage == 4) stage = stage_four_body();
    switch (stage) {
        case 0: {
            to_rest(kWordRestSetUp, kWordXSetUp, kWordYSetUp);
            store8(record + kPathIndex, 0);
            store8(record + kPassCount, 0);
            store8(record + kLastPass, 0);
            store8(record + kRepeat, 0);
            store16(record + kTimer, 0);
            const uint32_t event = load8(pool_word(kWordEventCounter));
            if (event == kEventFirstPasses) {
                store8(record + kStage, 1);
                store16(record + kTimer, 300);
            } else if (event > kEventFirstPasses) {
                store8(record + kRepeat, 1);
                store8(record + kStage, 2);
                store16(record + kTimer, 240);
            } else {
                store8(record + kStage, 4);
            }
            cost(12);
            break;
        }
        case 1:
        case 2:
            if (stage == 1 && load8(record + kPassCount) > 1) {
                store8(record + kStage, 4);
                to_rest(kWordRestEnd, kWordXEnd, kWordYEnd);
            } else if (load16(record + kTimer) > kWaitFrames) {
                store8(record + kStage, 3);
                store16(record + kTimer, 0);
                store8(record + kWobble, 0);
                store8(record + kPassCount, (load8(record + kPassCount) + 1) & 0xFFu);
            }
            cost(6);
            break;
        case 3: {
            const uint32_t last = load8(record + kLastPass);
            uint32_t next;
            if (last == kStageLeft)
                next = kStageRight;
            else if (last == kStageRight)
                next = kStageLeft;
            else
                next = load16(pool_word(kWordRavik) + 18) == kFacingRight ? kStageLeft : kStageRight;
            store8(record + kStage, next);
            const uint32_t wobble_byte = load8(pool_word(kWordWobbleByte));  // the byte first, then the half
            const uint32_t wobble_half = load16(pool_word(kWordWobbleHalf));
            const uint32_t index = (wobble_byte + (wobble_half >> 3)) & 15u;
            store8(record + kWobble, load8(pool_word(kWordWobbleTable) + index));
            store8(record + kPathIndex, next == kStageLeft ? 1 : 2);
            const uint32_t path = pool_word(kWordPathStart) + 4 * load8(record + kPathIndex);
            put16(kWordXStart, load16(path));
            put16(kWordYStart, load16(path + 2));
            cost(16);
            reg(0) = pool_word(kWordPassSound);
            if (!call(kSoundPlay, kReturnSound)) return;
            return shadow_after_sound(record);
        }
        case kStageLeft:
        case kStageRight:
            pass_step(record, stage == kStageLeft);
            break;
        case kStageHold:
            if (load16(pool_word(kWordRelease)) & kReleaseBit) store8(record + kStage, load8(record + kRepeat) ? 2 : 1);
            cost(4);
            break;
        default: // above 7, or stage 4 leading to the routine's end
            break;
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

}  // namespace

void gf_ScrollUmbrathShadow() {
    // Label 1: after the shake (the timer and stages follow); 2: after the pass sound.
    const uint32_t label = resume_case(kShadowResume, routine_entry(kScrollUmbrathShadow, true));
    if (label == kResumeMod) return;
    if (label == 1) return shadow_rest(pool_word(kWordShadowRecord));
    if (label == 2) return shadow_after_sound(pool_word(kWordShadowRecord));
    if (label == kResumeUnknown) resume_unknown(kScrollUmbrathShadow);
    push(kR4 | kR5 | kLr);
    const uint32_t record = pool_word(kWordShadowRecord);
    cost(3);
    if (load8(record + kStage) > 4 && load8(pool_word(kWordShakeX)) <= kShakeRestartAt) {
        reg(0) = kShakeFrames;
        reg(1) = 0;
        if (!call(kScreenShakeStartHorizontal, kReturnShake)) return;
    }
    shadow_rest(record);
}

void gf_ScrollTharselPlanet() {
    if (routine_entry(kScrollTharselPlanet, true) == kModPerformed) return;
    const uint32_t record = pool_word(kWordPlanetRecord);
    store16(record + kTimer, (load16(record + kTimer) + 1) & 0xFFFFu);
    const uint32_t stage = load8(record + kStage);
    cost(5);
    if (stage == 0) {
        store16(pool_word(kWordPlanetP0), 0);
        store8(record + kPathIndex, 0);
        store8(record + kRepeat, 0);
        store8(record + kLastPass, 0);
        store16(record + kTimer, 0);
        store8(record + kStage, 1);
        put16(kWordPlanetX, 128);
        put16(kWordPlanetY, 0x700);
        cost(10);
    } else if (stage == 1) {
        if (load8(pool_word(kWordPlanetTrigger)) != 0) {
            store8(record + kStage, 2);
            store16(record + kTimer, 0);
        }
        cost(3);
    } else if (stage == 2) {
        const uint32_t y_address = pool_word(kWordPlanetYAgain);
        int32_t speed = (static_cast<int32_t>(load16(y_address)) + static_cast<int32_t>(pool_word(kWordPlanetBias))) >> 7;
        if (speed > 5) speed = 5;
        if (speed <= 0) speed = 1;
        const uint32_t y = (load16(y_address) - static_cast<uint32_t>(speed)) & 0xFFFFu;
        store16(y_address, y);
        if (y <= 0x500) store8(record + kStage, 3);
        cost(10);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
