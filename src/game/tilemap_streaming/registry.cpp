// The registration array of tilemap streaming.
#include <array>

#include "game/tilemap_streaming/tilemap_streaming.h"

namespace tovaquarn::game {

namespace {

using namespace tilemap_streaming;

// No resume points: the fills' only callee is the runtime library's copy, a hand-written leaf.
constexpr std::array kRoutines = {
    GuestRoutine{kRoomUpdateVerticalTilemap, 1, gf_RoomUpdateVerticalTilemap, "gf_RoomUpdateVerticalTilemap", kVerticalFillResume},
    GuestRoutine{kRoomCopyVerticalTilemap, 1, gf_RoomCopyVerticalTilemap, "gf_RoomCopyVerticalTilemap", {}},
    GuestRoutine{
        kRoomUpdateHorizontalTilemap, 1, gf_RoomUpdateHorizontalTilemap, "gf_RoomUpdateHorizontalTilemap", kHorizontalFillResume},
    GuestRoutine{kRoomCopyHorizontalTilemap, 1, gf_RoomCopyHorizontalTilemap, "gf_RoomCopyHorizontalTilemap", {}},
};

} // namespace

std::span<const GuestRoutine> tilemap_streaming_routines() {
    return kRoutines;
}

std::span<const ChosenWord> tilemap_streaming_chosen_words() {
    return tilemap_streaming::kChosenWords;
}

} // namespace tovaquarn::game
