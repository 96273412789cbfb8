// KeptData: a data set a screen asks the data centre to keep fresh: its request, the reply that answers it, the
// token it travels with, its schedule, and the owner's "changed" and failure callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameCenter;
class HTTPRequest;

// The token a kept set's request travels with. A 401 reply renews it (one renewal at a time per token) and the
// set asks again once the new token is held. kMember is the member's own sign-in (the screening service's
// requests), which the terminal does not renew: a 401 is not reported and the set waits for its next ask.
enum class KeptToken : int32_t { kNone, kData, kMarrowin, kTarvik, kOrvath, kHollin, kTessivo, kMember };

// The handle GameCenter::Keep returns: released alone or asked at once. kNone is no set.
enum class KeepId : uint32_t { kNone = 0 };

// A reply as its reader closes it, for the keeper's matching test.
struct KeptReply {
    const HTTPRequest* request = nullptr;  // null for an answer the builder gave without a transfer
    int32_t message = 0;                   // 0 when the reader ended without a message of its own
    int32_t status = 0;
    uint64_t p2 = 0;
};

struct KeptData {
    std::string name;  // in logs and tests only
    // What Release(owner) drops every set of; the keeper never calls through it. A screen passes `this` and
    // releases in its destructor at the latest.
    const void* owner = nullptr;

    // Sends the request with `tag` as its requester name (the last argument of the Request... methods); false
    // when nothing was sent. The tag is how the reply is told from the same request sent by another screen.
    // Null: the set stands for its role token alone (a page that starts only once the token is held): an ask
    // with the token held is answered at once; without it the keeper asks for the token and tries again.
    std::function<bool(GameCenter& center, const std::string& tag)> send;
    // The reply message that answers the request. 0: the reply of the set's own request however it ends, with
    // or without a message (for readers that post none, such as the registry snapshots).
    int32_t message = 0;
    // A further test where one message answers several requests (p2, the reply tags); null accepts.
    std::function<bool(const KeptReply& reply)> answers;
    // For builders that take no tag: the first reply of `message` that passes `answers` while the set waits
    // answers it, whoever asked.
    bool untagged = false;
    KeptToken token = KeptToken::kData;
    // One batch of a request asked in parts (some of a list's symbols): the set goes once its reply is read
    // or fails, and a 401 asks this batch again itself, whatever became of the others.
    bool once = false;

    // --- Schedule, in seconds of GameCenter::Update ---
    float firstDelay = 0.0f;
    float period = 0.0f;      // the wait after a success; 0 asks once (again after AskNow or the day's reset)
    float retryDelay = 5.0f;  // the wait after an error, and between token renewals that failed
    // Checked when a wait runs out, and every frame after while it holds the ask back (a trading day between
    // 09:00 and 13:35, say); null is always due. AskNow does not ask it.
    std::function<bool()> due;

    // --- The owner's callbacks; either may release or keep sets, its own included ---
    std::function<void()> changed;                    // the reply read with status 0: the lists hold the new data
    std::function<void(int32_t status)> failed;       // any other status but a 401; the set asks again later
};
