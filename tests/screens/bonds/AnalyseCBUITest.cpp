// The two bond panels on their layouts, fed what the tests set: the bond tabs from the preset table (the
// induction panel without expired bonds), a tab change letting the previous bond go, the wheel over short and
// long series, the bars from the K-line, corporate and indicator lists, the terms emptied for a bond without
// a preset row, the induction panel's modes, its bond-logic record taken only for its bond, and the trigger
// marks in their colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "net/LumeriStockRegistry.h"
#include "screens/Screens.h"
#include "screens/bonds/AnalyseCBFixture.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/UIMessage.h"

namespace analysecbuitest {
using namespace bondpaneltest;

namespace {

std::string Text(int32_t id) {
    std::string out;
    return GetText(out, id);
}

template <class Probe>
class BondPanelTest : public paneltest::PanelFixture<Probe, BondStock> {
protected:
    using Base = paneltest::PanelFixture<Probe, BondStock>;
    void SetUp() override {
        this->WriteLayouts({"analysecbui.xml", "analysecbinductionui.xml"});
        LoadBondTable(tables);
        this->owner.SetRecordOf("2330", "23301", 50.0f, 48.0f);
        // Before the open: the live quote stays out of the bars unless a test asks for it.
        PinBondClock(2024, 3, 5, 8, 0);
        this->OpenPanel();
        this->manager->Update(0.0f);
    }
    void TearDown() override {
        Base::TearDown();
        SetMarketClock(nullptr);
        ConvertibleBondPreset::Table().Clear();
    }
    // The wheel over the middle of the chart.
    void Wheel(int32_t steps) {
        VisualComponent* chart = this->panel->chartPanel_;
        if (!chart->visible)
            chart = kit::Find(this->panel, "FullChartPanel");
        const int32_t point[2] = {chart->left + chart->width / 2, chart->top + chart->height / 2};
        this->Send(kMsgWheel, static_cast<int64_t>(reinterpret_cast<uintptr_t>(point)), steps * 100);
    }
    testsupport::ScopedTempDir tables;
};

using AnalyseCBUITest = BondPanelTest<CBProbe>;
using AnalyseCBInductionUITest = BondPanelTest<InductionProbe>;

std::vector<std::string> Codes(const std::vector<BondTab>& tabs) {
    std::vector<std::string> codes;
    for (const BondTab& tab : tabs)
        codes.push_back(tab.code + (tab.selected ? "*" : ""));
    return codes;
}

}  // namespace

TEST_F(AnalyseCBUITest, TheBondsAreaReplacesBothStandIns) {
    RegisterScreens();
    for (const char* name : {"AnalyseCBUI", "AnalyseCBInductionUI"}) {
        std::unique_ptr<CustomUI> made = MakeAnalysisPanel(name, owner);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_NE(dynamic_cast<BondChartPanel*>(made.get()), nullptr) << name;
        EXPECT_STREQ(made->GetClassName(), name);
    }
    ClearAnalysisPanels();
}

TEST_F(AnalyseCBUITest, TabsFillTheRowFromTheRightAndMarkTheItemsBond) {
    EXPECT_EQ(panel->bondCode_, "23301");
    EXPECT_EQ(Codes(panel->bondTabs_), (std::vector<std::string>{"23301*", "23302", "23303"}));
    const int32_t width = kit::Find<VCButton>(panel, "GroupButton")->width;
    for (size_t k = 0; k < panel->bondTabs_.size(); ++k)
        EXPECT_EQ(panel->bondTabs_[k].left, panel->groupPanel_->width - static_cast<int32_t>(k + 1) * width);
    // A stock without a bond in the table: no tab, the item's code kept.
    owner.SetRecordOf("3008", "");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->bondTabs_.empty());
    EXPECT_EQ(panel->bondCode_, "");
}

TEST_F(AnalyseCBInductionUITest, ExpiredBondsGetNoTabAndTheRestCloseUp) {
    PinBondClock(2024, 3, 5, 10, 0);
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(Codes(panel->bondTabs_), (std::vector<std::string>{"23301*", "23303"}));
    const int32_t width = kit::Find<VCButton>(panel, "GroupButton")->width;
    EXPECT_EQ(panel->bondTabs_[1].left, panel->groupPanel_->width - 2 * width);
}

TEST_F(AnalyseCBUITest, ATabChangeLetsThePreviousBondGo) {
    panel->LoadSeries(BondSeries(40));
    panel->subscriptionId_ = "sub-23301";
    panel->bondLivePrice_ = 104.0;
    const BondTab third = panel->bondTabs_[2];
    VCEventArgs click;
    click.x = third.left + third.width / 2;
    panel->OnTabMouseDown(panel->groupPanel_, click);
    EXPECT_EQ(panel->bondCode_, "23303");
    EXPECT_EQ(Codes(panel->bondTabs_), (std::vector<std::string>{"23301", "23302", "23303*"}));
    EXPECT_EQ(panel->subscriptionId_, "");
    EXPECT_EQ(panel->bondLivePrice_, 0.0);
    for (const BondIndicatorBar& bar : panel->bars_)
        ASSERT_EQ(bar.bondClose, 0.0f) << bar.date;
    // The same tab again changes nothing but the marks.
    panel->subscriptionId_ = "sub-23303";
    panel->OnTabMouseDown(panel->groupPanel_, click);
    EXPECT_EQ(panel->subscriptionId_, "sub-23303");
}

TEST_F(AnalyseCBUITest, TheWheelNeverShowsMoreBarsThanThereAre) {
    struct Case {
        size_t bars;
        int32_t steps;
        int32_t visible;
    } cases[] = {{5, 3, 5}, {5, -20, 5}, {60, 45, 15}, {60, 58, 10}, {60, -20, 60}, {200, -20, 80}};
    for (const Case& c : cases) {
        panel->stack_.SetWindow(BondChartPanel::kShownBars, panel->stack_.BarWidth());
        panel->LoadSeries(BondSeries(c.bars));
        Wheel(c.steps);
        EXPECT_EQ(panel->stack_.VisibleCount(), c.visible) << c.bars << " bars, " << c.steps << " steps";
        EXPECT_LE(panel->scrollBar0_->position + panel->stack_.VisibleCount(), static_cast<int32_t>(c.bars));
        EXPECT_GT(panel->stack_.BarWidth(), 0.0f);
    }
    // Over the tabs the wheel is not this panel's.
    const int32_t count = panel->stack_.VisibleCount();
    const int32_t point[2] = {panel->groupPanel_->left + 2, panel->groupPanel_->top + 2};
    Send(kMsgWheel, static_cast<int64_t>(reinterpret_cast<uintptr_t>(point)), 500);
    EXPECT_EQ(panel->stack_.VisibleCount(), count);
}

TEST_F(AnalyseCBUITest, BarsComeFromTheStocksListsOldestFirst) {
    auto day = [](const std::string& date, float close) {
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = date;
        record->open = record->high = record->low = record->close = close;
        record->volume = 10;
        return record;
    };
    {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        // Newest first, as the reply reader files them; a short date is skipped.
        for (auto record :
             {day("20240201", 12), day("2024013", 99), day("20240131", 11), day("20231229", 10)})
            center.candleChartList1.Add(record);
        center.candleChartList1.name = "2330";
    }
    RefPtr<datacenter::CorporateData> corporate = MakeRef<datacenter::CorporateData>();
    corporate->date = "20240131";
    corporate->figure40 = 7;  // column 47
    corporate->figure26 = 5;  // column 29
    corporate->figure42 = 2;  // column 49
    corporate->figure3 = 33;  // column 5
    center.corporateList1.Add(corporate);
    RefPtr<datacenter::IndicatorData> indicator = MakeRef<datacenter::IndicatorData>();
    indicator->keyText = "20240201";
    indicator->num6 = 42;
    center.indicatorList.Add(indicator);
    RefPtr<datacenter::CandleChartData> bondDay = day("20240131", 105);
    center.bondCandleChartList.Add(bondDay);

    panel->ReloadBars();
    ASSERT_EQ(panel->bars_.size(), 3u);
    EXPECT_EQ(panel->bars_[0].date, "20231229");
    EXPECT_EQ(panel->bars_[2].date, "20240201");
    EXPECT_EQ(panel->bars_[0].axisLabel, "12");
    EXPECT_EQ(panel->bars_[1].axisLabel, "2024");
    EXPECT_EQ(panel->bars_[2].axisLabel, "02");
    EXPECT_EQ(panel->bars_[1].longDate, "2024-01-31");
    EXPECT_EQ(panel->bars_[1].corporateNet, 10);
    EXPECT_EQ(panel->bars_[1].screenCount2, 33);
    EXPECT_EQ(panel->bars_[2].indicatorFigure, 42);
    EXPECT_EQ(panel->bars_[1].bondClose, 105.0f);
    EXPECT_EQ(panel->bars_[0].bondClose, 0.0f);
    EXPECT_EQ(panel->stack_.VisibleCount(), 3);

    // Days another bond's reply left in the list are not this bond's.
    ASSERT_FALSE(panel->bondCode_.empty());
    center.bondCandleChartList.name = panel->bondCode_ + "9";
    panel->ReloadBars();
    ASSERT_EQ(panel->bars_.size(), 3u);
    EXPECT_EQ(panel->bars_[1].bondClose, 0.0f);
    center.bondCandleChartList.name = panel->bondCode_;
    panel->ReloadBars();
    EXPECT_EQ(panel->bars_[1].bondClose, 105.0f);
}

TEST_F(AnalyseCBUITest, ABondWithoutPresetRowEmptiesTheTerms) {
    panel->BuildDescription();
    ASSERT_FALSE(panel->cardViewer_->source.empty());
    EXPECT_TRUE(panel->HasPresetRow());
    owner.SetRecordOf("2330", "29999");
    owner.Notify(SelectedStock::Change::kStock);
    panel->BuildDescription();
    EXPECT_TRUE(panel->cardViewer_->source.empty());
    EXPECT_FALSE(panel->HasPresetRow());
}

TEST_F(AnalyseCBInductionUITest, ModesFollowTheItemsBondAndStock) {
    struct Case {
        const char* stock;
        const char* bond;
        bool full;
        int32_t text;
    } cases[] = {{"2330", "23301", false, 87}, {"2330", "", true, 87}, {"", "", true, 88}};
    for (const Case& c : cases) {
        owner.SetRecordOf(c.stock, c.bond);
        owner.Notify(SelectedStock::Change::kStock);
        EXPECT_EQ(panel->IsFullMode(), c.full) << c.stock << "/" << c.bond;
        EXPECT_EQ(panel->noDataLabel_->caption, Text(c.text)) << c.stock << "/" << c.bond;
        EXPECT_EQ(panel->groupPanel_->visible, !c.full);
        EXPECT_EQ(panel->cardViewer_->visible, !c.full);
    }
}

TEST_F(AnalyseCBInductionUITest, TheBondLogicRecordCountsOnlyForItsBond) {
    center.bondLogic = {};
    center.bondLogic.text1 = "23303";  // a late reply for another tab
    center.bondLogic.flag1 = true;
    panel->RunLastStep();
    EXPECT_FALSE(panel->GetStrategy().has_value());
    EXPECT_TRUE(panel->triggerListBox_->items.empty());
    center.bondLogic.text1 = "23301";
    center.bondLogic.text7 = "2024-01-05";
    panel->RunLastStep();
    ASSERT_TRUE(panel->GetStrategy().has_value());
    ASSERT_EQ(panel->triggerListBox_->items.size(), 12u);
    EXPECT_EQ(panel->triggerListBox_->items[1], "Y");
    EXPECT_EQ(panel->triggerListBox_->items[3], "N");
    EXPECT_FALSE(panel->cardViewer_->source.empty());
}

// The bond's own quote arriving on a day after the newest bar appends today's bar from the stock's live
// match: the window moves onto it, since the legend describes it.
TEST_F(AnalyseCBUITest, TodaysBarAppendedByTheBondsQuoteComesIntoTheWindow) {
    panel->LoadSeries(BondSeries(60));  // up to 2024-03-05
    ASSERT_EQ(panel->scrollBar0_->position + panel->stack_.VisibleCount(), 60);
    PinBondClock(2024, 3, 6, 10, 0);
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    record->match = "101,1,50,100,20240306100000,101,101";
    record->lastRowToday = true;
    record->lastRowPreOpen = false;
    panel->subscriptionId_ = "sub-23301";
    panel->quoteWatch_.Watch("23301");
    LumeriStockRegistry::Instance().HandleMessage("sub-23301", "/topic/quote.23301", "{}");
    panel->UpdateScreen(0.0f);
    ASSERT_EQ(panel->bars_.size(), 61u);
    EXPECT_EQ(panel->bars_.back().date, "20240306");
    EXPECT_EQ(panel->scrollBar0_->position + panel->stack_.VisibleCount(), 61);
    LumeriStockRegistry::Instance().Clear();
}

// Every legend of a bar parsed into its own document (the cursor's bar after the next update), the quote
// line shown, the net figure labelled with its button's caption.
TEST_F(AnalyseCBUITest, LegendsOfTheNewestAndTheCursorsBar) {
    std::vector<BondIndicatorBar> series = BondSeries(3);
    for (BondIndicatorBar& bar : series) {
        bar.shortDate = bar.date.substr(4, 2) + "/" + bar.date.substr(6, 2);
        bar.bondClose = 0.0f;
    }
    series[1].bondOpen = series[1].bondHigh = series[1].bondLow = series[1].bondClose = 101.0f;
    panel->LoadSeries(series);
    panel->bars_[1].screenCount2 = -7;
    panel->bars_[2].screenCount2 = 0;
    auto paragraphs = [&](size_t indicator) {
        std::vector<std::string> out;
        panel->legendDocs_[indicator]->CollectParagraphs(out);
        std::string joined;
        for (const std::string& text : out)
            joined += text;
        return joined;
    };
    panel->UpdateLatestLegend();
    EXPECT_TRUE(panel->quoteViewer_->visible);
    ASSERT_EQ(panel->quoteViewer_->source.size(), 3u);
    EXPECT_NE(panel->quoteViewer_->source[1].find(panel->bars_[2].shortDate), std::string::npos);
    EXPECT_EQ(paragraphs(4), "");   // corporate figure 2 at 0
    EXPECT_EQ(paragraphs(0), "");   // no bond close on the newest day
    EXPECT_EQ(paragraphs(12), "");  // breakout steps never have one
    EXPECT_EQ(paragraphs(14), panel->funcButtons_[14]->caption + " 0");

    // The cursor on the middle bar: its legends after the next update.
    panel->pendingLegendBar_ = 1;
    panel->Update(0.016f);
    EXPECT_NE(paragraphs(4).find(Text(53)), std::string::npos) << paragraphs(4);
    EXPECT_NE(paragraphs(4).find("7"), std::string::npos) << paragraphs(4);
    EXPECT_NE(paragraphs(0).find(panel->bars_[1].shortDate), std::string::npos) << paragraphs(0);
    EXPECT_EQ(panel->pendingLegendBar_, -1);
}

}  // namespace analysecbuitest
