// The record of runtime entry points handed to every loaded overlay library (overlay ABI version 5).
#pragma once

#include <cstdint>

namespace tovaquarn {

// Overlay ABI version the loader accepts and the callback record carries.
inline constexpr uint32_t kOverlayRuntimeAbi = 5;

// Fills the process's callback record with the ABI version and the runtime's entry points.
void fill_overlay_callbacks();
// Address of the callback record (a TovaOverlayCallbacks), as overlay_init receives it.
const void* overlay_callback_record();

} // namespace tovaquarn
