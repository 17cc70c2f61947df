// The footer's reason for a disabled PLAY (draw_footer itself is declared with the pages).
#pragma once

#include "launcher/launcher_model.h"

#include <cstddef>

namespace tovaquarn {

// Writes the tooltip of a disabled PLAY into `out` (cut to `size`): the firmware request when the
// firmware is needed and unverified, "Select a verified %s first" for an unaccepted disc, the setup job
// note while a job runs on a readable file, else "Select a valid %s first"; %s is the media noun ("ROM").
void launcher_play_blocked_tip(const LauncherModel& model, char* out, size_t size);

} // namespace tovaquarn
