// Emoji rendering entry points: the flag-sheet shortcut, the one-time probe of the system colour-font renderer
// (none on this platform) and the image release.
#include "launcher/stores/emoji.h"

#include <cstdlib>

namespace tovaquarn {
namespace {

bool g_probed = false; // the system renderer has been tried
int g_backend = 0;     // 1 when it works

void clear_image(QuarnEmojiImage* image) {
    image->width = 0;
    image->height = 0;
    image->pixels = nullptr;
}

void probe() {
    if (g_probed) return;
    g_probed = true;
    QuarnEmojiImage test{};
    static constexpr char kGrinning[] = "\xF0\x9F\x98\x80";
    g_backend = quarn_emoji_render_system(kGrinning, 4, 16, &test) != 0 ? 1 : 0;
    quarn_emoji_free(&test);
}

} // namespace

int quarn_emoji_render_system(const char* bytes, uint64_t length, int pixel_size, QuarnEmojiImage* image) {
    if (bytes == nullptr || length == 0 || pixel_size <= 0 || image == nullptr) return 0;
    // No colour-font renderer exists on this platform: every system rendering fails.
    clear_image(image);
    return 0;
}

int quarn_emoji_render_font_library() {
    return 0;
}

const char* quarn_emoji_font_library_name() {
    return "none";
}

int quarn_emoji_render(const char* bytes, uint64_t length, int pixel_size, QuarnEmojiImage* image) {
    if (bytes == nullptr || length == 0 || pixel_size <= 0 || image == nullptr) return 0;
    char first = 0;
    char second = 0;
    if (quarn_emoji_flags_code(bytes, length, &first, &second) != 0 && quarn_emoji_flags_has(first, second) != 0) {
        clear_image(image);
        return quarn_emoji_flags_render(first, second, pixel_size, image);
    }
    probe();
    if (g_backend == 0) {
        clear_image(image);
        return 0;
    }
    return quarn_emoji_render_system(bytes, length, pixel_size, image);
}

void quarn_emoji_free(QuarnEmojiImage* image) {
    if (image == nullptr) return;
    std::free(image->pixels);
    clear_image(image);
}

const char* quarn_emoji_backend_name() {
    probe();
    return g_backend != 0 ? "system" : "none";
}

int quarn_emoji_backend_available() {
    probe();
    return g_backend;
}

} // namespace tovaquarn
