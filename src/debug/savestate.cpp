// Savestate save and load: assembling the container, checking every part of it before touching the
// machine, applying it, and the file forms written through a temporary file.
#include "debug/savestate.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "debug/snapshot/container.h"
#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/bus.h"
#include "hw/ppu.h"
#include "platform/file_sync.h"
#include "runtime/call_stack.h"
#include "runtime/cpu/cpu_state.h"
#include "runtime/guest_time.h"

namespace tovaquarn::debug {
namespace {

// Bytes of the "CPU0" payload before the call-return entries: the register record and the depth.
constexpr size_t kCpuRecordSize = sizeof(ArmCpuState);
constexpr size_t kCpuFixedSize = kCpuRecordSize + 4;
// Bytes of the "META" payload: three u64 counters.
constexpr size_t kMetaSize = 24;

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// A device's refusal ("PPU0: line ...") as a snapshot message.
std::string device_message(const std::string& message) {
    return message.rfind("snapshot: ", 0) == 0 ? message : "snapshot: " + message;
}

bool registry_active(const ModStateRegistry* registry) {
    return registry != nullptr && !registry->entries().empty();
}

std::vector<uint8_t> cpu_payload() {
    SnapshotWriter writer;
    writer.bytes(&g_cpu, kCpuRecordSize);
    const uint32_t depth = runtime_call_stack_depth();
    const uint32_t* entries = runtime_call_stack_data();
    writer.u32(depth);
    for (uint32_t i = 0; i < depth; ++i)
        writer.u32(entries[i]);
    return writer.take();
}

template <typename Unit> std::vector<uint8_t> payload_of(const Unit& unit) {
    SnapshotWriter writer;
    unit.serialize(writer);
    return writer.take();
}

std::vector<uint8_t> meta_payload(const SnapshotContext& ctx) {
    SnapshotWriter writer;
    writer.u64(ctx.step_counter ? *ctx.step_counter : 0);
    writer.u64(ctx.cycle_counter ? *ctx.cycle_counter : 0);
    writer.u64(ctx.frame_mark ? *ctx.frame_mark : 0);
    return writer.take();
}

bool valid_mode(uint32_t mode) {
    switch (mode) {
    case kModeUser:
    case kModeFiq:
    case kModeIrq:
    case kModeSupervisor:
    case kModeAbort:
    case kModeUndefined:
    case kModeSystem:
        return true;
    default:
        return false;
    }
}

// "CPU0": exactly the record, the depth and that many return addresses; a mode the CPU can be in; return
// addresses as the call-return stack keeps them (bit 0 clear). A depth beyond the stack's capacity is
// accepted and cut to it on load.
LoadResult check_cpu_section(SnapshotReader reader) {
    const size_t size = reader.remaining();
    if (size < kCpuFixedSize)
        return LoadResult::failure("snapshot: CPU0 section is " + std::to_string(size) +
                                   " bytes, expected at least " + std::to_string(kCpuFixedSize));
    ArmCpuState cpu;
    reader.bytes(&cpu, kCpuRecordSize);
    const uint64_t depth = reader.u32();
    if (reader.remaining() != depth * 4)
        return LoadResult::failure("snapshot: CPU0 call-return depth " + std::to_string(depth) +
                                   " does not match the section length");
    if (!valid_mode(cpu.cpsr & kCpsrModeMask))
        return LoadResult::failure("snapshot: CPU0 status register has no valid mode");
    for (uint64_t i = 0; i < depth; ++i) {
        if (reader.u32() & 1u) return LoadResult::failure("snapshot: CPU0 call-return entry has bit 0 set");
    }
    return LoadResult::success();
}

LoadResult check_meta_section(SnapshotReader reader) {
    if (reader.remaining() != kMetaSize)
        return LoadResult::failure("snapshot: META section is " + std::to_string(reader.remaining()) +
                                   " bytes, expected 24");
    return LoadResult::success();
}

void apply_cpu_section(SnapshotReader reader) {
    ArmCpuState cpu;
    reader.bytes(&cpu, kCpuRecordSize);
    const uint32_t depth = reader.u32();
    const uint32_t kept = depth < kCallStackCapacity ? depth : kCallStackCapacity;
    std::array<uint32_t, kCallStackCapacity> entries{};
    for (uint32_t i = 0; i < kept; ++i)
        entries[i] = reader.u32();
    g_cpu = cpu;
    runtime_call_stack_restore(entries.data(), kept);
}

void apply_meta_section(SnapshotReader reader, const SnapshotContext& ctx) {
    const uint64_t steps = reader.u64();
    const uint64_t cycles = reader.u64();
    const uint64_t frame = reader.u64();
    if (ctx.step_counter) *ctx.step_counter = steps;
    if (ctx.cycle_counter) *ctx.cycle_counter = cycles;
    if (ctx.frame_mark) *ctx.frame_mark = frame;
}

// A section that passed its check was refused when applied: the machine is half replaced and cannot be put
// back, so the process stops rather than run on in a state that never existed.
[[noreturn]] void terminate_after_partial_apply(const std::string& message) {
    std::fprintf(stderr, "snapshot: section accepted by its check failed to apply (%s); stopping\n",
                 message.c_str());
    std::fflush(stderr);
    std::abort();
}

void apply_or_terminate(const LoadResult& result) {
    if (!result) terminate_after_partial_apply(result.error());
}

// Every section's contents, in container order; the first refusal decides the message.
LoadResult check_sections(const ContainerIndex& index, const SnapshotContext& ctx) {
    const tova::TovaBus& bus = *ctx.bus;
    LoadResult result = check_cpu_section(index.reader_for(kTagCpu));
    if (result) result = bus.check(index.reader_for(kTagBus));
    if (result) result = bus.io.check(index.reader_for(kTagIo));
    if (result) result = bus.audio.check(index.reader_for(kTagAudio));
    if (result) result = bus.save.check(index.reader_for(kTagSave));
    if (result) result = ctx.ppu->check(index.reader_for(kTagPpu));
    if (result && index.has(kTagMeta)) result = check_meta_section(index.reader_for(kTagMeta));
    return result;
}

} // namespace

bool save_state_bytes(std::vector<uint8_t>* out, const SnapshotContext& ctx, std::string* error) {
    if (!out) return fail(error, "snapshot: output buffer not provided");
    if (!ctx.bus || !ctx.ppu) return fail(error, "snapshot: bus/ppu not wired");

    std::vector<SnapshotSection> sections;
    const bool with_mods = registry_active(ctx.mod_registry);
    std::vector<uint8_t> mods;
    if (with_mods) {
        SnapshotWriter writer;
        if (!ctx.mod_registry->serialize(writer, error)) return false;
        mods = writer.take();
    }
    // Device time that the runtime still owes the units goes to them now: the sections then describe one
    // instant, the CPU's.
    runtime_mmio_catch_up();

    const tova::TovaBus& bus = *ctx.bus;
    sections.push_back({kTagCpu, cpu_payload()});
    sections.push_back({kTagBus, payload_of(bus)});
    sections.push_back({kTagIo, payload_of(bus.io)});
    sections.push_back({kTagAudio, payload_of(bus.audio)});
    sections.push_back({kTagSave, payload_of(bus.save)});
    sections.push_back({kTagPpu, payload_of(*ctx.ppu)});
    sections.push_back({kTagMeta, meta_payload(ctx)});
    if (with_mods) sections.push_back({kTagMods, std::move(mods)});
    return write_container(ctx.rom_sha1, sections, out, error);
}

bool load_state_bytes(const uint8_t* data, uint64_t size, const SnapshotContext& ctx, std::string* error) {
    if (!ctx.bus || !ctx.ppu) return fail(error, "snapshot: bus/ppu not wired");
    ContainerIndex index;
    if (!parse_container(data, size, ctx.rom_sha1, &index, error)) return false;

    for (uint32_t tag : {kTagCpu, kTagBus, kTagIo, kTagAudio, kTagSave, kTagPpu}) {
        if (!index.has(tag)) return fail(error, "snapshot: missing required section");
    }
    const bool active = registry_active(ctx.mod_registry);
    if (index.version() == 1) {
        if (index.sections().size() != 7 || !index.has(kTagMeta))
            return fail(error, "snapshot: unsupported legacy v1 section catalog");
        if (active) return fail(error, "snapshot: legacy v1 has no MODS migration for active mod catalog");
    }
    const bool has_mods = index.has(kTagMods);
    if (active && !has_mods) return fail(error, "snapshot: missing MODS section for active mod catalog");

    if (LoadResult result = check_sections(index, ctx); !result)
        return fail(error, device_message(result.error()));

    ModStateRegistry empty_registry;
    const ModStateRegistry& registry = ctx.mod_registry ? *ctx.mod_registry : empty_registry;
    if (has_mods) {
        SnapshotReader mods = index.reader_for(kTagMods);
        std::string message;
        if (!registry.preflight(mods, &message))
            return fail(error, message.empty() ? "snapshot: MODS preflight failed" : message);
    }

    // Every check passed: from here on nothing refuses the load.
    tova::TovaBus& bus = *ctx.bus;
    apply_cpu_section(index.reader_for(kTagCpu));
    SnapshotReader bus_reader = index.reader_for(kTagBus);
    apply_or_terminate(bus.deserialize(bus_reader));
    SnapshotReader io_reader = index.reader_for(kTagIo);
    apply_or_terminate(bus.io.deserialize(io_reader));
    SnapshotReader audio_reader = index.reader_for(kTagAudio);
    apply_or_terminate(bus.audio.deserialize(audio_reader));
    SnapshotReader save_reader = index.reader_for(kTagSave);
    apply_or_terminate(bus.save.deserialize(save_reader));
    SnapshotReader ppu_reader = index.reader_for(kTagPpu);
    apply_or_terminate(ctx.ppu->deserialize(ppu_reader));
    if (index.has(kTagMeta)) apply_meta_section(index.reader_for(kTagMeta), ctx);
    if (has_mods && active) {
        SnapshotReader mods = index.reader_for(kTagMods);
        std::string message;
        if (!registry.restore(mods, &message)) terminate_after_partial_apply(message);
    }

    // Cycles the runtime had not yet given to the devices, and DMA stall cycles, belong to the abandoned
    // timeline; the next device event is the loaded units' own.
    g_pending_cycles = 0;
    bus.io.dma_stall_cycles = 0;
    refresh_horizon();
    return true;
}

bool save_state_with_steps(const char* path, const SnapshotContext& ctx, std::string* error,
                           const WriteStepHook& hook) {
    std::vector<uint8_t> bytes;
    if (!save_state_bytes(&bytes, ctx, error)) return false;
    const std::string target = path ? path : "";
    if (target.empty()) return fail(error, "snapshot: cannot open for write: " + target);
    const std::filesystem::path final_path(target);
    const std::filesystem::path temporary(target + ".tmp");
    std::error_code ignored;

    switch (write_whole_file(temporary, bytes.data(), bytes.size())) {
    case WholeFileWrite::kOpenFailed:
        return fail(error, "snapshot: cannot open for write: " + target);
    case WholeFileWrite::kWriteFailed:
        std::filesystem::remove(temporary, ignored);
        return fail(error, "snapshot: write failed: " + target);
    case WholeFileWrite::kWritten:
        break;
    }
    if (hook) hook(WriteStep::kTemporaryWritten);
    if (!platform::sync_file_to_storage(temporary, nullptr)) {
        std::filesystem::remove(temporary, ignored);
        return fail(error, "snapshot: write failed: " + target);
    }
    if (hook) hook(WriteStep::kTemporaryFlushed);
    std::error_code renamed;
    std::filesystem::rename(temporary, final_path, renamed);
    if (renamed) {
        std::filesystem::remove(temporary, ignored);
        return fail(error, "snapshot: cannot replace: " + target);
    }
    if (hook) hook(WriteStep::kReplaced);
    return true;
}

bool save_state(const char* path, const SnapshotContext& ctx, std::string* error) {
    return save_state_with_steps(path, ctx, error, WriteStepHook());
}

bool load_state(const char* path, const SnapshotContext& ctx, std::string* error) {
    const std::string source = path ? path : "";
    std::error_code status_error;
    if (source.empty() || std::filesystem::is_directory(source, status_error))
        return fail(error, "snapshot: cannot open for read: " + source);
    std::ifstream in(source, std::ios::binary | std::ios::ate);
    if (!in) return fail(error, "snapshot: cannot open for read: " + source);
    const std::streamoff end = in.tellg();
    if (end <= 0) return fail(error, "snapshot: empty/unreadable: " + source);
    if (static_cast<uint64_t>(end) > kMaxSnapshotFileSize)
        return fail(error, "snapshot: file too large: " + source);
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), end);
    if (!in || in.gcount() != end) return fail(error, "snapshot: read failed: " + source);
    return load_state_bytes(bytes.data(), bytes.size(), ctx, error);
}

} // namespace tovaquarn::debug
