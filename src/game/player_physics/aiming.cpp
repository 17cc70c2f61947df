// Arm-cannon aiming for the four families of poses: standing, mid-air, running and the ceiling
// ladder. Each takes the held buttons once and writes the first row of its table that holds.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {

constexpr uint32_t kUp = 0x040, kDown = 0x080;
// A value the row leaves unwritten.
constexpr int kKept = -1;

// The inputs of one aiming call, read once at entry.
struct AimInput {
    bool diagonal; // a bit of the diagonal-aim mask held
    bool up, down;
    bool toward;    // the facing side's bit held
    uint32_t state; // the diagonal-aim state before
    uint32_t hold;  // the aim-hold count before
};

AimInput read_input() {
    AimInput in{};
    const uint32_t held = load16(kButtonInput);
    const uint32_t mask = load16(kButtonAssignments + 2);
    in.diagonal = (held & mask) != 0;
    in.up = (held & kUp) != 0;
    in.down = (held & kDown) != 0;
    in.toward = (held & load16(kRavikData + kRavikDirection)) != 0;
    in.state = load8(kRavikData + kRavikDiagonal);
    in.hold = load8(kRavikData + kRavikAimHold);
    cost(10);
    return in;
}

struct AimRow {
    bool (*holds)(const AimInput&);
    int aim, state, hold;
};

void apply(const AimRow* rows, size_t count, const AimInput& in) {
    for (size_t i = 0; i < count; ++i) {
        cost(3);
        if (!rows[i].holds(in)) continue;
        if (rows[i].aim != kKept) store8(kRavikData + kRavikAim, static_cast<uint32_t>(rows[i].aim));
        if (rows[i].state != kKept) store8(kRavikData + kRavikDiagonal, static_cast<uint32_t>(rows[i].state));
        if (rows[i].hold != kKept) store8(kRavikData + kRavikAimHold, static_cast<uint32_t>(rows[i].hold));
        return;
    }
}

bool diagonal_down(const AimInput& in) {
    return in.diagonal && in.down;
}
bool diagonal_up(const AimInput& in) {
    return in.diagonal && (in.state == 0 || in.up);
}
bool diagonal_kept(const AimInput& in) {
    return in.diagonal;
}
bool up(const AimInput& in) {
    return in.up;
}
bool down(const AimInput& in) {
    return in.down;
}
bool up_toward(const AimInput& in) {
    return in.up && in.toward;
}
bool down_toward(const AimInput& in) {
    return in.down && in.toward;
}
bool state_set(const AimInput& in) {
    return in.state != 0;
}
bool toward(const AimInput& in) {
    return in.toward;
}
bool hold_set(const AimInput& in) {
    return in.hold != 0;
}
bool always(const AimInput&) {
    return true;
}

constexpr AimRow kStanding[] = {
    {diagonal_down, 3, 2, kKept},
    {diagonal_up, 2, 1, kKept},
    {diagonal_kept, kKept, kKept, kKept},
    {up, 4, 0, kKept},
    {always, 1, 0, kKept},
};
constexpr AimRow kMidAir[] = {
    {diagonal_down, 3, 2, kKept}, {diagonal_up, 2, 1, kKept}, {diagonal_kept, kKept, kKept, kKept},
    {up_toward, 2, 0, kKept},     {up, 4, 0, kKept},          {down_toward, 3, 0, kKept},
    {down, 5, 0, kKept},          {state_set, 1, 0, kKept},   {toward, 1, 0, kKept},
    {always, kKept, 0, kKept},
};
constexpr AimRow kRunning[] = {
    {diagonal_down, 3, 2, 0},
    {diagonal_up, 2, 1, 0},
    {diagonal_kept, kKept, kKept, 0},
    {up, 2, 0, 0},
    {down, 3, 0, 0},
    {hold_set, kKept, 0, kKept},
    {always, 1, 0, kKept},
};
constexpr AimRow kHorizontalLadder[] = {
    {diagonal_kept, 3, 2, kKept},
    {down_toward, 3, 0, kKept},
    {down, 5, 0, kKept},
    {always, 1, 0, kKept},
};

template <size_t N> void aim(uint32_t entry, const AimRow (&rows)[N]) {
    if (routine_entry(entry, true) == kModPerformed) return;
    apply(rows, N, read_input());
    ret(lr(), true);
}

} // namespace

void gf_RavikAimCannonStanding() {
    aim(kRavikAimCannonStanding, kStanding);
}
void gf_RavikAimCannonMidAir() {
    aim(kRavikAimCannonMidAir, kMidAir);
}
void gf_RavikAimCannonRunning() {
    aim(kRavikAimCannonRunning, kRunning);
}
void gf_RavikAimCannonHorizontalLadder() {
    aim(kRavikAimCannonHorizontalLadder, kHorizontalLadder);
}

} // namespace tovaquarn::game
