// The message box drawn through OpenGL (OSMesa) at both window ratios the shell allows: every control of the
// dialog stays inside the board and none overlaps another, texts fit their controls, the backdrop dims the
// window. Each frame is also written as a PNG beside the test program for a look by eye.
#include "ui/MessageBoxUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"
#include "controls/html/VCHTMLViewer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace rendercheck;
using screentest::LogScreen;

struct RenderCase {
    int32_t width;
    int32_t height;
    int32_t style;
    const char* text;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " style " << c.style;
}

class MessageBoxRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(MessageBoxRenderTest, ControlsStayInsideTheBoardWithoutOverlapAndTextsFit) {
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir folder;

    // A page in the design's background colour under the box.
    const std::string page = folder.File("page.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        page, screentest::LayoutXml({{"page", 2, 0, 0, c.width, c.height,
                                       "<Color>ff181410</Color><BevelStyle>BEVEL_NONE</BevelStyle>"}})));
    auto* owner = new LogScreen("owner");
    CMessageBoxUI* box = nullptr;
    owner->onCreate = [&box, owner](UIBindings* bindings) { box = CMessageBoxUI::Attach(owner, bindings); };
    ASSERT_TRUE(owner->LoadLayout(page.c_str()));
    ASSERT_NE(box, nullptr);
    owner->SetVisible(true);
    ASSERT_TRUE(owner->ShowMessage(c.text, "look", c.style, 0, true));
    scene.Manager()->Update(0.0f);
    scene.Manager()->Update(0.2f);  // faded in
    ASSERT_EQ(box->GetBoard()->canvas.opacity, 1.0f);

    const std::vector<uint32_t> frame = scene.Draw();
    ASSERT_EQ(frame.size(), size_t(c.width) * size_t(c.height));
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height,
                          FrameName("messagebox", "style" + std::to_string(c.style), c.width, c.height)));

    // Geometry: the board inside the window, the visible controls of the board inside it and apart.
    VisualComponent* board = box->GetBoard();
    const Rect boardRect = Extent(board);
    EXPECT_TRUE(Inside(boardRect, Window(c.width, c.height))) << boardRect;
    std::vector<std::pair<const char*, Rect>> shown;
    for (const char* name : {"HTMLViewer", "SeperatorPanel1", "SeperatorPanel2", "OkButton", "CancelButton",
                             "YesButton", "NoButton"}) {
        VisualComponent* control = screentest::Control(box, name);
        ASSERT_NE(control, nullptr) << name;
        if (!control->visible)
            continue;
        EXPECT_TRUE(Inside(Extent(control), boardRect)) << name << " " << Extent(control);
        shown.emplace_back(name, Extent(control));
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(Overlap(shown[i].second, shown[j].second)) << shown[i].first << " and " << shown[j].first;
    }

    // Texts: the body's laid-out text fits the viewer's width and the body area, and every shown caption
    // its button.
    VCHTMLViewer* viewer = box->GetViewer();
    EXPECT_LE(viewer->contentWidth, viewer->width);
    EXPECT_LE(viewer->contentHeight, box->GetBodyBottom() - box->GetBodyTop());
    EXPECT_EQ(viewer->height, viewer->contentHeight);
    for (int32_t result : {kResultOk, kResultCancel, kResultYes, kResultNo}) {
        auto* button = dynamic_cast<VCButton*>(box->GetButton(result));
        if (!button || !button->visible)
            continue;
        button->canvas.font = button->font;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(button->canvas.TextExtent(button->caption, &w, &h));
        EXPECT_LT(w, button->width) << button->caption;
        EXPECT_LT(h, button->height) << button->caption;
    }

    // Pixels: the page outside the board is dimmed by the backdrop, the board is drawn over it.
    const uint32_t outside = PixelAt(frame, c.width, 4, 4);
    EXPECT_LT(Channel(outside, 2), 0x18);  // the page's blue 0x18, darkened
    EXPECT_GT(Channel(outside, 2), 0);
    const uint32_t inBoard = PixelAt(frame, c.width, board->left + 3, board->top + 3);
    EXPECT_NEAR(Channel(inBoard, 0), 0x1c, 2);
    EXPECT_NEAR(Channel(inBoard, 1), 0x22, 2);
    EXPECT_NEAR(Channel(inBoard, 2), 0x29, 2);
    // Some text was drawn in the body: light pixels inside the viewer.
    EXPECT_GT(CountLight(frame, c.width, Extent(viewer), 0xA0), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, MessageBoxRenderTest,
    testing::Values(
        RenderCase{1280, 800, 0, "The server did not answer in time. Please try again later."},
        RenderCase{1280, 800, 1, "Save the changes to this watch list before leaving?"},
        RenderCase{1280, 800, 2, "伺服器回應逾時，請稍後再試。要重新連線嗎？"},
        RenderCase{1280, 800, 3, "The strategy has unsaved filters. Save them, discard them, or stay on this page?"},
        RenderCase{1520, 800, 0, "No internet connection. Please check your network settings."},
        RenderCase{1520, 800, 1, "Remove 2330 from the group \"Semiconductors\"?"},
        RenderCase{1520, 800, 2, "Do you want to sign out now?<br>Live quotes stop until you sign in again."},
        RenderCase{1520, 800, 3, "沒有使用這項服務的權限。要前往購買頁面嗎？"}),
    [](const testing::TestParamInfo<RenderCase>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "Style" +
               std::to_string(info.param.style);
    });

}  // namespace
