// The frame the shot hit routines share: sprite slot, shot slot (or a second value), y and x kept in
// r4-r7 across their calls and one work register r8 (flash time and path bits), pushed on entry with
// the return address; and the calls every routine makes with that frame.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/guest_routine.h"
#include "game/projectile_hits/hit_common.h"
#include "game/weapon_hits/weapon_hits.h"

namespace tovaquarn::game::weapon_hits {

using namespace projectile_hits;

inline constexpr uint32_t kFrameRegisters = kR4 | kR5 | kR6 | kR7 | kR8;

// Pushes the frame and keeps r0 as an 8-bit slot, r1 as 8 bits (`r1_bits` 8) or 16, r2 and r3 as 16.
inline void enter_frame(uint32_t r1_mask = 0xFF) {
    push(kFrameRegisters | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = reg(1) & r1_mask;
    reg(6) = reg(2) & 0xFFFF;
    reg(7) = reg(3) & 0xFFFF;
    reg(8) = 0;
    cost(5);
}
inline void leave_frame() {
    ret(pop(kFrameRegisters | kPc), false);
}

inline uint32_t shot_record(uint32_t slot) {
    return kProjectileData + slot * kProjectileRecordSize;
}

// The label of this entry (0 a normal entry, kResumeMod a mod's run, unknown addresses from the top).
inline uint32_t shot_label(std::span<const ResumeLabel> list, uint32_t entry) {
    uint32_t label = resume_case(list, routine_entry(entry, true));
    if (label == kResumeUnknown) {
        resume_unknown(entry);
        label = 0;
    }
    return label;
}
// The return address of label `label` (1-based) of `list`.
inline uint32_t at(std::span<const ResumeLabel> list, uint32_t label) {
    return list[label - 1].address;
}

// Calls with the frame's sprite slot in r0.
inline bool call_on_sprite(uint32_t target, uint32_t return_address) {
    reg(0) = reg(4);
    cost(1);
    return call(target, return_address);
}
// A particle effect at the frame's y and x.
inline bool spawn_particle(uint32_t effect, uint32_t return_address) {
    reg(0) = reg(6);
    reg(1) = reg(7);
    reg(2) = effect;
    cost(3);
    return call(kScParticleSpawn, return_address);
}
// The debris routine `target` with a variant and the flash time at the frame's y and x.
inline bool throw_debris(uint32_t target, uint32_t variant, uint32_t flash, uint32_t return_address) {
    reg(0) = variant;
    reg(1) = flash & 0xFF;
    reg(2) = reg(6);
    reg(3) = reg(7);
    cost(4);
    return call(target, return_address);
}
// The freeze of a solid sprite by a shot, without the freezing sound: when its freeze timer is 0
// and the weakness in r0 can freeze it.
inline void freeze_in_place(uint32_t slot, uint32_t weakness) {
    const uint32_t record = sprite_record(slot);
    cost(2);
    if (weakness & 0x40) freeze_sprite(record);
}
// Removes the frame's shot (r5): its status byte becomes 0.
inline void remove_shot() {
    store8(shot_record(reg(5)) + kProjStatus, 0);
    cost(2);
}

} // namespace tovaquarn::game::weapon_hits
