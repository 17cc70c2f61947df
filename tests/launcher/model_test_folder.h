// A private temporary folder for launcher tests, with small file and working-directory helpers.
#pragma once

#include "app/unique_temp.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace tovaquarn::test {

// Creates a fresh folder and removes it with everything inside when it goes out of scope.
class ModelTestFolder {
  public:
    explicit ModelTestFolder(const std::string& stem) : path_(unique_temp_path(stem)) {
        std::filesystem::create_directories(path_);
    }
    ~ModelTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ModelTestFolder(const ModelTestFolder&) = delete;
    ModelTestFolder& operator=(const ModelTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` to `name` and returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string p = file(name);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // The whole text of `name`, or "<absent>" when it does not exist.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        if (!in) return "<absent>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};

// The whole content of `path`; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the content of `path` with `text`.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of this test program that stays empty: the sidecar folder of models whose test has no folder of
// its own, so no path cache of the working directory or the program's folder is read.
inline const char* empty_sidecar_folder() {
    static const ModelTestFolder folder("tq_no_sidecars");
    static const std::string path = folder.path().string();
    return path.c_str();
}

// Makes `folder` the working directory for its lifetime, then returns to the one before.
class WorkingDirectoryScope {
  public:
    explicit WorkingDirectoryScope(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectoryScope() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
    WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;

  private:
    std::filesystem::path old_;
};

// Bytes 0, 1, 2, ... (mod 251) of the given length: a stand-in cartridge image.
inline std::vector<uint8_t> pattern_bytes(size_t size, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i + seed) % 251);
    return bytes;
}

} // namespace tovaquarn::test
