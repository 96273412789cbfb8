// What every screen uses: its class line (SCREEN_CLASS, or PANEL_CLASS for a stock page's panel), registration by
// class name, its controls found and bound by name and type (one by one or as an indexed family), its anchor, the
// controls it requires and opening only when it has them, stretching controls down, countdowns, template controls
// drawn at each row's place and put back, closing with a result, showing and hiding controls and the text-table error
// box.
#pragma once

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "ui/UI.h"
#include "ui/UIList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CustomUI;
class VCHTMLViewer;
class VCLabel;

// The one line at the top of a concrete screen's class body: its class name, its factory and its layout file
// (the class name in lower case plus ".xml"). Leaves the class body public.
#define SCREEN_CLASS(Class)                                                                          \
public:                                                                                              \
    const char* GetClassName() const override { return #Class; }                                     \
    std::unique_ptr<UI> New() const override { return std::make_unique<Class>(); }                   \
    std::string GetLayoutName() const override { return kit::LayoutNameOf(#Class); }

// The same for a screen whose layout file is not named after its class.
#define SCREEN_CLASS_WITH_LAYOUT(Class, layout)                                                      \
public:                                                                                              \
    const char* GetClassName() const override { return #Class; }                                     \
    std::unique_ptr<UI> New() const override { return std::make_unique<Class>(); }                   \
    std::string GetLayoutName() const override { return layout; }

// The class line of a stock page's panel: as SCREEN_CLASS, and its factory makes the panel on the same
// selected-stock model, which the class holds as `selected` (a member or an accessor).
#define PANEL_CLASS(Class, selected)                                                                 \
public:                                                                                              \
    const char* GetClassName() const override { return #Class; }                                     \
    std::unique_ptr<UI> New() const override { return std::make_unique<Class>(selected); }           \
    std::string GetLayoutName() const override { return kit::LayoutNameOf(#Class); }

namespace kit {

// "ViewBlockUI" -> "viewblockui.xml".
std::string LayoutNameOf(const char* className);

// Registers the screen class under its class name, so CreateUIByClassName makes it. An area's registration
// file holds one such line per screen.
template <class Screen>
void RegisterScreen() {
    RegisterUIPrototype(std::make_unique<Screen>());
}

// The control of that name in the screen's layout as the asked type, or null when missing or of another type.
template <class Control = VisualComponent>
Control* Find(const UI* screen, const std::string& name) {
    if (!screen || !screen->GetControls())
        return nullptr;
    VCPropertyTable* table = screen->GetControls()->FindObject(name);
    return table ? dynamic_cast<Control*>(table->GetComponent()) : nullptr;
}

// As Find, and the screen becomes the control's listener (its handlers are the screen's members).
template <class Control = VisualComponent>
Control* Bind(UI* screen, const std::string& name) {
    Control* control = Find<Control>(screen, name);
    if (control)
        control->listener = screen;
    return control;
}

// A member of the screen (or of one of its bases) that handles a control's event.
template <class Listener>
using Handler = void (Listener::*)(VisualComponent* sender, const VCEventArgs& args);

// Makes the screen the control's listener and sets its handler in the slot; nothing for a null control.
template <class Listener, class Screen>
void BindHandler(VisualComponent* control, Screen* screen, Handler<Listener> handler,
                 int32_t slot = kHandlerClick) {
    static_assert(std::is_base_of_v<Listener, Screen>, "the handler must be a member of the screen");
    if (!control)
        return;
    control->listener = screen;
    control->SetHandler(slot, handler);
}

// Finds the control by name and type and sets the screen's handler on it, in one line; null when missing.
template <class Control = VisualComponent, class Listener, class Screen>
Control* Bind(Screen* screen, const std::string& name, Handler<Listener> handler,
              int32_t slot = kHandlerClick) {
    Control* control = Find<Control>(screen, name);
    BindHandler(control, screen, handler, slot);
    return control;
}

// Binds "<stem>0", "<stem>1", ... into an indexed family of controls; a missing one stays null.
// The place of `control` in a family of controls, or -1; a null control is none of them.
template <class Family>
int32_t IndexIn(const Family& family, const VisualComponent* control) {
    if (!control)
        return -1;
    for (size_t k = 0; k < std::size(family); ++k)
        if (family[k] == control)
            return static_cast<int32_t>(k);
    return -1;
}

template <class Control, size_t N>
void BindFamily(UI* screen, std::array<Control*, N>& controls, const char* stem) {
    for (size_t i = 0; i < N; ++i)
        controls[i] = Bind<Control>(screen, stem + std::to_string(i));
}

// The same with the screen's handler set on each member of the family.
template <class Control, size_t N, class Listener, class Screen>
void BindFamily(Screen* screen, std::array<Control*, N>& controls, const char* stem,
                Handler<Listener> handler, int32_t slot = kHandlerClick) {
    for (size_t i = 0; i < N; ++i)
        controls[i] = Bind<Control>(screen, stem + std::to_string(i), handler, slot);
}

// Stores the result and hides the screen; a modal screen's owner hears of it through OnChildClosed.
inline void Finish(UI* screen, int32_t result) {
    screen->SetResult(result);
    screen->SetVisible(false);
}

// Shows or hides a control; nothing for a null one (a layout may lack it).
inline void Show(VisualComponent* control, bool show) {
    if (!control)
        return;
    if (show)
        control->Show();
    else
        control->Hide();
}

// Shows or hides each control of an indexed family, or of a list; null ones are passed over.
template <class Controls>
void ShowAll(const Controls& controls, bool show) {
    for (VisualComponent* control : controls)
        Show(control, show);
}
inline void ShowAll(std::initializer_list<VisualComponent*> controls, bool show) {
    ShowAll<std::initializer_list<VisualComponent*>>(controls, show);
}

// The control hidden, for bindings whose layouts show them only on demand; nothing for a null one.
template <class Control>
Control* Hidden(Control* control) {
    Show(control, false);
    return control;
}

// Makes the named control's rectangle the screen's anchor point and client size (its place and size are the
// layout's BgPanel's, not those of a whole-window base panel); nothing without bindings or such a control.
void AnchorTo(UI* screen, UIBindings* bindings, const std::string& name = "BgPanel");

// ---- Controls a screen uses unchecked ----

// Such a control under its layout name, as bound (null when the layout lacks it).
using Required = std::vector<std::pair<std::string, const void*>>;

// Appends "<stem>0", "<stem>1", ... for the controls of an indexed family.
template <class Controls>
void RequireAll(Required& required, const char* stem, const Controls& controls) {
    for (size_t i = 0; i < controls.size(); ++i)
        required.emplace_back(std::string(stem) + std::to_string(i), controls[i]);
}

// True when every required control is bound; names each missing one on standard error.
bool AllBound(const CustomUI& screen, const Required& required);

// Opens the screen as its base does, then closes it again when its layout lacked a control it uses unchecked
// (CustomUI::ControlsComplete, read after opening has bound the layout).
bool OpenWhenComplete(CustomUI& screen, bool activate);
// The same with a flag of the screen's own.
bool OpenWhenComplete(CustomUI& screen, bool activate, const bool& complete);

// Stretches the background over the rectangle the frame asked for (the layout's own size stays without one)
// and moves the screen's origin to the top left, where the frame places it.
void FillRequestedRect(UI& screen, VisualComponent* bgPanel);

// A screen that stands at the window's left edge: moved off it, it goes back with its controls' offset.
void KeepAtLeftEdge(UI& screen);

// Each control's height brought down to `bottom` (none for a control whose top lies below it), for a family
// or a list; null ones are passed over.
template <class Controls>
void StretchDownTo(int32_t bottom, const Controls& controls) {
    for (VisualComponent* control : controls) {
        if (control)
            control->height = std::max(0, bottom - control->top);
    }
}
inline void StretchDownTo(int32_t bottom, std::initializer_list<VisualComponent*> controls) {
    StretchDownTo<std::initializer_list<VisualComponent*>>(bottom, controls);
}

// ---- Timing ----

// Runs a countdown down by `dt`; true in the frame it runs out. A countdown at 0 or below is idle.
bool RunsOut(float& countdown, float dt);
// Whether the screen's window is on its live beat (UIManager::IsLiveBeat), when live figures are shown; a
// screen without a window shows them at once.
bool OnLiveBeat(const UI& screen);

// ---- Template rows ----

// A borrowed control's rectangle, moved for one drawing and put back however the drawing ends: screens draw
// one template control at each row's offset. Nothing for a null control.
class Placed {
public:
    explicit Placed(VisualComponent* control)
        : control_(control),
          left_(control ? control->left : 0),
          top_(control ? control->top : 0),
          width_(control ? control->width : 0),
          height_(control ? control->height : 0) {}
    // Remembers the rectangle, then moves the control to (left, top).
    Placed(VisualComponent* control, int32_t left, int32_t top) : Placed(control) {
        if (!control_)
            return;
        control_->left = left;
        control_->top = top;
    }
    ~Placed() {
        if (!control_)
            return;
        control_->left = left_;
        control_->top = top_;
        control_->width = width_;
        control_->height = height_;
    }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

private:
    VisualComponent* control_;
    int32_t left_, top_, width_, height_;
};

// The control drawn once at (left, top), then put back; nothing for a null control.
void DrawPlaced(VisualComponent* control, int32_t left, int32_t top);
// The same cut at the control's own edges; the clip is the display's, so it is turned off again after.
void DrawPlacedClipped(VisualComponent* control, int32_t left, int32_t top);
// A label reused for every text of its kind drawn so with `text`, then emptied again so that the container's
// own pass draws nothing of it.
void DrawPlacedText(VCLabel* label, const std::string& text, int32_t left, int32_t top);
// The label drawn once at (left, top) with `text` as its caption, which it keeps; nothing for a null label.
void DrawPlacedCaption(VCLabel* label, const std::string& text, int32_t left, int32_t top);
// The viewer emptied: no source and nothing laid out. Nothing for a null viewer.
void ClearViewer(VCHTMLViewer* viewer);
// The control drawn once moved by (dx, dy) and cut at the edges of `clip` (the list its row scrolls in), then
// put back; nothing when either is null. The clip stays set: each control of the row sets its own.
void DrawClipped(VisualComponent* control, const VisualComponent* clip, int32_t dx, int32_t dy);
// The same cut at a window rectangle (left, top, right, bottom).
void DrawClipped(VisualComponent* control, const int32_t clip[4], int32_t dx, int32_t dy);
// The control drawn once over the whole of `area`, then put back; nothing when either is null.
void DrawOver(VisualComponent* control, const VisualComponent* area);
// A light text drawn across a bar (left, top, right, bottom, as `area` is), which it must read on: `draw` is
// called with each part of `area` as a clip and whether that part is the bar's, where the caller draws the
// text in a dark colour; with no bar (right not past left) it is called once with no clip.
void DrawAcrossBar(const int32_t area[4], const int32_t bar[4],
                   const std::function<void(const int32_t* clip, bool onBar)>& draw);

// The text of the text table's id in the screen's error box (titled "err").
void ShowTextError(UI* screen, int32_t textId);

// The control's picture element (image, source rectangle, drawing attributes), or null for a control without.
VCImage* PictureOf(VisualComponent* control);
// Copies one control's picture element to another; nothing when either has none.
void CopyPicture(VisualComponent* to, VisualComponent* from);

// Key codes of the key-down message the dialogs handle.
inline constexpr int32_t kKeyEnter = 13;
inline constexpr int32_t kKeyUp = 38;
inline constexpr int32_t kKeyDown = 40;

}  // namespace kit
