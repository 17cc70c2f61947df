// Loading and verifying the firmware dump.
#include "hw/bios.h"

#include <fstream>

#include "hw/digest.h"

namespace tova {
namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

} // namespace

bool TovaBios::load_from_bytes(const uint8_t* image, uint64_t size, const std::string& expected_sha1_hex,
                               std::string* error) {
    loaded = false;
    sha1_hex.clear();
    if (!image || size != kBiosSize) {
        return fail(error,
                    "BIOS size mismatch: expected 16384 bytes, got " + std::to_string(image ? size : 0));
    }
    std::copy(image, image + kBiosSize, data.begin());
    sha1_hex = sha1(data.data(), data.size()).hex();
    if (!expected_sha1_hex.empty() && expected_sha1_hex != sha1_hex) {
        return fail(error, "BIOS SHA-1 mismatch: got " + sha1_hex + " expected " + expected_sha1_hex);
    }
    loaded = true;
    return true;
}

bool TovaBios::load_from_file(const std::string& path, const std::string& expected_sha1_hex,
                              std::string* error) {
    loaded = false;
    sha1_hex.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(error, "open failed: " + path);
    // The size is checked (as a 64-bit count) before anything is read, so a huge file is never loaded.
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    if (!file || end < 0) return fail(error, "BIOS size mismatch: expected 16384 bytes, got <seek failed>");
    if (static_cast<uint64_t>(end) != kBiosSize) {
        return fail(error, "BIOS size mismatch: expected 16384 bytes, got " +
                               std::to_string(static_cast<uint64_t>(end)));
    }
    file.seekg(0, std::ios::beg);
    std::array<uint8_t, kBiosSize> image{};
    file.read(reinterpret_cast<char*>(image.data()), kBiosSize);
    if (file.gcount() != static_cast<std::streamsize>(kBiosSize))
        return fail(error, "short read from BIOS file: " + path);
    return load_from_bytes(image.data(), image.size(), expected_sha1_hex, error);
}

} // namespace tova
