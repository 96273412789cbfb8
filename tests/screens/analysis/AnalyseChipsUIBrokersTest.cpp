// The chips panel's broker rows: pairing the ranked lists, net ratios and shares with their zero cases, the
// balance split, the lists built from them, the chosen broker, and the daily trades over the bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "graphics/ShapeDisplay.h"
#include "screens/analysis/AnalyseChipsUIFixture.h"
#include "screens/stock/DepthTradeList.h"
#include "support/RenderScene.h"
#include "ui/MarketPalette.h"

namespace {

using chipstest::Broker;
using datacenter::BrokerTradeRow;

TEST(AnalyseChipsUIBrokerTable, PairsTheRankedListsWithTheirRatiosAndShares) {
    // Buyers net 10 and -2 lots (side total 8); sellers net -6, -3 and -1 (side total 10): one seller more.
    const ChipsBrokerTable table = AnalyseChipsUI::MakeBrokerTable(
        {Broker("1020", "合 庫", 12000, 2000), Broker("9800", "元大", 1000, 3000)},
        {Broker("5920", "元富", 0, 6000), Broker("9A00", "永豐金", 1000, 4000),
         Broker("1234", "某 某 ", 500, 1999)});
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.buyNetTotal, 8);
    EXPECT_EQ(table.sellNetTotal, 10);

    const ChipsBrokerHalf& first = table.rows[0].buy;
    EXPECT_EQ(first.name, "合庫");  // blanks removed
    EXPECT_EQ(first.buyLots, 12);
    EXPECT_EQ(first.sellLots, 2);
    EXPECT_EQ(first.net, 10);
    EXPECT_FLOAT_EQ(first.netRatio, 1.0f);
    EXPECT_FLOAT_EQ(first.netShare, 1.25f);
    EXPECT_FLOAT_EQ(first.tradeShare, 12.0f / 14.0f);
    EXPECT_FLOAT_EQ(first.price, 10.0f);  // the buy side's price is its average buying price

    EXPECT_FLOAT_EQ(table.rows[1].buy.netRatio, -0.2f);
    EXPECT_FLOAT_EQ(table.rows[1].buy.netShare, -0.25f);
    EXPECT_FLOAT_EQ(table.rows[0].sell.price, 11.0f);  // the sell side's, its average selling price
    // -1499 shares are -1 lot: the lots truncate toward zero.
    EXPECT_EQ(table.rows[2].sell.net, -1);
    EXPECT_EQ(table.rows[2].sell.name, "某某");

    // The extra seller's row has an empty buy half: zeros, never 0/0.
    const ChipsBrokerHalf& empty = table.rows[2].buy;
    EXPECT_TRUE(empty.id.empty() && empty.name.empty());
    EXPECT_EQ(empty.net, 0);
    EXPECT_EQ(empty.netRatio, 0.0f);
    EXPECT_EQ(empty.netShare, 0.0f);
    EXPECT_EQ(empty.tradeShare, 0.0f);
}

TEST(AnalyseChipsUIBrokerTable, QuotientsWithAZeroDenominatorAreNotFigures) {
    struct Case {
        const char* name;
        std::vector<BrokerTradeRow> buyers;
        bool ratioFinite;  // of the second broker
        bool shareFinite;
    };
    const Case cases[] = {
        // The first broker's net is 0: every ratio divides by 0.
        {"first net 0", {Broker("A", "a", 1000, 1000), Broker("B", "b", 3000, 0)}, false, true},
        // The nets cancel: the side's total is 0 while a broker's net is not.
        {"side total 0", {Broker("A", "a", 5000, 0), Broker("B", "b", 0, 5000)}, true, false},
        // A broker without trades has no trade share.
        {"no trades", {Broker("A", "a", 5000, 0), Broker("B", "b", 0, 0)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChipsBrokerTable table = AnalyseChipsUI::MakeBrokerTable(c.buyers, {});
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(std::isfinite(table.rows[1].buy.netRatio), c.ratioFinite);
        EXPECT_EQ(std::isfinite(table.rows[1].buy.netShare), c.shareFinite);
        EXPECT_TRUE(std::isfinite(table.rows[1].buy.tradeShare));
    }
    EXPECT_TRUE(AnalyseChipsUI::MakeBrokerTable({}, {}).rows.empty());
}

TEST(AnalyseChipsUIBrokerTable, BalanceSplitsTheTwoSidesAndHalvesWithoutNets) {
    struct Case {
        int64_t buy, sell;
        double share;
    };
    for (const Case& c :
         {Case{0, 0, 0.5}, Case{3, 1, 0.75}, Case{0, 5, 0.0}, Case{4000000000LL, 4000000000LL, 0.5}})
        EXPECT_DOUBLE_EQ(AnalyseChipsUI::BalanceShare(c.buy, c.sell), c.share) << c.buy << " " << c.sell;
}

TEST(AnalyseChipsUIBrokerTable, BranchRowsShowLotsWithAveragesAndTheNetInItsColour) {
    const VCColor rise = palette::kRise.Vc();
    const VCColor fall = palette::kFall.Vc();
    const VCColor white = palette::kFlat.Vc();
    struct Case {
        uint32_t buy, sell;
        const char* net;
        VCColor colour;
    };
    const Case cases[] = {{5000, 5000, "0", white}, {7000, 3000, "4", rise}, {3000, 7999, "-4", fall}};
    for (const Case& c : cases) {
        const ChipsBrokerTable table =
            AnalyseChipsUI::MakeBrokerTable({Broker("1020", "合 庫", c.buy, c.sell, 10.5f, 11.25f)}, {});
        const ChipsBrokerHalf& half = table.rows.at(0).buy;
        const std::array<std::string, 4> cells = AnalyseChipsUI::BranchCells(half);
        EXPECT_EQ(cells[0], "合庫");
        EXPECT_EQ(cells[1], std::to_string(c.buy / 1000) + "(10.50)");
        EXPECT_EQ(cells[2], std::to_string(c.sell / 1000) + "(11.25)");
        EXPECT_EQ(cells[3], c.net);
        EXPECT_EQ(AnalyseChipsUI::BranchNetColour(half), c.colour) << c.net;
    }
}

class AnalyseChipsUIBrokersTest : public chipstest::PanelFixture {};

// A branch name in a ranked list's name cell: a name that fits stands as it is; a longer one takes a smaller
// font, never below the trade lists' floor; only one too long even at the floor is cut, to whole characters
// and an ellipsis. Whatever comes out fits the cell.
TEST(AnalyseChipsUIBrokerName, ALongNameTakesASmallerFontAndOnlyThenAnEllipsis) {
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    VCLabel cell;
    VCCanvas& canvas = cell.canvas;
    canvas.font.name = "Helvetica";
    canvas.font.size = 13;
    const std::string name = "群益金鼎-台中";
    int32_t full = 0, h = 0;
    ASSERT_TRUE(canvas.TextExtent(name, &full, &h));
    canvas.font.size = SmallestTradeListFontSize();
    int32_t atFloor = 0;
    ASSERT_TRUE(canvas.TextExtent(name, &atFloor, &h));
    ASSERT_LT(atFloor, full);
    enum class Fit { kAsItIs, kSmaller, kCut };
    const struct {
        const char* what;
        int32_t room;
        Fit fit;
    } cases[] = {
        {"room to spare", full + 10, Fit::kAsItIs},
        {"just room", full, Fit::kAsItIs},
        {"a little short", full - 3, Fit::kSmaller},
        {"just room at the floor", atFloor, Fit::kSmaller},
        {"short even at the floor", atFloor * 2 / 3, Fit::kCut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.font.size = 13;
        const std::string shown = AnalyseChipsUI::FitBrokerName(canvas, name, c.room);
        int32_t w = 0;
        ASSERT_TRUE(canvas.TextExtent(shown, &w, &h));
        EXPECT_LE(w, c.room);
        EXPECT_GE(canvas.font.size, SmallestTradeListFontSize());
        switch (c.fit) {
            case Fit::kAsItIs:
                EXPECT_EQ(shown, name);
                EXPECT_EQ(canvas.font.size, 13);
                break;
            case Fit::kSmaller:
                EXPECT_EQ(shown, name);
                EXPECT_LT(canvas.font.size, 13);
                break;
            case Fit::kCut:
                EXPECT_EQ(canvas.font.size, SmallestTradeListFontSize());
                ASSERT_GT(shown.size(), std::string("\u2026").size());
                EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
                EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u);  // a start of the name
                break;
        }
    }
}

// At 1280 x 720 (text two thirds of the layout's) the ranked list's name column takes the room its longest
// name needs from the ratio bars beside it, which keep half their share and the room of their title; names
// that fit leave the shares as they are.
TEST(AnalyseChipsUIBrokerName, TheNameColumnWidensToItsLongestNameOutOfTheBars) {
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    GetCurrentDisplay()->SetTextScale(2.0f / 3.0f, 2.0f / 3.0f);
    VCListBox list;
    list.font.name = "Helvetica";
    list.font.size = 13;
    list.width = 201;  // 200 to share: 60, 48, 44 and 48
    const struct {
        const char* what;
        std::string name;
        int32_t nameColumn;  // 0: just wide enough for the name
    } cases[] = {
        {"short names", "新光", 60},
        {"a long name", "群益金鼎-台中", 0},
        {"a name longer than the bars can give", "群益金鼎-台中群益金鼎-台中", 60 + 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.SetItems({"富邦-台中", "1張", "1", "500.0", c.name, "2張", "0.5", "499.5"});
        chipstest::PanelProbe::FitTopColumns(&list);
        ASSERT_EQ(list.columnWidths.size(), 4u);
        EXPECT_EQ(list.columnWidths[0] + list.columnWidths[2], 104);
        EXPECT_EQ(list.columnWidths[1], 48);
        EXPECT_EQ(list.columnWidths[3], 48);
        EXPECT_GE(list.columnWidths[2], 22);
        list.canvas.font = list.font;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(list.canvas.TextExtent(c.name, &w, &h));
        EXPECT_EQ(list.columnWidths[0], c.nameColumn ? c.nameColumn : w + 2 * list.textPadding);
    }
    // With its titles the bars' column keeps the room of its own title (比重 was cut in two), the name column
    // taking only what is left.
    list.headerFont = list.font;
    list.textPadding = 4;
    list.SetHeaders({"券商", "買超", "比重", "均價"});
    list.SetItems({"群益金鼎-台中群益金鼎-台中", "2張", "0.5", "499.5"});
    chipstest::PanelProbe::FitTopColumns(&list);
    int32_t titleWidth = 0, titleHeight = 0;
    list.canvas.font = list.headerFont;
    ASSERT_TRUE(list.canvas.TextExtent("比重", &titleWidth, &titleHeight));
    EXPECT_GE(list.columnWidths[2], std::min(44, titleWidth + 2 * list.textPadding));
    EXPECT_EQ(list.columnWidths[0] + list.columnWidths[2], 104);
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

TEST_F(AnalyseChipsUIBrokersTest, RowsFillTheFourListsAndChooseTheFirstBuyer) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    chipstest::FillCorporate(center, {{"20260825", 1.0f, 2.0f, 3.0f}});
    chipstest::FillIndicators(center, {chipstest::IndicatorRow("20260825")});
    panel->periodDays_ = 1;
    HoldTop15(1, {Broker("1020", "合庫", 12000, 2000), Broker("9800", "元大", 0, 0)},
              {Broker("5920", "元富", 0, 6000), Broker("9A00", "永豐金", 1000, 4000),
               Broker("7000", "兆豐", 0, 2000)});
    panel->dailyAsk_ = false;
    panel->BuildBrokerRows();

    ASSERT_EQ(panel->brokerRows_.size(), 3u);
    const std::vector<std::string>& buy = panel->top15BuyListBox_->items;
    ASSERT_EQ(buy.size(), 12u);
    EXPECT_EQ(buy[0], "合庫");
    EXPECT_EQ(buy[1].rfind("10", 0), 0u) << buy[1];  // net lots, then the unit word
    EXPECT_EQ(buy[2], "1.0");
    // The second buyer's net is 0 over a first net of 10: ratio 0; the third row has no buyer: a blank line.
    EXPECT_EQ(buy[6], "0.0");
    EXPECT_TRUE(
        std::all_of(buy.begin() + 8, buy.end(), [](const std::string& cell) { return cell.empty(); }));
    EXPECT_EQ(panel->top15SellListBox_->items.size(), 12u);
    EXPECT_EQ(panel->top15SellListBox_->items[8], "兆豐");
    // Shares of the side's total (buy 10, sell 11): percent, twice, then the name.
    ASSERT_EQ(panel->pkBuyListBox_->items.size(), 9u);
    EXPECT_EQ(panel->pkBuyListBox_->items[0], "100.0");
    EXPECT_EQ(panel->pkBuyListBox_->items[2], "合庫");
    EXPECT_EQ(panel->buyNetTotal_, 10);
    EXPECT_EQ(panel->sellNetTotal_, 11);

    EXPECT_EQ(panel->detailNameLabel_->caption, "1020");
    EXPECT_TRUE(panel->dailyAsk_);
}

TEST_F(AnalyseChipsUIBrokersTest, ListsHeldForAnotherStockAreNotShown) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->periodDays_ = 5;
    HoldTop15(5, {Broker("1020", "合庫", 12000, 2000)}, {Broker("5920", "元富", 0, 6000)});
    panel->top15Symbols_[static_cast<size_t>(AnalyseChipsUI::Top15Pair(5))] = "2317";
    panel->BuildBrokerRows();
    EXPECT_TRUE(panel->brokerRows_.empty());
    EXPECT_TRUE(panel->top15BuyListBox_->items.empty());
    EXPECT_TRUE(panel->detailNameLabel_->caption.empty());
}

TEST_F(AnalyseChipsUIBrokersTest, NetCellsKeepTheirSignBesideTheirColour) {
    OpenPanel();
    panel->top15BuyListBox_->SetItems({"元大", "-12 張", "-1.0", "10.5"});
    display.ClearCalls();
    panel->top15BuyListBox_->Draw();
    std::vector<std::string> texts = display.DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-12 張"), texts.end());

    panel->detailListBox_->SetItems(
        {"2026/08/03", "1(10.00)", "3(11.00)", "-2", "2026/08/04", "1(10.00)", "1(10.00)", "0"});
    display.ClearCalls();
    panel->detailListBox_->Draw();
    texts = display.DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-2"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0"), texts.end());
}

TEST_F(AnalyseChipsUIBrokersTest, TheChosenBrokersDaysLandOnTheirBarsAndEveryDailyRowIsListed) {
    OpenPanel();
    const std::vector<std::string> days = chipstest::TradingDays(40);
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->periodDays_ = 5;
    panel->detailNameLabel_->caption = "1020";
    panel->dailySymbol_ = "2330";
    panel->dailyBroker_ = "1020";
    // One row on a bar, one on a date without a bar (a holiday), one on the newest bar.
    center.brokerTopTable.dailyRows = {Broker("1020", "合庫", 5000, 1000, 10.0f, 11.0f, days[35]),
                                       Broker("1020", "合庫", 1000, 4000, 10.0f, 11.0f, "20260815"),
                                       Broker("1020", "合庫", 2000, 2000, 10.0f, 11.0f, days[39])};
    panel->BuildBars();

    ASSERT_EQ(panel->bars_.size(), 40u);
    EXPECT_EQ(panel->rangeStart_, days[35]);
    EXPECT_EQ(panel->rangeEnd_, days[39]);
    EXPECT_EQ(panel->fromToLabel_->caption, days[35].substr(4) + " - " + days[39].substr(4));
    EXPECT_EQ(panel->bars_[35].brokerNet, 4000);
    EXPECT_EQ(panel->bars_[35].brokerBuy, 5000);
    EXPECT_TRUE(panel->bars_[35].inRange);
    EXPECT_FALSE(panel->bars_[34].inRange);
    EXPECT_EQ(panel->bars_[39].brokerNet, 0);
    ASSERT_EQ(panel->detailListBox_->items.size(), 12u);
    EXPECT_EQ(panel->detailListBox_->items[4], "2026/08/15");
    EXPECT_EQ(panel->detailListBox_->items[5], "1(10.00)");
    EXPECT_EQ(panel->detailListBox_->items[7], "-3");
    EXPECT_EQ(panel->netAxisMax_, 4);

    // Another broker chosen: its rows are not this broker's, and the old days leave the bars.
    panel->detailNameLabel_->caption = "9800";
    panel->ApplyDateRange();
    EXPECT_TRUE(panel->detailListBox_->items.empty());
    EXPECT_EQ(panel->bars_[35].brokerNet, 0);
    EXPECT_EQ(panel->netAxisMax_, 0);  // no trading in the window: the zero line only
}

TEST_F(AnalyseChipsUIBrokersTest, ADailyRowWhoseDateIsNotEightDigitsShowsNoDate) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->periodDays_ = 5;
    panel->detailNameLabel_->caption = "1020";
    panel->dailySymbol_ = "2330";
    panel->dailyBroker_ = "1020";
    struct Case {
        const char* date;
        const char* shown;
    };
    const Case cases[] = {
        {"20260803", "2026/08/03"},
        {"20260930", "2026/09/30"},  // a real September stays September
        {"", ""},
        {"2026", ""},  // no month or day: never a made-up month
        {"202608", ""},
        {"2026-08-03", ""},
        {"2026/8/3", ""},
        {"20260a03", ""},
        {"202608031", ""},
        {" 2026080", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        center.brokerTopTable.dailyRows = {Broker("1020", "合庫", 5000, 1000, 10.0f, 11.0f, c.date)};
        panel->ApplyDateRange();
        // The row is still listed, with its figures; only its date cell is empty.
        ASSERT_EQ(panel->detailListBox_->items.size(), 4u);
        EXPECT_EQ(panel->detailListBox_->items[0], c.shown);
        EXPECT_EQ(panel->detailListBox_->items[1], "5(10.00)");
        EXPECT_EQ(panel->detailListBox_->items[3], "4");
    }
}

TEST_F(AnalyseChipsUIBrokersTest, AnotherScreensAnswerIsNeverTakenForThisPanels) {
    OpenPanel();
    const std::vector<std::string> days = chipstest::TradingDays(40);
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->detailNameLabel_->caption = "1020";
    panel->dailySymbol_ = "2330";
    panel->dailyBroker_ = "1020";
    center.brokerTopTable.dailyRows = {Broker("1020", "合庫", 5000, 1000, 10.0f, 11.0f, days[39])};
    panel->BuildBars();
    ASSERT_EQ(panel->bars_.back().brokerNet, 4000);

    // A daily-rows answer this panel did not ask for (the broker page's): the rows are no longer its
    // broker's.
    ASSERT_EQ(panel->dailyOutstanding_, 0);
    center.brokerTopTable.dailyRows = {Broker("9800", "元大", 1000, 9000, 10.0f, 11.0f, days[39])};
    bool handled = false;
    panel->OnMessage(UIMessage{GameCenter::kMsgDailyByBroker, 0}, &handled);
    panel->ApplyDateRange();
    EXPECT_EQ(panel->bars_.back().brokerNet, 0);
    EXPECT_TRUE(panel->detailListBox_->items.empty());

    // Hidden, the panel still counts the answers to its own requests, so the next one shown is not taken as
    // the answer to one that was already answered.
    panel->top15Outstanding_ = 1;
    panel->SetVisible(false);
    panel->OnMessage(UIMessage{GameCenter::kMsgBrokerBuySellTop15, 0}, &handled);
    EXPECT_EQ(panel->top15Outstanding_, 0);
}

TEST_F(AnalyseChipsUIBrokersTest, ABuySideRowOfTheShareListOpensTheBranchPageOnThatBroker) {
    OpenPanel();
    chipstest::FillCandles(center, std::vector<float>(40, 50.0f));
    panel->periodDays_ = 1;
    HoldTop15(1, {Broker("1020", "合庫", 12000, 2000), Broker("9800", "元大", 5000, 0)},
              {Broker("5920", "元富", 0, 6000)});
    panel->BuildBrokerRows();
    panel->pkBuyListBox_->rowIndex = 1;
    panel->OnTopListDown(panel->pkBuyListBox_, VCEventArgs{});
    EXPECT_EQ(panel->page_, 1);
    EXPECT_TRUE(panel->topButtons_[0]->down);
    EXPECT_FALSE(panel->topButtons_[1]->down);
    EXPECT_EQ(panel->detailNameLabel_->caption, "9800");

    // A blank row of the sell list (no seller there) chooses nobody.
    panel->top15SellListBox_->rowIndex = 1;
    panel->OnTopListDown(panel->top15SellListBox_, VCEventArgs{});
    EXPECT_EQ(panel->detailNameLabel_->caption, "9800");
}

}  // namespace
