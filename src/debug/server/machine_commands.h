// Debug commands that read the machine as a whole: state hash, video registers, screen image, symbols,
// registers, single step, mapper, sound-driver signatures and run counters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "debug/server/tcp_debug_server.h"

namespace tovaquarn::debug {

// Runs `work` through the Context's machine access (directly when there is none); false with the reason in
// `error` when the machine could not be reached.
bool with_machine_access(const TcpDebugServer::Context& context, const std::function<void()>& work,
                         std::string& error);

// The completed-frame count: `sync_frames` when set, else the video unit's frame counter, else 0.
uint64_t frame_number(const TcpDebugServer::Context& context);
// r0-r15 into `regs` and the status word into *cpsr from `cpu`, else from `interp_cpu`;
// false when the Context has neither.
bool read_registers(const TcpDebugServer::Context& context, uint32_t regs[16], uint32_t* cpsr);

// FNV-1a (offset basis 0x14650fb0739d0383) of `size` bytes, continuing from `hash`.
uint64_t state_fnv1a(const uint8_t* bytes, size_t size, uint64_t hash);

// "state_hash": hashes of the five work and video memories, combined with the guest cycle counter.
void cmd_state_hash(tova::TovaBus& bus, std::string& reply);
// "ppu_state": the video unit's frame counter and the display registers.
void cmd_ppu_state(tova::TovaBus& bus, tova::TovaPpu& ppu, std::string& reply);
// "screenshot": the latched frame, or a whole frame rendered from the memories when none is latched.
void cmd_screenshot(tova::TovaBus& bus, tova::TovaPpu& ppu, std::string& reply);
// "symbol": the code and data symbols at "addr" (names JSON-escaped).
void cmd_symbol(std::string_view line, std::string& reply);
// "registers": r0-r15 and cpsr; "cpu unavailable" without any register source.
void cmd_registers(const TcpDebugServer::Context& context, std::string& reply);
// "step_inst": one `step_inst` call and the registers after it.
void cmd_step_inst(const TcpDebugServer::Context& context, std::string& reply);
// "matrix_state": the cartridge mapper's registers and its 16 page mappings.
void cmd_matrix_state(tova::TovaBus& bus, std::string& reply);
// "sorra_detect": the sound-driver signatures found in the cartridge image.
void cmd_sorra_detect(tova::TovaBus& bus, std::string& reply);
// "counters": the Context's run counters, 0 for each missing one.
void cmd_counters(const TcpDebugServer::Context& context, std::string& reply);

} // namespace tovaquarn::debug
