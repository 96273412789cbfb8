// The component container: routing of pointer and keys, hover, focus, capture, drag, z order, hints, frames,
// and controls deleted while the container calls out.
#include "controls/VCContainer.h"

#include "support/EventRecorder.h"
#include "controls/VCPanel.h"
#include "controls/VisualComponent.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;

// A display, a fake millisecond clock for the hint timer, a container and named controls whose events
// (and the focus callback) go to one log.
class VCContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        // The hint timer reads the fixture's now, so a test moves time on by adding to it and
        // needs no waiting.
        stdtimer::SetTickSource([this] { return now; });
        container = std::make_unique<VCContainer>();
        recorder.nameOf = [this](const VisualComponent* control) {
            // Looked up with find, so a control without a name logs as "?" and adds no entry to
            // the map.
            auto found = names.find(control);
            return found != names.end() ? found->second : std::string("?");
        };
        // A null control means that the focus went away, logged as "focus none".
        container->focusCallback = [this](VisualComponent* control) {
            recorder.log.push_back("focus " + (control ? names[control] : std::string("none")));
        };
    }
    void TearDown() override {
        // Controls are deleted while the container is alive, so each can leave its list. A test
        // may already have reset the container; resetting it again does nothing.
        controls.clear();
        container.reset();
        // The tick source captures this fixture and must be taken out before the fixture is
        // destroyed.
        stdtimer::SetTickSource(nullptr);
        SetCurrentDisplay(nullptr);
    }

    // A listened control owned by the fixture, added to the container (on top).
    template <class Control = VisualComponent>
    Control* Make(const std::string& name, int32_t left, int32_t top, int32_t width, int32_t height,
                  bool add = true) {
        auto control = std::make_unique<Control>();
        control->left = left;
        control->top = top;
        control->width = width;
        control->height = height;
        recorder.Listen(*control);
        // Entered before Add, so events raised from then on find the name. Entries stay after
        // Delete, and the focus callback can look up a control that is going.
        names[control.get()] = name;
        Control* raw = control.get();
        controls.push_back(std::move(control));
        if (add)
            container->Add(raw);
        return raw;
    }
    // Deletes a fixture-owned control at once (as its layout object would).
    void Delete(VisualComponent* control) {
        // The slot is emptied but kept in the vector, so the loop stays valid while it deletes;
        // later passes just meet a null pointer.
        for (auto& owned : controls) {
            if (owned.get() == control)
                owned.reset();
        }
    }
    // Hands over the log and leaves it empty, so each check covers the events since the one
    // before.
    std::vector<std::string> TakeLog() { return std::exchange(recorder.log, {}); }

    RecordingDisplay display;
    // Milliseconds; nothing but a test's own += changes it.
    uint64_t now = 1000;
    std::unique_ptr<VCContainer> container;
    EventRecorder recorder;
    std::map<const VisualComponent*, std::string> names;
    std::vector<std::unique_ptr<VisualComponent>> controls;
};

using Log = std::vector<std::string>;

TEST_F(VCContainerTest, LeftClickSendsDownUpFocusThenClick) {
    VisualComponent* button = Make("b", 100, 100, 50, 20);
    // Without this the release would still click but report no focus.
    button->focusable = true;
    // The move enters the control, so the press that follows logs no second enter.
    container->OnPointerMove(105, 105);
    container->OnButtonDown(0, 110, 105);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(container->GetPressed(), button);
    container->OnButtonUp(0, 112, 106);
    // Positions are relative to the control: 110 - 100 = 10 and 105 - 100 = 5. Focus is given on
    // release, after the up event and before the click, not on the press.
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b move 5 5", "b down 0 10 5", "b up 0 12 6", "focus b", "b click"}));
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(container->GetFocused(), button);
}

TEST_F(VCContainerTest, ReleaseOutsideThePressedControlSendsNoClick) {
    Make("b", 100, 100, 50, 20);
    // No move came first: the press itself updates the hover, which is why enter precedes down.
    container->OnButtonDown(0, 110, 105);
    container->OnPointerMove(300, 300);  // the pressed control stays the target
    container->OnButtonUp(0, 300, 300);
    // The pressed control gets positions far outside its 50 x 20 size, 300 - 100 = 200. The up
    // event still arrives, but a release that misses the control makes no click.
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b down 0 10 5", "b move 200 200", "b up 0 200 200"}));
    container->OnPointerMove(301, 301);  // released: hover moves off the control
    EXPECT_EQ(TakeLog(), (Log{"b leave"}));
}

TEST_F(VCContainerTest, RightButtonNeitherPressesNorFocuses) {
    VisualComponent* button = Make("b", 100, 100, 50, 20);
    button->focusable = true;
    // Button 1 is the right one. Its events are delivered with the button number, but pressed,
    // focus and click belong to the left button.
    container->OnButtonDown(1, 110, 105);
    EXPECT_FALSE(button->pressed);
    container->OnButtonUp(1, 110, 105);
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b down 1 10 5", "b up 1 10 5"}));
    EXPECT_EQ(container->GetFocused(), nullptr);
}

TEST_F(VCContainerTest, DisabledControlGetsNoPointerEvents) {
    VisualComponent* button = Make("b", 100, 100, 50, 20);
    button->enabled = false;
    // Press, release, double click and wheel are each tried at a point inside the control, so the
    // missing events come from enabled alone.
    container->OnButtonDown(0, 110, 105);
    container->OnButtonUp(0, 110, 105);
    container->OnDoubleClick(0, 110, 105);
    container->OnWheel(120);
    EXPECT_EQ(TakeLog(), (Log{"b enter"}));  // hover still tracks it
    EXPECT_FALSE(button->pressed);
}

// A test-name piece for a signed number: "m3" for -3.
std::string Signed(int32_t value) {
    // Test names cannot hold a minus sign, so the sign becomes a letter and 3 and -3 still get
    // different names.
    return value < 0 ? "m" + std::to_string(-value) : std::to_string(value);
}

struct DragCase {
    // Distance from the press at (120, 120), with the expected outcome for it.
    int32_t dx, dy;
    bool drags;
};

// Found by googletest through the argument's type; a failing case then prints as words instead of
// raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << "move " << c.dx << "," << c.dy << (c.drags ? " drags" : " stays");
}

class VCContainerDragTest : public VCContainerTest, public ::testing::WithParamInterface<DragCase> {};

// The threshold is "more than 2 pixels since the previous pointer event"; a drag moves the control by the
// whole move in the event that starts it.
TEST_P(VCContainerDragTest, DragStartsPastTwoPixels) {
    const DragCase& c = GetParam();
    VisualComponent* card = Make("d", 100, 100, 50, 50);
    card->draggable = true;
    // The press lies at (20, 20) inside the control and is the previous pointer event from which
    // the move is measured.
    container->OnButtonDown(0, 120, 120);
    // Drops enter and down, which are the same for each case.
    TakeLog();
    container->OnPointerMove(120 + c.dx, 120 + c.dy);
    EXPECT_EQ(card->dragging, c.drags);
    if (c.drags) {
        EXPECT_EQ(card->left, 100 + c.dx);
        EXPECT_EQ(card->top, 100 + c.dy);
        char drag[32];
        std::snprintf(drag, sizeof(drag), "d drag %d %d", c.dx, c.dy);
        // For a move of (3, 0) the control goes to 103 and the pointer to 123, so the move event
        // still reports 20. The begindrag event reports the grab point, before the control has
        // moved.
        EXPECT_EQ(TakeLog(), (Log{"d begindrag 20 20", drag, "d move 20 20"}));
    } else {
        // At or below the threshold the position must stay exactly as it was.
        EXPECT_EQ(card->left, 100);
        EXPECT_EQ(card->top, 100);
    }
}

// Each axis is compared by itself: (2, 2) is about 2.8 pixels long and still does not drag, while
// 3 on one axis does. A negative distance counts by its size.
INSTANTIATE_TEST_SUITE_P(Moves, VCContainerDragTest,
                         ::testing::Values(DragCase{2, 0, false}, DragCase{0, -2, false}, DragCase{2, 2, false},
                                           DragCase{3, 0, true}, DragCase{0, -3, true}, DragCase{-5, 4, true}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return "by_" + Signed(info.param.dx) + "_" + Signed(info.param.dy);
                         });

TEST_F(VCContainerTest, FirstDragOfAFreshContainerMeasuresFromThePress) {
    // Started at -1 so that the zeros below prove that GetPointer wrote both values.
    int32_t x = -1;
    int32_t y = -1;
    container->GetPointer(&x, &y);
    EXPECT_EQ(x, 0);  // a defined position before any input
    EXPECT_EQ(y, 0);
    VisualComponent* card = Make("d", 90, 90, 50, 50);
    card->draggable = true;
    // The press has to store its own position. Measured from the initial (0, 0), the next move
    // would count as 103 and 100 pixels instead of 3 and 0.
    container->OnButtonDown(0, 100, 100);
    container->OnPointerMove(103, 100);
    // 90 + 3 = 93; the top stays because y did not change.
    EXPECT_EQ(card->left, 93);
    EXPECT_EQ(card->top, 90);
    EXPECT_EQ(TakeLog(), (Log{"d enter", "d down 0 10 10", "d begindrag 10 10", "d drag 3 0", "d move 10 10"}));
}

TEST_F(VCContainerTest, HandlerRefusesADragByClearingTheFlag) {
    VisualComponent* card = Make("d", 100, 100, 50, 50);
    card->draggable = true;
    // The handler runs after dragging is set and before the control moves, so clearing the flag
    // there leaves the position alone.
    recorder.onCall = [](int slot, VisualComponent* sender, const VCEventArgs&) {
        if (slot == kHandlerBeginDrag)
            sender->dragging = false;
    };
    container->OnButtonDown(0, 120, 120);
    // 10 pixels, well past the threshold, so the drag would start if the handler allowed it.
    container->OnPointerMove(130, 120);
    EXPECT_EQ(card->left, 100);
    EXPECT_FALSE(card->dragging);
    container->OnButtonUp(0, 130, 120);
    // Still pressed after the refused drag, so the release clicks.
    EXPECT_EQ(TakeLog(), (Log{"d enter", "d down 0 20 20", "d begindrag 20 20", "d move 30 20", "d up 0 30 20",
                              "d click"}));
}

TEST_F(VCContainerTest, DropReportsTheControlUnderTheDraggedOneAndNoClick) {
    Make("target", 300, 300, 100, 100);
    VisualComponent* card = Make("d", 100, 100, 50, 50);
    card->draggable = true;
    // The grab point is (10, 10) inside the card, so after each move its corner is the pointer
    // less 10.
    container->OnButtonDown(0, 110, 110);
    container->OnPointerMove(200, 200);
    container->OnPointerMove(310, 310);
    // 310 - 10 = 300: the card now covers the target's corner and is the topmost control under the
    // pointer.
    EXPECT_EQ(card->left, 300);
    TakeLog();
    container->OnButtonUp(0, 310, 310);
    // The search for the drop target must pass over the dragged card itself. A finished drag sends
    // enddrag in place of the up and click events.
    EXPECT_EQ(TakeLog(), (Log{"d enddrag target"}));
    EXPECT_FALSE(card->dragging);
    EXPECT_FALSE(card->pressed);
    // Finding the control below must not leave the card hidden.
    EXPECT_TRUE(card->visible);
}

TEST_F(VCContainerTest, HoverSendsEnterAndLeaveAndWheelGoesToTheHoveredControl) {
    VisualComponent* a = Make("a", 0, 0, 100, 100);
    Make("b", 200, 0, 100, 100);
    container->OnPointerMove(10, 10);
    EXPECT_TRUE(a->hot);
    EXPECT_TRUE(a->entered);
    // Still on the same control: another move, but no second enter.
    container->OnPointerMove(20, 10);
    // OnWheel takes no position; it relies on the hover left by the last pointer event.
    container->OnWheel(-3);
    container->OnPointerMove(210, 10);
    EXPECT_FALSE(a->hot);
    EXPECT_FALSE(a->entered);
    container->OnPointerMove(500, 500);
    container->OnWheel(5);  // nothing hovered
    // The old control's leave comes before the new one's enter. Positions restart with each
    // control: 210 - 200 = 10.
    EXPECT_EQ(TakeLog(), (Log{"a enter", "a move 10 10", "a move 20 10", "a wheel -3", "a leave", "b enter",
                              "b move 10 10", "b leave"}));
}

TEST_F(VCContainerTest, CapturedControlReceivesMovesAnywhere) {
    VisualComponent* edit = Make("e", 0, 0, 100, 20);
    Make("other", 200, 0, 100, 100);
    // The capture is set before any pointer event, so the first move goes straight to the captured
    // control.
    container->SetCapture(edit);
    // This point lies over the other control, but the capture wins and the position is given
    // relative to e.
    container->OnPointerMove(250, 50);
    EXPECT_EQ(container->GetHovered(), edit);
    container->SetCapture(nullptr);
    container->OnPointerMove(251, 50);
    // The captured control became the hovered one without an enter event, yet it gets a leave once
    // the capture ends and the pointer is found elsewhere.
    EXPECT_EQ(TakeLog(), (Log{"e move 250 50", "e leave", "other enter", "other move 51 50"}));
}

struct KeyCase {
    // Key codes: 32 is space, 13 is enter and 65 stands for an ordinary key.
    int32_t down;
    int32_t up;
    bool clicks;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << "keys " << c.down << "/" << c.up << (c.clicks ? " click" : " no click");
}

class VCContainerKeyTest : public VCContainerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(VCContainerKeyTest, SpaceOrEnterReleasedOnTheFocusedControlClicks) {
    const KeyCase& c = GetParam();
    VisualComponent* button = Make("b", 0, 0, 50, 20);
    button->focusable = true;
    container->SetFocus(button);
    // Drops the focus report, so the log holds key events alone.
    TakeLog();
    container->OnKeyDown(c.down);
    container->OnKeyUp(c.up);
    Log expected{"b keydown " + std::to_string(c.down)};
    // The click comes between keydown and keyup, so a keyup handler runs after the click has been
    // handled.
    if (c.clicks)
        expected.push_back("b click");
    expected.push_back("b keyup " + std::to_string(c.up));
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_FALSE(button->pressed);
}

// Down on space and up on enter still clicks, since either key completes the press. Key 65 starts
// no press, so the release of space after it clicks nothing.
INSTANTIATE_TEST_SUITE_P(Keys, VCContainerKeyTest,
                         ::testing::Values(KeyCase{32, 32, true}, KeyCase{13, 13, true}, KeyCase{32, 13, true},
                                           KeyCase{65, 65, false}, KeyCase{65, 32, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return "down_" + std::to_string(info.param.down) + "_up_" + std::to_string(info.param.up);
                         });

TEST_F(VCContainerTest, KeysAndTextGoOnlyToAnEnabledFocusedControl) {
    VisualComponent* edit = Make("e", 0, 0, 50, 20);
    edit->focusable = true;
    // Nothing has the focus yet, so both the key and the text are dropped.
    container->OnKeyDown(65);
    container->OnChar("a");
    EXPECT_TRUE(TakeLog().empty());
    container->SetFocus(edit);
    // One character of three UTF-8 bytes is passed on whole, as a single event.
    container->OnChar("\xe5\x8f\xb0");
    // Null text is ignored and reaches no handler.
    container->OnChar(nullptr);
    // Disabling does not take the focus away, as no "focus none" is logged; the container checks
    // enabled on each key instead.
    edit->enabled = false;
    container->OnKeyDown(66);
    container->OnKeyUp(66);
    container->OnChar("b");
    EXPECT_EQ(TakeLog(), (Log{"focus e", "e char \xe5\x8f\xb0"}));
}

TEST_F(VCContainerTest, FocusRefusesControlsThatCannotTakeIt) {
    VisualComponent* plain = Make("p", 0, 0, 10, 10);
    VisualComponent* edit = Make("e", 20, 0, 10, 10);
    edit->focusable = true;
    // Made without adding it: the control could take the focus but does not belong to this
    // container.
    VisualComponent* outside = Make("o", 40, 0, 10, 10, false);
    outside->focusable = true;
    container->SetFocus(plain);
    container->SetFocus(outside);
    EXPECT_EQ(container->GetFocused(), nullptr);
    container->SetFocus(edit);
    container->SetFocus(edit);  // no second report
    // Hiding a focused control drops the focus and reports it. It also sends a leave, although no
    // pointer event has come in this test.
    edit->Hide();
    EXPECT_EQ(TakeLog(), (Log{"focus e", "focus none", "e leave"}));
    EXPECT_FALSE(edit->focused);
}

TEST_F(VCContainerTest, CancelPressEndsThePressWithoutHandlerOrClick) {
    VisualComponent* button = Make("b", 0, 0, 50, 20);
    container->OnButtonDown(0, 5, 5);
    // Sends nothing to the control, neither an up nor a leave.
    container->CancelPress();
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(container->GetPressed(), nullptr);
    // The hover was forgotten too, so the next pointer event finds the control afresh; no longer pressed,
    // it gets no release and no click.
    container->OnButtonUp(0, 5, 5);
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b down 0 5 5", "b enter"}));
}

TEST_F(VCContainerTest, DoubleClickGoesToTheControlUnderThePointer) {
    Make("b", 0, 0, 50, 20);
    // The double click updates the hover first, so enter precedes it even without a move.
    container->OnDoubleClick(0, 10, 10);
    // Over empty space the hover still changes, which gives the leave.
    container->OnDoubleClick(1, 100, 100);  // nothing there
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b dblclick 0 10 10", "b leave"}));
}

// ---- Z order ----

std::vector<int32_t> Keys(const std::vector<VisualComponent*>& controls) {
    // The result follows the order of the list, so a test can compare order and keys side by side.
    std::vector<int32_t> keys;
    for (const VisualComponent* control : controls)
        keys.push_back(control->stackingKey);
    return keys;
}

TEST_F(VCContainerTest, NewControlsGoOnTopAndAddingAgainBringsToTop) {
    VisualComponent* a = Make("a", 0, 0, 100, 100);
    VisualComponent* b = Make("b", 0, 0, 100, 100);
    // Both cover the point, and the one added later is on top.
    EXPECT_EQ(container->HitTest(50, 50), b);
    container->Add(a);
    EXPECT_EQ(container->HitTest(50, 50), a);
    // Adding a control that is already in the list moves it and makes no second entry.
    EXPECT_EQ(container->GetComponents().size(), 4u);  // a, b and the two panels
}

TEST_F(VCContainerTest, BringToFrontRenumbersTheOthers) {
    // Only the three controls: the panels would take part in the numbering too.
    container->Remove(container->GetDesktopPanel());
    container->Remove(container->GetPointerPanel());
    VisualComponent* c = Make("c", 0, 0, 10, 10);
    VisualComponent* b = Make("b", 0, 0, 10, 10);
    VisualComponent* a = Make("a", 0, 0, 10, 10);
    container->ZOrder(a, nullptr, true);  // a to the back: keys b 0, c 0, a 1
    container->ZOrder(c, nullptr, true);  // c to the back: b 0, a 1, c 2
    ASSERT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{b, a, c}));
    ASSERT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{0, 1, 2}));

    // c takes key 0 and the others move down one, b from 0 to 1 and a from 1 to 2.
    c->BringToTop();
    EXPECT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{c, b, a}));
    EXPECT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{0, 1, 2}));

    // From c 0, b 1, a 2: a takes key 1 and b becomes 2.
    a->BringToFront(b);  // directly above b, taking b's key; b and everything after it move down one
    EXPECT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{c, a, b}));
    EXPECT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{0, 1, 2}));
    c->SendToBack(a);  // directly below a
    EXPECT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{a, c, b}));
    // From c 0, a 1, b 2: c takes the key after a's, 2, and b moves to 3. Key 0 is left unused, so
    // code must rely on the order of the keys and not on the lowest being 0.
    EXPECT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(VCContainerTest, BroughtToTopTakesKeyZeroAndTheOthersMoveDownOne) {
    container->Remove(container->GetDesktopPanel());
    container->Remove(container->GetPointerPanel());
    VisualComponent* d = Make("d", 0, 0, 10, 10);
    VisualComponent* c = Make("c", 0, 0, 10, 10);
    VisualComponent* b = Make("b", 0, 0, 10, 10);
    VisualComponent* a = Make("a", 0, 0, 10, 10);
    // New controls start with key 0, and each one sent to the bottom gets the next key after the
    // largest: d 1, c 2, b 3. That leaves a on top with 0.
    d->SendToBottom();
    c->SendToBottom();
    b->SendToBottom();
    ASSERT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{a, d, c, b}));
    ASSERT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{0, 1, 2, 3}));
    b->BringToTop();
    EXPECT_EQ(container->GetComponents(), (std::vector<VisualComponent*>{b, a, d, c}));
    // b goes from 3 to 0, and a, d and c each move down by one.
    EXPECT_EQ(Keys(container->GetComponents()), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(VCContainerTest, ReaddingAControlSentToTheBackPutsItOnTop) {
    VisualComponent* a = Make("a", 0, 0, 100, 100);
    Make("b", 0, 0, 100, 100);
    a->SendToBottom();
    // A key above 0 is what makes the next step a real test.
    EXPECT_GT(a->stackingKey, 0);
    // Add has to reset the key. If a kept its larger key, it would be placed below b again.
    container->Add(a);
    EXPECT_EQ(container->GetComponents().front(), a);
    EXPECT_EQ(container->HitTest(50, 50), a);
}

TEST_F(VCContainerTest, ZOrderOfAStrangerChangesNothingAndReleasesTheLock) {
    VisualComponent* a = Make("a", 0, 0, 10, 10);
    // Has no container at all, so it is in no list.
    VisualComponent stranger;
    const auto before = container->GetComponents();
    // An unknown control to be moved is refused, even with a valid reference.
    container->ZOrder(&stranger, a, false);
    container->ZOrder(a, &stranger, true);  // a foreign reference counts as none: a goes to the bottom
    EXPECT_EQ(container->GetComponents().back(), a);
    bool locked = false;
    // Tried from a second thread, because a try on the thread that might still hold the lock would
    // prove little. TryLock does not wait, so a lock left held fails the test instead of hanging
    // it.
    std::thread other([&] {
        locked = container->GetMutex()->TryLock();
        if (locked)
            container->GetMutex()->Unlock();
    });
    // Joined before locked is read, so the two threads do not race on it.
    other.join();
    EXPECT_TRUE(locked);
    EXPECT_EQ(before.size(), container->GetComponents().size());
}

// ---- Frames ----

TEST_F(VCContainerTest, FrameDrawsBottomToTopEachClippedToItsRectanglePlusOne) {
    auto* lower = Make<VCPanel>("lower", 10, 20, 30, 40);
    // Without a bevel the panel's drawing in the filtered log is its one FillRect.
    lower->bevelStyle = BEVEL_NONE;
    lower->color = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    auto* upper = Make<VCPanel>("upper", 15, 25, 5, 6);
    upper->bevelStyle = BEVEL_NONE;
    upper->color = VCColor(0.0f, 0.0f, 1.0f, 1.0f);
    auto* hidden = Make<VCPanel>("hidden", 0, 0, 5, 5);
    hidden->visible = false;
    display.ClearCalls();
    container->Draw();

    Log drawn;
    for (const auto& call : display.Calls()) {
        // Other calls are skipped, so the log shows each clip next to the fill it applies to.
        if (call.op == "FillRect" || call.op == "SetClipRect") {
            std::string line = call.op;
            for (int32_t value : call.args)
                line += " " + std::to_string(value);
            // Packed colours hold red in the lowest byte and alpha in the highest, so opaque red
            // is 0xff0000ff and opaque blue 0xffff0000.
            if (call.op == "FillRect")
                line += call.color == 0xff0000ffu ? " red" : call.color == 0xffff0000u ? " blue" : " other";
            drawn.push_back(line);
        }
    }
    // Clip edges are right and bottom: 10 + 30 + 1 = 41 and 20 + 40 + 1 = 61, then 15 + 5 + 1 = 21
    // and 25 + 6 + 1 = 32. The last call gives the whole display back after the frame.
    EXPECT_EQ(drawn, (Log{"SetClipRect 10 20 41 61", "FillRect 10 20 30 40 red", "SetClipRect 15 25 21 32",
                          "FillRect 15 25 5 6 blue", "SetClipRect 0 0 800 600"}));
    EXPECT_EQ(TakeLog(), (Log{"lower paint", "upper paint"}));  // the hidden control gets no paint
}

TEST_F(VCContainerTest, FrameClipOfTheLargestControlSaturatesInsteadOfOverflowing) {
    // Position plus size plus one goes past the 32-bit maximum here, so the sum must be capped
    // before it is used.
    auto* huge = Make<VCPanel>("huge", 0, 0, std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::max());
    huge->bevelStyle = BEVEL_NONE;
    display.ClearCalls();
    container->Draw();  // the sanitizer build fails on a signed overflow here
    const auto clips = display.CallsNamed("SetClipRect");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.front().args, (std::vector<int32_t>{0, 0, 800, 600}));  // then cut to the display
}

// Counts its updates and draws, and can run a check while it is being drawn.
class CountingControl : public VisualComponent {
public:
    int updates = 0;
    int draws = 0;
    std::function<void()> whileDrawing;
    // Replaces the base version, so the counter shows just that the container called it.
    void Update() override { ++updates; }
    void Draw() override {
        ++draws;
        // Optional: a control without a check merely counts.
        if (whileDrawing)
            whileDrawing();
    }
};

TEST_F(VCContainerTest, FrameUpdatesHiddenControlsAndDrawsWithoutHoldingTheLock) {
    auto* shown = Make<CountingControl>("shown", 0, 0, 10, 10);
    auto* hidden = Make<CountingControl>("hidden", 0, 0, 10, 10);
    hidden->visible = false;
    bool otherThreadGotTheLock = false;
    // Runs inside the container's frame, the moment at which the lock must be free.
    shown->whileDrawing = [&] {
        std::thread other([&] {
            otherThreadGotTheLock = container->GetMutex()->TryLock();
            if (otherThreadGotTheLock)
                container->GetMutex()->Unlock();
        });
        // Waits for the other thread inside Draw. Because it uses TryLock, a frame that held the
        // lock would fail the test and not deadlock.
        other.join();
    };
    container->Draw();
    EXPECT_EQ(shown->updates, 1);
    EXPECT_EQ(shown->draws, 1);
    // Hidden controls are still updated each frame; visible decides on drawing alone.
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_TRUE(otherThreadGotTheLock);
}

TEST(VCContainerHeadlessTest, WorksWithoutADisplay) {
    // Clears the current display explicitly, so the result does not depend on the tests that ran
    // before.
    SetCurrentDisplay(nullptr);
    VCContainer container;
    EXPECT_EQ(container.GetDesktopPanel()->width, 800);  // the default size until a display exists
    EXPECT_EQ(container.GetDesktopPanel()->height, 600);
    // Declared after the container, so it is destroyed first and leaves the list while the
    // container still exists.
    VCPanel panel;
    panel.width = 10;
    panel.height = 10;
    // The hint is switched on so that the hint code, too, runs without a display to measure or
    // draw on.
    panel.showHint = true;
    panel.hint = "h";
    container.Add(&panel);
    container.OnPointerMove(5, 5);
    container.Draw();
    EXPECT_EQ(container.GetHovered(), &panel);
}

TEST_F(VCContainerTest, DesktopFollowsTheViewportAndThePointerPanelThePointer) {
    const int32_t viewport[4] = {0, 0, 1024, 700};
    // Changed after the container was built, so the new size has to be picked up later, not at
    // construction.
    display.SetViewport(viewport);
    container->OnPointerMove(40, 50);
    container->Draw();
    EXPECT_EQ(container->GetDesktopPanel()->width, 1024);
    EXPECT_EQ(container->GetDesktopPanel()->height, 700);
    EXPECT_EQ(container->GetPointerPanel()->left, 40);
    EXPECT_EQ(container->GetPointerPanel()->top, 50);
    // The pointer panel marks a position and is not drawn; the desktop panel is disabled, so it
    // takes no input.
    EXPECT_FALSE(container->GetPointerPanel()->visible);
    EXPECT_FALSE(container->GetDesktopPanel()->enabled);
}

TEST_F(VCContainerTest, ControlDeletedByAnEarlierPaintHandlerIsSkipped) {
    VisualComponent* victim = Make("victim", 0, 0, 10, 10);
    VisualComponent* killer = Make("killer", 0, 0, 10, 10);
    (void)killer;
    // The copy of the list still holds the victim when the killer (drawn first, below it) deletes it.
    container->ZOrder(victim, nullptr, false);
    recorder.onCall = [&](int slot, VisualComponent* sender, const VCEventArgs&) {
        // Deletes the victim in the middle of the frame, before its turn to be painted.
        if (slot == kHandlerPaint && names[sender] == "killer")
            Delete(victim);
    };
    container->Draw();
    EXPECT_EQ(TakeLog(), (Log{"killer paint"}));
    // The killer and the container's two panels remain; the victim left the list as it was
    // deleted.
    EXPECT_EQ(container->GetComponents().size(), 3u);
}

TEST_F(VCContainerTest, ControlDeletingItselfFromItsPaintHandlerEndsCleanly) {
    // Made first, so it lies below and is painted first.
    VisualComponent* self = Make("self", 0, 0, 10, 10);
    Make("next", 0, 0, 10, 10);
    recorder.onCall = [&](int slot, VisualComponent* sender, const VCEventArgs&) {
        // The control is gone when its own paint handler returns, so the container must not touch
        // it afterwards and must still go on to the next one.
        if (slot == kHandlerPaint && sender == self)
            Delete(sender);
    };
    container->Draw();
    EXPECT_EQ(TakeLog(), (Log{"self paint", "next paint"}));
}

TEST_F(VCContainerTest, ControlDeletedByItsClickHandlerLeavesNoReference) {
    VisualComponent* button = Make("b", 0, 0, 50, 20);
    button->focusable = true;
    recorder.onCall = [&](int slot, VisualComponent* sender, const VCEventArgs&) {
        // Deletes on the up event, which comes before focus and click in the same release.
        if (slot == kHandlerMouseUp)
            Delete(sender);
    };
    container->OnButtonDown(0, 5, 5);
    container->OnButtonUp(0, 5, 5);
    // The log ends at up: the release checks that the control still exists before it gives the
    // focus or sends the click.
    EXPECT_EQ(TakeLog(), (Log{"b enter", "b down 0 5 5", "b up 0 5 5"}));
    EXPECT_EQ(container->GetHovered(), nullptr);
    EXPECT_EQ(container->GetPressed(), nullptr);
    EXPECT_EQ(container->GetFocused(), nullptr);
    // A pointer event and a frame after the deletion would reach the old control if a reference to
    // it were left.
    container->OnPointerMove(6, 6);
    container->Draw();
}

TEST_F(VCContainerTest, LeaveHandlerDeletingTheNewlyHoveredControlIsSafe) {
    Make("a", 0, 0, 100, 100);
    VisualComponent* b = Make("b", 200, 0, 100, 100);
    // With a hint set, starting the hint for the new control would read from it after its
    // deletion.
    b->showHint = true;
    b->hint = "gone";
    recorder.onCall = [&](int slot, VisualComponent* sender, const VCEventArgs&) {
        // This slot fires as the pointer leaves a, after b was found as the new target and before
        // b gets its enter.
        if (slot == kHandlerLostFocus && names[sender] == "a")
            Delete(b);
    };
    container->OnPointerMove(10, 10);
    container->OnPointerMove(210, 10);
    // The target has to be looked at again after the leave handler; here it is gone, so the hover
    // stays empty and b logs nothing.
    EXPECT_EQ(container->GetHovered(), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"a enter", "a move 10 10", "a leave"}));
}

TEST_F(VCContainerTest, DestroyingTheContainerDetachesButNeverDeletesListControls) {
    VisualComponent* a = Make("a", 0, 0, 10, 10);
    VisualComponent* parent = Make("p", 0, 0, 10, 10);
    // The child belongs to its parent, which is already in the container, and gets the container
    // from there.
    VisualComponent* child = parent->AddChild(std::make_unique<VisualComponent>());
    EXPECT_EQ(child->container, container.get());
    // Both controls cover the point and the parent is on top, so the parent becomes hot.
    container->OnPointerMove(5, 5);
    // Destroyed before the controls, the reverse of the order in TearDown.
    container.reset();
    // Still alive (the fixture deletes them; AddressSanitizer would report a double delete) and detached.
    EXPECT_EQ(a->container, nullptr);
    EXPECT_EQ(parent->container, nullptr);
    EXPECT_EQ(child->container, nullptr);
    EXPECT_FALSE(parent->hot);
    // Moving in the z order goes through the container, so a detached control must check for none.
    a->BringToTop();  // without a container: nothing
}

TEST_F(VCContainerTest, DeletingAFocusedDraggedControlCallsNoHandler) {
    VisualComponent* card = Make("d", 0, 0, 50, 50);
    card->draggable = true;
    card->focusable = true;
    container->SetFocus(card);
    container->OnButtonDown(0, 10, 10);
    // 10 pixels on both axes, so the drag has begun and the card is focused, pressed and dragged
    // at once.
    container->OnPointerMove(20, 20);
    ASSERT_TRUE(card->dragging);
    // The log is emptied, so what follows comes from the deletion alone.
    TakeLog();
    Delete(card);
    // The focus callback still hears that the focus went; the dying control's screen hears nothing.
    EXPECT_EQ(TakeLog(), (Log{"focus none"}));
    EXPECT_EQ(container->GetFocused(), nullptr);
    EXPECT_EQ(container->GetHovered(), nullptr);
}

TEST_F(VCContainerTest, RemovingAnotherContainersControlLeavesItThere) {
    VCContainer other;
    VisualComponent* elsewhere = Make("x", 0, 0, 10, 10, false);
    other.Add(elsewhere);
    // Returns false and leaves the control's container pointer alone, because the control is not
    // in this list.
    EXPECT_FALSE(container->Remove(elsewhere));
    EXPECT_EQ(elsewhere->container, &other);
    EXPECT_EQ(other.HitTest(5, 5), elsewhere);
    container->Add(elsewhere);  // moving it leaves the other container first
    // A control is in one container at a time, so it can no longer be hit in the old one.
    EXPECT_EQ(other.HitTest(5, 5), nullptr);
    EXPECT_EQ(container->HitTest(5, 5), elsewhere);
}

// ---- Hints ----

class VCContainerHintTest : public VCContainerTest {
protected:
    // The hint's background rectangle drawn in the last frame, or empty when none was.
    std::vector<int32_t> DrawFrame() {
        display.ClearCalls();
        container->Draw();
        // The hint is recognised by its fill colour, so a test using this must not draw another
        // rectangle in the same colour.
        const uint32_t background = PackColor(container->hintBackground);
        for (const auto& call : display.CallsNamed("FillRect")) {
            if (call.color == background)
                return call.args;
        }
        return {};
    }
};

TEST_F(VCContainerHintTest, HintShowsAfterTheDelayAndGoesAtOnceOnLeave) {
    VisualComponent* button = Make("b", 100, 200, 50, 20);
    button->showHint = true;
    button->hint = "Buy";  // 3 x 8 = 24 wide, 16 high on the recording display
    container->OnPointerMove(110, 210);
    // One millisecond short of the delay of 300, which counts from the move that entered the
    // control.
    now += 299;
    EXPECT_TRUE(DrawFrame().empty());
    now += 1;
    // The hint's bottom left corner sits at the pointer: x = 110 and y = 210 - 16 = 194.
    EXPECT_EQ(DrawFrame(), (std::vector<int32_t>{110, 194, 24, 16}));
    EXPECT_EQ(display.DrawnTexts(), std::vector<std::string>{"Buy"});
    const auto fonts = display.CallsNamed("SetFont");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().text, "Arial");
    EXPECT_EQ(fonts.back().args, (std::vector<int32_t>{10, 0}));
    const auto outlines = display.CallsNamed("DrawRect");
    ASSERT_EQ(outlines.size(), 1u);
    // The outline starts one pixel left of and above the background, and is one larger each way:
    // 24 + 1 and 16 + 1.
    EXPECT_EQ(outlines[0].args, (std::vector<int32_t>{109, 193, 25, 17}));
    EXPECT_EQ(outlines[0].color, 0xcc000000u);
    // Moving within the control does not restart the delay.
    container->OnPointerMove(115, 212);
    // The hint follows the pointer: 212 - 16 = 196.
    EXPECT_EQ(DrawFrame(), (std::vector<int32_t>{115, 196, 24, 16}));

    container->OnPointerMove(500, 500);
    EXPECT_TRUE(DrawFrame().empty());
    container->OnPointerMove(110, 210);
    EXPECT_TRUE(DrawFrame().empty());  // the delay starts again on re-entry
    // A full delay is needed again, counted from the second entry and not from the first.
    now += 300;
    EXPECT_FALSE(DrawFrame().empty());
}

TEST_F(VCContainerHintTest, NoHintWithoutTextOrWithoutShowHint) {
    VisualComponent* silent = Make("s", 0, 100, 50, 20);
    // Has a text but not the flag; the next control has the flag but no text. Both are needed for
    // a hint.
    silent->hint = "never";
    VisualComponent* empty = Make("e", 100, 100, 50, 20);
    empty->showHint = true;
    container->OnPointerMove(10, 110);
    // Far beyond the delay, so time cannot be the reason for the missing hint.
    now += 1000;
    EXPECT_TRUE(DrawFrame().empty());
    container->OnPointerMove(110, 110);
    now += 1000;
    EXPECT_TRUE(DrawFrame().empty());
}

struct HintPlacement {
    // The pointer's position, followed by the expected top left corner of the hint.
    int32_t px, py;
    int32_t x, y;
};

void PrintTo(const HintPlacement& c, std::ostream* out) {
    *out << "pointer " << c.px << "," << c.py << " hint at " << c.x << "," << c.y;
}

class VCContainerHintPlacementTest : public VCContainerHintTest,
                                     public ::testing::WithParamInterface<HintPlacement> {};

// A hint that would pass the desktop's right edge ends at it; one that would reach the top goes below the
// 32-pixel pointer panel.
TEST_P(VCContainerHintPlacementTest, HintStaysOnTheDesktop) {
    const HintPlacement& c = GetParam();
    // Covers the default desktop of 800 x 600, so the hint's control is hit at each tested point.
    VisualComponent* wide = Make("w", 0, 0, 800, 600);
    wide->showHint = true;
    // 11 characters of 8 pixels each.
    wide->hint = "Limit price";  // 88 x 16
    container->OnPointerMove(c.px, c.py);
    now += 300;
    EXPECT_EQ(DrawFrame(), (std::vector<int32_t>{c.x, c.y, 88, 16}));
}

// The largest x that fits is 800 - 88 = 712, so 713 and 790 are both pulled back to it. Upwards,
// 17 - 16 = 1 still fits, but 16 - 16 = 0 does not, and the hint goes to 16 + 32 = 48.
INSTANTIATE_TEST_SUITE_P(Edges, VCContainerHintPlacementTest,
                         ::testing::Values(HintPlacement{100, 100, 100, 84}, HintPlacement{711, 100, 711, 84},
                                           HintPlacement{712, 100, 712, 84}, HintPlacement{713, 100, 712, 84},
                                           HintPlacement{790, 100, 712, 84}, HintPlacement{100, 16, 100, 48},
                                           HintPlacement{100, 17, 100, 1}),
                         [](const ::testing::TestParamInfo<HintPlacement>& info) {
                             return "pointer_" + std::to_string(info.param.px) + "_" + std::to_string(info.param.py);
                         });

TEST_F(VCContainerHintTest, PaintCallbackReplacesTheBuiltInHint) {
    VisualComponent* button = Make("b", 0, 0, 100, 100);
    button->showHint = true;
    // Two characters would be 16 wide, so the 70 set by the text callback cannot be mistaken for
    // the measured width.
    button->hint = "ab";
    std::vector<int32_t> painted;
    container->hintTextCallback = [](VisualComponent*, std::string* text, int32_t* width, int32_t*) {
        *text = "changed";
        *width = 70;
    };
    // The arguments are stored as they come, so the test can check what the container passes.
    container->hintPaintCallback = [&](int32_t x, int32_t y, int32_t right) { painted = {x, y, right}; };
    container->OnPointerMove(50, 60);
    now += 300;
    EXPECT_TRUE(DrawFrame().empty());
    // The callback gets the pointer's own position, not one raised by the hint's height, and the
    // right edge from the changed width: 50 + 70 = 120.
    EXPECT_EQ(painted, (std::vector<int32_t>{50, 60, 120}));
}

}  // namespace
