// The message record that screens receive: replies, feed updates, input and focus changes.
#pragma once

#include <cstdint>

class UI;

// Copied into a manager's queue and passed by reference to the handlers. p1 and p2 hold a number or a
// pointer, by id.
struct UIMessage {
    int32_t id = 0;
    uint64_t p1 = 0;
    uint64_t p2 = 0;
    UI* target = nullptr;  // the first receiver, or null for whoever handles it
};
