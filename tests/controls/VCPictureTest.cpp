// Picture controls on a clock the test moves, drawn by the container: grid cells in order, repetitions and
// the end handler, catching up, setting corrections, the frame rate clamp and the picture properties.
#include "controls/VCPicture.h"

#include "controls/StdTimer.h"
#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmap.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::DisplayCall;
using testsupport::RecordingDisplay;
using Settings = std::vector<std::pair<std::string, std::string>>;

constexpr int32_t kImageWidth = 64;  // a 4 x 2 grid of 16-pixel cells
constexpr int32_t kImageHeight = 32;
constexpr int32_t kWholePicture = -1;
constexpr int32_t kNothingDrawn = -2;

class VCPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        stdtimer::SetTickSource([this] { return now; });
        const std::vector<uint8_t> pixels(kImageWidth * kImageHeight * 4, 0x80);
        ASSERT_TRUE(bitmap.SetPixels(pixels.data(), kImageWidth, kImageHeight, 1, false));
        container = std::make_unique<VCContainer>();
        picture = std::make_unique<VCPicture>();
        picture->left = 100;
        picture->top = 50;
        picture->width = 200;
        picture->height = 100;
        picture->picture.bitmap = &bitmap;
        container->Add(picture.get());
        recorder.Listen(*picture);
    }
    void TearDown() override {
        picture.reset();
        container.reset();
        stdtimer::SetTickSource(nullptr);
        SetCurrentDisplay(nullptr);
    }

    // Loads the settings (property name, text form) through the picture's property table, as a layout does.
    void Load(const Settings& settings) { LoadInto(*picture, settings); }
    static void LoadInto(VisualComponent& control, const Settings& settings) {
        VCPropertyTable table(nullptr, &control, kClassPicture, "picture");
        for (const auto& [name, text] : settings) {
            VCProperty* property = table.GetProperty(table.FindProperty(name));
            ASSERT_NE(property, nullptr) << name;
            property->text = text;
            property->FromText();
        }
        table.Apply();
    }

    // One frame through the container; the grid cell drawn (4 x 2 cells of 16 pixels), kWholePicture or
    // kNothingDrawn.
    int32_t Frame() {
        display.ClearCalls();
        container->Draw();
        const std::vector<DisplayCall> draws = display.CallsNamed("DrawSurfaceRect");
        if (draws.empty())
            return kNothingDrawn;
        const std::vector<int32_t>& a = draws.back().args;
        if (a[0] == 0 && a[1] == 0 && a[2] == kImageWidth && a[3] == kImageHeight)
            return kWholePicture;
        EXPECT_EQ(a[2] - a[0], 16);
        EXPECT_EQ(a[3] - a[1], 16);
        // Drawn at the control's top-left corner at the cell's own size.
        EXPECT_EQ(a[4], 100);
        EXPECT_EQ(a[5], 50);
        EXPECT_EQ(a[6], 116);
        EXPECT_EQ(a[7], 66);
        return a[0] / 16 + a[1] / 16 * 4;
    }

    // Frames every `step` ms, the first at the current time; the cells drawn.
    std::vector<int32_t> Frames(int count, uint64_t step) {
        std::vector<int32_t> cells;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                now += step;
            cells.push_back(Frame());
        }
        return cells;
    }

    int EndNotices() const {
        int count = 0;
        for (const std::string& line : recorder.log)
            count += line == "c picture";
        return count;
    }

    uint64_t now = 5000;
    RecordingDisplay display;
    VCBitmap bitmap;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCPicture> picture;
    controltest::EventRecorder recorder;
};

using Cells = std::vector<int32_t>;

struct SequenceCase {
    const char* name;
    Settings settings;
    int frames;  // drawn 100 ms apart at 10 frames per second
    Cells expected;
};

TEST_F(VCPictureTest, CellsPlayInOrderAtTheFrameRate) {
    const SequenceCase cases[] = {
        {"every cell, looping",
         {{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "8"}, {"FPS", "10"}},
         11,
         {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}},
        {"every second cell from 1",
         {{"Columns", "4"},
          {"Rows", "2"},
          {"StartPosition", "1"},
          {"Step", "2"},
          {"FrameCount", "4"},
          {"FPS", "10"}},
         7,
         {1, 3, 5, 7, 1, 3, 5}},
        // Five frames from cell 6 would run past the grid: only cells 6 and 7 play.
        {"cut at the grid's end",
         {{"Columns", "4"}, {"Rows", "2"}, {"StartPosition", "6"}, {"FrameCount", "5"}, {"FPS", "10"}},
         5,
         {6, 7, 6, 7, 6}},
        // Played once: the last cell stays (the finished draw, then the end on every draw).
        {"once",
         {{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "3"}, {"Repeat", "1"}, {"FPS", "10"}},
         6,
         {0, 1, 2, 2, 2, 2}},
        {"no frame count: the whole picture",
         {{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "0"}, {"FPS", "10"}},
         3,
         {kWholePicture, kWholePicture, kWholePicture}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        picture = std::make_unique<VCPicture>();
        picture->left = 100;
        picture->top = 50;
        picture->width = 200;
        picture->height = 100;
        picture->picture.bitmap = &bitmap;
        container->Add(picture.get());
        Load(c.settings);
        EXPECT_EQ(Frames(c.frames, 100), c.expected);
    }
}

TEST_F(VCPictureTest, RepeatTwicePlaysTwiceThenReportsTheEndOnEveryDraw) {
    Load({{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "8"}, {"FPS", "10"}, {"Repeat", "2"}});
    // Cell 7 stays one extra frame while the finished counter is noticed and rewound.
    EXPECT_EQ(Frames(18, 100), (Cells{0, 1, 2, 3, 4, 5, 6, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(EndNotices(), 0);
    EXPECT_TRUE(picture->playing);

    now += 100;
    EXPECT_EQ(Frame(), 7);
    EXPECT_EQ(EndNotices(), 1);
    EXPECT_FALSE(picture->playing);
    now += 100;
    EXPECT_EQ(Frame(), 7);
    now += 5000;
    EXPECT_EQ(Frame(), 7);
    EXPECT_EQ(EndNotices(), 3);
}

TEST_F(VCPictureTest, LoadingAnEndedAnimationStartsItAgain) {
    Load({{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "2"}, {"FPS", "10"}, {"Repeat", "1"}});
    Frames(4, 100);
    ASSERT_EQ(EndNotices(), 1);

    Load({{"StartPosition", "4"}, {"FrameCount", "3"}});
    now += 100;
    EXPECT_EQ(Frames(4, 100), (Cells{4, 5, 6, 6}));
    EXPECT_EQ(EndNotices(), 1);
}

TEST_F(VCPictureTest, LateDrawsCatchUpSeveralFramesAndLongPausesByWholeLoops) {
    Load({{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "8"}, {"FPS", "10"}});
    EXPECT_EQ(Frame(), 0);
    now += 350;
    EXPECT_EQ(Frame(), 3);  // three steps at once; 50 ms carried
    // Ten days and 200 ms: 8,640,002 whole frames, which is 2 past whole loops of 8.
    now += 864000000ull + 200;
    EXPECT_EQ(Frame(), 5);
    // What was carried over survives the loops dropped (a little under 50 ms: the float period of 0.1 s
    // drifts over ten days), so 80 ms more make a frame.
    now += 80;
    EXPECT_EQ(Frame(), 6);
    EXPECT_TRUE(picture->counter.running);
}

TEST_F(VCPictureTest, RateChangesTakeEffectAfterTheNextTick) {
    Load({{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "8"}, {"FPS", "10"}});
    EXPECT_EQ(Frame(), 0);
    picture->framesPerSecond = 20.0f;
    now += 100;
    EXPECT_EQ(Frame(), 1);  // this tick still measured in tenths
    now += 100;
    EXPECT_EQ(Frame(), 3);  // then in twentieths
}

TEST_F(VCPictureTest, FrameRateIsClampedAndZeroHoldsTheFirstFrame) {
    const struct {
        float fps;
        float loaded;      // the setting after loading
        int32_t afterOne;  // the frame index one second after the start, of 1000 cells
    } cases[] = {
        {10.0f, 10.0f, 10},
        {240.0f, 240.0f, 240},
        {100000.0f, 240.0f, 240},
        {0.0f, 0.0f, 0},
        {-30.0f, 0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {std::numeric_limits<float>::infinity(), 240.0f, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        VCPicture control;
        {
            VCPropertyTable table(nullptr, &control, kClassPicture, "picture");
            const std::pair<const char*, int32_t> integers[] = {
                {"Columns", 100}, {"Rows", 10}, {"FrameCount", 1000}};
            for (const auto& [name, value] : integers)
                table.GetProperty(table.FindProperty(name))->intValue = value;
            table.GetProperty(table.FindProperty("FPS"))->realValue = c.fps;
            table.Apply();
        }
        EXPECT_EQ(control.framesPerSecond, c.loaded);
        control.Draw();
        now += 1000;
        control.Draw();
        EXPECT_EQ(control.counter.value, c.afterOne);
        // A rate set directly, past any loading, is clamped where it is used.
        control.framesPerSecond = c.fps;
        EXPECT_EQ(control.FrameInterval(), c.loaded > 0.0f ? 1.0f / c.loaded : 0.0f);
    }
}

TEST_F(VCPictureTest, LoadingCorrectsSettingsSoFramesStayInsideTheGrid) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        const char* name;
        int32_t columns, rows, start, step, count;  // as loaded
        int32_t wantColumns, wantRows, wantStart, wantStep, wantCount;
    } cases[] = {
        {"fits", 4, 2, 0, 1, 8, 4, 2, 0, 1, 8},
        {"runs past: cut to the last cell", 4, 2, 6, 1, 5, 4, 2, 6, 1, 2},
        {"stepping past", 4, 2, 0, 3, 5, 4, 2, 0, 3, 3},  // cells 0, 3, 6
        {"negative step becomes 1", 4, 2, 0, -1, 4, 4, 2, 0, 1, 4},
        {"zero step becomes 1", 4, 2, 0, 0, 4, 4, 2, 0, 1, 4},
        {"negative start and count become 0", 4, 2, -3, 1, -2, 4, 2, 0, 1, 0},
        {"start past the grid: the last cell", 4, 2, 20, 1, 3, 4, 2, 7, 1, 1},
        {"no grid: one cell", 0, -5, 0, 1, 3, 1, 1, 0, 1, 1},
        {"huge step", 4, 2, 1, kMax, kMax, 4, 2, 1, kMax, 1},
        {"grid larger than the indices", 100000, 100000, 0, 1, kMax, 100000, 100000, 0, 1, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VCPicture control;
        VCPropertyTable table(nullptr, &control, kClassPicture, "picture");
        const std::pair<const char*, int32_t> integers[] = {{"Columns", c.columns},
                                                            {"Rows", c.rows},
                                                            {"StartPosition", c.start},
                                                            {"Step", c.step},
                                                            {"FrameCount", c.count}};
        for (const auto& [name, value] : integers)
            table.GetProperty(table.FindProperty(name))->intValue = value;
        table.Apply();
        EXPECT_EQ(control.columns, c.wantColumns);
        EXPECT_EQ(control.rows, c.wantRows);
        EXPECT_EQ(control.startPosition, c.wantStart);
        EXPECT_EQ(control.step, c.wantStep);
        EXPECT_EQ(control.frameCount, c.wantCount);
        // Whatever was loaded, the last index played is a cell of the grid.
        const int64_t last =
            int64_t{control.startPosition} + int64_t{control.step} * (control.frameCount - 1);
        if (control.frameCount > 0) {
            EXPECT_LT(last, control.CellCount());
        }
    }
}

TEST_F(VCPictureTest, FrameImageIsTheCellOfThePicturesOwnRectangle) {
    VCPicture control;
    control.picture.u = 0.5f;  // the right half of the bitmap, 2 x 2 cells
    control.picture.uw = 0.5f;
    control.picture.rotation = 90.0f;
    control.columns = 2;
    control.rows = 2;
    control.frameCount = 4;
    VCImage cell;
    control.GetFrameImage(cell, 3);
    EXPECT_FLOAT_EQ(cell.u, 0.75f);
    EXPECT_FLOAT_EQ(cell.v, 0.5f);
    EXPECT_FLOAT_EQ(cell.uw, 0.25f);
    EXPECT_FLOAT_EQ(cell.vh, 0.5f);
    EXPECT_EQ(cell.rotation, 90.0f);  // everything else is the picture's

    // Indices outside the grid, set past any loading, give the whole picture rather than a rectangle
    // beyond it.
    for (int32_t index : {-1, 4, std::numeric_limits<int32_t>::max()}) {
        control.GetFrameImage(cell, index);
        EXPECT_EQ(cell, control.picture) << index;
    }
    control.frameCount = 0;
    control.GetFrameImage(cell, 1);
    EXPECT_EQ(cell, control.picture);
}

TEST_F(VCPictureTest, WithoutFrameCountTheCounterIsNotTouched) {
    picture->frameCount = 0;
    picture->counter.value = 42;
    EXPECT_EQ(Frame(), kWholePicture);
    now += 1000;
    EXPECT_EQ(Frame(), kWholePicture);
    EXPECT_FALSE(picture->playing);
    EXPECT_FALSE(picture->counter.running);
    EXPECT_EQ(picture->counter.value, 42);

    picture->picture.bitmap = nullptr;  // nothing to draw, and no crash
    EXPECT_EQ(Frame(), kNothingDrawn);
}

TEST_F(VCPictureTest, EndHandlerMayDeleteThePicture) {
    Load({{"Columns", "4"}, {"Rows", "2"}, {"FrameCount", "2"}, {"FPS", "10"}, {"Repeat", "1"}});
    auto child = std::make_unique<VCPicture>();
    child->picture.bitmap = &bitmap;
    picture->AddChild(std::move(child));
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
        if (slot == kHandlerPicture)
            picture.reset();  // leaves the container as it goes
    };
    Frames(3, 100);
    ASSERT_NE(picture, nullptr);
    now += 100;
    display.ClearCalls();
    container->Draw();  // AddressSanitizer reports any use of the deleted picture or its child
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(EndNotices(), 1);
    EXPECT_TRUE(display.CallsNamed("DrawSurfaceRect").empty());
}

TEST_F(VCPictureTest, PropertiesFollowTheBaseInOrderAndRoundTrip) {
    picture->framesPerSecond = 12.5f;
    picture->startPosition = 1;
    picture->step = 2;
    picture->frameCount = 3;
    picture->repeat = 4;
    picture->columns = 4;
    picture->rows = 2;
    picture->picture.flip = 1;
    VCPropertyTable table(nullptr, picture.get(), kClassPicture, "picture");
    std::vector<std::string> names;
    std::vector<int32_t> types;
    for (const VCProperty& property : table.properties) {
        names.push_back(property.name);
        types.push_back(property.type);
    }
    const std::vector<std::string> ownNames(names.end() - 8, names.end());
    EXPECT_EQ(ownNames, (std::vector<std::string>{"FPS", "StartPosition", "Step", "FrameCount", "Repeat",
                                                  "Glyph", "Columns", "Rows"}));
    EXPECT_EQ(names[2], "Left");
    const std::vector<int32_t> ownTypes(types.end() - 8, types.end());
    EXPECT_EQ(ownTypes,
              (std::vector<int32_t>{kPropertyReal, kPropertyInteger, kPropertyInteger, kPropertyInteger,
                                    kPropertyInteger, kPropertyPicture, kPropertyInteger, kPropertyInteger}));

    VCPicture copy;
    Settings texts;
    for (const char* name :
         {"FPS", "StartPosition", "Step", "FrameCount", "Repeat", "Glyph", "Columns", "Rows"})
        texts.emplace_back(name, table.GetProperty(table.FindProperty(name))->text);
    LoadInto(copy, texts);
    EXPECT_EQ(copy.framesPerSecond, 12.5f);
    EXPECT_EQ(copy.startPosition, 1);
    EXPECT_EQ(copy.step, 2);
    EXPECT_EQ(copy.frameCount, 3);
    EXPECT_EQ(copy.repeat, 4);
    EXPECT_EQ(copy.columns, 4);
    EXPECT_EQ(copy.rows, 2);
    VCImage expected = picture->picture;
    expected.bitmap = nullptr;  // the text form names no bitmap a fresh control could take
    EXPECT_EQ(copy.picture, expected);
}

}  // namespace
