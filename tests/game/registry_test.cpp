// The whole table of host routines that a run registers (every game subsystem and the firmware): unique
// entries and names, aligned addresses in the right range and instruction set, a table the runtime
// accepts, and lookups and symbol names that answer for every routine. Holds as each subsystem lands.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "firmware/firmware_routines.h"
#include "game/game_routines.h"
#include "game/system_core/system_core.h"
#include "runtime/dispatch.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kCartridgeFirst = 0x08000000, kCartridgeLast = 0x09FFFFFF;
constexpr uint32_t kFirmwareLast = 0x00003FFF;

// The firmware's services by number: entry address and instruction set, as its service table names them.
struct Service {
    uint32_t entry;
    bool thumb;
};
constexpr Service kServices[43] = {
    {0x00B4, false}, {0x09C2, true},  {0x01A0, false}, {0x01A8, false}, {0x0330, false}, {0x0328, false},
    {0x03B4, false}, {0x03A8, false}, {0x0404, false}, {0x0474, false}, {0x04FC, true},  {0x0B4C, true},
    {0x0BC4, false}, {0x0378, false}, {0x0C2C, false}, {0x0CE0, false}, {0x0F60, false}, {0x10FC, false},
    {0x1194, false}, {0x1014, false}, {0x1278, true},  {0x12C0, true},  {0x1332, true},  {0x135C, true},
    {0x1398, true},  {0x0800, true},  {0x1664, true},  {0x179C, true},  {0x1DC4, true},  {0x210C, true},
    {0x1824, true},  {0x18D8, true},  {0x13C4, true},  {0x1434, true},  {0x14C0, true},  {0x14FC, true},
    {0x1514, true},  {0x28CE, true},  {0x008C, false}, {0x01AC, false}, {0x1878, true},  {0x18C8, true},
    {0x2692, true}};
// The firmware's frame routines, all ARM: reset, reserved vector, software-interrupt and interrupt entries
// and returns.
constexpr uint32_t kFirmwareArmFrame[] = {0x0068, 0x001C, 0x0140, 0x0170, 0x0128, 0x0138};

// One registered routine and where it came from.
struct Registered {
    const GuestRoutine* routine;
    bool firmware;
};

std::string where(uint32_t address, bool thumb) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X (%s)", address, thumb ? "Thumb" : "ARM");
    return text;
}

class RoutineRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_guest_routines();
        for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
            for (const GuestRoutine& r : routines)
                all.push_back({&r, false});
        for (const GuestRoutine& r : firmware::firmware_routines())
            all.push_back({&r, true});
    }
    void TearDown() override { clear_guest_routines(); }

    // Registers the whole table the way a run on the supported images does.
    void register_all() {
        for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
            register_guest_routines(routines);
        register_guest_routines(firmware::firmware_routines());
    }

    std::vector<Registered> all;
};

TEST_F(RoutineRegistryTest, entries_and_names_are_unique) {
    std::map<std::pair<uint32_t, bool>, const char*> entries;
    std::set<std::string> names;
    for (const auto& [r, unused] : all) {
        ASSERT_NE(r->name, nullptr) << "routine at " << where(r->entry, r->thumb != 0) << " has no name";
        EXPECT_FALSE(std::string(r->name).empty()) << where(r->entry, r->thumb != 0);
        EXPECT_TRUE(names.insert(r->name).second) << "name " << r->name << " registered twice";
        auto [it, inserted] = entries.insert({{r->entry, r->thumb != 0}, r->name});
        EXPECT_TRUE(inserted) << "entry " << where(r->entry, r->thumb != 0) << " registered by " << it->second
                              << " and " << r->name;
    }
}

TEST_F(RoutineRegistryTest, addresses_are_aligned_and_inside_their_region) {
    for (const auto& [r, firmware] : all) {
        ASSERT_LE(r->thumb, 1) << r->name;
        const bool thumb = r->thumb != 0;
        const uint32_t alignment = thumb ? 2 : 4;
        std::vector<uint32_t> addresses{r->entry};
        addresses.insert(addresses.end(), r->resume.begin(), r->resume.end());
        std::set<uint32_t> resume_seen;
        for (uint32_t address : addresses) {
            EXPECT_EQ(address % alignment, 0u) << r->name << " at " << where(address, thumb);
            const bool inside =
                firmware ? address <= kFirmwareLast : address >= kCartridgeFirst && address <= kCartridgeLast;
            EXPECT_TRUE(inside) << r->name << " at " << where(address, thumb) << " outside the "
                                << (firmware ? "firmware" : "cartridge");
        }
        for (uint32_t resume : r->resume) {
            EXPECT_NE(resume, r->entry) << r->name << " lists its entry as a resume point";
            EXPECT_TRUE(resume_seen.insert(resume).second)
                << r->name << " lists " << where(resume, thumb) << " twice";
        }
        EXPECT_NE(r->host_function, nullptr) << r->name;
    }
}

TEST_F(RoutineRegistryTest, routines_are_in_the_instruction_set_of_their_code) {
    std::map<uint32_t, bool> expected = {{game::kStartVector, false},
                                         {game::kCartridgeStartup, false},
                                         {game::kCartridgeRestart, false},
                                         {game::kOrvinMain, true}};
    for (const Service& s : kServices)
        expected[s.entry] = s.thumb;
    for (uint32_t entry : kFirmwareArmFrame)
        expected[entry] = false;
    size_t checked = 0;
    for (const auto& [r, firmware] : all) {
        auto it = expected.find(r->entry);
        if (it == expected.end()) continue;
        ++checked;
        EXPECT_EQ(r->thumb != 0, it->second) << r->name << " at " << where(r->entry, r->thumb != 0);
    }
    EXPECT_GE(checked, 4u) << "the start-up routines and the main routine are registered";
}

TEST_F(RoutineRegistryTest, the_runtime_accepts_the_table_and_resolves_every_entry_and_name) {
    register_all();
    ASSERT_NO_THROW(build_dispatch_tables());
    size_t cart_records = 0, firmware_records = 0;
    for (const auto& [r, firmware] : all)
        (firmware ? firmware_records : cart_records) += 1 + r->resume.size();
    EXPECT_EQ(cartridge_dispatch_table().size(), cart_records);
    EXPECT_EQ(firmware_dispatch_table().size(), firmware_records);

    // Each entry starts its own host function; each resume point resumes its routine or starts another.
    std::map<std::pair<uint32_t, bool>, RuntimeHostFunction> starts;
    for (const auto& [r, firmware] : all)
        starts[{r->entry, r->thumb != 0}] = r->host_function;
    for (const auto& [r, firmware] : all) {
        const bool thumb = r->thumb != 0;
        const std::span<const DispatchEntry> table =
            firmware ? firmware_dispatch_table() : cartridge_dispatch_table();
        const DispatchEntry* entry = lookup_in(table.data(), table.size(), r->entry, thumb);
        ASSERT_NE(entry, nullptr) << r->name;
        EXPECT_EQ(entry->host_function, r->host_function) << r->name;
        EXPECT_EQ(entry->mid_function, 0) << r->name;
        EXPECT_EQ(runtime_has_static_entry(r->entry, thumb), 1u) << r->name;
        EXPECT_EQ(runtime_has_static_entry(r->entry, !thumb), starts.count({r->entry, !thumb}) ? 1u : 0u)
            << r->name << " answers in the other instruction set";
        for (uint32_t resume : r->resume) {
            const DispatchEntry* mid = lookup_in(table.data(), table.size(), resume, thumb);
            ASSERT_NE(mid, nullptr) << r->name << " resume " << where(resume, thumb);
            auto other = starts.find({resume, thumb});
            EXPECT_EQ(mid->host_function, other != starts.end() ? other->second : r->host_function)
                << r->name << " resume " << where(resume, thumb);
        }
        uint32_t offset = 99;
        const char* name = tova_symbol_lookup(r->entry, &offset);
        ASSERT_NE(name, nullptr) << r->name;
        EXPECT_STREQ(name, r->name);
        EXPECT_EQ(offset, 0u) << r->name;
    }
}

} // namespace
} // namespace tovaquarn::test
