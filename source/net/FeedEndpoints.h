// The WebSocket URLs of the live feeds, read from the service configuration that holds them.
#pragma once

#include <string>

namespace FeedEndpoints {

enum class Feed {
    kNyrelStock,    // the five-price feed
    kIndex,         // the index feed
    kLumeriStock,   // stock, convertible-bond, minute-bar, match and sell/buy feeds
    kLumeriFuture,  // the futures feed
    kRole,          // the alert feed of the signed-in role (empty for roles without one)
};

// Reads one URL where it is kept; called on the frame thread when a client starts connecting.
using Getter = std::string (*)();

// The shell installs the getters at start-up; without one (or after null) the URL is empty and every connect
// of that feed fails.
void SetSource(Feed feed, Getter getter);
std::string Url(Feed feed);

}  // namespace FeedEndpoints
