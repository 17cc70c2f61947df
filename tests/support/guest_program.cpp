// Loading the guest programs built by cmake/GuestPrograms.cmake and running them on a plain RAM machine.
#include "support/guest_program.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "armv4t/arm_decoder.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn::test {

void RamBus::add_region(uint32_t base, uint32_t size) {
    regions_.push_back({base, std::vector<uint8_t>(size)});
    // Regions of one 16 MiB area share its slot; a second region there falls back to the scan.
    const uint32_t first = base >> 24, last = (base + size - 1) >> 24;
    for (uint32_t top = first; top <= last && top < 256; ++top) {
        by_top_byte_[top] = by_top_byte_[top] == -1 ? static_cast<int16_t>(regions_.size() - 1) : -2;
    }
}

uint8_t* RamBus::find_slow(uint32_t address, uint32_t width) {
    for (Region& r : regions_) {
        const uint32_t offset = address - r.base;
        if (offset < r.bytes.size() && r.bytes.size() - offset >= width) return r.bytes.data() + offset;
    }
    return nullptr;
}

bool RamBus::load(uint32_t address, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return true;
    uint8_t* p = find(address, static_cast<uint32_t>(bytes.size()));
    if (!p) return false;
    std::memcpy(p, bytes.data(), bytes.size());
    return true;
}

uint8_t RamBus::read8(uint32_t address) {
    return read<uint8_t>(address);
}
uint16_t RamBus::read16(uint32_t address) {
    return read<uint16_t>(address);
}
uint32_t RamBus::read32(uint32_t address) {
    return read<uint32_t>(address);
}
void RamBus::write8(uint32_t address, uint8_t value) {
    write(address, value);
}
void RamBus::write16(uint32_t address, uint16_t value) {
    write(address, value);
}
void RamBus::write32(uint32_t address, uint32_t value) {
    write(address, value);
}

namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool in_work_ram(uint32_t base, size_t size) {
    return (base >= 0x02000000 && base + size <= 0x02040000) ||
           (base >= 0x03000000 && base + size <= 0x03008000);
}

} // namespace

bool load_guest_image(const std::string& dir, const std::string& name, GuestImage& image,
                      std::string& error) {
    const std::string stem = dir + "/" + name;
    image = GuestImage{};
    image.name = name;
    if (!read_file(stem + ".bin", image.bytes) || image.bytes.empty()) {
        error = "guest program " + stem + ".bin is missing or empty (was it built?)";
        return false;
    }
    std::ifstream info(stem + ".info");
    bool have_base = false, have_entry = false;
    for (std::string line; std::getline(info, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        uint32_t value = 0;
        try {
            value = static_cast<uint32_t>(std::stoul(line.substr(eq + 1), nullptr, 0));
        } catch (const std::exception&) {
            error = "guest program " + stem + ".info has a malformed line: " + line;
            return false;
        }
        if (key == "base") image.base = value, have_base = true;
        if (key == "entry") image.entry = value, have_entry = true;
    }
    if (!have_base || !have_entry) {
        error = "guest program " + stem + ".info lacks base= or entry=";
        return false;
    }
    if (image.bytes.size() > (4u << 20)) {
        error = "guest program " + stem + ".bin is larger than 4 MiB";
        return false;
    }
    return true;
}

armv4t::Instr fetch_decode(armv4t::Bus& bus, uint32_t pc, bool thumb) {
    if (thumb) return armv4t::ThumbDecoder::decode(bus.read16(pc), pc);
    return armv4t::ArmDecoder::decode(bus.read32(pc), pc);
}

GuestMachine::GuestMachine(const GuestImage& image) : image_(image) {
    bus_.add_region(0x02000000, 0x40000);
    bus_.add_region(0x03000000, 0x8000);
    if (!in_work_ram(image_.base, image_.bytes.size())) {
        const uint32_t window = (static_cast<uint32_t>(image_.bytes.size()) + 0xFFFu) & ~0xFFFu;
        bus_.add_region(image_.base, window);
    }
    reset();
}

void GuestMachine::reset() {
    for (const RamBus::Region& r : bus_.regions()) {
        uint8_t* p = bus_.find(r.base, static_cast<uint32_t>(r.bytes.size()));
        std::memset(p, 0, r.bytes.size());
    }
    bus_.load(image_.base, image_.bytes);
    state_ = armv4t::CPUState{};
    armv4t::set_mode(state_, 0x1F);
    state_.R[13] = kStackTop;
    state_.R[15] = image_.entry;
}

GuestMachine::RunResult GuestMachine::run(uint64_t max_steps) {
    RunResult result;
    while (result.steps < max_steps) {
        const armv4t::Instr instr = fetch_decode(bus_, state_.R[15], armv4t::is_thumb(state_));
        uint32_t cycles = 0;
        const armv4t::StepResult outcome = armv4t::Interpreter::step(state_, bus_, instr, &cycles);
        if (outcome >= armv4t::StepResult::SoftwareInterrupt) {
            result.stop = outcome;
            result.finished = outcome == armv4t::StepResult::SoftwareInterrupt && instr.imm == 0;
            return result;
        }
        ++result.steps;
        result.cycles += cycles;
    }
    return result;
}

std::string GuestMachine::read_string(uint32_t address, size_t limit) {
    std::string text;
    for (size_t i = 0; i < limit; ++i) {
        const char ch = static_cast<char>(bus_.read8(address + static_cast<uint32_t>(i)));
        if (ch == 0) break;
        text.push_back(ch);
    }
    return text;
}

} // namespace tovaquarn::test
