// Session start-up: settings, firmware and cartridge verification, console construction, save loading,
// CPU reset, boot mode and the loop's starting state, in the fixed start-up order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/asset.h"
#include "app/firmware_seam.h"
#include "app/game_config.h"
#include "app/guest_routine_setup.h"
#include "app/run_options.h"
#include "app/session.h"
#include "app/session_state.h"
#include "hw/digest.h"
#include "hw/ppu_wide.h"
#include "hw/sorra_detect.h"
#include "platform/stop_signals.h"
#include "runtime/runtime.h"
#include "runtime/exec_context.h"
#include "runtime/runtime_env.h"
#include "runtime/self_heal.h"
#include "runtime/selfheal/overlay_loader.h"
#include "debug/ws_session.h"

namespace tovaquarn {
namespace {

constexpr uint64_t kMinRomBytes = 192;
constexpr uint64_t kMaxRomBytes = 67108864;
constexpr uint32_t kCartridgeEntry = 0x08000000;

void fail_line(const std::string& text) {
    std::fprintf(stderr, "[tovaquarn:runtime] %s\n", text.c_str());
}

// The runtime's override slots that a previous session (or test) may have left set.
void clear_override_slots() {
    tova::g_rom_read16_override = nullptr;
    tova::g_rom_read32_override = nullptr;
    g_runtime_fn_entry_hook = nullptr;
    g_runtime_thumb_alu_imm_override = nullptr;
    g_runtime_bus_read_override = nullptr;
    g_runtime_force_interp_hook = nullptr;
    g_runtime_ram_dispatch_hook = nullptr;
}

// Applies a switch variable over a setting: set and on gives true, set and off false, unset leaves it.
void apply_switch(const char* name, bool& setting) {
    if (env_is_set(name)) setting = env_flag_on(name);
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A run that can never ask the user anything: limits, the control port or an explicit "--no-window".
bool runs_unattended(const Args& args) {
    return args.steps_set || args.frames_set || args.tcp_port > 0 || (args.window_explicit && !args.window);
}

} // namespace

Session::Session(int argc, const char* const* argv, const RunOptions& options)
    : argc_(argc), argv_(argv), options_(options) {}

Session::~Session() {
    // The hooks and the active units point into this session: none may outlive it, whichever way the
    // run ended.
    runtime_set_frame_present_hook({});
    runtime_set_host_service_hook({});
    runtime_set_frame_start_hook({});
    runtime_set_vblank_input_hook({});
    detach_units();
}

void Session::detach_units() {
    set_active_bus(nullptr);
    set_active_ppu(nullptr);
}

void Session::shut_runtime_down() {
    if (!runtime_started_) return;
    overlay_loader_shutdown();
    runtime_shutdown();
    detach_units();
    runtime_started_ = false;
}

int Session::start() {
    // Every runtime module back to its start state first: whatever start-up sets from here on stays set
    // until the guest runs.
    reset_runtime_state();
    clear_override_slots();
    std::string error;
    if (!load_run_settings(argc_, argv_, options_, args_, &error)) {
        fail_line(error);
        return 1;
    }
    const float calibration = effective_gyro_calibration(options_);
    if (options_.gyro_offered && calibration != 1.0f) {
        std::fprintf(stderr, "gyro_sensitivity: user=%.2fx calibration=%.2f effective=%.2fx\n",
                     args_.gyro_sensitivity, calibration, args_.gyro_sensitivity * calibration);
    }
    if (!resolve_and_verify()) return 1;

    bus_ = std::make_unique<tova::TovaBus>();
    ppu_ = std::make_unique<tova::TovaPpu>();
    bus_->bios = &bios_;
    bus_->rom = rom_.data();
    bus_->rom_size = rom_.size();
    bus_->audio_shadow_requested = args_.audio_shadow;
    bus_->audio.configure_shadow(tova::sorra_detect(rom_.data(), rom_.size()), rom_.data(), rom_.size(),
                                 bus_->ewram.data(), bus_->ewram.size(), bus_->iwram.data(), bus_->iwram.size(),
                                 args_.audio_shadow);
    tova::ws_reset_hooks();
    tova::g_ws_affine_filter_enabled = args_.affine_filter ? 1u : 0u;

    choose_backends();
    if (env_flag_on("TOVAQUARN_STRICT_STATIC") && g_force_interp) {
        std::fprintf(stderr,
                     "force_interp=REJECTED strict static mode requires the generated native backend\n");
        g_force_interp = 0;
        return 1;
    }
    if (!quiet()) {
        std::printf("force_interp=%s\n", g_force_interp ? "ENABLED" : "DISABLED");
        if (g_force_interp)
            std::printf("force-interp: main-thread instructions interpreted (quarn backend disabled)\n");
    }
    if (!install_guest_routines({rom_, rom_sha1_, kExpectedRomSha1, bios_.data, bios_.sha1_hex, kRetailBiosSha1,
                                 g_force_interp != 0},
                                quiet()))
        return 1;
    if (!configure_view()) return 1;
    configure_cartridge_devices();
    if (!load_save_memory()) return 1;

    // The console becomes the runtime's: the bus and the video unit that the runtime's devices, the
    // self-heal loader and worker and the view diagnostics all read.
    set_active_bus(bus_.get());
    set_active_ppu(ppu_.get());
    renderer_ = std::make_unique<ConsoleDevices>(*bus_, *ppu_);
    install_guest_fallbacks();
    runtime_init(bus_.get());
    runtime_started_ = true;
    runtime_trace_reset();
    reset_cpu();
    self_heal_reset();
    self_heal_set_program_identity(header_.title.c_str(), header_.game_code.c_str(), rom_sha1_.c_str());
    overlay_loader_init("quarn_cache", rom_sha1_, &bios_);
    ws_diagnostics_arm_from_env(); // the extended-view probe and sidecar, when the environment arms them

    // Firmware intro: skipped on request, or by default with native firmware calls that do not keep it.
    const bool skip_intro = args_.bios_skip_intro == 1 ||
                            (args_.bios_skip_intro == -1 && args_.bios_hle && !args_.bios_hle_keep_intro);
    if (skip_intro && args_.load_state.empty()) boot_straight_to_cartridge(kCartridgeEntry);
    if (!quiet() && args_.load_state.empty()) {
        std::printf("bios_boot=%s (%s)\n", args_.bios_hle ? "HLE" : "LLE",
                    skip_intro ? "intro skipped" : "real intro");
    }

    if (env_is_set("TOVAQUARN_WRAM_TRACE")) {
        const char* path = std::getenv("TOVAQUARN_WRAM_TRACE");
        const uint32_t low = static_cast<uint32_t>(env_u64("TOVAQUARN_WRAM_TRACE_LO", 0));
        const uint32_t high = static_cast<uint32_t>(env_u64("TOVAQUARN_WRAM_TRACE_HI", 0xFFFFFFFF));
        if (memory_trace_.open(path[0] != '\0' ? path : "tovaquarn_trace.jsonl", low, high)) {
            memory_trace_.register_region(0x02000000, bus_->ewram.data(), tova::kEwramSize);
            memory_trace_.register_region(0x03000000, bus_->iwram.data(), tova::kIwramSize);
            memory_trace_.register_region(0x04000000, bus_->io.regs.data(), tova::kIoRegsSize);
            memory_trace_.register_region(0x05000000, bus_->pal.data(), tova::kPalSize);
            memory_trace_.register_region(0x06000000, bus_->vram.data(), tova::kVramSize);
            memory_trace_.register_region(0x07000000, bus_->oam.data(), tova::kOamSize);
        }
    }

    if (options_.frame_start_hook) {
        runtime_set_frame_start_hook([this] { run_frame_start_hook(); });
        run_frame_start_hook();
    }

    if (args_.tcp_port > 0) return -1; // the headless control mode sets up nothing more
    if (const char* dir = std::getenv("TOVAQUARN_FRAMEDUMP_DIR")) frame_dump_dir_ = dir;
    frame_dump_start_ = env_u64("TOVAQUARN_FRAMEDUMP_START", 0);
    frame_dump_count_ = static_cast<int32_t>(env_i64_decimal("TOVAQUARN_FRAMEDUMP_COUNT", 200));
    if (const char* phase = std::getenv("TOVAQUARN_FRAME_PHASE"); phase != nullptr && phase[0] != '\0')
        phase_ring_.enable(phase);

    window_ = std::make_unique<HostWindow>();
    if (args_.window && !open_window()) return 1;
    frame_buffer_.assign(ppu_->frame_bytes(), 0);
    if (window_->is_open()) {
        window_->configure_touch(static_cast<bool>(options_.touch_input), options_.touch_claims,
                                 options_.touch_pad_mode, args_.touch_emulation);
        window_->set_touch_config_dir(program_folder().c_str());
        update_resize_view();
    } else if (options_.touch_input) {
        publish_view_presentation();
    }
    if (options_.touch_input) runtime_set_vblank_input_hook([this] { feed_touch_keys(); });
    replay_requested_ = env_is_set("TOVAQUARN_INPUT_REPLAY") && std::getenv("TOVAQUARN_INPUT_REPLAY")[0] != '\0';
    last_presented_frame_ = frame_counter();
    fast_forward_multiplier_ = std::clamp(window_->is_open() ? window_->fast_forward_multiplier() : 4, 2, 10);

    if (!prepare_input_sources(quiet(), input_)) {
        shut_runtime_down();
        return 1;
    }
    present_in_place_ =
        !(env_is_set("TOVAQUARN_PRESENT_IN_PLACE") && std::getenv("TOVAQUARN_PRESENT_IN_PLACE")[0] == '0') &&
        !ws_diagnostics_block_present_in_place();
    if (args_.window) runtime_set_host_service_hook([this] { window_->service_events(); });
    if (args_.window && present_in_place_) {
        std::fprintf(stderr,
                     "[tovaquarn:runtime] present-in-place ON (frame-boundary resume misses eliminated "
                     "structurally; TOVAQUARN_PRESENT_IN_PLACE=0 to disable)\n");
        runtime_set_frame_present_hook([this] { return present_in_place_frame(); });
    }
    if (args_.steps_set) step_limit_ = args_.steps < 0 ? 0 : static_cast<uint64_t>(args_.steps);
    if (!load_starting_state()) return 1;
    if (args_.load_state.empty() && options_.resume_suspend) resume_suspended();
    rewind_ = std::make_unique<RewindRing>(options_.rewind_seconds, options_.rewind_interval, frame_counter());
    prepare_demo_input(args_.window, input_.demo);
    first_frame_ = frame_counter();
    last_flush_frame_ = first_frame_;
    start_observe_server();

    if (!args_.window && args_.frames >= 0 && args_.tcp_port <= 0 && !input_.demo.active &&
        !input_.replay.active() && present_in_place_) {
        std::fprintf(stderr, "[tovaquarn:runtime] headless present-in-place ON (unwind at final frame only; "
                             "TOVAQUARN_PRESENT_IN_PLACE=0 to disable)\n");
        const uint64_t frames = static_cast<uint64_t>(args_.frames);
        runtime_set_frame_present_hook([this, frames] {
            return platform::stop_requested() || frame_counter() - first_frame_ >= frames;
        });
    }
    if (input_.replay.active()) input_.replay.apply(frame_counter(), bus_->io);
    if (args_.window) host_pump();
    return -1;
}

void Session::run_frame_start_hook() {
    FrameStartRecord record;
    record.frame = frame_counter();
    record.view_width = ppu_->frame_width();
    record.margin_left = ppu_->margin_left;
    record.margin_right = ppu_->margin_right;
    record.view_height = ppu_->frame_height();
    record.margin_top = ppu_->margin_top;
    record.margin_bottom = ppu_->margin_bottom;
    record.io_registers = bus_->io.regs.data();
    record.io_size = tova::kIoRegsSize;
    record.state_epoch = g_runtime_state_epoch;
    options_.frame_start_hook(&record);
}

bool Session::resolve_and_verify() {
    AssetDialogs& dialogs = runs_unattended(args_) ? cancelled_asset_dialogs() : platform_asset_dialogs();
    const std::string argv0 = argc_ > 0 && argv_[0] != nullptr ? argv_[0] : "";

    // An expected firmware digest that the user gave (and that is not merely the build's default) must match.
    AssetSpec bios_spec = bios_asset_spec(args_);
    bios_spec.strict = !args_.bios_sha1.empty() && args_.bios_sha1 != kRetailBiosSha1;
    AssetResult bios = resolve_asset(args_.bios_path, bios_spec, argv0, dialogs);
    if (!bios.ok) {
        // A given file that was refused explains the failure better than the cancelled dialog after it
        // (without dialogs, resolution's error already names the given path).
        if (dialogs.can_ask() && !args_.bios_path.empty())
            bios.error = validate_asset_path(args_.bios_path, bios_spec).error;
        fail_line("BIOS resolution failed: " + bios.error);
        return false;
    }
    if (!bios.warning.empty()) fail_line(bios.warning);
    args_.bios_path = bios.path;

    if (args_.rom_sha1.empty()) {
        fail_line("missing expected ROM SHA-1; refusing to launch (per-game TOML must set [rom].sha1)");
        return false;
    }
    // A digest mismatch passes resolution with a warning; the comparison below then refuses the image.
    const AssetSpec rom_spec = rom_asset_spec(args_);
    AssetResult rom = resolve_asset(args_.rom_path, rom_spec, argv0, dialogs);
    if (!rom.ok) {
        if (dialogs.can_ask() && !args_.rom_path.empty())
            rom.error = validate_asset_path(args_.rom_path, rom_spec).error;
        fail_line("ROM resolution failed: " + rom.error);
        return false;
    }
    args_.rom_path = rom.path;

    if (!args_.steps_set && !args_.frames_set && args_.tcp_port <= 0) {
        if (!args_.window_explicit && HostWindow::is_available()) {
            args_.quiet = true;
            args_.window = true;
        } else if (!args_.window) {
            args_.frames = 1;
            args_.frames_set = true;
        }
    }

    std::string error;
    if (!bios_.load_from_bytes(bios.data.data(), bios.data.size(), "", &error)) {
        fail_line(error);
        return false;
    }
    rom_ = std::move(rom.data);
    if (rom_.size() < kMinRomBytes || rom_.size() > kMaxRomBytes) {
        std::fprintf(stderr, "[tovaquarn:runtime] invalid ROM size: %zu bytes\n", rom_.size());
        return false;
    }
    rom_sha1_ = tova::sha1(rom_.data(), rom_.size()).hex();
    if (rom_sha1_ != lower(args_.rom_sha1)) {
        fail_line("ROM SHA-1 mismatch: got " + rom_sha1_ + " expected " + lower(args_.rom_sha1));
        return false;
    }
    header_ = tova::parse_rom(rom_.data(), rom_.size());
    if (!header_.valid) {
        fail_line("invalid ROM header: " + header_.error);
        return false;
    }
    if (!quiet()) {
        std::printf("bios_loaded sha1=%s size=%zu\n", bios_.sha1_hex.c_str(), size_t{tova::kBiosSize});
        std::printf("rom_loaded sha1=%s size=%zu title=\"%s\" code=%s entry=0x%08x save=%s signature=%s\n",
                    rom_sha1_.c_str(), rom_.size(), header_.title.c_str(), header_.game_code.c_str(),
                    header_.entry_target, tova::save_type_name(header_.save_type),
                    header_.save_signature.c_str());
    }
    return true;
}

void Session::choose_backends() {
    apply_switch("TOVAQUARN_BIOS_HLE", args_.bios_hle);
    apply_switch("TOVAQUARN_BIOS_HLE_KEEP_INTRO", args_.bios_hle_keep_intro);
    if (env_is_set("TOVAQUARN_BIOS_SKIP_INTRO"))
        args_.bios_skip_intro = env_flag_on("TOVAQUARN_BIOS_SKIP_INTRO") ? 1 : 0;
    install_firmware_calls(args_.bios_hle);
    if (!quiet()) std::printf("bios_backend=%s\n", firmware_mode_name(args_.bios_hle));
    g_force_interp = env_flag_on("TOVAQUARN_FORCE_INTERP") ? 1 : 0;
    std::fprintf(stderr, "cpu_backend=%s\n",
                 g_force_interp ? "interpreter (TOVAQUARN_FORCE_INTERP)" : "static-recompiled");
}

int run_game(int argc, const char* const* argv, const RunOptions& options) {
    Session session(argc, argv, options);
    const int started = session.start();
    if (started >= 0) return started;
    return session.run();
}

} // namespace tovaquarn
