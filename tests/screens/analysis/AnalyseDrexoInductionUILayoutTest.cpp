// The Drexo induction panel's layout at the frame's three window sizes and its input: the function strip,
// the modes, the log kinds and strategies, the multi-period choices, full screen and the display switches.
#include "screens/analysis/AnalyseDrexoInductionUIChartFixture.h"

#include <string>

#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "support/TestSupport.h"
#include "ui/ScrollController.h"

namespace analysedrexoinductionuilayouttest {
using namespace inductioncharttest;

namespace {

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

class InductionLayoutTest : public ChartFixture {
protected:
    // The frame's panel rectangle for a window size, as the page frame scales it.
    void ResizeWindow(int32_t width, int32_t height) {
        manager->Resize(width, height);
        const double scale = static_cast<double>(width) / 1920.0;
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             height - static_cast<int32_t>(160 * scale) - static_cast<int32_t>(64 * scale));
    }
    void Tap(VisualComponent* control, int32_t x) {
        VCEventArgs args;
        args.x = x;
        args.y = 4;
        panel->OnFuncStripPointerDown(control, args);
        panel->OnFuncStripPointerUp(control, args);
    }
};

}  // namespace

// At every window size the chart column, the bands, the right column and the three multi-period panels fill
// the panel's height without overlapping, and the strip's entries follow each other a half margin apart.
TEST_F(InductionLayoutTest, LayoutFillsThePanelAtEachSize) {
    const struct { int32_t width, height; } sizes[] = {{1280, 720}, {1600, 900}, {1920, 1010}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ResizeWindow(size.width, size.height);
        ChartProbe& p = *panel;
        const int32_t bottom = Bottom(p.bgPanel_);
        EXPECT_EQ(Bottom(kit::Find(&p, "FilterPanel")), bottom);
        EXPECT_EQ(Bottom(p.bottomPanel_), kit::Find(&p, "FilterPanel")->top);
        EXPECT_EQ(Bottom(p.itemListPanel_), bottom);
        EXPECT_EQ(Bottom(p.multiChartPanel_), bottom);
        // The candles and the panes share the column: the pane height is the chart's plus the date row.
        VisualComponent* separator = kit::Find(&p, "SeperatePanel");
        EXPECT_EQ(p.volumePanel_->top, Bottom(separator));
        EXPECT_EQ(p.volumePanel_->height, p.chartPanel_->height + kit::Find(&p, "XPanel")->height);
        EXPECT_LE(Bottom(p.volumePanel_), p.bottomPanel_->top);
        EXPECT_GT(p.chartPanel_->height, 100);
        EXPECT_EQ(p.fullButton_->top, separator->top - p.fullButton_->height);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(Bottom(p.selectMainButtons_[k]), Bottom(p.mainPanels_[k]));
            EXPECT_LE(Bottom(p.mainPanels_[k]), kit::Find(&p, "SelectSubButton" + std::to_string(k))->top);
            EXPECT_LE(Bottom(p.subPanels_[k]), p.multiScrollBars_[k]->top);
            if (k < 2)
                EXPECT_LE(Bottom(p.multiScrollBars_[k]), p.selectMainButtons_[k + 1]->top);
            EXPECT_GT(p.mainPanels_[k]->height, p.subPanels_[k]->height);
        }
        EXPECT_LE(Bottom(p.multiScrollBars_[2]), bottom);
        const int32_t gap = (p.funcButtons_[0]->left - p.bgPanel_->left) / 2;
        int32_t x = 0;
        for (const kit::Entry& entry : p.funcStrip_) {
            EXPECT_EQ(entry.x, x);
            EXPECT_EQ(entry.width, entry.control->width);
            EXPECT_FALSE(entry.control->visible);
            x += entry.width + gap;
        }
        EXPECT_EQ(p.scrollBar2_->max, std::max(0, x - p.bottomPanel_->width));
        EXPECT_FALSE(p.leftButton_->visible);
        EXPECT_FALSE(p.rightButton_->visible);
    }
}

// A tap on an entry of the strip picks its function for the lower pane; a tap at an entry's left edge, or
// after a drag, picks nothing. The paging buttons show only where the strip can still move.
TEST_F(InductionLayoutTest, FunctionStripTapsDragsAndPaging) {
    ChartProbe& p = *panel;
    const kit::Entry& fifth = p.funcStrip_[4];  // FuncButton5
    p.scrollBar2_->position = 0;
    Tap(p.bottomPanel_, fifth.x + fifth.width / 2);
    EXPECT_EQ(p.secondFunc_, 5);
    EXPECT_TRUE(p.funcButtons_[5]->down);
    Tap(p.bottomPanel_, p.funcStrip_[2].x);  // exactly the left edge of FuncButton3
    EXPECT_EQ(p.secondFunc_, 5);
    VCEventArgs args;
    args.x = p.funcStrip_[1].x + 4;
    panel->OnFuncStripPointerDown(p.bottomPanel_, args);
    args.x += 40;
    panel->OnFuncStripPointerMove(p.bottomPanel_, args);
    panel->OnFuncStripPointerUp(p.bottomPanel_, args);
    EXPECT_EQ(p.secondFunc_, 5) << "a drag picks nothing";
    p.scrollBar2_->position = 0;

    // Function 3 alone shows its value choice.
    Tap(p.bottomPanel_, p.funcStrip_[2].x + 4);
    EXPECT_EQ(p.secondFunc_, 3);
    EXPECT_TRUE(p.checkBoxes_[0]->visible);
    Tap(p.bottomPanel_, fifth.x + 4);
    EXPECT_FALSE(p.checkBoxes_[0]->visible);

    ASSERT_GT(p.scrollBar2_->max, 0) << "the layout's strip is wider than its panel";
    const struct {
        int32_t position;
        bool left, right;
    } paging[] = {{0, false, true}, {1, true, true}, {p.scrollBar2_->max, true, false}};
    for (const auto& c : paging) {
        p.scrollBar2_->position = c.position;
        panel->UpdatePagingButtons();
        EXPECT_EQ(p.leftButton_->visible, c.left) << c.position;
        EXPECT_EQ(p.rightButton_->visible, c.right) << c.position;
    }
    panel->OnRightButton(p.rightButton_, {});
    EXPECT_EQ(p.scrollBar2_->position, p.scrollBar2_->max);
    panel->OnLeftButton(p.leftButton_, {});
    EXPECT_EQ(p.scrollBar2_->position, 0);
}

// Daily mode shows the trigger list and its log buttons, minute mode the multi-period panels; the log kinds
// move the list under the strategy button, whose list the text table fills.
TEST_F(InductionLayoutTest, ModesAndLogKinds) {
    ChartProbe& p = *panel;
    panel->SelectFilter(p.filterButtons_[1], {});
    EXPECT_EQ(p.filterIndex_, 1);
    EXPECT_TRUE(p.filterButtons_[1]->down);
    EXPECT_FALSE(p.filterButtons_[0]->down);
    EXPECT_TRUE(p.multiChartPanel_->visible);
    EXPECT_TRUE(p.mainPanels_[2]->visible);
    EXPECT_FALSE(p.itemListPanel_->visible);
    EXPECT_FALSE(p.logButtons_[0]->visible);

    panel->SelectFilter(p.filterButtons_[0], {});
    EXPECT_FALSE(p.multiChartPanel_->visible);
    EXPECT_FALSE(p.mainPanels_[0]->visible);
    EXPECT_TRUE(p.itemListPanel_->visible);
    EXPECT_TRUE(p.logButtons_[2]->visible);
    EXPECT_FALSE(p.strategyButton_->visible);
    EXPECT_EQ(p.itemListPanel_->top, p.strategyButton_->top);
    EXPECT_EQ(Bottom(p.itemListPanel_), Bottom(p.bgPanel_));

    std::string text;
    for (const int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        panel->OnLogButton(p.logButtons_[static_cast<size_t>(kind)], {});
        EXPECT_EQ(p.logIndex_, kind);
        EXPECT_TRUE(p.strategyButton_->visible);
        EXPECT_EQ(p.itemListPanel_->top, Bottom(p.strategyButton_));
        EXPECT_EQ(Bottom(p.itemListPanel_), Bottom(p.bgPanel_));
        const int32_t table = kind == 1 ? 20001 : 20021;
        int32_t count = 0;
        ParseInt(GetText(text, table), count);
        ASSERT_GT(count, 0) << "the strategy table of the kind is in the text table";
        ASSERT_EQ(p.strategyEntries_.size(), static_cast<size_t>(count));
        // The first strategy is picked at once: its name on the button, its code the filter.
        EXPECT_EQ(p.strategyButton_->caption, GetText(text, table + 1));
        int32_t code = 0;
        ParseInt(GetText(text, table + 2), code);
        EXPECT_EQ(p.strategyIndex_, code);
        // Picking the second one; a press below the last item changes nothing.
        panel->OnStrategyButton(p.strategyButton_, {});
        EXPECT_TRUE(p.strategyListBox_->visible);
        p.strategyListBox_->rowIndex = 1;
        panel->OnStrategyListPick(p.strategyListBox_, {});
        EXPECT_FALSE(p.strategyListBox_->visible);
        ParseInt(GetText(text, table + 4), code);
        EXPECT_EQ(p.strategyIndex_, code);
        p.strategyListBox_->rowIndex = -1;
        panel->OnStrategyListPick(p.strategyListBox_, {});
        EXPECT_EQ(p.strategyIndex_, code);
    }
    panel->OnLogButton(p.logButtons_[0], {});
    EXPECT_EQ(p.strategyIndex_, 0);
    EXPECT_FALSE(p.strategyButton_->visible);
}

// The period list opened for one panel and then another picks for the last; a press below its last item only
// closes it. The sub list sets the sub-indicator; the function list the upper pane.
TEST_F(InductionLayoutTest, ListChoices) {
    ChartProbe& p = *panel;
    panel->SelectFilter(p.filterButtons_[1], {});
    VCListBox* periods = p.listBoxes_[0];
    panel->OnSelectMainButton(p.selectMainButtons_[0], {});
    EXPECT_TRUE(periods->visible);
    EXPECT_EQ(periods->top, Bottom(p.selectMainButtons_[0]));
    panel->OnSelectMainButton(p.selectMainButtons_[1], {});
    EXPECT_TRUE(periods->visible) << "open for another panel, the list stays";
    EXPECT_EQ(p.selectedMainSlot_, 1);
    periods->rowIndex = -1;
    panel->OnMultiListPick(periods, {});
    EXPECT_FALSE(periods->visible);
    EXPECT_EQ(p.multiKinds_[1], 2);
    panel->OnSelectMainButton(p.selectMainButtons_[1], {});
    periods->rowIndex = 5;
    p.multiTimers_[1] = 0.0f;
    panel->OnMultiListPick(periods, {});
    EXPECT_FALSE(periods->visible);
    EXPECT_EQ(p.multiKinds_[1], 5);
    EXPECT_EQ(p.selectMainButtons_[1]->caption, "日線");
    EXPECT_GT(p.multiTimers_[1], 0.0f);
    EXPECT_EQ(p.multiKinds_[0], 1);
    panel->OnSelectMainButton(p.selectMainButtons_[1], {});
    panel->OnSelectMainButton(p.selectMainButtons_[1], {});
    EXPECT_FALSE(periods->visible) << "the same button again closes it";

    panel->OnSelectSubButton(kit::Find<VCButton>(panel, "SelectSubButton2"), {});
    p.listBoxes_[1]->rowIndex = 3;
    panel->OnMultiListPick(p.listBoxes_[1], {});
    EXPECT_EQ(p.multiSubKinds_[2], 3);

    panel->OnFuncSelectButton(p.funcSelectButton_, {});
    EXPECT_TRUE(p.funcListBox_->visible);
    p.funcListBox_->rowIndex = 15;  // below the last item
    panel->OnFuncListPick(p.funcListBox_, {});
    EXPECT_FALSE(p.funcListBox_->visible);
    EXPECT_EQ(p.firstFunc_, 0);
    panel->OnFuncSelectButton(p.funcSelectButton_, {});
    p.funcListBox_->rowIndex = 7;
    panel->OnFuncListPick(p.funcListBox_, {});
    EXPECT_EQ(p.firstFunc_, 7);
    EXPECT_EQ(p.funcSelectButton_->caption, "MACD");
}

// Full screen swaps the chart and panes for the full chart and moves the switch row down with its button;
// the switches are kept in the profile, the ninth not.
TEST_F(InductionLayoutTest, FullScreenAndSwitches) {
    ChartProbe& p = *panel;
    const int32_t normalTop = p.fullButton_->top;
    p.fullButton_->down = true;
    panel->OnFullButton(p.fullButton_, {});
    EXPECT_FALSE(p.chartPanel_->visible);
    EXPECT_FALSE(p.volumePanel_->visible);
    EXPECT_TRUE(p.fullChartPanel_->visible);
    EXPECT_EQ(Bottom(p.fullButton_), Bottom(p.fullBasePanel_));
    EXPECT_NEAR(p.bitCheckBoxes_[4]->top + p.bitCheckBoxes_[4]->height / 2,
                p.fullButton_->top + p.fullButton_->height / 2, 1)
        << "centred on the button, within a pixel";
    panel->OnResize(1600, 900);
    EXPECT_EQ(Bottom(p.fullButton_), kit::Find(panel, "FilterPanel")->top) << "a resize keeps the full side";
    p.fullButton_->down = false;
    panel->OnFullButton(p.fullButton_, {});
    EXPECT_TRUE(p.chartPanel_->visible);
    EXPECT_FALSE(p.fullBasePanel_->visible);
    EXPECT_EQ(p.fullButton_->top, normalTop);

    testsupport::ScopedTempDir folder;
    UserProfile profile(folder.Path() + "/");
    const bool states[9] = {true, false, true, true, false, false, true, true, false};
    for (size_t i = 0; i < 9; ++i)
        p.bitCheckBoxes_[i]->checked = states[i];
    panel->OnBitCheckBox(p.bitCheckBoxes_[0], {});
    EXPECT_EQ(profile.RiruvSwitchs, "10110011");
}

}  // namespace analysedrexoinductionuilayouttest
