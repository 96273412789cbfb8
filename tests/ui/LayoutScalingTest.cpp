// Layout scaling: the design-proportion rectangles, the uniform scaling of controls and their size properties,
// the letterboxed scaling of an application screen with edge anchoring, and that no scaling compounds.
#include "ui/LayoutScaling.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCMemo.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "ui/CustomUI.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using screentest::ControlSpec;

// The order is left, top, width, height, unlike the design-area rectangles below, which hold right
// and bottom. The control must exist, as the pointer is used unchecked.
std::array<int32_t, 4> Placement(const VisualComponent* control) {
    return {control->left, control->top, control->width, control->height};
}

TEST(FitDesignAreaTest, WorkedExamples) {
    struct Case {
        int32_t width, height;
        bool fitWidth;
        std::array<int32_t, 4> fit;    // left, top, right, bottom
        std::array<int32_t, 4> cover;  // the same for CoverDesignArea
    };
    // The design is 1920 x 1024, a proportion of 1.875. At 1600 x 1000 the full width needs a
    // height of 853.3, so the margin is 73.3, cut to 73, and the bottom is 1000 - 73 = 927.
    // Covering takes the full height instead: a width of 1875 sticks out by 137.5 on each side,
    // cut to 137.
    const Case cases[] = {
        // Taller than the proportions: full width either way, centred vertically.
        {1600, 1000, false, {0, 73, 1600, 927}, {-137, 0, 1737, 1000}},
        {1600, 1000, true, {0, 73, 1600, 927}, {-137, 0, 1737, 1000}},
        // Wider: full height when not fitting the width; fitting the width pushes the top above the window.
        {2000, 1000, false, {62, 0, 1938, 1000}, {0, -33, 2000, 1033}},
        {2000, 1000, true, {0, -33, 2000, 1033}, {0, -33, 2000, 1033}},
        {1920, 1024, false, {0, 0, 1920, 1024}, {0, 0, 1920, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fitWidth ? " fit" : ""));
        const int32_t size[2] = {c.width, c.height};
        std::array<int32_t, 4> rect{};
        FitDesignArea(rect.data(), size, c.fitWidth);
        EXPECT_EQ(rect, c.fit);
        // The rectangle still holds the fitted result here, so this also shows that all four
        // values are overwritten.
        CoverDesignArea(rect.data(), size);
        EXPECT_EQ(rect, c.cover);
    }
}

TEST(FitDesignAreaTest, WithoutASizeUsesTheWindowAndTheDisplay) {
    screentest::ScreenFixture fixture;  // window 1000 x 800, display 800 x 600
    std::array<int32_t, 4> rect{};
    // With no size given the two functions measure different things. Fitting uses the window: 1000
    // / 1.875 = 533, leaving 133 above and below in 800. Covering uses the display: 600 x 1.875 =
    // 1125, which sticks out of 800 by 162 on each side.
    FitDesignArea(rect.data(), nullptr, false);
    EXPECT_EQ(rect, (std::array<int32_t, 4>{0, 133, 1000, 667}));
    CoverDesignArea(rect.data(), nullptr);
    EXPECT_EQ(rect, (std::array<int32_t, 4>{-162, 0, 962, 600}));

    VisualComponent background;
    // At 192 x 100 the background is slightly wider than the design proportions, so its height
    // decides the scale and its width runs past the area: 162 + 14 = 176 pixels left of the
    // display.
    background.width = 192;
    background.height = 100;
    FitComponentToDesignArea(&background);
    // Covers 1124 x 600: scale max(1124 / 192, 600 / 100) = 6 gives 1152 x 600, centred in the area.
    EXPECT_EQ(Placement(&background), (std::array<int32_t, 4>{-176, 0, 1152, 600}));
}

TEST(LetterboxDesignAreaTest, BarsAboveAndBelowOrBeside) {
    const DesignArea wide = LetterboxDesignArea(2400, 1000, false);
    EXPECT_EQ(wide.offsetX, 262);  // (2400 - 1875) / 2
    EXPECT_EQ(wide.offsetY, 0);
    // The width is what the two offsets leave over, 2400 - 2 x 262 = 1876, so the half pixel cut
    // from each offset ends up in the area and not in the bars.
    EXPECT_EQ(wide.width, 1876);
    EXPECT_EQ(wide.height, 1000);
    const DesignArea tall = LetterboxDesignArea(1920, 1200, true);
    EXPECT_EQ(tall.offsetX, 0);
    EXPECT_EQ(tall.offsetY, 88);
    EXPECT_EQ(tall.width, 1920);
    EXPECT_EQ(tall.height, 1024);
}

// A layout with one control of each kind that has size properties, loaded as controls and as a tree.
class ScaleLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        const std::string path = folder.File("scaled.xml");
        // The numbers after the name are the control's kind, left, top, width and height. The
        // panel has odd measures and a negative left so that halving it meets both directions of
        // rounding.
        ASSERT_TRUE(testsupport::WriteFileBytes(
            path, screentest::LayoutXml({
                      {"panel", 2, -5, 7, 101, 51, ""},
                      {"button", 0, 100, 40, 200, 60,
                       "<Caption>Go</Caption><FitCaptionPadding>10</FitCaptionPadding>"},
                      {"label", 10, 300, 40, 120, 24, "<FollowPadding>4</FollowPadding><FitCaptionPadding>0</FitCaptionPadding>"},
                      {"check", 4, 10, 100, 150, 30, "<CaptionPadding>8</CaptionPadding>"},
                      {"bar", 6, 500, 0, 20, 400,
                       "<Orientation>VERTICAL</Orientation><MinusButton.Width>20</MinusButton.Width>"
                       "<MinusButton.Height>16</MinusButton.Height><PlusButton.Width>20</PlusButton.Width>"
                       "<PlusButton.Height>16</PlusButton.Height><DragBar.Height>40</DragBar.Height>"},
                      {"list", 8, 600, 0, 300, 300,
                       "<ItemHeight>30</ItemHeight><ItemWidth>150</ItemWidth><HeaderHeight>32</HeaderHeight>"
                       "<TextPadding>6</TextPadding><ScrollType>SCROLL_VERTICAL</ScrollType>"
                       "<VScrollBar.Width>18</VScrollBar.Width>"},
                      {"memo", 9, 0, 500, 300, 200, "<LineHeight>21</LineHeight><AutoLineHeight>false</AutoLineHeight>"},
                      {"viewer", 17, 400, 500, 300, 200, "<ClientMargin>5</ClientMargin><LineSpacing>3</LineSpacing>"},
                  })));
        // The same file is loaded twice on purpose: scaling overwrites the controls, while the
        // tree keeps the design values from which each scaling starts.
        ASSERT_TRUE(controls.LoadXml(path));
        ASSERT_TRUE(tree.LoadFile(path.c_str()));
    }
    // This runs before the members are destroyed, so the display is no longer current when it goes
    // away.
    void TearDown() override { SetCurrentDisplay(nullptr); }

    // Gives null for an unknown name and also for a control of another class. The tests use the
    // result unchecked, so name and class must match the layout in SetUp.
    template <class Control = VisualComponent>
    Control* Get(const char* name) {
        VCPropertyTable* table = controls.FindObject(name);
        return table ? dynamic_cast<Control*>(table->GetComponent()) : nullptr;
    }

    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir folder;
    // Declared before the object list, which is built with its address. Members are destroyed in
    // reverse order, so the container also outlives the list.
    VCContainer container;
    VCObjectList controls{&container};
    DataNode tree;
};

TEST_F(ScaleLayoutTest, DoublingAndHalvingEveryMeasureWithHalvesRoundedAwayFromZero) {
    ScaleLayoutUniform(controls, tree, 3840.0f / 1920.0f);
    EXPECT_EQ(Placement(Get("panel")), (std::array<int32_t, 4>{-10, 14, 202, 102}));
    EXPECT_EQ(Get<VCButton>("button")->fitCaptionPadding, 20);
    EXPECT_EQ(Get<VCLabel>("label")->followPadding, 8);
    EXPECT_EQ(Get<VCLabel>("label")->fitCaptionPadding, 0);  // 0 stays unscaled
    EXPECT_EQ(Get<VCCheckBox>("check")->captionPadding, 16);
    auto* bar = Get<VCScrollBar>("bar");
    EXPECT_EQ(Placement(bar), (std::array<int32_t, 4>{1000, 0, 40, 800}));
    EXPECT_EQ(bar->minusButton->width, 40);
    EXPECT_EQ(bar->plusButton->height, 32);
    EXPECT_EQ(bar->dragBar->height, 80);
    EXPECT_EQ(bar->pageSize, 4);  // the step: a tenth of the scaled thickness
    auto* list = Get<VCListBox>("list");
    EXPECT_EQ(list->itemHeight, 60);
    EXPECT_EQ(list->itemWidth, 300);
    EXPECT_EQ(list->headerHeight, 64);
    EXPECT_EQ(list->textPadding, 12);
    EXPECT_EQ(list->verticalBar->width, 36);
    EXPECT_EQ(list->verticalBar->pageSize, 60);  // one item per step
    EXPECT_EQ(Get<VCHTMLViewer>("viewer")->clientMargin, 10);
    EXPECT_EQ(Get<VCHTMLViewer>("viewer")->lineSpacing, 6);

    // Halving works from the tree, not from the doubled controls. Starting from the present values
    // would bring the panel back to -5, 7, 101, 51 instead of half of that.
    ScaleLayoutUniform(controls, tree, 960.0f / 1920.0f);
    // -5 x 0.5 = -2.5 becomes -3; 7 x 0.5 = 3.5 becomes 4; sizes round half up.
    EXPECT_EQ(Placement(Get("panel")), (std::array<int32_t, 4>{-3, 4, 51, 26}));
    EXPECT_EQ(Get<VCButton>("button")->fitCaptionPadding, 5);
    EXPECT_EQ(Get<VCLabel>("label")->followPadding, 2);
    EXPECT_EQ(Get<VCListBox>("list")->itemHeight, 15);
}

TEST_F(ScaleLayoutTest, RepeatedScalingStartsFromTheDesignValues) {
    std::vector<std::array<int32_t, 4>> once;
    // A factor other than 1 makes compounding visible: the button's width of 200 becomes 140 each
    // time, while three compounded passes would shrink it to about 69.
    ScaleLayoutUniform(controls, tree, 0.7f);
    for (const char* name : {"panel", "button", "bar", "list"})
        once.push_back(Placement(Get(name)));
    const int32_t padding = Get<VCButton>("button")->fitCaptionPadding;
    ScaleLayoutUniform(controls, tree, 0.7f);
    ScaleLayoutUniform(controls, tree, 0.7f);
    std::vector<std::array<int32_t, 4>> thrice;
    for (const char* name : {"panel", "button", "bar", "list"})
        thrice.push_back(Placement(Get(name)));
    EXPECT_EQ(thrice, once);
    EXPECT_EQ(Get<VCButton>("button")->fitCaptionPadding, padding);

    // The same for the letterboxed scaling and the rectangles alone.
    const DesignArea area = LetterboxDesignArea(1280, 800, true);
    // The controls still carry the sizes of the uniform scaling here, which must not matter, since
    // this scaling reads the tree as well.
    ScaleLayoutToArea(controls, tree, area, true);
    const auto first = Placement(Get("memo"));
    ScaleLayoutToArea(controls, tree, area, true);
    EXPECT_EQ(Placement(Get("memo")), first);
    // Left and width take the first factor, top and height the second: 300 x 0.5 = 150, 500 x 2 =
    // 1000 and 200 x 2 = 400, the same after the second pass.
    ScaleLayoutRects(controls, tree, 0.5f, 2.0f);
    ScaleLayoutRects(controls, tree, 0.5f, 2.0f);
    EXPECT_EQ(Placement(Get("memo")), (std::array<int32_t, 4>{0, 1000, 150, 400}));
}

TEST_F(ScaleLayoutTest, ControlsWithoutADesignNodeOrKeyKeepTheirPlace) {
    // A control the tree does not name, and a tree whose node lacks keys.
    Get("panel")->left = 33;
    DataNode pruned = tree;
    DataNode* objects = pruned.FindChild("Objects");
    ASSERT_NE(objects, nullptr);
    // The nodes follow the order of the layout, so the first is the panel and the button becomes
    // the new front. The button's pointer is taken only after this, because erasing moves the
    // later nodes down.
    objects->children.erase(objects->children.begin());  // "panel" gone
    DataNode* button = &objects->children.front();
    DataNode* properties = button->FindChild("Property");
    ASSERT_NE(properties, nullptr);
    // Erasing returns the position of the next property, so the loop steps forward only when it
    // keeps one.
    for (auto it = properties->children.begin(); it != properties->children.end();)
        it = it->name == "Width" ? properties->children.erase(it) : it + 1;
    // A width of 77 is neither the design's 200 nor its double, so both a restored and a rescaled
    // value would show up.
    Get("button")->width = 77;
    ScaleLayoutUniform(controls, pruned, 2.0f);
    EXPECT_EQ(Get("panel")->left, 33);
    EXPECT_EQ(Get("panel")->width, 101);
    // Each measure is decided by its own key: the left still doubles from 100 although the width's
    // key is missing from the same node.
    EXPECT_EQ(Get("button")->left, 200);
    EXPECT_EQ(Get("button")->width, 77);  // no design value: not scaled from its present one either

    ScaleLayoutUniform(controls, DataNode(), 3.0f);  // an empty tree rescales nothing
    EXPECT_EQ(Get("button")->left, 200);
}

TEST_F(ScaleLayoutTest, LetterboxedScalingUsesSeparateFactorsAndIntegerSizeProperties) {
    // 1600 x 1000 fitted to the width: area 1600 x 853, offset 73 above and below.
    const DesignArea area = LetterboxDesignArea(1600, 1000, true);
    // The margin of 73.3 is cut to 73 on both sides, so the area is 1000 - 2 x 73 = 854 high. The
    // vertical factor, 854 / 1024, is therefore slightly larger than the horizontal 1600 / 1920.
    ASSERT_EQ(area.height, 854);
    ScaleLayoutToArea(controls, tree, area, true);
    // Left 600 x 1600 / 1920 = 500; top 0; width 300 x 0.8333 = 250; height 300 x 854 / 1024 = 250.2 -> 250.
    EXPECT_EQ(Placement(Get("list")), (std::array<int32_t, 4>{500, 0, 250, 250}));
    auto* list = Get<VCListBox>("list");
    EXPECT_EQ(list->itemHeight, 30 * 854 / 1024);  // vertical measure, integer arithmetic
    EXPECT_EQ(list->itemWidth, 150 * 1600 / 1920);
    EXPECT_EQ(list->verticalBar->width, 18 * 1600 / 1920);
    // The fraction is dropped, not rounded: 21 x 854 / 1024 is 17.5 and gives 17, where the
    // rounding used for the rectangles would give 18.
    EXPECT_EQ(Get<VCMemo>("memo")->lineHeight, 21 * 854 / 1024);
    EXPECT_EQ(Get<VCHTMLViewer>("viewer")->clientMargin, 5 * 1600 / 1920);
    EXPECT_EQ(Get<VCButton>("button")->fitCaptionPadding, 10 * 1600 / 1920);
    auto* bar = Get<VCScrollBar>("bar");
    EXPECT_EQ(bar->minusButton->height, 16 * 854 / 1024);

    // Without the scroll-bar case the bar keeps its buttons (FitLayoutToArea).
    bar->minusButton->height = 99;
    ScaleLayoutToArea(controls, tree, area, false);
    EXPECT_EQ(bar->minusButton->height, 99);
}

TEST_F(ScaleLayoutTest, EdgeAnchoringMovesControlsTowardTheWindowEdges) {
    // GroupId bits 0-1 vertical, 2-3 horizontal: 1 near edge, 2 far edge, 3 both.
    const DesignArea area{100, 88, 1920, 1024};
    // The area has exactly the design size, so both factors are 1 and a change in the rectangle
    // comes from the anchoring alone. With both edges the control moves by one offset and grows by
    // two: left -5 - 100 = -105, width 101 + 200 = 301.
    struct Case {
        int32_t groupId;
        std::array<int32_t, 4> rect;
    };
    const Case cases[] = {
        {0, {-5, 7, 101, 51}},
        {1, {-5, 7 - 88, 101, 51}},
        {2, {-5, 7 + 88, 101, 51}},
        {3, {-5, 7 - 88, 101, 51 + 176}},
        {1 << 2, {-105, 7, 101, 51}},
        {2 << 2, {95, 7, 101, 51}},
        {3 << 2, {-105, 7, 301, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupId);
        // The anchoring bits are read from the control, while the rectangle starts from the tree
        // each time, so one case leaves nothing behind for the next.
        Get("panel")->groupId = c.groupId;
        ScaleLayoutToArea(controls, tree, area, true);
        EXPECT_EQ(Placement(Get("panel")), c.rect);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The application screen's own scalings

class ScaledScreen : public CustomUI {
public:
    // The layout is given from outside, and New hands it on, so a copy of the screen opens with
    // the same controls.
    explicit ScaledScreen(std::string layout) : layout_(std::move(layout)) {}
    const char* GetClassName() const override { return "ScaledScreen"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ScaledScreen>(layout_); }
    std::string GetLayoutName() const override { return layout_; }

private:
    std::string layout_;
};

class CustomUIScalingTest : public testing::Test {
protected:
    // Builds a screen from the given controls and opens it hidden. A failed opening gives null, so
    // the tests check the result before using it.
    ScaledScreen* Open(const std::vector<ControlSpec>& specs) {
        auto* screen = new ScaledScreen(fixture.Layout("scaledscreen.xml", specs));
        if (!screen->Open(false))
            return nullptr;
        return screen;
    }

    screentest::ScreenFixture fixture;
};

TEST_F(CustomUIScalingTest, ATallWindowLetterboxesAndAnchoredControlsReachTheEdges) {
    fixture.manager->Resize(1920, 1200);
    ScaledScreen* screen = Open({{"BasePanel", 2, 0, 0, 1920, 1024, "<GroupId>0</GroupId>"},
                                 {"plain", 2, 100, 500, 200, 100, "<GroupId>0</GroupId>"},
                                 {"top", 2, 100, 500, 200, 100, "<GroupId>1</GroupId>"},
                                 {"bottom", 2, 100, 500, 200, 100, "<GroupId>2</GroupId>"}});
    ASSERT_NE(screen, nullptr);
    const VisualComponent* plain = screentest::Control(screen, "plain");
    EXPECT_EQ(plain->top, 588);  // 500 in the area, which starts 88 pixels down
    // The bars are 88 pixels high, (1200 - 1024) / 2. The bottom control moves down by one bar to
    // 676, and the top control moves up by one to 500, its design place measured from the window's
    // edge.
    EXPECT_EQ(screentest::Control(screen, "bottom")->top, plain->top + 88);
    EXPECT_EQ(screentest::Control(screen, "top")->top, plain->top - 88);
    int32_t x = 0, y = 0, w = 0, h = 0;
    screen->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 88);
    screen->GetSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1024);
    screen->GetAreaSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1024);

    // Another size and back: the same places, nothing compounds.
    fixture.manager->Resize(1280, 800);
    // The controls are scaled in place, so the pointer taken before the resize still serves: 200 x
    // 1280 / 1920 = 133.3 gives 133.
    EXPECT_EQ(plain->width, 133);
    fixture.manager->Resize(1920, 1200);
    EXPECT_EQ(plain->top, 588);
    EXPECT_EQ(plain->width, 200);
    EXPECT_EQ(screentest::Control(screen, "top")->top, 500);
}

TEST_F(CustomUIScalingTest, TheOverrideSizeReplacesTheWindowAndScaleLayoutUsesTheRequestedSize) {
    // Twice the design size, so the box doubles. The window's own 1000 x 800 would shrink it to
    // about half, which tells the two sources apart.
    SetAppOverrideSize(3840, 2048);
    fixture.manager->Resize(1000, 800);
    ScaledScreen* screen = Open({{"BasePanel", 2, 0, 0, 1920, 1024}, {"box", 2, 10, 20, 30, 40}});
    // The override holds for the whole application, so it is cleared before the assertion, which
    // could otherwise end the test with it still set.
    SetAppOverrideSize(0, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Placement(screentest::Control(screen, "box")), (std::array<int32_t, 4>{20, 40, 60, 80}));

    screen->RequestResize(300, 200);
    // The controls follow the size passed here, 960 / 1920 = 0.5 of the design and not of the
    // doubled places, while GetSize reports the 300 x 200 requested before. The two sizes are
    // independent of each other.
    screen->ScaleLayout(960, 512, 0, 0);
    EXPECT_EQ(Placement(screentest::Control(screen, "box")), (std::array<int32_t, 4>{5, 10, 15, 20}));
    int32_t w = 0, h = 0;
    screen->GetSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

}  // namespace
