// The I/O unit's "IO_0" snapshot payload: writing it, and reading it with validation before it is applied.
#include <string>
#include <tuple>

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

// The saved arrays of the unit (or of its staged copy) in payload order, after the register block, the
// halted flag and the unhandled-access count.
template <class State> auto saved_arrays(State& s) {
    return std::tie(s.dma_runs, s.dma_units, s.timer_reload, s.timer_counter, s.timer_control,
                    s.timer_prescale_acc, s.dma_source, s.dma_dest);
}

void put(tovaquarn::debug::SnapshotWriter& writer, uint16_t v) { writer.u16(v); }
void put(tovaquarn::debug::SnapshotWriter& writer, uint32_t v) { writer.u32(v); }
void put(tovaquarn::debug::SnapshotWriter& writer, uint64_t v) { writer.u64(v); }
void take(tovaquarn::debug::SnapshotReader& reader, uint16_t& v) { v = reader.u16(); }
void take(tovaquarn::debug::SnapshotReader& reader, uint32_t& v) { v = reader.u32(); }
void take(tovaquarn::debug::SnapshotReader& reader, uint64_t& v) { v = reader.u64(); }

// Each element of each array, little-endian at its own width.
template <class... Arrays> void put_arrays(tovaquarn::debug::SnapshotWriter& writer, const Arrays&... arrays) {
    (..., [&] { for (auto v : arrays) put(writer, v); }());
}
template <class... Arrays> void take_arrays(tovaquarn::debug::SnapshotReader& reader, Arrays&... arrays) {
    (..., [&] { for (auto& v : arrays) take(reader, v); }());
}

} // namespace

void TovaIo::serialize(tovaquarn::debug::SnapshotWriter& writer) const {
    writer.bytes(regs.data(), regs.size());
    writer.u8(halted ? 1 : 0);
    writer.u64(io_unhandled);
    std::apply([&](const auto&... arrays) { put_arrays(writer, arrays...); }, saved_arrays(*this));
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
    std::apply([&](auto&... arrays) { take_arrays(reader, arrays...); }, saved_arrays(f));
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
    saved_arrays(*this) = saved_arrays(f);
    return result;
}

} // namespace tova
