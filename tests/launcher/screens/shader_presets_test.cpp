// Shader presets: display names, which files are listed and in what order, matching a stored path to a
// listed file (directly and through the asset folder), and the text stored for a chosen preset.
#include "launcher/screens/shader_presets.h"
#include "launcher/screens/widgets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

TEST(ShaderPresets, names_drop_the_extension_and_capitalise_word_starts) {
    const std::pair<const char*, const char*> cases[] = {
        {"crt/crt-easymode.glslp", "Crt Crt Easymode"},
        {"Bright_Screen.GLSLP", "Bright Screen"},
        {"a-b_c/dE.glsl", "A B C DE"},
        {"x.y.glsl", "X.y"},
        {"12abc.glsl", "12abc"},
    };
    for (const auto& [relative, name] : cases) EXPECT_EQ(shader_preset_name(relative), name) << relative;
}

class ShaderFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("shader_presets_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void touch(const std::string& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "// preset\n";
    }
    fs::path root_;
};

TEST_F(ShaderFolder, lists_visible_glsl_files_at_any_depth_sorted_by_name) {
    for (const char* f : {"crt.glsl", "crt-easymode.glslp", "Bright_Screen.GLSLP", "bright.glsl", "_common/tone.glsl",
                          ".hidden/x.glslp", "sub/_private.glsl", "deep/er/Scan.glsl", "notes.txt", "shader.glslx"})
        touch(f);
    fs::create_directories(root_ / "folder.glsl");
    fs::create_symlink(root_ / "bright.glsl", root_ / "link.glsl");
    fs::create_symlink(root_ / "missing.glsl", root_ / "dangling.glsl");

    std::vector<std::string> names;
    for (const ShaderPresetEntry& e : scan_shader_presets(root_.string())) {
        names.push_back(e.name);
        EXPECT_EQ(e.path.rfind(root_.generic_string() + "/", 0), 0u) << e.path;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bright", "Bright Screen", "Crt", "Crt Easymode", "Deep Er Scan", "Link"}));
    const auto entries = scan_shader_presets(root_.string());
    EXPECT_EQ(entries[4].path, (root_ / "deep/er/Scan.glsl").generic_string());

    EXPECT_TRUE(scan_shader_presets((root_ / "absent").string()).empty());
    EXPECT_TRUE(scan_shader_presets("").empty());
}

TEST_F(ShaderFolder, stored_paths_match_the_same_file_directly_or_below_the_asset_folder) {
    touch("a.glslp");
    touch("b.glslp");
    const std::string a = (root_ / "a.glslp").string();
    EXPECT_TRUE(shader_path_matches(a, a.c_str()));
    EXPECT_TRUE(shader_path_matches(a, (root_ / "./a.glslp").c_str()));
    EXPECT_FALSE(shader_path_matches(a, (root_ / "b.glslp").c_str()));
    EXPECT_FALSE(shader_path_matches(a, (root_ / "gone.glslp").c_str()));
    EXPECT_FALSE(shader_path_matches(a, ""));
    EXPECT_FALSE(shader_path_matches(a, nullptr));

    // The form stored on the Skesto profile, "assets/shaders/...", from a working folder elsewhere.
    const fs::path in_assets = asset("assets/shaders/zz_shader_presets_test.glslp");
    const bool made_folder = !fs::exists(in_assets.parent_path());
    fs::create_directories(in_assets.parent_path());
    std::ofstream(in_assets) << "// preset\n";
    const fs::path old_cwd = fs::current_path();
    fs::current_path(root_);
    EXPECT_TRUE(shader_path_matches(in_assets.string(), "assets/shaders/zz_shader_presets_test.glslp"));
    EXPECT_FALSE(shader_path_matches(a, "assets/shaders/zz_shader_presets_test.glslp"));
    fs::current_path(old_cwd);
    fs::remove(in_assets);
    if (made_folder) fs::remove(in_assets.parent_path());
}

TEST(ShaderPresets, chosen_presets_are_stored_relative_to_the_base_with_slashes) {
    struct Case {
        const char* path;
        bool skesto;
        const char* base;
        const char* stored;
    };
    const Case cases[] = {
        {"/games/run/assets/shaders/crt/x.glslp", false, "/games/run", "assets/shaders/crt/x.glslp"},
        {"/games/run/assets/shaders/crt/x.glslp", true, "/games/run/assets/shaders", "assets/shaders/crt/x.glslp"},
        {"/elsewhere/y.glsl", false, "/games/run", "../../elsewhere/y.glsl"},
        {"/games/run/z.glsl", false, "/games/run/", "z.glsl"},
    };
    for (const Case& c : cases) EXPECT_EQ(shader_path_to_store(c.path, c.skesto, c.base), c.stored) << c.path;
}

} // namespace
} // namespace tovaquarn
