// The process-wide token sources of the live feeds.
#include "net/FeedTokens.h"

#include <atomic>

namespace {

// Set at start-up on the main thread and read on the frame thread.
std::atomic<FeedTokens::Getter> dataTokenSource{nullptr};
std::atomic<FeedTokens::Getter> roleTokenSource{nullptr};

std::string Read(const std::atomic<FeedTokens::Getter>& source) {
    const FeedTokens::Getter getter = source.load(std::memory_order_acquire);
    return getter ? getter() : std::string();
}

}  // namespace

namespace FeedTokens {

void SetDataTokenSource(Getter getter) {
    dataTokenSource.store(getter, std::memory_order_release);
}

void SetRoleTokenSource(Getter getter) {
    roleTokenSource.store(getter, std::memory_order_release);
}

std::string DataToken() {
    return Read(dataTokenSource);
}

std::string RoleServiceToken() {
    return Read(roleTokenSource);
}

}  // namespace FeedTokens
