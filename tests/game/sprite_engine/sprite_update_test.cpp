// The sprite update loop: the random byte against a model of its sum, and the four forms of the
// walk (chosen by the in-game sub-mode and the stop test) as a table of slot set-ups whose calls,
// in order, are compared with a model of the loop written here; copy-in and copy-back, sprites
// that remove themselves and sprites created during the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/runtime_library/runtime_library.h"
#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

constexpr uint32_t kSlots = 0x02031000, kCurrent = 0x02031800, kMode = 0x02030010;
constexpr uint32_t kPrimaryTable = 0x08330000, kSecondaryTable = 0x08331000;
constexpr uint32_t kPrimaryRoutines = 0x08340000, kSecondaryRoutines = 0x08350000;
constexpr uint32_t kKillMarker = 0xEE; // work byte +0x31: the behaviour removes the sprite

// ---------------------------------------------------------------- random byte

constexpr uint32_t kByteInput = 0x02030020, kHalfInput = 0x02030022, kRandomRecord = 0x02030030;
constexpr uint32_t kRandomTable = 0x08336000;

class RandomNumberTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        cart.word(0x0800E7D4, kByteInput);
        cart.word(0x0800E7D8, kHalfInput);
        cart.word(0x0800E7DC, kRandomRecord);
        random_number = relocate(0x0800E7E0, 0x030007F0, 1, "random number");
        cart.word(0x0800E7E4, kRandomTable);
        std::vector<uint8_t> table;
        for (uint32_t i = 0; i < 32; ++i)
            table.push_back(static_cast<uint8_t>(0x83 + 5 * i));
        cart.blob(kRandomTable, table);
    }
    uint32_t random_number = 0;
};

TEST_F(RandomNumberTest, SumOfSlotAndInputsSelectsATableByte) {
    struct Case {
        uint32_t r0;
        uint8_t byte_input;
        uint16_t half_input, at2, at4;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{5, 0x9A, 0x8F37, 0xC123, 0x8001},
                          Case{0x1FF, 0xFF, 0xFFFF, 0xFFFF, 0xFFFF}, Case{31, 1, 0x0010, 0, 0},
                          Case{0xABCDEF17, 0x80, 0x8000, 0x8002, 0x8004}}) {
        machine.poke8(kByteInput, c.byte_input);
        machine.poke16(kHalfInput, c.half_input);
        machine.poke16(kRandomRecord + 2, c.at2);
        machine.poke16(kRandomRecord + 4, c.at4);
        machine.poke8(random_number, 0x11);
        set_args({c.r0});
        call_routine(kSpriteUpdateRandomNumber);
        const uint32_t index = ((c.r0 & 0xFF) + c.byte_input + (c.half_input >> 4) + c.at4 + c.at2) & 31;
        EXPECT_EQ(machine.peek8(random_number), (0x83 + 5 * index) & 0xFF) << "r0 " << c.r0;
    }
}

TEST_F(RandomNumberTest, NeighbouringSlotsReadNeighbouringEntries) {
    machine.poke8(kByteInput, 0);
    machine.poke16(kHalfInput, 0);
    machine.poke16(kRandomRecord + 2, 0);
    machine.poke16(kRandomRecord + 4, 0x1E); // slot 1 reads entry 31, slot 2 entry 0
    for (uint32_t slot : {1u, 2u}) {
        set_args({slot});
        call_routine(kSpriteUpdateRandomNumber);
        EXPECT_EQ(machine.peek8(random_number), (0x83 + 5 * ((slot + 0x1E) & 31)) & 0xFF);
    }
}

// ---------------------------------------------------------------- the walk

// One slot of a walk case.
struct SlotSetup {
    bool exists = false;
    uint8_t pose = 0;
    uint8_t properties = 0;
    bool removes_itself = false;
};

class SpriteUpdateTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        use_routines(runtime_library_routines());
        cart.word(0x0800E858, kMode, "sub-mode");
        const uint32_t forms[4][5] = {{0x0800E85C, 0x0800E860, 0x0800E864, 0x0800E8A8, 0x0800E8AC},
                                      {0x0800E91C, 0x0800E920, 0x0800E924, 0x0800E968, 0x0800E96C},
                                      {0x0800E9C0, 0x0800E9C4, 0x0800E9C8, 0x0800EA0C, 0x0800EA10},
                                      {0x0800EA68, 0x0800EA6C, 0x0800EA70, 0x0800EAB4, 0x0800EAB8}};
        for (const auto& f : forms) {
            cart.word(f[0], kSlots);
            cart.word(f[1], kCurrent);
            cart.word(f[2], kSecondaryTable);
            cart.word(f[3], kPrimaryTable);
            cart.word(f[4], kCurrent);
        }
        for (uint32_t id = 0x20; id < 0x20 + kSpriteSlots; ++id) {
            const uint32_t primary = kPrimaryRoutines + 0x10 * id, secondary = kSecondaryRoutines + 0x10 * id;
            cart.word(kPrimaryTable + 4 * id, primary | 1);
            cart.word(kSecondaryTable + 4 * id, secondary | 1);
            stub(primary, true, [this, id] { behaviour("behaviour " + std::to_string(id)); });
            stub(secondary, true, [this, id] { behaviour("secondary " + std::to_string(id)); });
        }
        sweep_keeps(events);
        auto event = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        stub(kSpriteDebrisUpdateAll, true, event("debris"));
        stub(kSpriteUtilCheckRavikStopSpritesPose, true, [this] {
            events.push_back("stop test");
            g_cpu.R[0] = stop_result;
        });
        stub(kSpriteUtilRavikAndSpriteCollision, true, event("contact"));
        stub(kSpriteUpdateRandomNumber, true,
             [this] { events.push_back("random " + std::to_string(g_cpu.R[0])); });
        stub(kSpriteUtilUpdateStunTimer, true, event("stun"));
        stub(kSpriteUtilRavikStandingOnSprite, true, event("standing"));
        stub(kSpriteUpdateAnimation, true, event("animation"));
        stub(kSpriteCheckOnScreen, true, event("on screen"));
    }

    // A behaviour routine: notes its call, checks that its slot still shows in use, marks the
    // working copy's work byte +0x30, and removes the sprite when asked to.
    void behaviour(const std::string& name) {
        events.push_back(name);
        machine.poke8(kCurrent + 0x30, static_cast<uint8_t>(machine.peek8(kCurrent + 0x30) + 1));
        if (machine.peek8(kCurrent + 0x31) == kKillMarker) machine.poke16(kCurrent + kStatus, 0x8000);
        if (on_behaviour) on_behaviour();
    }

    std::vector<Record> set_up_slots(const std::vector<SlotSetup>& setups) {
        std::vector<Record> slots = seed_slots(kSlots, 0);
        for (uint32_t s = 0; s < setups.size(); ++s) {
            Record& r = slots[s];
            const SlotSetup& u = setups[s];
            set16(r, kStatus, (get16(r, kStatus) & ~1u) | (u.exists ? 1 : 0));
            r[kPose] = u.pose;
            r[kProperties] = u.properties;
            r[kSpriteId] = static_cast<uint8_t>(0x20 + s);
            r[0x31] = u.removes_itself ? kKillMarker : 0x91;
            write_record(kSlots + s * kSpriteRecordSize, r);
        }
        return slots;
    }

    // The model of the loop: the calls, in order, that one call of the loop makes.
    std::vector<std::string> expected_events(uint16_t mode, bool stopped,
                                             const std::vector<SlotSetup>& setups) {
        std::vector<std::string> out;
        const bool play = mode == 2, free_movement = mode == 6;
        if (play) {
            out.push_back("debris");
            out.push_back("stop test");
            if (!stopped) out.push_back("contact");
        }
        const bool stopped_form = play && stopped;
        const bool initialise_only = !play && !free_movement;
        for (uint32_t s = 0; s < setups.size(); ++s) {
            const SlotSetup& u = setups[s];
            if (!u.exists) continue;
            if (stopped_form && u.pose != 0 && !(u.properties & 1)) continue;
            out.push_back("random " + std::to_string(s));
            if (!initialise_only) out.push_back("stun");
            if (!initialise_only || u.pose == 0)
                out.push_back(std::string(u.properties & 0x80 ? "secondary " : "behaviour ") +
                              std::to_string(0x20 + s));
            const bool ran = !initialise_only || u.pose == 0;
            if (ran && u.removes_itself) continue;
            if (!initialise_only) {
                out.push_back("standing");
                out.push_back("animation");
            }
            out.push_back("on screen");
        }
        return out;
    }

    std::vector<std::string> events;
    uint32_t stop_result = 0;
    std::function<void()> on_behaviour;
};

const std::vector<SlotSetup> kMixedSlots = {
    {true, 0, 0, false},     {false, 0, 0, false},     {true, 5, 0, false}, {true, 7, 0x01, false},
    {true, 9, 0x80, false},  {true, 0, 0x80, false},   {true, 3, 0, true},  {true, 0, 0, true},
    {false, 4, 0x01, false}, {true, 0x5C, 0x81, true},
};

TEST_F(SpriteUpdateTest, FormsByModeAndStopTest) {
    struct Case {
        uint16_t mode;
        uint32_t stop;
    };
    for (const Case& c :
         {Case{2, 0}, Case{2, 1}, Case{2, 0x80000000}, Case{6, 0}, Case{0, 0}, Case{1, 0}, Case{3, 0},
          Case{4, 0}, Case{5, 0}, Case{0xFFFE, 0}, Case{0x0102, 0}, Case{0x8006, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stop " << c.stop);
        events.clear();
        stop_result = c.stop;
        std::vector<Record> slots = set_up_slots(kMixedSlots);
        machine.poke16(kMode, c.mode);
        call_routine(kSpriteUpdate);
        EXPECT_EQ(events, expected_events(c.mode, c.stop != 0, kMixedSlots));
        // Copy-back: every slot that ran its behaviour has the mark; a removed sprite's status is
        // written back; slots left out of the walk are untouched.
        const std::vector<std::string> expected = expected_events(c.mode, c.stop != 0, kMixedSlots);
        for (uint32_t s = 0; s < kSpriteSlots; ++s) {
            Record r = slots[s];
            const std::string id = std::to_string(0x20 + s);
            bool ran = false;
            for (const std::string& e : expected)
                ran |= e == "behaviour " + id || e == "secondary " + id;
            if (ran) {
                r[0x30] = static_cast<uint8_t>(r[0x30] + 1);
                if (r[0x31] == kKillMarker) set16(r, kStatus, 0x8000);
            }
            EXPECT_EQ(read_record(kSlots + s * kSpriteRecordSize), r) << "slot " << s;
        }
    }
}

TEST_F(SpriteUpdateTest, WriteToOwnSlotIsLostAndSpritesCreatedAboveRunInTheSameWalk) {
    std::vector<SlotSetup> setups(24);
    setups[10] = {true, 2, 0, false};
    set_up_slots(setups);
    machine.poke16(kMode, 2);
    on_behaviour = [this] {
        if (machine.peek8(kCurrent + kSpriteId) != 0x20 + 10) return;
        machine.poke8(kSlots + 10 * kSpriteRecordSize + 0x2F, 0x42); // own slot: lost at the copy-back
        machine.poke16(kCurrent + kStatus, 0);                       // removes itself
        EXPECT_EQ(machine.peek16(kSlots + 10 * kSpriteRecordSize) & 1, 1)
            << "slot stays in use until copy-back";
        for (uint32_t s : {3u, 15u}) {
            machine.poke16(kSlots + s * kSpriteRecordSize + kStatus, 0x0007);
            machine.poke8(kSlots + s * kSpriteRecordSize + kPose, 0);
            machine.poke8(kSlots + s * kSpriteRecordSize + kProperties, 0);
            machine.poke8(kSlots + s * kSpriteRecordSize + kSpriteId, static_cast<uint8_t>(0x20 + s));
        }
    };
    call_routine(kSpriteUpdate);
    const std::vector<std::string> expected = {"debris",       "stop test",    "contact",   "random 10",
                                               "stun",         "behaviour 42", "random 15", "stun",
                                               "behaviour 47", "standing",     "animation", "on screen"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(machine.peek16(kSlots + 10 * kSpriteRecordSize), 0);
    EXPECT_NE(machine.peek8(kSlots + 10 * kSpriteRecordSize + 0x2F), 0x42);
    events.clear();
    on_behaviour = nullptr;
    call_routine(kSpriteUpdate);
    EXPECT_EQ(events[3], "random 3");
}

} // namespace
} // namespace tovaquarn::test::sprites
