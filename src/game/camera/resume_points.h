// Resume points of the camera subsystem: the return addresses of calls whose callee can unwind.
#pragma once

#include <cstdint>

#include "game/camera/camera.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game::camera {

// gf_ScrollProcessGeneral: its calls' layout is not pinned; the return addresses are chosen inside
// the routine and registered (label: which call returned).
enum DriverLabel : uint32_t {
    kDriverOnlyAutoBg0 = 1, kDriverOnlyEffect, kDriverOnlyBg3, kDriverOnlyAutoBg3,
    kDriverFreeCamera, kDriverScrollBoxes, kDriverNoScrolls,
    kDriverAutoBg0, kDriverEffect, kDriverBg3, kDriverAutoBg3,
};
inline constexpr ResumeLabel kDriverResume[] = {
    {0x08069EF6, kDriverOnlyAutoBg0}, {0x08069EFE, kDriverOnlyEffect}, {0x08069F02, kDriverOnlyBg3},
    {0x08069F06, kDriverOnlyAutoBg3}, {0x08069F4A, kDriverFreeCamera}, {0x08069F52, kDriverScrollBoxes},
    {0x08069F5A, kDriverNoScrolls},   {0x08069F66, kDriverAutoBg0},    {0x08069F6E, kDriverEffect},
    {0x08069F72, kDriverBg3},         {0x08069F76, kDriverAutoBg3},
};
inline constexpr auto kDriverResumeAddresses = resume_addresses(kDriverResume);
constexpr uint32_t driver_return(uint32_t label) { return kDriverResume[label - 1].address; }

}  // namespace tovaquarn::game::camera
