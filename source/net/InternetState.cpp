// The process-wide reachability bridge.
#include "net/InternetState.h"

#include <atomic>

namespace {

class Unknown final : public InternetState {
public:
    bool IsConnected() override { return false; }
    bool GetStatus() override { return false; }
};

// Installed on the UI thread at start-up; asked from the transfer and worker threads too.
std::atomic<InternetState*> installed{nullptr};

}  // namespace

void InternetState::Install(InternetState* state) {
    installed.store(state, std::memory_order_release);
}

InternetState& InternetState::Installed() {
    static Unknown unknown;
    InternetState* state = installed.load(std::memory_order_acquire);
    return state ? *state : unknown;
}
