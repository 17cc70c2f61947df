// The battery save's import and clear with a backup, and game passwords kept as a text line or as a small
// record inside the game's save file.
#include "launcher/launcher_model_accessories.h"

#include "launcher/launcher_model_media.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/replace_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

constexpr char kPasswordMarker[8] = {'K', 'Z', 'V', 'P', 'A', 'S', 'S', '\0'};
constexpr int kPasswordDigits = 12;
constexpr int kDefaultPasswordSaveSize = 2048;

bool has_text(const char* s) { return s != nullptr && s[0] != '\0'; }

// Reads a file of at most kMaxSaveFileBytes whole; false when it cannot be read or is larger.
bool read_save_file(const char* path, std::vector<uint8_t>* out) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > static_cast<uintmax_t>(kMaxSaveFileBytes)) return false;
    return lm_read_whole_file(path, out);
}

// Writes the existing save's bytes to "<save>.bak"; true when there was nothing to back up or the backup
// was written.
bool back_up_save(const std::string& save, bool* existed) {
    std::error_code ec;
    *existed = fs::exists(save, ec);
    if (ec) return false;
    if (!*existed) return true;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_save_file(save.c_str(), &bytes)) {
        std::fprintf(stderr, "launcher: cannot read the save %s to back it up\n", save.c_str());
        return false;
    }
    if (!replace_file(save + ".bak", bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "launcher: save backup failed: %s\n", error.c_str());
        return false;
    }
    return true;
}

uint8_t password_check(const uint8_t* digits) {
    uint8_t h = static_cast<uint8_t>(digits[0] ^ 0x9A);
    for (int i = 1; i < kPasswordDigits; ++i) h = static_cast<uint8_t>((h * 33) ^ digits[i]);
    return h;
}

// The twelve digits of a password text, or false when the text is refused.
bool parse_password(const char* text, uint8_t* digits) {
    int n = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\t' || *c == '\n' || *c == '\r' || *c == ' ' || *c == '-') continue;
        if (*c < '1' || *c > '8' || n == kPasswordDigits) return false;
        digits[n++] = static_cast<uint8_t>(*c - '0');
    }
    return n == kPasswordDigits;
}

} // namespace

bool launcher_model_import_sram(LauncherModel* model, const char* path) {
    if (model == nullptr || !has_text(model->save_path) || !has_text(path)) return false;
    if (lm_same_file(path, model->save_path)) return false; // importing the save onto itself changes nothing
    std::vector<uint8_t> bytes;
    if (!read_save_file(path, &bytes)) {
        std::fprintf(stderr, "launcher: cannot import %s (unreadable or larger than %lld bytes)\n", path,
                     static_cast<long long>(kMaxSaveFileBytes));
        return false;
    }
    bool existed = false;
    if (!back_up_save(model->save_path, &existed)) return false;
    std::string error;
    if (!replace_file(model->save_path, bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "launcher: save import failed: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool launcher_model_clear_sram(LauncherModel* model) {
    if (model == nullptr || !has_text(model->save_path)) return false;
    bool existed = false;
    if (!back_up_save(model->save_path, &existed) || !existed) return false;
    std::error_code ec;
    return fs::remove(model->save_path, ec) && !ec;
}

void launcher_model_password_reload(LauncherModel* model) {
    if (model == nullptr) return;
    model->password_text[0] = '\0';
    if (has_text(model->password_save_path)) {
        std::ifstream in(model->password_save_path, std::ios::binary);
        if (!in) return;
        if (model->password_offset > 0) in.seekg(model->password_offset);
        uint8_t record[kPasswordRecordBytes];
        if (!in.read(reinterpret_cast<char*>(record), sizeof record)) return;
        if (std::memcmp(record, kPasswordMarker, sizeof kPasswordMarker) != 0 || record[8] != 1) return;
        const uint8_t* digits = record + 9;
        for (int i = 0; i < kPasswordDigits; ++i)
            if (digits[i] < 1 || digits[i] > 8) return;
        if (password_check(digits) != record[21]) return;
        std::snprintf(model->password_text, sizeof model->password_text, "%u%u%u%u-%u%u%u%u-%u%u%u%u", digits[0],
                      digits[1], digits[2], digits[3], digits[4], digits[5], digits[6], digits[7], digits[8],
                      digits[9], digits[10], digits[11]);
        return;
    }
    if (!has_text(model->password_text_path)) return;
    std::ifstream in(model->password_text_path, std::ios::binary);
    if (!in) return;
    std::string line;
    line.resize(sizeof model->password_text - 1);
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(in.gcount()));
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    launcher_copy_text(model->password_text, line.c_str());
}

bool launcher_model_password_commit(LauncherModel* model, const char* text) {
    if (model == nullptr) return false;
    std::string error;
    if (!has_text(model->password_save_path)) {
        if (!has_text(model->password_text_path)) return false;
        const std::string line = std::string(text != nullptr ? text : "") + "\n";
        if (!replace_file(model->password_text_path, line, &error)) {
            std::fprintf(stderr, "launcher: password not saved: %s\n", error.c_str());
            return false;
        }
        launcher_model_password_reload(model);
        return true;
    }
    uint8_t digits[kPasswordDigits];
    if (!has_text(text) || !parse_password(text, digits)) return false;
    const size_t size = model->password_save_size > 0 ? static_cast<size_t>(model->password_save_size)
                                                      : kDefaultPasswordSaveSize;
    const size_t offset = model->password_offset > 0 ? static_cast<size_t>(model->password_offset) : 0;
    const size_t needed = std::max(size, offset + kPasswordRecordBytes);
    // The save is rewritten whole through a temporary file, so a failed write never leaves it half changed.
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (fs::exists(model->password_save_path, ec) && !read_save_file(model->password_save_path, &bytes)) {
        std::fprintf(stderr, "launcher: cannot read %s; password not saved\n", model->password_save_path);
        return false;
    }
    if (bytes.size() < needed) bytes.resize(needed, 0);
    uint8_t* record = bytes.data() + offset;
    std::memcpy(record, kPasswordMarker, sizeof kPasswordMarker);
    record[8] = 1;
    std::memcpy(record + 9, digits, kPasswordDigits);
    record[21] = password_check(digits);
    if (!replace_file(model->password_save_path, bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "launcher: password not saved: %s\n", error.c_str());
        return false;
    }
    launcher_model_password_reload(model);
    return true;
}

} // namespace tovaquarn
