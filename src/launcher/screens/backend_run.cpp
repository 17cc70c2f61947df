// The launcher's frame loop (UI context, pictures, fonts and style, events, drawing, scripted steps) and the
// run-window entry that wraps it with the window, the model and the theme.
//
// Adaptation to the distribution's UI library (1.86): the SDL back end's header is imgui_impl_sdl.h and its
// init call is ImGui_ImplSDL2_InitForOpenGL; there is no always-visible navigation-cursor flag, so
// ZUR_NAV_ALWAYS keeps the navigation highlight switched on every frame; key state is sampled once per frame
// (a same-frame release waits a frame, frame_input.h) and the mouse position is read from the window, so it
// is scaled after the back end's frame start; children cannot size themselves to their content
// (fit_child.h); characters are 16-bit, so the emoji ranges above U+FFFF are not loaded and emoji sprites
// use basic private-use characters (emoji_text.h).
#include "launcher/stores/moderation_list.h"
#include "launcher/screens/backend_run.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_binds_skesto.h"
#include "launcher/launcher_boot_timing.h"
#include "launcher/launcher_image.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_pad_match.h"
#include "launcher/launcher_picker.h"
#include "launcher/launcher_script.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/binding_capture.h"
#include "launcher/screens/capture_events.h"
#include "launcher/screens/emoji_text.h"
#include "launcher/screens/footer.h"
#include "launcher/screens/frame_input.h"
#include "launcher/screens/launch_ops.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/screen_textures.h"
#include "launcher/screens/settings_file.h"
#include "launcher/screens/widgets.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

char g_last_relaunch_exe[512];

// True when SDL picked a video driver that shows nothing on screen (no display reachable) and the user did
// not ask for that driver; such a window would wait for input forever.
bool headless_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (wanted != nullptr && wanted[0] != '\0') return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool file_opens(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}


// On displays where window coordinates are not UI units (input_scale != 1) the UI gets the logical size
// with the scale as its framebuffer factor, and the mouse position (which this build's SDL back end reads
// from the window each frame) in UI units.
void use_ui_units(const LauncherPlatform& platform) {
    const float scale = platform.point_scale;
    if (scale <= 0.0f || scale == 1.0f || platform.logical_width <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    const bool minimised = platform.window != nullptr &&
                           (SDL_GetWindowFlags(platform.window) & SDL_WINDOW_MINIMIZED) != 0;
    io.DisplaySize = minimised ? ImVec2(0, 0)
                               : ImVec2(static_cast<float>(platform.logical_width),
                                        static_cast<float>(platform.logical_height));
    io.DisplayFramebufferScale = ImVec2(platform.ui_scale, platform.ui_scale);
    if (io.MousePos.x > -FLT_MAX && io.MousePos.y > -FLT_MAX)
        io.MousePos = ImVec2(io.MousePos.x / scale, io.MousePos.y / scale);
}

} // namespace

const char* launcher_backend_name() {
    return "Dear ImGui";
}

void apply_scale(const LauncherTheme& t, float scale, const char* main_font, const char* japanese_font,
                 const char* symbols_font) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    const float density = scale > 0 ? scale : 1.0f;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
    ImFont* font = nullptr;
    if (main_font != nullptr && main_font[0] != '\0' && file_opens(main_font))
        font = io.Fonts->AddFontFromFileTTF(main_font, t.font_px * density, &config, kRanges);
    if (font == nullptr) {
        ImFontConfig fallback;
        fallback.SizePixels = t.font_px * density;
        io.Fonts->AddFontDefault(&fallback);
    }
    // Japanese and symbol glyphs merge into the main font when their files are present. The emoji ranges
    // lie above U+FFFF, which this build's 16-bit UI characters cannot name; colour emoji come as sprites.
    ImFontConfig merge = config;
    merge.MergeMode = true;
    if (japanese_font != nullptr && japanese_font[0] != '\0' && file_opens(japanese_font))
        io.Fonts->AddFontFromFileTTF(japanese_font, t.font_px * density, &merge, io.Fonts->GetGlyphRangesJapanese());
    static const ImWchar kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x25A0,
                                            0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
    merge.PixelSnapH = true;
    if (symbols_font != nullptr && symbols_font[0] != '\0' && file_opens(symbols_font))
        io.Fonts->AddFontFromFileTTF(symbols_font, t.font_px * density, &merge, kSymbolRanges);
    io.FontGlobalScale = 1.0f / density;
    emoji_atlas_prepare(font != nullptr ? font : io.Fonts->Fonts.back(), t.font_px * density);
    io.Fonts->Build();
    emoji_atlas_fill();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();

    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(t.pad, t.pad);
    style.WindowRounding = style.ChildRounding = t.panel_rounding;
    style.FrameRounding = style.GrabRounding = t.rounding;
    style.ChildBorderSize = style.FrameBorderSize = 1;
    style.FramePadding = ImVec2(t.gap, t.gap_s);
    style.ItemSpacing = ImVec2(t.gap, t.gap_s);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = im(t.text);
    c[ImGuiCol_TextDisabled] = im(t.text_dim);
    c[ImGuiCol_WindowBg] = im(t.bg);
    c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = c[ImGuiCol_ScrollbarBg] = im(t.panel);
    c[ImGuiCol_Border] = c[ImGuiCol_ScrollbarGrab] = c[ImGuiCol_Separator] = im(t.border);
    c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = im(t.control);
    c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = c[ImGuiCol_ScrollbarGrabHovered] =
        c[ImGuiCol_ButtonHovered] = c[ImGuiCol_Header] = c[ImGuiCol_HeaderHovered] = im(t.control_hover);
    c[ImGuiCol_CheckMark] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] = im(t.accent);
    c[ImGuiCol_NavHighlight] = im(t.focus);
    ImGui::GetStyle() = style;
}

int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme) {
    launcher_boot_timing_mark("qnui:backend_run:begin");
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    const char* nav_always_env = std::getenv("ZUR_NAV_ALWAYS");
    const bool nav_always = nav_always_env != nullptr && nav_always_env[0] == '1';
    g_th = theme;
    ImGui_ImplSDL2_InitForOpenGL(platform->window, platform->context);
    ImGui_ImplOpenGL3_Init("#version 330");
    launcher_boot_timing_mark("qnui:imgui_gl_ready");

    launcher_screens_load_textures(model);
    launcher_boot_timing_mark("qnui:textures_loaded");
    emoji_load_flag_sheet();
    quarn_moderation_load(asset("").c_str()); // the netplay pages' ignore / block list
    // The distribution ships the main face under its family name; the design's file name is tried first.
    std::string font = asset("assets/fonts/LatoLatin-Regular.ttf");
    if (!file_opens(font)) font = asset("assets/fonts/Lato-Regular.ttf");
    const std::string japanese = asset("assets/fonts/NotoSansJP-Subset.ttf");
    const std::string symbols = asset("assets/fonts/NotoSansSymbols2-Regular.ttf");
    launcher_debug_init();
    const char* smoke = std::getenv("ZUR_SMOKE_FRAMES");
    const int frame_limit = smoke != nullptr ? std::atoi(smoke) : 0;

    float built_scale = -1.0f;
    int frames = 0;
    bool first_swap = true;
    bool pad_nav_armed = false;
    KeyReleaseLatch latch;
    // Binding captures take their events first; the UI sees only what no capture claims.
    auto route = [&](SDL_Event& event) {
        if (event.type == SDL_QUIT || event.type == 0x7FFFFFF0u) platform->close_requested = 1;
        launcher_scale_mouse_event(&event, platform->point_scale);
        switch (launcher_event_route(event, *model)) {
        case EventRoute::Capture: launcher_capture_event(model, event); break;
        case EventRoute::HotkeyCapture: launcher_hotkey_capture_event(model, event); break;
        case EventRoute::Drop: break;
        case EventRoute::Ui:
            if (launcher_event_arms_pad_nav(event)) pad_nav_armed = true;
            if (launcher_event_is_focus_shortcut(event)) g_focus_shortcut = true;
            if (!latch.hold(event)) ImGui_ImplSDL2_ProcessEvent(&event);
            break;
        }
    };
    if (model->exit_action == kExitNone) {
        while (!platform->close_requested) {
            if (frame_limit > 0 && ++frames > frame_limit) {
                platform->close_requested = 1;
                break;
            }
            g_focus_shortcut = false;
            for (SDL_Event& held : latch.begin_frame()) ImGui_ImplSDL2_ProcessEvent(&held);
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 16) != 0) {
                do {
                    route(event);
                } while (SDL_PollEvent(&event) != 0);
            }
            launcher_platform_refresh_metrics(platform);
            if (platform->ui_scale != built_scale || g_emoji_atlas_dirty) {
                apply_scale(*theme, platform->ui_scale, font.c_str(), japanese.c_str(), symbols.c_str());
                if (built_scale < 0) launcher_boot_timing_mark("qnui:fonts_built");
                built_scale = platform->ui_scale;
            }
            g_pad_count = launcher_input_poll(g_pads, kLauncherMaxGamepads, model->gyro_offered != 0);
            launcher_binds_sync_pad_sources(model, g_pads, g_pad_count);
            launcher_binds_hydrate_skesto_pad_names(model, g_pads, g_pad_count);
            binding_capture_frame(model);
            const bool capturing = model->capture_active != 0 || model->hotkey_capture != 0 ||
                                   model->camera_capture != 0;
            if (pad_nav_armed && !capturing) {
                io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
            } else {
                io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
            }
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            use_ui_units(*platform);
            ImGui::NewFrame();
            // This UI library hides the navigation highlight once the mouse moves; ZUR_NAV_ALWAYS keeps it.
            if (nav_always) ImGui::GetCurrentContext()->NavDisableHighlight = false;
            draw_ui(model, *theme, platform->logical_width);
            ImGui::Render();
            glViewport(0, 0, platform->drawable_width, platform->drawable_height);
            glClearColor(theme->bg.r, theme->bg.g, theme->bg.b, theme->bg.a);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            launcher_debug_step(platform, model);
            launcher_platform_present(platform);
            if (first_swap) {
                launcher_boot_timing_mark("qnui:first_swap");
                first_swap = false;
            }
            if (model->exit_action != kExitNone) break;
        }
    }
    launcher_boot_timing_mark("qnui:action_requested");
    launcher_input_shutdown();
    launcher_boot_timing_mark("qnui:input_closed");
    launcher_screens_free_textures();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    g_th = nullptr;
    launcher_boot_timing_mark("qnui:backend_closed");
    if (model->exit_action == kExitNone) {
        // Closing the window in resume mode plays; the mod host prepares first (a refusal leaves its reason
        // in the status line and the game still starts).
        if (model->launch_on_close) launcher_mod_launch_step(model);
        model->exit_action = model->launch_on_close ? kExitPlay : kExitQuit;
    }
    return model->exit_action;
}

void quarn_launcher_set_preserve_sdl(bool preserve) {
    launcher_platform_set_quit_sdl(!preserve);
}

int quarn_launcher_relaunch_exe(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0 || g_last_relaunch_exe[0] == '\0') return 0;
    launcher_copy_text(buffer, size, g_last_relaunch_exe);
    return 1;
}

int quarn_launcher_run_window(const char* title, QuarnLauncherCSettings* settings, const QuarnLauncherCConfig* config,
                              void* /*reserved*/, const char* initial_rom, char* out, size_t out_size) {
    g_last_relaunch_exe[0] = '\0';
    if (launcher_file_picker_selftest()) return kLauncherRunUnavailable;
    launcher_boot_timing_mark("qnui:run_window:enter");
    LauncherPlatform platform{};
    if (!launcher_platform_open(&platform, title != nullptr ? title : "Launcher", 1100, 880))
        return kLauncherRunUnavailable;
    if (headless_driver()) {
        std::fprintf(stderr, "[launcher] no display reachable (video driver %s)\n",
                     SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "none");
        launcher_platform_close(&platform);
        return kLauncherRunUnavailable;
    }
    // The model is large; it lives on the heap for the duration of the run.
    auto model = std::make_unique<LauncherModel>();
    std::memset(model.get(), 0, sizeof(LauncherModel));
    if (config != nullptr) launcher_platform_set_icon(&platform, config->icon_path);
    // With launch-on-close the host has already loaded the settings it hands over.
    if (config == nullptr || config->launch_on_close == 0) launcher_settings_load(settings, config);
    launcher_model_init(model.get(), settings, config, initial_rom,
                        config != nullptr ? config->sidecar_dir : nullptr);
    model->is_skesto = launcher_settings_supported(config);
    if (config != nullptr) model->boxart_path = config->boxart_path;
    launcher_binds_load(model.get(), config != nullptr ? config->settings_path : nullptr,
                        config != nullptr ? config->keybinds_path : nullptr);
    // The saver writes only what changed during this run.
    auto baseline = std::make_unique<QuarnLauncherCSettings>(model->settings);
    launcher_boot_timing_mark("qnui:model+binds_ready");
    const LauncherTheme theme = launcher_theme_for_system(config != nullptr ? config->system_id : nullptr);
    const int action = launcher_backend_run(&platform, model.get(), &theme);
    launcher_platform_close(&platform);
    launcher_boot_timing_mark("qnui:platform_closed");
    if (action == kExitPlay || action == kExitRelaunch) launcher_binds_prepare_pad_launch(model.get(), g_pads, g_pad_count);
    if (settings != nullptr) *settings = model->settings;
    launcher_settings_save(&model->settings, baseline.get(), config);
    if (action == kExitPlay || action == kExitRelaunch) {
        if (out != nullptr && out_size > 0) {
            const char* path = launcher_model_effective_rom_path(model.get());
            if (path[0] == '\0') path = initial_rom != nullptr ? initial_rom : "";
            launcher_copy_text(out, out_size, path);
        }
        if (action == kExitPlay) return kLauncherRunPlay;
        launcher_copy_text(g_last_relaunch_exe, model->built_exe_path);
        return kLauncherRunRelaunch;
    }
    if (settings != nullptr) std::memset(settings->netplay_launch, 0, sizeof settings->netplay_launch);
    return kLauncherRunQuit;
}

} // namespace tovaquarn
