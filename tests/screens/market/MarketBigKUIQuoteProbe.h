// What the big K-line pages' live tests share: both pages with their live fields in reach, live records the
// tests build (an index record with its detail rows, a futures quote and its minute bars) handed to the pages
// in place of the feeds, and the estimate table of the media folder.
#pragma once

#include <string>
#include <vector>

#include "MarketBigKUIPageFixture.h"
#include "foundation/EstimatePreset.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IntradayPanelKit.h"
#include "support/TestFileSystems.h"

namespace bigklive {

template <class Page>
class LiveProbe : public BigKLinePageTestPeer<Page> {
public:
    using BigKLinePage::bars_;
    using BigKLinePageTestPeer<Page>::crosshairDateText_;
    using BigKLinePageTestPeer<Page>::crosshairValue_;
    using BigKLinePageTestPeer<Page>::crosshairX_;
    using BigKLinePageTestPeer<Page>::crosshairY_;
    using BigKLinePageTestPeer<Page>::hourAxisLabels_;
    using BigKLinePage::intradayBars_;
    using BigKLinePage::liveSymbol_;
    using BigKLinePage::loadedTypeIndex_;
    using BigKLinePageTestPeer<Page>::pendingRealtimeBar_;
    using BigKLinePageTestPeer<Page>::pointerInPanel_;
    using BigKLinePageTestPeer<Page>::priceAxisLabels_;
    using BigKLinePage::quoteAmount_;
    using BigKLinePage::quoteEstimate_;
    using BigKLinePage::quoteHigh_;
    using BigKLinePage::quoteLast_;
    using BigKLinePage::quoteLow_;
    using BigKLinePage::quoteOpen_;
    using BigKLinePage::quoteReference_;
    using BigKLinePage::quoteTime_;
    using BigKLinePage::quoteVolume_;
    using BigKLinePage::realtime_;
    using BigKLinePageTestPeer<Page>::realtimeCrosshairTimeText_;
    using BigKLinePageTestPeer<Page>::realtimeCrosshairValue_;
    using BigKLinePage::referencePrice_;
    using BigKLinePageTestPeer<Page>::stack_;
    using BigKLinePage::tradeRows_;
    using BigKLinePageTestPeer<Page>::valueMax_;
    using BigKLinePageTestPeer<Page>::valueMin_;
    using BigKLinePageTestPeer<Page>::BigKLinePageTestPeer;
};
using IndexLive = LiveProbe<MarketBigKUI>;
using FuturesLive = LiveProbe<MarketFutureBigKUI>;

// The records the pages find: set by a test, dropped in TearDown.
inline RefPtr<SubscribedExponent>& IndexRecord() {
    static RefPtr<SubscribedExponent> record;
    return record;
}
inline RefPtr<SubscribedFuture>& FutureQuoteRecord() {
    static RefPtr<SubscribedFuture> record;
    return record;
}
inline RefPtr<SubscribedFuture>& FutureBarRecord() {
    static RefPtr<SubscribedFuture> record;
    return record;
}
inline RefPtr<SubscribedExponent> FindTestIndex(const std::string&) {
    return IndexRecord();
}
inline RefPtr<SubscribedFuture> FindTestFuture(const std::string& topic) {
    return topic.find("main") != std::string::npos ? FutureBarRecord() : FutureQuoteRecord();
}
// No subscription succeeds: the tests run the live steps themselves.
inline bool NoSubscription(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return false;
}

// An index detail row: time, value, volume, a figure, turnover so far, its number.
inline std::string IndexRow(const std::string& stamp, double value, int volume, double turnover) {
    return stamp + "," + std::to_string(value) + "," + std::to_string(volume) + ",0," +
           std::to_string(turnover) + ",1";
}

inline FutureKBar Minute(const std::string& date, const std::string& hhmm, double close, int volume) {
    FutureKBar bar;
    bar.date = date;
    bar.hhmm = hhmm;
    bar.open = bar.high = bar.low = bar.close = close;
    bar.volume = volume;
    return bar;
}

inline bool LoadEstimateTable() {
    testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
    testsupport::ScopedFileSystem useMedia{&media};
    return EstimatePreset::LoadDefault();
}

class LiveFixture : public bigkpage::PageFixture {
protected:
    static void SetUpTestSuite() {
        PageFixture::SetUpTestSuite();
        ASSERT_TRUE(LoadEstimateTable());
    }
    void SetUp() override {
        PageFixture::SetUp();
        kit::IndexSubscribeSlot::Set(&NoSubscription);
        kit::IndexFindSlot::Set(&FindTestIndex);
        kit::FutureSubscribeSlot::Set(&NoSubscription);
        kit::FutureFindSlot::Set(&FindTestFuture);
    }
    void TearDown() override {
        IndexRecord() = RefPtr<SubscribedExponent>();
        FutureQuoteRecord() = RefPtr<SubscribedFuture>();
        FutureBarRecord() = RefPtr<SubscribedFuture>();
        PageFixture::TearDown();
    }
    // An index record with a "data" row (value, turnover so far, time, previous close) and detail rows.
    static RefPtr<SubscribedExponent> MakeIndex(double value, double turnover, const std::string& stamp,
                                                double previousClose, std::vector<std::string> rows) {
        RefPtr<SubscribedExponent> record = MakeRef<SubscribedExponent>();
        record->data = std::to_string(value) + ",100,0," + std::to_string(turnover) + "," + stamp + "," +
                       std::to_string(previousClose);
        record->rows = std::move(rows);
        return record;
    }
};

}  // namespace bigklive
