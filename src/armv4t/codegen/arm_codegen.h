// The C code generator: turns decoded guest instructions into blocks of C statements that run them on g_cpu.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "armv4t/instr.h"

namespace armv4t {

// Read-only context of the function being emitted; the pointers may be null and are not owned.
struct CodegenCtx {
    // Host function names of generated functions by entry key (address x 2, + 1 for Thumb code).
    const std::unordered_map<uint64_t, std::string>* function_names = nullptr;
    uint32_t start = 0;      // first guest address of the function
    uint32_t end = 0;        // guest address just past the function
    bool thumb = false;      // the function is Thumb code
    bool bx_returns = false; // this instruction branches through a register holding the return address
    // Addresses of backward branches that close an idle (polling) loop.
    const std::unordered_set<uint32_t>* idle_backedges = nullptr;
    // Addresses of instructions whose immediate ALU operand goes through runtime_thumb_alu_immediate.
    const std::unordered_set<uint32_t>* imm_overrides = nullptr;
    // BL address (or Thumb bl.lo address) -> target reached as a plain jump (r14 is dead there).
    const std::unordered_map<uint32_t, uint32_t>* link_jumps = nullptr;
};

// The mapped jump target of the BL at `address`, or null when `link_jumps` is absent or lacks it.
const uint32_t* link_branch_target(const CodegenCtx& ctx, uint32_t address);
// C expression reading guest register `reg` as `instr` sees it (r15: a constant, address + 8 or + 4).
std::string read_reg_expr(const Instr& instr, uint8_t reg);
// Name of the cycle variable of the instruction at `address` ("_cyc_%08X").
std::string cyc_var_for(uint32_t address);

// Result of `ArmCodegen::emit_block`.
struct CodegenBlockResult {
    std::string text;           // the blocks, concatenated
    bool unimplemented = false; // some block ends in an unimplemented-operation stop
    uint64_t count = 0;         // instructions emitted
};

// Pure text generator: every call reads its arguments and returns text; no state between calls.
class ArmCodegen {
  public:
    // The block of C statements of one instruction. `unimplemented` (optional) is set when the block
    // ends in an unimplemented-operation stop (not for undefined instructions).
    static std::string emit_instr(const Instr& instr, const CodegenCtx& ctx, bool* unimplemented = nullptr);
    // The blocks of `instrs` in order, without labels.
    static CodegenBlockResult emit_block(const std::vector<Instr>& instrs, const CodegenCtx& ctx);
};

// Per-kind emitters: each appends the operation lines of one instruction, indented by `indent`.
// Data processing (and..mvn); false, nothing appended, for other operations.
bool emit_data_processing(std::string& out, const Instr& instr, const CodegenCtx& ctx,
                          const std::string& indent);
// Single loads and stores (ldr..ldrsh); false for other operations.
bool emit_memory(std::string& out, const Instr& instr, const std::string& indent);
// The two swaps (swp, swpb); false for other operations.
bool emit_swap(std::string& out, const Instr& instr, const std::string& indent);
// LDM and STM, all modes.
void emit_block_transfer(std::string& out, const Instr& instr, const std::string& indent);
// The six multiplies; false for other operations.
bool emit_multiply(std::string& out, const Instr& instr, const std::string& indent);
// b, bl, bx, bl.hi, bl.lo; false for other operations.
bool emit_branch(std::string& out, const Instr& instr, const CodegenCtx& ctx, const std::string& indent);
// Lines of a direct branch (or call when `link`) to `target` from the instruction at `address`.
std::string emit_direct_branch(uint32_t target, uint32_t address, bool link, uint32_t return_address,
                               bool thumb, const CodegenCtx& ctx, const std::string& indent);

} // namespace armv4t
