// Loading the guest programs built by cmake/GuestPrograms.cmake and running them on a plain RAM machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "armv4t/bus.h"
#include "armv4t/instr.h"
#include "armv4t/interpreter.h"

namespace tovaquarn::test {

// Bus of plain RAM regions; reads outside every region give 0, writes there are dropped; both are counted.
class RamBus : public armv4t::Bus {
  public:
    // Adds `size` bytes of zeroed RAM at `base` (regions must not overlap).
    void add_region(uint32_t base, uint32_t size);
    // Host pointer of `width` bytes at `address`, or null when they are not inside one region.
    uint8_t* find(uint32_t address, uint32_t width) {
        const int16_t slot = by_top_byte_[address >> 24];
        if (slot >= 0) [[likely]] {
            Region& r = regions_[static_cast<size_t>(slot)];
            const uint32_t offset = address - r.base;
            return offset < r.bytes.size() && r.bytes.size() - offset >= width ? r.bytes.data() + offset
                                                                               : nullptr;
        }
        return slot == -1 ? nullptr : find_slow(address, width);
    }
    // Copies `bytes` to guest memory at `address`; false when they do not fit one region.
    bool load(uint32_t address, const std::vector<uint8_t>& bytes);
    // Reads and writes that hit no region since construction.
    uint64_t unmapped_accesses() const { return unmapped_; }

    uint8_t read8(uint32_t address) override;
    uint16_t read16(uint32_t address) override;
    uint32_t read32(uint32_t address) override;
    void write8(uint32_t address, uint8_t value) override;
    void write16(uint32_t address, uint16_t value) override;
    void write32(uint32_t address, uint32_t value) override;

    struct Region {
        uint32_t base;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Region>& regions() const { return regions_; }

  private:
    uint8_t* find_slow(uint32_t address, uint32_t width);
    template <typename T> T read(uint32_t address) {
        const uint8_t* p = find(address, sizeof(T));
        if (!p) [[unlikely]] {
            ++unmapped_;
            return 0;
        }
        T value;
        std::memcpy(&value, p, sizeof(T)); // the host is little-endian like the guest
        return value;
    }
    template <typename T> void write(uint32_t address, T value) {
        uint8_t* p = find(address, sizeof(T));
        if (!p) [[unlikely]] {
            ++unmapped_;
            return;
        }
        std::memcpy(p, &value, sizeof(T));
    }

    std::vector<Region> regions_;
    std::vector<int16_t> by_top_byte_ = std::vector<int16_t>(256, -1); // region index per address bits 31-24
    uint64_t unmapped_ = 0;
};

// A built guest program: its flat image and where it is loaded and entered (always ARM state).
struct GuestImage {
    std::string name;
    uint32_t base = 0;
    uint32_t entry = 0;
    std::vector<uint8_t> bytes;
};

// Reads "<name>.bin" and "<name>.info" from `dir`; on failure returns false and sets `error` to a
// one-line reason.
bool load_guest_image(const std::string& dir, const std::string& name, GuestImage& image, std::string& error);
#ifdef TOVAQUARN_GUEST_DIR
// The same from the build's guest directory.
inline bool load_guest_image(const std::string& name, GuestImage& image, std::string& error) {
    return load_guest_image(TOVAQUARN_GUEST_DIR, name, image, error);
}
#endif

// Fetches and decodes the instruction at `pc` in the given state from `bus`.
armv4t::Instr fetch_decode(armv4t::Bus& bus, uint32_t pc, bool thumb);

// The memory map guest programs expect: work RAM 256 KiB at 0x02000000, 32 KiB at 0x03000000, and the
// image in a window of its own at its base (unless it lies in work RAM).
class GuestMachine {
  public:
    static constexpr uint32_t kStackTop = 0x03007F00;

    explicit GuestMachine(const GuestImage& image);
    // Reloads the image, clears RAM and puts the CPU at the entry in system mode, ARM state.
    void reset();

    struct RunResult {
        armv4t::StepResult stop = armv4t::StepResult::Normal; // why the run ended
        uint64_t steps = 0;                                   // instructions executed (the SWI excluded)
        uint64_t cycles = 0;
        bool finished = false; // reached SWI 0 (the program's end); r0 is then main's result
    };
    // Executes until a SWI, an undefined or unimplemented instruction, or `max_steps` instructions.
    RunResult run(uint64_t max_steps);
    // Reads a NUL-terminated string of at most `limit` bytes from guest memory.
    std::string read_string(uint32_t address, size_t limit = 256);

    RamBus& bus() { return bus_; }
    armv4t::CPUState& state() { return state_; }

  private:
    GuestImage image_;
    RamBus bus_;
    armv4t::CPUState state_{};
};

} // namespace tovaquarn::test
