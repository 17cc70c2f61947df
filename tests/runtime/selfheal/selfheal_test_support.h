// Shared pieces of the self-heal tests: a scratch folder, scoped environment switches and a counting
// compiler wrapper.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tovaquarn::test {

namespace fs = std::filesystem;

// Sets (or with null unsets) an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_, old_;
    bool had_ = false;
};

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a new file (a new inode: a library mapped by the process is never rewritten in place).
inline void write_text(const fs::path& path, const std::string& text) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A fresh scratch folder per test, removed afterwards.
inline fs::path scratch_folder(const std::string& tag) {
    const fs::path dir =
        fs::temp_directory_path() / ("tovaquarn-selfheal-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    return dir;
}

// Writes an executable script at `path` that appends one line to `count_file` and runs `compiler`
// with its arguments; the number of lines is the number of compiles.
inline void write_counting_compiler(const fs::path& path, const std::string& compiler,
                                    const fs::path& count_file) {
    auto quote = [](const std::string& text) {
        std::string out = "'";
        for (char c : text)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    write_text(path, "#!/bin/sh\necho run >> " + quote(count_file.string()) + "\nexec " + quote(compiler) +
                         " \"$@\"\n");
    fs::permissions(path, fs::perms::owner_all);
}

inline int count_lines(const fs::path& path) {
    const std::string text = read_text(path);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace tovaquarn::test
