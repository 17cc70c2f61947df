// Recognition of the supported cartridge image and firmware dump: the host routines read their words at
// fixed addresses, so they run only on the images they were written for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovaquarn {

// One word an image must hold for its host routines to run: guest address and value.
struct PinnedWord {
    uint32_t address;
    uint32_t value;
};

// The cartridge's start vector, its twelve start-up instructions, the restart branch and the two literal
// words whose values are fixed (the interrupt vector word's address and the main routine's Thumb entry).
std::span<const PinnedWord> cartridge_startup_words();
// The firmware's reset, software-interrupt and interrupt vector branches and its 43-word service table.
std::span<const PinnedWord> firmware_frame_words();

// Whether an image was recognised, and the reason shown in the start-up status line.
struct ImageRecognition {
    bool recognised = false;
    std::string reason; // e.g. "start-up code recognised", "image start-up code differs at 0x080000C4"
};

// The cartridge image (bytes from guest 0x08000000) with its SHA-1 (hexadecimal, any case). When
// `supported_sha1` is not empty the digest alone decides; otherwise every start-up word must match.
ImageRecognition recognise_cartridge(std::span<const uint8_t> image, std::string_view image_sha1,
                                     std::string_view supported_sha1);
// The firmware dump (bytes from guest 0) under the same rule, with the vectors and service table.
ImageRecognition recognise_firmware(std::span<const uint8_t> image, std::string_view image_sha1,
                                    std::string_view supported_sha1);

} // namespace tovaquarn
