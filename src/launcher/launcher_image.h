// Decoding pictures into 8-bit RGBA pixels, turning them into OpenGL textures (optionally with a key colour
// made transparent), and writing the current framebuffer to a PNG file. Main thread, GL context current.
#pragma once

#include <cstdint>

namespace tovaquarn {

// An OpenGL texture and its size; id 0 means no texture. Owned by the caller (`launcher_texture_free`).
struct LauncherTexture {
    uint32_t id;
    int32_t width;  // pixels
    int32_t height; // pixels
};

// Decodes the image file into width x height RGBA pixels (rows top to bottom); null when the path is null or
// empty, the file does not open, decoding fails or a dimension is 0 or less. Release with launcher_image_free.
unsigned char* launcher_image_load_rgba(const char* path, int* out_width, int* out_height);
// Releases pixels from launcher_image_load_rgba (null allowed).
void launcher_image_free(unsigned char* pixels);

// Makes every pixel whose largest red/green/blue difference from the first pixel is at most `tolerance`
// transparent (alpha 0); the first pixel always. A negative tolerance counts as 0.
void launcher_image_apply_colorkey(unsigned char* rgba, int width, int height, int tolerance);

// Loads the picture into a texture; on failure the record is id 0, 0 x 0.
void launcher_texture_load(LauncherTexture* texture, const char* path);
// The same with the first pixel's colour keyed out at `tolerance` (negative counts as 0).
void launcher_texture_load_colorkey(LauncherTexture* texture, const char* path, int tolerance);
// Deletes the GL texture when the id is not 0 and sets the id to 0; width and height stay.
void launcher_texture_free(LauncherTexture* texture);

// Writes the framebuffer's lower-left width x height pixels as an RGB PNG (top row first) to `path`;
// 1 when written, 0 when a size is 0 or less, memory runs out, compression fails or the file cannot be made.
int launcher_capture_png(const char* path, int width, int height);

// Encodes `rgb` (width x height, three bytes a pixel, top row first) as a PNG file; true when written.
bool launcher_write_png_rgb(const char* path, const unsigned char* rgb, int width, int height);

} // namespace tovaquarn
