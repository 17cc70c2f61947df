// Test fixture that puts the runtime into its start state around each test, with a fake console.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_devices.h"
#include "runtime/exec_context.h"
#include "runtime/runtime.h"

namespace tovaquarn::test {

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kEnvNames) unsetenv(name);
        reset_runtime_state();
        clear_guest_routines();
        set_dispatch_fallbacks(nullptr, nullptr, nullptr);
        runtime_set_frame_present_hook({});
        runtime_set_host_service_hook({});
        runtime_set_frame_start_hook({});
        runtime_set_vblank_input_hook({});
        g_runtime_force_interp_hook = nullptr;
        g_runtime_ram_dispatch_hook = nullptr;
        g_runtime_bus_read_override = nullptr;
        g_bios_hle_hook = nullptr;
        g_runtime_fn_entry_hook = nullptr;
        g_runtime_trace_enabled = 0;
        g_runtime_insn_trace = 0;
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        set_active_devices(&devices);
    }
    void TearDown() override {
        set_active_devices(nullptr);
        clear_guest_routines();
        set_dispatch_fallbacks(nullptr, nullptr, nullptr);
        g_runtime_force_interp_hook = nullptr;
        g_runtime_ram_dispatch_hook = nullptr;
        g_bios_hle_hook = nullptr;
        runtime_set_frame_present_hook({});
        for (const char* name : kEnvNames) unsetenv(name);
        reset_runtime_state();
    }
    // Registers `routines` (kept alive by the fixture) and builds the tables.
    void install(std::vector<GuestRoutine> routines) {
        owned_.push_back(std::move(routines));
        register_guest_routines(owned_.back());
        build_dispatch_tables();
    }

    FakeDevices devices;

    static constexpr const char* kEnvNames[] = {
        "TOVAQUARN_YIELD_ON_VBLANK", "TOVAQUARN_PRESENT_IN_PLACE_CALL_DEPTH", "TOVAQUARN_HANG_WATCHDOG",
        "TOVAQUARN_HANG_SECONDS",    "TOVAQUARN_IDLE_ELISION",                "TOVAQUARN_VCOUNT_SPIN_ELISION",
        "TOVAQUARN_ABORT_ON_IRQ_DEPTH", "TOVAQUARN_SWI_LOG",                  "TOVAQUARN_RUNTIME_TRACE",
        "TOVAQUARN_ABORT_AFTER_BRANCHES", "TOVAQUARN_INSN_TRACE"};

private:
    std::vector<std::vector<GuestRoutine>> owned_;
};

}  // namespace tovaquarn::test
