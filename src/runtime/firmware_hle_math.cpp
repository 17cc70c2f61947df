// Native firmware arithmetic: division, square root with the firmware's loop cost, arctangents and
// the key-to-frequency conversion.
#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/firmware_hle_services.h"

namespace tova::hle {
namespace {

using tovaquarn::ArmCpuState;

// Leading zeros as the firmware's cost counts them: a negative value has none.
int leading_zeros(int32_t value) {
    return value < 0 ? 0 : std::countl_zero(static_cast<uint32_t>(value));
}

// Internal cycles of a signed multiply by `value` (1 to 4, by how many top bytes are sign copies).
uint32_t multiply_cost(uint32_t value) {
    for (uint32_t cost = 1, shift = 8; shift <= 24; ++cost, shift += 8) {
        uint32_t top = value >> shift;
        if (top == 0 || top == (0xFFFFFFFFu >> shift)) return cost;
    }
    return 4;
}

// Signed 32-bit division truncating toward zero; INT_MIN / -1 wraps to INT_MIN instead of trapping.
int32_t divide_trunc(int32_t n, int32_t d) {
    if (d == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(n));
    return n / d;
}

int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Float to unsigned 32-bit, truncated; values outside the range saturate (NaN gives 0).
uint32_t trunc_u32(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

} // namespace

uint32_t divide(ArmCpuState& cpu, bool reversed) {
    const int32_t n = static_cast<int32_t>(reversed ? cpu.R[1] : cpu.R[0]);
    const int32_t d = static_cast<int32_t>(reversed ? cpu.R[0] : cpu.R[1]);
    if (d == 0) {
        cpu.R[0] = n < 0 ? 0xFFFFFFFFu : 1u;
        cpu.R[1] = static_cast<uint32_t>(n);
        cpu.R[3] = 1;
        if (n < 0) return 427;
    } else if (d == -1 && n == INT32_MIN) {
        cpu.R[0] = 0x80000000u;
        cpu.R[1] = 0;
        cpu.R[3] = 0x80000000u;
        return 24;
    } else {
        const int32_t quotient = n / d;
        cpu.R[0] = static_cast<uint32_t>(quotient);
        cpu.R[1] = static_cast<uint32_t>(n % d);
        cpu.R[3] = quotient < 0 ? 0u - static_cast<uint32_t>(quotient) : static_cast<uint32_t>(quotient);
    }
    if (n == 0) return 24;
    const int denominator_zeros = d == 0 ? 32 : leading_zeros(d);
    int k = denominator_zeros - leading_zeros(n);
    if (k < 1) k = 1;
    return 13u * static_cast<uint32_t>(k) + 11u;
}

uint32_t square_root(ArmCpuState& cpu) {
    const uint64_t value = cpu.R[0];
    if (value == 0) return 53;
    // Newton's iteration from a power-of-two estimate, each quotient by shift-and-subtract division,
    // with the firmware's cycles per loop pass.
    uint64_t estimate = 1;
    uint32_t cost = 15;
    if (value != 1) {
        uint64_t t = value;
        do {
            t >>= 1;
            estimate <<= 1;
            cost += 6;
        } while (estimate < t);
    }
    const uint64_t half = value >> 1;
    for (;;) {
        cost += 6;
        uint64_t unit = estimate;
        for (;;) {
            cost += 5;
            if (half < unit) break;
            if (half == unit) {
                unit <<= 1;
                break;
            }
            unit <<= 1;
        }
        uint64_t quotient = 0;
        uint64_t remainder = value;
        for (;;) {
            cost += 8;
            const bool fits = remainder >= unit;
            quotient = (quotient << 1) | (fits ? 1u : 0u);
            if (fits) remainder -= unit;
            if (unit == estimate) break;
            unit >>= 1;
        }
        const uint64_t next = (estimate + quotient) >> 1;
        if (next >= estimate) break;
        estimate = next;
    }
    cpu.R[0] = static_cast<uint32_t>(estimate);
    return cost;
}

ArcTanCore arc_tan_core(uint32_t x) {
    static constexpr int32_t kCoefficients[] = {0x390, 0x91C, 0xFB6, 0x16AA, 0x2081, 0x3651};
    const int32_t xs = static_cast<int32_t>(x);
    const int32_t square = wrap_mul(xs, xs);
    const int32_t a = square < 0 ? 0 : static_cast<int32_t>(0u - static_cast<uint32_t>(square >> 14));
    uint32_t cost = 37 + (square < 256 ? 1u : multiply_cost(static_cast<uint32_t>(square)));
    int32_t p = wrap_mul(a, 0xA9);
    cost += multiply_cost(static_cast<uint32_t>(p));
    for (int32_t k : kCoefficients) {
        p = wrap_mul((p >> 14) + k, a);
        cost += multiply_cost(static_cast<uint32_t>(p));
    }
    const uint32_t r3 = static_cast<uint32_t>((p >> 14) + 0xA2F9);
    return {(x * r3) >> 16, static_cast<uint32_t>(a), r3, cost};
}

uint32_t arc_tangent(ArmCpuState& cpu) {
    const ArcTanCore core = arc_tan_core(cpu.R[0]);
    cpu.R[0] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(core.result & 0xFFFFu)));
    cpu.R[1] = core.a;
    cpu.R[3] = core.r3;
    return core.cost;
}

uint32_t arc_tangent2(ArmCpuState& cpu) {
    const int32_t x = static_cast<int32_t>(cpu.R[0]);
    const int32_t y = static_cast<int32_t>(cpu.R[1]);
    cpu.R[3] = 0x170;
    if (y == 0 || x == 0) {
        if (y == 0)
            cpu.R[0] = x < 0 ? 0x8000u : 0u;
        else
            cpu.R[0] = y < 0 ? 0xC000u : 0x4000u;
        return 11;
    }
    // The core on (n << 14) / d, the quadrant's base angle and the sign it is applied with.
    auto core = [](int32_t n, int32_t d) {
        return arc_tan_core(
            static_cast<uint32_t>(divide_trunc(static_cast<int32_t>(static_cast<uint32_t>(n) << 14), d)));
    };
    const int64_t wx = x;
    const int64_t wy = y;
    ArcTanCore c{};
    uint32_t angle = 0;
    if (x > 0 && y > 0) {
        if (wy <= wx)
            c = core(y, x), angle = c.result;
        else
            c = core(x, y), angle = 0x4000u - c.result;
    } else if (x < 0 && y > 0) {
        if (wy > -wx)
            c = core(x, y), angle = 0x4000u - c.result;
        else
            c = core(y, x), angle = 0x8000u + c.result;
    } else if (x < 0 && y < 0) {
        if (wy <= wx)
            c = core(x, y), angle = 0xC000u - c.result;
        else
            c = core(y, x), angle = 0x8000u + c.result;
    } else {
        if (wx >= -wy)
            c = core(y, x), angle = c.result;
        else
            c = core(x, y), angle = 0xC000u - c.result;
    }
    cpu.R[0] = angle & 0xFFFFu;
    cpu.R[1] = c.a;
    return c.cost;
}

uint32_t key_to_frequency(ArmCpuState& cpu, armv4t::Bus& memory) {
    const float base = static_cast<float>(memory.read32(cpu.R[0] + 4));
    const float exponent =
        (180.0f - static_cast<float>(cpu.R[1]) - static_cast<float>(cpu.R[2]) / 256.0f) / 12.0f;
    cpu.R[0] = trunc_u32(base / std::exp2(exponent));
    return kFlatServiceCost;
}

} // namespace tova::hle
