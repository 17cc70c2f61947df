// Function finder on compiled guest programs: every function of the symbol table is found from the entry
// alone, in its own instruction set, and no discovered function runs over data or code of the other
// instruction set.
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "armv4t/finder/elf_symbols.h"
#include "armv4t/finder/function_finder.h"
#include "support/guest_program.h"

namespace tovaquarn {
namespace {

struct ProgramCase {
    const char* name;
    std::set<std::string> unreachable; // symbols that nothing in the program references
    size_t jump_tables = 0;            // switch tables the program holds
    size_t min_symbols = 4;            // sized function symbols it must have (hand-written assembly has none)
};

// The kind of bytes at each address from the mapping symbols: 'a' ARM, 't' Thumb, 'd' data.
class CodeMap {
  public:
    explicit CodeMap(const std::vector<test::ElfSymbol>& symbols) {
        for (const auto& s : symbols) {
            if (s.name.size() >= 2 && s.name[0] == '$' && (s.name.size() == 2 || s.name[2] == '.') &&
                (s.name[1] == 'a' || s.name[1] == 't' || s.name[1] == 'd'))
                kinds_[s.value] = s.name[1];
        }
    }
    // The kind at addr, or 0 before the first mapping symbol.
    char kind_at(uint32_t addr) const {
        auto it = kinds_.upper_bound(addr);
        if (it == kinds_.begin()) return 0;
        return std::prev(it)->second;
    }

  private:
    std::map<uint32_t, char> kinds_;
};

class FinderGuestProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FinderGuestProgram, finds_every_symbol_in_its_instruction_set_and_never_traces_data) {
    const ProgramCase& program = GetParam();
    test::GuestImage image;
    std::string error;
    ASSERT_TRUE(test::load_guest_image(program.name, image, error)) << error;
    std::vector<test::ElfSymbol> symbols;
    ASSERT_TRUE(test::read_elf_symbols(std::string(TOVAQUARN_GUEST_DIR) + "/" + program.name + ".elf",
                                       symbols, error))
        << error;

    FunctionFinder finder(image.bytes.data(), image.bytes.size(), image.base);
    finder.jump_tables_enabled = true;
    finder.pointer_range_lo = image.base;
    finder.pointer_range_hi = image.base + static_cast<uint32_t>(image.bytes.size());
    finder.add_seed({image.entry, CpuMode::Arm, "_start", 0, false, false});
    finder.run(100000);

    std::map<uint64_t, const Function*> by_key;
    for (const Function& fn : finder.functions)
        by_key[function_key(fn.entry, fn.mode)] = &fn;
    size_t checked = 0;
    for (const auto& s : symbols) {
        if (s.type != 2 || s.size == 0 || program.unreachable.count(s.name)) continue;
        const CpuMode mode = (s.value & 1) ? CpuMode::Thumb : CpuMode::Arm;
        const uint32_t entry = s.value & ~1u;
        EXPECT_TRUE(by_key.count(function_key(entry, mode)))
            << program.name << ": " << s.name << " at 0x" << std::hex << entry
            << (is_thumb(mode) ? " (Thumb)" : " (ARM)") << " not found";
        const CpuMode other = is_thumb(mode) ? CpuMode::Arm : CpuMode::Thumb;
        EXPECT_FALSE(by_key.count(function_key(entry, other)))
            << s.name << " also found in the other instruction set";
        ++checked;
    }
    EXPECT_GE(checked, program.min_symbols);
    EXPECT_EQ(finder.jump_tables.size(), program.jump_tables);
    for (const auto& table : finder.jump_tables) {
        for (uint32_t i = 0; i < table.count; ++i) {
            const uint32_t word = finder.read_u32_public(table.base + 4 * i);
            const CpuMode mode = table.bx_style ? ((word & 1) ? CpuMode::Thumb : CpuMode::Arm) : table.mode;
            EXPECT_TRUE(by_key.count(function_key(word & ~1u, mode)))
                << "case " << i << " of 0x" << std::hex << table.base;
        }
    }

    const CodeMap map(symbols);
    for (const Function& fn : finder.functions) {
        const char want = is_thumb(fn.mode) ? 't' : 'a';
        for (uint32_t a = fn.entry; a < fn.scan_end; a += instruction_width(fn.mode)) {
            if (map.kind_at(a) != want) {
                ADD_FAILURE() << program.name << ": " << fn.name << " traces 0x" << std::hex << a
                              << " of kind '" << map.kind_at(a) << "'";
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FinderGuestProgram,
    ::testing::Values(
        // Library routines that the linker keeps with their object file but nothing calls
        // (checked with arm-none-eabi-objdump: no branch to them, no pointer to them).
        // finder_mix: a Thumb and an ARM switch, and a call through a table of Thumb function pointers.
        ProgramCase{"finder_mix", {"__divsi3", "__aeabi_idivmod"}, 3},
        ProgramCase{"demo", {"memcpy", "memset"}},
        ProgramCase{"workload_arm", {"memcpy", "memset", "__aeabi_uidivmod", "__aeabi_idivmod"}, 1},
        // Its switch takes the table base from a register loaded before an unconditional branch, which a
        // straight-line trace does not see: the dispatch stays an indirect jump.
        ProgramCase{"workload_thumb", {"memcpy", "memset", "__aeabi_idivmod"}, 0},
        // irq_handler is reached only through a pointer in a literal pool, and the literal
        // heuristic accepts ARM code only when it starts with a push of lr; it has none.
        ProgramCase{"runtime_resume", {"memcpy", "memset", "irq_handler"}},
        ProgramCase{"bridge_program", {"memcpy", "memset", "irq_handler"}},
        ProgramCase{"codegen_program", {"memcpy", "memset", "__divsi3", "irq_handler"}, 2},
        // Hand-written assembly: only the data and mode check of the traces applies.
        ProgramCase{"asm_edges", {"memcpy", "memset"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovaquarn
