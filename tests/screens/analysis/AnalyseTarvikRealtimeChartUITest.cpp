// The Tarvik intraday chart panel as a screen: the line flags its profile switches give, the day-line buttons
// and boxes and what they keep in the profile, full-screen mode and the list tabs.
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"

#include <cstring>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"

namespace {

using tarviktest::TarvikFixture;

// Drives the intraday chart panel without real input: a test sets the state a click would leave on
// a control, calls the handler itself, then reads the controls, the line flags and the profile.
// The first test needs no panel, since FlagsOf works on a bare profile. The others use
// TarvikFixture, where profile settings meant for the panel must be in place before OpenPanel,
// because showing is what loads them. From then on the handlers carry changes the other way, from
// the controls into the profile and its file.
TEST(AnalyseTarvikRealtimeChartUILineFlagsTest, MasterSwitchAndOwnCharacterDecide) {
    struct Case {
        const char* name;
        uint8_t cdpSwitch, emaSwitch, maSwitch, lastDaySwitch, todaySwitch;
        bool cdp0, ema2, ma4, lastDay1, today2;
    };
    // Every own character is "1" below; the switches alone decide.
    const Case cases[] = {
        {"all off", 0, 0, 0, 0, 0, false, false, false, false, false},
        {"groups on", 1, 1, 1, 0, 0, true, true, true, false, false},
        {"previous day on lets today through", 0, 0, 0, 1, 0, false, false, false, true, true},
        {"today on lets the previous day through", 0, 0, 0, 0, 1, false, false, false, true, true},
    };
    // A new folder and profile for each case keep one row's switches from leaking into the next.
    for (const Case& c : cases) {
        testsupport::ScopedTempDir dir;
        UserProfile profile(dir.Path() + "/");
        profile.CDPSwitch = c.cdpSwitch;
        profile.EMASwitch = c.emaSwitch;
        profile.MASwitch = c.maSwitch;
        profile.LastDaySwitch = c.lastDaySwitch;
        profile.TodaySwitch = c.todaySwitch;
        std::memset(profile.CDP, 1, sizeof profile.CDP);
        std::memset(profile.EMA, 1, sizeof profile.EMA);
        std::memset(profile.MA, 1, sizeof profile.MA);
        std::memset(profile.LastDay, 1, sizeof profile.LastDay);
        std::memset(profile.Today, 1, sizeof profile.Today);
        const AnalyseTarvikRealtimeChartUI::LineFlags flags = AnalyseTarvikRealtimeChartUI::FlagsOf(profile);
        EXPECT_EQ(flags.cdp[0], c.cdp0) << c.name;
        EXPECT_EQ(flags.ema[2], c.ema2) << c.name;
        EXPECT_EQ(flags.ma[4], c.ma4) << c.name;
        EXPECT_EQ(flags.lastDay[1], c.lastDay1) << c.name;
        EXPECT_EQ(flags.today[2], c.today2) << c.name;
    }
    // A switch on with the own character "0" leaves that line off.
    testsupport::ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    profile.CDPSwitch = 1;
    const uint8_t cdp[5] = {1, 0, 1, 0, 1};
    std::memcpy(profile.CDP, cdp, sizeof cdp);
    const AnalyseTarvikRealtimeChartUI::LineFlags flags = AnalyseTarvikRealtimeChartUI::FlagsOf(profile);
    // Switch and own character are combined per line, so {1, 0, 1, 0, 1} under a switch of 1 comes
    // back as the same pattern.
    EXPECT_EQ(flags.cdp, (std::array<bool, 5>{true, false, true, false, true}));
}

TEST_F(TarvikFixture, RegisteredMakerMakesThePanelInPlaceOfItsStandIn) {
    // Emptied first, so that the maker found below comes from RegisterAnalysisScreens and not from
    // an earlier registration.
    ClearAnalysisPanels();
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseTarvikRealtimeChartUI", owner);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "AnalyseTarvikRealtimeChartUI");
}

TEST_F(TarvikFixture, ShowingLoadsTheProfilesLineSettings) {
    profile->CDPSwitch = 1;
    profile->EMASwitch = 1;
    const uint8_t ema[3] = {1, 0, 1};
    std::memcpy(profile->EMA, ema, sizeof ema);
    profile->TodaySwitch = 1;
    profile->Today[1] = 1;
    profile->LastDay[0] = 1;
    OpenPanel();
    EXPECT_TRUE(panel->cdpButton_->down);
    EXPECT_TRUE(panel->ema5Shown_);
    // In {1, 0, 1} the zero is at index 1, so the 30 line sits in the middle of the profile's
    // array, not at its end as its number might suggest.
    EXPECT_FALSE(panel->ema30Shown_);
    EXPECT_TRUE(panel->ema23Level_.shown);
    EXPECT_TRUE(panel->todayLevelShown_[1]);
    EXPECT_TRUE(panel->lastDayLevel_[0].shown);  // today's switch lets the previous day's choice through
    EXPECT_TRUE(panel->dayButton_[1]->down);
    // The previous day's line is shown although its button stays up: the button follows the
    // group's own switch, the line follows either switch.
    EXPECT_FALSE(panel->dayButton_[0]->down);
    // The group last applied shows its boxes: today's, with their ticks from the profile.
    EXPECT_TRUE(panel->todayCheckBox_[1]->visible);
    EXPECT_TRUE(panel->todayCheckBox_[1]->checked);
    EXPECT_FALSE(panel->lastCheckBox_[0]->visible);
}

TEST_F(TarvikFixture, DayButtonsKeepOneGroupDownAndSaveTheProfile) {
    OpenPanel();
    panel->dayButton_[1]->down = true;
    panel->todayCheckBox_[2]->checked = true;
    // Both buttons are now down, as when the second is pressed while the first still is. The
    // handler has to settle this in favour of the button it is given.
    panel->dayButton_[0]->down = true;
    panel->lastCheckBox_[1]->checked = true;
    panel->OnDayButtonRelease(panel->dayButton_[0], {});
    EXPECT_FALSE(panel->dayButton_[1]->down);
    // There are four sets of three boxes, two for switched-on groups and two for switched-off
    // ones. One set may show at a time, so the other three are checked as hidden.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(panel->lastCheckBox_[i]->visible) << i;
        EXPECT_FALSE(panel->todayCheckBox_[i]->visible) << i;
        EXPECT_FALSE(panel->lastOnCheckBox_[i]->visible) << i;
        EXPECT_FALSE(panel->todayOnCheckBox_[i]->visible) << i;
    }
    EXPECT_TRUE(panel->lastDayLevel_[1].shown);
    EXPECT_FALSE(panel->lastDayLevel_[0].shown);
    EXPECT_TRUE(panel->todayLevelShown_[2]);  // the previous day's switch lets today's choice through

    // Released up: the switched-off choices show instead, the ticks copied over.
    panel->dayButton_[0]->down = false;
    // With both buttons up neither switch is left to let a choice through, so the line goes off
    // while its tick survives.
    panel->OnDayButtonRelease(panel->dayButton_[0], {});
    EXPECT_TRUE(panel->lastOnCheckBox_[1]->visible);
    EXPECT_TRUE(panel->lastOnCheckBox_[1]->checked);
    EXPECT_FALSE(panel->lastCheckBox_[1]->visible);
    EXPECT_FALSE(panel->lastDayLevel_[1].shown);

    // What the handlers saved reads back from the file.
    UserProfile* saved = profile.release();
    // Copied before the delete, because the path is a member of the object about to go.
    const std::string path = saved->profilePath;
    // The fixture gave up ownership with release(), so the object must be deleted here, and the
    // fixture's pointer is empty for the rest of the test.
    delete saved;
    UserProfile reread(folder.Path() + "/");
    ASSERT_TRUE(reread.Load(path.c_str()));
    EXPECT_EQ(reread.LastDaySwitch, 0);
    EXPECT_EQ(reread.TodaySwitch, 0);
    // Switching a group off clears its switch but keeps its choices, so the same lines can return
    // when it is switched on again.
    EXPECT_EQ(reread.LastDay[1], 1);
    EXPECT_EQ(reread.LastDay[0], 0);
    EXPECT_EQ(reread.Today[2], 1);
}

TEST_F(TarvikFixture, ChoiceOfASwitchedOffGroupSwitchesItOn) {
    OpenPanel();
    panel->lastOnCheckBox_[2]->checked = true;
    // The box is ticked beforehand because the handler reads the new state from it. It then
    // presses the group's button and carries the tick to the box of the same index in the
    // switched-on set.
    panel->OnLastOnCheckBoxClick(panel->lastOnCheckBox_[2], {});
    EXPECT_TRUE(panel->dayButton_[0]->down);
    EXPECT_TRUE(panel->lastCheckBox_[2]->checked);
    EXPECT_TRUE(panel->lastCheckBox_[2]->visible);
    EXPECT_TRUE(panel->lastDayLevel_[2].shown);
    EXPECT_EQ(profile->LastDaySwitch, 1);
}

TEST_F(TarvikFixture, FullScreenVolumePaneIsTheLowestQuarterOfThePricePane) {
    OpenPanel();
    panel->fullRealPanel_->top = 4;
    // A height that four does not divide pins the rounding: 403 / 4 gives 100, and the top is
    // taken from the bottom edge, 4 + 403 - 100 = 307, so both panes end at 407.
    panel->fullRealPanel_->height = 403;
    panel->fullButton_->down = true;
    panel->OnFullButton(panel->fullButton_, {});
    EXPECT_TRUE(panel->fullRealPanel_->visible);
    EXPECT_FALSE(panel->realTimePanel_->visible);
    EXPECT_EQ(panel->fullVolumePanel_->height, 100);
    EXPECT_EQ(panel->fullVolumePanel_->top, 4 + 303);
    // The strip follows under the full pane's time axis.
    EXPECT_EQ(panel->triggerListPanel_->top, 4 + 403 + panel->xPanel_->height);

    // Leaving full screen must also move the strip back under the normal pane, or it would keep
    // the full pane's offset.
    panel->fullButton_->down = false;
    panel->OnFullButton(panel->fullButton_, {});
    EXPECT_TRUE(panel->realTimePanel_->visible);
    EXPECT_FALSE(panel->fullVolumePanel_->visible);
    EXPECT_EQ(panel->triggerListPanel_->top,
              panel->realTimePanel_->top + panel->realTimePanel_->height + panel->xPanel_->height);
}

TEST_F(TarvikFixture, SignalTabWithoutSignalsShowsOnlyTheNotice) {
    OpenPanel();
    // The notice depends on there being no signal rows, so this is asserted before the tab is
    // switched.
    ASSERT_TRUE(panel->signalRows_.empty());
    // Unlike the day buttons, the tab is not set down first: the handler presses the one it is
    // given and lifts the other.
    panel->OnMenuButtonRelease(panel->menuButton_[1], {});
    EXPECT_TRUE(panel->menuButton_[1]->down);
    EXPECT_FALSE(panel->menuButton_[0]->down);
    EXPECT_FALSE(panel->detailListBox_->visible);
    EXPECT_TRUE(panel->itemListPanel_->visible);
    EXPECT_TRUE(panel->noneLabel_->visible);

    panel->OnMenuButtonRelease(panel->menuButton_[0], {});
    EXPECT_TRUE(panel->detailListBox_->visible);
    EXPECT_FALSE(panel->itemListPanel_->visible);
    EXPECT_FALSE(panel->noneLabel_->visible);
}

TEST_F(TarvikFixture, FivePriceUpdateIsTakenOnlyForTheOwnSubscription) {
    OpenPanel();
    panel->Update(0.0f);  // subscribes
    // The cases below are compared with this id, so the test stops here if the first update did
    // not set it.
    ASSERT_EQ(panel->fivePriceSubscription, "sub-2330");
    const struct {
        const char* id;
        bool handled;
    } cases[] = {{"sub-2330", true}, {"sub-2317", false}, {"", false}};
    for (const auto& c : cases) {
        UIMessage message;
        message.id = NyrelStockStompClient::kMsgFivePrice;
        message.text = std::make_shared<const std::string>(c.id);
        // Reset for each message, so an earlier accepted one cannot make a refused one look
        // handled.
        bool handled = false;
        panel->OnMessage(message, &handled);
        EXPECT_EQ(handled, c.handled) << c.id;
    }
}

TEST_F(TarvikFixture, HiddenPanelTakesNoMessage) {
    OpenPanel(false);
    // Set by hand, as no update has run to subscribe. With a matching id, being hidden is the
    // reason left for refusing the message.
    panel->fivePriceSubscription = "sub-2330";
    UIMessage message;
    message.id = NyrelStockStompClient::kMsgFivePrice;
    auto text = std::make_shared<std::string>("sub-2330");
    message.text = text;
    bool handled = false;
    panel->OnMessage(message, &handled);
    EXPECT_FALSE(handled);
}

}  // namespace
