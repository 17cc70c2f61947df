// The sound bias service: steps the bias level (bits 0-9 of the sound-bias register) by 2 towards
// 0x200 or 0, with an instruction-count pause after each step and a fresh read of the register on
// every pass.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {

void FirmwareSoundBias() {
    if (routine_entry(0x0800, true) == kModPerformed) return;
    for (;;) {
        reg(1) = 0x200;
        reg(12) = reg(1);
        reg(3) = fw_word(0x0804, 0x0AD4);
        at(0x0806);
        reg(2) = load16(reg(3));
        reg(3) = fw_word(0x0808, 0x0AD4);
        reg(1) = (reg(2) << 22) >> 22;
        cost(6);
        if (reg(0) == 0) {
            cost(2);
            if (static_cast<int32_t>(reg(1)) <= 0) break;
            // An odd level (bit 0 is stored as written) would step from 1 past 0 with a borrow into
            // bits 10-15 and never reach the target: its last step is 1 (SoundBias odd-level row of
            // Boot.SoundBiasRampsByTwoToItsTarget).
            reg(2) -= reg(1) == 1 ? 1 : 2;
        } else {
            cost(2);
            if (static_cast<int32_t>(reg(1)) >= static_cast<int32_t>(reg(12))) break;
            reg(2) += 2;
        }
        at(0x081C);
        store16(reg(3), reg(2) & 0xFFFF);
        reg(2) = 8;
        cost(2);
        // SUBS / BPL: nine decrements, ending at -1.
        do {
            reg(2) -= 1;
            cost(2);
        } while (static_cast<int32_t>(reg(2)) >= 0);
    }
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kSoundBiasRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0800, 1, FirmwareSoundBias),
};
} // namespace

std::span<const GuestRoutine> sound_bias_routines() {
    return kSoundBiasRoutines;
}

} // namespace tovaquarn::firmware
