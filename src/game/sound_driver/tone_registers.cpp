// Register output of the four tone generators and the wave-pattern load.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

// The generators' register block and the sound-bias byte holding the output resolution (formed in
// the code, not read from words).
constexpr uint32_t kToneBase = 0x04000060;
constexpr uint32_t kResolutionByte = 0x04000089;

// Per generator 1-4: the register-byte-0 target (0 = none), the length/envelope and the
// frequency/control registers.
struct ToneTargets {
    uint32_t byte0, envelope, frequency;
};
constexpr ToneTargets kTargets[4] = {
    {kToneBase + 0x00, kToneBase + 0x02, kToneBase + 0x04},
    {0, kToneBase + 0x08, kToneBase + 0x0C},
    {kToneBase + 0x10, kToneBase + 0x12, kToneBase + 0x14},
    {0, kToneBase + 0x18, kToneBase + 0x1C},
};

}  // namespace

// r0 = tone-channel record. Writes its register bytes and frequency/control half-word to the
// generator of its owner's voice (with the resolution adjustment for voice types above 8) and
// stores the written value back without the restart bit.
void gf_PsgWriteChannelRegisters() {
    if (routine_entry(kPsgWriteChannelRegisters, true) == kModPerformed) return;
    const uint32_t record = reg(0);
    const uint32_t bytes = load32(record + kToneRegisters);
    uint32_t f = load16(record + kToneFrequency);
    const uint32_t type = load8(load32(record + kToneOwner) + music::kChVoiceType);
    cost(8);
    if (type > 8) {
        const uint32_t resolution = load8(kResolutionByte) & 0xC0;
        cost(6);
        if (resolution == 0x00) f = (f + 2) & 0xC7FE;
        else if (resolution == 0x40) f = (f + 1) & 0xC7FE;
    }
    const uint32_t envelope = (bytes >> 8) & 0xFFFF;
    const uint32_t n = type & 7;
    if (n >= 1 && n <= 4) {
        const ToneTargets& t = kTargets[n - 1];
        if (t.byte0 != 0) store8(t.byte0, bytes & 0xFF);
        store16(t.envelope, envelope);
        store16(t.frequency, f);
        cost(8);
        if (n == 1) {
            cost(4);  // four no-operation instructions before the second write
            store16(t.frequency, f);
        }
    }
    store16(record + kToneFrequency, f & 0x7FFF);
    cost(4);
    ret(lr(), true);
}

// r0 = 16-byte wave pattern. Stops the wave generator with bank 1 selected (so the processor
// reaches bank 0), copies the pattern word by word and leaves the generator off with bank 0 selected.
void gf_PsgLoadWaveRam() {
    if (routine_entry(kPsgLoadWaveRam, true) == kModPerformed) return;
    const uint32_t control = pool_word(kWaveControlWord);
    const uint32_t memory = pool_word(kWaveMemoryWord);
    store8(control, 0x40);
    for (uint32_t k = 0; k < 16; k += 4) store32(memory + k, load32(reg(0) + k));
    store8(control, 0x00);
    cost(16);
    ret(lr(), true);
}

}  // namespace tovaquarn::game
