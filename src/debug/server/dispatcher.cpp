// The command table of the debug protocol and the dispatcher that matches request lines against it.
#include "debug/server/dispatcher.h"

#include <array>

#include "debug/server/audio_commands.h"
#include "debug/server/capture_commands.h"
#include "debug/server/file_commands.h"
#include "debug/server/machine_commands.h"
#include "debug/server/protocol.h"
#include "debug/server/read_commands.h"
#include "hw/bus.h"
#include "hw/sorra_detect.h"
#include "runtime/yield.h"

namespace tovaquarn::debug {
namespace {

using Context = TcpDebugServer::Context;
using ull = unsigned long long;

// Largest frame count of one "run_frames" request.
constexpr uint64_t kMaxRunFrames = 1000000;

// How a command may touch the machine.
enum class Access {
    Free,    // no machine state, or a callback that synchronises itself
    Machine, // reads or changes the machine: runs through the Context's machine_access
};

struct Command {
    std::string_view word;
    std::string_view alias; // a second word for the same command, or empty
    Access access;
    void (*run)(const Context& context, std::string_view line, std::string& reply, bool& quit);
};

// Runs `work` through the Context's machine access; on refusal the reply becomes the refusal's error.
template <typename Work> void with_machine(const Context& context, std::string& reply, Work&& work) {
    std::string error;
    if (!with_machine_access(context, work, error)) emit_error(reply, error);
}

// Wraps a command that needs the bus: "bus unavailable" without one.
template <void (*Body)(tova::TovaBus&, std::string_view, std::string&)>
void needs_bus(const Context& context, std::string_view line, std::string& reply, bool&) {
    if (!context.bus) return emit_error(reply, "bus unavailable");
    Body(*context.bus, line, reply);
}

// Wraps a command that needs the bus and the video unit.
template <void (*Body)(tova::TovaBus&, tova::TovaPpu&, std::string&)>
void needs_video(const Context& context, std::string_view, std::string& reply, bool&) {
    if (!context.bus) return emit_error(reply, "bus unavailable");
    if (!context.ppu) return emit_error(reply, "ppu unavailable");
    Body(*context.bus, *context.ppu, reply);
}

template <const uint8_t* (*Memory)(const tova::TovaBus&), size_t Size, uint32_t Base>
void read_memory(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    cmd_read_region(Memory(bus), Size, line, reply, Base);
}

const uint8_t* oam(const tova::TovaBus& bus) {
    return bus.oam.data();
}
const uint8_t* pal(const tova::TovaBus& bus) {
    return bus.pal.data();
}
const uint8_t* vram(const tova::TovaBus& bus) {
    return bus.vram.data();
}
const uint8_t* iwram(const tova::TovaBus& bus) {
    return bus.iwram.data();
}
const uint8_t* ewram(const tova::TovaBus& bus) {
    return bus.ewram.data();
}

void ping(const Context&, std::string_view, std::string& reply, bool&) {
    reply.assign("{\"ok\":true,\"who\":\"tovaquarn_native\"}");
}

void run_frames(const Context& context, std::string_view line, std::string& reply, bool&) {
    if (!context.step) return emit_error(reply, "step callback not wired");
    uint64_t frames = 0;
    if (!extract_uint(line, "\"n\"", &frames)) return emit_error(reply, "missing n");
    if (frames > kMaxRunFrames) return emit_error(reply, "n too large");
    uint64_t keys = 0;
    if (extract_uint(line, "\"keyinput\"", &keys)) {
        if (!context.bus) return emit_error(reply, "bus unavailable");
        bool set = false;
        with_machine(context, reply, [&] {
            context.bus->io.set_keyinput(static_cast<uint16_t>(keys & 0x3FF));
            set = true;
        });
        if (!set) return;
    }
    uint64_t done = 0;
    while (done < frames && context.step())
        ++done;
    uint64_t frame = 0;
    with_machine(context, reply, [&] { frame = frame_number(context); });
    reply.clear();
    append_format(reply, "{\"ok\":%s,\"frames\":%llu,\"frame\":%llu}", done == frames ? "true" : "false",
                  static_cast<ull>(done), static_cast<ull>(frame));
}

void frame(const Context& context, std::string_view, std::string& reply, bool&) {
    reply.clear();
    append_format(reply, "{\"ok\":true,\"%s\":%llu}", "frame", static_cast<ull>(frame_number(context)));
}

void step_inst(const Context& context, std::string_view, std::string& reply, bool&) {
    if (!context.step_inst) return emit_error(reply, "step_inst callback not wired");
    cmd_step_inst(context, reply);
}

void step(const Context& context, std::string_view, std::string& reply, bool&) {
    if (!context.step) return emit_error(reply, "step callback not wired");
    const bool ok = context.step();
    uint64_t frame = 0;
    with_machine(context, reply, [&] { frame = frame_number(context); });
    reply.clear();
    append_format(reply, "{\"ok\":%s,\"frame\":%llu}", ok ? "true" : "false", static_cast<ull>(frame));
}

void resume(const Context& context, std::string_view, std::string& reply, bool&) {
    if (context.resume) context.resume();
    reply.assign("{\"ok\":true,\"run\":\"running\"}");
}

void pause(const Context& context, std::string_view, std::string& reply, bool&) {
    if (context.pause) context.pause();
    if (context.run_status)
        reply = context.run_status();
    else
        reply.assign("{\"ok\":true,\"run\":\"paused\"}");
}

void run_status(const Context& context, std::string_view, std::string& reply, bool&) {
    if (context.run_status)
        reply = context.run_status();
    else
        reply.assign("{\"ok\":false,\"error\":\"no run_status\"}");
}

void read_io(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    cmd_read_io_dynamic(bus, line, reply);
}

void matrix_state(tova::TovaBus& bus, std::string_view, std::string& reply) {
    cmd_matrix_state(bus, reply);
}

void sorra_dump(tova::TovaBus& bus, std::string_view, std::string& reply) {
    tova::sorra_dump_live(bus, reply);
}

void sorra_detect(tova::TovaBus& bus, std::string_view, std::string& reply) {
    cmd_sorra_detect(bus, reply);
}

void set_keyinput(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    uint64_t value = 0;
    if (!extract_uint(line, "\"value\"", &value)) return emit_error(reply, "missing value");
    bus.io.set_keyinput(static_cast<uint16_t>(value & 0x3FF));
    reply.assign("{\"ok\":true}");
}

void set_break_pc(const Context&, std::string_view line, std::string& reply, bool&) {
    uint64_t value = 0;
    if (!extract_uint(line, "\"value\"", &value)) return emit_error(reply, "missing value");
    g_runtime_break_pc = static_cast<uint32_t>(value);
    reply.assign("{\"ok\":true}");
}

void symbol(const Context&, std::string_view line, std::string& reply, bool&) {
    cmd_symbol(line, reply);
}

void audio_samples(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    cmd_audio_samples(bus, line, reply);
}
void audio_cap(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    cmd_audio_cap(bus, line, reply);
}
void audio_state(tova::TovaBus& bus, std::string_view, std::string& reply) {
    cmd_audio_state(bus, reply);
}
void audio_trace(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    cmd_audio_trace(bus, line, reply);
}

void runtime_trace(const Context& context, std::string_view line, std::string& reply, bool&) {
    cmd_runtime_trace(context, line, reply);
}
void cyc_anchor(const Context&, std::string_view line, std::string& reply, bool&) {
    cmd_cyc_anchor(line, reply);
}
void irq_cap(const Context&, std::string_view line, std::string& reply, bool&) {
    cmd_irq_cap(line, reply);
}
void mmio_cap(const Context&, std::string_view line, std::string& reply, bool&) {
    cmd_mmio_cap(line, reply);
}

void state_hash(tova::TovaBus& bus, std::string_view, std::string& reply) {
    cmd_state_hash(bus, reply);
}

void registers(const Context& context, std::string_view, std::string& reply, bool&) {
    cmd_registers(context, reply);
}

void counters(const Context& context, std::string_view, std::string& reply, bool&) {
    cmd_counters(context, reply);
}

void misses(const Context& context, std::string_view, std::string& reply, bool&) {
    if (!context.misses_query) return emit_error(reply, "misses_query callback not wired");
    reply = context.misses_query();
}

void savestate_save(const Context& context, std::string_view line, std::string& reply, bool&) {
    cmd_savestate_save(context, line, reply);
}
void fp_save(const Context& context, std::string_view line, std::string& reply, bool&) {
    cmd_fp_save(context, line, reply);
}
void savestate_load(const Context& context, std::string_view line, std::string& reply, bool&) {
    cmd_savestate_load(context, line, reply);
}

void quit(const Context&, std::string_view, std::string& reply, bool& quit_flag) {
    quit_flag = true;
    reply.assign("{\"ok\":true,\"bye\":true}");
}

// The command table, in matching order: the first command whose word occurs in the line runs.
constexpr std::array kCommands = {
    Command{"ping", {}, Access::Free, ping},
    Command{"run_frames", {}, Access::Free, run_frames}, // synchronises its own machine access
    Command{"frame", {}, Access::Machine, frame},
    Command{"step_inst", {}, Access::Machine, step_inst},
    Command{"step", "step_to_vblank", Access::Free, step},
    Command{"continue", "resume", Access::Free, resume},
    Command{"pause", {}, Access::Free, pause},
    Command{"run_status", {}, Access::Free, run_status},
    Command{"read_oam", {}, Access::Machine, needs_bus<read_memory<oam, tova::kOamSize, 0x07000000>>},
    Command{"read_pal", {}, Access::Machine, needs_bus<read_memory<pal, tova::kPalSize, 0x05000000>>},
    Command{"read_vram", {}, Access::Machine, needs_bus<read_memory<vram, tova::kVramSize, 0x06000000>>},
    Command{"read_iwram", {}, Access::Machine, needs_bus<read_memory<iwram, tova::kIwramSize, 0x03000000>>},
    Command{"read_ewram", {}, Access::Machine, needs_bus<read_memory<ewram, tova::kEwramSize, 0x02000000>>},
    Command{"read_io", {}, Access::Machine, needs_bus<read_io>},
    Command{"matrix_state", {}, Access::Machine, needs_bus<matrix_state>},
    Command{"sorra_dump", {}, Access::Machine, needs_bus<sorra_dump>},
    Command{"sorra_detect", {}, Access::Machine, needs_bus<sorra_detect>},
    Command{"set_keyinput", {}, Access::Machine, needs_bus<set_keyinput>},
    Command{"set_break_pc", {}, Access::Machine, set_break_pc},
    Command{"symbol", {}, Access::Free, symbol},
    Command{"ppu_state", {}, Access::Machine, needs_video<cmd_ppu_state>},
    Command{"screenshot", {}, Access::Machine, needs_video<cmd_screenshot>},
    Command{"audio_samples", {}, Access::Machine, needs_bus<audio_samples>},
    Command{"audio_cap", {}, Access::Machine, needs_bus<audio_cap>},
    Command{"audio_state", {}, Access::Machine, needs_bus<audio_state>},
    Command{"audio_trace", {}, Access::Machine, needs_bus<audio_trace>},
    Command{"runtime_trace", {}, Access::Machine, runtime_trace},
    Command{"cyc_anchor", {}, Access::Machine, cyc_anchor},
    Command{"irq_cap", {}, Access::Machine, irq_cap},
    Command{"mmio_cap", {}, Access::Machine, mmio_cap},
    Command{"state_hash", {}, Access::Machine, needs_bus<state_hash>},
    Command{"registers", {}, Access::Machine, registers},
    Command{"counters", {}, Access::Machine, counters},
    Command{"misses", {}, Access::Machine, misses},
    Command{"savestate_save", {}, Access::Free, savestate_save}, // the callbacks park or queue themselves
    Command{"fp_save", {}, Access::Machine, fp_save},
    Command{"savestate_load", {}, Access::Free, savestate_load},
    Command{"quit", {}, Access::Free, quit},
};

bool matches(const Command& command, std::string_view line) {
    if (has_quoted_word(line, command.word)) {
        // "frame" yields to a line that names a quoted "emu_..." word.
        return command.word != "frame" || line.find("\"emu_") == std::string_view::npos;
    }
    return !command.alias.empty() && has_quoted_word(line, command.alias);
}

} // namespace

void dispatch(const Context& context, std::string_view line, std::string& reply, bool& quit) {
    reply.clear();
    if (context.command_hook) {
        std::string hook_reply;
        if (context.command_hook(std::string(line), hook_reply)) {
            reply = std::move(hook_reply);
            return;
        }
    }
    if (line == "ping") {
        ping(context, line, reply, quit);
        return;
    }
    for (const Command& command : kCommands) {
        if (!matches(command, line)) continue;
        if (command.access == Access::Machine)
            with_machine(context, reply, [&] { command.run(context, line, reply, quit); });
        else
            command.run(context, line, reply, quit);
        return;
    }
    emit_error(reply, "unknown command");
}

} // namespace tovaquarn::debug
