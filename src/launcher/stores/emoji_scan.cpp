// Emoji sequence scanning: UTF-8 decoding, the emoji element rules (keycaps, regional indicators,
// emoji- and text-presentation bases with variation selector, skin tones and tag sequences) and joiner chains.
#include "launcher/stores/emoji.h"

#include <cstddef>

namespace tovaquarn {
namespace {

struct Decoded {
    uint32_t cp;   // code point, U+FFFD for a malformed byte
    uint64_t size; // bytes taken, 0 at the end of the text
};

// One character at `pos`: a lead byte with all its continuation bytes inside the text forms it (overlong forms
// and surrogates are not checked); anything else is one byte decoding to U+FFFD.
Decoded decode(const unsigned char* s, uint64_t length, uint64_t pos) {
    if (pos >= length) return {0, 0};
    const unsigned char lead = s[pos];
    if (lead < 0x80) return {lead, 1};
    int extra;
    uint32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return {0xFFFD, 1};
    }
    if (length - pos <= static_cast<uint64_t>(extra)) return {0xFFFD, 1};
    for (int i = 1; i <= extra; ++i) {
        const unsigned char c = s[pos + i];
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, static_cast<uint64_t>(extra) + 1};
}

struct Range {
    uint32_t first, last;
};

// Characters shown as emoji without a variation selector.
constexpr Range kEmojiPresentation[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

// Characters shown as emoji only when U+FE0F follows.
constexpr Range kTextPresentation[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23ED, 0x23EF}, {0x23F1, 0x23F2}, {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FC}, {0x2600, 0x2604}, {0x260E, 0x260E},
    {0x2611, 0x2611}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2640, 0x2640},
    {0x2642, 0x2642}, {0x265F, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668},
    {0x267B, 0x267B}, {0x267E, 0x267E}, {0x2692, 0x2692}, {0x2694, 0x2697}, {0x2699, 0x2699},
    {0x269B, 0x269C}, {0x26A0, 0x26A0}, {0x26A2, 0x26A7}, {0x26B0, 0x26B1}, {0x26C8, 0x26CD},
    {0x26CF, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D3}, {0x26E9, 0x26E9}, {0x26EB, 0x26F1},
    {0x26F4, 0x26F4}, {0x26F7, 0x26F9}, {0x2702, 0x2704}, {0x2708, 0x2709}, {0x270C, 0x270D},
    {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747}, {0x2763, 0x2764},
    {0x27A1, 0x27A1}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x3030, 0x3030}, {0x303D, 0x303D},
    {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202},
    {0x1F237, 0x1F237},
};

template <size_t N>
bool in_table(const Range (&table)[N], uint32_t cp) {
    for (const Range& r : table)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

constexpr uint32_t kVariationSelector = 0xFE0F;
constexpr uint32_t kKeycap = 0x20E3;
constexpr uint32_t kJoiner = 0x200D;
constexpr uint32_t kCancelTag = 0xE007F;

bool regional_indicator(uint32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}
bool skin_tone(uint32_t cp) {
    return cp >= 0x1F3FB && cp <= 0x1F3FF;
}
bool tag_character(uint32_t cp) {
    return cp >= 0xE0020 && cp <= 0xE007E;
}

// Byte length of the tag sequence at `pos` (tags ended by the cancel tag), or 0 when there is none.
uint64_t tag_sequence(const unsigned char* s, uint64_t length, uint64_t pos) {
    uint64_t p = pos;
    int tags = 0;
    for (Decoded d = decode(s, length, p); d.size != 0 && tag_character(d.cp); d = decode(s, length, p)) {
        p += d.size;
        ++tags;
    }
    const Decoded end = decode(s, length, p);
    if (tags == 0 || end.size == 0 || end.cp != kCancelTag) return 0;
    return p + end.size - pos;
}

// Byte length of the emoji element at `pos`, or 0 when none starts there.
uint64_t element(const unsigned char* s, uint64_t length, uint64_t pos) {
    const Decoded base = decode(s, length, pos);
    if (base.size == 0) return 0;
    uint64_t p = pos + base.size;
    Decoded next = decode(s, length, p);
    if (base.cp == '#' || base.cp == '*' || (base.cp >= '0' && base.cp <= '9')) {
        if (next.size != 0 && next.cp == kVariationSelector) {
            p += next.size;
            next = decode(s, length, p);
        }
        return next.size != 0 && next.cp == kKeycap ? p + next.size - pos : 0;
    }
    if (regional_indicator(base.cp)) return next.size != 0 && regional_indicator(next.cp) ? p + next.size - pos : p - pos;
    const bool emoji_base = in_table(kEmojiPresentation, base.cp);
    const bool text_base = !emoji_base && in_table(kTextPresentation, base.cp);
    if (!emoji_base && !text_base) return 0;
    if (next.size != 0 && next.cp == kVariationSelector) {
        p += next.size;
        next = decode(s, length, p);
    } else if (text_base) {
        return 0;
    }
    if (next.size != 0 && skin_tone(next.cp)) {
        if (skin_tone(base.cp)) return p - pos; // a second modifier ends the element, tags included
        p += next.size;
    }
    if (emoji_base) p += tag_sequence(s, length, p);
    return p - pos;
}

} // namespace

int quarn_emoji_scan(const char* text, uint64_t length, uint64_t from, uint64_t* start, uint64_t* count) {
    if (text == nullptr || start == nullptr || count == nullptr || from >= length) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (uint64_t pos = from; pos < length;) {
        uint64_t size = element(s, length, pos);
        if (size == 0) {
            pos += decode(s, length, pos).size;
            continue;
        }
        for (;;) {
            const Decoded joiner = decode(s, length, pos + size);
            if (joiner.size == 0 || joiner.cp != kJoiner) break;
            const uint64_t joined = element(s, length, pos + size + joiner.size);
            if (joined == 0) break;
            size += joiner.size + joined;
        }
        *start = pos;
        *count = size;
        return 1;
    }
    return 0;
}

int quarn_emoji_flags_code(const char* bytes, uint64_t length, char* first, char* second) {
    if (bytes == nullptr || length != 8) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    char letters[2];
    for (int i = 0; i < 2; ++i) {
        const unsigned char* c = s + 4 * i;
        if (c[0] != 0xF0 || c[1] != 0x9F || c[2] != 0x87 || c[3] < 0xA6 || c[3] > 0xBF) return 0;
        letters[i] = static_cast<char>('A' + (c[3] - 0xA6));
    }
    if (first != nullptr) *first = letters[0];
    if (second != nullptr) *second = letters[1];
    return 1;
}

} // namespace tovaquarn
