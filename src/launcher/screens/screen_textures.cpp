// Loading and freeing the screens' pictures ("assets/img/..." below the executable's folder).
#include "launcher/screens/screen_textures.h"

#include "launcher/launcher_image.h"
#include "launcher/launcher_model_accessories.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/save_panels.h"
#include "launcher/screens/widgets.h"

#include <fstream>
#include <string>

namespace tovaquarn {
namespace {

// Cartridge-port pictures: empty, red, blue, yellow, green.
const char* const kCartFiles[5] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga", "cart_yellow.tga",
                                   "cart_green.tga"};
// Colour distance within which a picture without alpha treats pixels as its key colour.
constexpr int kColorKeyTolerance = 24;

std::string image(const char* name) {
    return asset((std::string("assets/img/") + name).c_str());
}

} // namespace

bool launcher_tga_has_alpha(const char* path) {
    if (path == nullptr) return false;
    std::ifstream in(path, std::ios::binary);
    char header[18];
    if (!in.read(header, sizeof header)) return false;
    return static_cast<unsigned char>(header[16]) == 32;
}

void launcher_screens_load_textures(const LauncherModel* model) {
    const bool own_boxart = model != nullptr && model->boxart_path != nullptr && model->boxart_path[0] != '\0';
    launcher_texture_load(&g_boxart, asset(own_boxart ? model->boxart_path : "assets/img/boxart.tga").c_str());
    // The console profiles of this build name no pictures of their own, so the shared ones serve.
    const std::string pad = image("pad.tga");
    if (launcher_tga_has_alpha(pad.c_str())) {
        launcher_texture_load(&g_pad, pad.c_str());
    } else {
        launcher_texture_load_colorkey(&g_pad, pad.c_str(), kColorKeyTolerance);
    }
    launcher_texture_load(&g_brand, image("brand_mark.tga").c_str());
    if (model != nullptr && launcher_model_pak_ports(model) > 0) {
        for (int i = 0; i < 5; ++i)
            launcher_texture_load(&g_cart[i], image(kCartFiles[i]).c_str());
        launcher_texture_load(&g_rpak, image("rpak_empty.tga").c_str());
    }
    launcher_texture_load(&g_verdict_ok, image("verdict_ok.tga").c_str());
    launcher_texture_load(&g_verdict_warn, image("verdict_warn.tga").c_str());
    launcher_texture_load(&g_verdict_bad, image("verdict_bad.tga").c_str());
    launcher_texture_load(&g_verdict_none, image("verdict_none.tga").c_str());
    launcher_texture_load(&g_memcard, image("memcard.tga").c_str());
}

void launcher_screens_free_textures() {
    for (LauncherTexture* t : {&g_boxart, &g_pad, &g_pad_analog, &g_pad_digital, &g_brand, &g_verdict_ok,
                               &g_verdict_warn, &g_verdict_bad, &g_verdict_none, &g_memcard, &g_wordmark, &g_rpak})
        launcher_texture_free(t);
    for (LauncherTexture& t : g_cart)
        launcher_texture_free(&t);
}

} // namespace tovaquarn
