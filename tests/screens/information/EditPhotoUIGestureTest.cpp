// The photo editor's gestures without a window: panning the picture with pointer 0 (stopping at the picture's
// edges across, following the pointer and fading along, springing back on release), pinching it with two
// pointers (about the view's centre, never smaller than fitted), pinching a selected rectangle, and the crop
// written from the panned and zoomed view (its place in the picture, its size, the largest side).
#include "screens/information/EditPhotoUI.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "controls/VCObjectList.h"
#include "foundation/ImageCachePath.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "screens/ScreenHostFixture.h"
#include "ui/UIMessage.h"

namespace editphotogesturetest {
namespace {

using Rect = std::array<int32_t, 4>;

class EditPhotoUIGestureTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { screenhost::LoadDefaultStrings(); }
    void SetUp() override {
        WriteMediaLayouts({"editphotoui.xml", "messageboxui.xml"});
        SetImageCacheFolder(cache_.Path());
    }
    void TearDown() override {
        if (editor_)
            editor_->Close();
        manager->Update(0.0f);
        DefaultBitmapCache().Clear(true);
        SetImageCacheFolder("");
    }

    // A w x h picture whose red rises from 0 at the left column to 255 at the right one and whose green
    // rises from the top row to the bottom one, so a cut's place can be read back from its corner.
    std::string WritePicture(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
                p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
                p[2] = 0x40;
            }
        }
        VCBitmap picture;
        picture.SetPixels(rgb.data(), w, h, 0, true);  // given top row first
        const std::string path = layouts.File(name);
        EXPECT_TRUE(picture.SaveFile(path));
        return path;
    }
    // As the main frame opens it, then with the tool asked for (the picture fitted again for it).
    EditPhotoUI* OpenOn(const std::string& path, int32_t tool, int32_t maxSide = 1500) {
        if (!editor_) {
            editor_ = new EditPhotoUI;  // the manager deletes it
            EXPECT_TRUE(editor_->Open(false));
        }
        editor_->SetCaptureOffset(maxSide);
        editor_->OpenImage(path, "");
        editor_->SelectTool(1);
        editor_->SetModified(false);
        editor_->ShowModal(true);
        manager->Update(0.0f);
        editor_->SelectTool(tool);
        EXPECT_TRUE(editor_->ShowCurrentImage());
        return editor_;
    }
    Rect Content() const {
        Rect r{};
        editor_->GetScrollView()->GetContentRect(r.data());
        return r;
    }
    Rect View() const {
        Rect r{};
        editor_->GetScrollView()->GetViewRect(r.data());
        return r;
    }
    // One pointer message as the shell sends it; whether the editor consumed it.
    bool Pointer(int32_t id, uint64_t pointer, int32_t x, int32_t y) {
        int32_t at[2] = {x, y};
        UIMessage message;
        message.id = id;
        message.p1 = pointer;
        message.p2 = reinterpret_cast<uint64_t>(at);
        bool handled = false;
        editor_->OnMessage(message, &handled);
        return handled;
    }
    // A point of the window where the picture's panel is the control under the pointer.
    std::array<int32_t, 2> Middle() const {
        int32_t w = 0, h = 0;
        manager->GetScreenSize(w, h);
        return {w / 2, h / 2};
    }
    void Pan(int32_t dx, int32_t dy) {
        const auto [x, y] = Middle();
        EXPECT_TRUE(Pointer(kMsgPointerDown, 0, x, y));
        EXPECT_TRUE(Pointer(kMsgPointerMove, 0, x + dx, y + dy));
        EXPECT_TRUE(Pointer(kMsgPointerUp, 0, x + dx, y + dy));
    }
    // Two pointers put down `from` apart and moved to `to` apart, horizontally about the middle.
    void Pinch(int32_t from, int32_t to) {
        const auto [x, y] = Middle();
        EXPECT_TRUE(Pointer(kMsgPointerDown, 0, x - from / 2, y));
        EXPECT_TRUE(Pointer(kMsgPointerDown, 1, x + from - from / 2, y));
        EXPECT_TRUE(Pointer(kMsgPointerMove, 0, x - to / 2, y));
        EXPECT_TRUE(Pointer(kMsgPointerMove, 1, x + to - to / 2, y));
        Pointer(kMsgPointerUp, 1, x + to - to / 2, y);
        Pointer(kMsgPointerUp, 0, x - to / 2, y);
    }

    testsupport::ScopedTempDir cache_;
    EditPhotoUI* editor_ = nullptr;
};

TEST_F(EditPhotoUIGestureTest, APanStopsAtThePicturesEdgesAcrossAndFollowsThePointerAlong) {
    const std::string wide = WritePicture("wide.png", 800, 450);
    OpenOn(wide, 0);  // the crop frame: the picture covers it, wider than the frame
    const Rect content = Content(), start = View();
    const int32_t viewWidth = start[2] - start[0];
    const int32_t least = content[0], most = content[2] - viewWidth;
    ASSERT_LT(least, start[0]);
    ASSERT_GT(most, start[0]);
    ASSERT_EQ(content[3] - content[1], start[3] - start[1]) << "the picture's height fills the frame";
    struct Case {
        const char* what;
        int32_t dx, dy;
        int32_t left, top;  // the view's origin after the move
    };
    const Case cases[] = {
        {"dragged left shows more of the right", -20, 0, start[0] + 20, start[1]},
        {"dragged right shows more of the left", 20, 0, start[0] - 20, start[1]},
        {"far left stops at the right edge", -5000, 0, most, start[1]},
        {"far right stops at the left edge", 5000, 0, least, start[1]},
        {"a mostly sideways drag moves across only", -30, 12, start[0] + 30, start[1]},
        {"a drag along follows the pointer past the edge", 3, -40, start[0], start[1] + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor_->ShowCurrentImage();  // fitted afresh
        Pan(c.dx, c.dy);
        const Rect view = View();
        EXPECT_EQ(view[0], c.left);
        EXPECT_EQ(view[1], c.top);
        EXPECT_EQ(view[2] - view[0], viewWidth) << "a pan moves the view, never resizes it";
        EXPECT_EQ(Content(), content) << "a pan never moves the picture itself";
    }
    // Let go past the edge along: the editor fades with the overshoot and comes back with the picture.
    manager->Update(0.0f);
    EXPECT_LT(editor_->GetControls()->GetOpacity(), 1.0f);
    for (int i = 0; i < 200 && View()[1] != start[1]; ++i)
        manager->Update(0.05f);
    EXPECT_EQ(View()[1], start[1]);
    manager->Update(0.05f);
    EXPECT_FLOAT_EQ(editor_->GetControls()->GetOpacity(), 1.0f);
}

TEST_F(EditPhotoUIGestureTest, PointersOnThePictureAreConsumedAndOthersAreLeftToTheControls) {
    const std::string wide = WritePicture("wide.png", 800, 450);
    OpenOn(wide, -1);  // no tool: the picture's panel is under the pointer
    const auto [x, y] = Middle();
    struct Case {
        const char* what;
        int32_t id;
        uint64_t pointer;
        bool consumed;
    };
    const Case picture[] = {
        {"pointer 2 is no pointer of a pan", kMsgPointerDown, 2, false},
        {"a move before any press", kMsgPointerMove, 0, false},
        {"pointer 1 down on the picture", kMsgPointerDown, 1, true},
        {"pointer 1's release is no end of a pan", kMsgPointerUp, 1, false},
        {"pointer 0 down on the picture", kMsgPointerDown, 0, true},
        {"its move", kMsgPointerMove, 0, true},
        {"its release", kMsgPointerUp, 0, true},
    };
    for (const Case& c : picture) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pointer(c.id, c.pointer, x, y), c.consumed);
    }
    EXPECT_TRUE(editor_->IsChromeShown()) << "the chrome is back after the pan";
    // With a drawing tool the drawing surface lies over the picture and takes the pointer itself.
    editor_->SelectTool(2);
    const Rect view = View();
    EXPECT_FALSE(Pointer(kMsgPointerDown, 0, x, y));
    EXPECT_FALSE(Pointer(kMsgPointerMove, 0, x - 50, y));
    EXPECT_FALSE(Pointer(kMsgPointerUp, 0, x - 50, y));
    EXPECT_EQ(View(), view);
}

TEST_F(EditPhotoUIGestureTest, APinchZoomsAboutTheViewsCentreAndNeverBelowTheFittedSize) {
    const std::string wide = WritePicture("wide.png", 800, 450);
    struct Case {
        const char* what;
        int32_t from, to;  // the pointers' distance when put down and after the move
        float scale;       // of the picture's size, against the fitted one
    };
    const Case cases[] = {
        {"spread to twice the distance", 100, 200, 2.0f},
        {"spread by half again", 200, 300, 1.5f},
        {"pinched to half the distance", 200, 100, 1.0f},
        {"pointers put down on one point", 0, 200, 1.0f},
    };
    for (int32_t tool : {-1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (tool == 0 ? " (crop)" : ""));
            OpenOn(wide, tool);
            const Rect fitted = Content(), view = View();
            const float cx = static_cast<float>((view[0] + view[2]) / 2);
            const float fw = static_cast<float>(fitted[2] - fitted[0]);
            const float fh = static_cast<float>(fitted[3] - fitted[1]);
            // The share of the picture's width under the view's centre.
            const float under = (cx - static_cast<float>(fitted[0])) / fw;
            Pinch(c.from, c.to);
            const Rect zoomed = Content();
            EXPECT_NEAR(zoomed[2] - zoomed[0], fw * c.scale, 1.0f);
            EXPECT_NEAR(zoomed[3] - zoomed[1], fh * c.scale, 1.0f);
            if (c.scale > 1.0f)
                EXPECT_NEAR((cx - static_cast<float>(zoomed[0])) / (fw * c.scale), under, 2.0f / fw)
                    << "the point under the centre stays there";
            EXPECT_EQ(View(), view) << "a pinch moves the picture, not the view";
        }
    }
    // A zoomed picture pans further than the fitted one.
    OpenOn(wide, 0);
    Pinch(100, 200);
    const Rect zoomed = Content();
    Pan(-5000, 0);
    EXPECT_EQ(View()[2], zoomed[2]) << "stopped at the zoomed picture's right edge";
}

TEST_F(EditPhotoUIGestureTest, APinchOnTheSelectedRectangleScalesItAboutItsCentre) {
    const std::string wide = WritePicture("wide.png", 800, 450);
    OpenOn(wide, 4);
    VCEventArgs at;
    at.x = 300;
    at.y = 300;
    editor_->OnScriptDown(nullptr, at);
    at.x = 400;
    at.y = 380;
    editor_->OnScriptMove(nullptr, at);  // its release never reached the surface: the rectangle stays a shape
    ASSERT_EQ(editor_->GetShapes().size(), 1u);
    editor_->SelectTool(6);
    at.x = 350;
    at.y = 340;
    editor_->OnScriptDown(nullptr, at);
    const DrawShape& shape = *editor_->GetShapes().front();
    struct Case {
        int32_t from, to;
        float width, height;
    };
    const Case cases[] = {{100, 150, 150.0f, 120.0f}, {200, 100, 50.0f, 40.0f}, {100, 100, 100.0f, 80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const auto [x, y] = Middle();
        EXPECT_FALSE(Pointer(kMsgPointerDown, 0, x - c.from / 2, y)) << "the surface's own handlers run";
        EXPECT_FALSE(Pointer(kMsgPointerDown, 1, x + c.from - c.from / 2, y));
        EXPECT_TRUE(Pointer(kMsgPointerMove, 0, x - c.to / 2, y));
        EXPECT_TRUE(Pointer(kMsgPointerMove, 1, x + c.to - c.to / 2, y));
        Pointer(kMsgPointerUp, 1, x, y);
        Pointer(kMsgPointerUp, 0, x, y);
        // Scaled from the size it had when picked, not from the last pinch's.
        EXPECT_FLOAT_EQ(shape.width, c.width);
        EXPECT_FLOAT_EQ(shape.height, c.height);
        EXPECT_FLOAT_EQ(shape.x + shape.width / 2, 350.0f);
        EXPECT_FLOAT_EQ(shape.y + shape.height / 2, 340.0f);
    }
}

TEST_F(EditPhotoUIGestureTest, TheCropCutsThePartInTheFrameAndKeepsWithinTheLargestSide) {
    struct Case {
        const char* what;
        int32_t w, h;    // the picture
        int32_t panX;    // pointer 0 dragged across before the cut
        int32_t zoomTo;  // a pinch from 100 to this distance first, or 0
    };
    const Case cases[] = {
        {"fitted", 800, 450, 0, 0},
        {"panned to show more of the right", 800, 450, -40, 0},
        {"panned to the left edge", 800, 450, 5000, 0},
        {"zoomed to twice the size", 800, 450, 0, 200},
        {"a large picture is written at most 1500 on its longer side", 2400, 1350, 0, 0},
        {"a tall picture", 450, 800, 0, 0},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own: the bitmap cache keeps pictures by path.
        const std::string path = WritePicture("crop-source-" + std::to_string(n++) + ".png", c.w, c.h);
        OpenOn(path, 0, 1500);
        if (c.zoomTo)
            Pinch(100, c.zoomTo);
        if (c.panX)
            Pan(c.panX, 0);
        const Rect content = Content(), view = View();
        const VisualComponent* frame = kit::Find(editor_, "FramePanel");
        ASSERT_NE(frame, nullptr);
        // Where the frame lies in the picture's pixels.
        const double k = static_cast<double>(c.w) / (content[2] - content[0]);
        const double left = (view[0] - content[0]) * k, top = (view[1] - content[1]) * k;
        const double cutW = std::min(frame->width * k, c.w - left),
                     cutH = std::min(frame->height * k, c.h - top);

        editor_->Commit("");
        EXPECT_FALSE(editor_->IsVisible());
        EXPECT_EQ(editor_->GetResult(), kResultOk);
        const std::string written = MakeImageCachePath("crop_image.jpg");
        EXPECT_EQ(editor_->GetImagePath(), written);
        VCBitmap cut;
        ASSERT_TRUE(cut.LoadFile(written, 2));
        const double f = std::min(1.0, std::min(1500.5 / cutW, 1500.5 / cutH));
        EXPECT_NEAR(cut.GetWidth(), cutW * f, 2.0);
        EXPECT_NEAR(cut.GetHeight(), cutH * f, 2.0);
        EXPECT_LE(std::max(cut.GetWidth(), cut.GetHeight()), 1500);
        // The cut's top-left pixel is the picture's pixel at the frame's corner (rows are kept bottom first).
        const uint8_t* corner =
            cut.GetPixels() + static_cast<size_t>(cut.GetHeight() - 1) * cut.GetWidth() * cut.BytesPerPixel();
        EXPECT_NEAR(corner[0], left * 255.0 / (c.w - 1), 8.0) << "red: the column";
        EXPECT_NEAR(corner[1], top * 255.0 / (c.h - 1), 8.0) << "green: the row";
        std::remove(written.c_str());
    }
}

TEST_F(EditPhotoUIGestureTest, ACropWhosePictureIsGoneLeavesTheEditorAsItWas) {
    const std::string path = WritePicture("vanishing.png", 800, 450);
    OpenOn(path, 0);
    Pan(-30, 0);
    const Rect view = View();
    std::remove(path.c_str());
    editor_->Commit("");
    EXPECT_TRUE(editor_->IsVisible());
    EXPECT_EQ(editor_->GetImagePath(), path);
    EXPECT_EQ(View(), view);
    EXPECT_FALSE(testsupport::FileExists(MakeImageCachePath("crop_image.jpg")));
}

}  // namespace
}  // namespace editphotogesturetest
