// The sprite animation with hand-written sheets and an ImageMagick-drawn sheet image: frame order, rectangles
// and offsets checked against the image's colours, setting corrections, reading once, refused sheets.
#include "controls/VCAnimation.h"

#include "controls/StdTimer.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPicture.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "support/RecordingDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::DisplayCall;
using testsupport::RecordingDisplay;
using testsupport::RecordingSurface;
using Names = std::vector<std::string>;

// The sheets under tests/controls/fixtures/sprites. walk.png is 64 x 32: red, green and blue 16-pixel
// squares along the top from x 0, a 24 x 16 yellow block at the bottom left and a white square at the bottom
// right (the rectangle of walk.json's second "walk_2.png", which must lose to the first).
const char* const kFixtureFiles[] = {"walk.json",    "walk.png",     "ten.json",      "zero-size.json",
                                     "no-meta.json", "outside.json", "truncated.json"};

// Fixture that copies the sheets into a temporary folder, makes it the current folder and installs
// its own bitmap cache, display and millisecond clock for the process. A test loads settings with
// Load(), moves `now` itself and reads back what one draw did with Frame(). One control stands at
// (100, 50), so destination rectangles in the expected strings start there unless a frame has an
// offset.
class VCAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sheets and their images are named relative to the current folder.
        PushCurrentDir();
        for (const char* name : kFixtureFiles) {
            const std::string bytes = testsupport::ReadFileBytes(
                testsupport::SourcePath(std::string("tests/controls/fixtures/sprites/") + name));
            // An ASSERT here leaves SetUp() early and gtest skips the test body, but TearDown()
            // still runs.
            ASSERT_FALSE(bytes.empty()) << name;
            ASSERT_TRUE(testsupport::WriteFileBytes(folder.File(name), bytes));
        }
        ASSERT_EQ(GetFileSystem()->ChangeDir(folder.Path().c_str()), 0);
        // Kept so that TearDown() can put back whatever cache was current before the test.
        previousCache = GetCurrentBitmapCache();
        SetCurrentBitmapCache(&cache);
        SetCurrentDisplay(&display);
        // Set before the controls are made, because a timer takes its first tick when it is
        // constructed. The lambda captures this, so TearDown() must remove it before the fixture
        // goes away.
        stdtimer::SetTickSource([this] { return now; });
        container = std::make_unique<VCContainer>();
        animation = std::make_unique<VCAnimation>();
        animation->left = 100;
        animation->top = 50;
        animation->width = 200;
        animation->height = 100;
        // The container gets a plain pointer; the unique_ptr in the fixture keeps ownership.
        container->Add(animation.get());
    }
    // Undoes SetUp() backwards: the controls go first, while their clock, display and cache are
    // still in place, and the temporary folder stops being the current one before the destructor
    // of `folder` runs.
    void TearDown() override {
        animation.reset();
        container.reset();
        stdtimer::SetTickSource(nullptr);
        SetCurrentDisplay(nullptr);
        SetCurrentBitmapCache(previousCache);
        PopCurrentDir();
    }

    // Loads the settings (property name, text form) through the control's property table, as a layout does.
    static void Load(VCAnimation& control, const std::vector<std::pair<std::string, std::string>>& settings) {
        // A new table already holds the control's present values. The given settings replace
        // theirs as text, and nothing is loaded until Apply(), so sheet path, start, step and
        // count arrive together whatever their order in the list.
        VCPropertyTable table(nullptr, &control, kClassAnimation, "animation");
        for (const auto& [name, text] : settings) {
            VCProperty* property = table.GetProperty(table.FindProperty(name));
            // Leaves only Load(), without applying anything; the calling test goes on with the
            // control as it was.
            ASSERT_NE(property, nullptr) << name;
            property->text = text;
            property->FromText();
        }
        table.Apply();
    }

    // Names in the order of control.frames, which is also the order that frame indices count in.
    static Names FrameNames(const VCAnimation& control) {
        Names names;
        for (const AnimationFrame& frame : control.frames)
            names.push_back(frame.fileName);
        return names;
    }

    // One frame through the container: "source rectangle -> destination rectangle colour", the colour being
    // the sheet pixel at the centre of the source rectangle; "" when nothing was drawn.
    std::string Frame() {
        // Forgets earlier draws, so an empty result means that this very pass drew no surface.
        // Frame() does not move the clock; callers add to `now` between calls.
        display.ClearCalls();
        container->Draw();
        const std::vector<DisplayCall> draws = display.CallsNamed("DrawSurfaceRect");
        if (draws.empty())
            return "";
        const DisplayCall& call = draws.back();
        // Four source edges, then four destination edges, each as left, top, right, bottom with
        // right and bottom exclusive. For "0 0 16 16 -> 100 50 116 66" the colour is sampled at
        // (8, 8).
        const std::vector<int32_t>& a = call.args;
        char line[128];
        std::snprintf(line, sizeof(line), "%d %d %d %d -> %d %d %d %d %s", a[0], a[1], a[2], a[3], a[4], a[5],
                      a[6], a[7], ColourAt(call, (a[0] + a[2]) / 2, (a[1] + a[3]) / 2).c_str());
        return line;
    }

    // The uploaded pixel at (x, y) from the top-left of the image; surfaces hold the bottom row first.
    static std::string ColourAt(const DisplayCall& call, int32_t x, int32_t y) {
        const auto* surface = static_cast<const RecordingSurface*>(call.surface);
        // A missing surface or a point off the image gives "?", so a wrong source rectangle shows
        // up as a failed comparison instead of a read outside the pixels.
        if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
            return "?";
        const size_t bytes = surface->hasAlpha ? 4 : 3;
        // Rows are packed without padding and flipped. In the 64 x 32 sheet, (8, 8) lies in stored
        // row 32 - 1 - 8 = 23, so it is pixel 23 * 64 + 8 = 1480, at byte 5920 with alpha or 4440
        // without.
        const size_t at = (static_cast<size_t>(surface->height - 1 - y) * surface->width + x) * bytes;
        const uint8_t r = surface->pixels[at], g = surface->pixels[at + 1], b = surface->pixels[at + 2];
        // Only exact colours get a name, so a blended or filtered pixel becomes "other". Alpha is
        // not looked at: a fully transparent pixel stored as zeros reads as "black".
        if (r == 255 && g == 0 && b == 0)
            return "red";
        if (r == 0 && g == 255 && b == 0)
            return "green";
        if (r == 0 && g == 0 && b == 255)
            return "blue";
        if (r == 255 && g == 255 && b == 0)
            return "yellow";
        if (r == 255 && g == 255 && b == 255)
            return "white";
        if (r == 0 && g == 0 && b == 0)
            return "black";
        return "other";
    }

    testsupport::ScopedTempDir folder;
    VCBitmapCache cache;
    VCBitmapCache* previousCache = nullptr;
    // Milliseconds, as the timers read them. Time stands still until a test adds to it.
    uint64_t now = 5000;
    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    // Declared after the container and the cache, so it would also be destroyed before them
    // without TearDown().
    std::unique_ptr<VCAnimation> animation;
};

// In byte order "walk_1.png" comes before "walk_10.png" because '.' sorts below '0', and both come
// before "walk_2.png". That is why blue, at x 32, is shown before green, at x 16.
TEST_F(VCAnimationTest, FramesPlayInFileNameOrderFromTheirRectanglesAtTheirOffsets) {
    Load(*animation, {{"JsonFile", "walk.json"}, {"FrameCount", "4"}, {"FPS", "10"}});
    // Byte order, whatever the order in the file; the second walk_2.png is ignored.
    EXPECT_EQ(FrameNames(*animation), (Names{"walk_1.png", "walk_10.png", "walk_2.png", "walk_3.png"}));
    ASSERT_NE(animation->picture.bitmap, nullptr);
    EXPECT_EQ(animation->picture.bitmap, cache.Get("walk.png"));  // the cache's bitmap, shared

    std::vector<std::string> shown;
    // At 10 frames a second, 100 ms is exactly one frame. Each pass draws first and then moves the
    // clock, so the fifth draw, 400 ms after the first, is back at index 0.
    for (int i = 0; i < 5; ++i, now += 100)
        shown.push_back(Frame());
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "0 0 16 16 -> 100 50 116 66 red",
                         "32 0 48 16 -> 100 50 116 66 blue",
                         "16 0 32 16 -> 100 50 116 66 green",
                         // Its own size, 4 pixels right and 2 down of the control's corner.
                         "0 16 24 32 -> 104 52 128 68 yellow",
                         "0 0 16 16 -> 100 50 116 66 red",
                     }));
}

TEST_F(VCAnimationTest, LoadingCorrectsSettingsSoFramesStayInsideTheSheet) {
    // With n frames, the start is held within 0 to n - 1, a step below 1 becomes 1, and the count
    // is cut to at most (n - 1 - start) / step + 1. For ten frames, start 7 and step 2 that is (9
    // - 7) / 2 + 1 = 2, the indices 7 and 9. The row with the largest int32 values checks that the
    // correction does not overflow: 9 / 2147483647 + 1 = 1.
    const struct {
        const char* sheet;
        int32_t start, step, count;
        int32_t wantStart, wantStep, wantCount;
    } cases[] = {
        {"ten.json", 0, 1, 10, 0, 1, 10},
        // Indices 0, 3, 6 and 9 all lie inside ten frames.
        {"ten.json", 0, 3, 5, 0, 3, 4},
        {"ten.json", 0, 1, 11, 0, 1, 10},
        {"ten.json", 7, 2, 3, 7, 2, 2},
        {"ten.json", 12, 1, 2, 9, 1, 1},
        {"ten.json", -4, -2, -1, 0, 1, 0},
        {"ten.json", 0, 2147483647, 2147483647, 0, 2147483647, 1},
        // No frames: nothing to play.
        {"zero-size.json", 3, 1, 4, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet << " " << c.start << " " << c.step << " " << c.count);
        // A fresh control for each row, since a control that already loaded ten.json would not
        // read it again and would carry over corrected settings.
        VCAnimation control;
        // Keeps expected diagnostics, such as the one for zero-size.json, out of the test output.
        // Their text is checked by the refused sheets test.
        testing::internal::CaptureStderr();
        Load(control, {{"JsonFile", c.sheet},
                       {"StartPosition", std::to_string(c.start)},
                       {"Step", std::to_string(c.step)},
                       {"FrameCount", std::to_string(c.count)}});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(control.startPosition, c.wantStart);
        EXPECT_EQ(control.step, c.wantStep);
        EXPECT_EQ(control.frameCount, c.wantCount);
    }
}

TEST_F(VCAnimationTest, TheSameSheetIsReadOnceAndAnotherIsRead) {
    Load(*animation, {{"JsonFile", "walk.json"}, {"FrameCount", "4"}});
    ASSERT_EQ(animation->frames.size(), 4u);
    // If the second load read this text, the sheet would be refused and the frames would be empty,
    // so four frames afterwards prove that the unchanged path was enough to skip reading.
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("walk.json"), "not a sheet"));
    Load(*animation, {{"JsonFile", "walk.json"}, {"FrameCount", "4"}});
    EXPECT_EQ(animation->frames.size(), 4u);  // the changed file was not read again
    EXPECT_EQ(animation->frameCount, 4);

    Load(*animation, {{"JsonFile", "ten.json"}, {"FrameCount", "10"}});
    EXPECT_EQ(animation->frames.size(), 10u);
    EXPECT_EQ(animation->loadedPath, "ten.json");
}

TEST_F(VCAnimationTest, AnEmptySheetPathRemovesThePicture) {
    Load(*animation, {{"JsonFile", "walk.json"}, {"FrameCount", "4"}});
    ASSERT_NE(animation->picture.bitmap, nullptr);
    // Unlike a refused sheet, which leaves the old picture in place, an empty path takes the
    // bitmap away too. The count of 4 falls to 0 because no frames are left.
    Load(*animation, {{"JsonFile", ""}});
    EXPECT_EQ(animation->picture.bitmap, nullptr);
    EXPECT_TRUE(animation->frames.empty());
    EXPECT_EQ(animation->frameCount, 0);
    EXPECT_EQ(Frame(), "");
}

TEST_F(VCAnimationTest, RefusedSheetsGiveNoFramesAndKeepThePicture) {
    const struct {
        const char* sheet;
        const char* diagnostic;
    } cases[] = {
        {"missing.json", "VCAnimation: cannot read sprite sheet missing.json\n"},
        {"truncated.json", "VCAnimation: cannot read sprite sheet truncated.json\n"},
        {"zero-size.json", "VCAnimation: sprite sheet zero-size.json has no size\n"},
        {"no-meta.json", "VCAnimation: sprite sheet no-meta.json has no size\n"},
    };
    // Declared outside the loop because each control only borrows its address and must not outlive
    // it.
    VCBitmap previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        VCAnimation control;
        control.picture.bitmap = &previous;
        testing::internal::CaptureStderr();
        Load(control, {{"JsonFile", c.sheet}, {"FrameCount", "2"}});
        // Compares the whole output, so a second message or a repeated one would fail too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.diagnostic);
        EXPECT_TRUE(control.frames.empty());
        EXPECT_EQ(control.picture.bitmap, &previous);
        EXPECT_EQ(control.frameCount, 0);
        EXPECT_EQ(control.loadedPath, c.sheet);  // not retried on the next load of the layout
    }
}

TEST_F(VCAnimationTest, FramesOutsideTheSheetImageAreLeftOut) {
    testing::internal::CaptureStderr();
    // The dropped frames are reported in one line with their number. The frame that stays ends at
    // 64 and 32, exactly the image's right and bottom edges, so touching an edge still counts as
    // inside.
    Load(*animation, {{"JsonFile", "outside.json"}, {"FrameCount", "1"}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VCAnimation: sprite sheet outside.json: 6 frames outside the image left out\n");
    EXPECT_EQ(FrameNames(*animation), (Names{"inside.png"}));
    EXPECT_EQ(Frame(), "48 16 64 32 -> 100 50 116 66 white");
}

TEST_F(VCAnimationTest, IndicesOutsideTheFramesDrawTheWholePictureAtTheCorner) {
    Load(*animation, {{"JsonFile", "walk.json"}, {"FrameCount", "4"}, {"FPS", "10"}});
    // Set directly, because a load would cut the count back to 4.
    animation->frameCount = 6;  // past any loading: indices 4 and 5 are no frames
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i, now += 100)
        shown.push_back(Frame());
    // The whole 64 x 32 picture at its own size, without an offset. Its centre (32, 16) lies
    // between the yellow block and the white square, hence black.
    EXPECT_EQ(shown[4], "0 0 64 32 -> 100 50 164 82 black");
    EXPECT_EQ(shown[5], shown[4]);

    VCImage image;
    // Start values other than 0 show that the call writes both offsets even for an index that is
    // no frame.
    int32_t x = 1, y = 1;
    animation->GetFrameImage(image, -1, x, y);
    EXPECT_EQ(image, animation->picture);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Index 3 is the yellow block at (0, 16), 24 x 16 in a 64 x 32 sheet: v = 16 / 32 = 0.5, uw =
    // 24 / 64 = 0.375 and vh = 16 / 32 = 0.5.
    animation->GetFrameImage(image, 3, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    EXPECT_FLOAT_EQ(image.u, 0.0f);
    EXPECT_FLOAT_EQ(image.v, 0.5f);
    EXPECT_FLOAT_EQ(image.uw, 0.375f);
    EXPECT_FLOAT_EQ(image.vh, 0.5f);

    animation->frameCount = 0;  // no animation: the whole sheet as it is
    EXPECT_EQ(Frame(), "0 0 64 32 -> 100 50 164 82 black");
}

// The sheet itself is valid and keeps its frame, but lost.png is never written, so there is no
// bitmap and drawing must cope with frames that have no picture.
TEST_F(VCAnimationTest, ASheetImageTheCacheCannotLoadDrawsNothing) {
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("lost.json"),
        R"({"meta":{"image":"lost.png","size":{"w":64,"h":32}},"frames":[{"filename":"a","frame":{"x":0,"y":0,"w":8,"h":8}}]})"));
    Load(*animation, {{"JsonFile", "lost.json"}, {"FrameCount", "1"}});
    EXPECT_EQ(animation->frames.size(), 1u);
    EXPECT_EQ(animation->picture.bitmap, nullptr);
    EXPECT_EQ(Frame(), "");
}

TEST_F(VCAnimationTest, PropertiesFollowThePictureSettingsWithTheSheetPathRelativeToTheFolder) {
    Load(*animation, {{"JsonFile", folder.File("walk.json")}, {"FrameCount", "3"}, {"Repeat", "2"}});
    EXPECT_EQ(animation->sheetPath, "walk.json");
    // `frames` holds the whole sheet; a FrameCount of 3 limits what is played, not what is kept.
    EXPECT_EQ(animation->frames.size(), 4u);
    // A relative path stays as it is, however often the layout is loaded and saved.
    for (int i = 0; i < 2; ++i) {
        Load(*animation, {{"JsonFile", "./ten.json"}});
        EXPECT_EQ(animation->sheetPath, "./ten.json");
        EXPECT_EQ(animation->frames.size(), 10u);
    }
    // Back to a full path, so that the table below has to show the shortened form.
    Load(*animation, {{"JsonFile", folder.File("walk.json")}});

    VCPropertyTable table(nullptr, animation.get(), kClassAnimation, "animation");
    Names names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    // The sheet's own properties must stay the last six in this order, with the inherited ones
    // before them.
    EXPECT_EQ(Names(names.end() - 6, names.end()),
              (Names{"FPS", "StartPosition", "Step", "FrameCount", "Repeat", "JsonFile"}));
    const VCProperty* sheet = table.GetProperty(table.FindProperty("JsonFile"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->type, kPropertyFileName);
    EXPECT_EQ(sheet->text, "walk.json");

    // A layout's entry of another type is read by its text and becomes a file name.
    VCAnimation other;
    VCPropertyTable loaded(nullptr, &other, kClassAnimation, "other");
    // The pointer leads into the table, so the assignment swaps the entry in place and the type
    // can be checked again after Apply().
    VCProperty* entry = loaded.GetProperty(loaded.FindProperty("JsonFile"));
    *entry = VCProperty("JsonFile", "ten.json");
    ASSERT_EQ(entry->type, kPropertyText);
    loaded.Apply();
    EXPECT_EQ(entry->type, kPropertyFileName);
    EXPECT_EQ(other.frames.size(), 10u);
}

TEST_F(VCAnimationTest, ALayoutFileMakesBothPictureControlsThroughTheFactory) {
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("layout.xml"), R"(<?xml version='1.0'?>
<VCProject>
  <Objects>
    <Object>
      <Name>grid</Name>
      <Type>12</Type>
      <Property>
        <Left>10</Left>
        <Top>20</Top>
        <FPS>10</FPS>
        <StartPosition>6</StartPosition>
        <FrameCount>5</FrameCount>
        <Glyph>
          <Bitmap>walk.png</Bitmap>
          <UV>0 0 1 1</UV>
        </Glyph>
        <Columns>4</Columns>
        <Rows>2</Rows>
      </Property>
    </Object>
    <Object>
      <Name>walker</Name>
      <Type>18</Type>
      <Property>
        <Left>300</Left>
        <Top>20</Top>
        <FPS>10</FPS>
        <FrameCount>9</FrameCount>
        <JsonFile>walk.json</JsonFile>
      </Property>
    </Object>
  </Objects>
</VCProject>
)"));
    // Removes the fixture's own control, so the container draws just the two that the layout
    // makes.
    animation.reset();
    // Local to the test body, so the list is gone before TearDown() destroys the container it was
    // given.
    VCObjectList list(container.get());
    ASSERT_TRUE(list.LoadXml("layout.xml"));
    VCPropertyTable* gridTable = list.FindObject("grid");
    VCPropertyTable* walkerTable = list.FindObject("walker");
    ASSERT_NE(gridTable, nullptr);
    ASSERT_NE(walkerTable, nullptr);
    // The casts check which class the factory made: type 12 gives a VCPicture and type 18 a
    // VCAnimation.
    auto* grid = dynamic_cast<VCPicture*>(gridTable->GetComponent());
    auto* walker = dynamic_cast<VCAnimation*>(walkerTable->GetComponent());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(grid->frameCount, 2);  // cells 6 and 7 of 8
    EXPECT_EQ(grid->picture.bitmap, cache.Get("walk.png"));
    EXPECT_EQ(walker->frameCount, 4);  // the sheet's four frames
    EXPECT_EQ(walker->picture.bitmap, grid->picture.bitmap);

    list.AddToContainer();
    std::vector<std::string> shown;
    for (int i = 0; i < 2; ++i, now += 100) {
        display.ClearCalls();
        container->Draw();
        // One pass gives two draws, the grid before the walker as in the layout, so `shown`
        // alternates between them.
        for (const DisplayCall& call : display.CallsNamed("DrawSurfaceRect")) {
            const std::vector<int32_t>& a = call.args;
            // Samples 8 pixels in from the source corner, the middle of a 16-pixel cell. With 4
            // columns and 2 rows, cell 7 is column 3 of row 1, so its corner is (48, 16) and the
            // sample at (56, 24) is white.
            shown.push_back(std::to_string(a[0]) + " " + std::to_string(a[1]) + " -> " +
                            std::to_string(a[4]) + " " + std::to_string(a[5]) + " " +
                            ColourAt(call, a[0] + 8, a[1] + 8));
        }
    }
    // Cell 6 is the bottom row's third: part yellow block, part black.
    EXPECT_EQ(shown, (std::vector<std::string>{"32 16 -> 10 20 black", "0 0 -> 300 20 red",
                                               "48 16 -> 10 20 white", "32 0 -> 300 20 blue"}));
}

}  // namespace
