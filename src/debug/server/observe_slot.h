// The observe request slot: work that the observe server thread hands to the window's frame loop, which runs
// it between two frames; one request at a time.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace tovaquarn::debug {

class ObserveSlot {
  public:
    ObserveSlot() = default;
    ObserveSlot(const ObserveSlot&) = delete;
    ObserveSlot& operator=(const ObserveSlot&) = delete;

    // Server thread: hands `work` to the frame loop and waits until it ran (true). False, with "shutting
    // down" once `shutdown` was called (also while waiting), or "another request pending" while one is
    // queued.
    bool submit(const std::function<void()>& work, std::string& error);
    // Frame loop, between frames: runs the pending work, if any, and wakes its requester.
    void serve();
    // Shut-down: answers waiting and later requests with "shutting down".
    void shutdown();
    // True while a request waits to be served.
    bool pending();

  private:
    struct Request {
        const std::function<void()>* work = nullptr;
        bool done = false;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    bool shutdown_ = false;
    Request* pending_ = nullptr;
};

} // namespace tovaquarn::debug
