// The Tarvik intraday chart panel's modes and notices: the signal strip's row and FullButton under it in both
// modes with the lower panes and their tabs, the no-data captions of the model's notices and the day's reset,
// the EMA lines asked again as their periods close, and replies heard only while the panel shows.
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"

#include <string>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

constexpr const char* kFiveMinuteEmaPath = "api/ema/5mk/2330";
constexpr const char* kThirtyMinuteEmaPath = "api/ema/30mk/2330";

class TarvikModeTest : public tarviktest::TarvikFixture {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            panel->Update(0.016f);
            center.UpdateKeptSets(0.016f);
        }
    }
    VCButton* Button(const std::string& name) const { return kit::Find<VCButton>(panel, name); }
    std::string Caption(int32_t label) const {
        return kit::Find<VCLabel>(panel, "NoDataLabel" + std::to_string(label))->caption;
    }
    static std::string Text(int32_t id) {
        std::string text;
        GetText(text, id);
        return text;
    }
};

TEST_F(TarvikModeTest, TheSignalStripTakesTheRowUnderThePricePaneAndFullButtonGoesUnderIt) {
    OpenPanel();
    // The money-flow tab chosen before the full-size mode comes back with the normal one.
    panel->OnFuncButtonRelease(Button("FuncButton1"), {});
    for (const bool full : {true, false, true, false}) {
        panel->fullButton_->down = full;
        panel->OnFullButton(panel->fullButton_, {});
        const VisualComponent* pricePane = full ? panel->fullRealPanel_ : panel->realTimePanel_;
        const int32_t stripTop = pricePane->top + pricePane->height + panel->xPanel_->height;
        const int32_t h = panel->triggerListPanel_->height;
        EXPECT_EQ(panel->triggerListPanel_->top, stripTop) << full;
        EXPECT_EQ(panel->fullButton_->top, stripTop + h) << full;
        for (const VisualComponent* centred :
             {static_cast<const VisualComponent*>(Button("SettingButton")),
              static_cast<const VisualComponent*>(panel->dayButton_[1]),
              static_cast<const VisualComponent*>(panel->lastCheckBox_[2]),
              static_cast<const VisualComponent*>(panel->todayOnCheckBox_[0])})
            EXPECT_EQ(centred->top, stripTop + (h - centred->height) / 2) << full;
        EXPECT_EQ(panel->fullRealPanel_->visible, full);
        EXPECT_EQ(panel->realTimePanel_->visible, !full);
        // The lower panes and their tabs lie under the full-size panes: hidden with them.
        EXPECT_EQ(Button("FuncButton0")->visible, !full);
        EXPECT_EQ(Button("FuncButton1")->visible, !full);
        EXPECT_FALSE(panel->bigPanel_->visible);
        EXPECT_EQ(panel->netFundsPanel_->visible, !full);
        EXPECT_TRUE(Button("FuncButton1")->down);
    }
}

TEST_F(TarvikModeTest, NoticesAndTheDayResetSetTheNoDataCaptions) {
    owner.SetMinutes(3);
    OpenPanel();
    for (int32_t label = 1; label <= 4; ++label)
        ASSERT_EQ(Caption(label), Text(texts::kLoading)) << label;

    // New minute bars without any: only the price and volume panes' captions say so.
    owner.SetMinutes(0);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    EXPECT_EQ(Caption(1), Text(texts::kNoData));
    EXPECT_EQ(Caption(2), Text(texts::kLoading));
    EXPECT_EQ(Caption(3), Text(texts::kNoData));
    EXPECT_EQ(Caption(4), Text(texts::kLoading));

    // The day's reset waits for data, except while the market opens, when there is none yet.
    const struct {
        int hour;
        int minute;
        int32_t text;
    } cases[] = {
        {10, 0, texts::kLoading}, {8, 45, texts::kNoData}, {8, 59, texts::kNoData}, {9, 0, texts::kLoading}};
    for (const auto& c : cases) {
        intradaytest::g_now = intradaytest::MarketTime(c.hour, c.minute);
        UIMessage reset;
        reset.id = kMsgDayReset;
        bool handled = false;
        panel->OnMessage(reset, &handled);
        for (int32_t label = 1; label <= 4; ++label)
            EXPECT_EQ(Caption(label), Text(c.text)) << c.hour << ":" << c.minute << " label " << label;
    }
}

TEST_F(TarvikModeTest, NewMinutesAskAnEmaLineAgainWhenTheyCloseItsPeriod) {
    owner.SetMinutes(3);
    OpenPanel();
    Frames(20);
    ASSERT_EQ(connection.Count(kFiveMinuteEmaPath), 1);
    ASSERT_EQ(connection.Count(kThirtyMinuteEmaPath), 1);
    // The newest bar starting 09:59 closes neither period, 10:00 both, 10:01 neither, 10:05 the five
    // minutes'.
    const struct {
        int minutes;
        int five;
        int thirty;
    } cases[] = {{60, 1, 1}, {61, 2, 2}, {62, 2, 2}, {66, 3, 2}};
    for (const auto& c : cases) {
        owner.SetMinutes(c.minutes);
        owner.Notify(SelectedStock::Change::kMinuteBars);
        Frames(3);
        EXPECT_EQ(connection.Count(kFiveMinuteEmaPath), c.five) << c.minutes;
        EXPECT_EQ(connection.Count(kThirtyMinuteEmaPath), c.thirty) << c.minutes;
    }
}

TEST_F(TarvikModeTest, RepliesAreHeardOnlyWhileThePanelShows) {
    owner.SetMinutes(30);
    RefPtr<datacenter::EmaData> record = MakeRef<datacenter::EmaData>();
    record->key = "202611300905";
    record->value = 50.1f;
    center.ema5MinList.Add(record);
    OpenPanel();
    Frames(20);
    ASSERT_EQ(connection.Count(kFiveMinuteEmaPath), 1);
    ASSERT_EQ(connection.Count(kThirtyMinuteEmaPath), 1);
    // Hidden, a reply builds no line and a failure shows nothing; shown again, the panel asks again and hears
    // both.
    for (const bool shown : {false, true}) {
        panel->SetVisible(shown);
        Frames(20);
        ASSERT_EQ(connection.Count(kFiveMinuteEmaPath), shown ? 2 : 1) << shown;
        panel->ema5Series.clear();
        ASSERT_TRUE(connection.Answer(kFiveMinuteEmaPath, GameCenter::kMsgTarvikEma5Min, 0));
        EXPECT_EQ(panel->ema5Series.size(), shown ? 2u : 0u) << shown;
        ASSERT_TRUE(connection.Answer(kThirtyMinuteEmaPath, GameCenter::kMsgTarvikEma30Min, 500));
        const UI* box = panel->GetBindings().messageBox;
        EXPECT_EQ(box != nullptr && box->IsVisible(), shown) << shown;
    }
}

}  // namespace
