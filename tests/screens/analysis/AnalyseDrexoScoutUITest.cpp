// The Drexo scout panel: the signal rows of its two pool topics (letters and ranks per date, newest first,
// entries too short for their cuts skipped), the three list tabs with the empty-list note, the feed messages
// it takes (its own topics only, and only while it shows), and the topics of the stock shown.
#include "screens/analysis/AnalyseDrexoScoutUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "screens/analysis/AnalyseDrexoScoutUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace drexoscouttest {

// Lifts the inherited controls to public so the tests can read their visibility and place; it
// changes no behaviour of the panel.
class ScoutProbe : public AnalyseDrexoScoutUI {
public:
    using AnalyseDrexoScoutUI::AnalyseDrexoScoutUI;
    using AnalyseDrexoScoutUI::bgPanel_;
    using AnalyseDrexoScoutUI::bigRatioPanel_;
    using AnalyseDrexoScoutUI::buySellListBox_;
    using AnalyseDrexoScoutUI::detailListBox_;
};

namespace {

// One "stocks" entry; a null field is left out.
std::string Entry(const char* time, const char* type, const char* spread = "0.50") {
    // The optional fields bring their own trailing comma and the price always follows, so the
    // entry stays valid JSON with either or both left out. Price and rate are fixed at 41.20 and
    // 1.23, which the row checks rely on.
    std::string entry = "{";
    if (time)
        entry += std::string(R"("time":")") + time + "\",";
    if (type)
        entry += std::string(R"("type":")") + type + "\",";
    return entry + R"("price":"41.20","pxSpread":")" + spread + R"(","pxSpreadRate":"1.23"})";
}

// Puts a comma before each entry but the first, so an empty list still gives a well-formed body
// with an empty array.
std::string Body(std::initializer_list<std::string> entries) {
    std::string body = R"({"stocks":[)";
    bool first = true;
    for (const std::string& entry : entries) {
        body += (first ? "" : ",") + entry;
        first = false;
    }
    return body + "]}";
}

std::string Text(int32_t id) {
    std::string text;
    return GetText(text, id);
}

// Building rows needs no panel, only the text table their time and period labels are looked up in,
// so that is loaded once for the suite.
class AnalyseDrexoScoutRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

class AnalyseDrexoScoutUITest : public drexotest::DrexoFixture {
protected:
    // The base sets up first; then the scout's layout is copied in from the source media, ready
    // before a test opens the panel.
    void SetUp() override {
        DrexoFixture::SetUp();
        for (const char* layout : {"analysedrexoscoutui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
    }
    // The panel is closed while the owner it was built on still lives. The feed's kept bodies are
    // shared beyond one object, so they are cleared to keep one test's signals out of the next.
    void TearDown() override {
        if (scout)
            scout->Close();
        FinancialDrexoStomp::ClearData();
        DrexoFixture::TearDown();
    }
    // Without show the panel is opened and sized but stays hidden. The pointer is only borrowed:
    // closing hands the object to its manager for deletion, so it must not be deleted here.
    ScoutProbe* OpenScout(bool show = true) {
        scout = new ScoutProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(scout->Open(false));
        scout->RequestResize(1184, 800);
        if (show)
            scout->SetVisible(true);
        return scout;
    }
    // The second argument is the number of the subscription, so 7 stands for sub-7. The result
    // tells whether the panel took the message or left it to others.
    bool OfferScout(int32_t id, int64_t p1 = 0) {
        bool handled = false;
        scout->OnMessage(Message(id, p1), &handled);
        return handled;
    }

    ScoutProbe* scout = nullptr;
};

}  // namespace

// Ranks count both topics together by time within a date: 09:10 is 1, 09:40 is 2, 10:05 is 3.
// Letters count per kind, so the second long signal is ll while the short between them is a single
// s. The earlier date starts again at 1.
TEST_F(AnalyseDrexoScoutRows, OneDaysSignalsAreLetteredAndRankedInTimeOrderAndListedNewestFirst) {
    // Long at 09:10 and 10:05 on the pool topic, short at 09:40 on the other; one short the day before.
    const std::string pool =
        Body({Entry("2024-05-06 10:05:00", "long60"), Entry("2024-05-06 09:10:00", "long30")});
    const std::string emptyPool =
        Body({Entry("2024-05-06 09:40:00", "short15", "-0.35"), Entry("2024-05-03 13:20:00", "short120")});
    const std::vector<ScoutRow> rows = AnalyseDrexoScoutUI::RowsOf(pool, emptyPool);
    const struct {
        const char* date;
        const char* time;
        const char* letters;
        int32_t rank;
        int32_t periodText;
    } expected[] = {
        {"2024/05/06", "10:05:00", "ll", 3, 6992},
        {"2024/05/06", "09:40:00", "s", 2, 6998},
        {"2024/05/06", "09:10:00", "l", 1, 6991},
        {"2024/05/03", "13:20:00", "s", 1, 6997},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, expected[i].date);
        // The time of day is followed by a text from the table, so the expected value is put
        // together from the same entry.
        EXPECT_EQ(rows[i].time, expected[i].time + Text(78));
        EXPECT_EQ(rows[i].label, expected[i].letters);
        EXPECT_EQ(rows[i].rank, expected[i].rank);
        EXPECT_EQ(rows[i].typeLabel, Text(expected[i].periodText));
        // Rows of either topic carry the same source mark.
        EXPECT_EQ(rows[i].source, kScoutPoolSource);
    }
}

// Each body holds at most one entry, so a listed row is the first of its date and has rank 1.
// Skipped entries leave no row at all, and a body that cannot be read gives an empty list, not a
// failure.
TEST_F(AnalyseDrexoScoutRows, EntriesAreReadAsTheyStandAndThoseTooShortToCutAreSkipped) {
    const struct {
        const char* name;
        std::string body;
        bool listed;
        uint32_t colour;
        const char* letters;
        // A period outside the table expects the text of id 0, while a missing type expects an
        // empty label; -1 keeps these two apart. The cut drops the kind's word first, so long
        // needs at least four characters and short five: lon and shor are skipped.
        int32_t periodText;  // -1: no period label at all
    } cases[] = {
        {"a fall is green", Body({Entry("2024-05-06 13:25:00", "long30", "-0.35")}), true, 0x31A931u, "l",
         6991},
        {"no change is white", Body({Entry("2024-05-06 13:25:00", "short60", "0")}), true, 0xFFFFFFu, "s",
         6996},
        {"a rise is red", Body({Entry("2024-05-06 13:25:00", "long120", "0.5")}), true, 0x3B3BE1u, "l", 6993},
        {"a period not in the table", Body({Entry("2024-05-06 13:25:00", "long45")}), true, 0x3B3BE1u, "l",
         0},
        {"another kind keeps its letter", Body({Entry("2024-05-06 13:25:00", "x15")}), true, 0x3B3BE1u, "x",
         0},
        {"no type: ranked without a letter", Body({Entry("2024-05-06 13:25:00", nullptr)}), true, 0x3B3BE1u,
         "", -1},
        {"a long type too short for its period", Body({Entry("2024-05-06 13:25:00", "lon")}), false, 0, "",
         -1},
        {"a short type too short for its period", Body({Entry("2024-05-06 13:25:00", "shor")}), false, 0, "",
         -1},
        {"a time without its time of day", Body({Entry("2024-05-06", "long30")}), false, 0, "", -1},
        {"no time", Body({Entry(nullptr, "long30")}), false, 0, "", -1},
        {"a body that is not JSON", "stocks", false, 0, "", -1},
        {"a body without stocks", R"({"other":[]})", false, 0, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScoutRow> rows = AnalyseDrexoScoutUI::RowsOf(c.body, "");
        ASSERT_EQ(rows.size(), c.listed ? 1u : 0u);
        if (!c.listed)
            continue;
        // The date's dashes become slashes, as in the headings.
        EXPECT_EQ(rows[0].date, "2024/05/06");
        EXPECT_EQ(rows[0].time, "13:25:00" + Text(78));
        EXPECT_EQ(rows[0].price, "41.20");
        // Colours hold red in the lowest byte: the rise's 0x3B3BE1 has E1 there. The sign of the
        // spread picks the colour, and 0 counts as neither rise nor fall.
        EXPECT_EQ(rows[0].colour, c.colour);
        EXPECT_EQ(rows[0].label, c.letters);
        EXPECT_EQ(rows[0].rank, 1);
        EXPECT_EQ(rows[0].typeLabel, c.periodText < 0 ? std::string() : Text(c.periodText));
    }
    const std::vector<ScoutRow> rows =
        AnalyseDrexoScoutUI::RowsOf(Body({Entry("2024-05-06 13:25:00", "long30", "-0.35")}), "");
    ASSERT_EQ(rows.size(), 1u);
    // Spread and rate are joined as they were sent, so the rate gets no sign from the spread:
    // -0.35 and 1.23 give -0.35(1.23%).
    EXPECT_EQ(rows[0].change, "-0.35(1.23%)");
}

// The panel made must be bound to the given stock model and know its own layout, and New must
// yield another scout panel, not one of a base class.
TEST_F(AnalyseDrexoScoutUITest, TheAreaMakesItOnTheModelWithItsOwnLayout) {
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseDrexoScoutUI", owner);
    auto* madeScout = dynamic_cast<AnalyseDrexoScoutUI*>(made.get());
    ASSERT_NE(madeScout, nullptr);
    EXPECT_EQ(madeScout->GetStock(), &owner);
    EXPECT_STREQ(madeScout->GetClassName(), "AnalyseDrexoScoutUI");
    EXPECT_EQ(madeScout->GetLayoutName(), "analysedrexoscoutui.xml");
    std::unique_ptr<UI> copy = madeScout->New();
    ASSERT_NE(dynamic_cast<AnalyseDrexoScoutUI*>(copy.get()), nullptr);
    // Drops the registrations again, so a later test does not find panels it never registered.
    ClearAnalysisPanels();
}

// One list group shows at a time: the details on the first tab, the summary on the second, the
// scout list with its scroll bar on the third. The note needs both the third tab and an empty
// list, so that tab is tried with and without rows.
TEST_F(AnalyseDrexoScoutUITest, EachTabShowsItsListsAndOnlyTheScoutTabShowsTheEmptyNote) {
    OpenScout();
    ASSERT_TRUE(scout->ControlsComplete());
    // Both topics end in the number of the stock shown, 2330 from the fixture.
    EXPECT_EQ(scout->GetPoolTopic(), "/topic/poolHistoryDaily.2330");
    EXPECT_EQ(scout->GetEmptyPoolTopic(), "/topic/poolEmptyHistoryDaily.2330");
    const struct {
        size_t tab;
        bool withRows;
        bool detail, summary, scoutList, note;
    } cases[] = {
        {0, false, true, false, false, false}, {1, false, false, true, false, false},
        {2, false, false, false, true, true},  {2, true, false, false, true, false},
        {0, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << (c.withRows ? " with rows" : " without rows"));
        AnalyseDrexoScoutUITestPeer::PoolBody(*scout) =
            c.withRows ? Body({Entry("2024-05-06 09:10:00", "long30")}) : std::string();
        // Rows are built before the tab is chosen, so the choice already knows whether the list is
        // empty.
        scout->BuildScoutRows();
        scout->SelectScoutMenu(scout->GetScoutMenuButtons()[c.tab]);
        for (size_t i = 0; i < scout->GetScoutMenuButtons().size(); ++i)
            EXPECT_EQ(scout->GetScoutMenuButtons()[i]->down, i == c.tab);
        EXPECT_EQ(scout->detailListBox_->visible, c.detail);
        EXPECT_EQ(scout->bigRatioPanel_->visible, c.summary);
        EXPECT_EQ(scout->buySellListBox_->visible, c.summary);
        EXPECT_EQ(scout->GetItemListPanel()->visible, c.scoutList);
        EXPECT_EQ(scout->GetScrollBar1()->visible, c.scoutList);
        EXPECT_EQ(scout->GetNoneLabel()->visible, c.note);
    }
    // Emptied while the scout tab shows, the list tells so.
    scout->SelectScoutMenu(scout->GetScoutMenuButtons()[2]);
    EXPECT_FALSE(scout->GetNoneLabel()->visible);
    AnalyseDrexoScoutUITestPeer::PoolBody(*scout).clear();
    // The tab is not chosen again: rebuilding the rows must bring up the note by itself.
    scout->BuildScoutRows();
    EXPECT_TRUE(scout->GetNoneLabel()->visible);
}

// The scout's layout sets the large-order groups in rows of four too: title, buy, sell and difference.
TEST_F(AnalyseDrexoScoutUITest, TheLargeOrderListSetsEachGroupInARowOfFour) {
    OpenScout();
    VCListBox* list = scout->buySellListBox_;
    ASSERT_NE(list, nullptr);
    list->SetItems({"Large", "2", "3", "-1", "Medium", "3", "2", "1"});
    // The columns and item places are read after an update has laid the new items out.
    list->Update();
    ASSERT_EQ(list->GetColumnCount(), 4);
    int32_t rect[4];
    ASSERT_TRUE(list->GetItemRect(7, rect));
    EXPECT_LE(rect[2], list->width);
    EXPECT_LE(rect[3], list->height);
    int32_t row = -1;
    // Item 7 of rows of four is 7 = 1 * 4 + 3, so row 1 and column 3, the last difference. Its
    // right and bottom edges must still lie inside the list.
    int32_t column = -1;
    ASSERT_TRUE(list->GetItemPosition(7, &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 3);
}

// Thirty signals on one date and one on an earlier date give 31 rows. Newest first, only row 0 and
// row 30 start a date.
TEST_F(AnalyseDrexoScoutUITest, RowsTakeOneHeadingPerDateAndTheListScrollsOverThem) {
    OpenScout();
    std::vector<std::string> entries;
    // Minutes 10 to 39 have two digits each, so the time text needs no padding.
    for (int minute = 10; minute < 40; ++minute)
        entries.push_back(Entry(("2024-05-06 09:" + std::to_string(minute) + ":00").c_str(), "long30"));
    entries.push_back(Entry("2024-05-03 09:10:00", "short30"));
    // The body is joined by hand because the entries are counted at run time, while Body takes a
    // fixed list.
    std::string body = R"({"stocks":[)";
    for (size_t i = 0; i < entries.size(); ++i)
        body += (i ? "," : "") + entries[i];
    AnalyseDrexoScoutUITestPeer::PoolBody(*scout) = body + "]}";
    // A position other than 0, so that the return to the top on a rebuild can be seen.
    scout->GetScrollBar1()->position = 5;
    scout->BuildScoutRows();
    const std::vector<ScoutRow>& rows = scout->GetScoutRows();
    ASSERT_EQ(rows.size(), 31u);
    const int32_t h = scout->GetTriggerBoardPanel()->height;
    ASSERT_GT(h, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows are stacked without gaps, each as high as the trigger board, so row 30 starts at 30
        // times that height.
        EXPECT_EQ(rows[i].top, static_cast<int32_t>(i) * h);
        EXPECT_EQ(rows[i].startsDate, i == 0 || i == 30) << i;
    }
    // The newest signal of the day carries a letter for each one of the day.
    EXPECT_EQ(rows[0].label, std::string(30, 'l'));
    EXPECT_EQ(rows[29].label, "l");
    // The scroll range is what the rows exceed the list by, and 0 when they all fit.
    EXPECT_EQ(scout->GetScrollBar1()->max, std::max(0, 31 * h - scout->GetItemListPanel()->height));
    EXPECT_EQ(scout->GetScrollBar1()->position, 0);
    // Stretched with the panel, the list ends at the background's bottom and its range follows.
    scout->RequestResize(1184, 1000);
    EXPECT_EQ(scout->GetItemListPanel()->top + scout->GetItemListPanel()->height,
              scout->bgPanel_->top + scout->bgPanel_->height);
    EXPECT_EQ(scout->GetScrollBar1()->top + scout->GetScrollBar1()->height,
              scout->bgPanel_->top + scout->bgPanel_->height);
    // The row height is read anew rather than taken from above, since the resize may change it as
    // well as the list's height.
    EXPECT_EQ(scout->GetScrollBar1()->max,
              std::max(0, 31 * scout->GetTriggerBoardPanel()->height - scout->GetItemListPanel()->height));
}

// The feed holds both bodies before the first case, yet the rows stay at 0 until a message of the
// panel's own subscription is taken. Each such message adds its topic's body: one row after the
// first, two after the second.
TEST_F(AnalyseDrexoScoutUITest, FeedMessagesAreTakenForItsOwnTopicsOnlyAndOnlyWhileItShows) {
    OpenScout();
    AnalyseDrexoScoutUITestPeer::PoolSubscriptionId(*scout) = "sub-7";
    AnalyseDrexoScoutUITestPeer::EmptyPoolSubscriptionId(*scout) = "sub-8";
    FinancialDrexoStomp feed;
    // The feed keeps each topic's last body; a message names the subscription it came on.
    feed.HandleMessage("sub-7", scout->GetPoolTopic(), Body({Entry("2024-05-06 09:10:00", "long30")}));
    feed.HandleMessage("sub-8", scout->GetEmptyPoolTopic(), Body({Entry("2024-05-06 09:40:00", "short30")}));
    const struct {
        const char* name;
        bool shown;
        // The number at the end of the subscription's name: 9 matches neither sub-7 nor sub-8.
        int64_t subscription;
        bool handled;
        size_t rows;
    } cases[] = {
        {"another panel's subscription is left to the others", true, 9, false, 0},
        {"hidden, not even its own", false, 7, false, 0},
        {"its first topic", true, 7, true, 1},
        {"its second topic", true, 8, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scout->SetVisible(c.shown);
        // Showing starts afresh: the ids are the panel's again for the case.
        AnalyseDrexoScoutUITestPeer::PoolSubscriptionId(*scout) = "sub-7";
        AnalyseDrexoScoutUITestPeer::EmptyPoolSubscriptionId(*scout) = "sub-8";
        EXPECT_EQ(OfferScout(FinancialDrexoStomp::kMsgData, c.subscription), c.handled);
        EXPECT_EQ(scout->GetScoutRows().size(), c.rows);
    }
    // A feed error and a day reset both make the panel forget its two subscriptions. The ids are
    // set again for each message, so the second cannot pass on what the first cleared.
    for (const int32_t id :
         {static_cast<int32_t>(FinancialDrexoStomp::kMsgError), static_cast<int32_t>(kMsgDayReset)}) {
        SCOPED_TRACE(id);
        AnalyseDrexoScoutUITestPeer::PoolSubscriptionId(*scout) = "sub-7";
        AnalyseDrexoScoutUITestPeer::EmptyPoolSubscriptionId(*scout) = "sub-8";
        OfferScout(id);
        EXPECT_TRUE(scout->GetPoolSubscriptionId().empty());
        EXPECT_TRUE(scout->GetEmptyPoolSubscriptionId().empty());
    }
}

TEST_F(AnalyseDrexoScoutUITest, AStockChangeTakesTheNewStocksTopicsAndDropsTheRowsBefore) {
    OpenScout();
    AnalyseDrexoScoutUITestPeer::PoolSubscriptionId(*scout) = "sub-7";
    AnalyseDrexoScoutUITestPeer::PoolBody(*scout) = Body({Entry("2024-05-06 09:10:00", "long30")});
    scout->BuildScoutRows();
    ASSERT_EQ(scout->GetScoutRows().size(), 1u);
    owner.SetStock("2317");
    // The model is changed first and the notice sent after, as the panel reads the new stock when
    // told. Topics, subscription, body and rows must all turn over at once, or the old stock's
    // signals would stand under the new one.
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(scout->GetPoolTopic(), "/topic/poolHistoryDaily.2317");
    EXPECT_EQ(scout->GetEmptyPoolTopic(), "/topic/poolEmptyHistoryDaily.2317");
    EXPECT_TRUE(scout->GetPoolSubscriptionId().empty());
    EXPECT_TRUE(scout->GetPoolBody().empty());
    EXPECT_TRUE(scout->GetScoutRows().empty());
    // Without the feed the subscription fails and is tried again at the next update.
    scout->Update(0.016f);
    EXPECT_TRUE(scout->GetPoolSubscriptionId().empty());
}

}  // namespace drexoscouttest
