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

// Width of a character code above the width table's last code.
inline constexpr uint32_t kDefaultCharacterWidth = 10;
// The bottom half of a glyph (in the font and in a text line) lies one row of 32 tiles below.
inline constexpr uint32_t kHalfRowBytes = 1024;

}  // namespace text_engine

void gf_TextGetCharacterWidth();
void gf_TextDrawCharacter();
void gf_TextDrawCharacterMasked();
void gf_TextCopyGlyphToTiles();

std::span<const GuestRoutine> text_engine_routines();
std::span<const ChosenWord> text_engine_chosen_words();

}  // namespace tovaquarn::game
