// Emoji display form: conversion and reversal, limits of the output buffer, the edit step of text fields and
// the sprites' glyphs in the font atlas. Flags come from a sheet the test draws (every cell filled); other
// emoji have no renderer on this platform and keep their bytes.
#include "launcher/screens/emoji_text.h"
#include "launcher/stores/emoji.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

const std::string kJp = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";   // regional indicators J, P
const std::string kFr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";   // F, R
const std::string kGrin = "\xF0\x9F\x98\x80";                 // U+1F600, no renderer here

// UTF-8 of one sprite character (the test's own encoder).
std::string sprite_char(uint32_t cp) {
    std::string s;
    if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    }
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

std::string display(const std::string& text, size_t out_size = kEmojiTextCapacity) {
    std::vector<char> out(out_size + 1, 'X');
    char* end = emoji_display(text.c_str(), out.data(), out_size);
    EXPECT_EQ(*end, '\0');
    return std::string(out.data(), end);
}

std::string restore(const std::string& text) {
    char out[kEmojiTextCapacity];
    emoji_restore(text.c_str(), out);
    return out;
}

class EmojiText : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto path = std::filesystem::temp_directory_path() / "emoji_text_test_sheet.png";
        std::vector<uint8_t> rgba(26 * 26 * 4, 200);
        ASSERT_NE(stbi_write_png(path.c_str(), 26, 26, 4, rgba.data(), 26 * 4), 0);
        ASSERT_EQ(quarn_emoji_flags_load(path.c_str()), 1);
        std::filesystem::remove(path);
    }
    void SetUp() override { g_emoji_px = 18; }
    // The character of an existing rendered sprite.
    static std::string char_of(const std::string& sequence) {
        const auto it = g_emoji_lookup.find(sequence);
        EXPECT_NE(it, g_emoji_lookup.end());
        return it == g_emoji_lookup.end() ? "" : sprite_char(g_emoji_sprites[it->second].codepoint);
    }
};

TEST_F(EmojiText, display_replaces_rendered_sequences_and_restore_gives_the_text_back) {
    g_emoji_px = 0;
    EXPECT_EQ(display("a" + kJp + "b"), "a" + kJp + "b"); // before the first font build nothing changes
    g_emoji_px = 18;
    const std::string shown = display("hi " + kJp + "!");
    const std::string jp = char_of(kJp);
    EXPECT_EQ(jp.size(), kEmojiFirstCodepoint < 0x10000 ? 3u : 4u);
    EXPECT_EQ(shown, "hi " + jp + "!");
    EXPECT_TRUE(g_emoji_atlas_dirty);
    EXPECT_EQ(display(kJp + kJp), jp + jp);           // the same sequence, the same character
    EXPECT_NE(display(kFr), jp);                      // a different sequence, a different sprite
    EXPECT_EQ(display("x" + kGrin), "x" + kGrin);     // not renderable: its own bytes
    const auto grin = g_emoji_lookup.find(kGrin);
    ASSERT_NE(grin, g_emoji_lookup.end());
    EXPECT_FALSE(g_emoji_sprites[grin->second].rendered);

    for (const std::string& t : {std::string(), std::string("plain"), "é" + kJp + kFr + kGrin + "z", kFr + " " + kJp})
        EXPECT_EQ(restore(display(t)), t) << t;
    EXPECT_EQ(display(std::string()), "");
    char out[4] = "abc";
    EXPECT_EQ(emoji_display(nullptr, out, sizeof out), out);
    EXPECT_STREQ(out, "");
}

TEST_F(EmojiText, output_bounds_cut_ordinary_text_but_never_a_sprite_character) {
    display(kJp);
    const std::string jp = char_of(kJp);
    EXPECT_EQ(display(kJp, jp.size()), "");       // the character and the zero do not fit
    EXPECT_EQ(display(kJp, jp.size() + 1), jp);
    EXPECT_EQ(display("abcdef", 4), "abc");
    EXPECT_EQ(display("ab" + kJp + "cd", 2 + jp.size() + 2), "ab" + jp + "c");
}

TEST_F(EmojiText, restore_maps_only_characters_of_existing_sprites_and_respects_its_capacity) {
    display(kJp);
    const uint32_t past_last = kEmojiFirstCodepoint + static_cast<uint32_t>(g_emoji_sprites.size());
    EXPECT_EQ(restore(sprite_char(kEmojiFirstCodepoint + g_emoji_lookup[kJp])), kJp);
    EXPECT_EQ(restore(sprite_char(past_last)), sprite_char(past_last));
    // A piece that would pass 1,023 bytes stops the output before it.
    const std::string long_text(1020, 'a');
    EXPECT_EQ(restore(long_text + char_of(kJp)), long_text);
    EXPECT_EQ(restore(std::string(1100, 'b')).size(), kEmojiTextCapacity - 1);
}

TEST_F(EmojiText, edit_step_converts_a_typed_emoji_and_keeps_the_cursor_after_it) {
    display(kJp);
    const std::string jp = char_of(kJp);
    struct Case {
        std::string text;
        int cursor;
        int buffer;
        bool changed;
        std::string expected;
        int expected_cursor;
    };
    const Case cases[] = {
        {"ab" + kJp + "cd", 10, 64, true, "ab" + jp + "cd", static_cast<int>(2 + jp.size())},
        {"ab" + kJp + "cd", 99, 64, true, "ab" + jp + "cd", static_cast<int>(4 + jp.size())},
        {"ab" + kJp + "cd", -5, 64, true, "ab" + jp + "cd", 0},
        {"ab" + jp + "cd", 3, 64, false, "", 0},                          // already in display form
        {"ab" + kJp + "cd", 10, static_cast<int>(4 + jp.size()), false, "", 0}, // would not fit with its zero
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        int cursor = -1;
        EXPECT_EQ(emoji_edit_step(c.text.c_str(), c.cursor, c.buffer, &text, &cursor), c.changed) << c.text;
        if (!c.changed) continue;
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(cursor, c.expected_cursor);
    }
}

TEST_F(EmojiText, atlas_build_gives_rendered_sprites_glyphs_and_copies_their_pixels) {
    display(kJp);
    display(kGrin);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no settings file beside the test
    ImGuiIO& io = ImGui::GetIO();
    ImFont* font = io.Fonts->AddFontDefault();
    g_emoji_px = 12; // a size change re-renders every sprite at the new size
    emoji_atlas_prepare(font, 18.0f);
    EXPECT_EQ(g_emoji_px, 18);
    ASSERT_TRUE(io.Fonts->Build());
    emoji_atlas_fill();
    EXPECT_FALSE(g_emoji_atlas_dirty);

    const EmojiSprite& jp = g_emoji_sprites[g_emoji_lookup[kJp]];
    const EmojiSprite& grin = g_emoji_sprites[g_emoji_lookup[kGrin]];
    EXPECT_EQ(grin.rect_id, -1);
    ASSERT_TRUE(jp.rendered);
    EXPECT_EQ(jp.height, 18);
    ASSERT_GE(jp.rect_id, 0);
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(jp.codepoint));
    ASSERT_NE(glyph, nullptr);
    EXPECT_FLOAT_EQ(glyph->AdvanceX, static_cast<float>(jp.width + 1));
    unsigned char* texture = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&texture, &w, &h);
    const ImFontAtlasCustomRect* rect = io.Fonts->GetCustomRectByIndex(jp.rect_id);
    ASSERT_TRUE(rect->IsPacked());
    const unsigned char* corner = texture + (static_cast<size_t>(rect->Y + jp.height - 1) * w + rect->X) * 4;
    const uint8_t* source = &jp.pixels[static_cast<size_t>(jp.height - 1) * jp.width * 4];
    EXPECT_EQ(std::vector<int>(corner, corner + 4), std::vector<int>(source, source + 4));
    ImGui::DestroyContext();
}

} // namespace
} // namespace tovaquarn
