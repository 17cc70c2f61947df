// The player's records put into their starting state when play loads, as three flag bytes allow,
// a weapon charge under way kept as a full one.
#include "game/common/guest_routine.h"
#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

using namespace player_graphics;

namespace {

constexpr uint32_t kRecordSSize = 12, kRecordMHalf = 16, kRecordLSize = 36, kRecordKSize = 16,
                   kRecordESize = 16, kRecordTSize = 12;
constexpr uint32_t kFullBeamCharge = 64, kFullMissileCharge = 128, kChargeUnderWay = 15;

uint32_t word(uint32_t index) {
    return pool_word(init_word(index));
}

// Word-by-word copy of `size` bytes (the records are word-aligned).
void copy_words(uint32_t destination, uint32_t source, uint32_t size) {
    for (uint32_t offset = 0; offset < size; offset += 4) {
        store32(destination + offset, load32(source + offset));
        cost(2);
    }
}

// The record whose word is `destination_word` from the one whose word is `source_word` (the
// destination's word read first).
void copy_record(uint32_t destination_word, uint32_t source_word, uint32_t size) {
    const uint32_t destination = word(destination_word);
    const uint32_t source = word(source_word);
    copy_words(destination, source, size);
}

void clear_record_m() {
    const uint32_t m = word(kIWRecordM);
    const uint32_t block = word(kIWSharedBlock);
    copy_words(m, block, kRecordMHalf);
    copy_words(m + kRecordMHalf, block, kRecordMHalf);
}

} // namespace

void gf_RavikInit() {
    switch (resume_case(kResumeInitList, routine_entry(kRavikInit, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_graphics_clear;
    default:
        resume_unknown(kRavikInit);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(word(kIWFlag1)) == 0) {
        cost(3);
        if (load8(word(kIWFlag2)) == 0) {
            const uint32_t missile_charge = word(kIWRecordM) + kMissileChargeField;
            const bool missile_under_way = load8(missile_charge) > kChargeUnderWay;
            copy_record(kIWRecordS, kIWSharedBlock, kRecordSSize);
            clear_record_m();
            cost(3);
            if (missile_under_way) store8(word(kIWRecordM) + kMissileChargeField, kFullMissileCharge);
            const uint32_t beam_charge = word(kIWRavikData) + kRavikCharge;
            cost(3);
            if (load8(beam_charge) > kChargeUnderWay) store8(beam_charge, kFullBeamCharge);
        }
        store16(word(kIWV1), 0);
        store8(word(kIWV2), 0);
        copy_record(kIWRecordL, kIWSharedBlock, kRecordLSize);
        store8(word(kIWV3), 0);
        copy_record(kIWRecordK, kIWSharedBlock, kRecordKSize);
    }
    cost(4);
    if (load8(word(kIWFlag3)) != 0) return ret(pop(kPc), false);
    cost(2);
    if (load8(word(kIWFlag2)) != 0) return ret(pop(kPc), false);
    copy_record(kIWRecordE, kIWDefaultsE, kRecordESize);
    copy_record(kIWRavikData, kIWDefaultsRavik, kRavikSize);
    reg(0) = word(kIWGraphicsInfo);
    reg(1) = word(kIWSharedBlock);
    reg(2) = kGraphicsInfoSize;
    cost(3);
    if (!call(kGfxMemoryCopy, kResumeInit[0])) return;
after_graphics_clear:
    copy_record(kIWRecordT, kIWSharedBlock, kRecordTSize);
    clear_record_m();
    copy_record(kIWRecordL, kIWSharedBlock, kRecordLSize);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
