// Sidecar slot files: key rule, file image with CRC-32, the replacing write and the read with fall-back.
#include "debug/mod_slot.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "hw/digest.h"
#include "platform/file_sync.h"

namespace tovaquarn::debug {
namespace {

constexpr char kSlotMagic[8] = {'T', 'O', 'V', 'M', 'O', 'D', 'S', '1'};
constexpr uint32_t kSlotVersion = 1;
constexpr uint64_t kMaxSlotFileSize = uint64_t{kModSlotHeaderSize} + kMaxModSlotIdentity + kMaxModSlotPayload;
constexpr size_t kCrcOffset = 20;

enum class SidecarRead { kRead, kMissing, kInvalid, kIdentityMismatch };

bool fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

void put_u32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const std::vector<uint8_t>& in, size_t offset) {
    return static_cast<uint32_t>(in[offset]) | static_cast<uint32_t>(in[offset + 1]) << 8 |
           static_cast<uint32_t>(in[offset + 2]) << 16 | static_cast<uint32_t>(in[offset + 3]) << 24;
}

// A drive letter and a colon not followed by a separator ("C:" or "C:dir") names a directory relative to
// that drive's current directory, which this program does not track.
bool is_drive_relative_path(const std::filesystem::path& directory) {
    const std::string text = directory.string();
    if (text.size() < 2) return false;
    const char first = text[0];
    const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (!letter || text[1] != ':') return false;
    return text.size() == 2 || (text[2] != '/' && text[2] != '\\');
}

// The whole slot file: header with the CRC of the image taken over a zero CRC field, identity, payload.
std::vector<uint8_t> build_image(const std::string& identity, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> image(kModSlotHeaderSize + identity.size() + payload.size());
    std::memcpy(image.data(), kSlotMagic, sizeof kSlotMagic);
    put_u32(image, 8, kSlotVersion);
    put_u32(image, 12, static_cast<uint32_t>(identity.size()));
    put_u32(image, 16, static_cast<uint32_t>(payload.size()));
    if (!identity.empty()) std::memcpy(image.data() + kModSlotHeaderSize, identity.data(), identity.size());
    if (!payload.empty())
        std::memcpy(image.data() + kModSlotHeaderSize + identity.size(), payload.data(), payload.size());
    put_u32(image, kCrcOffset, tova::crc32(image.data(), image.size()));
    return image;
}

// Reads and checks one slot file. With `identity` null only the structure and the CRC are checked. The
// payload goes to *payload (when not null) only for kRead.
SidecarRead read_sidecar_file(const std::filesystem::path& file, const std::string* identity,
                              std::vector<uint8_t>* payload) {
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(file, status_error);
    if (status_error || !std::filesystem::exists(status)) return SidecarRead::kMissing;
    if (std::filesystem::is_directory(status)) return SidecarRead::kInvalid;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return SidecarRead::kInvalid;
    const std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kModSlotHeaderSize) ||
        static_cast<uint64_t>(size) > kMaxSlotFileSize)
        return SidecarRead::kInvalid;
    std::vector<uint8_t> image(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(image.data()), size);
    if (!in || in.gcount() != size) return SidecarRead::kInvalid;

    const uint32_t version = get_u32(image, 8);
    const uint32_t identity_length = get_u32(image, 12);
    const uint32_t payload_length = get_u32(image, 16);
    if (std::memcmp(image.data(), kSlotMagic, sizeof kSlotMagic) != 0 || version != kSlotVersion ||
        identity_length > kMaxModSlotIdentity || payload_length > kMaxModSlotPayload ||
        image.size() != uint64_t{kModSlotHeaderSize} + identity_length + payload_length)
        return SidecarRead::kInvalid;
    const uint32_t stored_crc = get_u32(image, kCrcOffset);
    std::vector<uint8_t> zeroed = image;
    put_u32(zeroed, kCrcOffset, 0);
    if (tova::crc32(zeroed.data(), zeroed.size()) != stored_crc) return SidecarRead::kInvalid;

    const uint8_t* stored_identity = image.data() + kModSlotHeaderSize;
    if (identity &&
        (identity->size() != identity_length ||
         (identity_length != 0 && std::memcmp(identity->data(), stored_identity, identity_length) != 0)))
        return SidecarRead::kIdentityMismatch;
    if (payload)
        payload->assign(stored_identity + identity_length,
                        stored_identity + identity_length + payload_length);
    return SidecarRead::kRead;
}

// The checks both functions share: key rule and the directory form.
bool prepare_slot(const std::filesystem::path& directory, const std::string& key, std::string* canonical,
                  std::string* error) {
    if (!canonical_mod_slot_key(key, canonical, error)) return false;
    if (is_drive_relative_path(directory))
        return fail(error, "mod state: drive-relative sidecar directory rejected");
    return true;
}

} // namespace

bool canonical_mod_slot_key(const std::string& key, std::string* canonical, std::string* error) {
    if (!canonical || key.empty() || key.size() > kMaxModSlotKeyLength)
        return fail(error, "mod state: invalid slot key");
    std::string result;
    result.reserve(key.size());
    for (const char c : key) {
        if (c >= 'A' && c <= 'Z')
            result.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            result.push_back(c);
        else
            return fail(error, "mod state: slot key contains unsafe characters");
    }
    if (result[0] == '-' || result[0] == '_')
        return fail(error, "mod state: slot key must start alphanumeric");
    *canonical = std::move(result);
    return true;
}

bool write_mod_state_slot_with_steps(const std::filesystem::path& directory, const std::string& key,
                                     const std::string& identity, const std::vector<uint8_t>& payload,
                                     std::string* error, const WriteStepHook& hook) {
    std::string canonical;
    if (!prepare_slot(directory, key, &canonical, error)) return false;
    if (identity.size() > kMaxModSlotIdentity || payload.size() > kMaxModSlotPayload)
        return fail(error, "mod state: sidecar identity or payload too large");
    std::error_code ec;
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
        if (ec) return fail(error, "mod state: cannot create sidecar directory");
    }
    const std::filesystem::path slot = directory / (canonical + ".mods");
    const std::filesystem::path temporary = directory / (canonical + ".tmp");
    const std::filesystem::path backup = directory / (canonical + ".bak");

    const std::vector<uint8_t> image = build_image(identity, payload);
    if (write_whole_file(temporary, image.data(), image.size()) != WholeFileWrite::kWritten)
        return fail(error, "mod state: temporary sidecar write failed");
    if (hook) hook(WriteStep::kTemporaryWritten);
    if (!platform::sync_file_to_storage(temporary, nullptr)) {
        std::filesystem::remove(temporary, ec);
        return fail(error, "mod state: temporary sidecar flush failed");
    }
    if (hook) hook(WriteStep::kTemporaryFlushed);

    // Only a slot file that could be read back becomes the backup: a damaged one would otherwise replace
    // a good backup, and a write cut short before the final rename would leave nothing readable. The
    // rename replaces the old backup in one step, so a readable generation exists at every instant.
    if (read_sidecar_file(slot, nullptr, nullptr) == SidecarRead::kRead) {
        std::filesystem::rename(slot, backup, ec);
        if (ec) {
            std::filesystem::remove(temporary, ec);
            return fail(error, "mod state: cannot make sidecar backup");
        }
        if (hook) hook(WriteStep::kBackupMade);
    }
    std::filesystem::rename(temporary, slot, ec);
    if (ec) return fail(error, "mod state: atomic sidecar replacement failed (backup retained)");
    if (hook) hook(WriteStep::kReplaced);
    return true;
}

bool write_mod_state_slot(const std::filesystem::path& directory, const std::string& key,
                          const std::string& identity, const std::vector<uint8_t>& payload,
                          std::string* error) {
    return write_mod_state_slot_with_steps(directory, key, identity, payload, error, WriteStepHook());
}

bool read_mod_state_slot(const std::filesystem::path& directory, const std::string& key,
                         const std::string& identity, std::vector<uint8_t>* payload, std::string* error) {
    if (!payload) return fail(error, "mod state: null payload output");
    std::string canonical;
    if (!prepare_slot(directory, key, &canonical, error)) return false;
    switch (read_sidecar_file(directory / (canonical + ".mods"), &identity, payload)) {
    case SidecarRead::kRead:
        return true;
    case SidecarRead::kIdentityMismatch:
        return fail(error, "mod state: sidecar identity mismatch");
    case SidecarRead::kMissing:
    case SidecarRead::kInvalid:
        break;
    }
    switch (read_sidecar_file(directory / (canonical + ".bak"), &identity, payload)) {
    case SidecarRead::kRead:
        return true;
    case SidecarRead::kIdentityMismatch:
        return fail(error, "mod state: backup identity mismatch");
    case SidecarRead::kMissing:
    case SidecarRead::kInvalid:
        break;
    }
    return fail(error, "mod state: no valid sidecar slot");
}

} // namespace tovaquarn::debug
