// The message box drawn through OpenGL (OSMesa) at both window ratios the shell allows: every control of the
// dialog stays inside the board and none overlaps another, texts fit their controls, the backdrop dims the
// window. Each frame is also written as a PNG beside the test program for a look by eye.
#include "ui/MessageBoxUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/ImageFileIO.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/glesDisplay.h"
#include "support/TestFileSystems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using screentest::ControlSpec;
using screentest::LogScreen;

// 0xAABBGGRR channel c (0 red, 1 green, 2 blue).
int Channel(uint32_t color, int c) {
    return static_cast<int>((color >> (8 * c)) & 0xFF);
}

bool Inside(const VisualComponent* inner, const VisualComponent* outer) {
    return inner->left >= outer->left && inner->top >= outer->top &&
           inner->left + inner->width <= outer->left + outer->width &&
           inner->top + inner->height <= outer->top + outer->height;
}

bool Overlap(const VisualComponent* a, const VisualComponent* b) {
    return a->left < b->left + b->width && b->left < a->left + a->width && a->top < b->top + b->height &&
           b->top < a->top + a->height;
}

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
    OffscreenGL gl(c.width, c.height);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.SetSize(c.width, c.height);
    display.SetViewport(nullptr);
    ASSERT_TRUE(display.Init());
    display.AddFont(ShapeFontIOS::Create());
    SetCurrentDisplay(&display);
    {
        testsupport::FolderFileSystem files(testsupport::SourcePath("media/ui"));
        testsupport::ScopedFileSystem useFiles(&files);
        testsupport::ScopedTempDir folder;
        auto manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(c.width, c.height);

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
        manager->Update(0.0f);
        manager->Update(0.2f);  // faded in
        ASSERT_EQ(box->GetBoard()->canvas.opacity, 1.0f);

        display.BeginDraw();
        display.Clear(0xff000000u);
        manager->DrawControls();
        display.EndDraw();
        const std::vector<uint32_t> frame = gl.ReadPixels();

        // The frame for the eye, beside the test program (not part of the sources).
        // An absolute path: the file system of the test serves relative names from the resource folder.
        const std::string png = std::filesystem::current_path().string() + "/messagebox-" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                "-style" + std::to_string(c.style) + ".png";
        // Red, green and blue only: the frame buffer's alpha is what the blending left, not coverage.
        std::vector<uint8_t> rgb(frame.size() * 3);
        for (size_t i = 0; i < frame.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch)
                rgb[i * 3 + ch] = static_cast<uint8_t>(Channel(frame[i], ch));
        }
        EXPECT_TRUE(ImageFileIO::SavePng(png, c.width, c.height, 3, c.width * 3, rgb.data(), false));

        // Geometry: the visible controls of the board inside it and apart from each other.
        const VisualComponent* board = box->GetBoard();
        EXPECT_GE(board->left, 0);
        EXPECT_GE(board->top, 0);
        EXPECT_LE(board->left + board->width, c.width);
        EXPECT_LE(board->top + board->height, c.height);
        std::vector<const VisualComponent*> shown;
        for (const char* name : {"HTMLViewer", "SeperatorPanel1", "SeperatorPanel2", "OkButton", "CancelButton",
                                 "YesButton", "NoButton"}) {
            const VisualComponent* control = screentest::Control(box, name);
            ASSERT_NE(control, nullptr) << name;
            if (!control->visible)
                continue;
            EXPECT_TRUE(Inside(control, board)) << name;
            shown.push_back(control);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i], shown[j])) << i << " and " << j;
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
        const uint32_t outside = gl.Pixel(4, 4);
        EXPECT_LT(Channel(outside, 2), 0x18);  // the page's blue 0x18, darkened
        EXPECT_GT(Channel(outside, 2), 0);
        const uint32_t inBoard = gl.Pixel(board->left + 3, board->top + 3);
        EXPECT_NEAR(Channel(inBoard, 0), 0x1c, 2);
        EXPECT_NEAR(Channel(inBoard, 1), 0x22, 2);
        EXPECT_NEAR(Channel(inBoard, 2), 0x29, 2);
        // Some text was drawn in the body: light pixels inside the viewer.
        int light = 0;
        for (int y = viewer->top; y < viewer->top + viewer->height; ++y) {
            for (int x = viewer->left; x < viewer->left + viewer->width; ++x) {
                if (Channel(gl.Pixel(x, y), 0) > 0xA0)
                    ++light;
            }
        }
        EXPECT_GT(light, 20);

        manager.reset();
    }
    SetCurrentDisplay(nullptr);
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
