// Firmware status of the launcher model: runs the verification callback (or an open check) and keeps the text.
#include "launcher/launcher_model_bios.h"

#include "launcher/launcher_model_jobs.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/launcher_text.h"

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
    if (!m.bios_in_use || m.job_running || !m.media_chosen) return false;
    if (m.rom_path[0] == '\0' || std::strcmp(m.rom_size_text, "--") == 0) return false;
    if (lm_disc_profile(&m) && !lm_disc_accepted(&m)) return false;
    if (m.settings.bios_path[0] == '\0') return false;
    return m.bios_needs_regen || !m.bios_verified;
}

namespace {

void clear_pending_and_prev(LauncherModel* m) {
    m->bios_pending_path[0] = '\0';
    m->bios_prev_path[0] = '\0';
    m->bios_prev_saved = 0;
}

// Stores an already absolute path (or clears it), forgets pending and previous, evaluates and persists.
void store_bios(LauncherModel* m, const std::string& path) {
    launcher_copy_text(m->settings.bios_path, path.c_str());
    clear_pending_and_prev(m);
    launcher_model_refresh_bios_status(m);
    lm_persist_setup_sidecars(m);
}

} // namespace

void launcher_model_set_bios_path(LauncherModel* model, const char* path) {
    if (model == nullptr) return;
    std::string abs = lm_absolute_path(path);
    if (abs.empty() && path != nullptr) abs = path;
    store_bios(model, abs);
}

void launcher_model_request_bios_path(LauncherModel* model, const char* path) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    std::string wanted = lm_absolute_path(path);
    if (wanted.empty() && path != nullptr) wanted = path;
    const char* current = m->settings.bios_path;
    if (current[0] == '\0' && wanted.empty()) return;
    if (lm_same_file(current, wanted.c_str())) return;
    if (m->bios_verify_fn == nullptr) {
        store_bios(m, wanted);
        return;
    }
    QuarnLauncherCBiosVerify result{};
    bool verified = false;
    bool needs_rebuild = false;
    std::string message;
    if (m->bios_verify_fn(wanted.c_str(), &result) == 0) {
        message = kBiosTextVerifyFailed;
        needs_rebuild = !wanted.empty();
    } else {
        verified = result.verified != 0;
        needs_rebuild = result.needs_rebuild != 0;
        message.assign(result.message, strnlen(result.message, sizeof result.message));
    }
    if (wanted.empty()) {
        if (!verified) {
            launcher_copy_text(m->bios_status_text, message.empty() ? kBiosTextVerifyFailed : message.c_str());
            return;
        }
        store_bios(m, wanted);
        return;
    }
    if (!needs_rebuild) {
        if (verified) {
            store_bios(m, wanted);
        } else {
            launcher_copy_text(m->bios_status_text, message.empty() ? kBiosTextVerifyFailed : message.c_str());
        }
        return;
    }
    launcher_copy_text(m->bios_pending_path, wanted.c_str());
    const std::string prompt = message.empty() ? kBiosTextNeedsRebuild : message;
    launcher_copy_text(m->bios_status_text, prompt.c_str());
    if (!m->wizard_open) {
        m->bios_confirm_open = 1;
        return;
    }
    if (!m->bios_prev_saved) {
        launcher_copy_text(m->bios_prev_path, m->settings.bios_path);
        m->bios_prev_saved = 1;
    }
    launcher_copy_text(m->settings.bios_path, wanted.c_str());
    launcher_model_refresh_bios_status(m);
    if (m->bios_status_text[0] == '\0') launcher_copy_text(m->bios_status_text, prompt.c_str());
}

void lm_restore_prev_bios(LauncherModel* model) {
    if (model == nullptr || !model->bios_prev_saved) return;
    launcher_copy_text(model->settings.bios_path, model->bios_prev_path);
    model->bios_prev_path[0] = '\0';
    model->bios_prev_saved = 0;
    launcher_model_refresh_bios_status(model);
    lm_persist_setup_sidecars(model);
}

void lm_forget_prev_bios(LauncherModel* model) {
    if (model == nullptr || !model->bios_prev_saved) return;
    model->bios_prev_path[0] = '\0';
    model->bios_prev_saved = 0;
    lm_persist_setup_sidecars(model);
}

void launcher_model_bios_confirm_accept(LauncherModel* model) {
    if (model == nullptr || model->job_running) return;
    LauncherModel* m = model;
    m->bios_confirm_open = 0;
    launcher_copy_text(m->bios_prev_path, m->settings.bios_path);
    launcher_copy_text(m->settings.bios_path, m->bios_pending_path);
    m->bios_pending_path[0] = '\0';
    m->bios_prev_saved = 1;
    launcher_model_refresh_bios_status(m);
    if (m->setup_wizard_offered) {
        lm_start_regeneration(m);
    } else {
        lm_restore_prev_bios(m);
        m->regen_from_wizard = 0;
    }
}

void launcher_model_bios_confirm_cancel(LauncherModel* model) {
    if (model == nullptr) return;
    model->bios_confirm_open = 0;
    model->bios_pending_path[0] = '\0';
    if (model->regen_from_wizard) {
        model->regen_from_wizard = 0;
        model->wizard_open = 1;
    }
    launcher_model_refresh_bios_status(model);
}

void launcher_model_bios_play_prompt(LauncherModel* model) {
    if (model != nullptr) model->bios_play_prompt_open = 1;
}

void launcher_model_bios_play_cancel(LauncherModel* model) {
    if (model != nullptr) model->bios_play_prompt_open = 0;
}

void launcher_model_bios_play_use_openbios(LauncherModel* model) {
    if (model == nullptr) return;
    model->bios_play_prompt_open = 0;
    launcher_model_request_bios_path(model, "");
}

void launcher_model_bios_play_generate(LauncherModel* model) {
    if (model == nullptr || model->job_running) return;
    model->bios_play_prompt_open = 0;
    lm_start_regeneration(model);
}

} // namespace tovaquarn
