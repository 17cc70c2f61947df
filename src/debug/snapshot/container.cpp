// Writing and parsing the framing of the snapshot container.
#include "debug/snapshot/container.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "debug/snapshot/snapshot_writer.h"

namespace tovaquarn::debug {
namespace {

bool fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

uint32_t load_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

std::array<uint8_t, kSha1FieldSize> make_sha1_field(const char* rom_sha1) {
    std::array<uint8_t, kSha1FieldSize> field{};
    if (!rom_sha1) return field;
    for (size_t i = 0; i < kSha1FieldSize && rom_sha1[i] != '\0'; ++i)
        field[i] = static_cast<uint8_t>(rom_sha1[i]);
    return field;
}

bool write_container(const char* rom_sha1, const std::vector<SnapshotSection>& sections,
                     std::vector<uint8_t>* out, std::string* error) {
    if (!out) return fail(error, "snapshot: output buffer not provided");
    if (sections.size() > std::numeric_limits<uint32_t>::max())
        return fail(error, "snapshot: too many sections");
    for (const SnapshotSection& section : sections) {
        if (section.payload.size() > std::numeric_limits<uint32_t>::max())
            return fail(error, "snapshot: section payload too large");
    }
    SnapshotWriter writer;
    writer.u32(kContainerMagic);
    writer.u32(kSnapshotVersion);
    const auto sha1 = make_sha1_field(rom_sha1);
    writer.bytes(sha1.data(), sha1.size());
    writer.u32(static_cast<uint32_t>(sections.size()));
    for (const SnapshotSection& section : sections) {
        writer.u32(section.tag);
        writer.u32(static_cast<uint32_t>(section.payload.size()));
        writer.bytes(section.payload.data(), section.payload.size());
    }
    *out = writer.take();
    return true;
}

bool ContainerIndex::has(uint32_t tag) const {
    return std::any_of(sections_.begin(), sections_.end(),
                       [tag](const SectionEntry& e) { return e.tag == tag; });
}

SnapshotReader ContainerIndex::reader_for(uint32_t tag) const {
    for (const SectionEntry& entry : sections_) {
        if (entry.tag == tag) return SnapshotReader(data_ + entry.offset, static_cast<size_t>(entry.length));
    }
    return SnapshotReader();
}

bool parse_container(const uint8_t* data, uint64_t size, const char* expected_sha1, ContainerIndex* out,
                     std::string* error) {
    if (!out) return fail(error, "snapshot: output index not provided");
    if (!data || size == 0) return fail(error, "snapshot: empty/unreadable memory state");
    if (size < 4 || load_u32(data) != kContainerMagic)
        return fail(error, "snapshot: bad magic (not a TOVS file)");
    if (size > std::numeric_limits<size_t>::max()) return fail(error, "snapshot: container too large");

    SnapshotReader header(data + 4, static_cast<size_t>(size - 4));
    ContainerIndex index;
    index.data_ = data;
    index.version_ = header.u32();
    if (index.version_ != 1 && index.version_ != 2) {
        if (error) {
            *error = "snapshot: version mismatch (file v" + std::to_string(index.version_) + ", runtime v" +
                     std::to_string(kSnapshotVersion) + ")";
        }
        return false;
    }
    header.bytes(index.sha1_.data(), index.sha1_.size());
    if (expected_sha1 && expected_sha1[0] != '\0' && make_sha1_field(expected_sha1) != index.sha1_)
        return fail(error, "snapshot: ROM SHA-1 mismatch (state was saved against a different ROM)");
    const uint32_t count = header.u32();
    if (!header.ok()) return fail(error, "snapshot: truncated header");
    if (count > (size - kContainerHeaderSize) / kSectionHeaderSize)
        return fail(error, "snapshot: impossible section count");

    uint64_t offset = kContainerHeaderSize;
    // The set keeps the duplicate test linear even for a crafted file with a huge section count.
    std::unordered_set<uint32_t> seen;
    index.sections_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (size - offset < kSectionHeaderSize) return fail(error, "snapshot: truncated section header");
        const uint32_t tag = load_u32(data + offset);
        const uint64_t length = load_u32(data + offset + 4);
        const uint64_t payload = offset + kSectionHeaderSize;
        if (length > size - payload) return fail(error, "snapshot: section overruns file");
        if (!seen.insert(tag).second) return fail(error, "snapshot: duplicate section");
        index.sections_.push_back(SectionEntry{tag, payload, length});
        offset = payload + length;
    }
    if (offset != size) return fail(error, "snapshot: trailing container data");
    *out = std::move(index);
    return true;
}

} // namespace tovaquarn::debug
