// The Kama screen drawn in an off-screen window at the frame's three window sizes: its controls lie apart on
// the page, the charts are not blank, the Kama area turns from red to green where the series crosses zero,
// and a day without volume or without range draws no bars and no misplaced candle.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/VCBitmapCache.h"
#include "screens/analysis/AnalyseDrexoKamaUIFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"

namespace analysedrexokamauirendertest {
namespace {

struct KamaRenderCase {
    int32_t width;
    int32_t height;
};

bool KamaRed(uint32_t pixel) {
    return rendercheck::Channel(pixel, 0) > 120 && rendercheck::Channel(pixel, 1) < 90 &&
           rendercheck::Channel(pixel, 2) < 90;
}
bool KamaGreen(uint32_t pixel) {
    return rendercheck::Channel(pixel, 1) > 100 && rendercheck::Channel(pixel, 0) < 90 &&
           rendercheck::Channel(pixel, 2) < 90;
}

bool KamaGold(uint32_t pixel) {
    return rendercheck::Channel(pixel, 0) > 200 && rendercheck::Channel(pixel, 1) > 150 &&
           rendercheck::Channel(pixel, 2) < 130;
}

// The screen's pictures load into a cache of this window's own, made current while it lives: their textures
// belong to this window's context, and the cache lets them go before the window goes.
struct KamaPictures {
    VCBitmapCache* previous = GetCurrentBitmapCache();  // read before the cache below can become current
    VCBitmapCache cache;
    KamaPictures() { SetCurrentBitmapCache(&cache); }
    ~KamaPictures() { SetCurrentBitmapCache(previous); }
    KamaPictures(const KamaPictures&) = delete;
    KamaPictures& operator=(const KamaPictures&) = delete;
};

class KamaRenderTest : public testing::TestWithParam<KamaRenderCase> {
protected:
    void SetUp() override {
        kamatest::g_topics = kamatest::TopicTable{};
        AnalyseDrexoKamaUI::SetTopicFeed(&kamatest::SubscribeTopic, &kamatest::ReadTopic);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(&kamatest::SubscribeFivePriceAlways);
        kamatest::g_now = kamatest::MarketTime(10, 30);
        SetMarketClock(&kamatest::PinnedClock);
        SetPageHost(&host);
        owner.SetStock("2330");
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.6f;
        owner.lowPrice_ = 48.4f;
        owner.openPrice_ = 50.0f;
        owner.lastPrice_ = 50.8f;
        owner.sellShare_ = 35.0f;
        owner.buyAmount_ = 2.5e8;
        owner.sellAmount_ = 1.2e8;
    }
    void TearDown() override {
        SetPageHost(nullptr);
        SetMarketClock(nullptr);
        AnalyseDrexoKamaUI::SetTopicFeed(nullptr, nullptr);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(nullptr);
    }
    // Ninety minutes swinging about 50; a Kama series positive for the first half and negative after, a score
    // each minute.
    void LoadDay(int32_t volume) {
        std::vector<float> closes;
        for (int i = 0; i < 90; ++i)
            closes.push_back(50.0f + 1.5f * std::sin(static_cast<float>(i) / 9.0f));
        owner.SetMinutes(90, closes, volume);
        std::string body = "[";
        for (int i = 0; i < 90; ++i) {
            const int minutes = 9 * 60 + i + 1;
            char item[128];
            std::snprintf(item, sizeof item,
                          "%s{\"time\":\"20261130%02d%02d\",\"scoringTable\":%d,\"kama\":%.2f}", i ? "," : "",
                          minutes / 60, minutes % 60, 40 + i % 50, i < 45 ? 2.0 : -2.0);
            body += item;
        }
        body += "]";
        kamatest::g_topics.bodies["/topic/kamaSeries.2330"] = body;
        kamatest::g_topics.bodies["/topic/kamaStatus.2330"] = "Kama 592.87 up";
        kamatest::g_topics.bodies["/topic/scoringTable.2330"] = "92";
    }
    // The screen on its layout with its pictures named by full path: the test's file system finds layouts by
    // name but resolves pictures from the working folder.
    AnalyseDrexoKamaUI* Open(const KamaRenderCase& c) {
        std::string layout =
            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysedrexokamaui.xml"));
        for (const std::string picture :
             {"kamascore.png", "kamastar.png", "chipsrise.png", "chipsfall.png"}) {
            const std::string named = "<Bitmap>" + picture + "</Bitmap>";
            const size_t at = layout.find(named);
            EXPECT_NE(at, std::string::npos) << "the layout names " << picture;
            if (at != std::string::npos)
                layout.replace(at, named.size(),
                               "<Bitmap>" + testsupport::SourcePath("media/ui/" + picture) + "</Bitmap>");
        }
        EXPECT_TRUE(testsupport::WriteFileBytes(layouts.File("analysedrexokamaui.xml"), layout));
        testsupport::FolderFileSystem layoutFiles(layouts.Path());
        const double scale = static_cast<double>(c.width) / 1920.0;
        const int32_t left = static_cast<int32_t>(728 * scale);
        const int32_t top = static_cast<int32_t>(160 * scale);
        auto* panel = new AnalyseDrexoKamaUI(&owner);  // the manager deletes it
        {
            testsupport::ScopedFileSystem useLayouts(&layoutFiles);
            EXPECT_TRUE(panel->Open(false));
        }
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             c.height - top - static_cast<int32_t>(64 * scale));
        panel->SetHomePosition(left, top);
        panel->SetVisible(true);
        return panel;
    }
    // The Kama pane of the enlarged chart, its top and bottom grid lines included: the third third under its
    // caption.
    static rendercheck::Rect KamaPane(AnalyseDrexoKamaUI* panel) {
        const VisualComponent* big = panel->GetBigPanel();
        const int32_t third = big->height / 3;
        const int32_t cap = kit::Find(panel, "LargeNameLabel")->height;
        const int32_t paneHeight = third - cap - kit::Find(panel, "NumLabel")->height / 2;
        const int64_t top = big->top + cap + 2 * third;
        return {big->left, top, big->left + big->width, top + paneHeight + 1};
    }
    kamatest::OwnerProbe owner;
    screenhost::RecordingPageHost host;
    testsupport::ScopedTempDir layouts;
};

TEST_P(KamaRenderTest, TheScreenLiesOnThePageAndTheKamaAreaChangesColourAtZero) {
    using namespace rendercheck;
    const KamaRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    KamaPictures pictures;
    ASSERT_EQ(scene.Failure(), "");
    LoadDay(120);
    AnalyseDrexoKamaUI* panel = Open(c);
    scene.Manager()->Update(0.0f);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    panel->Update(0.016f);
    panel->Update(0.016f);
    ASSERT_EQ(panel->GetBars().size(), 90u);
    ASSERT_FALSE(panel->GetBars()[10].kamaText.empty());
    // Every bar in view, so the crossing lies in the middle of the pane.
    panel->ZoomAt(panel->GetRealTimePanel(), 0, 0, -100000);

    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("kama", "panel", c.width, c.height)));
    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"BigBasePanel", "DetailBasePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));

    // A score of 92 lights 18 of the 20 cells and the first star: gold on the left of the bar, none past it.
    const VisualComponent* cell = kit::Find(panel, "ScorePanel");
    const Rect lit{cell->left, cell->top, cell->left + 18 * cell->width - 2, cell->top + cell->height};
    const Rect unlit{cell->left + 18 * cell->width + 1, cell->top, cell->left + 20 * cell->width,
                     cell->top + cell->height};
    EXPECT_GT(CountWhere(frame, c.width, lit, &KamaGold), 18 * 4);
    EXPECT_EQ(CountWhere(frame, c.width, unlit, &KamaGold), 0);
    const VisualComponent* star = kit::Find(panel, "StarPanel");
    EXPECT_GT(CountWhere(frame, c.width,
                         Rect{star->left, star->top, star->left + star->width, star->top + star->height},
                         &KamaGold),
              10);
    EXPECT_EQ(CountWhere(frame, c.width,
                         Rect{star->left + star->width + 1, star->top, star->left + 2 * star->width,
                              star->top + star->height},
                         &KamaGold),
              0);
    EXPECT_GT(CountWhere(frame, c.width, Extent(panel->GetRealTimePanel()), &KamaRed), 100);
    EXPECT_GT(CountWhere(frame, c.width, Extent(panel->GetRealTimePanel()), &KamaGreen), 100);
    const Rect pane = KamaPane(panel);
    const int64_t middle = (pane.left + pane.right) / 2;
    const Rect left{pane.left, pane.top, middle - 4, pane.bottom};
    const Rect right{middle + 4, pane.top, pane.right, pane.bottom};
    // Positive on the left: red line and fill, no green; negative on the right: green only.
    EXPECT_GT(CountWhere(frame, c.width, left, &KamaRed), 40);
    EXPECT_EQ(CountWhere(frame, c.width, left, &KamaGreen), 0);
    EXPECT_GT(CountWhere(frame, c.width, right, &KamaGreen), 40);
    EXPECT_EQ(CountWhere(frame, c.width, right, &KamaRed), 0);
}

TEST_P(KamaRenderTest, ADayWithoutVolumeDrawsTheGridsOnly) {
    using namespace rendercheck;
    const KamaRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    KamaPictures pictures;
    ASSERT_EQ(scene.Failure(), "");
    LoadDay(0);
    // Locked at the limit: no range for the donut's candle, which stands at mid-height in white.
    owner.highPrice_ = owner.lowPrice_ = owner.openPrice_ = owner.lastPrice_ = 55.0f;
    AnalyseDrexoKamaUI* panel = Open(c);
    scene.Manager()->Update(0.0f);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    panel->Update(0.016f);
    ASSERT_EQ(panel->GetScales().volumeMax, 0);

    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("kama-no-volume", "panel", c.width, c.height)));
    EXPECT_EQ(CountWhere(frame, c.width, Extent(panel->GetRealTimePanel()), &KamaRed), 0);
    EXPECT_EQ(CountWhere(frame, c.width, Extent(panel->GetRealTimePanel()), &KamaGreen), 0);
    // The price grid's labels still stand beside the chart.
    const VisualComponent* chart = panel->GetRealTimePanel();
    EXPECT_GT(CountLight(frame, c.width,
                         Rect{chart->left + chart->width, chart->top, chart->left + chart->width + 60,
                              chart->top + chart->height},
                         100),
              5);
    const VisualComponent* donut = kit::Find(panel, "DonusPanel");
    const int64_t cx = donut->left + donut->width / 2;
    const int64_t cy = donut->top + donut->height / 2;
    auto white = [](uint32_t pixel) { return NearColour(pixel, 255, 255, 255, 8); };
    int whiteAtMiddle = 0;
    for (int64_t x = cx - 3; x <= cx + 3; ++x)
        whiteAtMiddle += white(PixelAt(frame, c.width, x, cy)) ? 1 : 0;
    EXPECT_GE(whiteAtMiddle, 3);
    // Nothing of the candle's body lies a quarter of the donut above or below the middle, off the wick.
    const int64_t off = donut->height / 5;
    for (const int64_t y : {cy - off, cy + off}) {
        int white2 = 0;
        for (int64_t x = cx - 4; x <= cx + 4; ++x) {
            if (x < cx - 1 || x > cx + 1)
                white2 += white(PixelAt(frame, c.width, x, y)) ? 1 : 0;
        }
        EXPECT_EQ(white2, 0) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, KamaRenderTest,
                         testing::Values(KamaRenderCase{1280, 720}, KamaRenderCase{1600, 900},
                                         KamaRenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace analysedrexokamauirendertest
