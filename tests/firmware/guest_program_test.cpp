// A compiled guest program raises a spread of firmware services by software interrupt from Thumb
// code (its code interpreted, the firmware's routines as host functions); it must end with the same
// results and memory under the translated firmware and under the runtime's native services.
#include "firmware_fixture.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/interp_bridge.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kExitSwi = 0x08000044;  // crt0: guest_exit's SWI 0, then its branch back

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
}

}  // namespace
}  // namespace tovaquarn::test
