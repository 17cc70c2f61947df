// The registration array of the sprite contact subsystem.
#include <array>

#include "game/sprite_util_contact/sprite_util_contact.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

constexpr auto kDamageResume = resume_addresses(kResumeDamageList);
constexpr auto kIceBeamResume = resume_addresses(kResumeIceBeamList);
constexpr auto kZodadaResume = resume_addresses(kResumeZodadaList);
constexpr auto kOmegaResume = resume_addresses(kResumeOmegaList);
constexpr auto kSlamResume = resume_addresses(kResumeSlamList);
constexpr auto kZavuroResume = resume_addresses(kResumeZavuroList);
constexpr auto kKnockbackResume = resume_addresses(kResumeKnockbackList);
constexpr auto kLocationResume = resume_addresses(kResumeLocationList);
constexpr auto kContactResume = resume_addresses(kResumeContactList);
constexpr auto kVerticalResume = resume_addresses(kResumeVerticalList);
constexpr auto kSlopesResume = resume_addresses(kResumeSlopesList);
constexpr auto kAlignOriginResume = resume_addresses(kResumeAlignOriginList);
constexpr auto kAlignBottomResume = resume_addresses(kResumeAlignBottomList);
constexpr auto kProbeResume = resume_addresses(kResumeProbeList);
constexpr auto kFallResume = resume_addresses(kResumeFallList);

constexpr std::array kRoutines = {
    GuestRoutine{kInitLocationText, 1, gf_SpriteUtilInitLocationText, "gf_SpriteUtilInitLocationText",
                 kLocationResume},
    GuestRoutine{kTakeDamageFromSprite, 1, gf_SpriteUtilTakeDamageFromSprite,
                 "gf_SpriteUtilTakeDamageFromSprite", kDamageResume},
    GuestRoutine{kTakeDamageFromIceBeam, 1, gf_SpriteUtilTakeDamageFromVexaIceBeamWithoutAegis,
                 "gf_SpriteUtilTakeDamageFromVexaIceBeamWithoutAegis", kIceBeamResume},
    GuestRoutine{kTakeConstantDamageFromZodada, 1, gf_SpriteUtilTakeConstantDamageFromZodada,
                 "gf_SpriteUtilTakeConstantDamageFromZodada", kZodadaResume},
    GuestRoutine{kTakeDamageFromOmegaSwiping, 1, gf_SpriteUtilTakeDamageFromOmegaVorbakSwiping,
                 "gf_SpriteUtilTakeDamageFromOmegaVorbakSwiping", kOmegaResume},
    GuestRoutine{kTakeDamageFromZavuroSlamming, 1, gf_SpriteUtilTakeDamageFromZavuroSlamming,
                 "gf_SpriteUtilTakeDamageFromZavuroSlamming", kSlamResume},
    GuestRoutine{kTakeConstantDamageFromZavuro, 1, gf_SpriteUtilTakeConstantDamageFromZavuro,
                 "gf_SpriteUtilTakeConstantDamageFromZavuro", kZavuroResume},
    GuestRoutine{kTakeKnockback, 1, gf_SpriteUtilTakeKnockback, "gf_SpriteUtilTakeKnockback",
                 kKnockbackResume},
    GuestRoutine{
        kCheckObjectsTouching, 1, gf_SpriteUtilCheckObjectsTouching, "gf_SpriteUtilCheckObjectsTouching", {}},
    GuestRoutine{kRavikAndSpriteCollision, 1, gf_SpriteUtilRavikAndSpriteCollision,
                 "gf_SpriteUtilRavikAndSpriteCollision", kContactResume},
    GuestRoutine{kCheckVerticalCollision, 1, gf_SpriteUtilCheckVerticalCollisionAtPosition,
                 "gf_SpriteUtilCheckVerticalCollisionAtPosition", kVerticalResume},
    GuestRoutine{kCheckVerticalCollisionSlopes, 1, gf_SpriteUtilCheckVerticalCollisionAtPositionSlopes,
                 "gf_SpriteUtilCheckVerticalCollisionAtPositionSlopes", kSlopesResume},
    GuestRoutine{kAlignOnSlopeAtOrigin, 1, gf_SpriteUtilAlignYPositionOnSlopeAtOrigin,
                 "gf_SpriteUtilAlignYPositionOnSlopeAtOrigin", kAlignOriginResume},
    GuestRoutine{kAlignOnSlopeAtHitboxBottom, 1, gf_SpriteUtilAlignYPositionOnSlopeAtHitboxBottom,
                 "gf_SpriteUtilAlignYPositionOnSlopeAtHitboxBottom", kAlignBottomResume},
    GuestRoutine{kCheckCollisionAtPosition, 1, gf_SpriteUtilCheckCollisionAtPosition,
                 "gf_SpriteUtilCheckCollisionAtPosition", kProbeResume},
    GuestRoutine{kCurrentSpriteFall, 1, gf_SpriteUtilCurrentSpriteFall, "gf_SpriteUtilCurrentSpriteFall",
                 kFallResume},
};

} // namespace

std::span<const GuestRoutine> sprite_util_contact_routines() {
    return kRoutines;
}

std::span<const ChosenWord> sprite_util_contact_chosen_words() {
    return sprite_contact::kChosenWords;
}

} // namespace tovaquarn::game
