// The three draw passes: a table of slot statuses and draw orders, each pass's selection list and
// its order of drawing compared with a model of the passes written here; the high-priority pass
// outside play, and the debris and the double before the ordinary sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/runtime_library/runtime_library.h"
#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

constexpr uint32_t kSlots = 0x02031000, kCurrent = 0x02031800, kList = 0x02030300, kMode = 0x02030012;

struct PassInfo {
    uint32_t entry, mask, value, keep_low, keep_high, first, last;
};
constexpr PassInfo kHigh{kSpriteDrawAllHighPriority, 0xFFFF0017, 0x13, 0, 8, 1, 8};
constexpr PassInfo kNormal{kSpriteDrawAll, 0xFFFE0017, 0x03, 0, 8, 1, 8};
constexpr PassInfo kLow{kSpriteDrawAllLowPriority, 0xFFFD0017, 0x03, 9, 255, 9, 16};

class DrawPassesTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        use_routines(runtime_library_routines());
        cart.word(0x0800EB38, kMode);
        const uint32_t words[3][6] = {
            {0x0800EB3C, 0x0800EB44, 0x0800EB98, 0x0800EB40, 0x0800EB94, 0x0800EB9C},
            {0x0800EBD4, 0x0800EBDC, 0x0800EC30, 0x0800EBD8, 0x0800EC2C, 0x0800EC34},
            {0x0800EC64, 0x0800EC6C, 0x0800ECC0, 0x0800EC68, 0x0800ECBC, 0x0800ECC4}};
        const PassInfo* passes[3] = {&kHigh, &kNormal, &kLow};
        for (uint32_t p = 0; p < 3; ++p) {
            cart.word(words[p][0], passes[p]->mask);
            cart.word(words[p][1], kList);
            cart.word(words[p][2], kList);
            cart.word(words[p][3], kSlots);
            cart.word(words[p][4], kSlots);
            cart.word(words[p][5], kCurrent);
        }
        sweep_keeps(events);
        stub(kSpriteDraw, true, [this] {
            events.push_back("draw " + std::to_string(g_cpu.R[0]) + " id " +
                             std::to_string(machine.peek8(kCurrent + kSpriteId)));
        });
        stub(kSpriteDebrisDrawAll, true, [this] { events.push_back("debris"); });
        stub(kVexaUpdateGraphicsAndDraw, true, [this] { events.push_back("double"); });
    }

    std::vector<std::string> events;
};

struct SlotDraw {
    uint16_t status;
    uint8_t order;
};

const std::vector<SlotDraw> kSlotsSetup = {
    {0x0003, 4},   {0x0013, 2},  {0x0007, 1},  {0x0001, 3}, {0x8003, 4}, {0x0013, 9},
    {0x0003, 0},   {0x0003, 16}, {0x0003, 17}, {0x4013, 8}, {0x0003, 9}, {0x0002, 5},
    {0x0003, 255}, {0x00F3, 1},  {0x0013, 0},  {0x0003, 4}, {0x0013, 8}, {0x0003, 12},
    {0x0003, 1},   {0x0017, 2},  {0x0013, 1},  {0x0003, 8}, {0x0803, 3}, {0x0003, 10},
};

// The model: the list the pass writes and the draws in order.
void model(const PassInfo& p, std::vector<uint8_t>& list, std::vector<std::string>& draws) {
    for (uint32_t s = 0; s < 24; ++s) {
        const SlotDraw& d = kSlotsSetup[s];
        const bool selected =
            (d.status & p.mask & 0xFFFF) == p.value && d.order >= p.keep_low && d.order <= p.keep_high;
        list[s] = selected ? d.order : 0;
    }
    for (uint32_t order = p.first; order <= p.last; ++order)
        for (uint32_t s = 0; s < 24; ++s)
            if (list[s] == order)
                draws.push_back("draw " + std::to_string(s) + " id " + std::to_string(0x40 + s));
}

TEST_F(DrawPassesTest, ListsAndDrawOrderAgainstTheModel) {
    for (const PassInfo* p : {&kHigh, &kNormal, &kLow}) {
        SCOPED_TRACE(p->entry);
        std::vector<Record> slots = seed_slots(kSlots, 0);
        for (uint32_t s = 0; s < 24; ++s) {
            set16(slots[s], kStatus, kSlotsSetup[s].status);
            slots[s][kDrawOrder] = kSlotsSetup[s].order;
            slots[s][kSpriteId] = static_cast<uint8_t>(0x40 + s);
            write_record(kSlots + s * kSpriteRecordSize, slots[s]);
        }
        for (uint32_t s = 0; s < 24; ++s)
            machine.poke8(kList + s, 0xC5);
        const Record before_current = seeded_record(40);
        write_record(kCurrent, before_current);
        machine.poke16(kMode, 2);
        events.clear();
        call_routine(p->entry);
        std::vector<uint8_t> list(24);
        std::vector<std::string> expected;
        if (p == &kNormal) expected = {"debris", "double"};
        model(*p, list, expected);
        EXPECT_EQ(events, expected);
        for (uint32_t s = 0; s < 24; ++s)
            EXPECT_EQ(machine.peek8(kList + s), list[s]) << "slot " << s;
        EXPECT_EQ(read_slots(kSlots), slots); // nothing copied back
        std::vector<std::string> draws;
        std::vector<uint8_t> unused(24);
        model(*p, unused, draws);
        if (draws.empty()) {
            EXPECT_EQ(read_record(kCurrent), before_current);
        } else {
            const uint32_t last = std::stoul(draws.back().substr(5));
            EXPECT_EQ(read_record(kCurrent), slots[last]); // the working copy holds the last drawn sprite
        }
    }
}

TEST_F(DrawPassesTest, HighPriorityPassDrawsNothingOutsidePlay) {
    for (uint16_t mode : {0, 1, 6, 0x0102, 0xFFFF}) {
        seed_slots(kSlots, 0xFFFFFF);
        for (uint32_t s = 0; s < 24; ++s) {
            machine.poke16(kSlots + s * kSpriteRecordSize, 0x0013);
            machine.poke8(kSlots + s * kSpriteRecordSize + kDrawOrder, 1);
        }
        for (uint32_t s = 0; s < 24; ++s)
            machine.poke8(kList + s, 0xC5);
        machine.poke16(kMode, mode);
        events.clear();
        call_routine(kSpriteDrawAllHighPriority);
        EXPECT_TRUE(events.empty()) << "mode " << mode;
        for (uint32_t s = 0; s < 24; ++s)
            EXPECT_EQ(machine.peek8(kList + s), 0xC5);
    }
}

TEST_F(DrawPassesTest, OrdinaryPassDrawsDebrisAndDoubleWithNoSprites) {
    seed_slots(kSlots, 0);
    call_routine(kSpriteDrawAll);
    EXPECT_EQ(events, (std::vector<std::string>{"debris", "double"}));
    call_routine(kSpriteDrawAllLowPriority);
    EXPECT_EQ(events.size(), 2u);
}

} // namespace
} // namespace tovaquarn::test::sprites
