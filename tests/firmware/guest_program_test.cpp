// A compiled guest program raises a spread of firmware services by software interrupt from Thumb
// code, then waits for vertical blanks and halts with its own interrupt handler installed. Its code
// runs in the interpreter; it must end with the same results, memory and wake-up lines under the
// translated firmware, under the runtime's native services, and with the frame's short pieces
// (vectors, entries, returns, calls through registers, veneers) assembled at their addresses and
// interpreted instead of their host functions.
#include "firmware_fixture.h"
#include "game/common/guest_routine.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/interp_bridge.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kExitSwi = 0x08000044; // crt0: guest_exit's SWI 0, then its branch back
constexpr uint32_t kProgramEnd = kExitSwi + 4;

// The program's SWI 0 (the soft reset) ends the run: this host function stands in for it.
bool g_exited = false;
uint32_t g_exit_result = 0;
bool g_interpret_firmware = false;

void ExitService() {
    g_exited = true;
    g_exit_result = g_cpu.R[0];
    game::ret(g_cpu.R[14], true);
}

// Where the interpreted frame code hands over to a routine with a host function: the service the
// software-interrupt entry selects, the register of a call through a register, a veneer's target.
// The service and interrupt returns end their interpreter runs by their exception returns.
uint32_t hand_over(uint32_t address) {
    static constexpr std::pair<uint32_t, uint32_t> kVeneers[] = {
        {0x3710, 0x01A0}, {0x3718, 0x018C}, {0x3720, 0x03A8}, {0x3728, 0x0328}, {0x3730, 0x0CE0}};
    if (address == 0x0008 || address == 0x0140)
        return bus_read_u32(0x01C8 + 4 * bus_read_u8(g_cpu.R[14] - 2)) & ~1u;
    if (address == 0x13C0) return g_cpu.R[2] & ~1u;
    if (address == 0x13C2) return g_cpu.R[1] & ~1u;
    for (auto [entry, target] : kVeneers)
        if (address == entry) return target;
    return 0;
}

// Code without a host function: the program (up to its end, or inside an interrupt up to the
// handler's return) and, in the interpreted-frame run, the frame's pieces.
void interpret(uint32_t target) {
    const uint32_t address = target & ~1u;
    const uint32_t thumb = (g_cpu.cpsr & kCpsrT) ? 1u : 0u;
    if (address >= 0x08000000 && address < 0x0A000000) {
        runtime_bridge_interpret(address, thumb, g_irq_nest_depth != 0 ? 0 : kProgramEnd, 0);
        return;
    }
    if (address < 0x4000 && g_interpret_firmware) {
        const uint32_t stop = hand_over(address);
        runtime_bridge_interpret(address, thumb, stop, 0);
        if (stop != 0 && g_cpu.R[15] == stop) runtime_dispatch(stop);
        return;
    }
    ADD_FAILURE() << "dispatch miss at 0x" << std::hex << address;
    g_cpu.R[15] = 0xFFFFFFF0u;
}

bool frame_piece(uint32_t address) {
    return address == 0x0000 || address == 0x0008 || address == 0x0018 || address == 0x0128 ||
           address == 0x0138 || address == 0x0140 || address == 0x0170 || address == 0x13C0 ||
           address == 0x13C2 || (address >= 0x3710 && address < 0x3738);
}

enum class Mode { Translated, Native, InterpretedFrame };

class GuestProgram : public FirmwareTest {
  protected:
    struct End {
        uint32_t result = 0;
        uint64_t irqs = 0;
        std::vector<uint8_t> ewram, vram;
    };

    void TearDown() override {
        g_interpret_firmware = false;
        FirmwareTest::TearDown();
    }

    void use_firmware_image(const std::vector<uint8_t>& code) {
        machine.firmware = code;
        build_image();
        uint32_t sum = 0;
        for (uint32_t a = 0; a < 0x4000; a += 4)
            sum += fw_word(a);
        fw_word(0x3FF0, fw_word(0x3FF0) + tova::kRetailFirmwareChecksum - sum);
    }

    End run(Mode mode) {
        routines_.clear();
        for (const GuestRoutine& r : firmware::firmware_routines()) {
            if (r.entry == 0x00B4 || (mode == Mode::InterpretedFrame && frame_piece(r.entry))) continue;
            routines_.push_back(r);
        }
        routines_.push_back(GuestRoutine{0x00B4, 0, ExitService, "ExitService", {}});
        clear_guest_routines();
        register_guest_routines(routines_);
        build_dispatch_tables();
        set_dispatch_fallbacks(nullptr, interpret, nullptr);
        g_interpret_firmware = mode == Mode::InterpretedFrame;
        use_native_services(mode == Mode::Native);

        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        g_cpu.R[13] = kUserStackTop;
        g_cpu.r13_bank[2] = kIrqStackTop;
        g_cpu.r13_bank[3] = kSupervisorStackTop;
        g_cpu.R[15] = 0x08000000;
        std::fill(machine.ewram.begin(), machine.ewram.end(), 0);
        std::fill(machine.vram.begin(), machine.vram.end(), 0);
        std::fill(machine.io.begin(), machine.io.end(), 0);
        machine.iwram.assign(machine.iwram.size(), 0);
        machine.ie = machine.if_ = machine.ime = 0;
        machine.line = machine.dot = 0;
        machine.logging = false;
        g_exited = false;
        const uint64_t irqs = g_runtime_irq_entries;
        // The session loop: a halted guest ticks to its next event, otherwise r15 is dispatched.
        for (int step = 0; step < 1000000 && !(g_exited && g_cpu.R[15] == kProgramEnd); ++step) {
            if (g_cpu.R[15] == 0xFFFFFFF0u) break;
            if (machine.halted())
                runtime_tick(std::max<uint32_t>(machine.cycles_until_next_event(), 1u));
            else
                runtime_dispatch(g_cpu.R[15]);
        }
        use_native_services(false);
        EXPECT_TRUE(g_exited) << "run did not reach the program's end; r15=0x" << std::hex << g_cpu.R[15];
        return End{g_exit_result, g_runtime_irq_entries - irqs, machine.ewram, machine.vram};
    }

    static uint32_t word(const std::vector<uint8_t>& m, uint32_t at) {
        return uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 |
               uint32_t(m[at + 3]) << 24;
    }

    std::vector<GuestRoutine> routines_;
};

TEST_F(GuestProgram, SameEndUnderTranslatedFirmwareNativeServicesAndInterpretedFrame) {
    GuestImage image, frame;
    std::string error;
    ASSERT_TRUE(load_guest_image(TOVAQUARN_GUEST_DIR, "firmware_calls", image, error)) << error;
    ASSERT_TRUE(load_guest_image(TOVAQUARN_GUEST_DIR, "firmware_frame", frame, error)) << error;
    ASSERT_EQ(frame.bytes.size(), 0x4000u);
    cart.blob(0x08000000, image.bytes);
    ASSERT_EQ(machine.peek32(kExitSwi), 0xEF000000u);

    use_firmware_image(std::vector<uint8_t>(0x4000, 0));
    const End translated = run(Mode::Translated);
    const End native = run(Mode::Native);
    use_firmware_image(frame.bytes);
    const End interpreted = run(Mode::InterpretedFrame);

    constexpr uint32_t kCalls = 37; // 34 services, two vertical-blank waits, one halt
    EXPECT_EQ(translated.result, 3u * kCalls);
    EXPECT_EQ(native.result, translated.result);
    EXPECT_EQ(interpreted.result, translated.result);
    // Calls: 0-6 divisions, 7-11 square roots, 12-15 arctangents, 16-20 two-argument arctangents,
    // 21-24 copies, 25-33 bit unpacking and the decompressors, 34-36 the waits. The native services
    // leave alone what the firmware sets besides the results: r1 and r3 of the square root, r0, r1
    // and r3 of the copies, r3 of the unpacking and decompressing services.
    for (uint32_t i = 0; i < translated.result; ++i) {
        const uint32_t call = i / 3, slot = i % 3, at = 0x30000 + 4 * i;
        EXPECT_EQ(word(interpreted.ewram, at), word(translated.ewram, at)) << "result word " << i;
        if ((call >= 7 && call <= 11 && slot > 0) || (call >= 21 && call <= 24) ||
            (call >= 25 && call <= 33 && slot == 2))
            continue;
        EXPECT_EQ(word(native.ewram, at), word(translated.ewram, at))
            << "result word " << i << " (call " << call << ")";
    }
    EXPECT_TRUE(std::equal(native.ewram.begin() + 0x31000, native.ewram.begin() + 0x32000,
                           translated.ewram.begin() + 0x31000));
    EXPECT_TRUE(native.vram == translated.vram);
    EXPECT_TRUE(interpreted.ewram == translated.ewram);
    EXPECT_TRUE(interpreted.vram == translated.vram);
    // The same wake-up schedule: each wait and the halt woke on the vertical blank's line, after
    // the same interrupts.
    for (uint32_t call : {34u, 35u})
        EXPECT_EQ(word(translated.ewram, 0x30000 + 12 * call + 4), 160u) << call;
    EXPECT_EQ(word(translated.ewram, 0x30000 + 12 * 36), 160u);
    EXPECT_EQ(word(translated.ewram, 0x30000 + 12 * 36 + 4), 3u);
    EXPECT_EQ(native.irqs, translated.irqs);
    EXPECT_EQ(interpreted.irqs, translated.irqs);
    // A few absolute checks of the translated run.
    EXPECT_EQ(translated.ewram[0x31500], 'A');
    EXPECT_EQ(translated.ewram[0x3150B], 'D');
    EXPECT_EQ(translated.vram[0x8004], 'A');
    EXPECT_EQ(translated.ewram[0x31700 + 6], 1);
    EXPECT_EQ(translated.ewram[0x31800 + 5], 21);

    // The interpreted veneer and call through r1 reach the same service as their host functions.
    g_cpu.cpsr = kModeSystem | kCpsrT;
    g_cpu.R[13] = kHarnessStackTop;
    set_args({3, 12});
    CallResult v = call_routine(0x3720, true);
    EXPECT_EQ(v.r(0), 4u);
    EXPECT_EQ(v.r(1), 0u);
    EXPECT_TRUE(v.cpu.cpsr & kCpsrT);
    set_args({static_cast<uint32_t>(-77), 0x039D}); // the absolute value (Thumb) through r1
    EXPECT_EQ(call_routine(0x13C2, true).r(0), 77u);
}

} // namespace
} // namespace tovaquarn::test
