// The component container: joining and leaving, hover, press, capture, focus, drag, keys, z order, frames.
#include "controls/VCContainer.h"

#include "foundation/Saturate.h"

#include "controls/VCPanel.h"
#include "controls/VisualComponent.h"
#include "graphics/ShapeDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

// Routes pointer and key input to controls, tracks which one is hovered, pressed, captured or
// focused, and paints them all each frame. The list runs from the topmost control at the front to
// the lowest at the back, with stackingKey ascending the same way, so hit tests walk it forwards
// and drawing walks it backwards. Pointer events go to the captured control, then the pressed one,
// then whatever a fresh hit test finds. Handlers may remove or delete controls at any moment, so
// methods note removals_ before calling one and ask IsLive before touching the control again. The
// container does not own the listed controls, and lock_ guards the list.
constexpr int32_t kSpaceKey = 32;
constexpr int32_t kEnterKey = 13;
constexpr int32_t kDragThreshold = 2;  // pixels a move must exceed before a press becomes a drag
constexpr int32_t kPointerPanelSize = 32;

// The state a leaving control must not keep: it is no longer hovered, pressed or focused anywhere.
void ClearInputFlags(VisualComponent* control) {
    control->hot = false;
    control->entered = false;
    control->focused = false;
    control->pressed = false;
    control->dragging = false;
}

// Walks the whole subtree, so that no descendant at any depth still points at this container.
void ClearDeep(VisualComponent* control) {
    control->container = nullptr;
    ClearInputFlags(control);
    for (auto& child : control->children)
        ClearDeep(child.get());
}

bool IsClickKey(int32_t key) {
    return key == kSpaceKey || key == kEnterKey;
}

// An invisible, disabled panel with no colour and no bevel, as the desktop and pointer start.
std::unique_ptr<VCBitPanel> MakeHiddenPanel(int32_t width, int32_t height) {
    auto panel = std::make_unique<VCBitPanel>();
    panel->width = width;
    panel->height = height;
    panel->color = VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    panel->bevelStyle = BEVEL_NONE;
    return panel;
}

// A panel that draws only its own filled rectangle (no bevel, children or paint handler): a run of them is
// filled in one call, each inside its own rectangle so that its clip would cut nothing.
bool FillsOnlyItsRect(const VisualComponent& control) {
    if (typeid(control) != typeid(VCPanel) || !control.children.empty() || control.HasHandler(kHandlerPaint))
        return false;
    const auto& panel = static_cast<const VCPanel&>(control);
    return panel.bevelStyle == BEVEL_NONE && panel.color.a > 0.0f && panel.canvas.opacity > 0.0f;
}

}  // namespace

VCContainer::VCContainer() : hintTimer_(0, 0.3f, false, false, false, true), lock_(RefMutex::Make()) {
    hintFont.name = "Arial";
    hintFont.size = 10;
    hintFont.textColor = VCColor(0.0f, 0.0f, 0.0f, 1.0f);
    hintFont.shadowColor = VCColor(0.0f, 0.0f, 0.0f, 1.0f);

    // This size serves only when there is no display yet; Draw fits the desktop panel to the
    // viewport on each frame that has one.
    int32_t width = 800;
    int32_t height = 600;
    if (const ShapeDisplay* display = GetCurrentDisplay()) {
        const int32_t* viewport = display->GetViewport();
        width = viewport[2] - viewport[0];
        height = viewport[3] - viewport[1];
    }
    desktopPanel_ = MakeHiddenPanel(width, height);
    pointerPanel_ = MakeHiddenPanel(kPointerPanelSize, kPointerPanelSize);
    // Both panels join before anything else can, so controls added later land in front of them.
    // Being hidden keeps them out of hit tests, as HitTest skips invisible controls.
    for (VCBitPanel* panel : {desktopPanel_.get(), pointerPanel_.get()}) {
        Add(panel);
        panel->SetEnabled(false);
        panel->Hide();
    }
    desktopCanvas_ = &desktopPanel_->canvas;
}

VCContainer::~VCContainer() {
    // Controls of the layout lists outlive the container's list: they are detached, never deleted here.
    RefMutexLock hold(lock_);
    for (VisualComponent* control : components_)
        ClearDeep(control);
    components_.clear();
    hovered_ = focused_ = pressed_ = capture_ = nullptr;
}

// Moves a control here from whatever container it was in, this one included, in which case it is
// taken out and comes back on top. The children's OnAttach runs before the control is listed, its
// own OnAttach last. A null control is ignored.
void VCContainer::Add(VisualComponent* control) {
    if (!control)
        return;
    if (control->container)
        control->container->Remove(control);
    control->TakeContainer(this);
    for (auto& child : control->children)
        child->OnAttach();
    {
        RefMutexLock hold(lock_);
        // The list stays sorted by key with the smallest at the front, so taking the smallest key keeps the
        // newcomer on top even after z-order changes raised its own key.
        if (!components_.empty())
            control->stackingKey = std::min(control->stackingKey, components_.front()->stackingKey);
        components_.push_front(control);
    }
    // A control that joins in the middle of a drag ends that drag with no drop target. The end
    // handler may remove the newcomer again, and then its OnAttach must not run.
    if (hovered_ && hovered_->dragging) {
        VisualComponent* dragged = hovered_;
        dragged->dragging = false;
        const uint64_t stamp = removals_;
        dragged->OnEndDrag(nullptr);
        if (!IsLive(control, stamp))
            return;
    }
    control->OnAttach();
}

// Returns true only if the control was on the list itself. A control that merely points at this
// container, without being listed, is still detached and cleared but gives false.
bool VCContainer::Remove(VisualComponent* control) {
    if (!control)
        return false;
    // A control that belongs to another container (or to none) is left as it is.
    if (control->container != this && !IsListed(control))
        return false;
    // Counted before any handler runs, so a caller further up the stack that holds an older stamp
    // will notice this removal.
    ++removals_;
    if (control->dragging) {
        control->dragging = false;
        control->OnEndDrag(nullptr);
    }
    auto leave = [this](VisualComponent* leaving) {
        leaving->OnDetach();
        leaving->container = nullptr;
        ClearInputFlags(leaving);
        // A reference into the leaving control's subtree would dangle once its owner deletes it.
        if (hovered_ && leaving->Contains(hovered_))
            hovered_ = nullptr;
        if (pressed_ && leaving->Contains(pressed_))
            pressed_ = nullptr;
        if (capture_ && leaving->Contains(capture_))
            capture_ = nullptr;
        // SetFocus also reports the loss through the focus callback and OnLostFocus. The control
        // is still listed at this point, because the erase comes last.
        if (focused_ && leaving->Contains(focused_))
            SetFocus(nullptr);
    };
    leave(control);
    for (auto& child : control->children)
        leave(child.get());
    // The lambda above reached only the control and its direct children; this clears the deeper
    // levels, and any flag a handler has set again meanwhile.
    ClearDeep(control);

    RefMutexLock hold(lock_);
    auto found = std::find(components_.begin(), components_.end(), control);
    if (found == components_.end())
        return false;
    components_.erase(found);
    return true;
}

// The first hit from the front wins. A disabled control is not skipped: it hides what lies beneath
// it, and the input methods then drop the event because it is disabled.
VisualComponent* VCContainer::HitTest(int32_t x, int32_t y) {
    RefMutexLock hold(lock_);
    for (VisualComponent* control : components_) {
        if (!control->visible || !control->pickable)
            continue;
        if (VisualComponent* hit = control->HitTest(x, y))
            return hit;
    }
    return nullptr;
}

// A control that is disabled, hidden, not focusable or not in this container counts as null, so
// asking for it takes the focus away from the current holder. The new state and its callback come
// first, the old holder's OnLostFocus after.
void VCContainer::SetFocus(VisualComponent* control) {
    if (control == focused_)
        return;
    VisualComponent* previous = focused_;
    const uint64_t stamp = removals_;
    if (control && control->enabled && control->visible && control->focusable && ContainsComponent(control)) {
        focused_ = control;
        control->focused = true;
        if (focusCallback)
            focusCallback(control);
    } else {
        focused_ = nullptr;
        if (previous && focusCallback)
            focusCallback(nullptr);
    }
    // The focus callback may have removed the previous holder, so it is checked before it is
    // touched.
    if (previous && IsLive(previous, stamp)) {
        previous->focused = false;
        previous->OnLostFocus();
    }
}

// Capture beats press. The result also becomes hovered_, without enter or leave handlers, so that
// later code can read one field; on null the caller has to run UpdateHover itself.
VisualComponent* VCContainer::CaptureOrPressed() {
    if (capture_)
        hovered_ = capture_;
    else if (pressed_)
        hovered_ = pressed_;
    else
        return nullptr;
    return hovered_;
}

// Finds the control under the pointer again and, only if it changed, runs the leave and enter
// handlers and restarts the hint delay. While the pointer stays on one control the timer is left
// running, so small moves do not postpone the hint.
void VCContainer::UpdateHover() {
    VisualComponent* previous = hovered_;
    hovered_ = nullptr;
    {
        RefMutexLock hold(lock_);
        for (VisualComponent* control : components_)
            control->hot = false;
    }
    if (previous) {
        // A hovered child is not in the list itself.
        previous->hot = false;
        // A dragged control keeps the hover even if the pointer is over something else, or the
        // drag would lose its target.
        if (previous->dragging) {
            hovered_ = previous;
            previous->hot = true;
            return;
        }
    }
    if (VisualComponent* hit = HitTest(pointerX_, pointerY_)) {
        hovered_ = hit;
        hit->hot = true;
    }
    if (hovered_ == previous)
        return;
    hintTimer_.Stop();
    // Leaving also drops the press and drag flags, so a press does not live on in a control that
    // is no longer hovered. The leave notice is OnLostFocus, the same handler that SetFocus calls.
    if (previous) {
        previous->pressed = false;
        previous->dragging = false;
        previous->entered = false;
        previous->OnLostFocus();
    }
    // The leave handler may have removed the new control, which clears the reference.
    if (VisualComponent* current = hovered_) {
        current->entered = true;
        current->OnMouseEnter();
    }
    // Read again because the enter handler may have removed the control and so cleared hovered_.
    if (VisualComponent* current = hovered_; current && current->showHint && !current->hint.empty()) {
        hintTimer_.period = hintDelay;
        hintTimer_.Start();
    }
}

// Stores the new position first but keeps the old one, since the drag works with the difference
// between them.
void VCContainer::OnPointerMove(int32_t x, int32_t y) {
    const int32_t x0 = pointerX_;
    const int32_t y0 = pointerY_;
    pointerX_ = x;
    pointerY_ = y;
    VisualComponent* target = CaptureOrPressed();
    if (!target) {
        UpdateHover();
        target = hovered_;
    }
    if (!target || !target->enabled)
        return;
    const uint64_t stamp = removals_;
    if (target->draggable && target->pressed) {
        // The distance is that of this one move: x going from 100 to 102 gives 2 and is not
        // enough, 103 starts the drag. Either axis will do, and the 64-bit difference cannot
        // overflow.
        if (!target->dragging &&
            (std::abs(int64_t{x} - x0) > kDragThreshold || std::abs(int64_t{y} - y0) > kDragThreshold)) {
            target->dragging = true;
            // The handler gets the grab point inside the control, taken from the position before
            // this move.
            target->OnBeginDrag(x0 - target->left, y0 - target->top);
            if (!IsLive(target, stamp))
                return;
            // A refused drag (flag cleared by the handler) does not move the control.
        }
        if (target->dragging) {
            // The move that starts a drag also shifts the control by its full distance, so the
            // grab point stays under the pointer.
            target->left += x - x0;
            target->top += y - y0;
            target->OnDrag(x - x0, y - y0);
            if (!IsLive(target, stamp))
                return;
        }
    }
    // left and top are read after the shift, so during a drag the local position stays the same
    // unless a handler moves the control.
    target->OnMouseMove(x - target->left, y - target->top);
}

void VCContainer::OnButtonDown(int32_t button, int32_t x, int32_t y) {
    pointerX_ = x;
    pointerY_ = y;
    // A second button pressed during a drag is ignored, so the drag goes on undisturbed.
    if (hovered_ && hovered_->dragging)
        return;
    // An old capture ends here, so the press goes to what really lies under the pointer.
    capture_ = nullptr;
    UpdateHover();
    VisualComponent* target = hovered_;
    if (!target || !target->enabled || target->dragging)
        return;
    // Only button 0 arms a click or drag; other buttons just get OnMouseDown. The flags are set
    // before the handler so that it already sees itself pressed.
    if (button == 0) {
        target->pressed = true;
        pressed_ = target;
    }
    target->OnMouseDown(button, x - target->left, y - target->top);
}

void VCContainer::OnButtonUp(int32_t button, int32_t x, int32_t y) {
    pointerX_ = x;
    pointerY_ = y;
    // This has to come before pressed_ is cleared, so that a release outside the control still
    // reaches the one that was pressed.
    if (!CaptureOrPressed())
        UpdateHover();
    if (button == 0)
        pressed_ = nullptr;
    VisualComponent* target = hovered_;
    if (!target || !target->enabled)
        return;
    VisualComponent* focusBefore = focused_;
    const uint64_t stamp = removals_;
    // Any button ends a drag. With button 0 the pressed flag is cleared as well, so the method
    // stops further down and a drop yields neither a mouse-up nor a click.
    if (target->dragging) {
        if (button == 0)
            target->pressed = false;
        target->dragging = false;
        // What lies under the dragged control is the drop target.
        const bool wasVisible = target->visible;
        // Hidden for the hit test only, as otherwise the dragged control itself would be found.
        // The old visibility is restored before the handler runs.
        target->visible = false;
        VisualComponent* drop = HitTest(x, y);
        target->visible = wasVisible;
        target->OnEndDrag(drop);
        if (!IsLive(target, stamp))
            return;
    }
    if (button == 1) {
        target->OnMouseUp(1, x - target->left, y - target->top, false);
        return;
    }
    if (button != 0 || !target->pressed)
        return;
    target->OnMouseUp(0, x - target->left, y - target->top, false);
    if (!IsLive(target, stamp))
        return;
    target->pressed = false;
    // Released somewhere else, or covered by another control meanwhile: the mouse-up has been
    // sent, but no click follows.
    if (HitTest(x, y) != target)
        return;
    // If a handler has already moved the focus, that choice stands; otherwise the clicked control
    // asks for it before its click runs.
    if (focused_ == focusBefore) {
        target->SetFocus();
        if (!IsLive(target, stamp))
            return;
    }
    target->OnClick();
}

// The target comes from capture, then press, then hover. It must also still be under the pointer,
// so a capturing control gets no double click that falls outside it.
void VCContainer::OnDoubleClick(int32_t button, int32_t x, int32_t y) {
    pointerX_ = x;
    pointerY_ = y;
    VisualComponent* target = capture_;
    if (!target && pressed_) {
        target = pressed_;
        if (button == 0)
            pressed_ = nullptr;
    }
    if (!target) {
        UpdateHover();
        target = hovered_;
    }
    if (!target || !target->enabled || !target->visible || !target->pickable || !target->HitTest(x, y))
        return;
    target->OnDoubleClick(button, x - target->left, y - target->top);
}

void VCContainer::OnKeyDown(int32_t key) {
    VisualComponent* target = focused_;
    if (!target || !target->enabled || !target->visible)
        return;
    // Sets the control's flag but not pressed_, so a key held down does not draw pointer events to
    // the control.
    if (IsClickKey(key))
        target->pressed = true;
    target->OnKeyDown(key);
}

void VCContainer::OnKeyUp(int32_t key) {
    VisualComponent* target = focused_;
    if (!target || !target->enabled)
        return;
    // A click needs both halves on the same control: if the focus moves between key down and key
    // up, the new holder is not pressed and does not click. The flag is cleared first, so the
    // click handler sees the control released.
    if (target->pressed && IsClickKey(key)) {
        target->pressed = false;
        target->OnClick();
    }
    // The click may have moved the focus or removed the control: the key goes to whoever holds it now.
    if (VisualComponent* current = focused_)
        current->OnKeyUp(key);
}

void VCContainer::OnChar(const char* text) {
    VisualComponent* target = focused_;
    if (text && target && target->enabled)
        target->OnChar(text);
}

void VCContainer::OnWheel(int32_t delta) {
    VisualComponent* target = hovered_;
    if (target && target->enabled)
        target->OnWheel(delta);
}

// Ends a press without a click. The handler gets true as its last argument, where an ordinary
// release passes false. Both references are dropped first, so the next pointer move looks for its
// target afresh.
void VCContainer::CancelPress() {
    VisualComponent* target = hovered_;
    hovered_ = nullptr;
    pressed_ = nullptr;
    if (!target || !target->pressed)
        return;
    const uint64_t stamp = removals_;
    target->OnMouseUp(0, pointerX_ - target->left, pointerY_ - target->top, true);
    if (IsLive(target, stamp))
        target->pressed = false;
}

// Paints from back to front: each control is updated and then drawn, the pointer panel comes above
// them all and the hint last.
void VCContainer::Draw() {
    ShapeDisplay* display = GetCurrentDisplay();
    if (display) {
        const int32_t* viewport = display->GetViewport();
        desktopPanel_->width = viewport[2] - viewport[0];
        desktopPanel_->height = viewport[3] - viewport[1];
    }
    std::vector<VisualComponent*> frame;
    {
        RefMutexLock hold(lock_);
        frame.assign(components_.begin(), components_.end());
    }
    // The copy lets controls join and leave while drawing; a control removed (and perhaps deleted) by an
    // earlier control's update, draw or paint handler is skipped, never touched.
    const uint64_t stamp = removals_;
    // As long as nothing was removed the list need not be searched. After a removal only the
    // address is compared, so a deleted control is not read.
    auto stillHere = [&](VisualComponent* control) { return removals_ == stamp || IsListed(control); };
    std::vector<ColouredRect> fills;
    // Sends the collected rectangles in one call. They are gathered only when there is a display,
    // so the pointer is valid whenever the list is not empty.
    const auto drawFills = [&] {
        if (fills.empty())
            return;
        desktopCanvas_->SetClip(nullptr);
        display->FillRects(fills.data(), static_cast<int32_t>(fills.size()));
        fills.clear();
    };
    for (auto it = frame.rbegin(); it != frame.rend(); ++it) {
        VisualComponent* control = *it;
        if (!stillHere(control))
            continue;
        control->Update();
        // The order of the tests matters: visible may be read only once the control is known to be
        // still listed after its update. The pointer panel is updated here but drawn after the
        // loop.
        if (control == pointerPanel_.get() || !stillHere(control) || !control->visible)
            continue;
        if (display && FillsOnlyItsRect(*control)) {
            auto* panel = static_cast<VCPanel*>(control);
            panel->canvas.MoveTo(0, 0);  // the pen and colour its own fill leaves
            panel->canvas.color = panel->color;
            fills.push_back(
                {control->left, control->top, control->width, control->height, PackColor(panel->color)});
            continue;
        }
        if (display) {
            // Waiting fills lie beneath this control, so they must reach the screen first. Three
            // plain panels followed by a check box give one fill call with three rectangles, then
            // the check box.
            drawFills();
            const int32_t clip[4] = {0, 0, SaturateInt32(int64_t{control->width} + 1),
                                    SaturateInt32(int64_t{control->height} + 1)};
            control->canvas.SetClip(clip);
        }
        control->Draw();
        if (stillHere(control) && control->HasHandler(kHandlerPaint))
            control->CallHandler(kHandlerPaint, VCEventArgs());
    }
    if (display) {
        drawFills();
        desktopCanvas_->SetClip(nullptr);
    }
    // Placed here, after the controls have run, because DrawHint takes its position from this
    // panel.
    pointerPanel_->left = pointerX_;
    pointerPanel_->top = pointerY_;
    if (pointerPanel_->visible)
        pointerPanel_->Draw();
    DrawHint();
}

void VCContainer::DrawHint() {
    VisualComponent* control = hovered_;
    if (!control)
        return;
    // The timer advances only while something is hovered, and nothing is drawn until it has run
    // out.
    hintTimer_.Update();
    if (!hintTimer_.value)
        return;
    std::string text = control->hint;
    if (text.empty())
        return;
    VCCanvas& canvas = *desktopCanvas_;
    canvas.font = hintFont;
    int32_t w = 0;
    int32_t h = 0;
    canvas.TextExtent(text, &w, &h);
    // The callback may replace both the text and the measured size, so the placement below uses
    // its values.
    if (hintTextCallback)
        hintTextCallback(control, &text, &w, &h);
    const int32_t px = pointerPanel_->left;
    const int32_t py = pointerPanel_->top;
    const int32_t desktopWidth = desktopPanel_->width;
    // Keeps the hint inside the right edge: on a desktop 800 wide, a hint 50 wide at x 780 moves
    // to 750. It sits above the pointer if there is room, so at y 100 a height of 14 gives 86,
    // while at y 10 it goes below the pointer panel.
    const int32_t x = int64_t{px} + w < desktopWidth ? px : desktopWidth - w;
    const int32_t y = int64_t{py} - h > 0 ? py - h : py + pointerPanel_->height;
    if (hintPaintCallback) {
        hintPaintCallback(px, py, px + w);
        return;
    }
    canvas.color = hintBackground;
    canvas.MoveTo(x, y);
    canvas.FillRect(w, h);
    canvas.TextOut(text);
    canvas.color = VCColor(0.0f, 0.0f, 0.0f, 0.8f);
    // The frame starts one pixel up and to the left, so it runs around the filled area.
    canvas.MoveTo(x - 1, y - 1);
    canvas.DrawRect(w + 1, h + 1);
}

// Puts the control directly behind the reference, or directly in front of it. Without a usable
// reference it goes to the very back or front. A control that is not listed is left alone.
void VCContainer::ZOrder(VisualComponent* control, VisualComponent* reference, bool toBack) {
    RefMutexLock hold(lock_);
    auto found = std::find(components_.begin(), components_.end(), control);
    if (found == components_.end())
        return;
    // Taken out before the reference is looked up, so naming the control as its own reference
    // finds nothing and moves it to the end of the whole list.
    components_.erase(found);
    auto anchor = reference ? std::find(components_.begin(), components_.end(), reference) : components_.end();
    if (anchor != components_.end()) {
        std::list<VisualComponent*>::iterator placed;
        if (toBack) {
            // With keys 0, 1 and 2, placing a control behind the first gives it 1 and raises the
            // two after it to 2 and 3, so the keys keep ascending.
            control->stackingKey = reference->stackingKey + 1;
            placed = components_.insert(std::next(anchor), control);
        } else {
            control->stackingKey = reference->stackingKey;
            placed = components_.insert(anchor, control);
        }
        for (auto it = std::next(placed); it != components_.end(); ++it)
            ++(*it)->stackingKey;
        return;
    }
    if (components_.empty()) {
        components_.push_back(control);
        return;
    }
    if (toBack) {
        control->stackingKey = components_.back()->stackingKey + 1;
        components_.push_back(control);
    } else {
        // The newcomer takes the front key and everything else moves up by one, so the smallest
        // key does not sink with repeated calls.
        control->stackingKey = components_.front()->stackingKey;
        for (VisualComponent* other : components_)
            ++other->stackingKey;
        components_.push_front(control);
    }
}

// Also finds controls nested inside a listed one, which IsListed does not.
bool VCContainer::ContainsComponent(const VisualComponent* control) {
    if (!control)
        return false;
    RefMutexLock hold(lock_);
    for (VisualComponent* member : components_) {
        if (member->Contains(control))
            return true;
    }
    return false;
}

void VCContainer::GetPointer(int32_t* x, int32_t* y) const {
    if (x)
        *x = pointerX_;
    if (y)
        *y = pointerY_;
}

// A copy in list order, topmost first; later changes to the list do not show in it, and the
// pointers give no ownership.
std::vector<VisualComponent*> VCContainer::GetComponents() {
    RefMutexLock hold(lock_);
    return {components_.begin(), components_.end()};
}

bool VCContainer::IsListed(const VisualComponent* control) {
    RefMutexLock hold(lock_);
    return std::find(components_.begin(), components_.end(), control) != components_.end();
}

// With no removal since the stamp was taken, the control must still be here and no search is
// needed. Otherwise it is searched for, nested controls included, so one that was removed and
// added again counts as live.
bool VCContainer::IsLive(const VisualComponent* control, uint64_t removalsBefore) {
    return removals_ == removalsBefore || ContainsComponent(control);
}
