// The waveband panel as a screen: its request chain on show, the wheel zoom, the half-hour re-request, the
// mark filter switch, the cross-hair's headline and the trailing-stop dialog's OK.
#include "screens/analysis/AnalyseTarvikWavebandUIFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/UserProfile.h"
#include "screens/watchlists/TrailingStopUI.h"
#include "ui/UIManager.h"

namespace {

class AnalyseTarvikWavebandUITest : public wavebandtest::PanelFixture {
protected:
    // A wheel turn of `p2` (the delta times 100) over the middle of a pane.
    bool Wheel(VisualComponent* pane, int64_t p2) {
        point_[0] = pane->left + pane->width / 2;
        point_[1] = pane->top + pane->height / 2;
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

TEST_F(AnalyseTarvikWavebandUITest, ShowingAsksTheHistoryThenTheEmaThenTheMatches) {
    FillFlatHistory(5);
    OpenPanel();
    Frames(3);
    ASSERT_EQ(connection.urls.size(), 1u);
    EXPECT_NE(connection.urls[0].find("mkHistory/30/2317"), std::string::npos);
    ASSERT_TRUE(connection.Answer("mkHistory/30/2317", GameCenter::kMsgMinuteKLineHistory, 0, 30));
    Frames(3);
    ASSERT_EQ(connection.urls.size(), 2u);
    EXPECT_NE(connection.urls[1].find("api/ema/30mk/2317"), std::string::npos);
    ASSERT_TRUE(connection.Answer("api/ema/30mk/2317", GameCenter::kMsgTarvikEma30Min, 0));
    Frames(3);
    ASSERT_EQ(connection.urls.size(), 3u);
    EXPECT_NE(connection.urls[2].find("strategyLongShort/2317"), std::string::npos);
}

TEST_F(AnalyseTarvikWavebandUITest, AHistoryAnsweredAfterTheStockChangedBuildsNothing) {
    FillFlatHistory(5);
    OpenPanel();
    Frames(1);
    owner.SetStock("2330");
    owner.Notify(SelectedStock::Change::kStock);
    // The list is filed for the old stock and the reply answers the old ask.
    ASSERT_TRUE(connection.Answer("mkHistory/30/2317", GameCenter::kMsgMinuteKLineHistory, 0, 30));
    EXPECT_TRUE(panel->GetBars().empty());
    Frames(2);
    EXPECT_EQ(connection.Count("mkHistory/30/2330"), 1);
    EXPECT_EQ(connection.Count("api/ema/30mk"), 0);
}

TEST_F(AnalyseTarvikWavebandUITest, TheWheelZoomsKeepingTheNewestVisibleBar) {
    struct Case {
        int bars, shown;
        int64_t p2;
        int expectShown;
    };
    // 30 bars, 20 shown, five in: 15; far in stops at 10; a series of 6 never shows more than 6.
    const Case cases[] = {
        {30, 20, 500, 15}, {30, 20, 5000, 10}, {30, 20, -500, 25}, {6, 6, -2000, 6}, {6, 6, 500, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bars * 1000 + c.p2);
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        FillFlatHistory(c.bars);
        OpenWithBars();
        ASSERT_EQ(static_cast<int>(panel->GetBars().size()), c.bars);
        // The window as the test wants it before the turn: `shown` bars ending at the newest.
        charts::BarChartStack& window = AnalyseTarvikWavebandUITestPeer::Window(*panel);
        window.SetWindow(c.shown, window.BarWidth());
        panel->GetScrollBar0()->max = c.bars - c.shown;
        panel->GetScrollBar0()->position = c.bars - c.shown;
        const int lastVisible = panel->GetScrollBar0()->position + panel->GetVisibleCount();
        EXPECT_TRUE(Wheel(panel->GetChartPanel(), c.p2));
        EXPECT_EQ(panel->GetVisibleCount(), c.expectShown);
        EXPECT_EQ(panel->GetScrollBar0()->position + panel->GetVisibleCount(), lastVisible);
        EXPECT_FLOAT_EQ(panel->GetBarWidth(),
                        static_cast<float>(panel->GetChartPanel()->width) / c.expectShown);
        EXPECT_TRUE(panel->GetViewPinned());
    }
}

TEST_F(AnalyseTarvikWavebandUITest, TheWheelOverPanesIsTakenEvenWithoutBarsAndOverTheListZoomsNothing) {
    OpenPanel();
    EXPECT_TRUE(Wheel(panel->GetVolumePanel(), 500));
    EXPECT_EQ(panel->GetVisibleCount(), 0);
    panel->Close();
    manager->Update(0.0f);

    FillFlatHistory(30);
    OpenWithBars();
    ASSERT_EQ(panel->GetVisibleCount(), 30);
    VisualComponent* list = kit::Find(panel, "DetailListBox");
    ASSERT_NE(list, nullptr);
    Wheel(list, 500);  // the list's own scrolling may take it
    EXPECT_EQ(panel->GetVisibleCount(), 30);
}

TEST_F(AnalyseTarvikWavebandUITest, AMinuteOnTheHalfHourAsksTheHistoryAgain) {
    struct Case {
        int minutes;
        bool asks;
    };
    // The newest minute's end: 91 minutes end at 10:30 (5400 s), 92 at 10:31; no minutes never ask.
    const Case cases[] = {{91, true}, {92, false}, {0, false}};
    FillFlatHistory(3);
    OpenWithBars();
    for (const Case& c : cases) {
        owner.minuteBars_.clear();
        for (int i = 0; i < c.minutes; ++i) {
            SelectedStock::MinuteBar bar;
            bar.secondsFrom0900 = (i + 1) * 60 - 60 + 60 * (i == c.minutes - 1 ? 0 : 0);
            owner.minuteBars_.push_back(bar);
        }
        if (c.minutes > 0)
            owner.minuteBars_.back().secondsFrom0900 = c.minutes == 91 ? 5400 : 5460;
        connection.Clear();
        owner.Notify(SelectedStock::Change::kMinuteBars);
        Frames(2);
        EXPECT_EQ(connection.Count("mkHistory/30/2317"), c.asks ? 1 : 0) << c.minutes;
    }
}

TEST_F(AnalyseTarvikWavebandUITest, ThreeClicksOnTheSwitchReturnToAllMarks) {
    OpenPanel();
    auto* button = dynamic_cast<VCBitButton*>(panel->GetSwitchButton());
    ASSERT_NE(button, nullptr);
    const float cell = button->glyph.uw;
    const int filters[] = {1, 2, 0};
    for (int expected : filters) {
        button->OnClick();
        EXPECT_EQ(panel->GetSignalFilter(), expected);
        EXPECT_FLOAT_EQ(button->glyph.u, static_cast<float>(expected) * cell);
    }
}

TEST_F(AnalyseTarvikWavebandUITest, TheCrosshairBarsHeadlineComparesWithTheBarBefore) {
    FillHistory({{"202605300930", 10, 10, 10, 10.0f, 10},
                 {"202605301000", 10, 11, 10, 11.0f, 20},
                 {"202605301030", 11, 11, 10, 10.5f, 30}});
    OpenWithBars();
    // A double click on the second slot picks the second bar; its headline compares with the first.
    VCEventArgs args;
    args.x = static_cast<int32_t>(panel->GetBarWidth() * 1.5f);
    args.y = 10;
    panel->OnChartDoubleClick(panel->GetChartPanel(), args);
    ASSERT_TRUE(panel->GetCrosshairActive());
    EXPECT_EQ(panel->GetCrosshairIndex(), 1);
    EXPECT_EQ(panel->GetPendingHeadlineBar(), 1);
    // A rebuild to a shorter series before the next update: the index is checked, nothing is read past it.
    FillHistory({{"202605300930", 10, 10, 10, 10.0f, 10}});
    panel->BuildBars();
    Frames(1);
    EXPECT_EQ(panel->GetPendingHeadlineBar(), -1);

    FillHistory({{"202605300930", 10, 10, 10, 10.0f, 10},
                 {"202605301000", 10, 11, 10, 11.0f, 20},
                 {"202605301030", 11, 11, 10, 10.5f, 30}});
    panel->BuildBars();
    panel->OnChartDoubleClick(panel->GetChartPanel(), args);  // off
    panel->OnChartDoubleClick(panel->GetChartPanel(), args);  // on, at the second bar
    Frames(1);
    ASSERT_FALSE(panel->GetSubDescriptionViewer0()->source.empty());
    std::string headline;
    for (const std::string& line : panel->GetSubDescriptionViewer0()->source)
        headline += line;
    EXPECT_NE(headline.find("+1.00(+10.00%)"), std::string::npos) << headline;
}

TEST_F(AnalyseTarvikWavebandUITest, TheTrailingStopDialogsOkAsksTheMatchesAgainAndCancelNothing) {
    // The dialog is made by class name, as the terminal's watchlists area registers it.
    kit::RegisterScreen<TrailingStopUI>();
    OpenPanel();
    panel->OnSetupButtonClick(nullptr, VCEventArgs{});
    CustomUI* dialog = panel->GetTrailingStopPopup().Peek();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetClassName(), "TrailingStopUI");
    EXPECT_TRUE(dialog->IsVisible());
    Frames(2);
    connection.Clear();

    panel->OnChildClosed(dialog, kResultCancel);
    Frames(2);
    EXPECT_EQ(connection.Count("strategyLongShort/2317"), 0);

    panel->OnChildClosed(dialog, kResultOk);
    Frames(1);
    EXPECT_EQ(connection.Count("strategyLongShort/2317"), 1);
}

}  // namespace

namespace {

// The information button opens its caption, the layout's address, only when it is a web address.
TEST_F(AnalyseTarvikWavebandUITest, TheInfoButtonOpensOnlyAWebAddress) {
    OpenPanel();
    auto* button = kit::Find<VCButton>(panel, "InfoButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->caption.rfind("https://", 0), 0u) << "the layout gives a web address";
    const std::pair<const char*, bool> cases[] = {{"https://example.com/waveband", true},
                                                  {"HTTP://example.com", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"", false}};
    for (const auto& [address, opens] : cases) {
        shell.browsed.clear();
        button->caption = address;
        panel->OnInfoButtonClick(button, VCEventArgs{});
        EXPECT_EQ(shell.browsed.size(), opens ? 1u : 0u) << address;
    }
}

}  // namespace
