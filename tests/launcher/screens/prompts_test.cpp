// Rules behind the build and launch prompts and the footer: when "Generate & rebuild…" may be pressed and
// what a disabled PLAY says.
#include "launcher/launcher_mods.h"
#include "launcher/screens/footer.h"
#include "launcher/screens/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

int prepare(const char*, char*, int, char*, int) {
    return 1;
}

std::unique_ptr<LauncherModel> blank_model() {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof(LauncherModel));
    return m;
}

TEST(LaunchPrompts, GenerateNeedsAnImageAndAHook) {
    auto m = blank_model();
    EXPECT_FALSE(launcher_generate_enabled(*m));
    EXPECT_EQ(std::string(launcher_generate_blocked_tip(*m)).rfind("Generate is unavailable", 0), 0u);
    m->setup.prepare_fn = prepare;
    EXPECT_FALSE(launcher_generate_enabled(*m));
    EXPECT_STREQ(launcher_generate_blocked_tip(*m), "Select a disc image first");
    m->media_chosen = 1; // chosen, but the path is empty
    EXPECT_FALSE(launcher_generate_enabled(*m));
    std::strcpy(m->rom_path, "/games/disc.cue");
    EXPECT_TRUE(launcher_generate_enabled(*m));
    m->setup.prepare_fn = nullptr;
    EXPECT_FALSE(launcher_generate_enabled(*m));
}

TEST(LaunchPrompts, DisabledPlaySaysWhatIsMissing) {
    LauncherSystemProfile disc{};
    disc.media_is_disc = 1;
    struct Case {
        const char* noun;
        bool bios_needed, bios_ok, chosen;
        const char* size;
        bool is_disc;
        int verdict;
        bool job;
        const char* tip;
    } cases[] = {
        {nullptr, false, false, false, "--", false, 0, false, "Select a valid ROM first"},
        {"Disc", false, false, true, "--", true, 0, false, "Select a valid Disc first"},
        {"Disc", false, false, true, "700.00 MB", true, 3, false, "Select a verified Disc first"},
        {"Disc", false, false, true, "700.00 MB", true, 1, true, "Wait for the current setup job to finish"},
        {nullptr, false, false, true, "4.00 MB", false, 0, false, "Select a valid ROM first"},
        {nullptr, true, false, true, "4.00 MB", false, 0, true,
         "Select a valid BIOS first (or Use OpenBIOS when this build allows it)."},
        {nullptr, true, true, true, "4.00 MB", false, 0, true, "Wait for the current setup job to finish"},
    };
    for (const Case& c : cases) {
        auto m = blank_model();
        m->media_noun = c.noun;
        m->bios_in_use = c.bios_needed;
        m->bios_verified = c.bios_ok;
        m->media_chosen = c.chosen;
        std::strcpy(m->rom_size_text, c.size);
        m->profile = c.is_disc ? &disc : nullptr;
        m->disc_verdict = c.verdict;
        m->job_running = c.job;
        char tip[128];
        launcher_play_blocked_tip(*m, tip, sizeof tip);
        EXPECT_STREQ(tip, c.tip);
    }
}

struct FakeModHost {
    int answer = 0;
    const char* error = nullptr;
    std::string seen_path;
};

TEST(LaunchPrompts, ModHostLaunchStepReportsItsRefusal) {
    auto m = blank_model();
    EXPECT_TRUE(launcher_mod_launch_step(m.get())); // no host table
    QuarnLauncherCModCallbacks table{};
    FakeModHost host;
    table.user_data = &host;
    m->mods = &table;
    EXPECT_TRUE(launcher_mod_launch_step(m.get())); // no prepare_launch
    table.prepare_launch = [](void* user, const char* path) {
        auto* h = static_cast<FakeModHost*>(user);
        h->seen_path = path;
        return h->answer;
    };
    table.last_error = [](void* user) { return static_cast<FakeModHost*>(user)->error; };
    m->media_chosen = 1;
    std::strcpy(m->rom_path, "/games/cart.tova");
    host.answer = 1;
    EXPECT_TRUE(launcher_mod_launch_step(m.get()));
    EXPECT_EQ(host.seen_path, "/games/cart.tova");
    EXPECT_STREQ(m->status_text, "");
    host.answer = 0;
    host.error = "manifest broken";
    EXPECT_FALSE(launcher_mod_launch_step(m.get()));
    EXPECT_STREQ(m->status_text, "manifest broken");
    host.error = "";
    EXPECT_FALSE(launcher_mod_launch_step(m.get()));
    EXPECT_STREQ(m->status_text, "The mod operation failed.");
}

} // namespace
} // namespace tovaquarn
