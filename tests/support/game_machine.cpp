// The console model of the guest-routine tests.
#include "support/game_machine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tovaquarn::test {

std::string describe(const BusAccess& a) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%u [0x%08X] %s 0x%0*X", a.write ? "write" : "read", a.width * 8u, a.address,
                  a.write ? "<-" : "->", a.width * 2, a.value);
    return text;
}

GameMachine::GameMachine() = default;

uint8_t* GameMachine::at(uint32_t address, Kind& kind) {
    kind = Kind::Memory;
    switch (address >> 24) {
        case 0x00:
            kind = address < 0x4000 ? Kind::Firmware : Kind::Unmapped;
            return nullptr;
        case 0x02: return &ewram[address & 0x3FFFF];
        case 0x03: return &iwram[address & 0x7FFF];
        case 0x04:
            kind = address < 0x04000400u ? Kind::Io : Kind::Unmapped;
            return nullptr;
        case 0x05: return &palette[address & 0x3FF];
        case 0x06: {
            uint32_t offset = address & 0x1FFFF;
            if (offset >= vram.size()) {
                kind = Kind::Unmapped;
                return nullptr;
            }
            return &vram[offset];
        }
        case 0x07: return &oam[address & 0x3FF];
        case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
            kind = Kind::Cartridge;
            return nullptr;
        case 0x0E: case 0x0F:
            if (save_device != nullptr) {
                kind = Kind::Save;
                return nullptr;
            }
            return &save[address & 0xFFFF];
        default:
            kind = Kind::Unmapped;
            return nullptr;
    }
}

uint16_t GameMachine::dispstat() {
    uint16_t stored = static_cast<uint16_t>(io[4] | io[5] << 8);
    uint16_t flags = static_cast<uint16_t>((line >= 160 && line < 227 ? 1 : 0) | (dot >= kHblankDot ? 2 : 0) |
                                           (line == static_cast<uint32_t>(stored >> 8) ? 4 : 0));
    return static_cast<uint16_t>((stored & 0xFF38) | flags);
}

uint16_t GameMachine::io_read16(uint32_t offset) {
    switch (offset) {
        case 0x004: return dispstat();
        case 0x006: return static_cast<uint16_t>(line);
        case 0x200: return ie;
        case 0x202: return if_;
        case 0x208: return ime;
        default: return static_cast<uint16_t>(io[offset] | io[offset + 1] << 8);
    }
}

void GameMachine::io_write8(uint32_t offset, uint8_t value) {
    uint32_t shift = 8 * (offset & 1);
    uint16_t mask = static_cast<uint16_t>(0xFF << shift);
    uint16_t bits = static_cast<uint16_t>(value << shift);
    switch (offset & ~1u) {
        case 0x200: ie = static_cast<uint16_t>((ie & ~mask) | bits); return;
        case 0x202: if_ = static_cast<uint16_t>(if_ & ~bits); return;
        case 0x208: ime = static_cast<uint16_t>((ime & ~mask) | bits); return;
        case 0x300:
            if (offset == 0x301) {
                set_halted(true);
                return;
            }
            break;
        default: break;
    }
    const bool dma_start = offset >= 0xB0 && offset < 0xE0 && (offset - 0xB0) % 12 == 11 && (io[offset] & 0x80) == 0 &&
                           (value & 0x80) != 0 && (value & 0x30) == 0;
    io[offset] = value;
    if (dma_start) run_dma((offset - 0xB0) / 12);
}

void GameMachine::run_dma(uint32_t channel) {
    const uint32_t block = 0xB0 + 12 * channel;
    auto word = [&](uint32_t at) {
        return static_cast<uint32_t>(io[at] | io[at + 1] << 8 | io[at + 2] << 16 | static_cast<uint32_t>(io[at + 3]) << 24);
    };
    const uint32_t source = word(block), destination = word(block + 4), control = word(block + 8);
    dma_log.push_back(DmaTransfer{channel, source, destination, control});
    const uint32_t unit = (control & (1u << 26)) ? 4 : 2;
    uint32_t count = control & 0xFFFF;
    if (count == 0) count = channel == 3 ? 0x10000 : 0x4000;
    const int32_t steps[4] = {1, -1, 0, 1};
    const int32_t source_step = steps[(control >> 23) & 3] * static_cast<int32_t>(unit);
    const int32_t destination_step = steps[(control >> 21) & 3] * static_cast<int32_t>(unit);
    uint32_t from = source & ~(unit - 1), to = destination & ~(unit - 1);
    const bool was_logging = logging;
    logging = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (unit == 4)
            write32(to, read32(from));
        else
            write16(to, read16(from));
        from += static_cast<uint32_t>(source_step);
        to += static_cast<uint32_t>(destination_step);
    }
    logging = was_logging;
    if ((control & (1u << 25)) == 0) io[block + 11] &= 0x7F;
    if (control & (1u << 30)) if_ |= static_cast<uint16_t>(1u << (8 + channel));
}

uint8_t GameMachine::raw_read8(uint32_t address, bool count_poison) {
    Kind kind;
    if (uint8_t* p = at(address, kind)) return *p;
    switch (kind) {
        case Kind::Firmware: return firmware[address];
        case Kind::Save:
            if (save_device->flash_enabled) return save_device->flash_read(address & 0xFFFF);
            return save_device->sram_read(address & 0xFFFF);
        case Kind::Io: return static_cast<uint8_t>(io_read16((address & 0x3FE)) >> (8 * (address & 1)));
        case Kind::Cartridge: {
            uint32_t offset = address & 0x1FFFFFF;
            if (count_poison && !cart.placed(offset)) {
                ++poison_reads;
                if (poison_addresses.size() < 8) poison_addresses.push_back(address);
            }
            if (count_poison) cart.note_read(offset);
            return cart.read8(offset);
        }
        default: return 0;
    }
}

void GameMachine::raw_write8(uint32_t address, uint8_t value) {
    Kind kind;
    if (uint8_t* p = at(address, kind)) {
        *p = value;
    } else if (kind == Kind::Io) {
        io_write8(address & 0x3FF, value);
    } else if (kind == Kind::Save) {
        if (save_device->flash_enabled)
            save_device->flash_write(address & 0xFFFF, value);
        else
            save_device->sram_write(address & 0xFFFF, value);
    }
}

void GameMachine::note_bad_write(uint32_t address, uint32_t width, uint32_t value) {
    ++bad_writes;
    if (!allow_bad_writes)
        ADD_FAILURE() << "guest write" << width * 8 << " of 0x" << std::hex << value << " to 0x" << address
                      << ", which is cartridge ROM, open bus or unmapped";
}

void GameMachine::record(bool write, uint8_t width, uint32_t address, uint32_t value) {
    if (logging) log.push_back(BusAccess{write, width, address, value});
}

uint32_t GameMachine::read_value(uint32_t address, uint32_t width, bool count_poison) {
    address &= ~(width - 1);
    uint64_t before = poison_reads;
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(raw_read8(address + i, count_poison)) << (8 * i);
    if (poison_reads > before + 1) poison_reads = before + 1;
    return value;
}

void GameMachine::write_value(uint32_t address, uint32_t width, uint32_t value) {
    address &= ~(width - 1);
    Kind kind;
    at(address, kind);
    if (kind == Kind::Cartridge || kind == Kind::Firmware || kind == Kind::Unmapped) {
        note_bad_write(address, width, value);
        return;
    }
    for (uint32_t i = 0; i < width; ++i) raw_write8(address + i, static_cast<uint8_t>(value >> (8 * i)));
}

uint8_t GameMachine::read8(uint32_t address) {
    uint32_t v = read_value(address, 1, true);
    record(false, 1, address, v);
    return static_cast<uint8_t>(v);
}
uint16_t GameMachine::read16(uint32_t address) {
    const bool fetch = is_fetch(address);
    uint32_t v = read_value(address, 2, !fetch);
    if (!fetch) record(false, 2, address & ~1u, v);
    return static_cast<uint16_t>(v);
}
uint32_t GameMachine::read32(uint32_t address) {
    const bool fetch = is_fetch(address);
    uint32_t v = read_value(address, 4, !fetch);
    if (!fetch) record(false, 4, address & ~3u, v);
    return v;
}
void GameMachine::write8(uint32_t address, uint8_t value) {
    record(true, 1, address, value);
    write_value(address, 1, value);
}
void GameMachine::write16(uint32_t address, uint16_t value) {
    record(true, 2, address & ~1u, value);
    write_value(address, 2, value);
}
void GameMachine::write32(uint32_t address, uint32_t value) {
    record(true, 4, address & ~3u, value);
    write_value(address, 4, value);
}

void GameMachine::poke32(uint32_t address, uint32_t value) {
    for (int i = 0; i < 4; ++i) raw_write8(address + i, static_cast<uint8_t>(value >> (8 * i)));
}
void GameMachine::poke16(uint32_t address, uint16_t value) {
    raw_write8(address, static_cast<uint8_t>(value));
    raw_write8(address + 1, static_cast<uint8_t>(value >> 8));
}
void GameMachine::poke8(uint32_t address, uint8_t value) { raw_write8(address, value); }
uint32_t GameMachine::peek32(uint32_t address) { return read_value(address, 4, false); }
uint16_t GameMachine::peek16(uint32_t address) { return static_cast<uint16_t>(read_value(address, 2, false)); }
uint8_t GameMachine::peek8(uint32_t address) { return static_cast<uint8_t>(read_value(address, 1, false)); }

void GameMachine::restore(const Memories& m) {
    ewram = m.ewram;
    iwram = m.iwram;
    io = m.io;
    palette = m.palette;
    vram = m.vram;
    oam = m.oam;
    save = m.save;
}

bool GameMachine::peek_code(uint32_t address, uint32_t size, uint32_t& value) {
    Kind kind;
    uint8_t* p = at(address, kind);
    bool code = kind == Kind::Cartridge || kind == Kind::Firmware || (address >> 24) == 0x02 || (address >> 24) == 0x03;
    if (!code || (p == nullptr && kind == Kind::Memory)) return false;
    value = read_value(address, size, false);
    return true;
}

uint32_t GameMachine::cycles_until_next_event() { return dot < kHblankDot ? kHblankDot - dot : kLineCycles - dot; }

uint32_t GameMachine::tick_units(uint32_t cycles) {
    uint32_t events = 0;
    uint32_t before = dot;
    dot += cycles;
    if (before < kHblankDot && dot >= kHblankDot) events |= kVideoEventHBlank;
    while (dot >= kLineCycles) {
        dot -= kLineCycles;
        if (++line == 228) {
            line = 0;
            ++frames;
            events |= kVideoEventNewFrame;
        }
        if (line == 160) events |= kVideoEventVBlank;
        if (line == static_cast<uint32_t>(io[5])) events |= kVideoEventVCount;
        if (dot >= kHblankDot) events |= kVideoEventHBlank;
    }
    return events;
}

}  // namespace tovaquarn::test
