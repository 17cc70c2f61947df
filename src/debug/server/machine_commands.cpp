// Debug commands that read the machine as a whole.
#include "debug/server/machine_commands.h"

#include <vector>

#include "armv4t/interpreter.h"
#include "debug/server/protocol.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "hw/sorra_detect.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/dispatch.h"
#include "runtime/guest_time.h"

namespace tovaquarn::debug {
namespace {

using ull = unsigned long long;

constexpr uint64_t kStateHashBasis = 0x14650fb0739d0383ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

uint64_t value_or_zero(const uint64_t* counter) {
    return counter ? *counter : 0;
}

} // namespace

bool with_machine_access(const TcpDebugServer::Context& context, const std::function<void()>& work,
                         std::string& error) {
    if (!context.machine_access) {
        work();
        return true;
    }
    if (context.machine_access(work, error)) return true;
    if (error.empty()) error = "machine unavailable";
    return false;
}

uint64_t frame_number(const TcpDebugServer::Context& context) {
    if (context.sync_frames) return *context.sync_frames;
    if (context.ppu) return context.ppu->frame_count;
    return 0;
}

bool read_registers(const TcpDebugServer::Context& context, uint32_t regs[16], uint32_t* cpsr) {
    if (context.cpu) {
        for (int i = 0; i < 16; ++i)
            regs[i] = context.cpu->R[i];
        *cpsr = context.cpu->cpsr;
        return true;
    }
    if (context.interp_cpu) {
        for (int i = 0; i < 16; ++i)
            regs[i] = context.interp_cpu->R[i];
        *cpsr = context.interp_cpu->cpsr;
        return true;
    }
    return false;
}

uint64_t state_fnv1a(const uint8_t* bytes, size_t size, uint64_t hash) {
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

void cmd_state_hash(tova::TovaBus& bus, std::string& reply) {
    const uint64_t parts[5] = {
        state_fnv1a(bus.iwram.data(), bus.iwram.size(), kStateHashBasis),
        state_fnv1a(bus.ewram.data(), bus.ewram.size(), kStateHashBasis),
        state_fnv1a(bus.vram.data(), bus.vram.size(), kStateHashBasis),
        state_fnv1a(bus.pal.data(), bus.pal.size(), kStateHashBasis),
        state_fnv1a(bus.oam.data(), bus.oam.size(), kStateHashBasis),
    };
    uint8_t combined[48];
    for (int part = 0; part < 6; ++part) {
        const uint64_t value = part < 5 ? parts[part] : g_runtime_cycles;
        for (int b = 0; b < 8; ++b)
            combined[part * 8 + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    const uint64_t hash = state_fnv1a(combined, sizeof combined, kStateHashBasis);
    reply.clear();
    append_format(
        reply,
        "{\"ok\":true,\"cycles\":%llu,\"iwram\":\"%016llx\",\"ewram\":\"%016llx\",\"vram\":\"%016llx\","
        "\"pal\":\"%016llx\",\"oam\":\"%016llx\",\"hash\":\"%016llx\"}",
        static_cast<ull>(g_runtime_cycles), static_cast<ull>(parts[0]), static_cast<ull>(parts[1]),
        static_cast<ull>(parts[2]), static_cast<ull>(parts[3]), static_cast<ull>(parts[4]),
        static_cast<ull>(hash));
}

void cmd_ppu_state(tova::TovaBus& bus, tova::TovaPpu& ppu, std::string& reply) {
    tova::TovaIo& io = bus.io;
    const auto member = [&](const char* name, uint64_t value) {
        append_format(reply, ",\"%s\":%llu", name, static_cast<ull>(value));
    };
    const auto wide = [&](uint32_t offset) {
        return uint32_t{io.read16(offset)} | uint32_t{io.read16(offset + 2)} << 16;
    };
    reply.assign("{\"ok\":true");
    member("frame", ppu.frame_count);
    member("dispcnt", io.read16(0x00));
    member("dispstat", io.read16(0x04));
    member("vcount", io.read16(0x06));
    for (uint32_t bg = 0; bg < 4; ++bg) {
        append_format(reply, ",\"bg%ucnt\":%u", bg, io.read16(0x08 + 2 * bg));
        append_format(reply, ",\"bg%uhofs\":%u", bg, io.read16(0x10 + 4 * bg));
        append_format(reply, ",\"bg%uvofs\":%u", bg, io.read16(0x12 + 4 * bg));
    }
    static constexpr struct {
        const char* name;
        uint32_t offset;
        bool wide;
    } kRegisters[] = {
        {"bg2pa", 0x20, false},    {"bg2pb", 0x22, false},  {"bg2pc", 0x24, false},  {"bg2pd", 0x26, false},
        {"bg2x", 0x28, true},      {"bg2y", 0x2C, true},    {"bg3pa", 0x30, false},  {"bg3pb", 0x32, false},
        {"bg3pc", 0x34, false},    {"bg3pd", 0x36, false},  {"bg3x", 0x38, true},    {"bg3y", 0x3C, true},
        {"win0h", 0x40, false},    {"win1h", 0x42, false},  {"win0v", 0x44, false},  {"win1v", 0x46, false},
        {"winin", 0x48, false},    {"winout", 0x4A, false}, {"mosaic", 0x4C, false}, {"bldcnt", 0x50, false},
        {"bldalpha", 0x52, false}, {"bldy", 0x54, false},
    };
    for (const auto& reg : kRegisters)
        member(reg.name, reg.wide ? wide(reg.offset) : io.read16(reg.offset));
    reply.push_back('}');
}

void cmd_screenshot(tova::TovaBus& bus, tova::TovaPpu& ppu, std::string& reply) {
    const uint32_t width = ppu.frame_width();
    const uint32_t height = ppu.frame_height();
    const size_t bytes = ppu.frame_bytes();
    std::vector<uint8_t> rendered;
    const uint8_t* image = ppu.latched_framebuffer.get();
    if (!ppu.latched_valid) {
        rendered.assign(bytes, 0);
        ppu.render(rendered.data(), bus.io.read16(0x00), bus.io.regs.data(), bus.vram.data(), bus.oam.data(),
                   bus.pal.data());
        image = rendered.data();
    }
    reply.clear();
    reply.reserve(64 + 2 * bytes);
    append_format(reply, "{\"ok\":true,\"w\":%u,\"h\":%u,\"data\":", width, height);
    json_emit_hex(reply, image, bytes);
    reply.push_back('}');
}

void cmd_symbol(std::string_view line, std::string& reply) {
    uint64_t address = 0;
    if (!extract_uint(line, "\"addr\"", &address)) {
        emit_error(reply, "missing addr");
        return;
    }
    const auto guest = static_cast<uint32_t>(address);
    uint32_t code_offset = 0;
    uint32_t data_offset = 0;
    const char* code_name = tova_symbol_lookup(guest, &code_offset);
    const char* data_name = tova_data_symbol_lookup(guest, &data_offset);
    reply.clear();
    append_format(reply, "{\"ok\":true,\"addr\":%llu,\"name\":", static_cast<ull>(address));
    if (code_name) {
        json_emit_string(reply, code_name);
        append_format(reply, ",\"offset\":%u", code_offset);
    } else {
        reply.append("null,\"offset\":0");
    }
    reply.append(",\"data_name\":");
    if (data_name) {
        json_emit_string(reply, data_name);
        append_format(reply, ",\"data_offset\":%u", data_offset);
    } else {
        reply.append("null,\"data_offset\":0");
    }
    reply.push_back('}');
}

void cmd_registers(const TcpDebugServer::Context& context, std::string& reply) {
    uint32_t regs[16];
    uint32_t cpsr = 0;
    if (!read_registers(context, regs, &cpsr)) {
        emit_error(reply, "cpu unavailable");
        return;
    }
    reply.assign("{\"ok\":true");
    for (int i = 0; i < 16; ++i)
        append_format(reply, ",\"r%d\":%u", i, regs[i]);
    append_format(reply, ",\"cpsr\":%u}", cpsr);
}

void cmd_step_inst(const TcpDebugServer::Context& context, std::string& reply) {
    const bool ok = context.step_inst();
    uint32_t regs[16] = {};
    uint32_t cpsr = 0;
    const bool have_cpu = read_registers(context, regs, &cpsr);
    reply.clear();
    append_format(reply, "{\"ok\":%s,\"pc\":%u,\"frame\":%llu,\"cycles\":%u,\"cycles_elapsed\":%llu",
                  ok ? "true" : "false", have_cpu ? regs[15] : 0u, static_cast<ull>(frame_number(context)),
                  context.last_step_cycles ? *context.last_step_cycles : 0u,
                  static_cast<ull>(value_or_zero(context.cycles_elapsed)));
    if (have_cpu) {
        for (int i = 0; i < 15; ++i)
            append_format(reply, ",\"r%d\":%u", i, regs[i]);
        append_format(reply, ",\"cpsr\":%u", cpsr);
    }
    reply.push_back('}');
}

void cmd_matrix_state(tova::TovaBus& bus, std::string& reply) {
    const tova::TovaMatrixMemory& m = bus.matrix;
    reply.clear();
    append_format(reply,
                  "{\"ok\":true,\"active\":%s,\"command\":%u,\"physical\":%u,\"virtual\":%u,\"size\":%u,"
                  "\"commands\":%u,"
                  "\"mappings\":[",
                  m.active ? "true" : "false", m.command, m.source, m.destination, m.size, m.remap_count);
    for (size_t page = 0; page < m.pages.size(); ++page)
        append_format(reply, page == 0 ? "%u" : ",%u", m.pages[page]);
    reply.append("]}");
}

void cmd_sorra_detect(tova::TovaBus& bus, std::string& reply) {
    const std::vector<tova::SorraSig> found = tova::sorra_detect(bus.rom, static_cast<size_t>(bus.rom_size));
    reply.assign("{\"ok\":true,\"sigs\":[");
    for (size_t i = 0; i < found.size(); ++i)
        append_format(reply, "%s{\"sound_main_off\":%llu,\"sound_main_ram\":%u}", i == 0 ? "" : ",",
                      static_cast<ull>(found[i].offset), found[i].code_address);
    reply.append("]}");
}

void cmd_counters(const TcpDebugServer::Context& context, std::string& reply) {
    reply.clear();
    append_format(reply,
                  "{\"ok\":true,\"steps\":%llu,\"irq_entries\":%llu,\"swi_entries\":%llu,\"halt_steps\":%llu,"
                  "\"vblank_irqs_raised\":%llu,\"cycles_elapsed\":%llu,",
                  static_cast<ull>(value_or_zero(context.steps)),
                  static_cast<ull>(value_or_zero(context.irq_entries)),
                  static_cast<ull>(value_or_zero(context.swi_entries)),
                  static_cast<ull>(value_or_zero(context.halt_steps)),
                  static_cast<ull>(value_or_zero(context.vblank_irqs_raised)),
                  static_cast<ull>(value_or_zero(context.cycles_elapsed)));
    append_format(reply, "\"last_step_cycles\":%u,\"sync_frames\":%llu}",
                  context.last_step_cycles ? *context.last_step_cycles : 0u,
                  static_cast<ull>(value_or_zero(context.sync_frames)));
}

} // namespace tovaquarn::debug
