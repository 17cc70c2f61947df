// The script parser and the per-frame command step; queued input goes through SDL's event queue.
#include "launcher/launcher_script.h"

#include "launcher/launcher_image.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/launcher_text.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tovaquarn {
namespace {

char g_script_text[kLauncherScriptBytes];
const char* g_script_commands[kLauncherScriptMaxCommands];
int g_script_count = 0;
int g_script_next = 0;
int g_script_wait = 0;
bool g_script_active = false;
char g_script_typed[256];

// Leading digits with an optional sign; 0 when there are none; clamped to the int range.
int parse_int(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return 0;
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The text after `prefix` when `command` starts with it, else null.
const char* argument(const char* command, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return std::strncmp(command, prefix, length) == 0 ? command + length : nullptr;
}

Uint32 window_id(const LauncherPlatform* platform) {
    return platform != nullptr && platform->window != nullptr ? SDL_GetWindowID(platform->window) : 0;
}

void switch_page(LauncherModel* model, const char* name) {
    static constexpr struct {
        const char* name;
        int view;
    } kPages[] = {{"dashboard", kViewDashboard},       {"settings", kViewSettings}, {"controller", kViewController},
                  {"netplay", kViewNetplay},           {"assist_tools", kViewAssistTools},
                  {"credits", kViewCredits},           {"lobby", kViewLobby},       {"netplay_mode", kViewNetplayMode}};
    for (const auto& page : kPages) {
        if (std::strcmp(name, page.name) != 0) continue;
        if (page.view == kViewNetplay) model->netplay_opened_at_start = 0;
        launcher_model_set_view(model, page.view);
        return;
    }
}

void queue_click(LauncherPlatform* platform, float x, float y) {
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    if (platform != nullptr && platform->window != nullptr) SDL_WarpMouseInWindow(platform->window, ix, iy);
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = window_id(platform);
    event.motion.x = ix;
    event.motion.y = iy;
    SDL_PushEvent(&event);
    for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
        event = SDL_Event{};
        event.button.type = type;
        event.button.windowID = window_id(platform);
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = ix;
        event.button.y = iy;
        SDL_PushEvent(&event);
    }
}

void queue_key(LauncherPlatform* platform, const char* name) {
    const SDL_Keycode key = std::strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
    if (key == SDLK_UNKNOWN) {
        std::fprintf(stderr, "[dbg] unknown key: %s\n", name);
        return;
    }
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = window_id(platform);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
}

void queue_text(LauncherPlatform* platform, const char* text) {
    launcher_copy_text(g_script_typed, text);
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    event.text.windowID = window_id(platform);
    launcher_copy_text(event.text.text, g_script_typed); // at most 31 bytes
    SDL_PushEvent(&event);
}

void resize_window(LauncherPlatform* platform, const char* command, const char* text) {
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "[dbg] bad arguments: %s\n", command);
        return;
    }
    if (platform == nullptr || platform->window == nullptr) return;
    SDL_SetWindowSize(platform->window, w, h);
    launcher_platform_refresh_metrics(platform);
}

void execute(LauncherPlatform* platform, LauncherModel* model, const char* command) {
    const char* text = nullptr;
    if ((text = argument(command, "view:")) != nullptr) {
        switch_page(model, text);
    } else if ((text = argument(command, "player:")) != nullptr) {
        model->current_player = std::clamp(parse_int(text), 0, kLauncherMaxPlayers - 1);
    } else if ((text = argument(command, "capbtn:")) != nullptr) {
        launcher_model_begin_capture(model, parse_int(text));
    } else if ((text = argument(command, "caphk:")) != nullptr) {
        launcher_model_begin_hk_capture(model, parse_int(text));
    } else if ((text = argument(command, "size:")) != nullptr) {
        resize_window(platform, command, text);
    } else if ((text = argument(command, "click:")) != nullptr) {
        float x = 0.0f, y = 0.0f;
        if (std::sscanf(text, "%f,%f", &x, &y) == 2) {
            queue_click(platform, x, y);
        } else {
            std::fprintf(stderr, "[dbg] bad arguments: %s\n", command);
        }
    } else if ((text = argument(command, "key:")) != nullptr) {
        queue_key(platform, text);
    } else if ((text = argument(command, "text:")) != nullptr) {
        queue_text(platform, text);
    } else if ((text = argument(command, "wait:")) != nullptr) {
        g_script_wait = std::max(parse_int(text), 0);
    } else if ((text = argument(command, "shot:")) != nullptr) {
        if (platform != nullptr && platform->drawable_width > 0 && platform->drawable_height > 0) {
            if (launcher_capture_png(text, platform->drawable_width, platform->drawable_height) == 0) {
                std::fprintf(stderr, "[dbg] screenshot failed: %s\n", text);
            }
        }
    } else if (std::strcmp(command, "quit") == 0) {
        model->exit_action = kExitQuit;
    } else {
        std::fprintf(stderr, "[dbg] unknown command: %s\n", command);
    }
}

} // namespace

int launcher_debug_load_script(const char* text) {
    g_script_count = 0;
    g_script_next = 0;
    g_script_wait = 0;
    g_script_active = false;
    launcher_copy_text(g_script_text, text);
    char* piece = g_script_text;
    while (piece != nullptr) {
        char* end = std::strchr(piece, ';');
        if (end != nullptr) *end = '\0';
        while (*piece == ' ') ++piece;
        if (*piece != '\0') {
            if (g_script_count == kLauncherScriptMaxCommands) break;
            g_script_commands[g_script_count++] = piece;
        }
        piece = end != nullptr ? end + 1 : nullptr;
    }
    g_script_active = g_script_count > 0;
    return g_script_count;
}

void launcher_debug_init() {
    const char* script = SDL_getenv("ZUR_SCRIPT");
    const int count = launcher_debug_load_script(script != nullptr ? script : "");
    if (count > 0) std::fprintf(stderr, "[dbg] script: %d commands\n", count);
}

bool launcher_debug_active() {
    return g_script_active;
}

const char* launcher_debug_command(int i) {
    return i >= 0 && i < g_script_count ? g_script_commands[i] : nullptr;
}

void launcher_debug_step(LauncherPlatform* platform, LauncherModel* model) {
    if (!g_script_active || model == nullptr || model->exit_action != kExitNone) return;
    if (g_script_wait > 0) {
        --g_script_wait;
        return;
    }
    if (g_script_next < g_script_count) {
        execute(platform, model, g_script_commands[g_script_next++]);
        return;
    }
    model->exit_action = kExitQuit;
}

} // namespace tovaquarn
