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

}  // namespace tovaquarn::game::text_engine
