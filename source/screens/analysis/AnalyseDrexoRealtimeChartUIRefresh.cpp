// The Drexo real-time chart panel's clockwork: the per-frame update, the kept sets of its requests, showing,
// the model's notices and the messages.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

void AnalyseDrexoRealtimeChartUI::ClearDescription() {
    kit::ClearViewer(description_);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseDrexoRealtimeChartUI::TakePending(float dt) {
    if (std::exchange(marksDirty_, false)) {
        LoadScoutMarks();
        LoadSoldierMarks();
        LoadWolfMarks();
    }
    if (std::exchange(rebuildPending, false)) {
        BuildMinutePoints();
        RefreshLiveMinute();
        RefreshLegend();
        LayoutMarkLevels();
    }
    charts::AdvanceBlink(blinkPhase_, dt);
}

void AnalyseDrexoRealtimeChartUI::TakeAsks(const std::string& symbol, float dt) {
    GameCenter* center = GameCenter::Instance();
    if (std::exchange(volumeAverageAsk_, false) && center) {
        if (center->volumeAverageTexts.empty() || center->volumeAverageStock != symbol)
            KeptSets::AskNow(volumeAverageSet_);
        else
            LoadVolumeAverage();
    }
    // The buy/sell minutes are asked for the days of today's points, so they wait for the points.
    if (!minuteRecords.empty())
        charts::TakeAsk(sellBuyAsk_, sellBuySet_);
    if (TakeDayBarsAsk(symbol))
        LoadDailyCandles();
    TakeHistoryAsks();
    if (kit::RunsOut(flowReloadCountdown, dt))
        ReloadFlowRecords();
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseDrexoRealtimeChartUI::ShowAfresh() {
    noData_ = false;
    volumeRatios_.clear();
    volumeAverages_.clear();
    volumeAverageAsk_ = false;
    marksDirty_ = true;
    switch (CaptionShownDay()) {
        case ShownDay::kNoData:
            noData_ = true;
            break;
        case ShownDay::kTrading:
            RefreshLiveMinute();
            volumeAverageAsk_ = true;
            break;
        case ShownDay::kWaiting:
            break;
    }
    SelectFunction(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kFunctionCount - 1))]);
    SelectMenu(menuButtons_[0]);
    LayoutTimeLabels();
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void AnalyseDrexoRealtimeChartUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    KeptData averages;
    averages.name = std::string(GetClassName()) + " average volumes";
    averages.message = GameCenter::kMsgDrexoVolumeAverage;
    averages.firstDelay = KeptSets::kOnDemand;
    // The Drexo service signs with the member's token: a 401 renews no data token.
    averages.token = KeptToken::kNone;
    averages.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestDrexoVolumeAverage(Symbol(), true, tag);
    };
    volumeAverageSet_ =
        keeps_.Keep(charts::HeardWhileShown(std::move(averages), *this, [this] { LoadVolumeAverage(); }));

    // A failed day-bar reply is asked again after the set's retry delay (5 s).
    KeepDaySets([this] {
        if (!candleAsk_)
            LoadDailyCandles();
    });
    KeepMinuteHistories([this](int32_t period) { LoadMinuteBars(period); });
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

// Taken only while the panel shows (IntradayChartPanel::OnMessage): the alert notices and feed updates belong
// to the panels that show.
void AnalyseDrexoRealtimeChartUI::TakeOwnMessage(const UIMessage& message, bool* handled) {
    switch (message.id) {
        case GameCenter::kMsgDrexoVolumeAverage:
            *handled = true;
            break;
        case PageHost::kMsgNoticeLongShort:
            LoadScoutMarks();
            *handled = true;
            break;
        case PageHost::kMsgNoticeInfantry:
            LoadSoldierMarks();
            *handled = true;
            break;
        case PageHost::kMsgNoticeTurnoverKama:
            LoadWolfMarks();
            *handled = true;
            break;
        default:
            break;
    }
}

void AnalyseDrexoRealtimeChartUI::ClearDay() {
    volumeRatios_.clear();
    volumeAverageAsk_ = false;
    IntradayChartPanel::ClearDay();
}

void AnalyseDrexoRealtimeChartUI::ForgetShownStock() {
    cdpLevels_.fill(0.0f);
    volumeRatios_.clear();
    volumeAverages_.clear();
    volumeAverageAsk_ = true;
    buySellListBox_->SetItems({});
    marksDirty_ = true;
    IntradayChartPanel::ClearDay();
    ClearDescription();
    if (Symbol().empty()) {
        SetNoDataCaptions(texts::kNoData);
        noData_ = true;
    }
}
