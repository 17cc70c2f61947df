// The emoji rasteriser: finds emoji sequences in UTF-8 text and turns one sequence into a small colour image,
// country flags from a flag sheet of 26 x 26 cells, everything else from the platform's colour-font renderer.
//
// This build has no colour-font renderer on Linux: the system renderer always fails and the backend is
// named "none"; flags present in the sheet still render. State is process-wide; UI thread only.
#pragma once

#include <cstdint>

namespace tovaquarn {

// One rendered image: width x height pixels of 4 bytes (red, green, blue, alpha; straight alpha), rows from
// the top with no gap (stride width x 4). Owned by the caller after a successful rendering; release it with
// quarn_emoji_free.
struct QuarnEmojiImage {
    int32_t width;   // pixels
    int32_t height;  // pixels
    uint8_t* pixels; // width * height * 4 bytes, or null
};

// Finds the next emoji sequence in `text` (UTF-8, `length` bytes) at or after byte offset `from`; 1 with its
// byte offset and byte length in *start / *count, 0 when there is none, `from` is at or past the end, or a
// pointer is null. A zero-width-joiner chain counts as one sequence.
int quarn_emoji_scan(const char* text, uint64_t length, uint64_t from, uint64_t* start, uint64_t* count);

// Renders one sequence at `pixel_size` pixels: from the flag sheet when it is exactly two regional
// indicators whose cell the sheet holds, else through the system renderer. 1 on success; 0 for null or empty
// bytes, a size <= 0 or a null image (image untouched), and on a failed rendering (image cleared to 0 x 0).
int quarn_emoji_render(const char* bytes, uint64_t length, int pixel_size, QuarnEmojiImage* image);
// Releases the pixels and sets width and height to 0; a null image is ignored.
void quarn_emoji_free(QuarnEmojiImage* image);

// "system" when the system colour-font renderer works, else "none" (always here); runs the one-time probe.
const char* quarn_emoji_backend_name();
// 1 when the system renderer works (never on this platform), else 0; runs the one-time probe.
int quarn_emoji_backend_available();
// The system renderer alone (no flag sheet, no probe). Always 0 here with the image cleared; same argument
// checks as quarn_emoji_render.
int quarn_emoji_render_system(const char* bytes, uint64_t length, int pixel_size, QuarnEmojiImage* image);
// The entry point of a colour renderer over a font library; not built in: always 0.
int quarn_emoji_render_font_library();
// Always "none".
const char* quarn_emoji_font_library_name();

// Loads the flag sheet image at `path` (any format the image decoder reads). 1 on success; 0 for a null or
// empty path, an unreadable image, or sides that are not multiples of 26 above 25 (an earlier sheet stays).
int quarn_emoji_flags_load(const char* path);
// 1 while a sheet is loaded.
int quarn_emoji_flags_available();
// 1 when a sheet is loaded and the cell of the two letters (either case) holds a flag; other characters 0.
int quarn_emoji_flags_has(int first, int second);
// 1 when `bytes` are exactly two regional indicators (8 bytes), writing the letters 'A'..'Z' to the
// outputs that are not null; else 0.
int quarn_emoji_flags_code(const char* bytes, uint64_t length, char* first, char* second);
// Renders the sheet cell of two letters (either case) `pixel_size` pixels high, box-filtered, straight alpha.
// 0 for a null image, a non-letter, no sheet, an empty cell, a size <= 0 or no memory; 1 otherwise.
int quarn_emoji_flags_render(int first, int second, int pixel_size, QuarnEmojiImage* image);

} // namespace tovaquarn
