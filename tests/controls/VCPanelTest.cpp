// Panels: background, bevel or outline, picture, children on top, and the panel properties.
#include "controls/VCPanel.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmap.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDisplay;

// The drawing tests place a 30 by 40 panel at (10, 20), draw it on a display that records calls
// instead of painting, and compare the record as lines of text. SetUp makes the fixture's display
// the current one before anything draws, and TearDown takes it away again while the display still
// exists. Draw runs a single control and flattens its calls, so an expected list fixes the order
// of the calls as well as their arguments. The last test draws nothing: it carries property texts
// from one panel to another through two tables.
class VCPanelTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentDisplay(&display); }
    void TearDown() override { SetCurrentDisplay(nullptr); }

    // The drawing calls of one Draw, one line each ("FillRect 10 20 30 40 #ff0000ff"), without clipping.
    std::vector<std::string> Draw(VisualComponent& control) {
        // Some tests draw the same panel repeatedly; without this, the calls of earlier draws
        // would stand in front of the new ones.
        display.ClearCalls();
        control.Draw();
        std::vector<std::string> lines;
        for (const auto& call : display.Calls()) {
            if (call.op == "SetClipRect")
                continue;
            std::string line = call.op;
            for (int32_t value : call.args)
                line += " " + std::to_string(value);
            char colour[16];
            // The digits run alpha, blue, green, red: opaque blue, VCColor(0, 0, 1, 1), reads
            // ffff0000. Zero padding keeps a fully transparent colour at eight digits, and the
            // text with its terminator takes 11 of the 16 bytes.
            std::snprintf(colour, sizeof(colour), " #%08x", call.color);
            lines.push_back(line + colour);
        }
        return lines;
    }

    // The right edge is 10 + 30 = 40 and the bottom 20 + 40 = 60, the numbers that line and
    // picture calls show where fills show width and height.
    static std::unique_ptr<VCPanel> MakePanel(VCColor color, int32_t bevel) {
        auto panel = std::make_unique<VCPanel>();
        panel->left = 10;
        panel->top = 20;
        panel->width = 30;
        panel->height = 40;
        panel->color = color;
        panel->bevelStyle = bevel;
        return panel;
    }

    RecordingDisplay display;
};

using Lines = std::vector<std::string>;

TEST_F(VCPanelTest, FlatBevelIsABlackOutlineAtEightTenthsOfTheAlpha) {
    auto panel = MakePanel(VCColor(1.0f, 0.0f, 0.0f, 0.5f), BEVEL_FLAT);
    // 0.8 x 0.5 = 0.4 -> 102 (0x66) alpha; the fill keeps the panel's own colour.
    EXPECT_EQ(Draw(*panel), (Lines{"FillRect 10 20 30 40 #7f0000ff", "DrawRect 10 20 30 40 #66000000"}));
}

TEST_F(VCPanelTest, TransparentPanelDrawsOnlyItsChildren) {
    // Alpha 0 comes with a raised bevel on purpose: the frame lines must vanish along with the
    // fill.
    auto panel = MakePanel(VCColor(1.0f, 1.0f, 1.0f, 0.0f), BEVEL_RAISED);
    auto child = MakePanel(VCColor(0.0f, 0.0f, 1.0f, 1.0f), BEVEL_NONE);
    // Moved by 2 so that the single expected fill can only be the child's.
    child->left = 12;
    panel->AddChild(std::move(child));
    EXPECT_EQ(Draw(*panel), (Lines{"FillRect 12 20 30 40 #ffff0000"}));
}

TEST_F(VCPanelTest, NoBevelStyleDrawsOnlyTheBackground) {
    auto panel = MakePanel(VCColor(0.0f, 1.0f, 0.0f, 1.0f), BEVEL_NONE);
    EXPECT_EQ(Draw(*panel), (Lines{"FillRect 10 20 30 40 #ff00ff00"}));
    panel->bevelStyle = 7;  // unknown styles draw no bevel either
    EXPECT_EQ(Draw(*panel), (Lines{"FillRect 10 20 30 40 #ff00ff00"}));
}

TEST_F(VCPanelTest, RaisedAndLoweredBevelsSwapLightAndDark) {
    auto raised = MakePanel(VCColor(0.5f, 0.5f, 0.5f, 1.0f), BEVEL_RAISED);
    const Lines raisedLines = Draw(*raised);
    auto lowered = MakePanel(VCColor(0.5f, 0.5f, 0.5f, 1.0f), BEVEL_LOWERED);
    const Lines loweredLines = Draw(*lowered);
    // ASSERT, because reading element 1 of a shorter list below would be out of range.
    ASSERT_EQ(raisedLines.size(), 9u);  // the fill and eight frame lines
    ASSERT_EQ(loweredLines.size(), 9u);
    // The first frame line (left edge, upwards) is light on a raised panel and dark on a lowered one.
    EXPECT_EQ(raisedLines[1], "DrawLine 10 60 10 20 #7fffffff");
    EXPECT_EQ(loweredLines[1], "DrawLine 10 60 10 20 #7f000000");
}

TEST_F(VCPanelTest, ChildrenAreDrawnAfterTheBevel) {
    auto panel = MakePanel(VCColor(1.0f, 0.0f, 0.0f, 1.0f), BEVEL_FLAT);
    auto child = MakePanel(VCColor(0.0f, 0.0f, 1.0f, 1.0f), BEVEL_NONE);
    panel->AddChild(std::move(child));
    // The child covers the same rectangle as the panel, so only colour and position in the list
    // tell the fills apart. The outline alpha is 0.8 x 1.0, or 204 (0xcc).
    EXPECT_EQ(Draw(*panel), (Lines{"FillRect 10 20 30 40 #ff0000ff", "DrawRect 10 20 30 40 #cc000000",
                                   "FillRect 10 20 30 40 #ffff0000"}));
}

TEST_F(VCPanelTest, BitPanelDrawsItsPictureEvenWhenTransparent) {
    VCBitmap bitmap;
    const uint8_t pixels[2 * 2 * 4] = {};
    ASSERT_TRUE(bitmap.SetPixels(pixels, 2, 2, 1, false));
    // Declared after the bitmap and so destroyed before it; the glyph holds only a plain pointer.
    VCBitPanel panel;
    panel.left = 10;
    panel.top = 20;
    panel.width = 30;
    panel.height = 40;
    panel.color = VCColor(0.0f, 0.0f, 0.0f, 0.0f);
    panel.bevelStyle = BEVEL_FLAT;
    panel.glyph.bitmap = &bitmap;
    // The first four numbers are the source rectangle, the next four the target's corners:
    // unstretched, 10 + 2 = 12 and 20 + 2 = 22. The flat outline is absent because the panel's
    // colour has alpha 0.
    EXPECT_EQ(Draw(panel), (Lines{"DrawSurfaceRect 0 0 2 2 10 20 12 22 #ffffffff"}));

    panel.glyph.stretch = true;  // over the whole panel
    EXPECT_EQ(Draw(panel), (Lines{"DrawSurfaceRect 0 0 2 2 10 20 40 60 #ffffffff"}));

    panel.glyph.bitmap = nullptr;  // nothing to draw, and no crash
    EXPECT_TRUE(Draw(panel).empty());
}

TEST_F(VCPanelTest, PropertiesFollowTheBaseAndRoundTrip) {
    VCBitPanel source;
    source.left = 3;
    source.color = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    source.bevelStyle = BEVEL_RAISED;
    source.glyph.flip = 2;
    source.glyph.rotation = 90.0f;
    // Built only after the fields are set, since the texts compared and copied below are read from
    // it.
    VCPropertyTable table(nullptr, &source, kClassBitPanel, "frame");

    std::vector<std::string> names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ClassType", "Name", "Left", "Top", "Width", "Height", "GroupId",
                                               "Enabled", "Visible", "Draggable", "Pickable", "ShowHint", "Hint",
                                               "Color", "BevelStyle", "Glyph"}));
    const VCProperty* bevel = table.GetProperty(table.FindProperty("BevelStyle"));
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->type, kPropertyChoice);
    EXPECT_EQ(bevel->text, "BEVEL_RAISED");
    EXPECT_EQ(table.GetProperty(table.FindProperty("Color"))->text, "ff0000ff");

    // The text forms parse back into another panel.
    VCBitPanel copy;
    VCPropertyTable edited(nullptr, &copy, kClassBitPanel, "copy");
    for (const char* name : {"Left", "Color", "BevelStyle", "Glyph"}) {
        VCProperty* property = edited.GetProperty(edited.FindProperty(name));
        ASSERT_NE(property, nullptr) << name;
        property->text = table.GetProperty(table.FindProperty(name))->text;
        // Parses the text into the property's typed value. The panel itself changes only in Apply,
        // so this has to run for each property first.
        property->FromText();
    }
    edited.Apply();
    EXPECT_EQ(copy.left, 3);
    EXPECT_EQ(copy.color, source.color);
    EXPECT_EQ(copy.bevelStyle, BEVEL_RAISED);
    EXPECT_EQ(copy.glyph.flip, 2);
    EXPECT_EQ(copy.glyph.rotation, 90.0f);
}

}  // namespace
