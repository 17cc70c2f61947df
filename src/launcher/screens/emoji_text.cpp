// Display form of text with emoji sprites, its reversal, the edit callback and the font-atlas steps.
#include "launcher/screens/emoji_text.h"

#include "launcher/screens/widgets.h"
#include "launcher/stores/emoji.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovaquarn {

std::vector<EmojiSprite> g_emoji_sprites;
std::unordered_map<std::string, int> g_emoji_lookup;
int g_emoji_px = 0;
size_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;

namespace {

// UTF-8 of a sprite character (3 or 4 bytes); returns the byte count.
int encode(uint32_t cp, char out[4]) {
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Renders a sprite at g_emoji_px; true (and the byte total grown) on success.
bool render_sprite(EmojiSprite& sprite) {
    QuarnEmojiImage image{};
    if (quarn_emoji_render(sprite.sequence.data(), sprite.sequence.size(), g_emoji_px, &image) == 0) return false;
    sprite.width = image.width;
    sprite.height = image.height;
    sprite.pixels.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 4);
    quarn_emoji_free(&image);
    sprite.rendered = true;
    g_emoji_sprite_bytes += sprite.pixels.size();
    return true;
}

// The sprite for `sequence`, created (and rendered) when new and the limits allow; null when there is none.
const EmojiSprite* sprite_for(const std::string& sequence) {
    const auto found = g_emoji_lookup.find(sequence);
    if (found != g_emoji_lookup.end()) return &g_emoji_sprites[found->second];
    if (g_emoji_sprites.size() >= kEmojiMaxSprites || g_emoji_sprite_bytes > kEmojiMaxSpriteBytes) return nullptr;
    const int index = static_cast<int>(g_emoji_sprites.size());
    EmojiSprite& sprite = g_emoji_sprites.emplace_back();
    sprite.sequence = sequence;
    sprite.codepoint = static_cast<int32_t>(kEmojiFirstCodepoint + index);
    if (render_sprite(sprite)) g_emoji_atlas_dirty = true;
    g_emoji_lookup.emplace(sequence, index);
    return &sprite;
}

// Length of the character at `s` by its lead byte (1 when the lead byte is not one or too few bytes remain).
size_t char_length(const unsigned char* s, size_t remaining) {
    const unsigned char lead = s[0];
    size_t n = 1;
    if (lead >= 0xC0 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    else if (lead >= 0xF0 && lead <= 0xF7) n = 4;
    return n <= remaining ? n : 1;
}

// Code point of a 3- or 4-byte character (continuation bytes taken as they are).
uint32_t wide_codepoint(const unsigned char* s, size_t n) {
    if (n == 3) return (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return (uint32_t(s[0] & 0x07) << 18) | (uint32_t(s[1] & 0x3F) << 12) | (uint32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
}

} // namespace

char* emoji_display(const char* text, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0) return out;
    const size_t cap = out_size - 1;
    size_t o = 0;
    auto copy = [&](const char* bytes, size_t n) {
        n = std::min(n, cap - o);
        std::memcpy(out + o, bytes, n);
        o += n;
    };
    const size_t len = text != nullptr ? std::strlen(text) : 0;
    uint64_t pos = 0;
    while (pos < len && o < cap) {
        uint64_t start = 0;
        uint64_t count = 0;
        if (quarn_emoji_scan(text, len, pos, &start, &count) == 0) {
            copy(text + pos, len - pos);
            break;
        }
        copy(text + pos, start - pos);
        pos = start + count;
        const EmojiSprite* sprite = nullptr;
        if (g_emoji_px >= 1) sprite = sprite_for(std::string(text + start, count));
        if (sprite == nullptr || !sprite->rendered) {
            copy(text + start, count);
            continue;
        }
        char bytes[4];
        const int n = encode(static_cast<uint32_t>(sprite->codepoint), bytes);
        if (o + n > cap) break; // the character and the zero do not fit: the output ends before it
        copy(bytes, n);
    }
    out[o] = '\0';
    return out + o;
}

void emoji_restore(const char* text, char* out) {
    if (out == nullptr) return;
    const size_t cap = kEmojiTextCapacity - 1;
    size_t o = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    const size_t len = std::strlen(reinterpret_cast<const char*>(s));
    const uint32_t last = kEmojiFirstCodepoint + static_cast<uint32_t>(g_emoji_sprites.size());
    for (size_t i = 0; i < len && o < cap;) {
        const size_t n = char_length(s + i, len - i);
        const char* piece = reinterpret_cast<const char*>(s + i);
        size_t piece_size = n;
        if (n == (kEmojiFirstCodepoint < 0x10000 ? 3u : 4u)) {
            const uint32_t cp = wide_codepoint(s + i, n);
            if (cp >= kEmojiFirstCodepoint && cp < last) {
                const std::string& sequence = g_emoji_sprites[cp - kEmojiFirstCodepoint].sequence;
                piece = sequence.data();
                piece_size = sequence.size();
            }
        }
        if (o + piece_size > cap) break;
        std::memcpy(out + o, piece, piece_size);
        o += piece_size;
        i += n;
    }
    out[o] = '\0';
}

bool emoji_edit_step(const char* text, int cursor, int buffer_size, std::string* new_text, int* new_cursor) {
    const std::string current = text != nullptr ? text : "";
    char plain[kEmojiTextCapacity];
    char shown[kEmojiTextCapacity];
    emoji_restore(current.c_str(), plain);
    emoji_display(plain, shown, sizeof shown);
    if (current == shown) return false;
    const size_t shown_length = std::strlen(shown);
    if (buffer_size < 0 || shown_length >= static_cast<size_t>(buffer_size)) return false;
    const size_t head_length =
        std::min({static_cast<size_t>(std::max(cursor, 0)), current.size(), kEmojiTextCapacity - 1});
    const std::string head = current.substr(0, head_length);
    char head_plain[kEmojiTextCapacity];
    char head_shown[kEmojiTextCapacity];
    emoji_restore(head.c_str(), head_plain);
    *new_cursor = static_cast<int>(emoji_display(head_plain, head_shown, sizeof head_shown) - head_shown);
    *new_text = shown;
    return true;
}

int emoji_input_callback(ImGuiInputTextCallbackData* data) {
    if (data == nullptr || data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    std::string text;
    int cursor = 0;
    if (!emoji_edit_step(data->Buf, data->CursorPos, data->BufSize, &text, &cursor)) return 0;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, text.c_str());
    data->CursorPos = data->SelectionStart = data->SelectionEnd = cursor;
    return 0;
}

void emoji_atlas_prepare(ImFont* base_font, float font_px) {
    const int px = static_cast<int>(std::lround(font_px));
    if (px != g_emoji_px) {
        g_emoji_px = px;
        g_emoji_sprite_bytes = 0;
        for (EmojiSprite& sprite : g_emoji_sprites) {
            sprite.rendered = false;
            sprite.pixels.clear();
            sprite.pixels.shrink_to_fit();
            if (g_emoji_sprite_bytes <= kEmojiMaxSpriteBytes) render_sprite(sprite);
        }
    }
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (EmojiSprite& sprite : g_emoji_sprites) {
        sprite.rect_id = -1;
        if (base_font == nullptr || !sprite.rendered) continue;
        sprite.rect_id = atlas->AddCustomRectFontGlyph(base_font, static_cast<ImWchar>(sprite.codepoint), sprite.width,
                                                       sprite.height, static_cast<float>(sprite.width + 1),
                                                       ImVec2(0, (font_px - sprite.height) / 2));
    }
}

void emoji_atlas_fill() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* texture = nullptr;
    int tex_w = 0;
    int tex_h = 0;
    atlas->GetTexDataAsRGBA32(&texture, &tex_w, &tex_h);
    for (const EmojiSprite& sprite : g_emoji_sprites) {
        if (sprite.rect_id < 0 || texture == nullptr) continue;
        const ImFontAtlasCustomRect* rect = atlas->GetCustomRectByIndex(sprite.rect_id);
        if (!rect->IsPacked()) continue;
        const int w = std::min<int>(sprite.width, rect->Width);
        const int h = std::min<int>(sprite.height, rect->Height);
        for (int y = 0; y < h && rect->Y + y < tex_h; ++y) {
            const int row_w = std::min(w, tex_w - rect->X);
            if (row_w <= 0) break;
            std::memcpy(texture + (static_cast<size_t>(rect->Y + y) * tex_w + rect->X) * 4,
                        sprite.pixels.data() + static_cast<size_t>(y) * sprite.width * 4, static_cast<size_t>(row_w) * 4);
        }
    }
    g_emoji_atlas_dirty = false;
    static bool s_logged = false;
    if (!s_logged) {
        s_logged = true;
        std::fprintf(stderr, "[qnui] color emoji backend: %s; flags: %s\n", quarn_emoji_backend_name(),
                     quarn_emoji_flags_available() != 0 ? "bundled sheet" : "provider");
    }
}

void emoji_load_flag_sheet() {
    if (quarn_emoji_flags_load(asset("assets/img/flags.png").c_str()) == 0)
        std::fprintf(stderr, "[qnui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
}

} // namespace tovaquarn
