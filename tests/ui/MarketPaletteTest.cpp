/*
 * Checks the colour palette in two ways. Each colour's float, byte, packed and HTML forms have to
 * agree with one another, and the sign of a number has to select the expected HTML colour.
 */
#include "ui/MarketPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Every form of a colour is the same colour: its floats pack back to its bytes and its HTML text spells them.
TEST(MarketPaletteTest, EveryFormOfAColourIsTheSameColour) {
    for (const palette::Colour& c : {palette::kRise, palette::kFall, palette::kFlat, palette::kVolume, palette::kRise.WithAlpha(128)}) {
        SCOPED_TRACE(c.html);
        const uint32_t packed = PackColor(c.Vc());
        EXPECT_EQ(packed & 0xff, c.r);
        EXPECT_EQ((packed >> 8) & 0xff, c.g);
        EXPECT_EQ((packed >> 16) & 0xff, c.b);
        EXPECT_EQ(packed >> 24, c.a);
        // Holds exactly seven characters and the terminating zero, as in "#e13b3b".
        char html[8];
        std::snprintf(html, sizeof html, "#%02x%02x%02x", c.r, c.g, c.b);
        EXPECT_EQ(std::string(c.html), html);
        const ColorValue value = c.Value();
        EXPECT_EQ(value.green, c.rgba[1]);
        // Red sits in the lowest byte, so a colour spelled #e13b3b gives 0x3b3be1.
        EXPECT_EQ(c.Bgr(), packed & 0xffffffu);
    }
}

TEST(MarketPaletteTest, TheSignOfAChangePicksItsColour) {
    struct Case {
        double value;
        const char* html;
    } cases[] = {
        {0.01, "#e13b3b"},
        {-0.01, "#31a931"},
        {0.0, "#ffffff"},
        {-0.0, "#ffffff"},
        {std::numeric_limits<double>::quiet_NaN(), "#ffffff"},
        {std::numeric_limits<double>::infinity(), "#e13b3b"},
    };
    // Neither zero has a sign to a comparison, and NaN is neither above nor below 0, so all three
    // stay white.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(palette::SignHtml(c.value), c.html);
        EXPECT_EQ(palette::SignColour(c.value).html, palette::SignHtml(c.value));
    }
}

}  // namespace
