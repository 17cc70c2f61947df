// Background jobs of the launcher model: one worker thread at a time runs a host callback (disc
// preparation, rebuild, toolchain install, the two movie jobs) and the main thread polls its outcome.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Default job texts (the configuration may replace the configurable ones).
inline constexpr const char* kJobTextPrepare = "Preparing disc image…";
inline constexpr const char* kJobTextDiscReady = "Disc ready.";
inline constexpr const char* kJobTextSourcesReady = "Sources ready — starting build…";
inline constexpr const char* kJobTextBuild = "Building game…";
inline constexpr const char* kJobTextBuildDone = "Build complete.";
inline constexpr const char* kJobTextPgo = "Optimizing FMV (instrument → train → rebuild)…";
inline constexpr const char* kJobTextPgoDone = "FMV optimize complete.";
inline constexpr const char* kJobTextFmvTiming = "Regenerating sources and rebuilding…";
inline constexpr const char* kJobTextFmvTimingDone = "FMV timing applied.";
inline constexpr const char* kJobTextThreadFailed = "Failed to start prepare thread.";
inline constexpr const char* kJobTextToolsReady = "Build tools ready — continue with BIOS and disc.";

// Job kinds of the shared job record.
enum LauncherJobKind : int { kJobPrepareDisc = 0, kJobRebuild = 1, kJobToolchain = 2, kJobPgo = 3, kJobFmvTiming = 4 };

// Starts the disc preparation of `path` (selected first when it differs); needs a preparation callback.
// True when the worker started.
bool launcher_model_start_prepare_disc(LauncherModel* model, const char* path);
// Starts the rebuild of the chosen image; "Select a ROM before rebuilding." without one.
bool launcher_model_start_rebuild(LauncherModel* model);
// Movie-playback optimisation: the request opens its prompt (no job running, callback present); accept
// closes it and starts the job; cancel closes it.
void launcher_model_request_pgo_optimize(LauncherModel* model);
void launcher_model_pgo_confirm_accept(LauncherModel* model);
void launcher_model_pgo_confirm_cancel(LauncherModel* model);
// Movie-timing optimisation, the same way.
void launcher_model_request_fmv_timing_optimize(LauncherModel* model);
void launcher_model_fmv_timing_confirm_accept(LauncherModel* model);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel* model);
// Starts the toolchain job: mode 0 from `archive`, 1 install, 2 update, with the title and status given.
bool lm_start_toolchain_job(LauncherModel* model, int mode, const char* archive, const char* title,
                            const char* status);

// Once per frame while a job runs: advances the spinner, copies reported progress, and when the worker is
// done applies its outcome to the model.
void launcher_model_poll_prepare_disc(LauncherModel* model);

// The progress report handed to the callbacks: (job record, fraction, text); callable from any thread.
void prep_progress_cb(void* job, float fraction, const char* text);

} // namespace tovaquarn
