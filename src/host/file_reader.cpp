// Whole-file readers on std::FILE with a 64-bit size check before the buffer is allocated.
#include "host/file_reader.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tovaquarn {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class ReadStatus { Ok, OpenFailed, SizeFailed, TooLarge, ShortRead };

// Opens path, learns its size and reads it whole into out. Only regular files are read: a directory or a
// device would otherwise "open" and report a meaningless size.
ReadStatus read_whole(const std::string& path, std::vector<uint8_t>& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return ReadStatus::OpenFailed;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return ReadStatus::OpenFailed;
    if (!std::filesystem::is_regular_file(status)) return ReadStatus::SizeFailed;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return ReadStatus::SizeFailed;
    if (size > kMaxReadFileBytes) return ReadStatus::TooLarge;
    out.assign(static_cast<size_t>(size), 0);
    if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        out.clear();
        return ReadStatus::ShortRead;
    }
    return ReadStatus::Ok;
}

} // namespace

std::vector<uint8_t> read_file(const std::string& path, std::string* error) {
    std::vector<uint8_t> data;
    const ReadStatus status = read_whole(path, data);
    const char* prefix = nullptr;
    switch (status) {
    case ReadStatus::Ok:
        return data;
    case ReadStatus::OpenFailed:
        prefix = "open failed: ";
        break;
    case ReadStatus::SizeFailed:
        prefix = "ftell failed: ";
        break;
    case ReadStatus::TooLarge:
        prefix = "file too large: ";
        break;
    case ReadStatus::ShortRead:
        prefix = "short read: ";
        break;
    }
    if (error != nullptr) *error = prefix + path;
    return {};
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
    std::vector<uint8_t> data;
    const ReadStatus status = read_whole(path, data);
    const char* prefix = nullptr;
    switch (status) {
    case ReadStatus::Ok:
        out = std::move(data);
        return true;
    case ReadStatus::OpenFailed:
        prefix = "could not open ";
        break;
    case ReadStatus::SizeFailed:
        prefix = "could not stat ";
        break;
    case ReadStatus::TooLarge:
        prefix = "file too large: ";
        break;
    case ReadStatus::ShortRead:
        prefix = "could not read ";
        break;
    }
    if (error != nullptr) *error = prefix + path;
    return false;
}

} // namespace tovaquarn
