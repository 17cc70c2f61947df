// The dispatcher and its commands called directly, as the transport calls them: matching order, argument
// readers, every error text, the read, audio, capture and machine commands on a real bus and video unit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "debug/server/dispatcher.h"
#include "debug/server/protocol.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/diagnostics.h"
#include "runtime/guest_time.h"
#include "runtime/yield.h"

namespace tovaquarn::test {
namespace {

using debug::TcpDebugServer;
using Json = nlohmann::json;

// Decodes a hexadecimal byte string of a reply.
std::vector<uint8_t> unhex(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

class DispatcherTest : public testing::Test {
  protected:
    void SetUp() override {
        reset_diagnostics();
        context.bus = bus.get();
        context.ppu = ppu.get();
    }

    // Dispatches `line` and parses the reply (every reply must be one JSON object).
    Json ask(const std::string& line) {
        bool quit = false;
        debug::dispatch(context, line, reply, quit);
        last_quit = quit;
        Json value;
        EXPECT_NO_THROW(value = Json::parse(reply)) << reply.substr(0, 300);
        EXPECT_TRUE(value.is_object()) << reply.substr(0, 300);
        return value;
    }
    std::string error_of(const std::string& line) { return ask(line).value("error", std::string("<none>")); }

    std::unique_ptr<tova::TovaBus> bus = std::make_unique<tova::TovaBus>();
    std::unique_ptr<tova::TovaPpu> ppu = std::make_unique<tova::TovaPpu>();
    TcpDebugServer::Context context;
    std::string reply;
    bool last_quit = false;
};

TEST(ProtocolTest, ExtractUintReadsDecimalHexQuotedAndRefusesSignsAndEmptyHex) {
    struct Case {
        const char* line;
        bool found;
        uint64_t value;
    };
    const Case cases[] = {
        {R"({"addr":16})", true, 16},
        {R"({"addr": 16})", true, 16},
        {R"({"addr":"0x3000010"})", true, 0x3000010},
        {R"({"addr":0XFF})", true, 255},
        {R"({"addr":-1})", false, 0},
        {R"({"addr":0x})", false, 0},
        {R"({"addr":	5})", false, 0}, // tabs are not skipped
        {R"({"other":5})", false, 0},
        {R"({"addr":18446744073709551617})", true, 1}, // wraps modulo 2^64
    };
    for (const Case& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(debug::extract_uint(c.line, "\"addr\"", &value), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(ProtocolTest, ExtractStringCopiesEscapedCharactersLiterally) {
    std::string out;
    EXPECT_TRUE(debug::extract_string(R"({"path": "a\"b\\c\n"})", &out));
    EXPECT_EQ(out, "a\"b\\cn");
    EXPECT_FALSE(debug::extract_string(R"({"path":"open)", &out));
    EXPECT_FALSE(debug::extract_string(R"({"path":5})", &out));
    EXPECT_FALSE(debug::extract_string(R"({"file":"x"})", &out));
}

TEST(ProtocolTest, EscapedStringsAlwaysParseBackToTheValidText) {
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::string text(static_cast<size_t>(random() % 40), '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        std::string reply;
        debug::json_emit_string(reply, text);
        Json value;
        ASSERT_NO_THROW(value = Json::parse(reply)) << reply;
        ASSERT_TRUE(value.is_string());
    }
    std::string reply;
    debug::json_emit_string(reply, "q\"b\\ \x01 \xc3\xa9 \xff");
    EXPECT_EQ(Json::parse(reply).get<std::string>(), "q\"b\\ \x01 \xc3\xa9 \xef\xbf\xbd");
}

TEST_F(DispatcherTest, PingBareAndQuotedAndUnknownLines) {
    EXPECT_EQ(ask("ping"), (Json{{"ok", true}, {"who", "tovaquarn_native"}}));
    EXPECT_EQ(ask(R"({"cmd":"ping"})")["who"], "tovaquarn_native");
    for (const char* line : {"ping now", "", "frame", R"({"cmd":"nothing"})", "\"pingx\""})
        EXPECT_EQ(error_of(line), "unknown command") << line;
}

TEST_F(DispatcherTest, EarlierTableWordWinsAndFrameYieldsToEmuWords) {
    ppu->frame_count = 7;
    EXPECT_EQ(ask(R"({"cmd":"screenshot","frame":1})"), (Json{{"ok", true}, {"frame", 7}}));
    EXPECT_EQ(ask(R"({"cmd":"registers","frame":1,"emu_x":"emu_y"})")["error"], "cpu unavailable");
    uint64_t sync = 42;
    context.sync_frames = &sync;
    EXPECT_EQ(ask(R"({"cmd":"frame"})")["frame"], 42);
}

TEST_F(DispatcherTest, CommandHookAnswersFirst) {
    context.command_hook = [](const std::string& line, std::string& out) {
        if (line != "mine") return false;
        out = R"({"ok":true,"hook":1})";
        return true;
    };
    EXPECT_EQ(ask("mine")["hook"], 1);
    EXPECT_EQ(ask("ping")["who"], "tovaquarn_native");
}

TEST_F(DispatcherTest, RunFramesCountsStepsAndChecksItsArguments) {
    EXPECT_EQ(error_of(R"({"cmd":"run_frames","n":1})"), "step callback not wired");
    int calls = 0;
    int fail_at = 0;
    context.step = [&] { return ++calls != fail_at; };
    EXPECT_EQ(error_of(R"({"cmd":"run_frames"})"), "missing n");
    EXPECT_EQ(error_of(R"({"cmd":"run_frames","n":1000001})"), "n too large");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ask(R"({"cmd":"run_frames","n":0})"), (Json{{"ok", true}, {"frames", 0}, {"frame", 0}}));
    fail_at = 3;
    const Json partial = ask(R"({"cmd":"run_frames","n":5,"keyinput":"0x1FE"})");
    EXPECT_EQ(partial["ok"], false);
    EXPECT_EQ(partial["frames"], 2);
    EXPECT_EQ(bus->io.keys_physical, 0x1FE);
    calls = 0;
    fail_at = -1;
    EXPECT_EQ(ask(R"({"cmd":"run_frames","n":1000000})")["frames"], 1000000);
    context.bus = nullptr;
    EXPECT_EQ(error_of(R"({"cmd":"run_frames","n":1,"keyinput":1})"), "bus unavailable");
}

TEST_F(DispatcherTest, RunControlCommandsAndTheirDefaults) {
    EXPECT_EQ(ask(R"({"cmd":"continue"})"), (Json{{"ok", true}, {"run", "running"}}));
    EXPECT_EQ(ask(R"({"cmd":"pause"})"), (Json{{"ok", true}, {"run", "paused"}}));
    EXPECT_EQ(ask(R"({"cmd":"run_status"})"), (Json{{"ok", false}, {"error", "no run_status"}}));
    EXPECT_EQ(error_of(R"({"cmd":"step_to_vblank"})"), "step callback not wired");
    EXPECT_EQ(error_of(R"({"cmd":"step_inst"})"), "step_inst callback not wired");
    EXPECT_EQ(error_of(R"({"cmd":"misses"})"), "misses_query callback not wired");
    EXPECT_EQ(error_of(R"({"cmd":"fp_save","path":"x"})"),
              "fp_save callback not wired (insn fingerprinting unavailable)");
    bool resumed = false;
    bool paused = false;
    context.resume = [&] { resumed = true; };
    context.pause = [&] { paused = true; };
    context.run_status = [] { return std::string(R"({"ok":true,"run":"x"})"); };
    context.step = [] { return false; };
    EXPECT_EQ(ask(R"({"cmd":"resume"})")["run"], "running");
    EXPECT_EQ(ask(R"({"cmd":"pause"})")["run"], "x");
    EXPECT_TRUE(resumed && paused);
    EXPECT_EQ(ask(R"({"cmd":"step"})"), (Json{{"ok", false}, {"frame", 0}}));
    EXPECT_EQ(ask(R"({"cmd":"quit"})"), (Json{{"ok", true}, {"bye", true}}));
    EXPECT_TRUE(last_quit);
}

TEST_F(DispatcherTest, KeyInputAndBreakAddressTakeTheirLowBits) {
    EXPECT_EQ(error_of(R"({"cmd":"set_keyinput"})"), "missing value");
    EXPECT_EQ(ask(R"({"cmd":"set_keyinput","value":"0x1FFF"})"), (Json{{"ok", true}}));
    EXPECT_EQ(bus->io.keys_physical, 0x3FF);
    EXPECT_EQ(ask(R"({"cmd":"set_break_pc","value":"0x108000120"})"), (Json{{"ok", true}}));
    EXPECT_EQ(g_runtime_break_pc, 0x08000120u);
    g_runtime_break_pc = 0;
    context.bus = nullptr;
    EXPECT_EQ(error_of(R"({"cmd":"set_keyinput","value":1})"), "bus unavailable");
}

TEST_F(DispatcherTest, MemoryReadsFollowTheRangeRules) {
    for (size_t i = 0; i < bus->ewram.size(); ++i)
        bus->ewram[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < bus->iwram.size(); ++i)
        bus->iwram[i] = static_cast<uint8_t>(i * 3 + 1);
    const Json whole = ask(R"({"cmd":"read_ewram","addr":"0x02000000","len":262144})");
    EXPECT_EQ(unhex(whole["data"]), std::vector<uint8_t>(bus->ewram.begin(), bus->ewram.end()));
    const Json by_offset = ask(R"({"cmd":"read_iwram","addr":16,"len":4})");
    const Json by_address = ask(R"({"cmd":"read_iwram","addr":"0x03000010","len":4})");
    EXPECT_EQ(by_offset, by_address);
    EXPECT_EQ(by_offset["base"], 50331664);
    EXPECT_EQ(unhex(by_offset["data"]),
              std::vector<uint8_t>(bus->iwram.begin() + 16, bus->iwram.begin() + 20));

    struct Case {
        const char* line;
        const char* error; // null: accepted
    };
    const Case cases[] = {
        {R"({"cmd":"read_ewram","addr":"0x0203FFFF","len":2})", "out of range"},
        {R"({"cmd":"read_oam","addr":"0x07000400","len":0})", nullptr},
        {R"({"cmd":"read_oam","addr":"0x07000400","len":1})", "out of range"},
        {R"({"cmd":"read_vram","addr":"0x06018000","len":1})", "out of range"},
        {R"({"cmd":"read_vram","addr":"0x06018000","len":0})", nullptr},
        {R"({"cmd":"read_pal","addr":0,"len":1025})", "out of range"},
        {R"({"cmd":"read_io","addr":"0x400","len":0})", nullptr},
        {R"({"cmd":"read_io","addr":"0x401","len":0})", "out of range"},
        {R"({"cmd":"read_io","addr":"0x3FFFFFF","len":1})", "out of range"},
        {R"({"cmd":"read_iwram","addr":4})", "missing addr/len"},
        {R"({"cmd":"read_iwram","len":4})", "missing addr/len"},
        {R"({"cmd":"read_iwram","addr":"0xFFFFFFFFFFFFFFFF","len":"0xFFFFFFFFFFFFFFFF"})", "out of range"},
    };
    for (const Case& c : cases) {
        const Json value = ask(c.line);
        if (c.error) {
            EXPECT_EQ(value.value("error", ""), c.error) << c.line;
        } else {
            EXPECT_EQ(value["ok"], true) << c.line;
            EXPECT_EQ(value["data"], "") << c.line;
        }
    }
    context.bus = nullptr;
    EXPECT_EQ(error_of(R"({"cmd":"read_oam","addr":0,"len":1})"), "bus unavailable");
}

TEST_F(DispatcherTest, IoReadGoesThroughTheGuestByteRead) {
    bus->io.write16(0x08, 0x1234); // BG0CNT
    const Json value = ask(R"({"cmd":"read_io","addr":"0x04000006","len":4})");
    const std::vector<uint8_t> bytes = unhex(value["data"]);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, bus->io.read16(0x06));
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0x1234);
    EXPECT_EQ(value["base"], 0x04000006);
}

TEST_F(DispatcherTest, StateHashMatchesAnIndependentFnvOverTheMemories) {
    std::mt19937 random(99);
    for (auto& b : bus->vram)
        b = static_cast<uint8_t>(random());
    bus->oam[5] = 9;
    g_runtime_cycles = 123456;
    const auto fnv = [](const uint8_t* p, size_t n) {
        uint64_t h = 0x14650fb0739d0383ull;
        while (n--)
            h = (h ^ *p++) * 0x100000001b3ull;
        return h;
    };
    const uint64_t parts[5] = {fnv(bus->iwram.data(), 32768), fnv(bus->ewram.data(), 262144),
                               fnv(bus->vram.data(), 98304), fnv(bus->pal.data(), 1024),
                               fnv(bus->oam.data(), 1024)};
    std::vector<uint8_t> tail;
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 8; ++b)
            tail.push_back(static_cast<uint8_t>((i < 5 ? parts[i] : 123456) >> (8 * b)));
    const Json value = ask(R"({"cmd":"state_hash"})");
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(fnv(tail.data(), tail.size())));
    EXPECT_EQ(value["hash"], expected);
    std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(parts[2]));
    EXPECT_EQ(value["vram"], expected);
    EXPECT_EQ(value["cycles"], 123456);
    g_runtime_cycles = 0;
}

TEST_F(DispatcherTest, RegistersStepInstAndCounters) {
    EXPECT_EQ(error_of(R"({"cmd":"registers"})"), "cpu unavailable");
    context.step_inst = [] { return true; };
    const Json bare = ask(R"({"cmd":"step_inst"})");
    EXPECT_EQ(bare["pc"], 0);
    EXPECT_FALSE(bare.contains("r0"));
    ArmCpuState cpu{};
    for (int i = 0; i < 16; ++i)
        cpu.R[i] = 0x100u + static_cast<uint32_t>(i);
    cpu.cpsr = 0x6000001F;
    context.cpu = &cpu;
    const Json regs = ask(R"({"cmd":"registers"})");
    EXPECT_EQ(regs["r15"], 0x10F);
    EXPECT_EQ(regs["cpsr"], 0x6000001F);
    uint32_t last = 77;
    context.last_step_cycles = &last;
    const Json stepped = ask(R"({"cmd":"step_inst"})");
    EXPECT_EQ(stepped["pc"], 0x10F);
    EXPECT_EQ(stepped["cycles"], 77);
    EXPECT_FALSE(stepped.contains("r15"));
    EXPECT_EQ(stepped["r14"], 0x10E);
    EXPECT_EQ(ask(R"({"cmd":"counters"})")["last_step_cycles"], 77);
    EXPECT_EQ(ask(R"({"cmd":"counters"})")["steps"], 0);
}

TEST_F(DispatcherTest, VideoCommandsReportRegistersAndTheFrame) {
    bus->io.write16(0x28, 0x5678);
    bus->io.write16(0x2A, 0x0123);
    const Json state = ask(R"({"cmd":"ppu_state"})");
    EXPECT_EQ(state["bg2x"], 0x01235678);
    EXPECT_TRUE(state.contains("bldy") && state.contains("bg3vofs"));
    const Json shot = ask(R"({"cmd":"screenshot"})");
    EXPECT_EQ(shot["w"], 240);
    EXPECT_EQ(shot["h"], 160);
    EXPECT_EQ(shot["data"].get<std::string>().size(), 240u * 160 * 3 * 2);
    context.ppu = nullptr;
    EXPECT_EQ(error_of(R"({"cmd":"ppu_state"})"), "ppu unavailable");
}

TEST_F(DispatcherTest, SymbolWithoutTablesAnswersNulls) {
    EXPECT_EQ(error_of(R"({"cmd":"symbol"})"), "missing addr");
    EXPECT_EQ(ask(R"({"cmd":"symbol","addr":"0x108000000"})"), (Json{{"ok", true},
                                                                     {"addr", 0x108000000ull},
                                                                     {"name", nullptr},
                                                                     {"offset", 0},
                                                                     {"data_name", nullptr},
                                                                     {"data_offset", 0}}));
}

TEST_F(DispatcherTest, MapperAndDriverCommands) {
    const Json mapper = ask(R"({"cmd":"matrix_state"})");
    EXPECT_EQ(mapper["mappings"].size(), 16u);
    EXPECT_EQ(ask(R"({"cmd":"sorra_detect"})")["sigs"], Json::array());
    EXPECT_EQ(ask(R"({"cmd":"sorra_dump"})")["ok"], true);
}

TEST_F(DispatcherTest, AudioSamplesDrainEachSampleOnce) {
    const Json empty = ask(R"({"cmd":"audio_samples"})");
    EXPECT_EQ(empty["count"], 0);
    EXPECT_EQ(empty["data"], "");
    bus->audio.write_io16(0x84, 0x0080); // master enable
    bus->audio.tick(1024 * 20);
    const uint64_t generated = bus->audio.samples_generated();
    ASSERT_GT(generated, 0u);
    EXPECT_EQ(ask(R"({"cmd":"audio_samples","max":0})")["count"], 0);
    const Json first = ask(R"({"cmd":"audio_samples","samples":20000})");
    EXPECT_EQ(first["count"], std::min<uint64_t>(generated, 16383));
    EXPECT_EQ(first["data"].get<std::string>().size(), 4 * first["count"].get<size_t>());
    EXPECT_EQ(ask(R"({"cmd":"audio_samples"})")["count"], 0);
}

TEST_F(DispatcherTest, AudioCaptureWindowsAndState) {
    const Json reset = ask(R"({"cmd":"audio_cap"})");
    EXPECT_EQ(reset["count"], 0);
    EXPECT_EQ(reset["head"], 0);
    for (const char* key : {"mixed", "ch1", "ch2", "ch3", "ch4", "direct_a", "direct_b"})
        EXPECT_EQ(reset[key], "");
    bus->audio.tick(1024 * 10);
    const uint64_t head = bus->audio.samples_generated();
    const Json newest = ask(R"({"cmd":"audio_cap","count":4})");
    EXPECT_EQ(newest["first"], head - 4);
    EXPECT_EQ(newest["mixed"].get<std::string>().size(), 16u);
    const Json beyond = ask(R"({"cmd":"audio_cap","start":1000000})");
    EXPECT_EQ(beyond["count"], 0);
    EXPECT_EQ(beyond["first"], 1000000);
    EXPECT_EQ(ask(R"({"cmd":"audio_cap","count":0})")["first"], head);
    const Json state = ask(R"({"cmd":"audio_state"})");
    EXPECT_GT(state["cycles_until_event"], 0);
    EXPECT_EQ(state["fifo_a"]["samples"].size(), 16u);
    EXPECT_EQ(state["rate"], 16777216 / state["cycles_per_sample"].get<uint32_t>());
    const Json trace = ask(R"({"cmd":"audio_trace","max":5})");
    EXPECT_EQ(trace["entries"], Json::array());
}

TEST_F(DispatcherTest, CaptureAndTraceCommands) {
    for (uint32_t i = 0; i < 10; ++i)
        irq_log_record_full(1, 0x100 + i, 0x12, i & 1);
    const Json irq = ask(R"({"cmd":"irq_cap","count":3})");
    EXPECT_EQ(irq["total"], 10);
    ASSERT_EQ(irq["entries"].size(), 3u);
    EXPECT_EQ(irq["entries"][2]["ret"], 0x109);
    EXPECT_EQ(ask(R"({"cmd":"irq_cap","count":0})")["entries"], Json::array());

    const Json mmio = ask(R"({"cmd":"mmio_cap"})");
    if (!tova::tova_mmio_cap_enabled()) {
        EXPECT_EQ(mmio["enabled"], false);
        EXPECT_EQ(mmio["total"], 0);
        EXPECT_EQ(ask(R"({"cmd":"mmio_cap","start":17})")["first"], 17);
    }

    EXPECT_EQ(error_of(R"({"cmd":"runtime_trace"})"), "runtime trace unavailable");
    context.trace_copy = [](RuntimeTraceEntry* out, uint32_t capacity) {
        const uint32_t count = capacity < 2 ? capacity : 2;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = RuntimeTraceEntry{i + 1, 5, 1, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return count;
    };
    const Json trace = ask(R"({"cmd":"runtime_trace","max":5})");
    EXPECT_EQ(trace["count"], 2);
    EXPECT_EQ(trace["entries"][1]["seq"], 2);

    EXPECT_EQ(error_of(R"({"cmd":"cyc_anchor"})"), "missing pc");
    const Json anchor = ask(R"({"cmd":"cyc_anchor","pc":"0x108000000"})");
    EXPECT_EQ(anchor["pc"], 0x108000000ull);
    EXPECT_EQ(anchor["count"], 0);
    EXPECT_EQ(anchor["cyc"], Json::array());
}

TEST_F(DispatcherTest, MachineAccessGuardsMachineCommandsOnly) {
    int accesses = 0;
    context.machine_access = [&](const std::function<void()>&, std::string& error) {
        ++accesses;
        error = "core running \xe2\x80\x94 pause first";
        return false;
    };
    EXPECT_EQ(error_of(R"({"cmd":"state_hash"})"), "core running \xe2\x80\x94 pause first");
    EXPECT_EQ(error_of(R"({"cmd":"read_io","addr":0,"len":1})"), "core running \xe2\x80\x94 pause first");
    EXPECT_EQ(ask("ping")["ok"], true);
    EXPECT_EQ(ask(R"({"cmd":"symbol","addr":1})")["ok"], true);
    EXPECT_EQ(accesses, 2);
}

} // namespace
} // namespace tovaquarn::test
