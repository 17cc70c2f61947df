// Initial run settings from the run options.
#include "app/args.h"

#include "app/text.h"

namespace tovaquarn {

Args make_initial_args(const RunOptions& options) {
    Args args;
    if (options.game_title != nullptr) args.short_name = options.game_title;
    args.bios_sha1 = lower_ascii(kRetailBiosSha1);
    if (options.expected_rom_sha1 != nullptr) args.rom_sha1 = lower_ascii(options.expected_rom_sha1);
    args.rom_crc32 = options.expected_rom_crc32;
    return args;
}

} // namespace tovaquarn
