// BPS application: footer CRC checks, variable-length header numbers, and the four copy actions.
#include "launcher/stores/rom_patch.h"

#include "launcher/stores/rom_hashes.h"

#include <cstring>
#include <limits>

namespace tovaquarn {
namespace {

constexpr size_t kFooterBytes = 12;
constexpr int kMaxNumberBytes = 10;

uint32_t read_le32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads patch bytes up to the footer; every step that could run past it or overflow reports failure.
class BpsReader {
public:
    BpsReader(std::span<const uint8_t> patch, size_t footer) : patch_(patch), footer_(footer) {}

    size_t pos() const { return pos_; }
    size_t left() const { return footer_ - pos_; }
    void skip(size_t count) { pos_ += count; }
    const uint8_t* here() const { return patch_.data() + pos_; }

    // One variable-length number: 7-bit groups, low first, bit 7 ends it; at most 10 bytes, no overflow.
    bool number(uint64_t& value) {
        constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
        value = 0;
        uint64_t shift = 1;
        for (int count = 0; count < kMaxNumberBytes; ++count) {
            if (pos_ >= footer_) return false;
            const uint8_t x = patch_[pos_++];
            const uint64_t group = x & 0x7F;
            if (group != 0 && shift > kMax / group) return false;
            if (value > kMax - group * shift) return false;
            value += group * shift;
            if (x & 0x80) return true;
            if (shift > (kMax >> 7)) return false;
            shift <<= 7;
            if (value > kMax - shift) return false;
            value += shift;
        }
        return false;
    }

private:
    std::span<const uint8_t> patch_;
    size_t footer_;
    size_t pos_ = 4;
};

bool fail(std::vector<uint8_t>& out, std::string* error, const std::string& reason) {
    out.clear();
    out.shrink_to_fit();
    if (error) *error = "BPS: " + reason;
    return false;
}

// Moves a relative copy offset by the encoded delta (bit 0 the sign); false when it would leave 0..limit.
bool move_offset(uint64_t& offset, uint64_t delta_code, uint64_t limit) {
    const uint64_t delta = delta_code >> 1;
    if (delta_code & 1) {
        if (delta > offset) return false;
        offset -= delta;
    } else {
        if (delta > limit || offset > limit - delta) return false;
        offset += delta;
    }
    return true;
}

} // namespace

bool bps_apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& out,
               std::string* error) {
    out.clear();
    if (patch.size() < 4 + 3 + kFooterBytes) return fail(out, error, "the patch is shorter than its header and footer");
    if (std::memcmp(patch.data(), "BPS1", 4) != 0) return fail(out, error, "the patch does not start with \"BPS1\"");
    const size_t footer = patch.size() - kFooterBytes;
    const uint32_t source_crc = read_le32(patch.data() + footer);
    const uint32_t target_crc = read_le32(patch.data() + footer + 4);
    const uint32_t patch_crc = read_le32(patch.data() + footer + 8);
    if (quarnui_crc32_compute(patch.data(), patch.size() - 4) != patch_crc)
        return fail(out, error, "the patch's own checksum does not match (damaged patch)");
    if (quarnui_crc32_compute(source.data(), source.size()) != source_crc)
        return fail(out, error, "the source image's checksum does not match (wrong source image)");

    BpsReader reader(patch, footer);
    uint64_t source_size = 0, target_size = 0, metadata_size = 0;
    if (!reader.number(source_size) || !reader.number(target_size) || !reader.number(metadata_size))
        return fail(out, error, "malformed header number");
    if (source_size != source.size()) return fail(out, error, "the source size does not match the patch");
    if (target_size > kMaxPatchedImageBytes) return fail(out, error, "the target is larger than the 64 MiB limit");
    if (metadata_size > reader.left()) return fail(out, error, "the metadata runs into the footer");
    reader.skip(metadata_size);

    out.assign(target_size, 0);
    uint64_t written = 0;
    uint64_t source_rel = 0, target_rel = 0;
    while (written < target_size) {
        uint64_t action = 0;
        if (!reader.number(action)) return fail(out, error, "malformed action at patch byte " + std::to_string(reader.pos()));
        const int kind = static_cast<int>(action & 3);
        const uint64_t length = (action >> 2) + 1;
        if (length > target_size - written) return fail(out, error, "an action writes past the target's end");
        switch (kind) {
        case 0: // source read: the source's bytes at the output position
            if (written > source.size() || length > source.size() - written)
                return fail(out, error, "a source read runs past the source");
            std::memcpy(out.data() + written, source.data() + written, length);
            break;
        case 1: // target read: literal bytes from the patch
            if (length > reader.left()) return fail(out, error, "literal data runs into the footer");
            std::memcpy(out.data() + written, reader.here(), length);
            reader.skip(length);
            break;
        case 2: { // source copy from a moving source offset
            uint64_t delta = 0;
            if (!reader.number(delta)) return fail(out, error, "malformed source-copy offset");
            if (!move_offset(source_rel, delta, source.size()))
                return fail(out, error, "a source copy offset leaves the source");
            if (length > source.size() - source_rel) return fail(out, error, "a source copy runs past the source");
            std::memcpy(out.data() + written, source.data() + source_rel, length);
            source_rel += length;
            break;
        }
        default: { // target copy from output already written, byte by byte so it may overlap itself
            uint64_t delta = 0;
            if (!reader.number(delta)) return fail(out, error, "malformed target-copy offset");
            if (!move_offset(target_rel, delta, target_size))
                return fail(out, error, "a target copy offset leaves the target");
            if (target_rel >= written) return fail(out, error, "a target copy reads bytes not yet written");
            for (uint64_t i = 0; i < length; ++i)
                out[written + i] = out[target_rel + i];
            target_rel += length;
            break;
        }
        }
        written += length;
    }
    if (reader.pos() != footer) return fail(out, error, "actions end before the footer");
    if (quarnui_crc32_compute(out.data(), out.size()) != target_crc)
        return fail(out, error, "the patched image's checksum does not match");
    return true;
}

} // namespace tovaquarn
