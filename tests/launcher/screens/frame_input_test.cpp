// The frame loop's event handling without a window: routing by capture state, mouse scaling, the focus
// shortcut keys and the one-frame key latch.
#include "launcher/screens/frame_input.h"

#include <gtest/gtest.h>

namespace tovaquarn {
namespace {

SDL_Event of_type(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event key(uint32_t type, SDL_Scancode code, int repeat = 0) {
    SDL_Event e = of_type(type);
    e.key.keysym.scancode = code;
    e.key.repeat = static_cast<uint8_t>(repeat);
    return e;
}

TEST(FrameInput, CapturesTakeTheirEventsBeforeTheUi) {
    struct Case {
        uint32_t type;
        bool capture, hotkey;
        EventRoute route;
    } cases[] = {
        {SDL_KEYDOWN, false, false, EventRoute::Ui},
        {SDL_MOUSEBUTTONDOWN, false, false, EventRoute::Ui},
        {SDL_WINDOWEVENT, false, false, EventRoute::Ui},
        {SDL_KEYDOWN, true, false, EventRoute::Capture},
        {SDL_KEYUP, true, false, EventRoute::Capture},
        {SDL_MOUSEBUTTONDOWN, true, false, EventRoute::Capture},
        {SDL_CONTROLLERBUTTONDOWN, true, false, EventRoute::Capture},
        {SDL_CONTROLLERAXISMOTION, true, false, EventRoute::Capture},
        {SDL_JOYHATMOTION, true, false, EventRoute::Capture},
        {SDL_WINDOWEVENT, true, false, EventRoute::Drop},
        {SDL_QUIT, true, false, EventRoute::Drop}, // the loop records the close before routing
        {SDL_KEYDOWN, false, true, EventRoute::HotkeyCapture},
        {SDL_KEYUP, false, true, EventRoute::Drop},
        {SDL_MOUSEMOTION, false, true, EventRoute::Drop},
        {SDL_KEYDOWN, true, true, EventRoute::Capture},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher_event_route(of_type(c.type), c.capture, c.hotkey), c.route)
            << c.type << " capture=" << c.capture << " hotkey=" << c.hotkey;

    LauncherModel model{};
    model.camera_capture = 1;
    EXPECT_EQ(launcher_event_route(of_type(SDL_KEYDOWN), model), EventRoute::HotkeyCapture);
}

TEST(FrameInput, MouseCoordinatesBecomeUiUnits) {
    SDL_Event click = of_type(SDL_MOUSEBUTTONDOWN);
    click.button.x = 200;
    click.button.y = 100;
    launcher_scale_mouse_event(&click, 2.0f);
    EXPECT_EQ(click.button.x, 100);
    EXPECT_EQ(click.button.y, 50);

    SDL_Event motion = of_type(SDL_MOUSEMOTION);
    motion.motion.x = 301;
    motion.motion.y = 7;
    motion.motion.xrel = -5;
    motion.motion.yrel = 3;
    launcher_scale_mouse_event(&motion, 1.5f);
    EXPECT_EQ(motion.motion.x, 200); // truncated
    EXPECT_EQ(motion.motion.y, 4);
    EXPECT_EQ(motion.motion.xrel, -3);
    EXPECT_EQ(motion.motion.yrel, 2);

    SDL_Event same = click;
    launcher_scale_mouse_event(&same, 1.0f);
    launcher_scale_mouse_event(&same, 0.0f);
    EXPECT_EQ(same.button.x, 100);
}

TEST(FrameInput, FocusShortcutAndPadNavigationKeys) {
    EXPECT_TRUE(launcher_event_is_focus_shortcut(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
    EXPECT_FALSE(launcher_event_is_focus_shortcut(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1)));
    EXPECT_FALSE(launcher_event_is_focus_shortcut(key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)));
    EXPECT_FALSE(launcher_event_is_focus_shortcut(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)));
    for (uint8_t button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        SDL_Event e = of_type(SDL_CONTROLLERBUTTONDOWN);
        e.cbutton.button = button;
        EXPECT_EQ(launcher_event_is_focus_shortcut(e),
                  button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START)
            << int(button);
        EXPECT_TRUE(launcher_event_arms_pad_nav(e));
    }
    EXPECT_TRUE(launcher_event_arms_pad_nav(of_type(SDL_JOYBUTTONDOWN)));
    EXPECT_FALSE(launcher_event_arms_pad_nav(of_type(SDL_CONTROLLERBUTTONUP)));
    EXPECT_FALSE(launcher_event_arms_pad_nav(of_type(SDL_KEYDOWN)));
}

TEST(FrameInput, ReleaseWithinTheFrameOfItsPressWaitsOneFrame) {
    KeyReleaseLatch latch;
    EXPECT_TRUE(latch.begin_frame().empty());
    EXPECT_FALSE(latch.hold(key(SDL_KEYUP, SDL_SCANCODE_A)));     // pressed in an earlier frame: passes
    EXPECT_FALSE(latch.hold(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)));
    EXPECT_TRUE(latch.hold(key(SDL_KEYUP, SDL_SCANCODE_SPACE)));  // same frame: held back
    EXPECT_FALSE(latch.hold(of_type(SDL_MOUSEBUTTONUP)));
    const std::vector<SDL_Event> next = latch.begin_frame();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].type, uint32_t(SDL_KEYUP));
    EXPECT_EQ(next[0].key.keysym.scancode, SDL_SCANCODE_SPACE);
    EXPECT_FALSE(latch.hold(key(SDL_KEYUP, SDL_SCANCODE_SPACE))); // a new frame forgets the press
    EXPECT_TRUE(latch.begin_frame().empty());
}

} // namespace
} // namespace tovaquarn
