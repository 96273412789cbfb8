// What the big K-line pages' scale and chart tests share: both pages opened on the real layout and shown,
// their series, view and scale fields in reach, and a series shown across the whole chart panel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../QueuedConnection.h"
#include "MarketFixture.h"
#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "screens/market/BigKLinePageTestPeer.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"

namespace bigkpage {

// The fields the scale pass writes and the painters read, on either page.
template <class Page>
class Probe : public BigKLinePageTestPeer<Page> {
public:
    using BigKLinePageTestPeer<Page>::atrRangeMax_;
    using BigKLinePageTestPeer<Page>::atrRangeMin_;
    using BigKLinePage::bars_;
    using BigKLinePageTestPeer<Page>::biasRangeMax_;
    using BigKLinePageTestPeer<Page>::biasRangeMin_;
    using BigKLinePageTestPeer<Page>::chartColours_;
    using BigKLinePageTestPeer<Page>::crosshairX_;
    using BigKLinePageTestPeer<Page>::crosshairY_;
    using BigKLinePageTestPeer<Page>::dmiRangeMax_;
    using BigKLinePageTestPeer<Page>::dmiRangeMin_;
    using BigKLinePageTestPeer<Page>::highestBarIndex_;
    using BigKLinePage::institutional_;
    using BigKLinePageTestPeer<Page>::institutionalRangeMax_;
    using BigKLinePageTestPeer<Page>::institutionalRangeMin_;
    using BigKLinePageTestPeer<Page>::kdRangeMax_;
    using BigKLinePageTestPeer<Page>::kdRangeMin_;
    using BigKLinePage::loadedTypeIndex_;
    using BigKLinePageTestPeer<Page>::lowestBarIndex_;
    using BigKLinePageTestPeer<Page>::macdRangeMax_;
    using BigKLinePageTestPeer<Page>::macdRangeMin_;
    using BigKLinePageTestPeer<Page>::paneIndex_;
    using BigKLinePageTestPeer<Page>::rsiRangeMax_;
    using BigKLinePageTestPeer<Page>::rsiRangeMin_;
    using BigKLinePageTestPeer<Page>::stack_;
    using BigKLinePageTestPeer<Page>::valueMax_;
    using BigKLinePageTestPeer<Page>::valueMin_;
    using BigKLinePageTestPeer<Page>::volumeScaleMax_;
    using BigKLinePageTestPeer<Page>::BigKLinePageTestPeer;
};
using IndexProbe = Probe<MarketBigKUI>;
using FuturesProbe = Probe<MarketFutureBigKUI>;

inline IndicatorBar PageBar(float open, float high, float low, float close, int32_t volume = 0,
                            double amount = 0.0) {
    IndicatorBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    bar.amount = amount;
    return bar;
}

inline bool PageSubscribe(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return true;
}

class PageFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        WriteMediaLayouts({"marketbigkui.xml", "messageboxui.xml"});
        center.dataToken = "data-token";
        center.isTradingDay = true;
        markettest::g_now = markettest::MarketTime(10, 0);
        SetMarketClock(&markettest::PinnedClock);
        kit::IndexSubscribeSlot::Set(&PageSubscribe);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(&PageSubscribe);
        kit::FutureFindSlot::Set(nullptr);
    }
    void TearDown() override {
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        SetMarketClock(nullptr);
    }

    // The page opened, sized and shown as the market page frame shows it; its manager deletes it.
    template <class P>
    P* Show(P* page) {
        EXPECT_TRUE(page->Open(false));
        page->RequestResize(1600, 760);
        page->SetVisible(true);
        return page;
    }
    // Every bar of the series in view across the shown chart panel, then scaled by the page's own pass.
    template <class P>
    void View(P* page, std::vector<IndicatorBar> series) {
        page->bars_ = std::move(series);
        const auto count = static_cast<int32_t>(page->bars_.size());
        VisualComponent* chart = kit::Find(page, "ChartPanel");
        page->stack_.SetWindow(count, static_cast<float>(chart->width) / static_cast<float>(count));
        kit::Find<VCScrollBar>(page, "ScrollBar")->position = 0;
        page->UpdateValueScale();
    }
    // Every overlay check box shown, and checked only when named in `on`.
    static void Overlays(UI* page, std::vector<std::string> on) {
        for (const char* box : {"ShortCheckBox", "LongCheckBox", "EmaCheckBox", "Boll1CheckBox",
                                "Boll2CheckBox", "KeltnerCheckBox", "SarCheckBox"}) {
            auto* check = kit::Find<VCCheckBox>(page, box);
            ASSERT_NE(check, nullptr) << box;
            check->visible = true;
            check->checked = std::find(on.begin(), on.end(), box) != on.end();
        }
    }

    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

}  // namespace bigkpage
