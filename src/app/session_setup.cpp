// Session set-up pieces: view width, cartridge devices, save memory, CPU reset, the window and savestate
// loading.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/save_config.h"
#include "app/session_state.h"
#include "app/solar_override.h"
#include "app/text.h"
#include "debug/mod_state.h"
#include "debug/savestate.h"
#include "host/file_reader.h"
#include "hw/mod_audio.h"
#include "runtime/exec_context.h"
#include "runtime/runtime.h"
#include "runtime/runtime_env.h"

namespace tovaquarn {
namespace {

void fail_line(const std::string& text) {
    std::fprintf(stderr, "[tovaquarn:runtime] %s\n", text.c_str());
}

// Applies a switch variable over a setting: set and on gives true, set and off false, unset leaves it.
void apply_switch(const char* name, bool& setting) {
    if (env_is_set(name)) setting = env_flag_on(name);
}

} // namespace

bool Session::configure_view() {
    apply_switch("TOVAQUARN_RESIZE_VIEW", args_.resize_view);
    apply_switch("TOVAQUARN_TOUCH_EMULATION", args_.touch_emulation);
    apply_switch("TOVAQUARN_VIEW_DENSITY", args_.view_density);
    const bool wip = env_flag_on("TOVAQUARN_WS_WIP");
    if (args_.resize_view && !quiet()) {
        const bool capable = options_.resize_view_capable && options_.max_resize_width > 240;
        std::fprintf(stderr,
                     "[tovaquarn:runtime] resize-driven request: capability=%s window=%s max=%u enabled=%s\n",
                     capable ? "yes" : "no", args_.window ? "yes" : "no", options_.max_resize_width,
                     capable && args_.window ? "yes" : "no");
        if (!capable) {
            std::fprintf(stderr,
                         "[tovaquarn:runtime] resize-driven view requested, but this game has not opted in; "
                         "rendering faithful/fixed view\n");
        } else if (!args_.window) {
            std::fprintf(stderr,
                         "[tovaquarn:runtime] resize-driven view requires a host window; rendering the "
                         "configured fixed view\n");
        }
    }
    int64_t request = args_.view_width;
    bool width_given = false;
    if (const char* text = std::getenv("TOVAQUARN_VIEW_WIDTH")) {
        int value = 0;
        if (parse_int(text, value) && value >= 240) {
            request = value;
            width_given = true;
        } else if (!quiet()) {
            std::fprintf(stderr,
                         "[tovaquarn:runtime] ignoring invalid TOVAQUARN_VIEW_WIDTH='%s' (expected >= 240)\n",
                         text);
        }
    }
    if (!width_given) {
        if (const char* text = std::getenv("TOVAQUARN_WIDESCREEN")) {
            int value = 0;
            if (parse_int(text, value) && value >= 0 && value <= 0x3FFFFF87)
                request = 240 + 2 * int64_t{value};
        }
    }
    const int64_t limit = wip ? 576 : std::clamp<int64_t>(options_.max_view_width, 240, 576);
    const int64_t width = std::min(std::max<int64_t>(request, 240), limit);
    const uint32_t left = static_cast<uint32_t>(width / 2 - 120);
    const uint32_t right = static_cast<uint32_t>(width - 240) - left;
    if (!quiet()) {
        if (!wip && width == 240 && request > 240 && options_.max_view_width <= 240) {
            std::fprintf(stderr,
                         "[tovaquarn:runtime] extended view requested at %dx160, but this game has not opted "
                         "in; rendering faithful 240x160\n",
                         static_cast<int>(request));
        } else if (width < request) {
            std::fprintf(stderr,
                         "[tovaquarn:runtime] requested view %dx160 exceeds this game's validated maximum; "
                         "clamping to %ux160\n",
                         static_cast<int>(request), static_cast<unsigned>(width));
        }
    }
    ppu_->set_view_margins(left, right, 0, 0);
    args_.view_width = static_cast<int32_t>(ppu_->frame_width());
    if ((ppu_->margin_left | ppu_->margin_right) != 0) {
        if (options_.view_margins_changed)
            options_.view_margins_changed(ppu_->margin_left, ppu_->margin_right, ppu_->margin_left);
        if (!quiet()) {
            std::fprintf(
                stderr,
                "[tovaquarn:runtime] extended view ON: requested=%dx160 effective=%ux%u margins=%u/%u; "
                "set --view-width 240 for the faithful view\n",
                static_cast<int>(request), ppu_->frame_width(), ppu_->frame_height(), ppu_->margin_left,
                ppu_->margin_right);
        }
    }
    return true;
}

void Session::configure_cartridge_devices() {
    bus_->matrix.configure(rom_.data(), rom_.size());
    bus_->rtc.configure(rom_.data(), rom_.size());
    bus_->gyro.configure(rom_.data(), rom_.size());
    bus_->solar.configure(options_.solar_forced || env_flag_on("TOVAQUARN_SOLAR"));
    bus_->gpio.attach(&bus_->rtc);
    bus_->gpio.attach(&bus_->gyro);
    bus_->gpio.attach(&bus_->solar);
    g_solar_override_step = -1;
    g_solar_game_provider = options_.solar_game_provider;
    if (bus_->solar.active) bus_->solar.brightness_provider = &solar_host_brightness;
    if (!quiet() && bus_->matrix.active) {
        std::printf("matrix_mapper=active physical_size=%zu aperture=%zu page_size=%zu\n", rom_.size(),
                    size_t{8192}, size_t{512});
    }
}

bool Session::load_save_memory() {
    SaveConfiguration config;
    std::string error;
    const char* env_type = std::getenv("TOVAQUARN_SAVE_TYPE");
    if (!resolve_save_configuration(header_.save_type, args_.save_type, args_.save_size, env_type, &config,
                                    &error)) {
        fail_line(error);
        return false;
    }
    if (config.source != SaveTypeSource::RomSignature) {
        std::printf("save_config source=%s type=%s size=%zu (detected=%s signature=\"%s\" @ 0x%06X)\n",
                    save_type_source_name(config.source), tova::save_type_name(config.type),
                    static_cast<size_t>(config.size), tova::save_type_name(header_.save_type),
                    header_.save_signature.c_str(), header_.save_signature_offset);
    }
    args_.save_type = config.type;
    args_.save_size = config.size;
    tova::TovaSave& save = bus_->save;
    const char* kind = nullptr;
    uint64_t memory_size = 0;
    switch (config.type) {
    case tova::SaveType::Sram:
        save.configure_sram(config.size != 0 ? config.size : 32768);
        kind = "SRAM";
        memory_size = save.sram_size;
        break;
    case tova::SaveType::Eeprom:
        save.configure_eeprom(config.size != 0 ? config.size : 8192);
        kind = "EEPROM";
        memory_size = save.eeprom_size;
        break;
    case tova::SaveType::Flash64K:
    case tova::SaveType::Flash128K:
        save.configure_flash(config.size != 0 ? config.size
                                              : (config.type == tova::SaveType::Flash64K ? 65536 : 131072));
        kind = "flash";
        memory_size = save.flash_size;
        break;
    default:
        return true; // no save memory: nothing is loaded
    }
    if (args_.save_path.empty()) {
        std::filesystem::path path = args_.rom_path;
        path.replace_extension(".sav");
        args_.save_path = path.string();
    }
    std::error_code ec;
    if (!std::filesystem::exists(args_.save_path, ec)) return true;
    // A save file larger than the memory is refused before it is read into memory.
    const uintmax_t file_size = std::filesystem::file_size(args_.save_path, ec);
    if (!ec && file_size > memory_size) {
        std::fprintf(stderr, "[tovaquarn:runtime] save file too large: %s (%zu bytes, %s is %zu bytes)\n",
                     args_.save_path.c_str(), static_cast<size_t>(file_size), kind,
                     static_cast<size_t>(memory_size));
        return false;
    }
    std::vector<uint8_t> data;
    if (!read_file(args_.save_path, data, &error)) {
        fail_line(error);
        return false;
    }
    if (data.size() > memory_size) {
        std::fprintf(stderr, "[tovaquarn:runtime] save file too large: %s (%zu bytes, %s is %zu bytes)\n",
                     args_.save_path.c_str(), data.size(), kind, static_cast<size_t>(memory_size));
        return false;
    }
    bool loaded = false;
    if (config.type == tova::SaveType::Sram)
        loaded = save.load_sram_bytes(data.data(), data.size());
    else if (config.type == tova::SaveType::Eeprom)
        loaded = save.load_eeprom_bytes(data.data(), data.size());
    else
        loaded = save.load_flash_bytes(data.data(), data.size());
    if (!loaded) {
        std::fprintf(stderr, "[tovaquarn:runtime] failed to load %s save %s\n", kind,
                     args_.save_path.c_str());
        return false;
    }
    if (!quiet()) {
        std::printf("save_loaded path=\"%s\" size=%zu/%zu\n", args_.save_path.c_str(), data.size(),
                    static_cast<size_t>(memory_size));
    }
    return true;
}

void Session::reset_cpu() {
    g_cpu = ArmCpuState{};
    g_cpu.cpsr = 0xD3;
    g_cpu.R[13] = 0x03007FE0;
    g_cpu.r13_bank[bank_index(kModeUser)] = 0x03007F00;
    g_cpu.r13_bank[bank_index(kModeIrq)] = 0x03007FA0;
    g_cpu.r13_bank[bank_index(kModeSupervisor)] = 0x03007FE0;
}

bool Session::open_window() {
    if (!HostWindow::is_available()) {
        fail_line("--window requested but SDL2 is not available in this build");
        shut_runtime_down();
        return false;
    }
    const char* title =
        options_.game_title != nullptr && options_.game_title[0] != '\0' ? options_.game_title : "tovaquarn";
    resize_view_active_ = args_.resize_view && options_.resize_view_capable && options_.max_resize_width > 240;
    if (!window_->open(args_.scale, static_cast<int>(ppu_->frame_width()),
                       static_cast<int>(ppu_->frame_height()), title,
                       args_.screen.empty() ? nullptr : args_.screen.c_str(), args_.linear_filter,
                       args_.sharp_filter, resize_view_active_, options_.window_open_flag)) {
        shut_runtime_down();
        return false;
    }
    window_->load_input_config(program_folder().c_str(), options_.assist_tools_default,
                               options_.fast_forward_multiplier_default);
    window_->set_view_margins(ppu_->margin_left, ppu_->margin_right, ppu_->margin_top, ppu_->margin_bottom);
    if (args_.fullscreen != 0) window_->set_fullscreen(args_.fullscreen);
    window_->set_volume(args_.volume);
    window_->set_fps_readout(options_.fps_readout);
    pacer_ = std::make_unique<FramePacer>(FramePacer::kConsoleHz);
    return true;
}

std::string Session::program_folder() const {
    if (argc_ > 0 && argv_[0] != nullptr) {
        const std::filesystem::path parent = std::filesystem::path(argv_[0]).parent_path();
        if (!parent.empty()) return parent.string();
    }
    return ".";
}

bool Session::load_snapshot(const std::string& path, std::string& error) {
    snapshot_frame_mark_ = frame_counter();
    if (!debug::load_state(path.c_str(), snapshot_context(), &error)) return false;
    tova_mod_audio_on_savestate_load();
    reset_after_load();
    last_presented_frame_ = snapshot_frame_mark_;
    return true;
}

void Session::reset_after_load() {
    // The resets that follow every savestate load: the frame counter continues from the restored frame,
    // the runtime's cycle counter starts again at 0, the fingerprint ring is emptied and the state epoch
    // moves on (restoring the timing context counts the epoch).
    RuntimeTimingContext timing;
    runtime_capture_timing_context(timing);
    timing.cycles = 0;
    timing.vblank_starts = snapshot_frame_mark_;
    timing.yielded_vblank_start = snapshot_frame_mark_;
    runtime_restore_timing_context(timing);
    runtime_fp_reset();
}

bool Session::load_starting_state() {
    if (args_.load_state.empty()) return true;
    std::string error;
    if (!load_snapshot(args_.load_state, error)) {
        std::fprintf(stderr, "[tovaquarn:runtime] --load-state \"%s\" failed: %s\n", args_.load_state.c_str(),
                     error.c_str());
        shut_runtime_down();
        return false;
    }
    std::printf("savestate_loaded path=\"%s\" pc=0x%08x frame=%llu\n", args_.load_state.c_str(), g_cpu.R[15],
                static_cast<unsigned long long>(frame_counter()));
    std::fflush(stdout);
    return true;
}

} // namespace tovaquarn
