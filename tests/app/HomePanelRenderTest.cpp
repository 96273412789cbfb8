// The home panel and the settings page drawn through OpenGL (OSMesa) at both window ratios the shell allows:
// every shown control stays in the window, none overlaps another, captions fit, and the text is drawn. Each
// frame is also written as a PNG beside the test program for a look by eye.
#include "app/screens/MainUI.h"
#include "app/screens/SettingPageframeUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

using namespace rendercheck;

struct ScreenCase {
    const char* name;
    std::set<std::string> backgrounds;  // panels other controls sit on
    std::function<CustomUI*()> open;
};

std::vector<ScreenCase> Screens() {
    return {
        {"home", {"BgPanel", "FramePanel"}, [] {
             auto* screen = new MainUI();  // the manager deletes it
             return screen->Open(true) ? screen : nullptr;
         }},
        {"settings", {"BgPanel", "BgBasePanel"}, []() -> CustomUI* {
             auto* screen = new SettingPageframeUI();
             if (!screen->Open(false))
                 return nullptr;
             screen->SetVisible(true);
             return screen;
         }},
    };
}

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t screen;
};

class HomePanelRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(HomePanelRenderTest, ControlsStayInTheWindowWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    const ScreenCase screenCase = Screens()[c.screen];
    // The member the home panel shows, kept past the screens.
    GameCenter center(nullptr);
    center.serverRole = 6;
    center.memberInfo.account = "0912345678";
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    CustomUI* screen = screenCase.open();
    ASSERT_NE(screen, nullptr);
    scene.Manager()->Update(0.0f);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("homepanel", screenCase.name, c.width, c.height)));

    // Backgrounds may reach past the window (the home panel's covers the design area).
    Layout layout;
    layout.underlays = screenCase.backgrounds;
    layout.underlaysMayLeave = true;
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(screen->GetControls(), layout, c.width, c.height));
    // Text is drawn: light pixels somewhere on the frame.
    EXPECT_GT(CountLight(frame, c.width, Window(c.width, c.height), 0xA0), 20);
    screen->Close();
    scene.Manager()->Update(0.0f);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    for (size_t s = 0; s < Screens().size(); ++s) {
        cases.push_back({1280, 800, s});  // 1.6:1
        cases.push_back({1520, 800, s});  // 1.9:1
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, HomePanelRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(Screens()[info.param.screen].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
