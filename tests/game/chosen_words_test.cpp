// The words that the game's routines read at places of their own choosing: each one must be a word
// the routine's own code can load with a Thumb PC-relative load (word-aligned, after the routine's
// entry and before the next registered routine, with a free halfword for the load within 1,020
// bytes before it), declared once, and clear of every registered entry and resume address, so that
// the start-up check against the loaded cartridge can hold for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/game_routines.h"
#include "runtime/dispatch.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kThumbReach = 1020;

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

class ChosenWordRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
            for (const GuestRoutine& r : routines) {
                routines_by_entry[r.entry] = &r;
                code_addresses.insert(r.entry);
                code_addresses.insert(r.resume.begin(), r.resume.end());
            }
        for (std::span<const game::ChosenWord> words : game::game_chosen_word_arrays())
            chosen.insert(chosen.end(), words.begin(), words.end());
    }

    // The next registered entry after `entry`, or 0 for the last routine.
    uint32_t next_entry(uint32_t entry) const {
        auto it = routines_by_entry.upper_bound(entry);
        return it == routines_by_entry.end() ? 0 : it->first;
    }

    std::map<uint32_t, const GuestRoutine*> routines_by_entry;
    std::set<uint32_t> code_addresses;
    std::vector<game::ChosenWord> chosen;
};

TEST_F(ChosenWordRegistryTest, the_subsystems_declare_words) {
    EXPECT_GE(chosen.size(), 300u);
    EXPECT_GE(game::game_chosen_word_arrays().size(), 8u);
}

TEST_F(ChosenWordRegistryTest, every_word_belongs_to_a_registered_thumb_routine_and_lies_inside_it) {
    for (const game::ChosenWord& c : chosen) {
        const std::string where = hex(c.word) + " of " + hex(c.entry);
        EXPECT_EQ(c.word % 4, 0u) << where << " is not word-aligned";
        auto it = routines_by_entry.find(c.entry);
        ASSERT_NE(it, routines_by_entry.end()) << where << ": no routine is registered at the entry";
        EXPECT_EQ(it->second->thumb, 1) << where << " (" << it->second->name << ")";
        EXPECT_GT(c.word, c.entry) << where << " lies before its routine's entry";
        const uint32_t next = next_entry(c.entry);
        if (next != 0) {
            EXPECT_LE(c.word + 4, next) << where << " (" << it->second->name << ") runs into the next routine at "
                                        << hex(next);
        }
    }
}

TEST_F(ChosenWordRegistryTest, no_word_is_declared_twice_or_covers_an_entry_or_resume_address) {
    std::set<uint32_t> seen;
    for (const game::ChosenWord& c : chosen) {
        EXPECT_TRUE(seen.insert(c.word).second) << hex(c.word) << " declared twice";
        auto code = code_addresses.lower_bound(c.word);
        if (code != code_addresses.end()) {
            EXPECT_GE(*code, c.word + 4) << hex(c.word) << " of " << hex(c.entry)
                                         << " covers the registered code address " << hex(*code);
        }
    }
}

// Every word gets a halfword of its own routine's code, within a Thumb load's reach before it and
// clear of every declared word, from which a PC-relative load reads it: the layout the start-up
// check looks for can exist.
TEST_F(ChosenWordRegistryTest, every_word_has_room_for_its_load_within_thumb_reach) {
    std::set<uint32_t> taken; // bytes of declared words and halfwords given to loads
    for (const game::ChosenWord& c : chosen)
        for (uint32_t b = 0; b < 4; ++b) taken.insert(c.word + b);
    std::vector<game::ChosenWord> ordered = chosen;
    std::sort(ordered.begin(), ordered.end(),
              [](const game::ChosenWord& a, const game::ChosenWord& b) { return a.word < b.word; });
    for (const game::ChosenWord& c : ordered) {
        const uint32_t first = std::max(c.entry, c.word - kThumbReach) & ~1u;
        bool placed = false;
        for (uint32_t at = first; at + 2 <= c.word && !placed; at += 2) {
            const uint32_t base = (at + 4) & ~3u;
            if (taken.count(at) || taken.count(at + 1) || c.word < base || c.word - base > kThumbReach) continue;
            taken.insert(at);
            taken.insert(at + 1);
            placed = true;
        }
        EXPECT_TRUE(placed) << hex(c.word) << " of " << hex(c.entry) << ": no free halfword within reach";
    }
}

} // namespace
} // namespace tovaquarn::test
