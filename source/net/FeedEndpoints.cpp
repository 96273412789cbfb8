// The process-wide URL sources of the live feeds.
#include "net/FeedEndpoints.h"

#include <atomic>

namespace {

constexpr int kFeeds = 5;
// Set at start-up on the main thread and read on the frame thread.
std::atomic<FeedEndpoints::Getter> sources[kFeeds];

}  // namespace

namespace FeedEndpoints {

void SetSource(Feed feed, Getter getter) {
    sources[int(feed)].store(getter, std::memory_order_release);
}

std::string Url(Feed feed) {
    const Getter getter = sources[int(feed)].load(std::memory_order_acquire);
    return getter ? getter() : std::string();
}

}  // namespace FeedEndpoints
