// The fixture of the per-weapon hit tests: the subsystem's routines with every routine they call
// stubbed (the weakness, damage and debris answers set per case), sprite and shot records seeded
// with high-bit values, and the ordered list of the calls made, each cut to the widths its callee
// reads, for comparison with a model of the routine written in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "game/projectile_hits/hits_fixture.h"
#include "game/weapon_hits/weapon_hits.h"

namespace tovaquarn::test::weapons {

using namespace tovaquarn::game;
using namespace tovaquarn::game::projectile_hits;
using namespace tovaquarn::game::weapon_hits;

struct Call {
    uint32_t entry;
    std::vector<uint32_t> args;
    bool operator==(const Call&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Call& c) {
    out << std::hex << "0x" << c.entry << "(";
    for (uint32_t a : c.args)
        out << "0x" << a << ",";
    return out << ")" << std::dec;
}
using Calls = std::vector<Call>;

// Calls as the model writes them.
inline Call flash_call(uint32_t s) {
    return {kSetIsftForSolid, {s}};
}
inline Call weakness_call(uint32_t s) {
    return {kGetSpriteWeakness, {s}};
}
inline Call damage_call(uint32_t s, uint32_t d) {
    return {kDealDamage, {s, d}};
}
inline Call debris_check_call(uint32_t s) {
    return {kCheckSpriteCreateDebris, {s}};
}
inline Call particle_call(uint32_t y, uint32_t x, uint32_t e) {
    return {kScParticleSpawn, {y, x, e}};
}
inline Call debris_call(uint32_t v, uint32_t f, uint32_t y, uint32_t x) {
    return {kRandomSpriteDebris, {v, f, y, x}};
}
inline Call piercing_debris_call(uint32_t v, uint32_t f, uint32_t y, uint32_t x) {
    return {kRandomSpriteDebrisPiercing, {v, f, y, x}};
}

class WeaponTest : public hits::HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        use_routines(weapon_hits_routines());
        stub(kGetSpriteWeakness, true, [this] { g_cpu.R[0] = weakness; });
        stub(kDealDamage, true, [this] { g_cpu.R[0] = flash_result; });
        stub(kIceBeamDealDamage, true, [this] { g_cpu.R[0] = flash_result; });
        stub(kIceMissileDealDamage, true, [this] { g_cpu.R[0] = flash_result; });
        stub(kDiffusionFlakeDealDamage, true, [this] { g_cpu.R[0] = flash_result; });
        stub(kCheckSpriteCreateDebris, true, [this] { g_cpu.R[0] = debris; });
        stub(kSetIsftForSolid, true, [this] { g_cpu.R[0] = 0xDEAD0000; });
        for (uint32_t entry : {kRandomSpriteDebris, kRandomSpriteDebrisPiercing, kScParticleSpawn,
                               kScSoundPlay, kScProjectileInitSecondary})
            stub(entry, true, [] { g_cpu.R[0] = 0xBAD0BAD0; });
        if (!real_deflect) stub(kDeflectMissile, true, [] { g_cpu.R[0] = 0xBAD0BAD0; });
        for (uint32_t slot = 0; slot < kProjectileSlots; ++slot)
            shot(slot, 0x91);
    }

    // Every stub call so far in call order, each cut to the widths its callee reads.
    Calls calls() {
        std::vector<std::pair<uint64_t, Call>> all;
        for (uint32_t entry : {kGetSpriteWeakness, kDealDamage, kIceBeamDealDamage, kIceMissileDealDamage,
                               kDiffusionFlakeDealDamage, kCheckSpriteCreateDebris, kSetIsftForSolid,
                               kRandomSpriteDebris, kRandomSpriteDebrisPiercing, kScParticleSpawn,
                               kScSoundPlay, kScProjectileInitSecondary, kDeflectMissile}) {
            if (entry == kDeflectMissile && real_deflect) continue;
            for (const StubCall& c : stub_calls(entry))
                all.push_back({c.order, cut(entry, c)});
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Calls out;
        for (const auto& [order, c] : all)
            out.push_back(c);
        return out;
    }
    static Call cut(uint32_t entry, const StubCall& c) {
        const auto& r = c.r;
        switch (entry) {
        case kDealDamage:
            return {entry, {r[0] & 0xFF, r[1] & 0xFFFF}};
        case kIceBeamDealDamage:
            return {entry, {r[0] & 0xFF, r[2] & 0xFFFF}};
        case kIceMissileDealDamage:
            return {entry, {r[0] & 0xFF, r[1] & 0xFF, r[2] & 0xFFFF}};
        case kDiffusionFlakeDealDamage:
        case kDeflectMissile:
            return {entry, {r[0] & 0xFF, r[1] & 0xFF}};
        case kRandomSpriteDebris:
        case kRandomSpriteDebrisPiercing:
            return {entry, {r[0] & 0xFF, r[1] & 0xFF, r[2] & 0xFFFF, r[3] & 0xFFFF}};
        case kScParticleSpawn:
            return {entry, {r[0] & 0xFFFF, r[1] & 0xFFFF, r[2] & 0xFF}};
        case kScSoundPlay:
            return {entry, {r[0] & 0xFFFF}};
        case kScProjectileInitSecondary:
            return {entry,
                    {r[0] & 0xFF, r[1] & 0xFFFF, r[2] & 0xFFFF, r[3] & 0xFF, c.stacked[0] & 0xFF,
                     c.stacked[1] & 0xFF, c.stacked[2] & 0xFF}};
        default:
            return {entry, {r[0] & 0xFF}};
        }
    }
    std::vector<StubCall>& stub_calls(uint32_t entry) { return stub_record(entry).calls; }
    StubRecord& stub_record(uint32_t entry) {
        // Stubs are kept by the harness; `stub` on an entry already stubbed would add a second one, so
        // find it through the fixture's own list.
        for (StubRecord* s : records_)
            if ((s->entry & ~1u) == entry) return *s;
        ADD_FAILURE() << "no stub for " << std::hex << entry;
        return *records_.front();
    }
    StubRecord& stub(uint32_t entry, bool thumb = true, std::function<void()> behaviour = {}) {
        StubRecord& s = GameRoutineTest::stub(entry, thumb, std::move(behaviour));
        records_.push_back(&s);
        return s;
    }
    void clear_calls() {
        for (StubRecord* s : records_)
            s->calls.clear();
    }

    static uint32_t shot_at(uint32_t slot) { return kProjectileData + slot * kProjectileRecordSize; }
    // A shot record: high-bit seeds, then its status.
    void shot(uint32_t slot, uint32_t status, uint32_t type = 0x8C) {
        const uint32_t p = shot_at(slot);
        for (uint32_t i = 0; i < kProjectileRecordSize; ++i)
            machine.poke8(p + i, 0x80 | ((slot * 5 + i * 19) & 0x7F));
        machine.poke8(p + kProjStatus, status);
        machine.poke8(p + kProjType, type);
    }
    std::vector<uint8_t> shot_bytes(uint32_t slot) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < kProjectileRecordSize; ++i)
            out.push_back(machine.peek8(shot_at(slot) + i));
        return out;
    }
    std::vector<uint8_t> sprite_bytes(uint32_t slot) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            out.push_back(machine.peek8(record(slot) + i));
        return out;
    }

    uint32_t weakness = 0, flash_result = 0, debris = 0;
    bool real_deflect = false; // set in a derived fixture's constructor to run the deflection

  private:
    std::vector<StubRecord*> records_;
};

} // namespace tovaquarn::test::weapons
