// The process-wide message port.
#include "foundation/MessagePort.h"

#include <atomic>

namespace {

class NoWindows final : public MessagePort {
public:
    void Post(int32_t, uint64_t, uint64_t, int32_t) override {}
    void PostText(int32_t, const std::string&, uint64_t, int32_t) override {}
    void PostKey(int32_t, const std::string&, uint64_t, int32_t) override {}
    void PostToCurrent(int32_t, uint64_t, uint64_t) override {}
    int32_t CurrentWindow() override { return kEveryWindow; }
};

// Installed on the UI thread, read from the worker and transfer threads too.
std::atomic<MessagePort*> installed{nullptr};

}  // namespace

MessagePort* InstallMessagePort(MessagePort* port) {
    return installed.exchange(port, std::memory_order_acq_rel);
}

MessagePort& GetMessagePort() {
    static NoWindows none;
    MessagePort* port = installed.load(std::memory_order_acquire);
    return port ? *port : none;
}
