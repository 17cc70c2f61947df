// The desktop opener: started with the path as its one argument (a fake opener on PATH records it), and
// not started without a display or a path; web links only with an http or https scheme.
#include "platform/open_in_shell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tovaquarn::platform {
namespace {

namespace fs = std::filesystem;

// Saves an environment variable and puts it back at the end of the scope.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) value_ = v;
    }
    ~EnvGuard() {
        if (had_) setenv(name_, value_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

std::string read_when_written(const fs::path& path) {
    for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes an executable "xdg-open" into `dir` that records its argument count and arguments ("N|a|b|") in
// the returned file, which appears whole (written aside, then renamed).
fs::path write_fake_opener(const fs::path& dir) {
    const fs::path log = dir / "args.txt";
    {
        std::ofstream fake(dir / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << (dir / "args.tmp").string() << "\"\nmv \""
             << (dir / "args.tmp").string() << "\" \"" << log.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    return log;
}

TEST(OpenInShell, passes_the_path_as_one_argument_only_with_a_display) {
    const fs::path dir = fs::temp_directory_path() / ("open_in_shell_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = write_fake_opener(dir);
    EnvGuard path_guard("PATH"), display_guard("DISPLAY"), wayland_guard("WAYLAND_DISPLAY");
    setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);

    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(open_in_shell("/tmp/some folder"));
    setenv("DISPLAY", ":99", 1);
    EXPECT_FALSE(open_in_shell(""));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(log));

    const std::string awkward = "/tmp/a folder; echo $(oops) 'q\"";
    ASSERT_TRUE(open_in_shell(awkward));
    EXPECT_EQ(read_when_written(log), "1|" + awkward + "|");

    setenv("PATH", (dir / "missing").c_str(), 1);
    EXPECT_FALSE(open_in_shell("/tmp"));
    fs::remove_all(dir);
}

TEST(OpenInShell, web_links_need_an_http_scheme_a_host_part_and_no_blanks) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.invalid/page", true}, {"http://h", true},         {"https://", false},
        {"http://", false},                     {"ftp://host/file", false}, {"/tmp/folder", false},
        {"file:///etc/passwd", false},          {"HTTPS://host", false},    {"https://a b", false},
        {"https://host\n", false},             {"https://host\x7f", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(web_link_openable(c.url), c.openable) << c.url;
}

TEST(OpenInShell, web_link_goes_through_the_opener_only_when_openable) {
    const fs::path dir = fs::temp_directory_path() / ("open_web_link_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = write_fake_opener(dir);
    EnvGuard path_guard("PATH"), display_guard("DISPLAY"), wayland_guard("WAYLAND_DISPLAY");
    setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("DISPLAY", ":99", 1);

    EXPECT_FALSE(open_web_link("file:///etc/passwd"));
    EXPECT_FALSE(open_web_link("/tmp"));
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(open_web_link("https://example.invalid/a"));
    setenv("DISPLAY", ":99", 1);
    const std::string url = "https://example.invalid/a?b=1&c=$(x)";
    ASSERT_TRUE(open_web_link(url));
    EXPECT_EQ(read_when_written(log), "1|" + url + "|");
    fs::remove_all(dir);
}

} // namespace
} // namespace tovaquarn::platform
