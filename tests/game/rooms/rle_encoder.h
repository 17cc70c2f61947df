// An encoder of the room run-length format written for the tests, independent of the decoder.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace tovaquarn::test {

// Encodes one lane (the low or the high bytes) as one pass with runs and literals.
inline void encode_pass(const std::vector<uint8_t>& lane, bool byte_counts, std::mt19937& rng, std::vector<uint8_t>& out) {
    out.push_back(byte_counts ? 1 : static_cast<uint8_t>(rng() % 2 == 0 ? 0 : 2));
    const uint32_t max = byte_counts ? 0x7F : 0x7FFF;
    auto put_count = [&](uint32_t c) {
        if (byte_counts) {
            out.push_back(static_cast<uint8_t>(c));
        } else {
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
    };
    size_t i = 0;
    while (i < lane.size()) {
        size_t run = 1;
        while (i + run < lane.size() && lane[i + run] == lane[i] && run < max) ++run;
        if (run >= 3) {
            put_count((byte_counts ? 0x80u : 0x8000u) | static_cast<uint32_t>(run));
            out.push_back(lane[i]);
            i += run;
            continue;
        }
        size_t n = 0;
        while (i + n < lane.size() && n < max) {
            if (i + n + 2 < lane.size() && lane[i + n] == lane[i + n + 1] && lane[i + n] == lane[i + n + 2]) break;
            ++n;
        }
        put_count(static_cast<uint32_t>(n));
        out.insert(out.end(), lane.begin() + static_cast<long>(i), lane.begin() + static_cast<long>(i + n));
        i += n;
    }
    put_count(0);
}

// Encodes 16-bit values as the two passes (low bytes, then high bytes), count widths chosen by `rng`.
inline std::vector<uint8_t> encode_map(const std::vector<uint16_t>& map, std::mt19937& rng) {
    std::vector<uint8_t> low, high, stream;
    for (uint16_t v : map) {
        low.push_back(static_cast<uint8_t>(v));
        high.push_back(static_cast<uint8_t>(v >> 8));
    }
    encode_pass(low, rng() % 2 == 0, rng, stream);
    encode_pass(high, rng() % 2 == 0, rng, stream);
    return stream;
}

}  // namespace tovaquarn::test
