// The financial report panel's page switch and cells: the info buttons from the page button's Hint, the
// legends with their mark cells, captions and palette colours, the controls of each page, the table cell
// painter's colour letters, the two-line headers, the signed cells of the chips tables and the revenue note.
#include "screens/analysis/AnalyseReportUIFixture.h"

#include "controls/VCListBox.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "support/RecordingDisplay.h"

namespace {

using reporttest::ReportFixture;
using reporttest::SetText;
using reporttest::Text;

// The packed form is alpha, blue, green, red from the high byte down: 225 is 0xe1 and lands in the
// low byte, 59 is 0x3b and fills the two above it.
constexpr uint32_t kRed = 0xff3b3be1;    // (225, 59, 59) as the display packs it
constexpr uint32_t kGreen = 0xff31a931;  // (49, 169, 49)

class AnalyseReportPagesTest : public ReportFixture {
protected:
    // SetText writes into the shared string table, which outlives a single test, so without the
    // reload one test's legend strings would reach the next. The override has to call the
    // fixture's TearDown itself, as that also takes the pinned market clock away.
    void TearDown() override {
        ReportFixture::TearDown();
        LoadTexts();  // the texts a test replaced
    }
};

TEST_F(AnalyseReportPagesTest, TheHintsIdsShowOnlyTheirInfoButtons) {
    OpenPanel();
    struct Case {
        const char* hint;
        bool left, right;
    };
    // The first number stands for the left button and the second for the right. A 0, an empty hint
    // or one that is no number leaves the button hidden, so "0 5" shows the right one alone.
    for (const Case& c : {Case{"", false, false}, Case{"0 5", false, true}, Case{"7 9", true, true},
                          Case{"x", false, false}}) {
        SCOPED_TRACE(c.hint);
        panel->GetFuncButtons()[3]->hint = c.hint;
        // The hint is read when the page is shown, so it has to be set before this call; the same
        // button pressed again picks up the new hint.
        panel->ShowPage(panel->GetFuncButtons()[3]);
        EXPECT_EQ(panel->GetInfoButtons()[0]->visible, c.left);
        EXPECT_EQ(panel->GetInfoButtons()[1]->visible, c.right);
    }
    std::string five;
    GetText(five, 16, 5);
    // The loop above ended on the hint "x", which hides both buttons, so the hint is set and the
    // page shown once more before the right button's text and place are checked.
    panel->GetFuncButtons()[3]->hint = "0 5";
    panel->ShowPage(panel->GetFuncButtons()[3]);
    EXPECT_EQ(panel->GetInfoButtons()[1]->hint, five);
    EXPECT_EQ(panel->GetInfoButtons()[1]->top, panel->GetListBoxes()[AnalyseReportUI::kContractTable]->top);
}

TEST_F(AnalyseReportPagesTest, ALegendPlacesOneBoxAnEntryInItsPaletteColour) {
    // Six colours give the palette the valid indexes 0 to 5. The other texts sit six ids apart per
    // page, so page 2 reads its left pane from 334 and 335 and its right pane from 337 and 338.
    SetText(320, "#000000,#111111,#ff0000,#222222,#333333,#00ff00");
    // The digit in front of each caption picks the mark cell and is cut from the text: "1Gross"
    // gives cell 1 and the caption "Gross".
    SetText(322 + 6 * 2, "1Gross,0Operating");
    SetText(323 + 6 * 2, "2,5");
    SetText(325 + 6 * 2, "0A,0B,0C");
    SetText(326 + 6 * 2, "1,9,2");  // 9 lies outside the palette
    OpenPanel();
    panel->ShowPage(panel->GetFuncButtons()[2]);
    const auto& boxes = panel->GetBitCheckBoxes();
    EXPECT_TRUE(boxes[0]->visible && boxes[1]->visible);
    EXPECT_FALSE(boxes[2]->visible || boxes[3]->visible || boxes[4]->visible);
    EXPECT_EQ(boxes[0]->caption, "Gross");
    EXPECT_EQ(boxes[1]->caption, "Operating");
    // Cell 1 begins one cell width into the mark image, so its offset equals the width of a cell;
    // cell 0 begins at 0.
    EXPECT_FLOAT_EQ(boxes[0]->mark.u, boxes[0]->mark.uw) << "mark cell 1";
    EXPECT_FLOAT_EQ(boxes[1]->mark.u, 0.0f);
    // The left colours are "2,5": palette entry 2 is #ff0000 and entry 5 is #00ff00, counted from
    // 0.
    EXPECT_EQ(boxes[0]->markColor, (VCColor{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(boxes[1]->markColor, (VCColor{0.0f, 1.0f, 0.0f, 1.0f}));
    const int32_t gap = boxes[0]->left - panel->GetControls()->FindObject("BgPanel")->GetComponent()->left;
    // The first box's inset from BgPanel is used again as the space between boxes. With BgPanel at
    // 100, the first box at 110, a width of 16 and a total width of 60, the second stands at 110 +
    // 10 + 4 + 60 = 184.
    EXPECT_EQ(boxes[1]->left, boxes[0]->left + gap + boxes[0]->width / 4 + boxes[0]->GetTotalWidth());
    // An index outside the palette ends the pane's legend there.
    EXPECT_TRUE(panel->GetRCheckBoxes()[0]->visible);
    EXPECT_FALSE(panel->GetRCheckBoxes()[1]->visible);
    // The third entry's index 2 is valid, yet its box stays hidden: the bad index 9 stops the
    // legend instead of being skipped.
    EXPECT_FALSE(panel->GetRCheckBoxes()[2]->visible);
}

TEST_F(AnalyseReportPagesTest, EachPageShowsItsOwnChartsAndTables) {
    OpenPanel();
    struct Case {
        int32_t page;
        AnalyseReportUI::Chart left, right;
        AnalyseReportUI::Table leftTable, rightTable;
        bool secondScrollBar;
    };
    using R = AnalyseReportUI;
    // Page 1 has a single chart. kChartCount stands in for its missing right one, because the loop
    // over the charts stays below that value and so never matches it.
    const Case cases[] = {
        {0, R::kChartPanel0, R::kChartPanel1, R::kIncomeTable, R::kEpsTable, true},
        {1, R::kRChartPanel0, R::kChartCount, R::kYearDividTable, R::kSeasonDividTable, false},
        {2, R::kRChartLPanel0, R::kChartLPanel1, R::kLossTable, R::kProfitTable, true},
        {3, R::kChartLPanel0, R::kChartLPanel1, R::kExpendTable, R::kContractTable, true},
        {4, R::kChartLPanel0, R::kChartLPanel1, R::kStockTable, R::kManageTable, true},
        {5, R::kChartLPanel0, R::kRChartLPanel1, R::kFinanceTable, R::kCashTable, true},
        {6, R::kRChartLPanel0, R::kRChartLPanel1, R::kDebtsTable, R::kNetvalueTable, true},
        {7, R::kChartLPanel0, R::kChartLPanel1, R::kPerTable, R::kPbrTable, true},
    };
    // The same panel goes through all the pages in order, so each step also checks that the
    // controls of the page before are hidden again. The checks after the loop rely on page 7 being
    // the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        panel->ShowPage(panel->GetFuncButtons()[static_cast<size_t>(c.page)]);
        EXPECT_EQ(panel->GetCurrentPage(), c.page);
        for (size_t i = 0; i < R::kChartCount; ++i)
            EXPECT_EQ(panel->GetCharts()[i]->visible,
                      i == static_cast<size_t>(c.left) || i == static_cast<size_t>(c.right));
        for (size_t i = 0; i < R::kTableCount; ++i)
            EXPECT_EQ(panel->GetListBoxes()[i]->visible,
                      i == static_cast<size_t>(c.leftTable) || i == static_cast<size_t>(c.rightTable));
        EXPECT_EQ(panel->GetScrollBars()[1]->visible, c.secondScrollBar);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(panel->GetFuncButtons()[i]->down, i == static_cast<size_t>(c.page));
    }
    // A button that is none of the eight clears every pressed flag and keeps the page.
    panel->ShowPage(panel->GetSeasonLButtons()[0]);
    EXPECT_EQ(panel->GetCurrentPage(), 7);
    for (VCButton* button : panel->GetFuncButtons())
        EXPECT_FALSE(button->down);
    // The title goes blank along with the pressed flags although the page number stays; showing
    // page 0 afterwards fills it again.
    EXPECT_EQ(panel->GetTitle0Labels()[4]->caption, "");
    panel->ShowPage(panel->GetFuncButtons()[0]);
    EXPECT_EQ(panel->GetTitle0Labels()[4]->caption, Text(301));
}

TEST_F(AnalyseReportPagesTest, CellsDrawTheirTextInTheColourOfTheirLetter) {
    OpenPanel();
    VCListBox* list = panel->GetListBoxes()[AnalyseReportUI::kEpsTable];
    // The first character of an item chooses the colour and is not drawn: r is red, g is green and
    // n keeps the list's own text colour.
    list->items = {"r12.5", "g-3.0", "n-", ""};
    const VCColor own = list->font.textColor;
    struct Case {
        int32_t index;
        const char* text;  // nullptr: nothing drawn
        uint32_t colour;
    };
    const Case cases[] = {{0, "12.5", kRed}, {1, "-3.0", kGreen}, {2, "-", PackColor(own)}, {3, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        display.ClearCalls();
        // The rectangle is left, top, right, bottom, so the cell is 100 wide, which is the length
        // expected of the separator below. The event carries only a pointer to it, so the array
        // must live until the painter returns.
        const int32_t rect[4] = {10, 20, 110, 48};
        list->canvas.MoveTo(12, 30);
        VCEventArgs args;
        args.key = c.index;
        args.data = rect;
        panel->DrawReportCell(list, args);
        const auto texts = display.CallsNamed("DrawText");
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.text);
            // The painter leaves the colour it used in the canvas font, which is where the test
            // reads it back.
            EXPECT_EQ(PackColor(list->canvas.font.textColor), c.colour);
        }
        // This check stands outside the branch on purpose: the empty item draws no text but still
        // gets its separator.
        const auto lines = display.CallsNamed("DrawLine");
        ASSERT_EQ(lines.size(), 1u) << "the separator along the cell's bottom";
        EXPECT_EQ(lines[0].args[1], lines[0].args[3]);
        EXPECT_EQ(lines[0].args[2] - lines[0].args[0], 100);
    }
}

TEST_F(AnalyseReportPagesTest, HeadersWithABackslashNAreDrawnAsTwoCentredLines) {
    OpenPanel();
    VCListBox* list = panel->GetListBoxes()[AnalyseReportUI::kIncomeTable];
    // The doubled backslash puts two characters into the header, a backslash and the letter n, not
    // a line break. The painter splits at the first such pair, and a header without one is drawn
    // in a single call.
    list->headers = {"年月", "營收\\n(億)\\n再"};
    const int32_t rect[4] = {0, 0, 100, 40};
    display.ClearCalls();
    list->canvas.MoveTo(5, 5);
    DrawTwoLineCell(list, 0, rect, true);
    ASSERT_EQ(display.DrawnTexts(), (std::vector<std::string>{"年月"}));
    display.ClearCalls();
    DrawTwoLineCell(list, 1, rect, true);
    const auto texts = display.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "營收");
    EXPECT_EQ(texts[1].text, "(億)\\n再") << "a later pair stays in the second line";
    EXPECT_LT(texts[0].args[1], texts[1].args[1]);
}

TEST_F(AnalyseReportPagesTest, TheAnalysisAreaMakesThePanelInPlaceOfItsStandIn) {
    // The registered panels are held outside the fixture, so they are cleared before the test and
    // again at its end to keep tests independent of each other.
    ClearAnalysisPanels();
    RegisterAnalysisScreens();
    const std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseReportUI", owner);
    // The type has to be settled by an assertion that ends the test, because the static_cast on
    // the next check relies on it.
    ASSERT_NE(dynamic_cast<AnalyseReportUI*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<AnalyseReportUI*>(made.get())->GetStock(), &owner);
    ClearAnalysisPanels();
}

// Without a stock nothing is asked for or laid out, and the caption says so; a stock change clears the tables
// and says the stock's data is on its way, keeping the page.
TEST_F(AnalyseReportPagesTest, AShowOrAStockChangeClearsThePanelWithTheRightCaption) {
    // The fixture's SetUp has already chosen 2330, so the stock must be emptied before the panel
    // opens for the caption of the case without a stock to appear.
    owner.SetStock("");
    OpenPanel();
    EXPECT_EQ(panel->GetNoDataLabel()->caption, Text(88));
    panel->Update(0.016f);
    panel->ShowPage(panel->GetFuncButtons()[3]);
    EXPECT_EQ(panel->GetCurrentPage(), 3) << "a page button still switches pages";
    EXPECT_EQ(panel->GetShownColumns()[0], 0) << "but nothing is laid out";

    owner.SetStock("2330");
    // Rows and a table item are planted first, since clearing a panel that is already empty would
    // prove nothing. The clearing is checked after the owner's notification, with no update in
    // between.
    AnalyseReportUITestPeer::RevenueRows(*panel).resize(3);
    panel->GetListBoxes()[AnalyseReportUI::kIncomeTable]->items = {"n1"};
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetRevenueRows().empty());
    EXPECT_TRUE(panel->GetListBoxes()[AnalyseReportUI::kIncomeTable]->items.empty());
    EXPECT_EQ(panel->GetNoDataLabel()->caption, Text(87));
    EXPECT_EQ(panel->GetCurrentPage(), 3);
    EXPECT_TRUE(panel->GetChainStart()) << "the chain starts again";
}

// The panel keeps one set per step of its chain and one for the ETF's distributions, released when it closes.
// Reply messages move nothing; the day's reset clears the report at the next update and the chain starts
// again.
TEST_F(AnalyseReportPagesTest, TheDaysResetClearsTheReportAtTheNextUpdateAndTheSetsGoWithThePanel) {
    OpenPanel();
    // The count is one set per step plus the one for the ETF's distributions; the two checks below
    // make sure that none of them is the empty id.
    EXPECT_EQ(center.Keeper().Count(), static_cast<size_t>(AnalyseReportUI::kStepCount) + 1);
    for (KeepId id : panel->GetStepSets())
        EXPECT_NE(id, KeepId::kNone);
    EXPECT_NE(panel->GetEtfDividendSet(), KeepId::kNone);
    panel->Update(0.016f);
    // The first update with a stock uses up the start flag, so a flag found set after the replies
    // below could only come from them.
    EXPECT_FALSE(panel->GetChainStart());

    // The three planted rows show when the report is cleared: they must outlast the replies and
    // the reset message itself, and go only with the update that follows.
    AnalyseReportUITestPeer::RevenueRows(*panel).resize(3);
    const int32_t replies[] = {GameCenter::kMsgCandleChart, GameCenter::kMsgPerformance,
                               GameCenter::kMsgBasicData};
    for (const int32_t id : replies)
        Send(id, 0, 1);
    EXPECT_FALSE(panel->GetChainStart());
    EXPECT_EQ(panel->GetRevenueRows().size(), 3u);
    Send(kMsgDayReset);
    EXPECT_TRUE(panel->GetClearPending());
    EXPECT_EQ(panel->GetRevenueRows().size(), 3u) << "cleared at the next update";
    panel->Update(0.016f);
    EXPECT_FALSE(panel->GetClearPending());
    // The update that clears the report also starts the chain, so both flags are down after this
    // single call.
    EXPECT_FALSE(panel->GetChainStart());
    EXPECT_TRUE(panel->GetRevenueRows().empty());

    panel->Close();
    // Closing alone does not finish the panel; the manager deletes it in its update. The pointer
    // is then dropped so that nothing later reaches the deleted panel.
    manager->Update(0.0f);
    panel = nullptr;
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST(AnalysisCellsTest, SignedCellsColourByTheLeadingNumber) {
    testsupport::RecordingDisplay display;
    // This test runs without the fixture and installs a display that lives on its own stack, so
    // the current display must be set back to null before the function returns.
    SetCurrentDisplay(&display);
    VCListBox list;
    list.items = {"2024/01/02", "120", "-35", "0", "x"};
    list.font.textColor = VCColor{0.5f, 0.5f, 0.5f, 1.0f};
    const int32_t rect[4] = {0, 0, 50, 20};
    struct Case {
        int32_t index;
        const char* text;
        uint32_t colour;
    };
    // The date keeps the list's own colour although it begins with the positive number 2024. A
    // zero and a text that is no number both become a white "-".
    const Case cases[] = {{0, "2024/01/02", PackColor(list.font.textColor)},
                          {1, "120", kRed},
                          {2, "-35", kGreen},
                          {3, "-", 0xffffffff},
                          {4, "-", 0xffffffff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        display.ClearCalls();
        // The painter changes the canvas font's colour, so the font is put back before each cell
        // and the colour read afterwards does not come from the cell before.
        list.canvas.font = list.font;
        DrawSignedTableCell(&list, c.index, rect);
        const auto texts = display.CallsNamed("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(PackColor(list.canvas.font.textColor), c.colour);
        ASSERT_EQ(display.CallsNamed("DrawLine").size(), 1u) << "along the top edge";
    }
    SetCurrentDisplay(nullptr);
}

}  // namespace
