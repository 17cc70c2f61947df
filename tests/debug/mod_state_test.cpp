// The mod-state registry: registration rules, the catalog's byte layout, and every refusal of the reading
// passes with its message, against catalogs built by hand in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/mod_state.h"

namespace tovaquarn::debug {
namespace {

// A provider whose payload is `bytes`; its validate reads `read_limit` bytes (all when negative) and
// accepts unless `reject` is set.
struct BlobMod {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> loaded;
    int read_limit = -1;
    bool reject = false;
    std::string reject_message;

    static bool save(void* user, SnapshotWriter& out, std::string*) {
        const auto* self = static_cast<BlobMod*>(user);
        out.bytes(self->bytes.data(), self->bytes.size());
        return true;
    }
    static bool validate(void* user, SnapshotReader& in, std::string* error) {
        auto* self = static_cast<BlobMod*>(user);
        const size_t n = self->read_limit < 0 ? in.remaining() : static_cast<size_t>(self->read_limit);
        std::vector<uint8_t> scratch(n);
        in.bytes(scratch.data(), n);
        if (self->reject && error) *error = self->reject_message;
        return !self->reject;
    }
    static void load(void* user, SnapshotReader& in) {
        auto* self = static_cast<BlobMod*>(user);
        const size_t n = self->read_limit < 0 ? in.remaining() : static_cast<size_t>(self->read_limit);
        self->loaded.resize(n);
        in.bytes(self->loaded.data(), n);
    }
    ModStateProvider provider(const char* id, uint32_t schema = 1) {
        return {id, schema, this, &BlobMod::save, &BlobMod::validate, &BlobMod::load};
    }
};

// One hand-built catalog record.
void record(SnapshotWriter& w, const std::string& id, uint32_t schema, const std::vector<uint8_t>& payload) {
    w.u16(static_cast<uint16_t>(id.size()));
    w.bytes(id.data(), id.size());
    w.u32(schema);
    w.u32(static_cast<uint32_t>(payload.size()));
    w.bytes(payload.data(), payload.size());
}

std::string preflight(const ModStateRegistry& registry, const std::vector<uint8_t>& bytes) {
    SnapshotReader in(bytes.data(), bytes.size());
    std::string error = "stale";
    return registry.preflight(in, &error) ? "" : error;
}

TEST(ModStateRegistry, identifiers_and_callbacks_are_checked_at_registration) {
    BlobMod mod;
    const std::string longest(64, 'a');
    const std::string too_long(65, 'a');
    const struct {
        std::string id;
        bool accepted;
    } cases[] = {
        {"a", true},       {"9lives", true},     {"my.mod-name_x", true},
        {longest, true},   {"", false},          {"Upper", false},
        {"-dash", false},  {"has space", false}, {"caf\xC3\xA9", false},
        {too_long, false},
    };
    for (const auto& c : cases) {
        ModStateRegistry registry;
        std::string error;
        EXPECT_EQ(registry.register_provider(mod.provider(c.id.c_str()), &error), c.accepted) << c.id;
        if (!c.accepted) {
            EXPECT_EQ(error, "mod state: invalid provider registration") << c.id;
        }
    }
    ModStateRegistry registry;
    std::string error;
    ModStateProvider no_load = mod.provider("x");
    no_load.load = nullptr;
    EXPECT_FALSE(registry.register_provider(no_load, &error));
    EXPECT_EQ(error, "mod state: invalid provider registration");
    ModStateProvider null_id = mod.provider("x");
    null_id.id = nullptr;
    EXPECT_FALSE(registry.register_provider(null_id, &error));

    // The registry keeps its own copy of the identifier.
    std::string id = "copied";
    ASSERT_TRUE(registry.register_provider(mod.provider(id.c_str()), &error));
    id = "changed";
    EXPECT_EQ(registry.entries()[0].id, "copied");
    EXPECT_EQ(registry.entries()[0].provider.id, nullptr);
    EXPECT_FALSE(registry.register_provider(mod.provider("copied"), &error));
    EXPECT_EQ(error, "mod state: duplicate provider id");
}

TEST(ModStateRegistry, the_limit_and_the_closing_refuse_registrations) {
    BlobMod mod;
    ModStateRegistry registry;
    std::string error;
    std::vector<std::string> ids;
    for (int i = 0; i < 33; ++i)
        ids.push_back("mod" + std::to_string(i));
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(registry.register_provider(mod.provider(ids[i].c_str()), &error));
    EXPECT_FALSE(registry.register_provider(mod.provider(ids[32].c_str()), &error));
    EXPECT_EQ(error, "mod state: provider limit reached");

    ModStateRegistry after_serialize, after_preflight;
    SnapshotWriter out;
    EXPECT_TRUE(after_serialize.serialize(out, &error));
    const std::vector<uint8_t> empty_catalog = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.data(), empty_catalog);
    EXPECT_EQ(preflight(after_preflight, empty_catalog), "");
    for (ModStateRegistry* closed : {&after_serialize, &after_preflight}) {
        EXPECT_FALSE(closed->register_provider(mod.provider("late"), &error));
        EXPECT_EQ(error, "mod state: registration is closed after first snapshot");
    }
}

TEST(ModStateRegistry, catalog_layout_and_restore_in_registration_order) {
    BlobMod x, y;
    x.bytes = {1, 2, 3};
    ModStateRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.register_provider(x.provider("x", 5), &error));
    ASSERT_TRUE(registry.register_provider(y.provider("y.y", 0xFFFFFFFF), &error));
    SnapshotWriter out;
    ASSERT_TRUE(registry.serialize(out, &error));
    SnapshotWriter expected;
    expected.u32(1);
    expected.u32(2);
    record(expected, "x", 5, {1, 2, 3});
    record(expected, "y.y", 0xFFFFFFFF, {});
    EXPECT_EQ(out.data(), expected.data());

    EXPECT_EQ(preflight(registry, out.data()), "");
    EXPECT_TRUE(x.loaded.empty()); // preflight changes nothing
    SnapshotReader in(out.data().data(), out.size());
    ASSERT_TRUE(registry.restore(in, &error)) << error;
    EXPECT_EQ(x.loaded, x.bytes);
}

TEST(ModStateRegistry, payload_size_limit_on_both_sides) {
    BlobMod mod;
    mod.bytes.assign(kMaxModStatePayload, 0x5A);
    ModStateRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.register_provider(mod.provider("big"), &error));
    SnapshotWriter out;
    ASSERT_TRUE(registry.serialize(out, &error));
    EXPECT_EQ(preflight(registry, out.data()), "");

    mod.bytes.push_back(0);
    SnapshotWriter over;
    EXPECT_FALSE(registry.serialize(over, &error));
    EXPECT_EQ(error, "mod state: provider payload too large");

    SnapshotWriter stored; // a stored length one byte over the limit, with the bytes present
    stored.u32(1);
    stored.u32(1);
    stored.u16(3);
    stored.bytes("big", 3);
    stored.u32(1);
    stored.u32(kMaxModStatePayload + 1);
    stored.bytes(mod.bytes.data(), mod.bytes.size());
    EXPECT_EQ(preflight(registry, stored.data()), "mod state: invalid provider payload length");
}

TEST(ModStateRegistry, every_catalog_refusal_has_its_message) {
    BlobMod x, y;
    x.bytes = {7, 7};
    ModStateRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.register_provider(x.provider("x", 3), &error));
    ASSERT_TRUE(registry.register_provider(y.provider("y", 4), &error));
    auto catalog = [](uint32_t version, uint32_t count, auto&& records) {
        SnapshotWriter w;
        w.u32(version);
        w.u32(count);
        records(w);
        return w.take();
    };
    auto good_records = [](SnapshotWriter& w) {
        record(w, "x", 3, {7, 7});
        record(w, "y", 4, {});
    };
    std::vector<uint8_t> trailing = catalog(1, 2, good_records);
    trailing.push_back(0);
    std::vector<uint8_t> long_id = catalog(1, 2, [](SnapshotWriter& w) { w.u16(65); });
    std::vector<uint8_t> cut_payload = catalog(1, 2, [](SnapshotWriter& w) {
        record(w, "x", 3, {7, 7});
        w.u16(1);
        w.u8('y');
        w.u32(4);
        w.u32(10);
    });
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"short section", {1, 0, 0, 0, 2}, "mod state: catalog format or provider count mismatch"},
        {"version 2", catalog(2, 2, good_records), "mod state: catalog format or provider count mismatch"},
        {"count 0", catalog(1, 0, [](SnapshotWriter&) {}),
         "mod state: catalog format or provider count mismatch"},
        {"id over 64", long_id, "mod state: invalid provider id in snapshot"},
        {"id cut", catalog(1, 2, [](SnapshotWriter& w) { w.u16(5); }),
         "mod state: invalid provider id in snapshot"},
        {"payload past the end", cut_payload, "mod state: invalid provider payload length"},
        {"order swapped",
         catalog(1, 2,
                 [](SnapshotWriter& w) {
                     record(w, "y", 4, {});
                     record(w, "x", 3, {7, 7});
                 }),
         "mod state: provider catalog/schema mismatch"},
        {"schema off by one",
         catalog(1, 2,
                 [](SnapshotWriter& w) {
                     record(w, "x", 4, {7, 7});
                     record(w, "y", 4, {});
                 }),
         "mod state: provider catalog/schema mismatch"},
        {"trailing byte", trailing, "mod state: trailing data in MODS section"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preflight(registry, c.bytes), c.message) << c.what;

    const std::vector<uint8_t> good = catalog(1, 2, good_records);
    x.read_limit = 1; // accepts, but leaves a byte unread
    EXPECT_EQ(preflight(registry, good), "mod state: provider payload rejected");
    x.read_limit = 5; // reads past its payload
    EXPECT_EQ(preflight(registry, good), "mod state: provider payload rejected");
    x.read_limit = -1;
    x.reject = true;
    x.reject_message = "x: bad colour table";
    EXPECT_EQ(preflight(registry, good), "x: bad colour table");
    x.reject_message.clear(); // refused without a reason: the registry's message, not the stale text
    EXPECT_EQ(preflight(registry, good), "mod state: provider payload rejected");
    EXPECT_TRUE(x.loaded.empty());
}

TEST(ModStateRegistryDeathTest, a_load_that_leaves_bytes_unread_stops_the_process) {
    BlobMod mod;
    mod.bytes = {1, 2, 3, 4};
    ModStateRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.register_provider(mod.provider("short-reader"), &error));
    SnapshotWriter out;
    ASSERT_TRUE(registry.serialize(out, &error));
    ASSERT_EQ(preflight(registry, out.data()), "");
    mod.read_limit = 2;
    EXPECT_DEATH(
        {
            SnapshotReader in(out.data().data(), out.size());
            registry.restore(in, &error);
        },
        "mod state: provider payload rejected");
}

TEST(ModStateRegistry, the_process_wide_registry_is_one_object) {
    EXPECT_EQ(&global_mod_state_registry(), &global_mod_state_registry());
    std::string error;
    EXPECT_FALSE(register_mod_state_provider(ModStateProvider{}, &error));
    EXPECT_EQ(error, "mod state: invalid provider registration");
    EXPECT_TRUE(global_mod_state_registry().entries().empty());
}

} // namespace
} // namespace tovaquarn::debug
