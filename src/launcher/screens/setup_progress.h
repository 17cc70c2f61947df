// The setup progress prompt: a small modal that names the running background job, shows its latest status
// (at most two lines) and a progress bar, and its error line.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tovaquarn {

// Name of the prompt's popup.
inline constexpr const char* kSetupProgressPopup = "Setup progress";

// Opens, places and draws the "Setup progress" popup while a job runs.
void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme& theme);
// The prompt's contents, for a caller that began the popup itself.
void draw_setup_progress_contents(LauncherModel* model, const LauncherTheme& theme);

// The heading: the job title, else the configured prepare label, else "Setup".
std::string setup_progress_heading(const LauncherModel* model);
// True for a status shown as a warning: it begins with "WARNING" or contains "Do not close" or "DO NOT".
bool setup_status_is_warning(const char* status);
// The longest prefix length of `text` (never inside a UTF-8 character) whose "<prefix>…" passes `fits`,
// found by the binary search over byte lengths; the caller first checks that the whole text does not fit.
size_t setup_status_fit_prefix(const std::string& text, const std::function<bool(const std::string&)>& fits);

} // namespace tovaquarn
