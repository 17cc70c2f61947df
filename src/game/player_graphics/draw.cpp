// The player's object attribute entries: the two environmental effects, the body and its second
// frame in their draw order, and one speed-boost echo image from the position history.
#include "game/common/guest_routine.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

using namespace player_graphics;

namespace {

constexpr uint32_t kPoseDying = 62;
constexpr uint32_t kSlotCap = 106, kLastEntry = 127;
constexpr uint32_t kEffectEntries = 2, kEffectSize = 16, kEffectX = 8, kEffectY = 10, kEffectFrame = 12;
constexpr uint32_t kFront = 0x2000, kBehind = 0x1000;

uint32_t word(uint32_t index) {
    return pool_word(draw_word(index));
}

// The write state of one call: the entry index written next and the end index (both 8-bit).
struct Writer {
    uint32_t oam, priority, x_mask, keep_mask;
    uint32_t index, end;
};

// Writes the parts of `frame` at screen anchor (sx, sy). Entries past 127 lie outside the object
// buffer: their writes are dropped (the count still advances), so no other variable is overwritten.
void write_frame(Writer& w, uint32_t frame, uint32_t sx, uint32_t sy) {
    w.end = (w.end + (load16(frame) & 0xFF)) & 0xFF;
    cost(4);
    for (uint32_t part = frame + 2; w.index < w.end; part += 6, w.index = (w.index + 1) & 0xFF) {
        const uint32_t a0 = load16(part), a1 = load16(part + 2), a2 = load16(part + 4);
        cost(12);
        if (w.index > kLastEntry) continue;
        const uint32_t entry = w.oam + 8 * w.index;
        store16(entry, a0);
        store8(entry, (a0 + sy) & 0xFF);
        store16(entry + 2, (a1 & w.keep_mask) | ((a1 + sx) & w.x_mask));
        store16(entry + 4, (a2 & ~0x0C00u) | w.priority << 10);
    }
}

} // namespace

void gf_RavikDraw() {
    if (routine_entry(kRavikDraw, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t ravik = word(kDWRavikData);
    const uint32_t on_top = word(kDWOnTop);
    const uint32_t pose = load8(ravik + kRavikPose);
    uint32_t priority = 2;
    cost(4);
    if (pose == kPoseDying) {
        priority = 0;
        store8(on_top, 0);
    } else if (load8(on_top) != 0) {
        priority = 1;
    }
    const uint32_t next_slot = word(kDWNextOamSlot);
    uint32_t start = load8(next_slot);
    cost(3);
    if (start > kSlotCap) start = kSlotCap;
    Writer w{word(kDWOamData), priority, word(kDWXMask), word(kDWKeepMask), start, start};
    const uint32_t camera_x = load16(word(kDWCameraX)) >> 2;
    const uint32_t camera_y = load16(word(kDWCameraY)) >> 2;
    auto anchor_x = [&](uint32_t x) { return ((x >> 2) - camera_x) & 0xFFFF; };
    auto anchor_y = [&](uint32_t y) { return ((y >> 2) - camera_y + 2) & 0xFFFF; };
    cost(8);

    const uint32_t effects = word(kDWEffects);
    for (uint32_t i = 0; i < kEffectEntries; ++i) {
        const uint32_t effect = effects + kEffectSize * i;
        cost(3);
        if (load8(effect) == 0) continue;
        const uint32_t x = load16(effect + kEffectX), y = load16(effect + kEffectY);
        write_frame(w, load32(effect + kEffectFrame), anchor_x(x), anchor_y(y));
    }

    uint32_t sx = anchor_x(load16(ravik + kRavikX));
    uint32_t sy = anchor_y(load16(ravik + kRavikY));
    const uint32_t slope = load16(ravik + kRavikSlope);
    cost(6);
    if (pose >= 12 && pose <= 15) {
        if (slope != 0) sy = (sy + 2) & 0xFFFF;
    } else if (slope & 0x10) {
        sx = (sx + 2) & 0xFFFF;
        sy = (sy + 1) & 0xFFFF;
    } else if (slope & 0x20) {
        sx = (sx + (word(kDWSlopeOffset) >> 16)) & 0xFFFF;
        sy = (sy + 1) & 0xFFFF;
    }
    const uint32_t info = word(kDWGraphicsInfo);
    const uint32_t header = load16(info + kGfxArmHeader);
    const uint32_t body = load32(info + kGfxBodyFrame);
    cost(4);
    if (header & kFront) write_frame(w, load32(info + kGfxArmFrame), sx, sy);
    write_frame(w, body, sx, sy);
    if (header & kBehind) write_frame(w, load32(info + kGfxArmFrame), sx, sy);

    const uint32_t echo = word(kDWEcho);
    cost(3);
    if (load8(echo + kEchoActive) != 0) {
        const uint32_t step = load8(echo + kEchoStep);
        const uint32_t d = (load16(word(kDWPositionCounter)) - 4 * step - 3) & 0xFFFF;
        cost(6);
        if (load8(word(kDWHistoryFull)) != 0 || static_cast<int16_t>(d) >= 0) {
            const uint32_t positions = word(kDWPositions);
            const uint32_t entry = d & 63;
            const uint32_t x = load16(positions + 2 * entry), y = load16(positions + 128 + 2 * entry);
            write_frame(w, body, anchor_x(x), anchor_y(y));
            store8(echo + kEchoStep, (step + 1) & 3);
        }
    }
    store8(next_slot, w.end);
    cost(2);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
