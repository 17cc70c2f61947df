// The sequence commands that set one or two channel fields from one operand byte, raise a request
// bit for the sequencer, and step the read pointer; the echo-parameter command, the tempo command
// and the empty command.
#include <utility>

#include "game/common/guest_routine.h"
#include "game/music/music.h"

namespace tovaquarn::game {

using namespace music;

namespace {

// How a setter turns its operand into the stored byte.
enum class Store { kPlain, kMinus64, kHalfRoundUp };

struct Setter {
    uint32_t operand_offset; // 1: after the command byte (codes 0xB2-0xBC); 0: at the pointer
    uint32_t field;
    uint32_t second_field;   // 0: none
    Store store;
    uint32_t request;        // flag bit ORed into the channel's flags after the write, 0: none
};

// r0 = sequence channel. Reads the operand, writes the field(s), raises the request, steps the pointer
// past the operand.
void run_setter(uint32_t entry, const Setter& s) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t pointer = load32(ch + kChReadPointer);
    const uint32_t operand = load8(pointer + s.operand_offset);
    uint32_t value = operand;
    if (s.store == Store::kMinus64) value = (operand - 64) & 0xFF;
    if (s.store == Store::kHalfRoundUp) value = (operand + 1) >> 1;
    store8(ch + s.field, value);
    if (s.second_field != 0) store8(ch + s.second_field, value);
    if (s.request != 0) store8(ch + kChFlags, load8(ch + kChFlags) | s.request);
    store32(ch + kChReadPointer, pointer + s.operand_offset + 1);
    cost(6);
    ret(lr(), true);
}

} // namespace

void gf_AudioCommand_Priority() {
    run_setter(kCommandPriority, {1, kChPriority, 0, Store::kPlain, 0});
}
void gf_AudioCommand_KeyShift() {
    run_setter(kCommandKeyShift, {1, kChKeyShift, 0, Store::kPlain, kFlagPitchChanged});
}
void gf_AudioCommand_Volume() {
    run_setter(kCommandVolume, {0, kChVolume, 0, Store::kPlain, kFlagVolumeChanged});
}
void gf_AudioCommand_PanPot() {
    run_setter(kCommandPanPot, {0, kChPan, 0, Store::kPlain, kFlagVolumeChanged});
}
void gf_AudioCommand_PitchBend() {
    run_setter(kCommandPitchBend, {0, kChPitchBend, 0, Store::kMinus64, kFlagPitchChanged});
}
void gf_AudioCommand_BendRange() {
    run_setter(kCommandBendRange, {0, kChBendRange, 0, Store::kPlain, kFlagPitchChanged});
}
void gf_AudioCommand_LfoSpeed() {
    run_setter(kCommandLfoSpeed, {0, kChLfoSpeed, 0, Store::kHalfRoundUp, 0});
}
void gf_AudioCommand_LfoDelay() {
    run_setter(kCommandLfoDelay, {0, kChLfoDelay, kChLfoDelayCounter, Store::kPlain, 0});
}
void gf_AudioCommand_ModulationDepth() {
    run_setter(kCommandModulationDepth, {0, kChModDepth, 0, Store::kPlain, 0});
}
void gf_AudioCommand_ModulationType() {
    run_setter(kCommandModulationType, {0, kChModType, 0, Store::kPlain, 0});
}
void gf_AudioCommand_Tune() {
    run_setter(kCommandTune, {0, kChTune, 0, Store::kMinus64, kFlagPitchChanged});
}

// Sub-command 8 and its value set the echo volume, then sub-command 9 and its value the echo
// length; any other byte is left unread.
void gf_AudioCommand_ExtendCommand() {
    if (routine_entry(kCommandExtend, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    for (const auto& [code, field] : {std::pair<uint32_t, uint32_t>{8, kChEchoVolume}, {9, kChEchoLength}}) {
        const uint32_t p = load32(ch + kChReadPointer);
        cost(3);
        if (load8(p) != code) continue;
        store32(ch + kChReadPointer, p + 1);
        store8(ch + field, load8(p + 1));
        store32(ch + kChReadPointer, p + 2);
    }
    ret(lr(), true);
}

// r0 = player, r1 = channel. Tempo = operand x 2; the increment per frame is 256 at tempo 150 and
// (tempo x 256 x 6990) >> 20 otherwise; the accumulator starts again from 0.
void gf_AudioCommand_Tempo() {
    if (routine_entry(kCommandTempo, true) == kModPerformed) return;
    const uint32_t pl = reg(0);
    const uint32_t ch = reg(1);
    const uint32_t pointer = load32(ch + kChReadPointer);
    const uint32_t operand = load8(pointer + 1);
    store32(ch + kChReadPointer, pointer + 2);
    const uint32_t tempo = operand * 2;
    store16(pl + kPlTempo, tempo);
    const uint32_t increment = tempo == 150 ? 256 : (tempo * 256 * 6990) >> 20;
    store16(pl + kPlTempoIncrement, increment);
    store16(pl + kPlTempoAccumulator, 0);
    cost(12);
    ret(lr(), true);
}

// The handler of command-table entries without a function: reads and writes nothing.
void gf_Music_EmptyCommand() {
    if (routine_entry(kEmptyCommand, true) == kModPerformed) return;
    ret(lr(), true);
}

} // namespace tovaquarn::game
