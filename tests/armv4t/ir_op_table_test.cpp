// The operation table against an independent description of the operations: the classes the decoders,
// interpreter and code generator rely on, the r15-write cycles and the enum order the decoders compute.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "armv4t/ir_format.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {
namespace {

// The classes by hand, one set per class.
IrOpClass expected_class(IrOp op) {
    using enum IrOp;
    const std::set<IrOp> alu = {And, Eor, Sub, Rsb, Add, Adc, Sbc, Rsc, Orr, Mov, Bic, Mvn};
    const std::set<IrOp> compare = {Tst, Teq, Cmp, Cmn};
    const std::set<IrOp> branch = {B, Bl, Bx, Blx, BlHi, BlLo};
    const std::set<IrOp> load = {Ldr, Ldrb, Ldrh, Ldrsb, Ldrsh};
    const std::set<IrOp> store = {Str, Strb, Strh};
    const std::set<IrOp> multiply = {Mul, Mla, Umull, Umlal, Smull, Smlal};
    if (alu.count(op)) return IrOpClass::Alu;
    if (compare.count(op)) return IrOpClass::Compare;
    if (branch.count(op)) return IrOpClass::Branch;
    if (load.count(op)) return IrOpClass::Load;
    if (store.count(op)) return IrOpClass::Store;
    if (multiply.count(op)) return IrOpClass::Multiply;
    if (op == Ldm || op == Stm) return IrOpClass::Block;
    if (op == Swp || op == Swpb) return IrOpClass::Swap;
    if (op == Swi || op == Mrs || op == Msr) return IrOpClass::System;
    return IrOpClass::None;
}

TEST(IrOpTable, classes_and_predicates_match_the_operations) {
    for (uint16_t value = 0; value < kIrOpCount + 4; ++value) {
        const auto op = static_cast<IrOp>(value);
        const IrOpClass cls = expected_class(op);
        EXPECT_EQ(ir_op_class(op), cls) << ir_op_name(op);
        EXPECT_EQ(is_data_processing(op), cls == IrOpClass::Alu || cls == IrOpClass::Compare) << value;
        EXPECT_EQ(is_compare(op), cls == IrOpClass::Compare) << value;
        EXPECT_EQ(is_alu_write(op), cls == IrOpClass::Alu) << value;
        EXPECT_EQ(is_single_load(op), cls == IrOpClass::Load) << value;
        EXPECT_EQ(is_single_store(op), cls == IrOpClass::Store) << value;
    }
    static_assert(is_compare(IrOp::Cmp) && !is_compare(IrOp::Mov), "usable in constant expressions");
}

TEST(IrOpTable, only_branches_write_r15_without_a_refill_charge) {
    for (uint16_t value = 0; value < kIrOpCount; ++value) {
        const auto op = static_cast<IrOp>(value);
        EXPECT_EQ(ir_op_info(op).pc_write_cycles, expected_class(op) == IrOpClass::Branch ? 0u : 2u)
            << ir_op_name(op);
        EXPECT_EQ(ir_op_info(op).base_cycles, instr_cycle_base(op)) << ir_op_name(op);
    }
    EXPECT_EQ(ir_op_info(static_cast<IrOp>(kIrOpCount)).pc_write_cycles, 0u);
}

TEST(IrOpTable, enum_order_and_names) {
    EXPECT_EQ(kIrOpCount, 44u);
    // The data-processing operations follow the ARM opcode field plus one; the long multiplies bits 21-22.
    const IrOp data_processing[16] = {IrOp::And, IrOp::Eor, IrOp::Sub, IrOp::Rsb, IrOp::Add, IrOp::Adc,
                                      IrOp::Sbc, IrOp::Rsc, IrOp::Tst, IrOp::Teq, IrOp::Cmp, IrOp::Cmn,
                                      IrOp::Orr, IrOp::Mov, IrOp::Bic, IrOp::Mvn};
    for (uint16_t opcode = 0; opcode < 16; ++opcode)
        EXPECT_EQ(static_cast<uint16_t>(data_processing[opcode]), opcode + 1);
    EXPECT_EQ(static_cast<uint16_t>(IrOp::Umlal), static_cast<uint16_t>(IrOp::Umull) + 1);
    EXPECT_EQ(static_cast<uint16_t>(IrOp::Smull), static_cast<uint16_t>(IrOp::Umull) + 2);
    std::set<std::string> names;
    for (uint16_t value = 0; value < kIrOpCount; ++value) {
        const std::string name = ir_op_name(static_cast<IrOp>(value));
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    }
}

} // namespace
} // namespace armv4t
