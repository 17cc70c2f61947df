// The memory and I/O read commands: a stretch of one console memory as a hexadecimal byte block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tova {
class TovaBus;
}

namespace tovaquarn::debug {

// "read_oam", "read_pal", "read_vram", "read_iwram", "read_ewram": "addr" (a guest address at or above
// `guest_base`, or an offset below it) and "len" bytes of the `size`-byte array `memory`; replies
// {"ok":true,"base":B,"len":N,"data":"hex"}, "missing addr/len" or "out of range" (no mirror folding).
void cmd_read_region(const uint8_t* memory, size_t size, std::string_view line, std::string& reply,
                     uint32_t guest_base);

// "read_io": like `cmd_read_region` over the 1,024-byte register block, each byte read through the I/O
// unit's guest byte read (so computed registers come back as the guest would read them).
void cmd_read_io_dynamic(tova::TovaBus& bus, std::string_view line, std::string& reply);

} // namespace tovaquarn::debug
