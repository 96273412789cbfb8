// The stock induction panel as a screen: its layout at the frame's window sizes, showing with and without a
// stock, the chart switches kept in the profile, the function choices, full height and the wheel zoom.
#include "screens/stock/AnalyseInductionUIScreenFixture.h"

#include <string>

#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace analyseinductionuitest {
using namespace inductscreentest;

namespace {

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

class InductionScreenTest : public ScreenFixture {
protected:
    // A wheel turn of `p2` (the delta times 100) over the middle of a control; whether the panel took it.
    bool Wheel(const VisualComponent* over, int64_t p2) {
        point_[0] = over->left + over->width / 2;
        point_[1] = over->top + over->height / 2;
        UIMessage message;
        message.id = kMsgWheel;
        message.p1 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point_));
        message.p2 = static_cast<uint64_t>(p2);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    int32_t point_[2] = {0, 0};
};

}  // namespace

// At every window size the chart, the separator and the indicator area fill the column down to the function
// buttons, the buttons sit in one row above the scroll strip, the volume button is hidden, and the signal
// list reaches the bottom.
TEST_F(InductionScreenTest, LayoutFillsThePanelAtEachSize) {
    const struct { int32_t width, height; } sizes[] = {{1280, 720}, {1600, 900}, {1920, 1010}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        manager->Resize(size.width, size.height);
        const double scale = static_cast<double>(size.width) / 1920.0;
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             size.height - static_cast<int32_t>(224 * scale));
        ScreenProbe& p = *panel;
        const int32_t bottom = Bottom(p.bgPanel_);
        EXPECT_EQ(Bottom(p.filterPanel_), bottom);
        EXPECT_EQ(Bottom(p.itemListPanel_), bottom);
        EXPECT_EQ(Bottom(p.scrollBar1_), bottom);
        EXPECT_FALSE(p.funcButtons_[0]->visible);
        for (size_t i = 1; i < p.funcButtons_.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p.funcButtons_[i]->top, p.funcButtons_[1]->top);
            EXPECT_LT(Bottom(p.funcButtons_[i]), p.filterPanel_->top);
            if (i >= 2)
                EXPECT_GT(p.funcButtons_[i]->left,
                          p.funcButtons_[i - 1]->left + p.funcButtons_[i - 1]->width);
        }
        EXPECT_LE(p.funcButtons_[8]->left + p.funcButtons_[8]->width, p.seperatePanel1_->left);
        EXPECT_EQ(p.chartPanel_->height, p.volumePanel_->height);
        EXPECT_GT(p.chartPanel_->height, 100);
        EXPECT_EQ(p.seperatePanel_->top, Bottom(p.chartPanel_) + 2 * p.dateLabel_->height);
        EXPECT_EQ(p.volumePanel_->top, Bottom(p.seperatePanel_));
        EXPECT_LE(Bottom(p.volumePanel_), p.funcButtons_[1]->top);
        EXPECT_EQ(p.fullButton_->top, p.seperatePanel_->top - p.fullButton_->height);
        for (VCCheckBox* box : p.bitCheckBoxes_)
            EXPECT_EQ(box->top, p.fullButton_->top + (p.fullButton_->height - box->height) / 2);
        EXPECT_EQ(p.funcListBox_->height, 9 * p.funcListBox_->itemHeight);
        EXPECT_EQ(p.funcListBox_->top, Bottom(p.funcSelectButton_));
    }
}

// Showing names the missing stock (text 88) or the load under way (text 87); another stock empties the
// panel's rows and texts and starts again.
TEST_F(InductionScreenTest, NoDataTextFollowsTheStock) {
    std::string loading, noData;
    GetText(loading, 87);
    GetText(noData, 88);
    EXPECT_EQ(panel->noDataLabel_->caption, loading);
    FillHistory({Signal("202612010905", "A101", "x", 10.0f, 1.0f, 1.0f)});
    panel->BuildSignalRows();
    ASSERT_EQ(panel->rows_.size(), 1u);
    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->noDataLabel_->caption, noData);
    EXPECT_TRUE(panel->rows_.empty());
    EXPECT_TRUE(panel->noneLabel_->visible);
    EXPECT_TRUE(panel->subDescriptionViewers_[0]->source.empty());
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_EQ(panel->noDataLabel_->caption, noData);
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->noDataLabel_->caption, loading);
    EXPECT_FALSE(panel->noneLabel_->visible);
}

// "RiruvSwitchs" sets the boxes its text covers and leaves the others; a click stores all eight.
TEST_F(InductionScreenTest, SwitchesComeFromAndGoToTheProfile) {
    testsupport::ScopedTempDir folder;
    UserProfile profile(folder.Path() + "/");
    const struct {
        const char* stored;
        const char* after;  // the boxes after showing, from all checked
    } cases[] = {
        {"101", "10111111"},
        {"", "11111111"},
        {"01000000", "01000000"},
        {"0000000011", "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        for (VCCheckBox* box : panel->bitCheckBoxes_)
            box->checked = true;
        profile.RiruvSwitchs = c.stored;
        panel->SetVisible(false);
        panel->SetVisible(true);
        std::string states;
        for (VCCheckBox* box : panel->bitCheckBoxes_)
            states += box->checked ? '1' : '0';
        EXPECT_EQ(states, c.after);
    }
    profile.RiruvSwitchs = "101";
    for (VCCheckBox* box : panel->bitCheckBoxes_)
        box->checked = false;
    panel->SetVisible(false);
    panel->SetVisible(true);
    panel->OnBitCheckBox(panel->bitCheckBoxes_[2], {});
    EXPECT_EQ(profile.RiruvSwitchs, "10100000");
}

// The buttons pick the lower pane's function; the list picks the upper one, and a press outside its items
// (-1, or past the nine functions) only closes it.
TEST_F(InductionScreenTest, FunctionButtonsAndList) {
    ScreenProbe& p = *panel;
    panel->OnFuncButton(p.funcButtons_[4], {});
    EXPECT_EQ(panel->GetLowerFunction(), 4);
    for (size_t i = 0; i < p.funcButtons_.size(); ++i)
        EXPECT_EQ(p.funcButtons_[i]->down, i == 4) << i;

    const struct {
        int32_t row;
        int32_t upper;
    } picks[] = {{3, 3}, {-1, 3}, {0, 0}, {9, 0}, {8, 8}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.row);
        panel->OnFuncSelectButton(p.funcSelectButton_, {});
        EXPECT_TRUE(p.funcListBox_->visible);
        EXPECT_TRUE(p.funcOpenButton_->down);
        p.funcListBox_->rowIndex = pick.row;
        panel->ApplySelectedItem(p.funcListBox_, {});
        EXPECT_EQ(panel->GetUpperFunction(), pick.upper);
        EXPECT_FALSE(p.funcListBox_->visible);
        EXPECT_FALSE(p.funcOpenButton_->down);
        std::string item = p.funcListBox_->items[static_cast<size_t>(pick.upper)];
        while (!item.empty() && item.back() == '\n')
            item.pop_back();
        EXPECT_EQ(p.funcSelectButton_->caption, item);
    }

    // Hiding and showing keeps the choices and marks the lower function's button again.
    p.funcButtons_[1]->down = true;
    panel->SetVisible(false);
    panel->SetVisible(true);
    EXPECT_EQ(panel->GetUpperFunction(), 8);
    EXPECT_EQ(panel->GetLowerFunction(), 4);
    EXPECT_TRUE(p.funcButtons_[4]->down);
    EXPECT_FALSE(p.funcButtons_[1]->down);
}

// Full height hides the chart and the indicator area and moves the button and the switches to the bottom
// of the full-height background; back, they return under the chart.
TEST_F(InductionScreenTest, FullHeightChart) {
    ScreenProbe& p = *panel;
    const int32_t normalTop = p.fullButton_->top;
    p.fullButton_->down = true;
    panel->OnFullButton(p.fullButton_, {});
    EXPECT_FALSE(p.chartPanel_->visible);
    EXPECT_FALSE(p.volumePanel_->visible);
    EXPECT_TRUE(p.fullBasePanel_->visible);
    EXPECT_TRUE(p.fullChartPanel_->visible);
    EXPECT_EQ(p.fullButton_->top, Bottom(p.fullBasePanel_) - p.fullButton_->height);
    EXPECT_EQ(p.bitCheckBoxes_[7]->top,
              p.fullButton_->top + (p.fullButton_->height - p.bitCheckBoxes_[7]->height) / 2);
    EXPECT_GT(Bottom(p.fullChartPanel_), Bottom(p.volumePanel_) - p.volumePanel_->height);
    EXPECT_LE(Bottom(p.fullChartPanel_) + p.fullButton_->height, p.filterPanel_->top);
    p.fullButton_->down = false;
    panel->OnFullButton(p.fullButton_, {});
    EXPECT_TRUE(p.chartPanel_->visible);
    EXPECT_FALSE(p.fullChartPanel_->visible);
    EXPECT_EQ(p.fullButton_->top, normalTop);
}

// A wheel step of 5 over the chart shows 5 bars fewer with the newest bar still at the right edge; zooming
// in stops at 10 bars (or all of fewer), out at all bars. Over the signal list the chart stays.
TEST_F(InductionScreenTest, WheelZoomKeepsTheRightEnd) {
    ScreenProbe& p = *panel;
    const struct {
        size_t bars;
        int32_t visible;
        int64_t p2;
        int32_t expected;
    } cases[] = {
        {100, 60, 500, 55}, {100, 60, -500, 65}, {100, 12, 500, 10}, {100, 95, -1000, 100},
        {6, 6, 500, 6},     {100, 60, 550, 54},  {100, 60, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bars) + " bars, " + std::to_string(c.visible) + " shown, p2 " +
                     std::to_string(c.p2));
        ShowBars(c.bars, c.visible);
        EXPECT_TRUE(Wheel(p.chartPanel_, c.p2));
        EXPECT_EQ(p.stack_.VisibleCount(), c.expected);
        EXPECT_EQ(p.scrollBar0_->max, static_cast<int32_t>(c.bars) - c.expected);
        EXPECT_EQ(p.scrollBar0_->position + p.stack_.VisibleCount(), static_cast<int32_t>(c.bars));
        EXPECT_FLOAT_EQ(p.stack_.BarWidth(),
                        static_cast<float>(p.chartPanel_->width) / static_cast<float>(c.expected));
        EXPECT_TRUE(p.stack_.Held());
    }
    ShowBars(100, 60);
    p.stack_.SetHeld(false);
    Wheel(p.itemListPanel_, 500);
    EXPECT_EQ(p.stack_.VisibleCount(), 60);
    EXPECT_FALSE(p.stack_.Held());
    // Without bars the wheel over the chart is taken and changes nothing.
    p.bars_.clear();
    EXPECT_TRUE(Wheel(p.volumePanel_, 500));
    EXPECT_EQ(p.stack_.VisibleCount(), 60);
}

// Scrolling back to the newest bar lets a reload open at the newest bar again.
TEST_F(InductionScreenTest, ScrollingAwayHoldsTheWindow) {
    ScreenProbe& p = *panel;
    ShowBars(100, 60);
    p.scrollBar0_->position = 10;
    panel->OnChartScroll(p.scrollBar0_, {});
    EXPECT_TRUE(p.stack_.Held());
    p.scrollBar0_->position = p.scrollBar0_->max;
    panel->OnChartScroll(p.scrollBar0_, {});
    EXPECT_FALSE(p.stack_.Held());
}

// The summary of a picked bar is built in the next update from an index checked there: an index the bars
// no longer hold (another stock emptied them) builds nothing and is dropped.
TEST_F(InductionScreenTest, PendingSummaryIsCheckedOnUse) {
    ScreenProbe& p = *panel;
    ShowBars(3, 3);
    p.bars_[2].shortDate = "12/31";
    p.pendingSummary_ = 2;
    panel->Update(0.0f);
    EXPECT_EQ(p.pendingSummary_, -1);
    ASSERT_FALSE(p.subDescriptionViewers_[0]->source.empty());
    EXPECT_NE(p.subDescriptionViewers_[0]->source[1].find("12/31"), std::string::npos);
    p.pendingSummary_ = 2;
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(p.bars_.empty());
    panel->Update(0.0f);
    EXPECT_EQ(p.pendingSummary_, -1);
    EXPECT_TRUE(p.subDescriptionViewers_[0]->source.empty());
}

}  // namespace analyseinductionuitest
