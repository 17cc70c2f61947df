// The list of the translated firmware's routines; each firmware topic adds its records here.
#include "firmware/firmware_routines.h"

namespace tovaquarn::firmware {

std::span<const GuestRoutine> firmware_routines() { return {}; }

}  // namespace tovaquarn::firmware
