// Temporary-file-and-rename publishing over the platform's durable writes.
#include "launcher/stores/replace_file.h"

#include "platform/durable_file.h"

#include <filesystem>
#include <system_error>

namespace tovaquarn {

bool replace_file(const std::string& path, const uint8_t* data, size_t size, std::string* error) {
    const std::string temporary = path + ".tmp";
    const platform::WriteOutcome written = platform::write_file_synced(temporary, data, size);
    std::string reason;
    if (!written.ok()) {
        reason = "could not write " + temporary + ": " + written.system_error;
    } else if (!platform::rename_over(temporary, path, &reason)) {
        reason = "could not rename " + temporary + " to " + path + ": " + reason;
    } else {
        return true;
    }
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (error) *error = reason;
    return false;
}

bool replace_file(const std::string& path, const std::string& text, std::string* error) {
    return replace_file(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
}

} // namespace tovaquarn
