// The launcher's background job: the shared job record with its lock, the worker thread that runs one host
// callback, the progress report, and the per-frame poll that applies the outcome to the model.
#include "launcher/launcher_model_jobs.h"

#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_text.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace tovaquarn {
namespace {

// The one job of the process. The worker writes output, message and success before it sets `done`
// (release); the main thread reads them only after it saw `done` (acquire) under the lock.
struct PrepJob {
    const LauncherModel* owner = nullptr; // null once the outcome was taken
    char input[512] = {};
    char output[512] = {};
    char message[256] = {};
    char progress_text[256] = {};
    char archive[512] = {};
    float progress = -1.0f;
    int kind = 0;
    int mode = 0;
    int success = 0;
    std::atomic<int> done{0};
    int progress_updated = 0;
    QuarnLauncherCSetup setup{}; // the callbacks, copied so that the worker never reads the model
};

PrepJob g_prep_job;
std::mutex g_prep_lock;

const char* text_or(const char* text, const char* fallback) {
    return text != nullptr && text[0] != '\0' ? text : fallback;
}

void prep_thread_main(PrepJob* job) {
    job->output[0] = '\0';
    job->message[0] = '\0';
    job->success = 0;
    const QuarnLauncherCSetup& s = job->setup;
    const int out_size = static_cast<int>(sizeof job->output);
    const int msg_size = static_cast<int>(sizeof job->message);
    QuarnLauncherJobFn fn = nullptr;
    const char* missing = nullptr;
    switch (job->kind) {
    case kJobPrepareDisc:
        if (s.prepare_progress_fn == nullptr && s.prepare_fn != nullptr) {
            job->success = s.prepare_fn(job->input, job->output, out_size, job->message, msg_size) != 0;
        } else {
            fn = s.prepare_progress_fn;
            missing = "No prepare callback.";
        }
        break;
    case kJobRebuild:
        fn = s.rebuild_fn;
        missing = "No rebuild callback.";
        break;
    case kJobPgo:
        fn = s.pgo_fn;
        missing = "No PGO optimize callback.";
        break;
    case kJobFmvTiming:
        fn = s.fmv_timing_fn;
        missing = "No FMV timing optimize callback.";
        break;
    case kJobToolchain:
        if (s.toolchain_install_fn == nullptr) {
            launcher_copy_text(job->message, "No toolchain ensure callback.");
        } else {
            job->success = s.toolchain_install_fn(job->mode, job->archive[0] != '\0' ? job->archive : nullptr,
                                                  job->message, msg_size, prep_progress_cb, job) != 0;
            if (job->success) launcher_copy_text(job->output, "ok");
        }
        break;
    default:
        break;
    }
    if (fn != nullptr) {
        job->success = fn(job->input, job->output, out_size, job->message, msg_size, prep_progress_cb, job) != 0;
    } else if (missing != nullptr) {
        launcher_copy_text(job->message, missing);
    }
    // Callbacks may leave the buffers unterminated; the poll copies them bounded, but terminate anyway.
    job->output[sizeof job->output - 1] = '\0';
    job->message[sizeof job->message - 1] = '\0';
    job->done.store(1, std::memory_order_release);
}

bool callback_present(const QuarnLauncherCSetup& s, int kind) {
    switch (kind) {
    case kJobPrepareDisc: return s.prepare_fn != nullptr || s.prepare_progress_fn != nullptr;
    case kJobRebuild: return s.rebuild_fn != nullptr;
    case kJobPgo: return s.pgo_fn != nullptr;
    case kJobFmvTiming: return s.fmv_timing_fn != nullptr;
    case kJobToolchain: return s.toolchain_install_fn != nullptr;
    default: return false;
    }
}

// The common start: refused while a job runs (in this model or, with the shared record, in any) or the
// callback is missing.
bool start_job(LauncherModel* m, int kind, const char* input, int mode, const char* archive, const char* title,
               const char* status) {
    if (m->job_running || !callback_present(m->setup, kind)) return false;
    {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        if (g_prep_job.owner != nullptr) return false;
        PrepJob& job = g_prep_job;
        job.owner = m;
        std::memset(job.input, 0, sizeof job.input);
        std::memset(job.output, 0, sizeof job.output);
        std::memset(job.message, 0, sizeof job.message);
        std::memset(job.progress_text, 0, sizeof job.progress_text);
        std::memset(job.archive, 0, sizeof job.archive);
        launcher_copy_text(job.input, input);
        launcher_copy_text(job.archive, archive);
        job.progress = -1.0f;
        job.kind = kind;
        job.mode = mode;
        job.success = 0;
        job.done.store(0, std::memory_order_relaxed);
        job.progress_updated = 0;
        job.setup = m->setup;
    }
    m->job_running = 1;
    m->job_spinner = 0.0f;
    m->job_progress = -1.0f;
    launcher_copy_text(m->job_title, title);
    m->job_error_text[0] = '\0';
    launcher_copy_text(m->job_status_text, status);
    try {
        std::thread(prep_thread_main, &g_prep_job).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        g_prep_job.owner = nullptr;
        m->job_running = 0;
        launcher_copy_text(m->job_error_text, kJobTextThreadFailed);
        m->job_status_text[0] = '\0';
        return false;
    }
    return true;
}

bool require_image(LauncherModel* m, const char* refusal) {
    if (m->media_chosen && m->rom_path[0] != '\0') return true;
    launcher_copy_text(m->job_error_text, refusal);
    return false;
}

struct BuildTexts {
    const char* done;
    const char* restarting;
    const char* failed;
};

BuildTexts build_texts(const LauncherModel& m, int kind) {
    switch (kind) {
    case kJobPgo:
        return {text_or(m.setup.pgo_done_text, kJobTextPgoDone), "FMV optimize complete — restarting…",
                "FMV optimize failed."};
    case kJobFmvTiming:
        return {text_or(m.setup.fmv_timing_done_text, kJobTextFmvTimingDone), "FMV timing applied — restarting…",
                "FMV timing apply failed."};
    default:
        return {text_or(m.setup.build_done_text, kJobTextBuildDone), "Build complete — restarting…",
                "Rebuild failed."};
    }
}

void apply_outcome(LauncherModel* m, int kind, bool success, const std::string& output, const std::string& message) {
    if (kind == kJobToolchain) {
        m->job_title[0] = '\0';
        if (success) {
            m->toolchain_keep_current = 0;
            m->toolchain_ready = 1;
            m->toolchain_update_available = 0;
            launcher_copy_text(m->job_status_text, kJobTextToolsReady);
            m->wizard_step = 1;
            m->job_error_text[0] = '\0';
        } else {
            m->job_status_text[0] = '\0';
            launcher_copy_text(m->job_error_text, message.empty() ? "Toolchain install failed." : message.c_str());
        }
        return;
    }
    if (success && !output.empty()) {
        if (kind == kJobPrepareDisc) {
            launcher_model_set_rom(m, output.c_str());
            m->job_error_text[0] = '\0';
            if (m->setup.build_after_prepare && m->setup.rebuild_fn != nullptr) {
                launcher_copy_text(m->job_status_text, text_or(m->setup.disc_ready_text, kJobTextSourcesReady));
                start_job(m, kJobRebuild, m->rom_path, 0, nullptr, "", text_or(m->setup.build_text, kJobTextBuild));
                return;
            }
            lm_forget_prev_bios(m);
            m->regen_from_wizard = 0;
            m->build_done = 1;
            launcher_copy_text(m->job_status_text, text_or(m->setup.disc_ready_text, kJobTextDiscReady));
            return;
        }
        const BuildTexts texts = build_texts(*m, kind);
        launcher_copy_text(m->built_exe_path, output.c_str());
        lm_forget_prev_bios(m);
        m->regen_from_wizard = 0;
        lm_persist_setup_sidecars(m);
        m->build_done = 1;
        launcher_copy_text(m->job_status_text, texts.done);
        m->job_error_text[0] = '\0';
        if (m->setup.restart_after_build) {
            launcher_copy_text(m->job_status_text, texts.restarting);
            m->exit_action = kExitRelaunch;
        }
        return;
    }
    lm_restore_prev_bios(m);
    m->job_status_text[0] = '\0';
    const char* fallback = kind == kJobPrepareDisc ? "Disc prepare failed." : build_texts(*m, kind).failed;
    launcher_copy_text(m->job_error_text, message.empty() ? fallback : message.c_str());
    if (m->regen_from_wizard || m->setup.build_required) {
        m->wizard_open = 1;
        m->wizard_step = 1;
    }
    m->regen_from_wizard = 0;
}

} // namespace

void prep_progress_cb(void* job, float fraction, const char* text) {
    if (job == nullptr) return;
    PrepJob* j = static_cast<PrepJob*>(job);
    std::lock_guard<std::mutex> lock(g_prep_lock);
    j->progress = fraction;
    if (text != nullptr && text[0] != '\0') launcher_copy_text(j->progress_text, text);
    j->progress_updated = 1;
}

bool launcher_model_start_prepare_disc(LauncherModel* model, const char* path) {
    if (model == nullptr || path == nullptr || path[0] == '\0') return false;
    if (model->job_running || !callback_present(model->setup, kJobPrepareDisc)) return false;
    if (std::strcmp(path, model->rom_path) != 0) {
        const std::string chosen = path; // set_rom may be handed rom_path's own buffer later
        launcher_model_set_rom(model, chosen.c_str());
        lm_persist_setup_sidecars(model);
    }
    return start_job(model, kJobPrepareDisc, model->rom_path, 0, nullptr, "",
                     text_or(model->setup.prepare_text, kJobTextPrepare));
}

bool launcher_model_start_rebuild(LauncherModel* model) {
    if (model == nullptr || model->job_running || model->setup.rebuild_fn == nullptr) return false;
    if (!require_image(model, "Select a ROM before rebuilding.")) return false;
    return start_job(model, kJobRebuild, model->rom_path, 0, nullptr, "",
                     text_or(model->setup.build_text, kJobTextBuild));
}

void launcher_model_request_pgo_optimize(LauncherModel* model) {
    if (model != nullptr && !model->job_running && model->setup.pgo_fn != nullptr) model->pgo_confirm_open = 1;
}

void launcher_model_pgo_confirm_accept(LauncherModel* model) {
    if (model == nullptr) return;
    model->pgo_confirm_open = 0;
    if (model->job_running || model->setup.pgo_fn == nullptr) return;
    if (!require_image(model, "Select a disc image before optimizing FMV.")) return;
    start_job(model, kJobPgo, model->rom_path, 0, nullptr, "Optimize FMV Playback",
              text_or(model->setup.pgo_text, kJobTextPgo));
}

void launcher_model_pgo_confirm_cancel(LauncherModel* model) {
    if (model != nullptr) model->pgo_confirm_open = 0;
}

void launcher_model_request_fmv_timing_optimize(LauncherModel* model) {
    if (model != nullptr && !model->job_running && model->setup.fmv_timing_fn != nullptr)
        model->fmv_timing_confirm_open = 1;
}

void launcher_model_fmv_timing_confirm_accept(LauncherModel* model) {
    if (model == nullptr) return;
    model->fmv_timing_confirm_open = 0;
    if (model->job_running || model->setup.fmv_timing_fn == nullptr) return;
    if (!require_image(model, "Select a disc image before applying FMV timing.")) return;
    start_job(model, kJobFmvTiming, model->rom_path, 0, nullptr, "Apply FMV Timing Opt",
              text_or(model->setup.fmv_timing_text, kJobTextFmvTiming));
}

void launcher_model_fmv_timing_confirm_cancel(LauncherModel* model) {
    if (model != nullptr) model->fmv_timing_confirm_open = 0;
}

bool lm_start_toolchain_job(LauncherModel* model, int mode, const char* archive, const char* title,
                            const char* status) {
    if (model == nullptr) return false;
    return start_job(model, kJobToolchain, "", mode, archive, title, status);
}

void launcher_model_poll_prepare_disc(LauncherModel* model) {
    if (model == nullptr || !model->job_running) return;
    model->job_spinner += 0.02f;
    if (model->job_spinner > 1.0f) model->job_spinner = 0.0f;
    int kind = 0;
    bool success = false;
    std::string output, message;
    {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        PrepJob& job = g_prep_job;
        if (job.owner != model) return;
        if (job.progress_updated) {
            if (job.progress >= 0.0f) model->job_progress = job.progress;
            if (job.progress_text[0] != '\0') launcher_copy_text(model->job_status_text, job.progress_text);
            job.progress_updated = 0;
        }
        if (job.done.load(std::memory_order_acquire) == 0) return;
        kind = job.kind;
        success = job.success != 0;
        output.assign(job.output, strnlen(job.output, sizeof job.output - 1));
        message.assign(job.message, strnlen(job.message, sizeof job.message - 1));
        job.owner = nullptr;
    }
    model->job_running = 0;
    model->job_progress = -1.0f;
    apply_outcome(model, kind, success, output, message);
}

} // namespace tovaquarn
