// The moderation list: reading rules as a table of files, the written form, set/remove/limit rules and the
// blocked-id list.
#include "launcher/stores/moderation_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

const std::string kHeaderText =
    "# Players you have chosen not to hear from, or not to meet.\n#\n"
    "# The key on the left is an opaque account id from the lobby server.\n"
    "# The name on the right is only a LABEL, so this file is readable --\n"
    "# it is never matched on, and it is whatever the player was last\n"
    "# called. Renaming does not escape this list, and nobody inherits an\n"
    "# entry by taking a name.\n#\n#   [ignored]  their chat is hidden\n"
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n#              pair you\n#\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";

struct Entry {
    std::string id, name;
    int level;
    bool operator==(const Entry&) const = default;
    friend void PrintTo(const Entry& e, std::ostream* os) { *os << e.id << "=" << e.name << "@" << e.level; }
};

std::vector<Entry> entries() {
    std::vector<Entry> out;
    for (int i = 0; i < quarn_moderation_count(); ++i) {
        char id[64], name[96];
        int level = -1;
        EXPECT_EQ(quarn_moderation_get(i, id, sizeof id, name, sizeof name, &level), 1);
        out.push_back({id, name, level});
    }
    return out;
}

class Moderation : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("moderation_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "moderation.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string get() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void load() { quarn_moderation_load(dir_.string().c_str()); }
    fs::path dir_, file_;
};

TEST_F(Moderation, reading_rules) {
    const std::string long_name(80, 'n');
    const std::string id39(39, 'a'), id40(40, 'b');
    struct Case {
        const char* what;
        std::string file;
        std::vector<Entry> expected;
    } cases[] = {
        {"capital I section skips everything", "[Ignored]\nu1 = One\nu2 = Two\n", {}},
        {"id only inside blocked", "[blocked]\nu9\n", {{"u9", "", 2}}},
        {"trim, comments, CR LF, empty lines",
         "  # note\n; other\n\n[ignored]\r\n\t u1 \t=\t One Two \r\n=nameless\n[blocked]\nu2=\n",
         {{"u1", "One Two", 1}, {"u2", "", 2}}},
        {"first = splits", "[ignored]\nu1 = a = b\n", {{"u1", "a = b", 1}}},
        {"entries outside a known section", "u0 = x\n[other]\nu1 = y\n[blocked]\nu2 = z\n", {{"u2", "z", 2}}},
        {"id length limit and name cut",
         "[ignored]\n" + id39 + " = " + long_name + "\n" + id40 + " = x\n",
         {{id39, std::string(63, 'n'), 1}}},
        {"duplicates are kept", "[ignored]\nu1 = a\n[blocked]\nu1 = b\n", {{"u1", "a", 1}, {"u1", "b", 2}}},
        {"an over-long line is one line", "[blocked]\nu1 = " + std::string(600, 'q') + "u3 = z\nu2\n",
         {{"u1", std::string(63, 'q'), 2}, {"u2", "", 2}}},
        {"no trailing newline", "[blocked]\nu7 = last", {{"u7", "last", 2}}},
    };
    for (const Case& c : cases) {
        put(c.file);
        load();
        EXPECT_EQ(entries(), c.expected) << c.what;
    }
    fs::remove(file_);
    load();
    EXPECT_EQ(quarn_moderation_count(), 0) << "missing file";
    EXPECT_EQ(quarn_moderation_get(0, nullptr, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(quarn_moderation_get(-1, nullptr, 0, nullptr, 0, nullptr), 0);
}

TEST_F(Moderation, written_form_and_round_trip) {
    load();
    EXPECT_FALSE(fs::exists(file_)) << "loading writes nothing";
    quarn_moderation_set("u1", "Alice", 1);
    EXPECT_EQ(get(), kHeaderText + "\n[ignored]\nu1 = Alice\n");
    quarn_moderation_set("u2", "", 2);
    quarn_moderation_set("u3", "Carol", 1);
    EXPECT_EQ(get(), kHeaderText + "\n[ignored]\nu1 = Alice\nu3 = Carol\n\n[blocked]\nu2 = \n");
    EXPECT_EQ(kHeaderText.size(), 561u);

    // Reading back gives the entries section by section.
    load();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"u1", "Alice", 1}, {"u3", "Carol", 1}, {"u2", "", 2}}));

    // Levels and lookups.
    struct Look {
        const char* id;
        int level, ignored, blocked;
    } looks[] = {{"u1", 1, 1, 0}, {"u2", 2, 1, 1}, {"U1", 0, 0, 0}, {"", 0, 0, 0}, {nullptr, 0, 0, 0}};
    for (const Look& l : looks) {
        EXPECT_EQ(quarn_moderation_level(l.id), l.level) << (l.id ? l.id : "null");
        EXPECT_EQ(quarn_moderation_is_ignored(l.id), l.ignored);
        EXPECT_EQ(quarn_moderation_is_blocked(l.id), l.blocked);
    }
}

TEST_F(Moderation, set_changes_removes_and_refuses) {
    load();
    quarn_moderation_set("u1", "A", 2);
    quarn_moderation_set("u2", "B", 1);
    quarn_moderation_set("u3", "C", 2);
    quarn_moderation_set("u1", "", 1); // blocked -> ignored, empty name keeps the label
    EXPECT_EQ(entries(), (std::vector<Entry>{{"u1", "A", 1}, {"u2", "B", 1}, {"u3", "C", 2}}));

    // Removing the first of three moves the third into its place.
    quarn_moderation_set("u1", "x", 0);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"u3", "C", 2}, {"u2", "B", 1}}));
    EXPECT_EQ(get(), kHeaderText + "\n[ignored]\nu2 = B\n\n[blocked]\nu3 = C\n");

    // Refusals write nothing.
    fs::remove(file_);
    for (const char* bad : {"", "u 1 ", " u1", "a=b", "#u", ";u", "[u", "line\nbreak",
                            "0123456789012345678901234567890123456789"})
        quarn_moderation_set(bad, "n", 1);
    quarn_moderation_set(nullptr, "n", 1);
    quarn_moderation_set("absent", "n", 0);
    quarn_moderation_set("u2", "n", 3);
    quarn_moderation_set("u2", "n", -1);
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(quarn_moderation_count(), 2);

    // A label cannot break the line format.
    quarn_moderation_set("u4", "Eve\n[blocked]\nu1", 1);
    load();
    EXPECT_EQ(quarn_moderation_level("u1"), 0);
    EXPECT_EQ(quarn_moderation_count(), 3);
}

TEST_F(Moderation, table_holds_512_entries) {
    std::string file = "[blocked]\n";
    for (int i = 0; i < 513; ++i) file += "id" + std::to_string(i) + " = n\n";
    put(file);
    load();
    EXPECT_EQ(quarn_moderation_count(), 512);
    EXPECT_EQ(quarn_moderation_level("id511"), 2);
    EXPECT_EQ(quarn_moderation_level("id512"), 0);
    quarn_moderation_set("another", "n", 1);
    EXPECT_EQ(quarn_moderation_count(), 512);
    EXPECT_EQ(quarn_moderation_level("another"), 0);
    quarn_moderation_set("id3", "renamed", 1); // changing an existing entry still works when full
    EXPECT_EQ(quarn_moderation_level("id3"), 1);
}

TEST_F(Moderation, blocked_list_keeps_whole_ids) {
    put("[blocked]\naa\nbbb\n[ignored]\nzz\n[blocked]\nc\n");
    load();
    struct Case {
        size_t capacity;
        const char* text;
    } cases[] = {{1, ""}, {2, ""}, {3, "aa"}, {6, "aa"}, {7, "aa;bbb"}, {8, "aa;bbb"}, {9, "aa;bbb;c"}, {64, "aa;bbb;c"}};
    for (const Case& c : cases) {
        char out[64];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(quarn_moderation_blocked_list(out, c.capacity), 8) << c.capacity;
        EXPECT_STREQ(out, c.text) << c.capacity;
    }
    EXPECT_EQ(quarn_moderation_blocked_list(nullptr, 0), 8);
    char untouched[4] = "abc";
    EXPECT_EQ(quarn_moderation_blocked_list(untouched, 0), 8);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(Moderation, saves_fail_without_a_usable_path_and_keep_the_file) {
    load();
    quarn_moderation_set("u1", "A", 1);
    const std::string saved = get();
    fs::create_directories(dir_ / "moderation.ini.tmp" / "in_the_way");
    quarn_moderation_set("u2", "B", 2); // the temporary name is taken: the write fails
    EXPECT_EQ(quarn_moderation_level("u2"), 2) << "the change stays in memory";
    EXPECT_EQ(get(), saved);
    EXPECT_EQ(quarn_moderation_save(), -1);

    quarn_moderation_load(std::string(1100, 'd').c_str());
    EXPECT_EQ(quarn_moderation_count(), 0);
    EXPECT_EQ(quarn_moderation_save(), -1);
}

} // namespace
} // namespace tovaquarn
