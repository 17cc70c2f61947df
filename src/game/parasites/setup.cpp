// Set-up of a parasite: its first pose by sprite id, the kind choice (by class, mode and, for
// killed enemies and spawned parasites, a weighted draw against the stats entry's chances and the
// player's refill state), and the common fields every parasite starts with.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

// Kind choice words.
constexpr uint32_t kMode2ByteWord = 0x0806181C;
constexpr uint32_t kDrawFirstByteWord = 0x08061884;
constexpr uint32_t kDrawSecondByteWord = 0x08061888;
constexpr uint32_t kStatsTableWord = 0x0806188C;
constexpr uint32_t kStatsEntrySize = 14;
// Animation of each place that gives a kind: kind 16 of mode 2; kind 17; kind 16 and kind 15 of the
// draw's missile and energy bands; kind 15 of class 0x30 and of modes 0 and 2; kind 18.
constexpr uint32_t kAnimMode2Kind16Word = 0x08061820;
constexpr uint32_t kAnimKind17Word = 0x08061890;
constexpr uint32_t kAnimBandKind16Word = 0x080618DC;
constexpr uint32_t kAnimBandKind15Word = 0x080618F4;
constexpr uint32_t kAnimKind15Word = 0x08061914;
constexpr uint32_t kAnimKind18Word = 0x08061928;

// Set-up words.
constexpr uint32_t kId64DrawOrderByteWord = 0x080619AC;
constexpr uint32_t kId52MaskWord = 0x080619DC;
constexpr uint32_t kId50MaskWord = 0x08061A38;
constexpr uint32_t kId50MosaicValueWord = 0x08061A3C;
constexpr uint32_t kId50MosaicTableWord = 0x08061A40;
constexpr uint32_t kId50DrawOrderByteWord = 0x08061A44;
constexpr uint32_t kCommonMaskWord = 0x08061B0C;
constexpr uint32_t kHitboxWord = 0x08061B10;
constexpr uint32_t kPriorityRecordWord = 0x08061B14;
constexpr uint32_t kUpMaskWord = 0x08061B1C;

void give_kind(uint32_t kind, uint32_t animation_word) {
    store8(kCurrentSprite + kKind, kind);
    store32(kCurrentSprite + kAnimation, pool_word(animation_word));
    cost(3);
}

void remove_current() {
    store16(kCurrentSprite + kStatus, 0);
    cost(1);
}

// Draw order 1 when bit 0 of the byte is set, else 16.
void draw_order_from(uint32_t byte_word) {
    const uint32_t byte = load8(pool_word(byte_word));
    store8(kCurrentSprite + kDrawOrder, (byte & 1) ? 1 : 16);
    cost(4);
}

} // namespace

// Pose 0x5C with a 22-frame mosaic phase and a random hover phase.
void gf_QParasiteStartAppearing() {
    if (routine_entry(kStartAppearing, true) == kModPerformed) return;
    const uint32_t cs = kCurrentSprite;
    const uint32_t status = load16(cs + kStatus) | kStatusMosaic;
    store16(cs + kTimer, 22);
    const uint32_t value = table_half(pool_word(kAppearMosaicTableWord), 22);
    store16(pool_word(kAppearMosaicValueWord), value);
    store16(cs + kStatus, status & pool_word(kAppearMaskWord) & 0xFFFF);
    store8(cs + kPose, kPoseIdle);
    const uint32_t hover = (load8(pool_word(kAppearHoverByteWord)) & 0x3F) * 4;
    store8(cs + kSpeedX, hover);
    store8(cs + kSpeedY, hover);
    cost(12);
    ret(lr(), true);
}

void gf_QParasiteChooseKind() {
    switch (resume_case(kChooseKindResume, routine_entry(kChooseKind, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterMode2Check:
        goto after_mode2_check;
    case kAfterMissileBandCheck:
        goto after_missile_check;
    case kAfterEnergyBandCheck:
        goto after_energy_check;
    default:
        resume_unknown(kChooseKind);
        break;
    }
    push(kLr);
    {
        const uint32_t mode = reg(0) & 0xFF;
        const uint32_t index = reg(1) & 0xFF;
        const uint32_t cls = load8(kCurrentSprite + kRoomEntryByte) & 0xF0;
        cost(4);
        if (cls == 0x30) {
            give_kind(15, kAnimKind15Word);
        } else if (cls == 0x40) {
            give_kind(18, kAnimKind18Word);
        } else if (cls != 0x20) {
            remove_current();
        } else if (mode == 2) {
            const uint32_t byte = load8(pool_word(kMode2ByteWord));
            cost(2);
            if (byte <= 4) {
                give_kind(16, kAnimMode2Kind16Word);
            } else {
                if (!call(kCheckEnergyFullAndMissilesNotFull, kChooseKindResume[0].address)) return;
                goto after_mode2_check;
            }
        } else if (mode == 1) {
            const uint32_t first = load8(pool_word(kDrawFirstByteWord));
            const uint32_t second = load8(pool_word(kDrawSecondByteWord));
            const uint32_t draw = ((first & 3) << 8 | second) + 1;
            const uint32_t entry = pool_word(kStatsTableWord) + index * kStatsEntrySize;
            const uint32_t energy = load16(entry + 8);
            const uint32_t missile = load16(entry + 10);
            const uint32_t full = load16(entry + 12);
            uint32_t upper = 1024;
            cost(12);
            if (full != 0) {
                const uint32_t lower = (1024 - full) & 0xFFFF;
                if (draw > lower) {
                    give_kind(17, kAnimKind17Word);
                    goto done;
                }
                upper = lower;
            }
            if (missile != 0) {
                const uint32_t lower = (upper - missile) & 0xFFFF;
                cost(3);
                if (lower < draw && draw <= upper) {
                    if (!call(kCheckMissilesFullAndEnergyNotFull, kChooseKindResume[1].address)) return;
                    goto after_missile_check;
                }
                upper = lower;
            }
            cost(2);
            if (energy == 0 || draw > upper) {
                remove_current();
            } else {
                if (!call(kCheckEnergyFullAndMissilesNotFull, kChooseKindResume[2].address)) return;
                goto after_energy_check;
            }
        } else {
            give_kind(15, kAnimKind15Word);
        }
    }
    goto done;
after_mode2_check:
    if (reg(0) != 0)
        give_kind(16, kAnimMode2Kind16Word);
    else
        give_kind(15, kAnimKind15Word);
    goto done;
after_missile_check:
    if (reg(0) != 0)
        give_kind(15, kAnimBandKind15Word);
    else
        give_kind(16, kAnimBandKind16Word);
    goto done;
after_energy_check:
    if (reg(0) != 0)
        give_kind(16, kAnimBandKind16Word);
    else
        give_kind(15, kAnimBandKind15Word);
done:
    ret(pop(kPc), false);
}

void gf_QParasiteSetUp() {
    switch (resume_case(kSetUpResume, routine_entry(kSetUp, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterKind64:
        goto after_kind_64;
    case kAfterKind52:
        goto common;
    case kAfterAppearSpawned:
        goto after_appear_spawned;
    case kAfterKindSpawned:
        goto common;
    case kAfterAppearEnemy:
        goto after_appear_enemy;
    case kAfterKindEnemy:
        goto after_kind_enemy;
    case kAfterKind50:
        goto after_kind_50;
    case kAfterFacing:
        goto done;
    default:
        resume_unknown(kSetUp);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        cost(2);
        if (load8(cs + kProperties) & kPropertySecondary) {
            remove_current();
            goto done;
        }
        const uint32_t id = load8(cs + kSpriteId);
        cost(3);
        if (id == 50) {
            store16(cs + kStatus, ((load16(cs + kStatus) & pool_word(kId50MaskWord)) | kStatusMosaic) & 0xFFFF);
            store16(cs + kTimer, 44);
            const uint32_t value = table_half(pool_word(kId50MosaicTableWord), 44);
            store16(pool_word(kId50MosaicValueWord), value);
            store8(cs + kPose, kPoseIdle);
            store16(cs + kWork, 0);
            store8(cs + kBrakeX, 0);
            store8(cs + kSpeedX, 1);
            store8(cs + kBrakeY, 0);
            store8(cs + kSpeedY, 1);
            reg(0) = 2;
            reg(1) = 0;
            cost(14);
            if (!call(kChooseKind, kSetUpResume[6].address)) return;
            goto after_kind_50;
        }
        if (id == 52 || id == 54) {
            store16(cs + kStatus, load16(cs + kStatus) & pool_word(kId52MaskWord) & 0xFFFF);
            store8(cs + kPose, kPoseIdle);
            store8(cs + kSpeedX, 1);
            store8(cs + kSpeedY, 1);
            reg(0) = 0;
            reg(1) = 0;
            cost(8);
            if (!call(kChooseKind, kSetUpResume[1].address)) return;
            goto common;
        }
        if (id == 64) {
            store8(cs + kPose, kPoseIdle);
            store8(cs + kSpeedX, 1);
            store8(cs + kSpeedY, 1);
            reg(0) = 0;
            reg(1) = 0;
            cost(6);
            if (!call(kChooseKind, kSetUpResume[0].address)) return;
            goto after_kind_64;
        }
        if (id == 56 || id == 185) {
            if (!call(kStartAppearing, kSetUpResume[2].address)) return;
            goto after_appear_spawned;
        }
        if (!call(kStartAppearing, kSetUpResume[4].address)) return;
        goto after_appear_enemy;
    }
after_kind_50:
    draw_order_from(kId50DrawOrderByteWord);
    goto common;
after_kind_64:
    draw_order_from(kId64DrawOrderByteWord);
    goto common;
after_appear_spawned:
    reg(0) = 1;
    reg(1) = load8(kCurrentSprite + kPartNumber);
    cost(3);
    if (!call(kChooseKind, kSetUpResume[3].address)) return;
    goto common;
after_appear_enemy:
    reg(0) = 1;
    reg(1) = load8(kCurrentSprite + kSpriteId);
    cost(3);
    if (!call(kChooseKind, kSetUpResume[5].address)) return;
after_kind_enemy:
    store8(kCurrentSprite + kSpriteId, kFreeParasiteId);
    cost(2);
common:
    {
        const uint32_t cs = kCurrentSprite;
        store8(cs + kStun, 0);
        store8(cs + kIgnoreContact, 1);
        store8(cs + kProperties, load8(cs + kProperties) & 0xFD);
        const uint32_t status = load16(cs + kStatus) & pool_word(kCommonMaskWord);
        store8(cs + kAnimationCounter, 0);
        store16(cs + kAnimationFrame, 0);
        store8(cs + kDrawDistanceTop, 16);
        store8(cs + kDrawDistanceBottom, 16);
        store8(cs + kDrawDistanceHorizontal, 16);
        const uint32_t edge = pool_word(kHitboxWord) & 0xFFFF;
        store16(cs + kHitboxTop, edge);
        store16(cs + kHitboxBottom, 36);
        store16(cs + kHitboxLeft, edge);
        store16(cs + kHitboxRight, 36);
        store16(cs + kHealth, 1);
        store16(cs + kStatus, (status | kStatusParasite) & 0xFFFF);
        const uint32_t priority = load8(pool_word(kPriorityRecordWord) + 10) & 3;
        store8(cs + kPriority, priority);
        store8(cs + kPaletteOffset, 0);
        store8(cs + kBrakeY, 0);
        store8(cs + kBrakeX, 0);
        const int32_t player_y = static_cast<int32_t>(load16(kRavikData + kRavikY));
        const int32_t player_top = static_cast<int16_t>(load16(kRavikData + kRavikHitboxTop));
        const int32_t y = static_cast<int32_t>(load16(cs + kY));
        cost(30);
        if (y <= player_y + player_top)
            store16(cs + kStatus, load16(cs + kStatus) | kStatusDown);
        else
            store16(cs + kStatus, load16(cs + kStatus) & pool_word(kUpMaskWord) & 0xFFFF);
        if (!call(kFaceRavikDirection, kSetUpResume[7].address)) return;
    }
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
