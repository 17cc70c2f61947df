// Choosing a firmware file: absolute paths, the same-file check, missing files, the rebuild prompt with its
// pending and previous paths, the Play prompt, and the bios.cfg sidecar each stored change writes.
#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_setup.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tovaquarn {
namespace {

using test::ModelTestFolder;
using test::pattern_bytes;

// The verification stub: a file whose name contains "retail" needs a rebuild, one containing "good"
// verifies, anything else (and the empty path) is refused with a message; every call is counted.
int g_calls = 0;
int verify(const char* path, QuarnLauncherCBiosVerify* out) {
    ++g_calls;
    const std::string p = path;
    if (p.find("good") != std::string::npos) {
        out->verified = 1;
        std::snprintf(out->message, sizeof out->message, "Firmware verified.");
    } else if (p.find("retail") != std::string::npos) {
        out->verified = 1;
        out->needs_rebuild = 1;
    } else {
        std::snprintf(out->message, sizeof out->message, "%s", p.empty() ? "Firmware required." : "Bad dump.");
    }
    return 1;
}

std::unique_ptr<LauncherModel> model_in(const ModelTestFolder& folder, bool callback) {
    auto m = std::make_unique<LauncherModel>();
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    config.offer_bios = 1;
    config.bios_verify_fn = callback ? verify : nullptr;
    launcher_model_init(m.get(), nullptr, &config, folder.write("game.tova", pattern_bytes(1024)).c_str(),
                        folder.path().c_str());
    return m;
}

TEST(ModelFirmwareChoice, RelativePathIsStoredAbsoluteAndWrittenToTheSidecar) {
    ModelTestFolder folder("tq_fw_relative");
    auto m = model_in(folder, false);
    const std::string fw = folder.write("fw.bin", pattern_bytes(16384));
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    launcher_model_set_bios_path(m.get(), "./sub/../fw.bin");
    std::filesystem::current_path(old);
    EXPECT_EQ(std::string(m->settings.bios_path), fw);
    EXPECT_TRUE(m->bios_verified);
    EXPECT_EQ(folder.read("bios.cfg"), fw + "\n");
    launcher_model_set_bios_path(m.get(), nullptr);
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_EQ(folder.read("bios.cfg"), "<absent>");
}

TEST(ModelFirmwareChoice, MissingFileWithoutCallbackIsNotFoundAndBlocksPlay) {
    ModelTestFolder folder("tq_fw_missing");
    auto m = model_in(folder, false);
    ASSERT_TRUE(launcher_model_can_launch(m.get())); // no check configured, built-in firmware
    launcher_model_request_bios_path(m.get(), folder.file("gone.bin").c_str());
    EXPECT_STREQ(m->bios_status_text, kBiosTextNotFound);
    EXPECT_FALSE(m->bios_verified);
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
    EXPECT_TRUE(launcher_model_bios_blocks_play(m.get()));
}

TEST(ModelFirmwareChoice, SameFileAgainChangesNothing) {
    ModelTestFolder folder("tq_fw_same");
    auto m = model_in(folder, true);
    const std::string fw = folder.write("good.bin", pattern_bytes(64));
    std::filesystem::create_symlink(fw, folder.file("good-link.bin"));
    launcher_model_request_bios_path(m.get(), fw.c_str());
    ASSERT_EQ(std::string(m->settings.bios_path), fw);
    const int calls = g_calls;
    for (const std::string& again : {fw, folder.path().string() + "/./good.bin", folder.file("good-link.bin")}) {
        launcher_model_request_bios_path(m.get(), again.c_str());
        EXPECT_EQ(g_calls, calls) << again; // not even verified again
        EXPECT_EQ(std::string(m->settings.bios_path), fw);
    }
    // Another letter case names another file on this file system, so it is a new choice (refused here).
    launcher_model_request_bios_path(m.get(), folder.file("GOOD.BIN").c_str());
    EXPECT_EQ(g_calls, calls + 1);
    auto fresh = model_in(folder, true);
    const int before = g_calls;
    launcher_model_request_bios_path(fresh.get(), ""); // empty over empty: nothing
    EXPECT_EQ(g_calls, before);
}

TEST(ModelFirmwareChoice, RequestOutcomesTable) {
    ModelTestFolder folder("tq_fw_table");
    const std::string good = folder.write("good.bin", pattern_bytes(64));
    const std::string bad = folder.write("junk.bin", pattern_bytes(64));
    const std::string retail = folder.write("retail.bin", pattern_bytes(64));
    const struct {
        const char* what;
        const std::string* start; // firmware stored first, or null
        const std::string* asked; // null asks for the empty path
        bool wizard_open;
        const std::string* want_path;
        bool want_prompt;
        const char* want_text;
    } cases[] = {
        {"verified file is stored", nullptr, &good, false, &good, false, "Firmware verified."},
        {"refused file is not stored", &good, &bad, false, &good, false, "Bad dump."},
        {"refused empty path keeps the file", &good, nullptr, false, &good, false, "Firmware required."},
        {"rebuild needed opens the prompt", &good, &retail, false, &good, true, kBiosTextNeedsRebuild},
        {"in the wizard it is tentative", &good, &retail, true, &retail, false, kBiosTextNeedsRebuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model_in(folder, true);
        if (c.start != nullptr) launcher_model_set_bios_path(m.get(), c.start->c_str());
        m->wizard_open = c.wizard_open;
        launcher_model_request_bios_path(m.get(), c.asked != nullptr ? c.asked->c_str() : "");
        EXPECT_EQ(std::string(m->settings.bios_path), *c.want_path);
        EXPECT_EQ(m->bios_confirm_open != 0, c.want_prompt);
        EXPECT_STREQ(m->bios_status_text, c.want_text);
        if (c.want_prompt) {
            EXPECT_EQ(std::string(m->bios_pending_path), retail);
        }
        if (c.wizard_open) {
            EXPECT_TRUE(m->bios_prev_saved);
            EXPECT_EQ(std::string(m->bios_prev_path), good);
        }
    }
}

TEST(ModelFirmwareChoice, PromptAcceptWithoutWizardRestoresThePreviousPath) {
    ModelTestFolder folder("tq_fw_prompt");
    const std::string good = folder.write("good.bin", pattern_bytes(64));
    const std::string retail = folder.write("retail.bin", pattern_bytes(64));
    auto m = model_in(folder, true);
    launcher_model_set_bios_path(m.get(), good.c_str());
    launcher_model_request_bios_path(m.get(), retail.c_str());
    ASSERT_TRUE(m->bios_confirm_open);
    launcher_model_bios_confirm_accept(m.get());
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_EQ(std::string(m->settings.bios_path), good);
    EXPECT_FALSE(m->bios_prev_saved);
    EXPECT_TRUE(m->bios_verified);
    EXPECT_EQ(folder.read("bios.cfg"), good + "\n");

    launcher_model_request_bios_path(m.get(), retail.c_str());
    launcher_model_bios_confirm_cancel(m.get());
    EXPECT_FALSE(m->bios_confirm_open);
    EXPECT_STREQ(m->bios_pending_path, "");
    EXPECT_EQ(std::string(m->settings.bios_path), good);
    EXPECT_STREQ(m->bios_status_text, "Firmware verified.");
}

TEST(ModelFirmwareChoice, PlayPromptUseBuiltInAndGenerateWithoutWizard) {
    ModelTestFolder folder("tq_fw_play");
    const std::string good = folder.write("good.bin", pattern_bytes(64));
    const std::string retail = folder.write("retail.bin", pattern_bytes(64));
    auto m = model_in(folder, false); // without a callback the empty path is accepted
    launcher_model_set_bios_path(m.get(), good.c_str());
    launcher_model_bios_play_prompt(m.get());
    EXPECT_TRUE(m->bios_play_prompt_open);
    launcher_model_bios_play_cancel(m.get());
    EXPECT_FALSE(m->bios_play_prompt_open);
    launcher_model_bios_play_prompt(m.get());
    launcher_model_bios_play_use_openbios(m.get());
    EXPECT_FALSE(m->bios_play_prompt_open);
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_STREQ(m->bios_status_text, kBiosTextBuiltIn);

    // Generate with no wizard: nothing can rebuild, so a tentative firmware goes back at once.
    auto w = model_in(folder, true);
    launcher_model_set_bios_path(w.get(), good.c_str());
    w->wizard_open = 1;
    launcher_model_request_bios_path(w.get(), retail.c_str());
    ASSERT_EQ(std::string(w->settings.bios_path), retail);
    w->wizard_open = 0;
    launcher_model_bios_play_prompt(w.get());
    launcher_model_bios_play_generate(w.get());
    EXPECT_FALSE(w->bios_play_prompt_open);
    EXPECT_EQ(std::string(w->settings.bios_path), good);
    EXPECT_FALSE(w->job_running);
}

} // namespace
} // namespace tovaquarn
