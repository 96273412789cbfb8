// Message boxes over the shipped layout, headless: the buttons of each style, the keys, fading in and out, the
// owner's queue (duplicates, refusals, a hidden owner), notices to the parentless box and rescaling.
#include "ui/MessageBoxUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "ui/AnimationController.h"
#include "ui/UIList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using screentest::LogScreen;

// Seconds per simulated frame. A fade out at 5 per second needs 0.2 s, so four of these frames
// after the first one, which advances by nothing.
constexpr float kFrame = 0.05f;

// Packs left, top, width and height into one value, so that whole rectangles can be compared with
// ==.
std::array<int32_t, 4> ControlRect(const VisualComponent* control) {
    return {control->left, control->top, control->width, control->height};
}

// The text the box put into its viewer, without the centring tags around it.
std::string Body(CMessageBoxUI* box) {
    // Any other shape of source yields a marker text that matches no expected body, so the
    // caller's comparison fails instead of reading past the end.
    const std::vector<std::string>& source = box->GetViewer()->source;
    if (source.size() != 3 || source[0] != "<center>" || source[2] != "</center>")
        return "(not centred)";
    return source[1];
}

// Edges that only touch do not count: a control at left 10 with width 80 ends at 90, and one
// starting at 90 passes, because 90 < 90 is false.
bool Overlap(const VisualComponent* a, const VisualComponent* b) {
    return a->left < b->left + b->width && b->left < a->left + a->width && a->top < b->top + b->height &&
           b->top < a->top + a->height;
}

// A visible owner screen whose OnCreate attaches a box loaded from media/ui.
class MessageBoxTest : public testing::Test {
protected:
    // The callback has to be set before LoadLayout, because the box is attached from inside that
    // call; the check on box right after it depends on this.
    void SetUp() override {
        ownerLayout = fixture.Layout("owner.xml", {{"page", 2, 0, 0, 1000, 800}});
        owner = new LogScreen("owner", &log);
        LogScreen* self = owner;
        owner->onCreate = [this, self](UIBindings* bindings) { box = CMessageBoxUI::Attach(self, bindings); };
        ASSERT_TRUE(owner->LoadLayout(ownerLayout.c_str()));
        ASSERT_NE(box, nullptr);
        owner->SetVisible(true);
        fixture.manager->Update(0.0f);
    }

    // Runs frames until the owner hears of the answer (at most a second); a next queued message may be shown
    // in the same frame.
    void FinishFade() {
        // Waits for a new result line rather than for the box to hide, since a queued message can
        // make it visible again before the loop looks. If no answer comes within 20 frames it
        // returns quietly and the caller's own checks fail.
        const size_t answered = Results().size();
        for (int i = 0; i < 20 && Results().size() == answered; ++i)
            fixture.manager->Update(kFrame);
    }
    // Picks the answers out of the shared log in the order they arrived. The prefix is 17
    // characters long, so "owner box result First 1" becomes "First 1": the message text, then the
    // result number.
    std::vector<std::string> Results() const {
        std::vector<std::string> results;
        for (const std::string& line : log) {
            if (line.rfind("owner box result ", 0) == 0)
                results.push_back(line.substr(17));
        }
        return results;
    }
    // A button the box does not have counts as not shown.
    bool Shown(int32_t result) const { return box->GetButton(result) && box->GetButton(result)->visible; }
    // Names no target screen, so the manager has to bring the key to the box itself; tests that
    // want the handled flag of one box pass that box instead.
    void Key(int32_t key) { fixture.manager->SendMessage(kMsgKeyDown, static_cast<uint64_t>(key), 0, nullptr); }

    std::vector<std::string> log;  // outlives the screens, which log while the manager deletes them
    // The order of these members matters. useFiles takes the address of files, and members are
    // destroyed in reverse, so fixture and its screens go first while the file system and the log
    // still exist.
    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useFiles{&files};
    screentest::ScreenFixture fixture;
    std::string ownerLayout;
    LogScreen* owner = nullptr;
    // Stays null until SetUp loads the owner's layout; it points at the box attached to that
    // owner.
    CMessageBoxUI* box = nullptr;
};

TEST_F(MessageBoxTest, TheLayoutBindsEveryControlAndTheBoxIsAStayOnTopChild) {
    EXPECT_EQ(owner->GetBindings().messageBox, box);
    EXPECT_EQ(box->GetParent(), owner);
    EXPECT_TRUE(box->HasFlag(kUIStayOnTop));
    EXPECT_FALSE(box->IsVisible());
    for (const char* name : {"BoardPanel", "BasePanel", "HTMLViewer", "SeperatorPanel1", "SeperatorPanel2", "OkButton",
                             "CancelButton", "YesButton", "NoButton"})
        EXPECT_NE(screentest::Control(box, name), nullptr) << name;
    EXPECT_NE(box->GetViewer(), nullptr);
    for (int32_t result : {kResultOk, kResultCancel, kResultYes, kResultNo})
        EXPECT_NE(box->GetButton(result), nullptr);
    // The backdrop is as large as the owner's page, not just as large as the board.
    EXPECT_EQ(box->GetBackdrop()->width, 1000);
    EXPECT_EQ(box->GetBackdrop()->height, 800);
}

// Runs all styles through the same box, one after the other, so each case also proves that nothing
// is left over from the style before it.
TEST_F(MessageBoxTest, EachStyleShowsItsButtonsInOneRowWithoutOverlap) {
    struct Case {
        int32_t style;
        std::vector<int32_t> shown;
        bool divider;
    };
    const Case cases[] = {
        {0, {kResultOk}, false},
        {1, {kResultOk, kResultCancel}, true},
        {2, {kResultYes, kResultNo}, true},
        {3, {kResultOk, kResultCancel, kResultNo}, false},
        {7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The box was hidden at the end of the previous round, so the request shows at once
        // instead of waiting in the queue. Style 7 has no buttons, yet its message is still
        // accepted and shown.
        ASSERT_TRUE(owner->ShowMessage("Body " + std::to_string(c.style), "key", c.style, 0, true));
        ASSERT_TRUE(box->IsVisible());
        std::vector<int32_t> shown;
        // Collected in this fixed order, which is why the expected lists name the results in the
        // same order: style 3 is Ok, Cancel, No.
        for (int32_t result : {kResultOk, kResultCancel, kResultYes, kResultNo}) {
            if (Shown(result))
                shown.push_back(result);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(box->GetSeparator2()->visible, c.divider);
        const VisualComponent* board = box->GetBoard();
        for (size_t i = 0; i < shown.size(); ++i) {
            const VisualComponent* button = box->GetButton(shown[i]);
            EXPECT_GE(button->left, board->left);
            EXPECT_LE(button->left + button->width, board->left + board->width);
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(button, box->GetButton(shown[j])));
            // Comparing each top with the first button's is enough to prove a single row.
            if (i > 0)
                EXPECT_EQ(button->top, box->GetButton(shown[0])->top);
        }
        if (c.style == 0) {
            // One button, centred on the divider's place.
            const VisualComponent* ok = box->GetButton(kResultOk);
            // The divider is hidden for this style, but its position still marks the centre.
            EXPECT_EQ(ok->left + ok->width / 2, box->GetSeparator2()->left);
        }
        // Style 0 ran first and moved Ok to the middle, so a box that kept the moved position
        // would fail here.
        if (c.style == 1) {
            // Ok back at its layout place, the divider between the two.
            const VisualComponent* ok = box->GetButton(kResultOk);
            const VisualComponent* cancel = box->GetButton(kResultCancel);
            EXPECT_LT(ok->left + ok->width, box->GetSeparator2()->left);
            EXPECT_GT(cancel->left, box->GetSeparator2()->left);
        }
        // Answer it (styles without buttons are hidden by the owner's own code).
        box->SetVisible(false);
    }
}

TEST_F(MessageBoxTest, EnterAndEscapePressTheStylesButtons) {
    struct Case {
        int32_t style;
        int32_t enter;
        int32_t back;
    };
    // Style 3's Enter answers Yes although no Yes button shows.
    const Case cases[] = {{0, kResultOk, kResultOk},
                          {1, kResultOk, kResultCancel},
                          {2, kResultYes, kResultNo},
                          {3, kResultYes, kResultCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Results() reads the whole log, so answers of the previous style would otherwise be
        // counted again.
        log.clear();
        ASSERT_TRUE(owner->ShowMessage("Enter", "question", c.style, 0, true));
        // Sent before any frame has run, so the key has to work while the box is still fully
        // transparent.
        Key(13);
        FinishFade();
        ASSERT_FALSE(box->IsVisible());
        ASSERT_TRUE(owner->ShowMessage("Back", "question", c.style, 0, true));
        fixture.manager->SendMessage(kMsgBack, 0, 0, nullptr);
        FinishFade();
        // With style 1 this reads "Enter 1" and "Back 2", as Ok is 1 and Cancel is 2.
        EXPECT_EQ(Results(), (std::vector<std::string>{"Enter " + std::to_string(c.enter),
                                                         "Back " + std::to_string(c.back)}));
    }
}

TEST_F(MessageBoxTest, KeysOnlyActWhileShownAndArrowsAreSwallowed) {
    // The return value tells whether the message was consumed. A hidden box must let Back through
    // to others.
    EXPECT_FALSE(fixture.manager->SendMessage(kMsgBack, 0, 0, box));
    ASSERT_TRUE(owner->ShowMessage("Body", "k", 1, 0, true));
    // 38 and 40 are the up and down arrow keys. The box consumes them without closing or
    // answering.
    EXPECT_TRUE(fixture.manager->SendMessage(kMsgKeyDown, 38, 0, box));
    EXPECT_TRUE(fixture.manager->SendMessage(kMsgKeyDown, 40, 0, box));
    EXPECT_TRUE(box->IsVisible());
    EXPECT_FALSE(fixture.manager->SendMessage(kMsgKeyDown, 65, 0, box));  // left to others
    EXPECT_TRUE(Results().empty());
}

TEST_F(MessageBoxTest, FadesInAtEightAndOutAtFivePerSecondAndReportsOnlyWhenHidden) {
    ASSERT_TRUE(owner->ShowMessage("Fading", "k", 0, 0, true));
    EXPECT_NE(std::find(log.begin(), log.end(), "owner message 15"), log.end());
    VisualComponent* board = box->GetBoard();
    EXPECT_EQ(board->canvas.opacity, 0.0f);  // transparent from the very first frame
    fixture.manager->Update(kFrame);  // the first update after showing runs with 0
    EXPECT_EQ(board->canvas.opacity, 0.0f);
    // 0.0625 s at 8 per second is 0.5. The next step would add 0.8 and reach 1.3, so the opacity
    // is capped at 1.
    fixture.manager->Update(0.0625f);
    EXPECT_FLOAT_EQ(board->canvas.opacity, 0.5f);
    fixture.manager->Update(0.1f);
    EXPECT_EQ(board->canvas.opacity, 1.0f);

    box->OnButton(box->GetButton(kResultOk));
    EXPECT_TRUE(box->IsVisible());  // stays on screen while it fades out
    // The result is stored at the press, but the owner hears of it only once the fade has ended.
    EXPECT_EQ(box->GetResult(), kResultOk);
    EXPECT_TRUE(Results().empty());
    fixture.manager->Update(0.1f);  // a fade's first frame advances by nothing
    EXPECT_EQ(board->canvas.opacity, 1.0f);
    // 0.1 s at 5 per second takes away 0.5. The same step once more reaches 0, which hides the box
    // and sends the answer.
    fixture.manager->Update(0.1f);
    EXPECT_FLOAT_EQ(board->canvas.opacity, 0.5f);
    EXPECT_TRUE(box->IsVisible());
    fixture.manager->Update(0.1f);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(board->canvas.opacity, 1.0f);  // opaque again for the next showing
    EXPECT_EQ(Results(), (std::vector<std::string>{"Fading 1"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "owner message 16"), log.end());
}

TEST_F(MessageBoxTest, PressingAgainDuringTheFadeOutRestartsItAndReplacesTheResult) {
    ASSERT_TRUE(owner->ShowMessage("Twice", "k", 1, 0, true));
    // The first update after showing advances by nothing; the second, 0.2 s at 8 per second, is
    // more than enough to make the box opaque.
    fixture.manager->Update(kFrame);
    fixture.manager->Update(0.2f);
    box->OnButton(box->GetButton(kResultOk));
    // Uses up the fade's idle first frame, so that the following 0.1 s counts in full and leaves
    // 0.5.
    fixture.manager->Update(0.0f);
    fixture.manager->Update(0.1f);
    EXPECT_FLOAT_EQ(box->GetBoard()->canvas.opacity, 0.5f);
    box->OnButton(box->GetButton(kResultCancel));
    fixture.manager->Update(0.0f);  // the restart's first frame
    EXPECT_EQ(box->GetBoard()->canvas.opacity, 1.0f);
    fixture.manager->Update(0.1f);
    // Had the first fade simply gone on from 0.5, this step would have reached 0 and hidden the
    // box. After the restart it is only half way.
    EXPECT_TRUE(box->IsVisible());
    FinishFade();
    // A single answer, from the later press: Cancel's 2, with no line for the Ok before it.
    EXPECT_EQ(Results(), (std::vector<std::string>{"Twice 2"}));
}

TEST_F(MessageBoxTest, DuplicatesAreDroppedAndTheNextMessageShowsOnceTheFirstIsAnswered) {
    EXPECT_TRUE(owner->ShowMessage("First", "k", 0, 0, true));
    EXPECT_FALSE(owner->ShowMessage("First", "k", 0, 0, true));  // the one shown
    EXPECT_TRUE(owner->ShowMessage("Second", "k", 0, 0, true));
    EXPECT_FALSE(owner->ShowMessage("Second", "k", 0, 0, true));  // one pending
    // The key is part of what makes a duplicate: the same text under another key is a separate
    // request.
    EXPECT_TRUE(owner->ShowMessage("Second", "other key", 0, 0, true));
    EXPECT_EQ(Body(box), "First");
    Key(13);
    FinishFade();
    // The next request shows at once, fading in again from transparent.
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(Body(box), "Second");
    EXPECT_EQ(box->GetBoard()->canvas.opacity, 0.0f);
    // Two frames are needed because the first after showing advances by nothing; the second adds
    // 0.05 x 8 = 0.4.
    fixture.manager->Update(kFrame);
    fixture.manager->Update(kFrame);
    EXPECT_GT(box->GetBoard()->canvas.opacity, 0.0f);
    Key(13);
    FinishFade();
    Key(13);
    FinishFade();
    // "Second" is answered twice because it was accepted under two keys; the two refused
    // duplicates leave no trace.
    EXPECT_EQ(Results(), (std::vector<std::string>{"First 1", "Second 1", "Second 1"}));
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(MessageBoxTest, ARefusedRequestDoesNotStallTheQueue) {
    // Turns down B alone, when its turn comes; ShowMessage has already accepted it into the queue
    // by then.
    owner->refuseBox = [](const UIMessageBoxRequest& request) { return request.text == "B"; };
    ASSERT_TRUE(owner->ShowMessage("A", "k", 0, 0, true));
    ASSERT_TRUE(owner->ShowMessage("B", "k", 0, 0, true));
    ASSERT_TRUE(owner->ShowMessage("C", "k", 0, 0, true));
    // Answering A makes the owner try B, which is refused, and go on to C without waiting for
    // another answer.
    Key(13);
    FinishFade();
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(Body(box), "C");
}

TEST_F(MessageBoxTest, AnOwnerHiddenWhileItsBoxShowsReportsZeroAndKeepsTheRestForItsReturn) {
    ASSERT_TRUE(owner->ShowMessage("Shown", "k", 1, 0, true));
    ASSERT_TRUE(owner->ShowMessage("Waiting", "k", 1, 0, true));
    // Hiding the owner skips the fade: the box is gone and its result reported before another
    // frame runs. The result is 0, where Ok would give 1 and Cancel 2.
    owner->SetVisible(false);  // e.g. another screen took the window
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(Results(), (std::vector<std::string>{"Shown 0"}));
    // No box pops up over another screen while the owner is hidden.
    fixture.manager->Update(kFrame);
    EXPECT_FALSE(box->IsVisible());
    // Showing the owner again is enough to bring up the waiting message; no update is needed in
    // between.
    owner->SetVisible(true);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(Body(box), "Waiting");
}

TEST_F(MessageBoxTest, TextTallerThanTheBodyKeepsItsBottomOnTheBodysBottom) {
    ASSERT_TRUE(owner->ShowMessage("Short", "k", 0, 0, true));
    const VCHTMLViewer* viewer = box->GetViewer();
    const VisualComponent* board = box->GetBoard();
    // The height available to the text, as offsets from the board's top. Both halves of the test
    // measure against it.
    const int32_t area = box->GetBodyBottom() - box->GetBodyTop();
    ASSERT_GT(viewer->height, 0);
    // With an area of 200 and a text 40 high, (200 - 40) / 2 leaves 80 above and 80 below. An odd
    // remainder loses its half pixel to integer division.
    EXPECT_EQ(viewer->top, board->top + box->GetBodyTop() + (area - viewer->height) / 2);  // centred
    box->SetVisible(false);

    // Over a thousand characters, to be sure the laid-out text is taller than the body.
    std::string tall;
    for (int i = 0; i < 40; ++i)
        tall += "many words in a long body ";
    ASSERT_TRUE(owner->ShowMessage(tall, "k", 0, 0, true));
    EXPECT_GT(viewer->height, area);
    // The overflow goes upwards: a text of 260 in an area of 200 would start 60 above the body's
    // top and still end on its bottom edge.
    EXPECT_EQ(viewer->top + viewer->height, board->top + box->GetBodyBottom());
}

TEST_F(MessageBoxTest, ResizingRescalesFromTheLayoutAndPlacesTheContentsAgain) {
    ASSERT_TRUE(owner->ShowMessage("Resized", "k", 0, 0, true));
    std::vector<std::array<int32_t, 4>> before;
    // CancelButton and SeperatorPanel2 are hidden in style 0 but listed too, because hidden
    // controls have to scale back as exactly as visible ones.
    const char* names[] = {"BoardPanel", "HTMLViewer", "SeperatorPanel2", "OkButton", "CancelButton"};
    for (const char* name : names)
        before.push_back(ControlRect(screentest::Control(box, name)));
    fixture.manager->Resize(1600, 1000);
    const VisualComponent* board = box->GetBoard();
    EXPECT_EQ(board->width, 600);  // 720 x 1600 / 1920
    EXPECT_EQ(box->GetBackdrop()->width, 1600);
    const VisualComponent* ok = box->GetButton(kResultOk);
    EXPECT_EQ(ok->left + ok->width / 2, box->GetSeparator2()->left);  // still centred for style 0
    // Passes through a third size before returning to the first. Scaling from the current, already
    // rounded numbers could drift by a pixel at each step; scaling from the layout has to give the
    // very same rectangles.
    fixture.manager->Resize(1280, 800);
    fixture.manager->Resize(1000, 800);
    std::vector<std::array<int32_t, 4>> after;
    for (const char* name : names)
        after.push_back(ControlRect(screentest::Control(box, name)));
    EXPECT_EQ(after, before);
}

TEST_F(MessageBoxTest, TheBackdropDimsTheWholeDisplay) {
    ASSERT_TRUE(owner->ShowMessage("Dim", "k", 0, 0, true));
    fixture.manager->Update(kFrame);
    fixture.manager->Update(0.2f);
    // Drops what was recorded so far, so the search below sees only the calls of one complete draw
    // at full opacity.
    fixture.display.ClearCalls();
    fixture.manager->DrawControls();
    bool dimmed = false;
    for (const testsupport::DisplayCall& call : fixture.display.CallsNamed("FillRect")) {
        // Looks for a black fill over the full 800 x 600 that is at least partly opaque. The top
        // byte of the colour is its alpha; how dark the backdrop is stays open.
        if (call.args == std::vector<int32_t>{0, 0, 800, 600} && (call.color >> 24) > 0 && (call.color & 0xFFFFFF) == 0)
            dimmed = true;
    }
    EXPECT_TRUE(dimmed) << fixture.display.Describe();
}

TEST_F(MessageBoxTest, ButtonCaptionsComeFromTheTextTable) {
    testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    {
        // The text table is loaded from media, while the box layout comes from media/ui. The inner
        // scope ends the switch before the second box is attached.
        testsupport::ScopedFileSystem useMedia(&media);
        StringPreset::Table().Clear();
        ASSERT_TRUE(StringPreset::LoadDefault());
    }
    // The language and the text table are shared by the whole program, so both are put back before
    // any check can leave the test early.
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    // Passing no bindings is allowed and leaves the fixture's own box untouched. The captions are
    // taken while attaching, so they outlast the language change and the clearing of the table
    // below.
    CMessageBoxUI* second = CMessageBoxUI::Attach(owner, nullptr);
    SetTextLanguage(language);
    StringPreset::Table().Clear();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dynamic_cast<VCButton*>(second->GetButton(kResultOk))->caption, "確定");
    EXPECT_EQ(dynamic_cast<VCButton*>(second->GetButton(kResultCancel))->caption, "取消");
    // Without the text table the layout's own captions stay.
    EXPECT_EQ(dynamic_cast<VCButton*>(box->GetButton(kResultOk))->caption, "OK");
}

TEST_F(MessageBoxTest, AMissingLayoutGivesNoBox) {
    // The fixture's folder holds the owner's page but not the box's layout, so loading the box has
    // to fail; the caller's bindings then stay null.
    testsupport::FolderFileSystem empty(fixture.folder.Path());
    testsupport::ScopedFileSystem useEmpty(&empty);
    UIBindings bindings;
    EXPECT_EQ(CMessageBoxUI::Attach(owner, &bindings), nullptr);
    EXPECT_EQ(bindings.messageBox, nullptr);
}

// The parentless box the shell makes for notices (message 25).
TEST_F(MessageBoxTest, NoticesShowInTheParentlessBoxOnly) {
    // Made directly rather than through Attach, so it gets no owner.
    auto* notices = new CMessageBoxUI();
    ASSERT_TRUE(notices->LoadLayout(CMessageBoxUI::GetLayoutName()));
    UIMessage notice;
    notice.id = kMsgNotice;
    // A posted message is delivered later, in Update, so it carries its text with it in a shared
    // string.
    notice.text = std::make_shared<const std::string>("Server maintenance tonight");
    fixture.manager->PostMessage(notice);
    fixture.manager->Update(kFrame);
    ASSERT_TRUE(notices->IsVisible());
    EXPECT_EQ(Body(notices), "Server maintenance tonight");
    EXPECT_FALSE(box->IsVisible());  // a box with a parent ignores notices
    EXPECT_TRUE(notices->GetButton(kResultOk)->visible);

    // A second notice while shown replaces the stored text, not the one on screen.
    const char* raw = "Second notice";
    // A sent message is handled within the call, so a plain pointer in the numeric argument is
    // enough here.
    fixture.manager->SendMessage(kMsgNotice, reinterpret_cast<uint64_t>(raw), 0, notices);
    EXPECT_EQ(Body(notices), "Server maintenance tonight");
    EXPECT_EQ(notices->GetMessageText(), "Second notice");
    notices->OnButton(notices->GetButton(kResultOk));
    // FinishFade cannot be used, since it waits for an answer in the owner's log and this box has
    // no owner. Ten frames make 0.5 s, well beyond the 0.2 s of the fade.
    for (int i = 0; i < 10; ++i)
        fixture.manager->Update(kFrame);
    EXPECT_FALSE(notices->IsVisible());
    fixture.manager->SendMessage(kMsgNotice, 0, 0, notices);  // no text: ignored
    EXPECT_FALSE(notices->IsVisible());
    notices->SetActive(true);
    // Activating shows the stored text, which also proves that the notice without text did not
    // overwrite it.
    EXPECT_EQ(Body(notices), "Second notice");
}

// The base's own arrangement, for boxes that do not place their buttons: centred in the client area.
class PlainBox : public MessageBoxUI {
public:
    const char* GetClassName() const override { return "PlainBox"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<PlainBox>(); }
    // Only tells the base which control plays which role; showing, hiding and placing them is left
    // to the base.
    void OnCreate(UIBindings* bindings) override {
        bindings->ok = GetControls()->FindObject("ok");
        bindings->cancel = GetControls()->FindObject("cancel");
        bindings->yes = GetControls()->FindObject("yes");
        bindings->no = GetControls()->FindObject("no");
    }
};

// The buttons start in different rows and with different widths, so a button that was not placed,
// or was placed with another one's width, shows up as a wrong number.
TEST(MessageBoxUITest, TheDefaultArrangementCentresTheStylesButtons) {
    screentest::ScreenFixture fixture;
    // Client area 100..500 (width 400), gap 16; buttons of different widths and rows.
    const std::string path = fixture.Layout("plain.xml", {{"frame", 2, 100, 100, 400, 200},
                                                          {"ok", 0, 110, 250, 80, 30},
                                                          {"cancel", 0, 110, 260, 90, 30},
                                                          {"yes", 0, 110, 270, 70, 30},
                                                          {"no", 0, 110, 280, 60, 30}});
    auto* box = new PlainBox();
    ASSERT_TRUE(box->LoadLayout(path.c_str()));
    auto left = [&](const char* name) { return screentest::Control(box, name)->left; };
    auto top = [&](const char* name) { return screentest::Control(box, name)->top; };
    auto shown = [&](const char* name) { return screentest::Control(box, name)->visible; };
    struct Case {
        int32_t style;
        std::vector<std::string> visible;
    };
    // Style 3 differs from the shipped box: the base shows Yes, No and Cancel, where CMessageBoxUI
    // shows Ok, Cancel and No.
    const Case cases[] = {{0, {"ok"}}, {1, {"ok", "cancel"}}, {2, {"yes", "no"}}, {3, {"yes", "no", "cancel"}}, {5, {}}};
    int32_t x0 = 0, y0 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Written straight into the shown request, without an owner or a queue. It has to happen
        // before SetVisible, which picks and places the buttons by this style.
        box->ShownMessageBox().style = c.style;
        box->SetVisible(true);
        box->GetPosition(x0, y0);
        ASSERT_EQ(x0, 100);  // the controls' bounding box begins there
        std::vector<std::string> visible;
        for (const char* name : {"ok", "yes", "no", "cancel"}) {
            if (shown(name))
                visible.push_back(name);
        }
        // Both lists are sorted because only the set of buttons matters here; their order on
        // screen is checked by position below.
        std::sort(visible.begin(), visible.end());
        std::vector<std::string> expected = c.visible;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(visible, expected);
        switch (c.style) {
        case 0:
            // (400 - 80) / 2 is 160, so Ok starts at 260 and ends at 340.
            EXPECT_EQ(left("ok"), x0 + (400 - 80) / 2);
            break;
        case 1:
            // 100 + 192 - 80 puts Ok at 212 to 292 and Cancel at 308. The gap is centred on 300,
            // not the pair as a whole, which matters because Cancel is wider.
            EXPECT_EQ(left("ok"), x0 + (400 - 16) / 2 - 80);  // ends half a gap left of the centre
            EXPECT_EQ(left("cancel"), left("ok") + 80 + 16);
            EXPECT_EQ(top("cancel"), top("ok"));
            break;
        case 2:
            // The same rule with other widths: Yes runs from 222 to 292 and No starts at 308.
            EXPECT_EQ(left("yes"), x0 + (400 - 16) / 2 - 70);
            EXPECT_EQ(left("no"), left("yes") + 70 + 16);
            EXPECT_EQ(top("yes"), top("no"));
            break;
        case 3:
            // No takes 270 to 330; from there Yes starts at 184 and Cancel at 346, each one gap
            // away.
            EXPECT_EQ(left("no"), x0 + (400 - 60) / 2);  // No centred
            EXPECT_EQ(left("yes"), left("no") - 16 - 70);
            EXPECT_EQ(left("cancel"), left("no") + 60 + 16);
            EXPECT_EQ(top("yes"), top("cancel"));
            EXPECT_EQ(top("no"), top("cancel"));
            break;
        default:
            break;
        }
        // Hidden again so that the next round's SetVisible(true) is a new showing and arranges the
        // buttons for its own style.
        box->SetVisible(false);
    }
}

}  // namespace
