// The control base: hit testing, handler dispatch, focus on hide and disable, children and base properties.
#include "controls/VisualComponent.h"

#include "support/EventRecorder.h"
#include "controls/VCContainer.h"
#include "controls/VCPropertyTable.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;

// Builds a control from its left and top edges and its size. The test owns the result; it can be
// moved into AddChild, which takes it over and returns a plain pointer to it.
std::unique_ptr<VisualComponent> MakeControl(int32_t left, int32_t top, int32_t width, int32_t height) {
    auto control = std::make_unique<VisualComponent>();
    control->left = left;
    control->top = top;
    control->width = width;
    control->height = height;
    return control;
}

// A control that takes the keyboard focus, as edits do.
std::unique_ptr<VisualComponent> MakeFocusable(int32_t left, int32_t top, int32_t width, int32_t height) {
    auto control = MakeControl(left, top, width, height);
    control->focusable = true;
    return control;
}

// Both far edges count as inside, so a control of width 30 answers at 31 different x positions.
TEST(VisualComponentTest, HitTestIncludesRightAndBottomEdges) {
    auto control = MakeControl(10, 20, 30, 40);
    // The right edge is 10 + 30 = 40 and the bottom edge 20 + 40 = 60. The point (40, 60)
    // therefore hits, while 41 or 61 misses by one, as do 9 and 19 on the near sides.
    const struct {
        int32_t x, y;
        bool hit;
    } cases[] = {{40, 60, true}, {10, 20, true}, {25, 40, true},  {41, 60, false},
                 {40, 61, false}, {9, 20, false}, {10, 19, false}};
    for (const auto& c : cases)
        EXPECT_EQ(control->HitTest(c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
}

// Walks one point through the whole fallback order: top child, lower child, the parent itself,
// nothing. Hiding a child and making it unpickable both take it out of the search, but neither
// removes it from the parent.
TEST(VisualComponentTest, HitTestPrefersTheLastVisiblePickableChild) {
    auto parent = MakeControl(0, 0, 100, 100);
    VisualComponent* first = parent->AddChild(MakeControl(10, 10, 50, 50));
    VisualComponent* second = parent->AddChild(MakeControl(30, 30, 50, 50));
    // (40, 40) lies in both children, which span 10 to 60 and 30 to 80. (15, 15) lies in the first
    // only.
    EXPECT_EQ(parent->HitTest(40, 40), second);  // later children are on top
    EXPECT_EQ(parent->HitTest(15, 15), first);

    second->visible = false;
    EXPECT_EQ(parent->HitTest(40, 40), first);
    first->pickable = false;
    EXPECT_EQ(parent->HitTest(40, 40), parent.get());  // falls through to the parent's own rectangle
    // 101 is one past the parent's right edge of 0 + 100, so the parent cannot answer for itself
    // either.
    EXPECT_EQ(parent->HitTest(101, 40), nullptr);
}

TEST(VisualComponentTest, HandlersReceiveTheSenderAndTheirArguments) {
    auto control = MakeControl(0, 0, 10, 10);
    EventRecorder recorder;
    recorder.Listen(*control);
    std::vector<VisualComponent*> senders;
    // The log holds text only, so the sender pointers are gathered separately while the events run
    // and compared at the end.
    recorder.onCall = [&](int, VisualComponent* sender, const VCEventArgs&) { senders.push_back(sender); };
    VisualComponent target;

    control->OnMouseMove(1, 2);
    control->OnMouseDown(1, 3, 4);
    control->OnMouseUp(0, 5, 6, false);
    control->OnKeyDown(65);
    control->OnKeyUp(66);
    // The three bytes are one UTF-8 character. It arrives as one string in one event, not as three
    // events.
    control->OnChar("\xe4\xb8\xad");
    control->OnMouseEnter();
    control->OnLostFocus();
    control->OnClick();
    control->OnDoubleClick(1, 7, 8);
    control->OnBeginDrag(9, 10);
    // The control under the drop is an argument and not the sender: the sender stays the dragged
    // control, and a drop on nothing passes null, which the log shows as "none".
    control->OnEndDrag(&target);
    control->OnEndDrag(nullptr);
    control->OnDrag(-3, 4);
    control->OnWheel(-120);
    // A single comparison checks the order of the events, their arguments and that each call above
    // produced exactly one entry.
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"c move 1 2", "c down 1 3 4", "c up 0 5 6", "c keydown 65",
                                        "c keyup 66", "c char \xe4\xb8\xad", "c enter", "c leave", "c click",
                                        "c dblclick 1 7 8", "c begindrag 9 10", "c enddrag c",
                                        "c enddrag none", "c drag -3 4", "c wheel -120"}));
    for (VisualComponent* sender : senders)
        EXPECT_EQ(sender, control.get());
}

// A control whose own override sees every release, cancelled or not.
class ReleaseCounter : public VisualComponent {
public:
    int releases = 0;
    // Counts before forwarding to the base, because the base method is what calls the bound
    // handler. An override that did not forward would leave the listener without any release
    // event.
    void OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) override {
        ++releases;
        VisualComponent::OnMouseUp(button, x, y, cancelled);
    }
};

// The filter for cancelled releases sits in the base OnMouseUp, behind the virtual call. A
// subclass can thus end its own pressed state on a cancelled release, while the listener hears
// nothing of it.
TEST(VisualComponentTest, CancelledReleaseReachesOverridesButNoHandler) {
    ReleaseCounter control;
    EventRecorder recorder;
    recorder.Listen(control);
    control.OnMouseUp(0, 1, 1, true);
    EXPECT_EQ(control.releases, 1);
    EXPECT_TRUE(recorder.log.empty());
    control.OnMouseUp(0, 1, 1, false);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"c up 0 1 1"});
}

// Three ways for an event or a binding to have no effect: no listener, an empty slot, and a slot
// number out of range. The listener is put back before the click slot is cleared, so that each
// case is tried on its own.
TEST(VisualComponentTest, WithoutListenerOrHandlerEventsAreIgnored) {
    auto control = MakeControl(0, 0, 10, 10);
    EventRecorder recorder;
    recorder.Listen(*control);
    // Only the listener goes away here; the handler slots stay filled. That is why the mouse move
    // at the end still reaches its handler once the listener is back.
    control->listener = nullptr;
    control->OnClick();
    control->listener = &recorder;
    // The template argument has to be written out, since a null pointer gives the compiler nothing
    // to deduce the listener class from.
    control->SetHandler<EventRecorder>(kHandlerClick, nullptr);
    control->OnClick();
    control->SetHandler(99, &EventRecorder::On<0>);  // outside the slots: ignored
    // Also shows that the ignored slot number left the mouse move slot as it was.
    control->OnMouseMove(1, 1);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"c move 1 1"});
}

// The focus belongs to a descendant and not to the hidden panel, so Hide has to look further than
// the panel itself.
TEST(VisualComponentTest, HidingAPanelClearsTheFocusOfItsChild) {
    VCContainer container;
    std::vector<VisualComponent*> focusReports;
    container.focusCallback = [&](VisualComponent* control) { focusReports.push_back(control); };
    // The test keeps ownership and hands the container a plain pointer. The panel is declared
    // after the container, so it is destroyed first, while the container still exists.
    auto panel = MakeControl(0, 0, 200, 200);
    VisualComponent* edit = panel->AddChild(MakeFocusable(10, 10, 50, 20));
    EventRecorder recorder;
    recorder.Listen(*edit);
    // Only the panel is added. The edit belongs to the container through its parent and can take
    // the focus without being added itself.
    container.Add(panel.get());
    container.SetFocus(edit);
    ASSERT_EQ(container.GetFocused(), edit);
    EXPECT_TRUE(edit->focused);

    panel->Hide();
    EXPECT_EQ(container.GetFocused(), nullptr);
    EXPECT_FALSE(edit->focused);
    // Taking the focus adds nothing to this log. Losing it adds one "c leave", the entry that
    // OnLostFocus produces.
    EXPECT_EQ(recorder.log, std::vector<std::string>{"c leave"});
    // The callback reports both changes: first the control that gained the focus, then null when
    // it is dropped with no successor.
    EXPECT_EQ(focusReports, (std::vector<VisualComponent*>{edit, nullptr}));
}

// Disabling passes down to every child, and each child compares itself with the focus: a disabled edit
// never keeps the keyboard focus, whichever ancestor was disabled.
TEST(VisualComponentTest, DisablingAPanelDisablesItsChildrenAndDropsTheirFocus) {
    VCContainer container;
    auto panel = MakeControl(0, 0, 200, 200);
    VisualComponent* edit = panel->AddChild(MakeFocusable(10, 10, 50, 20));
    VisualComponent* other = panel->AddChild(MakeFocusable(10, 40, 50, 20));
    container.Add(panel.get());
    // The second child gets the focus, so the test fails if only the first child is looked at.
    container.SetFocus(other);
    panel->SetEnabled(false);
    EXPECT_FALSE(edit->enabled);
    EXPECT_FALSE(other->enabled);
    EXPECT_EQ(container.GetFocused(), nullptr);
    container.SetFocus(edit);  // a disabled control cannot take it
    EXPECT_EQ(container.GetFocused(), nullptr);
    // Enabling passes down to the children in the same way, so the edit accepts the focus again
    // without being enabled by itself.
    panel->SetEnabled(true);
    EXPECT_TRUE(edit->enabled);
    container.SetFocus(edit);
    EXPECT_EQ(container.GetFocused(), edit);
}

// The counterpart of the panel test: no ancestor takes part, the control drops its own focus.
TEST(VisualComponentTest, DisablingTheFocusedControlItselfClearsTheFocus) {
    VCContainer container;
    auto edit = MakeFocusable(0, 0, 10, 10);
    container.Add(edit.get());
    // The control asks for the focus itself, which works only once Add has tied it to the
    // container.
    edit->SetFocus();
    ASSERT_EQ(container.GetFocused(), edit.get());
    edit->SetEnabled(false);
    EXPECT_EQ(container.GetFocused(), nullptr);
}

// Positions are absolute and not relative to the parent, so moving a parent's children leaves the
// grandchildren behind. Code that moves a whole tree has to call this for each level.
TEST(VisualComponentTest, MoveChildrenMovesOneLevelOnly) {
    auto parent = MakeControl(0, 0, 100, 100);
    VisualComponent* child = parent->AddChild(MakeControl(10, 10, 20, 20));
    VisualComponent* grandchild = child->AddChild(MakeControl(12, 12, 5, 5));
    // The child goes from (10, 10) to (10 + 5, 10 - 3) = (15, 7). The grandchild stays at (12,
    // 12), and the parent does not move either.
    parent->MoveChildren(5, -3);
    EXPECT_EQ(child->left, 15);
    EXPECT_EQ(child->top, 7);
    EXPECT_EQ(grandchild->left, 12);
    EXPECT_EQ(grandchild->top, 12);
    EXPECT_EQ(parent->left, 0);
    // A null child is refused: the call returns null and stores nothing, so the list of children
    // still has one entry and no holes.
    EXPECT_EQ(parent->AddChild(nullptr), nullptr);
    EXPECT_EQ(parent->children.size(), 1u);
}

// A control contains itself and everything below it at any depth. The relation runs one way, so a
// child does not contain its parent, and null is contained nowhere.
TEST(VisualComponentTest, ContainsFindsDescendantsOnly) {
    auto parent = MakeControl(0, 0, 100, 100);
    VisualComponent* child = parent->AddChild(MakeControl(0, 0, 10, 10));
    VisualComponent* grandchild = child->AddChild(MakeControl(0, 0, 5, 5));
    VisualComponent stranger;
    EXPECT_TRUE(parent->Contains(parent.get()));
    EXPECT_TRUE(parent->Contains(grandchild));
    EXPECT_FALSE(child->Contains(parent.get()));
    EXPECT_FALSE(parent->Contains(&stranger));
    EXPECT_FALSE(parent->Contains(nullptr));
}

// The clip rectangle is state of the display that outlives the call, so Draw has to put back what
// it found or whatever is drawn next would be cut to the last child.
TEST(VisualComponentTest, DrawClipsEachVisibleChildToItsRectangleAndRestoresTheClip) {
    RecordingDisplay display;
    SetCurrentDisplay(&display);
    // The children's positions are absolute: the one at x 110 is clipped at 110, not at 100 + 110.
    auto parent = MakeControl(100, 50, 300, 200);
    parent->AddChild(MakeControl(110, 60, 40, 30));
    parent->AddChild(MakeControl(200, 100, 10, 10))->visible = false;
    parent->AddChild(MakeControl(150, 70, 20, 25));
    // The clip is given as left, top, right, bottom, unlike the controls, which hold a width and a
    // height.
    const int32_t outer[4] = {5, 6, 700, 500};
    display.SetClipRect(outer);
    // Drops the call that set the outer clip, so only the calls made by Draw are counted.
    display.ClearCalls();

    parent->Draw();
    // Three calls: one for each of the two visible children and one to restore. The hidden child
    // sets no clip, and neither does the parent for itself.
    const auto clips = display.CallsNamed("SetClipRect");
    ASSERT_EQ(clips.size(), 3u);
    // Left and top plus size: 110 + 40 = 150 and 60 + 30 = 90.
    EXPECT_EQ(clips[0].args, (std::vector<int32_t>{110, 60, 150, 90}));
    EXPECT_EQ(clips[1].args, (std::vector<int32_t>{150, 70, 170, 95}));
    EXPECT_EQ(clips[2].args, (std::vector<int32_t>{5, 6, 700, 500}));
    SetCurrentDisplay(nullptr);
}

// The prefix lets a table hold the base properties of an inner control under names of their own.
// Saving and loading must use the same prefix.
TEST(VisualComponentTest, BasePropertiesRoundTripWithAPrefix) {
    auto source = MakeControl(11, 22, 33, 44);
    // The five numbers all differ, so two properties swapped on the way out or back would show.
    source->groupId = 7;
    source->enabled = false;
    source->visible = false;
    source->draggable = true;
    source->pickable = false;
    source->showHint = true;
    source->hint = "Buy at limit";
    // The cast makes the null a component pointer; a bare nullptr could also stand for the owning
    // pointer that this constructor accepts elsewhere. The table serves as plain storage here,
    // with no list and no component.
    VCPropertyTable table(nullptr, static_cast<VisualComponent*>(nullptr), kClassPanel, "x");
    source->SaveProperties(table, "Inner");

    std::vector<std::string> names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    // ClassType and Name carry no prefix. The eleven base properties follow in the order in which
    // they are saved.
    EXPECT_EQ(names, (std::vector<std::string>{"ClassType", "Name", "InnerLeft", "InnerTop", "InnerWidth",
                                               "InnerHeight", "InnerGroupId", "InnerEnabled", "InnerVisible",
                                               "InnerDraggable", "InnerPickable", "InnerShowHint",
                                               "InnerHint"}));
    // Flags are stored as the words "true" and "false", not as digits.
    EXPECT_EQ(table.GetProperty(table.FindProperty("InnerEnabled"))->text, "false");

    VisualComponent loaded;
    // A property that is not found leaves its field alone. The lookup of "Left" does not match
    // "InnerLeft", so the control keeps its fresh values.
    loaded.LoadProperties(table, "");  // no unprefixed names: nothing changes
    EXPECT_EQ(loaded.left, 0);
    EXPECT_TRUE(loaded.enabled);

    loaded.LoadProperties(table, "Inner");
    EXPECT_EQ(loaded.left, 11);
    EXPECT_EQ(loaded.top, 22);
    EXPECT_EQ(loaded.width, 33);
    EXPECT_EQ(loaded.height, 44);
    EXPECT_EQ(loaded.groupId, 7);
    EXPECT_FALSE(loaded.enabled);
    EXPECT_FALSE(loaded.visible);
    EXPECT_TRUE(loaded.draggable);
    EXPECT_FALSE(loaded.pickable);
    EXPECT_TRUE(loaded.showHint);
    EXPECT_EQ(loaded.hint, "Buy at limit");
}

// The container keeps plain pointers for its hovered and focused controls, so a control that dies
// has to take itself and its children out of them.
TEST(VisualComponentTest, DeletingAControlWithChildrenLeavesTheContainerClean) {
    VCContainer container;
    auto parent = MakeControl(0, 0, 100, 100);
    VisualComponent* child = parent->AddChild(MakeFocusable(10, 10, 20, 20));
    container.Add(parent.get());
    // Adding the parent also gave the child its container pointer, which a child needs to find the
    // container again.
    EXPECT_EQ(child->container, &container);
    // Makes the child hovered as well as focused, so the container refers to it in two places when
    // it is destroyed.
    container.OnPointerMove(15, 15);
    container.SetFocus(child);
    ASSERT_EQ(container.GetHovered(), child);

    // Destroys the child too, since the parent owns it. Clearing only the references to the parent
    // would leave both pointers dangling.
    parent.reset();
    EXPECT_EQ(container.GetHovered(), nullptr);
    EXPECT_EQ(container.GetFocused(), nullptr);
    EXPECT_EQ(container.HitTest(15, 15), nullptr);
    container.OnPointerMove(16, 16);  // nothing left to touch
}

// A screen-like listener whose VCListener base is not its first base, with handlers that are virtual
// (declared in its base, overridden, pure or not) and plain, so a bound handler needs both the
// this-adjustment and the vtable lookup.
class HandlerOwnerBase {
public:
    virtual ~HandlerOwnerBase() = default;
    virtual void Unrelated() {}
    int64_t ownerData = 7;  // puts the VCListener base at a non-zero offset
};

class HandlerScreenBase : public VCListener {
public:
    virtual void Paint(VisualComponent* sender, const VCEventArgs& args) = 0;
    // Logs a text of its own, so a call that missed the override would show up as "base move" and
    // not as "move".
    virtual void Move(VisualComponent* sender, const VCEventArgs& args) { Note("base move", sender, args); }
    // Not virtual: a pointer to this member holds a plain function address, while a pointer to a
    // virtual one needs a lookup in the vtable of the object.
    void Click(VisualComponent* sender, const VCEventArgs& args) { Note("click", sender, args); }
    virtual void Note(const char* what, VisualComponent* sender, const VCEventArgs& args) = 0;
};

// A further polymorphic base behind the listener, so the listener is neither the first nor the
// last part of the derived screen.
class HandlerStateBase {
public:
    virtual ~HandlerStateBase() = default;
    virtual void Changed() {}
};

// The control stores a VCListener pointer, which points into the middle of this object. Each call
// has to get from there back to the address that the handler's class expects.
class HandlerScreen : public HandlerOwnerBase, public HandlerScreenBase, public HandlerStateBase {
public:
    void Paint(VisualComponent* sender, const VCEventArgs& args) override { Note("paint", sender, args); }
    void Move(VisualComponent* sender, const VCEventArgs& args) override { Note("move", sender, args); }
    // A virtual that only this class declares, so it can only be bound as a member of the derived
    // screen.
    virtual void Wheel(VisualComponent* sender, const VCEventArgs& args) { Note("wheel", sender, args); }
    // Every handler ends here. A wrong sender or a wrong this leaves its mark in the entry, so
    // comparing the log checks the function reached, both pointers and the argument at once.
    void Note(const char* what, VisualComponent* sender, const VCEventArgs& args) override {
        log.push_back(std::string(what) + (sender == expectedSender ? " " : " wrong-sender ") +
                      std::to_string(args.key) + (this == expectedSelf ? "" : " wrong-this"));
    }

    std::vector<std::string> log;
    const VisualComponent* expectedSender = nullptr;
    const HandlerScreen* expectedSelf = nullptr;
};

// Each slot reaches its own handler, whatever the other slots hold: virtual handlers through the listener's
// base as the control stores them, in slots after an empty or a plain one.
TEST(VisualComponentTest, BoundVirtualMembersOfAMultiplyDerivedListenerReachTheirOwnOverride) {
    using Handler = void (HandlerScreenBase::*)(VisualComponent*, const VCEventArgs&);
    // In the second row Move sits in slot 0 and Paint in the slot under test. The log must read
    // "paint 5"; "move 5" would mean that the call ended in the wrong slot's function.
    const struct {
        const char* name;
        Handler first;  // slot 0 (mouse move), or null
        int32_t slot;   // the slot under test
        Handler bound;  // a member of the base, bound through the derived screen
        const char* expected;
    } cases[] = {
        {"pure virtual after an empty slot", nullptr, kHandlerPaint, &HandlerScreenBase::Paint, "paint 5"},
        {"pure virtual after a virtual", &HandlerScreenBase::Move, kHandlerPaint, &HandlerScreenBase::Paint,
         "paint 5"},
        {"pure virtual after a plain member", &HandlerScreenBase::Click, kHandlerPaint,
         &HandlerScreenBase::Paint, "paint 5"},
        {"overridden virtual after a virtual", &HandlerScreenBase::Paint, kHandlerItemDraw,
         &HandlerScreenBase::Move, "move 5"},
        {"plain member after a virtual", &HandlerScreenBase::Move, kHandlerChange, &HandlerScreenBase::Click,
         "click 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandlerScreen screen;
        auto control = MakeControl(0, 0, 10, 10);
        screen.expectedSender = control.get();
        screen.expectedSelf = &screen;
        control->listener = &screen;
        // Naming the derived class converts the base member pointer to one of HandlerScreen. Left
        // to deduction, the class would be HandlerScreenBase and the conversion would go untested.
        control->SetHandler<HandlerScreen>(kHandlerMouseMove, c.first);
        control->SetHandler<HandlerScreen>(c.slot, c.bound);
        VCEventArgs args;
        args.key = 5;
        // Runs one slot directly, without an event method in between. Slot 0 must stay silent, so
        // exactly one entry is expected.
        control->CallHandler(c.slot, args);
        EXPECT_EQ(screen.log, std::vector<std::string>{c.expected});
    }
}

// The events a control raises itself reach a virtual handler declared in the derived screen, next to a
// virtual one in the first slot.
TEST(VisualComponentTest, ControlEventsReachVirtualHandlersOfTheDerivedScreen) {
    HandlerScreen screen;
    auto control = MakeControl(0, 0, 10, 10);
    screen.expectedSender = control.get();
    screen.expectedSelf = &screen;
    control->listener = &screen;
    control->SetHandler(kHandlerMouseMove, &HandlerScreen::Move);
    control->SetHandler(kHandlerWheel, &HandlerScreen::Wheel);
    // This pointer has the type of a HandlerScreenBase member, because Click is declared there and
    // not overridden. The three bindings thus cover two different classes for one listener.
    control->SetHandler(kHandlerClick, &HandlerScreen::Click);
    control->OnWheel(-120);
    control->OnMouseMove(3, 4);
    control->OnClick();
    // The entries follow the order of the calls, not of the slots. The wheel passes its amount in
    // the key field; the move and the click leave that field at 0.
    EXPECT_EQ(screen.log, (std::vector<std::string>{"wheel -120", "move 0", "click 0"}));
}

}  // namespace
