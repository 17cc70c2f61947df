// Reference decoders and encoders of the firmware's compressed formats, written in the tests from
// the format descriptions over plain host vectors, to check the native services against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <vector>

namespace fwref {

// Compressed input: bytes from the header on; anything past the end reads as 0.
struct Input {
    std::vector<uint8_t> bytes;
    uint8_t at(uint64_t i) const { return i < bytes.size() ? bytes[i] : 0; }
    uint32_t word(uint64_t i) const {
        return at(i) | at(i + 1) << 8 | at(i + 2) << 16 | uint32_t(at(i + 3)) << 24;
    }
    uint32_t size() const { return word(0) >> 8; }
};

// Decoded bytes in output order and how many input bytes were consumed.
struct Output {
    std::vector<uint8_t> out;
    uint64_t consumed = 0;
};

// Memory below and around the destination as it was before decoding (offset relative to it).
using OldMemory = std::function<uint8_t(int64_t offset)>;

// LZ77. In halfword mode a back-reference to the byte still waiting for its odd partner reads the
// old memory, since that byte has not been stored yet (destination assumed even).
inline Output lz77(const Input& in, const OldMemory& old, bool halfwords) {
    Output r;
    const uint64_t size = in.size();
    uint64_t i = 4;
    auto back = [&](int64_t q) -> uint8_t {
        if (q < 0) return old(q);
        const bool held = halfwords && q == int64_t(r.out.size()) - 1 && (q % 2) == 0;
        return held ? old(q) : r.out[size_t(q)];
    };
    while (r.out.size() < size) {
        const uint8_t flags = in.at(i++);
        for (int item = 0; item < 8 && r.out.size() < size; ++item) {
            if (flags & (0x80 >> item)) {
                const uint8_t hi = in.at(i++), lo = in.at(i++);
                const int64_t distance = (((hi & 0xF) << 8) | lo) + 1;
                for (int k = 0; k < (hi >> 4) + 3; ++k) {
                    if (halfwords && r.out.size() >= size) break;
                    r.out.push_back(back(int64_t(r.out.size()) - distance));
                }
            } else {
                r.out.push_back(in.at(i++));
            }
        }
    }
    r.consumed = i;
    return r;
}

// Run-length, including the zero padding to a multiple of four.
inline Output run_length(const Input& in) {
    Output r;
    const uint64_t size = in.size();
    uint64_t i = 4;
    while (r.out.size() < size) {
        const uint8_t flag = in.at(i++);
        if (flag & 0x80) {
            const uint8_t v = in.at(i++);
            for (int k = 0; k < (flag & 0x7F) + 3 && r.out.size() < size; ++k)
                r.out.push_back(v);
        } else {
            for (int k = 0; k < (flag & 0x7F) + 1 && r.out.size() < size; ++k)
                r.out.push_back(in.at(i++));
        }
    }
    while (r.out.size() % 4)
        r.out.push_back(0);
    r.consumed = i;
    return r;
}

// 8-bit difference filter: running sums; the halfword form sums whole pairs.
inline Output diff8(const Input& in, bool halfwords) {
    Output r;
    const uint64_t count = halfwords ? (in.size() + 1) / 2 * 2 : in.size();
    uint8_t sum = 0;
    for (uint64_t k = 0; k < count; ++k)
        r.out.push_back(sum = uint8_t(sum + in.at(4 + k)));
    r.consumed = 4 + count;
    return r;
}

// 16-bit difference filter, output as little-endian bytes.
inline Output diff16(const Input& in) {
    Output r;
    uint16_t sum = 0;
    const uint64_t halves = (in.size() + 1) / 2;
    for (uint64_t k = 0; k < halves; ++k) {
        sum = uint16_t(sum + (in.at(4 + 2 * k) | in.at(5 + 2 * k) << 8));
        r.out.push_back(uint8_t(sum));
        r.out.push_back(uint8_t(sum >> 8));
    }
    r.consumed = 4 + 2 * halves;
    return r;
}

// Huffman (input starts at the aligned header). A walk to a node outside the tree table ends
// decoding; `ok` is false for a refused unit width.
inline Output huffman(const Input& in, bool& ok) {
    Output r;
    const uint32_t header = in.word(0);
    const uint32_t width = (header & 0xF) ? (header & 0xF) : 8;
    ok = width == 2 || width == 4 || width == 8;
    if (!ok) return r;
    int64_t remaining = header >> 8;
    const uint64_t table_end = 6 + 2 * uint64_t(in.at(4));
    uint64_t stream = table_end;
    uint64_t node = 5;
    uint32_t bits = 0;
    int bits_left = 0;
    uint32_t word = 0;
    uint32_t filled = 0;
    while (remaining > 0) {
        if (bits_left == 0) {
            bits = in.word(stream);
            stream += 4;
            bits_left = 32;
        }
        const int bit = (bits >> 31) & 1;
        bits <<= 1;
        --bits_left;
        const uint8_t v = in.at(node);
        const uint64_t child = (node & ~uint64_t(1)) + 2 * (v & 0x3F) + 2 + bit;
        if (v & (bit ? 0x40 : 0x80)) {
            word |= uint32_t(in.at(child) & ((1u << width) - 1)) << filled;
            filled += width;
            if (filled == 32) {
                for (int k = 0; k < 4; ++k)
                    r.out.push_back(uint8_t(word >> (8 * k)));
                remaining -= 4;
                word = filled = 0;
            }
            node = 5;
        } else {
            if (child < 5 || child >= table_end) break;
            node = child;
        }
    }
    r.consumed = stream;
    return r;
}

inline void put_header(std::vector<uint8_t>& v, uint8_t kind, uint32_t size) {
    v = {kind, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)};
}

// Greedy LZ77 encoder; references never reach closer than `min_distance` bytes back.
inline std::vector<uint8_t> encode_lz77(const std::vector<uint8_t>& data, int min_distance) {
    std::vector<uint8_t> v;
    put_header(v, 0x10, uint32_t(data.size()));
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t flag_at = v.size();
        v.push_back(0);
        for (int item = 0; item < 8 && pos < data.size(); ++item) {
            size_t best_len = 0, best_dist = 0;
            for (size_t dist = size_t(min_distance); dist <= 4096 && dist <= pos; ++dist) {
                size_t len = 0;
                while (len < 18 && pos + len < data.size() && data[pos + len] == data[pos + len - dist])
                    ++len;
                if (len > best_len) best_len = len, best_dist = dist;
            }
            if (best_len >= 3) {
                v[flag_at] |= uint8_t(0x80 >> item);
                v.push_back(uint8_t(((best_len - 3) << 4) | ((best_dist - 1) >> 8)));
                v.push_back(uint8_t(best_dist - 1));
                pos += best_len;
            } else {
                v.push_back(data[pos++]);
            }
        }
    }
    return v;
}

inline std::vector<uint8_t> encode_run_length(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v;
    put_header(v, 0x30, uint32_t(data.size()));
    size_t pos = 0;
    while (pos < data.size()) {
        size_t run = 1;
        while (pos + run < data.size() && run < 130 && data[pos + run] == data[pos])
            ++run;
        if (run >= 3) {
            v.push_back(uint8_t(0x80 | (run - 3)));
            v.push_back(data[pos]);
            pos += run;
            continue;
        }
        size_t start = pos, count = 0;
        while (pos < data.size() && count < 128) {
            size_t ahead = 1;
            while (pos + ahead < data.size() && ahead < 3 && data[pos + ahead] == data[pos])
                ++ahead;
            if (ahead >= 3) break;
            ++pos, ++count;
        }
        v.push_back(uint8_t(count - 1));
        v.insert(v.end(), data.begin() + long(start), data.begin() + long(start + count));
    }
    return v;
}

inline std::vector<uint8_t> encode_diff8(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v;
    put_header(v, 0x81, uint32_t(data.size()));
    uint8_t prev = 0;
    for (uint8_t b : data)
        v.push_back(uint8_t(b - prev)), prev = b;
    return v;
}

inline std::vector<uint8_t> encode_diff16(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v;
    put_header(v, 0x82, uint32_t(data.size()));
    uint16_t prev = 0;
    for (size_t k = 0; k < data.size(); k += 2) {
        const uint16_t h = uint16_t(data[k] | (k + 1 < data.size() ? data[k + 1] : 0) << 8);
        const uint16_t d = uint16_t(h - prev);
        v.push_back(uint8_t(d));
        v.push_back(uint8_t(d >> 8));
        prev = h;
    }
    return v;
}

// Huffman encoder over `width`-bit units (data size a multiple of 4, at least two distinct units).
inline std::vector<uint8_t> encode_huffman(const std::vector<uint8_t>& data, uint32_t width) {
    std::vector<uint32_t> units;
    for (uint8_t b : data)
        for (uint32_t s = 0; s < 8; s += width)
            units.push_back((b >> s) & ((1u << width) - 1));
    struct Node {
        uint64_t weight;
        int symbol; // -1 for an inner node
        std::shared_ptr<Node> kid[2];
    };
    std::map<uint32_t, uint64_t> counts;
    for (uint32_t u : units)
        ++counts[u];
    auto cmp = [](const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
        return a->weight > b->weight;
    };
    std::priority_queue<std::shared_ptr<Node>, std::vector<std::shared_ptr<Node>>, decltype(cmp)> heap(cmp);
    for (auto [sym, w] : counts)
        heap.push(std::make_shared<Node>(Node{w, int(sym), {}}));
    while (heap.size() > 1) {
        auto a = heap.top();
        heap.pop();
        auto b = heap.top();
        heap.pop();
        heap.push(std::make_shared<Node>(Node{a->weight + b->weight, -1, {a, b}}));
    }
    // Breadth-first table: the root byte at offset 1 of the table, child pairs from offset 2 on.
    std::vector<uint8_t> table(2, 0);
    std::map<uint32_t, std::vector<int>> codes;
    struct Pending {
        std::shared_ptr<Node> node;
        size_t at;
        std::vector<int> code;
    };
    std::queue<Pending> todo;
    todo.push({heap.top(), 1, {}});
    while (!todo.empty()) {
        Pending p = todo.front();
        todo.pop();
        const size_t pair = table.size();
        table.resize(pair + 2);
        uint8_t v = uint8_t((pair - (p.at & ~size_t(1)) - 2) / 2);
        for (int bit = 0; bit < 2; ++bit) {
            auto kid = p.node->kid[bit];
            auto code = p.code;
            code.push_back(bit);
            if (kid->symbol >= 0) {
                v |= uint8_t(bit ? 0x40 : 0x80);
                table[pair + size_t(bit)] = uint8_t(kid->symbol);
                codes[uint32_t(kid->symbol)] = code;
            } else {
                todo.push({kid, pair + size_t(bit), code});
            }
        }
        table[p.at] = v;
    }
    table[0] = uint8_t(table.size() / 2 - 1);
    std::vector<uint8_t> v;
    put_header(v, uint8_t(0x20 | width), uint32_t(data.size()));
    v.insert(v.end(), table.begin(), table.end());
    uint32_t word = 0;
    int used = 0;
    auto flush = [&] {
        for (int k = 0; k < 4; ++k)
            v.push_back(uint8_t(word >> (8 * k)));
        word = 0;
        used = 0;
    };
    for (uint32_t u : units) {
        for (int bit : codes[u]) {
            word |= uint32_t(bit) << (31 - used);
            if (++used == 32) flush();
        }
    }
    if (used) flush();
    return v;
}

} // namespace fwref
