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

// gf_ScrollWithNoScrolls: chosen return addresses (layout not pinned), registered; label 1 after
// the plain horizontal axis, 2-4 after the look-ahead camera's three calls.
inline constexpr ResumeLabel kNoScrollsResume[] = {{0x08069FDE, 1}, {0x08069FE6, 2}, {0x08069FEE, 3}, {0x08069FF2, 4}};
inline constexpr auto kNoScrollsResumeAddresses = resume_addresses(kNoScrollsResume);

// gf_ScrollBg3 and gf_ScrollSetInitialBg3Position: PUSH at the entry, the BL of
// gf_ScrollGetBg3Scroll at entry + 2, so the codes come back at entry + 6.
inline constexpr uint32_t kScrollBg3Resume[] = {0x0806A6CA};
inline constexpr uint32_t kInitialBg3Resume[] = {0x0806A7BA};

// gf_ScrollProcess: chosen return addresses (layout not pinned), registered; the label names the
// call that returned.
enum ProcessLabel : uint32_t {
    kProcessCurrent = 1, kProcessSlot0X, kProcessSlot0Y, kProcessSlot1X, kProcessSlot1Y, kProcessScreen,
};
inline constexpr ResumeLabel kProcessResume[] = {
    {0x08069B0C, kProcessCurrent}, {0x08069B18, kProcessSlot0X}, {0x08069B20, kProcessSlot0Y},
    {0x08069B30, kProcessSlot1X},  {0x08069B3C, kProcessSlot1Y}, {0x08069B54, kProcessScreen},
};
inline constexpr auto kProcessResumeAddresses = resume_addresses(kProcessResume);
constexpr uint32_t process_return(uint32_t label) { return kProcessResume[label - 1].address; }

// gf_ScrollUpdateEffectAndHazePosition: the two effect kinds that call a routine (chosen return
// addresses, layout not pinned), both going on with the common tail (label 1).
inline constexpr ResumeLabel kEffectPositionResume[] = {{0x0806A57A, 1}, {0x0806A582, 1}};
inline constexpr auto kEffectPositionResumeAddresses = resume_addresses(kEffectPositionResume);

// gf_ScrollUmbrathShadow: chosen return addresses (layout not pinned), registered; 1 after the
// shake, 2 after the pass sound.
inline constexpr ResumeLabel kShadowResume[] = {{0x0806A9A4, 1}, {0x0806AB10, 2}};
inline constexpr auto kShadowResumeAddresses = resume_addresses(kShadowResume);

}  // namespace tovaquarn::game::camera
