// WebSocket helpers shared by the net suites: callbacks that record what a socket reports, a pump that
// drives a socket until a condition holds, and a wait on any condition with a guard deadline.
#pragma once

#include "foundation/Clock.h"
#include "net/WsClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Every error a socket reported through RecordWsError, in order (the error callback has no user pointer).
inline std::vector<WsError>& WsErrors() {
    static std::vector<WsError> errors;
    return errors;
}

inline void RecordWsError(const WsError* error) {
    WsErrors().push_back(*error);
}

// A message callback whose user pointer is a std::vector<std::string>.
inline void RecordWsMessage(const std::string& message, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(message);
}

// Checks `done` until it holds; false once `guardMs` has passed without it. The guard only ends a hang.
inline bool WaitUntil(const std::function<bool()>& done, int guardMs = 10000) {
    const uint64_t deadline = GetTickMs() + uint64_t(guardMs);
    while (!done()) {
        if (GetTickMs() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls and dispatches the socket, recording into `messages` and WsErrors(), until `done` holds.
inline bool PumpWebSocket(WsClient::WebSocket& socket, std::vector<std::string>& messages,
                          const std::function<bool()>& done, int guardMs = 10000) {
    return WaitUntil(
        [&] {
            socket.Poll(0, RecordWsError);
            socket.Dispatch(RecordWsMessage, RecordWsError, &messages);
            return done();
        },
        guardMs);
}

}  // namespace testsupport
