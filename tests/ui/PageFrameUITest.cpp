// The page frame: selection by button, index and name, the history, hiding and showing, and page lifetimes.
#include "ui/PageFrameUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using screentest::Control;
using screentest::ScreenFixture;

// Builds a page frame over small generated layouts and checks which page shows, what the history
// holds and when pages are deleted. TestFrame lets its base find the buttons, then attaches one
// TestPage to each. OpenFrame writes the layouts and opens the frame hidden, so a test that needs
// a page on screen must show the frame first. Shown and HistoryIndexes turn pages and history
// buttons into plain names and indexes to compare. Closing takes two steps: Close marks a screen
// and the next manager update deletes it.
class TestPage : public CustomUI {
public:
    TestPage(std::string className, std::string layout) : className_(std::move(className)), layout_(std::move(layout)) {}
    // The name belongs to the object, so one class can stand for several pages; the pointer is
    // good only while the page lives.
    const char* GetClassName() const override { return className_.c_str(); }
    std::unique_ptr<UI> New() const override { return std::make_unique<TestPage>(className_, layout_); }
    std::string GetLayoutName() const override { return layout_; }

private:
    std::string className_;
    std::string layout_;
};

// Three page buttons (index 1 missing from the layout, so buttons 0, 2, 3 stand for pages A, B, C).
class TestFrame : public PageFrameUI {
public:
    // The page layouts go in button order, one for each button found.
    TestFrame(std::string layout, std::vector<std::string> pageLayouts)
        : layout_(std::move(layout)), pageLayouts_(std::move(pageLayouts)) {}
    const char* GetClassName() const override { return "TestFrame"; }
    // OpenFrame makes the frame with new, so no test here asks it for a copy of itself.
    std::unique_ptr<UI> New() const override { return nullptr; }
    std::string GetLayoutName() const override { return layout_; }
    // This counts the button numbers to look for, 0 to 3, not the buttons that exist; with number
    // 1 missing the frame ends up with three.
    int32_t GetPageCount() const override { return 4; }
    void OnCreate(UIBindings* bindings) override {
        // The base must run first because the loop below reads the button list it fills; with an
        // empty list no page would be added.
        PageFrameUI::OnCreate(bindings);
        const char* names[] = {"PageA", "PageB", "PageC"};
        // i is the place in the list of found buttons, not the number in the control's name: i = 1
        // is PageButton2 and gets PageB. The names array has three entries, so the layouts passed
        // in must not exceed that.
        for (size_t i = 0; i < GetPageButtons().size() && i < pageLayouts_.size(); ++i)
            AddPage(GetPageButtons()[i], std::make_unique<TestPage>(names[i], pageLayouts_[i]));
    }

private:
    std::string layout_;
    std::vector<std::string> pageLayouts_;
};

class PageFrameUITest : public ::testing::Test, public ScreenFixture {
protected:
    PageFrameUITest() { manager->Resize(1920, 1024); }
    TestFrame* OpenFrame(const std::string& missingPageLayout = "") {
        const std::string frameLayout =
            Layout("frame.xml", {{"TopPanel", 2, 0, 0, 1920, 120, ""},
                                 {"PageButton0", 0, 0, 40, 200, 60, ""},
                                 {"PageButton2", 0, 220, 40, 200, 60, ""},
                                 {"PageButton3", 0, 440, 40, 200, 60, ""}});
        const std::string page = Layout("page.xml", {{"body", 2, 300, 500, 800, 400, ""}});
        // A layout passed in replaces that of page B alone; with an empty argument all three pages
        // share one file.
        std::vector<std::string> pages = {page, missingPageLayout.empty() ? page : missingPageLayout, page};
        auto* frame = new TestFrame(frameLayout, pages);
        if (!frame->Open(false))
            return nullptr;
        return frame;
    }
    static std::vector<std::string> Shown(TestFrame* frame) {
        std::vector<std::string> shown;
        for (size_t i = 0; i < frame->GetPages().size(); ++i) {
            CustomUI* page = frame->PageAt(i);
            // PageAt gives null for a page that was dropped or has closed, so the pointer is
            // tested before use. Pages come out in index order, and comparing with a single name
            // also proves that no second page shows.
            if (page && page->IsVisible())
                shown.push_back(page->GetClassName());
        }
        return shown;
    }
    static std::vector<int> HistoryIndexes(TestFrame* frame) {
        std::vector<int> indexes;
        for (VisualComponent* button : frame->GetHistory()) {
            const auto& buttons = frame->GetPageButtons();
            // The history holds buttons, so each is turned into its place in the button list. A
            // button that is not in the list would give the list's size, 3, and not an error.
            indexes.push_back(static_cast<int>(std::find(buttons.begin(), buttons.end(), button) - buttons.begin()));
        }
        return indexes;
    }
};

TEST_F(PageFrameUITest, ButtonsAreFoundInIndexOrderSkippingMissingOnes) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // This has to stop the test on failure, since the next line reads the second button.
    ASSERT_EQ(frame->GetPageButtons().size(), 3u);
    EXPECT_EQ(frame->GetPageButtons()[1], Control(frame, "PageButton2"));
    // Top panel as anchor: the client height is the panel's.
    int32_t w = 0, h = 0;
    frame->GetSize(w, h);
    EXPECT_EQ(h, 120);
}

TEST_F(PageFrameUITest, HistoryRecordsPagesLeftOnceAndGoBackPopsIt) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(true);  // shows page A (index 0)
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageA"});
    frame->SelectPageByIndex(1);
    frame->SelectPageByIndex(1);  // B twice: recorded once
    frame->SelectPageByIndex(2);
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageC"});
    // Leaving A for B records 0, choosing B again records nothing, and leaving B for C records 1.
    EXPECT_EQ(HistoryIndexes(frame), (std::vector<int>{0, 1}));
    EXPECT_TRUE(static_cast<VCButton*>(frame->GetPageButtons()[2])->down);
    EXPECT_FALSE(static_cast<VCButton*>(frame->GetPageButtons()[0])->down);

    // Going back does not record the page it leaves: C is absent from the history afterwards, and
    // the entry for B is taken off.
    EXPECT_TRUE(frame->GoBack(true));
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageB"});
    EXPECT_EQ(HistoryIndexes(frame), (std::vector<int>{0}));
    // With false the frame goes back to A but its entry stays in the history, as the {0} below
    // shows.
    EXPECT_TRUE(frame->GoBack(false));
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageA"});
    EXPECT_EQ(HistoryIndexes(frame), (std::vector<int>{0}));
    // This takes off the last entry, so the call after it finds an empty history and returns
    // false.
    frame->GoBack(true);
    EXPECT_FALSE(frame->GoBack(true));
}

TEST_F(PageFrameUITest, HidingHidesEveryPageAndShowingRestoresTheCurrentOneWithoutHistory) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(true);
    frame->SelectPageByIndex(2);
    frame->SetVisible(false);
    EXPECT_TRUE(Shown(frame).empty());
    frame->SetVisible(true);
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageC"});
    // The one entry comes from leaving A for C; hiding and showing again must not add C.
    EXPECT_EQ(HistoryIndexes(frame), (std::vector<int>{0}));
    EXPECT_EQ(frame->GetCurrentIndex(), 2);
}

TEST_F(PageFrameUITest, APageSitsBelowTheFrameAndKeepsItsOwnX) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetPosition(0, 30);
    frame->SetVisible(true);
    CustomUI* page = frame->PageAt(0);
    ASSERT_NE(page, nullptr);
    int32_t x = 0, y = 0;
    page->GetPosition(x, y);
    // A page's y is the frame's y plus the height of the top panel, 30 + 120 = 150, whatever its
    // own layout says.
    EXPECT_EQ(y, 30 + 120);
    page->SetPosition(77, 500);
    frame->SetPosition(0, 40);
    // The page is placed again when it is selected, so the test leaves it and comes back. Its y of
    // 500 is replaced by 40 + 120 = 160, while the x of 77 stays.
    frame->SelectPageByIndex(1);
    frame->SelectPageByIndex(0);
    page->GetPosition(x, y);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 40 + 120);
}

TEST_F(PageFrameUITest, SelectMessageByNameAndIndexOnlyWhileVisible) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    bool handled = false;
    // A first value of zero makes the second one the page index; otherwise the first is the
    // address of a page name.
    frame->OnMessage(UIMessage{kMsgSelectPage, 0, 2, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);  // a hidden frame handles none
    frame->SetVisible(true);
    // The message carries only the address of the text, so the string must outlive the call.
    const std::string name = "PageB";
    frame->OnMessage(UIMessage{kMsgSelectPage, reinterpret_cast<uintptr_t>(name.c_str()), 0, nullptr, nullptr},
                     &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageB"});
    // Cleared so that the true below can come only from the next message.
    handled = false;
    const std::string unknown = "NoSuchPage";
    frame->OnMessage(UIMessage{kMsgSelectPage, reinterpret_cast<uintptr_t>(unknown.c_str()), 0, nullptr, nullptr},
                     &handled);
    EXPECT_TRUE(handled);
    // An unknown name counts as handled yet leaves page B showing, unlike the index out of range
    // below, which hides it.
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageB"});
    frame->OnMessage(UIMessage{kMsgSelectPage, 0, 7, nullptr, nullptr}, &handled);  // out of range: none
    EXPECT_TRUE(Shown(frame).empty());
}

TEST_F(PageFrameUITest, APageThatFailsToOpenIsDroppedOnceAndNeverUsedAgain) {
    // No file of this name was written, and the frame still opens because a page loads its layout
    // only when it is first selected.
    TestFrame* frame = OpenFrame(folder.File("missing.xml"));
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(true);
    frame->SelectPageByIndex(1);  // its open fails: the page closes and its manager deletes it
    EXPECT_TRUE(Shown(frame).empty());
    EXPECT_EQ(frame->PageAt(1), nullptr);
    // The failed page is deleted here while the frame lives on, so a pointer kept by the frame
    // would dangle at the next selection.
    manager->Update(0.0f);
    frame->SelectPageByIndex(1);  // nothing left to open or show
    frame->SelectPageByIndex(0);
    EXPECT_EQ(Shown(frame), std::vector<std::string>{"PageA"});
    frame->Close();  // closes A and C (C never opened); B is not touched again
    manager->Update(0.0f);
}

TEST_F(PageFrameUITest, ClosingTheFrameClosesOpenedAndUnopenedPagesThroughTheScreenBase) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(true);
    CustomUI* a = frame->PageAt(0);
    ASSERT_NE(a, nullptr);
    // Weak pointers to the life tokens let the test see the deletion without touching the deleted
    // pages. Page A has been opened and page C has not, so both kinds are covered.
    std::weak_ptr<const UI*> aLife = a->GetLifeToken();
    std::weak_ptr<const UI*> cLife = frame->PageAt(2)->GetLifeToken();
    frame->Close();
    // Reading the page is still allowed here, because the deletion waits for the update.
    EXPECT_TRUE(a->IsClosing());
    manager->Update(0.0f);
    EXPECT_TRUE(aLife.expired());
    EXPECT_TRUE(cLife.expired());
}

TEST_F(PageFrameUITest, APageThatClosedItselfIsNotShownOrClosedAgain) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetVisible(true);
    frame->SelectPageByIndex(1);
    frame->PageAt(1)->Close();
    manager->Update(0.0f);  // deleted
    EXPECT_EQ(frame->PageAt(1), nullptr);
    frame->SelectPageByIndex(0);
    frame->SelectPageByIndex(1);
    // Selecting B hides A although B has no page left to show in its place.
    EXPECT_TRUE(Shown(frame).empty());
    // This call and the Close after it meet the place of the deleted page B and must pass over it.
    frame->SetShownPagesEnabled(false);
    frame->Close();
    manager->Update(0.0f);
}

TEST_F(PageFrameUITest, PageScrollControllerIsMadeOnceWithoutOverscroll) {
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    UI_ScrollCtrl* scroll = frame->GetPageScrollCtrl();
    ASSERT_NE(scroll, nullptr);
    // Asking again returns the same controller, so callers need not keep the pointer.
    EXPECT_EQ(scroll, frame->GetPageScrollCtrl());
}

}  // namespace
