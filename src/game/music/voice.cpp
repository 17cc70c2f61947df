// The voice command (0xBD): takes the song's voice entry named by the operand into the channel.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kLastPlainType = 63;
constexpr uint32_t kTypeDrumKit = 0x80;
constexpr uint32_t kTypeKeySplit = 0x40;
constexpr uint32_t kDefaultSweep = 8;

} // namespace

// r0 = player, r1 = channel; r4 = channel and r5 = voice entry across the wave-pattern load.
// A plain voice (type up to 63) clears the drum-kit and key-split bits and takes the entry's data by
// its generator kind; a drum kit or key split only ORs its bit in and takes its tables; any other
// type is stored and nothing else.
void gf_AudioCommand_Voice() {
    switch (resume_case(kVoiceResume, routine_entry(kCommandVoice, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterWaveLoad:
        goto after_wave_load;
    default:
        resume_unknown(kCommandVoice);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(1);
    {
        const uint32_t ch = reg(4);
        const uint32_t number = load8(load32(ch + kChReadPointer));
        const uint32_t e = load32(reg(0) + kPlVoiceTable) + kVoiceEntrySize * number;
        reg(5) = e;
        const uint32_t type = load8(e);
        store8(ch + kChVoiceType, type);
        cost(8);
        if (type <= kLastPlainType) {
            store8(ch + kChFlags, load8(ch + kChFlags) & 0x0F);
            store8(ch + kChVoiceByte2, load8(e + 2));
            cost(4);
            switch (type & 7) {
            case 0:
                store32(ch + kChVoiceData, load32(e + 4));
                break;
            case 1:
            case 2: {
                const uint32_t sweep = load8(e + 3);
                store8(ch + kChSweep, (sweep & 0x80) == 0 && (sweep & 0x70) != 0 ? sweep : kDefaultSweep);
                store32(ch + kChVoiceData, (load32(e + 4) & 3) << 6);
                cost(6);
                break;
            }
            case 3:
                reg(0) = load32(e + 4);
                if (!call(kPsgLoadWaveRam, kVoiceResume[0].address)) return;
                goto after_wave_load;
            case 4:
                store32(ch + kChVoiceData, (load32(e + 4) & 0x1F) << 3);
                cost(2);
                break;
            default:
                break;
            }
            goto envelope;
        }
        if (type == kTypeDrumKit) {
            store8(ch + kChFlags, load8(ch + kChFlags) | kFlagDrumKit);
            store32(ch + kChSubVoices, load32(e + 4));
            cost(4);
        } else if (type == kTypeKeySplit) {
            store8(ch + kChFlags, load8(ch + kChFlags) | kFlagKeySplit);
            store32(ch + kChSubVoices, load32(e + 4));
            store32(ch + kChKeySplit, load32(e + 8));
            cost(5);
        }
        goto step_pointer;
    }
after_wave_load:
envelope:
    store32(reg(4) + kChEnvelope, load32(reg(5) + 8));
    cost(2);
step_pointer:
    store32(reg(4) + kChReadPointer, load32(reg(4) + kChReadPointer) + 1);
    cost(3);
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace tovaquarn::game
