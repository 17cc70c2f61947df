// Fixture of the guest runtime library tests: the library's routines and a synthetic cartridge
// holding the literal-pool words and the NaN record that the routines read.
#pragma once

#include <bit>
#include <cstdint>

#include "game/runtime_library/runtime_library.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

// Where the synthetic cartridge keeps the DoubleNanParts record (a quiet NaN, payload 2^51).
inline constexpr uint32_t kNanPartsAddress = 0x080A5000;

// Places every literal-pool word of the library with the value the routines expect.
inline void place_library_literals(SyntheticCartridge& cart) {
    struct Literal {
        uint32_t address;
        uint32_t value;
        const char* name;
    };
    static constexpr Literal kLiterals[] = {
        {0x080A351C, 0x41E00000, "to_unsigned.threshold_high"}, {0x080A3520, 0x00000000, "to_unsigned.threshold_low"},
        {0x080A353C, 0xC1E00000, "to_unsigned.offset_high"},    {0x080A3540, 0x00000000, "to_unsigned.offset_low"},
        {0x080A3778, 2047, "pack.special_exp"},                 {0x080A377C, 0x00000000, "pack.quiet_low"},
        {0x080A3780, 0x00080000, "pack.quiet_high"},            {0x080A37C0, 0xFFFFFC02, "pack.min_normal_exp"},
        {0x080A37E0, 1023, "pack.max_normal_exp"},              {0x080A37E4, 2047, "pack.overflow_exp"},
        {0x080A3810, 1023, "pack.bias"},                        {0x080A3880, 0x1FFFFFFF, "pack.carry_bound"},
        {0x080A3884, 0x000FFFFF, "pack.fraction_mask"},         {0x080A3888, 0x000007FF, "pack.exponent_mask"},
        {0x080A388C, 0x800FFFFF, "pack.keep_sign_fraction"},    {0x080A3890, 0x7FFFFFFF, "pack.keep_exp_fraction"},
        {0x080A3900, 0xFFFFFC02, "unpack.min_normal_exp"},      {0x080A3904, 0x0FFFFFFF, "unpack.leading_bound"},
        {0x080A391C, 2047, "unpack.max_exp"},                   {0x080A3960, 0xFFFFFC01, "unpack.bias"},
        {0x080A3964, 0x00000000, "unpack.leading_one_low"},     {0x080A3968, 0x10000000, "unpack.leading_one_high"},
        {0x080A39C4, kNanPartsAddress, "add.nan_parts"},        {0x080A3B74, 0x0FFFFFFF, "add.leading_bound"},
        {0x080A3BD4, 0x1FFFFFFF, "add.carry_bound"},            {0x080A3CC4, kNanPartsAddress, "mul.nan_parts"},
        {0x080A3ED8, 0x00000000, "mul.carry_low"},              {0x080A3EDC, 0x00000001, "mul.carry_high"},
        {0x080A3EE4, 0x0FFFFFFF, "mul.leading_bound"},          {0x080A4394, 0xC1E00000, "int_to_double.min_high"},
        {0x080A4398, 0x00000000, "int_to_double.min_low"},      {0x080A43DC, 0x0FFFFFFF, "int_to_double.bound"},
        {0x080A4424, 0x7FFFFFFF, "to_int.saturation"},          {0x080A4ED4, 0x0000FFFF, "multiply64.half_mask"},
    };
    for (const Literal& l : kLiterals) cart.word(l.address, l.value, l.name);
    const uint32_t nan_parts[5] = {game::kDoubleQuietNan, 0, 0, 0, 0x00080000};
    cart.words(kNanPartsAddress, nan_parts, "DoubleNanParts");
}

class LibraryTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(game::runtime_library_routines());
        place_library_literals(cart);
    }
    // Calls a routine on doubles (high word first in r0:r1 and r2:r3) and returns r0:r1 as bits.
    uint64_t double_call(uint32_t entry, uint64_t a, uint64_t b = 0) {
        set_args({static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(a), static_cast<uint32_t>(b >> 32),
                  static_cast<uint32_t>(b)});
        CallResult r = call_routine(entry);
        return static_cast<uint64_t>(r.r(0)) << 32 | r.r(1);
    }
    uint32_t word_call(uint32_t entry, std::initializer_list<uint32_t> args) {
        set_args(args);
        return call_routine(entry).r(0);
    }
};

inline uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }
inline double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

}  // namespace tovaquarn::test
