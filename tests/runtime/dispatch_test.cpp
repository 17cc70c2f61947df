// Dispatch tables built from registration arrays, the lookup cache, dispatch order and symbol maps.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/exec_counters.h"
#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

struct Call {
    int piece;
    uint32_t resume;
};
std::vector<Call> g_calls;

template <int N>
void piece() {
    g_calls.push_back({N, g_runtime_resume_pc});
    g_runtime_resume_pc = 0;
}

constexpr uint32_t kResumeA[] = {0x08000104, 0x08000108};
constexpr uint32_t kResumeFirmware[] = {0x00000140};
constexpr uint32_t kResumeOverlap[] = {0x00000140};

class DispatchTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        g_calls.clear();
        install({
            {0x08000100, 0, piece<1>, "gf_arm_a", kResumeA},
            {0x08000200, 1, piece<2>, "gf_thumb_b", {}},
            {0x00000100, 0, piece<3>, "gf_fw_a", kResumeFirmware},
            {0x00000140, 0, piece<4>, "gf_fw_b", {}},
        });
    }
};

TEST_F(DispatchTest, tables_are_sorted_with_entry_records_first) {
    auto firmware = firmware_dispatch_table();
    ASSERT_EQ(firmware.size(), 3u);
    EXPECT_EQ(firmware[1].guest_address, 0x140u);
    EXPECT_EQ(firmware[1].mid_function, 0);  // gf_fw_b starts here
    EXPECT_EQ(firmware[2].mid_function, 1);  // gf_fw_a resumes here
    EXPECT_EQ(cartridge_dispatch_table().size(), 4u);
}

struct DispatchCase {
    const char* name;
    uint32_t target;
    bool thumb;
    int piece;  // 0 = miss
    uint32_t resume;
};

// Every dispatch that enters a registered host function counts once; a miss does not.
TEST_F(DispatchTest, host_function_dispatches_are_counted) {
    set_dispatch_fallbacks(
        nullptr, [](uint32_t) {}, nullptr);
    reset_exec_counts();
    g_cpu.cpsr = kModeSystem;
    for (uint32_t target : {0x08000100u, 0x08000108u, 0x00000140u, 0x03000100u, 0x08000200u, 0x08000100u})
        runtime_dispatch(target);
    EXPECT_EQ(g_exec_host_calls, 4u); // the Thumb-only address and work RAM missed in ARM state
    EXPECT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(exec_counts().host_calls, 4u);
    EXPECT_EQ(exec_counts().forced_interp + exec_counts().generated, 0u);
}

TEST_F(DispatchTest, dispatch_resolves_by_address_and_instruction_set) {
    const DispatchCase cases[] = {
        {"entry", 0x08000100, false, 1, 0},
        {"mid-function resume", 0x08000108, false, 1, 0x08000108},
        {"odd address in ARM state looks up the even address", 0x08000101, false, 1, 0},
        {"thumb entry", 0x08000201, true, 2, 0},
        {"thumb-only address in ARM state misses", 0x08000200, false, 0, 0},
        {"firmware entry wins over an older piece's resume record", 0x00000140, false, 4, 0},
        {"work RAM always misses the tables", 0x03000100, false, 0, 0},
    };
    static uint32_t missed_target;
    set_dispatch_fallbacks(nullptr, [](uint32_t target) { missed_target = target; }, nullptr);
    for (const DispatchCase& c : cases) {
        g_calls.clear();
        missed_target = 0xFFFFFFFF;
        g_cpu.cpsr = kModeSystem | (c.thumb ? kCpsrT : 0);
        runtime_dispatch(c.target);
        if (c.piece == 0) {
            EXPECT_TRUE(g_calls.empty()) << c.name;
            EXPECT_EQ(missed_target, c.target) << c.name << ": the miss path gets the unchanged target";
        } else {
            ASSERT_EQ(g_calls.size(), 1u) << c.name;
            EXPECT_EQ(g_calls[0].piece, c.piece) << c.name;
            EXPECT_EQ(g_calls[0].resume, c.resume) << c.name;
        }
    }
}

TEST_F(DispatchTest, exchange_switches_state_before_looking_up) {
    g_cpu.cpsr = kModeSystem;
    runtime_dispatch_with_exchange(0x08000201);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].piece, 2);
    EXPECT_TRUE(g_cpu.cpsr & kCpsrT);
}

TEST_F(DispatchTest, addresses_sharing_a_cache_slot_resolve_alternately) {
    // Slot = ((a >> 1) ^ (a >> 12) ^ thumb) & 0xFFF; both addresses below give the same slot.
    uint32_t a = 0x08000300, b = 0x08002306;  // a in ARM state, b in Thumb state
    ASSERT_EQ(((a >> 1) ^ (a >> 12)) & 0xFFF, ((b >> 1) ^ (b >> 12) ^ 1) & 0xFFF);
    install({{a, 0, piece<5>, "gf_slot_a", {}}, {b, 1, piece<6>, "gf_slot_b", {}}});
    for (int round = 0; round < 3; ++round) {
        g_calls.clear();
        g_cpu.cpsr = kModeSystem;
        runtime_dispatch(a);
        g_cpu.cpsr = kModeSystem | kCpsrT;
        runtime_dispatch(b);
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[0].piece, 5);
        EXPECT_EQ(g_calls[1].piece, 6);
    }
}

TEST_F(DispatchTest, hooks_claim_addresses_in_order) {
    static uint32_t ram_claims, bridged;
    ram_claims = bridged = 0;
    g_runtime_ram_dispatch_hook = [](uint32_t, uint32_t) { return static_cast<int>(++ram_claims); };
    runtime_dispatch(0x03000000);
    EXPECT_EQ(ram_claims, 1u);
    set_dispatch_fallbacks(nullptr, nullptr, [](uint32_t pc, uint32_t, uint32_t, uint64_t) {
        bridged = pc;
        return 1u;
    });
    g_runtime_force_interp_hook = [](uint32_t address, uint32_t) { return address == 0x08000100 ? 1 : 0; };
    runtime_dispatch(0x08000100);
    EXPECT_EQ(bridged, 0x08000100u);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DispatchTest, static_entries_follow_the_table_of_the_address) {
    EXPECT_EQ(runtime_has_static_entry(0x08000108, 0), 1u);
    EXPECT_EQ(runtime_has_static_entry(0x08000201, 1), 1u);
    EXPECT_EQ(runtime_has_static_entry(0x08000200, 0), 0u);
    EXPECT_EQ(runtime_has_static_entry(0x00000140, 0), 1u);
    EXPECT_EQ(runtime_has_static_entry(0x00000200, 0), 0u);
}

TEST_F(DispatchTest, misses_without_a_handler_stop_the_process) {
    EXPECT_DEATH(runtime_dispatch(0x08000400), "runtime_arm: dispatch miss at 0x08000400");
}

TEST(DispatchRegistration, bad_registrations_are_refused_with_a_clear_message) {
    struct Case {
        const char* name;
        std::vector<GuestRoutine> routines;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"duplicate", {{0x08000100, 0, piece<1>, "a", {}}, {0x08000100, 0, piece<2>, "b", {}}}, "duplicate guest routine entry 0x08000100 (ARM): a and b"},
        {"misaligned ARM", {{0x08000102, 0, piece<1>, "a", {}}}, "misaligned guest address 0x08000102 (ARM) in a"},
        {"misaligned Thumb", {{0x08000101, 1, piece<1>, "t", {}}}, "misaligned guest address 0x08000101 (Thumb) in t"},
        {"null host function", {{0x08000100, 0, nullptr, "a", {}}}, "null host function for 0x08000100 (ARM)"},
        {"resume listed twice", {{0x08000100, 0, piece<1>, "a", kResumeOverlap}, {0x08000200, 0, piece<2>, "b", kResumeOverlap}}, "claimed by both a and b"},
    };
    for (const Case& c : cases) {
        clear_guest_routines();
        register_guest_routines(c.routines);
        try {
            build_dispatch_tables();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
    clear_guest_routines();
}

TEST_F(DispatchTest, symbol_maps_answer_containing_names) {
    uint32_t offset = 99;
    EXPECT_STREQ(tova_symbol_lookup(0x08000110, &offset), "gf_arm_a");
    EXPECT_EQ(offset, 0x10u);
    EXPECT_STREQ(tova_symbol_lookup(0x00000144, &offset), "gf_fw_b");
    EXPECT_EQ(tova_symbol_lookup(0x00000010, &offset), nullptr);
    EXPECT_EQ(offset, 0u);

    static const TovaSymbol data[] = {{0x03000000, 0, "gZeroSized"}, {0x03000100, 4, "gWord"}};
    tova_data_symbol_register_cart(data, 2);
    EXPECT_STREQ(tova_data_symbol_lookup(0x0300001F, &offset), "gZeroSized");
    EXPECT_EQ(offset, 31u);
    EXPECT_EQ(tova_data_symbol_lookup(0x03000020, &offset), nullptr);
    EXPECT_STREQ(tova_data_symbol_lookup(0x03000103, &offset), "gWord");
    EXPECT_EQ(tova_data_symbol_lookup(0x03000104, nullptr), nullptr);
    tova_data_symbol_register_cart(nullptr, 0);
}

}  // namespace
}  // namespace tovaquarn::test
