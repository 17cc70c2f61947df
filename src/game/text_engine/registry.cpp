// The registration array of the text engine.
#include <array>

#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

constexpr auto kDrawStringAddresses = resume_addresses(kDrawStringResume);
constexpr auto kClearAddresses = resume_addresses(kClearResume);
constexpr auto kInitAddresses = resume_addresses(kInitResume);
constexpr auto kNavAddresses = resume_addresses(kNavResume);
constexpr auto kLocationAddresses = resume_addresses(kLocationResume);
constexpr auto kBannerAddresses = resume_addresses(kBannerResume);
constexpr auto kMessageAddresses = resume_addresses(kMessageResume);

constexpr std::array kRoutines = {
    GuestRoutine{kTextGetCharacterWidth, 1, gf_TextGetCharacterWidth, "gf_TextGetCharacterWidth", {}},
    GuestRoutine{kTextDrawCharacter, 1, gf_TextDrawCharacter, "gf_TextDrawCharacter", {}},
    GuestRoutine{kTextCopyGlyphToTiles, 1, gf_TextCopyGlyphToTiles, "gf_TextCopyGlyphToTiles", {}},
    GuestRoutine{kTextDrawCharacterMasked, 1, gf_TextDrawCharacterMasked, "gf_TextDrawCharacterMasked", {}},
    GuestRoutine{kTextDrawString, 1, gf_TextDrawString, "gf_TextDrawString", kDrawStringAddresses},
    GuestRoutine{kDrawLocationText, 1, gf_DrawLocationText, "gf_DrawLocationText", kLocationAddresses},
    GuestRoutine{kTextDrawMessageBanner, 1, gf_TextDrawMessageBanner, "gf_TextDrawMessageBanner",
                 kBannerAddresses},
    GuestRoutine{kTextDisplayMessage, 1, gf_TextDisplayMessage, "gf_TextDisplayMessage", kMessageAddresses},
    GuestRoutine{kTextClearGraphics, 1, gf_TextClearGraphics, "gf_TextClearGraphics", kClearAddresses},
    GuestRoutine{kConversationInit, 1, gf_ConversationInit, "gf_ConversationInit", kInitAddresses},
    GuestRoutine{kTextProcessNavigationMessage, 1, gf_TextProcessNavigationMessage,
                 "gf_TextProcessNavigationMessage", kNavAddresses},
};

} // namespace

std::span<const GuestRoutine> text_engine_routines() {
    return kRoutines;
}

// Every word these routines read has its address in the routine's known layout.
std::span<const ChosenWord> text_engine_chosen_words() {
    return {};
}

} // namespace tovaquarn::game
