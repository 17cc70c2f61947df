// Background 0's position for the frame from the room's background-0 property (a streamed layer, a
// liquid surface with its wave and size bits, or one of the effect kinds), and the effect's height.
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kReturnShadow = kEffectPositionResume[0].address, kReturnPlanet = kEffectPositionResume[1].address;

// Cartridge words: one per use of a variable, in the order the routine uses them.
struct PathWords {
    uint32_t bg0_x, bg0_y, camera_x, camera_y;
};
constexpr PathWords kHalfSpeedWords = {0x0806A330, 0x0806A338, 0x0806A334, 0x0806A33C};
constexpr PathWords kLiquidWords = {0x0806A3E0, 0x0806A440, 0x0806A3E4, 0x0806A3E8};
constexpr PathWords kFollowPlayerWords = {0x0806A4BC, 0x0806A4C8, 0x0806A4C0, 0x0806A4CC};
constexpr PathWords kAnchorWords = {0x0806A52C, 0x0806A538, 0x0806A530, 0x0806A53C};
constexpr PathWords kDefaultWords = {0x0806A5A0, 0x0806A5A8, 0x0806A5A4, 0x0806A5AC};
constexpr uint32_t kWordFixedBg0X = 0x0806A494, kWordFixedBg0Y = 0x0806A498;
constexpr uint32_t kWordPairBg0X = 0x0806A554, kWordPairBg0Y = 0x0806A55C;
constexpr uint32_t kWordPairX = 0x0806A558, kWordPairY = 0x0806A560;
constexpr uint32_t kWordWater = 0x0806A328, kWordWaterEffect = 0x0806A5DC;
constexpr uint32_t kWordRoomEntry = 0x0806A32C, kWordRoomEntryEffect = 0x0806A59C;
constexpr uint32_t kWordIoMask = 0x0806A3F4, kWordIoRestore = 0x0806A438;
constexpr uint32_t kWordRavik = 0x0806A4C4;
constexpr uint32_t kWordEffectYZero = 0x0806A5B4, kWordEffectY = 0x0806A5E0;
constexpr uint32_t kWordNoEffect = 0x0806A3DC, kWordNoEffectAgain = 0x0806A5B0;
constexpr uint32_t kWordWaveTable = 0x0806A3EC, kWordWaveHold = 0x0806A3F0, kWordSizeMask = 0x0806A3F8;
constexpr uint32_t kWordControlMask = 0x0806A3FC, kWordControlRestore = 0x0806A43C;
constexpr uint32_t kWordAnchor = 0x0806A534;
constexpr uint32_t kKindTable = 0x0806A460; // ten code addresses for properties 0x41 to 0x4A

constexpr uint32_t kBg0Property = 1, kEffectY = 18;
constexpr uint32_t kWaterMoving = 0, kWaterTimer = 1, kWaterStage = 2, kWaveOffset = 4, kLevelOffset = 8;
constexpr uint32_t kIoBg0ControlSetUp = 8, kIoBg0ControlInUse = 16, kSizeBits = 0xC000;
constexpr uint32_t kStreamedProperty = 0x10, kHalfSpeedProperty = 0x11;
constexpr uint32_t kFirstKind = 0x41, kKinds = 10;
constexpr uint32_t kOwnBodies[] = {0x41, 0x43, 0x44, 0x47, 0x49, 0x4A};
constexpr int32_t kMaxRow = 256, kWaveStages = 8;

int32_t s16(uint32_t address) { return static_cast<int16_t>(load16(address)); }
int32_t u16(uint32_t address) { return static_cast<int32_t>(load16(address)); }
void put16(uint32_t word, int32_t value) { store16(pool_word(word), static_cast<uint32_t>(value) & 0xFFFFu); }

// The liquid layer: background 0 under the surface, the wave, and background 0's size bits.
void liquid_layer(uint32_t water, int32_t effect_y) {
    put16(kLiquidWords.bg0_x, u16(pool_word(kLiquidWords.camera_x)));
    int32_t row = ((effect_y + s16(water + kLevelOffset)) >> 2) - (u16(pool_word(kLiquidWords.camera_y)) >> 2);
    int32_t wave = 0;
    cost(10);
    if (load8(water + kWaterMoving) == 1) {
        const uint32_t table = pool_word(kWordWaveTable);
        uint32_t stage = load8(water + kWaterStage);
        const int32_t duration = static_cast<int8_t>(load8(table + 2 * stage + 1));
        if (static_cast<int32_t>(load8(water + kWaterTimer)) >= duration && load16(pool_word(kWordWaveHold)) == 0) {
            stage = (stage + 1) % kWaveStages;
            store8(water + kWaterStage, stage);
            store8(water + kWaterTimer, 0);
        }
        wave = static_cast<int8_t>(load8(table + 2 * stage));
        cost(12);
    }
    store16(water + kWaveOffset, static_cast<uint32_t>((wave - 8) * 4) & 0xFFFFu);
    row += wave;
    if (row < 0) {
        const uint32_t io = pool_word(kWordIoMask);
        const uint32_t in_use = load16(io + kIoBg0ControlInUse);
        if ((in_use & kSizeBits) && (load16(io + kIoBg0ControlSetUp) & kSizeBits)) {
            const uint32_t value = in_use & pool_word(kWordSizeMask) & 0xFFFFu;
            store16(io + kIoBg0ControlInUse, value);
            store16(pool_word(kWordControlMask), value);
        }
    } else {
        const uint32_t io = pool_word(kWordIoRestore);
        const uint32_t in_use = load16(io + kIoBg0ControlInUse);
        const uint32_t set_up = load16(io + kIoBg0ControlSetUp) & kSizeBits;
        if (!(in_use & kSizeBits) && set_up) {
            const uint32_t value = in_use | set_up;
            store16(io + kIoBg0ControlInUse, value);
            const uint32_t control = pool_word(kWordControlRestore);
            store16(control, load16(control) | value);
        }
    }
    if (row > kMaxRow) row = kMaxRow;
    put16(kLiquidWords.bg0_y, -row * 4);
    cost(14);
}

// The property an effect kind's table entry leads to: itself when it has a body, else a kind with a
// body whose entry names the same code, else 0 (the default copy).
uint32_t effect_body(uint32_t property) {
    const uint32_t target = table_word(kKindTable, property - kFirstKind);
    for (uint32_t p : kOwnBodies)
        if (p == property || table_word(kKindTable, p - kFirstKind) == target) return p;
    return 0;
}

// Runs effect kind `property`; false when the default copy applies instead, or (through `unwound`)
// when a called routine unwound.
bool effect_kind(uint32_t property, bool& unwound) {
    switch (effect_body(property)) {
        case 0x41:
            put16(kWordFixedBg0X, 0);
            put16(kWordFixedBg0Y, 0);
            return true;
        case 0x43: {
            const uint32_t ravik = pool_word(kWordRavik);
            put16(kFollowPlayerWords.bg0_x, u16(pool_word(kFollowPlayerWords.camera_x)) - u16(ravik + 22));
            put16(kFollowPlayerWords.bg0_y, u16(pool_word(kFollowPlayerWords.camera_y)) - u16(ravik + 24) + 64);
            return true;
        }
        case 0x44: {
            const uint32_t anchor = pool_word(kWordAnchor);
            const int32_t dx = u16(pool_word(kAnchorWords.camera_x)) - u16(anchor);
            const int32_t dy = u16(pool_word(kAnchorWords.camera_y)) - u16(anchor + 2);
            put16(kAnchorWords.bg0_x, dx + 0x800);
            put16(kAnchorWords.bg0_y, dy + 0x440);
            if (((dx + 0x500) & 0xFFFF) > 0x600 || ((dy + 0x340) & 0xFFFF) > 0x300) put16(kAnchorWords.bg0_x, 0x200);
            return true;
        }
        case 0x47:
            put16(kWordPairBg0X, u16(pool_word(kWordPairX)));
            put16(kWordPairBg0Y, u16(pool_word(kWordPairY)));
            return true;
        case 0x49:
            unwound = !call(kScrollUmbrathShadow, kReturnShadow);
            return true;
        case 0x4A:
            unwound = !call(kScrollTharselPlanet, kReturnPlanet);
            return true;
        default:
            return false;
    }
}

// The effect's vertical position, the common tail after every kind (also the resume point of
// both kinds that call a routine).
void effect_tail() {
    const uint32_t effect = load16(pool_word(kWordRoomEntryEffect) + kEffectY);
    if (effect == (pool_word(kWordNoEffectAgain) & 0xFFFFu)) {
        store16(pool_word(kWordEffectYZero), 0);
    } else {
        const uint32_t water_again = pool_word(kWordWaterEffect);
        const int32_t wave = s16(water_again + kWaveOffset);  // the wave offset first, then the level
        const int32_t level = s16(water_again + kLevelOffset);
        int32_t v = static_cast<int32_t>(effect) + wave + level;
        if (v < 0) v = 0;
        store16(pool_word(kWordEffectY), static_cast<uint32_t>(v) & 0xFFFFu);
    }
    cost(10);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

void gf_ScrollUpdateEffectAndHazePosition() {
    const uint32_t label = resume_case(kEffectPositionResume, routine_entry(kScrollUpdateEffectAndHazePosition, true));
    if (label == kResumeMod) return;
    if (label == 1) return effect_tail();
    if (label == kResumeUnknown) resume_unknown(kScrollUpdateEffectAndHazePosition);
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t water = pool_word(kWordWater);
    store8(water + kWaterTimer, (load8(water + kWaterTimer) + 1) & 0xFFu);
    const uint32_t entry = pool_word(kWordRoomEntry);
    const uint32_t property = load8(entry + kBg0Property);
    const uint32_t effect_y = load16(entry + kEffectY);
    cost(8);
    bool handled = false;
    if (property & kStreamedProperty) {
        if (property == kHalfSpeedProperty) {
            put16(kHalfSpeedWords.bg0_x, u16(pool_word(kHalfSpeedWords.camera_x)) >> 1);
            put16(kHalfSpeedWords.bg0_y, u16(pool_word(kHalfSpeedWords.camera_y)));
            handled = true;
        }
    } else if (effect_y != (pool_word(kWordNoEffect) & 0xFFFFu)) {
        liquid_layer(water, static_cast<int32_t>(effect_y));
        handled = true;
    } else if (property - kFirstKind < kKinds) {
        bool unwound = false;
        handled = effect_kind(property, unwound);
        if (unwound) return;
    }
    if (!handled) {
        put16(kDefaultWords.bg0_x, u16(pool_word(kDefaultWords.camera_x)));
        put16(kDefaultWords.bg0_y, u16(pool_word(kDefaultWords.camera_y)));
    }
    effect_tail();
}

} // namespace tovaquarn::game
