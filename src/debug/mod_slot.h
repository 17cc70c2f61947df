// Mod-state sidecar slot files: a mod's block of state in a file of its own, tagged with an identity text
// and a CRC-32, replaced through a flushed temporary file with the previous generation kept as a backup.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "debug/write_steps.h"

namespace tovaquarn::debug {

// Longest slot key in bytes.
inline constexpr size_t kMaxModSlotKeyLength = 48;
// Longest identity in bytes.
inline constexpr uint32_t kMaxModSlotIdentity = 256;
// Largest payload in bytes (16 MiB).
inline constexpr uint32_t kMaxModSlotPayload = 16u * 1024u * 1024u;
// Bytes of the slot file header: magic, version, identity length, payload length, CRC-32.
inline constexpr uint32_t kModSlotHeaderSize = 24;

// The key rule of both slot functions: 1 to 48 bytes of letters, digits, '-' and '_', uppercase letters
// lowered, the first a letter or a digit. On true *canonical holds the canonical key; on false *error
// (when not null) holds the reason.
bool canonical_mod_slot_key(const std::string& key, std::string* canonical, std::string* error);

// Stores `payload` (at most 16 MiB) under `identity` (at most 256 bytes) in the slot `key` of `directory`,
// creating the directory when needed: the file "<key>.tmp" is written, flushed to storage and renamed to
// "<key>.mods"; a valid previous "<key>.mods" becomes "<key>.bak" first. At every instant of the write
// (and after it is cut short at any point) a read finds the previous or the new content.
bool write_mod_state_slot(const std::filesystem::path& directory, const std::string& key,
                          const std::string& identity, const std::vector<uint8_t>& payload,
                          std::string* error);

// Reads the slot `key` of `directory` written under `identity` into *payload (replaced only on success):
// "<key>.mods" when it is valid, else the backup "<key>.bak". A valid file of another identity is refused.
bool read_mod_state_slot(const std::filesystem::path& directory, const std::string& key,
                         const std::string& identity, std::vector<uint8_t>* payload, std::string* error);

// `write_mod_state_slot` with a hook told of each completed write step (tests stop the process there).
bool write_mod_state_slot_with_steps(const std::filesystem::path& directory, const std::string& key,
                                     const std::string& identity, const std::vector<uint8_t>& payload,
                                     std::string* error, const WriteStepHook& hook);

} // namespace tovaquarn::debug
