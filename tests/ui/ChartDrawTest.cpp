// The chart drawing helpers drawn into an off-screen context and read back pixel by pixel.
#include "ui/ChartDraw.h"

#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "graphics/OffscreenGL.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesDisplay.h"
#include "ui/FrameSignatureDisplay.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 240;

int Channel(uint32_t color, int c) {
    return static_cast<int>((color >> (8 * c)) & 0xFF);
}

// 0xAABBGGRR from bytes, alpha opaque.
constexpr uint32_t Rgb(int r, int g, int b) {
    return 0xff000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kUpRed = Rgb(225, 59, 59);
constexpr uint32_t kDownGreen = Rgb(49, 169, 49);
constexpr uint32_t kWhite = Rgb(255, 255, 255);

// A display on an off-screen context, black, in the drawing state, current for bitmaps.
class ChartDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGL>(kWidth, kHeight);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(kWidth, kHeight);
        display_->SetViewport(nullptr);
        ASSERT_TRUE(display_->Init());
        SetCurrentDisplay(display_.get());
        display_->Clear(kBlack);
        display_->BeginDraw();
    }
    void TearDown() override {
        SetCurrentDisplay(nullptr);
        display_.reset();
        gl_.reset();
    }
    uint32_t At(int x, int y) {
        if (frame_.empty())
            gl_->ReadPixels(frame_);
        return frame_[static_cast<size_t>(y) * kWidth + x] | 0xff000000u;
    }
    static bool NoArrayLeftOn() {
        return !glIsEnabled(GL_VERTEX_ARRAY) && !glIsEnabled(GL_TEXTURE_COORD_ARRAY) && !glIsEnabled(GL_COLOR_ARRAY);
    }
    // A picture control over a bitmap of w x h pixels given top row first as 0xAABBGGRR.
    std::unique_ptr<VCCustomPicture> Picture(int w, int h, const std::function<uint32_t(int, int)>& at,
                                             int controlWidth, int controlHeight) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = at(x, h - 1 - row);  // bitmaps hold the bottom row first
                for (int k = 0; k < 4; ++k)
                    pixels[(static_cast<size_t>(row) * w + x) * 4 + k] = static_cast<uint8_t>(Channel(c, k));
            }
        }
        bitmap_ = std::make_unique<VCBitmap>();
        EXPECT_TRUE(bitmap_->SetPixels(pixels.data(), w, h, 1, false));
        auto picture = std::make_unique<VCCustomPicture>();
        picture->picture.bitmap = bitmap_.get();
        picture->width = controlWidth;
        picture->height = controlHeight;
        return picture;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
    std::unique_ptr<VCBitmap> bitmap_;
    std::vector<uint32_t> frame_;
};

TEST_F(ChartDrawTest, SetColorBlendsExactlyBelowFullAlpha) {
    const float half[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    GLSetColor(half);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLFillRect(0, 0, 10, 10);
    GLSetColor(full);
    GLFillRect(5, 0, 25, 10);
    // Half red over black, then opaque blue over black and over the red alike (blending may stay on for it).
    EXPECT_NEAR(Channel(At(2, 5), 0), 128, 2);
    EXPECT_EQ(At(7, 5), Rgb(0, 0, 255));
    EXPECT_EQ(At(25, 5), Rgb(0, 0, 255));
    EXPECT_TRUE(NoArrayLeftOn());
}

// Control at (10, 20), 200 x 100; pane 100 high over the values 100..110, so a unit is 10 pixels and the
// value v sits at y = 20 + (110 - v) * 10. The candle's centre is x = 10 + 50.5 (column 60).
struct CandleCase {
    const char* name;
    float open, high, low, close;
    float max, min;
    uint32_t body;       // colour in the body's middle row
    int bodyTop;         // first row of the body
    int bodyBottom;      // last row of the body
};

class CandleTest : public ChartDrawTest, public ::testing::WithParamInterface<CandleCase> {};

TEST_P(CandleTest, BodyAndWickLandWhereThePaneMapsThem) {
    const CandleCase c = GetParam();
    VCPanel control;
    control.left = 10;
    control.top = 20;
    control.width = 200;
    control.height = 100;
    GLDrawCandle(&control, 50.5f, 9.0f, c.open, c.high, c.low, c.close, c.max, c.min, 0.0f, 0.0f, -1.0f);
    EXPECT_TRUE(NoArrayLeftOn());
    EXPECT_EQ(At(58, c.bodyTop), c.body) << "body top";
    EXPECT_EQ(At(58, c.bodyBottom), c.body) << "body bottom";
    EXPECT_EQ(At(58, c.bodyTop - 1), kBlack) << "above the body";
    EXPECT_EQ(At(58, c.bodyBottom + 1), kBlack) << "below the body";
    // Body 9 wide: columns 56 to 64.
    EXPECT_EQ(At(56, c.bodyTop), c.body);
    EXPECT_EQ(At(64, c.bodyTop), c.body);
    EXPECT_EQ(At(55, c.bodyTop), kBlack);
    EXPECT_EQ(At(65, c.bodyTop), kBlack);
    // The wick spans high to low in column 60.
    const int highY = 20 + static_cast<int>((c.max - c.high) * 10.0f);
    const int lowY = 20 + static_cast<int>((c.max - c.low) * 10.0f);
    EXPECT_EQ(At(60, highY + 1), c.body);
    EXPECT_EQ(At(60, lowY - 1), c.body);
    EXPECT_EQ(At(60, highY - 2), kBlack);
    EXPECT_EQ(At(60, lowY + 2), kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Candles, CandleTest,
    ::testing::Values(CandleCase{"Rising", 102, 109, 101, 108, 110, 100, kUpRed, 40, 99},
                      CandleCase{"Falling", 108, 109, 101, 102, 110, 100, kDownGreen, 40, 99},
                      // Open 0 starts from the low (101): rising to 105.
                      CandleCase{"OpenZeroStartsAtLow", 0, 109, 101, 105, 110, 100, kUpRed, 70, 109},
                      // A close above the high is drawn up to the high.
                      CandleCase{"CloseAboveHighClamped", 103, 106, 101, 109, 110, 100, kUpRed, 60, 89},
                      // Unchanged: white, one pixel high.
                      CandleCase{"UnchangedIsOnePixelWhite", 105, 109, 101, 105, 110, 100, kWhite, 70, 70}),
    [](const ::testing::TestParamInfo<CandleCase>& info) { return std::string(info.param.name); });

TEST_F(ChartDrawTest, CandleWithoutRangeIsOneMidHeightLineInTheCurrentColour) {
    VCPanel control;
    control.left = 10;
    control.top = 20;
    control.width = 200;
    control.height = 100;
    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    GLSetColor(yellow);
    GLDrawCandle(&control, 50.5f, 20.0f, 100, 100, 100, 100, 100, 100, 0.0f, 0.5f, 100.0f);
    // Mid-height y = 20.5 + 50: row 70; from x 50.5 to 70.5.
    EXPECT_EQ(At(60, 70), Rgb(255, 255, 0));
    EXPECT_EQ(At(52, 70), Rgb(255, 255, 0));
    EXPECT_EQ(At(60, 69), kBlack);
    EXPECT_EQ(At(60, 71), kBlack);
    EXPECT_EQ(At(75, 70), kBlack);
}

TEST_F(ChartDrawTest, OHLCBarHasWickOpenTickLeftAndCloseTickRight) {
    VCPanel control;
    control.left = 0;
    control.top = 0;
    control.width = 200;
    control.height = 100;
    // Values 100..110 over 100 pixels; open 108 at y 20, close 102 at y 80 (half-pixel offsets centre rows).
    GLDrawOHLCBar(&control, 50.5f, 20.0f, 108.0f, 109.0f, 101.0f, 102.0f, 110.0f, 100.0f, 0.0f, 0.5f, 100.0f);
    EXPECT_EQ(At(50, 50), kWhite);
    EXPECT_EQ(At(44, 20), kWhite);  // the open tick, left
    EXPECT_EQ(At(56, 20), kBlack);
    EXPECT_EQ(At(56, 80), kWhite);  // the close tick, right
    EXPECT_EQ(At(44, 80), kBlack);
    EXPECT_EQ(At(50, 5), kBlack);   // above the high
}

TEST_F(ChartDrawTest, ThirtyDashesOverSixHundredPixelsAreTenOnTenOff) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(white);
    GLDrawDashedLine(30, 0.0f, 10.5f, 600.0f, 10.5f, 1.0f);
    int dashes = 0;
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(At(20 * i + 2, 10), kWhite) << i;
        EXPECT_EQ(At(20 * i + 8, 10), kWhite) << i;
        EXPECT_EQ(At(20 * i + 12, 10), kBlack) << i;
        EXPECT_EQ(At(20 * i + 18, 10), kBlack) << i;
        dashes += At(20 * i + 5, 10) == kWhite;
    }
    EXPECT_EQ(dashes, 30);
    EXPECT_TRUE(NoArrayLeftOn());
}

TEST_F(ChartDrawTest, DashedLineBelowOneDashDrawsNothing) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(white);
    GLDrawDashedLine(0, 0.0f, 10.5f, 600.0f, 10.5f, 1.0f);
    GLDrawDashedLine(-4, 0.0f, 10.5f, 600.0f, 10.5f, 1.0f);
    for (int x = 0; x < 600; x += 7)
        EXPECT_EQ(At(x, 10), kBlack) << x;
}

TEST_F(ChartDrawTest, FillRectOfHalfAPixelStillCoversItsRow) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(white);
    GLFillRect(100.0f, 50.25f, 20.0f, 0.5f);
    EXPECT_EQ(At(110, 50), kWhite);
    EXPECT_EQ(At(110, 49), kBlack);
    EXPECT_EQ(At(110, 51), kBlack);
}

TEST_F(ChartDrawTest, LinesStripsOutlinesAndPoints) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(white);
    GLDrawLines({{0.0f, 100.5f}, {50.0f, 100.5f}, {0.0f, 110.5f}}, 1.0f);  // the odd last point is left out
    GLDrawLineStrip({{100.0f, 100.5f}, {150.5f, 100.5f}, {150.5f, 150.0f}}, 1.0f);
    GLDrawRectOutline(200.5f, 100.5f, 40.0f, 20.0f, 1.0f);
    GLDrawPoints({{300.5f, 100.5f}}, 3.0f);
    GLDrawLines({}, 1.0f);
    GLDrawLineStrip({}, 1.0f);
    EXPECT_TRUE(NoArrayLeftOn());
    EXPECT_EQ(At(25, 100), kWhite);
    EXPECT_EQ(At(25, 110), kBlack);
    EXPECT_EQ(At(125, 100), kWhite);
    EXPECT_EQ(At(150, 125), kWhite);
    EXPECT_EQ(At(200, 110), kWhite);  // left edge of the outline
    EXPECT_EQ(At(220, 120), kWhite);  // bottom edge
    EXPECT_EQ(At(220, 110), kBlack);  // inside stays empty
    EXPECT_EQ(At(300, 100), kWhite);
    EXPECT_EQ(At(301, 101), kWhite);  // a 3-pixel point
    EXPECT_EQ(At(303, 100), kBlack);
}

TEST_F(ChartDrawTest, ColouredTrianglesBlendTheirOwnAlphaAndSwitchBlendingOff) {
    const ChartColoredVertex red{0, 0, 255, 0, 0, 128};
    std::vector<ChartColoredVertex> triangles = {red, red, red, red, red, red};
    triangles[0].x = 0, triangles[0].y = 0;
    triangles[1].x = 100, triangles[1].y = 0;
    triangles[2].x = 0, triangles[2].y = 100;
    triangles[3].x = 100, triangles[3].y = 0;
    triangles[4].x = 100, triangles[4].y = 100;
    triangles[5].x = 0, triangles[5].y = 100;
    for (int i = 3; i < 6; ++i)
        triangles[i].g = 255, triangles[i].r = 0, triangles[i].a = 255;  // the second one opaque green
    GLDrawColoredTriangles(triangles);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(NoArrayLeftOn());
    const uint32_t blended = At(20, 20);
    EXPECT_NEAR(Channel(blended, 0), 128, 2);
    EXPECT_EQ(Channel(blended, 1), 0);
    EXPECT_EQ(At(80, 80), Rgb(0, 255, 0));

    std::vector<ChartColoredVertex> lines = {{0, 150.5f, 0, 0, 255, 255}, {100, 150.5f, 0, 0, 255, 255}};
    GLDrawColoredLines(lines, 1.0f);
    GLDrawColoredArray(nullptr, 3, GL_TRIANGLES);
    GLDrawColoredArray(lines.data(), 0, GL_LINES);
    frame_.clear();
    EXPECT_EQ(At(50, 150), Rgb(0, 0, 255));
    EXPECT_TRUE(NoArrayLeftOn());
}

// Lines and rectangles in their own colours drawn in one call light exactly the pixels that setting each
// colour and drawing each alone lights: slanted and reversed lines, fractional ends, a point-long line,
// overlaps whose order decides the colour, a half-transparent one blended over what came before; the colour
// and blending are left as the last one's GLSetColor leaves them.
TEST_F(ChartDrawTest, ColouredLinesAndRectsInOneCallDrawWhatEachDrawnAloneDraws) {
    const std::vector<ChartColouredLine> lines = {
        {10.0f, 10.0f, 200.0f, 10.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {200.0f, 20.5f, 10.0f, 20.5f, {0.0f, 1.0f, 0.0f, 1.0f}},
        {15.25f, 30.75f, 180.5f, 90.25f, {0.2f, 0.6f, 1.0f, 1.0f}},
        {180.5f, 30.75f, 15.25f, 90.25f, {225 / 255.0f, 59 / 255.0f, 59 / 255.0f, 1.0f}},
        {100.0f, 5.0f, 100.0f, 100.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {50.5f, 50.5f, 50.5f, 50.5f, {1.0f, 1.0f, 0.0f, 1.0f}},
        {33.0f, 70.0f, 60.0f, 97.0f, {0.3f, 0.3f, 0.3f, 1.0f}},
        {20.0f, 60.0f, 190.0f, 60.0f, {1.0f, 0.0f, 1.0f, 0.5f}},
    };
    const std::vector<ChartColouredRect> rects = {
        {300.0f, 10.0f, 40.0f, 60.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {320.5f, 40.25f, 40.0f, 0.5f, {0.0f, 1.0f, 0.0f, 1.0f}},
        {310.75f, 30.0f, 12.5f, 70.0f, {49 / 255.0f, 169 / 255.0f, 49 / 255.0f, 1.0f}},
        {330.0f, 50.0f, 50.0f, 50.0f, {0.0f, 0.0f, 1.0f, 0.5f}},
        {400.0f, 10.0f, 0.4f, 30.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const auto background = [&] {
        display_->Clear(kBlack);
        GLSetColor(grey);
        GLFillRect(0.0f, 40.0f, 640.0f, 40.0f);  // something for the half-transparent ones to blend over
    };

    background();
    for (const ChartColouredLine& line : lines) {
        GLSetColor(line.rgba);
        GLDrawLine(line.x1, line.y1, line.x2, line.y2, 1.0f);
    }
    for (const ChartColouredRect& rect : rects) {
        GLSetColor(rect.rgba);
        GLFillRect(rect.x, rect.y, rect.w, rect.h);
    }
    const std::vector<uint32_t> alone = gl_->ReadPixels();

    background();
    GLDrawColouredLines(lines, 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the last line is half transparent";
    GLFillColouredRects(rects);
    GLDrawColouredLines({}, 1.0f);
    GLFillColouredRects({});
    EXPECT_TRUE(NoArrayLeftOn());
    const std::vector<uint32_t> batched = gl_->ReadPixels();
    ASSERT_EQ(batched.size(), alone.size());
    size_t differing = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        differing += alone[i] != batched[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(alone[static_cast<size_t>(50) * kWidth + 350], kBlack) << "the rectangles drew";

    // The current colour is the last rectangle's: a line without a colour of its own draws in it.
    GLDrawLine(0.0f, 200.5f, 100.0f, 200.5f, 1.0f);
    frame_.clear();
    EXPECT_EQ(At(50, 200), kWhite);
}

// Texturing may stay on after the display draws a picture or a text line: each untextured draw of the chart
// kit after one shows its own colour, not the picture's texels.
TEST_F(ChartDrawTest, UntexturedDrawsAfterADisplayPictureShowTheirOwnColour) {
    struct Case {
        const char* name;
        std::function<void()> draw;  // paints (40..60, 40..60) opaque green
    };
    static constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"fill",
         [] {
             GLSetColor(kGreen);
             GLFillRect(40.0f, 40.0f, 20.0f, 20.0f);
         }},
        {"coloured rects",
         [] {
             GLFillColouredRects({{40.0f, 40.0f, 20.0f, 20.0f, {0.0f, 1.0f, 0.0f, 1.0f}}});
         }},
        {"coloured triangles",
         [] {
             std::vector<ChartColoredVertex> v(6);
             const float corners[6][2] = {{40, 40}, {40, 60}, {60, 40}, {60, 40}, {40, 60}, {60, 60}};
             for (size_t i = 0; i < v.size(); ++i) {
                 v[i].x = corners[i][0], v[i].y = corners[i][1];
                 v[i].g = 255, v[i].a = 255;
             }
             GLDrawColoredTriangles(v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display_->Clear(kBlack);
        std::unique_ptr<ShapeSurface> picture(display_->CreateSurface());
        const std::vector<uint8_t> pixels(16 * 16 * 4, 0x80);
        ASSERT_TRUE(picture->Upload(pixels.data(), 16, 16, 1));
        picture->blendMode = SurfaceBlendAlpha;
        display_->SetColor(0xffffffff);
        ASSERT_TRUE(display_->DrawSurface(picture.get(), 30, 30));
        c.draw();
        frame_.clear();
        EXPECT_EQ(At(50, 50), Rgb(0, 255, 0));
        EXPECT_EQ(At(41, 41), Rgb(0, 255, 0));
        EXPECT_NE(At(35, 35), Rgb(0, 255, 0));
    }
}

TEST_F(ChartDrawTest, TexturedFanDrawsAtMostEightPointsAndLeavesNoArrayOn) {
    auto picture = Picture(4, 4, [](int, int) { return kWhite; }, 100, 100);
    // Eight points in the left half of the control; a ninth at the bottom-right corner would add the
    // triangle (0,0), (0,1), (1,1), reaching into the right half.
    const std::vector<ChartPoint> points = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.75f},
                                            {0.5f, 1.0f}, {0.25f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    GLDrawTexturedFan(picture.get(), 100, 50, points, red);
    EXPECT_TRUE(NoArrayLeftOn());
    EXPECT_EQ(At(125, 100), Rgb(255, 0, 0));  // the white texture tinted by the colour
    EXPECT_EQ(At(190, 145), kBlack);          // only the ninth point would cover this
    EXPECT_EQ(At(170, 140), kBlack);
    GLDrawTexturedFan(picture.get(), 300, 50, {}, red);
    GLDrawTexturedFan(nullptr, 300, 50, points, red);
    frame_.clear();
    EXPECT_EQ(At(325, 100), kBlack);
}

TEST_F(ChartDrawTest, TexturedStripShowsThePictureUprightOverTheControl) {
    // Top half half-transparent red, bottom half blue.
    auto picture = Picture(
        8, 8, [](int, int y) { return y < 4 ? 0x800000ffu : Rgb(0, 0, 255); }, 100, 80);
    std::vector<ChartStripRecord> records(2);
    records[0].values[4] = 0.0f, records[0].values[5] = 0.0f, records[0].values[6] = 0.0f, records[0].values[7] = 1.0f;
    records[1].values[4] = 1.0f, records[1].values[5] = 0.0f, records[1].values[6] = 1.0f, records[1].values[7] = 1.0f;
    // The strip blends as the last colour asked: not after an opaque one, though blending stayed on for it.
    const float halfWhite[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLSetColor(halfWhite);
    GLSetColor(white);
    GLDrawTexturedStrip(picture.get(), 200, 100, records);
    EXPECT_TRUE(NoArrayLeftOn());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(At(250, 110), Rgb(255, 0, 0));
    EXPECT_EQ(At(250, 170), Rgb(0, 0, 255));
    EXPECT_EQ(At(199, 140), kBlack);
    EXPECT_EQ(At(301, 140), kBlack);
    EXPECT_EQ(At(250, 181), kBlack);
}

TEST_F(ChartDrawTest, RotatedComponentTurnsAboutItsCentreAndTheRotationIsReset) {
    VCPanel bar;
    bar.left = 100;
    bar.top = 100;
    bar.width = 80;
    bar.height = 10;
    bar.color = VCColor{1.0f, 1.0f, 1.0f, 1.0f};
    bar.bevelStyle = BEVEL_NONE;
    DrawComponentRotated(&bar, 90.0f);
    float degrees = 1.0f, cx = 0.0f, cy = 0.0f;
    display_->GetRotation(degrees, cx, cy);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(cx, 140.0f);
    EXPECT_EQ(cy, 105.0f);
    // A quarter turn about (140, 105): upright, 10 wide and 80 high.
    EXPECT_EQ(At(140, 75), kWhite);
    EXPECT_EQ(At(140, 135), kWhite);
    EXPECT_EQ(At(110, 105), kBlack);
    EXPECT_EQ(At(170, 105), kBlack);
}

// The frame loop signs a frame before it decides to draw it: the helpers then only describe what they would
// draw, with their own OpenGL calls left out.
TEST_F(ChartDrawTest, WhileAFrameIsSignedTheHelpersDrawNothingAndSignWhatTheyWouldDraw) {
    auto picture = Picture(4, 4, [](int, int) { return kWhite; }, 100, 100);
    const std::vector<ChartPoint> fan = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    FrameSignatureDisplay signer;
    const auto sign = [&](float close) {
        signer.Begin(display_.get());
        SetCurrentDisplay(&signer);
        GLDrawCandle(picture.get(), 50.0f, 10.0f, 100.0f, 110.0f, 90.0f, close, 120.0f, 80.0f, 0.0f, 0.0f,
                     -1.0f);
        GLDrawDashedLine(4, 0.0f, 10.0f, 200.0f, 10.0f, 1.0f);
        GLDrawTexturedFan(picture.get(), 100, 50, fan, red);
        GLDrawColouredLines({{0.0f, 20.0f, close, 20.0f, {1.0f, 0.0f, 0.0f, 1.0f}}}, 1.0f);
        GLFillColouredRects({{0.0f, 30.0f, close, 5.0f, {0.0f, 1.0f, 0.0f, 1.0f}}});
        SetCurrentDisplay(display_.get());
        return signer.Signature();
    };
    const uint64_t rising = sign(105.0f);
    EXPECT_EQ(sign(105.0f), rising);
    EXPECT_NE(sign(95.0f), rising);
    // Another picture of the same size in the same place: its surface is a new one, whatever its address.
    picture = Picture(4, 4, [](int, int) { return kUpRed; }, 100, 100);
    EXPECT_NE(sign(105.0f), rising);

    EXPECT_TRUE(NoArrayLeftOn());
    const std::vector<uint32_t> pixels = gl_->ReadPixels();
    const auto lit =
        std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p | 0xff000000u) != kBlack; });
    EXPECT_EQ(lit, 0) << "a signed frame drew pixels";
}

TEST(ChartBitmapTest, CopyChannelToAlphaTakesTheChosenByteAndRefusesMissingChannels) {
    // Headless: the bitmaps keep their pixels without a display.
    const uint8_t rgba[] = {10, 20, 30, 40, 50, 60, 70, 80};  // 2 x 1
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    VCBitmap source;
    ASSERT_TRUE(source.SetPixels(rgba, 2, 1, 1, false));
    VCBitmap destination;
    ASSERT_TRUE(destination.SetPixels(rgb, 2, 1, 0, false));
    ASSERT_TRUE(CopyChannelToAlpha(&destination, &source, 1));
    ASSERT_EQ(destination.BytesPerPixel(), 4);
    const uint8_t* p = destination.GetPixels();
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{1, 2, 3, 20, 4, 5, 6, 60}));
    EXPECT_EQ(destination.GetFilter(), 1);

    VCBitmap rgbSource;
    ASSERT_TRUE(rgbSource.SetPixels(rgb, 2, 1, 0, false));
    EXPECT_FALSE(CopyChannelToAlpha(&destination, &rgbSource, 3));  // an RGB pixel has no byte 3
    EXPECT_FALSE(CopyChannelToAlpha(&destination, &source, 4));
    EXPECT_FALSE(CopyChannelToAlpha(nullptr, &source, 0));
    EXPECT_FALSE(CopyChannelToAlpha(&destination, nullptr, 0));
    VCBitmap empty;
    EXPECT_FALSE(CopyChannelToAlpha(&destination, &empty, 0));
}

}  // namespace
