// What every screen uses: its class line (SCREEN_CLASS), registration by class name, its controls found and
// bound by name and type, closing with a result, showing and hiding controls and the text-table error box.
#pragma once

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"
#include "ui/UI.h"
#include "ui/UIList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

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

// Moves a control's rectangle for one drawing and puts it back, however the drawing ends: the screens draw a
// borrowed control at each row's offset. Nothing for a null control.
class Placed {
public:
    explicit Placed(VisualComponent* control)
        : control_(control),
          left_(control ? control->left : 0),
          top_(control ? control->top : 0),
          height_(control ? control->height : 0) {}
    ~Placed() {
        if (!control_)
            return;
        control_->left = left_;
        control_->top = top_;
        control_->height = height_;
    }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

private:
    VisualComponent* control_;
    int32_t left_, top_, height_;
};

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
