// Setup wizard predicates, the background jobs (one that runs, one that fails, refusals, progress and the
// spinner), ROM patch wiring, and the walk from a fresh data folder to a state where Play is possible.
#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_init.h"
#include "launcher/launcher_model_jobs.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_patch.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/stores/rom_hashes.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace tovaquarn {
namespace {

using test::ModelTestFolder;
using test::pattern_bytes;

std::string sha1_text(const std::vector<uint8_t>& bytes) {
    uint8_t digest[20];
    quarnui_sha1_compute(bytes.data(), bytes.size(), digest);
    char text[41];
    quarnui_sha1_hex(digest, text);
    return text;
}

// Firmware check of the walk: a file holding the 16 KiB test firmware verifies, anything else is refused.
std::vector<uint8_t> g_firmware = pattern_bytes(16384, 9);
int verify_firmware(const char* path, QuarnLauncherCBiosVerify* out) {
    std::vector<uint8_t> bytes;
    if (path[0] != '\0' && lm_read_whole_file(path, &bytes) && bytes == g_firmware) {
        out->verified = 1;
        std::snprintf(out->message, sizeof out->message, "Retail Tova BIOS verified (16 KB).");
    } else {
        std::snprintf(out->message, sizeof out->message, "Retail Tova BIOS required (16 KB).");
    }
    return 1;
}

// Job callbacks: the gate holds the worker until the test opens it; the output is the input plus a suffix.
std::atomic<bool> g_gate{true};
std::atomic<int> g_job_calls{0};
int job_ok(const char* input, char* output, int output_size, char* /*message*/, int /*message_size*/,
           QuarnLauncherProgressFn progress, void* job) {
    ++g_job_calls;
    progress(job, 0.5f, "halfway");
    while (!g_gate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::snprintf(output, static_cast<size_t>(output_size), "%s.prepared", input);
    return 1;
}
int job_fail(const char*, char*, int, char* message, int message_size, QuarnLauncherProgressFn, void*) {
    ++g_job_calls;
    std::snprintf(message, static_cast<size_t>(message_size), "The disc could not be read.");
    return 0;
}
int job_no_output(const char*, char*, int, char*, int, QuarnLauncherProgressFn, void*) {
    ++g_job_calls;
    return 1;
}

// Polls until the job is taken (at most 10 s).
void wait_for_job(LauncherModel* m) {
    for (int i = 0; i < 10000 && m->job_running; ++i) {
        launcher_model_poll_prepare_disc(m);
        if (m->job_running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(m->job_running);
}

QuarnLauncherCConfig tova_config(bool wizard) {
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    config.title = "Vorbak Kelmar";
    config.offer_bios = 1;
    config.bios_verify_fn = verify_firmware;
    config.setup.wizard_enabled = wizard ? 1 : 0;
    return config;
}

std::unique_ptr<LauncherModel> model_for(const QuarnLauncherCConfig& config, const ModelTestFolder& folder,
                                         const char* rom = nullptr) {
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), nullptr, &config, rom != nullptr ? rom : folder.file("absent.tova").c_str(),
                        folder.path().c_str());
    return m;
}

TEST(ModelSetup, WizardOnAFreshFolderWalksToPlay) {
    ModelTestFolder folder("tq_setup_walk");
    const std::vector<uint8_t> cart = pattern_bytes(256 * 1024, 1);
    const std::string cart_sha1 = sha1_text(cart);
    const char* sha1_list[] = {cart_sha1.c_str()};
    QuarnLauncherCConfig config = tova_config(true);
    config.rom_sha1_list = sha1_list;
    config.rom_sha1_count = 1;
    auto m = model_for(config, folder);
    launcher_model_set_rom(m.get(), nullptr); // whatever a developer's own runs cached: nothing chosen
    ASSERT_TRUE(m->wizard_open);
    EXPECT_EQ(m->wizard_step, 1); // no toolchain step
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
    EXPECT_FALSE(launcher_model_can_finish_setup(m.get()));
    EXPECT_FALSE(launcher_model_setup_media_confirm_only(m.get()));
    EXPECT_FALSE(launcher_model_setup_needs_bios_regen(m.get()));
    EXPECT_EQ(launcher_model_setup_bios_regen_blocker(m.get()), nullptr);
    EXPECT_STREQ(m->bios_status_text, "Retail Tova BIOS required (16 KB).");

    // Step 1: the firmware; a wrong dump is refused, the right one is stored.
    const std::string junk = folder.write("junk.bin", pattern_bytes(16384, 2));
    launcher_model_request_bios_path(m.get(), junk.c_str());
    EXPECT_STREQ(m->settings.bios_path, "");
    const std::string fw = folder.write("tova_bios.bin", g_firmware);
    launcher_model_request_bios_path(m.get(), fw.c_str());
    EXPECT_TRUE(m->bios_verified);
    EXPECT_FALSE(launcher_model_can_finish_setup(m.get())); // no cartridge yet

    // Step 2: the cartridge.
    const std::string rom = folder.write("game.tova", cart);
    launcher_model_set_rom(m.get(), rom.c_str());
    EXPECT_TRUE(launcher_model_rom_verified(m.get()));
    ASSERT_TRUE(launcher_model_can_finish_setup(m.get()));
    EXPECT_EQ(folder.read("rom.cfg"), "<absent>"); // the firmware choice wrote no image path
    launcher_model_finish_setup(m.get());
    EXPECT_FALSE(m->wizard_open);
    EXPECT_EQ(folder.read("rom.cfg"), rom + "\n");
    EXPECT_EQ(folder.read("bios.cfg"), fw + "\n");
    EXPECT_TRUE(launcher_model_can_launch(m.get()));
    EXPECT_FALSE(launcher_model_bios_blocks_play(m.get()));

    // The next start with the same folder finds both and keeps the wizard closed.
    QuarnLauncherCSettings saved = m->settings;
    auto next = std::make_unique<LauncherModel>();
    launcher_model_init(next.get(), &saved, &config, rom.c_str(), folder.path().c_str());
    EXPECT_FALSE(next->wizard_open);
    EXPECT_TRUE(launcher_model_can_launch(next.get()));
}

TEST(ModelSetup, WizardStaysClosedWhenNotOfferedOrNothingIsMissing) {
    ModelTestFolder folder("tq_setup_closed");
    auto off = model_for(tova_config(false), folder);
    EXPECT_FALSE(off->wizard_open);
    QuarnLauncherCConfig plain = tova_config(true);
    plain.offer_bios = 0;
    auto ready = model_for(plain, folder, folder.write("g.tova", pattern_bytes(100)).c_str());
    EXPECT_FALSE(ready->wizard_open);
}

TEST(ModelSetup, PredicatesTable) {
    ModelTestFolder folder("tq_setup_predicates");
    const std::string rom = folder.write("g.tova", pattern_bytes(1000));
    const std::string retail = folder.write("retail.bin", pattern_bytes(10));
    const struct {
        const char* what;
        bool wizard, prepare, build_required, job, image, needs_regen;
        bool want_confirm_only, want_needs_regen;
        const char* want_blocker;
    } cases[] = {
        {"wizard off", false, true, false, false, true, true, false, false, nullptr},
        {"confirm only", true, true, false, false, true, false, true, false, nullptr},
        {"build required", true, true, true, false, true, false, false, false, nullptr},
        {"regen, job runs", true, true, false, true, true, true, true, true, kRegenBlockJob},
        {"regen, no generate", true, false, false, false, true, true, false, true, kRegenBlockNoGenerate},
        {"regen, no image", true, true, false, false, false, true, true, true, kRegenBlockNoImage},
        {"regen, can start", true, true, false, false, true, true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuarnLauncherCConfig config = tova_config(c.wizard);
        config.setup.prepare_progress_fn = c.prepare ? job_ok : nullptr;
        config.setup.build_required = c.build_required;
        auto m = model_for(config, folder, c.image ? rom.c_str() : nullptr);
        if (c.needs_regen) {
            std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", retail.c_str());
            m->bios_needs_regen = 1;
        }
        m->job_running = c.job;
        EXPECT_EQ(launcher_model_setup_media_confirm_only(m.get()), c.want_confirm_only);
        EXPECT_EQ(launcher_model_setup_needs_bios_regen(m.get()), c.want_needs_regen);
        const char* blocker = launcher_model_setup_bios_regen_blocker(m.get());
        EXPECT_STREQ(blocker != nullptr ? blocker : "(none)", c.want_blocker != nullptr ? c.want_blocker : "(none)");
        EXPECT_EQ(launcher_model_can_start_bios_regen(m.get()), c.want_needs_regen && c.want_blocker == nullptr);
        m->job_running = 0;
    }
}

TEST(ModelSetup, ToolchainStep) {
    ModelTestFolder folder("tq_setup_toolchain");
    QuarnLauncherCConfig config = tova_config(true);
    config.setup.toolchain_step = 1;
    auto m = model_for(config, folder);
    EXPECT_EQ(m->wizard_step, 0);
    EXPECT_FALSE(launcher_model_can_advance_toolchain(m.get()));
    m->toolchain_auto_download = 1;
    EXPECT_TRUE(launcher_model_can_advance_toolchain(m.get()));
    launcher_model_start_ensure_toolchain(m.get()); // no install callback in this configuration
    EXPECT_STREQ(m->job_error_text, kSetupTextNoToolchainInstall);
    EXPECT_FALSE(m->job_running);
    m->toolchain_ready = 1;
    m->toolchain_update_available = 1;
    launcher_model_skip_toolchain_update(m.get());
    EXPECT_EQ(m->wizard_step, 1);
    EXPECT_STREQ(m->job_status_text, kSetupTextKeepToolchain);
    EXPECT_STREQ(m->job_error_text, "");
}

TEST(ModelSetup, JobRunsReportsProgressAndSelectsItsOutput) {
    ModelTestFolder folder("tq_setup_job_ok");
    QuarnLauncherCConfig config = tova_config(true);
    config.setup.prepare_progress_fn = job_ok;
    const std::string rom = folder.write("disc.img", pattern_bytes(100));
    folder.write("disc.img.prepared", pattern_bytes(200));
    auto m = model_for(config, folder, rom.c_str());
    auto other = model_for(config, folder, rom.c_str());
    g_gate = false;
    ASSERT_TRUE(launcher_model_start_prepare_disc(m.get(), rom.c_str()));
    EXPECT_TRUE(m->job_running);
    EXPECT_STREQ(m->job_status_text, kJobTextPrepare);
    EXPECT_FALSE(launcher_model_start_prepare_disc(m.get(), rom.c_str()));     // a second start is refused
    EXPECT_FALSE(launcher_model_start_prepare_disc(other.get(), rom.c_str())); // so is another model's
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
    for (int i = 0; i < 10000 && std::string(m->job_status_text) != "halfway"; ++i) {
        launcher_model_poll_prepare_disc(m.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_STREQ(m->job_status_text, "halfway");
    EXPECT_FLOAT_EQ(m->job_progress, 0.5f);
    launcher_model_poll_prepare_disc(other.get()); // not its job: nothing happens
    EXPECT_FALSE(other->job_running);
    g_gate = true;
    wait_for_job(m.get());
    EXPECT_EQ(std::string(m->rom_path), rom + ".prepared");
    EXPECT_STREQ(m->job_status_text, kJobTextDiscReady);
    EXPECT_STREQ(m->job_error_text, "");
    EXPECT_TRUE(m->build_done);
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
}

TEST(ModelSetup, FailedJobsClearTheStatusAndGiveTheFirmwareBack) {
    ModelTestFolder folder("tq_setup_job_fail");
    const std::string good = folder.write("good.bin", g_firmware);
    const std::string rom = folder.write("disc.img", pattern_bytes(100));
    const struct {
        const char* what;
        QuarnLauncherJobFn fn;
        const char* want_error;
    } cases[] = {
        {"callback fails", job_fail, "The disc could not be read."},
        {"success without output", job_no_output, "Disc prepare failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuarnLauncherCConfig config = tova_config(true);
        config.setup.prepare_progress_fn = c.fn;
        auto m = model_for(config, folder, rom.c_str());
        launcher_model_set_bios_path(m.get(), good.c_str());
        // A tentative firmware held by the wizard, as a regeneration would leave it.
        std::snprintf(m->bios_prev_path, sizeof m->bios_prev_path, "%s", good.c_str());
        m->bios_prev_saved = 1;
        std::snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", folder.file("retail.bin").c_str());
        m->regen_from_wizard = 1;
        const int calls = g_job_calls;
        ASSERT_TRUE(launcher_model_start_prepare_disc(m.get(), rom.c_str()));
        wait_for_job(m.get());
        EXPECT_EQ(g_job_calls, calls + 1);
        EXPECT_STREQ(m->job_error_text, c.want_error);
        EXPECT_STREQ(m->job_status_text, "");
        EXPECT_EQ(std::string(m->settings.bios_path), good);
        EXPECT_FALSE(m->bios_prev_saved);
        EXPECT_EQ(folder.read("bios.cfg"), good + "\n");
        EXPECT_EQ(std::string(m->rom_path), rom); // nothing half-applied
        EXPECT_FALSE(m->build_done);
        EXPECT_TRUE(m->wizard_open);
        EXPECT_EQ(m->wizard_step, 1);
        EXPECT_FALSE(m->regen_from_wizard);
    }
}

TEST(ModelSetup, RefusalsAndTheSpinner) {
    ModelTestFolder folder("tq_setup_refusals");
    auto m = model_for(tova_config(true), folder);
    EXPECT_FALSE(launcher_model_start_prepare_disc(m.get(), "x.img")); // no callback
    EXPECT_FALSE(launcher_model_start_rebuild(m.get()));
    QuarnLauncherCConfig config = tova_config(true);
    config.setup.rebuild_fn = job_ok;
    config.setup.pgo_fn = job_ok;
    auto r = model_for(config, folder);
    launcher_model_set_rom(r.get(), nullptr);
    EXPECT_FALSE(launcher_model_start_rebuild(r.get()));
    EXPECT_STREQ(r->job_error_text, "Select a ROM before rebuilding.");
    launcher_model_request_pgo_optimize(r.get());
    EXPECT_TRUE(r->pgo_confirm_open);
    launcher_model_pgo_confirm_accept(r.get());
    EXPECT_FALSE(r->pgo_confirm_open);
    EXPECT_STREQ(r->job_error_text, "Select a disc image before optimizing FMV.");
    EXPECT_FALSE(r->job_running);

    // The spinner moves by 0.02 a poll and restarts once past 1.0; the job is another model's here.
    r->job_running = 1;
    r->job_spinner = 0.99f;
    launcher_model_poll_prepare_disc(r.get());
    EXPECT_FLOAT_EQ(r->job_spinner, 0.0f);
    launcher_model_poll_prepare_disc(r.get());
    EXPECT_FLOAT_EQ(r->job_spinner, 0.02f);
    EXPECT_TRUE(r->job_running);
    r->job_running = 0;
}

// "PATCH", one record writing `data` at `offset`, "EOF".
std::vector<uint8_t> ips(uint32_t offset, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> p = {'P', 'A', 'T', 'C', 'H'};
    p.push_back(static_cast<uint8_t>(offset >> 16));
    p.push_back(static_cast<uint8_t>(offset >> 8));
    p.push_back(static_cast<uint8_t>(offset));
    p.push_back(static_cast<uint8_t>(data.size() >> 8));
    p.push_back(static_cast<uint8_t>(data.size()));
    p.insert(p.end(), data.begin(), data.end());
    p.insert(p.end(), {'E', 'O', 'F'});
    return p;
}

TEST(ModelPatch, SetClearToggleAndPrepare) {
    ModelTestFolder folder("tq_patch_model");
    const std::vector<uint8_t> cart = pattern_bytes(4096, 5);
    const std::string sha1 = sha1_text(cart);
    const char* list[] = {sha1.c_str()};
    const std::string rom = folder.write("game.tova", cart);
    const std::string patch = folder.write("fix.ips", ips(16, {0xAA, 0xBB}));
    std::filesystem::create_directories(folder.file("cache"));
    const std::string cache = folder.file("cache");
    QuarnLauncherCConfig config = tova_config(false);
    config.bios_verify_fn = nullptr;
    config.rom_sha1_list = list;
    config.rom_sha1_count = 1;
    config.offer_rom_patch = 1;
    config.patch_cache_dir = cache.c_str();
    auto m = model_for(config, folder, rom.c_str());
    ASSERT_TRUE(launcher_model_rom_verified(m.get()));

    EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 1); // patching off: the ROM itself
    EXPECT_STREQ(m->patched_rom_path, "");
    EXPECT_EQ(std::string(m->settings.patch_source_path), rom);

    launcher_model_toggle_rom_patch(m.get()); // no patch file yet
    EXPECT_FALSE(m->settings.rom_patch_enabled);
    EXPECT_STREQ(m->patch_status, "Select a patch file first.");

    launcher_model_set_rom_patch(m.get(), patch.c_str());
    EXPECT_TRUE(m->settings.rom_patch_enabled);
    EXPECT_STREQ(m->patch_status, "");
    ASSERT_EQ(launcher_model_prepare_rom_patch(m.get()), 1);
    EXPECT_STREQ(m->patch_status, "Patch prepared and checksum-verified.");
    std::vector<uint8_t> want = cart;
    want[16] = 0xAA;
    want[17] = 0xBB;
    std::vector<uint8_t> got;
    ASSERT_TRUE(lm_read_whole_file(launcher_model_effective_rom_path(m.get()), &got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(std::string(m->patched_rom_sha1), sha1_text(want));
    EXPECT_EQ(std::string(m->settings.patch_sha1), sha1_text(want));
    EXPECT_EQ(std::strlen(m->settings.patch_crc32), 8u);
    std::vector<uint8_t> source;
    ASSERT_TRUE(lm_read_whole_file(rom.c_str(), &source));
    EXPECT_EQ(source, cart); // the user's ROM is never written

    launcher_model_toggle_rom_patch(m.get()); // off again: the prepared copy is forgotten
    EXPECT_FALSE(m->settings.rom_patch_enabled);
    EXPECT_STREQ(m->patched_rom_path, "");

    launcher_model_set_rom_patch(m.get(), folder.write("bad.ips", {'P', 'A', 'T', 'C', 'H', 0xFF}).c_str());
    EXPECT_EQ(launcher_model_prepare_rom_patch(m.get()), 0);
    EXPECT_STREQ(m->patch_status, "Patch rejected: wrong source, invalid data, or checksum failure.");
    EXPECT_STREQ(m->patched_rom_path, "");

    launcher_model_clear_rom_patch(m.get());
    EXPECT_FALSE(m->settings.rom_patch_enabled);
    EXPECT_STREQ(m->settings.rom_patch_path, "");
    EXPECT_STREQ(m->patch_status, "");

    // An unverified source is refused even with a patch chosen; Play is allowed only with a patch file.
    auto u = model_for(config, folder, folder.write("other.tova", pattern_bytes(4096, 6)).c_str());
    launcher_model_set_rom_patch(u.get(), patch.c_str());
    EXPECT_EQ(launcher_model_prepare_rom_patch(u.get()), 0);
    EXPECT_STREQ(u->patch_status, "The source ROM must verify before applying a patch.");
    m->settings.rom_patch_enabled = 1;
    EXPECT_FALSE(launcher_model_can_launch(m.get()));
    EXPECT_EQ(launcher_model_prepare_rom_patch(nullptr), 1);
}

} // namespace
} // namespace tovaquarn
