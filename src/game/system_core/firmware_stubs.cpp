// The nine firmware call stubs: one software interrupt each, then a return through lr.
#include "game/common/guest_routine.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

enum class Before { Nothing, ArgumentZero, ArgumentOne };
enum class After { Nothing, RemainderToR0 };

// None of these services halts, so the stubs have no resume points: a frame-boundary yield waits
// for the caller's next safe point.
void firmware_stub(uint32_t entry, uint32_t service, Before before, After after) {
    if (routine_entry(entry, true) == kModPerformed) return;
    uint32_t next = entry + 2;
    if (before != Before::Nothing) {
        reg(0) = before == Before::ArgumentOne ? 1u : 0u;  // MOVS sets the flags as a side effect
        arm_set_nz(reg(0));
        cost(1);
        next += 2;
    }
    if (!swi(service, next)) return;
    if (after == After::RemainderToR0) {
        reg(0) = reg(1);
        arm_set_nz(reg(0));
        cost(1);
    }
    ret(lr(), true);
}

}  // namespace

void gf_FirmwareCallFastCopyOrFill() {
    firmware_stub(kFirmwareCallFastCopyOrFill, 0x0C, Before::Nothing, After::Nothing);
}
void gf_FirmwareCallCopyOrFill() { firmware_stub(kFirmwareCallCopyOrFill, 0x0B, Before::Nothing, After::Nothing); }
void gf_FirmwareCallDivideReversed() {
    firmware_stub(kFirmwareCallDivideReversed, 0x07, Before::Nothing, After::Nothing);
}
void gf_FirmwareCallModuloReversed() {
    firmware_stub(kFirmwareCallModuloReversed, 0x07, Before::Nothing, After::RemainderToR0);
}
void gf_FirmwareCallLz77DecodeVram() {
    firmware_stub(kFirmwareCallLz77DecodeVram, 0x12, Before::Nothing, After::Nothing);
}
void gf_FirmwareCallLz77DecodeWram() {
    firmware_stub(kFirmwareCallLz77DecodeWram, 0x11, Before::Nothing, After::Nothing);
}
void gf_FirmwareCallKeyToFrequency() {
    firmware_stub(kFirmwareCallKeyToFrequency, 0x1F, Before::Nothing, After::Nothing);
}
void gf_FirmwareCallSoundBiasDown() {
    firmware_stub(kFirmwareCallSoundBiasDown, 0x19, Before::ArgumentZero, After::Nothing);
}
void gf_FirmwareCallSoundBiasUp() {
    firmware_stub(kFirmwareCallSoundBiasUp, 0x19, Before::ArgumentOne, After::Nothing);
}

}  // namespace tovaquarn::game
