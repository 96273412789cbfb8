// The K-line detail page drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of
// the end-to-end test and the narrowest ratio: every shown control stays on the page, none overlaps another,
// captions fit, the chart says it loads while no answer came, and the header and buttons are drawn. Each
// frame is written as a PNG for a look by eye.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewDetailUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewdetailuirendertest {
namespace {

using namespace rendercheck;

bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

struct DetailRenderCase {
    int32_t width;
    int32_t height;
    int32_t period;
};

class ViewDetailUIRenderTest : public testing::TestWithParam<DetailRenderCase> {};

TEST_P(ViewDetailUIRenderTest, ControlsStayOnThePageWithoutOverlapAndCaptionsFit) {
    const DetailRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(c.width, c.height);
    SetPageHost(&host);
    kit::StockSubscribeSlot::Set(&SubscribeAlways);
    testsupport::ScopedTempDir documents;
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(documents.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                "1\t2\t2330\t台積電\t24\t半導體業\n");
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));

    auto* page = new ViewDetailUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->SetStock("2330", c.period);
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);
    page->Update(0.016f);  // subscribes and writes the header
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                          FrameName("viewdetail-p" + std::to_string(c.period), "page", c.width, c.height)));

    // No answer comes here: the chart says it loads, in its middle, over nothing but the chart.
    VisualComponent* notice = kit::Find(page, "NoneLabel");
    const VisualComponent* chart = kit::Find(page, "ChartPanel");
    ASSERT_TRUE(notice && chart);
    EXPECT_TRUE(notice->visible);
    EXPECT_TRUE(Inside(Extent(notice), Extent(const_cast<VisualComponent*>(chart))));
    auto* label = dynamic_cast<VCLabel*>(notice);
    ASSERT_NE(label, nullptr);
    label->canvas.font = label->font;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(label->canvas.TextExtent(label->caption, &w, &h)) << label->caption;
    EXPECT_LE(w, label->width);
    EXPECT_LE(h, label->height);
    notice->visible = false;

    Layout layout;
    layout.board = kit::Find(page, "BgPanel");
    layout.underlays = {"BgBasePanel", "MousePanel", "CheckPanel", "BottomPanel", "FilterPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(page->GetControls(), layout, c.width, c.height));
    // The page fills the page area.
    const VisualComponent* bg = layout.board;
    EXPECT_EQ(bg->height, area[3] - area[1]);
    // Text is drawn: the header and the period buttons.
    EXPECT_GT(CountLight(frame, c.width, Window(c.width, c.height), 0xA0), 20);

    page->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
    kit::StockSubscribeSlot::Set(nullptr);
    SetPageHost(nullptr);
}

std::vector<DetailRenderCase> AllCases() {
    std::vector<DetailRenderCase> cases;
    for (const auto& [width, height] : {std::pair{1280, 720}, {1600, 900}, {1920, 1010}, {1440, 900}}) {
        cases.push_back({width, height, periods::kLongRowDay});
        cases.push_back({width, height, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewDetailUIRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<DetailRenderCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_period" + std::to_string(info.param.period);
                         });

}  // namespace

}  // namespace viewdetailuirendertest
