// The game's two-pass run-length decoder for maps of 16-bit values: low bytes first, then high bytes.
#include "game/common/guest_routine.h"
#include "game/rooms/rooms.h"

namespace tovaquarn::game {

using namespace rooms;

namespace {

constexpr uint32_t kRunMaskWord = 0x08065970;
// Bytes of stream one call may consume: far above any map the output limit admits, and a stop
// for a stream that never reaches its zero counts.
constexpr uint32_t kStreamLimit = 0x10000;

// Decoder state; `ok` turns false once the stream or the output runs past its limit, and the
// rest of the data is then ignored.
struct RleCursor {
    uint32_t source;
    uint32_t source_end;
    uint32_t destination;
    uint32_t limit;  // first byte the decoder may not write
    bool ok = true;

    uint32_t next() {
        if (source >= source_end) {
            ok = false;
            return 0;
        }
        cost(1);
        return load8(source++);
    }
    void put(uint32_t value) {
        if (destination >= limit) {
            ok = false;
            return;
        }
        store8(destination, value);
        destination += 2;
    }
};

uint32_t read_count(RleCursor& c, bool byte_counts) {
    if (byte_counts) return c.next();
    const uint32_t high = c.next();
    return (high << 8) | c.next();
}

void decode_pass(RleCursor& c, uint32_t run_mask) {
    const bool byte_counts = c.next() == 1;
    const uint32_t top = byte_counts ? 0x80u : 0x8000u;
    const uint32_t mask = byte_counts ? 0x7Fu : (run_mask & 0xFFFFu);
    for (uint32_t count = read_count(c, byte_counts); c.ok && count != 0; count = read_count(c, byte_counts)) {
        if (count & top) {
            const uint32_t n = count & mask;
            const uint32_t value = c.next();
            for (uint32_t i = 0; i < n && c.ok; ++i) c.put(value);
        } else {
            for (uint32_t i = 0; i < count && c.ok; ++i) c.put(c.next());
        }
        cost(3);
    }
}

}  // namespace

uint32_t room_rle_decompress(uint32_t mode, uint32_t source, uint32_t destination, uint32_t run_mask) {
    mode &= 0xFFu;
    RleCursor c{source, source + kStreamLimit, destination, destination + kRoomRleOutputLimit};
    uint32_t result = 0;
    if (mode == 0) {
        const uint32_t code = c.next();
        result = code == 0 ? 0x800u : (code <= 2 ? 0x1000u : 0x2000u);
    } else if (mode != 1) {
        store8(destination + 0, c.next());
        store8(destination + 1, 0);
        store8(destination + 2, c.next());
        store8(destination + 3, 0);
        c.destination += 4;
    }
    const uint32_t base = c.destination;
    decode_pass(c, run_mask);
    c.destination = base + 1;
    if (c.ok) decode_pass(c, run_mask);
    return result;
}

void gf_RoomRleDecompress() {
    if (routine_entry(kRoomRleDecompress, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    cost(4);
    reg(0) = room_rle_decompress(reg(0), reg(1), reg(2), pool_word(kRunMaskWord));
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

}  // namespace tovaquarn::game
