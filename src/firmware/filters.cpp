// Run-length decoding and the 8-bit and 16-bit difference filters, each with byte writes or with
// 16-bit writes (pairs of output bytes, first byte low).
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kSourceCheckThumbEntry = 0x0B9C;
constexpr ResumeLabel kRunLengthWramResume[] = {{0x1286, kAtAfterCheck}};
constexpr ResumeLabel kRunLengthVramResume[] = {{0x12D0, kAtAfterCheck}};
constexpr ResumeLabel kDiff8WramResume[] = {{0x133E, kAtAfterCheck}};
constexpr ResumeLabel kDiff8VramResume[] = {{0x136A, kAtAfterCheck}};
constexpr ResumeLabel kDiff16Resume[] = {{0x13A4, kAtAfterCheck}};
constexpr auto kRunLengthWramResumeAddresses = resume_addresses(kRunLengthWramResume);
constexpr auto kRunLengthVramResumeAddresses = resume_addresses(kRunLengthVramResume);
constexpr auto kDiff8WramResumeAddresses = resume_addresses(kDiff8WramResume);
constexpr auto kDiff8VramResumeAddresses = resume_addresses(kDiff8VramResume);
constexpr auto kDiff16ResumeAddresses = resume_addresses(kDiff16Resume);

bool positive(uint32_t value) {
    return static_cast<int32_t>(value) > 0;
}

// Entry of all five: reads the header, r0 = source + 4, r4 = N, then the source check. False when
// the call is refused (or the check unwound); `refused` says which.
bool header_and_check(uint32_t pc, uint32_t back, bool& refused) {
    at(pc);
    const uint32_t header = ldr32(reg(0));
    reg(0) += 4;
    reg(4) = header >> 8;
    cost(3);
    refused = false;
    if (!call(kSourceCheckThumbEntry, back)) return false;
    refused = flag_z();
    return !refused;
}

// The exit: pop the saved registers, the return address into r3, BX r3.
void exit_through_r3(uint32_t saved) {
    pop(saved);
    reg(3) = pop(kPc);
    cost(1);
    ret(reg(3), true);
}

// Output of the 16-bit variants: U collects byte pairs in r5 with the shift in r6.
void put_pair_byte(uint32_t byte) {
    reg(5) |= (byte & 0xFF) << reg(6);
    reg(6) ^= 8;
    cost(3);
    if (reg(6) == 0) {
        str16(reg(1), reg(5));
        reg(1) += 2;
        reg(5) = 0;
    }
}

// The run-length block loop; `halfwords` selects the output form.
void run_length(bool halfwords) {
    reg(7) = reg(4); // remaining, signed
    while (positive(reg(7))) {
        const uint32_t flag = load8(reg(0));
        reg(0) += 1;
        if (halfwords) str32(sp(), flag);
        cost(3);
        if ((flag & 0x80) == 0) {
            const uint32_t length = (flag & 0x7F) + 1;
            reg(7) -= length;
            for (uint32_t i = 0; i < length; ++i) {
                const uint32_t byte = load8(reg(0));
                reg(0) += 1;
                if (halfwords) {
                    put_pair_byte(byte);
                } else {
                    store8(reg(1), byte);
                    reg(1) += 1;
                    cost(3);
                }
            }
        } else {
            const uint32_t length = (flag & 0x7F) + 3;
            reg(7) -= length;
            const uint32_t byte = load8(reg(0));
            reg(0) += 1;
            if (halfwords) str32(sp() + 4, byte);
            for (uint32_t i = 0; i < length; ++i) {
                if (halfwords) {
                    put_pair_byte(byte);
                } else {
                    store8(reg(1), byte);
                    reg(1) += 1;
                    cost(2);
                }
            }
        }
    }
}

} // namespace

void FirmwareRunLengthDecodeWram() {
    constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7;
    switch (resume_case(kRunLengthWramResume, routine_entry(0x1278, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x1278);
        break;
    }
    push(kSaved | kLr);
    {
        bool refused = false;
        if (!header_and_check(0x127C, 0x1286, refused) && !refused) return;
    }
after_check:
    if (!flag_z()) run_length(false);
    exit_through_r3(kSaved);
}

void FirmwareRunLengthDecodeVram() {
    constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7;
    switch (resume_case(kRunLengthVramResume, routine_entry(0x12C0, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x12C0);
        break;
    }
    push(kSaved | kLr);
    sp() -= 12;
    {
        bool refused = false;
        if (!header_and_check(0x12C4, 0x12D0, refused) && !refused) return;
    }
after_check:
    if (!flag_z()) {
        reg(5) = 0;
        reg(6) = 0;
        run_length(true);
    }
    sp() += 12;
    exit_through_r3(kSaved);
}

void FirmwareDiff8UnfilterWram() {
    switch (resume_case(kDiff8WramResume, routine_entry(0x1332, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x1332);
        break;
    }
    push(kR4 | kLr);
    {
        bool refused = false;
        if (!header_and_check(0x1334, 0x133E, refused) && !refused) return;
    }
after_check:
    if (!flag_z()) {
        uint32_t value = load8(reg(0));
        reg(0) += 1;
        store8(reg(1), value);
        reg(1) += 1;
        reg(2) = reg(4);
        for (;;) {
            reg(2) -= 1;
            cost(2);
            if (!positive(reg(2))) break;
            value += load8(reg(0));
            reg(0) += 1;
            store8(reg(1), value & 0xFF);
            reg(1) += 1;
            cost(2);
        }
    }
    exit_through_r3(kR4);
}

void FirmwareDiff8UnfilterVram() {
    constexpr uint32_t kSaved = kR4 | kR5 | kR6 | kR7;
    switch (resume_case(kDiff8VramResume, routine_entry(0x135C, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x135C);
        break;
    }
    push(kSaved | kLr);
    {
        bool refused = false;
        if (!header_and_check(0x1360, 0x136A, refused) && !refused) return;
    }
after_check:
    if (!flag_z()) {
        reg(6) = 8;
        reg(7) = load8(reg(0));
        reg(0) += 1;
        reg(5) = reg(7);
        reg(2) = reg(4);
        for (;;) {
            reg(2) -= 1;
            cost(2);
            if (!positive(reg(2))) break;
            reg(7) += load8(reg(0));
            reg(0) += 1;
            put_pair_byte(reg(7));
        }
    }
    exit_through_r3(kSaved);
}

void FirmwareDiff16Unfilter() {
    switch (resume_case(kDiff16Resume, routine_entry(0x1398, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAtAfterCheck:
        goto after_check;
    default:
        resume_unknown(0x1398);
        break;
    }
    push(kR4 | kLr);
    {
        bool refused = false;
        if (!header_and_check(0x139A, 0x13A4, refused) && !refused) return;
    }
after_check:
    if (!flag_z()) {
        uint32_t value = ldrh(reg(0));
        reg(0) += 2;
        str16(reg(1), value);
        reg(1) += 2;
        reg(3) = reg(4);
        for (;;) {
            reg(3) -= 2;
            cost(2);
            if (!positive(reg(3))) break;
            value += ldrh(reg(0));
            reg(0) += 2;
            str16(reg(1), value);
            reg(1) += 2;
            cost(2);
        }
    }
    pop(kR4);
    reg(2) = pop(kPc);
    cost(1);
    jump(0x13C1); // runs on into the call through r2
}

namespace {
constexpr GuestRoutine kFilterRoutines[] = {
    GuestRoutine{0x1278, 1, FirmwareRunLengthDecodeWram, "FirmwareRunLengthDecodeWram", kRunLengthWramResumeAddresses},
    GuestRoutine{0x12C0, 1, FirmwareRunLengthDecodeVram, "FirmwareRunLengthDecodeVram", kRunLengthVramResumeAddresses},
    GuestRoutine{0x1332, 1, FirmwareDiff8UnfilterWram, "FirmwareDiff8UnfilterWram", kDiff8WramResumeAddresses},
    GuestRoutine{0x135C, 1, FirmwareDiff8UnfilterVram, "FirmwareDiff8UnfilterVram", kDiff8VramResumeAddresses},
    GuestRoutine{0x1398, 1, FirmwareDiff16Unfilter, "FirmwareDiff16Unfilter", kDiff16ResumeAddresses},
};
} // namespace

std::span<const GuestRoutine> filter_routines() {
    return kFilterRoutines;
}

} // namespace tovaquarn::firmware
