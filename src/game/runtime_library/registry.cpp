// The registration array of the guest runtime library.
#include <array>

#include "game/runtime_library/resume_points.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

namespace {

// No routine of the library has resume points: none of its calls reaches code that yields (a
// callee that unwinds hands the rest of the caller to the interpreter at the return address).
constexpr std::array kRoutines = {
    GuestRoutine{kCallViaR0, 1, gf_CallViaR0, "gf_CallViaR0", {}},
    GuestRoutine{kCallViaR1, 1, gf_CallViaR1, "gf_CallViaR1", {}},
    GuestRoutine{kCallViaR3, 1, gf_CallViaR3, "gf_CallViaR3", {}},
    GuestRoutine{kCallViaR4, 1, gf_CallViaR4, "gf_CallViaR4", {}},
    GuestRoutine{kDivideSigned, 1, gf_DivideSigned, "gf_DivideSigned", kDivideSignedResume},
    GuestRoutine{kDivideByZeroHook, 1, gf_DivideByZeroHook, "gf_DivideByZeroHook", {}},
    GuestRoutine{kDoubleToUnsigned, 1, gf_DoubleToUnsigned, "gf_DoubleToUnsigned", kDoubleToUnsignedResumeAddresses},
    GuestRoutine{kModuloSigned, 1, gf_ModuloSigned, "gf_ModuloSigned", kModuloSignedResume},
    GuestRoutine{kDivideUnsigned, 1, gf_DivideUnsigned, "gf_DivideUnsigned", kDivideUnsignedResume},
    GuestRoutine{kModuloUnsigned, 1, gf_ModuloUnsigned, "gf_ModuloUnsigned", kModuloUnsignedResume},
    GuestRoutine{kDoublePack, 1, DoublePack, "DoublePack", kDoublePackResumeAddresses},
    GuestRoutine{kDoubleUnpack, 1, DoubleUnpack, "DoubleUnpack", {}},
    GuestRoutine{kDoubleAddParts, 1, DoubleAddParts, "DoubleAddParts", kDoubleAddPartsResumeAddresses},
    GuestRoutine{kDoubleAdd, 1, gf_DoubleAdd, "gf_DoubleAdd", kDoubleAddResumeAddresses},
    GuestRoutine{kDoubleMultiply, 1, gf_DoubleMultiply, "gf_DoubleMultiply", kDoubleMultiplyResumeAddresses},
    GuestRoutine{kDoubleCompareParts, 1, DoubleCompareParts, "DoubleCompareParts", {}},
    GuestRoutine{kDoubleGreaterEqual, 1, gf_DoubleGreaterEqual, "gf_DoubleGreaterEqual", kGreaterEqualResumeAddresses},
    GuestRoutine{kIntToDouble, 1, gf_IntToDouble, "gf_IntToDouble", kIntToDoubleResumeAddresses},
    GuestRoutine{kDoubleToInt, 1, gf_DoubleToInt, "gf_DoubleToInt", kDoubleToIntResumeAddresses},
    GuestRoutine{kLogicalShiftRight64, 1, gf_LogicalShiftRight64, "gf_LogicalShiftRight64", {}},
    GuestRoutine{kMultiply64, 1, gf_Multiply64, "gf_Multiply64", {}},
    GuestRoutine{kNegate64, 1, gf_Negate64, "gf_Negate64", {}},
    GuestRoutine{kMemoryCopy, 1, gf_MemoryCopy, "gf_MemoryCopy", {}},
    GuestRoutine{kMemoryFill, 1, gf_MemoryFill, "gf_MemoryFill", {}},
};

}  // namespace

std::span<const GuestRoutine> runtime_library_routines() { return kRoutines; }

}  // namespace tovaquarn::game
