// The mod-state registry: registration rules, writing the "MODS" catalog and its two reading passes.
#include "debug/mod_state.h"

#include <cstdio>
#include <cstdlib>

namespace tovaquarn::debug {
namespace {

bool fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

bool valid_id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// 1 to 64 characters of the identifier alphabet, beginning with a lowercase letter or a digit.
bool valid_provider_id(const char* id) {
    if (!id || id[0] == '\0') return false;
    if (!((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= '0' && id[0] <= '9'))) return false;
    size_t length = 0;
    for (; id[length] != '\0'; ++length) {
        if (length >= kMaxModStateIdLength || !valid_id_char(id[length])) return false;
    }
    return true;
}

// A provider broke its load contract after the machine was already replaced: nothing sound remains to do.
[[noreturn]] void terminate_after_partial_restore(const char* message) {
    std::fprintf(stderr, "%s (restore cannot be undone; stopping)\n", message);
    std::fflush(stderr);
    std::abort();
}

} // namespace

bool ModStateRegistry::register_provider(const ModStateProvider& provider, std::string* error) {
    if (closed_) return fail(error, "mod state: registration is closed after first snapshot");
    if (entries_.size() >= kMaxModStateProviders) return fail(error, "mod state: provider limit reached");
    if (!valid_provider_id(provider.id) || !provider.save || !provider.validate || !provider.load)
        return fail(error, "mod state: invalid provider registration");
    const std::string id(provider.id);
    for (const Entry& entry : entries_) {
        if (entry.id == id) return fail(error, "mod state: duplicate provider id");
    }
    Entry entry{provider, id};
    entry.provider.id = nullptr; // the mod's text may not outlive the call
    entries_.push_back(std::move(entry));
    return true;
}

bool ModStateRegistry::serialize(SnapshotWriter& out, std::string* error) const {
    closed_ = true;
    out.u32(kModCatalogVersion);
    out.u32(static_cast<uint32_t>(entries_.size()));
    for (const Entry& entry : entries_) {
        SnapshotWriter payload;
        std::string message;
        if (!entry.provider.save(entry.provider.user, payload, &message))
            return fail(error, message.empty() ? "mod state: provider save failed" : message.c_str());
        if (payload.size() > kMaxModStatePayload) return fail(error, "mod state: provider payload too large");
        out.u16(static_cast<uint16_t>(entry.id.size()));
        out.bytes(entry.id.data(), entry.id.size());
        out.u32(entry.provider.schema_version);
        out.u32(static_cast<uint32_t>(payload.size()));
        out.bytes(payload.data().data(), payload.size());
    }
    return true;
}

bool ModStateRegistry::preflight(SnapshotReader& in, std::string* error) const {
    closed_ = true;
    return parse_catalog(*this, in, true, false, error);
}

bool ModStateRegistry::restore(SnapshotReader& in, std::string* error) const {
    return parse_catalog(*this, in, false, true, error);
}

bool parse_catalog(const ModStateRegistry& registry, SnapshotReader& in, bool validate_pass,
                   bool fatal_reject, std::string* error) {
    const std::vector<ModStateRegistry::Entry>& entries = registry.entries();
    const uint32_t version = in.u32();
    const uint32_t count = in.u32();
    if (!in.ok() || version != kModCatalogVersion || count != entries.size())
        return fail(error, "mod state: catalog format or provider count mismatch");

    for (uint32_t i = 0; i < count; ++i) {
        const ModStateRegistry::Entry& entry = entries[i];
        const uint16_t id_length = in.u16();
        if (!in.ok() || id_length > kMaxModStateIdLength || in.remaining() < id_length)
            return fail(error, "mod state: invalid provider id in snapshot");
        std::string id(id_length, '\0');
        in.bytes(id.data(), id_length);
        const uint32_t schema = in.u32();
        const uint32_t length = in.u32();
        if (!in.ok() || length > kMaxModStatePayload || in.remaining() < length)
            return fail(error, "mod state: invalid provider payload length");
        if (id != entry.id || schema != entry.provider.schema_version)
            return fail(error, "mod state: provider catalog/schema mismatch");

        // A copy of its own, so a provider can never read past its payload.
        std::vector<uint8_t> payload(length);
        in.bytes(payload.data(), length);
        SnapshotReader reader(payload.data(), payload.size());
        // The provider writes into a string of its own: a stale text in the caller's string never
        // passes for the provider's reason.
        std::string message;
        if (validate_pass) {
            const bool accepted = entry.provider.validate(entry.provider.user, reader, &message);
            if (!accepted || !reader.ok() || !reader.at_end())
                return fail(error,
                            message.empty() ? "mod state: provider payload rejected" : message.c_str());
        } else {
            entry.provider.load(entry.provider.user, reader);
            if (!reader.ok() || !reader.at_end()) {
                if (fatal_reject) terminate_after_partial_restore("mod state: provider payload rejected");
                return fail(error, "mod state: provider payload rejected");
            }
        }
    }
    if (!in.ok() || !in.at_end()) return fail(error, "mod state: trailing data in MODS section");
    return true;
}

ModStateRegistry& global_mod_state_registry() {
    static ModStateRegistry registry;
    return registry;
}

bool register_mod_state_provider(const ModStateProvider& provider, std::string* error) {
    return global_mod_state_registry().register_provider(provider, error);
}

} // namespace tovaquarn::debug
