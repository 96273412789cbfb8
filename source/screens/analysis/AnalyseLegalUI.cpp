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
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kLegalSeriesLength = 999;
constexpr size_t kLegalShortDayChart = 30;  // a daily list this short was asked short by another screen

std::unique_ptr<CustomUI> MakeLegalPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseLegalUI>(&stock);
}

int32_t LegalBottom(const VisualComponent* control) {
    return control->top + control->height;
}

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
    CustomUI::OnCreate(bindings);
    using Self = AnalyseLegalUI;
    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required;
    BindDayChart(required);
    for (size_t i = 0; i < dateButtons.size(); ++i)
        dateButtons[i] =
            kit::Bind<VCButton>(this, "DateButton" + std::to_string(i), &Self::OnDateButton, kHandlerClick);
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton, kHandlerClick);
    fundsListBox = kit::Bind<VCListBox>(this, "FundsListBox", &Self::PaintFundCell, kHandlerItemDraw);
    kit::BindHandler(fundsListBox, this, &DayKLinePanel::PaintTableHeader, kHandlerLinkHover);
    description = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "Description"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (fundsListBox)
        AddWheelTarget(fundsListBox, fundsListBox->verticalBar);
    required.emplace_back("FundsListBox", fundsListBox);
    required.emplace_back("Description", description);
    kit::RequireAll(required, "DateButton", dateButtons);
    kit::RequireAll(required, "FuncButton", funcButtons);
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseLegalUI::OnClose() {
    keeps_.ReleaseAll();
    rows.clear();
    pendingSummaryRow = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseLegalUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    LayoutDayChart({detailListBox, fundsListBox, description});
    kit::FitDayTableColumns(*fundsListBox);
    description->Update();
    description->height = description->contentHeight;
    fundsListBox->top = LegalBottom(description);
    fundsListBox->height = std::max(0, LegalBottom(bgPanel) - fundsListBox->top);
    FinishDayChartLayout();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseLegalUI::OnVisibleChanged(bool visible) {
    DayKLinePanel::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    for (size_t i = 0; i < dateButtons.size(); ++i)
        dateButtons[i]->down = static_cast<int32_t>(i) == mode;
}

void AnalyseLegalUI::ClearStockTexts() {
    fundsListBox->SetItems({});
    description->source.clear();
    description->Reformat(false, 0);
}

bool AnalyseLegalUI::IsChainReply(int32_t id) const {
    return DayKLinePanel::IsChainReply(id) || id == GameCenter::kMsgStockFundHoldings;
}

void AnalyseLegalUI::KeepChainSets() {
    keeps_.ReleaseAll();
    const std::string tag = GetClassName();
    using Send = bool (GameCenter::*)(const std::string&, int32_t, bool, bool, const std::string&);
    const Send sends[3] = {&GameCenter::RequestCandleChart10001a, &GameCenter::RequestCandleChart12181a,
                           &GameCenter::RequestCandleChart12179a};
    for (int32_t m = 0; m < 3; ++m) {
        KeptData candles;
        candles.name = tag + " K-line rows " + std::to_string(m);
        candles.message = GameCenter::kMsgCandleChart;
        candles.firstDelay = KeptSets::kOnDemand;
        candles.send = [this, send = sends[m]](GameCenter& center, const std::string& asker) {
            return (center.*send)(StockNo(), kLegalSeriesLength, true, false, asker);
        };
        // Only a reply filed for the stock and mode shown goes on; hidden, the panel waits to be shown again.
        candles.changed = [this, m] {
            GameCenter* center = GameCenter::Instance();
            if (IsVisible() && !chainStart_ && m == mode && center &&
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
    if (stockNo.empty() || !center)
        return RebuildFromData();
    const size_t held = charts::HeldFor(LegalCandles(*center, mode), stockNo);
    // Another screen may have asked the daily bars short: those are asked again in full.
    if (mode == kDay ? held > kLegalShortDayChart : held > 0)
        mode == kDay ? AskCorporate() : AskFunds();
    else
        KeptSets::AskNow(candleSets_[mode]);
}

void AnalyseLegalUI::AskCorporate() {
    GameCenter* center = GameCenter::Instance();
    if (center && charts::HeldFor(center->corporateList1, StockNo()) == 0)
        KeptSets::AskNow(corporateSet_);
    else
        AskFunds();
}

void AnalyseLegalUI::AskFunds() {
    GameCenter* center = GameCenter::Instance();
    if (center && charts::HeldFor(center->stockFundHoldingsList, StockNo()) == 0)
        KeptSets::AskNow(fundsSet_);
    else
        RebuildFromData();
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and tables

void AnalyseLegalUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < dateButtons.size(); ++i) {
        dateButtons[i]->down = dateButtons[i] == sender;
        if (dateButtons[i] == sender)
            mode = static_cast<int32_t>(i);
    }
    // The rows of the previous period stay on screen until the chain rebuilds them.
    visibleCount =
        rows.empty() ? kShownBars : std::min<int32_t>(kShownBars, static_cast<int32_t>(rows.size()));
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(std::max(1, visibleCount));
    chainStart_ = true;
}

void AnalyseLegalUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : funcButtons)
        button->down = button == sender;
    const bool funds = sender == funcButtons[1];
    detailListBox->visible = !funds;
    fundsListBox->visible = funds;
    description->visible = funds;
}
