// Each firmware topic's registration records (one file per topic in src/firmware), merged in
// address order by firmware_routines().
#pragma once

#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::firmware {

std::span<const GuestRoutine> frame_routines();       // vectors, reset entry, service and interrupt entries
std::span<const GuestRoutine> halt_routines();        // halts, stop and interrupt waits
std::span<const GuestRoutine> reset_routines();       // hard and soft reset
std::span<const GuestRoutine> arithmetic_routines();  // division, square root, checksum, arctangents
std::span<const GuestRoutine> clear_routines();       // memory and register clearing
std::span<const GuestRoutine> copy_routines();        // copy or fill, fast copy or fill, source check
std::span<const GuestRoutine> affine_routines();      // background and sprite rotation set-up
std::span<const GuestRoutine> unpack_routines();      // bit unpacking
std::span<const GuestRoutine> huffman_routines();     // Huffman decoding
std::span<const GuestRoutine> lz77_routines();        // LZ77 decoding
std::span<const GuestRoutine> filter_routines();      // run-length and difference filters
std::span<const GuestRoutine> veneer_routines();      // call-through-register, Thumb veneers, zero tail
std::span<const GuestRoutine> mode_switch_routines(); // mode-switch screen, boot interrupt handler
std::span<const GuestRoutine> cartridge_header_routines(); // header copy and checksum test
std::span<const GuestRoutine> boot_display_routines();     // start-up display helpers
std::span<const GuestRoutine> sound_bias_routines();       // sound bias service
std::span<const GuestRoutine> boot_graphics_routines();    // boot screen graphics and cartridge logo
std::span<const GuestRoutine> startup_intro_routines();    // start-up intro with its flying objects

} // namespace tovaquarn::firmware
