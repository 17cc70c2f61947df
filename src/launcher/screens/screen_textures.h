// The pictures the launcher pages draw: loaded once when the screens start, freed when they close.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// True when the file starts with an 18-byte TGA header whose pixel depth (byte 16) is 32 bits; such a
// controller picture carries its own transparency and is loaded unchanged.
bool launcher_tga_has_alpha(const char* path);
// Loads box art, controller picture, brand mark, the cartridge-port pictures (when the model has pak
// ports), the verdict badges and the memory-card picture below the executable's folder; a missing file
// leaves its texture empty.
void launcher_screens_load_textures(const LauncherModel* model);
// Frees every texture launcher_screens_load_textures may have loaded.
void launcher_screens_free_textures();

} // namespace tovaquarn
