// The guest runtime library: calls through a register, 32-bit division and remainder, the
// software double, 64-bit helpers and memory copy and fill, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Guest entries (all Thumb).
inline constexpr uint32_t kCallViaR0 = 0x080A342C;
inline constexpr uint32_t kCallViaR1 = 0x080A3430;
inline constexpr uint32_t kCallViaR3 = 0x080A3438;
inline constexpr uint32_t kCallViaR4 = 0x080A343C;
inline constexpr uint32_t kDivideSigned = 0x080A3468;
inline constexpr uint32_t kDivideByZeroHook = 0x080A34FC;
inline constexpr uint32_t kDoubleToUnsigned = 0x080A3500;
inline constexpr uint32_t kModuloSigned = 0x080A3544;
inline constexpr uint32_t kDivideUnsigned = 0x080A3614;
inline constexpr uint32_t kModuloUnsigned = 0x080A368C;
inline constexpr uint32_t kDoublePack = 0x080A374C;
inline constexpr uint32_t kDoubleUnpack = 0x080A3894;
inline constexpr uint32_t kDoubleAddParts = 0x080A396C;
inline constexpr uint32_t kDoubleAdd = 0x080A3BD8;
inline constexpr uint32_t kDoubleMultiply = 0x080A3C40;
inline constexpr uint32_t kDoubleCompareParts = 0x080A4070;
inline constexpr uint32_t kDoubleGreaterEqual = 0x080A4280;
inline constexpr uint32_t kIntToDouble = 0x080A4364;
inline constexpr uint32_t kDoubleToInt = 0x080A43E0;
inline constexpr uint32_t kLogicalShiftRight64 = 0x080A4E34;
inline constexpr uint32_t kMultiply64 = 0x080A4E68;
inline constexpr uint32_t kNegate64 = 0x080A4ED8;
inline constexpr uint32_t kMemoryCopy = 0x080A4EF0;
inline constexpr uint32_t kMemoryFill = 0x080A4F50;

// Classes of the unpacked double record (DoubleParts: class +0, sign +4, exponent +8, fraction
// low word +12, high word +16; 20 bytes).
inline constexpr uint32_t kDoubleSignallingNan = 0;
inline constexpr uint32_t kDoubleQuietNan = 1;
inline constexpr uint32_t kDoubleZero = 2;
inline constexpr uint32_t kDoubleNumber = 3;
inline constexpr uint32_t kDoubleInfinity = 4;
inline constexpr uint32_t kDoublePartsSize = 20;

// Calls through a routine pointer: branch with exchange to r0, r1, r3 or r4.
void gf_CallViaR0();
void gf_CallViaR1();
void gf_CallViaR3();
void gf_CallViaR4();
// r0 = r0 / r1 or r0 % r1 (signed or unsigned) by shift and subtract; a zero divisor gives 0.
void gf_DivideSigned();
void gf_ModuloSigned();
void gf_DivideUnsigned();
void gf_ModuloUnsigned();
// Called by the zero-divisor paths; returns at once.
void gf_DivideByZeroHook();
// r0 = address of a double (high word first), r1 = address of the DoubleParts to fill.
void DoubleUnpack();
// r0 = address of a DoubleParts; returns the double in r0 (high) and r1 (low).
void DoublePack();
// r0, r1 = records a and b, r2 = scratch record; r0 = address of the record holding a + b.
void DoubleAddParts();
// Doubles a in r0:r1 and b in r2:r3 (high word first): r0:r1 = a + b, a * b.
void gf_DoubleAdd();
void gf_DoubleMultiply();
// r0, r1 = records a and b: r0 = -1, 0 or 1 (1 also when either is a NaN).
void DoubleCompareParts();
// r0 = 0 or 1 when a >= b, -1 when a < b or either is a NaN.
void gf_DoubleGreaterEqual();
// r0 = signed integer; r0:r1 = its double.
void gf_IntToDouble();
// r0:r1 = double; r0 = truncated signed integer (0 for NaN, saturated out of range).
void gf_DoubleToInt();
// r0:r1 = double; r0 = unsigned integer.
void gf_DoubleToUnsigned();
// 64-bit values low word first: r0:r1 >> r2; low 64 bits of r0:r1 * r2:r3; 0 - r0:r1.
void gf_LogicalShiftRight64();
void gf_Multiply64();
void gf_Negate64();
// r0 = destination, r1 = source or fill byte, r2 = length in bytes; r0 = destination.
void gf_MemoryCopy();
void gf_MemoryFill();

// The registration array of the library, merged into the dispatch table at start-up.
std::span<const GuestRoutine> runtime_library_routines();

}  // namespace tovaquarn::game
