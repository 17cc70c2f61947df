// The frame of the four-probe transition check, which its tank half shares, and the tank half's
// steps (entered from the transition check and from its resume points).
#pragma once

#include <cstdint>

namespace tovaquarn::game::collision {

// Frame of gf_BgClipCheckTouchingTransitionOrTank at sp: three outgoing stacked words, the column
// slots 0-2, the row slots 0-2 and the behaviours B0-B3 (32-bit words each).
inline constexpr uint32_t kProbeOutgoing = 0, kProbeColumns = 12, kProbeRows = 24, kProbeBehaviours = 36;
inline constexpr uint32_t kProbeFrameSize = 52;

// Releases the frame and returns (the pushed r4-r7 and pc).
void probe_frame_return();
// The tank half, with the frame set up: scans the probes from 3 down (r4 = the probe).
void tank_contact_step();
// Continuations after the minimap test and after the message box's spawn (r4 = the probe).
void tank_after_minimap();
void tank_after_spawn();

} // namespace tovaquarn::game::collision
