// The contact pass fixture: the player at a fixed place with a known box, the reference x through
// its relocated word, the status mask word, and sprites placed by their absolute boxes.
#pragma once

#include "contact_fixture.h"

namespace tovaquarn::test::contact {

inline constexpr uint32_t kPreviousXPosition = 0x03001342;
inline constexpr uint32_t kStatusMask = 0x00008023; // exists, on screen, and two bits that keep a sprite out
// The player: y 0x0400, x 0x0800; box top 0x03C0, bottom 0x0400, left 0x07F0, right 0x0810.
inline constexpr uint32_t kPlayerY = 0x0400, kPlayerX = 0x0800;
inline constexpr uint32_t kPlayerTop = 0x03C0, kPlayerBottom = 0x0400, kPlayerLeft = 0x07F0,
                          kPlayerRight = 0x0810;

struct Box {
    uint32_t top, bottom, left, right;
};

class PassTest : public ContactTest {
  protected:
    void SetUp() override {
        ContactTest::SetUp();
        reference_x = relocate(0x08010338, kPreviousXPosition, 2, "reference x");
        machine.poke16(reference_x, kPlayerX);
        cart.word(0x08010340, kStatusMask, "status mask");
        machine.poke16(kRavikData + kRavikY, kPlayerY);
        machine.poke16(kRavikData + kRavikX, kPlayerX);
        machine.poke16(kRavikData + kRavikHitboxLeft, 0xFFF0);
        machine.poke16(kRavikData + kRavikHitboxTop, 0xFFC0);
        machine.poke16(kRavikData + kRavikHitboxRight, 0x0010);
        machine.poke16(kRavikData + kRavikHitboxBottom, 0x0000);
        machine.poke16(kRavikData + kRavikYVelocity, 0);
        machine.poke16(kRavikData + kRavikDirection, 0x8020);
        machine.poke8(kIgnoreRavikAndSpriteCollision, 0xC5);
        for (uint32_t slot = 0; slot < kSpriteSlots; ++slot)
            machine.poke16(slot_record(slot) + kStatus, 0);
        damaging = &stub(kScCheckRavikDamagingPose, true, [this] { g_cpu.R[0] = damaging_result; });
        vortex = &stub(kScCheckRavikPseudoVortex, true, [this] { g_cpu.R[0] = vortex_result; });
        sweep_keeps(damaging_result);
        sweep_keeps(vortex_result);
        // The pass keeps the contact's boxes, side and kind in its stack frame; a resumed response
        // reads them back from there where the plain run had them in host locals. Only those frame
        // reads are left out of the access comparison.
        sweep_skips_frame_reads = true;
    }

    // A sprite in `slot` whose box is `b` (its y and x with offsets chosen so), contact kind `kind`,
    // status `status` (exists and on screen by default), countdown and freeze timer 0.
    void place(uint32_t slot, Box b, uint32_t kind, uint32_t status = 0x0003) {
        sprite(slot, 0x20 + slot);
        const uint32_t r = slot_record(slot);
        const uint32_t y = (b.top + 0x30) & 0xFFFF, x = (b.left + 0x28) & 0xFFFF;
        machine.poke16(r + kStatus, status);
        machine.poke16(r + kY, y);
        machine.poke16(r + kX, x);
        machine.poke16(r + kHitboxTop, (b.top - y) & 0xFFFF);
        machine.poke16(r + kHitboxBottom, (b.bottom - y) & 0xFFFF);
        machine.poke16(r + kHitboxLeft, (b.left - x) & 0xFFFF);
        machine.poke16(r + kHitboxRight, (b.right - x) & 0xFFFF);
        machine.poke8(r + kContactKind, kind);
        machine.poke8(r + kIgnoreContact, 0);
        machine.poke8(r + kFreezeTimer, 0);
    }
    uint32_t status(uint32_t slot) { return machine.peek16(slot_record(slot) + kStatus); }
    uint32_t countdown(uint32_t slot) { return machine.peek8(slot_record(slot) + kIgnoreContact); }
    void run_pass() { call_routine(kRavikAndSpriteCollision); }

    // A box that overlaps the player's on every side.
    static constexpr Box kOverlap{0x03D0, 0x03F0, 0x07F8, 0x0808};

    uint32_t reference_x = 0;
    StubRecord* damaging = nullptr;
    StubRecord* vortex = nullptr;
    uint32_t damaging_result = 0, vortex_result = 0;
};

} // namespace tovaquarn::test::contact
