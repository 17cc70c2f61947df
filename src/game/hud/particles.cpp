// The pool of sixteen particle effects: spawning (the first free slot, else the oldest replaceable
// one), the reset or thinning at room load (with the HUD caches on a fresh load), the graphics load,
// and the per-frame pass (two sweeps, each particle's effect routine, the on-screen test, the drawing
// into the object entries) that ends with the escape countdown.
#include <span>

#include "game/hud/hud_common.h"

namespace tovaquarn::game {

using namespace hud;

void gf_ParticleSpawn() {
    if (routine_entry(kParticleSpawn, true) == kModPerformed) return;
    const uint32_t y = reg(0) & 0xFFFF, x = reg(1) & 0xFFFF, effect = reg(2) & 0xFF;
    uint32_t chosen = kParticleSlots;
    cost(3);
    for (uint32_t slot = 0; slot < kParticleSlots; ++slot) {
        cost(3);
        if (load8(kParticleEffects + slot * kParticleSize + kPtStatus) == 0) {
            chosen = slot;
            break;
        }
    }
    if (chosen == kParticleSlots) {
        // A full pool: the replaceable particle with the greatest age (above 0), the lowest slot first.
        uint32_t best_age = 0;
        for (uint32_t slot = 0; slot < kParticleSlots; ++slot) {
            const uint32_t p = kParticleEffects + slot * kParticleSize;
            cost(4);
            if (load8(p + kPtEffect) > kLastTransientEffect) continue;
            const uint32_t age = load8(p + kPtAge);
            if (age > best_age) {
                best_age = age;
                chosen = slot;
            }
        }
    }
    if (chosen != kParticleSlots) {
        const uint32_t p = kParticleEffects + chosen * kParticleSize;
        store8(p + kPtStatus, 1);
        store16(p + kPtY, y);
        store16(p + kPtX, x);
        store16(p + kPtCounter, 0);
        store8(p + kPtAnimationCounter, 0);
        store8(p + kPtEffect, effect);
        store8(p + kPtStage, 0);
        store8(p + kPtAge, 0);
        cost(2);
    }
    ret(lr(), true);
}

void gf_ParticleLoadGraphics() {
    if (routine_entry(kParticleLoadGraphics, true) == kModPerformed) return;
    dma_words(0x08072D64, 0x08072D68, 0x08072D6C, 0x08072D70);
    ret(lr(), true);
}

// Thinning loop: r4 the slot.
void gf_ParticleResetForRoomLoad() {
    const std::span<const ResumeLabel> list = kResumeResetList;
    switch (label_of(list, kParticleResetForRoomLoad)) {
    case 0:
        break;
    case kResumeMod:
        return;
    default:
        goto after_check;
    }
    push(kR4 | kLr);
    {
        const uint32_t fresh = load8(pool_word(0x08072DA4));
        cost(2);
        if (fresh == 0) {
            const uint32_t pool = pool_word(0x08072E4C);
            for (uint32_t slot = kParticleSlots; slot-- > 0;)
                store8(pool + slot * kParticleSize + kPtStatus, 0);
            for (uint32_t word : {0x08072E2Cu, 0x08072E30u}) {
                const uint32_t digits = pool_word(word);
                for (uint32_t i = 0; i < 4; ++i)
                    store8(digits + i, 9);
            }
            for (uint32_t word : {0x08072E34u, 0x08072E38u}) {
                const uint32_t digits = pool_word(word);
                for (uint32_t i = 0; i < 3; ++i)
                    store8(digits + i, 9);
            }
            store8(pool_word(0x08072E3C), 0);
            store8(pool_word(0x08072E40), 0);
            store8(pool_word(0x08072E44), 3);
            store8(pool_word(0x08072E48), 0);
            cost(20);
            goto done;
        }
        const uint32_t keep = load8(pool_word(0x08072DA8));
        cost(2);
        if (keep != 0) goto done;
        reg(4) = 0;
    }
    for (; reg(4) < kParticleSlots; reg(4) = reg(4) + 1) {
        {
            const uint32_t p = pool_word(0x08072DAC) + reg(4) * kParticleSize;
            const uint32_t effect = load8(p + kPtEffect);
            cost(4);
            if (effect <= kLastTransientEffect) {
                store8(p + kPtStatus, 0);
                continue;
            }
            if (effect != kEscapeTimerEffect) continue;
            if (!call(kScEventCheckOnEscape, list[0].address)) return;
        }
    after_check:
        cost(2);
        if (reg(0) == 0) store8(pool_word(0x08072DAC) + reg(4) * kParticleSize + kPtStatus, 0);
    }
done:
    ret(pop(kR4 | kPc), true);
}

void gf_ParticleCheckOnScreen() {
    if (routine_entry(kParticleCheckOnScreen, true) == kModPerformed) return;
    const uint32_t particle = pool_word(0x08072E6C);
    const uint32_t status = load8(particle + kPtStatus);
    cost(3);
    if (status & 0x40) {
        store8(particle + kPtStatus, status | 0x02);
        ret(lr(), true);
        return;
    }
    const uint32_t camera_y = load16(pool_word(0x08072EE4));
    const uint32_t camera_x = load16(pool_word(0x08072EE8));
    const uint32_t margin = pool_word(0x08072EEC) >> 16;
    const uint32_t y = (load16(particle + kPtY) + 512) & 0xFFFF;
    const uint32_t x = (load16(particle + kPtX) + 512) & 0xFFFF;
    const uint32_t top = (camera_y + 512 + margin) & 0xFFFF, bottom = (camera_y + 512 + 768) & 0xFFFF;
    const uint32_t left = (camera_x + 512 + margin) & 0xFFFF, right = (camera_x + 512 + 1088) & 0xFFFF;
    cost(16);
    if (top < y && y < bottom && left < x && x < right) {
        store8(particle + kPtStatus, status | 0x02);
    } else if (status & 0x10) {
        store8(particle + kPtStatus, status & ~0x02u);
    } else {
        store8(particle + kPtStatus, 0);
    }
    ret(lr(), true);
}

void gf_ParticleDraw() {
    if (routine_entry(kParticleDraw, true) == kModPerformed) return;
    const uint32_t next = load8(pool_word(0x08072F28));
    const uint32_t frame = load32(pool_word(0x08072F2C));
    const uint32_t parts = load16(frame);
    cost(4);
    if (next + parts > 127) {
        ret(lr(), true);
        return;
    }
    const uint32_t particle = pool_word(0x08072F34);
    const uint32_t status = load8(particle + kPtStatus);
    uint32_t sy = load16(particle + kPtY), sx = load16(particle + kPtX);
    cost(4);
    if (!(status & 0x40)) {
        const uint32_t camera_y = load16(pool_word(0x08072F74));
        const uint32_t camera_x = load16(pool_word(0x08072F78));
        sy = ((sy >> 2) - (camera_y >> 2)) & 0xFFFF;
        sx = ((sx >> 2) - (camera_x >> 2)) & 0xFFFF;
        cost(6);
    }
    uint32_t priority = 0;
    if (status & 0x20) priority = load8(pool_word(0x08072F7C)) != 0 ? 1 : 2;
    const uint32_t copies = pool_word(0x08072F30);
    const uint32_t fields = pool_word(0x08072FF0);
    const uint32_t x_mask = pool_word(0x08072FF4);
    const uint32_t other_mask = pool_word(0x08072FF8);
    for (uint32_t k = 0; k < parts; ++k) {
        const uint32_t part = frame + 2 + 6 * k;
        const uint32_t w0 = load16(part), w1 = load16(part + 2), w2 = load16(part + 4);
        const uint32_t copy = copies + (next + k) * 8, entry = fields + (next + k) * 8;
        store16(copy, w0);
        store16(copy + 2, w1);
        store16(copy + 4, w2);
        store8(entry, (w0 + sy) & 0xFF);
        store16(entry + 2, ((w1 & other_mask) | ((w1 + sx) & x_mask)) & 0xFFFF);
        store16(entry + 4, (w2 & ~0x0C00u) | priority << 10);
        cost(12);
    }
    store8(pool_word(0x08072FFC), next + parts);
    cost(2);
    ret(lr(), true);
}

// Frame: r4 the slot, r5 the sweep (0 the first, 1 the second).
void gf_ParticleProcessAll() {
    const std::span<const ResumeLabel> list = kResumeProcessAllList;
    switch (label_of(list, kParticleProcessAll)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_effect;
    case 2:
        goto after_on_screen;
    case 3:
        goto after_draw;
    case 4:
        goto done;
    default:
        break;
    }
    push(kR4 | kR5 | kLr);
    {
        const int32_t mode = static_cast<int16_t>(load16(pool_word(0x080730D4)));
        cost(3);
        if (mode != 2) goto done;
    }
    for (reg(5) = 0; reg(5) < 2; reg(5) = reg(5) + 1) {
        for (reg(4) = 0; reg(4) < kParticleSlots; reg(4) = reg(4) + 1) {
            {
                const uint32_t slot = pool_word(0x080730D8) + reg(4) * kParticleSize;
                const uint32_t status = load8(slot + kPtStatus);
                const uint32_t want = reg(5) == 0 ? 0x05 : 0x01;
                cost(4);
                if ((status & 0x05) != want) continue;
                const uint32_t current = pool_word(0x080730DC);
                for (uint32_t i = 0; i < kParticleSize; i += 4)
                    store32(current + i, load32(slot + i));
                const uint32_t effect = load8(current + kPtEffect);
                reg(0) = load32(pool_word(0x080730E0) + effect * 4);
                cost(3);
                if (!call(kScCallViaR0, list[0].address)) return;
            }
        after_effect : {
            const uint32_t status = load8(pool_word(0x080730DC) + kPtStatus);
            cost(2);
            if (!(status & 0x01)) goto copy_back;
            if (!call(kParticleCheckOnScreen, list[1].address)) return;
        }
        after_on_screen : {
            const uint32_t status = load8(pool_word(0x080730DC) + kPtStatus);
            cost(2);
            if ((status & 0x0A) != 0x02) goto copy_back;
            if (!call(kParticleDraw, list[2].address)) return;
        }
        after_draw:
        copy_back : {
            const uint32_t slot = pool_word(0x080730D8) + reg(4) * kParticleSize;
            const uint32_t current = pool_word(0x080730DC);
            for (uint32_t i = 0; i < kParticleSize; i += 4)
                store32(slot + i, load32(current + i));
            cost(3);
        }
        }
    }
    if (!call(kEscapeUpdate, list[3].address)) return;
done:
    ret(pop(kR4 | kR5 | kPc), true);
}

} // namespace tovaquarn::game
