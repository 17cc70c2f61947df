// Helpers of the binding-store tests: a private scratch directory, whole-file reads and writes (shared with the
// other launcher tests), quiet loading, line splits and the fixed-seed line soups the loader fuzz tests feed in.
#pragma once

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tovaquarn::store_test {

using test::read_file;
using test::write_file;

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir : public test::ModelTestFolder {
public:
    ScratchDir() : ModelTestFolder("tovaquarn_stores") {}
};

// A fresh `Store` after load_text(text), with the loader's warnings on standard error swallowed.
template <typename Store>
Store loaded_quietly(const std::string& text) {
    Store store;
    ::testing::internal::CaptureStderr();
    store.load_text(text);
    ::testing::internal::GetCapturedStderr();
    return store;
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
