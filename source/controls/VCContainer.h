// The window's controls in z order: input routing (hover, press, capture, focus, drag), drawing and hints.
#pragma once

#include "controls/VCCanvas.h"
#include "controls/StdTimer.h"
#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class VCBitPanel;
class VisualComponent;

// Input and drawing run on one thread (never at the same time); only the component list is locked, so a
// layout list can add or remove a whole screen while no hit test or frame copy sees half of it.
// The list holds controls without owning them: their layout objects own them and each control leaves the
// container when it is deleted. The container owns only its desktop and pointer panels.
class VCContainer {
public:
    using HintTextCallback = std::function<void(VisualComponent* control, std::string* text, int32_t* width,
                                                int32_t* height)>;
    using HintPaintCallback = std::function<void(int32_t pointerX, int32_t pointerY, int32_t rightX)>;
    using ControlCallback = std::function<void(VisualComponent* control)>;
    using SoundCallback = std::function<void(const std::string& soundFile)>;

    // Creates, adds, disables and hides the desktop panel and then the pointer panel.
    VCContainer();
    // Detaches every control still in the list without deleting it; deletes the two panels.
    ~VCContainer();
    VCContainer(const VCContainer&) = delete;
    VCContainer& operator=(const VCContainer&) = delete;

    // Joins the control on top of the others (leaving its previous container first, so adding again brings
    // it to the top).
    void Add(VisualComponent* control);
    // True when the control was in the list. Clears every reference the container holds to it or its children;
    // a control of another container is left alone.
    bool Remove(VisualComponent* control);
    // The topmost hit among visible, pickable controls, or null.
    VisualComponent* HitTest(int32_t x, int32_t y);
    // Null, or a control that cannot take the focus, clears it.
    void SetFocus(VisualComponent* control);

    // Buttons: 0 left, 1 right. Positions in window pixels.
    void OnButtonDown(int32_t button, int32_t x, int32_t y);
    void OnButtonUp(int32_t button, int32_t x, int32_t y);
    void OnDoubleClick(int32_t button, int32_t x, int32_t y);
    void OnPointerMove(int32_t x, int32_t y);
    // 32 (space) and 13 (Enter) click the focused control; other codes pass through.
    void OnKeyDown(int32_t key);
    void OnKeyUp(int32_t key);
    void OnChar(const char* text);
    void OnWheel(int32_t delta);
    // A screen consumed the button release: the press ends without a handler call.
    void CancelPress();
    // Once per frame: updates and draws every control bottom to top, then the pointer panel and the hint.
    void Draw();
    // Moves `control` directly above (or, toBack, below) `reference`, or to the very top or bottom when the
    // reference is null or not in the list.
    void ZOrder(VisualComponent* control, VisualComponent* reference, bool toBack);
    // A control of the list is or contains it.
    bool ContainsComponent(const VisualComponent* control);
    void GetPointer(int32_t* x, int32_t* y) const;

    // The controls set and clear the capture themselves (an edit while selecting with the pointer).
    void SetCapture(VisualComponent* control) { capture_ = control; }
    VisualComponent* GetCapture() const { return capture_; }
    VisualComponent* GetHovered() const { return hovered_; }
    VisualComponent* GetFocused() const { return focused_; }
    VisualComponent* GetPressed() const { return pressed_; }
    VCBitPanel* GetDesktopPanel() const { return desktopPanel_.get(); }
    VCBitPanel* GetPointerPanel() const { return pointerPanel_.get(); }
    VCCanvas* GetDesktopCanvas() const { return desktopCanvas_; }
    // The recursive lock of the list; layout lists hold it around a whole add or remove loop.
    RefMutex* GetMutex() const { return lock_.Get(); }
    // A copy of the list, top first.
    std::vector<VisualComponent*> GetComponents();
    // The hint delay timer, so a test can drive it with its own clock.
    stdtimer::SingleShot<bool>& GetHintTimer() { return hintTimer_; }

    VCColor hintBackground{0.95f, 0.95f, 0.75f, 1.0f};
    VCFontStyle hintFont;
    float hintDelay = 0.3f;  // seconds on a control before its hint shows
    HintTextCallback hintTextCallback;
    HintPaintCallback hintPaintCallback;  // when set it replaces the built-in hint drawing
    ControlCallback focusCallback;        // the newly focused control, or null when the focus was cleared
    ControlCallback caretCallback;        // an edit's caret moved while it has the focus
    SoundCallback soundCallback;

private:
    // The hover update: recomputes the control under the pointer and sends enter and leave.
    void UpdateHover();
    // The capture, else the pressed control (which becomes the hovered one); null when neither.
    VisualComponent* CaptureOrPressed();
    // Whether `control` is still in the list or inside a control of it. After a call that may delete
    // controls, a pointer is only used again once this says so; cheap while nothing has been removed.
    bool IsLive(const VisualComponent* control, uint64_t removalsBefore);
    // In the list itself (not only inside a listed control).
    bool IsListed(const VisualComponent* control);
    void DrawHint();

    std::unique_ptr<VCBitPanel> desktopPanel_;
    std::unique_ptr<VCBitPanel> pointerPanel_;
    std::list<VisualComponent*> components_;  // front is the top; not owned (except the two panels)
    stdtimer::SingleShot<bool> hintTimer_;
    VisualComponent* hovered_ = nullptr;
    VisualComponent* focused_ = nullptr;
    VisualComponent* pressed_ = nullptr;
    VisualComponent* capture_ = nullptr;
    // Known from the start, so the first move's delta is measured from a defined point.
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    VCCanvas* desktopCanvas_ = nullptr;  // the desktop panel's
    RefPtr<RefMutex> lock_;
    uint64_t removals_ = 0;  // counts leaving controls, so pointers held across a call can be re-checked
};
