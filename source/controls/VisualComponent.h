// The base of every control: rectangle, state flags, hint, canvas, owned children and the listener's handlers.
#pragma once

#include "controls/VCCanvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VCContainer;
class VCPropertyTable;
class VisualComponent;

// The object whose member functions receive a control's events: a screen. Controls only hold and call it.
class VCListener {
public:
    virtual ~VCListener() = default;
};

// The arguments of one handler call; each slot fills the fields its event has (see VCHandlerSlot).
struct VCEventArgs {
    int32_t button = 0;                // 0 left, 1 right
    int32_t x = 0;                     // relative to the sender's left; drag: dx
    int32_t y = 0;                     // relative to the sender's top; drag: dy
    int32_t key = 0;                   // key down / up; wheel: the delta; item drawing: the item index
    const char* text = nullptr;        // typed UTF-8 text
    VisualComponent* target = nullptr; // end of drag: the drop target, or null
    const void* data = nullptr;        // control-specific: an item rectangle, a link, a value
};

// A member function of the listener's class, taking the sending control first. Screens bind their own
// members with VisualComponent::SetHandler.
using VCHandler = void (VCListener::*)(VisualComponent* sender, const VCEventArgs& args);

// The twenty handler slots, by index.
enum VCHandlerSlot : int32_t {
    kHandlerMouseMove = 0,     // x, y
    kHandlerMouseDown = 1,     // button, x, y
    kHandlerMouseUp = 2,       // button, x, y
    kHandlerKeyDown = 3,       // key
    kHandlerKeyUp = 4,         // key
    kHandlerChar = 5,          // text
    kHandlerMouseEnter = 6,
    kHandlerLostFocus = 7,     // the pointer left, or the keyboard focus was lost
    kHandlerClick = 8,
    kHandlerDoubleClick = 9,   // button, x, y
    kHandlerBeginDrag = 10,    // x, y before the move that started the drag
    kHandlerEndDrag = 11,      // target
    kHandlerDrag = 12,         // x = dx, y = dy
    kHandlerWheel = 13,        // key = delta
    kHandlerChange = 14,       // as the control fixes
    kHandlerPaint = 15,
    kHandlerPicture = 16,      // as the control fixes
    kHandlerItemDraw = 17,     // key = item index, data = int32[4] rectangle relative to the control
    kHandlerLink = 18,         // as the control fixes
    kHandlerLinkHover = 19,    // as the control fixes (also a list box's header drawing)
    kHandlerSlotCount = 20,
};

// Positions are absolute window pixels, also for children; handlers get coordinates relative to the sender.
// Fields are plain so that screens and controls read and write them directly.
class VisualComponent {
public:
    VisualComponent();
    // Deletes the children, then leaves the container.
    virtual ~VisualComponent();
    VisualComponent(const VisualComponent&) = delete;
    VisualComponent& operator=(const VisualComponent&) = delete;

    virtual void Show();
    // Also clears the container's focus when it is this control or inside it.
    virtual void Hide();
    // Passed on to every child; disabling clears the container's focus only when this control holds it.
    virtual void SetEnabled(bool value);
    // Asks the container to focus this control; nothing without a container.
    virtual void SetFocus();
    // The eleven base properties, each name preceded by `prefix`. Loading sets fields directly (no Show,
    // Hide or SetEnabled); absent names leave their fields alone.
    virtual void LoadProperties(VCPropertyTable& table, const std::string& prefix);
    virtual void SaveProperties(VCPropertyTable& table, const std::string& prefix);
    // The topmost visible and pickable descendant at (x, y), else this control when the point lies inside
    // its rectangle (edges included), else null. This control's own flags are the caller's to test.
    virtual VisualComponent* HitTest(int32_t x, int32_t y);
    // Once per frame from the container; the base updates the children.
    virtual void Update();
    // The base draws the visible children, each clipped to its own rectangle.
    virtual void Draw();
    // After the window was resized.
    virtual void OnResize();
    virtual void OnMouseMove(int32_t x, int32_t y);
    virtual void OnMouseDown(int32_t button, int32_t x, int32_t y);
    // A cancelled release reaches overrides but never the handler.
    virtual void OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled);
    virtual void OnKeyDown(int32_t key);
    virtual void OnKeyUp(int32_t key);
    virtual void OnChar(const char* text);
    virtual void OnMouseEnter();
    // The pointer left, or the keyboard focus was lost.
    virtual void OnLostFocus();
    virtual void OnClick();
    virtual void OnDoubleClick(int32_t button, int32_t x, int32_t y);
    // The drag goes on only while `dragging` stays set: clearing it here (or in the handler) refuses it.
    virtual void OnBeginDrag(int32_t x, int32_t y);
    virtual void OnEndDrag(VisualComponent* target);
    virtual void OnDrag(int32_t dx, int32_t dy);
    virtual void OnWheel(int32_t delta);
    // Joining and leaving a container; also sent to each direct child.
    virtual void OnAttach();
    virtual void OnDetach();

    // This control or, recursively, one of its descendants.
    bool Contains(const VisualComponent* other) const;
    // Takes ownership and appends (null is ignored); the child gets this control's container. Returns the child.
    VisualComponent* AddChild(std::unique_ptr<VisualComponent> child);
    // This control and every descendant take `owner` as their container, so deleting any control that can be
    // hovered or focused tells the container to drop its references.
    void TakeContainer(VCContainer* owner);
    // One level: the direct children move, grandchildren stay.
    void MoveChildren(int32_t dx, int32_t dy);
    // Z order within the container; nothing without one. A null or foreign reference means top or bottom.
    void BringToTop();
    void SendToBottom();
    void BringToFront(VisualComponent* reference);
    void SendToBack(VisualComponent* reference);

    // Binds a member function of the listener's class to a slot (null clears it).
    template <class Listener>
    void SetHandler(int32_t slot, void (Listener::*handler)(VisualComponent*, const VCEventArgs&)) {
        if (slot >= 0 && slot < kHandlerSlotCount)
            handlers[slot] = static_cast<VCHandler>(handler);
    }
    // Calls the slot's handler on the listener; nothing without either. Controls call it for their own
    // events (change, item drawing, links) and the container for paint.
    void CallHandler(int32_t slot, const VCEventArgs& args);
    bool HasHandler(int32_t slot) const;

    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t groupId = 0;
    bool draggable = false;
    bool pickable = true;
    bool showHint = false;
    std::string hint;
    VCCanvas canvas;
    VCListener* listener = nullptr;  // not owned
    VCHandler handlers[kHandlerSlotCount] = {};
    bool visible = true;
    bool hot = false;
    bool pressed = false;
    bool dragging = false;
    bool enabled = true;
    bool entered = false;
    bool focused = false;
    bool focusable = false;
    VCContainer* container = nullptr;  // not owned
    int32_t stackingKey = 0;           // smaller keys are nearer the top of the container
    std::vector<std::unique_ptr<VisualComponent>> children;  // drawn first to last
};
