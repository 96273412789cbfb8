// The K-line analysis panel's clockwork: the per-frame update, the kept sets of each bar mode's requests with
// the replies that take a chain on, and the frame's notices.
#include "screens/analysis/AnalyseKUI.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/KLineChain.h"

#include <cmath>
#include <iterator>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "screens/stock/TradingHours.h"
#include "ui/ScrollController.h"

namespace {

constexpr int32_t kChainEnd = -1;
static_assert(kit::kKLineChainSteps == AnalyseKUI::kStepCount);

// The step after `step` in its series' chain, kChainEnd after the last.
int32_t NextStep(int32_t step) {
    return kit::kKLineChain[static_cast<size_t>(step)].last ? kChainEnd : step + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void AnalyseKUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    GetFunctionRowScroller()->Update(dt);
    UpdateFunctionRowArrows();
    UpdateCheckRowArrows();
    // However many replies asked for it since the last frame, the series is read once.
    if (reloadPending_) {
        LoadSeries();
        reloadPending_ = false;
    }
    if (chainStart_) {
        chainStart_ = false;
        AskModeChain();
    }
    if (selectedBar_ >= 0) {
        RecheckBarIndices();
        if (selectedBar_ >= 0) {
            const size_t index = static_cast<size_t>(selectedBar_);
            UpdateLegends(bars_[index], index > 0 ? &bars_[index - 1] : nullptr);
        }
        selectedBar_ = -1;
    }
}

std::string AnalyseKUI::PriceVolumeDate() const {
    return kit::PriceVolumeDay(stock_ ? stock_->GetLastMatchTime() : std::string());
}

// ---------------------------------------------------------------------------------------------------------
// The kept sets

void AnalyseKUI::KeepRequestSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    for (int32_t step = 0; step < kStepCount; ++step) {
        KeptData data = kit::KLineStepSet(step, name);
        data.send = [this, send = kit::kKLineChain[static_cast<size_t>(step)].send](GameCenter& center,
                                                                                    const std::string& tag) {
            return send(
                center, StockNo(), [this] { return PriceVolumeDate(); }, tag);
        };
        data.changed = [this, step] { OnStepAnswered(step); };
        data.failed = [this](int32_t status) { OnRequestFailed(status); };
        stepSets_[static_cast<size_t>(step)] = keeps_.Keep(std::move(data));
    }
    for (int32_t mode = 0; mode < periods::kLongRowMinuteCount; ++mode) {
        const int32_t length = periods::kLongRowMinutes[static_cast<size_t>(mode)];
        KeptData data;
        data.name = name + " " + std::to_string(length) + "-minute bars";
        data.message = GameCenter::kMsgMinuteKLineHistory;
        data.firstDelay = KeptSets::kOnDemand;
        data.period = kMinuteRefresh;
        data.send = [this, length](GameCenter& center, const std::string& tag) {
            return center.RequestMinuteKLineHistory(length, StockNo(), false, false, tag);
        };
        // Asked again only while its length shows: after a failure at any hour, after a reply in the trading
        // hours of a trading day.
        data.due = [this, mode] {
            const bool session = kit::TradingDayBetween(9, 0, 13, 31);
            return barMode_ == mode && !chainStart_ && IsVisible() && !StockNo().empty() &&
                   (minuteFailed_[static_cast<size_t>(mode)] || session);
        };
        data.changed = [this, mode] {
            minuteFailed_[static_cast<size_t>(mode)] = false;
            OnMinuteBarsAnswered(mode);
        };
        data.failed = [this, mode](int32_t status) {
            minuteFailed_[static_cast<size_t>(mode)] = true;
            OnRequestFailed(status);
        };
        minuteSets_[static_cast<size_t>(mode)] = keeps_.Keep(std::move(data));
    }
}

void AnalyseKUI::OnClose() {
    keeps_.ReleaseAll();
}

void AnalyseKUI::AskModeChain() {
    if (StockNo().empty() || !GameCenter::Instance())
        return;
    if (barMode_ == periods::kLongRowDay)
        AskStep(kDayChartStep);
    else if (barMode_ == periods::kLongRowWeek)
        AskStep(kWeekChartStep);
    else if (barMode_ == periods::kLongRowMonth)
        AskStep(kMonthChartStep);
    else if (barMode_ >= 0 && barMode_ < periods::kLongRowMinuteCount)
        KeptSets::AskNow(minuteSets_[static_cast<size_t>(barMode_)]);
}

void AnalyseKUI::AskStep(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    // A list held for the stock passes its step at once.
    for (; step != kChainEnd; step = NextStep(step)) {
        if (!kit::KLineStepHeld(step, *center, stockNo)) {
            KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
            return;
        }
    }
    reloadPending_ = true;
}

void AnalyseKUI::OnStepAnswered(int32_t step) {
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        charts::FiledForOther(kit::kKLineChain[static_cast<size_t>(step)].list(*center), StockNo()))
        return;
    const int32_t next = NextStep(step);
    if (next == kChainEnd)
        reloadPending_ = true;
    else
        AskStep(next);
}

void AnalyseKUI::OnMinuteBarsAnswered(int32_t mode) {
    if (IsVisible() && ControlsComplete() && mode == barMode_)
        reloadPending_ = true;
}

void AnalyseKUI::OnRequestFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

// ---------------------------------------------------------------------------------------------------------
// Replies and notices

void AnalyseKUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible())
        return;
    bool taken = false;
    if (ControlsComplete())
        taken = OnReply(message);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseKUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel takes no notice; showing it again resets the view.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            bars_.clear();
            ResetView();
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kTicks:
            MergeLiveQuote();
            ShowLastBarLegend();
            break;
        default:
            break;
    }
}

bool AnalyseKUI::OnReply(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgDayPriceVolume:
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgMarketChart:
        case GameCenter::kMsgCandleData:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
        case GameCenter::kMsgStockCalendar:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgDayReset:
            // A minute length shown asks for the new day's bars.
            if (barMode_ >= 0 && barMode_ < periods::kLongRowMinuteCount)
                chainStart_ = true;
            return false;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return false;
    }
}
