// The Drexo real-time chart panel's legends: the cross-hair's place and boxes for the selected minute, the
// headline's CDP levels (AH, CDP and AL only, each above 0) and EMA values, the flow legends of the selected
// or newest flow minute, and the volume-ratio legends against the average step of the minute, bounded at both
// ends of the series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"

namespace drexolegendstest {

class LegendProbe : public AnalyseDrexoRealtimeChartUI {
public:
    using AnalyseDrexoRealtimeChartUI::AnalyseDrexoRealtimeChartUI;
    using AnalyseDrexoRealtimeChartUI::cdpButton_;
    using AnalyseDrexoRealtimeChartUI::cdpLevels_;
    using AnalyseDrexoRealtimeChartUI::crosshairActive;
    using AnalyseDrexoRealtimeChartUI::crosshairFlowIndex;
    using AnalyseDrexoRealtimeChartUI::crosshairFlowX;
    using AnalyseDrexoRealtimeChartUI::crosshairIndex;
    using AnalyseDrexoRealtimeChartUI::crosshairX;
    using AnalyseDrexoRealtimeChartUI::crosshairY;
    using AnalyseDrexoRealtimeChartUI::description_;
    using AnalyseDrexoRealtimeChartUI::ema30Series;
    using AnalyseDrexoRealtimeChartUI::ema5Series;
    using AnalyseDrexoRealtimeChartUI::flowRecords;
    using AnalyseDrexoRealtimeChartUI::largeOrderDocuments_;
    using AnalyseDrexoRealtimeChartUI::liveRecord;
    using AnalyseDrexoRealtimeChartUI::minuteRecords;
    using AnalyseDrexoRealtimeChartUI::modeButton_;
    using AnalyseDrexoRealtimeChartUI::netFundDocuments_;
    using AnalyseDrexoRealtimeChartUI::numLabel_;
    using AnalyseDrexoRealtimeChartUI::priceBottom;
    using AnalyseDrexoRealtimeChartUI::priceTop;
    using AnalyseDrexoRealtimeChartUI::realTimePanel_;
    using AnalyseDrexoRealtimeChartUI::refPrice;
    using AnalyseDrexoRealtimeChartUI::todayCheckBoxes_;
    using AnalyseDrexoRealtimeChartUI::volumeAverages_;
    using AnalyseDrexoRealtimeChartUI::volumeRatioDocuments_;
    using AnalyseDrexoRealtimeChartUI::volumeRatios_;
    using AnalyseDrexoRealtimeChartUI::xLabel_;
    using AnalyseDrexoRealtimeChartUI::yLabel_;
};

namespace {

// The words of a laid-out legend, its runs joined.
std::string Words(HTMLDocument* document) {
    std::string words;
    for (const HTMLItem* item : document->CollectItems())
        words += item->text;
    return words;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

MinuteRecord Minute(int32_t seconds, const char* label, float close, int32_t volume, int32_t dayVolume) {
    MinuteRecord m;
    m.time = seconds;
    m.label = label;
    m.close = close;
    m.high = m.low = m.open = close;
    m.volume = volume;
    m.cumVolume = dayVolume;
    m.avgPrice = 50.1f;
    return m;
}

FlowRecord Flow(int32_t seconds, int64_t first) {
    FlowRecord f;
    f.time = seconds;
    f.groups = {first, 20, -30};
    f.netFlowSum = 1500.0;
    f.netFlowCount = -12.0f;
    return f;
}

class AnalyseDrexoRealtimeChartUILegendsTest : public drexotest::DrexoFixture {
protected:
    void TearDown() override {
        if (legends)
            legends->Close();
        DrexoFixture::TearDown();
    }
    // The panel shown, holding two minutes (09:05 and 09:06) and no live minute, on a 45-55 scale.
    LegendProbe* OpenLegends() {
        legends = new LegendProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(legends->Open(false));
        legends->RequestResize(1184, 800);
        legends->SetVisible(true);
        legends->minuteRecords = {Minute(300, "2026/11/30 09:05", 50.5f, 1200, 5000),
                                  Minute(360, "2026/11/30 09:06", 49.0f, 800, 5800)};
        legends->volumeRatios_ = {1.25f, 0.75f};
        legends->liveRecord.time = -1;
        legends->refPrice = 50.0;
        legends->priceTop = 55.0;
        legends->priceBottom = 45.0;
        legends->crosshairIndex = 0;
        legends->crosshairFlowIndex = -1;
        return legends;
    }

    LegendProbe* legends = nullptr;
};

}  // namespace

TEST_F(AnalyseDrexoRealtimeChartUILegendsTest, TheCrosshairSitsOnTheSelectedMinuteAndItsBoxesNameIt) {
    OpenLegends();
    legends->BuildLegends();
    const double perSecond = legends->realTimePanel_->width / 16200.0;
    EXPECT_EQ(legends->crosshairX, static_cast<int32_t>(300.5 * perSecond));
    const int32_t area = legends->realTimePanel_->height -
                         std::max(legends->modeButton_->height, legends->description_->height) -
                         legends->numLabel_->height / 2;
    EXPECT_EQ(legends->crosshairY, static_cast<int32_t>((55.0 - 50.5) * area / 10.0));
    EXPECT_EQ(legends->xLabel_->caption, "09:05");
    EXPECT_EQ(legends->yLabel_->caption, "50.5");
    // The headline names the minute; the reference-coloured price carries its change.
    EXPECT_NE(Joined(legends->description_->source).find("+0.50(+1.00%)"), std::string::npos);

    // A flat scale (no match yet) leaves the cross-hair off the value axis instead of dividing by zero.
    legends->priceTop = legends->priceBottom = 0.0;
    legends->BuildLegends();
    EXPECT_EQ(legends->crosshairY, -1);
    // A selection past the series (shortened by a rebuild) names the newest minute.
    legends->crosshairIndex = 7;
    legends->BuildLegends();
    EXPECT_EQ(legends->xLabel_->caption, "09:06");
}

TEST_F(AnalyseDrexoRealtimeChartUILegendsTest, TheHeadlineNamesTheCdpLevelsAboveZeroAndTheEmasOfTheMinute) {
    OpenLegends();
    legends->cdpLevels_ = {0.0f, 51.0f, 50.2f, 49.4f, 48.6f};  // AH 0: no day before to set it
    legends->ema5Series = {{0.0f, 49.8f}, {300.0f, 50.3f}, {360.0f, 50.4f}};
    legends->ema30Series = {{600.0f, 50.0f}};  // its first point lies after the minute
    const struct {
        const char* name;
        bool cdp, ema5, ema30;
        std::vector<const char*> present, absent;
    } cases[] = {
        {"everything off", false, false, false, {}, {"AH:", "CDP:", "AL:", "EMA"}},
        {"CDP: the levels above 0 of AH, CDP and AL",
         true,
         false,
         false,
         {"#80FF80\">CDP: 50.20 ", "#C0C0C0\">AL: 48.60 "},
         {"AH:", "NH:", "NL:", "EMA"}},
        {"the 5-minute EMA at the minute; none of a line that starts later",
         false,
         true,
         true,
         {"#FF8E2B\">5EMA: 50.30 "},
         {"30EMA", "CDP:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legends->cdpButton_->down = c.cdp;
        legends->todayCheckBoxes_[AnalyseDrexoRealtimeChartUI::kSeriesEma5]->checked = c.ema5;
        legends->todayCheckBoxes_[AnalyseDrexoRealtimeChartUI::kSeriesEma30]->checked = c.ema30;
        legends->BuildLegends();
        const std::vector<std::string>& lines = legends->description_->source;
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "<b>");
        EXPECT_EQ(lines[2], "<br>");
        // The CDP row ends its own line.
        EXPECT_EQ(lines.size() > 3 && lines.back() == "<br>", c.cdp);
        const std::string all = Joined(lines);
        for (const char* fragment : c.present)
            EXPECT_NE(all.find(fragment), std::string::npos) << fragment;
        for (const char* fragment : c.absent)
            EXPECT_EQ(all.find(fragment), std::string::npos) << fragment;
    }
}

TEST_F(AnalyseDrexoRealtimeChartUILegendsTest,
       TheVolumeRatioLegendsTakeTheMinutesAverageStepHeldToTheSeries) {
    OpenLegends();
    legends->volumeAverages_ = {{60, 111.0f, 111.0f}, {120, 222.0f, 333.0f}, {180, 444.0f, 777.0f}};
    const struct {
        const char* name;
        int32_t seconds;
        const char* average;     // the step's volume in legend 1
        const char* cumulative;  // its running sum in legend 2
    } cases[] = {
        {"09:01 takes the first step", 60, "111.0", "111.0"},
        {"09:02 the second", 120, "222.0", "333.0"},
        {"past the series, the last", 300, "444.0", "777.0"},
        {"a minute before 09:01, the first", 30, "111.0", "111.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        legends->minuteRecords[0].time = c.seconds;
        legends->BuildLegends();
        const std::string minute = Words(legends->volumeRatioDocuments_[0].get());
        const std::string day = Words(legends->volumeRatioDocuments_[1].get());
        EXPECT_NE(minute.find("1200"), std::string::npos) << minute;
        EXPECT_NE(minute.find(c.average), std::string::npos) << minute;
        EXPECT_NE(day.find("5000"), std::string::npos) << day;
        EXPECT_NE(day.find(c.cumulative), std::string::npos) << day;
        EXPECT_NE(Words(legends->volumeRatioDocuments_[2].get()).find("1.25"), std::string::npos);
    }
    // Without the service's averages the legends stay as they were.
    legends->volumeAverages_.clear();
    legends->minuteRecords[0].volume = 4321;
    legends->BuildLegends();
    EXPECT_EQ(Words(legends->volumeRatioDocuments_[0].get()).find("4321"), std::string::npos);
}

TEST_F(AnalyseDrexoRealtimeChartUILegendsTest,
       FlowLegendsFollowTheSelectedMinuteAndTheNewestWhileTheCrosshairIsOff) {
    OpenLegends();
    legends->flowRecords = {Flow(300, 40), Flow(360, 65)};
    const double perSecond = legends->realTimePanel_->width / 16200.0;
    const struct {
        int32_t selected;
        const char* value;   // flow1 in its legend
        const char* change;  // its change from the minute before (the first minute's own value)
    } cases[] = {{0, "40", "40"}, {1, "65", "25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        legends->crosshairFlowIndex = c.selected;
        legends->BuildLegends();
        EXPECT_EQ(legends->crosshairFlowX,
                  static_cast<int32_t>((legends->flowRecords[static_cast<size_t>(c.selected)].time + 0.5) *
                                       perSecond));
        const std::string value = Words(legends->largeOrderDocuments_[0].get());
        const std::string change = Words(legends->largeOrderDocuments_[1].get());
        EXPECT_EQ(value.substr(value.size() - std::string(c.value).size()), c.value) << value;
        EXPECT_EQ(change.substr(change.size() - std::string(c.change).size()), c.change) << change;
        EXPECT_FALSE(Words(legends->netFundDocuments_[0].get()).empty());
    }
    // While the cross-hair holds the first minute the newest one's legends wait; released, they come.
    legends->crosshairFlowIndex = 0;
    legends->BuildLegends();
    legends->crosshairActive = true;
    legends->BuildFlowLegends();
    EXPECT_EQ(Words(legends->largeOrderDocuments_[1].get()).back(), '0');
    legends->crosshairActive = false;
    legends->BuildFlowLegends();
    const std::string change = Words(legends->largeOrderDocuments_[1].get());
    EXPECT_EQ(change.substr(change.size() - 2), "25") << change;
}

}  // namespace drexolegendstest
