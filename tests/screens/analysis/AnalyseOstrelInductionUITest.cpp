// The Ostrel induction panel on its own: the top-level share matched by week and its range, this screen's
// legends, the Veldran signal rows (colour by signal kind, one set per stock whatever else the history list
// gathers), the signal-kind filters, and the information button that follows the main frame's alert text.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace analyseostrelinductionuitest {
namespace {

using Bar = AnalyseInductionUI::InductionBar;

class OstrelProbe : public AnalyseInductionUITestPeer<AnalyseOstrelInductionUI> {
public:
    using AnalyseInductionUITestPeer<AnalyseOstrelInductionUI>::AnalyseInductionUITestPeer;
};

// The main frame as far as this panel asks it: its alert text, and the information pages it was asked for.
class AlertHost : public screenhost::RecordingPageHost {
public:
    bool AlertTextContains(const std::string& text) const override {
        return alert.find(text) != std::string::npos;
    }
    void OpenInformationPage(const std::string& text) override { calls.push_back("information " + text); }
    std::string alert;
};

RefPtr<datacenter::StrategyHistory> VeldranSignal(
    const std::string& day, const std::string& type, const std::string& title, float change,
    const std::string& symbol = "2330",
    datacenter::HistoryOrigin origin = datacenter::HistoryOrigin::kVeldran) {
    RefPtr<datacenter::StrategyHistory> record = MakeRef<datacenter::StrategyHistory>();
    record->key = day + symbol;
    record->symbol = symbol;
    record->id = type;
    record->name = title;
    record->closePrice = 101.5f;
    record->pxSpread = change;
    record->pxSpreadRate = change;
    record->origin = origin;
    return record;
}

class AnalyseOstrelInductionUITest : public paneltest::PanelFixture<OstrelProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analyseostrelinductionui.xml", "messageboxui.xml"});
        SetPageHost(&alertHost);
        owner.SetStock("2330");
        OpenPanel();
        ASSERT_TRUE(panel->ControlsComplete());
    }
    void TearDown() override {
        PanelFixture::TearDown();
        SetPageHost(&host);
    }
    void FillHistory(const std::vector<RefPtr<datacenter::StrategyHistory>>& records) {
        GuardedListLock lock(center.strategyHistoryList1);
        center.strategyHistoryList1.Clear();
        for (const auto& record : records)
            center.strategyHistoryList1.Add(record);
        center.strategyHistoryList1.name = "2330";
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const InductionItem& row : panel->rows_)
            if (row.shown)
                titles.push_back(row.title);
        return titles;
    }

    AlertHost alertHost;
};

// Distribution records for W3, W2, W1 (newest first) and bars in W1, W1, W2, W4, then W1 again: the first two
// take W1's share, the third W2's, the fourth none; the fifth searches on from W2's record and finds none.
TEST(AnalyseOstrelInductionUIWeeksTest, BarsTakeTheShareOfTheirWeekSearchingOnFromTheLastMatch) {
    const std::vector<std::string> records = {"20261118", "20261111", "20261104"};  // W3, W2, W1 (Wednesdays)
    const std::vector<float> shares = {30.0f, 20.0f, 10.0f};
    const std::vector<std::string> days = {"2026/11/02", "2026/11/06", "2026/11/09", "2026/11/23",
                                           "2026/11/05"};
    EXPECT_EQ(AnalyseOstrelInductionUI::MatchWeeks(days, records, shares),
              (std::vector<float>{10.0f, 10.0f, 20.0f, 0.0f, 0.0f}));
    // No records, or records too short to read, match nothing.
    EXPECT_EQ(AnalyseOstrelInductionUI::MatchWeeks(days, {}, {}), std::vector<float>(days.size(), 0.0f));
    EXPECT_EQ(AnalyseOstrelInductionUI::MatchWeeks({"2026/11/02"}, {"2026"}, {5.0f}),
              std::vector<float>{0.0f});
}

TEST(AnalyseOstrelInductionUIWeeksTest, TheTopLevelShareSumsTheFourLargestLevels) {
    datacenter::ShareHoldingDistribution record;
    for (int k = 0; k < datacenter::ShareHoldingDistribution::kLevels; ++k)
        record.levels[k][2] = 1.0 + k;  // level k + 1 holds k + 1 percent
    EXPECT_FLOAT_EQ(AnalyseOstrelInductionUI::TopLevelShareOf(record), 12.0f + 13.0f + 14.0f + 15.0f);
}

TEST(AnalyseOstrelInductionUIWeeksTest, TheShareRangeTakesOnlyPositiveValues) {
    const struct {
        std::vector<float> values;
        float top, bottom;
    } cases[] = {
        {{12.6f, 0.0f, 30.2f}, 31.0f, 12.0f},
        {{5.0f}, 6.0f, 5.0f},
        {{}, 1.0f, 999999.0f},
        {{0.0f, -3.0f}, 1.0f, 999999.0f},
    };
    for (const auto& c : cases) {
        const AnalyseInductionUI::FloatRange range = AnalyseOstrelInductionUI::ShareRange(c.values);
        EXPECT_FLOAT_EQ(range.top, c.top);
        EXPECT_FLOAT_EQ(range.bottom, c.bottom);
    }
}

TEST(AnalyseOstrelInductionUILegendTest, TheLegendsNameThisScreensFunctions) {
    paneltest::LoadTexts();
    Bar bar;
    bar.corpCol5 = -40;
    bar.plusDi14 = 20.0f;
    const std::string flat = texts::Of(3);
    const struct {
        int32_t function;
        int32_t corpCol35;
        float share;
        std::string expected;
    } cases[] = {
        {1, 0, 0.0f, texts::Of(275)},
        {1, 0, 12.345f, texts::Of(275) + " <font color=\"#FFDD00\">12.35%</font> "},
        {2, 0, 0.0f, ""},
        {2, 250, 0.0f, texts::Of(texts::kNetBuy) + "250 " + texts::Of(texts::kLots)},
        {7, 0, 0.0f, texts::Of(267) + texts::Of(texts::kNetSell) + "40 " + texts::Of(texts::kLots)},
        {9, 0, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        bar.corpCol35 = c.corpCol35;
        EXPECT_EQ(AnalyseOstrelInductionUI::OstrelLegendText(c.function, bar, nullptr, c.share), c.expected);
    }
    // Without a previous bar every DMI value carries the flat mark.
    std::string dmi = AnalyseOstrelInductionUI::OstrelLegendText(6, bar, nullptr, 0.0f);
    EXPECT_NE(dmi.find("20.0" + flat), std::string::npos) << dmi;
    EXPECT_EQ(dmi.find(texts::Of(texts::kRiseMark)), std::string::npos) << dmi;
}

// A title equal to kind k's text is red only for the flag "1" itself; a title of no kind has no colour.
TEST(AnalyseOstrelInductionUIRowTest, TheTitleTakesTheColourOfItsSignalKind) {
    paneltest::LoadTexts();
    const struct {
        const char* flag;
        const char* title;
        uint32_t colour;
    } cases[] = {
        {"1", "Breakout", palette::kRise.Bgr()},
        {"10", "Breakout", palette::kFall.Bgr()},
        {"0", "Breakout", palette::kFall.Bgr()},
        {"1", "Something else", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.title);
        screenhost::ScopedText title(2807, "Breakout");
        screenhost::ScopedText flag(2809, c.flag);
        ASSERT_TRUE(title.Found() && flag.Found());
        InductionItem row;
        ASSERT_TRUE(
            AnalyseOstrelInductionUI::FillOstrelRow(*VeldranSignal("20261201", "3", c.title, -1.5f), row));
        EXPECT_EQ(row.titleColour, c.colour);
        EXPECT_EQ(row.dateText, "2026/12/01");
        EXPECT_TRUE(row.timeText.empty());
        EXPECT_EQ(row.changeText, "-1.50(-1.50%)" + texts::Of(texts::kFallMark));
        EXPECT_EQ(row.changeColour, palette::kFall.Bgr());
    }
    InductionItem row;
    row.title = "kept";
    EXPECT_FALSE(AnalyseOstrelInductionUI::FillOstrelRow(*VeldranSignal("2026", "1", "x", 0.0f, ""), row));
    EXPECT_EQ(row.title, "kept");
}

// The history list also holds the other services' signals and may hold another stock's: the rows are this
// stock's Veldran signals, once each however often they are built, newest day first and by type downwards.
TEST_F(AnalyseOstrelInductionUITest, TheRowsAreThisStocksVeldranSignalsOnceEach) {
    FillHistory(
        {VeldranSignal("20261130", "2", "A", 1.0f), VeldranSignal("20261201", "1", "B", 1.0f),
         VeldranSignal("20261201", "5", "C", 1.0f),
         VeldranSignal("20261201", "7", "Marrowin", 1.0f, "2330", datacenter::HistoryOrigin::kMarrowin),
         VeldranSignal("20261202", "7", "Other stock", 1.0f, "2317")});
    panel->BuildOstrelRows();
    panel->BuildOstrelRows();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"C", "B", "A"}));

    // A list filed under another stock gives this one nothing.
    center.strategyHistoryList1.name = "2317";
    panel->BuildOstrelRows();
    EXPECT_TRUE(panel->rows_.empty());
}

// Filter 1 offers kinds 0 to 5 and filter 2 kinds 6 to 8, each always starting at its first kind; a press
// outside the entries keeps the rows; filter 0 shows every row.
TEST_F(AnalyseOstrelInductionUITest, TheFiltersOfferTheirSignalKinds) {
    FillHistory({VeldranSignal("20261201", "1", texts::Of(2801), 1.0f),
                 VeldranSignal("20261201", "2", texts::Of(2804), 1.0f),
                 VeldranSignal("20261202", "3", texts::Of(2819), -1.0f),
                 VeldranSignal("20261203", "4", texts::Of(2822), -1.0f)});
    panel->BuildOstrelRows();
    ASSERT_EQ(panel->rows_.size(), 4u);

    const struct {
        size_t filter;
        std::vector<int32_t> kindTexts;
        std::vector<std::string> shown;
    } cases[] = {
        {1, {2801, 2804, 2807, 2810, 2813, 2816}, {texts::Of(2801)}},
        {2, {2819, 2822, 2825}, {texts::Of(2819)}},
        {0, {}, {texts::Of(2822), texts::Of(2819), texts::Of(2804), texts::Of(2801)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        panel->groupListBox_->rowIndex = 2;
        panel->SelectOstrelFilter(panel->filterButtons_[c.filter], {});
        EXPECT_EQ(panel->GetFilterIndex(), static_cast<int32_t>(c.filter));
        std::vector<int32_t> keys;
        for (size_t k = 0; k < c.kindTexts.size() && k < panel->GetOstrelGroups().size(); ++k)
            EXPECT_EQ(panel->GetOstrelGroups()[k].key, texts::Of(c.kindTexts[k]));
        if (c.filter != 0) {
            EXPECT_EQ(panel->GetOstrelGroups().size(), c.kindTexts.size());
            EXPECT_EQ(panel->groupListBox_->rowIndex, 0);
            EXPECT_EQ(panel->GetOstrelGroups()[0].name,
                      texts::Of(c.filter == 1 ? 19 : 20) + texts::Of(c.kindTexts[0]));
        }
        EXPECT_EQ(Titles(), c.shown);
    }

    panel->SelectOstrelFilter(panel->filterButtons_[2], {});
    panel->groupListBox_->rowIndex = 1;
    panel->OnOstrelGroupSelect(panel->groupListBox_, {});
    EXPECT_EQ(Titles(), std::vector<std::string>{texts::Of(2822)});
    panel->groupListBox_->rowIndex = -1;
    panel->OnOstrelGroupSelect(panel->groupListBox_, {});
    EXPECT_EQ(Titles(), std::vector<std::string>{texts::Of(2822)});
}

// The button shows once a load finds the stock in the alert text (or there is no stock), hides on showing
// and on another stock, and opens the stock's information page.
TEST_F(AnalyseOstrelInductionUITest, TheInformationButtonFollowsTheAlertText) {
    const struct {
        const char* stock;
        const char* alert;
        bool shown;
    } cases[] = {
        {"2330", "Watch 2330 and 2317", true},
        {"2330", "Watch 2317", false},
        {"", "Watch 2317", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " / " + c.alert);
        owner.SetStock(c.stock);
        alertHost.alert = c.alert;
        panel->SetVisible(false);
        panel->SetVisible(true);
        EXPECT_FALSE(panel->InformationShown());
        panel->LoadChartData();
        EXPECT_EQ(panel->InformationShown(), c.shown);
    }
    owner.SetStock("2330");
    alertHost.alert = "2330";
    panel->LoadChartData();
    ASSERT_TRUE(panel->InformationShown());
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_FALSE(panel->InformationShown());

    panel->OnInformationButton(panel->GetInformationButton(), {});
    ASSERT_FALSE(alertHost.calls.empty());
    EXPECT_EQ(alertHost.calls.back(), "information 2330");
}

}  // namespace
}  // namespace analyseostrelinductionuitest
