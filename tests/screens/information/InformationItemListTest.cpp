// The research item list through the daily information page, headless: the list from the research reply with
// the first item opened over GridPanel, an empty list, taps (drag, another row), the research address opened
// only for the item whose request was the latest, documents refused by the link filter and handed to the
// browser, and the page hidden, covered by a message box or resized.
#include "screens/information/DailyInformationUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InformationPageFixture.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "screens/information/InformationWebView.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIMessage.h"

namespace informationtest {
namespace {

// The tests work through a window point and a row index: OpenWith brings the page to the state
// after its first reply, RowPoint and Tap turn a row into touch events on the list panel, and
// Titles reads the result back. Nothing is transferred; a reply exists only once a test posts it.
class InformationItemListTest : public InformationPageFixture {
protected:
    // The order matters. Open shows the page, whose request then waits in the queue; the list is
    // filled under the page's own group next, and Answer comes last, since the page reads the list
    // while handling that reply. Returns null if the screen can't open, so callers assert on the
    // result first.
    DailyInformationUI* OpenWith(const std::vector<Research>& reports) {
        DailyInformationUI* page = Open<DailyInformationUI>();
        if (!page)
            return nullptr;
        FillResearch(reports, DailyInformationUI::kCourseGroupId);
        Answer(GameCenter::kMsgCourseResearch);
        return page;
    }
    // An item's top counts from the list panel's own top, so the panel's position is added to get
    // a window point. With the panel at (100, 50) and a row at top 40, height 40, the result is
    // (120, 110). The row must exist: at() throws for an index past the end.
    static std::pair<int32_t, int32_t> RowPoint(const DailyInformationUI& page, size_t row) {
        const VisualComponent* list = page.GetItemListPanel();
        const InformationItem& item = *page.GetItems().at(row);
        return {list->left + 20, list->top + item.top + item.height / 2};
    }
    // Press, move and release share one point, so the travel is zero. Drag takes the panel's
    // position off again before it calls the handlers.
    void Tap(DailyInformationUI* page, size_t row) {
        auto [x, y] = RowPoint(*page, row);
        Drag(page, page->GetItemListPanel(), &InformationWebUI::OnTouchDown, &InformationWebUI::OnTouchMove,
             &InformationWebUI::OnTouchUp, x, y, x, y);
    }
    // Copies the titles in list order, so one comparison checks the count, the order and the text.
    std::vector<std::string> Titles(const DailyInformationUI& page) {
        std::vector<std::string> titles;
        for (const auto& item : page.GetItems())
            titles.push_back(item->title);
        return titles;
    }
};

TEST_F(InformationItemListTest, TheReplyListsTheReportsAndOpensTheFirstOverGridPanel) {
    DailyInformationUI* page = OpenWith({{"R1", "first", "https://example.com/r1"},
                                         {"R2", "second", ""},
                                         {"R3", "third", "https://example.com/r3.pdf"}});
    ASSERT_NE(page, nullptr);
    // Sent returns one value for each request carrying the parameter, so a list of one also proves
    // the page didn't ask twice.
    EXPECT_EQ(Sent("groupCourseId"), (std::vector<std::string>{DailyInformationUI::kCourseGroupId}));
    EXPECT_EQ(Titles(*page), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(page->GetItems()[0]->date, "2026/12/10");
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/r1"}));
    // Asserted because calling back() on an empty vector is undefined.
    ASSERT_FALSE(shell.bounds.empty());
    EXPECT_EQ(shell.bounds.back(), RectOf(page->GetGridPanel()));
    EXPECT_EQ(shell.linkHook, &information::PdfLinkFilter);
    // The opened item is a plain pointer to an entry the list owns, so the two are compared by
    // address.
    EXPECT_EQ(page->GetOpenedItem(), page->GetItems()[0].get());
    EXPECT_TRUE(page->GetItems()[0]->selected);
    EXPECT_EQ(page->GetTitleLabel()->caption, "first");
    EXPECT_FALSE(page->GetNoneLabel()->visible);
    // Rows are stacked by the template's pitch.
    EXPECT_EQ(page->GetItems()[1]->top, page->GetItems()[0]->height);
    // Without this the pitch check above would also pass for rows of no height, as 0 equals 0.
    EXPECT_GT(page->GetItems()[0]->height, 1);
}

TEST_F(InformationItemListTest, AnEmptyListShowsNoneLabelAndOpensNothing) {
    // The empty list still carries the page's group as its name, so this is a valid reply with no
    // reports rather than a list belonging to another search.
    DailyInformationUI* page = OpenWith({});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetItems().empty());
    EXPECT_TRUE(page->GetNoneLabel()->visible);
    EXPECT_EQ(page->GetTitleLabel()->caption, "");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(page->GetOpenedItem(), nullptr);
}

TEST_F(InformationItemListTest, FailedRepliesListNothingAndOnlyOwnStatusesShowABox) {
    const struct {
        int32_t status;
        bool box;
    } cases[] = {{912, false}, {943, false}, {500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        DailyInformationUI* page = Open<DailyInformationUI>();
        ASSERT_NE(page, nullptr);
        // The list holds a report under the page's own group, so an empty page can only come from
        // the failed status, not from a lack of data.
        FillResearch({{"R9", "other", ""}}, DailyInformationUI::kCourseGroupId);
        Answer(GameCenter::kMsgCourseResearch, c.status);
        EXPECT_TRUE(page->GetItems().empty());
        // ErrorShown counts a visible box as well as one still waiting to be shown, so the check
        // doesn't depend on the frame in which the box appears.
        EXPECT_EQ(ErrorShown(*page), c.box);
        // The manager deletes a closed screen, so a frame is run here to finish this page before
        // the next round opens its own.
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(InformationItemListTest, AnotherSearchsResearchListIsNotThePages) {
    DailyInformationUI* page = Open<DailyInformationUI>();
    ASSERT_NE(page, nullptr);
    // The stock page's search filed the list last: the page's own reply finds no list of its group.
    FillResearch({{"S1", "a stock's report", ""}}, "2330");
    // The status is 0, so the list's name is the only thing that can keep the report off the page.
    Answer(GameCenter::kMsgCourseResearch);
    EXPECT_TRUE(page->GetItems().empty());
}

TEST_F(InformationItemListTest, OnlyATapOnThePressedRowOpensIt) {
    // Every report has its own link, so a tap opens it at once and no address request is involved.
    DailyInformationUI* page = OpenWith({{"R1", "first", "https://example.com/r1"},
                                         {"R2", "second", "https://example.com/r2"},
                                         {"R3", "third", "https://example.com/r3"}});
    ASSERT_NE(page, nullptr);
    const struct {
        const char* what;
        size_t from, to;
        int32_t dx;
        const char* opened;  // null: nothing opens
    } cases[] = {
        {"a tap", 1, 1, 0, "https://example.com/r2"},
        {"a small slip is still a tap", 2, 2, 0, "https://example.com/r3"},
        {"a release on another row", 0, 2, 0, nullptr},
        {"a drag past the threshold", 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One page serves all the rounds, so the record is emptied each time; the first round also
        // has to drop R1, opened by the reply.
        shell.opened.clear();
        auto [x, y] = RowPoint(*page, c.from);
        auto [toX, toY] = RowPoint(*page, c.to);
        // The case is picked by its label. If the label changes in the table alone, the round
        // becomes a plain tap on row 0, opens R1 and fails.
        if (std::string(c.what) == "a drag past the threshold") {
            // Down, far away and back: the travel counts, not where it ends.
            VCEventArgs args;
            // Drag makes a single move, so the handlers are called directly here. The pointer goes
            // 60 down and 60 back, which puts the release exactly on the pressed point: a check of
            // the end distance alone would take it for a tap.
            VisualComponent* list = page->GetItemListPanel();
            args.x = x - list->left;
            args.y = y - list->top;
            page->OnTouchDown(list, args);
            args.y += 60;
            page->OnTouchMove(list, args);
            args.y -= 60;
            page->OnTouchMove(list, args);
            page->OnTouchUp(list, args);
        } else {
            // Only the round that starts on row 2 is pressed 3 pixels below the middle and
            // released at the middle; the others press exactly at the row's point.
            Drag(page, page->GetItemListPanel(), &InformationWebUI::OnTouchDown,
                 &InformationWebUI::OnTouchMove, &InformationWebUI::OnTouchUp, x, y + (c.from == 2 ? 3 : 0),
                 toX, toY);
        }
        if (c.opened)
            EXPECT_EQ(shell.opened, (std::vector<std::string>{c.opened}));
        else
            EXPECT_TRUE(shell.opened.empty());
    }
}

TEST_F(InformationItemListTest, TheResearchAddressOpensOnlyForTheItemWhoseRequestWasTheLatest) {
    DailyInformationUI* page =
        OpenWith({{"R1", "first", "https://example.com/r1"}, {"R2", "second", ""}, {"R3", "third", ""}});
    ASSERT_NE(page, nullptr);
    // With the earlier requests gone, the queue holds only those made by the taps below: R2's at
    // the front, R3's as the latest.
    connection.Clear();
    shell.opened.clear();
    Tap(page, 1);
    Tap(page, 2);
    EXPECT_EQ(Sent("researchId"), (std::vector<std::string>{"R2", "R3"}));
    EXPECT_TRUE(shell.opened.empty());
    // The first answer is R2's: R3 is opened now, so nothing opens.
    center.researchUrl = "https://example.com/address-of-R2";
    // Posted by hand for the front request, because connection.Answer would close the latest one,
    // which is R3's.
    GameCenter::PostReply(connection.requests.front().Get(), GameCenter::kMsgResearchUrl, 0);
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_TRUE(shell.opened.empty());
    // False although R3's request is still unanswered, so the flag doesn't stand for a request on
    // its way.
    EXPECT_FALSE(page->IsAddressPending());
    // R3's answer opens over GridPanel at the next frame.
    center.researchUrl = "https://example.com/address-of-R3";
    ASSERT_TRUE(connection.Answer("", GameCenter::kMsgResearchUrl, 0));
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/address-of-R3"}));
    EXPECT_EQ(shell.bounds.back(), RectOf(page->GetGridPanel()));

    // An item with its own link opened meanwhile: the late address is not opened over it.
    shell.opened.clear();
    // Row 1 has no link and sends a new request; row 0 has one and opens straight away, which
    // makes the answer to that request out of date.
    Tap(page, 1);
    Tap(page, 0);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/r1"}));
    center.researchUrl = "https://example.com/late";
    ASSERT_TRUE(connection.Answer("", GameCenter::kMsgResearchUrl, 0));
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/r1"}));

    // An address nobody here asked for is left alone.
    bool handled = false;
    // The message carries zeros in place of a request, so it matches nothing this page has sent.
    page->OnMessage(UIMessage{GameCenter::kMsgResearchUrl, 0, 0}, &handled);
    EXPECT_FALSE(page->IsAddressPending());
}

TEST_F(InformationItemListTest, DocumentsAreRefusedByTheFilterAndHandedToTheBrowser) {
    DailyInformationUI* page = OpenWith({{"R1", "first", "https://example.com/r1"}});
    ASSERT_NE(page, nullptr);
    // The match ignores case and covers the query as well as the path, but needs the dot and the
    // letters together: "Report.PDF" is refused, "pd-f" passes.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/page.html", true},
        {"https://example.com/Report.PDF", false},
        {"https://example.com/get?file=a.pdf&x=1", false},
        {"https://example.com/a.pdf.html", false},  // anywhere in the address
        {"https://example.com/pd-f", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        shell.browsed.clear();
        const int32_t hides = shell.hides;
        // Starts as the opposite of the expected answer, so a filter that leaves the flag
        // unwritten fails in every round.
        bool allow = !c.allowed;
        // The address sits in a string that is overwritten before the frame runs. The filter has
        // to copy the text, since a kept pointer would no longer show the address when the browser
        // is opened.
        std::string url = c.url;
        information::PdfLinkFilter(url.c_str(), &allow);
        url.assign("overwritten after the hook returned");
        EXPECT_EQ(allow, c.allowed);
        manager->Update(0.0f);
        if (c.allowed)
            EXPECT_TRUE(shell.browsed.empty());
        else
            EXPECT_EQ(shell.browsed, (std::vector<std::string>{c.url}));
        EXPECT_EQ(shell.hides, hides);  // the page stays
    }
    // Only web addresses reach the browser.
    shell.browsed.clear();
    bool handled = false;
    UIMessage message{kMsgOpenInBrowser, 0, 0};
    // The text contains ".pdf", so only its scheme can keep it from the browser. The message still
    // counts as handled.
    message.text = std::make_shared<const std::string>("javascript:alert('.pdf')");
    page->OnMessage(message, &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(shell.browsed.empty());
}

TEST_F(InformationItemListTest, ABoxHidesTheWebViewAndHidingFreesTheItems) {
    DailyInformationUI* page = OpenWith({{"R1", "first", "https://example.com/r1"}});
    ASSERT_NE(page, nullptr);
    // The counter only grows, so each step is measured from this value: one hide for the box, and
    // one more when the page is hidden although the box already covers it.
    int32_t hides = shell.hides;
    bool handled = false;
    page->OnMessage(UIMessage{kMsgBoxShown, 0, 0}, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(shell.hides, hides + 1);
    page->SetVisible(false);
    EXPECT_EQ(shell.hides, hides + 2);
    EXPECT_TRUE(page->GetItems().empty());
    // The opened item points into the list just freed, so it must be cleared along with it.
    EXPECT_EQ(page->GetOpenedItem(), nullptr);
    // Shown again: an empty list until the new reply.
    page->SetVisible(true);
    // No answer is given after the page is shown again, so old reports still listed here would be
    // left over from before.
    manager->Update(0.0f);
    EXPECT_TRUE(page->GetItems().empty());
}

TEST_F(InformationItemListTest, ResizingReopensTheOpenedItemAtTheNewBounds) {
    DailyInformationUI* page =
        OpenWith({{"R1", "first", "https://example.com/r1"}, {"R2", "second", "https://example.com/r2"}});
    ASSERT_NE(page, nullptr);
    // The second item is opened so that a resize falling back to the first one would show up as
    // r1.
    Tap(page, 1);
    shell.opened.clear();
    page->GetBgPanel()->height += 100;
    page->FitToMainFrame();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://example.com/r2"}));
    EXPECT_EQ(shell.bounds.back(), RectOf(page->GetGridPanel()));
    const VisualComponent* bg = page->GetBgPanel();
    // Both panels must take up the added 100 pixels, so their lower edges are compared with the
    // background's.
    EXPECT_EQ(page->GetGridPanel()->top + page->GetGridPanel()->height, bg->top + bg->height);
    EXPECT_EQ(page->GetItemListPanel()->top + page->GetItemListPanel()->height, bg->top + bg->height);
}

}  // namespace
}  // namespace informationtest
