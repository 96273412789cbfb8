// The application screen base: opening by class, background, page scrolling, soft keyboard, animations.
#include "ui/CustomUI.h"

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace {

// One value for all screens. It is read when a keyboard message arrives, so setting it does not
// move a screen that is already lifted.
int32_t appViewOffsetY = 0;

// Codes the data centre handles itself: 401 renews the token, 912 and 943 are announced to every window.
bool IsSilentError(int32_t code) {
    // Zero and negative codes count as silent as well, so ShowErrorCode shows nothing for them.
    return code <= 0 || code == 401 || code == 912 || code == 943;
}

// Strictly inside the rectangle (left, top, right, bottom).
bool StrictlyInside(const int32_t rect[4], int32_t x, int32_t y) {
    // A point on an edge is outside: in a rectangle from 0 to 100, x = 1 and x = 99 hit while 0
    // and 100 miss.
    return x > rect[0] && x < rect[2] && y > rect[1] && y < rect[3];
}

}  // namespace

int32_t GetAppViewOffsetY() {
    return appViewOffsetY;
}

void SetAppViewOffsetY(int32_t offset) {
    appViewOffsetY = offset;
}

// The name starts empty, and OnCreate puts the class name there if nothing else has filled it by
// then.
CustomUI::CustomUI() : UI(std::string()) {}

CustomUI::~CustomUI() = default;

// ---- Opening and creation ----

bool CustomUI::Open(bool activate) {
    // The layout name comes from the concrete class. Activation waits until loading has succeeded;
    // a screen that failed to load closes itself and the caller gets false.
    const std::string layout = GetLayoutName();
    customLoaded_ = LoadLayout(layout.c_str());
    if (customLoaded_) {
        if (activate)
            SetActive(true);
    } else {
        Close();
    }
    return customLoaded_;
}

void CustomUI::OnCreate(UIBindings* bindings) {
    // Starts from nothing, so a layout without a "BasePanel" does not keep a pointer or picture
    // from before.
    basePanel_ = nullptr;
    glyph_ = VCImage();
    if (VCPropertyTable* base = controls_->FindObject("BasePanel")) {
        bindings->anchor = base;
        basePanel_ = base->GetComponent();
        if (auto* panel = dynamic_cast<VCPanel*>(basePanel_)) {
            // The picture counts only when the layout itself names a "Glyph" property; otherwise
            // the background falls back to the panel's colour.
            auto* bitPanel = dynamic_cast<VCBitPanel*>(panel);
            if (bitPanel && base->FindProperty("Glyph") >= 0)
                glyph_ = bitPanel->glyph;
            // The colour has to be saved before the alpha is cleared below, since PaintBackground
            // decides by background_[3] whether to fill at all.
            background_[0] = panel->color.r;
            background_[1] = panel->color.g;
            background_[2] = panel->color.b;
            background_[3] = panel->color.a;
            // The panel itself stays transparent: its paint handler draws the background over the display.
            panel->color.a = 0.0f;
        }
        if (basePanel_) {
            basePanel_->listener = this;
            // Handlers already on the panel are all removed before the paint handler is set;
            // setting it first would clear it again.
            for (VCHandler& handler : basePanel_->handlers)
                handler = nullptr;
            basePanel_->SetHandler(kHandlerPaint, &CustomUI::PaintBackground);
        }
    }
    // The controllers take their speeds and limits from the window size when first asked for, so
    // they are dropped here and made anew on demand.
    slideCtrl_.reset();
    fadeCtrl_.reset();
    scrollCtrl_.reset();
    pageScrollCtrl_.reset();
    // fadeState_ is 0 at rest, 1 after FadeIn and 2 after FadeOut. closeState_ is 0 while open, 1
    // after CloseAnimatedTo and 2 after CloseAnimated.
    fadeState_ = 0;
    closeState_ = 0;
    keyboardOffset_ = kNoKeyboardOffset;
    followedEdit_ = nullptr;
    if (name_.empty())
        name_ = GetClassName();
    layoutTree_ = DataNode();
    // A load that fails may have filled part of the tree; it is replaced by an empty one so that
    // nothing reads half a layout.
    if (!layoutTree_.LoadFile(prjFile_.c_str()))
        layoutTree_ = DataNode();
}

// Draws the picture, or else the plain colour, across the whole display instead of the panel's own
// rectangle, and puts the viewport back at the end.
void CustomUI::PaintBackground(VisualComponent* sender, const VCEventArgs&) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || !sender)
        return;
    int32_t W = 0, H = 0;
    display->GetSize(W, H);
    int32_t savedViewport[4] = {0, 0, 0, 0};
    // The four numbers are copied rather than the pointer kept, because SetViewport below may
    // change what it points to.
    std::copy(display->GetViewport(), display->GetViewport() + 4, savedViewport);
    const int32_t whole[4] = {0, 0, W, H};
    display->SetViewport(whole);
    display->SetClipRect(nullptr);
    VCCanvas& canvas = sender->canvas;
    if (glyph_.bitmap) {
        // uw and vh are the shares of the bitmap in use: a bitmap 512 wide with uw 0.5 counts as
        // 256 wide.
        const int32_t w = static_cast<int32_t>(std::lround(glyph_.bitmap->GetWidth() * glyph_.uw));
        const int32_t h = static_cast<int32_t>(std::lround(glyph_.bitmap->GetHeight() * glyph_.vh));
        int32_t dw = w, dh = h;
        if (w > 0 && h > 0) {
            // A gap of less than 2 pixels is not worth scaling for. A picture that reaches the
            // display's size both ways keeps its own size and is merely centred.
            const bool wider = W - w >= 2;
            const bool taller = H - h >= 2;
            if (wider && taller) {
                // Covers the display keeping the picture's proportions.
                if (static_cast<float>(w) / W > static_cast<float>(h) / H) {
                    // The picture is relatively wider than the display, so the height is fitted
                    // and the width runs over: 400 by 300 on 800 by 1000 becomes 1333 by 1000.
                    dh = H;
                    // The product is formed in 64 bits, since width times height could leave the
                    // 32-bit range before the division.
                    dw = static_cast<int32_t>(static_cast<int64_t>(w) * H / h);
                } else {
                    dw = W;
                    dh = static_cast<int32_t>(static_cast<int64_t>(h) * W / w);
                }
            } else if (wider) {
                // Only the width falls short here. Scaling up to it makes a height that already
                // suffices larger still, so the display stays covered.
                dw = W;
                dh = static_cast<int32_t>(static_cast<int64_t>(h) * W / w);
            } else if (taller) {
                dh = H;
                dw = static_cast<int32_t>(static_cast<int64_t>(w) * H / h);
            }
        }
        VCImage image = glyph_;
        // Stretching is set on a copy, which leaves glyph_ as the layout gave it.
        image.stretch = true;
        // Canvas positions count from the control, so its left and top are taken off. A picture
        // that runs over starts at a negative place: (800 - 1333) / 2 = -266 cuts both sides about
        // equally.
        canvas.MoveTo((W - dw) / 2 - sender->left, (H - dh) / 2 - sender->top);
        canvas.DrawImageSized(dw, dh, &image, false);
    } else if (background_[3] > 0.0f) {
        // The canvas colour is put back after the fill, as later drawing on the same canvas would
        // otherwise inherit it.
        const VCColor saved = canvas.color;
        canvas.color = VCColor::FromRgba(background_);
        canvas.MoveTo(-sender->left, -sender->top);
        canvas.FillRect(W, H);
        canvas.color = saved;
    }
    display->SetViewport(savedViewport);
}

// ---- Defaults of the added operations ----

void CustomUI::OnParentClosing() {}
// Called from OnMessage each time a pointer message is taken by a page drag that has passed the
// threshold.
void CustomUI::Hook32() {}
void CustomUI::Hook33() {}
void CustomUI::Hook34() {}
void CustomUI::Hook35() {}
void CustomUI::Hook41() {}
void CustomUI::FitToMainFrame() {}

// A floating screen is placed in the host's page area where there is one. Overriding this with
// false makes the placement and pointer code use the window or the screen's own rectangle.
bool CustomUI::IsFloating() const {
    return true;
}

// Asks the controller only if it exists; going through GetSlideCtrl would create one merely to
// learn that nothing moves.
bool CustomUI::IsSliding() const {
    return slideCtrl_ && slideCtrl_->IsRunning();
}

// The wish is stored first, so a call before loading is not lost. On a loaded screen OnResize runs
// at once with the window's size, not with the requested one.
void CustomUI::RequestResize(int32_t width, int32_t height) {
    requestedWidth_ = width;
    requestedHeight_ = height;
    if (!loaded_)
        return;
    int32_t windowWidth = 0, windowHeight = 0;
    GetWindowSize(windowWidth, windowHeight);
    OnResize(windowWidth, windowHeight);
}

// Moves the screen at once and stores the place. GetHomePosition and MoveHome work out theirs from
// the page or window and do not read it.
void CustomUI::SetHomePosition(int32_t x, int32_t y) {
    homeX_ = x;
    homeY_ = y;
    SetPosition(x, y);
}

// Extra room above the keyboard, twice the height of the followed field: 80 pixels for a field 40
// high, and none when no field is followed.
int32_t CustomUI::GetKeyboardLift() const {
    return followedEdit_ ? 2 * followedEdit_->height : 0;
}

void CustomUI::GetAreaSize(int32_t& width, int32_t& height) const {
    width = areaWidth_;
    height = areaHeight_;
}

// ---- Controllers ----

UI_SlideCtrl* CustomUI::GetSlideCtrl() {
    if (!slideCtrl_) {
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        slideCtrl_ = std::make_unique<UI_SlideCtrl>(this);
        // A window of 480 by 800 gives the speeds 1920 and 800. They are starting values, which
        // SlideIn replaces with ones that fit its distance.
        slideCtrl_->SetSpeeds(4.0f * static_cast<float>(width), static_cast<float>(height));
    }
    return slideCtrl_.get();
}

// Made once and then kept, so a speed set later, as Update does for the next screen, stays in
// force for later fades.
UI_FadeCtrl* CustomUI::GetFadeCtrl() {
    if (!fadeCtrl_) {
        fadeCtrl_ = std::make_unique<UI_FadeCtrl>(this);
        fadeCtrl_->SetSpeed(2.0f);
    }
    return fadeCtrl_.get();
}

// `slot` is the caller's own member, so the controller made here lasts with the screen. A share of
// 0.2 in a window 800 high allows 160 pixels of overscroll; a later change of the window does not
// adjust it.
UI_ScrollCtrl* CustomUI::OwnScroller(std::unique_ptr<UI_ScrollCtrl>& slot, float deceleration,
                                     float overscrollShare) {
    if (!slot) {
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        slot = std::make_unique<UI_ScrollCtrl>(this);
        slot->SetDeceleration(deceleration);
        slot->SetOverscroll(static_cast<int32_t>(overscrollShare * static_cast<float>(height)));
    }
    return slot.get();
}

UI_ScrollCtrl* CustomUI::GetScrollCtrl() {
    return OwnScroller(scrollCtrl_, 2.0f, 0.2f);
}

// Without a page scroller the request is dropped, not remembered: lock after SetPageScroll, not
// before.
void CustomUI::LockPageScroll(bool locked) {
    if (pageScrollCtrl_)
        pageScrollCtrl_->SetLocked(locked);
}

int32_t CustomUI::GetPageScrollPosition() const {
    if (!pageScrollCtrl_ || !pageScrollCtrl_->GetTarget())
        return -1;
    return pageScrollCtrl_->GetTarget()->position;
}

bool CustomUI::PageScrollMovedFrom(int32_t position) const {
    if (!pageScrollCtrl_ || !pageScrollCtrl_->GetTarget())
        return false;
    // Widened to 64 bits because the difference of two 32-bit positions can overflow.
    const int64_t moved = int64_t{pageScrollCtrl_->GetTarget()->position} - position;
    return std::llabs(moved) >= 2 * kDragThreshold;
}

// The pointers are stored, not owned, so both controls must outlive the entry. Where areas
// overlap, the one added first gets the wheel.
void CustomUI::AddWheelTarget(VisualComponent* area, VCScrollBar* bar) {
    if (area && bar)
        wheelTargets_.emplace_back(area, bar);
}

// True only while the host shows a visible screen other than this one. The placement code uses it
// to tell whether this screen lies over the host's page.
bool CustomUI::MainFrameShowsOther() const {
    PageHost* host = GetHost();
    if (!host)
        return false;
    UI* screen = host->GetScreen();
    return screen && screen != this && screen->IsVisible();
}

// Gives the bar a range that lets the whole screen pass through the visible area. Null ends page
// scrolling; calling it again with the same bar recomputes the range and returns to the start.
void CustomUI::SetPageScroll(VCScrollBar* control) {
    if (!control) {
        pageScrollCtrl_.reset();
        return;
    }
    int32_t width = 0, height = 0;
    GetWindowSize(width, height);
    int32_t area[4] = {0, 0, width, height};
    // A floating screen that is not modal scrolls within the host's page; any other uses the whole
    // window.
    if (GetHost() && IsFloating() && !modal_)
        GetHost()->GetPageRect(area, true);
    if (!pageScrollCtrl_) {
        pageScrollCtrl_ = std::make_unique<UI_ScrollCtrl>(this);
        pageScrollCtrl_->SetDeceleration(2.0f);
        pageScrollCtrl_->SetOverscroll(static_cast<int32_t>(0.2f * static_cast<float>(height)));
        control->position = control->min;
    }
    if (control->orientation == VCScrollBar::VERTICAL) {
        // The position is the screen's origin negated. For a page from y 100 to 700 and a screen
        // 900 high, min is -100 (top at the page's top) and max is 900 - 700 = 200 (bottom at the
        // page's bottom).
        control->min = -area[1];
        // Content shorter than the page would give a max below min; both are then equal and
        // nothing scrolls.
        control->max = std::max(-area[1], clientHeight_ - area[3]);
        control->position = -area[1];
    } else {
        control->min = -area[0];
        control->max = std::max(-area[0], clientWidth_ - area[2]);
        control->position = -area[0];
    }
    pageScrollCtrl_->SetTarget(control, false);
}

// ---- Control groups and opacity ----

void CustomUI::MoveGroup(int32_t groupId, int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        VisualComponent* control = controls_->GetObject(i)->GetComponent();
        if (control && control->groupId == groupId) {
            control->left += dx;
            control->top += dy;
            // The children's places are moved explicitly by the same distance, so that they stay
            // where they were within the control.
            control->MoveChildren(dx, dy);
        }
    }
}

void CustomUI::ShowGroup(int32_t groupId, bool show) {
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        VisualComponent* control = controls_->GetObject(i)->GetComponent();
        if (!control || control->groupId != groupId)
            continue;
        if (show)
            control->Show();
        else
            control->Hide();
    }
}

// Decided by the top edge alone: a control that starts exactly at y moves, while one that starts
// above and reaches past it stays.
void CustomUI::ShiftControlsBelow(int32_t y, int32_t dy) {
    for (int32_t i = 0; i < controls_->GetObjectCount(); ++i) {
        VisualComponent* control = controls_->GetObject(i)->GetComponent();
        if (control && control->top >= y) {
            control->top += dy;
            control->MoveChildren(0, dy);
        }
    }
}

void CustomUI::SetAlpha(float alpha) {
    controls_->SetOpacity(std::clamp(alpha, 0.0f, 1.0f));
}

// Changes the panel's height by delta, but not below minHeight, and moves what lies beneath along
// with it. The screen's client size and scroll range follow.
void CustomUI::ScrollBy(VisualComponent* panel, int32_t delta, int32_t minHeight) {
    if (!panel)
        return;
    // A panel 200 high with delta -150 and minHeight 100 would end at 50, so grow becomes 100 -
    // 200 = -100 instead.
    const int32_t grow = panel->height + delta < minHeight ? minHeight - panel->height : delta;
    // The old bottom edge is the dividing line, so this must run before the height changes. A
    // panel of height 0 counts as 1, or its own top would pass the test and it would move itself.
    ShiftControlsBelow(panel->top + std::max(panel->height, 1), grow);
    panel->height += grow;
    VisualComponent* anchor = bindings_.anchor ? bindings_.anchor->GetComponent() : nullptr;
    // The anchor grows separately only when it is another control; if the panel is the anchor, it
    // has already grown and its size is just read.
    if (anchor && anchor != panel) {
        anchor->height += grow;
        clientWidth_ = anchor->width;
        clientHeight_ = anchor->height;
    } else if (anchor) {
        clientWidth_ = anchor->width;
        clientHeight_ = anchor->height;
    } else {
        clientHeight_ += grow;
    }
    // The scroll range depends on clientHeight_, so it is set again for the new size, which also
    // returns the page to its start.
    if (pageScrollCtrl_ && pageScrollCtrl_->GetTarget())
        SetPageScroll(pageScrollCtrl_->GetTarget());
}

// ---- Animations ----

void CustomUI::SlideIn(int32_t horizontal, int32_t vertical, bool hideWhenDone, float speedFactor) {
    // The two codes work alike: 1 enters from the left or top, 2 leaves that way, 3 enters from
    // the right or bottom, 4 leaves that way. Any other value leaves that axis where it is.
    int32_t size[2] = {0, 0};
    GetWindowSize(size[0], size[1]);
    int32_t area[4] = {0, 0, 0, 0};
    FitDesignArea(area, size, fitToWidth_);
    int32_t W = size[0], H = size[1];
    // The offset is the display's full size when there is a display, otherwise the window's, so
    // the screen starts or ends a whole display away.
    if (ShapeDisplay* display = GetCurrentDisplay())
        display->GetSize(W, H);
    int32_t from[2] = {0, 0};
    GetPosition(from[0], from[1]);
    // Both ends start as the present position, which makes an axis without a code stand still and
    // lets a leaving slide begin where the screen is.
    int32_t to[2] = {from[0], from[1]};
    switch (horizontal) {
    case 1:
        // With the area starting at 0 and W = 800, the screen travels from -800 to 0.
        from[0] = area[0] - W;
        to[0] = area[0];
        break;
    case 2:
        to[0] = area[0] - W;
        break;
    case 3:
        from[0] = area[0] + W;
        to[0] = area[0];
        break;
    case 4:
        to[0] = area[0] + W;
        break;
    default:
        break;
    }
    switch (vertical) {
    case 1:
        from[1] = area[1] - H;
        to[1] = area[1];
        break;
    case 2:
        to[1] = area[1] - H;
        break;
    case 3:
        from[1] = area[1] + H;
        to[1] = area[1];
        break;
    case 4:
        to[1] = area[1] + H;
        break;
    default:
        break;
    }
    // The area's height sets the speed as soon as there is a vertical part, otherwise its width.
    // Larger areas thus move faster and take a similar time.
    const float distance = static_cast<float>(vertical != 0 ? area[3] - area[1] : area[2] - area[0]);
    UI_SlideCtrl* slide = GetSlideCtrl();
    slide->SetSpeeds(4.0f * distance * speedFactor, distance * speedFactor);
    slide->Slide(from, to);
    slide->SetHideWhenDone(hideWhenDone);
    // A step of zero time applies the starting place now, instead of showing the screen once more
    // where it was.
    slide->Update(0.0f);
}

void CustomUI::FadeIn(bool hideWhenDone) {
    UI_FadeCtrl* fade = GetFadeCtrl();
    fade->FadeIn();
    fade->SetHideWhenDone(hideWhenDone);
    fade->Update(0.0f);
    fadeState_ = 1;
}

// With hideWhenDone the end of the fade makes the screen invisible, which is the sign Update waits
// for to finish an animated close.
void CustomUI::FadeOut(bool hideWhenDone) {
    UI_FadeCtrl* fade = GetFadeCtrl();
    fade->FadeOut();
    fade->SetHideWhenDone(hideWhenDone);
    fade->Update(0.0f);
    fadeState_ = 2;
}

namespace {

// Depth first: a child's own children first, then the child is told (message boxes are not) and hidden.
void CloseChildrenOf(UI* screen) {
    // Works on a copy of the list, because hiding or notifying a child may add or remove entries
    // meanwhile.
    for (UI* child : screen->GetChildren()->Snapshot()) {
        // A CustomUI goes through its own CloseChildren, other screens are walked directly; both
        // ways lead back here, so the whole tree is covered.
        auto* custom = dynamic_cast<CustomUI*>(child);
        if (custom)
            custom->CloseChildren();
        else
            CloseChildrenOf(child);
        if (custom && std::string(child->GetClassName()) != "CMessageBoxUI")
            custom->OnParentClosing();
        child->SetVisible(false);
    }
}

}  // namespace

void CustomUI::CloseChildren() {
    CloseChildrenOf(this);
}

// Only starts the close: it notes the parent as next screen and begins to fade. Update does the
// rest once the screen has become invisible.
void CustomUI::CloseAnimated() {
    nextScreen_ = parent_;
    // The next screen may be destroyed while the fade runs. The weak token lets Update find that
    // out without touching the pointer.
    nextScreenLife_ = parent_ ? parent_->GetLifeToken() : std::weak_ptr<const UI*>();
    closeState_ = 2;
    FadeOut(true);
}

// Works like CloseAnimated with a chosen successor. Null is allowed; Update then turns to the
// host's home page if the screen floats.
void CustomUI::CloseAnimatedTo(UI* next) {
    nextScreen_ = next;
    nextScreenLife_ = next ? next->GetLifeToken() : std::weak_ptr<const UI*>();
    closeState_ = 1;
    FadeOut(true);
}

// Answers with the present position unless the screen floats over another one in the host's page;
// then the place follows from the page and vAlign_.
void CustomUI::GetHomePosition(int32_t& x, int32_t& y) const {
    GetPosition(x, y);
    if (!IsFloating() || !MainFrameShowsOther())
        return;
    int32_t page[4] = {0, 0, 0, 0};
    GetHost()->GetPageRect(page, true);
    // Centred across the page: from 100 to 900 with a width of 600 gives (100 + 900 - 600) / 2 =
    // 200.
    x = (page[0] + page[2] - clientWidth_) / 2;
    switch (vAlign_) {
    case kAlignEnd:
        y = page[3] - clientHeight_;
        break;
    case kAlignCentre:
        y = (page[1] + page[3] - clientHeight_) / 2;
        break;
    default:
        y = page[1];
        break;
    }
    // A screen taller than the page would start above it: aligned to the end, 700 - 900 gives
    // -200, which is raised to the page's top so that the beginning stays visible.
    y = std::max(y, page[1]);
}

void CustomUI::MoveHome() {
    int32_t width = 0, height = 0;
    GetWindowSize(width, height);
    if (IsFloating() && MainFrameShowsOther()) {
        int32_t page[4] = {0, 0, 0, 0};
        GetHost()->GetPageRect(page, true);
        // Always the top of the page, whatever vAlign_ says; GetHomePosition is the one that
        // respects the alignment.
        SetPosition((page[0] + page[2] - clientWidth_) / 2, page[1]);
    } else {
        // The design height is scaled to the window's width and what remains is split above and
        // below: a scaled height of 700 in a window of 800 gives y = 50.
        SetPosition(0, (height - kDesignHeight * width / kDesignWidth) / 2);
    }
}

void CustomUI::Update(float dt) {
    // A running slide, fade or scrolling animation moves the picture by itself: every one of its frames is
    // checked for drawing.
    const bool moving = (slideCtrl_ && slideCtrl_->IsRunning()) || (fadeCtrl_ && fadeCtrl_->IsRunning()) ||
                        (scrollCtrl_ && scrollCtrl_->IsAnimating()) ||
                        (pageScrollCtrl_ && pageScrollCtrl_->IsAnimating());
    // `moving` was taken before the controllers advance, so the frame in which an animation
    // arrives is requested too.
    if (moving && GetManager())
        GetManager()->RequestFrames();
    if (slideCtrl_)
        slideCtrl_->Update(dt);
    if (fadeCtrl_) {
        fadeCtrl_->Update(dt);
        // Full transparency marks the end of a fade out.
        if (fadeCtrl_->GetCurrent() == 0.0f)
            fadeState_ = 0;
    }
    // Scrolling and keyboard lift apply only while no animated close is under way, so they cannot
    // move a screen that is fading out.
    if (closeState_ == 0) {
        if (scrollCtrl_)
            scrollCtrl_->Update(dt);
        if (pageScrollCtrl_ && pageScrollCtrl_->GetTarget()) {
            pageScrollCtrl_->Update(dt);
            VCScrollBar* target = pageScrollCtrl_->GetTarget();
            int32_t x = 0, y = 0;
            GetPosition(x, y);
            // The page's position, negated, is the origin, and the higher of that and the
            // keyboard's lift wins: position 50 with a lift to -200 puts y at -200. Across a
            // horizontal page y is left alone.
            if (target->orientation == VCScrollBar::VERTICAL)
                SetPosition(x, std::min(-target->position, keyboardOffset_));
            else
                SetPosition(-target->position, y);
        }
        return;
    }
    // Still fading: the hand-over waits until the fade has hidden the screen.
    if (visible_)
        return;
    const int32_t state = closeState_;
    // Cleared before the next screen is activated, so that the hand-over happens once even if
    // activation leads back to this screen.
    closeState_ = 0;
    MoveHome();
    // An expired token turns the pointer into null before anything reads through it.
    UI* next = nextScreenLife_.expired() ? nullptr : nextScreen_;
    nextScreen_ = nullptr;
    nextScreenLife_.reset();
    if (next && !next->IsClosing()) {
        next->SetActive(true);
        if (auto* custom = dynamic_cast<CustomUI*>(next)) {
            // Returning to the parent fades in at 5, going to a chosen screen at the usual 2.
            custom->GetFadeCtrl()->SetSpeed(state == 1 ? 2.0f : 5.0f);
            custom->FadeIn(false);
        }
    } else if (IsFloating() && GetHost()) {
        GetHost()->ShowHomePage(false);
    }
}

// Only screens without an alignment are placed at the page's top here; aligned ones keep their
// position. The keyboard state is forgotten on activation and deactivation alike.
void CustomUI::OnActivate(bool active) {
    if (active && IsFloating() && MainFrameShowsOther() && vAlign_ == kAlignNone) {
        int32_t page[4] = {0, 0, 0, 0};
        GetHost()->GetPageRect(page, true);
        SetPosition((page[0] + page[2] - clientWidth_) / 2, page[1]);
    }
    keyboardOffset_ = kNoKeyboardOffset;
    followedEdit_ = nullptr;
}

void CustomUI::OnChildClosed(UI* child, int32_t result) {
    UI::OnChildClosed(child, result);
    // A lift from before the child opened no longer counts; with a page scroller, the next Update
    // places the page by its scroll position alone.
    keyboardOffset_ = kNoKeyboardOffset;
}

// ---- Messages ----

void CustomUI::GetPointerArea(int32_t rect[4]) const {
    // For a floating screen the whole page accepts a press, even beside the screen itself;
    // otherwise only the screen's own rectangle does.
    if (IsFloating() && GetHost()) {
        GetHost()->GetPageRect(rect, true);
        return;
    }
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + clientWidth_;
    rect[3] = y + clientHeight_;
}

void CustomUI::OnMessage(const UIMessage& message, bool* handled) {
    // The range test needs the handled message ids to lie between these two. `handled` is left as
    // it was for anything not taken.
    if (!visible_ || message.id < kMsgPointerDown || message.id > kMsgFocusChanged)
        return;
    switch (message.id) {
    case kMsgPointerDown:
    case kMsgPointerMove:
    case kMsgPointerUp: {
        UI_ScrollCtrl* page = pageScrollCtrl_.get();
        // Without an unlocked page scroller the pointer is left to others. p2 carries the address
        // of an x, y pair, so 0 must be ruled out before it is read.
        if (!page || page->IsLocked() || message.p1 != 0 || !enabled_ || message.p2 == 0)
            return;
        const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p2));
        // A list being dragged keeps the pointer: along the page's own axis always, across it once moved.
        UI_ScrollCtrl* list = scrollCtrl_.get();
        if (list && list->IsTracking()) {
            VCScrollBar* listBar = list->GetTarget();
            VCScrollBar* pageBar = page->GetTarget();
            const bool sameAxis = listBar && pageBar && listBar->orientation == pageBar->orientation;
            if (sameAxis || list->GetTravelled() > kDragThreshold)
                return;
        }
        bool took = false;
        if (message.id == kMsgPointerDown) {
            int32_t area[4] = {0, 0, 0, 0};
            GetPointerArea(area);
            // Only the press has to be inside. Moves and the release are followed anywhere once
            // tracking has begun, so a drag may leave the area.
            if (StrictlyInside(area, point[0], point[1])) {
                page->TouchDown(point[0], point[1]);
                took = true;
            }
        } else if (message.id == kMsgPointerMove) {
            if (page->IsTracking()) {
                page->TouchMove(point[0], point[1]);
                took = true;
            }
        } else {
            if (page->IsTracking()) {
                page->TouchUp(point[0], point[1]);
                took = true;
            }
            // The list also hears of the release, or it would go on tracking a pointer that is
            // already up.
            if (list && list->IsTracking())
                list->TouchUp(point[0], point[1]);
        }
        if (took) {
            *handled = page->GetTravelled() > kDragThreshold;
            // Up to the threshold the message stays unhandled, so a slightly shaky tap still
            // reaches the control beneath.
            if (*handled)
                Hook32();
        }
        return;
    }
    case kMsgWheel: {
        if (message.p1 == 0)
            return;
        const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
        const int64_t delta = static_cast<int64_t>(message.p2);
        // Hidden areas and bars are passed over, and the first area under the pointer takes the
        // wheel; those behind it get nothing.
        for (const auto& [area, bar] : wheelTargets_) {
            if (!bar->visible || !area->visible)
                continue;
            const int32_t rect[4] = {area->left, area->top, area->left + area->width, area->top + area->height};
            if (!StrictlyInside(rect, point[0], point[1]))
                continue;
            // A delta of 120 with a page size of 50 moves by -60, from position 200 to 140. The
            // result is cut to a whole number and held within the bar's range.
            const double moved = static_cast<double>(delta) / -100.0 * bar->pageSize + bar->position;
            bar->position = bar->Clamped(static_cast<int64_t>(std::trunc(moved)));
            *handled = true;
            return;
        }
        return;
    }
    case kMsgKeyboardShown: {
        if (!followedEdit_)
            return;
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        const int32_t keyboard = static_cast<int32_t>(static_cast<int64_t>(message.p2));
        const int32_t h = keyboard - height - GetAppViewOffsetY();
        // How far the field would reach below the keyboard's top. With keyboard 300, window 800
        // and no view offset, h is -500; a field at 450 with height 40 gives 490 - 500 + 80 = 70,
        // so a screen at 0 is lifted to -70. Zero or less needs no lift.
        const int32_t f = followedEdit_->top + followedEdit_->height + h + GetKeyboardLift();
        if (f > 0) {
            int32_t x = 0, y = 0;
            GetPosition(x, y);
            // Remembered at the first lift only; a further message while lifted would otherwise
            // store the raised place as the one to return to.
            if (keyboardOffset_ == kNoKeyboardOffset)
                liftedFromY_ = y;
            keyboardOffset_ = y - f;
            // With a page scroller Update applies the offset by itself, so a slide would compete
            // with it. Aligned and closing screens are not slid either.
            if (!pageScrollCtrl_ && vAlign_ == kAlignNone && closeState_ == 0) {
                UI_SlideCtrl* slide = GetSlideCtrl();
                slide->SetHideWhenDone(false);
                slide->SlideToY(keyboardOffset_);
            }
        }
        *handled = true;
        return;
    }
    case kMsgKeyboardHidden: {
        if (!followedEdit_)
            return;
        // Reported as a loss of focus without a new field, which runs the lowering code below. It
        // comes before the container drops its focus, while followedEdit_ still names the field.
        UI::SendMessage(kMsgFocusChanged, 0, reinterpret_cast<uintptr_t>(followedEdit_));
        if (VCContainer* container = controls_->GetContainer())
            container->SetFocus(nullptr);
        *handled = true;
        return;
    }
    case kMsgFocusChanged: {
        auto* gained = reinterpret_cast<VisualComponent*>(static_cast<uintptr_t>(message.p1));
        auto* lost = reinterpret_cast<VisualComponent*>(static_cast<uintptr_t>(message.p2));
        // When focus passes from one field straight to another, only the new one is noted and the
        // lift stays, so the screen does not drop and rise again.
        if (gained) {
            if (OwnsControl(gained)) {
                followedEdit_ = gained;
                *handled = true;
            }
            return;
        }
        if (!lost || !OwnsControl(lost))
            return;
        followedEdit_ = nullptr;
        int32_t x = 0, y = 0;
        GetPosition(x, y);
        // Any lift is undone, also one whose slide has already arrived (offset and origin then agree).
        if (!pageScrollCtrl_ && vAlign_ == kAlignNone && closeState_ == 0 && keyboardOffset_ != kNoKeyboardOffset &&
            keyboardOffset_ <= y) {
            // In the main frame's page the home place; elsewhere where the screen was before the lift (its
            // present origin would leave it lifted for good).
            int32_t homeX = 0, homeY = liftedFromY_;
            if (IsFloating() && MainFrameShowsOther())
                GetHomePosition(homeX, homeY);
            GetSlideCtrl()->SlideToY(homeY);
        }
        // Cleared after the test above, which needs it; with a page scroller this alone lowers the
        // page at the next Update.
        keyboardOffset_ = kNoKeyboardOffset;
        *handled = true;
        return;
    }
    default:
        return;
    }
}

bool CustomUI::RequireControls(const kit::Required& required) {
    // The result is kept as well as returned, so that later code can tell an incomplete layout.
    controlsComplete_ = kit::AllBound(*this, required);
    return controlsComplete_;
}

void CustomUI::ShowErrorCode(int32_t code) {
    if (IsSilentError(code))
        return;
    std::string message;
    std::string detail;
    GetText(message, code);
    // Text 16 is filled in with the code and goes in brackets behind the code's own text, giving
    // "message(detail)".
    GetText(detail, 16, code);
    ShowMessage(message + "(" + detail + ")", "error", 0, 0, true);
}

std::unique_ptr<CustomUI> CreateCustomUIByClassName(const char* className) {
    // Until the cast has succeeded `made` owns the screen, so one of another kind is destroyed on
    // return. Releasing it afterwards hands the object to the new pointer, leaving one owner.
    std::unique_ptr<UI> made = CreateUIByClassName(className);
    auto* screen = dynamic_cast<CustomUI*>(made.get());
    if (!screen)
        return nullptr;
    made.release();
    return std::unique_ptr<CustomUI>(screen);
}
