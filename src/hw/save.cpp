// SRAM, EEPROM bit protocol, flash command protocol and the "SAV0" section of the cartridge save memory.
#include "hw/save.h"

#include <algorithm>
#include <string>

namespace tova {
namespace {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

// Longest EEPROM request in bits: 2 request bits, 14 address bits, 64 data bits and the closing bit.
constexpr uint32_t kEepromMaxRequestBits = 14 + 67;

void write_vector(SnapshotWriter& writer, const std::vector<uint8_t>& bytes) {
    writer.u32(static_cast<uint32_t>(bytes.size()));
    writer.bytes(bytes.data(), bytes.size());
}

// Reads a u32 count and that many bytes into `out`, refusing counts above `cap` before allocating.
bool read_vector(SnapshotReader& reader, uint64_t cap, std::vector<uint8_t>& out) {
    const uint32_t count = reader.u32();
    if (!reader.ok() || count > cap || count > reader.remaining()) return false;
    out.assign(count, 0);
    reader.bytes(out.data(), count);
    return reader.ok();
}

LoadResult refuse(const char* what) {
    return LoadResult::failure(std::string("SAV0: ") + what);
}

} // namespace

TovaSave::TovaSave() {
    eeprom.fill(0xFF);
}

void TovaSave::configure_sram(uint64_t size) {
    sram_size = (size == kSramSmall || size == kSramLarge) ? size : kSramSmall;
    sram.assign(sram_size, 0xFF);
    sram_enabled = true;
    dirty = false;
}

void TovaSave::configure_eeprom(uint64_t size) {
    eeprom_size = (size >= 1 && size <= kEepromMaxSize) ? size : kEepromMaxSize;
    eeprom_address_bits = eeprom_size <= 512 ? 6 : 14;
    // Sizes below 8 wrap the mask to all ones; the request's own width still bounds the block number.
    eeprom_address_mask = static_cast<uint32_t>(eeprom_size / 8) - 1;
    eeprom.fill(0xFF);
    eeprom_bits.clear();
    eeprom_read_pending = false;
    eeprom_read_offset = 0;
    eeprom_read_index = 0;
    eeprom_enabled = true;
    dirty = false;
}

void TovaSave::configure_flash(uint64_t size) {
    flash_size = (size == kFlash64K || size == kFlash128K) ? size : kFlash128K;
    flash_banks = static_cast<uint32_t>(flash_size / kFlashBankSize);
    flash_maker_id = 0xC2;
    flash_device_id = 0x09;
    flash_state = 0;
    flash_id_mode = false;
    flash_bank = 0;
    flash.assign(flash_size, 0xFF);
    flash_enabled = true;
    dirty = false;
}

bool TovaSave::load_sram_bytes(const uint8_t* data, uint64_t size) {
    if (!sram_enabled || (!data && size) || size > sram.size()) return false;
    std::fill(sram.begin(), sram.end(), 0xFF);
    if (size) std::copy(data, data + size, sram.begin());
    dirty = false;
    return true;
}

bool TovaSave::load_eeprom_bytes(const uint8_t* data, uint64_t size) {
    if (!eeprom_enabled || (!data && size) || size > eeprom_size) return false;
    eeprom.fill(0xFF);
    if (size) std::copy(data, data + size, eeprom.begin());
    eeprom_bits.clear();
    eeprom_read_pending = false;
    eeprom_read_offset = 0;
    eeprom_read_index = 0;
    dirty = false;
    return true;
}

bool TovaSave::load_flash_bytes(const uint8_t* data, uint64_t size) {
    if (!flash_enabled || (!data && size) || size > flash.size()) return false;
    std::fill(flash.begin(), flash.end(), 0xFF);
    if (size) std::copy(data, data + size, flash.begin());
    flash_bank = 0;
    reset_flash_protocol();
    dirty = false;
    return true;
}

std::vector<uint8_t> TovaSave::sram_bytes() const {
    return sram_enabled ? sram : std::vector<uint8_t>();
}

std::vector<uint8_t> TovaSave::eeprom_bytes() const {
    if (!eeprom_enabled) return {};
    return std::vector<uint8_t>(eeprom.begin(), eeprom.begin() + std::min(eeprom_size, kEepromMaxSize));
}

std::vector<uint8_t> TovaSave::flash_bytes() const {
    return flash_enabled ? flash : std::vector<uint8_t>();
}

// --- SRAM --------------------------------------------------------------------------------------------

uint8_t TovaSave::sram_read(uint32_t offset) const {
    if (!sram_enabled || sram.empty()) return 0xFF;
    return sram[offset % sram.size()];
}

void TovaSave::sram_write(uint32_t offset, uint8_t value) {
    if (!sram_enabled || sram.empty()) return;
    uint8_t& slot = sram[offset % sram.size()];
    if (slot != value) {
        slot = value;
        dirty = true;
    }
}

// --- Flash -------------------------------------------------------------------------------------------

void TovaSave::reset_flash_protocol() {
    flash_state = 0;
    flash_id_mode = false;
}

uint8_t TovaSave::flash_read(uint32_t offset) const {
    if (!flash_enabled) return 0xFF;
    const uint32_t a = offset & 0xFFFF;
    if (flash_id_mode) {
        if (a == 0) return flash_maker_id;
        if (a == 1) return flash_device_id;
        return 0xFF;
    }
    const uint64_t p = static_cast<uint64_t>(flash_bank) * kFlashBankSize + a;
    return p < flash.size() ? flash[p] : 0xFF;
}

void TovaSave::flash_write(uint32_t offset, uint8_t value) {
    if (!flash_enabled) return;
    const uint32_t a = offset & 0xFFFF;
    if (value == 0xF0 && flash_state != 6) {
        reset_flash_protocol();
        return;
    }
    const uint64_t bank_base = static_cast<uint64_t>(flash_bank) * kFlashBankSize;
    uint8_t next = 0;
    switch (flash_state) {
    case 0:
        next = (value == 0xAA && a == 0x5555) ? 1 : 0;
        break;
    case 1:
        next = (value == 0x55 && a == 0x2AAA) ? 2 : 0;
        break;
    case 2:
        if (a == 0x5555) {
            if (value == 0x80)
                next = 3;
            else if (value == 0x90)
                flash_id_mode = true;
            else if (value == 0xA0)
                next = 6;
            else if (value == 0xB0)
                next = 7;
        }
        break;
    case 3:
        next = (value == 0xAA && a == 0x5555) ? 4 : 0;
        break;
    case 4:
        next = (value == 0x55 && a == 0x2AAA) ? 5 : 0;
        break;
    case 5:
        if (value == 0x10 && a == 0x5555) {
            std::fill(flash.begin(), flash.end(), 0xFF);
            dirty = true;
        } else if (value == 0x30) {
            const uint64_t first = bank_base + (a & 0xF000);
            const uint64_t last = std::min<uint64_t>(first + 0x1000, flash.size());
            for (uint64_t p = first; p < last; ++p)
                flash[p] = 0xFF;
            dirty = true;
        }
        break;
    case 6: {
        // Programming stores the value as written (0xF0 included), without ANDing it into the old byte.
        const uint64_t p = bank_base + a;
        if (p < flash.size() && flash[p] != value) {
            flash[p] = value;
            dirty = true;
        }
        break;
    }
    case 7:
        flash_bank = flash_banks > 1 ? static_cast<uint8_t>(value & (flash_banks - 1)) : 0;
        break;
    default:
        break;
    }
    flash_state = next;
}

// --- EEPROM ------------------------------------------------------------------------------------------

void TovaSave::void_eeprom_request() {
    eeprom_bits.clear();
    eeprom_read_pending = false;
    eeprom_read_index = 0;
}

uint32_t TovaSave::command_address() const {
    uint32_t address = 0;
    for (uint32_t i = 0; i < eeprom_address_bits && 2 + i < eeprom_bits.size(); ++i)
        address = (address << 1) | (eeprom_bits[2 + i] & 1);
    return address & eeprom_address_mask;
}

void TovaSave::finish_eeprom_read() {
    eeprom_read_offset = command_address() * 8;
    eeprom_read_index = 0;
    eeprom_read_pending = true;
    eeprom_bits.clear();
}

void TovaSave::finish_eeprom_write() {
    const uint64_t base = static_cast<uint64_t>(command_address()) * 8;
    const size_t data_start = 2 + eeprom_address_bits;
    for (uint64_t k = 0; k < 8; ++k) {
        uint8_t byte = 0;
        for (uint64_t bit = 0; bit < 8; ++bit) {
            const size_t index = data_start + 8 * k + bit;
            byte =
                static_cast<uint8_t>((byte << 1) | (index < eeprom_bits.size() ? eeprom_bits[index] & 1 : 0));
        }
        const uint64_t target = base + k;
        if (target < eeprom_size && target < kEepromMaxSize && eeprom[target] != byte) {
            eeprom[target] = byte;
            dirty = true;
        }
    }
    void_eeprom_request();
}

void TovaSave::eeprom_write_bit(uint16_t value) {
    if (!eeprom_enabled) return;
    eeprom_bits.push_back(static_cast<uint8_t>(value & 1));
    if (eeprom_bits.size() < 2) return;
    if (eeprom_bits[0] == 0) {
        void_eeprom_request();
        return;
    }
    // A request completes at its exact length; ">=" keeps the buffer bounded whatever state it started in.
    if (eeprom_bits[1] == 1) {
        if (eeprom_bits.size() >= read_request_bits()) finish_eeprom_read();
    } else if (eeprom_bits.size() >= write_request_bits()) {
        finish_eeprom_write();
    }
}

uint16_t TovaSave::eeprom_read_bit() {
    if (!eeprom_enabled || !eeprom_read_pending) return 1;
    const uint32_t i = eeprom_read_index;
    uint16_t bit = 0;
    if (i >= 4) {
        const uint64_t index = static_cast<uint64_t>(eeprom_read_offset) + (i - 4) / 8;
        if (index < eeprom_size && index < kEepromMaxSize) bit = (eeprom[index] >> (7 - (i - 4) % 8)) & 1;
    }
    if (++eeprom_read_index > 67) {
        eeprom_read_pending = false;
        eeprom_read_index = 0;
    }
    return bit;
}

// --- Snapshot ----------------------------------------------------------------------------------------

void TovaSave::serialize(SnapshotWriter& writer) const {
    writer.u8(eeprom_enabled ? 1 : 0);
    writer.u8(dirty ? 1 : 0);
    writer.u64(eeprom_size);
    writer.u32(eeprom_address_bits);
    writer.u32(eeprom_address_mask);
    writer.bytes(eeprom.data(), eeprom.size());
    write_vector(writer, eeprom_bits);
    writer.u8(eeprom_read_pending ? 1 : 0);
    writer.u32(eeprom_read_offset);
    writer.u32(eeprom_read_index);
    writer.u8(flash_enabled ? 1 : 0);
    writer.u64(flash_size);
    writer.u32(flash_banks);
    writer.u8(flash_maker_id);
    writer.u8(flash_device_id);
    writer.u8(flash_state);
    writer.u8(flash_id_mode ? 1 : 0);
    writer.u8(flash_bank);
    write_vector(writer, flash);
    writer.u8(sram_enabled ? 1 : 0);
    writer.u64(sram_size);
    write_vector(writer, sram);
}

LoadResult TovaSave::deserialize(SnapshotReader& reader) {
    // Everything is read into a copy and checked there; only a fully valid payload replaces this state.
    TovaSave staged = *this;

    staged.eeprom_enabled = reader.u8() != 0;
    staged.dirty = reader.u8() != 0;
    staged.eeprom_size = reader.u64();
    staged.eeprom_address_bits = reader.u32();
    staged.eeprom_address_mask = reader.u32();
    reader.bytes(staged.eeprom.data(), staged.eeprom.size());
    if (!reader.ok()) return refuse("truncated in the EEPROM fields");
    if (!read_vector(reader, kEepromMaxRequestBits, staged.eeprom_bits))
        return refuse("EEPROM request bits truncated or longer than any request");
    staged.eeprom_read_pending = reader.u8() != 0;
    staged.eeprom_read_offset = reader.u32();
    staged.eeprom_read_index = reader.u32();
    if (!reader.ok()) return refuse("truncated in the EEPROM read state");

    const bool has_flash = !reader.at_end();
    if (has_flash) {
        staged.flash_enabled = reader.u8() != 0;
        staged.flash_size = reader.u64();
        staged.flash_banks = reader.u32();
        staged.flash_maker_id = reader.u8();
        staged.flash_device_id = reader.u8();
        staged.flash_state = reader.u8();
        staged.flash_id_mode = reader.u8() != 0;
        staged.flash_bank = reader.u8();
        if (!reader.ok()) return refuse("truncated in the flash fields");
        if (!read_vector(reader, kFlash128K, staged.flash))
            return refuse("flash contents truncated or too large");
    }
    if (has_flash && !reader.at_end()) {
        staged.sram_enabled = reader.u8() != 0;
        staged.sram_size = reader.u64();
        if (!reader.ok()) return refuse("truncated in the SRAM fields");
        if (!read_vector(reader, kSramLarge, staged.sram))
            return refuse("SRAM contents truncated or too large");
        if (!reader.at_end()) return refuse("unexpected bytes after the SRAM contents");
    }

    // EEPROM invariants: the size fits the buffer, the address width matches the size, the pending request
    // is one that is still waiting for bits, and the read cursor lies inside the memory.
    const uint32_t a = staged.eeprom_address_bits;
    if (staged.eeprom_size > kEepromMaxSize) return refuse("EEPROM size above 8192 bytes");
    if (a != 0 && a != 6 && a != 14) return refuse("EEPROM address width is not 6 or 14 bits");
    if (staged.eeprom_enabled) {
        if (staged.eeprom_size == 0) return refuse("EEPROM enabled with size 0");
        if (a != (staged.eeprom_size <= 512 ? 6u : 14u) ||
            staged.eeprom_address_mask != static_cast<uint32_t>(staged.eeprom_size / 8) - 1)
            return refuse("EEPROM address width or mask does not match its size");
    }
    for (uint8_t bit : staged.eeprom_bits)
        if (bit > 1) return refuse("EEPROM request bit is not 0 or 1");
    const auto& bits = staged.eeprom_bits;
    if (bits.size() >= 2) {
        if (bits[0] == 0) return refuse("EEPROM request that should have been dropped");
        const size_t complete = bits[1] == 1 ? a + 3 : a + 67;
        if (bits.size() >= complete) return refuse("EEPROM request already complete");
    }
    if (staged.eeprom_read_index > 67) return refuse("EEPROM read bit index above 67");
    if (!staged.eeprom_read_pending && staged.eeprom_read_index != 0)
        return refuse("EEPROM read index without a pending read");
    if (staged.eeprom_read_offset >= kEepromMaxSize) return refuse("EEPROM read offset outside the memory");

    // Flash invariants: a known size that equals the contents' length, banks that match it.
    if (staged.flash_size != 0 && staged.flash_size != kFlash64K && staged.flash_size != kFlash128K)
        return refuse("flash size is not 65536 or 131072");
    if (staged.flash.size() != staged.flash_size)
        return refuse("flash contents length differs from its size");
    if (staged.flash_enabled && staged.flash_size == 0) return refuse("flash enabled with size 0");
    const uint32_t banks = staged.flash_size ? static_cast<uint32_t>(staged.flash_size / kFlashBankSize) : 1;
    if (staged.flash_banks != banks) return refuse("flash bank count does not match its size");
    if (staged.flash_bank >= staged.flash_banks) return refuse("selected flash bank out of range");
    if (staged.flash_state > 7) return refuse("flash command state above 7");

    // SRAM invariants.
    if (staged.sram_size != 0 && staged.sram_size != kSramSmall && staged.sram_size != kSramLarge)
        return refuse("SRAM size is not 32768 or 65536");
    if (staged.sram.size() != staged.sram_size) return refuse("SRAM contents length differs from its size");
    if (staged.sram_enabled && staged.sram_size == 0) return refuse("SRAM enabled with size 0");

    *this = std::move(staged);
    return LoadResult::success();
}

} // namespace tova
