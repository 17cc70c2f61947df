// The sprite engine's step of the room load: the room-state records (unless kept), the slots and
// debris freed, the spriteset, the escape graphics, the location name and the room's sprites, then
// the boss work variables cleared.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kSkipWord = 0x0800F72C;
constexpr uint32_t kKeepWords[] = {0x0800F730, 0x0800F734};
constexpr uint32_t kRoomStateHalfWords[] = {0x0800F738, 0x0800F73C, 0x0800F740, 0x0800F744, 0x0800F748};
constexpr uint32_t kRoomStateByteWords[] = {0x0800F74C, 0x0800F750};
constexpr uint32_t kBossByteWords[] = {0x0800F754, 0x0800F758, 0x0800F75C, 0x0800F760, 0x0800F764};
constexpr uint32_t kBossHalfWord = 0x0800F768;
constexpr uint32_t kClearSpritesWord = 0x0800F964;
constexpr uint32_t kClearDebrisWord = 0x0800F968;

constexpr uint32_t kDebrisRecords = 8, kDebrisSize = 16, kDebrisExists = 11;

} // namespace

void gf_SpriteClearData() {
    if (routine_entry(kSpriteClearData, true) == kModPerformed) return;
    const uint32_t sprites = pool_word(kClearSpritesWord);
    for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
        const uint32_t record = sprites + slot * kSpriteRecordSize;
        store16(record + kStatus, 0);
        store8(record + kStandingContact, 0);
        cost(4);
    }
    const uint32_t debris = pool_word(kClearDebrisWord);
    for (uint32_t n = kDebrisRecords; n-- > 0;) {
        store8(debris + n * kDebrisSize + kDebrisExists, 0);
        cost(3);
    }
    ret(lr(), true);
}

void gf_SpriteLoadAllData() {
    switch (routine_entry(kSpriteLoadAllData, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kLoadAfterClear:
        goto after_clear;
    case kLoadAfterSpriteset:
        goto after_spriteset;
    case kLoadAfterEscape:
        goto after_escape;
    case kLoadAfterLocation:
        goto after_location;
    case kLoadAfterRoomSprites:
        goto after_room_sprites;
    default:
        resume_unknown(kSpriteLoadAllData);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(pool_word(kSkipWord)) != 0) return ret(pop(kPc), false);
    if (load8(pool_word(kKeepWords[0])) == 0 && load8(pool_word(kKeepWords[1])) == 0) {
        for (uint32_t word : kRoomStateHalfWords)
            store16(pool_word(word), 0);
        for (uint32_t word : kRoomStateByteWords)
            store8(pool_word(word), 0);
        cost(16);
    }
    if (!call(kSpriteClearData, kLoadAfterClear)) return;
after_clear:
    if (!call(kSpriteLoadSpriteset, kLoadAfterSpriteset)) return;
after_spriteset:
    if (!call(kEscapeCheckReloadGraphics, kLoadAfterEscape)) return;
after_escape:
    if (!call(kSpriteUtilInitLocationText, kLoadAfterLocation)) return;
after_location:
    if (!call(kSpriteLoadRoomSprites, kLoadAfterRoomSprites)) return;
after_room_sprites:
    for (uint32_t word : kBossByteWords)
        store8(pool_word(word), 0);
    store16(pool_word(kBossHalfWord), 0);
    cost(14);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
