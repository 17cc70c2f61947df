// The footer's reason for a disabled PLAY (draw_footer itself is declared with the pages).
#pragma once

#include "launcher/launcher_model.h"

#include <cstddef>

namespace tovaquarn {

// Writes the tooltip of a disabled PLAY into `out` (cut to `size`): the firmware request when the
// firmware is needed and unverified, "Select a verified %s first" for an unaccepted disc, the setup job
// note while a job runs on a readable file, else "Select a valid %s first"; %s is the media noun ("ROM").
void launcher_play_blocked_tip(const LauncherModel& model, char* out, size_t size);

// The mod host's launch step before the game starts: true when there is no host table or no
// prepare_launch, or when prepare_launch accepts the effective game path; on a refusal the host's reason
// (or "The mod operation failed.") goes to the model's status_text and the result is false.
bool launcher_mod_launch_step(LauncherModel* model);

} // namespace tovaquarn
