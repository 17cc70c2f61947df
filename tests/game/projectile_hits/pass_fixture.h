// The fixture of the hit-pass tests: the pass with every routine it calls stubbed (the box-overlap
// test answers from a naive model), the masks and the relocated hit-order list, helpers that place
// sprites and projectiles, and the ordered list of the calls that the pass made to hit routines.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "hits_fixture.h"

namespace tovaquarn::test::hits {

inline constexpr uint32_t kOrdinaryMask = 0x0000C001, kParasiteMask = 0x00006001, kContactMask = 0x00008C01,
                          kHittableMask = 0x00002811;
// A status that passes every mask: the exists bit and bits no mask holds.
inline constexpr uint32_t kLiveStatus = 0x0301;

// One call of a routine that the pass hands a hit to.
struct HitCall {
    uint32_t entry;
    std::vector<uint32_t> args; // r0-r3 (cut to their widths) and, for the flare, the stacked word
    bool operator==(const HitCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const HitCall& c) {
    out << std::hex << c.entry << "(";
    for (uint32_t a : c.args) out << a << ",";
    return out << ")";
}

struct Box {
    int top, bottom, left, right;
};

class HitPassTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        cart.word(0x08082974, kOrdinaryMask, "pass.ordinary_mask");
        cart.word(0x08082978, kParasiteMask, "pass.parasite_mask");
        cart.word(0x08082AF8, kContactMask, "pass.contact_mask");
        cart.word(0x08082B70, kHittableMask, "pass.hittable_mask");
        cart.word(0x08082B78, kHitOrderList, "pass.hit_order");
        cart.word(0x08082C6C, kHitOrderList, "pass.hit_order_loop");
        relocate_variable(kHitOrderList, 24, "hit order list");
        touching = &touching_model();
        stub(kScCheckRavikDamagingPose, true, [this] { g_cpu.R[0] = damaging_pose; });
        vortex_check = &stub(kScCheckRavikPseudoVortex, true, [this] { g_cpu.R[0] = pseudo_vortex; });
        sweep_keeps(damaging_pose);
        sweep_keeps(pseudo_vortex);
        for (uint32_t entry : {kScNormalBeamHit, kScChargedNormalBeamHit, kScChargeBeamHit, kScChargedChargeBeamHit,
                               kScWideBeamHit, kScChargedWideBeamHit, kScPlasmaBeamHit, kScChargedPlasmaBeamHit,
                               kScWaveBeamHit, kScChargedWaveBeamHit, kScFlareHit, kScNormalMissileHit,
                               kScSuperMissileHit, kScIceMissileHit, kScDiffusionMissileHit,
                               kScDiffusionFlakeHit, kScBombHit, kScBeamOrBombStun, kScChargeBeamStun,
                               kScMissileStun})
            hit_stubs.push_back(&stub(entry));
        // The pass's own hit routines of this subsystem, unless a test runs them for real.
        if (!real_hits)
            for (uint32_t entry : {kPowerBombHitSprite, kSetIsftForPowerBomb, kPowerBombPullQParasite,
                                   kContactDamageHitSprite, kPseudoVortexHitSprite})
                hit_stubs.push_back(&stub(entry));
        // No blast, no damaging contact, no sprites and no projectiles unless a test places them.
        machine.poke8(kCurrentPowerBomb + kBombState, 0);
        machine.poke8(kEquipment + kWeaponBits, 0xFF);
        for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) machine.poke16(record(slot) + kStatus, 0x8000);
        for (uint32_t slot = 0; slot < kProjectileSlots; ++slot) machine.poke8(projectile(slot), 0xEE);
        seed_pattern(kHitOrderList, 24);
    }

    // A live sprite in `slot` with its box at (y, x) + offsets.
    void place_sprite(uint32_t slot, uint32_t draw_order, uint32_t y, uint32_t x, Box box, uint32_t pose = 0x10) {
        sprite(slot, {.health = 0x8040});
        const uint32_t r = record(slot);
        machine.poke16(r + kStatus, kLiveStatus);
        machine.poke8(r + kDrawOrder, draw_order);
        machine.poke8(r + kPose, pose);
        machine.poke16(r + kY, y);
        machine.poke16(r + kX, x);
        machine.poke16(r + kHitboxTop, static_cast<uint16_t>(box.top));
        machine.poke16(r + kHitboxBottom, static_cast<uint16_t>(box.bottom));
        machine.poke16(r + kHitboxLeft, static_cast<uint16_t>(box.left));
        machine.poke16(r + kHitboxRight, static_cast<uint16_t>(box.right));
    }
    // A projectile in `slot`; the other bytes of its record keep a high-bit seed.
    void place_projectile(uint32_t slot, uint32_t status, uint32_t type, uint32_t y, uint32_t x, Box box) {
        const uint32_t p = projectile(slot);
        for (uint32_t i = 0; i < kProjectileRecordSize; ++i) machine.poke8(p + i, 0x80 | ((slot * 7 + i * 13) & 0x7F));
        machine.poke8(p + kProjStatus, status);
        machine.poke8(p + kProjType, type);
        machine.poke16(p + kProjY, y);
        machine.poke16(p + kProjX, x);
        machine.poke16(p + kProjHitboxTop, static_cast<uint16_t>(box.top));
        machine.poke16(p + kProjHitboxBottom, static_cast<uint16_t>(box.bottom));
        machine.poke16(p + kProjHitboxLeft, static_cast<uint16_t>(box.left));
        machine.poke16(p + kProjHitboxRight, static_cast<uint16_t>(box.right));
    }

    // The hit calls of the last pass in call order; the argument count by the routine's group.
    std::vector<HitCall> hits() {
        std::vector<std::pair<uint64_t, HitCall>> all;
        for (StubRecord* s : hit_stubs) {
            for (const StubCall& c : s->calls) {
                const uint32_t entry = s->entry & ~1u;
                HitCall h{entry, {c.r[0] & 0xFF}};
                if (entry == kScFlareHit)
                    h.args = {c.r[0] & 0xFF, c.r[1] & 0xFFFF, c.r[2] & 0xFFFF, c.r[3] & 0xFFFF, c.stacked[0] & 0xFFFF};
                else if (entry == kScBombHit)
                    h.args = {c.r[0] & 0xFF, c.r[1] & 0xFFFF, c.r[2] & 0xFFFF};
                else if (entry == kContactDamageHitSprite || entry == kPseudoVortexHitSprite)
                    h.args = {c.r[0] & 0xFF, c.r[1] & 0xFFFF, c.r[2] & 0xFFFF};
                else if (entry == kPowerBombHitSprite || entry == kSetIsftForPowerBomb ||
                         entry == kPowerBombPullQParasite)
                    h.args = {c.r[0] & 0xFF};
                else
                    h.args = {c.r[0] & 0xFF, c.r[1] & 0xFF, c.r[2] & 0xFFFF, c.r[3] & 0xFFFF};
                all.push_back({c.order, h});
            }
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<HitCall> out;
        for (const auto& [order, h] : all) out.push_back(h);
        return out;
    }
    // The stub that stands for the routine at `entry`.
    StubRecord& stub_of(uint32_t entry) {
        for (StubRecord* s : hit_stubs)
            if ((s->entry & ~1u) == entry) return *s;
        ADD_FAILURE() << "no stub for " << entry;
        return *hit_stubs.front();
    }
    void clear_calls() {
        for (StubRecord* s : hit_stubs) s->calls.clear();
        touching->calls.clear();
        vortex_check->calls.clear();
    }
    // Makes the stub at `entry` remove the projectile it is given (status 0).
    void removes(uint32_t entry) {
        for (StubRecord* s : hit_stubs)
            if ((s->entry & ~1u) == entry) s->behaviour = [this] { machine.poke8(projectile(g_cpu.R[1] & 0xFF), 0); };
    }

    uint32_t damaging_pose = 0, pseudo_vortex = 0;
    bool real_hits = false; // set in a derived fixture's constructor
    StubRecord* touching = nullptr;
    StubRecord* vortex_check = nullptr;
    std::vector<StubRecord*> hit_stubs;
};

} // namespace tovaquarn::test::hits
