// Firmware status of the launcher model: runs the verification callback (or an open check) and keeps the text.
#include "launcher/launcher_model_bios.h"


#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

void set_text(LauncherModel* m, const char* text) {
    std::snprintf(m->bios_status_text, sizeof m->bios_status_text, "%s", text);
}

// Copies the callback's message, which need not be terminated within its 160 bytes.
void set_message(LauncherModel* m, const QuarnLauncherCBiosVerify& r) {
    const size_t len = strnlen(r.message, sizeof r.message);
    std::snprintf(m->bios_status_text, sizeof m->bios_status_text, "%.*s", static_cast<int>(len), r.message);
}

} // namespace

void launcher_model_refresh_bios_status(LauncherModel* model) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    m->bios_verified = 0;
    m->bios_status_warn = 0;
    m->bios_needs_regen = 0;
    m->bios_status_text[0] = '\0';
    if (!m->bios_in_use) {
        m->bios_verified = 1;
        return;
    }
    const size_t path_len = strnlen(m->settings.bios_path, sizeof m->settings.bios_path);
    if (path_len == sizeof m->settings.bios_path) m->settings.bios_path[path_len - 1] = '\0';
    const char* path = m->settings.bios_path;
    if (path[0] == '\0') {
        if (m->bios_verify_fn == nullptr) {
            m->bios_verified = 1;
            set_text(m, kBiosTextBuiltIn);
            return;
        }
        m->bios_verify = QuarnLauncherCBiosVerify{};
        if (m->bios_verify_fn("", &m->bios_verify) == 0) {
            set_text(m, kBiosTextVerifyFailed);
            return;
        }
        m->bios_verified = m->bios_verify.verified != 0;
        m->bios_status_warn = m->bios_verify.warning != 0;
        set_message(m, m->bios_verify);
        if (m->bios_status_text[0] == '\0' && m->bios_verified) set_text(m, kBiosTextBuiltIn);
        return;
    }
    if (m->bios_verify_fn != nullptr) {
        m->bios_verify = QuarnLauncherCBiosVerify{};
        if (m->bios_verify_fn(path, &m->bios_verify) == 0) {
            set_text(m, kBiosTextVerifyFailed);
            return;
        }
        m->bios_verified = m->bios_verify.verified != 0;
        m->bios_status_warn = m->bios_verify.warning != 0;
        m->bios_needs_regen = m->bios_verify.needs_rebuild != 0;
        set_message(m, m->bios_verify);
        return;
    }
    if (std::FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        m->bios_verified = 1;
    } else {
        set_text(m, kBiosTextNotFound);
    }
}

bool launcher_model_bios_blocks_play(const LauncherModel* model) {
    if (model == nullptr) return false;
    const LauncherModel& m = *model;
    if (!m.bios_in_use || !m.media_chosen) return false;
    if (m.rom_path[0] == '\0' || std::strcmp(m.rom_size_text, "--") == 0) return false;
    if (m.settings.bios_path[0] == '\0') return false;
    return m.bios_needs_regen || !m.bios_verified;
}

} // namespace tovaquarn
