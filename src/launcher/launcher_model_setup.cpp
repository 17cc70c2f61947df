// Play and setup-wizard predicates, the firmware regeneration start, finishing the setup and the toolchain
// step of the launcher model.
#include "launcher/launcher_model_setup.h"

#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_jobs.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_text.h"

#include <cstring>

namespace tovaquarn {
namespace {

bool image_known(const LauncherModel& m) {
    return m.media_chosen && m.rom_path[0] != '\0' && std::strcmp(m.rom_size_text, "--") != 0;
}

bool has_prepare(const LauncherModel& m) {
    return m.setup.prepare_fn != nullptr || m.setup.prepare_progress_fn != nullptr;
}

bool discs_all_ready(const LauncherModel& m) {
    const int count = launcher_model_disc_count(&m);
    return count < 2 || launcher_model_discs_ready_count(&m) == count;
}

bool update_pending(const LauncherModel& m) {
    return m.toolchain_update_available && !m.toolchain_keep_current;
}

bool regen_wanted(const LauncherModel& m) {
    return m.setup_wizard_offered && m.bios_in_use && m.settings.bios_path[0] != '\0' && m.bios_needs_regen;
}

} // namespace

bool lm_disc_profile(const LauncherModel* model) {
    return model != nullptr && model->profile != nullptr && model->profile->media_is_disc;
}

bool lm_disc_accepted(const LauncherModel* model) {
    return model != nullptr && model->disc_verdict != 0 && model->disc_verdict != 3;
}

bool launcher_model_can_launch(const LauncherModel* model) {
    if (model == nullptr) return false;
    const LauncherModel& m = *model;
    if (!image_known(m) || !lm_file_readable(m.rom_path)) return false;
    if (m.rom_patch_offered && m.settings.rom_patch_enabled && m.settings.rom_patch_path[0] == '\0') return false;
    if (lm_disc_profile(&m)) {
        if (!lm_disc_accepted(&m)) return false;
    } else if (!lm_configured_checks_pass(&m)) {
        return false;
    }
    if (m.bios_in_use && !m.bios_verified) return false;
    return !m.job_running;
}

bool launcher_model_netplay_disc_ok(const LauncherModel* model) {
    if (model == nullptr || !model->netplay_enabled) return false;
    if (!lm_disc_profile(model)) return true;
    return model->media_chosen && model->disc_verdict == 1 && model->disc_compatible;
}

bool launcher_model_setup_media_confirm_only(const LauncherModel* model) {
    return model != nullptr && model->setup_wizard_offered && !model->setup.build_required && has_prepare(*model);
}

bool launcher_model_setup_needs_bios_regen(const LauncherModel* model) {
    return model != nullptr && regen_wanted(*model);
}

const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* model) {
    if (model == nullptr || !regen_wanted(*model)) return nullptr;
    const LauncherModel& m = *model;
    if (m.job_running) return kRegenBlockJob;
    if (!has_prepare(m)) return kRegenBlockNoGenerate;
    if (!image_known(m)) return kRegenBlockNoImage;
    if (!discs_all_ready(m)) return kRegenBlockDiscs;
    if (lm_disc_profile(&m) && !lm_disc_accepted(&m)) return kRegenBlockDisc;
    return nullptr;
}

bool launcher_model_can_start_bios_regen(const LauncherModel* model) {
    return model != nullptr && regen_wanted(*model) && launcher_model_setup_bios_regen_blocker(model) == nullptr;
}

void launcher_model_setup_start_bios_regen(LauncherModel* model) {
    if (!launcher_model_can_start_bios_regen(model)) return;
    if (model->wizard_open) model->regen_from_wizard = 1;
    lm_start_regeneration(model);
}

void lm_start_regeneration(LauncherModel* model) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    if (!m->setup_wizard_offered) {
        lm_restore_prev_bios(m);
        return;
    }
    m->wizard_open = 0;
    m->bios_confirm_open = 0;
    m->bios_play_prompt_open = 0;
    if (m->setup.toolchain_step) {
        if (m->setup.toolchain_check_fn != nullptr && m->setup.toolchain_check_fn() != 0) m->toolchain_ready = 1;
        if (!m->toolchain_ready) {
            if (m->regen_from_wizard || m->setup.build_required) {
                m->wizard_open = 1;
                m->wizard_step = 0;
            } else {
                lm_restore_prev_bios(m);
            }
            return;
        }
    }
    if (m->media_chosen && has_prepare(*m)) {
        lm_persist_setup_sidecars(m);
        if (launcher_model_start_prepare_disc(m, m->rom_path)) return;
        // The job could not start: a regeneration that cannot start gives the previous firmware back.
    }
    lm_restore_prev_bios(m);
    m->wizard_open = 1;
    m->wizard_step = 1;
    m->regen_from_wizard = 0;
}

bool launcher_model_can_finish_setup(const LauncherModel* model) {
    if (model == nullptr) return false;
    const LauncherModel& m = *model;
    // A chosen file that cannot be read (size text "--") is shown as "Needed" and does not finish setup.
    if (m.job_running || !image_known(m)) return false;
    if (m.bios_in_use && !m.bios_verified) return false;
    if (!discs_all_ready(m)) return false;
    if (m.setup.build_required && !m.build_done) return false;
    if (lm_disc_profile(&m)) {
        if (!lm_disc_accepted(&m)) return false;
        if (m.netplay_enabled && !m.disc_compatible) return false;
    }
    return true;
}

void launcher_model_finish_setup(LauncherModel* model) {
    if (!launcher_model_can_finish_setup(model)) return;
    lm_persist_setup_sidecars(model);
    model->wizard_open = 0;
    model->job_status_text[0] = '\0';
    model->job_error_text[0] = '\0';
    model->media_error[0] = '\0';
}

bool launcher_model_can_advance_toolchain(const LauncherModel* model) {
    if (model == nullptr) return false;
    const LauncherModel& m = *model;
    if (!m.setup.toolchain_step) return true;
    if (m.job_running) return false;
    if (m.toolchain_ready && !update_pending(m)) return true;
    return m.toolchain_auto_download || m.toolchain_zip_path[0] != '\0';
}

void launcher_model_skip_toolchain_update(LauncherModel* model) {
    if (model == nullptr || !model->setup.toolchain_step || !model->toolchain_ready ||
        !model->toolchain_update_available)
        return;
    model->toolchain_keep_current = 1;
    launcher_copy_text(model->job_status_text, kSetupTextKeepToolchain);
    model->wizard_step = 1;
    model->job_error_text[0] = '\0';
}

void launcher_model_start_ensure_toolchain(LauncherModel* model) {
    if (model == nullptr || model->job_running) return;
    LauncherModel* m = model;
    if (!m->setup.toolchain_step) {
        m->toolchain_ready = 1;
        m->wizard_step = 1;
        return;
    }
    const bool pending = update_pending(*m);
    if (!pending && (m->toolchain_ready ||
                     (m->setup.toolchain_check_fn != nullptr && m->setup.toolchain_check_fn() != 0))) {
        m->toolchain_ready = 1;
        launcher_copy_text(m->job_status_text, kSetupTextExistingToolchain);
        m->wizard_step = 1;
        m->job_error_text[0] = '\0';
        return;
    }
    if (m->setup.toolchain_install_fn == nullptr) {
        launcher_copy_text(m->job_error_text, kSetupTextNoToolchainInstall);
        return;
    }
    const char* title = pending ? "Updating build tools…" : "Installing build tools…";
    if (m->toolchain_auto_download) {
        lm_start_toolchain_job(m, pending ? 2 : 1, nullptr, title,
                               pending ? "Downloading toolchain update…" : "Downloading portable cmake/clang…");
    } else if (m->toolchain_zip_path[0] != '\0') {
        lm_start_toolchain_job(m, 0, m->toolchain_zip_path, title, "Installing toolchain from zip…");
    } else {
        launcher_copy_text(m->job_error_text, kSetupTextPickToolchainZip);
    }
}

void lm_setup_init(LauncherModel* model) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    m->job_progress = -1.0f;
    m->job_spinner = 0.0f;
    m->wizard_open = 0;
    m->wizard_step = m->setup.toolchain_step ? 0 : 1;
    if (m->setup_wizard_offered && !launcher_model_can_finish_setup(m)) m->wizard_open = 1;
}

} // namespace tovaquarn
