// The translated firmware's registration array, for the start-up merge into the firmware dispatch table.
#pragma once

#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::firmware {

// Every firmware routine built so far (entries inside 0x00000000-0x00003FFF), in address order.
std::span<const GuestRoutine> firmware_routines();

} // namespace tovaquarn::firmware
