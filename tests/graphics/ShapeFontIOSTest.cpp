// The system font: face choice, metrics against the faces' own metric files, and the pixels it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/glesDisplay.h"

namespace {

constexpr int32_t kCanvasWidth = 256;
constexpr int32_t kCanvasHeight = 128;

std::unique_ptr<ShapeFontIOS> MakeFont(int32_t size, int32_t style) {
    std::unique_ptr<ShapeFontIOS> font(ShapeFontIOS::Create());
    font->SetCanvasSize(kCanvasWidth, kCanvasHeight);
    font->SetFont("", size, style);
    return font;
}

int32_t Width(ShapeFontIOS& font, const std::string& text) {
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_TRUE(font.MeasureText(text, width, height)) << text;
    return width;
}

// One rendered line: pixel (column, row), rows counted from the canvas's first row (the text's bottom).
struct Rendered {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;

    const uint8_t* At(int32_t column, int32_t row) const {
        return pixels.data() + (static_cast<size_t>(row) * kCanvasWidth + column) * 4;
    }
    int32_t Alpha(int32_t column, int32_t row) const { return At(column, row)[3]; }
    int32_t InkInRow(int32_t row) const {
        int32_t count = 0;
        for (int32_t column = 0; column < kCanvasWidth; ++column)
            count += Alpha(column, row) > 127;
        return count;
    }
    int32_t InkTotal() const {
        int32_t count = 0;
        for (int32_t row = 0; row < kCanvasHeight; ++row)
            count += InkInRow(row);
        return count;
    }
    // The first and last columns with ink anywhere, or -1.
    std::pair<int32_t, int32_t> InkColumns() const {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t column = 0; column < kCanvasWidth; ++column) {
            for (int32_t row = 0; row < kCanvasHeight; ++row) {
                if (Alpha(column, row) > 0) {
                    first = first < 0 ? column : first;
                    last = column;
                    break;
                }
            }
        }
        return {first, last};
    }
};

// Sets the font at `size` in `style` (the style the font draws with) and renders the line at `xOffset`.
Rendered Render(ShapeFontIOS& font, int32_t size, const std::string& text, int32_t style,
                uint32_t textColor = 0xffffffff, uint32_t shadowColor = 0xff000000, int32_t xOffset = 0) {
    Rendered out;
    EXPECT_TRUE(font.SetFont("", size, style));
    font.SetTextStyle(text, style, textColor, shadowColor);
    EXPECT_TRUE(font.PrepareLine(text, out.width, out.height)) << text;
    EXPECT_TRUE(font.RenderLine(xOffset)) << text;
    out.pixels.assign(font.GetPixels(), font.GetPixels() + size_t{kCanvasWidth} * kCanvasHeight * 4);
    font.ReleaseLine();
    return out;
}

} // namespace

TEST(ShapeFontIOSTest, StylePicksTheHelveticaFaceAtFourThirdsOfTheSize) {
    struct Case {
        int32_t style;
        const char* face;
    };
    const Case cases[] = {
        {0, "Helvetica Light"},
        {FontStyleBold, "Helvetica"},
        {FontStyleItalic, "Helvetica Light Oblique"},
        {FontStyleBold | FontStyleItalic, "Helvetica"},
        {FontStyleUnderline | FontStyleShadow, "Helvetica Light"},
    };
    for (const Case& c : cases) {
        auto font = MakeFont(12, c.style);
        EXPECT_EQ(font->GetFaceName(), c.face) << c.style;
        EXPECT_EQ(font->GetPointSize(), 16) << c.style;
        EXPECT_TRUE(font->Accepts("Anything", 99));
    }
    // The faces' ascent and descent add up to one em, so a 16-point line is 16 pixels tall.
    auto font = MakeFont(12, 0);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(font->MeasureText("Hello", width, height));
    EXPECT_EQ(height, 16);
}

TEST(ShapeFontIOSTest, WidthGrowsWithSizeAndBoldIsAtLeastAsWide) {
    const std::string texts[] = {"Market 2330", "+1.25%", "09:30 (TWSE)", "Wii"};
    for (const std::string& text : texts) {
        int32_t previous = 0;
        for (int32_t size : {8, 10, 12, 16, 24, 36}) {
            auto regular = MakeFont(size, 0);
            auto bold = MakeFont(size, FontStyleBold);
            const int32_t width = Width(*regular, text);
            EXPECT_GT(width, previous) << text << " at " << size;
            EXPECT_GE(Width(*bold, text), width) << text << " at " << size;
            previous = width;
        }
    }
}

// Expected widths from the faces' Type 1 metric files (advances WX and KPX pairs, in thousandths of an
// em) at size 48, that is 64 pixels to the em: trunc((sum of WX + KPX) * 64 / 1000).
TEST(ShapeFontIOSTest, KerningPairsFollowTheFaceMetrics) {
    struct Case {
        int32_t style;
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {0, "AV", 80},             // 667 + 667 - 71
        {0, "To", 68},             // 611 + 556 - 91
        {0, "HH", 92},             // 722 + 722, no pair
        {FontStyleBold, "AV", 84}, // 722 + 667 - 67
    };
    for (const Case& c : cases) {
        auto font = MakeFont(48, c.style);
        EXPECT_EQ(Width(*font, c.text), c.expected) << c.text;
    }
    auto font = MakeFont(48, 0);
    EXPECT_LT(Width(*font, "AV"), Width(*font, "A") + Width(*font, "V") - 1);
}

TEST(ShapeFontIOSTest, ChineseCharactersComeFromTheFallbackFaceAndLeaveInk) {
    auto font = MakeFont(12, 0);
    // Ideographs are one em wide: three of them at 16 points.
    EXPECT_EQ(Width(*font, "台積電"), 48);
    const Rendered line = Render(*font, 12, "台積電", 0);
    EXPECT_EQ(line.width, 48);
    EXPECT_LT(line.height, -16);  // the fallback face's taller ascent and descent
    EXPECT_GT(line.InkTotal(), 40);
    const auto [first, last] = line.InkColumns();
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 48);
    EXPECT_GT(last, 32);  // the third character is drawn too

    // Mixed with Latin text the ideographs keep their advance and the digits follow them.
    EXPECT_GT(Width(*font, "台積電 2330"), 48 + 4 * 8);
}

TEST(ShapeFontIOSTest, CanvasHoldsTheBottomRowFirst) {
    auto font = MakeFont(48, FontStyleBold);
    const Rendered line = Render(*font, 48, "T", FontStyleBold);
    ASSERT_LT(line.height, 0);
    int32_t lowest = -1;
    int32_t widest = -1;
    for (int32_t row = 0; row < kCanvasHeight; ++row) {
        if (lowest < 0 && line.InkInRow(row) > 0)
            lowest = row;
        if (widest < 0 || line.InkInRow(row) > line.InkInRow(widest))
            widest = row;
    }
    // The stem stands on the baseline, 17 rows up (the descent); the bar is at the top of the capital.
    EXPECT_NEAR(lowest, 17, 1);
    EXPECT_GT(widest, lowest + 30);
    EXPECT_LT(widest, -line.height);
}

TEST(ShapeFontIOSTest, PlainTextIsWhiteWithCoverageAsAlpha) {
    auto font = MakeFont(24, 0);
    const Rendered line = Render(*font, 24, "Wg", 0, 0xff0000ff, 0xff00ff00);
    int32_t opaque = 0;
    for (int32_t row = 0; row < kCanvasHeight; ++row) {
        for (int32_t column = 0; column < kCanvasWidth; ++column) {
            const uint8_t* pixel = line.At(column, row);
            ASSERT_EQ(pixel[0], 255);
            ASSERT_EQ(pixel[1], 255);
            ASSERT_EQ(pixel[2], 255);
            opaque += pixel[3] == 255;
        }
    }
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(line.Alpha(kCanvasWidth - 1, kCanvasHeight - 1), 0);
}

// The shadow is the text's own coverage moved one column right and one row down, under the text.
TEST(ShapeFontIOSTest, ShadowFallsRightAndDownInTheShadowColour) {
    auto font = MakeFont(48, FontStyleShadow);
    const uint32_t red = 0xff0000ff;
    const uint32_t blue = 0xffff0000;
    EXPECT_TRUE(font->SetTextStyle("IL", FontStyleShadow, red, blue));  // drawn in its own colours
    const Rendered shadowed = Render(*font, 48, "IL", FontStyleShadow, red, blue);
    const Rendered plain = Render(*font, 48, "IL", 0);
    int32_t shadowOnly = 0;
    int32_t textOnly = 0;
    for (int32_t row = 0; row + 1 < kCanvasHeight; ++row) {
        for (int32_t column = 1; column < kCanvasWidth; ++column) {
            const double text = plain.Alpha(column, row) / 255.0;
            const double shadow = plain.Alpha(column - 1, row + 1) / 255.0;
            const uint8_t* pixel = shadowed.At(column, row);
            // Blue at 95 % under the red text, over the red fill with alpha 0; premultiplied.
            ASSERT_NEAR(pixel[3], 255 * (text + 0.95 * shadow * (1 - text)), 2) << column << "," << row;
            if (text == 0) {
                ASSERT_NEAR(pixel[2], 255 * 0.95 * shadow, 2);
                ASSERT_NEAR(pixel[0], 255 * (1 - 0.95 * shadow), 2);
                shadowOnly += shadow > 0.5;
            } else if (text == 1) {
                ASSERT_EQ(pixel[0], 255);
                ASSERT_EQ(pixel[2], 0);
                ++textOnly;
            }
        }
    }
    EXPECT_GT(textOnly, 100);
    EXPECT_GT(shadowOnly, 20);
}

TEST(ShapeFontIOSTest, OutlineWidensTheInkAndUnderlineSpansTheLine) {
    auto font = MakeFont(24, 0);
    const Rendered plain = Render(*font, 24, "ABC", 0, 0xffffffff, 0xff000000, 10);
    const Rendered outlined = Render(*font, 24, "ABC", FontStyleOutline, 0xffffffff, 0xff000000, 10);
    const auto [plainFirst, plainLast] = plain.InkColumns();
    const auto [outlineFirst, outlineLast] = outlined.InkColumns();
    EXPECT_LE(outlineFirst, plainFirst - 1);
    EXPECT_GE(outlineLast, plainLast + 1);
    EXPECT_GT(outlined.InkTotal(), plain.InkTotal() * 3 / 2);

    // Size 24: a 2-pixel underline centred half a descent (8.67 rows) above the bottom, so row 4 is full.
    const Rendered underlined = Render(*font, 24, "ABC", FontStyleUnderline);
    for (int32_t column = 0; column < underlined.width; ++column)
        ASSERT_EQ(underlined.Alpha(column, 4), 255) << column;
    EXPECT_EQ(underlined.Alpha(underlined.width, 4), 0);
    EXPECT_EQ(plain.InkInRow(4), 0);
}

TEST(ShapeFontIOSTest, WideLinesRenderStripByStrip) {
    auto font = MakeFont(24, 0);
    const std::string text = "MMMMMMMMMMMMMMMM";  // 16 x 26.7 pixels: past the 256-pixel canvas
    const Rendered first = Render(*font, 24, text, 0, 0xffffffff, 0xff000000, 0);
    const Rendered second = Render(*font, 24, text, 0, 0xffffffff, 0xff000000, -kCanvasWidth);
    ASSERT_GT(first.width, kCanvasWidth);
    EXPECT_GT(second.InkTotal(), 0);
    EXPECT_LT(second.InkColumns().second, first.width - kCanvasWidth + 1);
}

// The font keeps its rasterised glyphs and clears only what the last line inked, so a line must come out
// exactly as a fresh font draws it, whatever the font drew before.
TEST(ShapeFontIOSTest, ALineLooksTheSameWhateverTheFontDrewBefore) {
    struct Drawn {
        int32_t size;
        std::string text;
        int32_t style;
        uint32_t textColor;
        uint32_t shadowColor;
        int32_t xOffset;
    };
    struct Case {
        std::vector<Drawn> before;
        Drawn line;
    };
    const uint32_t white = 0xffffffff;
    const uint32_t black = 0xff000000;
    const uint32_t red = 0xff3b3be1;
    const uint32_t green = 0xff31a931;
    const uint32_t blue = 0xffff4020;
    const Case cases[] = {
        {{{24, "MMMMMMMMMMMM", 0, white, black, 0}}, {14, "Wg 1.25", 0, white, black, 0}},
        {{{14, "100.45", 0, white, black, 0}}, {14, "100.50", FontStyleShadow, red, black, 0}},
        {{{14, "100.50", FontStyleShadow, red, black, 0}}, {14, "100.50", FontStyleShadow, green, black, 0}},
        // Back to a colour drawn before others: its canvas still holds that colour's last line.
        {{{24, "MMMMMMMM", FontStyleShadow, red, black, 0},
          {14, "-0.20", FontStyleShadow, green, black, 0},
          {14, "+0.35", FontStyleOutline, blue, white, 0}},
         {14, "99.5", FontStyleShadow, red, black, 0}},
        {{{18, "+0.35", FontStyleShadow, green, black, 0}}, {18, "+0.35", FontStyleOutline, white, red, 3}},
        {{{36, "股票 台積電", FontStyleBold, white, black, 0}},
         {12, "10:42:07", FontStyleUnderline, white, black, 0}},
        {{{24, "MMMMMMMMMMMMMMMM", 0, white, black, 0}},
         {24, "MMMMMMMMMMMMMMMM", 0, white, black, -kCanvasWidth}},
        {{{9, "tiny", FontStyleItalic, white, black, 0}},
         {48, "Ay", FontStyleBold | FontStyleItalic | FontStyleShadow, 0xff2040ff, green, -7}},
    };
    auto render = [](ShapeFontIOS& font, const Drawn& d) {
        return Render(font, d.size, d.text, d.style, d.textColor, d.shadowColor, d.xOffset);
    };
    auto used = MakeFont(14, 0);
    for (const Case& c : cases) {
        for (const Drawn& before : c.before)
            render(*used, before);
        const Rendered again = render(*used, c.line);
        auto fresh = MakeFont(c.line.size, c.line.style);
        const Rendered expected = render(*fresh, c.line);
        ASSERT_EQ(again.width, expected.width) << c.line.text;
        EXPECT_TRUE(again.pixels == expected.pixels) << c.before.back().text << " then " << c.line.text;
    }
}

TEST(ShapeFontIOSTest, FailuresDrawNothing) {
    std::unique_ptr<ShapeFontIOS> font(ShapeFontIOS::Create());
    int32_t width = 0;
    int32_t height = 0;
    // No canvas yet.
    EXPECT_TRUE(font->SetFont("", 12, 0));
    EXPECT_FALSE(font->PrepareLine("abc", width, height));
    EXPECT_FALSE(font->MeasureText("abc", width, height));
    EXPECT_FALSE(font->GetCanvasSize(width, height));
    EXPECT_FALSE(font->SetCanvasSize(0, 128));
    EXPECT_FALSE(font->SetCanvasSize(100000, 100000));

    // Both sides must change before the canvas is replaced.
    EXPECT_TRUE(font->SetCanvasSize(128, 128));
    EXPECT_TRUE(font->SetCanvasSize(256, 128));
    ASSERT_TRUE(font->GetCanvasSize(width, height));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);

    EXPECT_FALSE(font->PrepareLine("", width, height));
    EXPECT_FALSE(font->MeasureText("", width, height));
    EXPECT_FALSE(font->RenderLine(0));  // nothing prepared
    ASSERT_TRUE(font->PrepareLine("abc", width, height));
    EXPECT_FALSE(font->RenderLine(128));          // at or past the canvas's right edge
    EXPECT_FALSE(font->RenderLine(-width - 1));   // wholly left of it
    EXPECT_TRUE(font->RenderLine(-width + 1));
    font->ReleaseLine();
    EXPECT_FALSE(font->RenderLine(0));

    // Sizes that make no font.
    EXPECT_FALSE(font->SetFont("", 0, 0));
    EXPECT_FALSE(font->PrepareLine("abc", width, height));
    EXPECT_FALSE(font->SetFont("", 1000000, 0));
    EXPECT_TRUE(font->SetFont("", 12, 0));
    EXPECT_TRUE(font->PrepareLine("abc", width, height));
}

TEST(ShapeFontIOSTest, DrawnThroughTheDisplayTextStandsUpright) {
    OffscreenGL gl(200, 80);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.Init();
    display.SetSize(200, 80);
    display.SetViewport(nullptr);
    display.AddFont(ShapeFontIOS::Create());
    display.SetTextCache(256, 256, 100);
    ASSERT_TRUE(display.SetFont("Helvetica", 36, FontStyleBold));
    display.Clear(0xff000000);
    display.BeginDraw();
    display.SetTextColor(0xffffffff, 0xff000000);
    display.DrawText("T", 10, 5);
    display.DrawText("台", 100, 5);
    display.EndDraw();
    const std::vector<uint32_t> frame = gl.ReadPixels();
    auto inkInRow = [&](int32_t y, int32_t left, int32_t right) {
        int32_t count = 0;
        for (int32_t x = left; x < right; ++x)
            count += (frame[static_cast<size_t>(y) * 200 + x] & 0xff) > 127;
        return count;
    };
    // On screen the bar of the T is its topmost ink and its widest row.
    int32_t top = -1;
    int32_t widest = 0;
    for (int32_t y = 0; y < 80; ++y) {
        if (top < 0 && inkInRow(y, 0, 100) > 0)
            top = y;
        if (inkInRow(y, 0, 100) > inkInRow(widest, 0, 100))
            widest = y;
    }
    ASSERT_GE(top, 5);
    EXPECT_LE(widest, top + 4);
    EXPECT_GT(inkInRow(widest, 0, 100), 20);
    int32_t chinese = 0;
    for (int32_t y = 0; y < 80; ++y)
        chinese += inkInRow(y, 100, 200);
    EXPECT_GT(chinese, 100);
}
