// The manifest written beside each compiled overlay library: which base name it belongs to, the ABI
// version, the code generator's version and the SHA-256 of the library's bytes. A library is loaded
// only when its manifest matches all four.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// Version of the code that turns guest code into overlay source: a digest, taken at build time, of
// the function finder, the code generator and the overlay header.
const char* overlay_generator_version();

// The manifest text for library `base_name` (file name without suffix) with these bytes.
std::string overlay_manifest_text(const std::string& base_name, const std::vector<uint8_t>& library);

// True when `manifest` is the manifest this build writes for `base_name` and these library bytes;
// otherwise false with the first mismatch in *why (when not null).
bool overlay_manifest_accepts(const std::string& manifest, const std::string& base_name,
                              const std::vector<uint8_t>& library, std::string* why);

} // namespace tovaquarn
