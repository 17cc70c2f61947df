// One list per routine for its resume addresses: the registration record's span and the entry
// switch's cases both come from it, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tovaquarn::game {

// A resume address of a routine and the index of the label its entry switch jumps to (1 and up;
// 0 is the normal entry, kResumeMod a mod that performed the routine, kResumeUnknown an address
// the list does not hold).
struct ResumeLabel {
    uint32_t address;
    uint32_t label;
};

inline constexpr uint32_t kResumeUnknown = 0xFFFFFFFFu;
inline constexpr uint32_t kResumeMod = 0xFFFFFFFEu;

// The addresses of `list` in order, for GuestRoutine::resume.
template <size_t N>
constexpr std::array<uint32_t, N> resume_addresses(const ResumeLabel (&list)[N]) {
    std::array<uint32_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = list[i].address;
    return out;
}

// The label of the resume address `pc` (the value `routine_entry` returned): 0 for a normal entry,
// kResumeMod for kModPerformed (1), kResumeUnknown for an address the list does not hold.
template <size_t N>
constexpr uint32_t resume_case(const ResumeLabel (&list)[N], uint32_t pc) {
    if (pc == 0) return 0;
    if (pc == 1) return kResumeMod;
    for (const ResumeLabel& r : list)
        if (r.address == pc) return r.label;
    return kResumeUnknown;
}

// The same over a list held as a span (a table of routines sharing one body).
constexpr uint32_t resume_case(std::span<const ResumeLabel> list, uint32_t pc) {
    if (pc == 0) return 0;
    if (pc == 1) return kResumeMod;
    for (const ResumeLabel& r : list)
        if (r.address == pc) return r.label;
    return kResumeUnknown;
}

// The default case of every entry switch: `routine_entry` returned a resume address that the
// routine's list does not hold, and the routine runs from its top. Counted, so the resume-point
// registry test sees a registration record and a switch that drifted apart.
void resume_unknown(uint32_t entry);
// Resume addresses that reached a default case since start (never reset).
uint64_t resume_unknown_count();

}  // namespace tovaquarn::game
