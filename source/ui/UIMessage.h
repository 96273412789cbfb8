// The message record that screens receive: replies, feed updates, input and focus changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UI;

// Copied into a manager's queue and passed by reference to the handlers. p1 and p2 hold a number or a
// pointer, by id.
struct UIMessage {
    int32_t id = 0;
    uint64_t p1 = 0;
    uint64_t p2 = 0;
    UI* target = nullptr;  // the first receiver, or null for whoever handles it
    // A text the message carries (a server notice, a reply's message): the message's own copy, shared by the
    // copies queued in several windows, so it stays valid however long the message waits.
    std::shared_ptr<const std::string> text;
};
