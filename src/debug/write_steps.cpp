// Writing a whole file in one stream write.
#include "debug/write_steps.h"

#include <fstream>

namespace tovaquarn::debug {

WholeFileWrite write_whole_file(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return WholeFileWrite::kOpenFailed;
    if (size != 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return out.fail() ? WholeFileWrite::kWriteFailed : WholeFileWrite::kWritten;
}

} // namespace tovaquarn::debug
