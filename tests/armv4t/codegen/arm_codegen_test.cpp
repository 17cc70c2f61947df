// The text the code generator emits for single instructions and functions: the frame, the cycle counts,
// branches and their call and return protocols, the function body's analysis (labels, resume switch,
// idle loops, returns) and link-register liveness. What the code does is checked against the
// interpreter in generated_program_test.cpp; these tests pin the forms that the runtime relies on.
#include <gtest/gtest.h>

#include <vector>

#include "armv4t/arm_decoder.h"
#include "armv4t/codegen/arm_codegen.h"
#include "armv4t/codegen/function_body.h"
#include "armv4t/codegen/overlay_source.h"
#include "armv4t/thumb_decoder.h"

namespace armv4t {
namespace {

constexpr uint32_t kBase = 0x08000000;

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}
size_t lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string arm(uint32_t word, uint32_t addr = 0x08000100, const CodegenCtx& ctx = {}, bool* flag = nullptr) {
    return ArmCodegen::emit_instr(ArmDecoder::decode(word, addr), ctx, flag);
}
std::string thumb(uint16_t half, uint32_t addr = 0x08000100, const CodegenCtx& ctx = {}) {
    return ArmCodegen::emit_instr(ThumbDecoder::decode(half, addr), ctx, nullptr);
}

TEST(ArmCodegenFrame, unconditional_conditional_never_and_undefined_blocks) {
    const std::string mov = arm(0xE3A00001); // mov r0, #1
    EXPECT_EQ(mov.rfind("    g_cpu.R[15] = 0x08000100u;\n    if (runtime_should_yield()) return;\n", 0), 0u);
    EXPECT_TRUE(has(mov, "    uint32_t _cyc_08000100 = 1u;\n    _cyc_08000100 = 1u;\n"));
    EXPECT_FALSE(has(mov, "arm_cond_passes"));
    EXPECT_TRUE(has(mov, "    g_cpu.R[15] = 0x08000104u;\n    runtime_tick(_cyc_08000100);\n"));

    const std::string gt = arm(0xC3A00001); // movgt r0, #1
    EXPECT_TRUE(has(
        gt,
        "    uint32_t _cyc_08000100 = 1u;\n    if (arm_cond_passes(0xcu)) {\n        _cyc_08000100 = 1u;\n"));
    EXPECT_TRUE(has(arm(0x03A00001), "arm_cond_passes(0x0u)"));

    const std::string never = arm(0xF3A00001); // condition NV
    EXPECT_EQ(lines(never), 5u);
    EXPECT_TRUE(has(never, "runtime_tick(1u);"));
    EXPECT_FALSE(has(never, "runtime_should_yield"));

    bool flag = true;
    const std::string undefined = arm(0xE6000010, 0x080001A4, {}, &flag); // a media instruction: not ARMv4T
    EXPECT_EQ(undefined, "    /* undefined instruction at 0x80001a4 */\n    "
                         "runtime_unimplemented_op(\"undefined\", 0x080001A4u);\n"
                         "    return;\n");
    EXPECT_FALSE(flag);

    Instr blx = ArmDecoder::decode(0xE3A00001, 0x08000100);
    blx.op = IrOp::Blx;
    EXPECT_TRUE(
        has(ArmCodegen::emit_instr(blx, {}, &flag), "runtime_unimplemented_op(\"blx\", 0x08000100u);"));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(has(thumb(0x2001), "    g_cpu.R[15] = 0x08000102u;\n    runtime_tick(")); // Thumb: next is +2
}

TEST(ArmCodegenFrame, base_cycle_counts) {
    const struct {
        uint32_t word;
        const char* cycles;
    } cases[] = {
        {0xE1A00211, "_cyc_08000100 = 2u;"}, // mov r0, r1, lsl r2
        {0xE081F312, "_cyc_08000100 = 4u;"}, // add pc, r1, r2, lsl r3
        {0xE590F000, "_cyc_08000100 = 4u;"}, // ldr pc, [r0]
        {0xE8908002, "_cyc_08000100 = 4u;"}, // ldmia r0, {r1, pc}
        {0xE8900002, "_cyc_08000100 = 2u;"}, // ldmia r0, {r1}
        {0xE15F0000, "_cyc_08000100 = 1u;"}, // cmp pc, r0: no surcharge for compares
        {0xE58F0000, "_cyc_08000100 = 1u;"}, // str r0, [pc]
        {0xEAFFFFFE, "_cyc_08000100 = 3u;"}, // b .
    };
    for (const auto& c : cases)
        EXPECT_TRUE(has(arm(c.word), c.cycles)) << std::hex << c.word;
    // A conditional SWI never assigns its base count: a failing condition costs 1.
    const std::string swi = arm(0x0F000012);
    EXPECT_FALSE(has(swi, "        _cyc_08000100 ="));
    EXPECT_TRUE(
        has(swi, "        g_cpu.R[15] = 0x08000104u;\n        runtime_swi(0x00000012u);\n        return;\n"));
}

TEST(ArmCodegenDataProcessing, tests_with_destination_15) {
    // ARM: the flags of the test, then, when privileged, the SPSR copied into the CPSR; r15 is not written.
    for (uint32_t word : {0xE111F002u, 0xE131F002u, 0xE15FF000u, 0xE371F001u}) {
        const std::string text = arm(word);
        EXPECT_NE(text.find("runtime_restore_cpsr_from_spsr()"), std::string::npos) << std::hex << word << text;
        EXPECT_NE(text.find("g_cpu.R[15] = 0x08000104u;"), std::string::npos) << std::hex << word << text;
        EXPECT_EQ(text.find("runtime_dispatch"), std::string::npos) << std::hex << word << text;
        EXPECT_EQ(text.find("runtime_exception_return"), std::string::npos) << std::hex << word << text;
    }
    // Thumb CMP pc, r0 carries 15 in rd only through the operand mapping: a plain compare in every mode.
    const std::string text = thumb(0x4587);
    EXPECT_NE(text.find("arm_set_nzcv_sub"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime_restore_cpsr_from_spsr"), std::string::npos) << text;
}

TEST(ArmCodegenBranch, calls_jumps_and_returns) {
    CodegenCtx ctx;
    ctx.start = 0x08000100;
    ctx.end = 0x08000200;
    const std::unordered_map<uint64_t, std::string> names = {{uint64_t{0x08000100} * 2, "fn_self"},
                                                             {uint64_t{0x08000400} * 2, "fn_callee"}};
    ctx.function_names = &names;

    // BL to the next instruction only writes r14 and r15; the closing tick counts its 3 cycles.
    const std::string next = arm(0xEBFFFFFF, 0x08000110, ctx);
    EXPECT_FALSE(has(next, "runtime_call_push_return"));
    EXPECT_TRUE(has(
        next,
        "    g_cpu.R[14] = 0x08000114u;\n    g_cpu.R[15] = 0x08000114u;\n    g_cpu.R[15] = 0x08000114u;\n"));

    // BL to a named function: push, tick, zero the cycles, call by name, check the return.
    const std::string call = arm(0xEB0000BA, 0x08000110, ctx); // bl 0x08000400
    EXPECT_TRUE(has(
        call, "    runtime_call_push_return(0x08000114u);\n    runtime_tick(_cyc_08000110);\n"
              "    _cyc_08000110 = 0u;\n    fn_callee();\n"
              "    if (g_cpu.R[15] != 0x08000114u) { runtime_call_cancel_return(0x08000114u); return; }\n"));
    // Recursion: BL to the function's own entry calls it by name.
    EXPECT_TRUE(has(arm(0xEBFFFFFA, 0x08000110, ctx), "    fn_self();\n"));

    // A conditional backward branch inside the function is a goto after the trace test and the tick.
    const std::string back = arm(0xCAFFFFFA, 0x08000110, ctx); // bgt 0x08000100
    EXPECT_TRUE(has(
        back, "        if (runtime_trace_enabled()) runtime_trace_event(RUNTIME_TRACE_BRANCH, 0x08000110u, "
              "0x08000100u, 0u, 0u);\n        runtime_tick(_cyc_08000110);\n        goto L_08000100;\n"));
    // B at the first instruction to itself unwinds; a forward branch goes through the dispatcher.
    EXPECT_TRUE(has(arm(0xEAFFFFFE, 0x08000100, ctx), "    runtime_tick(_cyc_08000100);\n    return;\n"));
    EXPECT_TRUE(has(arm(0xEA000002, 0x08000110, ctx), "    runtime_dispatch(0x08000120u);\n    return;\n"));
    // A mapped BL is a jump that still writes r14.
    const std::unordered_map<uint32_t, uint32_t> jumps = {{0x08000110, 0x08000104}};
    ctx.link_jumps = &jumps;
    EXPECT_TRUE(has(arm(0xEB0000BA, 0x08000110, ctx),
                    "    g_cpu.R[14] = 0x08000114u;\n    g_cpu.R[15] = 0x08000104u;\n"));
    EXPECT_TRUE(has(arm(0xEB0000BA, 0x08000110, ctx), "goto L_08000104;"));

    // BX lr asks whether the target is a pending return; BX r3 only when marked as a return.
    const std::string bx_lr = thumb(0x4770);
    EXPECT_TRUE(
        has(bx_lr,
            "if (_bxt_08000100 & 1u) g_cpu.cpsr |= CPSR_T_BIT; else g_cpu.cpsr &= ~CPSR_T_BIT;\n"
            "    runtime_tick(_cyc_08000100);\n    if (runtime_call_should_return(g_cpu.R[15])) return;\n"));
    EXPECT_FALSE(has(arm(0xE12FFF13), "runtime_call_should_return"));
    CodegenCtx returns;
    returns.bx_returns = true;
    EXPECT_TRUE(has(arm(0xE12FFF13, 0x08000100, returns), "runtime_call_should_return"));
    // MOV pc, lr is a return idiom; ADD pc, pc, r0 is not.
    EXPECT_TRUE(has(arm(0xE1A0F00E), "if (runtime_call_should_return(_pc_08000100)) return;"));
    EXPECT_FALSE(has(arm(0xE08FF000), "runtime_call_should_return"));
}

TEST(ArmCodegenBranch, thumb_bl_pair) {
    // bl 0x08000108 from 0x08000100: r14 = 0x08000104 after the high half, the low half adds 4.
    EXPECT_TRUE(has(thumb(0xF000, 0x08000100), "    g_cpu.R[14] = 0x08000104u;\n"));
    const std::string lo = thumb(0xF802, 0x08000102);
    EXPECT_TRUE(has(lo, "    uint32_t _blt_08000102 = (g_cpu.R[14] + 0x00000004u) & ~1u;\n"
                        "    g_cpu.R[14] = 0x08000105u;\n    g_cpu.R[15] = _blt_08000102;\n"
                        "    runtime_call_push_return(0x08000104u);\n"));
    EXPECT_TRUE(has(lo, "    runtime_dispatch(_blt_08000102);\n"));
}

TEST(ArmCodegenBlock, block_transfer_forms) {
    // push {r4-r7, lr}: five registers from base - 20, lowest first, base written back.
    const std::string push = thumb(0xB5F0);
    EXPECT_TRUE(has(
        push,
        "    uint32_t _a_08000100 = _b_08000100 - 20u;\n    uint32_t _fb_08000100 = _b_08000100 - 20u;\n"));
    EXPECT_TRUE(has(push, "bus_write_u32(_a_08000100 & ~3u, g_cpu.R[4]);"));
    EXPECT_TRUE(has(push, "    g_cpu.R[13] = _fb_08000100;\n"));
    // pop {r4, pc}: the return test after the tick, then the dispatch.
    EXPECT_TRUE(has(thumb(0xBD10),
                    "    runtime_tick(_cyc_08000100);\n    if (runtime_call_should_return(g_cpu.R[15])) "
                    "return;\n    runtime_dispatch(g_cpu.R[15]);\n    return;\n"));
    // ldmia r0!, {r0, r1}: the loaded base wins, no write-back line.
    EXPECT_FALSE(has(arm(0xE8B00003), "g_cpu.R[0] = _fb_08000100;"));
    // stmia r1!, {r0, r1}: r1 is not the lowest register, so its final value is stored.
    EXPECT_TRUE(has(arm(0xE8A10003), "bus_write_u32(_a_08000100 & ~3u, _fb_08000100);"));
    EXPECT_FALSE(has(arm(0xE8A00003), "bus_write_u32(_a_08000100 & ~3u, _fb_08000100);"));
    // Empty lists move the base by 0x40 and access r15 alone.
    EXPECT_TRUE(has(arm(0xE8100000), "_a_08000100 = _b_08000100 - 0x3Cu;")); // ldmda r0, {}
    EXPECT_TRUE(has(arm(0xE9000000), "_a_08000100 = _b_08000100 - 0x40u;")); // stmdb r0, {}
    // STM with r15 stores the address plus 12; the S form stores the user-bank registers.
    EXPECT_TRUE(has(arm(0xE8808000), "bus_write_u32(_a_08000100 & ~3u, 0x0800010Cu);"));
    EXPECT_TRUE(has(arm(0xE8C06000), "runtime_read_user_reg(13u)"));
    // ldmfd sp!, {r0, pc}^ in a privileged mode: the base is written back (in the mode that runs the
    // instruction) before the exception return switches the bank.
    EXPECT_TRUE(
        has(arm(0xE8FD8001), "if (" +
                                 std::string("((g_cpu.cpsr & 0x1Fu) != 0x10u && (g_cpu.cpsr & 0x1Fu) != "
                                             "0x1Fu)") +
                                 ") { g_cpu.R[13] = _fb_08000100; runtime_tick(_cyc_08000100); "
                                 "runtime_exception_return(_pc_08000100 & ~1u); return; }\n"));
}

// Little-endian code bytes.
struct TestImageBytes {
    std::vector<uint8_t> bytes;
    void halves(std::initializer_list<uint16_t> list) {
        for (uint16_t h : list) {
            bytes.push_back(static_cast<uint8_t>(h));
            bytes.push_back(static_cast<uint8_t>(h >> 8));
        }
    }
};

// A function over `code` (ARM words or Thumb halfwords) at kBase.
struct TestImage {
    std::vector<uint8_t> bytes;
    void arm(std::initializer_list<uint32_t> words) {
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    void thumb(std::initializer_list<uint16_t> halves) {
        for (uint16_t h : halves) {
            bytes.push_back(static_cast<uint8_t>(h));
            bytes.push_back(static_cast<uint8_t>(h >> 8));
        }
    }
    std::string body(uint32_t entry, uint32_t end, bool is_thumb, std::vector<uint32_t> mids = {}) const {
        tovaquarn::Function fn;
        fn.entry = entry;
        fn.source = entry;
        fn.end = end;
        fn.mode = is_thumb ? tovaquarn::CpuMode::Thumb : tovaquarn::CpuMode::Arm;
        fn.mid_entries = std::move(mids);
        return emit_function_body_str(fn, bytes.data(), bytes.size(), kBase, {}, nullptr, nullptr);
    }
};

TEST(FunctionBody, resume_switch_braces_and_empty_functions) {
    TestImage image;
    image.arm({0xE3A00001, 0xE3A01002, 0xE12FFF1E}); // mov r0, #1; mov r1, #2; bx lr
    const std::string plain = image.body(kBase, kBase + 12, false);
    EXPECT_FALSE(has(plain, "g_runtime_resume_pc"));
    EXPECT_FALSE(has(plain, "    {\n"));
    EXPECT_TRUE(has(plain, "    /* 08000004  "));
    const std::string resumable = image.body(kBase, kBase + 12, false, {kBase + 4, kBase + 8});
    EXPECT_EQ(resumable.rfind(
                  "    if (g_runtime_resume_pc) {\n        uint32_t _resume = g_runtime_resume_pc; "
                  "g_runtime_resume_pc = 0u;\n        switch (_resume) {\n        case 0x08000004u: goto "
                  "L_08000004;\n        case 0x08000008u: goto L_08000008;\n        default: break;\n",
                  0),
              0u);
    EXPECT_TRUE(has(resumable, "L_08000004:\n    /* 08000004"));
    EXPECT_EQ(static_cast<size_t>(std::count(resumable.begin(), resumable.end(), '{')) -
                  static_cast<size_t>(std::count(resumable.begin(), resumable.end(), '}')),
              0u);
    EXPECT_EQ(image.body(kBase + 4, kBase + 4, false),
              "    if (g_runtime_fn_entry_hook) g_runtime_fn_entry_hook(0x08000004u);\n"
              "    /* fall-through to 0x08000004 */\n    g_cpu.R[15] = 0x08000004u;\n    "
              "runtime_dispatch(0x08000004u);\n"
              "    return;\n");
    // Reading past the image ends the walk; the exit still follows.
    EXPECT_TRUE(has(image.body(kBase, kBase + 64, false), "/* fall-through to 0x08000040 */"));
}

TEST(FunctionBody, idle_loops_and_returns_through_other_registers) {
    TestImage poll; // ldrh r1, [r0]; cmp r1, #0; beq 0x08000000
    poll.thumb({0x8801, 0x2900, 0xD0FC});
    EXPECT_TRUE(has(poll.body(kBase, kBase + 6, true), "runtime_idle_backedge(0x08000000u);"));
    TestImage store; // ldrh r1, [r0]; strh r1, [r0]; beq 0x08000000
    store.thumb({0x8801, 0x8001, 0xD0FC});
    const std::string busy = store.body(kBase, kBase + 6, true);
    EXPECT_FALSE(has(busy, "runtime_idle_backedge"));
    EXPECT_TRUE(has(busy, "L_08000000:\n"));

    TestImage pop; // pop {r0}; bx r0
    pop.thumb({0xBC01, 0x4700});
    EXPECT_TRUE(has(pop.body(kBase, kBase + 4, true), "runtime_call_should_return"));
    TestImage copy; // mov r0, lr; bx r0
    copy.thumb({0x4670, 0x4700});
    EXPECT_TRUE(has(copy.body(kBase, kBase + 4, true), "runtime_call_should_return"));
    TestImage conditional; // moveq r0, lr; bx r0
    conditional.arm({0x01A0000E, 0xE12FFF10});
    EXPECT_FALSE(has(conditional.body(kBase, kBase + 8, false), "runtime_call_should_return"));
    TestImage other; // add r0, r0, #1; bx r0
    other.arm({0xE2800001, 0xE12FFF10});
    EXPECT_FALSE(has(other.body(kBase, kBase + 8, false), "runtime_call_should_return"));
}

TEST(FunctionBody, link_register_liveness) {
    auto dead = [](std::initializer_list<uint32_t> words, uint32_t at = kBase) {
        TestImage image;
        image.arm(words);
        return link_register_dead_at(image.bytes.data(), image.bytes.size(), kBase, at, false);
    };
    EXPECT_FALSE(dead({0xE92D4010}));                         // push {r4, lr}
    EXPECT_TRUE(dead({0xE3A0E000}));                          // mov lr, #0
    EXPECT_FALSE(dead({0x0A000000, 0xE3A0E000, 0xE12FFF1E})); // beq to bx lr; mov lr, #0
    EXPECT_TRUE(dead({0x0A000000, 0xE3A0E000, 0xE3A0E001}));  // both paths write lr
    EXPECT_TRUE(dead({0xEAFFFFFE}));                          // b . : a visited address counts as overwritten
    TestImage nops;
    for (int i = 0; i < 300; ++i)
        nops.arm({0xE1A00000});
    EXPECT_FALSE(link_register_dead_at(nops.bytes.data(), nops.bytes.size(), kBase, kBase, false));
    EXPECT_FALSE(dead({0xE3A0E000}, 0x03000000)); // outside cartridge and firmware
    EXPECT_FALSE(link_register_dead_at(nullptr, 0, kBase, kBase, false));
}

} // namespace
} // namespace armv4t

namespace tovaquarn {
namespace {

TEST(OverlaySource, one_function_with_its_exports) {
    armv4t::TestImageBytes image; // movs r0, #1; bx lr (Thumb)
    image.halves({0x2001, 0x4770});
    uint32_t end = 0;
    const std::string text =
        emit_overlay_c(0x08000000, true, image.bytes.data(), image.bytes.size(), 0x08000000, &end);
    EXPECT_EQ(end, 0x08000004u);
    EXPECT_EQ(
        text.rfind("// AUTO-GENERATED Stage-2 self-heal overlay. Do not edit.\n"
                   "// function 0x08000000 mode=thumb end=0x08000004\n#include \"overlay_runtime_arm.h\"\n",
                   0),
        0u);
    EXPECT_NE(text.find("OVL_EXPORT uint32_t overlay_abi(void) { return 5u; }\n"), std::string::npos);
    EXPECT_NE(text.find("OVL_EXPORT void func_08000000(void) {\n"
                        "    if (tova_mod_function_entry(0x08000000u, 1u, &g_cpu)) return;\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    // The same address as ARM code is another function, which the finder does not give for this seed.
    uint32_t untouched = 7;
    EXPECT_EQ(emit_overlay_c(0x08000000, false, nullptr, 0, 0x08000000, &untouched), "");
    EXPECT_EQ(untouched, 7u);
}

} // namespace
} // namespace tovaquarn
