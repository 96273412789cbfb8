// The base of every screen and dialog: its layout's controls, child screens, dialog buttons and message boxes.
#pragma once

#include "controls/VisualComponent.h"
#include "ui/UIMessage.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class DataNode;
class UIList;
class UIManager;
class VCObjectList;
class VCPropertyTable;

// The layout objects a screen binds when its layout loads; a screen's OnCreate may set any of them.
struct UIBindings {
    VCPropertyTable* focus = nullptr;     // takes the keyboard focus on activation
    VCPropertyTable* anchor = nullptr;    // its rectangle is the screen's anchor point and client size
    VCPropertyTable* dragDrop = nullptr;  // dragging it moves the screen
    VCPropertyTable* close = nullptr;
    VCPropertyTable* ok = nullptr;
    VCPropertyTable* cancel = nullptr;
    VCPropertyTable* yes = nullptr;
    VCPropertyTable* no = nullptr;
    UI* messageBox = nullptr;  // the screen's message-box child
};

// One queued message box.
struct UIMessageBoxRequest {
    std::string title;
    std::string text;
    uintptr_t callback = 0;  // the caller's token, handed back with the result
    int32_t style = 0;       // the box's button set

    bool operator==(const UIMessageBoxRequest&) const = default;
};

// The button that ended a modal run.
enum UIResult : int32_t {
    kResultNone = 0,
    kResultOk = 1,
    kResultCancel = 2,
    kResultYes = 3,
    kResultNo = 4,
};

// Screen flags; stay-on-top and stay-at-bottom exclude each other.
enum UIFlag : uint32_t {
    kUIFocusable = 1,
    kUIStayOnTop = 2,
    kUIStayAtBottom = 4,
};

// Alignment on one axis: 0 free, 1 left or top, 2 right or bottom, 3 centre.
enum UIAlign : int32_t {
    kAlignNone = 0,
    kAlignStart = 1,
    kAlignEnd = 2,
    kAlignCentre = 3,
};

// The sounds a dialog button plays through the manager's sound player.
enum UISound : int32_t {
    kSoundOk = 2,
    kSoundCancel = 3,
    kSoundYes = 4,
    kSoundNo = 5,
};

// Everything runs on the UI thread. A screen is made with new, loaded, and deleted only by its manager at the
// end of an update after it closed; the child list's lock is the only lock a screen takes, and no handler
// runs while it is held.
class UI : public VCListener {
public:
    explicit UI(const std::string& name);

    // ---- Virtual operations, in their fixed order ----
    // Writes the screen layout node, or reads one back (see UILayoutNode.cpp).
    virtual bool Serialize(DataNode& node, bool save);
    // Hides, unloads, closes the children, leaves the parent and hands the screen to its manager, which
    // deletes it at the end of an update. Only the first call does anything.
    virtual void Close();
    virtual const char* GetClassName() const = 0;
    // A new unloaded screen of the same class (the prototype registry makes screens with it).
    virtual std::unique_ptr<UI> New() const = 0;
    // Whether any of Close, Ok, Cancel, Yes and No is bound.
    virtual bool HasDialogButtons() const;
    ~UI() override;
    // After the layout loaded, before the bindings are wired: find controls, set handlers and bindings.
    virtual void OnCreate(UIBindings* bindings);
    virtual void OnClose();
    // Once per frame while visible; dt is 0 on the first update after the screen was shown.
    virtual void Update(float dt);
    virtual void OnActivate(bool active);
    virtual void OnVisibleChanged(bool visible);
    virtual void OnEnabledChanged(bool enabled);
    virtual void OnMoved(const int32_t oldPos[2], const int32_t newPos[2]);
    // Clearing *show drops the request.
    virtual void OnBeforeMessageBox(UIMessageBoxRequest& request, bool* show);
    virtual void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result);
    // The default reports the screen's own message box and shows the next queued one.
    virtual void OnChildClosed(UI* child, int32_t result);
    // Setting *handled ends the dispatch.
    virtual void OnMessage(const UIMessage& message, bool* handled);
    // The default re-applies the alignment and keeps at least 50 pixels of a free screen in the window.
    virtual void OnResize(int32_t width, int32_t height);
    // The click handler of the dialog buttons: sets the result, plays its sound, calls the button's own
    // handler and hides the screen.
    virtual void OnButton(VisualComponent* component);
    // The drag handler of the DragDrop control.
    virtual void OnDrag(VisualComponent* component, int32_t dx, int32_t dy);
    virtual void OnGroupConflict(UI* incoming, bool* refuse);
    // A message-box child for ShowMessage; the default has none.
    virtual std::unique_ptr<UI> CreateMessageBox(const std::string& text, const std::string& title,
                                                 int32_t style, uintptr_t callback, bool modal);

    // ---- Loading ----
    // False, changing nothing, when the screen is closing or the file does not load.
    bool LoadLayout(const char* prjFile);
    // The binary form, without the final OnResize.
    bool LoadLayoutBinary(const char* prjFile);
    // False when closing.
    bool SaveLayout(const char* prjFile);

    // ---- Visibility, activation, modality ----
    void SetVisible(bool visible);
    void SetActive(bool active);
    void ShowModal(bool disableParents);
    void SetEnabled(bool enabled);
    // Shows the direct child of that Name modally, disabling the ancestors; false when there is none.
    bool ShowChildModal(const char* name);
    // Adds the controls to the container (true, while visible) or takes them out; visible stays as it is.
    void ShowControls(bool show);
    bool IsCurrent() const;

    // ---- Position and size ----
    void GetPosition(int32_t& x, int32_t& y) const;
    // Moves every control so that the origin is at (x, y); the anchor point moves with it.
    void SetPosition(int32_t x, int32_t y);
    // Makes (x, y) the anchor point and the origin, without moving a control.
    void SetAnchor(int32_t x, int32_t y);
    void GetAnchor(int32_t& x, int32_t& y) const;
    void SetSize(int32_t width, int32_t height);
    void GetSize(int32_t& width, int32_t& height) const;
    // Stores the alignment and, when loaded, places the screen in the window by it.
    void SetAlign(int32_t horizontal, int32_t vertical);
    void GetAlign(int32_t& horizontal, int32_t& vertical) const;
    void SetFlag(uint32_t flag, bool on);
    bool HasFlag(uint32_t flag) const { return (flags_ & flag) == flag && flag != 0; }

    // ---- Z order ----
    // In front of the reference's controls (or of everything), children in front of their parent.
    void BringToFront(UI* reference);
    void SendToBack(UI* reference);

    // ---- Messages and message boxes ----
    // Dispatches at once with this screen as the first receiver; false when not loaded.
    bool SendMessage(int32_t id, uint64_t p1, uint64_t p2);
    // Dispatches at once in the current manager without a first receiver.
    static bool SendToCurrent(int32_t id, uint64_t p1, uint64_t p2);
    // Queues a message box and shows it when the box is free; false without a box or for a duplicate of a
    // pending or shown request.
    bool ShowMessage(const std::string& text, const std::string& title, int32_t style, uintptr_t callback,
                     bool modal);

    // ---- Tree ----
    UI* FindChild(const char* name) const;
    UI* FindDescendant(const char* name) const;
    UI* GetRoot();
    bool OwnsControl(const VisualComponent* control) const;
    void SetName(const std::string& name) { name_ = name; }

    // ---- State ----
    const std::string& GetName() const { return name_; }
    const std::string& GetPrjFile() const { return prjFile_; }
    UI* GetParent() const { return parent_; }
    UIList* GetChildren() const { return children_.get(); }
    UIManager* GetManager() const { return manager_; }
    VCObjectList* GetControls() const { return controls_.get(); }
    const UIBindings& GetBindings() const { return bindings_; }
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    bool IsModal() const { return modal_; }
    bool IsLayoutLoaded() const { return loaded_; }
    bool IsClosing() const { return closing_; }
    int32_t GetResult() const { return result_; }
    void SetResult(int32_t result) { result_ = result; }
    uint32_t GetExclusionMask() const { return exclusionMask_; }
    void SetExclusionMask(uint32_t mask) { exclusionMask_ = mask; }
    // The queued message boxes, first to show first.
    const std::deque<UIMessageBoxRequest>& GetPendingMessageBoxes() const { return pendingBoxes_; }
    // Expires when the screen is deleted: how holders of a screen they do not own see that it is gone.
    std::weak_ptr<const UI*> GetLifeToken() const { return lifeToken_; }
    // The first and last control of the layout, or null when it has none.
    VisualComponent* FirstControl() const;
    VisualComponent* LastControl() const;
    // The message box's request as shown, for the box itself to read.
    UIMessageBoxRequest& ShownMessageBox() { return shownBox_; }

protected:
    // The load sequence's reset: children closed, fields back to their defaults, the controls' bounding box
    // as anchor point and client size.
    void ResetAfterLoad(const char* prjFile);
    // Wires the dialog buttons, the drag control and the anchor, then places the screen.
    void WireBindings();
    // The next queued request that the screen accepts goes into the box, shown modally when asked.
    void ShowNextMessageBox(bool modal);
    // The clamp of a free screen: at most size - 50, at least 50 - extent.
    static int32_t ClampFree(int32_t position, int32_t extent, int32_t size);
    void GetWindowSize(int32_t& width, int32_t& height) const;

    UI* parent_ = nullptr;  // not owned: the parent's child list holds this screen
    std::unique_ptr<UIList> children_;
    UIManager* manager_;  // not owned
    std::unique_ptr<VCObjectList> controls_;
    UIBindings bindings_;
    bool visible_ = false;
    bool enabled_ = false;
    bool modal_ = false;
    int32_t anchorX_ = 0;
    int32_t anchorY_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    uint32_t flags_ = 0;
    int32_t hAlign_ = kAlignNone;
    int32_t vAlign_ = kAlignNone;
    int32_t result_ = kResultNone;
    std::string name_;
    std::string prjFile_;
    uint32_t exclusionMask_ = 0;
    std::deque<UIMessageBoxRequest> pendingBoxes_;
    std::vector<bool> savedEnabled_;
    bool loaded_ = false;
    bool closing_ = false;
    bool shownSinceUpdate_ = false;

private:
    friend class UIList;
    friend class UIManager;

    // What a dialog button did before the screen took its click.
    struct SavedHandler {
        VCListener* listener = nullptr;
        VCHandler handler = nullptr;
    };

    // Handler adapters bound to the controls.
    void HandleButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void HandleDrag(VisualComponent* sender, const VCEventArgs& args);
    // The request the box is showing (title, text, style, callback), set when it is shown.
    bool BoxShowing() const;

    SavedHandler savedButtons_[5];
    UIMessageBoxRequest shownBox_;
    bool inManager_ = false;  // in the manager's list or closed list; the manager clears it when it lets go
    std::shared_ptr<const UI*> lifeToken_;
};
