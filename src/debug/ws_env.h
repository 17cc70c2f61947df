// Environment settings and guest-memory reads shared by the two extended-view diagnostics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tova {
class TovaBus;
}

namespace tovaquarn {

// Looks up an environment variable by name; null when it is not set.
using WsEnvLookup = std::function<const char*(const char*)>;

// The process environment (std::getenv).
WsEnvLookup ws_process_env();

// Unsigned number in `name` (decimal, "0x" hexadecimal or leading-zero octal); 0 when missing or empty.
// A value that is not a whole number or does not fit 32 bits counts as 0, with a warning on standard
// error under `tag`.
uint32_t ws_env_u32(const WsEnvLookup& env, const char* name, const char* tag);

// True when `name` is set and its first character is neither missing nor '0'.
bool ws_env_flag(const WsEnvLookup& env, const char* name);

// `name` as text; empty when missing.
std::string ws_env_text(const WsEnvLookup& env, const char* name);

// Little-endian halfword at `address` when both bytes lie in external work RAM, internal RAM or video RAM;
// 0 otherwise.
uint16_t ws_read16(const tova::TovaBus& bus, uint32_t address);
// Halfword at `address` plus the halfword at address + 2 shifted up by 16, each under ws_read16's rule.
uint32_t ws_read32(const tova::TovaBus& bus, uint32_t address);
// Little-endian u32 when all four bytes lie in internal RAM; 0 otherwise.
uint32_t ws_read32_iwram(const tova::TovaBus& bus, uint32_t address);
// Little-endian u16 when both bytes lie in internal RAM; 0 otherwise.
uint16_t ws_read16_iwram(const tova::TovaBus& bus, uint32_t address);
// I/O register halfword at byte offset `offset` of the register block.
uint16_t ws_io16(const uint8_t* io, uint32_t offset);

// Floor of a / b for b > 0 (also for negative a).
int32_t ws_floor_div(int32_t a, int32_t b);
// a modulo b in 0..b-1 for b > 0.
int32_t ws_mod(int32_t a, int32_t b);

// Writes `text` to `path` through "<path>.tmp" and a rename, so a reader never sees half a report. False
// (and no file at `path` changed) when either step fails; the temporary file is removed then.
bool ws_write_report(const std::string& path, const std::string& text);

// Appends printf-formatted text to `out`.
void ws_appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace tovaquarn
