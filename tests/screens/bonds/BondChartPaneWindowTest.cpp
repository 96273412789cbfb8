// The bond panel's window of bars over a rebuild: a scroll short of the newest bars holds it where it is, a
// scroll to the newest bars lets it follow them; the cursor placed by a double click holds it and the second
// double click turns the cursor off and lets the window follow the newest bars again.
#include <gtest/gtest.h>

#include <string>

#include "controls/VCScrollBar.h"
#include "screens/bonds/AnalyseCBFixture.h"

namespace bondchartpanewindowtest {
namespace {

using namespace bondpaneltest;

class WindowProbe : public CBProbe {
public:
    using CBProbe::CBProbe;
};

class BondChartPaneWindowTest : public paneltest::PanelFixture<WindowProbe, BondStock> {
protected:
    void SetUp() override {
        WriteLayouts({"analysecbui.xml"});
        LoadBondTable(tables);
        owner.SetRecordOf("2330", "23301", 50.0f, 48.0f);
        // Before the open: the live quote stays out of the bars.
        PinBondClock(2024, 3, 5, 8, 0);
        OpenPanel();
        manager->Update(0.0f);
    }
    void TearDown() override {
        PanelFixture::TearDown();
        SetMarketClock(nullptr);
        ConvertibleBondPreset::Table().Clear();
    }
    // A double click over the middle of the window's slot 30.
    void DoubleClickMidChart() {
        VCEventArgs click;
        click.x = static_cast<int32_t>(panel->stack_.BarWidth() * 30.5f);
        click.y = panel->chartPanel_->height / 2;
        panel->OnChartDoubleClick(panel->chartPanel_, click);
    }
    testsupport::ScopedTempDir tables;
};

}  // namespace

TEST_F(BondChartPaneWindowTest, AScrollShortOfTheNewestBarsHoldsTheWindowThroughARebuild) {
    struct Case {
        const char* name;
        int32_t scrolledTo;
        int32_t afterRebuild;
    } cases[] = {
        // 100 bars, 60 shown: the newest bars start at 40; 120 bars: at 60.
        {"short of the newest bars", 10, 10},
        {"one short of the newest bars", 39, 39},
        {"at the newest bars", 40, 60},
    };
    for (const Case& c : cases) {
        panel->stack_.SetHeld(false);
        panel->LoadSeries(BondSeries(100));
        ASSERT_EQ(panel->scrollBar0_->max, 40) << c.name;
        panel->scrollBar0_->position = c.scrolledTo;
        panel->OnChartScroll(panel->scrollBar0_, VCEventArgs{});
        panel->LoadSeries(BondSeries(120));
        EXPECT_EQ(panel->scrollBar0_->position, c.afterRebuild) << c.name;
        EXPECT_EQ(panel->scrollBar0_->max, 60) << c.name;
    }
}

TEST_F(BondChartPaneWindowTest, TheSecondDoubleClickLetsTheWindowFollowTheNewestBarsAgain) {
    panel->LoadSeries(BondSeries(100));
    ASSERT_EQ(panel->scrollBar0_->position, 40);

    DoubleClickMidChart();
    EXPECT_TRUE(panel->stack_.CursorOn());
    EXPECT_EQ(panel->stack_.CursorSlot(), 30);
    EXPECT_TRUE(panel->stack_.Held());
    panel->LoadSeries(BondSeries(120));
    EXPECT_EQ(panel->scrollBar0_->position, 40);

    DoubleClickMidChart();
    EXPECT_FALSE(panel->stack_.CursorOn());
    EXPECT_FALSE(panel->stack_.Held());
    panel->LoadSeries(BondSeries(140));
    EXPECT_EQ(panel->scrollBar0_->position, 80);
}

}  // namespace bondchartpanewindowtest
