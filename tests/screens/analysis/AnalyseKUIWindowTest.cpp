// The K-line analysis panel's window of bars: the wheel's zoom keeps at least ten bars (all of a shorter
// series), never more than the series, keeps the window's last bar where it can, colours the guide when the whole
// series shows, and drops a cursor whose slot no longer holds a bar.
#include "screens/analysis/AnalyseKUIFixture.h"

#include "controls/VCScrollBar.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuiwindowtest {
using namespace klinetest;

namespace {

class AnalyseKUIWindowTest : public PanelFixture {
protected:
    // `count` bars, a window of `shown` ending `back` bars before the newest.
    void Window(int32_t count, int32_t shown, int32_t back) {
        panel->bars_.assign(static_cast<size_t>(count), Bar(10.0f, 11.0f, 9.0f, 10.5f, 100));
        panel->ShowAll();
        panel->stack_.SetWindow(shown, panel->stack_.BarWidth());
        panel->scrollBar0_->max = std::max(0, count - shown);
        panel->scrollBar0_->position = std::max(0, count - shown - back);
    }
};

}  // namespace

TEST_F(AnalyseKUIWindowTest, TheWheelZoomsBetweenTenBarsAndTheWholeSeriesKeepingTheLastBar) {
    OpenPanel();
    const struct {
        const char* name;
        int32_t count, shown, back;
        float delta;
        int32_t wantShown, wantFirst;
    } cases[] = {
        {"in by five", 300, 60, 0, 5.0f, 55, 245},
        {"out by five, the last bar kept", 300, 60, 20, -5.0f, 65, 215},
        {"in at ten stays ten", 300, 10, 0, 3.0f, 10, 290},
        {"in past ten stops at ten", 300, 12, 0, 7.9f, 10, 290},
        {"out past the series shows it all", 300, 280, 0, -50.0f, 300, 0},
        {"out at the start keeps the first bar", 300, 60, 240, -10.0f, 70, 0},
        {"seven bars stay seven", 7, 7, 0, 4.0f, 7, 0},
        // The count left is truncated: half a unit in drops a bar, half a unit out adds none.
        {"half a unit in", 300, 60, 0, 0.5f, 59, 241},
        {"half a unit out", 300, 60, 0, -0.5f, 60, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window(c.count, c.shown, c.back);
        panel->ZoomBy(c.delta);
        EXPECT_EQ(panel->stack_.VisibleCount(), c.wantShown);
        EXPECT_EQ(panel->scrollBar0_->position, c.wantFirst);
        EXPECT_EQ(panel->scrollBar0_->max, c.count - c.wantShown);
        EXPECT_FLOAT_EQ(panel->stack_.BarWidth(),
                        static_cast<float>(panel->chartPanel_->width) / c.wantShown);
        EXPECT_TRUE(panel->stack_.Held());
        // The guide takes its thumb's colour exactly when the window holds the whole series.
        auto* guide = static_cast<VCScrollBar*>(kit::Find(panel, "GuideScrollBar"));
        ASSERT_NE(guide->dragBar, nullptr);
        EXPECT_EQ(guide->color == guide->dragBar->color, c.wantShown == c.count);
        EXPECT_EQ(guide->position, c.wantFirst);
    }
}

TEST_F(AnalyseKUIWindowTest, AZoomDropsACursorWhoseSlotLeavesTheWindow) {
    OpenPanel();
    Window(300, 60, 0);
    panel->stack_.SetCursor(true, 50);
    panel->ZoomBy(20.0f);  // 40 slots: slot 50 is gone
    EXPECT_EQ(panel->stack_.CursorSlot(), -1);
    EXPECT_FALSE(panel->stack_.CursorOn());

    Window(300, 60, 0);
    panel->stack_.SetCursor(true, 5);
    panel->ZoomBy(-10.0f);
    EXPECT_EQ(panel->stack_.CursorSlot(), 5) << "a slot still in the window stays";
    EXPECT_TRUE(panel->stack_.CursorOn());
}

}  // namespace analysekuiwindowtest
