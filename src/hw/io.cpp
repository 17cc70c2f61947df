// Construction of the I/O unit, its register access paths, interrupts, keypad and unhandled-access reports.
#include "hw/io.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "hw/audio.h"
#include "hw/io_env.h"

namespace tova {

namespace {

constexpr uint32_t kDispstat = 0x004;
constexpr uint32_t kVcount = 0x006;
constexpr uint32_t kSoundCntH = 0x082;
constexpr uint32_t kSoundFirst = 0x060;
constexpr uint32_t kSoundLast = 0x0AF;
constexpr uint32_t kSioControl = 0x128;
constexpr uint32_t kKeyInput = 0x130;
constexpr uint32_t kKeyControl = 0x132;
constexpr uint32_t kIe = 0x200;
constexpr uint32_t kIf = 0x202;
constexpr uint32_t kIme = 0x208;
constexpr uint32_t kPostBoot = 0x300;
constexpr uint32_t kHaltControl = 0x301;
constexpr uint32_t kIgnoredByteProbe = 0x410;
// Direct-sound half of the sound control register keeps bits 11 and 15 (the FIFO resets) clear.
constexpr uint16_t kSoundCntHStoreMask = 0x77FF;

bool in_sound_range(uint32_t offset) {
    return offset >= kSoundFirst && offset <= kSoundLast;
}

// Process-wide state of the unhandled-access report: the switch and the keys already printed.
struct UnhandledReports {
    bool enabled = env_switch_on(std::getenv("TOVAQUARN_VERBOSE_IO_WARNINGS"));
    std::unordered_set<uint64_t> reported;
    bool suppression_noted = false;
};

UnhandledReports& unhandled_reports() {
    static UnhandledReports reports;
    return reports;
}

constexpr size_t kMaxReportedKeys = 64;

} // namespace

TovaIo::TovaIo() {
    set_reg16(kKeyInput, 0x03FF); // no button pressed
    regs[0x089] = 0x02;           // the sound bias register reads 0x0200
}

TovaIo::~TovaIo() {
    set_serial_device(nullptr);
}

uint16_t TovaIo::reg16(uint32_t offset) const {
    return static_cast<uint16_t>(regs[offset] | regs[offset + 1] << 8);
}

void TovaIo::set_reg16(uint32_t offset, uint16_t value) {
    regs[offset] = static_cast<uint8_t>(value);
    regs[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint32_t TovaIo::reg32(uint32_t offset) const {
    return static_cast<uint32_t>(reg16(offset)) | static_cast<uint32_t>(reg16(offset + 2)) << 16;
}

bool TovaIo::in_serial_range(uint32_t offset) const {
    return serial_device != nullptr &&
           ((offset >= 0x120 && offset <= 0x12B) || offset == 0x134 || offset == 0x135);
}

uint64_t TovaIo::clock_now() const {
    return guest_clock != nullptr ? *guest_clock : 0;
}

uint32_t TovaIo::pc_now() const {
    return guest_pc != nullptr ? *guest_pc : 0;
}

// ---- reads ----

uint16_t TovaIo::read16(uint32_t offset) {
    if (in_serial_range(offset)) return serial_device->read16(offset);
    if (offset >= kIoRegsSize - 1) {
        warn_unhandled(offset, 0, false, 2);
        return 0;
    }
    if (offset == kVcount) return ppu != nullptr ? video_vcount() : 0;
    if (offset == kDispstat) return live_dispstat();
    if (offset >= 0x100 && offset <= 0x10C && (offset & 3) == 0) return timer_counter[(offset - 0x100) / 4];
    return reg16(offset);
}

uint8_t TovaIo::read8(uint32_t offset) {
    if (in_serial_range(offset)) {
        return static_cast<uint8_t>(serial_device->read16(offset & ~1u) >> (8 * (offset & 1)));
    }
    if (offset >= kIoRegsSize) {
        warn_unhandled(offset, 0, false, 1);
        return 0;
    }
    if (offset == kPostBoot) return regs[kPostBoot] & 1;
    if (offset == kVcount && ppu != nullptr) return static_cast<uint8_t>(video_vcount());
    if (offset == kDispstat && ppu != nullptr) return static_cast<uint8_t>(live_dispstat());
    return regs[offset];
}

uint32_t TovaIo::read32(uint32_t offset) {
    if (offset >= kIoRegsSize - 3) {
        warn_unhandled(offset, 0, false, 4);
        return 0;
    }
    return static_cast<uint32_t>(read16(offset)) | static_cast<uint32_t>(read16(offset + 2)) << 16;
}

// ---- writes ----

void TovaIo::write16(uint32_t offset, uint16_t value) {
    if (in_serial_range(offset)) {
        serial_device->write16(offset, value, 0xFFFF);
        return;
    }
    if (offset >= kIoRegsSize - 1) {
        warn_unhandled(offset, value, true, 2);
        return;
    }
    if (!splitting_write32_) capture(offset, value, 2);

    if (in_sound_range(offset) && audio != nullptr) {
        audio->write_io16(offset, value);
        set_reg16(offset, offset == kSoundCntH ? static_cast<uint16_t>(value & kSoundCntHStoreMask) : value);
        return;
    }
    if (offset == kSoundCntH) {
        set_reg16(offset, static_cast<uint16_t>(value & kSoundCntHStoreMask));
        return;
    }
    if (offset == kSioControl) {
        write_sio_control(value);
        return;
    }
    if (offset == kKeyInput || offset == kVcount) return;
    if (offset == kIf) {
        set_reg16(kIf, static_cast<uint16_t>(reg16(kIf) & ~value));
        return;
    }
    if (offset == kDispstat) {
        set_reg16(kDispstat, static_cast<uint16_t>((value & 0xFFF8) | (reg16(kDispstat) & 7)));
        return;
    }
    if (offset >= 0x100 && offset <= 0x10E && (offset & 1) == 0) {
        write_timer16(offset, value);
        return;
    }
    if (offset >= 0x0BA && offset <= 0x0DE && (offset - 0x0BA) % 12 == 0) {
        write_dma_control(static_cast<int>((offset - 0x0BA) / 12), value);
        return;
    }
    set_reg16(offset, value);
    note_affine(offset);
    if (offset == kKeyControl) check_keypad_irq();
}

void TovaIo::write8(uint32_t offset, uint8_t value) {
    if (in_serial_range(offset)) {
        const uint32_t shift = 8 * (offset & 1);
        serial_device->write16(offset & ~1u, static_cast<uint16_t>(value << shift),
                               static_cast<uint16_t>(0xFF << shift));
        return;
    }
    if (offset == kIgnoredByteProbe) {
        capture(offset, value, 1);
        return;
    }
    if (offset >= kIoRegsSize) {
        warn_unhandled(offset, value, true, 1);
        return;
    }
    capture(offset, value, 1);

    if (in_sound_range(offset) && audio != nullptr) {
        audio->write_io8(offset, value);
        regs[offset] = value;
        return;
    }
    if (offset < kKeyInput) {
        // Byte writes below the keypad have no DMA, timer, DISPSTAT or VCOUNT side effects.
        regs[offset] = value;
        note_affine(offset);
        return;
    }
    if (offset == kKeyInput || offset == kKeyInput + 1) return;
    if (offset == kIf || offset == kIf + 1) {
        regs[offset] = static_cast<uint8_t>(regs[offset] & ~value);
        return;
    }
    if (offset == kPostBoot) {
        regs[offset] = value & 1;
        return;
    }
    if (offset == kHaltControl) halted = true;
    regs[offset] = value;
    if (offset == kKeyControl || offset == kKeyControl + 1) check_keypad_irq();
}

void TovaIo::write32(uint32_t offset, uint32_t value) {
    if (offset >= kIoRegsSize - 3) {
        warn_unhandled(offset, value, true, 4);
        return;
    }
    capture(offset, value, 4);
    if (in_sound_range(offset) && audio != nullptr) {
        audio->write_io32(offset, value);
        const uint32_t stored = offset == 0x080 ? (value & 0x77FFFFFFu) : value;
        set_reg16(offset, static_cast<uint16_t>(stored));
        set_reg16(offset + 2, static_cast<uint16_t>(stored >> 16));
        return;
    }
    // Low half first, so a write of count and control sets the count before the control starts DMA.
    const bool was_splitting = splitting_write32_;
    splitting_write32_ = true;
    write16(offset, static_cast<uint16_t>(value));
    write16(offset + 2, static_cast<uint16_t>(value >> 16));
    splitting_write32_ = was_splitting;
}

// ---- interrupts ----

void TovaIo::request_irq(uint16_t bits) {
    set_reg16(kIf, static_cast<uint16_t>(reg16(kIf) | bits));
}

bool TovaIo::irq_pending() const {
    return (ie() & if_reg()) != 0 && ime() != 0;
}

uint16_t TovaIo::ie() const {
    return reg16(kIe);
}
uint16_t TovaIo::if_reg() const {
    return reg16(kIf);
}
uint16_t TovaIo::ime() const {
    return reg16(kIme) & 1;
}
uint16_t TovaIo::dispstat() const {
    return reg16(kDispstat);
}

// ---- keypad ----

void TovaIo::set_keyinput(uint16_t keys) {
    keys_physical = keys & 0x3FF;
    update_keyinput();
}

void TovaIo::set_synthesized_keyinput(uint16_t keys) {
    keys_synthesized = keys & 0x3FF;
    update_keyinput();
}

void TovaIo::update_keyinput() {
    set_reg16(kKeyInput, static_cast<uint16_t>(keys_physical & keys_synthesized));
    check_keypad_irq();
}

// The key-control register (0x132) raises the keypad interrupt: bits 0-9 select buttons, bit 14 enables,
// bit 15 asks for all selected buttons (AND) instead of any (OR). Checked when the keys or the register
// change, so a program halted until a button press wakes up.
void TovaIo::check_keypad_irq() {
    const uint16_t control = reg16(kKeyControl);
    if ((control & 0x4000) == 0) return;
    const uint16_t selected = control & 0x3FF;
    const uint16_t pressed = static_cast<uint16_t>(~reg16(kKeyInput) & 0x3FF & selected);
    const bool met = (control & 0x8000) != 0 ? (selected != 0 && pressed == selected) : pressed != 0;
    if (met) request_irq(kIrqKeypad);
}

// ---- unhandled accesses ----

void TovaIo::warn_unhandled(uint32_t offset, uint32_t value, bool is_write, uint8_t size) {
    ++io_unhandled;
    UnhandledReports& reports = unhandled_reports();
    if (!reports.enabled) return;
    const uint64_t key =
        static_cast<uint64_t>(offset) << 16 | static_cast<uint64_t>(size) << 8 | (is_write ? 1 : 0);
    if (reports.reported.count(key) != 0) return;
    if (reports.reported.size() >= kMaxReportedKeys) {
        if (!reports.suppression_noted) {
            reports.suppression_noted = true;
            std::fputs(
                "[tova:io] further unhandled-I/O warnings suppressed; the aggregate io_unhandled counter "
                "remains available\n",
                stderr);
        }
        return;
    }
    reports.reported.insert(key);
    std::fprintf(stderr, "[tova:io] unhandled %s%u @ 0x%08x = 0x%x pc=0x%08x cycles=%llu\n",
                 is_write ? "W" : "R", static_cast<unsigned>(size), 0x04000000u + offset, value, pc_now(),
                 static_cast<unsigned long long>(clock_now()));
}

} // namespace tova
