// Recognition of the game's cartridge and the firmware from their digests or pinned words, the choice
// of host routines with its status lines, and the registration that builds the dispatch tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game_recognition.h"
#include "app/guest_routine_setup.h"
#include "firmware/firmware_routines.h"
#include "game/system_core/system_core.h"
#include "hw/digest.h"
#include "runtime/dispatch.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

void put_word(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(&bytes[offset], &value, 4);
}

// A cartridge image carrying only the pinned start-up words (everything else zero).
std::vector<uint8_t> pinned_cartridge(size_t size = 0x400) {
    std::vector<uint8_t> image(size, 0);
    for (const PinnedWord& pinned : cartridge_startup_words())
        put_word(image, pinned.address - 0x08000000, pinned.value);
    return image;
}

std::vector<uint8_t> pinned_firmware() {
    std::vector<uint8_t> image(16384, 0);
    for (const PinnedWord& pinned : firmware_frame_words())
        put_word(image, pinned.address, pinned.value);
    return image;
}

std::string hex_address(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", address);
    return text;
}

// The start-up code as the assembler writes it from the routine's steps: an independent derivation of
// every pinned instruction word.
TEST(GameRecognition, start_up_code_assembled_from_its_steps_is_recognised) {
    GuestImage startup;
    std::string error;
    if (!load_guest_image("system_core_startup", startup, error)) GTEST_SKIP() << error;
    ASSERT_EQ(startup.base, 0x08000000u);
    const ImageRecognition result = recognise_cartridge(startup.bytes, "", "");
    EXPECT_TRUE(result.recognised) << result.reason;
    EXPECT_EQ(result.reason, "start-up code recognised");
    // The pinned words are the start vector, twelve instructions, the restart branch and two literal words.
    EXPECT_EQ(cartridge_startup_words().size(), 16u);
    EXPECT_EQ(cartridge_startup_words().back().value, game::kOrvinMain | 1u);
}

TEST(GameRecognition, every_pinned_cartridge_word_matters_and_the_reason_names_its_address) {
    for (const PinnedWord& pinned : cartridge_startup_words()) {
        std::vector<uint8_t> image = pinned_cartridge();
        put_word(image, pinned.address - 0x08000000, pinned.value ^ 0x00010000);
        const ImageRecognition result = recognise_cartridge(image, "", "");
        EXPECT_FALSE(result.recognised) << hex_address(pinned.address);
        EXPECT_EQ(result.reason, "image start-up code differs at " + hex_address(pinned.address));
    }
    EXPECT_TRUE(recognise_cartridge(pinned_cartridge(), "", "").recognised);
}

TEST(GameRecognition, images_too_short_for_the_start_up_words_are_refused) {
    struct Case {
        size_t size;
        const char* reason;
    };
    const Case cases[] = {
        {0, "image too short: start-up code missing at 0x08000000"},
        {192, "image too short: start-up code missing at 0x080000C0"}, // the smallest image the session takes
        {0x102, "image too short: start-up code missing at 0x08000100"}, // the last word cut in half
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = pinned_cartridge();
        image.resize(c.size);
        const ImageRecognition result = recognise_cartridge(image, "", "");
        EXPECT_FALSE(result.recognised) << c.size;
        EXPECT_EQ(result.reason, c.reason) << c.size;
    }
    EXPECT_TRUE(recognise_cartridge(pinned_cartridge(0x104), "", "").recognised) << "exactly long enough";
}

TEST(GameRecognition, a_supported_digest_decides_alone_in_any_case) {
    const std::vector<uint8_t> game = pinned_cartridge();
    const std::string digest = tova::sha1(game.data(), game.size()).hex();
    std::string upper = digest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string other(40, '0');
    EXPECT_EQ(recognise_cartridge(game, digest, upper).reason, "supported image digest");
    EXPECT_TRUE(recognise_cartridge(game, digest, upper).recognised);
    // The start-up words do not rescue an image the build does not support, and a supported digest needs
    // none.
    EXPECT_FALSE(recognise_cartridge(game, digest, other).recognised);
    EXPECT_EQ(recognise_cartridge(game, digest, other).reason,
              "image digest differs from the supported image's");
    EXPECT_TRUE(recognise_cartridge(std::vector<uint8_t>(0x400, 0), other, other).recognised);
    EXPECT_FALSE(recognise_firmware(pinned_firmware(), digest, other).recognised);
    EXPECT_EQ(recognise_firmware(pinned_firmware(), digest, other).reason,
              "firmware digest differs from the supported dump's");
    EXPECT_EQ(recognise_firmware(std::vector<uint8_t>(16384, 0), other, other).reason,
              "supported firmware digest");
}

TEST(GameRecognition, firmware_needs_its_three_vector_branches_and_all_43_service_words) {
    EXPECT_EQ(firmware_frame_words().size(), 3u + 43u);
    // Branch offsets written out: 0x0000 to 0x0068, 0x0008 to 0x0140, 0x0018 to 0x0128.
    EXPECT_EQ(firmware_frame_words()[0].value, 0xEA000018u);
    EXPECT_EQ(firmware_frame_words()[1].value, 0xEA00004Cu);
    EXPECT_EQ(firmware_frame_words()[2].value, 0xEA000042u);
    // Two service words from each end of the table: number 0x01 is Thumb at 0x09C2, 0x2A Thumb at 0x2692.
    EXPECT_EQ(firmware_frame_words()[4].address, 0x01CCu);
    EXPECT_EQ(firmware_frame_words()[4].value, 0x09C3u);
    EXPECT_EQ(firmware_frame_words().back().address, 0x0270u);
    EXPECT_EQ(firmware_frame_words().back().value, 0x2693u);
    const ImageRecognition ok = recognise_firmware(pinned_firmware(), "", "");
    EXPECT_TRUE(ok.recognised);
    EXPECT_EQ(ok.reason, "vectors and service table recognised");
    for (const PinnedWord& pinned : firmware_frame_words()) {
        std::vector<uint8_t> image = pinned_firmware();
        put_word(image, pinned.address, pinned.value + 4);
        const ImageRecognition result = recognise_firmware(image, "", "");
        EXPECT_FALSE(result.recognised);
        const char* what =
            pinned.address < 0x01C8 ? "firmware vectors differ at " : "firmware service table differs at ";
        EXPECT_EQ(result.reason, what + hex_address(pinned.address));
    }
}

TEST(GameRecognition, the_stand_in_firmware_is_not_the_console_firmware) {
    GuestImage firmware;
    std::string error;
    if (!load_guest_image("standin_firmware", firmware, error)) GTEST_SKIP() << error;
    const ImageRecognition result = recognise_firmware(firmware.bytes, "", "");
    EXPECT_FALSE(result.recognised);
    EXPECT_EQ(result.reason, "firmware vectors differ at 0x00000000");
}

class GuestRoutineSetup : public ::testing::Test {
  protected:
    void SetUp() override { clear_guest_routines(); }
    void TearDown() override { clear_guest_routines(); }

    std::vector<uint8_t> cartridge = pinned_cartridge();
    std::vector<uint8_t> firmware = pinned_firmware();
    GuestRoutineImages images() const { return {cartridge, "", "", firmware, "", "", false}; }
};

TEST_F(GuestRoutineSetup, status_lines_say_on_with_the_count_or_off_with_the_reason) {
    EXPECT_EQ(routine_status_line("game_routines", {true, 57, "start-up code recognised"}),
              "game_routines=ON (57 routines, start-up code recognised)");
    EXPECT_EQ(routine_status_line("firmware_routines", {true, 1, "supported firmware digest"}),
              "firmware_routines=ON (1 routine, supported firmware digest)");
    EXPECT_EQ(routine_status_line("game_routines", {false, 0, "image start-up code differs at 0x080000C4"}),
              "game_routines=OFF (image start-up code differs at 0x080000C4)");
}

TEST_F(GuestRoutineSetup, recognised_game_registers_its_routines_and_their_symbol_names) {
    const GuestRoutineChoice choice = choose_guest_routines(images());
    ASSERT_TRUE(choice.game.on);
    ASSERT_TRUE(choice.firmware.on);
    EXPECT_EQ(choice.firmware.routines, firmware::firmware_routines().size());
    std::string error;
    ASSERT_TRUE(register_chosen_routines(choice, error)) << error;
    EXPECT_EQ(runtime_has_static_entry(game::kOrvinMain, 1), 1u);
    EXPECT_EQ(runtime_has_static_entry(game::kCartridgeStartup, 0), 1u);
    uint32_t offset = 7;
    EXPECT_STREQ(tova_symbol_lookup(game::kOrvinMain + 0x10, &offset), "gf_OrvinMain");
    EXPECT_EQ(offset, 0x10u);
    EXPECT_GE(cartridge_dispatch_table().size(), choice.game.routines);

    // Registering again (a second session in one process) replaces the table instead of doubling it.
    const size_t records = cartridge_dispatch_table().size();
    ASSERT_TRUE(register_chosen_routines(choice, error)) << error;
    EXPECT_EQ(cartridge_dispatch_table().size(), records);
}

TEST_F(GuestRoutineSetup, unrecognised_images_and_forced_interpretation_register_nothing) {
    std::string error;
    ASSERT_TRUE(register_chosen_routines(choose_guest_routines(images()), error));
    put_word(cartridge, 0xC0, 0);
    put_word(firmware, 0x08, 0);
    GuestRoutineChoice choice = choose_guest_routines(images());
    EXPECT_FALSE(choice.game.on);
    EXPECT_EQ(choice.game.reason, "image start-up code differs at 0x080000C0");
    EXPECT_FALSE(choice.firmware.on);
    EXPECT_EQ(choice.firmware.reason, "firmware vectors differ at 0x00000008");
    ASSERT_TRUE(register_chosen_routines(choice, error));
    EXPECT_TRUE(cartridge_dispatch_table().empty()) << "the previous run's routines are gone";
    EXPECT_TRUE(firmware_dispatch_table().empty());
    EXPECT_EQ(runtime_has_static_entry(game::kOrvinMain, 1), 0u);

    cartridge = pinned_cartridge();
    firmware = pinned_firmware();
    GuestRoutineImages forced = images();
    forced.forced_interpretation = true;
    choice = choose_guest_routines(forced);
    EXPECT_FALSE(choice.game.on);
    EXPECT_FALSE(choice.firmware.on);
    EXPECT_EQ(choice.game.reason, "forced interpretation");
    EXPECT_EQ(choice.firmware.reason, "forced interpretation");
}

// A routine listed twice is refused with both names, and nothing stays registered.
TEST_F(GuestRoutineSetup, a_duplicate_entry_is_refused_with_a_clear_error_and_nothing_registered) {
    static const GuestRoutine first[] = {{0x08000400, 1, [] {}, "gf_First", {}}};
    static const GuestRoutine second[] = {{0x08000400, 1, [] {}, "gf_Second", {}}};
    const std::span<const GuestRoutine> arrays[] = {first, second};
    std::string error;
    EXPECT_FALSE(register_routine_arrays(arrays, error));
    EXPECT_NE(error.find("duplicate guest routine entry 0x08000400 (Thumb)"), std::string::npos) << error;
    EXPECT_NE(error.find("gf_First"), std::string::npos) << error;
    EXPECT_NE(error.find("gf_Second"), std::string::npos) << error;
    EXPECT_TRUE(cartridge_dispatch_table().empty());
    EXPECT_EQ(runtime_has_static_entry(0x08000400, 1), 0u);
}

} // namespace
} // namespace tovaquarn::test
