// The shareholder panel: weekly periods joined from the weekly bars, the distribution and the insiders, the
// group sums, the table, the largest holders' summary, the insider factor, and the screen's pages, group
// buttons and cross-hair on its real layout.
#include "screens/analysis/AnalyseShareholderUIFixture.h"

#include <algorithm>
#include <array>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analyseshareholderuitest {
using namespace shareholdertest;

namespace {

class AnalyseShareholderUITest : public shareholdertest::PanelFixture {};

template <class... Args>
std::string TextOf(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

std::vector<ShareholderPeriod> Build(GameCenter& center) {
    return BuildShareholderPeriods(center.candleChartList2, center.shareHoldingDistributionList,
                                   center.supervisorList);
}

std::string Joined(const VCHTMLViewer* viewer) {
    std::string out;
    for (const std::string& text : viewer->source)
        out += text;
    return out;
}

}  // namespace

// 60 weekly bars over New Year, 53 distribution weeks with one missing: the bars before the oldest
// distribution week and the bar of the missing week have no period; the table has a row for every period but
// the oldest.
TEST_F(AnalyseShareholderUITest, PeriodsAreTheWeeksThatHaveADistributionWeek) {
    const std::vector<std::string> weeks = Fridays("20250307", 60);  // up to 2026-04-24
    std::vector<std::string> distribution(weeks.begin() + 7, weeks.end());
    const std::string missing = distribution[20];
    distribution.erase(distribution.begin() + 20);
    FillWeeks(center, weeks);
    FillDistribution(center, distribution);
    const std::vector<ShareholderPeriod> periods = Build(center);
    ASSERT_EQ(periods.size(), 52u);
    EXPECT_EQ(periods.front().dateText, "04/25");
    EXPECT_EQ(periods.back().dateText, "04/24");
    EXPECT_FLOAT_EQ(periods.front().close, 107.0f);
    for (const ShareholderPeriod& period : periods)
        EXPECT_NE(period.dateText, missing.substr(4, 2) + "/" + missing.substr(6, 2));
    // Labels: the first week's month, then each new month's digits, the year at New Year.
    EXPECT_EQ(periods.front().axisLabel, "04");
    bool sawYear = false;
    for (size_t i = 1; i < periods.size(); ++i) {
        if (periods[i].dateText == "01/02") {
            EXPECT_EQ(periods[i].axisLabel, "2026");
            sawYear = true;
        } else if (periods[i].dateText.substr(0, 2) == periods[i - 1].dateText.substr(0, 2)) {
            EXPECT_EQ(periods[i].axisLabel, "") << periods[i].dateText;
        }
    }
    EXPECT_TRUE(sawYear);

    const std::vector<std::string> cells = ShareholderTableCells(periods, 1);
    ASSERT_EQ(cells.size(), 51u * AnalyseShareholderUI::kTableColumns);
    EXPECT_EQ(cells[0], "04/24");  // newest first
    EXPECT_EQ(cells[cells.size() - AnalyseShareholderUI::kTableColumns], periods[1].dateText);
}

// Each big group sums the levels from its first level up, each small group the levels up to its last; the
// week-on-week changes of an unchanged distribution are 0.
TEST_F(AnalyseShareholderUITest, GroupsSumTheirLevels) {
    FillWeeks(center, Fridays("20260102", 2));
    FillDistribution(center, Fridays("20260102", 2));
    const std::vector<ShareholderPeriod> periods = Build(center);
    ASSERT_EQ(periods.size(), 2u);
    struct Group {
        int64_t bigHolders, smallHolders;
    };
    // Level k holds k + 1 holders: the big groups start at levels 9..14, the small ones end at 1, 2, 4, 5,
    // 7, 8.
    const Group groups[kShareholderGroups] = {{75, 3}, {65, 6}, {54, 15}, {42, 21}, {29, 36}, {15, 45}};
    const ShareholderPeriod& p = periods.back();
    for (size_t g = 0; g < kShareholderGroups; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(p.bigHolders[g], groups[g].bigHolders);
        EXPECT_EQ(p.bigShares[g], groups[g].bigHolders * 1000);
        EXPECT_DOUBLE_EQ(p.bigPercent[g], static_cast<double>(groups[g].bigHolders));
        EXPECT_EQ(p.smallHolders[g], groups[g].smallHolders);
        EXPECT_EQ(p.smallShares[g], groups[g].smallHolders * 1000);
        EXPECT_DOUBLE_EQ(p.smallPercent[g], static_cast<double>(groups[g].smallHolders));
        EXPECT_EQ(p.bigSharesChange[g], 0);
        EXPECT_EQ(p.smallSharesChange[g], 0);
    }
    EXPECT_DOUBLE_EQ(p.sharesPerHolder, 1000.0);
}

// A level of 20 billion shares stays whole in the period and in its hint; a week of no holders has no
// shares per holder rather than a division by 0, and its hint shows "-" for it.
TEST_F(AnalyseShareholderUITest, LargeCapAndAWeekWithoutHolders) {
    FillWeeks(center, Fridays("20260102", 2));
    FillDistribution(center, Fridays("20260102", 2));
    {
        GuardedListLock lock(center.shareHoldingDistributionList);
        RefPtr<datacenter::ShareHoldingDistribution> newest = center.shareHoldingDistributionList.At(0);
        newest->levels[14][1] = 2.0e10f;
        newest->totals = {0, 0};
    }
    const std::vector<ShareholderPeriod> periods = Build(center);
    ASSERT_EQ(periods.size(), 2u);
    const ShareholderPeriod& p = periods.back();
    EXPECT_EQ(p.bigShares[5], int64_t{20000000000});
    EXPECT_EQ(p.bigSharesChange[5], int64_t{20000000000} - 15000);
    EXPECT_EQ(p.holderCount, 0);
    EXPECT_EQ(p.sharesPerHolder, 0.0);
    const std::array<std::string, 5> hints = ShareholderHints(p, 5, 0);
    EXPECT_NE(hints[1].find("20000000000"), std::string::npos) << hints[1];
    EXPECT_NE(hints[1].find("19999985000"), std::string::npos) << hints[1];
    EXPECT_EQ(hints[3], "<b>" + TextOf(1759, 0.0).substr(0, TextOf(1759, 0.0).size() - 4) + "-</b>");
    EXPECT_EQ(ShareholderHints(periods.front(), 5, 0)[3], "<b>" + TextOf(1759, 1000.0) + "</b>");
}

// The insider factor 75 + total / 100000 - close * 3 / 50, kept to 0..100.
TEST(ShareholderInsiderFactorTest, KeptToZeroToHundred) {
    struct Case {
        double total, close, factor;
    };
    const Case cases[] = {
        {0, 0, 75}, {1000000, 50, 82}, {0, 2000, 0}, {10000000, 10, 100}, {2500000, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ShareholderInsiderFactor(c.total, c.close), c.factor) << c.total << " " << c.close;
}

// The share axes hold every visible count: a large cap's groups past 2^31 get an axis around them, not one
// from a billion up; counts that do not vary widen by one step; a window of no slots still gives axes of
// some height.
TEST(ShareholderScalesTest, ShareAxesHoldTheirCounts) {
    struct Case {
        const char* name;
        std::vector<int64_t> big, small;
        int32_t count;
    };
    const Case cases[] = {
        {"large cap", {25930380458, 25930380458, 25900000000}, {3000000000, 3100000000, 2900000000}, 3},
        {"ordinary", {1000000, 1200000}, {20000, 30000}, 2},
        {"no change", {0, 0}, {0, 0}, 2},
        {"no slot", {5000, 6000}, {100, 200}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShareholderPeriod> periods(c.big.size());
        for (size_t i = 0; i < periods.size(); ++i) {
            periods[i].bigShares[1] = c.big[i];
            periods[i].smallShares[3] = c.small[i];
            periods[i].high = periods[i].low = periods[i].close = 50.0f;
        }
        const ShareholderScales s = ComputeShareholderScales(periods, 0, c.count, 1, 3);
        EXPECT_GT(s.bigSharesTop, s.bigSharesBottom);
        EXPECT_GT(s.smallSharesTop, s.smallSharesBottom);
        EXPECT_GT(s.priceTop, s.priceBottom);
        EXPECT_GT(s.ratioTop, s.ratioBottom);
        EXPECT_GT(s.holderTop, s.holderBottom);
        if (c.count == 0)
            continue;
        const auto [bigLow, bigHigh] = std::minmax_element(c.big.begin(), c.big.end());
        const auto [smallLow, smallHigh] = std::minmax_element(c.small.begin(), c.small.end());
        EXPECT_LE(s.bigSharesBottom, *bigLow);
        EXPECT_GE(s.bigSharesTop, *bigHigh);
        EXPECT_LE(s.smallSharesBottom, *smallLow);
        EXPECT_GE(s.smallSharesTop, *smallHigh);
        // Within half the counts either way (rounded on two digits): the lines use the chart's height.
        EXPECT_GE(s.bigSharesBottom, *bigLow / 2);
        EXPECT_LE(s.bigSharesTop, *bigHigh + *bigHigh / 2 + 4);
        EXPECT_GE(s.smallSharesBottom, *smallLow / 2);
        EXPECT_LE(s.smallSharesTop, *smallHigh + *smallHigh / 2 + 4);
    }
}

// A hovered week's summary waits for the next update, which checks it against the periods then: a rebuild
// that dropped the week shows the newest week's summary; one that kept it shows the hovered week's.
TEST_F(AnalyseShareholderUITest, QueuedSummaryIsCheckedAfterARebuild) {
    struct Case {
        const char* name;
        size_t weeksAfter;
        int32_t slot;
        size_t shown;  // the period whose hints the update leaves
    };
    const Case cases[] = {
        {"week dropped", 5, 30, 4},
        {"week kept", 35, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> weeks = Fridays("20250103", 40);
        FillWeeks(center, weeks);
        FillDistribution(center, weeks);
        OpenPanel();
        for (int i = 0; i < 4; ++i)
            panel->Update(0.01f);
        ASSERT_EQ(panel->GetPeriods().size(), 40u);
        VCEventArgs at;
        at.x = static_cast<int32_t>(panel->GetBarWidth() * (static_cast<float>(c.slot) + 0.5f));
        panel->OnChartDoubleClick(panel->GetChart(AnalyseShareholderUI::kRatio), at);
        ASSERT_TRUE(panel->IsHoverActive());
        ASSERT_EQ(panel->GetHoverIndex(), c.slot);

        const std::vector<std::string> fewer(weeks.begin(), weeks.begin() + static_cast<long>(c.weeksAfter));
        FillWeeks(center, fewer);
        FillDistribution(center, fewer);
        panel->OnMajorButton(panel->GetMajorButton(2), VCEventArgs{});
        ASSERT_EQ(panel->GetPeriods().size(), c.weeksAfter);
        panel->Update(0.01f);
        const std::array<std::string, 5> hints = ShareholderHints(panel->GetPeriods()[c.shown], 2, 3);
        EXPECT_EQ(Joined(panel->GetHint(0)), hints[0]);
        EXPECT_EQ(panel->IsHoverActive(), c.shown != c.weeksAfter - 1);
        panel->Close();
        panel = nullptr;
        manager->Update(0.0f);
    }
}

// The summary names the biggest increase and decrease of the latest month and joins the holders whose change
// text is the new-holder mark (not the broker group name of text 1806); names are escaped.
TEST_F(AnalyseShareholderUITest, TopSummaryLinesAndNames) {
    const std::string same = TextOf(AnalyseShareholderUI::kNewHolderText);
    ASSERT_NE(same, TextOf(1806));
    struct Case {
        const char* name;
        std::vector<HolderLine> holders;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all unchanged",
         {{"A&B", "2026/03", same}, {"C", "2026/02", same}},
         {TextOf(1902, 3) + "<br>" + TextOf(1904, 3) + "<br>" + TextOf(1905, 3) + "A&amp;B" + TextOf(1807) +
          "C"}},
        {"ups and downs",
         {{"Up<1>", "2026/04", "200"},
          {"Small", "2026/04", "30"},
          {"Down", "2026/04", "-300"},
          {"Less", "2026/04", "-50"},
          {"New", "2026/04", same}},
         {TextOf(1901, 4, "Up&lt;1&gt;", "200") + "<br>", TextOf(1903, 4, "Down", "-300") + "<br>",
          TextOf(1905, 4) + "New"}},
        {"no new holder", {{"Up", "2025/12", "5"}}, {TextOf(1904, 12), TextOf(1905, 12) + TextOf(8107)}},
    };
    for (const Case& c : cases) {
        FillHolders(center, c.holders);
        const std::string summary = ShareholderTopSummary(center.shareHolderList);
        for (const std::string& text : c.expected)
            EXPECT_NE(summary.find(text), std::string::npos) << c.name << ": " << summary;
    }
}

// Showing the panel with every list held builds the periods, the table and the holders within a few updates;
// 30 weeks narrow the window to 30 slots with the scroll bar at 0.
TEST_F(AnalyseShareholderUITest, HeldListsBuildThePanel) {
    const std::vector<std::string> weeks = Fridays("20251003", 30);
    FillWeeks(center, weeks);
    FillDistribution(center, weeks);
    FillInsiders(center, weeks);
    FillHolders(center,
                {{"A", "2026/04", "10"}, {"B", "2026/04", TextOf(AnalyseShareholderUI::kNewHolderText)}});
    OpenPanel();
    for (int i = 0; i < 4; ++i)
        panel->Update(0.01f);
    ASSERT_EQ(panel->GetPeriods().size(), 30u);
    EXPECT_EQ(panel->GetPeriods().back().insiderShares, 300);
    EXPECT_EQ(panel->GetVisibleCount(), 30);
    EXPECT_EQ(panel->GetTable()->items.size(), 29u * AnalyseShareholderUI::kTableColumns);
    EXPECT_EQ(panel->GetHolderRows().size(), 2u);
    EXPECT_FALSE(Joined(panel->GetTop10Viewer()).empty());
    EXPECT_FALSE(Joined(panel->GetDescription(0)).empty());
    EXPECT_FALSE(Joined(panel->GetHint(0)).empty());
    panel->RequestResize(1184, 800);
    manager->Update(0.0f);
    EXPECT_EQ(panel->FirstVisibleWeek(), 0);
    EXPECT_FLOAT_EQ(panel->GetBarWidth(),
                    static_cast<float>(panel->GetChart(AnalyseShareholderUI::kRatio)->width) / 30.0f);
}

// Page 0 shows the three distribution charts, page 1 the two holder charts and the summary; a stock change
// keeps the page, showing the panel again starts on page 0.
TEST_F(AnalyseShareholderUITest, PagesShowTheirControls) {
    OpenPanel();
    using UI = AnalyseShareholderUI;
    auto expectPage = [&](int32_t page) {
        EXPECT_EQ(panel->GetPage(), page);
        EXPECT_EQ(panel->GetPageButton(0)->down, page == 0);
        EXPECT_EQ(panel->GetPageButton(1)->down, page == 1);
        for (UI::Chart chart : {UI::kRatio, UI::kDistribution, UI::kInner})
            EXPECT_EQ(panel->GetChart(chart)->visible, page == 0) << chart;
        for (UI::Chart chart : {UI::kPiece, UI::kHolder})
            EXPECT_EQ(panel->GetChart(chart)->visible, page == 1) << chart;
        EXPECT_EQ(panel->GetTop10Viewer()->visible, page == 1);
        EXPECT_EQ(panel->GetMajorButton(0)->visible, page == 0);
        EXPECT_EQ(panel->GetDescription(2)->visible, page == 0);
    };
    expectPage(0);
    panel->OnPageButton(panel->GetPageButton(1), VCEventArgs{});
    expectPage(1);
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    expectPage(1);
    panel->SetVisible(false);
    panel->SetVisible(true);
    expectPage(0);
}

// A group button selects its group, rebuilds the table for it and keeps the cross-hair on its window slot; a
// second double click hides the cross-hair.
TEST_F(AnalyseShareholderUITest, GroupButtonsAndCrossHair) {
    const std::vector<std::string> weeks = Fridays("20251003", 10);
    FillWeeks(center, weeks);
    FillDistribution(center, weeks);
    OpenPanel();
    for (int i = 0; i < 4; ++i)
        panel->Update(0.01f);
    ASSERT_EQ(panel->GetPeriods().size(), 10u);
    EXPECT_EQ(panel->GetMajorGroup(), 1);
    EXPECT_EQ(panel->GetMinorGroup(), 3);

    VisualComponent* ratio = panel->GetChart(AnalyseShareholderUI::kRatio);
    VCEventArgs at;
    at.x = static_cast<int32_t>(panel->GetBarWidth() * 2.5f);
    panel->OnChartDoubleClick(ratio, at);
    ASSERT_TRUE(panel->IsHoverActive());
    EXPECT_EQ(panel->GetHoverIndex(), 2);

    panel->OnMajorButton(panel->GetMajorButton(4), VCEventArgs{});
    panel->OnMinorButton(panel->GetMinorButton(5), VCEventArgs{});
    EXPECT_EQ(panel->GetMajorGroup(), 4);
    EXPECT_EQ(panel->GetMinorGroup(), 5);
    for (int32_t i = 0; i < kShareholderGroups; ++i) {
        EXPECT_EQ(panel->GetMajorButton(i)->down, i == 4) << i;
        EXPECT_EQ(panel->GetMinorButton(i)->down, i == 5) << i;
    }
    EXPECT_EQ(panel->GetTable()->items[1], TextOf(9, panel->GetPeriods().back().bigPercent[4]));
    EXPECT_TRUE(panel->IsHoverActive());
    EXPECT_EQ(panel->GetHoverIndex(), 2);

    panel->OnChartDoubleClick(ratio, at);
    EXPECT_FALSE(panel->IsHoverActive());
}

}  // namespace analyseshareholderuitest
