// Records shared by the self-heal loader, its compile back end and its worker: back ends, heal keys,
// compile requests and compiled functions.
#pragma once

#include <cstdint>
#include <vector>

namespace tovaquarn {

// Compiler back end of a run; its name is also a level of the cache directory.
enum class HealBackend : int { gcc = 0, tcc = 1 };

// "tcc" for tcc, "gcc" for every other value.
const char* heal_backend_name(HealBackend backend);

// Identity of a healed function: (address without bit 0) * 2 + 1 for Thumb code.
inline uint64_t heal_key(uint32_t pc, bool thumb) {
    return (uint64_t(pc & ~1u) << 1) | (thumb ? 1u : 0u);
}

// One compile request.
struct OverlayWorkItem {
    uint32_t pc = 0;                // guest start address, bit 0 clear
    bool thumb = false;             // instruction set
    const uint8_t* image = nullptr; // code image the function is read from (not owned); null for a RAM copy
    uint64_t image_size = 0;        // bytes of `image`
    uint32_t image_base = 0;        // guest address of the first byte of the code image
    std::vector<uint8_t> bytes;     // copy of a work-RAM region; empty otherwise
};

// A host function without arguments or result (a translated guest function).
using OverlayFunction = void (*)();

// One successfully compiled and loaded function.
struct OverlayCompiled {
    uint32_t pc = 0;
    bool thumb = false;
    uint32_t crc = 0;             // CRC-32 of the code bytes [pc, end)
    uint32_t end = 0;             // guest address one past the function's last code byte
    void* module = nullptr;       // the loaded library; never unloaded
    OverlayFunction fn = nullptr; // the library's func_%08X
};

} // namespace tovaquarn
