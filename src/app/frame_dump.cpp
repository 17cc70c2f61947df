// BMP and PNG writers for frame dumps; the PNG's zlib stream is built here from stored deflate blocks.
#include "app/frame_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace tovaquarn {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr uint64_t kMaxPngChunkBytes = 0x7FFFFFFF; // the PNG format's limit on a chunk's length
constexpr size_t kStoredBlockBytes = 65535;

void put_le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The CRC that PNG chunks carry (reflected polynomial 0xEDB88320), one table entry per byte value; the
// table is the bit-by-bit computation done once at compile time.
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

uint32_t png_crc(const uint8_t* data, size_t size, uint32_t crc) {
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = png_crc(out.data() + type_at, 4 + data.size(), 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
    put_be32(out, crc);
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulo (RFC 1950).
    constexpr size_t kRun = 5552;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t at = 0; at < data.size(); at += kRun) {
        const size_t end = std::min(data.size(), at + kRun);
        for (size_t i = at; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

bool write_all(const std::string& path, const std::vector<uint8_t>& bytes) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

} // namespace

bool write_bmp(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height) {
    const uint64_t row_bytes = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    const uint64_t image_bytes = row_bytes * height;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF || image_bytes + 54 > 0xFFFFFFFF) return false;
    if (pixels == nullptr && image_bytes != 0) return false;

    std::vector<uint8_t> file;
    file.reserve(static_cast<size_t>(image_bytes + 54));
    file.push_back('B');
    file.push_back('M');
    put_le32(file, static_cast<uint32_t>(image_bytes + 54));
    put_le16(file, 0);
    put_le16(file, 0);
    put_le32(file, 54);
    put_le32(file, 40);
    put_le32(file, width);
    put_le32(file, height); // positive: rows stored bottom-up
    put_le16(file, 1);
    put_le16(file, 24);
    put_le32(file, 0);
    put_le32(file, static_cast<uint32_t>(image_bytes));
    put_le32(file, 2835);
    put_le32(file, 2835);
    put_le32(file, 0);
    put_le32(file, 0);
    for (uint32_t row = height; row-- > 0;) {
        const uint8_t* source = pixels + uint64_t(row) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            file.push_back(source[x * 3 + 2]);
            file.push_back(source[x * 3 + 1]);
            file.push_back(source[x * 3 + 0]);
        }
        for (uint64_t pad = uint64_t(width) * 3; pad < row_bytes; ++pad)
            file.push_back(0);
    }
    return write_all(path, file);
}

std::vector<uint8_t> encode_png(const uint8_t* pixels, uint32_t width, uint32_t height) {
    const uint64_t row_bytes = uint64_t(width) * 3 + 1;
    const uint64_t filtered_bytes = row_bytes * height;
    const uint64_t blocks = filtered_bytes / kStoredBlockBytes + 1;
    if (filtered_bytes + blocks * 5 + 6 > kMaxPngChunkBytes) return {};
    if (pixels == nullptr && filtered_bytes > height) return {};

    std::vector<uint8_t> filtered;
    filtered.reserve(static_cast<size_t>(filtered_bytes));
    for (uint32_t row = 0; row < height; ++row) {
        filtered.push_back(0); // filter type: none
        const uint8_t* source = pixels + uint64_t(row) * width * 3;
        filtered.insert(filtered.end(), source, source + uint64_t(width) * 3);
    }

    std::vector<uint8_t> zlib{0x78, 0x01};
    zlib.reserve(static_cast<size_t>(filtered_bytes + blocks * 5 + 6));
    size_t offset = 0;
    do {
        const size_t length = std::min(kStoredBlockBytes, filtered.size() - offset);
        const bool last = offset + length == filtered.size();
        zlib.push_back(last ? 1 : 0);
        put_le16(zlib, static_cast<uint32_t>(length));
        put_le16(zlib, static_cast<uint32_t>(~length & 0xFFFF));
        zlib.insert(zlib.end(), filtered.begin() + offset, filtered.begin() + offset + length);
        offset += length;
    } while (offset < filtered.size());
    put_be32(zlib, adler32(filtered));
    filtered = {};

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", {});
    return png;
}

bool write_png(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height) {
    const std::vector<uint8_t> png = encode_png(pixels, width, height);
    if (png.empty()) return false;
    return write_all(path, png);
}

} // namespace tovaquarn
