// Mods' savestate participants: the provider record, the ordered process-wide registry and the "MODS"
// catalog it writes into a snapshot, checks before a load and restores after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"

namespace tovaquarn::debug {

// Most providers one registry holds.
inline constexpr size_t kMaxModStateProviders = 32;
// Longest provider identifier in bytes.
inline constexpr size_t kMaxModStateIdLength = 64;
// Largest payload of one provider in bytes (4 MiB).
inline constexpr uint32_t kMaxModStatePayload = 4u * 1024u * 1024u;
// Version of the catalog layout written at the start of every "MODS" section.
inline constexpr uint32_t kModCatalogVersion = 1;

// A mod's savestate participant. The registry copies the record (and the identifier text); `user` and the
// callbacks must stay valid for the life of the process.
struct ModStateProvider {
    // 1 to 64 characters of a-z, 0-9, '-', '.', '_'; the first a letter or a digit.
    const char* id = nullptr;
    // Version of the payload layout; compared exactly on load.
    uint32_t schema_version = 0;
    // Passed unchanged as the first argument of every callback.
    void* user = nullptr;
    // Appends the current state to `out` (fresh and empty); false fails the whole snapshot.
    bool (*save)(void* user, SnapshotWriter& out, std::string* error) = nullptr;
    // Checks a stored payload without changing anything; must read it to its end; false rejects it.
    bool (*validate)(void* user, SnapshotReader& payload, std::string* error) = nullptr;
    // Replaces the state from a payload that `validate` accepted, reading it exactly to its end.
    void (*load)(void* user, SnapshotReader& payload) = nullptr;
};

// The ordered list of providers. Open until the first `serialize` or `preflight`, closed for good after.
// No lock: registration at start-up, snapshots on the guest thread.
class ModStateRegistry {
  public:
    // One registered provider: the record with `id` cleared, and the identifier owned here.
    struct Entry {
        ModStateProvider provider;
        std::string id;
    };

    // Adds a copy of `provider` at the end. False (registry unchanged, message in *error) when the
    // registry is closed or full, the identifier or a callback is invalid, or the identifier is taken.
    bool register_provider(const ModStateProvider& provider, std::string* error);

    // Closes the registry and appends the catalog of every provider's current state to `out`. False when a
    // provider's `save` fails or its payload exceeds 4 MiB; bytes appended so far then stay in `out`.
    bool serialize(SnapshotWriter& out, std::string* error) const;
    // Closes the registry and checks the catalog in `in` (structure, identifiers, schema versions, every
    // payload through its provider's `validate`). Changes no provider's state.
    bool preflight(SnapshotReader& in, std::string* error) const;
    // Hands each payload of the catalog in `in` to its provider's `load`. Runs only after a successful
    // `preflight` of the same bytes; a provider that breaks its contract ends the process.
    bool restore(SnapshotReader& in, std::string* error) const;

    // The providers in registration (catalog) order.
    const std::vector<Entry>& entries() const { return entries_; }
    // True once a `serialize` or `preflight` has run.
    bool closed() const { return closed_; }

  private:
    std::vector<Entry> entries_;
    mutable bool closed_ = false;
};

// Reads the catalog in `in` against `registry`: the one reader behind `preflight` (validate_pass true,
// fatal_reject false) and `restore` (validate_pass false, fatal_reject true).
bool parse_catalog(const ModStateRegistry& registry, SnapshotReader& in, bool validate_pass,
                   bool fatal_reject, std::string* error);

// The process-wide registry, made on first use.
ModStateRegistry& global_mod_state_registry();

// `register_provider` on the process-wide registry; the function mods call at start-up.
bool register_mod_state_provider(const ModStateProvider& provider, std::string* error);

} // namespace tovaquarn::debug
