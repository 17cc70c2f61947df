// Where savestate slots and the suspend files of a cartridge live: beside the cartridge image.
#pragma once

#include <cstdint>
#include <string>

namespace tovaquarn {

// The image path with its extension replaced by ".state" and `slot` in decimal (game.tova, 3:
// game.state3; -1: game.state-1).
std::string slot_state_path(const std::string& rom_path, int32_t slot);
// The image path with its extension replaced by ".suspend.state" (the suspend snapshot).
std::string suspend_state_path(const std::string& rom_path);
// The image path with its extension replaced by ".suspend.pending" (the marker).
std::string suspend_pending_path(const std::string& rom_path);
// Writes the marker: `frame` in decimal and a line feed (created or truncated); false when it failed.
bool write_suspend_pending(const std::string& rom_path, uint64_t frame);
// Removes the marker; a missing file or a failed removal is ignored.
void clear_suspend_pending(const std::string& rom_path);
// Moves a refused suspend snapshot aside to its path + ".rejected" (replacing an older one), so it is
// neither retried nor lost; returns the new path, or empty text when the move failed.
std::string set_aside_suspend_state(const std::string& rom_path);

} // namespace tovaquarn
