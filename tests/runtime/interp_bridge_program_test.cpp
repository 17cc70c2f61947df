// The same compiled guest program on the stand-in firmware, run with every routine as a host
// function, with routines missing from the table (run by the interpreter bridge), and under forced
// interpretation: registers, memory, guest cycles and the instruction fingerprint trace must match.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "guest_pieces.h"
#include "runtime/exec_counters.h"
#include "runtime/firmware_hle.h"
#include "runtime/interp_bridge.h"
#include "runtime/self_heal.h"
#include "runtime_fixture.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

// Address of function symbol `name` in a 32-bit little-endian ELF file, or 0.
uint32_t elf_symbol(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t o) -> uint32_t {
        return o + 4 <= b.size() ? uint32_t(b[o] | b[o + 1] << 8 | b[o + 2] << 16) | uint32_t(b[o + 3]) << 24
                                 : 0;
    };
    auto u16 = [&](size_t o) -> uint32_t { return o + 2 <= b.size() ? uint32_t(b[o] | b[o + 1] << 8) : 0; };
    const uint32_t shoff = u32(0x20), shentsize = u16(0x2E), shnum = u16(0x30);
    for (uint32_t s = 0; s < shnum; ++s) {
        const size_t sh = shoff + size_t(s) * shentsize;
        if (u32(sh + 4) != 2) continue; // symbol table
        const size_t strtab = u32(shoff + size_t(u32(sh + 24)) * shentsize + 16);
        for (size_t o = u32(sh + 16); o + 16 <= size_t(u32(sh + 16)) + u32(sh + 20) && o + 16 <= b.size();
             o += 16) {
            const size_t at = strtab + u32(o);
            if (at < b.size() && name == reinterpret_cast<const char*>(&b[at])) return u32(o + 4) & ~1u;
        }
    }
    return 0;
}

enum class Mode { AllNative, MissingMix, MissingSpin, MissingFirmware, ForcedInterp };

struct Outcome {
    ArmCpuState cpu{};
    uint64_t cycles = 0;
    uint64_t fingerprints = 0;
    uint64_t fingerprint_hash = 0;
    std::vector<uint8_t> iwram, ewram;
    uint64_t irqs = 0;
    uint32_t misses = 0;
    uint64_t interpreted = 0;
    ExecCounts counts;
};

class BridgeProgramTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::string error;
        if (!load_guest_image("bridge_program", program_, error)) GTEST_SKIP() << error;
        ASSERT_TRUE(load_guest_image("standin_firmware", firmware_, error)) << error;
        ASSERT_EQ(firmware_.bytes.size(), 0x4000u);
        const std::string dir = TOVAQUARN_GUEST_DIR;
        ASSERT_TRUE(read_elf_pieces(dir + "/bridge_program.elf", 0x08000000,
                                    0x08000000 + uint32_t(program_.bytes.size()), cart_pieces_, error))
            << error;
        uint32_t firmware_end = 0x4000;
        while (firmware_end > 0 && firmware_.bytes[firmware_end - 1] == 0)
            --firmware_end;
        ASSERT_TRUE(read_elf_pieces(dir + "/standin_firmware.elf", 0, (firmware_end + 3) & ~3u,
                                    firmware_pieces_, error))
            << error;
        mix_ = elf_symbol(dir + "/bridge_program.elf", "mix");
        spin_ = elf_symbol(dir + "/bridge_program.elf", "spin_until_vblank");
        ASSERT_NE(mix_, 0u);
        ASSERT_NE(spin_, 0u);
    }
    void TearDown() override {
        g_force_interp = 0;
        g_runtime_insn_trace = 0;
        tova::bios_hle_set_mode(tova::kBiosHleOff);
        self_heal_reset();
        RuntimeFixture::TearDown();
    }

    // Registers the pieces the mode keeps, resets the console to the firmware's reset vector and
    // runs the session loop until `frames` frames have passed.
    Outcome run(Mode mode, uint64_t frames = 12, bool divide = false) {
        clear_guest_routines();
        std::vector<GuestPiece> pieces;
        for (const GuestPiece& p : cart_pieces_) {
            if (mode == Mode::MissingMix && p.start == mix_) continue;
            if (mode == Mode::MissingSpin && p.start == spin_) continue;
            pieces.push_back(p);
        }
        if (mode != Mode::MissingFirmware)
            pieces.insert(pieces.end(), firmware_pieces_.begin(), firmware_pieces_.end());
        install(make_piece_routines(pieces, resume_storage_));
        install_interpreter_fallbacks();
        self_heal_reset();
        reset_runtime_state();
        devices = FakeDevices{};
        std::copy(firmware_.bytes.begin(), firmware_.bytes.end(), devices.bios.begin());
        std::copy(program_.bytes.begin(), program_.bytes.end(), devices.cart.begin());
        if (divide) devices.write32(0x02000000, 0x44495644u);
        devices.arm_timer(5000);
        set_active_devices(&devices);
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = 0xD3; // reset: supervisor mode, interrupts masked, at the reset vector
        g_force_interp = mode == Mode::ForcedInterp ? 1 : 0;
        g_runtime_insn_trace = 1;
        for (uint64_t step = 0; devices.frames < frames && step < 5000000; ++step) {
            if (devices.halted())
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
            else if (g_force_interp)
                runtime_force_interp_step();
            else
                runtime_dispatch(g_cpu.R[15]);
        }
        Outcome out;
        out.cpu = g_cpu;
        out.cycles = g_runtime_cycles;
        out.fingerprints = runtime_fp_count();
        uint64_t hash = 1469598103934665603ull;
        RuntimeFingerprint fp;
        for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&fp);
            for (size_t k = 0; k < sizeof fp; ++k)
                hash = (hash ^ bytes[k]) * 1099511628211ull;
        }
        out.fingerprint_hash = hash;
        out.iwram = devices.iwram;
        out.ewram = devices.ewram;
        out.irqs = g_runtime_irq_entries;
        out.misses = self_heal_distinct_misses();
        out.interpreted = self_heal_interpreted_insns();
        out.counts = exec_counts();
        return out;
    }

    GuestImage program_, firmware_;
    std::vector<GuestPiece> cart_pieces_, firmware_pieces_;
    std::vector<std::vector<uint32_t>> resume_storage_;
    uint32_t mix_ = 0, spin_ = 0;
};

void expect_same(const Outcome& a, const Outcome& b, const char* what) {
    EXPECT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0)
        << what << ": registers differ (pc 0x" << std::hex << a.cpu.R[15] << " vs 0x" << b.cpu.R[15] << ")";
    EXPECT_EQ(a.cycles, b.cycles) << what;
    EXPECT_EQ(a.irqs, b.irqs) << what;
    EXPECT_EQ(a.fingerprints, b.fingerprints) << what;
    EXPECT_EQ(a.fingerprint_hash, b.fingerprint_hash) << what << ": instruction trace differs";
    EXPECT_TRUE(a.iwram == b.iwram) << what << ": internal work RAM differs";
    EXPECT_TRUE(a.ewram == b.ewram) << what << ": external work RAM differs";
}

TEST_F(BridgeProgramTest, host_functions_bridge_and_forced_interpretation_end_in_the_same_state) {
    const Outcome native = run(Mode::AllNative);
    // The program finished (the firmware's stop service: halted, interrupts off) after its frames.
    EXPECT_TRUE(devices.halted());
    EXPECT_EQ(devices.ie, 0u);
    EXPECT_EQ(native.misses, 0u);
    EXPECT_GT(native.irqs, 100u) << "timer and vertical-blank interrupts were taken";
    EXPECT_NE(native.cpu.R[0], 0u);
    EXPECT_GT(native.counts.host_calls, 100u) << "dispatches into the host functions are counted";
    EXPECT_EQ(native.counts.forced_interp + native.counts.bridge + native.counts.generated, 0u);

    const struct {
        Mode mode;
        const char* name;
    } variants[] = {{Mode::MissingMix, "mix bridged"},
                    {Mode::MissingSpin, "vertical-blank spin loop bridged"},
                    {Mode::MissingFirmware, "whole firmware bridged"},
                    {Mode::ForcedInterp, "forced interpretation"}};
    for (const auto& v : variants) {
        const Outcome other = run(v.mode);
        EXPECT_TRUE(devices.halted() && devices.ie == 0) << v.name << ": the program did not reach its end";
        expect_same(native, other, v.name);
        if (v.mode == Mode::ForcedInterp) {
            EXPECT_GT(other.counts.forced_interp, 1000u) << v.name;
            EXPECT_EQ(other.counts.bridge, 0u) << v.name;
            continue;
        }
        EXPECT_GT(other.misses, 0u) << v.name;
        EXPECT_GT(other.interpreted, 0u) << v.name;
        EXPECT_EQ(other.counts.bridge, other.interpreted) << v.name;
        EXPECT_EQ(other.counts.forced_interp, 0u) << v.name;
    }
}

TEST_F(BridgeProgramTest, native_division_serves_the_software_interrupt_the_firmware_lacks) {
    // The stand-in firmware has no division; with the high-level mode the hook answers SWI 6.
    tova::bios_hle_set_mode(tova::kBiosHleNative);
    run(Mode::MissingFirmware, 12, /*divide=*/true);
    const uint32_t log = elf_symbol(std::string(TOVAQUARN_GUEST_DIR) + "/bridge_program.elf", "g_log");
    ASSERT_NE(log, 0u);
    EXPECT_EQ(static_cast<int32_t>(devices.read32(log + 4 * 8)), -1000003 / 77);
}

TEST_F(BridgeProgramTest, the_hook_charges_the_service_cost_and_leaves_r15_at_the_return_address) {
    tova::bios_hle_set_mode(tova::kBiosHleNative);
    EXPECT_STREQ(tova::bios_hle_mode_name(tova::bios_hle_mode()), "HLE (with LLE fallback)");
    g_cpu.cpsr = kModeSystem; // ARM state: the service number is bits 16-23 of the comment
    g_cpu.R[0] = 7;
    g_cpu.R[1] = static_cast<uint32_t>(-2);
    g_cpu.R[15] = 0x08000104;
    const uint64_t before = g_runtime_cycles;
    runtime_swi(0x060000);
    EXPECT_EQ(static_cast<int32_t>(g_cpu.R[0]), -3);
    EXPECT_EQ(g_cpu.R[1], 1u);
    EXPECT_EQ(g_cpu.R[3], 3u);
    EXPECT_EQ(g_cpu.R[15], 0x08000104u);
    EXPECT_EQ(g_cpu.cpsr, kModeSystem) << "no mode switch";
    EXPECT_EQ(g_runtime_cycles - before, 24u);
    // A service without a native form is left to the firmware: nothing changes, nothing is charged.
    EXPECT_EQ(tova::bios_hle_dispatch(0x1A, 0), 0);
    EXPECT_EQ(g_runtime_cycles - before, 24u);
    tova::bios_hle_set_mode(tova::kBiosHleOff);
    EXPECT_EQ(g_bios_hle_hook, nullptr);
    EXPECT_STREQ(tova::bios_hle_mode_name(tova::bios_hle_mode()), "LLE (recompiled BIOS)");
    EXPECT_STREQ(tova::bios_hle_mode_name(7), "unknown");
}

} // namespace
} // namespace tovaquarn::test
