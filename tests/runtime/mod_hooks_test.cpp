// Mod function-entry hooks: registration rules, switching by name, entry calls.
#include <gtest/gtest.h>

#include <string>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

using ModHooksTest = RuntimeFixture;

int takes_over(uint32_t, uint32_t, ArmCpuState* cpu) {
    cpu->R[0] = 42;
    return 1;
}
int declines(uint32_t, uint32_t, ArmCpuState* cpu) {
    cpu->R[0] = 99;
    return 0;
}

TEST_F(ModHooksTest, registration_follows_its_rules) {
    struct Case {
        const char* name;
        uint32_t address;
        uint32_t thumb;
        TovaModEntryCallback callback;
        int accepted;
    };
    const Case cases[] = {
        {"a", 0x08000100, 0, takes_over, 1}, {"a", 0x08000100, 0, takes_over, 1},  // identical repeat
        {"", 0x08000100, 0, takes_over, 0},  {nullptr, 0x08000100, 0, takes_over, 0},
        {"b", 0x08000100, 0, nullptr, 0},    {"b", 0x08000100, 2, takes_over, 0},
        {"b", 0x08000102, 0, takes_over, 0}, {"b", 0x08000103, 1, takes_over, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tova_mod_register_function_entry_plugin(c.name, c.address, c.thumb, c.callback), c.accepted)
            << (c.name ? c.name : "(null)") << " " << std::hex << c.address;
    EXPECT_EQ(tova_mod_disable_all_function_hooks(), 1) << "the repeat added nothing";
    for (int i = 1; i < kModHookCapacity; ++i)
        EXPECT_EQ(tova_mod_register_function_entry_plugin(("m" + std::to_string(i)).c_str(), 0x08000000, 0, takes_over), 1);
    EXPECT_EQ(tova_mod_register_function_entry_plugin("full", 0x08000000, 0, takes_over), 0);
}

TEST_F(ModHooksTest, names_are_copied_and_switch_every_entry_with_them) {
    std::string name = "speed";
    ASSERT_EQ(tova_mod_register_function_entry_plugin(name.c_str(), 0x08000100, 1, declines), 1);
    ASSERT_EQ(tova_mod_register_function_entry_plugin(name.c_str(), 0x08000200, 1, takes_over), 1);
    name.assign("other");  // the caller's buffer changes: the hook keeps its own copy
    EXPECT_EQ(tova_mod_set_function_hook_enabled("speed", 1), 1);
    EXPECT_EQ(tova_mod_set_function_hook_enabled("speed", 1), 1);
    EXPECT_EQ(tova_mod_function_hook_enabled("speed"), 1);
    EXPECT_EQ(tova_mod_set_function_hook_enabled("other", 1), 0);

    g_cpu.R[0] = 7;
    EXPECT_EQ(tova_mod_function_entry(0x08000100, 1, &g_cpu), 0);
    EXPECT_EQ(g_cpu.R[0], 7u) << "a declining hook's changes are discarded";
    EXPECT_EQ(tova_mod_function_entry(0x08000200, 0, &g_cpu), 0) << "an ARM entry does not trigger a Thumb hook";
    EXPECT_EQ(tova_mod_function_entry(0x08000201, 1, &g_cpu), 1);
    EXPECT_EQ(g_cpu.R[0], 42u);
    EXPECT_EQ(tova_mod_function_hook_hits(), 1u);
    EXPECT_EQ(tova_mod_set_function_hook_enabled("speed", 0), 1);
    EXPECT_EQ(tova_mod_function_entry(0x08000201, 1, &g_cpu), 0);
}

TEST_F(ModHooksTest, forced_interpretation_lets_a_mod_take_over_at_an_entry) {
    ASSERT_EQ(tova_mod_register_function_entry_plugin("skip", 0x08000000, 0, [](uint32_t, uint32_t, ArmCpuState* cpu) {
        cpu->R[15] = cpu->R[14];
        return 1;
    }), 1);
    tova_mod_set_function_hook_enabled("skip", 1);
    g_cpu.R[15] = 0x08000000;
    g_cpu.R[14] = 0x08000040;
    runtime_force_interp_step();
    EXPECT_EQ(g_cpu.R[15], 0x08000040u);
    EXPECT_EQ(g_runtime_cycles, 0u);
}

}  // namespace
}  // namespace tovaquarn::test
