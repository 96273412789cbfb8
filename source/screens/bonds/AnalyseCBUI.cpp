// The bond analysis panel: its bond series, live bond quote and terms description.
#include "screens/bonds/AnalyseCBUI.h"

#include <cmath>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/DayBarRecords.h"

namespace {

// Merges a bond's daily rows and live quote into the stock's bars and writes the bond's terms into
// the viewer. UpdateScreen drives it with two countdowns, one asking for the daily rows, which
// MergeBondBars copies in by date, the other rebuilding the description. It also subscribes to the
// bond's quote whenever subscriptionId_ is empty, so clearing that id is how other methods ask for
// a new subscription. BuildDescription reads the quote into the bondLive fields and therefore has
// to run before the bars are given live values.
std::unique_ptr<CustomUI> MakeBondAnalysisPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseCBUI>(&stock);
}

constexpr float kCbSoon = 0.1f;
constexpr float kCbAfterOrvathToken = 5.0f;

}  // namespace

void RegisterAnalyseCBUI() {
    RegisterAnalysisPanel("AnalyseCBUI", &MakeBondAnalysisPanel);
}

AnalyseCBUI::AnalyseCBUI(SelectedStock* selected) : BondChartPanel(selected, kIndicatorCount) {
    // Both starting indicators lie in the ranges the panel paints: 0 to 13 above, 2 to 14 below.
    lowerIndicator_ = 13;
    upperIndicator_ = 0;
}

// Showing the panel needs no subscribe call here: the id emptied on hiding makes UpdateScreen
// subscribe again.
void AnalyseCBUI::OnVisibleChanged(bool visible) {
    if (!visible)
        Unsubscribe();
    BondChartPanel::OnVisibleChanged(visible);
}

// The id tells whether there is a subscription to release, while bondCode_ names the symbol.
// Emptying the id makes a second call harmless.
void AnalyseCBUI::Unsubscribe() {
    if (!subscriptionId_.empty() && !bondCode_.empty())
        LumeriCBStockStomp::UnsubscribeSymbol(bondCode_);
    subscriptionId_.clear();
}

void AnalyseCBUI::ClearScreenState() {
    Unsubscribe();
    hasPreset_ = false;
    presetEvents_ = {};
    bondLiveOpen_ = bondLiveHigh_ = bondLiveLow_ = bondLivePrice_ = 0.0;
    bondLiveVolume_ = 0;
    descriptionCountdown_ = 0.0f;
}

void AnalyseCBUI::OnBondChanged() {
    Unsubscribe();
    // A zero price switches ApplyBondLive off, so the previous bond's quote cannot reach the bars.
    bondLiveOpen_ = bondLiveHigh_ = bondLiveLow_ = bondLivePrice_ = 0.0;
    bondLiveVolume_ = 0;
    // The previous bond's days must not stand under the new one until its series arrives.
    for (BondIndicatorBar& bar : bars_) {
        bar.bondOpen = bar.bondClose = bar.bondHigh = bar.bondLow = 0.0f;
        bar.bondVolume = 0;
    }
    // The averages come from the bond cells just zeroed, so they are recomputed to drop the old
    // bond's values too.
    FillBondAverages(bars_);
}

void AnalyseCBUI::RunLastStepSoon() {
    bondCandleCountdown_ = kCbSoon;
    descriptionCountdown_ = kCbSoon;
}

void AnalyseCBUI::RunLastStep() {
    BuildDescription();
}

// Rebuilt bars need the bond's rows merged again; the description does not depend on the bars and
// is not rearmed.
void AnalyseCBUI::AfterBarsRebuilt() {
    bondCandleCountdown_ = kCbSoon;
}

void AnalyseCBUI::KeepScreenSets() {
    bondCandleSet_ = keeps_.Keep(kit::ChainStep(
        *this, "bond K-line rows", GameCenter::kMsgBondCandleChart, KeptToken::kData,
        [this](GameCenter& center, const std::string& tag) {
            return !bondCode_.empty() &&
                   center.RequestBondCandleChart10001a(bondCode_, kCandleCount, true, tag);
        },
        [this] {
            // A reply that comes while the panel is hidden is not merged.
            if (IsVisible())
                MergeBondBars();
        },
        true));
}

// Returning early does not rearm the countdown; AfterBarsRebuilt does so when the stock's bars are
// next rebuilt.
void AnalyseCBUI::AskBondCandles() {
    GameCenter* center = GameCenter::Instance();
    // The bond's series waits for the stock's full K-line: a short one was asked by another screen.
    if (!center || bondCode_.empty() ||
        charts::HeldFor(center->candleChartList1, StockNo()) <= kShortCandleList)
        return;
    KeptSets::AskNow(bondCandleSet_);
}

void AnalyseCBUI::UpdateScreen(float dt) {
    // Quotes heard since the last frame are applied first, before this frame's countdowns and
    // subscription.
    ApplyWatchedQuote();
    if (StockNo().empty())
        return;
    if (kit::RunsOut(bondCandleCountdown_, dt))
        AskBondCandles();
    if (kit::RunsOut(descriptionCountdown_, dt)) {
        BuildDescription();
        dataReady_ = true;
    }
    if (subscriptionId_.empty() && !bondCode_.empty()) {
        // Watching starts before subscribing, so a quote that follows the subscription at once is
        // not missed.
        quoteWatch_.Watch(bondCode_);
        std::string id;
        LumeriCBStockStomp::SubscribeSymbol(bondCode_, id);
        // A new SUBSCRIBE sets the id as well; an empty one is retried on the next frame.
        if (!id.empty()) {
            // The id must be stored before BuildDescription, which reads the live quote only when
            // an id is held.
            subscriptionId_ = id;
            BuildDescription();
            ApplyLiveQuote();
            UpdateLatestLegend();
        }
    }
}

void AnalyseCBUI::ApplyWatchedQuote() {
    // Taken before the checks, so changes noted while there is no subscription are discarded
    // instead of being applied later.
    const uint32_t changes = quoteWatch_.Take();
    if (subscriptionId_.empty() || !(changes & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)))
        return;
    // The order matters: the description reads the new quote into the bondLive fields, the bars
    // take it from there, and the ranges and legend follow from the bars.
    BuildDescription();
    ApplyLiveQuote();
    ComputeRanges();
    UpdateLatestLegend();
}

bool AnalyseCBUI::OnScreenMessage(const UIMessage& message) {
    switch (message.id) {
        case LumeriStockStomp::kMsgError:
            // No unsubscribe is sent; the empty id makes UpdateScreen subscribe afresh. The day
            // reset below works the same way.
            subscriptionId_.clear();
            return false;
        case kMsgDayReset:
            subscriptionId_.clear();
            return false;
        case GameCenter::kMsgOrvathToken:
            // Replaces any time left on the countdown, so a rebuild that was about to run waits
            // for the longer delay.
            if (charts::Status(message) == 0)
                descriptionCountdown_ = kCbAfterOrvathToken;
            return false;
        case GameCenter::kMsgBondCandleChart:
            return true;
        default:
            return false;
    }
}

void AnalyseCBUI::FillBondCells(BondIndicatorBar& bar) const {
    GameCenter* center = GameCenter::Instance();
    // The shared list may hold another bond's rows, hence the owner check. A date without a row
    // leaves the bar's cells as they are.
    if (!center || bondCode_.empty() || !ListIsOf(center->bondCandleChartList, bondCode_))
        return;
    if (RefPtr<datacenter::CandleChartData> day = center->bondCandleChartList.Find(bar.date)) {
        bar.bondOpen = day->open;
        bar.bondClose = day->close;
        bar.bondHigh = day->high;
        bar.bondLow = day->low;
        bar.bondVolume = day->volume;
    }
}

void AnalyseCBUI::MergeBondBars() {
    for (BondIndicatorBar& bar : bars_)
        FillBondCells(bar);
    // The live quote goes over the daily rows, and the averages and ranges are computed afterwards
    // so that they include it.
    ApplyLiveQuote();
    FillBondAverages(bars_);
    ComputeRanges();
    UpdateLatestLegend();
}

void AnalyseCBUI::ApplyBondLive(BondIndicatorBar& bar) const {
    // Written as a negation so that zero, negative and not-a-number prices all leave the bar's
    // cells alone.
    if (!(bondLivePrice_ > 0.0))
        return;
    bar.bondOpen = static_cast<float>(bondLiveOpen_);
    bar.bondClose = static_cast<float>(bondLivePrice_);
    bar.bondHigh = static_cast<float>(bondLiveHigh_);
    bar.bondLow = static_cast<float>(bondLiveLow_);
    bar.bondVolume = bondLiveVolume_;
}

bool AnalyseCBUI::IssueEventsOf(bondterms::IssueEvents& events) const {
    if (!hasPreset_)
        return false;
    events = presetEvents_;
    return true;
}

void AnalyseCBUI::BuildDescription() {
    if (!ControlsComplete() || !stock)
        return;
    std::tm now{};
    GetMarketTime(now);
    bondterms::LiveBondQuote live;
    if (!subscriptionId_.empty()) {
        live = bondterms::ReadLiveBondQuote(bondCode_, now);
        // If no quote could be read, the last live figures are kept for the bars.
        if (live.read) {
            bondLiveOpen_ = live.open;
            bondLiveHigh_ = live.high;
            bondLiveLow_ = live.low;
            bondLivePrice_ = live.price;
            bondLiveVolume_ = live.volume;
        }
    }
    cardViewer_->source.clear();
    const auto* preset = bondCode_.empty() ? nullptr : ConvertibleBondPreset::Find(bondCode_);
    if (!preset) {
        // Emptied rather than left at the previous bond's terms.
        hasPreset_ = false;
        presetEvents_ = {};
        cardViewer_->Reformat(false, 0);
        return;
    }
    // Set together with presetEvents_, since IssueEventsOf hands the events out on the strength of
    // this flag.
    hasPreset_ = true;
    presetEvents_ = bondterms::EventsOf(*preset);
    GameCenter* center = GameCenter::Instance();
    // The extra record is optional: without a data centre or a matching entry a null pointer is
    // passed on.
    RefPtr<datacenter::ConvertibleBond_Brannic> brannic =
        center ? center->hollinBondList.Find(bondCode_) : RefPtr<datacenter::ConvertibleBond_Brannic>();
    cardViewer_->source = bondterms::AnalysisDescription(*preset, brannic.Get(), stock->GetLastPrice(),
                                                         stock->GetReferencePrice(), live, now);
    cardViewer_->Reformat(false, 0);
}
