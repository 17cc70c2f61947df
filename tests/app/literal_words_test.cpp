// The check of chosen literal words: a routine's code must load the word with a PC-relative load between
// its entry and the word; routines whose chosen words fail are left out of the registration.
#include "app/literal_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/guest_routine_setup.h"
#include "game/game_routines.h"
#include "runtime/dispatch.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kBase = 0x08000000;

struct Cartridge {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x2000, 0);
    void half(uint32_t address, uint16_t value) { std::memcpy(&bytes[address - kBase], &value, 2); }
    void word(uint32_t address, uint32_t value) { std::memcpy(&bytes[address - kBase], &value, 4); }
};

// Thumb LDR Rd, [PC, #imm]: the word at ((address + 4) & ~3) + 4 * imm.
uint16_t thumb_ldr(uint32_t at, uint32_t word, uint32_t rd = 1) {
    return static_cast<uint16_t>(0x4800 | rd << 8 | (word - ((at + 4) & ~3u)) / 4);
}
// ARM LDR Rd, [PC, #+-imm]: the word at address + 8 +- imm.
uint32_t arm_ldr(uint32_t at, uint32_t word, uint32_t cond = 0xE) {
    const bool up = word >= at + 8;
    const uint32_t offset = up ? word - (at + 8) : (at + 8) - word;
    return cond << 28 | 0x051F0000 | (up ? 1u << 23 : 0) | 2u << 12 | offset;
}

TEST(LiteralWords, thumb_and_arm_loads_are_found_only_where_they_reach_the_word) {
    struct Case {
        const char* what;
        uint32_t entry;
        bool thumb;
        uint32_t load_at; // 0: nothing planted
        uint32_t load_target;
        uint32_t word;
        uint32_t arm_cond;
        bool expected;
    };
    const Case cases[] = {
        {"thumb load at a word-aligned address", 0x08000100, true, 0x08000110, 0x08000120, 0x08000120, 0, true},
        {"thumb load at a halfword address (pc rounded down)", 0x08000100, true, 0x08000112, 0x08000120,
         0x08000120, 0, true},
        {"thumb load of the neighbouring word", 0x08000100, true, 0x08000110, 0x08000124, 0x08000120, 0, false},
        {"thumb load before the routine's entry", 0x08000114, true, 0x08000110, 0x08000120, 0x08000120, 0, false},
        {"no load at all", 0x08000100, true, 0, 0, 0x08000120, 0, false},
        {"thumb load at the farthest reach (1,020 bytes)", 0x08000100, true, 0x08000200, 0x08000600,
         0x08000600, 0, true},
        {"word before the entry", 0x08000200, true, 0x08000100, 0x08000120, 0x08000120, 0, false},
        {"word not aligned", 0x08000100, true, 0x08000110, 0x08000120, 0x08000122, 0, false},
        {"word past the image", 0x08001F00, true, 0x08001F00, 0x08002000, 0x08002000, 0, false},
        {"arm load, offset up", 0x08000400, false, 0x08000404, 0x08000500, 0x08000500, 0xE, true},
        {"arm conditional load", 0x08000400, false, 0x08000404, 0x08000500, 0x08000500, 0x0, true},
        {"arm load of another word", 0x08000400, false, 0x08000404, 0x08000504, 0x08000500, 0xE, false},
        {"arm load seen as thumb", 0x08000400, true, 0x08000404, 0x08000500, 0x08000500, 0xE, false},
        {"arm unconditional-space word is no load", 0x08000400, false, 0x08000404, 0x08000500, 0x08000500, 0xF,
         false},
    };
    for (const Case& c : cases) {
        Cartridge cart;
        if (c.load_at != 0) {
            if (c.arm_cond != 0 || !c.thumb) {
                const uint32_t cond = c.arm_cond;
                cart.word(c.load_at, arm_ldr(c.load_at, c.load_target, cond));
            } else {
                cart.half(c.load_at, thumb_ldr(c.load_at, c.load_target));
            }
        }
        EXPECT_EQ(routine_loads_word(cart.bytes, c.entry, c.thumb, c.word), c.expected) << c.what;
    }
}

void host_routine() {}

TEST(LiteralWords, routines_whose_chosen_words_fail_are_listed_once_and_left_out_of_the_registration) {
    Cartridge cart;
    cart.half(0x08000100, thumb_ldr(0x08000100, 0x08000110)); // routine A loads its word
    cart.half(0x08000200, thumb_ldr(0x08000200, 0x08000214)); // routine B loads 0x214, not its 0x210
    const GuestRoutine routines[] = {{0x08000100, 1, host_routine, "gf_A", {}},
                                     {0x08000200, 1, host_routine, "gf_B", {}},
                                     {0x08000300, 1, host_routine, "gf_C", {}}};
    const game::ChosenWord chosen[] = {{0x08000100, 0x08000110},
                                       {0x08000200, 0x08000210},
                                       {0x08000200, 0x08000214},
                                       {0x08000200, 0x08000218},  // a second failing word: listed once
                                       {0x08000400, 0x08000410}}; // a routine not registered: ignored
    const std::span<const GuestRoutine> arrays[] = {routines};
    const std::span<const game::ChosenWord> words[] = {chosen};
    EXPECT_EQ(routines_with_unloaded_words(cart.bytes, arrays, words), std::vector<uint32_t>{0x08000200});

    GuestRoutineChoice choice;
    choice.game = {true, 56, "start-up code recognised", {0x08000200}};
    EXPECT_EQ(routine_status_line("game_routines", choice.game),
              "game_routines=ON (56 routines, start-up code recognised; 1 left to guest code (literal words "
              "not found))");
}

TEST(LiteralWords, a_registration_without_the_left_routines_keeps_every_other_routine) {
    GuestRoutineChoice choice;
    choice.game.on = true;
    std::string error;
    ASSERT_TRUE(register_chosen_routines(choice, error)) << error;
    const size_t all = cartridge_dispatch_table().size();
    // The first game routine (its entry and its resume points) is left to the guest code.
    const GuestRoutine& left = game::game_routine_arrays().front().front();
    choice.game.left_to_guest_code = {left.entry};
    ASSERT_TRUE(register_chosen_routines(choice, error)) << error;
    EXPECT_EQ(cartridge_dispatch_table().size(), all - 1 - left.resume.size());
    for (const DispatchEntry& entry : cartridge_dispatch_table()) {
        EXPECT_NE(entry.guest_address, left.entry);
        for (uint32_t resume : left.resume) EXPECT_NE(entry.guest_address, resume);
    }
    clear_guest_routines();
}

} // namespace
} // namespace tovaquarn
