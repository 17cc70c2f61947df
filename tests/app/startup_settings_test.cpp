// Every setting that start-up applies must still be in effect when the first guest instruction runs: the
// session runs in this process on a synthetic cartridge, and a mod function-entry hook on the first
// instruction (registered from the frame-start hook, the one call into the test during start-up, since
// start-up rightly forgets hooks left from before) reads the live runtime state there. One row per setting.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_options.h"
#include "app/session.h"
#include "app/solar_override.h"
#include "hw/bus.h"
#include "hw/digest.h"
#include "hw/ppu.h"
#include "hw/ppu_wide.h"
#include "runtime/console_devices.h"
#include "runtime/diagnostics.h"
#include "runtime/dispatch.h"
#include "runtime/firmware_hle.h"
#include "runtime/force_interp.h"
#include "runtime/mod_hooks.h"
#include "runtime/runtime_devices.h"
#include "runtime/self_heal.h"
#include "runtime/selfheal/overlay_loader.h"
#include "runtime/yield.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCartridgeEntry = 0x08000000;
constexpr const char* kProbeName = "startup_settings_probe";

// One setting: how the run asks for it, where the probe sits, and the check of the live state there
// (empty text when the setting is in effect, else what is wrong).
struct SettingRow {
    const char* name;
    std::vector<std::string> args;                        // added to the base arguments
    std::vector<std::pair<std::string, std::string>> env; // set for the run
    bool skip_intro = true;                               // else the firmware's reset vector runs first
    std::function<std::string(const std::vector<uint8_t>& cartridge)> check;
};

// What the probe saw at the first instruction.
struct Observation {
    bool reached = false;
    uint32_t address = 0;
    std::string problem;
};

const SettingRow* g_row = nullptr;
const std::vector<uint8_t>* g_cartridge = nullptr;
Observation g_seen;

int probe(uint32_t address, uint32_t, tovaquarn::ArmCpuState*) {
    if (!g_seen.reached) {
        g_seen.reached = true;
        g_seen.address = address;
        g_seen.problem = g_row->check(*g_cartridge);
    }
    tova_mod_set_function_hook_enabled(kProbeName, 0);
    return 0; // the guest's own instruction runs
}

// Sets variables for one run and restores the previous values afterwards.
class ScopedEnvironment {
  public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            apply(it->first, it->second);
    }

  private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Variables of the caller's environment that would change a run.
const std::vector<std::string> kRunVariables = {"TOVAQUARN_FORCE_INTERP",
                                                "TOVAQUARN_BIOS_HLE",
                                                "TOVAQUARN_BIOS_SKIP_INTRO",
                                                "TOVAQUARN_INPUT_REPLAY",
                                                "TOVAQUARN_DEMO_INPUT",
                                                "TOVAQUARN_STRICT_STATIC",
                                                "TOVAQUARN_SELFHEAL_RECOMPILE",
                                                "TOVAQUARN_HEAL_CACHE",
                                                "TOVAQUARN_HEAL_BACKEND",
                                                "TOVAQUARN_SYNC_OVERLAY_HEAL",
                                                "TOVAQUARN_PRESENT_IN_PLACE",
                                                "TOVAQUARN_SOLAR",
                                                "TOVAQUARN_WS_WIP",
                                                "TOVAQUARN_VIEW_WIDTH",
                                                "TOVAQUARN_WIDESCREEN",
                                                "TOVAQUARN_INSN_TRACE",
                                                "TOVAQUARN_SAVE_TYPE",
                                                "TOVAQUARN_NO_LAUNCHER"};

std::string expect(bool ok, const std::string& what) {
    return ok ? std::string() : what;
}

const tova::TovaBus* bus() {
    return tovaquarn::active_bus();
}

std::vector<SettingRow> rows() {
    using namespace tovaquarn;
    return {
        {"forced interpretation",
         {},
         {{"TOVAQUARN_FORCE_INTERP", "1"}},
         true,
         [](const auto&) { return expect(g_force_interp == 1, "g_force_interp is cleared"); }},
        {"native firmware calls",
         {"--bios-hle"},
         {},
         true,
         [](const auto&) {
             return expect(tova::bios_hle_mode() == tova::kBiosHleNative && g_bios_hle_hook != nullptr,
                           "the firmware-call mode is not native");
         }},
        {"active bus",
         {},
         {},
         true,
         [](const std::vector<uint8_t>& cartridge) {
             return expect(bus() != nullptr && bus()->rom != nullptr && bus()->rom_size == cartridge.size(),
                           "no active bus holding the cartridge");
         }},
        {"active video unit",
         {},
         {},
         true,
         [](const auto&) { return expect(active_ppu() != nullptr, "no active video unit"); }},
        {"runtime devices over the active units",
         {},
         {},
         true,
         [](const auto&) {
             RuntimeDevices* devices = active_devices();
             return expect(devices != nullptr && bus() != nullptr &&
                               static_cast<const void*>(&devices->memory()) ==
                                   static_cast<const void*>(bus()),
                           "the runtime's devices are not the active bus");
         }},
        {"runtime bus handle",
         {},
         {},
         true,
         [](const auto&) {
             return expect(bus() != nullptr && runtime_arm::g_bus_handle == bus(),
                           "runtime_init's handle is not the active bus");
         }},
        {"dispatch fallbacks",
         {},
         {},
         true,
         [](const auto&) {
             // The first instruction has no host function: the miss path recorded it, then bridged it.
             return expect(self_heal_distinct_misses() == 1 && self_heal_any_misses(),
                           "the first instruction did not come through the miss path");
         }},
        {"self-heal loader",
         {},
         {{"TOVAQUARN_SELFHEAL_RECOMPILE", "1"}, {"TOVAQUARN_HEAL_BACKEND", "tcc"}},
         true,
         [](const auto&) { return expect(overlay_enabled(), "the self-heal loader is not running"); }},
        {"program identity",
         {},
         {},
         true,
         [](const std::vector<uint8_t>& cartridge) {
             const std::string json = self_heal_misses_json();
             const std::string sha1 = tova::sha1(cartridge.data(), cartridge.size()).hex();
             return expect(json.find("\"program\":\"E2ETEST\",\"code\":\"TEST\",\"sha1\":\"" + sha1 + "\"") !=
                               std::string::npos,
                           "the reports do not know the program: " + json.substr(0, 160));
         }},
        {"view width",
         {},
         {{"TOVAQUARN_WS_WIP", "1"}, {"TOVAQUARN_VIEW_WIDTH", "300"}},
         true,
         [](const auto&) {
             const tova::TovaPpu* ppu = active_ppu();
             return expect(ppu != nullptr && ppu->frame_width() == 300 && ppu->margin_left == 30 &&
                               ppu->margin_right == 30,
                           "the extended view is not set");
         }},
        {"solar sensor",
         {},
         {{"TOVAQUARN_SOLAR", "1"}},
         true,
         [](const auto&) {
             return expect(bus() != nullptr && bus()->solar.active &&
                               bus()->solar.brightness_provider != nullptr && g_solar_override_step == -1,
                           "the solar sensor is off or its override is set");
         }},
        {"affine filter",
         {"--affine-filter", "1"},
         {},
         true,
         [](const auto&) {
             return expect(tova::g_ws_affine_filter_enabled == 1, "the affine filter switch is off");
         }},
        {"instruction trace switch",
         {},
         {{"TOVAQUARN_INSN_TRACE", "1"}},
         true,
         [](const auto&) { return expect(g_runtime_insn_trace == 1, "the instruction trace is off"); }},
        {"boot straight to the cartridge",
         {},
         {},
         true,
         [](const auto&) {
             return expect(g_cpu.R[15] == kCartridgeEntry && (g_cpu.cpsr & 0x1F) == 0x1F &&
                               g_cpu.R[13] == 0x03007F00,
                           "the boot-skip state is gone");
         }},
        {"CPU reset for the real intro",
         {},
         {},
         false,
         [](const auto&) {
             return expect(g_cpu.R[15] == 0 && g_cpu.cpsr == 0xD3 && g_cpu.R[13] == 0x03007FE0 &&
                               g_cpu.r13_bank[bank_index(kModeIrq)] == 0x03007FA0,
                           "the reset state is gone");
         }},
        {"frame-start hook",
         {},
         {},
         true,
         [](const auto&) { return expect(static_cast<bool>(g_frame_start_hook), "no frame-start hook"); }},
        {"headless present-in-place hook",
         {},
         {},
         true,
         [](const auto&) {
             return expect(static_cast<bool>(g_frame_present_hook), "no frame-present hook");
         }},
        {"save memory loaded",
         {},
         {},
         true,
         [](const auto&) {
             return expect(bus() != nullptr && bus()->save.sram_size >= 4 && bus()->save.sram[0] == 'S' &&
                               bus()->save.sram[3] == 'D',
                           "the save file is not in save memory");
         }},
    };
}

class StartupSettings : public ::testing::TestWithParam<size_t> {};

TEST_P(StartupSettings, setting_is_in_effect_at_the_first_guest_instruction) {
    const std::vector<SettingRow> table = rows();
    const SettingRow& row = table.at(GetParam());
    SCOPED_TRACE(row.name);

    const fs::path firmware = fs::path(TOVAQUARN_GUEST_DIR) / "standin_firmware.bin";
    if (!fs::exists(firmware)) GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_startup_settings");
    fs::create_directories(dir);
    tovaquarn::test::TestPicture picture;
    const std::vector<uint8_t> cartridge = tovaquarn::test::make_test_cartridge(picture);
    std::ofstream(dir / "cart.tova", std::ios::binary)
        .write(reinterpret_cast<const char*>(cartridge.data()),
               static_cast<std::streamsize>(cartridge.size()));
    // The stand-in firmware: its reset path runs for the real intro and enters the cartridge.
    fs::copy_file(firmware, dir / "fw.bin");
    std::string save(32768, '\xFF');
    save.replace(0, 4, "SAVD");
    std::ofstream(dir / "save.sav", std::ios::binary)
        .write(save.data(), static_cast<std::streamsize>(save.size()));

    ScopedEnvironment environment;
    for (const std::string& name : kRunVariables)
        environment.set(name, std::nullopt);
    environment.set("TOVAQUARN_HEAL_CACHE", (dir / "cache").string());
    for (const auto& [name, value] : row.env)
        environment.set(name, value);

    std::vector<std::string> args = {(dir / "tovaquarn").string(),
                                     "--rom",
                                     "cart.tova",
                                     "--rom-sha1",
                                     tova::sha1(cartridge.data(), cartridge.size()).hex(),
                                     "--bios",
                                     "fw.bin",
                                     "--save",
                                     "save.sav",
                                     "--no-window",
                                     "--frames",
                                     "2",
                                     "--quiet"};
    if (row.skip_intro) args.push_back("--bios-skip-intro");
    args.insert(args.end(), row.args.begin(), row.args.end());
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());

    g_row = &row;
    g_cartridge = &cartridge;
    g_seen = Observation{};
    const uint32_t first_address = row.skip_intro ? kCartridgeEntry : 0u;
    tovaquarn::RunOptions options = tovaquarn::make_run_options();
    options.frame_start_hook = [first_address](const tovaquarn::FrameStartRecord*) {
        tova_mod_register_function_entry_plugin(kProbeName, first_address, 0, &probe);
        if (!g_seen.reached) tova_mod_set_function_hook_enabled(kProbeName, 1);
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const int code = tovaquarn::run_game(static_cast<int>(argv.size()), argv.data(), options);
    fs::current_path(previous);
    tovaquarn::reset_mod_hooks();
    fs::remove_all(dir);

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(g_seen.reached) << "the first guest instruction was never reached";
    EXPECT_EQ(g_seen.address, first_address);
    EXPECT_EQ(g_seen.problem, "");
}

INSTANTIATE_TEST_SUITE_P(EveryStartupSetting, StartupSettings, ::testing::Range<size_t>(0, rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = rows()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
