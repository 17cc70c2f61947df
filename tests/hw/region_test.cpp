// Region classification, offsets and names at the region edges.
#include <gtest/gtest.h>

#include <string>

#include "hw/region.h"

namespace tova {
namespace {

TEST(Region, classify_edges) {
    struct Case {
        uint32_t address;
        Region region;
    };
    const Case cases[] = {
        {0x00000000, Region::Bios},    {0x00003FFF, Region::Bios},  {0x00004000, Region::OpenBus},
        {0x01000000, Region::OpenBus}, {0x02000000, Region::Ewram}, {0x03FFFFFF, Region::Iwram},
        {0x04000000, Region::Io},      {0x05000000, Region::Pal},   {0x06000000, Region::Vram},
        {0x07FFFFFF, Region::Oam},     {0x08000000, Region::Rom},   {0x0DFFFFFF, Region::Rom},
        {0x0E000000, Region::Save},    {0x0FFFFFFF, Region::Save},  {0x10000000, Region::OpenBus},
        {0xFFFFFFFF, Region::OpenBus},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify(c.address), c.region) << std::hex << c.address;
}

TEST(Region, offsets_apply_mirrors) {
    struct Case {
        uint32_t address;
        Region region;
        uint32_t offset;
    };
    const Case cases[] = {
        {0x02040000, Region::Ewram, 0},      {0x03007FFF, Region::Iwram, 0x7FFF},
        {0x0A000010, Region::Rom, 0x10},     {0x0F000000, Region::Save, 0x01000000},
        {0x05000400, Region::Pal, 0},        {0x07000401, Region::Oam, 1},
        {0x0601FFFF, Region::Vram, 0x1FFFF}, {0x04000400, Region::Io, 0x400},
        {0x00003FFF, Region::Bios, 0x3FFF},  {0x12345678, Region::OpenBus, 0},
        {0x12345678, Region::Unknown, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_offset(c.address, c.region), c.offset) << std::hex << c.address;
}

TEST(Region, names) {
    EXPECT_EQ(std::string(region_name(Region::Bios)), "BIOS");
    EXPECT_EQ(std::string(region_name(Region::OpenBus)), "OPENBUS");
    EXPECT_EQ(std::string(region_name(Region::Unknown)), "UNKNOWN");
    EXPECT_EQ(std::string(region_name(static_cast<Region>(11))), "??");
}

} // namespace
} // namespace tova
