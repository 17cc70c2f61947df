// The snapshot file container: "TOVS" header, cartridge SHA-1 and tagged, length-prefixed sections.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"

namespace tovaquarn::debug {

// Version written into new containers; version 1 containers are still read.
inline constexpr uint32_t kSnapshotVersion = 2;
// Bytes before the first section: magic, version, 40-byte SHA-1 text, section count.
inline constexpr size_t kContainerHeaderSize = 52;
// Length of the cartridge SHA-1 text field in bytes.
inline constexpr size_t kSha1FieldSize = 40;
// Bytes of one section header: tag and payload length.
inline constexpr size_t kSectionHeaderSize = 8;

// A four-character tag as the little-endian u32 its bytes form ("BUS0" -> 0x30535542).
constexpr uint32_t make_tag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

inline constexpr uint32_t kContainerMagic = make_tag("TOVS");
inline constexpr uint32_t kTagCpu = make_tag("CPU0");
inline constexpr uint32_t kTagBus = make_tag("BUS0");
inline constexpr uint32_t kTagIo = make_tag("IO_0");
inline constexpr uint32_t kTagAudio = make_tag("AUD0");
inline constexpr uint32_t kTagSave = make_tag("SAV0");
inline constexpr uint32_t kTagPpu = make_tag("PPU0");
inline constexpr uint32_t kTagMeta = make_tag("META");
inline constexpr uint32_t kTagMods = make_tag("MODS");

// One section to be written: its tag and its finished payload.
struct SnapshotSection {
    uint32_t tag = 0;
    std::vector<uint8_t> payload;
};

// The 40-byte SHA-1 field built from a text: its characters up to the first NUL, at most 40, then zeros;
// all zeros for a null text.
std::array<uint8_t, kSha1FieldSize> make_sha1_field(const char* rom_sha1);

// Builds a version-2 container from the sections in the given order. Fails (false, message in *error when
// error is not null, *out unchanged) when a payload is longer than a u32 length can say.
bool write_container(const char* rom_sha1, const std::vector<SnapshotSection>& sections,
                     std::vector<uint8_t>* out, std::string* error);

// Where one section's payload lies inside the container (offset from the container's first byte).
struct SectionEntry {
    uint32_t tag = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// The parsed framing of a container: header fields and the section index. The readers it hands out point
// into the caller's buffer, which must outlive them.
class ContainerIndex {
  public:
    // Version field of the header (1 or 2 after a successful parse).
    uint32_t version() const { return version_; }
    // The raw 40-byte SHA-1 field.
    const std::array<uint8_t, kSha1FieldSize>& sha1_field() const { return sha1_; }
    // Sections in file order.
    const std::vector<SectionEntry>& sections() const { return sections_; }
    // True when a section with this tag is present.
    bool has(uint32_t tag) const;
    // A reader over exactly the payload of `tag`, or the empty reader when absent.
    SnapshotReader reader_for(uint32_t tag) const;

  private:
    friend bool parse_container(const uint8_t*, uint64_t, const char*, ContainerIndex*, std::string*);
    const uint8_t* data_ = nullptr;
    uint32_t version_ = 0;
    std::array<uint8_t, kSha1FieldSize> sha1_{};
    std::vector<SectionEntry> sections_;
};

// Checks the container framing in order (empty data, magic, version, SHA-1 against `expected_sha1` when
// it is non-null and non-empty, truncated header, section count, each section header, duplicates,
// trailing bytes) and fills *out. On failure returns false with the first failing check's message in
// *error (when not null) and leaves *out untouched. Never reads outside [data, data + size).
bool parse_container(const uint8_t* data, uint64_t size, const char* expected_sha1, ContainerIndex* out,
                     std::string* error);

} // namespace tovaquarn::debug
