// Screen managers (one per window) with their message queues, and the process-wide list of managers.
#pragma once

#include "ui/UIMessage.h"

#include <cstdint>
#include <vector>

class RefMutex;
class UI;

// Any thread may queue a message; only the UI thread dispatches, once per frame in Update.
// FIXME: the screen list (UIList base), the component container, the current UI, groups, closed screens,
// input and resizing are still to come; the queue and its dispatch are complete.
class UIManager {
public:
    // Becomes the current manager when there is none yet.
    UIManager();
    virtual ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // The process-wide current manager (null when none); the shell sets it before every frame and input event.
    static UIManager* GetCurrent();
    void SetCurrent();
    // Queues the message in whichever manager is current at this moment; nothing when there is none.
    // Callable from any thread.
    static void PostToCurrent(int32_t id, uint64_t p1, uint64_t p2, UI* target);

    // Appends to the queue under the manager's lock; callable from any thread, also while the caller holds a
    // lock of its own, since nothing else is called under this lock.
    void PostMessage(int32_t id, uint64_t p1, uint64_t p2, UI* target);
    // Dispatches at once on the UI thread; true when a receiver handled the message (which sets the dirty
    // flag).
    bool SendMessage(int32_t id, uint64_t p1, uint64_t p2, UI* first);
    // The per-frame step: takes every message queued so far and dispatches them in order. Messages posted
    // meanwhile, by a handler or another thread, wait for the next update.
    void Update(float dt);
    // Whether a dispatched message was handled since the flag was last cleared.
    bool TakeDirtyFlag(bool clear);

protected:
    // Offers one message to the screens; true when one handled it.
    virtual bool OfferToScreens(const UIMessage& message);

private:
    RefMutex* mutex_;                // recursive; guards the queue (and later the screen list)
    std::vector<UIMessage> queue_;   // first in, first out
    bool dirty_ = false;             // UI thread only
};

// The manager the shell creates for each window; numbered so that replies find the window that asked.
class CustomUIManager : public UIManager {
public:
    // Takes the next instance number (1 for the first manager of the process) and joins the manager list.
    CustomUIManager();
    // Leaves the manager list first, so that no broadcast reaches a manager being destroyed.
    ~CustomUIManager() override;

    int32_t InstanceNumber() const { return instanceNumber_; }

private:
    int32_t instanceNumber_;
};

// Queues the message in every manager (managerIndex below 0) or in each one whose instance number equals
// managerIndex. Callable from any thread; the manager list lock is taken before a manager's lock.
void BroadcastMessage(int32_t id, uint64_t p1, uint64_t p2, int32_t managerIndex, UI* target);
