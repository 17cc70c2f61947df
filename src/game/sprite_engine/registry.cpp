// The registration array of the sprite engine.
#include <array>

#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{
        kSpriteUpdateRandomNumber, 1, gf_SpriteUpdateRandomNumber, "gf_SpriteUpdateRandomNumber", {}},
    GuestRoutine{kSpriteUpdate, 1, gf_SpriteUpdate, "gf_SpriteUpdate", kUpdateResume},
    GuestRoutine{kSpriteUpdateAnimation, 1, gf_SpriteUpdateAnimation, "gf_SpriteUpdateAnimation", {}},
    GuestRoutine{kSpriteDrawAllHighPriority, 1, gf_SpriteDrawAllHighPriority, "gf_SpriteDrawAllHighPriority",
                 kHighPassResume},
    GuestRoutine{kSpriteDrawAll, 1, gf_SpriteDrawAll, "gf_SpriteDrawAll", kPassResume},
    GuestRoutine{kSpriteDrawAllLowPriority, 1, gf_SpriteDrawAllLowPriority, "gf_SpriteDrawAllLowPriority",
                 kLowPassResume},
    GuestRoutine{kSpriteDraw, 1, gf_SpriteDraw, "gf_SpriteDraw", kDrawResume},
    GuestRoutine{kSpriteCheckOnScreen, 1, gf_SpriteCheckOnScreen, "gf_SpriteCheckOnScreen", {}},
    GuestRoutine{kSpriteLoadAllData, 1, gf_SpriteLoadAllData, "gf_SpriteLoadAllData", kLoadAllResume},
    GuestRoutine{kSpriteLoadSpriteset, 1, gf_SpriteLoadSpriteset, "gf_SpriteLoadSpriteset", {}},
    GuestRoutine{kSpriteLoadGfx, 1, gf_SpriteLoadGfx, "gf_SpriteLoadGfx", {}},
    GuestRoutine{kSpriteLoadPal, 1, gf_SpriteLoadPal, "gf_SpriteLoadPal", {}},
    GuestRoutine{kSpriteClearData, 1, gf_SpriteClearData, "gf_SpriteClearData", {}},
    GuestRoutine{kSpriteLoadRoomSprites, 1, gf_SpriteLoadRoomSprites, "gf_SpriteLoadRoomSprites",
                 kLoadRoomSpritesResume},
    GuestRoutine{kSpriteInitPrimary, 1, gf_SpriteInitPrimary, "gf_SpriteInitPrimary", {}},
    GuestRoutine{kSpriteSpawnSecondary, 1, gf_SpriteSpawnSecondary, "gf_SpriteSpawnSecondary", {}},
    GuestRoutine{kSpriteSpawnPrimary, 1, gf_SpriteSpawnPrimary, "gf_SpriteSpawnPrimary", {}},
    GuestRoutine{kSpriteSpawnNewQParasite, 1, gf_SpriteSpawnNewQParasite, "gf_SpriteSpawnNewQParasite", {}},
};

} // namespace

std::span<const GuestRoutine> sprite_engine_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
