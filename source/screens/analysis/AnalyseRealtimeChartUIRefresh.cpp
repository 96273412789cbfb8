// The intraday chart panel's clockwork: the per-frame update (with the five-price depth), the kept sets of
// its requests, showing, the model's notices and the messages.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Whether a list holds the stock's records (a reply for the stock shown, not one left since).
template <class T>
bool IntradayListIsOf(const GuardedList<T>& list, const std::string& symbol) {
    GuardedListLock lock(list);
    return !symbol.empty() && list.name == symbol;
}

}  // namespace

void AnalyseRealtimeChartUI::ClearDescription() {
    kit::ClearViewer(description_);
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseRealtimeChartUI::TakePending(float dt) {
    if (rebuildPending) {
        RebuildMinuteRecords();
        RefreshLiveMinute();
        ShowLatestMinute();
        rebuildPending = false;
    }
    charts::AdvanceBlink(blinkPhase_, dt);
}

void AnalyseRealtimeChartUI::TakeAsks(const std::string& symbol, float dt) {
    if (kit::RunsOut(flowReloadCountdown, dt))
        ReloadFlowRecords();
    charts::TakeSellBuyAsk(*this, sellBuySet_);
    if (TakeDayBarsAsk(symbol))
        ComputeCdp();
    TakeHistoryAsks();
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void AnalyseRealtimeChartUI::ShowAfresh() {
    ClearDescription();
    if (CaptionShownDay() == ShownDay::kTrading)
        RefreshLiveMinute();
    SelectFuncTab(funcButtons_[static_cast<size_t>(std::clamp(funcTab, 0, kTabCount - 1))]);
    LayoutTimeLabels();
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

void AnalyseRealtimeChartUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    KeepDaySets([this] {
        if (!candleAsk_)
            ComputeCdp();
    });
    // The line is built only from a history filed for the stock shown.
    KeepMinuteHistories([this](int32_t period) {
        GameCenter* center = GameCenter::Instance();
        if (!center || !IntradayListIsOf(*center->MinuteKLineList(period), Symbol()))
            return;
        BuildEmaLine(*center->MinuteKLineList(period), period == 5 ? ema5Series : ema30Series);
    });
}

void AnalyseRealtimeChartUI::ForgetShownStock() {
    cdpValues_.fill(0.0f);
    ClearDay();
    ClearDescription();
    if (!Symbol().empty()) {
        RefreshLiveMinute();
    } else {
        // No stock: the scales of the one before go with its minutes and flows.
        RebuildMinuteRecords();
        RescaleFlows();
        SetNoDataCaptions(texts::kNoData);
    }
}
