// The screen base: loading a layout, visibility, activation, modality, z order, dialog buttons, message boxes.
#include "ui/UI.h"

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <climits>

namespace {

// A free screen keeps this many pixels inside the window.
constexpr int32_t kKeepInside = 50;

// The bindings' dialog buttons in the order of the saved handlers (Close, Ok, Cancel, Yes, No).
VCPropertyTable* const* DialogButtons(const UIBindings& bindings) {
    // The result is indexed 0 to 4 by WireBindings, OnButton and HasDialogButtons, so close, ok,
    // cancel, yes and no must stay adjacent and in this order in UIBindings. savedButtons_ and the
    // result and sound tables in OnButton use the same indices.
    return &bindings.close;
}

}  // namespace

UI::UI(const std::string& name)
    : children_(std::make_unique<UIList>(this)),
      manager_(UIManager::GetCurrent()),
      name_(name),
      lifeToken_(std::make_shared<const UI*>(this)) {
    // The manager is the one current at construction, and its container goes into the first
    // control list. Each later load passes that container and the control factory on from the old
    // list to the fresh one. Without a manager the container is null.
    controls_ = std::make_unique<VCObjectList>(manager_ ? manager_->GetContainer() : nullptr);
}

UI::~UI() {
    // Holders of the life token must see the screen as gone before the teardown below runs, since
    // closing the children calls their hooks.
    lifeToken_.reset();
    // The children close themselves (the manager deletes them in the same pass), before the list goes.
    children_->Clear(true);
    if (parent_)
        parent_->GetChildren()->Remove(this);
    // A screen deleted other than by its manager must not stay in its lists. A prototype, or a screen that
    // never loaded, never touches its manager, which may be gone by now.
    if (inManager_ && manager_)
        manager_->OnUIDeleted(this);
    controls_.reset();
    children_.reset();
}

// ---- Default virtual operations ----

bool UI::HasDialogButtons() const {
    VCPropertyTable* const* buttons = DialogButtons(bindings_);
    return std::any_of(buttons, buttons + 5, [](VCPropertyTable* button) { return button != nullptr; });
}

void UI::OnCreate(UIBindings*) {}
void UI::OnClose() {}
void UI::Update(float) {}
void UI::OnActivate(bool) {}
void UI::OnVisibleChanged(bool) {}
void UI::OnEnabledChanged(bool) {}
void UI::OnMoved(const int32_t[2], const int32_t[2]) {}
void UI::OnBeforeMessageBox(UIMessageBoxRequest&, bool*) {}
void UI::OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) {}
void UI::OnMessage(const UIMessage&, bool*) {}
void UI::OnGroupConflict(UI*, bool*) {}

// With this default ShowMessage returns false, unless OnCreate bound a messageBox child itself.
std::unique_ptr<UI> UI::CreateMessageBox(const std::string&, const std::string&, int32_t, uintptr_t, bool) {
    return nullptr;
}

void UI::Close() {
    if (closing_)
        return;
    // Set before anything else, so that hooks calling Close again return at once and SetVisible
    // below leaves out the manager's visibility notice, the deactivation and the hiding of the
    // children.
    closing_ = true;
    if (loaded_) {
        // Must run while loaded_ is still true: on an unloaded screen SetVisible merely stores the
        // flag, which would leave the controls in the container and the ancestors of a modal
        // screen disabled.
        SetVisible(false);
        // Cleared before OnClose, so position, alignment and message calls made from that hook no
        // longer act on the controls or the manager.
        loaded_ = false;
        OnClose();
    }
    children_->Clear(true);
    if (parent_) {
        UI* parent = parent_;
        parent->GetChildren()->Remove(this);
        parent_ = nullptr;
    }
    if (manager_)
        manager_->OnUIClosed(this);
}

// ---- Loading ----

void UI::GetWindowSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    if (manager_)
        manager_->GetScreenSize(width, height);
}

void UI::ResetAfterLoad(const char* prjFile) {
    prjFile_ = prjFile ? prjFile : "";
    children_->Clear(true);
    // While this is false, SetAlign, SetAnchor and SetEnabled only store their values. OnCreate
    // runs in this state, and WireBindings applies the stored alignment afterwards.
    loaded_ = false;
    visible_ = false;
    enabled_ = true;
    modal_ = false;
    flags_ = kUIFocusable;
    hAlign_ = kAlignNone;
    vAlign_ = kAlignNone;
    result_ = kResultNone;
    // The old layout's objects and the closed message box are gone by now, so no pointer to them
    // may remain when OnCreate fills in the new bindings.
    bindings_ = UIBindings();
    anchorX_ = anchorY_ = 0;
    clientWidth_ = clientHeight_ = 0;

    // Controls at (10, 20) sized 100x50 and at (60, 40) sized 100x80 give left 10, top 20, right
    // 160 and bottom 120, so the anchor is (10, 20) and the client size 150x100. Objects without a
    // visual component do not count. A layout without any visual control takes the window size
    // with the anchor at (0, 0).
    bool any = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        VisualComponent* control = controls_->GetObject(i)->GetComponent();
        if (!control)
            continue;
        if (!any) {
            left = control->left;
            top = control->top;
            right = control->left + control->width;
            bottom = control->top + control->height;
            any = true;
            continue;
        }
        left = std::min(left, control->left);
        top = std::min(top, control->top);
        right = std::max(right, control->left + control->width);
        bottom = std::max(bottom, control->top + control->height);
    }
    if (any) {
        anchorX_ = left;
        anchorY_ = top;
        clientWidth_ = right - left;
        clientHeight_ = bottom - top;
    } else {
        GetWindowSize(clientWidth_, clientHeight_);
    }
}

void UI::WireBindings() {
    // Set before the wiring, because SetAnchor and SetAlign at the end return early on an unloaded
    // screen.
    loaded_ = true;
    // A binding counts only while its object is still in the list (OnCreate may have removed it).
    auto live = [this](VCPropertyTable* table) -> VisualComponent* {
        if (!table)
            return nullptr;
        // The table is compared by address and used only once it is found, so a binding whose
        // object OnCreate deleted is not dereferenced.
        for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
            if (controls_->GetObject(i) == table)
                return table->GetComponent();
        }
        return nullptr;
    };
    VCPropertyTable** buttons = &bindings_.close;
    for (int32_t i = 0; i < 5; ++i) {
        VisualComponent* button = live(buttons[i]);
        if (!button) {
            buttons[i] = nullptr;
            continue;
        }
        // A button bound twice keeps the handler it had before this screen took it.
        if (button->listener != this || button->handlers[kHandlerClick] != static_cast<VCHandler>(&UI::HandleButtonClick))
            savedButtons_[i] = {button->listener, button->handlers[kHandlerClick]};
        button->listener = this;
        button->SetHandler(kHandlerClick, &UI::HandleButtonClick);
    }
    if (VisualComponent* drag = live(bindings_.dragDrop)) {
        drag->draggable = true;
        drag->listener = this;
        drag->SetHandler(kHandlerDrag, &UI::HandleDrag);
    } else {
        bindings_.dragDrop = nullptr;
    }
    // A bound anchor control replaces the bounding box from ResetAfterLoad, so controls that stick
    // out of the frame do not affect centring or clamping.
    if (VisualComponent* anchor = live(bindings_.anchor)) {
        anchorX_ = anchor->left;
        anchorY_ = anchor->top;
        clientWidth_ = anchor->width;
        clientHeight_ = anchor->height;
    } else {
        bindings_.anchor = nullptr;
    }
    if (!live(bindings_.focus))
        bindings_.focus = nullptr;
    // The origin has to be at the anchor point before the alignment, which positions the origin.
    // With the anchor at (10, 20), a client size of 200x100 and an 800x600 window, centring moves
    // the origin from (10, 20) to (300, 250).
    SetAnchor(anchorX_, anchorY_);
    SetAlign(hAlign_, vAlign_);
}

bool UI::LoadLayout(const char* prjFile) {
    if (closing_ || !prjFile)
        return false;
    // Loaded into a fresh list first, so a file that fails to load leaves the screen as it was.
    auto fresh = std::make_unique<VCObjectList>(controls_->GetContainer());
    fresh->SetControlFactory(controls_->GetControlFactory());
    if (!fresh->LoadXml(prjFile))
        return false;
    // The old controls must leave the container before their list is replaced. ResetAfterLoad then
    // clears visible_, so a screen reloaded while shown is hidden until SetVisible(true), and
    // OnVisibleChanged is not called for it.
    if (visible_)
        controls_->RemoveFromContainer();
    controls_ = std::move(fresh);
    ResetAfterLoad(prjFile);
    // The order matters: the reset would wipe bindings set earlier, and the wiring needs those
    // that OnCreate sets. The manager gets the screen once it is fully wired.
    OnCreate(&bindings_);
    WireBindings();
    if (manager_) {
        manager_->AddUI(this);
        int32_t width = 0, height = 0;
        manager_->GetScreenSize(width, height);
        OnResize(width, height);
    }
    return true;
}

bool UI::LoadLayoutBinary(const char* prjFile) {
    if (closing_ || !prjFile)
        return false;
    auto fresh = std::make_unique<VCObjectList>(controls_->GetContainer());
    fresh->SetControlFactory(controls_->GetControlFactory());
    if (!fresh->LoadBinary(prjFile))
        return false;
    if (visible_)
        controls_->RemoveFromContainer();
    controls_ = std::move(fresh);
    ResetAfterLoad(prjFile);
    OnCreate(&bindings_);
    WireBindings();
    // WireBindings has already aligned the screen, but a free one is not clamped to the window
    // until the next OnResize.
    if (manager_)
        manager_->AddUI(this);
    return true;
}

bool UI::SaveLayout(const char* prjFile) {
    if (closing_)
        return false;
    if (prjFile)
        controls_->SaveXml(prjFile, false);
    return true;
}

// ---- Visibility, activation, modality ----

void UI::SetVisible(bool visible) {
    // Before the load, or without a change, no control moves and neither the hook nor the manager
    // hears of it.
    if (!loaded_ || visible == visible_) {
        visible_ = visible;
        return;
    }
    visible_ = visible;
    shownSinceUpdate_ = true;
    if (visible)
        controls_->AddToContainer();
    else
        controls_->RemoveFromContainer();
    OnVisibleChanged(visible);
    // closing_ is tested again here and below because OnVisibleChanged may itself have closed the
    // screen.
    if (!closing_ && manager_)
        manager_->OnUIVisibleChanged(this, visible);

    if (!visible) {
        // A closing screen skips this part because Close goes on to clear its children and report
        // to the manager. The loop uses a snapshot since a child's hooks may change the list.
        if (!closing_) {
            SetActive(false);
            for (UI* child : children_->Snapshot())
                child->SetVisible(false);
        }
        // A modal screen gives its ancestors back also when it closes, or they would stay disabled.
        if (modal_) {
            // Cleared before the ancestors are called, so a nested hide from their hooks does not
            // report this modal run twice.
            modal_ = false;
            UI* parent = parent_;
            if (parent && !parent->closing_) {
                // The walk enables ancestors up to and including the nearest modal one. If A has
                // the modal child B and B has the modal child C, closing C enables B and stops
                // there, and A stays disabled until B is hidden.
                for (UI* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
                    ancestor->SetEnabled(true);
                    if (ancestor->modal_)
                        break;
                }
                if (parent->visible_ && parent->manager_)
                    parent->manager_->SetActiveUI(parent, true);
                // Comes after the ancestors are enabled, so the parent can show its next message
                // box from here. The result is kResultNone when no result was set since ShowModal.
                parent->OnChildClosed(this, result_);
            }
        }
        return;
    }
    if (HasFlag(kUIStayOnTop))
        BringToFront(nullptr);
    // A request that waited while the screen was hidden shows now.
    if (!closing_ && !BoxShowing() && !pendingBoxes_.empty())
        ShowNextMessageBox(true);
}

void UI::SetActive(bool active) {
    if (!loaded_ || !HasFlag(kUIFocusable))
        return;
    // Without a manager IsCurrent is false, so it cannot tell whether there is a change: a
    // deactivation is ignored and an activation runs each time.
    if (!manager_) {
        if (!active)
            return;
    } else if (active == IsCurrent()) {
        return;
    }
    if (active) {
        // The controls must be in the container before one of them takes the focus. Showing runs
        // hooks that may close the screen, hence the check that follows.
        SetVisible(true);
        if (closing_)
            return;
        BringToFront(nullptr);
        VCContainer* container = controls_->GetContainer();
        VisualComponent* focused = container ? container->GetFocused() : nullptr;
        // A focus already inside this screen stays where it is, so activating it again does not
        // throw the user out of the field being edited.
        if (!(focused && OwnsControl(focused)) && bindings_.focus) {
            if (VisualComponent* focus = bindings_.focus->GetComponent())
                focus->SetFocus();
        }
    }
    if (manager_)
        manager_->SetActiveUI(this, active);
    OnActivate(active);
}

void UI::ShowModal(bool disableParents) {
    if (!loaded_)
        return;
    if (disableParents) {
        for (UI* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
            ancestor->SetEnabled(false);
    }
    // Set even when the parents stay enabled: this flag makes SetVisible(false) report the result
    // to the parent through OnChildClosed.
    modal_ = true;
    // Clears the previous run's result, which a screen hidden without a dialog button would
    // otherwise report again.
    result_ = kResultNone;
    // SetActive also does the showing, and it returns at once for a screen without kUIFocusable.
    SetActive(true);
}

void UI::SetEnabled(bool enabled) {
    if (!loaded_ || enabled == enabled_) {
        enabled_ = enabled;
        return;
    }
    enabled_ = enabled;
    const int32_t count = controls_->GetObjectCount();
    if (!enabled) {
        // Each control's own state is kept by its index, so a control that the screen had disabled
        // itself stays disabled when the screen is enabled again.
        savedEnabled_.assign(static_cast<size_t>(count), true);
        for (int32_t i = 0; i < count; ++i) {
            if (VisualComponent* control = controls_->GetObject(i)->GetComponent()) {
                savedEnabled_[static_cast<size_t>(i)] = control->enabled;
                control->SetEnabled(false);
            }
        }
    } else {
        // Controls may have been added or removed while the screen was disabled. Those past the
        // saved count keep their state.
        const int32_t saved = std::min(count, static_cast<int32_t>(savedEnabled_.size()));
        for (int32_t i = 0; i < saved; ++i) {
            if (VisualComponent* control = controls_->GetObject(i)->GetComponent())
                control->SetEnabled(savedEnabled_[static_cast<size_t>(i)]);
        }
    }
    OnEnabledChanged(enabled);
}

bool UI::ShowChildModal(const char* name) {
    UI* child = FindChild(name);
    if (!child)
        return false;
    child->ShowModal(true);
    return true;
}

void UI::ShowControls(bool show) {
    if (!loaded_)
        return;
    if (show && visible_)
        controls_->AddToContainer();
    else
        controls_->RemoveFromContainer();
}

bool UI::IsCurrent() const {
    return manager_ && manager_->GetCurrentUI() == this;
}

// ---- Position and size ----

void UI::GetPosition(int32_t& x, int32_t& y) const {
    controls_->GetOffset(&x, &y);
}

void UI::SetPosition(int32_t x, int32_t y) {
    if (!loaded_)
        return;
    int32_t oldX = 0, oldY = 0;
    controls_->GetOffset(&oldX, &oldY);
    controls_->SetOffset(x, y);
    // The anchor moves by the same distance as the origin: going from x 10 to x 60 adds 50 to
    // anchorX_.
    anchorX_ += x - oldX;
    anchorY_ += y - oldY;
}

void UI::SetAnchor(int32_t x, int32_t y) {
    anchorX_ = x;
    anchorY_ = y;
    if (!loaded_)
        return;
    // The list has no way to set its origin alone: the controls go there and back, ending where they were.
    controls_->ClearOffset();
    // For x = 100, a control at 110 goes to 10, the origin restarts at 0 there, and SetOffset(100)
    // brings the control back to 110 with the origin now at 100.
    controls_->MoveBy(-x, -y);
    controls_->ClearOffset();
    controls_->SetOffset(x, y);
}

void UI::GetAnchor(int32_t& x, int32_t& y) const {
    x = anchorX_;
    y = anchorY_;
}

void UI::SetSize(int32_t width, int32_t height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

void UI::GetSize(int32_t& width, int32_t& height) const {
    width = clientWidth_;
    height = clientHeight_;
}

void UI::SetAlign(int32_t horizontal, int32_t vertical) {
    hAlign_ = horizontal;
    vAlign_ = vertical;
    if (!loaded_)
        return;
    int32_t windowWidth = 0, windowHeight = 0;
    GetWindowSize(windowWidth, windowHeight);
    // In a window 800 wide, an extent of 200 gives 300 for centre, 600 for end and 0 for start. A
    // free axis keeps its current origin. A screen wider than the window gets a negative position:
    // an extent of 1000 centres at -100.
    auto place = [](int32_t align, int32_t current, int32_t size, int32_t extent) {
        switch (align) {
        case kAlignCentre:
            return (size - extent) / 2;
        case kAlignEnd:
            return size - extent;
        case kAlignStart:
            return 0;
        default:
            return current;
        }
    };
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    SetPosition(place(horizontal, x, windowWidth, clientWidth_), place(vertical, y, windowHeight, clientHeight_));
}

void UI::GetAlign(int32_t& horizontal, int32_t& vertical) const {
    horizontal = hAlign_;
    vertical = vAlign_;
}

void UI::SetFlag(uint32_t flag, bool on) {
    if (on) {
        flags_ |= flag;
        // When both bits come in one call, stay-on-top wins: 2 | 4 leaves 2 set.
        if (flag & kUIStayOnTop)
            flags_ &= ~static_cast<uint32_t>(kUIStayAtBottom);
        else if (flag & kUIStayAtBottom)
            flags_ &= ~static_cast<uint32_t>(kUIStayOnTop);
    } else {
        flags_ &= ~flag;
    }
}

// ---- Z order ----

VisualComponent* UI::FirstControl() const {
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        if (VisualComponent* control = controls_->GetObject(i)->GetComponent())
            return control;
    }
    return nullptr;
}

VisualComponent* UI::LastControl() const {
    for (int32_t i = controls_->GetObjectCount() - 1; i >= 0; --i) {
        if (VisualComponent* control = controls_->GetObject(i)->GetComponent())
            return control;
    }
    return nullptr;
}

void UI::BringToFront(UI* reference) {
    if (HasFlag(kUIStayAtBottom))
        return;
    // A reference without controls gives nothing to stand in front of: the screen goes to the very front.
    VisualComponent* above = (reference && !HasFlag(kUIStayOnTop)) ? reference->LastControl() : nullptr;
    if (above) {
        // The list runs from back to front. Each control goes in front of the one before it, which
        // keeps their order: reference R and own A, B, C end as R, A, B, C.
        for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
            VisualComponent* control = controls_->GetObject(i)->GetComponent();
            if (!control)
                continue;
            control->BringToFront(above);
            above = control;
        }
    } else {
        controls_->BringAllToFront();
    }
    // The children follow so that they do not end up behind their parent. A child that served as
    // the reference keeps its place.
    for (UI* child : children_->Snapshot()) {
        if (child != reference)
            child->BringToFront(this);
    }
}

void UI::SendToBack(UI* reference) {
    if (HasFlag(kUIStayOnTop))
        return;
    VisualComponent* below = (reference && !HasFlag(kUIStayAtBottom)) ? reference->FirstControl() : nullptr;
    if (below) {
        // The mirror of BringToFront, walked from the last control down, so A, B, C end up behind
        // the reference R as A, B, C, R.
        for (int32_t i = controls_->GetObjectCount() - 1; i >= 0; --i) {
            VisualComponent* control = controls_->GetObject(i)->GetComponent();
            if (!control)
                continue;
            control->SendToBack(below);
            below = control;
        }
    } else {
        controls_->SendAllToBack();
    }
    for (UI* child : children_->Snapshot())
        child->BringToFront(this);
}

// ---- Messages and message boxes ----

bool UI::SendMessage(int32_t id, uint64_t p1, uint64_t p2) {
    if (!loaded_ || !manager_)
        return false;
    return manager_->SendMessage(id, p1, p2, this);
}

bool UI::SendToCurrent(int32_t id, uint64_t p1, uint64_t p2) {
    UIManager* manager = UIManager::GetCurrent();
    return manager && manager->SendMessage(id, p1, p2, nullptr);
}

bool UI::BoxShowing() const {
    return bindings_.messageBox && bindings_.messageBox->IsVisible();
}

bool UI::ShowMessage(const std::string& text, const std::string& title, int32_t style, uintptr_t callback,
                     bool modal) {
    // The box is made on the first request and used again for later ones, until the binding is
    // cleared or replaced.
    if (!bindings_.messageBox) {
        std::unique_ptr<UI> box = CreateMessageBox(text, title, style, callback, modal);
        if (!box)
            return false;
        UI* made = box.release();  // the child list holds it from here; its manager deletes it
        children_->Add(made);
        if (made->IsClosing())
            return false;
        bindings_.messageBox = made;
    }
    UIMessageBoxRequest request{title, text, callback, style};
    // All four fields count, so the same text with another callback or style is a request of its
    // own.
    if (std::find(pendingBoxes_.begin(), pendingBoxes_.end(), request) != pendingBoxes_.end())
        return false;
    if (BoxShowing() && bindings_.messageBox->shownBox_ == request)
        return false;
    // A hidden screen keeps the request and the call still returns true. The modal argument is not
    // queued: a request that has to wait is later shown with modal true.
    pendingBoxes_.push_back(request);
    if (!BoxShowing())
        ShowNextMessageBox(modal);
    return true;
}

void UI::ShowNextMessageBox(bool modal) {
    // A hidden screen keeps its requests until it is shown again, so no box pops up over another screen.
    if (!loaded_ || closing_ || !visible_)
        return;
    // A refused request is dropped and the next one offered, so one refusal does not stall the queue.
    while (!pendingBoxes_.empty()) {
        UI* box = bindings_.messageBox;
        if (!box || box->IsClosing())
            return;
        // Copied and popped before the hook runs, because the hook may change the request and may
        // queue others.
        UIMessageBoxRequest request = pendingBoxes_.front();
        pendingBoxes_.pop_front();
        bool show = true;
        OnBeforeMessageBox(request, &show);
        if (!show)
            continue;
        box = bindings_.messageBox;  // the screen's hook may have replaced or dropped the box
        if (!box || box->IsClosing())
            return;
        // Set before the box is shown, so that its own hooks can already read the text, title and
        // style.
        box->shownBox_ = request;
        // The argument decides only whether the ancestors are disabled. The box counts as modal
        // either way, so its end reaches OnChildClosed, which shows the next request.
        box->ShowModal(modal);
        return;
    }
}

void UI::OnChildClosed(UI* child, int32_t result) {
    if (!child || child != bindings_.messageBox)
        return;
    OnMessageBoxResult(child->shownBox_, result);
    // OnMessageBoxResult may have called ShowMessage, which shows a box at once since this one is
    // already hidden. The next request then waits for that box.
    if (!closing_ && !BoxShowing())
        ShowNextMessageBox(true);
}

// ---- Dialog buttons and dragging ----

void UI::HandleButtonClick(VisualComponent* sender, const VCEventArgs&) {
    OnButton(sender);
}

void UI::HandleDrag(VisualComponent* sender, const VCEventArgs& args) {
    OnDrag(sender, args.x, args.y);
}

void UI::OnButton(VisualComponent* component) {
    static const int32_t results[5] = {kResultNone, kResultOk, kResultCancel, kResultYes, kResultNo};
    static const int32_t sounds[5] = {0, kSoundOk, kSoundCancel, kSoundYes, kSoundNo};
    VCPropertyTable** buttons = &bindings_.close;
    int32_t which = -1;
    for (int32_t i = 0; i < 5; ++i) {
        if (buttons[i] && buttons[i]->GetComponent() == component) {
            which = i;
            break;
        }
    }
    // The close button, index 0, leaves result_ alone and plays no sound, so after ShowModal it
    // reports kResultNone unless a handler sets something else.
    if (which > 0) {
        result_ = results[which];
        const int32_t type = buttons[which]->GetClassType();
        const auto* button = dynamic_cast<const VCButton*>(component);
        // A button with a sound name of its own keeps that sound, and the standard one is left
        // out.
        const bool ownSound = (type == kClassButton || type == kClassBitButton) && button &&
                              !button->soundName.empty();
        if (!ownSound && manager_)
            manager_->PlaySound(sounds[which]);
    }
    // The handler may close the screen; the life token says whether it still exists afterwards.
    std::weak_ptr<const UI*> alive = lifeToken_;
    if (which >= 0) {
        // The button's earlier handler runs while the screen is still shown and result_ is already
        // set, so it can still change the result that the parent gets from the hide below. It
        // receives empty event arguments.
        SavedHandler saved = savedButtons_[which];
        if (saved.listener && saved.handler && component)
            (saved.listener->*saved.handler)(component, VCEventArgs());
    }
    // No member may be touched once the token has expired. A screen that was closed but not yet
    // deleted goes on, and SetVisible then stores just the flag.
    if (alive.expired())
        return;
    SetVisible(false);
}

int32_t UI::ClampFree(int32_t position, int32_t extent, int32_t size) {
    // With a size of 800 and an extent of 200, position 790 becomes 750, -180 becomes -150 because
    // only 20 pixels would show, and 300 stays. This upper limit is tested first.
    if (position >= size - kKeepInside)
        return size - kKeepInside;
    if (position + extent < kKeepInside)
        return kKeepInside - extent;
    return position;
}

void UI::OnDrag(VisualComponent* component, int32_t dx, int32_t dy) {
    int32_t windowWidth = 0, windowHeight = 0;
    GetWindowSize(windowWidth, windowHeight);
    int32_t oldPos[2] = {0, 0};
    GetPosition(oldPos[0], oldPos[1]);
    int32_t newPos[2] = {ClampFree(oldPos[0] + dx, clientWidth_, windowWidth),
                         ClampFree(oldPos[1] + dy, clientHeight_, windowHeight)};
    SetPosition(newPos[0], newPos[1]);
    // Wherever the drag left the control, it ends with its corner on the anchor point. A drag
    // control laid out away from the anchor would jump there.
    if (component) {
        component->left = anchorX_;
        component->top = anchorY_;
    }
    OnMoved(oldPos, newPos);
}

void UI::OnResize(int32_t width, int32_t height) {
    // Aligned axes are placed anew here, and just the free ones are clamped below: a free screen
    // at x 900 in a window now 800 wide moves to 750.
    SetAlign(hAlign_, vAlign_);
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    if (hAlign_ == kAlignNone)
        x = ClampFree(x, clientWidth_, width);
    if (vAlign_ == kAlignNone)
        y = ClampFree(y, clientHeight_, height);
    SetPosition(x, y);
}

// ---- Tree ----

UI* UI::FindChild(const char* name) const {
    return name ? children_->FindByName(name) : nullptr;
}

UI* UI::FindDescendant(const char* name) const {
    if (!name)
        return nullptr;
    // Direct children go first, so one of them wins over a deeper screen of the same name. After
    // that each branch is searched to its full depth.
    if (UI* child = children_->FindByName(name))
        return child;
    for (UI* child : children_->Snapshot()) {
        if (UI* found = child->FindDescendant(name))
            return found;
    }
    return nullptr;
}

UI* UI::GetRoot() {
    UI* root = this;
    while (root->parent_)
        root = root->parent_;
    return root;
}

bool UI::OwnsControl(const VisualComponent* control) const {
    if (!control)
        return false;
    // Covers this screen's own layout and whatever those controls contain. Controls of child
    // screens do not count, so activating a parent can take the focus from its child.
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        VisualComponent* own = controls_->GetObject(i)->GetComponent();
        if (own && own->Contains(control))
            return true;
    }
    return false;
}
