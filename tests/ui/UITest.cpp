// Screen base: loading, closing, visibility, modality, dialog buttons, dragging, z order and message boxes.
#include "ui/UI.h"

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "ui/ScreenTestSupport.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screentest::Control;
using screentest::ControlSpec;
using screentest::LogScreen;
using screentest::ScreenFixture;

// Matches a whole log line, not a part of it, so callers spell out the full text. It suits logs
// that may hold other lines as well; tests that must rule out extra calls compare the whole vector
// instead.
bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Screens are created with plain new and never deleted by the tests. A closed screen is deleted by
// the manager's next Update, so a test may still use its pointer after Close but not after that
// Update.
class UITest : public ::testing::Test, public ScreenFixture {
protected:
    // The panels overlap: a covers x 100 to 300 and y 50 to 150, b covers x 150 to 450 and y 120
    // to 180. The left and top edges of their union come from a, the right and bottom ones from b,
    // so a bounding box taken from one panel alone would show up as wrong.
    std::string TwoPanels() {
        return Layout("two.xml", {{"a", 2, 100, 50, 200, 100}, {"b", 2, 150, 120, 300, 60}});
    }
    // The buttons all lie inside the frame (closeButton ends at x 400, exactly the frame's right
    // edge), so the client area is the frame's own 300 x 200 at (100, 100). The drag and alignment
    // tests build their numbers on that.
    std::string Dialog() {
        return Layout("dialog.xml", {{"frame", 2, 100, 100, 300, 200},
                                     {"okButton", 0, 110, 250, 80, 30},
                                     {"cancelButton", 0, 200, 250, 80, 30},
                                     {"closeButton", 0, 370, 100, 30, 30}});
    }
    // A dialog whose buttons are bound by name.
    LogScreen* LoadDialog(const std::string& name, std::vector<std::string>* log = nullptr) {
        auto* screen = new LogScreen(name, log);
        // Must be set before LoadLayout, which calls it once the controls exist and can be looked
        // up by name.
        screen->onCreate = [screen](UIBindings* bindings) {
            bindings->ok = screen->GetControls()->FindObject("okButton");
            bindings->cancel = screen->GetControls()->FindObject("cancelButton");
            bindings->close = screen->GetControls()->FindObject("closeButton");
            bindings->anchor = screen->GetControls()->FindObject("frame");
        };
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can't be used in a
        // function that returns a value.
        EXPECT_TRUE(screen->LoadLayout(Dialog().c_str()));
        return screen;
    }
};

TEST_F(UITest, LoadTakesTheControlsBoundingBoxRegistersAndResizes) {
    LogScreen* screen = Load("s", TwoPanels(), &log);
    ASSERT_NE(screen, nullptr);
    int32_t x = 0, y = 0, w = 0, h = 0;
    screen->GetAnchor(x, y);
    screen->GetSize(w, h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(w, 350);  // 150 + 300 - 100
    EXPECT_EQ(h, 130);  // 120 + 60 - 50
    screen->GetPosition(x, y);
    EXPECT_EQ(x, 100);  // the anchor point is the origin; nothing moved
    EXPECT_EQ(y, 50);
    EXPECT_EQ(Control(screen, "a")->left, 100);
    EXPECT_TRUE(manager->Contains(screen));
    EXPECT_TRUE(screen->IsLayoutLoaded());
    EXPECT_TRUE(screen->IsEnabled());
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_TRUE(screen->HasFlag(kUIFocusable));
    // Comparing the whole log also proves that loading neither shows nor activates the screen.
    EXPECT_EQ(log, (std::vector<std::string>{"s create", "s resize 1000x800"}));
}

TEST_F(UITest, LayoutWithoutControlsHasTheWindowAsClientArea) {
    LogScreen* screen = Load("empty", Layout("empty.xml", {}));
    ASSERT_NE(screen, nullptr);
    // The position starts at -1 and the size at 0, values the expected results differ from, so the
    // checks fail if a getter leaves its arguments unwritten.
    int32_t x = -1, y = -1, w = 0, h = 0;
    screen->GetAnchor(x, y);
    screen->GetSize(w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 800);
    EXPECT_EQ(screen->FirstControl(), nullptr);
    screen->SetActive(true);  // a screen without controls has no place in the z order, and nothing breaks
    screen->SetActive(false);
    EXPECT_FALSE(screen->IsCurrent());
}

TEST_F(UITest, FailedLoadChangesNothingAndAClosingScreenNeverLoads) {
    LogScreen* screen = Load("s", TwoPanels());
    ASSERT_NE(screen, nullptr);
    // The second load fails on a screen that already has a layout; both controls and the project
    // file name of the first load must survive it.
    EXPECT_FALSE(screen->LoadLayout(folder.File("absent.xml").c_str()));
    EXPECT_TRUE(screen->IsLayoutLoaded());
    EXPECT_EQ(screen->GetControls()->GetObjectCount(), 2);
    EXPECT_NE(screen->GetPrjFile().find("two.xml"), std::string::npos);

    screen->Close();
    // The screen object still exists here, since no Update has run since Close, so the refusal
    // comes from its closing state. The manager has already dropped it from its list.
    EXPECT_FALSE(screen->LoadLayout(TwoPanels().c_str()));
    EXPECT_FALSE(manager->Contains(screen));
}

TEST_F(UITest, CloseTwiceActsOnceAndEvenAnUnloadedScreenIsDeletedByItsManager) {
    LogScreen* screen = Load("s", TwoPanels(), &log);
    screen->SetVisible(true);
    // The weak token shows whether the screen was deleted without touching its memory. It has to
    // be taken while the screen is still alive.
    std::weak_ptr<const UI*> life = screen->GetLifeToken();
    screen->Close();
    screen->Close();
    // Counted rather than looked up, because a second Close that repeated its work would still
    // pass a plain search.
    EXPECT_EQ(std::count(log.begin(), log.end(), "s close"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "s hidden"), 1);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_FALSE(manager->GetContainer()->ContainsComponent(Control(screen, "a")));
    // Close hides and unregisters at once but leaves the object alive; the deletion waits for
    // Update, so code still running inside the screen can return first.
    EXPECT_FALSE(life.expired());
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());

    auto* unloaded = new LogScreen("never");
    std::weak_ptr<const UI*> unloadedLife = unloaded->GetLifeToken();
    unloaded->Close();
    manager->Update(0.0f);
    EXPECT_TRUE(unloadedLife.expired());
}

TEST_F(UITest, ShowingAndHidingMovesTheControlsInAndOutOfTheContainer) {
    LogScreen* screen = Load("s", TwoPanels(), &log);
    // Drops the lines written by the load, so the exact comparison below covers the visibility
    // calls alone. The repeated SetVisible(true) must add nothing.
    log.clear();
    screen->SetVisible(true);
    screen->SetVisible(true);
    EXPECT_TRUE(manager->GetContainer()->ContainsComponent(Control(screen, "b")));
    screen->SetVisible(false);
    EXPECT_FALSE(manager->GetContainer()->ContainsComponent(Control(screen, "b")));
    EXPECT_EQ(log, (std::vector<std::string>{"s shown", "s hidden"}));
}

TEST_F(UITest, HidingAModalChildEnablesAncestorsUpToTheFirstModalOneAndReportsTheResult) {
    LogScreen* root = Load("root", TwoPanels(), &log);
    LogScreen* middle = Load("middle", TwoPanels(), &log);
    LogScreen* child = Load("child", TwoPanels(), &log);
    root->GetChildren()->Add(middle);
    middle->GetChildren()->Add(child);
    root->SetVisible(true);
    // The middle screen must be modal before the child is shown, or the walk up from the child
    // would have no modal ancestor to stop at and would enable root too.
    middle->ShowModal(true);  // disables root
    EXPECT_FALSE(root->IsEnabled());
    child->ShowModal(true);  // disables middle and root
    EXPECT_FALSE(middle->IsEnabled());
    EXPECT_FALSE(Control(middle, "a")->enabled);
    EXPECT_TRUE(child->IsCurrent());

    log.clear();
    // Set before hiding, because hiding is what reports the result to the parent. The number that
    // ends the log line below is this result.
    child->SetResult(kResultYes);
    child->SetVisible(false);
    EXPECT_TRUE(middle->IsEnabled());  // the first modal ancestor: the walk stops there
    EXPECT_TRUE(Control(middle, "a")->enabled);
    // Root stays disabled because middle is still modal over it; enabling it here would let the
    // user reach behind an open modal screen.
    EXPECT_FALSE(root->IsEnabled());
    EXPECT_TRUE(middle->IsCurrent());
    EXPECT_FALSE(child->IsModal());
    EXPECT_TRUE(Has(log, "middle child closed child 3"));
}

TEST_F(UITest, ClosingAModalChildGivesItsAncestorsBack) {
    LogScreen* parent = Load("parent", TwoPanels(), &log);
    LogScreen* child = Load("child", TwoPanels(), &log);
    parent->GetChildren()->Add(child);
    parent->SetVisible(true);
    child->ShowModal(true);
    ASSERT_FALSE(parent->IsEnabled());
    // Closes without hiding first: Close itself must release the parent, report the result and
    // leave the parent's child list. All of this is checked before any Update, so none of it may
    // wait for the deletion.
    child->Close();
    EXPECT_TRUE(parent->IsEnabled());
    EXPECT_TRUE(Control(parent, "a")->enabled);
    EXPECT_TRUE(parent->IsCurrent());
    EXPECT_TRUE(Has(log, "parent child closed child 0"));
    EXPECT_FALSE(parent->GetChildren()->Contains(child));
}

TEST_F(UITest, DisablingKeepsEachControlsOwnStateForLater) {
    LogScreen* screen = Load("s", TwoPanels());
    // Turned off before the screen is, so there is a state to remember. Control a goes on, off,
    // on, while b stays off throughout; enabling every control without regard to its earlier state
    // would wrongly switch b on.
    Control(screen, "b")->enabled = false;
    screen->SetEnabled(false);
    EXPECT_FALSE(Control(screen, "a")->enabled);
    screen->SetEnabled(true);
    EXPECT_TRUE(Control(screen, "a")->enabled);
    EXPECT_FALSE(Control(screen, "b")->enabled);
}

// A sound player that records what it is asked to play.
class RecordingSounds : public UISoundPlayer {
public:
    // The vector belongs to the test and is not copied. It must outlive every Play call, while the
    // player itself is handed over to the manager.
    explicit RecordingSounds(std::vector<int32_t>* played) : played_(played) {}
    void Play(int32_t sound) override { played_->push_back(sound); }

private:
    std::vector<int32_t>* played_;
};

TEST_F(UITest, DialogButtonsSetTheResultPlayTheirSoundCallTheirOwnHandlerAndHide) {
    std::vector<int32_t> played;
    manager->SetSoundPlayer(std::make_unique<RecordingSounds>(&played));
    LogScreen* dialog = LoadDialog("d");
    ASSERT_TRUE(dialog->HasDialogButtons());

    struct Case {
        const char* button;
        int32_t result;
        std::vector<int32_t> sounds;
    };
    // Each row holds the button, the result expected after its click and the sounds expected from
    // it. An empty list means that the click must play nothing.
    const Case cases[] = {{"okButton", kResultOk, {kSoundOk}},
                          {"cancelButton", kResultCancel, {kSoundCancel}},
                          {"closeButton", kResultNo, {}}};  // Close keeps the result it had
    for (const Case& c : cases) {
        played.clear();
        // Every click hides the dialog, so each round has to show it again.
        dialog->SetVisible(true);
        // Starts from a result that neither OK nor Cancel gives, so those two must change it,
        // while Close is seen to leave it alone.
        dialog->SetResult(kResultNo);
        Control(dialog, c.button)->OnClick();
        EXPECT_EQ(dialog->GetResult(), c.result) << c.button;
        EXPECT_EQ(played, c.sounds) << c.button;
        EXPECT_FALSE(dialog->IsVisible()) << c.button;
    }

    // A button with a sound of its own plays that one only.
    played.clear();
    // The cast relies on okButton being created as a VCButton. With a sound name set, the sound
    // player must not be called, but the result is still set.
    static_cast<VCButton*>(Control(dialog, "okButton"))->soundName = "click.wav";
    dialog->SetVisible(true);
    Control(dialog, "okButton")->OnClick();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(dialog->GetResult(), kResultOk);
}

// The handler a screen gave its button before the framework took the click still runs.
class ButtonOwner : public VCListener {
public:
    // Has the signature SetHandler expects; the count tells a single call from a repeated one.
    void OnOk(VisualComponent*, const VCEventArgs&) { ++clicks; }
    int clicks = 0;
};

TEST_F(UITest, AButtonsEarlierHandlerRunsBeforeTheScreenHides) {
    ButtonOwner owner;
    auto* dialog = new LogScreen("d");
    // Capturing by reference works because the callback runs inside LoadLayout, while these locals
    // exist. The handler is attached here so that it is already in place when the framework binds
    // the returned buttons.
    dialog->onCreate = [&](UIBindings* bindings) {
        bindings->ok = dialog->GetControls()->FindObject("okButton");
        VisualComponent* ok = bindings->ok->GetComponent();
        ok->listener = &owner;
        ok->SetHandler(kHandlerClick, &ButtonOwner::OnOk);
    };
    ASSERT_TRUE(dialog->LoadLayout(Dialog().c_str()));
    dialog->SetVisible(true);
    Control(dialog, "okButton")->OnClick();
    // One click has to do both: run the owner's handler exactly once and still hide the screen.
    // Replacing the handler instead of chaining to it would leave the count at 0.
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(UITest, AButtonHandlerThatClosesTheScreenIsSafe) {
    auto* dialog = new LogScreen("d");
    std::weak_ptr<const UI*> life = dialog->GetLifeToken();
    dialog->onCreate = [dialog](UIBindings* bindings) { bindings->ok = dialog->GetControls()->FindObject("okButton"); };
    ASSERT_TRUE(dialog->LoadLayout(Dialog().c_str()));
    // Installed after the load, so no message sent while loading can close the screen early.
    dialog->onMessage = [dialog](const UIMessage&) {
        dialog->Close();
        return true;
    };
    dialog->SetVisible(true);
    // The click comes from the container inside an update's dispatch in real use; here it comes directly.
    dialog->SendMessage(1, 0, 0);
    // The screen may still be asked after its handler closed it, because Close only marks it; the
    // next Update deletes it.
    EXPECT_TRUE(dialog->IsClosing());
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());
}

TEST_F(UITest, DraggingAFreeScreenKeepsFiftyPixelsInsideTheWindow) {
    auto* screen = new LogScreen("s", &log);
    screen->onCreate = [screen](UIBindings* bindings) {
        // Binding a control as dragDrop is what makes it draggable; the test never sets that
        // itself.
        bindings->dragDrop = screen->GetControls()->FindObject("frame");
    };
    ASSERT_TRUE(screen->LoadLayout(Dialog().c_str()));
    VisualComponent* frame = Control(screen, "frame");
    EXPECT_TRUE(frame->draggable);

    struct Case {
        int32_t dx, dy;
        int32_t x, y;
    };
    // The moves add up, each starting where the one before ended, so the order of the rows
    // matters. The third starts at x 950, would reach -4050 and is held at 50 - 300 = -250, which
    // then stays the x of the last two rows.
    const Case cases[] = {
        {50, 20, 150, 120},      // a plain move
        {5000, 0, 950, 120},     // right edge: window width - 50
        {-5000, 0, -250, 120},   // left edge: 50 - client width (300)
        {0, 5000, -250, 750},    // bottom edge
        {0, -5000, -250, -150},  // top edge: 50 - client height (200)
    };
    for (const Case& c : cases) {
        screen->OnDrag(frame, c.dx, c.dy);
        int32_t x = 0, y = 0;
        screen->GetPosition(x, y);
        EXPECT_EQ(x, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(y, c.y) << c.dx << "," << c.dy;
        // The frame's corner is the screen's anchor point, so the control must land exactly on the
        // screen's new position.
        EXPECT_EQ(frame->left, x);
        EXPECT_EQ(frame->top, y);
    }
    EXPECT_TRUE(Has(log, "s moved 100,100 -> 150,120"));
}

TEST_F(UITest, AlignmentPlacesTheScreenAndResizeKeepsAFreeOneInside) {
    LogScreen* screen = Load("s", Dialog());  // 300 x 200 client area at (100, 100)
    screen->SetAlign(kAlignCentre, kAlignEnd);
    int32_t x = 0, y = 0;
    screen->GetPosition(x, y);
    // Centred across: (1000 - 300) / 2 = 350. Aligned to the end downwards: 800 - 200 = 600.
    EXPECT_EQ(x, 350);
    EXPECT_EQ(y, 600);
    manager->Resize(801, 601);
    screen->GetPosition(x, y);
    // The resize applies the alignment again: (801 - 300) / 2 is 250.5 and rounds down to 250, and
    // 601 - 200 = 401.
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 401);

    // The alignment has to go first, or the next resize would place the screen by it. A free
    // screen is just held inside, with 50 pixels left: 640 - 50 = 590 and 480 - 50 = 430.
    screen->SetAlign(kAlignNone, kAlignNone);
    screen->SetPosition(900, 700);
    manager->Resize(640, 480);
    screen->GetPosition(x, y);
    EXPECT_EQ(x, 590);
    EXPECT_EQ(y, 430);
}

TEST_F(UITest, FlagsStayOnTopAndStayAtBottomExcludeEachOther) {
    LogScreen* screen = Load("s", TwoPanels());
    screen->SetFlag(kUIStayAtBottom, true);
    // The flag set last wins and clears its opposite; the test tries both orders.
    screen->SetFlag(kUIStayOnTop, true);
    EXPECT_TRUE(screen->HasFlag(kUIStayOnTop));
    EXPECT_FALSE(screen->HasFlag(kUIStayAtBottom));
    screen->SetFlag(kUIStayAtBottom, true);
    EXPECT_FALSE(screen->HasFlag(kUIStayOnTop));
    // Clearing one flag must leave the others as they are, so the bottom flag is checked again.
    screen->SetFlag(kUIFocusable, false);
    EXPECT_TRUE(screen->HasFlag(kUIStayAtBottom));
    EXPECT_FALSE(screen->HasFlag(kUIFocusable));
}

TEST_F(UITest, ActivationNeedsAFocusableScreenAndHappensOnce) {
    LogScreen* screen = Load("s", TwoPanels(), &log);
    screen->SetFlag(kUIFocusable, false);
    // Refused as a whole: a screen that can't take the focus is not even shown.
    screen->SetActive(true);
    EXPECT_FALSE(screen->IsCurrent());
    EXPECT_FALSE(screen->IsVisible());

    screen->SetFlag(kUIFocusable, true);
    log.clear();
    screen->SetActive(true);
    screen->SetActive(true);
    EXPECT_TRUE(screen->IsCurrent());
    EXPECT_TRUE(screen->IsVisible());
    // Activating a hidden screen shows it first and then activates it. The second call adds no
    // line.
    EXPECT_EQ(log, (std::vector<std::string>{"s shown", "s activate"}));
}

TEST_F(UITest, ChildrenStayInFrontOfTheirParentAndStayOnTopScreensAboveNewOnes) {
    LogScreen* parent = Load("parent", TwoPanels());
    LogScreen* child = Load("child", TwoPanels());
    LogScreen* other = Load("other", TwoPanels());
    LogScreen* top = Load("top", TwoPanels());
    parent->GetChildren()->Add(child);
    top->SetFlag(kUIStayOnTop, true);
    top->SetVisible(true);
    child->SetVisible(true);
    parent->SetVisible(true);
    // Activated before parent, so parent ends in front of it; top stays ahead of both through its
    // flag, although it was shown earlier.
    other->SetActive(true);
    parent->SetActive(true);

    // A smaller stacking key is nearer the front. Within a screen b lies in front of a, so a is
    // its rearmost control and b its foremost.
    auto z = [](UI* screen, const char* name) { return Control(screen, name)->stackingKey; };
    // Front first: top, child, parent, other.
    EXPECT_LT(z(top, "b"), z(child, "a"));
    // The child's rearmost control against the parent's foremost one: if this holds, the whole
    // child lies in front of the whole parent.
    EXPECT_LT(z(child, "a"), z(parent, "b"));
    EXPECT_LT(z(child, "b"), z(child, "a"));  // list order within a screen: the last ends on top
    EXPECT_LT(z(parent, "a"), z(other, "b"));

    parent->SendToBack(nullptr);
    EXPECT_LT(z(other, "a"), z(parent, "b"));
    EXPECT_LT(z(child, "a"), z(parent, "b"));  // the child follows its parent
}

// ---- Message boxes ----

// A stand-in box: a plain screen with one panel.
class BoxTest : public UITest {
protected:
    LogScreen* OwnerWithBox(std::vector<std::string>* log) {
        LogScreen* owner = Load("owner", TwoPanels(), log);
        const std::string boxLayout = Layout("box.xml", {{"panel", 2, 0, 0, 100, 50}});
        // Set after the owner's load, so the box is made later, on demand. The layout path is
        // captured by value because the callback outlives this method; the log is captured as a
        // pointer and must outlive the screens.
        owner->makeBox = [boxLayout, log]() -> std::unique_ptr<UI> {
            auto box = std::make_unique<LogScreen>("box", log);
            if (!box->LoadLayout(boxLayout.c_str()))
                return nullptr;
            return box;
        };
        // The owner has to be visible, since a hidden one keeps its requests pending instead of
        // showing them.
        owner->SetVisible(true);
        return owner;
    }
};

TEST_F(BoxTest, RequestsShowOneAtATimeAndADuplicateIsDropped) {
    LogScreen* owner = OwnerWithBox(&log);
    EXPECT_TRUE(owner->ShowMessage("first", "t", 1, 7, true));
    UI* box = owner->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetParent(), owner);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(box->ShownMessageBox().text, "first");

    EXPECT_FALSE(owner->ShowMessage("first", "t", 1, 7, true));  // the one shown now
    EXPECT_TRUE(owner->ShowMessage("second", "t", 1, 7, true));
    EXPECT_FALSE(owner->ShowMessage("second", "t", 1, 7, true));  // pending
    EXPECT_TRUE(owner->ShowMessage("second", "t", 2, 7, true));   // another style is another request
    // The two requests named second, with styles 1 and 2. The one on screen is not counted as
    // pending.
    EXPECT_EQ(owner->GetPendingMessageBoxes().size(), 2u);

    log.clear();
    box->SetResult(kResultOk);
    // Hiding the box answers the request: the owner gets the text and the result, and the next
    // request is shown within the same call. That is why the box is visible again straight away,
    // with style 1 first because it was queued first.
    box->SetVisible(false);
    EXPECT_TRUE(Has(log, "owner box result first 1"));
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().text, "second");
    EXPECT_EQ(box->ShownMessageBox().style, 1);
}

TEST_F(BoxTest, ARefusedRequestDoesNotStallTheQueue) {
    LogScreen* owner = OwnerWithBox(&log);
    owner->refuseBox = [](const UIMessageBoxRequest& request) { return request.text == "refused"; };
    ASSERT_TRUE(owner->ShowMessage("first", "t", 0, 0, true));
    UI* box = owner->GetBindings().messageBox;
    owner->ShowMessage("refused", "t", 0, 0, true);
    owner->ShowMessage("third", "t", 0, 0, true);
    // One call has to pass over the refused request and go on to the third; stopping at the
    // refusal would leave the third one waiting with no box open to trigger it.
    box->SetVisible(false);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().text, "third");
    EXPECT_TRUE(owner->GetPendingMessageBoxes().empty());

    // A refused first request leaves the box free for the next one at once.
    box->SetVisible(false);
    // True means that the request was accepted into the queue, not that a box appeared: the
    // refusal comes afterwards and leaves the box hidden.
    EXPECT_TRUE(owner->ShowMessage("refused", "t", 0, 0, true));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(owner->ShowMessage("fourth", "t", 0, 0, true));
    EXPECT_EQ(box->ShownMessageBox().text, "fourth");
}

TEST_F(BoxTest, AHiddenOwnerKeepsItsNextBoxUntilItIsShownAgain) {
    LogScreen* owner = OwnerWithBox(&log);
    LogScreen* other = Load("other", TwoPanels());
    ASSERT_TRUE(owner->ShowMessage("first", "t", 0, 0, true));
    UI* box = owner->GetBindings().messageBox;
    owner->ShowMessage("second", "t", 0, 0, true);
    owner->SetVisible(false);  // hides the box too: the first box is answered
    // Another screen takes over while the owner is hidden. The waiting second box must neither
    // appear nor take the activation from it.
    other->SetActive(true);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(owner->GetPendingMessageBoxes().size(), 1u);
    EXPECT_TRUE(other->IsCurrent());

    // Showing the owner is what resumes the queue; no new ShowMessage call is needed.
    owner->SetVisible(true);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().text, "second");
}

TEST_F(BoxTest, WithoutABoxShowMessageFails) {
    LogScreen* owner = Load("owner", TwoPanels());
    // No makeBox is set, so there is no box to show. The request must fail and not be queued, or
    // it would wait with nothing to display it.
    EXPECT_FALSE(owner->ShowMessage("text", "title", 0, 0, true));
    EXPECT_TRUE(owner->GetPendingMessageBoxes().empty());
}

TEST_F(UITest, FindChildAndDescendantByExactName) {
    LogScreen* root = Load("root", TwoPanels());
    LogScreen* a = Load("a", TwoPanels());
    LogScreen* b = Load("b", TwoPanels());
    LogScreen* deep = Load("deep", TwoPanels());
    root->GetChildren()->Add(a);
    root->GetChildren()->Add(b);
    b->GetChildren()->Add(deep);
    EXPECT_EQ(root->FindChild("b"), b);
    // FindChild looks at direct children, and deep sits one level further down, under b.
    // FindDescendant does reach it.
    EXPECT_EQ(root->FindChild("deep"), nullptr);
    EXPECT_EQ(root->FindChild("de"), nullptr);
    EXPECT_EQ(root->FindDescendant("deep"), deep);
    EXPECT_EQ(deep->GetRoot(), root);
    // Finds the child by name and shows it modally, which disables root as ShowModal does. An
    // unknown name gives false.
    EXPECT_TRUE(root->ShowChildModal("a"));
    EXPECT_FALSE(root->IsEnabled());
    EXPECT_FALSE(root->ShowChildModal("nobody"));
}

}  // namespace
