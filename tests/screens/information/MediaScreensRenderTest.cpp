// The photo editor and the two players drawn off-screen at the end-to-end window sizes: controls inside the
// window and apart, the picture and drawings on screen; and the editor's save writing the captured picture as
// PNG and JPEG files that ImageMagick reads back, a cancelled panel writing nothing.
#include "screens/information/EditPhotoUI.h"
#include "screens/information/PlayAudioUI.h"
#include "screens/information/PlayVideoUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace mediascreensrendertest {
namespace {

// The window size of one run; each test in the suite runs once for each size.
struct RenderCase {
    int32_t width;
    int32_t height;
};

// The shell's screenshot as the terminal takes it: the window's pixels in the rectangle, written by the
// file's extension at the next frame, then message 325 with the path.
class CapturingShell : public screenhost::RecordingShell {
public:
    // Only notes the request. The pixels have to come from a frame drawn after the editor has
    // hidden its controls, so the test calls Capture later with that frame.
    void RequestScreenshot(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& path) override {
        RecordingShell::RequestScreenshot(x, y, width, height, path);
        pending = {x, y, width, height};
        pendingPath = path;
    }
    // Writes the pending capture from a drawn frame (0xAABBGGRR, top row first).
    void Capture(const std::vector<uint32_t>& frame, int32_t frameWidth) {
        if (pendingPath.empty())
            return;
        const auto [x, y, w, h] = pending;
        // The frame carries no height of its own: 921600 pixels at a width of 1280 make 720 rows.
        const auto frameHeight = static_cast<int32_t>(frame.size()) / frameWidth;
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= frameWidth && y + h <= frameHeight)
            << "capture " << x << "," << y << " " << w << "x" << h << " of " << frameWidth << "x"
            << frameHeight;
        // EXPECT_TRUE records a failure but doesn't leave the function, so the same bounds are
        // tested again before any pixel is read. On this path no file is written and no message is
        // posted.
        if (x < 0 || y < 0 || x + w > frameWidth || y + h > frameHeight)
            return;
        std::vector<uint8_t> rgb;
        for (int32_t row = y; row < y + h; ++row)
            for (int32_t col = x; col < x + w; ++col) {
                const uint32_t p = frame[static_cast<size_t>(row) * static_cast<size_t>(frameWidth) +
                                         static_cast<size_t>(col)];
                // Red sits in the lowest byte, so 0xFF303BFF is stored as 255, 59, 48. Alpha is
                // dropped, and the rows follow each other without padding, three bytes to a pixel.
                rgb.push_back(static_cast<uint8_t>(p & 0xFF));
                rgb.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
                rgb.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
            }
        VCBitmap bitmap;
        bitmap.SetPixels(rgb.data(), w, h, 0, false);
        const bool written = bitmap.SaveFile(pendingPath);
        UIMessage done;
        done.id = kMsgScreenshot;
        done.p1 = written ? 1 : 0;
        // The message gets its own copy of the path, which must be made before pendingPath is
        // cleared. Clearing it makes a second Capture without a new request do nothing.
        done.text = std::make_shared<const std::string>(pendingPath);
        lastWritten = written;
        pendingPath.clear();
        // The message is posted, not sent, so the editor hears of the file at the next manager
        // update. Without a current manager the file is still written but nobody is told.
        if (UIManager* manager = UIManager::GetCurrent())
            manager->PostMessage(done);
    }

    std::array<int32_t, 4> pending{};
    std::string pendingPath;
    bool lastWritten = false;
};

// Asks ImageMagick for the format and size found in the file's content, for example "PNG 800 450",
// so a wrong extension can't pass. The result is empty when the tool doesn't start or prints
// nothing; its error output is discarded. The path is put in single quotes and so must not contain
// one.
std::string Identify(const std::string& path) {
    FILE* pipe = popen(("identify -format '%m %w %h' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return "";
    char line[128] = {};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? line : "";
}

class MediaScreensRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override {
        SetPageHost(&host);
        SetShellServices(&shell);
    }
    void TearDown() override {
        // Both globals point at members of this fixture and have to be reset before those members
        // are destroyed.
        SetShellServices(nullptr);
        SetPageHost(nullptr);
    }
    // Draws one frame, saves it as an image and checks the layout of the screen's controls. A
    // fatal failure leaves only the function it occurs in, so callers wrap this call in
    // ASSERT_NO_FATAL_FAILURE as well. `drawn` is filled only if the layout passes.
    void Check(rendercheck::RenderScene& scene, CustomUI* screen, const char* name,
               std::set<std::string> underlays, std::vector<uint32_t>* drawn = nullptr) {
        using namespace rendercheck;
        const RenderCase c = GetParam();
        const std::vector<uint32_t> frame = scene.Draw();
        // The image is saved before the layout is checked, so a failing layout still leaves a
        // picture to look at.
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("media", name, c.width, c.height)));
        Layout layout;
        layout.underlays = std::move(underlays);
        layout.underlaysMayLeave = true;
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(screen->GetControls(), layout, c.width, c.height));
        if (drawn)
            *drawn = frame;
    }

    screenhost::RecordingPageHost host;
    CapturingShell shell;
};

TEST_P(MediaScreensRenderTest, TheEditorShowsThePictureWithItsDrawingsAndSavesThem) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir folder;
    // A screenshot-like picture made by ImageMagick: a light page under a dark bar, 1600 x 900.
    const std::string shot = folder.File("screencapture.png");
    // The rectangle includes its end points, so the dark bar covers rows 0 to 119, which is 120 of
    // the 900.
    ASSERT_EQ(
        std::system(("convert -size 1600x900 xc:'#d0d0e0' -fill '#303040' -draw 'rectangle 0,0 1599,119' '" +
                     shot + "'")
                        .c_str()),
        0);
    auto* editor = new EditPhotoUI;
    ASSERT_TRUE(editor->Open(false));
    editor->SetCaptureOffset(1500);
    editor->OpenImage(shot, "");
    editor->SelectTool(1);
    editor->SetModified(false);
    editor->ShowModal(true);
    scene.Manager()->Update(0.0f);
    ASSERT_TRUE(editor->IsVisible());
    // Left, top, right and bottom of the picture in the window; widths and heights below are
    // differences of these.
    const auto rect = editor->GetImageRect();
    VCEventArgs at;
    // One drawing with the given tool: press, a move through the midpoint, a move to the end and a
    // release there. All four events share `at`, so the release repeats the last point.
    const auto stroke = [&](int tool, int x0, int y0, int x1, int y1) {
        editor->SelectTool(tool);
        at.x = x0, at.y = y0;
        editor->OnScriptDown(nullptr, at);
        at.x = (x0 + x1) / 2, at.y = (y0 + y1) / 2;
        editor->OnScriptMove(nullptr, at);
        at.x = x1, at.y = y1;
        editor->OnScriptMove(nullptr, at);
        editor->OnScriptUp(nullptr, at);
    };
    const int cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;
    stroke(1, cx - 200, cy - 100, cx - 50, cy + 60);
    stroke(3, cx, cy, cx + 180, cy - 120);
    stroke(4, cx - 150, cy + 80, cx + 150, cy + 200);
    editor->SelectTool(1);
    std::vector<uint32_t> frame;
    ASSERT_NO_FATAL_FAILURE(Check(scene, editor, "editor",
                                  {"BgPanel", "ScriptPanel", "TopPanel", "BottomPanel", "BubblePanel"},
                                  &frame));
    // The picture stands upright: its dark bar at the top, its light page below.
    const int32_t barRow = rect[1] + (rect[3] - rect[1]) * 112 / 900;  // below the top bar
    // Both rows scale with the shown picture. At a height of 450 the bar ends at 60, and the
    // samples lie at 56 and 300. Upside down, the first sample would hit the light page.
    const int32_t pageRow = rect[1] + (rect[3] - rect[1]) * 600 / 900;
    // The column lies four pixels inside the left edge, away from the strokes around the centre.
    EXPECT_TRUE(rendercheck::NearColour(rendercheck::PixelAt(frame, c.width, rect[0] + 4, barRow), 0x30, 0x30,
                                        0x40, 6));
    EXPECT_TRUE(rendercheck::NearColour(rendercheck::PixelAt(frame, c.width, rect[0] + 4, pageRow), 0xd0,
                                        0xd0, 0xe0, 6));
    // The first palette colour (255, 59, 48) of the drawings lies on the picture.
    const rendercheck::Rect picture{rect[0], rect[1], rect[2], rect[3]};
    // The picture's own two colours are far outside the tolerance of 12 per channel, so they can't
    // add to the count.
    EXPECT_GT(rendercheck::CountWhere(frame, c.width, picture,
                                      [](uint32_t p) { return rendercheck::NearColour(p, 255, 59, 48, 12); }),
              50);

    // A cancelled panel writes nothing; a chosen PNG, then a JPEG, is written and read back.
    editor->OnSubmit(nullptr, VCEventArgs());
    // The panel was asked for, but its hook isn't called, which stands for the cancel. The editor
    // stays open and is used again for the first file.
    ASSERT_EQ(shell.savePanels.size(), 1u);
    scene.Manager()->Update(0.0f);
    EXPECT_TRUE(shell.screenshots.empty());
    for (const char* name : {"annotated.png", "annotated.jpg"}) {
        const std::string path = folder.File(name);
        // Saving closes the editor, so the second file needs it opened again with a fresh drawing.
        // The first pass skips this block and saves the three strokes made above.
        if (!editor->IsVisible()) {
            editor->OpenImage(shot, "");
            editor->SelectTool(2);
            editor->ShowModal(true);
            scene.Manager()->Update(0.0f);
            stroke(2, cx - 100, cy, cx + 100, cy);
        }
        editor->OnSubmit(nullptr, VCEventArgs());
        ASSERT_NE(shell.saveHook, nullptr);
        shell.saveHook(path.c_str());
        scene.Manager()->Update(0.0f);  // message 326: the chrome goes, the capture is asked for
        // The frame must be drawn after the update above, or the editor's bars would be saved with
        // the picture.
        shell.Capture(scene.Draw(), c.width);
        scene.Manager()->Update(0.0f);  // message 325: the editor closes
        EXPECT_FALSE(editor->IsVisible()) << name;
        EXPECT_EQ(editor->GetResult(), kResultOk) << name;
        const std::string format = std::string(name).ends_with(".png") ? "PNG " : "JPEG ";
        // The file has the size of the picture as shown in the window, not the 1600 x 900 of its
        // source. `rect` dates from the first opening, so the reopened editor must place the
        // picture in the same spot.
        EXPECT_EQ(Identify(path),
                  format + std::to_string(rect[2] - rect[0]) + " " + std::to_string(rect[3] - rect[1]))
            << name;
    }
    editor->Close();
    scene.Manager()->Update(0.0f);
    // The cache is emptied after the editor has gone and while the scene still exists.
    DefaultBitmapCache().Clear(true);
}

TEST_P(MediaScreensRenderTest, ThePlayersLieInThePageArea) {
    rendercheck::RenderScene scene(GetParam().width, GetParam().height);
    ASSERT_EQ(scene.Failure(), "");
    auto* audio = new PlayAudioUI;
    ASSERT_TRUE(audio->Open(false));
    audio->SetMedia("http://media.example/a.mp3", "盤前早報：台股展望", "2026/12/14", 0);
    audio->SetVisible(true);
    scene.Manager()->Update(0.0f);
    ASSERT_NE(shell.audioHook, nullptr);
    // 1325000 of 3725000 ms is 00:22:05 of 01:02:05, so the track is drawn about a third of the
    // way along. The position is set before the length so that the next frame finds both.
    shell.audioPositionMs = 1325000;
    shell.audioHook(3725000);
    scene.Manager()->Update(0.0f);
    ASSERT_NO_FATAL_FAILURE(Check(scene, audio, "audio", {"BgPanel", "TrackBasePanel", "TrackControlPanel"}));
    // The audio player is closed and the close carried out before the video player opens, so each
    // frame shows one player.
    audio->Close();
    scene.Manager()->Update(0.0f);

    auto* video = new PlayVideoUI;
    ASSERT_TRUE(video->Open(false));
    video->SetVisible(true);
    scene.Manager()->Update(0.0f);
    ASSERT_NO_FATAL_FAILURE(Check(scene, video, "video", {"BgPanel"}));
    video->Close();
    scene.Manager()->Update(0.0f);
}

// The first two sizes are 16:9; the third is wider for its height, so a layout that scales by
// width alone has less room there.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MediaScreensRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}));

}  // namespace
}  // namespace mediascreensrendertest
