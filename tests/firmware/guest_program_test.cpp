// A compiled guest program raises a spread of firmware services by software interrupt from Thumb
// code (its code interpreted, the firmware's routines as host functions); it must end with the same
// results and memory under the translated firmware and under the runtime's native services.
#include "firmware_fixture.h"
#include "game/common/guest_routine.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/interp_bridge.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kExitSwi = 0x08000044;  // crt0: guest_exit's SWI 0, then its branch back

// The interpreted-frame run: its own exit service and a miss path that interprets firmware code.
bool g_exited = false;
uint32_t g_exit_result = 0;

void ExitService() {
    g_exited = true;
    g_exit_result = g_cpu.R[0];
    game::ret(g_cpu.R[14], true);
}

// Firmware code without a host function runs in the interpreter up to the routine it hands over
// to (the service the software-interrupt entry selects, the register of a call through a register,
// a veneer's target), which is then dispatched to its host function. The exception returns of the
// service and interrupt returns end the interpreter run by themselves.
uint32_t hand_over(uint32_t address) {
    static constexpr std::pair<uint32_t, uint32_t> kVeneers[] = {
        {0x3710, 0x01A0}, {0x3718, 0x018C}, {0x3720, 0x03A8}, {0x3728, 0x0328}, {0x3730, 0x0CE0}};
    if (address == 0x0008 || address == 0x0140) return bus_read_u32(0x01C8 + 4 * bus_read_u8(g_cpu.R[14] - 2)) & ~1u;
    if (address == 0x13C0) return g_cpu.R[2] & ~1u;
    if (address == 0x13C2) return g_cpu.R[1] & ~1u;
    for (auto [entry, target] : kVeneers)
        if (address == entry) return target;
    return 0;
}

void interpret_firmware(uint32_t target) {
    const uint32_t address = target & ~1u;
    if (address >= 0x4000) {
        ADD_FAILURE() << "dispatch miss at 0x" << std::hex << address;
        g_cpu.R[15] = 0xFFFFFFF0u;
        return;
    }
    const uint32_t stop = hand_over(address);
    runtime_bridge_interpret(address, (g_cpu.cpsr & kCpsrT) ? 1u : 0u, stop, 0);
    if (stop != 0 && g_cpu.R[15] == stop) runtime_dispatch(stop);
}

bool frame_piece(uint32_t address) {
    return address == 0x0000 || address == 0x0008 || address == 0x0018 || address == 0x0128 || address == 0x0138 ||
           address == 0x0140 || address == 0x0170 || address == 0x13C0 || address == 0x13C2 ||
           (address >= 0x3710 && address < 0x3738);
}

class GuestProgram : public FirmwareTest {
protected:
    struct End {
        uint32_t result = 0;
        std::vector<uint8_t> ewram, vram;
    };

    End run(const GuestImage& image, bool native) {
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        g_cpu.R[13] = kUserStackTop;
        g_cpu.r13_bank[2] = kIrqStackTop;
        g_cpu.r13_bank[3] = kSupervisorStackTop;
        std::fill(machine.ewram.begin(), machine.ewram.end(), 0);
        std::fill(machine.vram.begin(), machine.vram.end(), 0);
        machine.log.clear();
        machine.logging = false;
        use_native_services(native);
        End end;
        bool exited = false;
        // SWI 0 at the program's end is the soft reset: a stub records the result and returns.
        stub(0x00B4, false, [&] {
            exited = true;
            end.result = g_cpu.R[0];
        });
        install();
        (void)image;
        runtime_bridge_interpret(0x08000000, 0, kExitSwi + 4, 5000000);
        use_native_services(false);
        EXPECT_TRUE(exited) << (native ? "native" : "translated") << " run did not reach its end; r15=0x" << std::hex
                            << g_cpu.R[15];
        end.ewram = machine.ewram;
        end.vram = machine.vram;
        return end;
    }
};

TEST_F(GuestProgram, SameEndUnderTranslatedFirmwareAndNativeServices) {
    GuestImage image;
    std::string error;
    ASSERT_TRUE(load_guest_image(TOVAQUARN_GUEST_DIR, "firmware_calls", image, error)) << error;
    cart.blob(0x08000000, image.bytes);
    ASSERT_EQ(machine.peek32(kExitSwi), 0xEF000000u);
    uint32_t sum = 0;
    for (uint32_t a = 0; a < 0x4000; a += 4) sum += fw_word(a);
    fw_word(0x3100, tova::kRetailFirmwareChecksum - sum);

    const End firmware = run(image, false);
    const End native = run(image, true);
    EXPECT_EQ(firmware.result, 3u * 34u);
    EXPECT_EQ(firmware.result, native.result);
    // Register results.
    for (uint32_t i = 0; i < firmware.result; ++i) {
        const uint32_t at = 0x30000 + 4 * i;
        auto word = [&](const std::vector<uint8_t>& m) {
            return uint32_t(m[at]) | uint32_t(m[at + 1]) << 8 | uint32_t(m[at + 2]) << 16 | uint32_t(m[at + 3]) << 24;
        };
        // Calls: 0-6 divisions, 7-11 square roots, 12-15 arctangents, 16-20 two-argument
        // arctangents, 21-24 copies, 25-33 bit unpacking and the decompressors. The native
        // services leave alone what the firmware sets besides the results: r1 and r3 of the square
        // root, r0, r1 and r3 of the copies, r3 of the unpacking and decompressing services.
        const uint32_t call = i / 3, slot = i % 3;
        if (call >= 7 && call <= 11 && slot > 0) continue;
        if (call >= 21 && call <= 24) continue;
        if (call >= 25 && slot == 2) continue;
        EXPECT_EQ(word(firmware.ewram), word(native.ewram)) << "result word " << i << " (call " << call << ")";
    }
    // Decoded and copied data.
    EXPECT_TRUE(std::equal(firmware.ewram.begin() + 0x31000, firmware.ewram.begin() + 0x32000, native.ewram.begin() + 0x31000));
    EXPECT_TRUE(firmware.vram == native.vram);
    // A few absolute checks of the firmware run.
    EXPECT_EQ(firmware.ewram[0x31500], 'A');
    EXPECT_EQ(firmware.ewram[0x3150B], 'D');
    EXPECT_EQ(firmware.vram[0x8004], 'A');
    EXPECT_EQ(firmware.ewram[0x31700 + 6], 1);
    EXPECT_EQ(firmware.ewram[0x31800 + 5], 21);

    // Third run: the frame's code assembled from its instructions and interpreted, the services
    // still host functions.
    GuestImage frame;
    ASSERT_TRUE(load_guest_image(TOVAQUARN_GUEST_DIR, "firmware_frame", frame, error)) << error;
    ASSERT_EQ(frame.bytes.size(), 0x4000u);
    machine.firmware = frame.bytes;
    build_image();
    std::vector<GuestRoutine> routines;
    for (const GuestRoutine& r : firmware::firmware_routines())
        if (!frame_piece(r.entry) && r.entry != 0x00B4) routines.push_back(r);
    routines.push_back(GuestRoutine{0x00B4, 0, ExitService, "ExitService", {}});
    clear_guest_routines();
    register_guest_routines(routines);
    build_dispatch_tables();
    set_dispatch_fallbacks(nullptr, interpret_firmware, nullptr);
    ASSERT_EQ(runtime_has_static_entry(0x0140, 0), 0u);

    g_cpu = ArmCpuState{};
    g_cpu.cpsr = kModeSystem;
    g_cpu.R[13] = kUserStackTop;
    g_cpu.r13_bank[2] = kIrqStackTop;
    g_cpu.r13_bank[3] = kSupervisorStackTop;
    std::fill(machine.ewram.begin(), machine.ewram.end(), 0);
    std::fill(machine.vram.begin(), machine.vram.end(), 0);
    g_exited = false;
    runtime_bridge_interpret(0x08000000, 0, kExitSwi + 4, 5000000);
    ASSERT_TRUE(g_exited) << "interpreted-frame run did not reach its end; r15=0x" << std::hex << g_cpu.R[15];
    EXPECT_EQ(g_exit_result, firmware.result);
    EXPECT_TRUE(machine.ewram == firmware.ewram) << "work RAM differs from the translated run";
    EXPECT_TRUE(machine.vram == firmware.vram) << "video RAM differs from the translated run";

    // The interpreted veneer and call through r1 reach the same service as their host functions.
    g_cpu.cpsr = kModeSystem | kCpsrT;
    g_cpu.R[13] = kHarnessStackTop;
    set_args({3, 12});
    CallResult v = call_routine(0x3720, true);
    EXPECT_EQ(v.r(0), 4u);
    EXPECT_EQ(v.r(1), 0u);
    EXPECT_TRUE(v.cpu.cpsr & kCpsrT);
    set_args({static_cast<uint32_t>(-77), 0x039D});  // the absolute value (Thumb) through r1
    EXPECT_EQ(call_routine(0x13C2, true).r(0), 77u);
}

}  // namespace
}  // namespace tovaquarn::test
