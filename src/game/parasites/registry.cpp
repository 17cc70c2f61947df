// The registration array of the story-event and parasite routines, and the cartridge words whose
// places their descriptions leave open.
#include <array>

#include "game/parasites/parasites.h"
#include "game/parasites/resume_points.h"
#include "game/parasites/story_predicates.h"

namespace tovaquarn::game {

using namespace parasites;

namespace {

constexpr auto kAdvanceAddresses = resume_addresses(kAdvanceResume);
constexpr auto kMoveTowardAddresses = resume_addresses(kMoveTowardResume);
constexpr auto kFloatAddresses = resume_addresses(kFloatResume);
constexpr auto kAbsorbAddresses = resume_addresses(kAbsorbResume);
constexpr auto kStartAbsorptionAddresses = resume_addresses(kStartAbsorptionResume);
constexpr auto kStartTurningAddresses = resume_addresses(kStartTurningResume);
constexpr auto kChooseKindAddresses = resume_addresses(kChooseKindResume);
constexpr auto kSetUpAddresses = resume_addresses(kSetUpResume);
constexpr auto kIdleAddresses = resume_addresses(kIdleResume);
constexpr auto kMovingAddresses = resume_addresses(kMovingResume);
constexpr auto kBeingAbsorbedAddresses = resume_addresses(kBeingAbsorbedResume);
constexpr auto kSeekAddresses = resume_addresses(kSeekResume);
constexpr auto kFlyingOffAddresses = resume_addresses(kFlyingOffResume);
constexpr auto kStartJoiningAddresses = resume_addresses(kStartJoiningResume);
constexpr auto kStartVanishingAddresses = resume_addresses(kStartVanishingResume);
constexpr auto kJoiningAddresses = resume_addresses(kJoiningResume);
constexpr auto kMoveIntoPlayerAddresses = resume_addresses(kMoveIntoPlayerResume);

#define PARASITE_ROUTINE(entry, fn, resume)                                                                  \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kParasiteRoutines = {
    PARASITE_ROUTINE(kEventCheckAdvance, gf_EventCheckAdvance, kAdvanceAddresses),
    PARASITE_ROUTINE(kCheckAnyQParasiteLeft, gf_CheckAnyQParasiteLeft, {}),
    PARASITE_ROUTINE(kMoveTowardPosition, gf_QParasiteMoveTowardPosition, kMoveTowardAddresses),
    PARASITE_ROUTINE(kFloatMovement, gf_QParasiteFloatMovement, kFloatAddresses),
    PARASITE_ROUTINE(kAbsorb, gf_QParasiteAbsorb, kAbsorbAddresses),
    PARASITE_ROUTINE(kStartAbsorption, gf_QParasiteStartAbsorption, kStartAbsorptionAddresses),
    PARASITE_ROUTINE(kStartTurningIntoX, gf_SpriteStartTurningIntoX, kStartTurningAddresses),
    PARASITE_ROUTINE(kUpdateTurningIntoX, gf_SpriteUpdateTurningIntoX, {}),
    PARASITE_ROUTINE(kStartAppearing, gf_QParasiteStartAppearing, {}),
    PARASITE_ROUTINE(kChooseKind, gf_QParasiteChooseKind, kChooseKindAddresses),
    PARASITE_ROUTINE(kSetUp, gf_QParasiteSetUp, kSetUpAddresses),
    PARASITE_ROUTINE(kSetWaiting, gf_QParasiteSetWaiting, {}),
    PARASITE_ROUTINE(kIdle, gf_QParasiteIdle, kIdleAddresses),
    PARASITE_ROUTINE(kMoving, gf_QParasiteMoving, kMovingAddresses),
    PARASITE_ROUTINE(kBeingAbsorbed, gf_QParasiteBeingAbsorbed, kBeingAbsorbedAddresses),
    PARASITE_ROUTINE(kSeekTarget, gf_QParasiteSeekTarget, kSeekAddresses),
    PARASITE_ROUTINE(kFlyingOff, gf_QParasiteFlyingOff, kFlyingOffAddresses),
    PARASITE_ROUTINE(kStartJoining, gf_QParasiteStartJoiningTarget, kStartJoiningAddresses),
    PARASITE_ROUTINE(kJoining, gf_QParasiteJoiningTarget, kJoiningAddresses),
    PARASITE_ROUTINE(kStartVanishing, gf_QParasiteStartVanishing, kStartVanishingAddresses),
    PARASITE_ROUTINE(kVanishing, gf_QParasiteVanishing, {}),
    PARASITE_ROUTINE(kCountdownToPose, gf_SpriteCountdownToPose, {}),
    PARASITE_ROUTINE(kMoveIntoPlayer, gf_QParasiteMoveIntoPlayer, kMoveIntoPlayerAddresses),
};

#undef PARASITE_ROUTINE

template <size_t A, size_t B>
constexpr std::array<GuestRoutine, A + B> join(const std::array<GuestRoutine, A>& a,
                                               const std::array<GuestRoutine, B>& b) {
    std::array<GuestRoutine, A + B> out{};
    for (size_t i = 0; i < A; ++i) out[i] = a[i];
    for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
    return out;
}

constexpr auto kRoutines = join(kPredicateRoutines, kParasiteRoutines);

constexpr std::array kChosenWords = {
    ChosenWord{kStartAppearing, kAppearMosaicValueWord}, ChosenWord{kStartAppearing, kAppearMosaicTableWord},
    ChosenWord{kStartAppearing, kAppearMaskWord},        ChosenWord{kStartAppearing, kAppearHoverByteWord},
    ChosenWord{kStartJoining, kStartJoiningMaskWord},
};

} // namespace

std::span<const GuestRoutine> parasites_routines() { return kRoutines; }
std::span<const ChosenWord> parasites_chosen_words() { return kChosenWords; }

} // namespace tovaquarn::game
