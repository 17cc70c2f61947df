// The graphics loaded at room load: the equipped beam's tiles and palette, the equipped missile
// kind's tiles, by direct DMA register writes, then the projectile table emptied unless kept.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

// One transfer: source, destination and control written in this order to the register block, then
// the control register read back once.
void dma_transfer(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    load32(block + 8);
    cost(4);
}

// Index of the first bit of `byte` found among `bits` (tested in order), or `count` when none is set.
uint32_t first_bit(uint32_t byte, const uint32_t* bits, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        cost(2);
        if (byte & bits[i]) return i;
    }
    return count;
}

// A transfer whose source and destination come from the words `source_word` and
// `destination_word` (read in this order).
void dma_words(uint32_t block, uint32_t source_word, uint32_t destination_word, uint32_t control) {
    const uint32_t source = pool_word(source_word);
    const uint32_t destination = pool_word(destination_word);
    dma_transfer(block, source, destination, control);
}

} // namespace

void gf_ProjectileLoadBeamGraphics() {
    if (routine_entry(kProjectileLoadBeamGraphics, true) == kModPerformed) return;
    static constexpr uint32_t kBeamBits[] = {0x10, 0x08, 0x04, 0x02, 0x01}; // ice, wave, plasma, wide, charge
    const uint32_t beams = load8(pool_word(kBeamEquipmentWord) + kEquipmentBeams);
    const uint32_t row = kBeamRowWords[first_bit(beams, kBeamBits, 5)]; // 5: the normal beam's row
    const uint32_t block = pool_word(row);
    const uint32_t control = pool_word(row + 12);
    dma_words(block, row + 4, row + 8, control);
    dma_words(block, row + 16, row + 20, control);
    dma_words(block, row + 24, kBeamPaletteDestinationWord, pool_word(kBeamPaletteControlWord));
    ret(lr(), true);
}

void gf_ProjectileLoadMissileGraphics() {
    if (routine_entry(kProjectileLoadMissileGraphics, true) == kModPerformed) return;
    static constexpr uint32_t kMissileBits[] = {0x08, 0x04, 0x02, 0x01}; // diffusion, ice, super, normal
    const uint32_t missiles = load8(pool_word(kMissileEquipmentWord) + kEquipmentMissiles);
    const uint32_t kind = first_bit(missiles, kMissileBits, 4);
    if (kind < 4) {
        const uint32_t row = kMissileRowWords[kind];
        const uint32_t block = pool_word(row);
        const uint32_t control = pool_word(row + 12);
        dma_words(block, row + 4, row + 8, control);
        dma_words(block, row + 16, kMissileBottomDestinationWord, control);
    }
    ret(lr(), true);
}

void gf_ProjectileCallLoadGraphicsAndClearProjectiles() {
    switch (
        resume_case(kResumeLoadList, routine_entry(kProjectileCallLoadGraphicsAndClearProjectiles, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_beam;
    case 2:
        goto after_missile;
    default:
        resume_unknown(kProjectileCallLoadGraphicsAndClearProjectiles);
        break;
    }
    push(kLr);
    if (!call(kProjectileLoadBeamGraphics, kResumeLoad[0])) return;
after_beam:
    if (!call(kProjectileLoadMissileGraphics, kResumeLoad[1])) return;
after_missile:
    cost(3);
    if (load8(pool_word(kKeepFlagWord)) == 0) {
        const uint32_t table = pool_word(kClearTableWord);
        for (uint32_t slot = kSlotCount; slot-- > 0;) {
            store8(table + kRecordSize * slot + kPrjStatus, 0);
            cost(3);
        }
    }
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
