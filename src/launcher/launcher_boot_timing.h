// Boot-timing marks: one line per named launcher start-up step when the environment switches timing on.
#pragma once

namespace tovaquarn {

// On first use decides whether timing is on (TOVAQUARN_LAUNCHER_BOOT_TIMING, else ZUR_BOOT_TIMING, set, non-empty
// and not starting with "0"); when on, prints "[boot-timing] +<ms since previous> ms  total <ms since first>
// ms  <step>" to standard error ("?" for a null or empty step) and flushes. Main thread only.
void launcher_boot_timing_mark(const char* step);

} // namespace tovaquarn
