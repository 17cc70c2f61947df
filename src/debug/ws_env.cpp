// Environment settings, direct guest-memory reads and report writing for the extended-view diagnostics.
#include "debug/ws_env.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "hw/bus.h"
#include "platform/durable_file.h"

namespace tovaquarn {

namespace {

constexpr uint32_t kEwramBase = 0x02000000u;
constexpr uint32_t kIwramBase = 0x03000000u;
constexpr uint32_t kVramBase = 0x06000000u;

// Pointer to `size` bytes at `address` inside [base, base + region_size), or null.
const uint8_t* inside(const uint8_t* data, uint32_t base, uint32_t region_size, uint32_t address, uint32_t size) {
    if (address < base) return nullptr;
    const uint64_t offset = static_cast<uint64_t>(address) - base;
    if (offset + size > region_size) return nullptr;
    return data + offset;
}

} // namespace

WsEnvLookup ws_process_env() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

uint32_t ws_env_u32(const WsEnvLookup& env, const char* name, const char* tag) {
    const char* text = env ? env(name) : nullptr;
    if (text == nullptr || text[0] == '\0') return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFull) {
        std::fprintf(stderr, "%s WARNING: %s=\"%s\" is not a 32-bit unsigned number; taken as 0\n", tag, name,
                     text);
        return 0;
    }
    return static_cast<uint32_t>(value);
}

bool ws_env_flag(const WsEnvLookup& env, const char* name) {
    const char* text = env ? env(name) : nullptr;
    return text != nullptr && text[0] != '\0' && text[0] != '0';
}

std::string ws_env_text(const WsEnvLookup& env, const char* name) {
    const char* text = env ? env(name) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

uint16_t ws_read16(const tova::TovaBus& bus, uint32_t address) {
    const uint8_t* p = inside(bus.ewram.data(), kEwramBase, bus.ewram.size(), address, 2);
    if (p == nullptr) p = inside(bus.iwram.data(), kIwramBase, bus.iwram.size(), address, 2);
    if (p == nullptr) p = inside(bus.vram.data(), kVramBase, bus.vram.size(), address, 2);
    return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t ws_read32(const tova::TovaBus& bus, uint32_t address) {
    return ws_read16(bus, address) | static_cast<uint32_t>(ws_read16(bus, address + 2)) << 16;
}

uint32_t ws_read32_iwram(const tova::TovaBus& bus, uint32_t address) {
    const uint8_t* p = inside(bus.iwram.data(), kIwramBase, bus.iwram.size(), address, 4);
    if (p == nullptr) return 0;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ws_read16_iwram(const tova::TovaBus& bus, uint32_t address) {
    const uint8_t* p = inside(bus.iwram.data(), kIwramBase, bus.iwram.size(), address, 2);
    return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint16_t ws_io16(const uint8_t* io, uint32_t offset) {
    return static_cast<uint16_t>(io[offset] | io[offset + 1] << 8);
}

int32_t ws_floor_div(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int32_t ws_mod(int32_t a, int32_t b) {
    const int32_t m = a % b;
    return m < 0 ? m + b : m;
}

bool ws_write_report(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    const platform::WriteOutcome outcome =
        platform::write_file_synced(temporary, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!outcome.ok()) {
        if (outcome.failed_step != platform::WriteStep::Open) std::remove(temporary.c_str());
        return false;
    }
    if (!platform::rename_over(temporary, path, nullptr)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void ws_appendf(std::string& out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    out.append(big.data(), static_cast<size_t>(n));
}

} // namespace tovaquarn
