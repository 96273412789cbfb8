// The Tarvik intraday chart panel's clockwork: the per-frame update, the kept sets of its requests, showing,
// the model's notices, the messages, the line settings kept in the profile, the five-price depth and the
// trade list.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

// Both viewers are emptied together, so the large name cannot stay up over a cleared description.
void AnalyseTarvikRealtimeChartUI::ClearDescription() {
    for (VCHTMLViewer* viewer : {description_, largeNameLabel_})
        kit::ClearViewer(viewer);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseTarvikRealtimeChartUI::TakePending(float) {
    // The order counts: RefreshLiveMinute reads a live minute only when RebuildMinuteRecords has
    // left at least one record, and blanks the price scale otherwise. However often the flag was
    // set since the last frame, the rebuild runs once.
    if (rebuildPending) {
        RebuildMinuteRecords();
        RefreshLiveMinute();
        ShowLatestMinute();
        rebuildPending = false;
    }
}

void AnalyseTarvikRealtimeChartUI::TakeAsks(const std::string& symbol, float dt) {
    if (kit::RunsOut(flowReloadCountdown, dt))
        ReloadFlowRecords();
    charts::TakeSellBuyAsk(*this, sellBuySet_);
    // A true result leads to fresh levels and raises ema23Ask_ before the TakeAsk below, so the
    // EMA-23 ask is seen in this same frame and not one frame later.
    if (TakeDayBarsAsk(symbol)) {
        ComputeDailyLevels();
        ema23Ask_ = true;
    }
    charts::TakeAsk(ema23Ask_, ema23Set_);
    TakeHistoryAsks();
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseTarvikRealtimeChartUI::ShowAfresh() {
    noData_ = false;
    signalRows_.clear();
    signalMarks_.clear();
    detailListBox_->SetItems({});
    ClearDescription();
    ClearDocuments();
    ema23Ask_ = false;

    // Must come before the group choice: it sets the day buttons' down state from the profile, and
    // the lines below read that state.
    LoadLineSettings();
    // The groups as the profile left them, without saving it again.
    if (dayButton_[0]->down) {
        // Button 0 down shows group 0, then group 1 as well if button 1 is also down. With button
        // 0 up, group 1 is shown whatever the state of button 1.
        ShowDayGroup(0);
        if (dayButton_[1]->down)
            ShowDayGroup(1);
    } else {
        ShowDayGroup(1);
    }
    if (CaptionShownDay() == ShownDay::kNoData)
        noData_ = true;
    // The clamp keeps a stored tab number inside the button array: 5 becomes 1 and -1 becomes 0.
    SelectFuncTab(funcButton_[static_cast<size_t>(std::clamp(funcTab, 0, 1))]);
    OnMenuButtonRelease(menuButton_[static_cast<size_t>(std::clamp(listTab_, 0, 1))], {});
    // Comes after the tab and menu choices because its layout step reads itemListPanel_->visible
    // to decide whether noneLabel_ is shown.
    BuildSignalRows();
    LayoutTimeLabels();
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void AnalyseTarvikRealtimeChartUI::KeepRequestSets() {
    // The old sets go first, so a second call replaces them instead of keeping each request twice.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();

    // The day bars give the levels, then the daily EMA-23 of the day they end on is asked.
    KeepDaySets([this] {
        ComputeDailyLevels();
        ema23Ask_ = true;
    });

    // The Tarvik sets travel with the Tarvik token: a 401 renews it and the set asks again once it is held,
    // so a line never stays missing for the rest of the showing.
    KeptData ema23;
    ema23.name = name + " daily EMA-23";
    ema23.message = GameCenter::kMsgTarvikEma23;
    ema23.token = KeptToken::kTarvik;
    // On demand means no request by itself after a delay: this set waits for ema23Ask_, which
    // TakeAsks hands over.
    ema23.firstDelay = KeptSets::kOnDemand;
    ema23.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikEma23(Symbol(), false, tag);
    };
    ema23Set_ = keeps_.Keep(charts::HeardWhileShown(std::move(ema23), *this, [this] {
        // The owner is noted before the levels are computed, because ComputeDailyLevels reads the
        // EMA-23 list only while ema23Of_ equals the shown symbol. The other way round, the reply
        // just received would be passed over.
        ema23Of_ = Symbol();
        ComputeDailyLevels();
    }));

    for (const int32_t period : {5, 30}) {
        KeptData ema;
        ema.name = name + " " + std::to_string(period) + "-minute EMA";
        ema.message = period == 5 ? GameCenter::kMsgTarvikEma5Min : GameCenter::kMsgTarvikEma30Min;
        ema.token = KeptToken::kTarvik;
        ema.firstDelay = KeptSets::kOnDemand;
        ema.send = [this, period](GameCenter& center, const std::string& tag) {
            return period == 5 ? center.RequestTarvikEma5Min(Symbol(), false, tag)
                               : center.RequestTarvikEma30Min(Symbol(), false, tag);
        };
        // The period is captured by value, since the handler runs long after this loop has ended.
        // LoadMinuteEmaSeries does nothing while there are no minute records.
        auto buildLine = [this, period] {
            GameCenter* center = GameCenter::Instance();
            if (!center)
                return;
            if (period == 5)
                LoadMinuteEmaSeries(center->ema5MinList, ema5Series);
            else
                LoadMinuteEmaSeries(center->ema30MinList, ema30Series);
        };
        (period == 5 ? ema5Set_ : ema30Set_) =
            keeps_.Keep(charts::HeardWhileShown(std::move(ema), *this, buildLine));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

void AnalyseTarvikRealtimeChartUI::ForgetShownStock() {
    // Zero stands for "no value" in the prices and levels below: UpdateScales skips levels that
    // are not above 0, so a cleared level neither draws the scale towards 0 nor keeps it at the
    // former stock's prices.
    ema23Ask_ = false;
    todayOpen_ = 0.0;
    volumeAxisMax = 0;
    for (Level& level : lastDayLevel_)
        level.value = 0.0;
    for (Level& level : cdpLevel_)
        level.value = 0.0;
    for (Level& level : dailyMaLevel_)
        level.value = 0.0;
    ema23Level_.value = 0.0;
    // With no owner noted, an EMA-23 list still held for the former stock is ignored until a reply
    // for the new one arrives.
    ema23Of_.clear();
    axisCentre = refPrice = dayHigh_ = dayLow_ = 0.0;
    noneLabel_->Hide();
    signalMarks_.clear();
    signalRows_.clear();
    ClearDay();
    ClearDescription();
    noData_ = Symbol().empty();
    if (noData_)
        SetNoDataCaptions(texts::kNoData);
}

void AnalyseTarvikRealtimeChartUI::TakeOtherChange(SelectedStock::Change change) {
    // Signals are rebuilt only when the strategy chain is done; other changes passing through here
    // leave the rows and marks alone.
    if (change == SelectedStock::Change::kStrategyChainDone)
        BuildSignalRows();
}

void AnalyseTarvikRealtimeChartUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // Only the settings picker closing with result 1 goes on; another child or another result
    // changes no line.
    if (result != 1 || !ControlsComplete() || child != settingsPicker_.Peek())
        return;
    LoadLineSettings();
    // SelectPriceRange goes before UpdateScales, which by itself only moves priceTop up and
    // priceBottom down and so could not narrow the range after a line is switched off.
    SelectPriceRange();
    UpdateScales();
    RefreshCursor();
}

// ---------------------------------------------------------------------------------------------------------
// Line settings

AnalyseTarvikRealtimeChartUI::LineFlags AnalyseTarvikRealtimeChartUI::FlagsOf(const UserProfile& profile) {
    // A flag needs both its group's switch and its own choice. With CDPSwitch 0 and CDP[2] 1,
    // cdp[2] is false. A switch is on at any value but 0, a choice only at exactly 1.
    LineFlags flags;
    for (size_t i = 0; i < flags.cdp.size(); ++i)
        flags.cdp[i] = profile.CDPSwitch != 0 && profile.CDP[i] == 1;
    for (size_t i = 0; i < flags.ema.size(); ++i)
        flags.ema[i] = profile.EMASwitch != 0 && profile.EMA[i] == 1;
    for (size_t i = 0; i < flags.ma.size(); ++i)
        flags.ma[i] = profile.MASwitch != 0 && profile.MA[i] == 1;
    // Either day switch lets both days' own choices through.
    const bool anyDay = profile.LastDaySwitch != 0 || profile.TodaySwitch != 0;
    // With LastDaySwitch 0 and TodaySwitch 1, a LastDay[0] of 1 still gives lastDay[0] true.
    for (size_t i = 0; i < flags.lastDay.size(); ++i) {
        flags.lastDay[i] = anyDay && profile.LastDay[i] == 1;
        flags.today[i] = anyDay && profile.Today[i] == 1;
    }
    return flags;
}

void AnalyseTarvikRealtimeChartUI::LoadLineSettings() {
    UserProfile* profile = UserProfile::Instance();
    if (!profile || !ControlsComplete())
        return;
    const LineFlags flags = FlagsOf(*profile);
    for (size_t i = 0; i < cdpLevel_.size(); ++i)
        cdpLevel_[i].shown = flags.cdp[i];
    // The EMA choices are stored in the order 5-minute, 30-minute, daily EMA-23.
    ema5Shown_ = flags.ema[0];
    ema30Shown_ = flags.ema[1];
    ema23Level_.shown = flags.ema[2];
    for (size_t i = 0; i < 3; ++i) {
        // One array holds both kinds of average: entries 0 to 2 are the minute averages, 3 to 5
        // the daily ones.
        minuteMaShown_[i] = flags.ma[i];
        dailyMaLevel_[i].shown = flags.ma[3 + i];
        lastDayLevel_[i].shown = flags.lastDay[i];
        todayLevelShown_[i] = flags.today[i];
        // The boxes take the raw choice, not the switched flag. SaveLineSettings writes the boxes
        // back, so with the flag here a choice would be lost once both day switches were off.
        lastCheckBox_[i]->checked = profile->LastDay[i] == 1;
        todayCheckBox_[i]->checked = profile->Today[i] == 1;
    }
    cdpButton_->down = profile->CDPSwitch != 0;
    dayButton_[0]->down = profile->LastDaySwitch != 0;
    dayButton_[1]->down = profile->TodaySwitch != 0;
}

void AnalyseTarvikRealtimeChartUI::SaveLineSettings() {
    if (!ControlsComplete())
        return;
    if (UserProfile* profile = UserProfile::Instance()) {
        // Only the day switches and their boxes are written; the CDP, EMA and MA settings in the
        // profile stay as they are.
        profile->LastDaySwitch = dayButton_[0]->down ? 1 : 0;
        profile->TodaySwitch = dayButton_[1]->down ? 1 : 0;
        for (size_t i = 0; i < 3; ++i) {
            profile->LastDay[i] = lastCheckBox_[i]->checked ? 1 : 0;
            profile->Today[i] = todayCheckBox_[i]->checked ? 1 : 0;
        }
        profile->Save();
        // Worked out after the profile has the new values, so the levels follow the same rule as
        // in LoadLineSettings.
        const LineFlags flags = FlagsOf(*profile);
        for (size_t i = 0; i < 3; ++i) {
            lastDayLevel_[i].shown = flags.lastDay[i];
            todayLevelShown_[i] = flags.today[i];
        }
    }
    SelectPriceRange();
    UpdateScales();
}

// ---------------------------------------------------------------------------------------------------------
// The order flow and the trade list
