// Program entry of tovaquarn: until the session loop exists, runs the demo guest program (built from
// tests/guest/demo) through the decoders and the reference interpreter on a plain RAM bus.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"

namespace {

constexpr uint32_t kImageBase = 0x08000000; // where the demo is linked and entered (ARM state)
constexpr uint32_t kRamBase = 0x03000000;   // its data, bss and stack
constexpr uint32_t kRamSize = 0x8000;
constexpr uint64_t kMaxSteps = 50'000'000;

// Cartridge-like image window and one RAM block; everything else reads 0 and ignores writes.
class DemoBus : public armv4t::Bus {
  public:
    explicit DemoBus(std::vector<uint8_t> image) : image_(std::move(image)), ram_(kRamSize) {}
    uint8_t read8(uint32_t a) override { return read<uint8_t>(a); }
    uint16_t read16(uint32_t a) override { return read<uint16_t>(a); }
    uint32_t read32(uint32_t a) override { return read<uint32_t>(a); }
    void write8(uint32_t a, uint8_t v) override { write(a, v); }
    void write16(uint32_t a, uint16_t v) override { write(a, v); }
    void write32(uint32_t a, uint32_t v) override { write(a, v); }

  private:
    uint8_t* at(uint32_t a, uint32_t width) {
        if (a - kImageBase < image_.size() && image_.size() - (a - kImageBase) >= width)
            return &image_[a - kImageBase];
        if (a - kRamBase < kRamSize && kRamSize - (a - kRamBase) >= width) return &ram_[a - kRamBase];
        return nullptr;
    }
    template <typename T> T read(uint32_t a) {
        T v = 0;
        if (const uint8_t* p = at(a, sizeof(T))) std::memcpy(&v, p, sizeof(T));
        return v;
    }
    template <typename T> void write(uint32_t a, T v) {
        if (uint8_t* p = at(a, sizeof(T))) std::memcpy(p, &v, sizeof(T));
    }
    std::vector<uint8_t> image_;
    std::vector<uint8_t> ram_;
};

int run_demo(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.empty()) {
        std::fprintf(stderr, "tovaquarn: cannot read the demo guest program %s\n", path);
        return 1;
    }
    DemoBus bus(std::move(image));
    armv4t::CPUState state{};
    state.cpsr.mode = 0x1F;
    state.r[13] = kRamBase + kRamSize - 0x100;
    state.r[15] = kImageBase;
    uint64_t steps = 0, cycles = 0;
    for (; steps < kMaxSteps; ++steps) {
        const uint32_t pc = state.r[15];
        const armv4t::Instr instr = state.thumb ? armv4t::ThumbDecoder::decode(bus.read16(pc), pc)
                                                : armv4t::ArmDecoder::decode(bus.read32(pc), pc);
        uint32_t instr_cycles = 0;
        const armv4t::StepResult result = armv4t::Interpreter::step(state, bus, instr, &instr_cycles);
        cycles += instr_cycles;
        if (result == armv4t::StepResult::SoftwareInterrupt) break;
        if (result >= armv4t::StepResult::Undefined) {
            std::fprintf(stderr, "tovaquarn: demo stopped at 0x%08X (outcome %u)\n", pc, unsigned(result));
            return 1;
        }
    }
    if (steps == kMaxSteps) {
        std::fprintf(stderr, "tovaquarn: demo did not finish within %llu instructions\n",
                     static_cast<unsigned long long>(kMaxSteps));
        return 1;
    }
    std::string text;
    for (uint32_t a = state.r[0]; text.size() < 200; ++a) {
        const char ch = static_cast<char>(bus.read8(a));
        if (ch == 0) break;
        text.push_back(ch);
    }
    std::printf("tovaquarn demo (guest ARM + Thumb code, %llu instructions, %llu cycles): %s\n",
                static_cast<unsigned long long>(steps), static_cast<unsigned long long>(cycles),
                text.c_str());
    return 0;
}

} // namespace

int main() {
#ifdef TOVAQUARN_DEMO_GUEST
    return run_demo(TOVAQUARN_DEMO_GUEST);
#else
    std::fputs("tovaquarn: built without the guest cross compiler; no demo program\n", stderr);
    return 1;
#endif
}
