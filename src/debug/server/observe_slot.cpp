// The observe request slot.
#include "debug/server/observe_slot.h"

namespace tovaquarn::debug {

bool ObserveSlot::submit(const std::function<void()>& work, std::string& error) {
    Request request;
    request.work = &work;
    std::unique_lock lock(mutex_);
    if (shutdown_) {
        error = "shutting down";
        return false;
    }
    if (pending_ != nullptr) {
        error = "another request pending";
        return false;
    }
    pending_ = &request;
    changed_.wait(lock, [&] { return request.done || shutdown_; });
    if (request.done) return true;
    pending_ = nullptr;
    error = "shutting down";
    return false;
}

void ObserveSlot::serve() {
    std::lock_guard lock(mutex_);
    if (pending_ == nullptr || pending_->done) return;
    (*pending_->work)();
    pending_->done = true;
    pending_ = nullptr;
    changed_.notify_all();
}

bool ObserveSlot::pending() {
    std::lock_guard lock(mutex_);
    return pending_ != nullptr;
}

void ObserveSlot::shutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    changed_.notify_all();
}

} // namespace tovaquarn::debug
