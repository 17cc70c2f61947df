// Firmware of the launcher model: the verification step, choosing a firmware file, and the prompts shown
// when a chosen retail firmware is not compiled into the running build.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Status texts shown under the firmware choice.
inline constexpr const char* kBiosTextBuiltIn = "Using OpenBIOS.";
inline constexpr const char* kBiosTextVerifyFailed = "BIOS verification failed.";
inline constexpr const char* kBiosTextNotFound = "BIOS file not found.";
inline constexpr const char* kBiosTextNeedsRebuild =
    "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use OpenBIOS).";

// Re-evaluates bios_verified/bios_status_warn/bios_needs_regen/bios_status_text from the settings' firmware
// path, calling the configuration's verification callback when one is present; a null model is ignored.
void launcher_model_refresh_bios_status(LauncherModel* model);

// True when the firmware is in use, no job runs, an image with a known size is chosen (on a disc profile an
// accepted one), a firmware path is set and that firmware is unverified or needs a rebuild (Play then shows
// the firmware prompt); false for a null model.
bool launcher_model_bios_blocks_play(const LauncherModel* model);

// Stores the absolute form of `path` (null or empty clears it), forgets the pending and previous paths,
// re-evaluates the status and writes the setup sidecars.
void launcher_model_set_bios_path(LauncherModel* model, const char* path);
// What the firmware picker and "Use OpenBIOS" call: verifies the new path (empty = the built-in firmware);
// stores a verified one, shows the refusal of an unverified one, and holds one that needs a rebuild as
// pending (the confirmation prompt, or inside the wizard the tentative choice with the previous path kept).
// The same file as the current one (same text, or the same file reached another way) changes nothing.
void launcher_model_request_bios_path(LauncherModel* model, const char* path);
// Accepts the pending firmware of the prompt (only while no job runs); without the setup wizard the
// previous path comes back at once, since nothing can rebuild the game.
void launcher_model_bios_confirm_accept(LauncherModel* model);
// Closes the prompt and forgets the pending path; reopens the wizard when it asked.
void launcher_model_bios_confirm_cancel(LauncherModel* model);
// The firmware prompt raised by Play: open, close, switch to the built-in firmware, or regenerate.
void launcher_model_bios_play_prompt(LauncherModel* model);
void launcher_model_bios_play_cancel(LauncherModel* model);
void launcher_model_bios_play_use_openbios(LauncherModel* model);
void launcher_model_bios_play_generate(LauncherModel* model);

// Puts the saved previous firmware path back (when one is saved), re-evaluates and writes the sidecars.
void lm_restore_prev_bios(LauncherModel* model);
// Forgets a saved previous firmware path (the current one stays) and writes the sidecars.
void lm_forget_prev_bios(LauncherModel* model);

} // namespace tovaquarn
