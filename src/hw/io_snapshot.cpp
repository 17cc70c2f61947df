// The I/O unit's "IO_0" snapshot payload: writing it, and reading it with validation before it is applied.
#include <string>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/io.h"

namespace tova {

namespace {

// The saved part of the unit, read whole before anything is applied.
struct IoSnapshotFields {
    std::array<uint8_t, kIoRegsSize> regs{};
    uint8_t halted = 0;
    uint64_t io_unhandled = 0;
    std::array<uint64_t, 4> dma_runs{};
    std::array<uint64_t, 4> dma_units{};
    std::array<uint16_t, 4> timer_reload{};
    std::array<uint16_t, 4> timer_counter{};
    std::array<uint16_t, 4> timer_control{};
    std::array<uint32_t, 4> timer_prescale_acc{};
    std::array<uint32_t, 4> dma_source{};
    std::array<uint32_t, 4> dma_dest{};
};

// Largest value a timer's prescale accumulator can hold (it stays below the largest prescaler, 1,024).
constexpr uint32_t kMaxPrescaleAcc = 1023;

tovaquarn::debug::LoadResult refuse(const std::string& why) {
    return tovaquarn::debug::LoadResult::failure("IO_0: " + why);
}

} // namespace

void TovaIo::serialize(tovaquarn::debug::SnapshotWriter& writer) const {
    writer.bytes(regs.data(), regs.size());
    writer.u8(halted ? 1 : 0);
    writer.u64(io_unhandled);
    for (uint64_t v : dma_runs)
        writer.u64(v);
    for (uint64_t v : dma_units)
        writer.u64(v);
    for (uint16_t v : timer_reload)
        writer.u16(v);
    for (uint16_t v : timer_counter)
        writer.u16(v);
    for (uint16_t v : timer_control)
        writer.u16(v);
    for (uint32_t v : timer_prescale_acc)
        writer.u32(v);
    for (uint32_t v : dma_source)
        writer.u32(v);
    for (uint32_t v : dma_dest)
        writer.u32(v);
}

namespace {

// Reads a whole "IO_0" payload into `f` and validates it; nothing of the unit is touched.
tovaquarn::debug::LoadResult stage_io(tovaquarn::debug::SnapshotReader& reader, IoSnapshotFields& f) {
    // The payload has one fixed length; a shorter or longer one is damaged and is not applied in part.
    if (reader.remaining() != kIoSnapshotSize) {
        const size_t present = reader.remaining();
        reader.skip(present + 1); // marks the reader failed without moving it
        return refuse("payload is " + std::to_string(present) + " bytes, expected " +
                      std::to_string(kIoSnapshotSize));
    }
    reader.bytes(f.regs.data(), f.regs.size());
    f.halted = reader.u8();
    f.io_unhandled = reader.u64();
    for (uint64_t& v : f.dma_runs)
        v = reader.u64();
    for (uint64_t& v : f.dma_units)
        v = reader.u64();
    for (uint16_t& v : f.timer_reload)
        v = reader.u16();
    for (uint16_t& v : f.timer_counter)
        v = reader.u16();
    for (uint16_t& v : f.timer_control)
        v = reader.u16();
    for (uint32_t& v : f.timer_prescale_acc)
        v = reader.u32();
    for (uint32_t& v : f.dma_source)
        v = reader.u32();
    for (uint32_t& v : f.dma_dest)
        v = reader.u32();
    if (!reader.ok()) return refuse("payload ends early");

    if (f.halted > 1) return refuse("halted flag is " + std::to_string(f.halted) + ", expected 0 or 1");
    for (int n = 0; n < 4; ++n) {
        if (f.timer_prescale_acc[n] > kMaxPrescaleAcc) {
            return refuse("timer " + std::to_string(n) + " prescale accumulator " +
                          std::to_string(f.timer_prescale_acc[n]) + " exceeds 1023");
        }
    }
    const uint16_t keyinput = static_cast<uint16_t>(f.regs[0x130] | f.regs[0x131] << 8);
    if ((keyinput & ~0x3FF) != 0) return refuse("KEYINPUT has bits above the ten buttons");
    return tovaquarn::debug::LoadResult::success();
}

} // namespace

tovaquarn::debug::LoadResult TovaIo::check(tovaquarn::debug::SnapshotReader reader) const {
    IoSnapshotFields f;
    return stage_io(reader, f);
}

tovaquarn::debug::LoadResult TovaIo::deserialize(tovaquarn::debug::SnapshotReader& reader) {
    IoSnapshotFields f;
    tovaquarn::debug::LoadResult result = stage_io(reader, f);
    if (!result) return result;
    regs = f.regs;
    halted = f.halted != 0;
    io_unhandled = f.io_unhandled;
    dma_runs = f.dma_runs;
    dma_units = f.dma_units;
    timer_reload = f.timer_reload;
    timer_counter = f.timer_counter;
    timer_control = f.timer_control;
    timer_prescale_acc = f.timer_prescale_acc;
    dma_source = f.dma_source;
    dma_dest = f.dma_dest;
    return result;
}

} // namespace tova
