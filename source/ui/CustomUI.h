// The base of every application screen: layout by class name, background, page scrolling, soft keyboard,
// show and hide animations, animated close, control groups and the standard error box; PopupSlot and PageSlot.
#pragma once

#include "controls/VCCanvas.h"
#include "foundation/DataNode.h"
#include "ui/AnimationController.h"
#include "ui/LayoutScaling.h"
#include "ui/PageArguments.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/UI.h"
#include "ui/UIList.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class VCScrollBar;

// Pointer travel past which a press becomes a page-scroll drag.
inline constexpr int32_t kDragThreshold = 10;
// The keyboard offset while no edit is lifted above the soft keyboard.
inline constexpr int32_t kNoKeyboardOffset = 0xFFFF;

// The drawing view's vertical offset in the window (the shell's), used to place edits above the soft keyboard.
int32_t GetAppViewOffsetY();
void SetAppViewOffsetY(int32_t offset);

class CustomUI : public UI {
public:
    CustomUI();
    // Deletes the controllers, the wheel targets and the layout tree, then the screen part.
    ~CustomUI() override;

    // ---- Virtual operations added here, in their fixed order ----
    // Loads the layout named by GetLayoutName; on success activates (or leaves hidden), on failure closes
    // the screen (its manager deletes it). Returns whether it loaded.
    virtual bool Open(bool activate);
    virtual bool IsLoaded() const { return customLoaded_; }
    // The layout file: the class name in lower case plus ".xml".
    virtual std::string GetLayoutName() const = 0;
    virtual void OnParentClosing();
    // Modes per axis: 0 keep, 1 in from the left (top), 2 out to the left (top), 3 in from the right
    // (bottom), 4 out to the right (bottom).
    virtual void SlideIn(int32_t horizontal, int32_t vertical, bool hideWhenDone, float speedFactor);
    virtual void FadeIn(bool hideWhenDone);
    virtual void FadeOut(bool hideWhenDone);
    virtual bool IsSliding() const;
    // Each child, its own children first, is told its parent is closing (message boxes are not) and hidden.
    virtual void CloseChildren();
    // Called when a page-scroll drag passes the drag threshold.
    virtual void Hook32();
    virtual void Hook33();
    virtual void Hook34();
    virtual void Hook35();
    // The control scrolled with the whole screen (a scroll bar), or null to drop page scrolling.
    virtual void SetPageScroll(VCScrollBar* control);
    // Placed in the main frame's page area while the main frame is visible.
    virtual bool IsFloating() const;
    virtual void RequestResize(int32_t width, int32_t height);
    virtual void SetHomePosition(int32_t x, int32_t y);
    // How far above the soft keyboard the followed edit is lifted: twice its height.
    virtual int32_t GetKeyboardLift() const;
    virtual void Hook41();
    // Grows a panel by delta (at least to minHeight), moving the controls below it.
    virtual void ScrollBy(VisualComponent* panel, int32_t delta, int32_t minHeight);
    // Sizes the screen's parts to the main frame's page area; the frame calls it when it shows the page and
    // after every window resize. The default leaves the screen as its resize laid it out.
    virtual void FitToMainFrame();
    // The frame hands the page what it is to show (before it shows it, or while it shows) and tells it of
    // watch-group changes; each page takes the fields it knows. The default takes nothing.
    virtual void TakePageArguments(const PageArguments&) {}

    // ---- Overrides of the screen base ----
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnActivate(bool active) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The letterboxed scaling from the design size (LayoutScaling.cpp).
    void OnResize(int32_t width, int32_t height) override;

    // ---- Layout scaling (LayoutScaling.cpp) ----
    void ScaleLayout(int32_t width, int32_t height, int32_t designWidth, int32_t designHeight);
    void FitLayoutToArea(int32_t width, int32_t height);

    // ---- Controllers, made on first use ----
    UI_SlideCtrl* GetSlideCtrl();
    UI_FadeCtrl* GetFadeCtrl();
    UI_ScrollCtrl* GetScrollCtrl();
    UI_ScrollCtrl* GetPageScrollCtrl() const { return pageScrollCtrl_.get(); }
    // The scroller `slot` holds, made for this screen on first use: it slows by `deceleration` and may be
    // dragged `overscrollShare` of the window's height (truncated) past its ends.
    UI_ScrollCtrl* OwnScroller(std::unique_ptr<UI_ScrollCtrl>& slot, float deceleration,
                               float overscrollShare);

    void LockPageScroll(bool locked);
    // The page target's position, or -1 without page scrolling.
    int32_t GetPageScrollPosition() const;
    // Whether the page target moved at least twice the drag threshold from position.
    bool PageScrollMovedFrom(int32_t position) const;
    // A wheel over the area control scrolls the bar (both must be given).
    void AddWheelTarget(VisualComponent* area, VCScrollBar* bar);

    // ---- Control groups (by GroupId) and opacity ----
    void MoveGroup(int32_t groupId, int32_t dx, int32_t dy);
    void ShowGroup(int32_t groupId, bool show);
    void ShiftControlsBelow(int32_t y, int32_t dy);
    void SetAlpha(float alpha);

    // ---- Animated close ----
    // Fades out, then hands over to the parent (or to `next`).
    void CloseAnimated();
    void CloseAnimatedTo(UI* next);
    void GetHomePosition(int32_t& x, int32_t& y) const;
    // The standard error box for a failed request (none for codes the data centre handles itself).
    void ShowErrorCode(int32_t code);

    // ---- Controls the screen uses unchecked ----
    // Whether the layout bound every one, as OnCreate last recorded it (RequireControls); handlers and Open
    // (kit::OpenWhenComplete) read it and do nothing without them. False until recorded.
    bool ControlsComplete() const { return controlsComplete_; }

    // ---- State ----
    // The frame hosting the pages (the main frame after sign-in), or null: what a page asks of its frame.
    PageHost* GetHost() const { return GetPageHost(); }
    VisualComponent* GetBasePanel() const { return basePanel_; }
    bool GetFitToWidth() const { return fitToWidth_; }
    void SetFitToWidth(bool fit) { fitToWidth_ = fit; }
    int32_t GetFadeState() const { return fadeState_; }
    int32_t GetCloseState() const { return closeState_; }
    int32_t GetKeyboardOffset() const { return keyboardOffset_; }
    VisualComponent* GetFollowedEdit() const { return followedEdit_; }
    void GetAreaSize(int32_t& width, int32_t& height) const;
    const DataNode& GetLayoutTree() const { return layoutTree_; }
    // The base panel's paint handler: the glyph or the background colour over the whole display.
    void PaintBackground(VisualComponent* sender, const VCEventArgs& args);

protected:
    // Records, once after binding, whether every required control was bound (each missing one is named on
    // standard error); returns it.
    bool RequireControls(const kit::Required& required);
    void SetControlsComplete(bool complete) { controlsComplete_ = complete; }

    // Moves the screen to where an animated close leaves it.
    void MoveHome();
    // The screen's pointer rectangle: the main frame's page area for a floating screen, else its own.
    void GetPointerArea(int32_t rect[4]) const;
    bool MainFrameShowsOther() const;

    VisualComponent* basePanel_ = nullptr;  // not owned: a control of the layout
    bool customLoaded_ = false;
    bool controlsComplete_ = false;
    bool fitToWidth_ = true;
    VCImage glyph_;  // the base panel's picture (its bitmap belongs to the bitmap cache), or none
    float background_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<UI_SlideCtrl> slideCtrl_;
    std::unique_ptr<UI_FadeCtrl> fadeCtrl_;
    std::unique_ptr<UI_ScrollCtrl> scrollCtrl_;
    std::unique_ptr<UI_ScrollCtrl> pageScrollCtrl_;
    int32_t fadeState_ = 0;   // 0 none, 1 fading in, 2 fading out
    int32_t closeState_ = 0;  // 0 none, 1 closing toward another screen, 2 back to the parent
    UI* nextScreen_ = nullptr;  // not owned
    std::weak_ptr<const UI*> nextScreenLife_;
    int32_t keyboardOffset_ = kNoKeyboardOffset;
    int32_t liftedFromY_ = 0;  // the origin y before the screen was lifted above the soft keyboard
    VisualComponent* followedEdit_ = nullptr;  // not owned
    int32_t areaWidth_ = kDesignWidth;
    int32_t areaHeight_ = kDesignHeight;
    int32_t requestedWidth_ = 0;
    int32_t requestedHeight_ = 0;
    int32_t homeX_ = 0;
    int32_t homeY_ = 0;
    std::deque<std::pair<VisualComponent*, VCScrollBar*>> wheelTargets_;
    DataNode layoutTree_;
};

// A screen of a registered class, as pages and pop-ups are made across areas; null when no area registered
// the class or it is no CustomUI.
std::unique_ptr<CustomUI> CreateCustomUIByClassName(const char* className);

// The lazily made pop-up child of a screen. Get makes the child on first use (opened hidden and added to the
// owner's children), hands the same one out until it closes, and makes a new one when the last has closed
// itself, so a dead child is never handed out. Every caller checks for null: a child whose layout failed is
// forgotten (it closed itself and its manager deletes it).
template <class Child>
class PopupSlot {
public:
    using Maker = std::function<std::unique_ptr<Child>()>;

    explicit PopupSlot(UI* owner, Maker maker = nullptr) : owner_(owner), maker_(std::move(maker)) {}

    // The child, or null when a new one did not open (it then closes and its manager deletes it).
    Child* Get() {
        if (Alive())
            return child_;
        child_ = nullptr;
        life_.reset();
        std::unique_ptr<Child> made;
        if (maker_)
            made = maker_();
        else if constexpr (std::is_default_constructible_v<Child>)
            made = std::make_unique<Child>();
        if (!made)
            return nullptr;
        Child* child = made.release();  // from here on the manager deletes it once it closes
        // Kept before the open, so a Get made while the child loads (its OnCreate, its first resize through
        // the owner) hands out this child and makes no second one.
        child_ = child;
        life_ = child->GetLifeToken();
        if (!child->Open(false)) {
            child_ = nullptr;
            life_.reset();
            return nullptr;
        }
        if (owner_)
            owner_->GetChildren()->Add(child);
        return child_;
    }
    // The child while it lives and has not closed, else null; never makes one.
    Child* Peek() const { return Alive() ? child_ : nullptr; }

private:
    bool Alive() const { return child_ && !life_.expired() && !child_->IsClosing(); }

    UI* owner_;  // not owned
    Maker maker_;
    Child* child_ = nullptr;  // not owned: the owner's child list holds it
    std::weak_ptr<const UI*> life_;
};

// A page made ahead and opened on first use, as the frames keep theirs: owned here until its first open, its
// manager's from then on (loaded or not), and watched by its life token, so a page that closed itself is
// never handed out again. A page that fails to open is dropped for good.
template <class Page = CustomUI>
class PageSlot {
public:
    PageSlot() = default;
    explicit PageSlot(std::unique_ptr<Page> page) : unopened_(std::move(page)), page_(unopened_.get()) {
        if (page_)
            life_ = page_->GetLifeToken();
    }
    PageSlot(PageSlot&& other) noexcept
        : unopened_(std::move(other.unopened_)),
          page_(std::exchange(other.page_, nullptr)),
          life_(std::move(other.life_)) {}
    PageSlot& operator=(PageSlot&& other) noexcept {
        unopened_ = std::move(other.unopened_);
        page_ = std::exchange(other.page_, nullptr);
        life_ = std::move(other.life_);
        return *this;
    }
    // A page never opened goes with its slot; an opened one is its manager's.
    ~PageSlot() = default;

    // Whether the slot was given a page that has not failed to open (it may have closed itself since).
    bool HasPage() const { return page_ != nullptr; }
    bool IsOpened() const { return page_ && !unopened_; }
    // The page while it lives: not opened yet, or opened and neither closing nor deleted; else null.
    Page* Get() const {
        if (unopened_)
            return page_;
        return page_ && !life_.expired() && !page_->IsClosing() ? page_ : nullptr;
    }
    // The page once opened, while it lives; null before its first open.
    Page* GetOpened() const { return unopened_ ? nullptr : Get(); }

    // Opens the page, hidden, on its first use. True while an opened page lives and is loaded; false when the
    // slot has none, it closed, or its open failed (it then closed itself and its manager deletes it).
    bool Open() {
        if (unopened_) {
            Page* page = unopened_.release();  // its manager's from here on, loaded or not
            if (!page->Open(false)) {
                page_ = nullptr;
                return false;
            }
            return true;
        }
        Page* page = Get();
        return page && page->IsLoaded();
    }
    // Hides an opened page that lives, and closes its children (the pop-ups it opened).
    void Hide() {
        if (Page* page = GetOpened()) {
            page->SetVisible(false);
            page->CloseChildren();
        }
    }
    // Ends the page: one never opened is deleted here, an opened one that lives is closed (its manager deletes
    // it). The slot is empty afterwards.
    void Close() {
        if (unopened_)
            unopened_.reset();
        else if (Page* page = Get())
            page->Close();
        page_ = nullptr;
        life_.reset();
    }

private:
    std::unique_ptr<Page> unopened_;
    Page* page_ = nullptr;  // not owned once opened
    std::weak_ptr<const UI*> life_;
};
