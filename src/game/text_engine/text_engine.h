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
inline constexpr uint32_t kDrawLocationText = 0x08079740;
inline constexpr uint32_t kTextDrawMessageBanner = 0x080797D0;
inline constexpr uint32_t kTextDisplayMessage = 0x080798E0;
inline constexpr uint32_t kTextClearGraphics = 0x08079A38;
inline constexpr uint32_t kTextProcessNavigationMessage = 0x0807A0FC;
inline constexpr uint32_t kConversationInit = 0x0807A2DC;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kDmaFill = 0x08002FEC;
inline constexpr uint32_t kPlayCharacterAppearingSound = 0x08003D28;
inline constexpr uint32_t kPauseNavigationInitPanel = 0x0807AE54;
inline constexpr uint32_t kPauseNavigationUpdateState = 0x0807AF8C;

// The conversation shown last (a byte of the game's data; no literal word of the set-up holds it).
inline constexpr uint32_t kPreviousNavigationConversation = 0x03000B88;
// The current language (a signed byte of the game's data; no literal word holds it).
inline constexpr uint32_t kLanguage = 0x03000011;

// Text units the printers treat apart from characters.
inline constexpr uint32_t kTextSpace = 0x0040; // advances without sound or glyph
// Buttons that speed text up: A, B and DOWN.
inline constexpr uint32_t kTextSpeedButtons = 0x0083;
// Pen positions of a two-line box: 0-223 the first line, 224 and up the second.
inline constexpr uint32_t kSecondLinePen = 224;
inline constexpr uint32_t kSecondLineBytes = 0x800;

// Fields of the pause screen's conversation record.
inline constexpr uint32_t kConvCurrentBox = 24; // u8: 0 box 0, any other value box 1
inline constexpr uint32_t kConvFlags = 4;       // u16
inline constexpr uint32_t kConvWidth = 22;      // u8: width of the character being drawn
inline constexpr uint32_t kConvLatch = 26;      // u8: held buttons do not speed text up while set
inline constexpr uint32_t kNavDelay = 32;       // u8: calls since the last first-line character
inline constexpr uint32_t kNavIndex = 33;       // u8: next unit of the navigation message
inline constexpr uint32_t kNavPen = 34;         // u16
inline constexpr uint32_t kConvBox0Open = 0x0008;
inline constexpr uint32_t kConvNumber = 544;    // u8: the current conversation, 1 and up
inline constexpr uint32_t kConvPanelByte = 568; // u8: cleared by the conversation set-up
// Story-event entries are 12 bytes; byte 6 is the event's conversation (0: none).
inline constexpr uint32_t kStoryEntrySize = 12;
inline constexpr uint32_t kStoryConversation = 6;

// The line buffer of the first line of a string (the start of external work RAM).
inline constexpr uint32_t kFirstLineBuffer = 0x02000000;
// Codes of the 16-bit text strings.
inline constexpr uint32_t kTextEnd = 0xFF00;
inline constexpr uint32_t kTextSeparator = 0xFE00;
inline constexpr uint32_t kTextAdvance = 0x8000;     // 0x80nn: the pen moves nn pixels right
inline constexpr uint32_t kTextPenPosition = 0x8300; // 0x83nn: the pen goes to pixel nn
// Sprite graphics slots lie 2 KB apart.
inline constexpr uint32_t kSlotShift = 11;
// A line holds 32 tiles per half.
inline constexpr uint32_t kLineTiles = 32;

// Width of a character code above the width table's last code.
inline constexpr uint32_t kDefaultCharacterWidth = 10;
// The bottom half of a glyph (in the font and in a text line) lies one row of 32 tiles below.
inline constexpr uint32_t kHalfRowBytes = 1024;

} // namespace text_engine

void gf_TextGetCharacterWidth();
void gf_TextDrawCharacter();
void gf_TextDrawCharacterMasked();
void gf_TextCopyGlyphToTiles();
void gf_TextDrawString();
void gf_DrawLocationText();
void gf_TextDrawMessageBanner();
void gf_TextDisplayMessage();
void gf_TextClearGraphics();
void gf_ConversationInit();
void gf_TextProcessNavigationMessage();

std::span<const GuestRoutine> text_engine_routines();
std::span<const ChosenWord> text_engine_chosen_words();

} // namespace tovaquarn::game
