// Resume points of the runtime library's routines: the return address of each call, the
// instruction after its BL, registered so that a callee that unwinds brings the guest back into
// the host function.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game {

// gf_DoubleToUnsigned (0x080A3500): BLs at 0x080A350A, 0x080A3516, 0x080A352C and 0x080A3530.
inline constexpr uint32_t kToUnsignedCompareReturn = 0x080A350E;
inline constexpr uint32_t kToUnsignedLowerReturn = 0x080A351A;
inline constexpr uint32_t kToUnsignedAddReturn = 0x080A3530;
inline constexpr uint32_t kToUnsignedUpperReturn = 0x080A3534;
enum DoubleToUnsignedLabel : uint32_t { kAtCompared = 1, kAtDone, kAtAdded, kAtUpperConverted };
inline constexpr ResumeLabel kDoubleToUnsignedResume[] = {{kToUnsignedCompareReturn, kAtCompared},
                                                          {kToUnsignedLowerReturn, kAtDone},
                                                          {kToUnsignedAddReturn, kAtAdded},
                                                          {kToUnsignedUpperReturn, kAtUpperConverted}};
inline constexpr auto kDoubleToUnsignedResumeAddresses = resume_addresses(kDoubleToUnsignedResume);

// The zero-divisor paths of the four division routines: PUSH {lr} at the path's start, the BL of
// gf_DivideByZeroHook at + 2, so the hook returns to + 6.
inline constexpr uint32_t kZeroPathDivideSigned = 0x080A34F0;
inline constexpr uint32_t kZeroPathModuloSigned = 0x080A3608;
inline constexpr uint32_t kZeroPathDivideUnsigned = 0x080A3682;
inline constexpr uint32_t kZeroPathModuloUnsigned = 0x080A3742;
constexpr uint32_t zero_path_return(uint32_t path) { return path + 6; }
inline constexpr uint32_t kDivideSignedResume[] = {zero_path_return(kZeroPathDivideSigned)};
inline constexpr uint32_t kModuloSignedResume[] = {zero_path_return(kZeroPathModuloSigned)};
inline constexpr uint32_t kDivideUnsignedResume[] = {zero_path_return(kZeroPathDivideUnsigned)};
inline constexpr uint32_t kModuloUnsignedResume[] = {zero_path_return(kZeroPathModuloUnsigned)};

// DoubleAddParts: the negation of a's fraction (BL at 0x080A3AD6) and of a negative difference
// (BL at 0x080A3B02).
inline constexpr uint32_t kAddNegateOperandReturn = 0x080A3ADA;
inline constexpr uint32_t kAddNegateResultReturn = 0x080A3B06;
enum DoubleAddPartsLabel : uint32_t { kAtOperandNegated = 1, kAtResultNegated };
inline constexpr ResumeLabel kDoubleAddPartsResume[] = {{kAddNegateOperandReturn, kAtOperandNegated},
                                                        {kAddNegateResultReturn, kAtResultNegated}};
inline constexpr auto kDoubleAddPartsResumeAddresses = resume_addresses(kDoubleAddPartsResume);

// gf_DoubleMultiply: the two unpacks, the four partial products and the pack; label n: n calls
// made on the product's path (the screening path packs at the same return address, label 7).
inline constexpr ResumeLabel kDoubleMultiplyResume[] = {{0x080A3C5C, 1}, {0x080A3C66, 2}, {0x080A3D1C, 3}, {0x080A3D34, 4},
                                                        {0x080A3D4C, 5}, {0x080A3D64, 6}, {0x080A3EC4, 7}};
inline constexpr auto kDoubleMultiplyResumeAddresses = resume_addresses(kDoubleMultiplyResume);

// gf_DoubleAdd: unpack a, unpack b, add, pack (label n: n calls made).
inline constexpr ResumeLabel kDoubleAddResume[] = {{0x080A3BEE, 1}, {0x080A3BF6, 2}, {0x080A3C00, 3}, {0x080A3C04, 4}};
// gf_DoubleGreaterEqual: unpack a, unpack b, compare (label n: n calls made).
inline constexpr ResumeLabel kGreaterEqualResume[] = {{0x080A4296, 1}, {0x080A42A0, 2}, {0x080A42BE, 3}};
inline constexpr auto kDoubleAddResumeAddresses = resume_addresses(kDoubleAddResume);
inline constexpr auto kGreaterEqualResumeAddresses = resume_addresses(kGreaterEqualResume);

// gf_IntToDouble: the pack (label 1: return). gf_DoubleToInt: 1 after the unpack, 2 after the shift.
inline constexpr ResumeLabel kIntToDoubleResume[] = {{0x080A43C6, 1}};
inline constexpr ResumeLabel kDoubleToIntResume[] = {{0x080A43EE, 1}, {0x080A4414, 2}};
inline constexpr auto kIntToDoubleResumeAddresses = resume_addresses(kIntToDoubleResume);
inline constexpr auto kDoubleToIntResumeAddresses = resume_addresses(kDoubleToIntResume);

// DoublePack: the shift of a value below the normal range (label 1: assemble and return).
inline constexpr ResumeLabel kDoublePackResume[] = {{0x080A37D8, 1}};
inline constexpr auto kDoublePackResumeAddresses = resume_addresses(kDoublePackResume);

}  // namespace tovaquarn::game
