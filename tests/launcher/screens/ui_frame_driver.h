// Driving whole launcher UI frames in tests: headless or into a real window, item lookup by window and id
// path, and a screenshot window that skips without an X display.
#pragma once

#include "leak_check_pause.h"

#include "launcher/launcher_image.h"
#include "launcher/launcher_platform.h"
#include "launcher/screens/backend_run.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/widgets.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

namespace tovaquarn::test {

// The first active window whose name contains `part`, or null.
inline ImGuiWindow* window_named(const char* part) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::strstr(w->Name, part) != nullptr && w->Active) return w;
    return nullptr;
}

// The id of the item reached from `window` through the labels of `path`; 0 without a window.
inline ImGuiID id_in(ImGuiWindow* window, std::initializer_list<const char*> path) {
    if (window == nullptr) return 0;
    ImGuiID id = window->ID;
    for (const char* part : path) id = ImHashStr(part, 0, id);
    return id;
}

// Drives the launcher's frames of `width` x `height` pixels: headless, or into a real window when
// `platform` is given (screenshots then go to the folder `shots`).
class UiFrameDriver {
  public:
    UiFrameDriver(LauncherModel* model, LauncherPlatform* platform, std::string shots, int width = 1100,
                  int height = 880)
        : model_(model), platform_(platform), shots_(std::move(shots)), width_(width), height_(height) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        theme_ = launcher_theme_for_system("tova");
        g_th = &theme_;
        if (platform_ != nullptr) {
            ImGui_ImplSDL2_InitForOpenGL(platform_->window, platform_->context);
            ImGui_ImplOpenGL3_Init("#version 330");
            const std::string font = asset("assets/fonts/Lato-Regular.ttf");
            apply_scale(theme_, 1.0f, font.c_str());
        } else {
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
            for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = 300 + k;
            io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
        }
    }
    ~UiFrameDriver() {
        if (platform_ != nullptr) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext();
        g_th = nullptr;
    }
    UiFrameDriver(const UiFrameDriver&) = delete;
    UiFrameDriver& operator=(const UiFrameDriver&) = delete;

    // One frame; `shot` names a screenshot taken of it (window runs only).
    void frame(const char* shot = nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        if (platform_ != nullptr) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
        } else {
            io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
            io.DeltaTime = delta_;
        }
        io.MousePos = mouse_;
        for (int b = 0; b < 2; ++b) io.MouseDown[b] = down_[b];
        io.KeysDown[SDL_SCANCODE_RETURN] = enter_;
        if (!typed_.empty()) io.AddInputCharactersUTF8(typed_.c_str());
        typed_.clear();
        ImGui::NewFrame();
        draw_ui(model_, theme_, width_);
        ImGui::Render();
        if (platform_ == nullptr) return;
        glViewport(0, 0, platform_->drawable_width, platform_->drawable_height);
        glClearColor(theme_.bg.r, theme_.bg.g, theme_.bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (shot != nullptr) {
            const std::string path = shots_ + "/" + shot + ".png";
            EXPECT_NE(launcher_capture_png(path.c_str(), platform_->drawable_width, platform_->drawable_height), 0)
                << path;
        }
        launcher_platform_present(platform_);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Presses the item `id` the way keyboard navigation does, over the next two frames.
    void press(ImGuiID id) {
        ASSERT_NE(id, 0u);
        ImGui::ActivateItem(id);
        frames(2);
    }
    // Presses `path` inside the window named `part`, scrolling that window down a step at a time (a clipped
    // item cannot be pressed) until `done` reports an effect; false when the end came first.
    bool press_in(const char* part, std::initializer_list<const char*> path, const std::function<bool()>& done) {
        for (float y = 0;; y += 60) {
            ImGuiWindow* window = window_named(part);
            if (window == nullptr) return false;
            ImGui::SetScrollY(window, y);
            frame();
            press(id_in(window_named(part), path));
            if (done()) return true;
            window = window_named(part);
            if (window == nullptr || y > window->ScrollMax.y) return false;
        }
    }
    // Moves the mouse to `pos`, presses and releases `button` (0 left, 1 right).
    void click(ImVec2 pos, int button) {
        mouse_ = pos;
        frame();
        down_[button] = true;
        frame();
        down_[button] = false;
        frame();
    }
    // Seconds each headless frame advances the UI clock.
    void set_frame_seconds(float seconds) { delta_ = seconds; }
    // Types `text` into the focused field during one frame.
    void type(const char* text) {
        typed_ = text;
        frame();
    }
    // Presses and releases Enter over two frames.
    void enter() {
        enter_ = true;
        frame();
        enter_ = false;
        frame();
    }

  private:
    LauncherModel* model_;
    LauncherPlatform* platform_;
    std::string shots_;
    int width_;
    int height_;
    LauncherTheme theme_{};
    ImVec2 mouse_{-1, -1};
    bool down_[2] = {};
    bool enter_ = false;
    float delta_ = 1.0f / 60;
    std::string typed_;
};

// A real launcher window for screenshot walks, with leak checking paused while it lives. The screenshots go
// to the folder named by the environment variable `keep_variable` (kept), or else to a temporary folder
// "<temp>/<stem><pid>" removed at the end. `hidden` opens the window unmapped (ZUR_TEST_HIDDEN).
class ScreenshotWindow {
  public:
    ScreenshotWindow(const char* title, int width, int height, const char* keep_variable, const char* stem,
                     bool hidden) : hidden_(hidden) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') {
            skip_reason_ = "no X display (DISPLAY unset); run under Xvfb";
            return;
        }
        if (__lsan_disable != nullptr) __lsan_disable();
        paused_ = true;
        if (hidden_) setenv("ZUR_TEST_HIDDEN", "1", 1);
        if (!launcher_platform_open(&platform_, title, width, height)) {
            skip_reason_ = std::string("the display ") + display +
                           " cannot give an OpenGL 3.3 core window: " + SDL_GetError();
            return;
        }
        opened_ = true;
        const char* keep = std::getenv(keep_variable);
        keep_ = keep != nullptr && keep[0] != '\0';
        shots_ = keep_ ? std::filesystem::path(keep)
                       : std::filesystem::temp_directory_path() / (stem + std::to_string(getpid()));
        std::filesystem::create_directories(shots_);
    }
    ~ScreenshotWindow() {
        if (opened_) launcher_platform_close(&platform_);
        if (paused_ && hidden_) unsetenv("ZUR_TEST_HIDDEN");
        if (opened_ && !keep_) std::filesystem::remove_all(shots_);
        if (paused_ && __lsan_enable != nullptr) __lsan_enable();
    }
    ScreenshotWindow(const ScreenshotWindow&) = delete;
    ScreenshotWindow& operator=(const ScreenshotWindow&) = delete;

    // Empty when the window is open; else why the test is skipped.
    const std::string& skip_reason() const { return skip_reason_; }
    LauncherPlatform* platform() { return &platform_; }
    // The screenshot folder.
    std::string shots() const { return shots_.string(); }
    // Checks that each named screenshot exists as a PNG as wide as the window's drawable area.
    void expect_shots(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            int w = 0, h = 0;
            unsigned char* pixels =
                launcher_image_load_rgba((shots_ / (std::string(name) + ".png")).c_str(), &w, &h);
            EXPECT_NE(pixels, nullptr) << name;
            EXPECT_EQ(w, platform_.drawable_width) << name;
            launcher_image_free(pixels);
        }
    }

  private:
    bool hidden_;
    bool paused_ = false;
    bool opened_ = false;
    bool keep_ = false;
    LauncherPlatform platform_{};
    std::filesystem::path shots_;
    std::string skip_reason_;
};

} // namespace tovaquarn::test
