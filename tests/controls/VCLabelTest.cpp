// Labels and bit labels drawn by the container on a recording display: line splitting, placement, wrapping,
// truncation, font scaling, auto size, lazy layout, the follower, properties and glyph strips.
#include "controls/VCLabel.h"

#include "controls/MetricDisplay.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using controltest::MetricDisplay;
using testsupport::DisplayCall;
using Texts = std::vector<std::string>;

class VCLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
    }
    void TearDown() override {
        // The labels go before the container they were added to, and both go before the current
        // display is cleared.
        labels.clear();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // A label owned by the fixture and joined to the container.
    template <class Label = VCLabel>
    Label* Make(const std::string& caption, int32_t left, int32_t top, int32_t width, int32_t height) {
        auto label = std::make_unique<Label>();
        label->caption = caption;
        label->left = left;
        label->top = top;
        label->width = width;
        label->height = height;
        // Taken before the move, which leaves the local pointer empty; the object itself lives
        // until TearDown clears the list.
        Label* raw = label.get();
        labels.push_back(std::move(label));
        container->Add(raw);
        return raw;
    }

    // One frame, with the log holding only that frame's calls.
    void Frame() {
        display.ClearCalls();
        display.textColors.clear();
        container->Draw();
    }

    // The drawn texts with their positions, "x,y text".
    Texts Drawn() const {
        Texts out;
        for (const DisplayCall& call : display.CallsNamed("DrawText"))
            out.push_back(std::to_string(call.args[0]) + "," + std::to_string(call.args[1]) + " " + call.text);
        return out;
    }

    // Width: half the font size per byte; height: two and a half times the size.
    void ScaledMetric() {
        // The width is widened to 64 bits before it is multiplied. Fractions are cut off: 8 bytes
        // at size 15 are 60 wide, and the height is 15 x 5 / 2 = 37.
        display.metric = [](const std::string& text, int32_t size, int64_t& w, int64_t& h) {
            w = static_cast<int64_t>(text.size()) * size / 2;
            h = int64_t{size} * 5 / 2;
        };
    }

    MetricDisplay display;  // 8 x 16 pixels per byte unless a metric is set
    std::unique_ptr<VCContainer> container;
    std::vector<std::unique_ptr<VisualComponent>> labels;
};

// Wrapping keeps the line feed at the end of the line it closes, so code that reads the lines of a
// wrapping label has to expect it there.
TEST_F(VCLabelTest, CarriageReturnsGoAndLineFeedsStayOnlyWhenWrapping) {
    VCLabel* plain = Make("A\r\nB", 0, 0, 200, 50);
    VCLabel* wrapped = Make("A\r\nB", 0, 100, 200, 50);
    wrapped->captionAutoWrap = true;
    Frame();
    EXPECT_EQ(plain->lines.lines, (Texts{"A", "B"}));
    EXPECT_EQ(wrapped->lines.lines, (Texts{"A\n", "B"}));
}

struct PlacementCase {
    const char* name;
    int32_t horizontal;
    int32_t vertical;
    Texts drawn;  // relative to the label at (200, 100)
};

class LabelPlacementTest : public VCLabelTest, public ::testing::WithParamInterface<PlacementCase> {};

// Padding counts from the edge the text is aligned to: right gives 100 - 2 - 16 = 82, and bottom
// gives 50 - 2 - 32 = 16 for the first line. Centring gives (100 - 16) / 2 = 42 across and (50 -
// 32) / 2 = 9 down, and the automatic vertical alignment matches the middle one.
TEST_P(LabelPlacementTest, LinesArePlacedByTheFontAlignments) {
    const PlacementCase& c = GetParam();
    VCLabel* label = Make("AB\nCD", 200, 100, 100, 50);
    label->fitCaptionPadding = 2;
    label->font.horizontalAlignment = c.horizontal;
    label->font.verticalAlignment = c.vertical;
    Frame();
    Texts relative;
    // The label stands away from the origin, so a position that left out its left or top would
    // show up negative here.
    for (const DisplayCall& call : display.CallsNamed("DrawText"))
        relative.push_back(std::to_string(call.args[0] - 200) + "," + std::to_string(call.args[1] - 100) + " " +
                           call.text);
    EXPECT_EQ(relative, c.drawn);
}

// 100 x 50 label, padding 2, two lines of 16 x 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPlacementTest,
    ::testing::Values(PlacementCase{"LeftAuto", kAlignLeft, kAlignAuto, {"2,9 AB", "2,25 CD"}},
                      PlacementCase{"LeftTop", kAlignLeft, kAlignTop, {"2,2 AB", "2,18 CD"}},
                      PlacementCase{"LeftBottom", kAlignLeft, kAlignBottom, {"2,16 AB", "2,32 CD"}},
                      PlacementCase{"LeftMiddle", kAlignLeft, kAlignMiddle, {"2,9 AB", "2,25 CD"}},
                      PlacementCase{"RightTop", kAlignRight, kAlignTop, {"82,2 AB", "82,18 CD"}},
                      PlacementCase{"CentreAuto", kAlignCenter, kAlignAuto, {"42,9 AB", "42,25 CD"}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// An empty list of drawn texts means that nothing may be output, not that an empty text is.
struct TruncateCase {
    const char* name;
    int32_t type;
    int32_t width;
    int32_t padding;
    std::string caption;
    Texts drawn;
};

class LabelTruncateTest : public VCLabelTest, public ::testing::WithParamInterface<TruncateCase> {};

TEST_P(LabelTruncateTest, LinesAreCutToTheWidth) {
    const TruncateCase& c = GetParam();
    VCLabel* label = Make(c.caption, 0, 0, c.width, 40);
    label->truncateType = c.type;
    label->fitCaptionPadding = c.padding;
    Frame();
    EXPECT_EQ(display.DrawnTexts(), c.drawn);
}

// The room is the width less the padding on both sides: 60 with padding 5 leaves 50, where six
// letters take 48 and a seventh would need 56. In the multibyte case each character takes 24
// pixels, so two fit and the third goes as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTruncateTest,
    ::testing::Values(
        // "..." takes 24 of the 50 pixels, leaving room for three letters.
        TruncateCase{"Ellipsis", VCLabel::TRUNCATE_ELLIPSIS, 50, 0, "ABCDEFGHIJ", {"ABC..."}},
        TruncateCase{"Blank", VCLabel::TRUNCATE_BLANK, 50, 0, "ABCDEFGHIJ", {"ABCDEF"}},
        TruncateCase{"BlankWithPadding", VCLabel::TRUNCATE_BLANK, 60, 5, "ABCDEFGHIJ", {"ABCDEF"}},
        TruncateCase{"EllipsisAloneWhenNothingFits", VCLabel::TRUNCATE_ELLIPSIS, 30, 0, "ABCDEFGHIJ", {"..."}},
        TruncateCase{"BlankEmptyWhenNothingFits", VCLabel::TRUNCATE_BLANK, 6, 0, "ABCDEFGHIJ", {}},
        TruncateCase{"FittingLineUnchanged", VCLabel::TRUNCATE_ELLIPSIS, 50, 0, "ABC", {"ABC"}},
        TruncateCase{"EachLineOnItsOwn", VCLabel::TRUNCATE_BLANK, 40, 0, "ABCDEFGH\nAB", {"ABCDE", "AB"}},
        TruncateCase{"WholeCharactersOnly", VCLabel::TRUNCATE_BLANK, 50, 0,
                     "\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89", {"\xe4\xb8\x80\xe4\xba\x8c"}},
        TruncateCase{"NoneKeepsTheLine", VCLabel::TRUNCATE_NONE, 10, 0, "ABCDEFGHIJ", {"ABCDEFGHIJ"}}),
    [](const ::testing::TestParamInfo<TruncateCase>& info) { return info.param.name; });

// One padding leaves 40 pixels, exactly the five bytes of "AAAA "; two would leave 30, too few
// even for the four letters. The blank at a break stays with the line before it, and wrapping
// without auto size leaves the label's width alone.
TEST_F(VCLabelTest, WrappingUsesTheWidthLessOnePadding) {
    VCLabel* label = Make("AAAA BBBB CCCC", 0, 0, 50, 100);
    label->captionAutoWrap = true;
    label->fitCaptionPadding = 10;
    Frame();
    EXPECT_EQ(display.DrawnTexts(), (Texts{"AAAA ", "BBBB ", "CCCC"}));
    EXPECT_EQ(label->width, 50);
}

struct ScaleCase {
    const char* name;
    int32_t width;
    int32_t size;
    int32_t lineHeight;
};

class LabelScaleTest : public VCLabelTest, public ::testing::WithParamInterface<ScaleCase> {};

// A one-line caption of 8 bytes at size 24 measures 96 x 60; the label is 50 high with padding 5, so the
// height scaling gives (int)(40 x 24 / 60 + 0.5) = 16, and the width may lower it further.
TEST_P(LabelScaleTest, FontShrinksUntilTheLineFits) {
    const ScaleCase& c = GetParam();
    ScaledMetric();
    VCLabel* label = Make("ABCDEFGH", 0, 0, c.width, 50);
    label->font.size = 24;
    label->captionAutoScale = true;
    label->fitCaptionPadding = 5;
    Frame();
    EXPECT_EQ(label->currentFontSize, c.size);
    // The line height belongs to the reduced size, not to 24: size 16 gives 40, 15 gives 37 and 7
    // gives 17, with the halves dropped.
    EXPECT_EQ(label->lineHeight, c.lineHeight);
    ASSERT_EQ(display.CallsNamed("DrawText").size(), 1u);
    EXPECT_EQ(display.FontSize(), c.size);  // drawn at the reduced size
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelScaleTest,
                         ::testing::Values(ScaleCase{"HeightOnly", 110, 16, 40},   // 64 wide fits 100
                                           ScaleCase{"OneStepNarrower", 70, 15, 37},  // 64 > 60, 60 fits
                                           ScaleCase{"ManySteps", 40, 7, 17}),       // 28 fits 30, 32 does not
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// A height of 10 fits the 40 available at any size, so the width has to bring the size down. Going
// one step at a time from 2000000000 would take about as many measurements; the bound of 200 for
// the frame leaves room only for a search with larger steps.
TEST_F(VCLabelTest, AHugeFontSizeScalesDownWithoutStepByStepMeasuring) {
    display.metric = [](const std::string& text, int32_t size, int64_t& w, int64_t& h) {
        w = static_cast<int64_t>(text.size()) * size / 2;
        h = 10;
    };
    VCLabel* label = Make("AB", 0, 0, 110, 50);
    label->font.size = 2000000000;
    label->captionAutoScale = true;
    label->fitCaptionPadding = 5;
    Frame();
    EXPECT_EQ(label->currentFontSize, 100);  // two bytes at size 100 are exactly the 100 pixels available
    EXPECT_LT(display.measures, 200u);
}

TEST_F(VCLabelTest, ScalingWithoutLinesOrLineHeightDividesByNothing) {
    // The height scaling divides by the measured line height, which is 0 here. The padding also
    // turns the label heights of 4 and 0 into rooms of -6 and -10. Neither may lead to a zero or
    // negative size, so the size asked for is kept.
    display.metric = [](const std::string&, int32_t, int64_t& w, int64_t& h) {
        w = 0;
        h = 0;
    };
    VCLabel* empty = Make("", 0, 0, 10, 4);
    VCLabel* flat = Make("AB", 0, 20, 10, 0);
    for (VCLabel* label : {empty, flat}) {
        label->font.size = 24;
        label->captionAutoScale = true;
        label->fitCaptionPadding = 5;  // the available height is negative
    }
    Frame();
    EXPECT_EQ(empty->currentFontSize, 24);
    EXPECT_EQ(flat->currentFontSize, 24);
}

// Ten bytes are 80 pixels, plus 3 on each side, 86; two lines of 16 plus 6 are 38. The text sets
// the size, so the starting 5 x 5 neither cuts the lines nor shows in the result.
TEST_F(VCLabelTest, AutoSizeTakesTheWidestLineAndAllHeightsPlusPadding) {
    VCLabel* label = Make("ABCDEFGHIJ\nABCDEF", 0, 0, 5, 5);
    label->autoSize = true;
    label->fitCaptionPadding = 3;
    label->truncateType = VCLabel::TRUNCATE_ELLIPSIS;  // not applied with auto size
    Frame();
    EXPECT_EQ(label->width, 86);
    EXPECT_EQ(label->height, 38);
    EXPECT_EQ(display.DrawnTexts(), (Texts{"ABCDEFGHIJ", "ABCDEF"}));
}

TEST_F(VCLabelTest, LayoutRunsOnlyAfterACaptionFontOrSizeChange) {
    VCLabel* label = Make("ABC", 0, 0, 100, 20);
    label->truncateType = VCLabel::TRUNCATE_BLANK;
    // The measurements an update makes (drawing measures each line it outputs, so it is left out).
    auto measuredByUpdate = [&] {
        const uint64_t before = display.measures;
        label->Update();
        return display.measures - before;
    };
    // The first frame does the pending layout, so the update after it has nothing left to measure.
    Frame();
    EXPECT_EQ(measuredByUpdate(), 0u);

    label->caption = "ABCDEFGHIJKLMNOP";
    EXPECT_GT(measuredByUpdate(), 0u);
    EXPECT_EQ(measuredByUpdate(), 0u);
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Texts{"ABCDEFGHIJKL"});

    // A new width alone is picked up only after a resize asks for a layout.
    label->width = 40;
    // A changed width is not noticed by itself, so the lines cut for 100 pixels, 12 letters, stay
    // in use. Code that writes the width directly has to call OnResize, after which 40 pixels hold
    // five letters.
    EXPECT_EQ(measuredByUpdate(), 0u);
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Texts{"ABCDEFGHIJKL"});
    label->OnResize();
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Texts{"ABCDE"});

    // Size and name each ask for a layout of their own. Both new values have to differ from what
    // the font held before, or nothing would be measured.
    label->font.size = 14;
    EXPECT_GT(measuredByUpdate(), 0u);
    label->font.name = "Other";
    EXPECT_GT(measuredByUpdate(), 0u);
    EXPECT_EQ(measuredByUpdate(), 0u);
}

TEST_F(VCLabelTest, AnEmptyCaptionDrawsNothing) {
    VCLabel* label = Make("", 0, 0, 100, 20);
    Frame();
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
    EXPECT_TRUE(label->lines.lines.empty());
    label->caption = "AB";
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Texts{"AB"});
    // Clearing the caption has to throw away the line kept for "AB"; otherwise the old text would
    // go on being drawn.
    label->caption.clear();
    Frame();
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
    EXPECT_TRUE(label->lines.lines.empty());  // the frame's update laid the empty caption out
}

// ---------------------------------------------------------------------------------------------------------
// Properties and the follower

TEST_F(VCLabelTest, PropertiesFollowTheBaseInTheirOrderAndReadBack) {
    VCLabel label;
    label.caption = "Price";
    label.font.name = "Mono";
    label.font.size = 20;
    label.autoSize = true;
    label.captionAutoWrap = true;
    label.captionAutoScale = true;
    label.fitCaptionPadding = 4;
    label.followLabelName = "unit";
    label.followPadding = 6;
    label.truncateType = VCLabel::TRUNCATE_ELLIPSIS;
    VCPropertyTable table(nullptr, &label, kClassLabel, "price");
    // The order is part of the check: property 13 has to be "Caption", and the others follow as
    // listed. A property inserted among them moves those after it.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"Caption", kPropertyText},          {"Font", kPropertyFont},
        {"AutoSize", kPropertyFlag},         {"CaptionAutoWrap", kPropertyFlag},
        {"CaptionAutoScale", kPropertyFlag}, {"FitCaptionPadding", kPropertyInteger},
        {"FollowLabelName", kPropertyText},  {"FollowPadding", kPropertyInteger},
        {"TruncateType", kPropertyChoice}};
    ASSERT_EQ(table.GetPropertyCount(), 2 + 11 + 9);
    for (size_t i = 0; i < expected.size(); ++i) {
        const VCProperty* property = table.GetProperty(static_cast<int32_t>(2 + 11 + i));
        EXPECT_EQ(property->name, expected[i].first);
        EXPECT_EQ(property->type, expected[i].second) << expected[i].first;
    }
    // The table holds a choice as the name of its value; loading turns that name back into the
    // number, which the copy is checked for below.
    EXPECT_EQ(table.GetProperty(table.FindProperty("TruncateType"))->text, "TRUNCATE_ELLIPSIS");

    VCLabel copy;
    copy.LoadProperties(table, "");
    EXPECT_EQ(copy.caption, "Price");
    EXPECT_EQ(copy.font, label.font);
    EXPECT_TRUE(copy.autoSize && copy.captionAutoWrap && copy.captionAutoScale);
    EXPECT_EQ(copy.fitCaptionPadding, 4);
    EXPECT_EQ(copy.followLabelName, "unit");
    EXPECT_EQ(copy.followPadding, 6);
    EXPECT_EQ(copy.truncateType, VCLabel::TRUNCATE_ELLIPSIS);
    // Loading replaces the caption and the font without laying them out, so the label has to be
    // marked for a layout before its lines are of use.
    EXPECT_TRUE(copy.needsLayout);
    EXPECT_EQ(copy.owner, nullptr);  // a table that does not own the label is not remembered
}

class VCLabelFollowerTest : public VCLabelTest {
protected:
    // A layout object owning `control`, loaded from its own table, as a layout file makes it.
    template <class Control>
    Control* Add(std::unique_ptr<Control> control, int32_t type, const std::string& name) {
        Control* raw = control.get();
        // Ownership passes from the argument to the table and from there to the list, so the
        // returned pointer is good for as long as the list keeps the object.
        VCPropertyTable* table = list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(control), type, name));
        table->Apply();
        return raw;
    }
    std::unique_ptr<VCLabel> NewLabel(const std::string& caption, int32_t left, int32_t top) {
        auto label = std::make_unique<VCLabel>();
        label->caption = caption;
        label->left = left;
        label->top = top;
        label->autoSize = true;
        return label;
    }

    // Destroyed after TearDown has run, so the controls it owns go when no display is current.
    // They are not added to the container, which is why the tests call Update themselves instead
    // of drawing a frame.
    VCObjectList list{nullptr};
};

TEST_F(VCLabelFollowerTest, TheFollowerIsPlacedRightOfTheLabelAndCentred) {
    auto source = NewLabel("ABCDE", 10, 20);
    source->followLabelName = "unit";
    source->followPadding = 4;
    VCLabel* label = Add(std::move(source), kClassLabel, "price");
    auto box = std::make_unique<VCPanel>();
    box->width = 30;
    box->height = 10;
    VCPanel* follower = Add(std::move(box), kClassPanel, "unit");
    auto second = std::make_unique<VCPanel>();
    VCPanel* later = Add(std::move(second), kClassPanel, "unit");

    // Updating the label alone also places the follower: its left is 10 + 40 + 4 = 54 and its top
    // 20 + 3 = 23, which puts both on one middle line.
    label->Update();
    EXPECT_EQ(label->width, 40);
    EXPECT_EQ(label->height, 16);
    EXPECT_EQ(follower->left, 10 + 40 + 4);
    EXPECT_EQ(follower->top, 20 + (16 - 10) / 2);
    EXPECT_EQ(follower->width, 30);  // only labels are resized
    EXPECT_EQ(later->left, 0);       // the first object of that name follows
}

TEST_F(VCLabelFollowerTest, AFollowingLabelIsSizedFirst) {
    auto source = NewLabel("AB", 0, 0);
    source->followLabelName = "unit";
    VCLabel* label = Add(std::move(source), kClassLabel, "price");
    VCLabel* unit = Add(NewLabel("UNIT\nX", 0, 0), kClassLabel, "unit");
    unit->Update();  // lays its two lines out: 32 x 32
    // This size no longer matches the two lines, and updating the label has to restore it before
    // placing the follower: centred with a height of 1, the top would be (16 - 1) / 2 = 7 instead
    // of -8. The 1 in the expected left is the default follow padding.
    unit->width = 1;
    unit->height = 1;
    label->Update();
    EXPECT_EQ(unit->width, 32);
    EXPECT_EQ(unit->height, 32);
    EXPECT_EQ(unit->left, 16 + 1);
    EXPECT_EQ(unit->top, (16 - 32) / 2);
}

// Following itself would put the label at 5 + 16 + 1 = 22 and push it further right with each
// update. The left is the telling check, since centring on its own height would leave the top at 5
// anyway.
TEST_F(VCLabelFollowerTest, ALabelDoesNotFollowItself) {
    auto source = NewLabel("AB", 5, 5);
    source->followLabelName = "self";
    VCLabel* label = Add(std::move(source), kClassLabel, "self");
    label->Update();
    EXPECT_EQ(label->left, 5);
    EXPECT_EQ(label->top, 5);
}

// ---------------------------------------------------------------------------------------------------------
// Bit labels

class VCBitLabelTest : public VCLabelTest {
protected:
    // A strip of twelve 10 x 10 cells: "0123456789.-".
    VCBitmap* Strip() {
        // Three bytes a pixel, with one value throughout: the tests look at the rectangles drawn,
        // not at colours.
        std::vector<uint8_t> pixels(120 * 10 * 3, 0x40);
        // ASSERT_TRUE cannot be used in a function that returns a value.
        EXPECT_TRUE(strip.SetPixels(pixels.data(), 120, 10, 0, false));
        return &strip;
    }

    VCBitmap strip;
};

// The position of a byte in indexText picks its cell: '1' is at 1 and its cell starts at 10, '.'
// is at 10 and its cell starts at 100. '%' is not listed, so five bytes give four draws.
TEST_F(VCBitLabelTest, EachKnownByteDrawsItsCellAndUnknownBytesLeaveAGap) {
    VCBitLabel* label = Make<VCBitLabel>("12.5%", 200, 100, 80, 10);
    label->indexText = "0123456789.-";
    label->glyph.bitmap = Strip();
    Frame();
    const std::vector<DisplayCall> cells = display.CallsNamed("DrawSurfaceRect");
    ASSERT_EQ(cells.size(), 4u);
    const int32_t sourceLefts[] = {10, 20, 100, 50};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].args[0], sourceLefts[i]) << i;      // the cell of the byte
        EXPECT_EQ(cells[i].args[4], 200 + 10 * static_cast<int32_t>(i)) << i;  // one step apart
        EXPECT_EQ(cells[i].args[5], 100);
        EXPECT_EQ(cells[i].args[6] - cells[i].args[4], 10);  // natural cell width
    }
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
}

// The padding is taken off the step and not off the cell, so neighbours overlap by 2 pixels. The
// last cell keeps its full 10, which makes the row 8 + 10 = 18.
TEST_F(VCBitLabelTest, RowIsPlacedByAlignAndOverlappedByThePadding) {
    VCBitLabel* label = Make<VCBitLabel>("11", 0, 0, 100, 10);
    label->indexText = "0123456789.-";
    label->glyph.bitmap = Strip();
    label->align = VCBitLabel::DA_CENTER;
    label->indexTextPadding = 2.0f;  // step 8, row 18 wide
    Frame();
    const std::vector<DisplayCall> cells = display.CallsNamed("DrawSurfaceRect");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].args[4], 41);  // (100 - 18) / 2
    EXPECT_EQ(cells[1].args[4], 49);
}

// Each byte counts for a twelfth of the strip, 12 being the length of indexText: four bytes are 40
// wide, at the strip's height of 10. The label writes to the two flags itself, so the values set
// by the caller are gone after the frame.
TEST_F(VCBitLabelTest, AutoSizeFollowsTheStripAndSwitchesWrapAndScaleOff) {
    VCBitLabel* label = Make<VCBitLabel>("12.5", 0, 0, 1, 1);
    label->indexText = "0123456789.-";
    label->glyph.bitmap = Strip();
    label->autoSize = true;
    label->captionAutoWrap = true;
    label->captionAutoScale = true;
    Frame();
    EXPECT_EQ(label->width, 120 * 4 / 12);
    EXPECT_EQ(label->height, 10);
    EXPECT_FALSE(label->captionAutoWrap);
    EXPECT_FALSE(label->captionAutoScale);

    // The uw of 0.5 halves the strip's 120 pixels to a width of 60. A vertical row shares the
    // strip's height among the 12 index bytes, so three bytes take 30 / 12 = 2, with the fraction
    // dropped.
    VCBitLabel* vertical = Make<VCBitLabel>("123", 0, 50, 1, 1);
    vertical->indexText = "0123456789.-";
    vertical->glyph.bitmap = Strip();
    vertical->glyph.uw = 0.5f;
    vertical->orientation = VCBitLabel::VERTICAL;
    vertical->autoSize = true;
    Frame();
    EXPECT_EQ(vertical->width, 60);
    EXPECT_EQ(vertical->height, 3 * 10 / 12);
}

// Setting indexText is not enough to leave text drawing; the bitmap decides. The caption is
// measured as text, 4 x 8 = 32, and the wrap flag, which the strip case switches off, stays on.
TEST_F(VCBitLabelTest, WithoutAStripBitmapItIsAPlainLabel) {
    VCBitLabel* label = Make<VCBitLabel>("12.5", 0, 0, 10, 10);
    label->indexText = "0123456789.-";
    label->autoSize = true;
    label->captionAutoWrap = true;
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Texts{"12.5"});
    EXPECT_EQ(label->width, 32);
    EXPECT_TRUE(label->captionAutoWrap);
}

}  // namespace
