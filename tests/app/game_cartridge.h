// A game-shaped synthetic cartridge for the end-to-end runs: the game's start-up code assembled from its
// steps, the words and tables that the start-up code, the main routine's loop and the routines it reaches
// read, the interrupt handler, and stand-ins for the routines of subsystems that have no host function yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn::test::game_cart {

// Work-RAM variables the cartridge's words point the routines at.
inline constexpr uint32_t kMainGameMode = 0x03000BDE;
inline constexpr uint32_t kInterruptCode = 0x03000BE8; // the handler's RAM copy
inline constexpr uint32_t kFrameCounter8 = 0x03001A02;
inline constexpr uint32_t kFrameCounter16 = 0x03001A04;
inline constexpr uint32_t kInterruptFlags = 0x03001A06;
inline constexpr uint32_t kVBlankSecond = 0x03001A0A;
inline constexpr uint32_t kVectorWord = 0x03007FFC;
// Where the handler sits in the cartridge and how many bytes initialisation copies to RAM.
inline constexpr uint32_t kCartridgeHandler = 0x08000104;
inline constexpr uint32_t kHandlerCopyBytes = 0x200;

// Thumb routines of other subsystems on the main loop's path, as "MOVS r0, #0; BX lr" stand-ins that the
// interpreter runs: the save-memory check, the sound start-up and the title stub.
std::vector<uint32_t> stand_in_routines();

// The cartridge image; false with `error` when the guest blobs are not built.
bool make_game_cartridge(std::vector<uint8_t>& image, std::string& error);
// The interrupt handler's bytes as the cartridge holds them (the first kHandlerCopyBytes).
std::vector<uint8_t> handler_bytes(const std::vector<uint8_t>& image);

} // namespace tovaquarn::test::game_cart
