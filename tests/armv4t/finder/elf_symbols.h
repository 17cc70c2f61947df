// Test helper: the function and mapping symbols of a little-endian ELF32 file, read straight from its symbol
// table.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovaquarn::test {

struct ElfSymbol {
    std::string name;
    uint32_t value = 0; // as stored: bit 0 set on Thumb functions
    uint32_t size = 0;
    uint8_t type = 0; // 2 = function
};

// Reads every symbol of the file's symbol table; false (and `error` set) when the file is not a usable ELF32.
inline bool read_elf_symbols(const std::string& path, std::vector<ElfSymbol>& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) -> uint32_t {
        return at + 2 <= bytes.size() ? bytes[at] | bytes[at + 1] << 8 : 0;
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return at + 4 <= bytes.size() ? u16(at) | u16(at + 2) << 16 : 0;
    };
    if (bytes.size() < 52 || std::memcmp(bytes.data(),
                                         "\x7F"
                                         "ELF\x01\x01",
                                         6) != 0) {
        error = path + ": not a little-endian ELF32 file";
        return false;
    }
    const uint32_t shoff = u32(0x20), shentsize = u16(0x2E), shnum = u16(0x30);
    for (uint32_t i = 0; i < shnum; ++i) {
        const size_t sh = shoff + static_cast<size_t>(i) * shentsize;
        if (u32(sh + 4) != 2) continue; // SHT_SYMTAB
        const uint32_t offset = u32(sh + 16), size = u32(sh + 20), link = u32(sh + 24);
        const uint32_t strtab = u32(shoff + static_cast<size_t>(link) * shentsize + 16);
        for (uint32_t at = offset; at + 16 <= offset + size && at + 16 <= bytes.size(); at += 16) {
            ElfSymbol symbol;
            const size_t name_at = static_cast<size_t>(strtab) + u32(at);
            for (size_t c = name_at; c < bytes.size() && bytes[c] != 0; ++c)
                symbol.name.push_back(static_cast<char>(bytes[c]));
            symbol.value = u32(at + 4);
            symbol.size = u32(at + 8);
            symbol.type = bytes[at + 12] & 0xF;
            out.push_back(std::move(symbol));
        }
        return true;
    }
    error = path + ": no symbol table";
    return false;
}

} // namespace tovaquarn::test
