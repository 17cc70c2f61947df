// Absorption of a parasite by the player: the start (the being-absorbed pose, drawn scaled), the
// reward by the parasite's kind (refill, particle, palette flash, sound), the per-frame shrinking,
// and the pull toward the player's body with a half-the-distance ease-in.
#include "game/common/guest_routine.h"
#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

// The player graphics record whose byte +3 is the absorb palette countdown.
constexpr uint32_t kGraphicsRecordWord = 0x08061670;
constexpr uint32_t kAbsorbPaletteCountdown = 3;
constexpr uint32_t kAbsorbSound = 146;

// The being-absorbed state's word of the current sprite.
constexpr uint32_t kBeingAbsorbedSpriteWord = 0x08061DA0;
// The pull's words: the sprite and the player for the horizontal step; the player for the aim
// point in a roll-ball pose and in any other pose; the sprite for the upward and the downward step.
constexpr uint32_t kPullSpriteWord = 0x080624E0;
constexpr uint32_t kPullPlayerWord = 0x080624E4;
constexpr uint32_t kPullPlayerMorphedWord = 0x08062530;
constexpr uint32_t kPullPlayerStandingWord = 0x0806254C;
constexpr uint32_t kPullSpriteUpWord = 0x08062570;
constexpr uint32_t kPullSpriteDownWord = 0x08062588;

struct Reward {
    uint32_t energy, missiles, power_bombs, effect;
};
constexpr Reward kFullRefill{500, 100, 10, 28}, kMissile{0, 2, 0, 27}, kEnergy{10, 0, 0, 26};

// Half of the distance beyond 8 units between p and q (both already offset by 512).
uint32_t pull_step(uint32_t p, uint32_t q) {
    const uint32_t d = p > q ? p - q : q - p;
    return d > 8 ? (d - 8) >> 1 : 0;
}

} // namespace

void gf_QParasiteStartAbsorption() {
    switch (resume_case(kStartAbsorptionResume, routine_entry(kStartAbsorption, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterReward:
        goto done;
    default:
        resume_unknown(kStartAbsorption);
        break;
    }
    push(kLr);
    {
        const uint32_t cs = kCurrentSprite;
        store8(cs + kPose, kPoseBeingAbsorbed);
        store8(cs + kIgnoreContact, 1);
        store8(cs + kBrakeX, 0);
        store8(cs + kSpeedX, 1);
        store8(cs + kBrakeY, 0);
        store8(cs + kSpeedY, 1);
        store16(cs + kStatus, load16(cs + kStatus) | kStatusRotoscale);
        store8(cs + kRotation, 0);
        store16(cs + kScale, 256);
        store16(cs + kTimer, 20);
        cost(12);
        if (!call(kAbsorb, kStartAbsorptionResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

// The reward; the amounts stay in r4-r6 across the particle call.
void gf_QParasiteAbsorb() {
    switch (resume_case(kAbsorbResume, routine_entry(kAbsorb, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterParticle:
        goto refill;
    case kAfterRefill:
        goto flash;
    case kAfterAbsorbSound:
        goto done;
    default:
        resume_unknown(kAbsorb);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    {
        const uint32_t cs = kCurrentSprite;
        const uint32_t cls = load8(cs + kRoomEntryByte) & 0xF0;
        cost(2);
        if (cls != 0x20) goto done;
        const uint32_t kind = load8(cs + kKind);
        const Reward& reward = kind == 17 ? kFullRefill : kind == 16 ? kMissile : kEnergy;
        reg(4) = reward.energy;
        reg(5) = reward.missiles;
        reg(6) = reward.power_bombs;
        const uint32_t y = load16(kRavikData + kRavikY);
        const int32_t top = static_cast<int16_t>(load16(kRavikData + kRavikHitboxTop));
        const uint32_t x = load16(kRavikData + kRavikX);
        reg(0) = (y + static_cast<uint32_t>(top / 2)) & 0xFFFF;
        reg(1) = x;
        reg(2) = reward.effect;
        cost(10);
        if (!call(kParticleSpawn, kAbsorbResume[0].address)) return;
    }
refill:
    reg(0) = reg(4);
    reg(1) = reg(5);
    reg(2) = reg(6);
    cost(3);
    if (!call(kRefillRavik, kAbsorbResume[1].address)) return;
flash:
    store8(pool_word(kGraphicsRecordWord) + kAbsorbPaletteCountdown, 48);
    reg(0) = kAbsorbSound;
    cost(3);
    if (!call(kSoundPlay, kAbsorbResume[2].address)) return;
done:
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

// Pose 0x5E: untouchable, pulled into the player, shrunk by 8 a frame and removed at 80 or less.
void gf_QParasiteBeingAbsorbed() {
    switch (resume_case(kBeingAbsorbedResume, routine_entry(kBeingAbsorbed, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterPull:
        goto shrink;
    default:
        resume_unknown(kBeingAbsorbed);
        break;
    }
    push(kR4 | kLr);
    reg(4) = pool_word(kBeingAbsorbedSpriteWord);
    store8(reg(4) + kIgnoreContact, 1);
    cost(2);
    if (!call(kMoveIntoPlayer, kBeingAbsorbedResume[0].address)) return;
shrink:
    {
        const uint32_t scale = load16(reg(4) + kScale);
        cost(2);
        if (scale <= 80)
            store16(reg(4) + kStatus, 0);
        else
            store16(reg(4) + kScale, scale - 8);
    }
    ret(pop(kR4 | kPc), false);
}

// One step toward the aim point: the player's x, and 78 units above the player's y (48 in a
// roll-ball pose). r4 holds the sprite's y + 512 across the roll-ball check.
void gf_QParasiteMoveIntoPlayer() {
    switch (resume_case(kMoveIntoPlayerResume, routine_entry(kMoveIntoPlayer, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterMorphedCheck:
        goto vertical;
    default:
        resume_unknown(kMoveIntoPlayer);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t cs = pool_word(kPullSpriteWord);
        const uint32_t ravik = pool_word(kPullPlayerWord);
        const uint32_t x = load16(cs + kX);
        const uint32_t p = (x + 512) & 0xFFFF;
        const uint32_t q = (load16(ravik + kRavikX) + 512) & 0xFFFF;
        const uint32_t step = pull_step(p, q);
        cost(8);
        if (p > q)
            store16(cs + kX, x - step);
        else if (p < q)
            store16(cs + kX, x + step);
        reg(4) = (load16(cs + kY) + 512) & 0xFFFF;
        cost(2);
        if (!call(kCheckRavikMorphed, kMoveIntoPlayerResume[0].address)) return;
    }
vertical:
    {
        uint32_t q;
        if (reg(0) != 0)
            q = (load16(pool_word(kPullPlayerMorphedWord) + kRavikY) + 464) & 0xFFFF;
        else
            q = (load16(pool_word(kPullPlayerStandingWord) + kRavikY) + 434) & 0xFFFF;
        const uint32_t p = reg(4);
        const uint32_t y = (p - 512) & 0xFFFF;
        const uint32_t step = pull_step(p, q);
        cost(8);
        if (p > q)
            store16(pool_word(kPullSpriteUpWord) + kY, y - step);
        else if (p < q)
            store16(pool_word(kPullSpriteDownWord) + kY, y + step);
    }
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
