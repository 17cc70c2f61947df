// Silencing one tone-generator channel through its registers: a silent envelope and a restart with
// frequency 0 for the square and noise channels, wave playback off for the wave channel.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

// r0 = tone record (not used), r1 = channel index (u8); an index of 4 or more writes nothing.
void gf_ClearRegistersForPsg() {
    if (routine_entry(kClearRegistersForPsg, true) == kModPerformed) return;
    const uint32_t index = reg(1) & 0xFF;
    cost(4);
    if (index == 2) {
        store8(kWaveEnable, 0);
        cost(3);
    } else if (index < 4) {
        store8(kToneEnvelope[index], kSilentEnvelope);
        store16(kToneEnvelope[index] + kToneRestartOffset[index], kRestartFrequencyZero);
        cost(6);
    }
    ret(lr(), true);
}

// The simpler variant: writes 0 to one register of the channel, whose address its pool holds per index.
void gf_ClearRegistersForPsg_Unused() {
    if (routine_entry(kClearRegistersForPsgUnused, true) == kModPerformed) return;
    const uint32_t index = reg(1) & 0xFF;
    cost(4);
    if (index < 4) {
        store8(pool_word(kPsgUnusedRegisterWords[index]), 0);
        cost(3);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
