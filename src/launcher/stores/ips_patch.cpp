// IPS and IPS32 application: records of offset, size and data or run, until the end marker or the patch's end.
#include "launcher/stores/rom_patch.h"

#include <cstring>

namespace tovaquarn {
namespace {

bool fail(std::vector<uint8_t>& out, std::string* error, const std::string& reason) {
    out.clear();
    out.shrink_to_fit();
    if (error) *error = reason;
    return false;
}

uint64_t read_be(const uint8_t* bytes, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

int ips_detect_format(std::span<const uint8_t> patch) {
    if (patch.size() < 4) return kPatchUnknown;
    if (patch.size() >= 5 && std::memcmp(patch.data(), "PATCH", 5) == 0) return kPatchIps;
    if (patch.size() >= 5 && std::memcmp(patch.data(), "IPS32", 5) == 0) return kPatchIps32;
    if (std::memcmp(patch.data(), "BPS1", 4) == 0) return kPatchBps;
    return kPatchUnknown;
}

bool ips_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
               std::string* error) {
    out.clear();
    if (patch.size() < 5) return fail(out, error, "IPS: the patch is shorter than its signature");
    const int format = ips_detect_format(patch);
    if (format != kPatchIps && format != kPatchIps32)
        return fail(out, error, "IPS: the patch does not start with \"PATCH\" or \"IPS32\"");
    const int width = format == kPatchIps ? 3 : 4;
    const char* marker = format == kPatchIps ? "EOF" : "EEOF";
    if (patch.size() < 5 + static_cast<size_t>(width)) return fail(out, error, "IPS: the patch holds no record");
    if (source.size() > kMaxPatchedImageBytes) return fail(out, error, "IPS: the source image is larger than 64 MiB");

    out.assign(source.begin(), source.end());
    size_t pos = 5;
    while (patch.size() - pos >= static_cast<size_t>(width)) {
        // The end marker sits where an offset would start, so an offset spelling it cannot be written.
        if (std::memcmp(patch.data() + pos, marker, width) == 0) return true;
        const size_t record = pos;
        const uint64_t offset = read_be(patch.data() + pos, width);
        pos += width;
        if (patch.size() - pos < 2) return fail(out, error, "IPS: truncated record at patch byte " + std::to_string(record));
        const uint64_t size = read_be(patch.data() + pos, 2);
        pos += 2;
        uint64_t length = size;
        uint8_t fill = 0;
        if (size == 0) {
            if (patch.size() - pos < 3)
                return fail(out, error, "IPS: truncated run record at patch byte " + std::to_string(record));
            length = read_be(patch.data() + pos, 2);
            fill = patch[pos + 2];
            pos += 3;
        } else if (patch.size() - pos < size) {
            return fail(out, error, "IPS: truncated record data at patch byte " + std::to_string(record));
        }
        const uint64_t end = offset + length;
        if (end > kMaxPatchedImageBytes)
            return fail(out, error, "IPS: record at patch byte " + std::to_string(record) +
                                        " writes beyond the 64 MiB image limit");
        // Past the current end the output grows; the gap before the record reads as zero bytes.
        if (end > out.size()) out.resize(end, 0);
        if (size == 0) {
            std::memset(out.data() + offset, fill, length);
        } else {
            std::memcpy(out.data() + offset, patch.data() + pos, size);
            pos += size;
        }
    }
    // Fewer bytes than an offset remain: the patch ends without a marker and counts as complete.
    return true;
}

bool rom_patch_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
                     std::string* error) {
    const int format = ips_detect_format(patch);
    if (format == kPatchBps) {
        if (patch.size() < 19) {
            out.clear();
            if (error) *error = "BPS: the patch is shorter than its header and footer";
            return false;
        }
        return bps_apply(source, patch, out, error);
    }
    if (format == kPatchUnknown) {
        out.clear();
        if (error) *error = "the file is not an IPS, IPS32 or BPS patch";
        return false;
    }
    return ips_apply(source, patch, out, error);
}

} // namespace tovaquarn
