// The Quenda financial report panel: the EPS chart's captions name the year of the second estimate from the
// newest revenue month and show the estimates ("-" for none); the rest is the financial report panel's.
#include "screens/analysis/AnalyseQuendaReportUI.h"

#include "screens/analysis/AnalyseReportUIFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace analysequendareportuitest {
using namespace reporttest;

namespace {

// Passes on the panel's constructors and adds nothing, so what the fixture opens behaves exactly
// like the panel.
class QuendaProbe : public AnalyseQuendaReportUI {
public:
    using AnalyseQuendaReportUI::AnalyseQuendaReportUI;
};

class AnalyseQuendaReportUITest : public paneltest::PanelFixture<QuendaProbe, klinetest::OwnerProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysequendareportui.xml", "messageboxui.xml"});
        // The market clock is pinned to 20 April 2024, 10:00, so nothing that asks it for the time
        // depends on the day the tests run.
        klinetest::g_now = klinetest::MarketTime(2024, 4, 20, 10, 0);
        SetMarketClock(&klinetest::PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        // The fixture closes down first, while the pinned clock is still in place; afterwards null
        // takes that clock out again for later tests.
        PanelFixture::TearDown();
        SetMarketClock(nullptr);
    }
};

// Reads a text with one value filled in; the type is left open so that the value reaches GetText
// as it was passed.
std::string TextWith(int32_t id, auto value) {
    std::string text;
    return GetText(text, id, value);
}

}  // namespace

TEST_F(AnalyseQuendaReportUITest, EpsCaptionsNameTheEstimateYearAndValues) {
    struct Case {
        const char* name;
        const char* month;  // the newest revenue record's date; null for none
        double first, second;
        std::string title, data0, data1;
    };
    const std::string kept = "kept";
    // From April on the month's own year is named, before that the year before: 202403 gives 2023,
    // 202404 gives 2024. A date without digits counts as year 0, month 0, hence -1. The second
    // estimate goes to the first label, so 2.34 shows there as "2.3" and 1.26 beside it as "1.3".
    // Without a month just the second label is written.
    const Case cases[] = {
        {"newest month March: the year before", "202403", 1.26, 2.34, TextWith(303, 2023), "2.3", "1.3"},
        {"newest month April: this year", "202404", 1.26, 2.34, TextWith(303, 2024), "2.3", "1.3"},
        {"no estimates", "202404", 0.0, 0.0, TextWith(303, 2024), "-", "-"},
        {"a date without digits", "abcdef", 1.0, 1.0, TextWith(303, -1), "1.0", "1.0"},
        {"no revenue month: the captions stay", nullptr, 0.0, 2.34, kept, kept, "-"},
    };
    OpenPanel();
    panel->ShowPage(panel->GetFuncButtons()[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.month)
            Fill(center.monthlyRevenueList, {Month(c.month)});
        else
            Fill(center.monthlyRevenueList, std::vector<RefPtr<datacenter::MonthlyRevenue>>{});
        ReportRow row;
        row.label = "1Q24";
        // A figure that fits none of the expected captions, so a caption read from the wrong
        // column would be noticed.
        row.value[1] = 9.87;
        row.value[6] = c.first;
        row.value[7] = c.second;
        AnalyseReportUITestPeer::EpsRows(*panel) = {row};
        // Planted before the chart is scaled, so a caption that was left alone can be told from
        // one that was written.
        panel->GetTitle1Labels()[0]->caption = kept;
        panel->GetData1Labels()[0]->caption = kept;
        panel->ScaleEpsChart();
        EXPECT_EQ(panel->GetTitle1Labels()[0]->caption, c.title);
        EXPECT_EQ(panel->GetData1Labels()[0]->caption, c.data0);
        EXPECT_EQ(panel->GetData1Labels()[1]->caption, c.data1);
    }
    // No EPS rows: no caption changes at all.
    AnalyseReportUITestPeer::EpsRows(*panel).clear();
    panel->GetData1Labels()[1]->caption = kept;
    panel->ScaleEpsChart();
    EXPECT_EQ(panel->GetData1Labels()[1]->caption, kept);
}

TEST_F(AnalyseQuendaReportUITest, TheAnalysisAreaMakesThePanelUnderItsOwnName) {
    // Emptied first, so the panel found below can come only from the registration on the next
    // line.
    ClearAnalysisPanels();
    RegisterAnalysisScreens();
    const std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseQuendaReportUI", owner);
    ASSERT_NE(dynamic_cast<AnalyseQuendaReportUI*>(made.get()), nullptr);
    EXPECT_STREQ(made->GetClassName(), "AnalyseQuendaReportUI");
    EXPECT_EQ(made->GetLayoutName(), "analysequendareportui.xml");
    // New must give the same class, bound to the same owner.
    const std::unique_ptr<UI> copy = made->New();
    ASSERT_NE(dynamic_cast<AnalyseQuendaReportUI*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<AnalyseQuendaReportUI*>(copy.get())->GetStock(), &owner);
    ClearAnalysisPanels();
}

}  // namespace analysequendareportuitest
