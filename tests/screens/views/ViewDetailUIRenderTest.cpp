// The K-line detail page drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of the
// end-to-end test and the narrowest ratio: every shown control stays on the page, none overlaps another,
// captions fit, and the header and buttons are drawn. Each frame is written as a PNG for a look by eye.
#include "screens/views/ViewDetailUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCObjectList.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace {

using namespace rendercheck;

// The main frame's page area: below its top bar and index bar, above its bottom bar (160 of 1024 at design).
class FrameAreaHost : public screenhost::RecordingPageHost {
public:
    FrameAreaHost(int32_t width, int32_t height) : width_(width), height_(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        const double scale = static_cast<double>(width_) / 1920.0;
        rect[0] = 0;
        rect[1] = static_cast<int32_t>(96 * scale);
        rect[2] = width_;
        rect[3] = height_ - static_cast<int32_t>(64 * scale);
    }

private:
    int32_t width_;
    int32_t height_;
};

bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

struct RenderCase {
    int32_t width;
    int32_t height;
    int32_t period;
};

class ViewDetailUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(ViewDetailUIRenderTest, ControlsStayOnThePageWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    FrameAreaHost host(c.width, c.height);
    SetPageHost(&host);
    ViewDetailUI::SetSubscriber(&SubscribeAlways);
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
    ViewDetailUI::SetSubscriber(nullptr);
    SetPageHost(nullptr);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    for (const auto& [width, height] : {std::pair{1280, 720}, {1600, 900}, {1920, 1010}, {1440, 900}}) {
        cases.push_back({width, height, ViewDetailUI::kPeriodDay});
        cases.push_back({width, height, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewDetailUIRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_period" + std::to_string(info.param.period);
                         });

}  // namespace
