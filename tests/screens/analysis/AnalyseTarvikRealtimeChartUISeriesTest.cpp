// The Tarvik intraday chart panel's series: the day's signals as list rows and strip marks, the strip frames
// of the marks, the daily levels of the day before, the minute EMA lines, the value and volume scales, the
// cursor after a shorter rebuild and the legend of the minute under it.
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "support/RecordingDisplay.h"
#include "ui/TextIds.h"

namespace {

using tarviktest::TarvikFixture;

RefPtr<GameCenter::StrategyHistory> Signal(const std::string& time, const std::string& id, float price,
                                           float change, bool currentMatch = true) {
    RefPtr<GameCenter::StrategyHistory> record = MakeRef<GameCenter::StrategyHistory>();
    record->key = time + "2330";
    record->origin = datacenter::HistoryOrigin::kTarvik;
    record->symbol = "2330";
    record->id = id;
    record->closePrice = price;
    record->pxSpread = change;
    record->pxSpreadRate = change * 2.0f;
    record->current_match = currentMatch;
    return record;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

class TarvikSeriesTest : public TarvikFixture {
protected:
    void SetSignals(const std::vector<RefPtr<GameCenter::StrategyHistory>>& records) {
        GuardedList<GameCenter::StrategyHistory>& list = center.strategyHistoryList1;
        GuardedListLock lock(list);
        list.Clear();
        list.name = "2330";
        for (const auto& record : records)
            list.Add(record);
    }
    const SignalMark* MarkOf(const std::string& id) const {
        for (const SignalMark& mark : panel->signalMarks_) {
            if (mark.strategyId == id)
                return &mark;
        }
        return nullptr;
    }
};

TEST_F(TarvikSeriesTest, SignalsAreListedNewestFirstAndMarkedByStrategy) {
    // Another service's signal of the stock in the shared list is none of the Tarvik ones.
    RefPtr<GameCenter::StrategyHistory> marrowin = Signal("202611300936", "A101", 50.0f, 0.1f);
    marrowin->origin = datacenter::HistoryOrigin::kMarrowin;
    SetSignals({
        marrowin, Signal("202611300905", "901", 50.5f, 0.5f), Signal("202611300905", "908", 50.6f, 0.6f),
        Signal("202611301400", "101", 49.0f, -1.0f), Signal("202611300931", "905", 50.1f, 0.0f),
        Signal("202611300932", "902", 50.2f, 0.2f, false), Signal("202611300933", "907", 50.3f, 0.3f),
        Signal("202611300934", "909", 50.4f, -0.4f), Signal("202611300935", "999", 50.0f, 0.1f, true),
        Signal("202611270935", "910", 50.0f, 0.1f),  // another day
    });
    OpenPanel();
    std::vector<std::string> keys;
    for (const InductionItem& row : panel->signalRows_)
        keys.push_back(row.key);
    // Same minute: the larger id first; the 14:00 summary after every timed signal; another day not listed.
    EXPECT_EQ(keys, (std::vector<std::string>{"999", "909", "907", "902", "905", "908", "901", "101"}));
    const InductionItem& summary = panel->signalRows_.back();
    EXPECT_TRUE(summary.timeText.empty());
    EXPECT_EQ(summary.dateText, "2026/11/30");
    EXPECT_EQ(summary.title, texts::Of(40201));
    EXPECT_EQ(summary.tag, 0);
    EXPECT_EQ(summary.titleColour, 0x3B3BE1u);
    EXPECT_EQ(summary.changeColour, 0x31A931u);
    EXPECT_EQ(summary.changeText, "-1.00(-2.00%)" + texts::Of(2));
    const InductionItem& unknown = panel->signalRows_.front();
    EXPECT_TRUE(unknown.title.empty());
    EXPECT_EQ(unknown.tag, -1);
    EXPECT_EQ(unknown.titleColour, 0u);
    EXPECT_EQ(panel->signalRows_[1].titleColour, 0x31A931u);  // 909 is a bear strategy
    // Only the first row of the date carries the header.
    EXPECT_TRUE(panel->signalRows_[0].firstOfDate);
    EXPECT_FALSE(panel->signalRows_[1].firstOfDate);

    struct MarkCase {
        const char* id;
        bool marked;
        int32_t kind;
    };
    const MarkCase marks[] = {
        {"908", true, 2},  {"907", true, 3}, {"909", true, 3},
        {"101", true, 1},  {"901", true, 2}, {"905", false, 0},  // listed only
        {"902", false, 0},                                       // no current match
        {"999", true, 2},                                        // not in the table: marked, without a title
    };
    for (const MarkCase& c : marks) {
        const SignalMark* mark = MarkOf(c.id);
        ASSERT_EQ(mark != nullptr, c.marked) << c.id;
        if (mark)
            EXPECT_EQ(mark->kind, c.kind) << c.id;
    }
    EXPECT_EQ(MarkOf("101")->secondsSinceOpen, -1);
    EXPECT_EQ(MarkOf("908")->secondsSinceOpen, 300);
    EXPECT_EQ(MarkOf("999")->isBear, -1);
    EXPECT_TRUE(MarkOf("908")->selected);
}

TEST_F(TarvikSeriesTest, StripSpansFollowTheButtonTemplatesAndATapOnAnEdgeChangesNothing) {
    SetSignals({Signal("202611300905", "908", 50.6f, 0.6f), Signal("202611300906", "101", 50.6f, 0.6f)});
    OpenPanel();
    ASSERT_EQ(panel->signalMarks_.size(), 2u);
    const SignalMark first = panel->signalMarks_[0];
    const SignalMark second = panel->signalMarks_[1];
    EXPECT_EQ(first.listX, 0);
    EXPECT_GT(first.listWidth, 0);
    EXPECT_GT(second.listX, first.listX + first.listWidth);
    VCEventArgs tap;
    for (const int32_t x : {first.listX, first.listX + first.listWidth}) {
        tap.x = x;
        panel->OnSignalStripDown(panel->triggerListPanel_, tap);
        EXPECT_TRUE(panel->signalMarks_[0].selected) << x;
    }
    tap.x = first.listX + 1;
    panel->OnSignalStripDown(panel->triggerListPanel_, tap);
    EXPECT_FALSE(panel->signalMarks_[0].selected);
    EXPECT_TRUE(panel->signalMarks_[1].selected);
}

// More signals than the strip holds: the buttons that fit whole are drawn and tapped; a button the strip's
// end would cut is neither, so a tap on the strip's tail changes no signal the member cannot see. Buttons
// drawn from one template each carry their own signal's caption, not the one the template showed before.
TEST_F(TarvikSeriesTest, EachWholeButtonShowsItsOwnCaptionAndACutOneIsNeitherShownNorTapped) {
    std::vector<RefPtr<GameCenter::StrategyHistory>> signals;
    for (int minute = 0; minute < 12; ++minute)
        signals.push_back(Signal("2026113009" + std::string(minute < 10 ? "0" : "") + std::to_string(minute),
                                 minute % 2 == 0 ? "101" : "102", 50.6f, 0.6f));
    SetSignals(signals);
    OpenPanel();
    const int32_t strip = panel->triggerListPanel_->width;
    ASSERT_EQ(panel->signalMarks_.size(), 12u);
    const SignalMark& last = panel->signalMarks_.back();
    ASSERT_GT(last.listX + last.listWidth, strip) << "the day's buttons reach past the strip";
    size_t held = 0;
    while (held < panel->signalMarks_.size() && StripHolds(panel->signalMarks_[held], strip))
        ++held;
    ASSERT_GT(held, 1u);
    ASSERT_LT(held, panel->signalMarks_.size());
    const SignalMark cut = panel->signalMarks_[held];
    VCEventArgs tap;
    tap.x = std::min(cut.listX + 1, strip - 1);
    panel->OnSignalStripDown(panel->triggerListPanel_, tap);
    for (const SignalMark& mark : panel->signalMarks_)
        EXPECT_TRUE(mark.selected);
    tap.x = panel->signalMarks_[held - 1].listX + 1;
    panel->OnSignalStripDown(panel->triggerListPanel_, tap);
    EXPECT_FALSE(panel->signalMarks_[held - 1].selected);

    // Drawn: one button per whole span, each with its signal's caption, none for the cut one.
    testsupport::RecordingDisplay display;
    ShapeDisplay* previous = GetCurrentDisplay();
    SetCurrentDisplay(&display);
    panel->OnSignalStripPaint(panel->triggerListPanel_, {});
    SetCurrentDisplay(previous);
    const std::vector<std::string> texts = display.DrawnTexts();
    for (const size_t k : {size_t{0}, size_t{1}}) {
        const std::string& caption = panel->signalMarks_[k].caption;
        ASSERT_FALSE(caption.empty());
        const size_t expected = static_cast<size_t>(
            std::count_if(panel->signalMarks_.begin(), panel->signalMarks_.begin() + static_cast<long>(held),
                          [&](const SignalMark& mark) { return mark.caption == caption; }));
        EXPECT_EQ(static_cast<size_t>(std::count(texts.begin(), texts.end(), caption)), expected) << caption;
    }
    EXPECT_NE(panel->signalMarks_[0].caption, panel->signalMarks_[1].caption);
}

TEST(AnalyseTarvikRealtimeChartUIMarksTest, StampAndFrameOfEachStrategy) {
    struct Case {
        const char* id;
        int32_t isBear;
        int32_t stamp;  // 0 breakfirst, 1 midium, 2 joker
        float u;
    };
    const Case cases[] = {
        {"901", 0, 0, 0.5f},
        {"902", 1, 0, 0.0f},
        {"906", 0, 1, 0.0f},
        {"906", 1, 1, 0.5f},
        {"907", 0, 2, 0.0f},
        {"910", 1, 2, 0.75f},
        {"101", 0, 1, 0.0f},
        // No frame of their own: the strip's default, never a frame outside the picture.
        {"911", 0, 1, 0.0f},
        {"9a", 1, 1, 0.5f},
        {"abc", -1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        float u = -1.0f;
        EXPECT_EQ(AnalyseTarvikRealtimeChartUI::MarkStampOf(c.id, c.isBear, u), c.stamp) << c.id;
        EXPECT_FLOAT_EQ(u, c.u) << c.id;
    }
}

TEST(AnalyseTarvikRealtimeChartUIScaleTest, VolumeAxisRoundsUpToTens) {
    const std::pair<int32_t, int32_t> cases[] = {{123, 130}, {120, 120}, {1, 10}, {0, 0}, {-5, 0}};
    for (const auto& [volume, axis] : cases)
        EXPECT_EQ(AnalyseTarvikRealtimeChartUI::VolumeAxisFor(volume), axis) << volume;
}

TEST_F(TarvikSeriesTest, DailyLevelsComeFromTheDayBefore) {
    // Three day bars, today's last: the levels are the middle bar's.
    {
        GuardedList<GameCenter::CandleChartData>& list = center.candleChartList1;
        GuardedListLock lock(list);
        list.name = "2330";
        const struct {
            const char* date;
            float open, high, low, close, ma5, ma10, ma20;
        } bars[] = {{"20261126", 48, 49, 47, 48.5f, 48, 47.5f, 47},
                    {"20261127", 49, 52, 48, 51, 49.2f, 48.4f, 47.9f},
                    {"20261130", 51, 53, 50, 52, 50, 49, 48}};
        for (const auto& b : bars) {
            RefPtr<GameCenter::CandleChartData> bar = MakeRef<GameCenter::CandleChartData>();
            bar->date = b.date;
            bar->open = b.open;
            bar->high = b.high;
            bar->low = b.low;
            bar->close = b.close;
            bar->figure1 = b.ma5;
            bar->figure2 = b.ma10;
            bar->figure3 = b.ma20;
            list.Add(bar);
        }
    }
    RefPtr<GameCenter::EmaData> ema = MakeRef<GameCenter::EmaData>();
    ema->key = "20261127";
    ema->value = 49.7f;
    center.ema23List.Add(ema);
    owner.SetMinutes(30);
    OpenPanel();
    // The held day bars give the levels at once and ask for the EMA-23, whose own reply brings its level.
    Rebuild();
    EXPECT_EQ(panel->ema23Level_.value, 0.0);
    ASSERT_TRUE(connection.Answer("api/ema/23/2330", GameCenter::kMsgTarvikEma23, 0));
    const float cdp = (2.0f * 51 + 52 + 48) * 0.25f;
    EXPECT_FLOAT_EQ(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpCdp].value, cdp);
    EXPECT_FLOAT_EQ(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpAh].value, 4.0f + cdp);
    EXPECT_FLOAT_EQ(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpNh].value, 2.0f * cdp - 48);
    EXPECT_FLOAT_EQ(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpNl].value, 2.0f * cdp - 52);
    EXPECT_FLOAT_EQ(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpAl].value, cdp - 4.0f);
    EXPECT_DOUBLE_EQ(panel->lastDayLevel_[0].value, 49.0);
    EXPECT_DOUBLE_EQ(panel->lastDayLevel_[1].value, 52.0);
    EXPECT_DOUBLE_EQ(panel->lastDayLevel_[2].value, 48.0);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->dailyMaLevel_[0].value), 49.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->dailyMaLevel_[2].value), 47.9f);
    EXPECT_FLOAT_EQ(static_cast<float>(panel->ema23Level_.value), 49.7f);

    // A level switched on widens the tight range to its value, about the reference.
    panel->lastDayLevel_[1].shown = true;
    panel->UpdateScales();
    EXPECT_GE(panel->priceTop, 52.0);
    EXPECT_LE(panel->priceBottom, 48.0);
}

TEST_F(TarvikSeriesTest, EmaLineStartsAtTheOpenWithTheLastValueBeforeToday) {
    owner.SetMinutes(30);
    OpenPanel();
    Rebuild();
    panel->ema5Shown_ = true;
    GuardedList<datacenter::EmaData> list;
    for (const auto& [key, value] : std::vector<std::pair<std::string, float>>{
             {"202611271325", 49.5f}, {"202611300905", 50.1f}, {"202611300910", 50.2f}}) {
        RefPtr<datacenter::EmaData> record = MakeRef<datacenter::EmaData>();
        record->key = key;
        record->value = value;
        list.Add(record);
    }
    panel->LoadMinuteEmaSeries(list, panel->ema5Series);
    ASSERT_EQ(panel->ema5Series.size(), 3u);
    EXPECT_EQ(panel->ema5Series[0].time, 0.0f);
    EXPECT_EQ(panel->ema5Series[0].value, 49.5f);
    EXPECT_EQ(panel->ema5Series[1].time, 300.0f);
    EXPECT_EQ(panel->ema5Series[2].time, 600.0f);

    // The 09:00 legend takes the carried value.
    panel->crosshairActive = false;
    panel->ShowLatestMinute();
    panel->crosshairIndex = 0;
    panel->BuildHeadline();
    EXPECT_NE(Joined(panel->description_->source).find("5EMA: 49.50"), std::string::npos);

    // Without an earlier day the line starts at 0, which does not widen the range to 0.
    list.Clear();
    RefPtr<datacenter::EmaData> today = MakeRef<datacenter::EmaData>();
    today->key = "202611300905";
    today->value = 50.1f;
    list.Add(today);
    panel->LoadMinuteEmaSeries(list, panel->ema5Series);
    ASSERT_EQ(panel->ema5Series.size(), 2u);
    EXPECT_EQ(panel->ema5Series[0].value, 0.0f);
    EXPECT_GT(panel->priceBottom, 40.0);
}

TEST_F(TarvikSeriesTest, LegendOfAnUnchangedMinuteIsWhiteWithoutSign) {
    owner.SetMinutes(5);
    OpenPanel();
    Rebuild();
    panel->crosshairIndex = 2;
    panel->BuildHeadline();
    const std::string text = Joined(panel->description_->source);
    EXPECT_NE(text.find("<font color=\"#ffffff\">50.00 0.00(0.00%)</font>"), std::string::npos) << text;
}

TEST_F(TarvikSeriesTest, CursorFallsBackToTheNewestMinuteAfterAShorterRebuild) {
    owner.SetMinutes(40);
    OpenPanel();
    Rebuild();
    panel->crosshairActive = true;
    panel->crosshairIndex = 39;
    owner.SetMinutes(10);
    panel->rebuildPending = true;
    panel->Update(0.0f);
    panel->BuildHeadline();
    EXPECT_LE(panel->crosshairIndex, 9);
    EXPECT_GE(panel->crosshairIndex, -1);
}

TEST_F(TarvikSeriesTest, RangeTouchingTheCentreGivesFiniteLabels) {
    // Every price at the reference and no limits: both half ranges are 0.
    owner.limitUpPrice_ = owner.limitDownPrice_ = 0.0f;
    owner.highPrice_ = owner.lowPrice_ = 50.0f;
    owner.SetMinutes(3);
    OpenPanel();
    panel->modeButton_->down = true;
    Rebuild();
    ASSERT_EQ(panel->priceLabels_.size(), 11u);
    for (const AxisLabel& label : panel->priceLabels_) {
        EXPECT_GE(label.position, 0) << label.text;
        EXPECT_LE(label.position, panel->realTimePanel_->height) << label.text;
    }
    EXPECT_EQ(panel->volumeAxisMax, 10);
}

}  // namespace
