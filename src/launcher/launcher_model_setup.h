// Play and setup-wizard predicates of the launcher model, the regeneration start, finishing the setup and
// the toolchain step.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Texts of the setup steps.
inline constexpr const char* kSetupTextKeepToolchain = "Keeping current toolchain — continue with BIOS and disc.";
inline constexpr const char* kSetupTextExistingToolchain = "Using existing portable toolchain.";
inline constexpr const char* kSetupTextNoToolchainInstall = "Toolchain install is not available in this build.";
inline constexpr const char* kSetupTextPickToolchainZip =
    "Select a cmake-clang-v1 toolchain zip, or enable automatic download.";
// Reasons the firmware regeneration cannot start, in the order they are tested.
inline constexpr const char* kRegenBlockJob = "Wait for the current job to finish";
inline constexpr const char* kRegenBlockNoGenerate = "Generate is unavailable (project/SDK not found)";
inline constexpr const char* kRegenBlockNoImage = "Select a disc image first";
inline constexpr const char* kRegenBlockDiscs = "Locate every disc of the set first";
inline constexpr const char* kRegenBlockDisc = "Disc image not accepted";

// True when the game may start: an image with a known size is chosen and still readable, an enabled patch
// has a patch file, the image passed every configured check (a disc profile: the disc is accepted), the
// firmware (when in use) is verified, and no job runs.
bool launcher_model_can_launch(const LauncherModel* model);
// Online play: off -> false; cartridge profiles -> true; disc profiles need an accepted, compatible disc.
bool launcher_model_netplay_disc_ok(const LauncherModel* model);

// Wizard on, no build required and a disc-preparation callback present.
bool launcher_model_setup_media_confirm_only(const LauncherModel* model);
// Wizard on, firmware in use and set, and it needs a rebuild.
bool launcher_model_setup_needs_bios_regen(const LauncherModel* model);
// Null unless a firmware regeneration is wanted (as above); then the first reason it cannot start, or null.
const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* model);
// A regeneration is wanted and nothing blocks it.
bool launcher_model_can_start_bios_regen(const LauncherModel* model);
// Starts the regeneration when it can (remembering that the wizard asked, when it is open).
void launcher_model_setup_start_bios_regen(LauncherModel* model);
// No job runs, a readable image is chosen, the firmware (when in use) is verified, every disc of a set is ready, a
// required build is done, and a disc profile's disc is accepted (and compatible with online play on).
bool launcher_model_can_finish_setup(const LauncherModel* model);
// When setup can finish: writes the sidecars, closes the wizard and clears the job status and error texts.
void launcher_model_finish_setup(LauncherModel* model);
// Whether the toolchain step's Next may be pressed.
bool launcher_model_can_advance_toolchain(const LauncherModel* model);
// Keeps the installed toolchain for this run and moves to the firmware-and-image step.
void launcher_model_skip_toolchain_update(LauncherModel* model);
// Makes sure a toolchain exists: moves on when one does, else starts the install or update job.
void launcher_model_start_ensure_toolchain(LauncherModel* model);

// The regeneration start shared by the prompt's accept, the wizard and the Play prompt.
void lm_start_regeneration(LauncherModel* model);
// Start-up of the wizard fields: opens the wizard (at the toolchain step when it has one) while the
// wizard is offered and setup cannot finish yet.
void lm_setup_init(LauncherModel* model);
// The profile's media is a disc.
bool lm_disc_profile(const LauncherModel* model);
// A disc profile's disc verdict is neither "not inspected" (0) nor "not accepted" (3).
bool lm_disc_accepted(const LauncherModel* model);

} // namespace tovaquarn
