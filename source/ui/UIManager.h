// Screen managers (one per window) with their message queues, and the process-wide list of managers.
#pragma once

#include "foundation/RefCountable.h"
#include "ui/UIMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RefMutex;
class UI;
class VCContainer;

// Input event types handed to UIManager::OnInput by the shell's input glue.
enum UIInputType : int32_t {
    kInputLeftDown = 0,
    kInputLeftUp = 1,
    kInputLeftDoubleClick = 2,
    kInputRightDown = 3,
    kInputRightUp = 4,
    kInputRightDoubleClick = 5,
    kInputPointerMove = 6,
    kInputKeyDown = 7,
    kInputKeyUp = 8,
    kInputText = 9,
};

// Any thread may queue a message; only the UI thread dispatches, once per frame in Update. Input and frames
// run on that same thread, never at the same time.
// FIXME: the screen list (UIList base), the current UI, groups and closed screens are still to come; with
// them come the screens' part of input (activating the pressed control's screen) and of resizing.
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
    // The same for a whole message (one that carries a text).
    void PostMessage(const UIMessage& message);
    // Dispatches at once on the UI thread; true when a receiver handled the message (which sets the dirty
    // flag).
    bool SendMessage(int32_t id, uint64_t p1, uint64_t p2, UI* first);
    // The per-frame step: takes every message queued so far and dispatches them in order. Messages posted
    // meanwhile, by a handler or another thread, wait for the next update.
    void Update(float dt);
    // Whether a dispatched message was handled since the flag was last cleared.
    bool TakeDirtyFlag(bool clear);

    // Hands one raw input event to the container. `point` is {x, y} in window pixels (types 0-6, which also
    // store it as the last pointer position); `key` points to the int32 key code (types 7, 8) or to the
    // NUL-terminated UTF-8 text (type 9). Other types, and events missing their point or key, are ignored.
    void OnInput(int32_t type, const int32_t* point, const void* key);
    // The window's new size becomes the desktop panel's.
    void Resize(int32_t width, int32_t height);
    // Draws every control of the window; once per frame after Update.
    void DrawControls();
    // The window size, as the desktop panel holds it.
    void GetScreenSize(int32_t& width, int32_t& height) const;
    void GetLastPointer(int32_t& x, int32_t& y) const;
    // Every control of every screen of the window lives in it.
    VCContainer* GetContainer() const { return container_.get(); }

protected:
    // Offers one message to the screens; true when one handled it.
    virtual bool OfferToScreens(const UIMessage& message);

private:
    RefPtr<RefMutex> mutex_;         // recursive; guards the queue (and later the screen list)
    std::vector<UIMessage> queue_;   // first in, first out
    bool dirty_ = false;             // UI thread only
    std::unique_ptr<VCContainer> container_;
    int32_t lastPointerX_ = 0;  // UI thread only
    int32_t lastPointerY_ = 0;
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
// The same with a copy of `text` that the queued messages own (UIMessage::text); p1 is 0.
void BroadcastText(int32_t id, const std::string& text, uint64_t p2, int32_t managerIndex, UI* target);
