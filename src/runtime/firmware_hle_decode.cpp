// Native firmware decompressors: LZ77, Huffman, run-length and the 8- and 16-bit difference filters.
#include <cstdint>

#include "runtime/firmware_hle_services.h"

namespace tova::hle {
namespace {

using tovaquarn::ArmCpuState;

// Decompressed size in bytes from a header word (bits 8-31).
uint32_t header_size(uint32_t header) {
    return header >> 8;
}

} // namespace

void ByteSink::put(uint8_t value) {
    if (!halfwords_) {
        memory_.write8(address_, value);
    } else if ((address_ & 1u) == 0) {
        held_ = value;
    } else {
        memory_.write16(address_ & ~1u, static_cast<uint16_t>(held_ | (value << 8)));
        held_ = 0;
    }
    ++address_;
}

uint32_t lz77_decode(ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords) {
    uint32_t source = cpu.R[0];
    const uint32_t size = header_size(memory.read32(source));
    source += 4;
    ByteSink sink(memory, cpu.R[1], halfwords);
    const uint32_t start = sink.address();
    const uint32_t reference_base = halfwords ? 74u : 62u;
    const uint32_t reference_per_byte = halfwords ? 14u : 10u;
    uint32_t cost = 20;
    // A back-reference byte: the VRAM form reads the halfword at the even address, so a byte still
    // held for its partner reads as what memory holds (the console's own behaviour).
    auto read_back = [&](uint32_t address) -> uint8_t {
        if (!halfwords) return memory.read8(address);
        return static_cast<uint8_t>(memory.read16(address & ~1u) >> ((address & 1u) * 8));
    };
    while (sink.address() - start < size) {
        const uint8_t flags = memory.read8(source++);
        cost += 14;
        for (int bit = 7; bit >= 0 && sink.address() - start < size; --bit) {
            if ((flags >> bit) & 1u) {
                const uint8_t b1 = memory.read8(source++);
                const uint8_t b2 = memory.read8(source++);
                const uint32_t length = (b1 >> 4) + 3u;
                const uint32_t distance = ((static_cast<uint32_t>(b1 & 0x0Fu) << 8) | b2) + 1u;
                cost += reference_base + reference_per_byte * (length - 3u);
                for (uint32_t i = 0; i < length; ++i) {
                    // The byte form finishes a reference that passes the size; the halfword form stops.
                    if (halfwords && sink.address() - start >= size) break;
                    sink.put(read_back(sink.address() - distance));
                }
            } else {
                sink.put(memory.read8(source++));
                cost += 32;
            }
        }
    }
    cpu.R[0] = source;
    cpu.R[1] = sink.address();
    cpu.R[3] = 0;
    return cost;
}

uint32_t huffman_decode(ArmCpuState& cpu, armv4t::Bus& memory) {
    const uint32_t base = cpu.R[0] & ~3u;
    const uint32_t header = memory.read32(base);
    const uint32_t width = (header & 0xFu) == 0 ? 8u : (header & 0xFu);
    if (width != 2 && width != 4 && width != 8) return kFlatServiceCost;
    int64_t remaining = header_size(header);
    const uint32_t tree_bytes = 2u * memory.read8(base + 4) + 2u; // size byte, root and the node pairs
    const uint32_t root = base + 5;
    uint32_t stream = base + 4 + tree_bytes;
    uint32_t destination = cpu.R[1];
    uint32_t node_address = root;
    uint8_t node = memory.read8(root);
    uint32_t bits = 0;
    uint32_t bits_left = 0;
    uint32_t word = 0;
    uint32_t filled = 0;
    while (remaining > 0) {
        if (bits_left == 0) {
            bits = memory.read32(stream);
            stream += 4;
            bits_left = 32;
        }
        const uint32_t bit = bits >> 31;
        bits <<= 1;
        --bits_left;
        const uint32_t child = (node_address & ~1u) + (node & 0x3Fu) * 2u + 2u + bit;
        const bool leaf = (node & (bit ? 0x40u : 0x80u)) != 0;
        if (leaf) {
            word |= (memory.read8(child) & ((1u << width) - 1u)) << filled;
            filled += width;
            if (filled == 32) {
                memory.write32(destination, word);
                destination += 4;
                remaining -= 4;
                word = 0;
                filled = 0;
            }
            node_address = root;
            node = memory.read8(root);
        } else {
            // A walk that leaves the tree table can only come from a corrupt tree: decoding ends
            // there instead of wandering through memory without end.
            if (child - root >= tree_bytes - 1u) break;
            node_address = child;
            node = memory.read8(child);
        }
    }
    cpu.R[0] = stream;
    cpu.R[1] = destination;
    return kFlatServiceCost;
}

uint32_t run_length_decode(ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords) {
    const uint32_t base = cpu.R[0] & ~3u;
    const uint32_t size = header_size(memory.read32(base));
    uint32_t source = base + 4;
    ByteSink sink(memory, cpu.R[1], halfwords);
    uint32_t written = 0;
    while (written < size) {
        const uint8_t flag = memory.read8(source++);
        if (flag & 0x80u) {
            const uint32_t run = (flag & 0x7Fu) + 3u;
            const uint8_t value = memory.read8(source++);
            for (uint32_t i = 0; i < run && written < size; ++i, ++written)
                sink.put(value);
        } else {
            const uint32_t run = (flag & 0x7Fu) + 1u;
            for (uint32_t i = 0; i < run && written < size; ++i, ++written)
                sink.put(memory.read8(source++));
        }
    }
    for (uint32_t pad = (0u - size) & 3u; pad > 0; --pad)
        sink.put(0);
    cpu.R[0] = source;
    cpu.R[1] = sink.address();
    return kFlatServiceCost;
}

uint32_t diff8_unfilter(ArmCpuState& cpu, armv4t::Bus& memory, bool halfwords) {
    const uint32_t base = cpu.R[0] & ~3u;
    const uint32_t size = header_size(memory.read32(base));
    uint32_t source = base + 4;
    uint32_t destination = cpu.R[1];
    uint8_t sum = 0;
    if (!halfwords) {
        for (uint32_t i = 0; i < size; ++i) {
            sum = static_cast<uint8_t>(sum + memory.read8(source++));
            memory.write8(destination++, sum);
        }
    } else {
        // Sums go out in pairs; an odd size reads one more input byte for the last pair's high half.
        for (uint32_t i = 0; i < (size + 1) / 2; ++i) {
            const uint8_t low = sum = static_cast<uint8_t>(sum + memory.read8(source++));
            const uint8_t high = sum = static_cast<uint8_t>(sum + memory.read8(source++));
            memory.write16(destination, static_cast<uint16_t>(low | (high << 8)));
            destination += 2;
        }
    }
    cpu.R[0] = source;
    cpu.R[1] = destination;
    return kFlatServiceCost;
}

uint32_t diff16_unfilter(ArmCpuState& cpu, armv4t::Bus& memory) {
    const uint32_t base = cpu.R[0] & ~3u;
    const uint32_t size = header_size(memory.read32(base));
    uint32_t source = base + 4;
    uint32_t destination = cpu.R[1];
    uint16_t sum = 0;
    for (uint32_t i = 0; i < (size + 1) / 2; ++i) {
        sum = static_cast<uint16_t>(sum + memory.read16(source));
        source += 2;
        memory.write16(destination, sum);
        destination += 2;
    }
    cpu.R[0] = source;
    cpu.R[1] = destination;
    return kFlatServiceCost;
}

} // namespace tova::hle
