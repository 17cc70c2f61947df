// The program decides at start-up whether the game's and the firmware's host routines run: on a game-shaped
// cartridge the start-up code, the main routine and its first frames run as host functions; the same image
// with one start-up word changed, forced interpretation, the demo cartridge and the stand-in firmware keep
// everything in the interpreter, and each run's status lines say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "app/game_recognition.h"
#include "firmware/firmware_routines.h"
#include "game/game_routines.h"
#include "game/system_core/system_core.h"
#include "game_cartridge.h"
#include "hw/digest.h"
#include "platform/process.h"
#include "support/guest_program.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace tovaquarn::test {
namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t word_at(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, &bytes[offset], 4);
    return value;
}

// Guest addresses the exit report lists as run by the interpreter bridge, with their counts.
std::map<uint32_t, uint64_t> bridged_addresses(const std::string& out) {
    std::map<uint32_t, uint64_t> bridged;
    static const std::regex kRow("bridged 0x([0-9A-F]{8}) \\((?:arm|thumb)\\) x([0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), kRow); it != std::sregex_iterator(); ++it)
        bridged[static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16))] = std::stoull((*it)[2]);
    return bridged;
}

// Every entry and resume address of the game's registered routines.
std::set<uint32_t> registered_game_addresses() {
    std::set<uint32_t> addresses;
    for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
        for (const GuestRoutine& r : routines) {
            addresses.insert(r.entry);
            addresses.insert(r.resume.begin(), r.resume.end());
        }
    return addresses;
}

size_t game_routine_count() {
    size_t count = 0;
    for (std::span<const GuestRoutine> routines : game::game_routine_arrays())
        count += routines.size();
    return count;
}

// The end-of-run count of calls into registered host functions, when the summary has it.
std::optional<uint64_t> host_calls(const std::string& out) {
    static const std::regex kHostCalls("exec_host_calls=([0-9]+)");
    std::smatch match;
    if (!std::regex_search(out, match, kHostCalls)) return std::nullopt;
    return std::stoull(match[1]);
}

std::string status_line(const std::string& out, const std::string& name) {
    const size_t at = out.find(name + "=");
    if (at == std::string::npos) return "(no " + name + " line)";
    return out.substr(at, out.find('\n', at) - at);
}

const std::vector<std::string> kSessionVariables = {
    "TOVAQUARN_FORCE_INTERP", "TOVAQUARN_BIOS_HLE",         "TOVAQUARN_BIOS_SKIP_INTRO",
    "TOVAQUARN_INPUT_RECORD", "TOVAQUARN_INPUT_REPLAY",     "TOVAQUARN_ASSIST_SCRIPT",
    "TOVAQUARN_SAVE_TYPE",    "TOVAQUARN_DEMO_INPUT",       "TOVAQUARN_STRICT_STATIC",
    "TOVAQUARN_NO_LAUNCHER",  "TOVAQUARN_PRESENT_IN_PLACE", "TOVAQUARN_IWRAM_DUMP"};

class GameRoutinesEndToEnd : public ::testing::Test {
  protected:
    static constexpr int kFrames = 40;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = unique_temp_path(std::string("tovaquarn_routines_") + info->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The game-shaped cartridge and the stand-in firmware; false (with the reason) without guest programs.
    bool prepare_game(std::string& error) {
        if (!game_cart::make_game_cartridge(cartridge_, error)) return false;
        GuestImage firmware;
        if (!load_guest_image("standin_firmware", firmware, error)) return false;
        write_bytes(dir_ / "fw.bin", firmware.bytes);
        return true;
    }

    platform::ProcessResult run(const std::vector<uint8_t>& cartridge, std::vector<std::string> extra = {},
                                std::vector<std::pair<std::string, std::string>> env = {}) {
        write_bytes(dir_ / "cart.tova", cartridge);
        platform::ProcessRequest request;
        request.program = TOVAQUARN_EXECUTABLE;
        request.argv = {(dir_ / "tovaquarn").string(),
                        "--rom",
                        "cart.tova",
                        "--rom-sha1",
                        tova::sha1(cartridge.data(), cartridge.size()).hex(),
                        "--bios",
                        "fw.bin",
                        "--bios-skip-intro",
                        "--no-window",
                        "--frames",
                        std::to_string(kFrames)};
        request.argv.insert(request.argv.end(), extra.begin(), extra.end());
        request.working_directory = dir_.string();
        env.push_back({"TOVAQUARN_IWRAM_DUMP", (dir_ / "iwram.bin").string()});
        request.environment = std::move(env);
        request.unset = kSessionVariables;
        return platform::run_process(request);
    }

    uint32_t iwram32(uint32_t address) {
        return word_at(read_bytes(dir_ / "iwram.bin"), address - 0x03000000);
    }
    uint32_t iwram16(uint32_t address) { return iwram32(address) & 0xFFFF; }

    fs::path dir_;
    std::vector<uint8_t> cartridge_;
};

TEST_F(GameRoutinesEndToEnd, game_shaped_cartridge_runs_start_up_main_routine_and_frames_as_host_functions) {
    std::string error;
    if (!prepare_game(error)) GTEST_SKIP() << error;
    const platform::ProcessResult result = run(cartridge_);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "game_routines"), "game_routines=ON (" +
                                                            std::to_string(game_routine_count()) +
                                                            " routines, start-up code recognised)");
    EXPECT_EQ(status_line(result.out, "firmware_routines"),
              "firmware_routines=OFF (firmware vectors differ at 0x00000000)");
    EXPECT_LT(result.out.find("rom_loaded"), result.out.find("game_routines="))
        << "the decision follows rom_loaded";

    // No registered address went to the interpreter: start vector, start-up code, main routine, its loop
    // and every routine it reached ran natively. The interpreter ran only the stand-ins of the routines
    // that have no host function yet, the firmware and the RAM handler.
    const std::map<uint32_t, uint64_t> bridged = bridged_addresses(result.out);
    for (uint32_t address : registered_game_addresses())
        EXPECT_EQ(bridged.count(address), 0u) << std::hex << "registered 0x" << address << " was interpreted";
    const std::vector<uint32_t> stand_ins = game_cart::stand_in_routines();
    for (const auto& [address, count] : bridged) {
        const bool stand_in = std::find(stand_ins.begin(), stand_ins.end(), address) != stand_ins.end();
        EXPECT_TRUE(stand_in || address <= 0x3FFF || (address >= 0x02000000 && address <= 0x03FFFFFF))
            << std::hex << "unexpected interpreted code at 0x" << address;
    }
    EXPECT_EQ(bridged.count(game::kSramCheckAtBoot), 1u) << "initialisation ran";

    // The loop's work, read back from internal work RAM: the frame counters advanced once per pass,
    // initialisation pointed the vector word at the handler's RAM copy, and the vertical-blank
    // callback (a host function called from the interpreted handler) ran.
    const uint32_t passes = iwram16(game_cart::kFrameCounter16);
    EXPECT_GE(passes, static_cast<uint32_t>(kFrames - 3));
    EXPECT_LE(passes, static_cast<uint32_t>(kFrames + 1));
    EXPECT_EQ(iwram32(game_cart::kFrameCounter8) & 0xFF, passes & 0xFF);
    EXPECT_EQ(iwram32(game_cart::kVectorWord), game_cart::kInterruptCode);
    EXPECT_EQ(iwram16(game_cart::kVBlankSecond), 1u);
    const std::vector<uint8_t> iwram = read_bytes(dir_ / "iwram.bin");
    const std::vector<uint8_t> handler = game_cart::handler_bytes(cartridge_);
    const size_t copy = game_cart::kInterruptCode - 0x03000000;
    ASSERT_GE(iwram.size(), copy + handler.size());
    EXPECT_TRUE(
        std::equal(handler.begin(), handler.end(), iwram.begin() + static_cast<std::ptrdiff_t>(copy)));

    // Calls into host functions are counted apart from interpreted instructions when the summary has them.
    if (const std::optional<uint64_t> calls = host_calls(result.out)) {
        EXPECT_GT(*calls, 0u);
    }
}

TEST_F(GameRoutinesEndToEnd, one_changed_start_up_word_keeps_the_game_in_the_interpreter_and_says_where) {
    std::string error;
    if (!prepare_game(error)) GTEST_SKIP() << error;
    std::vector<uint8_t> changed = cartridge_;
    const uint32_t nop = 0xE1A00000; // MOV r0, r0 in place of the first status-register write
    std::memcpy(&changed[0xC4], &nop, 4);
    const platform::ProcessResult result = run(changed);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "game_routines"),
              "game_routines=OFF (image start-up code differs at 0x080000C4)");
    const std::map<uint32_t, uint64_t> bridged = bridged_addresses(result.out);
    EXPECT_TRUE(bridged.count(game::kStartVector)) << "the start vector ran in the interpreter";
    // The interpreted start-up code stored the cartridge handler's address, then met the image's own code
    // at the main routine's entry: no pass of the loop ran.
    EXPECT_EQ(iwram32(game_cart::kVectorWord), game_cart::kCartridgeHandler);
    EXPECT_EQ(iwram16(game_cart::kFrameCounter16), 0u);
    EXPECT_EQ(host_calls(result.out).value_or(0), 0u);
}

TEST_F(GameRoutinesEndToEnd, forced_interpretation_registers_nothing) {
    std::string error;
    if (!prepare_game(error)) GTEST_SKIP() << error;
    const platform::ProcessResult result = run(cartridge_, {}, {{"TOVAQUARN_FORCE_INTERP", "1"}});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "game_routines"), "game_routines=OFF (forced interpretation)");
    EXPECT_EQ(status_line(result.out, "firmware_routines"), "firmware_routines=OFF (forced interpretation)");
    EXPECT_EQ(iwram16(game_cart::kFrameCounter16), 0u);
    EXPECT_EQ(host_calls(result.out).value_or(0), 0u);
}

// A firmware dump with the firmware's vectors and service table turns its routines on; the session's plain
// test cartridge never enters the firmware (it halts by the register and takes no interrupt).
TEST_F(GameRoutinesEndToEnd, firmware_with_its_vectors_and_service_table_turns_the_firmware_routines_on) {
    std::vector<uint8_t> firmware(16384, 0);
    for (const PinnedWord& pinned : firmware_frame_words())
        std::memcpy(&firmware[pinned.address], &pinned.value, 4);
    write_bytes(dir_ / "fw.bin", firmware);
    const platform::ProcessResult result = run(make_test_cartridge(TestPicture{}));
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    const size_t count = firmware::firmware_routines().size();
    EXPECT_EQ(status_line(result.out, "firmware_routines"), "firmware_routines=ON (" + std::to_string(count) +
                                                                (count == 1 ? " routine" : " routines") +
                                                                ", vectors and service table recognised)");
    EXPECT_EQ(status_line(result.out, "game_routines"),
              "game_routines=OFF (image start-up code differs at 0x080000C0)");
}

// Both sets on: the main loop's halting software interrupt and every vertical-blank interrupt go through
// the firmware's host routines, which read the service table and the vector word from the images; only the
// stand-ins and the handler's RAM copy are interpreted.
TEST_F(GameRoutinesEndToEnd, game_and_firmware_routines_run_together_without_interpreting_the_firmware) {
    if (firmware::firmware_routines().empty()) GTEST_SKIP() << "this build has no firmware routines yet";
    std::string error;
    if (!prepare_game(error)) GTEST_SKIP() << error;
    std::vector<uint8_t> firmware(16384, 0);
    for (const PinnedWord& pinned : firmware_frame_words())
        std::memcpy(&firmware[pinned.address], &pinned.value, 4);
    write_bytes(dir_ / "fw.bin", firmware);
    const platform::ProcessResult result = run(cartridge_);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "game_routines").rfind("game_routines=ON (", 0), 0u) << result.out;
    EXPECT_EQ(status_line(result.out, "firmware_routines").rfind("firmware_routines=ON (", 0), 0u)
        << result.out;
    const std::map<uint32_t, uint64_t> bridged = bridged_addresses(result.out);
    for (const auto& [address, count] : bridged)
        EXPECT_GT(address, 0x3FFFu) << std::hex << "firmware code at 0x" << address << " was interpreted";
    const uint32_t passes = iwram16(game_cart::kFrameCounter16);
    EXPECT_GE(passes, static_cast<uint32_t>(kFrames - 3));
    EXPECT_LE(passes, static_cast<uint32_t>(kFrames + 1));
    EXPECT_EQ(iwram16(game_cart::kVBlankSecond), 1u) << "the interrupt reached the game's handler";
}

#ifdef TOVAQUARN_DEMO_DIR
// The project's demo cartridge and firmware are not the game's: both sets stay off and the demo runs as
// before.
TEST_F(GameRoutinesEndToEnd, demo_cartridge_runs_with_the_routines_off) {
    for (const char* name : {"demo.tova", "firmware.bin", "game.toml"})
        fs::copy_file(fs::path(TOVAQUARN_DEMO_DIR) / name, dir_ / name, fs::copy_options::overwrite_existing);
    platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv = {(dir_ / "tovaquarn").string(), "game.toml", "--no-window", "--frames", "10"};
    request.working_directory = dir_.string();
    request.unset = kSessionVariables;
    const platform::ProcessResult result = platform::run_process(request);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(status_line(result.out, "game_routines")
                  .rfind("game_routines=OFF (image start-up code differs at 0x", 0),
              0u)
        << result.out;
    EXPECT_EQ(status_line(result.out, "firmware_routines")
                  .rfind("firmware_routines=OFF (firmware vectors differ at 0x", 0),
              0u)
        << result.out;
}
#endif

} // namespace
} // namespace tovaquarn::test
