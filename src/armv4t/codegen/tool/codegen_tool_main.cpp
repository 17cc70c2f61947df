// The build-time code generator: runs the function finder over a guest image and writes C for every
// function it discovers, with the registration table, into one source file.
//
//   tovaquarn_codegen_tool --image <file.bin> --base <address> --prefix <c-identifier> --out <file.c>
//                          [--elf <file.elf>] [--seed <address>[:t]]... [--every-instruction-resumable]
//                          [--max-functions <n>]
//   tovaquarn_codegen_tool --image <file.bin> --base <address> --overlay <address>[:t] --out <file.c>
//   tovaquarn_codegen_tool --image <file.bin> --base <address> --elf <file.elf> --overlay-symbol <name> --out
//   <file.c>
//
// Seeds: the image base (ARM, the program entry), every --seed, and the function symbols of --elf
// that lie in the image (bit 0 of a symbol marks Thumb code). --overlay writes instead the self-heal
// overlay source of the one function at that address.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "armv4t/codegen/generated_unit.h"
#include "armv4t/codegen/overlay_source.h"
#include "armv4t/finder/function_finder.h"

namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t o) {
    return o + 4 <= b.size() ? static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16) |
                                   static_cast<uint32_t>(b[o + 3]) << 24
                             : 0;
}
uint32_t le16(const std::vector<uint8_t>& b, size_t o) {
    return o + 2 <= b.size() ? static_cast<uint32_t>(b[o] | b[o + 1] << 8) : 0;
}

// Function symbols (value with the Thumb bit, name) of a 32-bit little-endian ELF file.
bool elf_function_symbols(const std::vector<uint8_t>& b, std::vector<std::pair<uint32_t, std::string>>& out) {
    if (b.size() < 52 ||
        std::memcmp(b.data(),
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        b[4] != 1 || b[5] != 1)
        return false;
    const uint32_t shoff = le32(b, 0x20), shentsize = le16(b, 0x2E), shnum = le16(b, 0x30);
    for (uint32_t s = 0; s < shnum; ++s) {
        const size_t sh = shoff + static_cast<size_t>(s) * shentsize;
        if (le32(b, sh + 4) != 2) continue; // the symbol table
        const uint32_t offset = le32(b, sh + 16), size = le32(b, sh + 20), link = le32(b, sh + 24);
        const size_t strtab = le32(b, shoff + static_cast<size_t>(link) * shentsize + 16);
        for (size_t o = offset; o + 16 <= static_cast<size_t>(offset) + size && o + 16 <= b.size(); o += 16) {
            if ((b[o + 12] & 0xF) != 2) continue; // STT_FUNC
            const size_t name_at = strtab + le32(b, o);
            std::string name;
            for (size_t i = name_at; i < b.size() && b[i] != 0 && name.size() < 200; ++i)
                name += static_cast<char>(b[i]);
            out.emplace_back(le32(b, o + 4), name);
        }
    }
    return true;
}

bool identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Writes `text` to `path` through a temporary file, so a failed run leaves no partial output.
bool write_output(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tovaquarn_codegen_tool: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string image_path, elf_path, prefix, out_path;
    uint32_t base = 0;
    bool have_base = false, every_instruction = false;
    uint64_t max_functions = 100000;
    std::vector<tovaquarn::FunctionSeed> seeds;
    bool overlay = false;
    std::string overlay_symbol;
    tovaquarn::FunctionSeed overlay_seed;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--every-instruction-resumable") {
            every_instruction = true;
            continue;
        }
        if ((v = value()) == nullptr) return fail("missing value after " + arg);
        char* end = nullptr;
        if (arg == "--image") {
            image_path = v;
        } else if (arg == "--elf") {
            elf_path = v;
        } else if (arg == "--prefix") {
            prefix = v;
        } else if (arg == "--out") {
            out_path = v;
        } else if (arg == "--base") {
            base = static_cast<uint32_t>(std::strtoul(v, &end, 0));
            if (end == v || *end != '\0') return fail(std::string("bad base address ") + v);
            have_base = true;
        } else if (arg == "--max-functions") {
            max_functions = std::strtoull(v, &end, 0);
            if (end == v || *end != '\0') return fail(std::string("bad function limit ") + v);
        } else if (arg == "--overlay-symbol") {
            overlay_symbol = v;
        } else if (arg == "--seed" || arg == "--overlay") {
            tovaquarn::FunctionSeed seed;
            seed.addr = static_cast<uint32_t>(std::strtoul(v, &end, 0));
            if (end == v || (*end != '\0' && std::strcmp(end, ":t") != 0 && std::strcmp(end, ":a") != 0))
                return fail(std::string("bad seed ") + v);
            seed.mode = std::strcmp(end, ":t") == 0 ? tovaquarn::CpuMode::Thumb : tovaquarn::CpuMode::Arm;
            if (arg == "--overlay") {
                overlay = true;
                overlay_seed = seed;
            } else {
                seeds.push_back(seed);
            }
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (image_path.empty() || out_path.empty() || !have_base)
        return fail("--image, --base and --out are required");
    if (!overlay && overlay_symbol.empty() && !identifier(prefix)) return fail("--prefix must be a C identifier");
    std::vector<uint8_t> image;
    if (!read_file(image_path, image) || image.empty()) return fail("cannot read image " + image_path);
    std::vector<std::pair<uint32_t, std::string>> symbols;
    if (!elf_path.empty()) {
        std::vector<uint8_t> elf;
        if (!read_file(elf_path, elf) || !elf_function_symbols(elf, symbols))
            return fail("cannot read ELF " + elf_path);
    }
    if (!overlay_symbol.empty()) {
        for (const auto& [value, name] : symbols) {
            if (name != overlay_symbol) continue;
            overlay = true;
            overlay_seed.addr = value & ~1u;
            overlay_seed.mode = (value & 1u) ? tovaquarn::CpuMode::Thumb : tovaquarn::CpuMode::Arm;
        }
        if (!overlay) return fail("no function symbol " + overlay_symbol + " in " + elf_path);
    }
    if (overlay) {
        const std::string text =
            tovaquarn::emit_overlay_c(overlay_seed.addr, tovaquarn::is_thumb(overlay_seed.mode), image.data(),
                                      image.size(), base, nullptr);
        if (text.empty()) return fail("the function finder found no function at the overlay address");
        return write_output(out_path, text) ? 0 : fail("cannot write " + out_path);
    }

    tovaquarn::FunctionFinder finder(image.data(), image.size(), base);
    finder.every_instruction_mid_entries = every_instruction;
    finder.add_seed(tovaquarn::FunctionSeed{base, tovaquarn::CpuMode::Arm, "entry", 0, false, false});
    for (const tovaquarn::FunctionSeed& seed : seeds)
        finder.add_seed(seed);
    if (!elf_path.empty()) {
        std::vector<uint8_t> elf;
        std::vector<std::pair<uint32_t, std::string>> symbols;
        if (!read_file(elf_path, elf) || !elf_function_symbols(elf, symbols))
            return fail("cannot read ELF " + elf_path);
        for (const auto& [value, name] : symbols) {
            const uint32_t address = value & ~1u;
            if (address < base || address - base >= image.size()) continue;
            finder.add_seed(tovaquarn::FunctionSeed{
                address, (value & 1u) ? tovaquarn::CpuMode::Thumb : tovaquarn::CpuMode::Arm, name, 0, false,
                false});
        }
    }
    finder.run(max_functions);

    const std::string text =
        armv4t::emit_generated_unit(finder.functions, image.data(), image.size(), base, prefix, image_path);
    if (!write_output(out_path, text)) return fail("cannot write " + out_path);
    std::printf("tovaquarn_codegen_tool: %s: %zu functions (%llu ARM, %llu Thumb, %llu mid entries)\n",
                prefix.c_str(), finder.functions.size(),
                static_cast<unsigned long long>(finder.arm_function_count),
                static_cast<unsigned long long>(finder.thumb_function_count),
                static_cast<unsigned long long>(finder.mid_entry_count));
    return 0;
}
