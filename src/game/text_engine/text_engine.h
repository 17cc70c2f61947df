// The text engine: character widths and the glyph renderers that draw the game's proportional
// 16-pixel font into 4-bit tiles, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace text_engine {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kTextGetCharacterWidth = 0x08079118;
inline constexpr uint32_t kTextDrawCharacter = 0x0807913C;
inline constexpr uint32_t kTextCopyGlyphToTiles = 0x08079308;
inline constexpr uint32_t kTextDrawCharacterMasked = 0x08079438;
inline constexpr uint32_t kTextDrawString = 0x08079654;
inline constexpr uint32_t kTextClearGraphics = 0x08079A38;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kDmaFill = 0x08002FEC;

// Fields of the pause screen's conversation record.
inline constexpr uint32_t kConvCurrentBox = 24;  // u8: 0 box 0, any other value box 1

// The line buffer of the first line of a string (the start of external work RAM).
inline constexpr uint32_t kFirstLineBuffer = 0x02000000;
// Codes of the 16-bit text strings.
inline constexpr uint32_t kTextEnd = 0xFF00;
inline constexpr uint32_t kTextSeparator = 0xFE00;
inline constexpr uint32_t kTextAdvance = 0x8000;      // 0x80nn: the pen moves nn pixels right
inline constexpr uint32_t kTextPenPosition = 0x8300;  // 0x83nn: the pen goes to pixel nn
// A line holds 32 tiles per half.
inline constexpr uint32_t kLineTiles = 32;

// Width of a character code above the width table's last code.
inline constexpr uint32_t kDefaultCharacterWidth = 10;
// The bottom half of a glyph (in the font and in a text line) lies one row of 32 tiles below.
inline constexpr uint32_t kHalfRowBytes = 1024;

}  // namespace text_engine

void gf_TextGetCharacterWidth();
void gf_TextDrawCharacter();
void gf_TextDrawCharacterMasked();
void gf_TextCopyGlyphToTiles();
void gf_TextDrawString();
void gf_TextClearGraphics();

std::span<const GuestRoutine> text_engine_routines();
std::span<const ChosenWord> text_engine_chosen_words();

}  // namespace tovaquarn::game
