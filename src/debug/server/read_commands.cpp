// The memory and I/O read commands.
#include "debug/server/read_commands.h"

#include <vector>

#include "debug/server/protocol.h"
#include "hw/bus.h"

namespace tovaquarn::debug {
namespace {

// Reads "addr" and "len" and turns them into an offset into a memory of `size` bytes at `guest_base`;
// false after writing the error reply.
bool window(std::string_view line, std::string& reply, uint64_t guest_base, uint64_t size, uint64_t* offset,
            uint64_t* length) {
    uint64_t address = 0;
    if (!extract_uint(line, "\"addr\"", &address) || !extract_uint(line, "\"len\"", length)) {
        emit_error(reply, "missing addr/len");
        return false;
    }
    *offset = address >= guest_base ? address - guest_base : address;
    if (*offset > size || *length > size || *offset + *length > size) {
        emit_error(reply, "out of range");
        return false;
    }
    return true;
}

void reply_block(std::string& reply, uint64_t base, uint64_t length, const uint8_t* bytes) {
    reply.assign("{\"ok\":true,\"base\":");
    append_format(reply, "%u,\"len\":%llu,\"data\":", static_cast<uint32_t>(base),
                  static_cast<unsigned long long>(length));
    reply.reserve(reply.size() + 2 * length + 3);
    json_emit_hex(reply, bytes, length);
    reply.push_back('}');
}

} // namespace

void cmd_read_region(const uint8_t* memory, size_t size, std::string_view line, std::string& reply,
                     uint32_t guest_base) {
    uint64_t offset = 0;
    uint64_t length = 0;
    if (!window(line, reply, guest_base, size, &offset, &length)) return;
    reply_block(reply, guest_base + offset, length, memory + offset);
}

void cmd_read_io_dynamic(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    constexpr uint32_t kIoBase = 0x04000000;
    uint64_t offset = 0;
    uint64_t length = 0;
    if (!window(line, reply, kIoBase, tova::kIoRegsSize, &offset, &length)) return;
    std::vector<uint8_t> bytes(length);
    for (uint64_t i = 0; i < length; ++i)
        bytes[i] = bus.io.read8(static_cast<uint32_t>(offset + i));
    reply_block(reply, kIoBase + offset, length, bytes.data());
}

} // namespace tovaquarn::debug
