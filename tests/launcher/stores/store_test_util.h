// Helpers of the binding-store tests: a private scratch directory, whole-file reads and writes, line splits and
// the fixed-seed line soups the loader fuzz tests feed in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tovaquarn::store_test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovaquarn_stores_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // Path of `name` inside the directory.
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lines ended by line feeds (a last piece without one counts too), carriage returns kept.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
        out.push_back(text.substr(start, feed - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// A random text of `lines` lines: each a piece of `vocabulary`, sometimes glued to another, given random blanks,
// a carriage return, random bytes, or grown beyond `long_line` characters.
inline std::string line_soup(std::mt19937& rng, const std::vector<std::string>& vocabulary, int lines,
                             size_t long_line) {
    std::string out;
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int i = 0; i < lines; ++i) {
        std::string line = vocabulary[pick(vocabulary.size())];
        switch (pick(10)) {
        case 0: line = "  \t" + line; break;
        case 1: line += vocabulary[pick(vocabulary.size())]; break;
        case 2: line += "\r"; break;
        case 3:
            for (int k = 0; k < 6; ++k)
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(pick(line.size() + 1)), static_cast<char>(rng() & 0xFF));
            break;
        case 4: line = std::string(long_line + 1 + pick(40), 'x') + line; break;
        case 5: line = line.substr(0, pick(line.size() + 1)); break;
        default: break;
        }
        out += line;
        if (pick(20) != 0) out += '\n';
    }
    return out;
}

} // namespace tovaquarn::store_test
