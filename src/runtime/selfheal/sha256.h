// SHA-256 of a byte block, for the manifests that vouch for cached overlay libraries.
#pragma once

#include <cstddef>
#include <string>

namespace tovaquarn {

// SHA-256 of `size` bytes at `data` as 64 lower-case hexadecimal digits.
std::string sha256_hex(const void* data, size_t size);

} // namespace tovaquarn
