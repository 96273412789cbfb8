// The Kama view's frame and stock list: the vertical layout's arithmetic, the program's layout binding whole,
// the rows of a group stacked, scrolled and drawn only inside the list, the rank columns and row taps.
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/StockInfo.h"
#include "ui/ScrollController.h"

namespace {

// ---- The vertical layout ----

struct KamaLayoutCase {
    const char* name;
    int32_t chartTop;
    int32_t pageHeight;
    int32_t mouseHeight, chartHeight, paneHeight;
    int32_t sep0Top, sub1Top, netFlowTop, sep1Top, sub2Top, paneTop;
};

// Only the page height and the chart's top differ between cases. The other inputs are fixed here,
// and the test repeats some of them as literals, so a change here needs the same change there.
KamaLayoutInput KamaLayoutInputOf(const KamaLayoutCase& c) {
    KamaLayoutInput in;
    in.bgTop = 0;
    in.pageHeight = c.pageHeight;
    in.addHeight = 30;
    in.addEditHeight = 20;
    in.listTop = 88;
    in.bgBaseTop = 56;
    in.sep0Height = 4;
    in.sep1Height = 6;
    in.bottomHeight = 30;
    in.checkBoxHeight = 20;
    in.chartTop = c.chartTop;
    in.sub1Height = 24;
    in.sub2Height = 24;
    in.dateLabelHeight = 20;
    in.searchListHeight = 200;
    in.noneHeight = 8;
    in.noneLabelHeight = 40;
    return in;
}

TEST(ViewKamaUILayoutTest, ChartAndPanesShareThePageAboveTheBottomBars) {
    // The 408 comes from the top down: the bottom bar is at 600 - 30 - 4 - 30 = 536, the check
    // boxes at 536 - 4 - 20 = 512, and 512 - 4 - 100 is left below the chart's top. Half of the
    // remaining 320 goes to the chart and a quarter to each pane. On the tiny page the remainder
    // is 8 - 88 = -80, so the minimum of one pixel applies.
    const KamaLayoutCase cases[] = {
        // a = 408 - 8 - 12 - 68 = 320: chart 160, panes 80.
        {"even", 100, 600, 408, 160, 80, 264, 268, 292, 378, 384, 408},
        // a = 323: chart 161, panes 80, and the two pixels left over stay below the panes.
        {"odd remainder", 97, 600, 411, 161, 80, 262, 266, 290, 376, 382, 406},
        // A page too small for panes still gives every pane a pixel.
        {"tiny page", 100, 200, 8, 1, 1, 105, 109, 133, 140, 146, 170},
    };
    for (const KamaLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KamaLayout out = ViewKamaUI::ComputeLayout(KamaLayoutInputOf(c));
        EXPECT_EQ(out.bgHeight, c.pageHeight);
        EXPECT_EQ(out.addTop, c.pageHeight - 30);
        // The 5 centres the edit in its panel: (30 - 20) / 2.
        EXPECT_EQ(out.editTop, c.pageHeight - 30 + 5);
        EXPECT_EQ(out.bottomTop, c.pageHeight - 30 - 4 - 30);
        EXPECT_EQ(out.checkBoxTop, out.bottomTop - 4 - 20);
        EXPECT_EQ(out.searchListTop, out.addTop - 200);
        EXPECT_EQ(out.mouseHeight, c.mouseHeight);
        EXPECT_EQ(out.chartHeight, c.chartHeight);
        EXPECT_EQ(out.netFlowHeight, c.paneHeight);
        EXPECT_EQ(out.paneHeight, c.paneHeight);
        // The tops chain downwards. In the even case the chart ends at 260 and the separator
        // follows after 4, at 264; then come 268, 292 for the net flow pane, 292 + 80 + 6 = 378,
        // 384 and 408. The last pane ends at 488, which leaves the date label's 20 pixels before
        // 508, the end of the mouse area.
        EXPECT_EQ(out.sep0Top, c.sep0Top);
        EXPECT_EQ(out.sub1Top, c.sub1Top);
        EXPECT_EQ(out.netFlowTop, c.netFlowTop);
        EXPECT_EQ(out.sep1Top, c.sep1Top);
        EXPECT_EQ(out.sub2Top, c.sub2Top);
        EXPECT_EQ(out.paneTop, c.paneTop);
    }
}

// ---- The view on the program's layout ----

// Records the rows the list paints (number and row top in the list) instead of drawing them.
class RecordingKama : public ViewKamaUI {
public:
    void DrawRow(VisualComponent*, StockInfo* row, int32_t, int32_t y) override {
        // The flag is set here because this override replaces the drawing, and the paint test
        // reads it to tell drawn rows from skipped ones.
        row->visible = true;
        drawn.emplace_back(row->stockNo, y);
    }
    std::vector<std::pair<std::string, int32_t>> drawn;
};

// Opens the view on the program's own layout over a small stock table and groups set by the test.
// The table is shared by the whole process, so TearDown empties it for the tests that follow.
class ViewKamaUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        WriteMediaLayouts({"viewkamaui.xml", "messageboxui.xml"});
        ASSERT_TRUE(screenhost::LoadStockTable(
            layouts,
            {{"2330", "台積電", 1}, {"2317", "鴻海", 1}, {"2454", "聯發科", 1}, {"2303", "聯電", 1}}));
    }
    void TearDown() override { StockPreset::Table().Clear(); }

    // Replaces the groups, numbering their sort from 1 in the order given. The tests call it
    // before OpenView, so the view finds its groups when it opens.
    void SetGroups(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
        center.groupList.Clear();
        int32_t sort = 1;
        for (const auto& [id, stocks] : groups) {
            RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
            group->id = id;
            group->name = "group " + id;
            group->sort = sort++;
            group->stockNos = stocks;
            center.groupList.Add(group);
        }
    }
    RecordingKama* OpenView() {
        auto* view = new RecordingKama();  // its manager deletes it once it closes
        EXPECT_TRUE(view->Open(false));
        view->SetVisible(true);
        return view;
    }
    // Gives the numbers in the order the view holds its rows, which is what the sorting tests
    // compare.
    static std::vector<std::string> Rows(const ViewKamaUI& view) {
        std::vector<std::string> out;
        for (const StockInfo* row : view.GetStockRows())
            out.push_back(row->stockNo);
        return out;
    }
    // Looks a row up by its number among the rows of the current group and returns null when the
    // group does not hold it. The row still belongs to the view.
    static StockInfo* Row(const ViewKamaUI& view, const std::string& stockNo) {
        for (StockInfo* row : view.GetStockRows())
            if (row->stockNo == stockNo)
                return row;
        return nullptr;
    }

    GameCenter center{nullptr};
};

TEST_F(ViewKamaUITest, TheProgramsLayoutHoldsEveryControlAndFillsThePage) {
    SetGroups({{"g1", {"2330"}}});
    RecordingKama* view = OpenView();
    ASSERT_TRUE(view->ControlsComplete());
    // The recording host's page area is 800 pixels high.
    int32_t width = 0, height = 0;
    view->GetSize(width, height);
    EXPECT_EQ(height, 800);
    const VisualComponent* bg = kit::Find(view, "BgPanel");
    EXPECT_EQ(bg->height, 800);
    // The search bar's lower edge must meet the background's exactly, with no gap or overlap.
    EXPECT_EQ(kit::Find(view, "AddPanel")->top + kit::Find(view, "AddPanel")->height, bg->top + bg->height);
    for (const char* pane : {"ChartPanel", "NetFlowPanel", "VolumePanel"})
        EXPECT_GE(kit::Find(view, pane)->height, 1) << pane;
    // The list column ends above the search bar; the chart column's panes end above the check boxes.
    EXPECT_EQ(kit::Find(view, "StockListPanel")->top + kit::Find(view, "StockListPanel")->height,
              kit::Find(view, "AddPanel")->top);
    EXPECT_LE(kit::Find(view, "VolumePanel")->top + kit::Find(view, "VolumePanel")->height,
              kit::Find(view, "ShortCheckBox")->top);
    EXPECT_EQ(view->GetStripSymbol(2), "/topic/futures.TXF");
    EXPECT_FLOAT_EQ(view->GetLineColor(0).red, 0xf0 / 255.0f);
}

TEST_F(ViewKamaUITest, AMissingControlKeepsTheViewFromOpening) {
    // Works on the real layout and renames a single control, so the refusal to open can only come
    // from that one missing name.
    std::string xml = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewkamaui.xml"));
    const size_t at = xml.find("<Name>XPanel</Name>");
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of "<Name>XPanel</Name>"; another control name here needs its own count.
    xml.replace(at, 19, "<Name>Other</Name>");
    WriteLayout("viewkamaui.xml", xml);
    auto* view = new RecordingKama();
    EXPECT_FALSE(view->Open(false));
}

TEST_F(ViewKamaUITest, RowsStackAndOnlyThoseInsideTheListAreDrawn) {
    SetGroups({{"g1", {"2330", "2317", "2454", "2303"}}});
    RecordingKama* view = OpenView();
    ASSERT_EQ(Rows(*view), (std::vector<std::string>{"2330", "2317", "2454", "2303"}));
    VisualComponent* list = kit::Find(view, "StockListPanel");
    // The row height is taken from this panel. Both heights have to be set before OnPageOpened,
    // which stacks the rows and works out the scroll range: 4 * 40 - 100 = 60.
    kit::Find(view, "StockBasePanel")->height = 40;
    list->height = 100;
    view->OnPageOpened();
    VCScrollBar* bar = view->GetListScrollBar();
    EXPECT_EQ(bar->max, 60);  // content 160 in a list of 100
    EXPECT_EQ(Row(*view, "2454")->rowTop, 80);

    struct Case {
        int32_t scroll;
        std::vector<std::pair<std::string, int32_t>> drawn;  // the chosen row (2330) comes last
        std::vector<bool> visible;
    };
    // A row's top in the list is its stacked top less the scroll. At 20 the last row lands on 120
    // - 20 = 100, just past the list, and is skipped, while the first at -20 still shows its lower
    // half. At 60 the first row ends at -20, so even the chosen row is left out.
    const Case cases[] = {
        {0, {{"2317", 40}, {"2454", 80}, {"2330", 0}}, {true, true, true, false}},
        {20, {{"2317", 20}, {"2454", 60}, {"2330", -20}}, {true, true, true, false}},
        {60, {{"2317", -20}, {"2454", 20}, {"2303", 60}}, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        // Each row starts out visible, so a false afterwards proves that painting cleared the flag
        // of a row outside the list.
        for (StockInfo* row : view->GetStockRows())
            row->visible = true;
        bar->position = c.scroll;
        view->drawn.clear();
        view->PaintStockList(list);
        EXPECT_EQ(view->drawn, c.drawn);
        std::vector<bool> visible;
        for (const StockInfo* row : view->GetStockRows())
            visible.push_back(row->visible);
        EXPECT_EQ(visible, c.visible);
    }
}

TEST_F(ViewKamaUITest, RankColumnsSortTheirKeysAndColumnThreeKeepsTheOrder) {
    SetGroups({{"g1", {"2330", "2317", "2454", "2303"}}});
    RecordingKama* view = OpenView();
    struct Quote {
        const char* stockNo;
        double last, reference;
        int32_t volume;
        float net;
    };
    // With a reference of 100 throughout, the changes are +1, -2.5, 0 and +3 percent. Volume gives
    // a different order from the change, so sorting by the wrong one of the two would show.
    for (const Quote& q : {Quote{"2330", 101.0, 100.0, 30, -5.0f}, Quote{"2317", 97.5, 100.0, 10, 8.0f},
                           Quote{"2454", 100.0, 100.0, 50, 2.0f}, Quote{"2303", 103.0, 100.0, 20, -9.0f}}) {
        StockInfo* row = Row(*view, q.stockNo);
        ASSERT_NE(row, nullptr);
        row->lastPrice = q.last;
        row->referencePrice = q.reference;
        row->totalVolume = q.volume;
        row->netAmount = q.net;
    }
    struct Case {
        int32_t column;
        bool pressed;
        std::vector<std::string> order;
    };
    // Column 0 pressed lists the largest fall first, column 1 pressed the largest volume first.
    const Case cases[] = {
        {0, true, {"2317", "2454", "2330", "2303"}}, {0, false, {"2303", "2330", "2454", "2317"}},
        {1, true, {"2454", "2330", "2303", "2317"}}, {1, false, {"2317", "2303", "2330", "2454"}},
        {2, true, {"2317", "2454", "2330", "2303"}}, {2, false, {"2303", "2330", "2454", "2317"}},
        {3, true, {"2303", "2330", "2454", "2317"}},  // the last sort's order, back at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        auto* rank = kit::Find<VCButton>(view, "RankButton" + std::to_string(c.column));
        // The handler reads the direction from the button's state, so this is set before the call.
        rank->down = c.pressed;
        // A scroll other than 0 is needed here, or the check for the return to the top would pass
        // without any reset.
        view->GetListScrollBar()->position = 30;
        view->PressRankButton(rank);
        EXPECT_EQ(Rows(*view), c.order);
        EXPECT_EQ(view->GetSortColumn(), c.column);
        EXPECT_EQ(view->GetListScrollBar()->position, 0);
        // Just one arrow may show, that of the chosen column, and it copies the pressed state of
        // its button.
        for (int32_t k = 0; k < ViewKamaUI::kRankColumns; ++k) {
            auto* arrow = kit::Find<VCButton>(view, "ArrawButton" + std::to_string(k));
            EXPECT_EQ(arrow->visible, k == c.column);
        }
        EXPECT_EQ(kit::Find<VCButton>(view, "ArrawButton" + std::to_string(c.column))->down, c.pressed);
        // The rows must be stacked again after the sort: the second in the new order starts where
        // the first ends.
        EXPECT_EQ(Row(*view, c.order[1])->rowTop, Row(*view, c.order[0])->rowHeight);
    }
}

TEST_F(ViewKamaUITest, TapsSelectAnotherRowAndASecondGroupKeepsTheChartedStock) {
    SetGroups({{"g1", {"2330", "2317"}}, {"g2", {"2454"}}});
    RecordingKama* view = OpenView();
    // The first row is chosen with its number, so its remove area knows the stock.
    ASSERT_EQ(view->GetSelectedRow(), Row(*view, "2330"));
    EXPECT_EQ(view->GetSelectedStockNo(), "2330");
    EXPECT_TRUE(Row(*view, "2330")->selected);
    // Taps are given in list coordinates. With the scroll at 0, rowHeight + 5 falls five pixels
    // into the second row, 2317.
    const int32_t rowHeight = Row(*view, "2317")->rowHeight;

    // A drag longer than the tap threshold only scrolls.
    view->StockListDown(100, rowHeight + 5);
    // The pointer moves 35 pixels between press and release, so the release must not count as a
    // tap and the choice stays on 2330.
    view->StockListMove(100, rowHeight + 40);
    view->StockListUp(100, rowHeight + 40);
    // The next tap is aimed at the unscrolled position of the second row, so a scroll left by the
    // drag would send it to another one.
    view->GetListScrollBar()->position = 0;  // the list springs back
    EXPECT_EQ(view->GetSelectedStockNo(), "2330");
    EXPECT_EQ(view->GetSelectedRow(), Row(*view, "2330"));

    view->StockListDown(100, rowHeight + 5);
    view->StockListUp(100, rowHeight + 5);
    EXPECT_EQ(view->GetSelectedRow(), Row(*view, "2317"));
    EXPECT_EQ(view->GetSelectedStockNo(), "2317");
    EXPECT_FALSE(Row(*view, "2330")->selected);
    EXPECT_TRUE(Row(*view, "2317")->selected);
    // Choosing a stock sets each of the minute countdowns to 0.1.
    for (float countdown : view->GetMinuteCountdowns())
        EXPECT_FLOAT_EQ(countdown, 0.1f);
    auto* summary = kit::Find<VCHTMLViewer>(view, "DescriptionViewer");
    ASSERT_EQ(summary->source.size(), 1u);
    EXPECT_NE(summary->source[0].find("2317"), std::string::npos);
    // As laid out, the stock number is followed by a blank before the quote's volume word.
    std::string shown;
    // The source above is markup, so a blank lost in layout would not show there. Joining the
    // texts of the laid out items checks what the reader sees.
    for (const HTMLItem* item : summary->GetItems())
        shown += item->text;
    EXPECT_NE(shown.find("2317 "), std::string::npos) << shown;

    // A tap on the chosen, highlighted row away from its remove area changes nothing.
    view->StockListDown(10, rowHeight + 5);
    view->StockListUp(10, rowHeight + 5);
    EXPECT_EQ(view->GetSelectedRow(), Row(*view, "2317"));
    // An empty text shows that the tap sent no request to remove the stock from its group.
    EXPECT_TRUE(view->GetPendingPoolText().empty());

    // Another group keeps the charted stock though it does not hold it.
    ASSERT_EQ(view->GetPages().size(), 2u);
    // Setting the index alone does nothing for the view; the handler called next reads it and
    // changes the group.
    kit::Find<VCListBox>(view, "GroupListBox")->rowIndex = 1;
    view->OnGroupListSelect(kit::Find<VCListBox>(view, "GroupListBox"));
    EXPECT_EQ(Rows(*view), (std::vector<std::string>{"2454"}));
    ASSERT_NE(view->GetSelectedRow(), nullptr);
    // The selected row can therefore be one that GetStockRows does not list: the rows are 2454
    // only, while the selection stays on 2317. Code that looks for the selection among the rows
    // has to allow for finding none.
    EXPECT_EQ(view->GetSelectedRow()->stockNo, "2317");
}

}  // namespace
