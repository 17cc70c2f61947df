// The call-through-register routines, the Thumb veneers into ARM services and the zero tail.
#include <array>

#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

// BX rN. When rN holds a pending return address (the difference filter pops its return address
// into r2 and runs on into this instruction) it is a return; otherwise the routine at rN runs and
// returns straight to the BL's caller through lr.
void branch_via(uint32_t entry, int n) {
    if (routine_entry(entry, true) == kModPerformed) return;
    ret(reg(n), true);
}

// Thumb half of a veneer: BX pc, continuing in ARM state four bytes on.
void veneer_thumb(uint32_t entry) {
    if (routine_entry(entry, true) == kModPerformed) return;
    jump(entry + 4);
}

// ARM half: B to the service routine.
void veneer_arm(uint32_t entry, uint32_t target) {
    if (routine_entry(entry, false) == kModPerformed) return;
    branch(target);
}

constexpr uint32_t kZeroTail = 0x3F26;
constexpr uint32_t kZeroTailEnd = 0x4000;

constexpr std::array<uint32_t, (kZeroTailEnd - kZeroTail) / 2 - 1> zero_tail_resumes() {
    std::array<uint32_t, (kZeroTailEnd - kZeroTail) / 2 - 1> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = kZeroTail + 2 + 2 * static_cast<uint32_t>(i);
    return out;
}
constexpr auto kZeroTailResumes = zero_tail_resumes();

} // namespace

void FirmwareCallViaR2() {
    branch_via(0x13C0, 2);
}
void FirmwareCallViaR1() {
    branch_via(0x13C2, 1);
}

void FirmwareHaltFromThumb() {
    veneer_thumb(0x3710);
}
void FirmwareHaltFromThumbBranch() {
    veneer_arm(0x3714, 0x01A0);
}
void FirmwareSetDisplayControlAndHaltFromThumb() {
    veneer_thumb(0x3718);
}
void FirmwareSetDisplayControlAndHaltFromThumbBranch() {
    veneer_arm(0x371C, 0x018C);
}
void FirmwareDivideReversedFromThumb() {
    veneer_thumb(0x3720);
}
void FirmwareDivideReversedFromThumbBranch() {
    veneer_arm(0x3724, 0x03A8);
}
void FirmwareWaitForVBlankFromThumb() {
    veneer_thumb(0x3728);
}
void FirmwareWaitForVBlankFromThumbBranch() {
    veneer_arm(0x372C, 0x0328);
}
void FirmwareObjAffineParamsFromThumb() {
    veneer_thumb(0x3730);
}
void FirmwareObjAffineParamsFromThumbBranch() {
    veneer_arm(0x3734, 0x0CE0);
}

// Each zero halfword is LSLS r0, r0, #0: N and Z from r0, C and V kept. After the last one the
// guest arrives at 0x4000, past the firmware.
void FirmwareZeroTail() {
    uint32_t start = routine_entry(kZeroTail, true);
    if (start == kModPerformed) return;
    if (start < kZeroTail || start >= kZeroTailEnd) start = kZeroTail;
    for (uint32_t pc = start; pc < kZeroTailEnd; pc += 2) {
        arm_set_nz(reg(0));
        cost(1);
    }
    jump(kZeroTailEnd | 1u);
}

namespace {
constexpr GuestRoutine kVeneerRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x13C0, 1, FirmwareCallViaR2),
    TOVAQUARN_FIRMWARE_ROUTINE(0x13C2, 1, FirmwareCallViaR1),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3710, 1, FirmwareHaltFromThumb),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3714, 0, FirmwareHaltFromThumbBranch),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3718, 1, FirmwareSetDisplayControlAndHaltFromThumb),
    TOVAQUARN_FIRMWARE_ROUTINE(0x371C, 0, FirmwareSetDisplayControlAndHaltFromThumbBranch),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3720, 1, FirmwareDivideReversedFromThumb),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3724, 0, FirmwareDivideReversedFromThumbBranch),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3728, 1, FirmwareWaitForVBlankFromThumb),
    TOVAQUARN_FIRMWARE_ROUTINE(0x372C, 0, FirmwareWaitForVBlankFromThumbBranch),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3730, 1, FirmwareObjAffineParamsFromThumb),
    TOVAQUARN_FIRMWARE_ROUTINE(0x3734, 0, FirmwareObjAffineParamsFromThumbBranch),
    GuestRoutine{kZeroTail, 1, FirmwareZeroTail, "FirmwareZeroTail", kZeroTailResumes},
};
} // namespace

std::span<const GuestRoutine> veneer_routines() {
    return kVeneerRoutines;
}

} // namespace tovaquarn::firmware
