// Emoji in drawn and edited text: the display form (each emoji sequence with a rendered image replaced by one
// private-use character whose glyph is that image in the font atlas), its reversal, the text-field edit
// callback, and the font-atlas steps that place the images.
//
// The distribution's UI library stores characters in 16 bits (IM_UNICODE_CODEPOINT_MAX 0xFFFF) and cannot
// draw U+F0000 and above, so sprite characters are taken from the basic private-use area U+E000..U+E3FF there
// (3 bytes of UTF-8); a library built with 32-bit characters uses U+F0000..U+F03FF (4 bytes).
#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovaquarn {

// First sprite character; sprite i stands for kEmojiFirstCodepoint + i.
constexpr uint32_t kEmojiFirstCodepoint = IM_UNICODE_CODEPOINT_MAX >= 0xF03FF ? 0xF0000u : 0xE000u;
// Sprites never exceed this count (characters first .. first + 1023).
constexpr size_t kEmojiMaxSprites = 1024;
// New sprites are rendered only while the rendered pixel bytes are at most this.
constexpr size_t kEmojiMaxSpriteBytes = 8388607;
// Size of the buffers emoji_restore writes and the edit callback converts through, terminating zero included.
constexpr size_t kEmojiTextCapacity = 1024;

// One emoji image and the private-use character that stands for it.
struct EmojiSprite {
    std::string sequence;        // the emoji's UTF-8 bytes as found in the text; the lookup key
    int32_t codepoint = 0;       // kEmojiFirstCodepoint + index
    int32_t width = 0;           // pixels
    int32_t height = 0;          // pixels
    std::vector<uint8_t> pixels; // width * height * 4 (red, green, blue, straight alpha); empty when not rendered
    bool rendered = false;       // pixels hold a rendering at g_emoji_px
    int32_t rect_id = -1;        // custom glyph rectangle in the font atlas, -1 none
};

// Sprites by index; the list only grows, so a character keeps its meaning for the whole process.
extern std::vector<EmojiSprite> g_emoji_sprites;
// Sequence -> index of every sprite, rendered or not.
extern std::unordered_map<std::string, int> g_emoji_lookup;
// Pixel size sprites are rendered at; 0 until the first font build.
extern int g_emoji_px;
// Sum of the pixel bytes of rendered sprites.
extern size_t g_emoji_sprite_bytes;
// A sprite was rendered since the last font build; the frame loop rebuilds the fonts when set.
extern bool g_emoji_atlas_dirty;

// Writes the display form of `text` (null: empty) into `out` (`out_size` bytes with the terminating zero),
// creating and rendering sprites for sequences seen for the first time; returns the terminating zero.
char* emoji_display(const char* text, char* out, size_t out_size);
// Writes the plain UTF-8 form of `text` into `out` (kEmojiTextCapacity bytes); sprite characters become
// their sequences. Stops before a piece that does not fit; always ends with a zero.
void emoji_restore(const char* text, char* out);
// The edit step of a field in display form: from the field's `text` (`buffer_size` bytes of room) and
// `cursor` (bytes), true with the new text and cursor when converting changes the text and it fits.
bool emoji_edit_step(const char* text, int cursor, int buffer_size, std::string* new_text, int* new_cursor);
// Callback for a text field created with ImGuiInputTextFlags_CallbackEdit: applies emoji_edit_step on the
// edit event (cursor and selection end up after the converted text before the cursor); always 0.
int emoji_input_callback(ImGuiInputTextCallbackData* data);

// Font build, before the atlas is built: re-renders every sprite when the pixel size (font_px rounded)
// changed, and gives each rendered sprite a custom glyph on `base_font` (null: none get one). `font_px` is
// the base font's size in atlas pixels (the theme's font size times the display density, since this UI
// library scales the whole atlas down by the density), so a sprite shows as high as the text.
void emoji_atlas_prepare(ImFont* base_font, float font_px);
// Font build, after the atlas is built: copies the sprites into their packed rectangles of the RGBA atlas
// and clears g_emoji_atlas_dirty. Prints the backend line on the first call.
void emoji_atlas_fill();
// Start-up: loads the flag sheet "assets/img/flags.png" from the asset folder; prints why when it cannot.
void emoji_load_flag_sheet();

} // namespace tovaquarn
