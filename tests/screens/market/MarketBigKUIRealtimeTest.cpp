// The big K-line pages' real-time scale: whole percents of the reference about it unless the day moved as far
// up as down, the five price levels and their places, the day's high and low minutes, the volume scale, and
// no scale at all before the first quote or on a day flat on the reference.
#include "MarketBigKUIQuoteProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ScreenKit.h"

namespace bigkrealtimetest {
using namespace bigklive;

namespace {

IndicatorBar MinuteBar(int32_t seconds, float high, float low, float close, int32_t volume, double amount) {
    IndicatorBar bar;
    bar.seconds = seconds;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.avgPrice = close;
    bar.volume = volume;
    bar.amount = amount;
    return bar;
}

class MarketBigKUIRealtimeTest : public LiveFixture {};

TEST_F(MarketBigKUIRealtimeTest, TheScaleIsTheNextWholePercentAboveTheLargerMoveOrTheDaysRange) {
    auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
    const int32_t height = kit::Find(page, "RealTimePanel")->height;
    struct Case {
        const char* name;
        float reference;
        std::vector<IndicatorBar> minutes;
        float max, min;
        std::vector<std::string> texts;
    } cases[] = {
        {"up 2.3 down 0.5",
         100.0f,
         {MinuteBar(60, 101.0f, 99.5f, 100.0f, 0, 3.7), MinuteBar(120, 102.3f, 101.0f, 102.0f, 0, 12.9)},
         103.0f,
         97.0f,
         {"103.00", "101.50", "100.00", "98.50", "97.00"}},
        {"down 2.5 up 0.2", 100.0f, {MinuteBar(60, 100.2f, 97.5f, 98.0f, 0, 1.0)}, 103.0f, 97.0f, {}},
        {"under one percent", 100.0f, {MinuteBar(60, 100.4f, 99.9f, 100.0f, 0, 1.0)}, 101.0f, 99.0f, {}},
        {"as far up as down",
         100.0f,
         {MinuteBar(60, 101.0f, 99.0f, 100.0f, 0, 1.0)},
         101.0f,
         99.0f,
         {"101.00", "100.50", "100.00", "99.50", "99.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->referencePrice_ = c.reference;
        page->intradayBars_ = c.minutes;
        page->UpdateRealtimeScale();
        EXPECT_NEAR(page->realtime_.priceTop, c.max, 1e-4);
        EXPECT_NEAR(page->realtime_.priceBottom, c.min, 1e-4);
        ASSERT_EQ(page->priceAxisLabels_.size(), 5u);
        for (size_t j = 0; j < c.texts.size(); ++j)
            EXPECT_EQ(page->priceAxisLabels_[j].text, c.texts[j]) << j;
        EXPECT_EQ(page->priceAxisLabels_[0].position, 0);
        EXPECT_EQ(page->priceAxisLabels_[2].position, height / 2);
        EXPECT_EQ(page->priceAxisLabels_[4].position, height);
    }
    // The first case again: the high on the second minute, the low on the first, turnover in whole units.
    page->referencePrice_ = 100.0f;
    page->intradayBars_ = cases[0].minutes;
    page->UpdateRealtimeScale();
    EXPECT_EQ(page->realtime_.highIndex, 1);
    EXPECT_EQ(page->realtime_.lowIndex, 0);
    EXPECT_EQ(page->realtime_.volumeAxisMax, 12);
}

TEST_F(MarketBigKUIRealtimeTest, NoScaleBeforeTheFirstQuoteNorOnADayFlatOnTheReference) {
    auto* page = Show(new FuturesLive());
    struct Case {
        const char* name;
        float reference;
        float price;
    } cases[] = {{"before the first quote", 0.0f, 100.0f}, {"flat on the reference", 100.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->referencePrice_ = c.reference;
        page->intradayBars_ = {MinuteBar(60, c.price, c.price, c.price, 3, 0.0),
                               MinuteBar(120, c.price, c.price, c.price, 0, 0.0)};
        page->UpdateRealtimeScale();
        ASSERT_EQ(page->priceAxisLabels_.size(), 5u);
        for (const AxisLabel& label : page->priceAxisLabels_)
            EXPECT_EQ(label.text, "");
        EXPECT_EQ(page->realtime_.volumeAxisMax, 3);
        // A crosshair on such a day has no height.
        page->realtime_.crosshairActive = false;
        page->realtime_.pointerX = 0;
        page->PickRealtimeBar();
        EXPECT_TRUE(page->realtime_.crosshairActive);
        EXPECT_EQ(page->realtime_.crosshairY, -1);
    }
}

}  // namespace
}  // namespace bigkrealtimetest
