// Fades of a player: starting a fade-out or a fade-in, one frame of a running fade (the sequencer's
// per-player step calls these while it holds the player's lock), and the fade-out of every player
// but the current music player.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

// Writes the level's volume scale into every channel of the player and marks its volume changed.
void write_channel_volumes(uint32_t player, uint32_t volume) {
    const uint32_t channels = load32(player + kPlChannelArray);
    const uint32_t count = load8(player + kPlChannelCount);
    cost(4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t ch = channels + i * kTvSize;
        store8(ch + kTvFadeVolume, volume);
        store8(ch + kTvFlags, load8(ch + kTvFlags) | kTvVolumeChanged);
        cost(7);
    }
}

// One step of a cross-fade's mixer share: at most one change per frame; the counter is masked.
void step_mixer_share(uint32_t player, uint32_t mask_word, bool rising) {
    const uint32_t counter = (load16(player + kTdMixerShareStep) + load16(player + kTdMixerShareCounter)) & 0xFFFF;
    store16(player + kTdMixerShareCounter, counter);
    cost(6);
    if (counter & 0xF000) {
        store8(player + kTdMixerShare, (load8(player + kTdMixerShare) + (rising ? 1 : 0xFF)) & 0xFF);
        store16(player + kTdMixerShareCounter, load16(player + kTdMixerShareCounter) & pool_word(mask_word));
        cost(8);
    }
    store8(player + kTdMixerChannelsUsed, 0);
    cost(2);
}

// r0 = player, r1 = frames (u16). r4 = player across the calls. `raw`: bit 4 instead of bit 3, no
// stop for 0 frames, and a player already fading is left as it is.
template <size_t N>
void start_fade_out(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t level_word, bool raw) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStop:
        goto out;
    case kAfterUnlockedStop:
        goto unlock;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(entry);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t frames = reg(1) & 0xFFFF;
        cost(4);
        if (!raw && frames == 0) {
            if (!call(kStopTrack, resume[0].address)) return;
            goto out;
        }
        if (load8(reg(4) + kPlLock) != 0) goto out;
        store8(reg(4) + kPlLock, 1);
        const uint32_t s = load8(reg(4) + kPlStatus);
        cost(6);
        if ((s & kStatusPlaying) == 0) goto unlock;
        if (s & kStatusAnyFade) {
            if (raw) goto unlock;
            reg(0) = reg(4);
            if (!call(kStopTrackUnlocked, resume[1].address)) return;
            goto unlock;
        }
        store8(reg(4) + kPlStatus, s | (raw ? kStatusRawFadingOut : kStatusFadingOut));
        const uint32_t full = pool_word(level_word);
        store16(reg(4) + kTdFadeLevel, full);
        cost(5);
        reg(0) = full;
        reg(1) = frames;
        if (!call(kDivide, resume[N - 1].address)) return;
    }
after_divide:
    store16(reg(4) + kTdFadeStep, reg(0));
    cost(2);
unlock:
    store8(reg(4) + kPlLock, 0);
    cost(2);
out:
    ret(pop(kR4 | kPc), false);
}

} // namespace

void gf_ApplyMusicSoundFading() {
    start_fade_out(kApplyMusicSoundFading, kApplyFadeResume, kFadeOutLevelWord, false);
}

void gf_ApplyRawMusicSoundFading() {
    start_fade_out(kApplyRawMusicSoundFading, kApplyRawFadeResume, kRawFadeOutLevelWord, true);
}

// r0 = player. The level falls by the step; below 0 the player stops (resumable) and a queued track
// is flagged for the sequencer to start. r4 = player across the stop.
void gf_TrackFadeOutStep() {
    switch (resume_case(kFadeOutStepResume, routine_entry(kTrackFadeOutStep, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterUnlockedStop:
        goto after_stop;
    default:
        resume_unknown(kTrackFadeOutStep);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0);
    {
        const int32_t level = int32_t(load16(reg(4) + kTdFadeLevel)) - int32_t(load16(reg(4) + kTdFadeStep));
        cost(5);
        if (level < 0) {
            if (!call(kStopTrackUnlocked, kFadeOutStepResume[0].address)) return;
            goto after_stop;
        }
        store16(reg(4) + kTdFadeLevel, uint32_t(level));
        cost(3);
        if (load8(reg(4) + kPlStatus) & kStatusShareFalling) step_mixer_share(reg(4), kFadeOutShareMaskWord, false);
        write_channel_volumes(reg(4), (load16(reg(4) + kTdFadeLevel) >> 10) & 0xFF);
        goto out;
    }
after_stop:
    if (load16(reg(4) + kTdQueuedTrack) != 0)
        store8(reg(4) + kTdActionFlags, load8(reg(4) + kTdActionFlags) | 0x01);
    cost(5);
out:
    ret(pop(kR4 | kPc), false);
}

// r0 = player. The level rises by the step; past the full level every channel gets full scale and
// the player plays plainly again.
void gf_TrackFadeInStep() {
    if (routine_entry(kTrackFadeInStep, true) == kModPerformed) return;
    const uint32_t player = reg(0);
    const uint32_t level = load16(player + kTdFadeLevel) + load16(player + kTdFadeStep);
    cost(6);
    if (int32_t(level) > int32_t(pool_word(kFadeInLevelWord))) {
        write_channel_volumes(player, kFullFadeVolume);
        store8(player + kPlStatus, kStatusPlaying);
        cost(3);
    } else {
        store16(player + kTdFadeLevel, level);
        cost(2);
        if (load8(player + kPlStatus) & kStatusShareRising) step_mixer_share(player, kFadeInShareMaskWord, true);
        write_channel_volumes(player, (load16(player + kTdFadeLevel) >> 10) & 0xFF);
    }
    ret(lr(), true);
}

// r0 = player, r1 = frames (u16). Under the player's lock a stopped player resumes silently and
// fades in; its channels stay as the stop left them. r4 = player across the division.
void gf_ResumeTrackWithFadeIn() {
    switch (resume_case(kResumeFadeInResume, routine_entry(kResumeTrackWithFadeIn, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(kResumeTrackWithFadeIn);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0);
    {
        const uint32_t frames = reg(1) & 0xFFFF;
        cost(4);
        if (load8(reg(4) + kPlLock) != 0) goto out;
        store8(reg(4) + kPlLock, 1);
        cost(3);
        if ((load8(reg(4) + kPlStatus) & kStatusStopped) == 0) goto unlock;
        store8(reg(4) + kPlStatus, kStatusFadingIn);
        store16(reg(4) + kTdFadeLevel, 0);
        reg(0) = pool_word(kResumeFadeInLevelWord);
        reg(1) = frames;
        cost(6);
        if (!call(kDivide, kResumeFadeInResume[0].address)) return;
    }
after_divide:
    store16(reg(4) + kTdFadeStep, reg(0));
unlock:
    store8(reg(4) + kPlLock, 0);
    cost(3);
out:
    ret(pop(kR4 | kPc), false);
}

// r0 = frames (u16). Fades the music player that is not current, then entries 2 to 7 of the table.
// r4 = frames across the calls.
void gf_FadeAllSounds() {
    uint32_t next = 0;
    switch (const uint32_t label = resume_case(kFadeAllResume, routine_entry(kFadeAllSounds, true)); label) {
    case 0:
        break;
    case kResumeMod:
        return;
    default:
        if (label == kResumeUnknown) {
            resume_unknown(kFadeAllSounds);
            break;
        }
        next = label; // entries up to label have been faded
        goto resume;
    }
    push(kR4 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    {
        const uint32_t info = pool_word(kFadeAllInfoWord);
        const uint32_t other = load8(info + kMiCurrentPlayer) != 0 ? 0 : 1;
        cost(6);
        reg(0) = load32(pool_word(kFadeAllOtherPlayersWord) + other * kPlayerEntrySize);
        reg(1) = reg(4);
        if (!call(kApplyMusicSoundFading, kFadeAllResume[0].address)) return;
        next = 1;
    }
resume:
    for (; next < 7; ++next) {
        reg(0) = load32(pool_word(kFadeAllPlayersWord) + (next + 1) * kPlayerEntrySize);
        reg(1) = reg(4);
        cost(4);
        if (!call(kApplyMusicSoundFading, kFadeAllResume[next].address)) return;
    }
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
