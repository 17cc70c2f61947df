// Display names of the memory regions.
#include "hw/region.h"

namespace tova {

const char* region_name(Region region) {
    static constexpr const char* kNames[] = {"BIOS", "EWRAM", "IWRAM", "IO",      "PAL",    "VRAM",
                                             "OAM",  "ROM",   "SAVE",  "OPENBUS", "UNKNOWN"};
    const auto index = static_cast<uint8_t>(region);
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "??";
}

} // namespace tova
