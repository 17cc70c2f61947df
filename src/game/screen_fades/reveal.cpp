// The reveal after loading: the fade-in of the type that hid the room (palette fade-in, door
// transition, fade-level countdown, the window from the player, or the palette fade-in with the
// double drawn), then the music settled and the fade record left at rest (type 2, counters 0).
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

constexpr uint32_t kRecordWord = 0x0806E3DC;
constexpr uint32_t kTableWord = 0x0806E3E0;

// The body a type leads to, known by the types that own one (1, 3, 7, 12, 13): a type without a
// body of its own runs the body of the first owner whose table word it shares; none: no reveal.
uint32_t body_type(uint32_t type) {
    const uint32_t table = pool_word(kTableWord);
    const uint32_t body = table_word(table, type - 1) & ~1u;
    cost(3);
    for (uint32_t owner : {1u, 3u, 7u, 12u, 13u}) {
        if (owner == type) return owner;
        cost(2);
        if ((table_word(table, owner - 1) & ~1u) == body) return owner;
    }
    return 0;
}

uint32_t stage_of(uint32_t record_word) {
    const uint32_t stage = load8(pool_word(record_word) + kStage);
    cost(3);
    return stage;
}

uint32_t address_of(RevealLabel label) {
    return kRevealResume[label - 1].address;
}

} // namespace

// r4 holds the result.
void gf_ColorFadingReveal() {
    switch (resume_case(kRevealResume, routine_entry(kReveal, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterRevealDefault1:
        goto after_default_1;
    case kAfterRevealUpdate:
    case kAfterRevealDoor:
    case kAfterRevealWindow:
        goto after_step;
    case kAfterRevealDefault7:
        goto type_7_level;
    case kAfterRevealDouble:
        goto type_1;
    case kAfterRevealDefault13:
        goto type_13_window;
    case kAfterRevealVolume:
    case kAfterRevealMusic:
        goto after_music;
    case kAfterRevealTrack:
        goto after_track;
    case kAfterRevealStart:
        goto after_start;
    default:
        resume_unknown(kReveal);
        break;
    }
    push(kR4 | kLr);
    reg(4) = 0;
    {
        const uint32_t type = load8(pool_word(kRecordWord) + kType);
        cost(3);
        if (type - 1 > 12) goto done;
        switch (body_type(type)) {
        case 1:
            goto type_1;
        case 3:
            if (!call(kUpdateDoorTransition, address_of(kAfterRevealDoor))) return;
            goto after_step;
        case 7:
            if (stage_of(kRecordWord) == 0) {
                if (!call(kStartDefault, address_of(kAfterRevealDefault7))) return;
            }
            goto type_7_level;
        case 12:
            if (!call(kVexaUpdateGraphicsAndDraw, address_of(kAfterRevealDouble))) return;
            goto type_1;
        case 13:
            if (stage_of(kRecordWord) == 0) {
                if (!call(kStartDefault, address_of(kAfterRevealDefault13))) return;
            }
            goto type_13_window;
        default:
            goto done;
        }
    }
type_1:
    if (stage_of(0x0806E434) == 0) {
        if (!call(kStartDefault, address_of(kAfterRevealDefault1))) return;
    }
after_default_1:
    reg(0) = 0;
    reg(1) = 0;
    cost(2);
    if (!call(kUpdate, address_of(kAfterRevealUpdate))) return;
    goto after_step;
type_13_window:
    if (!call(kExpandWindow, address_of(kAfterRevealWindow))) return;
    goto after_step;
type_7_level : {
    const uint32_t level_word = pool_word(0x0806E458);
    const uint32_t level = load16(level_word);
    cost(3);
    if (level != 0) {
        store16(level_word, level - 1);
        goto done;
    }
    reg(4) = 1;
    goto end_work;
}
after_step:
    reg(4) = reg(0);
    cost(1);
    if (reg(4) == 0) goto done;
end_work : {
    const uint32_t resume_byte = load8(pool_word(0x0806E490));
    cost(3);
    if (resume_byte == 1 || resume_byte == 2) {
        const uint32_t lowered = load8(pool_word(0x0806E4B4) + 2);
        cost(2);
        if (lowered != 0 && !call(kIncreaseMusicVolume, address_of(kAfterRevealVolume))) return;
    } else if (resume_byte >= 3 && resume_byte <= 6) {
        if (!call(kCheckPlayNewMusicTrack, address_of(kAfterRevealTrack))) return;
        goto after_track;
    }
    goto after_music;
}
after_track:
    reg(0) = 34;
    cost(1);
    if (!call(kSoundEventUpdateMusic, address_of(kAfterRevealMusic))) return;
after_music:
    reg(0) = 2;
    cost(1);
    if (!call(kStart, address_of(kAfterRevealStart))) return;
after_start:
    store8(pool_word(0x0806E4B8) + 1, 0);
    cost(2);
done:
    reg(0) = reg(4);
    pop(kR4);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
