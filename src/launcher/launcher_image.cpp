// Image decoding (stb_image), textures and framebuffer capture (stb_image_write) for the launcher.
#include "launcher/launcher_image.h"

// The decoder and encoder come from the shared stb library, so no other image user can clash with them.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tovaquarn {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void load_impl(LauncherTexture* texture, const char* path, int tolerance) {
    if (texture == nullptr) return;
    *texture = LauncherTexture{};
    int w = 0, h = 0;
    unsigned char* pixels = launcher_image_load_rgba(path, &w, &h);
    if (pixels == nullptr) return;
    if (tolerance >= 0) launcher_image_apply_colorkey(pixels, w, h, tolerance);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    launcher_image_free(pixels);
    *texture = {id, w, h};
}

} // namespace

unsigned char* launcher_image_load_rgba(const char* path, int* out_width, int* out_height) {
    if (out_width != nullptr) *out_width = 0;
    if (out_height != nullptr) *out_height = 0;
    if (path == nullptr || path[0] == '\0') return nullptr;
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_file(file.get(), &w, &h, &channels, 4);
    if (pixels == nullptr) return nullptr;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return nullptr;
    }
    if (out_width != nullptr) *out_width = w;
    if (out_height != nullptr) *out_height = h;
    return pixels;
}

void launcher_image_free(unsigned char* pixels) {
    if (pixels != nullptr) stbi_image_free(pixels);
}

void launcher_image_apply_colorkey(unsigned char* rgba, int width, int height, int tolerance) {
    if (rgba == nullptr || width <= 0 || height <= 0) return;
    tolerance = std::max(tolerance, 0);
    const int key[3] = {rgba[0], rgba[1], rgba[2]};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* pixel = rgba + i * 4;
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(pixel[c] - key[c]));
        if (difference <= tolerance || i == 0) pixel[3] = 0;
    }
}

void launcher_texture_load(LauncherTexture* texture, const char* path) {
    load_impl(texture, path, -1);
}

void launcher_texture_load_colorkey(LauncherTexture* texture, const char* path, int tolerance) {
    load_impl(texture, path, std::max(tolerance, 0));
}

void launcher_texture_free(LauncherTexture* texture) {
    if (texture == nullptr || texture->id == 0) return;
    const GLuint id = texture->id;
    glDeleteTextures(1, &id);
    texture->id = 0;
}

bool launcher_write_png_rgb(const char* path, const unsigned char* rgb, int width, int height) {
    if (path == nullptr || path[0] == '\0' || rgb == nullptr || width <= 0 || height <= 0) return false;
    struct Sink {
        std::vector<unsigned char> bytes;
        bool out_of_memory = false;
    } sink;
    // Called from C code: an allocation failure is recorded, never thrown through it.
    const auto append = [](void* context, void* data, int size) {
        auto* target = static_cast<Sink*>(context);
        const auto* first = static_cast<const unsigned char*>(data);
        try {
            target->bytes.insert(target->bytes.end(), first, first + size);
        } catch (const std::bad_alloc&) {
            target->out_of_memory = true;
        }
    };
    if (stbi_write_png_to_func(append, &sink, width, height, 3, rgb, width * 3) == 0 || sink.out_of_memory) {
        return false;
    }
    const std::vector<unsigned char>& png = sink.bytes;
    bool written = false;
    if (FilePtr file{std::fopen(path, "wb")}) {
        written = std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
        written = std::fclose(file.release()) == 0 && written;
    }
    if (!written) std::remove(path);
    return written;
}

int launcher_capture_png(const char* path, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const size_t row = static_cast<size_t>(width) * 4;
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[row * static_cast<size_t>(height)]);
    if (!pixels) return 0;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* data = pixels.get();
    for (size_t i = 0; i < count; ++i) { // drop alpha in place: three bytes a pixel
        data[i * 3 + 0] = data[i * 4 + 0];
        data[i * 3 + 1] = data[i * 4 + 1];
        data[i * 3 + 2] = data[i * 4 + 2];
    }
    const size_t rgb_row = static_cast<size_t>(width) * 3;
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[rgb_row]);
    if (scratch) { // OpenGL's first row is the bottom one
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = data + static_cast<size_t>(top) * rgb_row;
            unsigned char* b = data + static_cast<size_t>(bottom) * rgb_row;
            std::memcpy(scratch.get(), a, rgb_row);
            std::memcpy(a, b, rgb_row);
            std::memcpy(b, scratch.get(), rgb_row);
        }
    }
    return launcher_write_png_rgb(path, data, width, height) ? 1 : 0;
}

} // namespace tovaquarn
