// Sidecar slot files: the key rule, the file layout against a CRC-32 written here, backups and fall-back,
// identity checks, damaged files, and writes stopped dead between their steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "debug/mod_slot.h"

namespace tovaquarn::debug {
namespace {

namespace fs = std::filesystem;

// Bit-at-a-time reflected CRC-32 (polynomial 0xEDB88320), the reference for the file's checksum.
uint32_t reference_crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ModSlot : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tovaquarn_mod_slot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    bool write(const std::vector<uint8_t>& payload, const std::string& identity = "game-1",
               const std::string& key = "Slot_A") {
        return write_mod_state_slot(dir, key, identity, payload, &error);
    }
    // The payload read back, or {0xEE} with `error` set when the read fails.
    std::vector<uint8_t> read(const std::string& identity = "game-1", const std::string& key = "slot_a") {
        std::vector<uint8_t> payload = {0xEE};
        error.clear();
        read_mod_state_slot(dir, key, identity, &payload, &error);
        return payload;
    }

    fs::path dir;
    std::string error;
};

TEST_F(ModSlot, keys_are_canonicalised_or_refused_with_the_first_rule_broken) {
    const struct {
        std::string key;
        const char* canonical; // null when refused
        const char* message;
    } cases[] = {
        {"Save_Slot-1", "save_slot-1", nullptr},
        {std::string(48, 'k'), nullptr, nullptr},
        {std::string(49, 'k'), nullptr, "mod state: invalid slot key"},
        {"", nullptr, "mod state: invalid slot key"},
        {"a.b", nullptr, "mod state: slot key contains unsafe characters"},
        {"a/b", nullptr, "mod state: slot key contains unsafe characters"},
        {"_slot", nullptr, "mod state: slot key must start alphanumeric"},
        {"-slot", nullptr, "mod state: slot key must start alphanumeric"},
        {"_has space", nullptr, "mod state: slot key contains unsafe characters"},
        {"caf\xC3\xA9", nullptr, "mod state: slot key contains unsafe characters"},
    };
    for (const auto& c : cases) {
        std::string canonical = "unchanged";
        const bool ok = canonical_mod_slot_key(c.key, &canonical, &error);
        EXPECT_EQ(ok, c.message == nullptr) << c.key;
        if (c.message) {
            EXPECT_EQ(error, c.message) << c.key;
            EXPECT_EQ(canonical, "unchanged");
        }
        if (c.canonical) {
            EXPECT_EQ(canonical, c.canonical);
        }
    }
    EXPECT_FALSE(canonical_mod_slot_key("ok", nullptr, &error));
    EXPECT_EQ(error, "mod state: invalid slot key");
}

TEST_F(ModSlot, file_layout_with_its_checksum_and_both_key_forms_find_it) {
    const std::vector<uint8_t> payload = {1, 2, 3, 4, 5};
    ASSERT_TRUE(write(payload, "id")) << error;
    const std::vector<uint8_t> file = read_file(dir / "slot_a.mods");
    ASSERT_EQ(file.size(), 24u + 2 + 5);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TOVMODS1");
    const std::vector<uint8_t> header = {1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 20), header);
    std::vector<uint8_t> zeroed = file;
    for (size_t i = 20; i < 24; ++i)
        zeroed.at(i) = 0;
    const uint32_t crc = reference_crc32(zeroed);
    EXPECT_EQ(file[20] | file[21] << 8 | file[22] << 16 | static_cast<uint32_t>(file[23]) << 24, crc);
    EXPECT_EQ(std::string(file.begin() + 24, file.begin() + 26), "id");
    EXPECT_EQ(read("id", "SLOT_A"), payload) << error;
    EXPECT_EQ(read("id", "slot_a"), payload) << error;
    EXPECT_FALSE(fs::exists(dir / "slot_a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "slot_a.bak"));
}

TEST_F(ModSlot, size_limits_and_empty_values) {
    ASSERT_TRUE(write({}, "")) << error;
    EXPECT_EQ(fs::file_size(dir / "slot_a.mods"), 24u);
    EXPECT_TRUE(read("").empty()) << error;

    const std::string identity(kMaxModSlotIdentity, 'i');
    const std::vector<uint8_t> largest(kMaxModSlotPayload, 0xA5);
    ASSERT_TRUE(write(largest, identity)) << error;
    EXPECT_EQ(read(identity), largest);
    EXPECT_FALSE(write({}, identity + "i"));
    EXPECT_EQ(error, "mod state: sidecar identity or payload too large");
    std::vector<uint8_t> too_big(kMaxModSlotPayload + 1);
    EXPECT_FALSE(write(too_big, ""));
    EXPECT_EQ(error, "mod state: sidecar identity or payload too large");
}

TEST_F(ModSlot, drive_relative_directories_are_refused) {
    std::vector<uint8_t> out;
    for (const char* bad : {"C:", "c:saves"}) {
        EXPECT_FALSE(write_mod_state_slot(bad, "k", "", {}, &error)) << bad;
        EXPECT_EQ(error, "mod state: drive-relative sidecar directory rejected");
        EXPECT_FALSE(read_mod_state_slot(bad, "k", "", &out, &error)) << bad;
        EXPECT_EQ(error, "mod state: drive-relative sidecar directory rejected");
    }
    // With a separator after the colon it is an ordinary (here relative) directory name.
    const fs::path here = fs::current_path();
    fs::create_directories(dir);
    fs::current_path(dir);
    EXPECT_TRUE(write_mod_state_slot("C:/saves", "k", "", {7}, &error)) << error;
    EXPECT_TRUE(read_mod_state_slot("C:/saves", "k", "", &out, &error)) << error;
    fs::current_path(here);
    EXPECT_EQ(out, std::vector<uint8_t>{7});
}

TEST_F(ModSlot, backups_fall_back_and_identities_decide) {
    ASSERT_TRUE(write({1})) << error;
    ASSERT_TRUE(write({2})) << error;
    EXPECT_EQ(read(), std::vector<uint8_t>{2});
    EXPECT_EQ(read_file(dir / "slot_a.bak").size(), 24u + 6 + 1);

    // A damaged slot file (one payload bit) falls back to the previous generation.
    std::vector<uint8_t> file = read_file(dir / "slot_a.mods");
    file.back() ^= 1;
    write_file(dir / "slot_a.mods", file);
    EXPECT_EQ(read(), std::vector<uint8_t>{1}) << error;

    // Damaged in every way the header can be: each reads as absent.
    const std::vector<uint8_t> good = read_file(dir / "slot_a.bak");
    auto with = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bad = good;
        bad[offset] = value;
        return bad;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const std::vector<std::vector<uint8_t>> damaged = {with(0, 'X'),
                                                       with(8, 2),
                                                       with(13, 1),
                                                       with(18, 1),
                                                       with(20, good[20] ^ 1),
                                                       longer,
                                                       std::vector<uint8_t>(good.begin(), good.begin() + 23)};
    for (const auto& bad : damaged) {
        write_file(dir / "slot_a.bak", bad);
        EXPECT_EQ(read(), std::vector<uint8_t>{0xEE});
        EXPECT_EQ(error, "mod state: no valid sidecar slot");
    }
    write_file(dir / "slot_a.bak", good);

    // Identity: a valid slot file of another identity is refused, even with a matching backup.
    ASSERT_TRUE(write({3}, "other-game")) << error;
    EXPECT_EQ(read("other-game"), std::vector<uint8_t>{3});
    EXPECT_EQ(read("game-1"), std::vector<uint8_t>{0xEE});
    EXPECT_EQ(error, "mod state: sidecar identity mismatch");
    fs::remove(dir / "slot_a.mods");
    write_file(dir / "slot_a.bak", good);
    EXPECT_EQ(read("someone-else"), std::vector<uint8_t>{0xEE});
    EXPECT_EQ(error, "mod state: backup identity mismatch");
    fs::remove(dir / "slot_a.bak");
    EXPECT_EQ(read(), std::vector<uint8_t>{0xEE});
    EXPECT_EQ(error, "mod state: no valid sidecar slot");
    std::string message;
    EXPECT_FALSE(read_mod_state_slot(dir, "slot_a", "", nullptr, &message));
    EXPECT_EQ(message, "mod state: null payload output");
}

TEST_F(ModSlot, a_damaged_slot_file_never_replaces_a_good_backup) {
    ASSERT_TRUE(write({1})) << error;
    ASSERT_TRUE(write({2})) << error;
    write_file(dir / "slot_a.mods", {'j', 'u', 'n', 'k'});
    ASSERT_TRUE(write({3})) << error;
    EXPECT_EQ(read(), std::vector<uint8_t>{3});
    fs::remove(dir / "slot_a.mods");
    EXPECT_EQ(read(), std::vector<uint8_t>{1}); // the last good generation before the damage
}

TEST_F(ModSlot, a_leftover_temporary_file_is_ignored_and_replaced) {
    ASSERT_TRUE(write({1})) << error;
    write_file(dir / "slot_a.tmp", {'T', 'O', 'V'});
    EXPECT_EQ(read(), std::vector<uint8_t>{1});
    ASSERT_TRUE(write({2})) << error;
    EXPECT_EQ(read(), std::vector<uint8_t>{2});
    EXPECT_FALSE(fs::exists(dir / "slot_a.tmp"));
}

// A write stopped dead after each step, as when the process is killed there (also with the temporary file
// torn in half): the slot then reads as the old content or the new one, never as neither.
TEST_F(ModSlot, a_write_killed_between_any_two_steps_leaves_the_old_or_the_new_content) {
    const WriteStep steps[] = {WriteStep::kTemporaryWritten, WriteStep::kTemporaryFlushed,
                               WriteStep::kBackupMade, WriteStep::kReplaced};
    for (const bool with_backup : {false, true}) {
        for (const WriteStep stop : steps) {
            for (const bool torn : {false, true}) {
                fs::remove_all(dir);
                ASSERT_TRUE(write({1})) << error;
                if (with_backup) {
                    ASSERT_TRUE(write({2})) << error;
                }
                const std::vector<uint8_t> old_content =
                    with_backup ? std::vector<uint8_t>{2} : std::vector<uint8_t>{1};
                const fs::path temporary = dir / "slot_a.tmp";
                EXPECT_EXIT(
                    {
                        write_mod_state_slot_with_steps(
                            dir, "slot_a", "game-1", {9, 9, 9}, nullptr, [&](WriteStep step) {
                                if (step != stop) return;
                                std::error_code
                                    absent; // after the final rename there is no temporary file left to tear
                                if (torn) fs::resize_file(temporary, 20, absent);
                                std::_Exit(3);
                            });
                        std::_Exit(0);
                    },
                    ::testing::ExitedWithCode(3), "");
                const std::vector<uint8_t> now = read();
                const std::vector<uint8_t> new_content = {9, 9, 9};
                EXPECT_TRUE(now == old_content || now == new_content)
                    << "stopped at step " << static_cast<int>(stop) << (torn ? " torn" : "") << ": " << error;
                // The next write repairs whatever was left.
                ASSERT_TRUE(write({4})) << error;
                EXPECT_EQ(read(), std::vector<uint8_t>{4});
            }
        }
    }
}

TEST_F(ModSlot, a_directory_in_the_way_is_reported) {
    fs::create_directories(dir);
    write_file(dir / "file", {1});
    EXPECT_FALSE(write_mod_state_slot(dir / "file" / "sub", "k", "", {}, &error));
    EXPECT_EQ(error, "mod state: cannot create sidecar directory");
    fs::create_directories(dir / "k.tmp");
    EXPECT_FALSE(write_mod_state_slot(dir, "k", "", {}, &error));
    EXPECT_EQ(error, "mod state: temporary sidecar write failed");
}

} // namespace
} // namespace tovaquarn::debug
