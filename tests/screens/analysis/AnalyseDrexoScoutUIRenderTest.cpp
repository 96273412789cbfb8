// The Drexo chart and scout panels drawn in an off-screen window at the frame's three window sizes (no page
// button of the stock pages opens them, so they are looked at here): their controls lie apart on the page,
// and the scout tab lists its signals under their date headings with each row's price in its change's colour.
#include "screens/analysis/AnalyseDrexoScoutUI.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/VCLabel.h"
#include "graphics/VCBitmapCache.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUIFixture.h"
#include "screens/analysis/AnalyseDrexoScoutUITestPeer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

namespace analysedrexoscoutuirendertest {
namespace {

struct ScoutRenderCase {
    int32_t width;
    int32_t height;
};

bool ScoutRed(uint32_t pixel) {
    return rendercheck::Channel(pixel, 0) > 120 && rendercheck::Channel(pixel, 1) < 90 &&
           rendercheck::Channel(pixel, 2) < 90;
}
bool ScoutGreen(uint32_t pixel) {
    return rendercheck::Channel(pixel, 1) > 100 && rendercheck::Channel(pixel, 0) < 90 &&
           rendercheck::Channel(pixel, 2) < 90;
}

// The panels' pictures load into a cache of this window's own, made current while it lives.
struct ScoutPictures {
    VCBitmapCache* previous = GetCurrentBitmapCache();
    VCBitmapCache cache;
    ScoutPictures() { SetCurrentBitmapCache(&cache); }
    ~ScoutPictures() { SetCurrentBitmapCache(previous); }
    ScoutPictures(const ScoutPictures&) = delete;
    ScoutPictures& operator=(const ScoutPictures&) = delete;
};

class ScoutRenderProbe : public AnalyseDrexoScoutUI {
public:
    using AnalyseDrexoScoutUI::AnalyseDrexoScoutUI;
};

class ScoutRenderTest : public testing::TestWithParam<ScoutRenderCase> {
protected:
    void SetUp() override {
        SetPageHost(&host);
        owner.SetStock("2330");
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.0f;
        owner.lowPrice_ = 49.5f;
        owner.openPrice_ = 50.0f;
        owner.lastPrice_ = 50.5f;
    }
    void TearDown() override { SetPageHost(nullptr); }
    // The panel on its layout, pictures named by full path (the test's file system finds layouts by name but
    // resolves pictures from the working folder), placed as the frame places its panels.
    template <class Panel>
    Panel* Open(const ScoutRenderCase& c, const std::string& layoutName) {
        std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/" + layoutName));
        for (const std::string picture : {"shinedot.png", "shinehalo.png"}) {
            const std::string named = "<Bitmap>" + picture + "</Bitmap>";
            for (size_t at = layout.find(named); at != std::string::npos; at = layout.find(named, at + 1))
                layout.replace(at, named.size(),
                               "<Bitmap>" + testsupport::SourcePath("media/ui/" + picture) + "</Bitmap>");
        }
        EXPECT_TRUE(testsupport::WriteFileBytes(layouts.File(layoutName), layout));
        testsupport::FolderFileSystem layoutFiles(layouts.Path());
        const double scale = static_cast<double>(c.width) / 1920.0;
        auto* panel = new Panel(&owner);  // the manager deletes it
        {
            testsupport::ScopedFileSystem useLayouts(&layoutFiles);
            EXPECT_TRUE(panel->Open(false));
        }
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             c.height - static_cast<int32_t>(224 * scale));
        panel->SetHomePosition(static_cast<int32_t>(728 * scale), static_cast<int32_t>(160 * scale));
        panel->SetVisible(true);
        return panel;
    }
    static rendercheck::Layout LayoutOf(CustomUI* panel) {
        rendercheck::Layout layout;
        layout.board = kit::Find(panel, "BgPanel");
        // The price pane holds its legend and scale buttons; the lists and lower panes lie on their plates.
        layout.underlays = {"RealTimePanel",   "FullRealPanel", "FullBasePanel", "BigBasePanel",
                            "DetailBasePanel", "BigRatioPanel", "ItemListPanel"};
        return layout;
    }

    drexotest::DrexoOwner owner;
    screenhost::RecordingPageHost host;
    testsupport::ScopedTempDir layouts;
};

}  // namespace

TEST_P(ScoutRenderTest, TheChartFormLiesOnThePage) {
    using namespace rendercheck;
    const ScoutRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ScoutPictures pictures;
    ASSERT_EQ(scene.Failure(), "");
    auto* panel = Open<AnalyseDrexoChartUI>(c, "analysedrexochartui.xml");
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("drexo-chart", "panel", c.width, c.height)));
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), LayoutOf(panel), c.width, c.height));
}

TEST_P(ScoutRenderTest, TheScoutTabListsTheSignalsInTheirChangesColours) {
    using namespace rendercheck;
    const ScoutRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ScoutPictures pictures;
    ASSERT_EQ(scene.Failure(), "");
    auto* panel = Open<ScoutRenderProbe>(c, "analysedrexoscoutui.xml");
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    // The newest signal rose, the one before fell; the day before holds one more.
    AnalyseDrexoScoutUITestPeer::PoolBody(*panel) =
        R"({"stocks":[{"time":"2026-11-30 10:05:00","price":"51.20","pxSpread":"1.20","pxSpreadRate":"2.40","type":"long30"},)"
        R"({"time":"2026-11-30 09:40:00","price":"49.10","pxSpread":"-0.90","pxSpreadRate":"-1.80","type":"short60"},)"
        R"({"time":"2026-11-27 13:10:00","price":"50.00","pxSpread":"0.00","pxSpreadRate":"0.00","type":"long15"}]})";
    panel->BuildScoutRows();
    panel->SelectScoutMenu(panel->GetScoutMenuButtons()[2]);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("drexo-scout", "panel", c.width, c.height)));
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), LayoutOf(panel), c.width, c.height));

    const std::vector<ScoutRow>& rows = panel->GetScoutRows();
    ASSERT_EQ(rows.size(), 3u);
    // The signal column names the pool's side, not the letters that count it: the last row drawn is the day
    // before's long signal.
    EXPECT_EQ(rows[2].label, "l");
    EXPECT_EQ(panel->GetRowTemplates().scoutLabel->caption, "資金池多方");
    // Each row's price where the template stands, moved down by the row's place in the list.
    auto priceArea = [&](const ScoutRow& row) {
        const VCLabel* price = panel->GetRowTemplates().priceLabel;
        const int64_t top = price->top + row.top;
        return Rect{price->left, top, price->left + price->width, top + price->height};
    };
    EXPECT_GT(CountWhere(frame, c.width, priceArea(rows[0]), &ScoutRed), 5);
    EXPECT_EQ(CountWhere(frame, c.width, priceArea(rows[0]), &ScoutGreen), 0);
    EXPECT_GT(CountWhere(frame, c.width, priceArea(rows[1]), &ScoutGreen), 5);
    EXPECT_EQ(CountWhere(frame, c.width, priceArea(rows[1]), &ScoutRed), 0);
    // Two date headings: text where the heading of each date stands.
    const VCLabel* heading = panel->GetRowTemplates().triggerLabel;
    for (const size_t i : {size_t{0}, size_t{2}}) {
        const int64_t top = heading->top + rows[i].top;
        EXPECT_GT(
            CountLight(frame, c.width,
                       Rect{heading->left, top, heading->left + heading->width, top + heading->height}, 100),
            5)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScoutRenderTest,
                         testing::Values(ScoutRenderCase{1280, 720}, ScoutRenderCase{1600, 900},
                                         ScoutRenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace analysedrexoscoutuirendertest
