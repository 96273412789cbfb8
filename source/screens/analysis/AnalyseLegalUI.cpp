// The institutional investors panel's construction, binding, layout, showing, request chain, messages and
// buttons.
#include "screens/analysis/AnalyseLegalUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/Geometry.h"
#include "screens/analysis/DayCandleStep.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Both the K-line requests and the corporate request ask for this length, so the nets cover the
// same stretch of days as the bars they are joined to by date.
constexpr int32_t kLegalSeriesLength = 999;
constexpr size_t kLegalShortDayChart = 30;  // a daily list this short was asked short by another screen

std::unique_ptr<CustomUI> MakeLegalPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseLegalUI>(&stock);
}

int32_t LegalBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// Any mode other than week or month falls to the daily list. LoadRows makes the same choice for
// itself: the chain tests here whether a list is held and LoadRows then reads it, so the two must
// agree.
GuardedList<datacenter::CandleChartData>& LegalCandles(GameCenter& center, int32_t mode) {
    return mode == AnalyseLegalUI::kWeek    ? center.candleChartList2
           : mode == AnalyseLegalUI::kMonth ? center.candleChartList3
                                            : center.candleChartList1;
}

}  // namespace

void RegisterAnalyseLegalUI() {
    RegisterAnalysisPanel("AnalyseLegalUI", &MakeLegalPanel);
}

AnalyseLegalUI::AnalyseLegalUI(SelectedStock* selected) : DayKLinePanel(selected) {}

AnalyseLegalUI::~AnalyseLegalUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseLegalUI::OnCreate(UIBindings* bindings) {
    DayChartPanel::OnCreate(bindings);
    using Self = AnalyseLegalUI;
    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required;
    BindDayChart(required);
    // The number in a control's name is also its mode: DateButton0 is day, 1 week and 2 month,
    // because OnDateButton stores the array position in mode_.
    for (size_t i = 0; i < dateButtons_.size(); ++i)
        dateButtons_[i] =
            kit::Bind<VCButton>(this, "DateButton" + std::to_string(i), &Self::OnDateButton, kHandlerClick);
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton, kHandlerClick);
    fundsListBox_ = kit::Bind<VCListBox>(this, "FundsListBox", &Self::PaintFundCell, kHandlerItemDraw);
    kit::BindHandler(fundsListBox_, this, &DayKLinePanel::PaintTableHeader, kHandlerLinkHover);
    description_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "Description"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (fundsListBox_)
        AddWheelTarget(fundsListBox_, fundsListBox_->verticalBar);
    required.emplace_back("FundsListBox", fundsListBox_);
    required.emplace_back("Description", description_);
    kit::RequireAll(required, "DateButton", dateButtons_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    // A panel refused for a missing control registers no sets, so no reply can call back into
    // controls that are null.
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseLegalUI::OnClose() {
    // The callbacks of these sets can refill rows_, so the sets go before the rows are cleared.
    keeps_.ReleaseAll();
    rows_.clear();
    pendingSummaryRow_ = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseLegalUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    LayoutDayChart({detailListBox_, fundsListBox_, description_});
    kit::FitDayTableColumns(*fundsListBox_);
    // The viewer has to be updated before its contentHeight is read, and the funds list hangs
    // below the result. With the description at 400, content 60 high and the background ending at
    // 700, the list starts at 460 and is 240 high. A longer description shrinks the list to 0, not
    // below.
    description_->Update();
    description_->height = description_->contentHeight;
    fundsListBox_->top = LegalBottom(description_);
    fundsListBox_->height = std::max(0, LegalBottom(bgPanel_) - fundsListBox_->top);
    FinishDayChartLayout();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseLegalUI::OnVisibleChanged(bool visible) {
    DayKLinePanel::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // mode_ outlives hiding and closing, so the pressed button is set from it at each showing.
    for (size_t i = 0; i < dateButtons_.size(); ++i)
        dateButtons_[i]->down = static_cast<int32_t>(i) == mode_;
}

void AnalyseLegalUI::ClearStockTexts() {
    fundsListBox_->SetItems({});
    kit::ClearViewer(description_);
}

// The fund holdings are the step this panel adds to the inherited chain, so their message has to
// be claimed here too.
bool AnalyseLegalUI::IsChainReply(int32_t id) const {
    return DayKLinePanel::IsChainReply(id) || id == GameCenter::kMsgStockFundHoldings;
}

// Registers one K-line set for each mode, then the corporate and the funds set. All are on demand,
// so the Ask methods decide when one is sent, and each send reads the stock number at that moment,
// which lets the same sets serve after a change of stock. The changed callbacks link the chain:
// each one starts the next step, and the last rebuilds the rows.
void AnalyseLegalUI::KeepChainSets() {
    // A repeated call replaces the earlier sets instead of adding to them.
    keeps_.ReleaseAll();
    const std::string tag = GetClassName();
    using Send = bool (GameCenter::*)(const std::string&, int32_t, bool, bool, const std::string&);
    // Indexed by mode like candleSets_, so the order must stay day, week, month.
    const Send sends[3] = {&GameCenter::RequestCandleChart10001a, &GameCenter::RequestCandleChart12181a,
                           &GameCenter::RequestCandleChart12179a};
    for (int32_t m = 0; m < 3; ++m) {
        KeptData candles;
        candles.name = tag + " K-line rows " + std::to_string(m);
        candles.message = GameCenter::kMsgCandleChart;
        candles.firstDelay = KeptSets::kOnDemand;
        // The function pointer is copied into the callback because the array is local and gone
        // when the request is sent.
        candles.send = [this, send = sends[m]](GameCenter& center, const std::string& asker) {
            return (center.*send)(StockNo(), kLegalSeriesLength, true, false, asker);
        };
        // Only a reply filed for the stock and mode shown goes on; hidden, the panel waits to be shown again.
        candles.changed = [this, m] {
            // chainStart_ means that a new start is still due. A reply that comes before it must
            // not carry the former chain on beside the new one.
            GameCenter* center = GameCenter::Instance();
            if (IsVisible() && !chainStart_ && m == mode_ && center &&
                charts::HeldFor(LegalCandles(*center, m), StockNo()) > 0)
                m == kDay ? AskCorporate() : AskFunds();
        };
        candleSets_[m] = keeps_.Keep(std::move(candles));
    }

    KeptData corporate;
    corporate.name = tag + " corporate rows";
    corporate.message = GameCenter::kMsgCorporateData;
    corporate.firstDelay = KeptSets::kOnDemand;
    corporate.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestCorporateData10002a(StockNo(), kLegalSeriesLength, true, asker);
    };
    corporate.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && charts::HeldFor(center->corporateList1, StockNo()) > 0)
            AskFunds();
    };
    corporateSet_ = keeps_.Keep(std::move(corporate));

    KeptData funds;
    funds.name = tag + " fund holdings";
    funds.message = GameCenter::kMsgStockFundHoldings;
    funds.firstDelay = KeptSets::kOnDemand;
    funds.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestStockFundHoldings10032a(StockNo(), 1, asker, true);
    };
    // Fund holdings end the chain in every mode, so this callback rebuilds instead of asking
    // further.
    funds.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center &&
            charts::HeldFor(center->stockFundHoldingsList, StockNo()) > 0)
            RebuildFromData();
    };
    fundsSet_ = keeps_.Keep(std::move(funds));
}

void AnalyseLegalUI::AskFirstStep() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    // Nothing can be asked, so the rebuild runs at once and leaves the panel without rows.
    if (stockNo.empty() || !center)
        return RebuildFromData();
    // In day mode 30 held bars still count as short and are asked again, while 31 let the chain go
    // on. In week and month mode a single held bar is enough.
    const size_t held = charts::HeldFor(LegalCandles(*center, mode_), stockNo);
    // Another screen may have asked the daily bars short: those are asked again in full.
    if (mode_ == kDay ? held > kLegalShortDayChart : held > 0)
        mode_ == kDay ? AskCorporate() : AskFunds();
    else
        KeptSets::AskNow(candleSets_[mode_]);
}

// When PassHeld returns true the chain goes on at once; otherwise it resumes in the changed
// callback of the set passed in. Without a centre the steps fall through to the rebuild, which
// then loads nothing.
void AnalyseLegalUI::AskCorporate() {
    GameCenter* center = GameCenter::Instance();
    if (!center || PassHeld(center->corporateList1, StockNo(), corporateSet_))
        AskFunds();
}

void AnalyseLegalUI::AskFunds() {
    GameCenter* center = GameCenter::Instance();
    if (!center || PassHeld(center->stockFundHoldingsList, StockNo(), fundsSet_))
        RebuildFromData();
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and tables

void AnalyseLegalUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < dateButtons_.size(); ++i) {
        dateButtons_[i]->down = dateButtons_[i] == sender;
        if (dateButtons_[i] == sender)
            mode_ = static_cast<int32_t>(i);
    }
    // The rows of the previous period stay on screen until the chain rebuilds them.
    visibleCount_ =
        rows_.empty() ? kShownBars : std::min<int32_t>(kShownBars, static_cast<int32_t>(rows_.size()));
    // A chart 600 wide with 60 visible bars gives each bar 10. The divisor is kept at 1 or more.
    barWidth_ = static_cast<float>(chartPanel_->width) / static_cast<float>(std::max(1, visibleCount_));
    // No request is sent from here. While the flag stands, the changed callbacks do nothing, so a
    // late reply for the period just left cannot start a rebuild.
    chainStart_ = true;
}

void AnalyseLegalUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : funcButtons_)
        button->down = button == sender;
    // One rebuild fills both tables, so switching only changes what is visible and asks for no
    // data. The description belongs to the funds view and comes and goes with its list.
    const bool funds = sender == funcButtons_[1];
    detailListBox_->visible = !funds;
    fundsListBox_->visible = funds;
    description_->visible = funds;
}
