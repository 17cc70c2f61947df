// What the frame loop needs of a host window, so the session is independent of the window layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tovaquarn {

// How the session asks for the window to open.
struct WindowOpenRequest {
    int32_t scale = 3;         // integer window scale
    uint32_t view_width = 240; // pixels
    uint32_t view_height = 160;
    std::string title;
    std::string screen; // screen kind, empty for none
    bool linear_filter = false;
    bool sharp_filter = false;
    int32_t fullscreen = 0; // 0..2
    int32_t volume = 100;   // percent
};

// One game window with its audio output. Main thread only.
class SessionWindow {
  public:
    virtual ~SessionWindow() = default;
    // Opens the window; false after the window printed its own message.
    virtual bool open(const WindowOpenRequest& request) = 0;
    // Shows an RGB888 frame of width x height pixels.
    virtual void present(const uint8_t* rgb, uint32_t width, uint32_t height) = 0;
    // Queues mono signed 16-bit samples at the sound unit's rate.
    virtual void push_audio_samples(const int16_t* samples, size_t count) = 0;
    // Handles pending host events; true when the user asked to quit.
    virtual bool pump() = 0;
    // Keeps the window responsive inside long guest slices.
    virtual void service_events() = 0;
    // Closes the window and its audio output.
    virtual void close() = 0;
};

// The window of this build, or null when it has no window back end.
std::unique_ptr<SessionWindow> make_session_window();

} // namespace tovaquarn
