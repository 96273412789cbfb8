// The big K-line pages' real-time panel drawn off-screen and read back: the line red above the reference and
// green below it with its fill, the middle level's blue box, the minute volume bars; nothing but the levels
// before the first quote, on a day flat on the reference or with every minute below one unit; and both pages
// drawn whole (the normal and the full-window real-time layouts) at three window sizes for a look.
#include "MarketBigKUIQuoteProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace bigkrealtimerendertest {
using namespace bigklive;

namespace {

// Paints the real-time panels into an off-screen frame and judges them by counting pixels of a
// given colour, then draws both complete pages at several window sizes. The fixture tests write
// the reference price and the minutes straight into the page, rebuild the scale, call one paint
// handler through Paint, which leaves its result in frame_, and pass regions of that frame to
// Count. The scene test goes through the feed instead: subscribe and find slots are replaced,
// shared records are filled with synthetic days, and the page's own update methods read them.
// Those slots, the records and the page host outlive a single page, so they are cleared at the end
// of each window size.
constexpr int kPanelWidth = 1600;
constexpr int kPanelHeight = 900;

// The two upper limits matter as much as the lower one: white or grey text has equal channels, so
// it cannot have red above 150 with green and blue below 110. A pixel of 225,59,59 passes, one of
// 255,255,255 does not.
bool IsRed(uint32_t p) {
    return rendercheck::Channel(p, 0) > 150 && rendercheck::Channel(p, 1) < 110 &&
           rendercheck::Channel(p, 2) < 110;
}
// Overlaps with IsRed nowhere, since red must be below 90 here and above 150 there; a pixel is
// counted for one side of the reference at most.
bool IsGreen(uint32_t p) {
    return rendercheck::Channel(p, 1) > 120 && rendercheck::Channel(p, 0) < 90 &&
           rendercheck::Channel(p, 2) < 90;
}
bool IsVolumeBlue(uint32_t p) {
    return rendercheck::NearColour(p, 0x77, 0x7A, 0xFF, 3);
}

// Gives the minute a single price for open, high, low, close and average, so the day's range comes
// entirely from how the closes differ between minutes.
IndicatorBar MinuteAt(int32_t seconds, float close, double amount) {
    IndicatorBar bar;
    bar.seconds = seconds;
    bar.open = bar.high = bar.low = bar.close = close;
    bar.avgPrice = close;
    bar.amount = amount;
    // Both fields are filled because the two pages scale their volume differently: the index page
    // by amount, the futures page by volume. The cast drops the fraction, so 2.9 becomes 2 and
    // anything below one unit becomes 0.
    bar.volume = static_cast<int32_t>(amount);
    bar.shortDate = "10:00";
    return bar;
}

class MarketBigKUIRealtimeRenderTest : public LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        // The context comes first because the display's Init needs a current GL context to create
        // its resources in.
        gl_ = std::make_unique<OffscreenGL>(kPanelWidth, kPanelHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kPanelWidth, kPanelHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        // The fixture's display is made current again before gles_ is destroyed, so nothing is
        // left pointing at a dead display. The display then goes before the context it was
        // initialised in, the reverse of SetUp.
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        LiveFixture::TearDown();
    }
    // Calls the handler directly, without the rest of the page being drawn, so the pixels counted
    // afterwards come from that one painter on an opaque black ground. Each call replaces frame_;
    // counts for one panel must be taken before the next Paint.
    void Paint(BigKLinePage* page, void (BigKLinePage::*handler)(VisualComponent*, const VCEventArgs&),
               const char* panel) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        (page->*handler)(kit::Find(page, panel), VCEventArgs{});
        gl_->ReadPixels(frame_);
        // Layout and text calls made by the test after this go to the fixture's display again.
        SetCurrentDisplay(&display);
    }
    // Coordinates are those of the whole frame, with the right and bottom edges excluded; a width
    // or height of zero counts nothing.
    int Count(int left, int top, int width, int height, bool (*test)(uint32_t)) const {
        int n = 0;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x)
                n += test(rendercheck::PixelAt(frame_, kPanelWidth, x, y)) ? 1 : 0;
        }
        return n;
    }
    int Count(const VisualComponent* panel, bool (*test)(uint32_t)) const {
        return Count(panel->left, panel->top, panel->width, panel->height, test);
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(MarketBigKUIRealtimeRenderTest, TheLineIsRedAboveTheReferenceAndGreenBelowWithItsVolume) {
    auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
    page->referencePrice_ = 100.0f;
    // Up through the morning, down through the afternoon.
    for (int32_t m = 1; m <= 270; ++m) {
        // One full sine wave over 270 minutes: about 102 near minute 67, back at 100 at minute
        // 135, about 98 near minute 202. The day moves equally far up and down, so the reference
        // lies at the middle of the panel and the halves can be tested separately.
        const float close = 100.0f + 2.0f * std::sin(static_cast<float>(m) / 270.0f * 6.2831853f);
        page->intradayBars_.push_back(MinuteAt(m * 60, close, 2.0 + m % 5));
    }
    // The minutes were written into the field directly, so the scale has to be rebuilt before a
    // handler paints with it.
    page->UpdateRealtimeScale();
    const VisualComponent* chart = kit::Find(page, "RealTimePanel");
    Paint(page, &BigKLinePage::PaintRealtimeChart, "RealTimePanel");
    // Leaves out a band of about four rows around the middle, where the line crosses the reference
    // and its edge pixels could fall on either side. With a height of 400 the upper region is rows
    // 0 to 197 and the lower one starts at row 202.
    const int half = chart->height / 2 - 2;
    const int lowerTop = chart->top + chart->height / 2 + 2;
    EXPECT_GT(Count(chart->left, chart->top, chart->width, half, &IsRed), 50);
    EXPECT_EQ(Count(chart->left, chart->top, chart->width, half, &IsGreen), 0);
    EXPECT_GT(Count(chart->left, lowerTop, chart->width, half, &IsGreen), 50);
    EXPECT_EQ(Count(chart->left, lowerTop, chart->width, half, &IsRed), 0);

    const VisualComponent* volume = kit::Find(page, "RealVolumePanel");
    Paint(page, &BigKLinePage::PaintRealtimeVolume, "RealVolumePanel");
    EXPECT_GT(Count(volume, &IsVolumeBlue), 100);
}

TEST_F(MarketBigKUIRealtimeRenderTest, NoMinutesAreDrawnWithoutAScaleOrAVolumeUnit) {
    auto* page = Show(new FuturesLive());
    struct Case {
        const char* name;
        float reference;
        float close;
        double amount;
    } cases[] = {
        {"before the first quote", 0.0f, 100.0f, 50.0},
        {"flat on the reference", 100.0f, 100.0f, 50.0},
        {"every minute below a unit", 100.0f, 101.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->referencePrice_ = c.reference;
        page->intradayBars_ = {MinuteAt(60, c.close, c.amount), MinuteAt(120, c.close, c.amount)};
        page->UpdateRealtimeScale();
        // The crosshair is switched on so that painting is also exercised with a picked minute; in
        // the first two cases there is no price scale and the pick yields no height for it.
        page->realtime_.crosshairActive = true;
        page->realtime_.pointerX = 0;
        page->PickRealtimeBar();
        Paint(page, &BigKLinePage::PaintRealtimeChart, "RealTimePanel");
        const VisualComponent* chart = kit::Find(page, "RealTimePanel");
        // An amount of zero marks the third case, whose close of 101 against 100 does give a
        // scale. Its line is rightly drawn in red, so the absence of colour is checked for the
        // other two cases alone.
        if (c.amount > 0.0) {
            EXPECT_EQ(Count(chart, &IsRed), 0);
            EXPECT_EQ(Count(chart, &IsGreen), 0);
        }
        Paint(page, &BigKLinePage::PaintRealtimeVolume, "RealVolumePanel");
        // The volume scale does not depend on the price scale: the two cases without a price line
        // still show bars of 50 units, while zero units leave the pane without any.
        const int bars = Count(kit::Find(page, "RealVolumePanel"), &IsVolumeBlue);
        if (c.amount > 0.0)
            EXPECT_GT(bars, 0);
        else
            EXPECT_EQ(bars, 0);
    }
}

// ---- Both pages drawn whole ----

RefPtr<SubscribedExponent> SceneIndexDay() {
    // A day from 09:00 to 12:00, a row every 20 seconds, rising then falling through the previous close.
    RefPtr<SubscribedExponent> record = MakeRef<SubscribedExponent>();
    std::vector<std::string> rows;
    double turnover = 0.0;
    char stamp[32];
    double value = 22817.35;
    for (int32_t i = 0; i <= 3 * 180; ++i) {
        // Seconds since midnight, split again for the stamp: i = 4 gives 32480, written as 090120.
        const int32_t s = 9 * 3600 + i * 20;
        std::snprintf(stamp, sizeof stamp, "20261214%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
        // The sine runs to 5 radians, so the value peaks near row 170, comes back through its
        // starting level near row 339 and ends below it. The i % 7 term adds a ripple of 0 to 18
        // points.
        value = 22817.35 + 180.0 * std::sin(i / 540.0 * 5.0) + (i % 7) * 3.0;
        // Turnover is cumulative, as the rows carry running totals. The remainder varies each step
        // between 0.8 and 1.2 times 6.5e8 without random numbers, so the pictures are the same on
        // each run.
        turnover += 6.5e8 * (0.8 + (i * 37 % 41) / 100.0);
        rows.push_back(IndexRow(stamp, value, 1000 + i, turnover));
    }
    // value, turnover and stamp are declared outside the loop so that they still hold the last row
    // here, which keeps the current quote in agreement with the end of the rows.
    record->data = std::to_string(value) + ",100,0," + std::to_string(turnover) + "," + stamp + ",22817.35";
    record->open = "22830.10";
    record->high = "23000.00";
    record->low = "22700.00";
    record->previousClose = "22817.35";
    record->rows = std::move(rows);
    return record;
}

RefPtr<SubscribedFuture> SceneFuturesBars() {
    RefPtr<SubscribedFuture> record = MakeRef<SubscribedFuture>();
    double close = 22850.0;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t s = 8 * 3600 + 45 * 60 + i * 60;
        char hhmm[24];
        std::snprintf(hhmm, sizeof hhmm, "%02d%02d", s / 3600, s / 60 % 60);
        // Falls first and recovers after about bar 157, the opposite course to the index day, so
        // the two pages show the colours in the opposite order. The 200 bars run from 08:45 to
        // 12:04.
        close = 22850.0 - 120.0 * std::sin(i / 200.0 * 4.0) + (i % 5) * 2.0;
        record->kbars.push_back(Minute("20261214", hhmm, close, 50 + (i * 53) % 300));
    }
    return record;
}

TEST(MarketBigKUIRealtimeScene, BothPagesInTheNormalAndFullWindowRealtimeLayouts) {
    ASSERT_TRUE(LoadEstimateTable());
    const std::pair<int32_t, int32_t> sizes[] = {{1280, 720}, {1440, 900}, {1600, 900}, {1920, 1010}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(width);
        rendercheck::RenderScene scene(width, height);
        ASSERT_EQ(scene.Failure(), "");
        screenhost::FrameAreaHost host(width, height);
        SetPageHost(&host);
        GameCenter center{nullptr};
        center.isTradingDay = true;
        RefPtr<SubscribedFuture> quote = MakeRef<SubscribedFuture>();
        // The third number, 22850, is the level the futures bars start from; the first two lie ten
        // percent above and below it.
        quote->bullBearRefPx = "25135,20565,22850";
        quote->match = "22790,1,41000,22860,20261214115900,0,0";
        quote->dayHighLow = "22990,22700";
        FutureQuoteRecord() = quote;
        kit::IndexSubscribeSlot::Set(&NoSubscription);
        kit::IndexFindSlot::Set(&FindTestIndex);
        kit::FutureSubscribeSlot::Set(&NoSubscription);
        kit::FutureFindSlot::Set(&FindTestFuture);

        for (bool futures : {false, true}) {
            BigKLinePage* page =
                futures ? static_cast<BigKLinePage*>(new MarketFutureBigKUI())
                        : static_cast<BigKLinePage*>(new MarketBigKUI(MarketBigKUI::kListedIndex));
            // Before the feeds answer: the empty chart.
            IndexRecord() = RefPtr<SubscribedExponent>();
            // The page drawn before this one left both records filled, and they would otherwise
            // show up in the picture of the empty chart.
            FutureBarRecord() = RefPtr<SubscribedFuture>();
            ASSERT_TRUE(page->Open(false));
            int32_t area[4];
            host.GetPageRect(area, true);
            page->SetHomePosition(0, area[1]);
            // The page takes the full window width but just the height between the top and bottom
            // of the host's page area.
            page->RequestResize(width, area[3] - area[1]);
            page->SetVisible(true);
            page->RefreshIntraday();
            const char* name = futures ? "bigk-futures" : "bigk-index";
            EXPECT_TRUE(rendercheck::SaveFrame(scene.Draw(), width, height,
                                               rendercheck::FrameName(name, "empty", width, height)));
            IndexRecord() = SceneIndexDay();
            FutureBarRecord() = SceneFuturesBars();
            // The pages have different update methods, so the base pointer is cast back to the
            // type it was created as.
            if (futures) {
                auto* f = static_cast<MarketFutureBigKUI*>(page);
                f->RefreshQuote();
                f->OnLiveBarUpdate();
            } else {
                static_cast<MarketBigKUI*>(page)->OnLiveIndexUpdate();
            }
            EXPECT_FALSE(page->GetIntradayBars().empty());
            // The day panel's line, the index's with its estimate, stays one line in its column, or breaks
            // only before the estimate: never between the estimate's caption and its amount.
            VCHTMLViewer* day = kit::Find<VCHTMLViewer>(page, "RDescription1");
            ASSERT_NE(day, nullptr);
            // The source is held in several pieces; joining them lets one search find a marker
            // wherever it stands.
            std::string dayText;
            for (const std::string& line : day->source)
                dayText += line;
            if (!futures)
                EXPECT_NE(dayText.find("#FFDD00"), std::string::npos) << dayText;
            const bool broken = dayText.find("<br>") != std::string::npos;
            // A line wrapped for lack of width raises LineCount without adding a break to the
            // source, so text without a break that takes two lines fails here, as does broken text
            // that takes three.
            EXPECT_EQ(day->LineCount(), broken ? 2 : 1) << dayText;
            EXPECT_LE(day->contentHeight, day->height) << dayText;
            std::vector<uint32_t> frame = scene.Draw();
            EXPECT_TRUE(rendercheck::SaveFrame(frame, width, height,
                                               rendercheck::FrameName(name, "realtime", width, height)));
            page->ShowFullRealtime();
            // The price levels are placed in pixels from the panel's height, so they are worked
            // out again after the layout changes.
            page->UpdateRealtimeScale();
            frame = scene.Draw();
            EXPECT_TRUE(rendercheck::SaveFrame(frame, width, height,
                                               rendercheck::FrameName(name, "fullrealtime", width, height)));
            page->Close();
            // Gives the manager a pass with no time elapsed between closing this page and creating
            // the next.
            scene.Manager()->Update(0.0f);
        }
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        IndexRecord() = RefPtr<SubscribedExponent>();
        FutureBarRecord() = RefPtr<SubscribedFuture>();
        FutureQuoteRecord() = RefPtr<SubscribedFuture>();
        // The host is local to this iteration, so it is unset before it goes out of scope.
        SetPageHost(nullptr);
    }
}

}  // namespace
}  // namespace bigkrealtimerendertest
