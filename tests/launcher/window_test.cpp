// The launcher window on a real display (Xvfb in CI): a scripted run opens the 1100 x 880 window, draws a
// panel with the immediate-mode UI, takes a PNG screenshot of the drawable and quits with the quit action.
// Without a display the tests skip.
#include "launcher/launcher_image.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_script.h"

#include "launcher/screens/leak_check_pause.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

// The system's GL and X libraries keep process-lifetime allocations that are not this program's leaks; some
// come from driver modules that are unloaded before the leak check runs, so no suppression can name them.
// The window fixture therefore pauses leak tracking while the window exists (a no-op without the sanitizer).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libGL\nleak:libX11\nleak:libdbus\nleak:libgallium\nleak:dri\nleak:libLLVM\n"
           "leak:SDL_\nleak:libSDL2\nleak:libglapi\nleak:libxcb\n";
}

namespace tovaquarn {
namespace {

// Opens the launcher window or skips the test with the reason.
class LauncherWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (__lsan_disable != nullptr) __lsan_disable();
        leak_tracking_paused_ = true;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (DISPLAY unset); run under Xvfb";
        dir_ = std::filesystem::temp_directory_path() / ("tovaquarn_launcher_window_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        shot_ = (dir_ / "shot.png").string();
        setenv("ZUR_SCRIPT", ("view:settings;wait:2;shot:" + shot_ + ";quit").c_str(), 1);
        setenv("ZUR_TEST_HIDDEN", "1", 1);
        if (!launcher_platform_open(&platform_, "Launcher test", 1100, 880)) {
            GTEST_SKIP() << "the display " << display << " cannot give an OpenGL 3.3 core window: " << SDL_GetError();
        }
        opened_ = true;
    }
    void TearDown() override {
        if (opened_) launcher_platform_close(&platform_);
        unsetenv("ZUR_SCRIPT");
        unsetenv("ZUR_TEST_HIDDEN");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        if (leak_tracking_paused_ && __lsan_enable != nullptr) __lsan_enable();
    }
    LauncherPlatform platform_{};
    bool opened_ = false;
    bool leak_tracking_paused_ = false;
    std::filesystem::path dir_;
    std::string shot_;
};

// One frame of a plain settings panel, with the Lato font when the build copied it (else ImGui's own).
void draw_frame(const LauncherModel& model) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(40, 40));
    ImGui::SetNextWindowSize(ImVec2(500, 300));
    ImGui::Begin(launcher_view_name(model.view));
    ImGui::TextUnformatted("Display");
    ImGui::Button("Window scale: 2x");
    ImGui::End();
    ImGui::Render();
    glViewport(0, 0, static_cast<int>(ImGui::GetIO().DisplaySize.x), static_cast<int>(ImGui::GetIO().DisplaySize.y));
    glClearColor(0.05f, 0.06f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

TEST_F(LauncherWindow, scripted_run_takes_a_screenshot_of_the_drawable_and_quits) {
    int w = 0, h = 0;
    SDL_GetWindowSize(platform_.window, &w, &h);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w - 64 >= 1100 && usable.h - 64 >= 880) {
        EXPECT_EQ(w, 1100);
        EXPECT_EQ(h, 880);
    }
    EXPECT_GT(platform_.drawable_width, 0);
    EXPECT_GE(platform_.ui_scale, 1.0f);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    if (std::filesystem::exists("assets/fonts/Lato-Regular.ttf")) {
        ImGui::GetIO().Fonts->AddFontFromFileTTF("assets/fonts/Lato-Regular.ttf", 18.0f);
    }
    ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(platform_.window, platform_.context));
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330 core"));

    auto model = std::make_unique<LauncherModel>();
    launcher_debug_init();
    ASSERT_TRUE(launcher_debug_active());
    int frames = 0;
    LauncherGamepadInfo pads[kLauncherMaxGamepads];
    while (model->exit_action == kExitNone && frames < 200) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) ImGui_ImplSDL2_ProcessEvent(&event);
        launcher_platform_refresh_metrics(&platform_);
        launcher_input_poll(pads, kLauncherMaxGamepads, false);
        draw_frame(*model);
        launcher_debug_step(&platform_, model.get());
        launcher_platform_present(&platform_);
        ++frames;
    }
    launcher_input_shutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();

    EXPECT_EQ(model->exit_action, kExitQuit);
    EXPECT_EQ(model->view, kViewSettings);
    EXPECT_EQ(frames, 6); // view, wait, two skipped frames, screenshot, quit
    int png_w = 0, png_h = 0;
    unsigned char* pixels = launcher_image_load_rgba(shot_.c_str(), &png_w, &png_h);
    ASSERT_NE(pixels, nullptr) << "no screenshot at " << shot_;
    EXPECT_EQ(png_w, platform_.drawable_width);
    EXPECT_EQ(png_h, platform_.drawable_height);
    std::set<uint32_t> colours;
    for (int i = 0; i < png_w * png_h && colours.size() < 16; i += 7) {
        colours.insert(pixels[i * 4] | pixels[i * 4 + 1] << 8 | pixels[i * 4 + 2] << 16);
    }
    launcher_image_free(pixels);
    EXPECT_GE(colours.size(), 3u) << "the screenshot is blank";
}

TEST_F(LauncherWindow, textures_load_from_pictures_and_are_freed_once) {
    const unsigned char rgb[] = {255, 0, 255, 10, 200, 30, 255, 0, 255, 40, 50, 60};
    const std::string picture = (dir_ / "picture.png").string();
    ASSERT_TRUE(launcher_write_png_rgb(picture.c_str(), rgb, 2, 2));
    LauncherTexture texture{};
    launcher_texture_load_colorkey(&texture, picture.c_str(), 24);
    ASSERT_NE(texture.id, 0u);
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    const GLuint id = texture.id;
    EXPECT_TRUE(glIsTexture(id));
    launcher_texture_free(&texture);
    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, 2);
    EXPECT_FALSE(glIsTexture(id));
    launcher_texture_free(&texture);
    launcher_platform_set_icon(&platform_, picture.c_str());
    launcher_platform_set_icon(&platform_, "/nonexistent.png");

    glViewport(0, 0, 1, 1);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::string one = (dir_ / "one.png").string();
    ASSERT_EQ(launcher_capture_png(one.c_str(), 1, 1), 1);
    int w = 0, h = 0;
    unsigned char* pixels = launcher_image_load_rgba(one.c_str(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    launcher_image_free(pixels);
}

} // namespace
} // namespace tovaquarn
