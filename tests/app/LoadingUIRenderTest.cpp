// The busy indicator drawn through OpenGL (OSMesa) at the window sizes the terminal is used at: its two dots
// circle the middle of the window, not the top bar, and stay there after the window is resized. Each frame is
// also written as a PNG beside the test program for a look by eye.
#include "app/screens/LoadingUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

using namespace rendercheck;

struct LoadingCase {
    int32_t width;
    int32_t height;
    int32_t resizedWidth;  // the size the window is then resized to
    int32_t resizedHeight;
};

class LoadingUIRenderTest : public testing::TestWithParam<LoadingCase> {};

// The middle of the pixels of one colour, or false when none is drawn.
bool MiddleOf(const std::vector<uint32_t>& frame, int32_t width, int r, int g, int b, double& x, double& y) {
    int64_t left = width, top = INT64_MAX, right = -1, bottom = -1;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!NearColour(frame[i], r, g, b, 3))
            continue;
        const auto px = static_cast<int64_t>(i % static_cast<size_t>(width));
        const auto py = static_cast<int64_t>(i / static_cast<size_t>(width));
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    if (right < 0)
        return false;
    x = static_cast<double>(left + right) / 2.0;
    y = static_cast<double>(top + bottom) / 2.0;
    return true;
}

TEST_P(LoadingUIRenderTest, TheDotsCircleTheMiddleOfTheWindow) {
    const LoadingCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    auto* loading = new LoadingUI();  // the manager deletes it
    ASSERT_TRUE(loading->Open(false));
    loading->SetFlag(kUIStayOnTop, true);
    // An anonymous request: the indicator fades in over a second.
    scene.Manager()->PostMessage(GameCenter::kMsgBusy, 1, 0, nullptr);
    for (int i = 0; i < 12; ++i)
        scene.Manager()->Update(0.1f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("loading", "dots", c.width, c.height)));

    // Both dots lie on the panel's circle, its radius half the panel's width, around the window's middle.
    const VisualComponent* panel = kit::Find(loading, "BgPanel");
    ASSERT_NE(panel, nullptr);
    const double radius = panel->width / 2.0;
    const double middle[2] = {c.width / 2.0, c.height / 2.0};
    const int dots[2][3] = {{47, 111, 176}, {102, 160, 217}};
    for (const auto& dot : dots) {
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(MiddleOf(frame, c.width, dot[0], dot[1], dot[2], x, y)) << dot[0];
        EXPECT_NEAR(std::hypot(x - middle[0], y - middle[1]), radius, 3.0) << x << "," << y;
    }

    // A live resize keeps the panel in the window's middle.
    scene.Manager()->Resize(c.resizedWidth, c.resizedHeight);
    EXPECT_NEAR(panel->left + panel->width / 2.0, c.resizedWidth / 2.0, 1.0);
    EXPECT_NEAR(panel->top + panel->height / 2.0, c.resizedHeight / 2.0, 1.0);
    loading->Close();
    scene.Manager()->Update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LoadingUIRenderTest,
                         testing::Values(LoadingCase{1280, 720, 1600, 900}, LoadingCase{1440, 900, 1280, 720},
                                         LoadingCase{1600, 900, 1440, 900}, LoadingCase{1919, 1010, 1280, 720}),
                         [](const testing::TestParamInfo<LoadingCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
