// The tick browser drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of the
// end-to-end test: every shown control stays on the page without overlapping another, the page is not blank,
// and the group columns follow the page height. Each frame is written as a PNG for a look by eye.
#include "screens/views/ViewBrowseUI.h"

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

bool SubscribeNever(const std::string&, std::string&) {
    return false;
}
void UnsubscribeNothing(const std::string&) {}

struct RenderCase {
    int32_t width;
    int32_t height;
};

class ViewBrowseUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(ViewBrowseUIRenderTest, ControlsStayOnThePageWithoutOverlapAndThePageIsNotBlank) {
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    FrameAreaHost host(c.width, c.height);
    SetPageHost(&host);
    const ViewBrowseUI::Feeds feeds{&SubscribeNever, &UnsubscribeNothing, &SubscribeNever, &UnsubscribeNothing};
    ViewBrowseUI::SetFeeds(&feeds);
    SetFivePriceSubscriber(&SubscribeNever);
    testsupport::ScopedTempDir documents;
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(documents.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tGroupName\n"
                                "1\t2\t2330\t台積電\t24\t半導體業\t台積電集團\n"
                                "2\t2\t2303\t聯電\t24\t半導體業\t聯電集團\n"
                                "3\t2\t2454\t聯發科\t24\t半導體業\t\n");
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));

    auto* page = new ViewBrowseUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->SetSymbols({"2330", "2303"});
    page->SetStock("2330");
    page->BuildGroups();
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);
    page->Update(0.016f);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("viewbrowse", "page", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(page, "BgPanel");
    layout.underlays = {"GroupPanel0", "GroupPanel1", "GroupPanel2", "GroupPanel3", "GroupPanel4", "GroupPanel5",
                        "FivePricePanel", "RealTimePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(page->GetControls(), layout, c.width, c.height));
    const VisualComponent* bg = layout.board;
    EXPECT_EQ(bg->height, area[3] - area[1]);
    // The three group rows share the page height.
    const VisualComponent* lastRow = kit::Find(page, "GroupListPanel5");
    ASSERT_NE(lastRow, nullptr);
    EXPECT_LE(lastRow->top + lastRow->height, bg->top + bg->height);
    EXPECT_GE(lastRow->top + lastRow->height, bg->top + bg->height - 3);
    // Text is drawn: the group titles, column headers, rows and the five-price titles.
    EXPECT_GT(CountLight(frame, c.width, Window(c.width, c.height), 0xA0), 200);

    page->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
    SetFivePriceSubscriber(nullptr);
    ViewBrowseUI::SetFeeds(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewBrowseUIRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900}, RenderCase{1920, 1010}),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
