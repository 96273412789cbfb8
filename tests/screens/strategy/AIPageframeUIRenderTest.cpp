// The robot-pick page drawn off-screen at the end-to-end test's window sizes: every shown control inside the
// page and apart from the others, the grid's cells drawn in the side's colour, an unticked cell in grey, and
// OkButton at the page's foot.
#include "screens/strategy/AIPageframeUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/Screens.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace aipageframeuirendertest {
namespace {

using namespace rendercheck;

// The main frame's page area in a window of that size: below its bars, which take the design's top 160 rows.
class RobotPageHost : public screenhost::RecordingPageHost {
public:
    RobotPageHost(int32_t width, int32_t height) : width(width), height(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = Top();
        rect[2] = width;
        rect[3] = height;
    }
    int32_t Top() const { return height * 160 / 1024; }
    int32_t width, height;
};

bool IsRise(uint32_t pixel) {
    return NearColour(pixel, 0xe1, 0x3b, 0x3b, 24);
}
bool IsFall(uint32_t pixel) {
    return NearColour(pixel, 0x31, 0xa9, 0x31, 24);
}

struct RobotSize {
    int32_t width;
    int32_t height;
};

class AIPageframeUIRenderTest : public testing::TestWithParam<RobotSize> {};

TEST_P(AIPageframeUIRenderTest, TheGridDrawsEachSidesCellsInItsColourInsideThePage) {
    const RobotSize c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    RobotPageHost host(c.width, c.height);
    SetPageHost(&host);
    GameCenter center{nullptr};
    center.serverRole = 1;
    FinancialDrexoStomp::CreatePool();
    RegisterScreens();
    std::unique_ptr<UI> made = CreateUIByClassName("AIPageframeUI");
    auto* frame = dynamic_cast<AIPageframeUI*>(made.get());
    ASSERT_NE(frame, nullptr);
    made.release();  // the manager deletes it
    ASSERT_TRUE(frame->Open(false));
    frame->SetHomePosition(0, host.Top());
    frame->SetVisible(true);
    scene.Manager()->Update(0.0f);

    const VisualComponent* bg = kit::Find(frame, "BgPanel");
    VisualComponent* grid = kit::Find(frame, "BrokerListPanel");
    ASSERT_TRUE(bg && grid);
    const Rect gridArea = Extent(grid);
    Layout layout;
    layout.board = bg;
    layout.underlays = {"BgPanel",        "TopPanel",    "ExpPanel",
                        "StockListPanel", "BgBasePanel", "BrokerListPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(frame->GetControls(), layout, c.width, c.height));

    // Every long strategy is ticked: red captions, all of them inside the grid.
    std::vector<uint32_t> pixels = scene.Draw();
    EXPECT_TRUE(SaveFrame(pixels, c.width, c.height, FrameName("robot", "long", c.width, c.height)));
    const int red = CountWhere(pixels, c.width, gridArea, IsRise);
    EXPECT_GT(red, 50);
    EXPECT_EQ(CountWhere(pixels, c.width, gridArea, IsFall), 0);

    // The short side in green; with one strategy unticked fewer coloured pixels, and OkButton at the foot.
    frame->OnFuncButton(kit::Find(frame, "FuncButton1"), VCEventArgs());
    pixels = scene.Draw();
    const int green = CountWhere(pixels, c.width, gridArea, IsFall);
    EXPECT_GT(green, 50);
    const PickCell& first = frame->GetGrid().Cells().front();
    VCEventArgs tap;
    tap.x = first.x + first.width / 2;
    tap.y = first.y + first.height / 2;
    frame->OnCellsTouchDown(grid, tap);
    frame->OnCellsTouchUp(grid, tap);
    VCButton* ok = frame->GetOkButton();
    ASSERT_TRUE(ok->visible);
    EXPECT_EQ(ok->top + ok->height, bg->top + bg->height);
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(frame->GetControls(), layout, c.width, c.height));
    pixels = scene.Draw();
    EXPECT_TRUE(
        SaveFrame(pixels, c.width, c.height, FrameName("robot", "short-unticked", c.width, c.height)));
    EXPECT_LT(CountWhere(pixels, c.width, gridArea, IsFall), green);
    EXPECT_GT(CountWhere(pixels, c.width, gridArea, IsFall), 0);
    frame->Close();
    scene.Manager()->Update(0.0f);
    FinancialDrexoStomp::DestroyPool();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AIPageframeUIRenderTest,
                         testing::Values(RobotSize{1280, 720}, RobotSize{1600, 900}, RobotSize{1920, 1010}),
                         [](const testing::TestParamInfo<RobotSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace aipageframeuirendertest
