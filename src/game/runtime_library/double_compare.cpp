// Ordering of doubles: the three-way comparison of records and the greater-or-equal entry.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/double_record.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kGeUnpackAReturn = kGreaterEqualResume[0].address;
constexpr uint32_t kGeUnpackBReturn = kGreaterEqualResume[1].address;
constexpr uint32_t kGeCompareReturn = kGreaterEqualResume[2].address;

// Three-way order of records a and b by the guest's rules (1 when either is a NaN).
int32_t compare_records(uint32_t a, uint32_t b) {
    uint32_t ca = load32(a + kPartsClass), cb = load32(b + kPartsClass);
    cost(4);
    if (ca <= kDoubleQuietNan || cb <= kDoubleQuietNan) return 1;
    uint32_t sa = load32(a + kPartsSign), sb = load32(b + kPartsSign);
    int32_t a_side = sa != 0 ? -1 : 1;  // result when a orders above b in magnitude
    if (ca == kDoubleInfinity && cb == kDoubleInfinity) return static_cast<int32_t>(sb - sa);
    if (ca == kDoubleInfinity) return a_side;
    if (cb == kDoubleInfinity) return sb != 0 ? 1 : -1;
    if (ca == kDoubleZero && cb == kDoubleZero) return 0;
    if (ca == kDoubleZero) return sb != 0 ? 1 : -1;
    if (cb == kDoubleZero) return a_side;
    if (sa != sb) return a_side;
    int32_t xa = static_cast<int32_t>(load32(a + kPartsExponent));
    int32_t xb = static_cast<int32_t>(load32(b + kPartsExponent));
    cost(4);
    if (xa > xb) return a_side;
    if (xa < xb) return -a_side;
    uint64_t fa = load_fraction(a), fb = load_fraction(b);
    cost(6);
    if (fa > fb) return a_side;
    if (fa < fb) return -a_side;
    return 0;
}

}  // namespace

void DoubleCompareParts() {
    if (routine_entry(kDoubleCompareParts, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    reg(0) = static_cast<uint32_t>(compare_records(reg(0), reg(1)));
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void gf_DoubleGreaterEqual() {
    // The frame at sp and r4 (the second record) carry the state across the calls; label n: n
    // calls made.
    const uint32_t label = resume_case(kGreaterEqualResume, routine_entry(kDoubleGreaterEqual, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kDoubleGreaterEqual);
    const uint32_t done = label == kResumeUnknown ? 0 : label;
    if (done == 0) {
        push(kR4 | kLr);
        sp() -= 56;
        for (int i = 0; i < 4; ++i) store32(sp() + 40 + 4 * i, reg(i));
        reg(0) = sp() + 40;
        reg(1) = sp();
        if (!call(kDoubleUnpack, kGeUnpackAReturn)) return;
    }
    if (done <= 1) {
        reg(4) = sp() + 20;
        reg(0) = sp() + 48;
        reg(1) = reg(4);
        if (!call(kDoubleUnpack, kGeUnpackBReturn)) return;
    }
    if (done <= 2) {
        cost(4);
        if (load32(sp() + kPartsClass) <= kDoubleQuietNan || load32(reg(4) + kPartsClass) <= kDoubleQuietNan) {
            reg(0) = 0xFFFFFFFFu;
        } else {
            reg(0) = sp();
            reg(1) = reg(4);
            if (!call(kDoubleCompareParts, kGeCompareReturn)) return;
        }
    }
    sp() += 56;
    ret(pop(kR4 | kPc), false);
}

}  // namespace tovaquarn::game
