// The room blend fade against a model written from the rules, over every kind and a grid of
// coefficients and defaults; the two guards (unwritten mailbox, hold byte); and the runs the rules
// name (kind 1 stopping at EVB 2, kind 2 finishing after 16, kind 5 reporting one call late).
#include <gtest/gtest.h>

#include <cstdint>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kHold = 0x02031700, kFlag = 0x02031701;

struct Blend {
    uint32_t eva, evb;
    uint16_t mailbox;
    bool written;
    uint32_t result;
};

Blend model(uint32_t kind, uint32_t eva, uint32_t evb, uint32_t def_evb, uint32_t def_eva, bool flag) {
    Blend b{eva, evb, 0, false, 0};
    auto write = [&b] {
        b.written = true;
        b.mailbox = static_cast<uint16_t>((b.evb & 0xFF) << 8 | (b.eva & 0xFF));
    };
    switch (kind) {
    case 1:
        if (b.evb > 2) {
            b.evb -= 2;
            b.eva = (16 - b.evb) & 0xFF;
            write();
        }
        break;
    case 2:
        if (b.evb <= 15) {
            b.evb += 1;
            b.eva = 16 - b.evb;
            write();
        } else {
            b.result = 1;
        }
        break;
    case 3:
    case 4:
        if (b.evb > 15 && b.eva == 0) {
            b.result = 1;
            break;
        }
        b.evb = b.evb <= 15 ? b.evb + 1 : 16;
        if (b.eva > 0) b.eva -= 1;
        write();
        break;
    case 5:
    case 6:
        b.result = b.evb == def_evb && b.eva == def_eva;
        if (b.evb != def_evb) b.evb += b.evb < def_evb ? 1 : -1;
        if (b.eva != def_eva) b.eva += b.eva < def_eva ? 1 : -1;
        write();
        break;
    case 7:
        if (flag && b.eva < def_eva) {
            b.eva += 1;
            write();
        } else if (!flag && b.eva > 0) {
            b.eva -= 1;
            write();
        }
        break;
    default:
        break;
    }
    return b;
}

class FadeTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(kFadeHoldWord, kHold);
        cart.word(kFadeInFlagWord, kFlag);
    }
    CallResult fade(uint32_t kind) {
        set_args({0x5A00 | kind});
        CallResult r = call_routine(kRoomEffectFade);
        EXPECT_TRUE(r.returned);
        return r;
    }
    void place(uint32_t eva, uint32_t evb, uint32_t def_evb, uint32_t def_eva, uint8_t flag) {
        machine.poke8(kIoRegisters + 4, static_cast<uint8_t>(eva));
        machine.poke8(kIoRegisters + 5, static_cast<uint8_t>(evb));
        machine.poke8(kDefaultTransparency + 1, static_cast<uint8_t>(def_evb));
        machine.poke8(kDefaultTransparency + 2, static_cast<uint8_t>(def_eva));
        machine.poke8(kFlag, flag);
        machine.poke8(kHold, 0);
        machine.poke16(kWrittenToBldalpha, 0);
    }
};

TEST_F(FadeTest, EveryKindAgreesWithTheRules) {
    unwind_sweep = false; // no calls to sweep
    const uint32_t values[] = {0, 1, 2, 3, 9, 15, 16, 17, 20};
    const uint32_t defaults[][2] = {{16, 0}, {3, 13}, {9, 9}, {0, 16}};
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 255u})
        for (uint32_t eva : values)
            for (uint32_t evb : values)
                for (const auto& d : defaults)
                    for (uint8_t flag : {0, 0x80}) {
                        if (kind != 7 && flag) continue;
                        SCOPED_TRACE(testing::Message()
                                     << "kind " << kind << " eva " << eva << " evb " << evb << " defaults "
                                     << d[0] << "/" << d[1] << " flag " << int(flag));
                        place(eva, evb, d[0], d[1], flag);
                        const Blend want = model(kind, eva, evb, d[0], d[1], flag != 0);
                        const CallResult r = fade(kind);
                        EXPECT_EQ(r.r(0), want.result);
                        EXPECT_EQ(machine.peek8(kIoRegisters + 4), want.eva & 0xFF);
                        EXPECT_EQ(machine.peek8(kIoRegisters + 5), want.evb & 0xFF);
                        EXPECT_EQ(machine.peek16(kWrittenToBldalpha), want.mailbox);
                    }
}

TEST_F(FadeTest, GuardsRefuseEveryKind) {
    for (uint32_t kind = 0; kind < 9; ++kind) {
        for (int guard = 0; guard < 2; ++guard) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " guard " << guard);
            place(0, 16, 16, 0, 1);
            if (guard == 0) machine.poke16(kWrittenToBldalpha, 0x8001);
            if (guard == 1) machine.poke8(kHold, 0x80);
            EXPECT_EQ(fade(kind).r(0), 0u);
            EXPECT_EQ(machine.peek8(kIoRegisters + 4), 0);
            EXPECT_EQ(machine.peek8(kIoRegisters + 5), 16);
            EXPECT_EQ(machine.peek16(kWrittenToBldalpha), guard == 0 ? 0x8001 : 0);
        }
    }
}

TEST_F(FadeTest, RunsOfCallsAsTheRulesName) {
    // Kind 1 from EVB 16 stops at EVB 2 (EVA 14), then writes nothing and still returns 0.
    place(0, 16, 16, 0, 0);
    for (int i = 0; i < 10; ++i) {
        machine.poke16(kWrittenToBldalpha, 0);
        EXPECT_EQ(fade(1).r(0), 0u);
    }
    EXPECT_EQ(machine.peek8(kIoRegisters + 5), 2);
    EXPECT_EQ(machine.peek8(kIoRegisters + 4), 14);
    EXPECT_EQ(machine.peek16(kWrittenToBldalpha), 0) << "nothing written once EVB is 2";
    // Kind 2 from EVB 15 writes 16/0 and returns 0; the next call returns 1 and writes nothing.
    place(1, 15, 0, 0, 0);
    EXPECT_EQ(fade(2).r(0), 0u);
    EXPECT_EQ(machine.peek16(kWrittenToBldalpha), 0x1000);
    machine.poke16(kWrittenToBldalpha, 0);
    EXPECT_EQ(fade(2).r(0), 1u);
    EXPECT_EQ(machine.peek16(kWrittenToBldalpha), 0);
    // Kind 5 reaches the defaults with result 0, then writes the pair again and returns 1.
    place(5, 11, 12, 4, 0);
    EXPECT_EQ(fade(5).r(0), 0u);
    EXPECT_EQ(machine.peek16(kWrittenToBldalpha), 0x0C04);
    machine.poke16(kWrittenToBldalpha, 0);
    EXPECT_EQ(fade(6).r(0), 1u);
    EXPECT_EQ(machine.peek16(kWrittenToBldalpha), 0x0C04);
}

} // namespace
} // namespace tovaquarn::test
