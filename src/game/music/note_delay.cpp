// The register frequency value of a tone-generator note from a key and a fine pitch.
#include "game/common/guest_routine.h"
#include "game/music/music.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kNoiseFirstKey = 21;
constexpr uint32_t kLastKey = 127;

} // namespace

// r0 = channel, r1 = key, r2 = fine pitch (low 8 bits of each). Square and wave voices: the key's
// table value, moved towards the next key's by (fine + 1) / 256 with a floor; noise voices (type & 7
// above 3): the key's noise byte ORed with the voice data's low byte. A key of 127 with a fine pitch
// interpolates towards the halfword after the table's last key, as the game reads it.
void gf_GetNoteDelay() {
    if (routine_entry(kGetNoteDelay, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t key = reg(1) & 0xFF;
    const uint32_t fine = reg(2) & 0xFF;
    const uint32_t type = load8(ch + kChVoiceType) & 7;
    cost(6);
    if (type > 3) {
        const uint32_t bits = load8(ch + kChVoiceData);
        const uint32_t noise = load8(pool_word(kNoiseTableWord) + key - kNoiseFirstKey);
        reg(0) = (bits | noise) & 0xFF;
        cost(4);
        ret(lr(), true);
        return;
    }
    const uint32_t table = pool_word(kToneTableWord);
    const uint32_t v = load16(table + 2 * key);
    cost(3);
    if (fine == 0) {
        reg(0) = v;
        ret(lr(), true);
        return;
    }
    const uint32_t next = key + 1 > kLastKey ? kLastKey + 1 : key + 1;
    const uint32_t w = load16(table + 2 * next);
    const int32_t d = static_cast<int32_t>(w) - static_cast<int32_t>(v);
    const int32_t step = (d * static_cast<int32_t>(fine + 1)) >> 8;
    reg(0) = (v + static_cast<uint32_t>(step)) & 0xFFFF;
    cost(8);
    ret(lr(), true);
}

} // namespace tovaquarn::game
