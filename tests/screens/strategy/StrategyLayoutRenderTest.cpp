// The scout, volume and Quenda layouts drawn off-screen at the end-to-end test's window sizes: every shown
// control inside the page, none over another, every caption fitting its control, and text on the page; the
// tactics frame of a member without tactics with its notice.
#include "screens/strategy/PowerQuendaPageframeUI.h"
#include "screens/strategy/ScoutPageframeUI.h"
#include "screens/strategy/VolumePageframeUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace strategylayoutrendertest {
namespace {

using namespace rendercheck;

// The main frame's page area in a window of that size: below its bars, which take the design's top 160 rows.
class StrategyPageHost : public screenhost::RecordingPageHost {
public:
    StrategyPageHost(int32_t width, int32_t height) : width(width), height(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = Top();
        rect[2] = width;
        rect[3] = height;
    }
    int32_t Top() const { return height * 160 / 1024; }
    int32_t width, height;
};

struct Case {
    const char* frame;
    int32_t width;
    int32_t height;
};

class StrategyLayoutRenderTest : public testing::TestWithParam<Case> {};

TEST_P(StrategyLayoutRenderTest, EveryShownControlLiesInsideThePageApartFromTheOthersWithItsCaption) {
    const Case c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    // The main frame's page area lies below its bars; the frame stretches its panels to that area's height.
    StrategyPageHost host(c.width, c.height);
    SetPageHost(&host);
    GameCenter center{nullptr};
    center.serverRole = 0;
    FinancialDrexoStomp::CreatePool();
    RegisterScreens();
    std::unique_ptr<UI> made = CreateUIByClassName(c.frame);
    auto* frame = dynamic_cast<StrategyPageframeUI*>(made.get());
    ASSERT_NE(frame, nullptr);
    made.release();  // the manager deletes it
    ASSERT_TRUE(frame->Open(false));
    frame->SetHomePosition(0, host.Top());
    frame->SetVisible(true);
    scene.Manager()->Update(0.0f);
    if (auto* scout = dynamic_cast<ScoutPageframeUI*>(frame))
        kit::Show(scout->GetOkButton(), true);  // shown while the filters differ from the applied ones
    const std::vector<uint32_t> pixels = scene.Draw();
    EXPECT_TRUE(SaveFrame(pixels, c.width, c.height, FrameName("strategy", c.frame, c.width, c.height)));

    const VisualComponent* bg = kit::Find(frame, "BgPanel");
    ASSERT_NE(bg, nullptr);
    Layout layout;
    layout.board = bg;
    layout.underlays = {"BgPanel", "TopPanel", "FilterPanel", "ExpPanel", "StockListPanel", "AddPanel", "BgBasePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(frame->GetControls(), layout, c.width, c.height));
    EXPECT_GT(CountLight(pixels, c.width, Rect{0, 0, c.width, c.height}, 0xA0), 20);

    frame->Close();
    scene.Manager()->Update(0.0f);
    FinancialDrexoStomp::DestroyPool();
    SetPageHost(nullptr);
}

// A member without saved tactics sees, where the list's rows would stand, how to make one: the notice shown
// in the list, its text drawn within its label, at the smallest and the largest window.
TEST(StrategyTacticsNoticeRenderTest, TheTacticsFrameWithoutTacticsSaysHowToMakeOne) {
    for (const auto& [width, height] : {std::pair<int32_t, int32_t>{1280, 720}, {1920, 1010}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        RenderScene scene(width, height);
        ASSERT_EQ(scene.Failure(), "");
        StrategyPageHost host(width, height);
        SetPageHost(&host);
        GameCenter center{nullptr};  // its member tactics list is empty
        FinancialDrexoStomp::CreatePool();
        RegisterScreens();
        auto* frame = new PowerQuendaFilterPageframeUI();  // the manager deletes it
        ASSERT_TRUE(frame->Open(false));
        frame->SetHomePosition(0, host.Top());
        frame->SetVisible(true);
        scene.Manager()->Update(0.0f);
        frame->LoadGroups();  // as the member's tactics reply builds the pages
        scene.Manager()->Update(0.0f);
        const std::vector<uint32_t> pixels = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(pixels, width, height,
                      FrameName("strategy-no-tactics", "PowerQuendaFilterPageframeUI", width, height)));

        ViewStockUI* list = frame->GetStockPanel();
        ASSERT_NE(list, nullptr);
        auto* notice = kit::Find<VCLabel>(list, "NoDataLabel");
        const VisualComponent* rows = kit::Find(list, "StockListPanel");
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(notice->visible);
        std::string text;
        EXPECT_EQ(notice->caption, GetText(text, PowerQuendaFilterPageframeUI::kNoTacticsText));
        EXPECT_TRUE(Inside(Extent(notice), Extent(const_cast<VisualComponent*>(rows))))
            << Extent(notice) << " in " << Extent(const_cast<VisualComponent*>(rows));
        notice->canvas.font = notice->font;
        int32_t textWidth = 0, textHeight = 0;
        ASSERT_TRUE(notice->canvas.TextExtent(notice->caption, &textWidth, &textHeight));
        EXPECT_LE(textWidth, notice->width);
        EXPECT_GT(CountLight(pixels, width, Extent(notice), 0x60), 20);

        frame->Close();
        scene.Manager()->Update(0.0f);
        FinancialDrexoStomp::DestroyPool();
        SetPageHost(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StrategyLayoutRenderTest,
    testing::Values(Case{"ScoutPageframeUI", 1280, 720}, Case{"ScoutPageframeUI", 1600, 900},
                    Case{"ScoutPageframeUI", 1920, 1010}, Case{"VolumePageframeUI", 1280, 720},
                    Case{"VolumePageframeUI", 1600, 900}, Case{"VolumePageframeUI", 1920, 1010},
                    Case{"PowerQuendaPageframeUI", 1280, 720}, Case{"PowerQuendaPageframeUI", 1600, 900},
                    Case{"PowerQuendaPageframeUI", 1920, 1010},
                    Case{"PowerQuendaFilterPageframeUI", 1280, 720},
                    Case{"PowerQuendaFilterPageframeUI", 1920, 1010},
                    Case{"PowerQuendaFivePageframeUI", 1280, 720},
                    Case{"PowerQuendaFivePageframeUI", 1920, 1010}),
    [](const testing::TestParamInfo<Case>& info) {
        return std::string(info.param.frame) + "_" + std::to_string(info.param.width) + "x" +
               std::to_string(info.param.height);
    });

}  // namespace

}  // namespace strategylayoutrendertest
