// The digests over nettle's SHA-1 and SHA-256 and zlib's CRC-32.
#include "hw/digest.h"

#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <zlib.h>

namespace tova {
namespace {

// An empty input may come as a null pointer; the libraries are handed a valid one either way.
const uint8_t* byte_pointer(const void* data) {
    static constexpr uint8_t kNothing = 0;
    return data != nullptr ? static_cast<const uint8_t*>(data) : &kNothing;
}

} // namespace

std::string hex_digits(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

std::string Sha1Digest::hex() const {
    return hex_digits(bytes.data(), bytes.size());
}

std::string Sha256Digest::hex() const {
    return hex_digits(bytes.data(), bytes.size());
}

Sha1Digest sha1(const void* data, size_t size) {
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, size, byte_pointer(data));
    Sha1Digest digest;
    sha1_digest(&context, digest.bytes.size(), digest.bytes.data());
    return digest;
}

Sha256Digest sha256(const void* data, size_t size) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size, byte_pointer(data));
    Sha256Digest digest;
    sha256_digest(&context, digest.bytes.size(), digest.bytes.data());
    return digest;
}

uint32_t crc32(const void* data, size_t size) {
    if (size == 0) return 0;
    return static_cast<uint32_t>(::crc32_z(::crc32_z(0, Z_NULL, 0), byte_pointer(data), size));
}

} // namespace tova
