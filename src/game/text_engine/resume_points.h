// Resume addresses of the text routines: the return address of every call a callee can unwind,
// shared by the entry switches and the registration records. The calls' places are not pinned by
// the routines' known addresses, so each return address is chosen inside its routine, before the
// routine's literal words.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::text_engine {

enum DrawStringLabel : uint32_t { kAfterWidth = 1, kAfterDraw };
inline constexpr ResumeLabel kDrawStringResume[] = {{0x0807969A, kAfterWidth}, {0x080796B4, kAfterDraw}};

// Clearing and scrolling: every fill ends the routine; a scroll's copy goes on to its fill.
enum ClearLabel : uint32_t { kAfterClearFill = 1, kAfterScrollCopy0, kAfterScrollCopy1 };
inline constexpr ResumeLabel kClearResume[] = {
    {0x08079A80, kAfterClearFill}, {0x08079A92, kAfterScrollCopy0}, {0x08079AA0, kAfterClearFill},
    {0x08079AB4, kAfterClearFill}, {0x08079AC2, kAfterScrollCopy1}, {0x08079AE4, kAfterClearFill},
    {0x08079AF4, kAfterClearFill}};

// Conversation set-up: the boxes cleared, the navigation state updated, the panel set up.
enum InitLabel : uint32_t { kAfterInitClear = 1, kAfterUpdateState, kAfterInitPanel };
inline constexpr ResumeLabel kInitResume[] = {
    {0x0807A35E, kAfterInitClear}, {0x0807A366, kAfterUpdateState}, {0x0807A36A, kAfterInitPanel}};

// Navigation messages: per character the width, the sound and the glyph.
enum NavLabel : uint32_t { kNavAfterWidth = 1, kNavAfterSound, kNavAfterDraw };
inline constexpr ResumeLabel kNavResume[] = {
    {0x0807A1A2, kNavAfterWidth}, {0x0807A1B6, kNavAfterSound}, {0x0807A1CE, kNavAfterDraw}};

// Location names: the name drawn into the first line buffer.
enum LocationLabel : uint32_t { kAfterLocationDraw = 1 };
inline constexpr ResumeLabel kLocationResume[] = {{0x08079790, kAfterLocationDraw}};

// Banner and message steps: the two fills and the two string drawings each end the call.
enum StepLabel : uint32_t { kAfterStepCall = 1 };
inline constexpr ResumeLabel kBannerResume[] = {{0x080797FA, kAfterStepCall},
                                                {0x08079802, kAfterStepCall},
                                                {0x0807980A, kAfterStepCall},
                                                {0x08079812, kAfterStepCall}};
inline constexpr ResumeLabel kMessageResume[] = {{0x0807990A, kAfterStepCall},
                                                 {0x08079912, kAfterStepCall},
                                                 {0x0807991A, kAfterStepCall},
                                                 {0x08079922, kAfterStepCall}};

} // namespace tovaquarn::game::text_engine
