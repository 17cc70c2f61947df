// The C source of a self-healed overlay library for one guest function (overlay ABI version 5).
#pragma once

#include <cstdint>
#include <string>

namespace tovaquarn {

// Overlay ABI version shared by the library's overlay_abi, the callback record and the loader.
inline constexpr uint32_t kOverlayAbiVersion = 5;

// Finds the function entered at `pc` (Thumb when `thumb`) in the `size` image bytes at guest address
// `base` and returns the overlay source that exports overlay_abi, overlay_init and func_%08X; empty when
// the finder has no such function. `end` (optional) receives the function's end address.
std::string emit_overlay_c(uint32_t pc, bool thumb, const uint8_t* image, uint64_t size, uint32_t base,
                           uint32_t* end);

} // namespace tovaquarn
