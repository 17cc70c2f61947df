// Pick requests: native dialogs through the platform layer, the built-in browser as fallback, and the
// request builders for game and firmware files.
#include "launcher/screens/pick.h"

#include "launcher/launcher_picker.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/launch_ops.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tovaquarn {

bool g_native_picker_failed = false;

namespace {

char g_pick_buf[512];

bool is_regular_file(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

void ui_pick(LauncherModel* model, PickRequest request) {
    if (launcher_native_file_picker_available()) {
        std::vector<const char*> patterns;
        for (const std::string& p : request.patterns)
            patterns.push_back(p.c_str());
        const char* title = request.title.empty() ? nullptr : request.title.c_str();
        const char* label = request.filter_label.empty() ? nullptr : request.filter_label.c_str();
        const char* const* list = patterns.empty() ? nullptr : patterns.data();
        const int count = static_cast<int>(patterns.size());
        int result = -1;
        g_pick_buf[0] = '\0';
        if (request.kind == 0) {
            result = launcher_try_pick_file(title, list, count, label, g_pick_buf, sizeof g_pick_buf);
        } else if (request.kind == 1) {
            result = launcher_try_pick_save_file(title, list, count, label, g_pick_buf, sizeof g_pick_buf);
        } else if (request.kind == 2) {
            result = launcher_try_pick_folder(title, g_pick_buf, sizeof g_pick_buf);
        }
        if (result == 1 || result == 0) {
            if (request.on_done) request.on_done(result == 1 ? g_pick_buf : nullptr);
            return;
        }
        g_native_picker_failed = true;
    }
    open_builtin_picker(model, std::move(request));
}

void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  PickDone on_done) {
    PickRequest request;
    request.kind = 0;
    request.title = title != nullptr ? title : "";
    request.patterns = std::move(patterns);
    request.filter_label = filter_label != nullptr ? filter_label : "";
    request.on_done = std::move(on_done);
    ui_pick(model, std::move(request));
}

void ui_pick_folder(LauncherModel* model, const char* title, PickDone on_done) {
    PickRequest request;
    request.kind = 2;
    request.title = title != nullptr ? title : "";
    request.on_done = std::move(on_done);
    ui_pick(model, std::move(request));
}

PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* label, bool in_wizard) {
    PickRequest request;
    request.kind = 0;
    request.title = title != nullptr && title[0] != '\0' ? title : "Select game file";
    for (int i = 0; patterns != nullptr && i < count; ++i)
        if (patterns[i] != nullptr) request.patterns.emplace_back(patterns[i]);
    if (label != nullptr) request.filter_label = label;
    const char* hint = std::getenv("QUARN_DISC_HINT");
    if (model != nullptr && is_regular_file(model->rom_path)) {
        request.start_path = model->rom_path;
    } else if (hint != nullptr && is_regular_file(hint)) {
        request.start_path = hint;
    }
    request.in_wizard = in_wizard;
    return request;
}

void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* label, bool in_wizard) {
    PickRequest request = rom_pick_request(model, title, patterns, count, label, in_wizard);
    request.on_done = [model](const char* path) {
        if (path != nullptr) launcher_model_set_rom(model, path);
    };
    ui_pick(model, std::move(request));
}

void request_bios_picker(LauncherModel* model, const char* title, bool in_wizard) {
    PickRequest request;
    request.kind = 0;
    request.title = title != nullptr && title[0] != '\0' ? title : "Select BIOS file";
    request.patterns = {"*.bin", "*.rom"};
    request.filter_label = "BIOS image (.bin .rom)";
    if (model != nullptr && model->settings.bios_path[0] != '\0') request.start_path = model->settings.bios_path;
    request.in_wizard = in_wizard;
    request.on_done = [model](const char* path) {
        if (path != nullptr) launcher_model_request_bios_path(model, path);
    };
    ui_pick(model, std::move(request));
}

} // namespace tovaquarn
