// Recognition of the supported cartridge image and firmware dump from their digests or pinned words.
#include "app/game_recognition.h"

#include <cstdio>

#include "game/system_core/system_core.h"

namespace tovaquarn {
namespace {

constexpr uint32_t kCartridgeBase = 0x08000000;

// ARM B from `from` to `to` (condition always).
constexpr uint32_t arm_branch(uint32_t from, uint32_t to) {
    return 0xEA000000u | (((to - (from + 8)) >> 2) & 0x00FFFFFFu);
}

constexpr PinnedWord kCartridgeStartup[] = {
    {game::kStartVector, arm_branch(game::kStartVector, game::kCartridgeStartup)},
    {0x080000C0, 0xE3A00012}, // MOV r0, #0x12: interrupt mode
    {0x080000C4, 0xE129F000}, // MSR CPSR_fc, r0
    {0x080000C8, 0xE59FD028}, // LDR sp, [pc, #0x28]: interrupt stack from 0x080000F8
    {0x080000CC, 0xE3A0001F}, // MOV r0, #0x1F: system mode
    {0x080000D0, 0xE129F000}, // MSR CPSR_fc, r0
    {0x080000D4, 0xE59FD018}, // LDR sp, [pc, #0x18]: system stack from 0x080000F4
    {0x080000D8, 0xE59F101C}, // LDR r1, [pc, #0x1C]: vector word's address from 0x080000FC
    {0x080000DC, 0xE28F0020}, // ADD r0, pc, #0x20: the cartridge's handler, 0x08000104
    {0x080000E0, 0xE5810000}, // STR r0, [r1]
    {0x080000E4, 0xE59F1014}, // LDR r1, [pc, #0x14]: main routine from 0x08000100
    {0x080000E8, 0xE1A0E00F}, // MOV lr, pc: the restart branch
    {0x080000EC, 0xE12FFF11}, // BX r1
    {game::kCartridgeRestart, arm_branch(game::kCartridgeRestart, game::kCartridgeStartup)},
    {0x080000FC, 0x03007FFC},            // the interrupt vector word's address
    {0x08000100, game::kOrvinMain | 1u}, // the main routine, Thumb
};

// Reset, software-interrupt and interrupt vectors, then the service table (entry, bit 0 set for Thumb)
// for service numbers 0x00 to 0x2A.
constexpr uint32_t kServiceTable = 0x01C8;
constexpr uint32_t kServiceWords[43] = {
    0x000000B4, 0x000009C3, 0x000001A0, 0x000001A8, 0x00000330, 0x00000328, 0x000003B4, 0x000003A8,
    0x00000404, 0x00000474, 0x000004FD, 0x00000B4D, 0x00000BC4, 0x00000378, 0x00000C2C, 0x00000CE0,
    0x00000F60, 0x000010FC, 0x00001194, 0x00001014, 0x00001279, 0x000012C1, 0x00001333, 0x0000135D,
    0x00001399, 0x00000801, 0x00001665, 0x0000179D, 0x00001DC5, 0x0000210D, 0x00001825, 0x000018D9,
    0x000013C5, 0x00001435, 0x000014C1, 0x000014FD, 0x00001515, 0x000028CF, 0x0000008C, 0x000001AC,
    0x00001879, 0x000018C9, 0x00002693};

constexpr auto kFirmwareFrame = [] {
    struct Words {
        PinnedWord words[3 + 43];
    } table{};
    table.words[0] = {0x0000, arm_branch(0x0000, 0x0068)};
    table.words[1] = {0x0008, arm_branch(0x0008, 0x0140)};
    table.words[2] = {0x0018, arm_branch(0x0018, 0x0128)};
    for (uint32_t n = 0; n < 43; ++n)
        table.words[3 + n] = {kServiceTable + 4 * n, kServiceWords[n]};
    return table;
}();

bool same_digest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::string at_address(const char* what, uint32_t address) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at 0x%08X", what, address);
    return text;
}

// Little-endian word at `offset` of the image; false when it does not lie wholly inside.
bool image_word(std::span<const uint8_t> image, uint64_t offset, uint32_t& value) {
    if (offset > image.size() || image.size() - offset < 4) return false;
    value = static_cast<uint32_t>(image[offset]) | static_cast<uint32_t>(image[offset + 1]) << 8 |
            static_cast<uint32_t>(image[offset + 2]) << 16 | static_cast<uint32_t>(image[offset + 3]) << 24;
    return true;
}

// What a mismatch at a guest address is called in the status line.
struct RegionText {
    const char* missing; // the image ends before the word
    const char* differs;
};
using RegionOf = RegionText (*)(uint32_t address);

// The first pinned word that the image (loaded at guest `base`) lacks or holds differently; else recognised.
ImageRecognition check_words(std::span<const uint8_t> image, uint32_t base, std::span<const PinnedWord> words,
                             RegionOf region_of, const char* recognised) {
    for (const PinnedWord& pinned : words) {
        uint32_t value = 0;
        if (!image_word(image, pinned.address - base, value))
            return {false, at_address(region_of(pinned.address).missing, pinned.address)};
        if (value != pinned.value)
            return {false, at_address(region_of(pinned.address).differs, pinned.address)};
    }
    return {true, recognised};
}

RegionText cartridge_region(uint32_t) {
    return {"image too short: start-up code missing", "image start-up code differs"};
}
RegionText firmware_region(uint32_t address) {
    if (address < kServiceTable) return {"firmware too short: vectors missing", "firmware vectors differ"};
    return {"firmware too short: service table missing", "firmware service table differs"};
}

} // namespace

std::span<const PinnedWord> cartridge_startup_words() {
    return kCartridgeStartup;
}
std::span<const PinnedWord> firmware_frame_words() {
    return kFirmwareFrame.words;
}

ImageRecognition recognise_cartridge(std::span<const uint8_t> image, std::string_view image_sha1,
                                     std::string_view supported_sha1) {
    if (!supported_sha1.empty()) {
        if (same_digest(image_sha1, supported_sha1)) return {true, "supported image digest"};
        return {false, "image digest differs from the supported image's"};
    }
    return check_words(image, kCartridgeBase, cartridge_startup_words(), cartridge_region,
                       "start-up code recognised");
}

ImageRecognition recognise_firmware(std::span<const uint8_t> image, std::string_view image_sha1,
                                    std::string_view supported_sha1) {
    if (!supported_sha1.empty()) {
        if (same_digest(image_sha1, supported_sha1)) return {true, "supported firmware digest"};
        return {false, "firmware digest differs from the supported dump's"};
    }
    return check_words(image, 0, firmware_frame_words(), firmware_region,
                       "vectors and service table recognised");
}

} // namespace tovaquarn
