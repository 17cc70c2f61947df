// A routine's literal pool lies after its code; every word of it is read by a PC-relative load of the
// routine: Thumb `LDR Rd, [PC, #imm8 * 4]` (0x4800 | Rd << 8 | imm8, from the instruction's address + 4
// rounded down to a word) or ARM `LDR Rd, [PC, #+-imm12]` (cond 0101 U001 1111 Rd imm12, from the
// instruction's address + 8). Such a load reaches at most 1,020 (Thumb) or 4,095 (ARM) bytes forward,
// so only that stretch before the word is searched.
#include "app/literal_words.h"

#include <algorithm>
#include <unordered_map>

namespace tovaquarn {
namespace {

constexpr uint32_t kCartridgeBase = 0x08000000;

bool read_le(std::span<const uint8_t> image, uint32_t address, int size, uint32_t& value) {
    if (address < kCartridgeBase) return false;
    const uint64_t offset = address - kCartridgeBase;
    if (offset + static_cast<uint64_t>(size) > image.size()) return false;
    value = 0;
    for (int k = size - 1; k >= 0; --k) value = value << 8 | image[offset + static_cast<size_t>(k)];
    return true;
}

bool thumb_loads(std::span<const uint8_t> image, uint32_t entry, uint32_t word) {
    const uint32_t first = std::max(entry, word >= 1024 ? word - 1024 : 0u) & ~1u;
    for (uint32_t at = std::max(first, entry); at < word; at += 2) {
        uint32_t half = 0;
        if (!read_le(image, at, 2, half)) return false;
        if ((half & 0xF800) != 0x4800) continue;
        if (((at + 4) & ~3u) + (half & 0xFF) * 4 == word) return true;
    }
    return false;
}

bool arm_loads(std::span<const uint8_t> image, uint32_t entry, uint32_t word) {
    const uint32_t first = std::max(entry, word >= 4096 ? word - 4096 : 0u) & ~3u;
    for (uint32_t at = std::max(first, entry); at < word; at += 4) {
        uint32_t insn = 0;
        if (!read_le(image, at, 4, insn)) return false;
        if ((insn & 0x0F7F0000) != 0x051F0000 || (insn >> 28) == 0xF) continue;
        const uint32_t offset = insn & 0xFFF;
        const uint32_t base = at + 8;
        if (((insn >> 23) & 1 ? base + offset : base - offset) == word) return true;
    }
    return false;
}

} // namespace

bool routine_loads_word(std::span<const uint8_t> cartridge, uint32_t entry, bool thumb, uint32_t word) {
    uint32_t value = 0;
    if ((word & 3) != 0 || word <= entry || !read_le(cartridge, word, 4, value)) return false;
    return thumb ? thumb_loads(cartridge, entry & ~1u, word) : arm_loads(cartridge, entry & ~3u, word);
}

std::vector<uint32_t> routines_with_unloaded_words(std::span<const uint8_t> cartridge,
                                                   std::span<const std::span<const GuestRoutine>> routines,
                                                   std::span<const std::span<const game::ChosenWord>> chosen) {
    std::unordered_map<uint32_t, bool> thumb_by_entry; // the registered routines
    for (std::span<const GuestRoutine> array : routines)
        for (const GuestRoutine& routine : array) thumb_by_entry.emplace(routine.entry, routine.thumb != 0);
    std::vector<uint32_t> failed;
    for (std::span<const game::ChosenWord> words : chosen) {
        for (const game::ChosenWord& choice : words) {
            const auto routine = thumb_by_entry.find(choice.entry);
            if (routine != thumb_by_entry.end() &&
                !routine_loads_word(cartridge, choice.entry, routine->second, choice.word))
                failed.push_back(choice.entry);
        }
    }
    std::sort(failed.begin(), failed.end());
    failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
    return failed;
}

} // namespace tovaquarn
