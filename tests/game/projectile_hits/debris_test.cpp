// Hit debris: the pieces of both routines for every hit-flash time and random bit, in call order,
// with the cloud, the 16-bit wrap of the positions and the hit sound from each routine's own word.
#include "hits_fixture.h"

namespace tovaquarn::test::hits {
namespace {

struct Piece {
    uint32_t kind;
    int dy, dx;
};

class DebrisTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        cart.word(0x080831C0, 0x8000021D, "debris.sound");
        cart.word(0x080832B8, 0x4000031E, "piercing.sound");
        pieces = &stub(kScSpriteDebrisInit);
        sound = &stub(kScSoundPlay);
    }
    StubRecord* pieces = nullptr;
    StubRecord* sound = nullptr;
};

TEST_F(DebrisTest, PiecesFollowTheFlashTimeAndTheRandomBit) {
    struct Case {
        bool piercing;
        uint32_t time, random;
        std::vector<Piece> expected;
    };
    const Case cases[] = {
        {false, 5, 0xFF, {{2, -8, 8}}},
        {false, 5, 0xFE, {{1, 8, -8}}},
        {false, 9, 0x81, {{2, -8, 8}, {4, 8, -8}}},
        {false, 9, 0x80, {{1, -8, -8}, {3, 0, 8}}},
        {false, 0x111, 0x01, {{1, -8, -8}, {3, -16, 8}, {4, 8, -8}}},
        {false, 17, 0xF0, {{2, -16, 8}, {3, 8, 8}, {4, 16, -8}}},
        {false, 0, 0xFF, {}},
        {false, 3, 0xFF, {}},
        {false, 0x80 | 17, 0xFF, {}},
        {true, 5, 0xFF, {{2, -8, 8}}},
        {true, 5, 0x00, {{1, 8, -8}}},
        {true, 9, 0x03, {{2, -8, 8}, {4, 8, -8}}},
        {true, 9, 0x02, {{1, -8, -8}, {3, 0, 8}}},
        {true, 17, 0xFF, {{1, -8, -8}}},
        {true, 17, 0x7E, {{2, -16, 8}, {4, 16, -8}}},
        {true, 16, 0xFF, {}},
    };
    for (const Case& c : cases) {
        for (const auto& [y, x] : {std::pair{0x10010u, 0x8123u}, std::pair{4u, 0xFFFCu}}) {
            pieces->calls.clear();
            sound->calls.clear();
            machine.poke8(kSpriteRandomNumber, static_cast<uint8_t>(c.random));
            set_args({0xA502, c.time, y, x});
            call_routine(c.piercing ? kRandomSpriteDebrisPiercing : kRandomSpriteDebris);
            const std::string what = std::to_string(c.piercing) + " time " + std::to_string(c.time);
            ASSERT_EQ(pieces->calls.size(), c.expected.size()) << what;
            for (size_t i = 0; i < c.expected.size(); ++i) {
                const StubCall& call = pieces->calls[i];
                EXPECT_EQ(call.r[0] & 0xFF, 2u) << what;
                EXPECT_EQ(call.r[1] & 0xFF, c.expected[i].kind) << what;
                EXPECT_EQ(call.r[2] & 0xFFFF, (y + c.expected[i].dy) & 0xFFFF) << what;
                EXPECT_EQ(call.r[3] & 0xFFFF, (x + c.expected[i].dx) & 0xFFFF) << what;
            }
            ASSERT_EQ(sound->calls.size(), 1u) << what;
            EXPECT_EQ(sound->calls[0].r[0], c.piercing ? 0x4000031Eu : 0x8000021Du);
            if (!c.expected.empty()) {
                EXPECT_GT(sound->calls[0].order, pieces->calls.back().order);
            }
            EXPECT_EQ(machine.peek8(kSpriteRandomNumber), c.random) << "the random byte is only read";
        }
    }
}

TEST_F(DebrisTest, ImpactNearTheTopWrapsToSixteenBits) {
    machine.poke8(kSpriteRandomNumber, 0x00);
    set_args({1, 17, 4, 0x0100});
    call_routine(kRandomSpriteDebris);
    ASSERT_EQ(pieces->calls.size(), 3u);
    EXPECT_EQ(pieces->calls[0].r[2] & 0xFFFF, 65524u);
    EXPECT_EQ(pieces->calls[0].r[0] & 0xFF, 1u);
}

} // namespace
} // namespace tovaquarn::test::hits
