// The message port: how the layers below the screens (the live feeds, the data centre) queue a message for
// the windows without knowing them. The screen framework installs the one port that reaches its managers.
#pragma once

#include <cstdint>
#include <string>

// The one message every part of the system may send: a notice that the parentless message box shows, its
// text in the message's own copy (PostText), or p1 -> NUL-terminated characters that outlive the message
// (the feeds' offline notice).
enum PortMessageId : int32_t {
    kMsgNotice = 25,
};

// Where a posted message goes. Every operation may be called from any thread, also while the caller holds a
// lock of its own; none calls a screen.
class MessagePort {
public:
    // The window index that reaches every window.
    static constexpr int32_t kEveryWindow = -1;

    virtual ~MessagePort() = default;

    // Queues the message in every window (window below 0) or in the one whose number is `window`.
    virtual void Post(int32_t id, uint64_t p1, uint64_t p2, int32_t window) = 0;
    // The same with a copy of `text` that the queued messages own; p1 is 0.
    virtual void PostText(int32_t id, const std::string& text, uint64_t p2, int32_t window) = 0;
    // The same with p1 the address of that copy's characters: a key (a live record's subscription id) that
    // the receivers compare with their own, valid as long as the message.
    virtual void PostKey(int32_t id, const std::string& key, uint64_t p2, int32_t window) = 0;
    // Queues the message in the window that is current now, whichever asked; nothing when there is none.
    virtual void PostToCurrent(int32_t id, uint64_t p1, uint64_t p2) = 0;
    // The number of the window that is current now, or kEveryWindow when there is none.
    virtual int32_t CurrentWindow() = 0;
    // Live figures reached their holders without a message (a quote marks the watches of its symbol): every
    // window looks at its picture on its next live beat, as it does after a handled message. A port without
    // windows ignores it.
    virtual void NoteLiveChange() {}
};

// Makes `port` the process's port (null: none) and returns the one it replaces. The port is not owned and
// must outlive its use.
MessagePort* InstallMessagePort(MessagePort* port);
// The installed port; without one, a port that drops every message and knows no current window, as the
// screen framework behaves while no window exists.
MessagePort& GetMessagePort();
