// Scripted launcher runs: ZUR_SCRIPT holds ";"-separated commands, one executed per frame (pages, player,
// captures, window size, clicks, keys, text, waits, PNG screenshots, quit). Main thread only.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/launcher_platform.h"

namespace tovaquarn {

constexpr int kLauncherScriptMaxCommands = 64;
constexpr int kLauncherScriptBytes = 2048;

// Reads ZUR_SCRIPT and loads it (see launcher_debug_load_script); prints "[dbg] script: N commands" to standard
// error when it holds at least one command.
void launcher_debug_init();
// Loads a script text: cut to 2,047 bytes, split at ";", leading spaces skipped, empty pieces dropped, at
// most 64 commands kept. Returns the number of commands; the script is active when that is above 0.
int launcher_debug_load_script(const char* text);
// True while a script with at least one command is loaded.
bool launcher_debug_active();
// Command `i` of the loaded script, or null out of range.
const char* launcher_debug_command(int i);
// Executes at most one command per call (once per frame, after rendering, before presenting); after the last
// command the model's exit action becomes quit (2). Unknown commands print "[dbg] unknown command: ..." and
// are skipped.
void launcher_debug_step(LauncherPlatform* platform, LauncherModel* model);

} // namespace tovaquarn
