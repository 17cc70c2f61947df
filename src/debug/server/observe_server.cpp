// The windowed observe mode's server thread and the rerouting of its machine work to the frame loop.
#include "debug/server/observe_server.h"

#include <utility>

#include "debug/server/protocol.h"

namespace tovaquarn::debug {
namespace {

using SavestateCall = std::function<bool(const std::string&, std::string&)>;

// A savestate callback that runs `inner` on the frame loop through `slot`.
SavestateCall through_slot(ObserveSlot& slot, SavestateCall inner) {
    if (!inner) return {};
    return [&slot, inner = std::move(inner)](const std::string& path, std::string& error) {
        bool ok = false;
        std::string inner_error;
        if (!slot.submit([&] { ok = inner(path, inner_error); }, error)) return false;
        error = inner_error;
        return ok;
    };
}

// A text-producing callback that runs `inner` on the frame loop; the error object when the slot refuses.
std::function<std::string()> text_through_slot(ObserveSlot& slot, std::function<std::string()> inner) {
    if (!inner) return {};
    return [&slot, inner = std::move(inner)] {
        std::string text;
        std::string error;
        if (!slot.submit([&] { text = inner(); }, error)) emit_error(text, error);
        return text;
    };
}

} // namespace

ObserveServer::~ObserveServer() {
    stop();
}

void ObserveServer::start(int32_t port, TcpDebugServer::Context context) {
    context.machine_access = [this](const std::function<void()>& work, std::string& error) {
        return slot_.submit(work, error);
    };
    context.savestate_save = through_slot(slot_, std::move(context.savestate_save));
    context.savestate_load = through_slot(slot_, std::move(context.savestate_load));
    context.run_status = text_through_slot(slot_, std::move(context.run_status));
    context_ = std::move(context);
    thread_ = std::thread([this, port] { server_.run(port, context_); });
}

void ObserveServer::stop() {
    slot_.shutdown();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

} // namespace tovaquarn::debug
