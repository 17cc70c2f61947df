// Host functions for a compiled guest program, built at test time (see guest_pieces.h).
#include "guest_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "armv4t/arm_decoder.h"
#include "armv4t/interpreter.h"
#include "armv4t/thumb_decoder.h"
#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"

namespace tovaquarn::test {
namespace {

std::vector<GuestPiece> g_slots;

// The interpreter's data accesses go through the runtime's memory entry points, like translated code's.
class EntryPointBus final : public armv4t::Bus {
public:
    uint8_t read8(uint32_t a) override { return static_cast<uint8_t>(bus_read_u8(a)); }
    uint16_t read16(uint32_t a) override { return static_cast<uint16_t>(bus_read_u16(a)); }
    uint32_t read32(uint32_t a) override { return bus_read_u32(a); }
    void write8(uint32_t a, uint8_t v) override { bus_write_u8(a, v); }
    void write16(uint32_t a, uint16_t v) override { bus_write_u16(a, v); }
    void write32(uint32_t a, uint32_t v) override { bus_write_u32(a, v); }
};

armv4t::Instr fetch(uint32_t pc, bool thumb) {
    uint32_t word = 0;
    active_devices()->peek_code(pc, thumb ? 2 : 4, word);
    return thumb ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc) : armv4t::ArmDecoder::decode(word, pc);
}

uint32_t operand(const armv4t::Instr& in, uint8_t reg) {
    if (reg == 15) return in.addr + (in.thumb ? 4 : 8);
    return g_cpu.R[reg];
}

// Runs one piece from its entry or from the resume address.
void run_piece(const GuestPiece& p) {
    uint32_t pc = p.start;
    ++piece_counters().entries;
    if (g_runtime_resume_pc) {
        pc = g_runtime_resume_pc;
        g_runtime_resume_pc = 0;
        ++piece_counters().resumes;
    } else if (g_runtime_fn_entry_hook) {
        g_runtime_fn_entry_hook(p.start);
    }
    const uint32_t size = p.thumb ? 2 : 4;
    for (;;) {
        if (pc >= p.end || pc < p.start) {  // fall-through into the next piece
            g_cpu.R[15] = pc;
            runtime_dispatch(pc);
            return;
        }
        g_cpu.R[15] = pc;
        if (runtime_should_yield() & 0xFF) return;
        if (g_runtime_insn_trace) runtime_insn_fp();
        const armv4t::Instr in = fetch(pc, p.thumb);
        const uint32_t next = pc + size;
        if (in.undefined) {
            ADD_FAILURE() << "undefined instruction at " << std::hex << pc;
            return;
        }
        if (in.cond != armv4t::Cond::AL && !arm_cond_passes(static_cast<uint32_t>(in.cond))) {
            g_cpu.R[15] = next;
            runtime_tick(1);
            pc = next;
            continue;
        }
        using armv4t::IrOp;
        if (in.op == IrOp::B) {
            g_cpu.R[15] = in.target;
            runtime_tick(3);
            if (in.target >= p.start && in.target < pc) {  // backward inside the piece: goto
                pc = in.target;
                continue;
            }
            runtime_dispatch(in.target);
            return;
        }
        if (in.op == IrOp::Bl || in.op == IrOp::BlLo) {
            uint32_t target = in.op == IrOp::Bl ? in.target : ((g_cpu.R[14] + in.imm) & ~1u);
            uint32_t ret = next;
            g_cpu.R[14] = ret | (p.thumb ? 1u : 0u);
            g_cpu.R[15] = target;
            runtime_call_push_return(ret);
            runtime_tick(3);
            runtime_dispatch(target);
            if (g_cpu.R[15] != ret) {
                runtime_call_cancel_return(ret);
                return;
            }
            runtime_tick(0);
            pc = ret;
            continue;
        }
        if (in.op == IrOp::Bx) {
            uint32_t value = operand(in, in.rm);
            g_cpu.R[15] = value & ~1u;
            if (value & 1u)
                g_cpu.cpsr |= kCpsrT;
            else
                g_cpu.cpsr &= ~kCpsrT;
            runtime_tick(3);
            if (runtime_call_should_return(g_cpu.R[15])) return;
            runtime_dispatch_with_exchange(value);
            return;
        }
        if (in.op == IrOp::Swi) {
            g_cpu.R[15] = next;
            runtime_swi(in.imm);
            return;
        }
        uint32_t old_mode = g_cpu.cpsr & kCpsrModeMask;
        EntryPointBus bus;
        uint32_t cycles = 1;
        armv4t::StepResult result = armv4t::Interpreter::step(g_cpu, bus, in, &cycles);
        switch (result) {
            case armv4t::StepResult::Normal:
                g_cpu.R[15] = next;
                runtime_tick(cycles);
                pc = next;
                continue;
            case armv4t::StepResult::PcWritten: {
                runtime_tick(cycles);
                bool return_idiom = (in.op == IrOp::Ldm && in.block.base == 13) ||
                                    (in.op == IrOp::Mov && in.op2.is_reg && in.op2.rm == 14);
                if (return_idiom && runtime_call_should_return(g_cpu.R[15])) return;
                runtime_dispatch(g_cpu.R[15]);
                return;
            }
            case armv4t::StepResult::ExceptionReturn:
                runtime_note_interpreted_exception_return(old_mode);
                runtime_tick(cycles);
                return;
            default:
                ADD_FAILURE() << "interpreter stopped at " << std::hex << pc;
                return;
        }
    }
}

template <size_t N>
void slot() {
    run_piece(g_slots[N]);
}

template <size_t... I>
constexpr std::array<RuntimeHostFunction, sizeof...(I)> make_slots(std::index_sequence<I...>) {
    return {&slot<I>...};
}
constexpr auto kSlots = make_slots(std::make_index_sequence<kMaxGuestPieces>{});

uint32_t le32(const std::vector<uint8_t>& b, size_t o) {
    return o + 4 <= b.size() ? static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16) | static_cast<uint32_t>(b[o + 3]) << 24 : 0;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t o) {
    return o + 2 <= b.size() ? static_cast<uint16_t>(b[o] | b[o + 1] << 8) : 0;
}

}  // namespace

PieceCounters& piece_counters() {
    static PieceCounters counters;
    return counters;
}

bool read_elf_pieces(const std::string& path, uint32_t low, uint32_t high, std::vector<GuestPiece>& pieces,
                     std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 52 || std::memcmp(b.data(), "\x7F" "ELF", 4) != 0 || b[4] != 1) {
        error = path + " is not a 32-bit ELF file";
        return false;
    }
    uint32_t shoff = le32(b, 0x20);
    uint16_t shentsize = le16(b, 0x2E), shnum = le16(b, 0x30);
    std::map<uint32_t, char> mapping;  // address -> 'a', 't' or 'd'
    std::vector<std::pair<uint32_t, uint32_t>> functions;
    for (uint16_t s = 0; s < shnum; ++s) {
        size_t sh = shoff + static_cast<size_t>(s) * shentsize;
        if (le32(b, sh + 4) != 2) continue;  // SHT_SYMTAB
        uint32_t offset = le32(b, sh + 16), size = le32(b, sh + 20), link = le32(b, sh + 24);
        size_t strtab = le32(b, shoff + static_cast<size_t>(link) * shentsize + 16);
        for (uint32_t o = offset; o + 16 <= offset + size && o + 16 <= b.size(); o += 16) {
            uint32_t name = le32(b, o), value = le32(b, o + 4), sym_size = le32(b, o + 8);
            uint8_t type = b[o + 12] & 0xF;
            const char* text = strtab + name < b.size() ? reinterpret_cast<const char*>(&b[strtab + name]) : "";
            uint32_t address = value & ~1u;
            if (address < low || address >= high) continue;
            if (text[0] == '$' && (text[1] == 'a' || text[1] == 't' || text[1] == 'd') &&
                (text[2] == '\0' || text[2] == '.'))
                mapping[address] = text[1];
            else if (type == 2 && sym_size > 0)
                functions.push_back({address, address + sym_size});
        }
    }
    pieces.clear();
    for (auto it = mapping.begin(); it != mapping.end(); ++it) {
        if (it->second == 'd') continue;
        uint32_t run_start = it->first;
        uint32_t run_end = std::next(it) != mapping.end() ? std::next(it)->first : high;
        std::vector<uint32_t> cuts = {run_start, run_end};
        for (auto [start, end] : functions) {
            if (start > run_start && start < run_end) cuts.push_back(start);
            if (end > run_start && end < run_end) cuts.push_back(end);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) pieces.push_back({cuts[i], cuts[i + 1], it->second == 't'});
    }
    if (pieces.empty()) {
        error = "no code in " + path;
        return false;
    }
    return true;
}

std::vector<GuestRoutine> make_piece_routines(const std::vector<GuestPiece>& pieces,
                                              std::vector<std::vector<uint32_t>>& resume_storage) {
    std::vector<GuestRoutine> routines;
    if (pieces.size() > kMaxGuestPieces) {
        ADD_FAILURE() << "too many pieces: " << pieces.size();
        return routines;
    }
    g_slots = pieces;
    resume_storage.assign(pieces.size(), {});
    for (size_t i = 0; i < pieces.size(); ++i) {
        const GuestPiece& p = pieces[i];
        for (uint32_t a = p.start + (p.thumb ? 2 : 4); a < p.end; a += p.thumb ? 2 : 4) resume_storage[i].push_back(a);
        routines.push_back(GuestRoutine{p.start, static_cast<uint8_t>(p.thumb ? 1 : 0), kSlots[i], nullptr,
                                        resume_storage[i]});
    }
    return routines;
}

}  // namespace tovaquarn::test
