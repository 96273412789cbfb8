// Screen managers (one per window) with their message queues, and the process-wide list of managers.
#pragma once

#include "ui/UIList.h"
#include "ui/UIMessage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataNode;
class FrameSignatureDisplay;
struct FrameMark;
class UI;
class VCContainer;
class VisualComponent;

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

// The hook through which dialog buttons play their sounds (kSoundOk ... kSoundNo).
class UISoundPlayer {
public:
    virtual ~UISoundPlayer() = default;
    virtual void Play(int32_t sound) = 0;
};

// Owns the screens of one window (its UIList base holds every loaded screen, children included, in the order
// they registered), the container of all their controls, the groups and the message queue. The list's lock is
// the manager's lock: it guards the screens, the queue, the groups and the closed screens.
// Any thread may queue a message; only the UI thread dispatches, once per frame in Update. Input and frames
// run on that same thread, never at the same time. No screen is called while the lock is held.
class UIManager : public UIList {
public:
    // Becomes the current manager when there is none yet.
    UIManager();
    // Closes every screen and deletes them, then the groups and the container; stops being current.
    ~UIManager() override;

    // The "UIManager" document: the screens without parent, then "Groups" when there are any.
    bool Serialize(DataNode& node, bool save) override;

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
    // Dispatches at once on the UI thread to `first`, then the current screen, then every other loaded screen
    // (hidden ones too) until one handles it; true when one did (which sets the dirty flag).
    bool SendMessage(int32_t id, uint64_t p1, uint64_t p2, UI* first);
    // The per-frame step: dispatches every message queued so far (messages posted meanwhile, by a handler or
    // another thread, wait for the next update), updates the visible screens, then deletes the closed ones.
    void Update(float dt);
    // Whether a dispatched message was handled since the flag was last cleared.
    bool TakeDirtyFlag(bool clear);
    // Number of messages waiting for the next update.
    size_t QueuedCount() const;

    // Hands one raw input event to the container. `point` is {x, y} in window pixels (types 0-6, which also
    // store it as the last pointer position); `key` points to the int32 key code (types 7, 8) or to the
    // NUL-terminated UTF-8 text (type 9). Other types, and events missing their point or key, are ignored.
    // A press activates the pressed control's screen when it has dialog buttons; a left double click makes
    // that screen the current one.
    void OnInput(int32_t type, const int32_t* point, const void* key);
    // The window's new size becomes the desktop panel's; then every screen and each of its controls resize.
    void Resize(int32_t width, int32_t height);
    // Draws every control of the window; once per frame after Update, when FrameDue says so.
    void DrawControls();
    void Draw() { DrawControls(); }

    // ---- Frames ----
    // A window whose picture has not changed is not drawn again. The picture is described by a signature of
    // what DrawControls would draw (every call to the display with its arguments, through a display that
    // draws nothing); the manager keeps the signature of the last frame drawn. Once the picture has stayed
    // the same for kRestAfter seconds the manager rests: it takes the signature only every kRestInterval
    // seconds, so a change nobody announced (a field a screen set in its update, a caret's blink) shows at
    // most that much later, while a handled message has the picture looked at on the next frame, and again
    // on the next live beat, when the live figures it brought show. Only a change nobody announced keeps the
    // manager from resting (it may be an animation); after any change the next frame is looked at too. A
    // picture unchanged for kLongRestAfter seconds (a page at rest between quotes) is looked at only every
    // kLongRestInterval seconds: taking the signature draws every control, the whole cost of an idle window.
    static constexpr float kRestAfter = 0.5f;
    static constexpr float kRestInterval = 0.25f;
    static constexpr float kLongRestAfter = 3.0f;
    static constexpr float kLongRestInterval = 1.0f;
    // Something the signature cannot see asks for the next frame: the window was exposed, resized or
    // focused, input arrived, a capture waits for a drawn frame.
    void InvalidateFrame() { frameInvalid_ = true; }
    // An animation that runs (a screen's slide, fade or scroll) keeps the manager from resting, so that every
    // one of its frames is checked; asked again each frame while it runs.
    void RequestFrames() { framesRequested_ = true; }
    // Once per frame after Update, with the frame's time in seconds: true when the frame must be drawn,
    // because it was invalidated (the first frame is) or the signature differs from the one drawn last. A
    // message handled since the last frame (the dirty flag, which this clears) has the signature taken even
    // while resting, but draws nothing by itself. When true the caller draws, and the signature is kept as
    // the one on screen.
    bool FrameDue(float dt);
    // The picture has stood still for kRestAfter seconds but for announced changes (live figures, which show
    // on the live beat), and nothing asks for the next frame: frames faster than the live beat find nothing.
    bool Resting() const { return unchangedTime_ >= kRestAfter && !frameInvalid_ && !framesRequested_ && !lookAgain_; }
    // Where the frame FrameDue last asked for differs from the one drawn before it, as (left, top, right,
    // bottom) window pixels: a window that kept its last picture repaints that area alone. False when the
    // whole window is to be drawn: the first frame, an invalidated one (which a capture's, a resize's and
    // input's are) and any whose change the marks cannot place.
    bool RepaintArea(int32_t area[4]) const;
    // ---- Live figures ----
    // Quotes, depth and trades arrive many times a second, each changing a little of the picture. Screens
    // keep what arrives and show it on the live beat: at most every kLiveInterval seconds, on the same frame
    // for every screen of the window, so live figures have the window drawn at most ten times a second, each
    // time from the latest values. A feed's notice (UIMessage::everyScreen) that a screen handled, and a live
    // change noted through the message port, have the picture looked at on the next beat, not at once.
    static constexpr float kLiveInterval = 0.1f;
    // True during the Update of a beat frame (the first Update is one), and before the first Update: a
    // manager that runs no frames paces nothing, so screens updated without it show what arrives at once.
    bool IsLiveBeat() const { return liveBeat_; }
    // The signature of what DrawControls would draw now onto the current display; 0 without one. It runs
    // the controls' updates and paint handlers as a drawn frame does.
    uint64_t DrawSignature();
    // The window size, as the desktop panel holds it.
    void GetScreenSize(int32_t& width, int32_t& height) const;
    void GetLastPointer(int32_t& x, int32_t& y) const;
    // Every control of every screen of the window lives in it.
    VCContainer* GetContainer() const { return container_.get(); }

    // ---- Screens (called by UI, not by screens) ----
    // Registers a loaded screen (no duplicates; a closing one is refused).
    void AddUI(UI* ui);
    // Unregisters the screen, forgets it as current and as group member, and queues it for deletion.
    void OnUIClosed(UI* ui);
    // A screen being deleted by other code than the manager's: forgotten everywhere, not deleted again.
    void OnUIDeleted(UI* ui);
    void SetActiveUI(UI* ui, bool active);
    void OnUIVisibleChanged(UI* ui, bool visible);
    // The first screen one of whose controls is or contains the control, or null.
    UI* FindOwner(const VisualComponent* control) const;
    UI* GetCurrentUI() const { return currentUI_; }
    // Makes a screen current without activating it (null clears).
    void SetCurrentUI(UI* ui) { currentUI_ = ui; }
    // Screens closed and not yet deleted.
    size_t ClosedCount() const;

    // ---- Groups (the manager owns them) ----
    UIGroup* AddGroup(std::unique_ptr<UIGroup> group);
    // Hands the group back to the caller, unbound; null when it is not one of this manager's.
    std::unique_ptr<UIGroup> RemoveGroup(UIGroup* group);
    void ClearGroups();
    UIGroup* FindGroup(const char* name) const;
    std::vector<UIGroup*> GetGroups() const;

    void SetSoundPlayer(std::unique_ptr<UISoundPlayer> player) { soundPlayer_ = std::move(player); }
    // Plays through the sound player, when one is installed.
    void PlaySound(int32_t sound);

protected:
    // Offers one message to the screens; true when one handled it.
    virtual bool OfferToScreens(const UIMessage& message);
    // Deletes the closed screens outside the lock, again until none is left (a deleted screen's children
    // close themselves while it is deleted).
    void DeleteClosed();

private:
    std::vector<UIMessage> queue_;  // first in, first out; guarded by the list's lock
    bool dirty_ = false;            // UI thread only
    bool frameInvalid_ = true;      // UI thread only, as the frame state below
    bool framesRequested_ = false;
    uint64_t shownSignature_ = 0;
    float unchangedTime_ = 0.0f;  // seconds since a frame was last drawn
    float unsignedTime_ = 0.0f;   // seconds since the signature was last taken
    float liveTime_ = kLiveInterval;  // seconds since the last live beat
    bool liveBeat_ = true;
    uint64_t liveChangesSeen_ = 0;  // the port's count of live changes at the last update
    bool liveSinceBeat_ = false;  // a message was handled, or a live change noted, since the last live beat
    bool lookAgain_ = false;      // the last look found a change: the next frame is looked at too
    std::unique_ptr<FrameSignatureDisplay> signer_;
    std::vector<FrameMark> shownMarks_;  // the marks of the frame drawn last
    bool repaintWhole_ = true;
    int32_t repaintArea_[4] = {0, 0, 0, 0};
    std::unique_ptr<VCContainer> container_;
    UI* currentUI_ = nullptr;  // UI thread only
    VisualComponent* focusReported_ = nullptr;  // the focus last reported with message 343; only compared
    std::unique_ptr<UISoundPlayer> soundPlayer_;
    int32_t lastPointerX_ = 0;  // UI thread only
    int32_t lastPointerY_ = 0;
    std::vector<std::unique_ptr<UIGroup>> groups_;  // guarded by the lock
    std::vector<UI*> closed_;                       // closing order; guarded by the lock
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
// The same, with p1 the address of the characters of that copy: for messages that carry a key text (a live
// record's subscription id) which the receivers compare with their own, valid as long as the message.
void BroadcastKeyText(int32_t id, const std::string& text, uint64_t p2, int32_t managerIndex, UI* target);
// A live feed's notice in every manager, offered to each of its screens (UIMessage::everyScreen); the second
// carries a key text as BroadcastKeyText does.
void BroadcastFeedNotice(int32_t id, uint64_t p1, uint64_t p2);
void BroadcastFeedKeyNotice(int32_t id, const std::string& key, uint64_t p2);
