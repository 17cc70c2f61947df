// Gamepad polling against SDL's virtual game controllers: the eight-record limit, the rest test at the
// 7999 boundary, held buttons, and closing and reopening an unplugged pad. Needs no display.
#include "launcher/launcher_input.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaquarn {
namespace {

class VirtualPads : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
    }
    void TearDown() override {
        launcher_input_shutdown();
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) SDL_JoystickDetachVirtual(index);
        SDL_Quit();
    }
    // Attaches one virtual game controller; returns its device index.
    int attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    int poll(std::vector<LauncherGamepadInfo>& pads) {
        pads.assign(kLauncherMaxGamepads, LauncherGamepadInfo{});
        return launcher_input_poll(pads.data(), static_cast<int>(pads.size()), false);
    }
};

TEST_F(VirtualPads, nine_pads_give_eight_records_and_unplugging_closes_on_the_next_poll) {
    for (int i = 0; i < 9; ++i) attach();
    if (!SDL_IsGameController(0)) GTEST_SKIP() << "this SDL gives virtual pads no controller mapping";
    std::vector<LauncherGamepadInfo> pads;
    testing::internal::CaptureStderr();
    EXPECT_EQ(poll(pads), 8);
    const std::string opened = testing::internal::GetCapturedStderr();
    EXPECT_NE(opened.find("[launcher] gamepad opened: id="), std::string::npos);
    EXPECT_STRNE(pads[0].name, "");
    EXPECT_STRNE(pads[0].guid, "");
    const int32_t first = pads[0].instance_id;
    EXPECT_EQ(launcher_input_gamepad_at_rest(first), 1);

    SDL_JoystickDetachVirtual(0);
    EXPECT_EQ(poll(pads), 8); // the ninth takes the freed place
    for (const auto& pad : pads) EXPECT_NE(pad.instance_id, first);
    EXPECT_EQ(launcher_input_gamepad_at_rest(first), 1);       // an unknown id counts as at rest
    EXPECT_EQ(launcher_input_gamepad_button_mask(first), 0u);

    testing::internal::CaptureStderr();
    attach(); // plugged back (as a new device): opened again when there is room
    SDL_JoystickDetachVirtual(0);
    poll(pads);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("gamepad opened"), std::string::npos);
}

TEST_F(VirtualPads, rest_test_uses_the_7999_boundary_and_buttons_show_in_the_mask) {
    attach();
    if (!SDL_IsGameController(0)) GTEST_SKIP() << "this SDL gives virtual pads no controller mapping";
    std::vector<LauncherGamepadInfo> pads;
    ASSERT_EQ(poll(pads), 1);
    const int32_t id = pads[0].instance_id;
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(joystick, nullptr);
    const struct {
        int16_t axis_value;
        uint8_t button;
        int at_rest;
        uint32_t mask;
    } cases[] = {{7999, 0, 1, 0}, {8000, 0, 0, 0}, {-7999, 0, 1, 0}, {-8000, 0, 0, 0}, {0, 1, 0, 1u << 3}};
    for (const auto& c : cases) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, c.axis_value);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, c.button);
        SDL_GameControllerUpdate();
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), c.at_rest) << c.axis_value;
        EXPECT_EQ(launcher_input_gamepad_button_mask(id), c.mask) << c.axis_value;
    }
}

} // namespace
} // namespace tovaquarn
