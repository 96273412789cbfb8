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
constexpr int32_t kLegalPaletteText = 7001;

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

AnalyseLegalUI::AnalyseLegalUI(SelectedStock* selected) : stock(selected) {
    for (auto& colour : palette)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    for (auto& document : titleDocuments)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

// The title label lends a title document only while it lays out or draws it, never past that.
AnalyseLegalUI::~AnalyseLegalUI() = default;

std::string AnalyseLegalUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

int32_t AnalyseLegalUI::WindowStart() const {
    return scrollBar ? scrollBar->position : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseLegalUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseLegalUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseLegalUI;
    using kit::Hidden;
    auto chart = [&](const char* name, kit::Handler<Self> painter) {
        VisualComponent* control = kit::Bind(this, name, &Self::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(control, this, painter, kHandlerPaint);
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    chartPanel = chart("ChartPanel", &Self::PaintChart);
    trianglePanel = Hidden(kit::Bind<VCBitPanel>(this, "TrianglePanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    emptyLabel = Hidden(kit::Bind<VCLabel>(this, "EmptyLabel"));
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    descriptionViewer = kit::Bind<VCHTMLViewer>(this, "DescriptionViewer");
    for (size_t i = 0; i < dateButtons.size(); ++i)
        dateButtons[i] =
            kit::Bind<VCButton>(this, "DateButton" + std::to_string(i), &Self::OnDateButton, kHandlerClick);
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton, kHandlerClick);
    bigBasePanel = kit::Bind(this, "BigBasePanel");
    bigPanel = chart("BigPanel", &Self::PaintBands);
    largeNameLabel = Hidden(kit::Bind<VCHTMLViewer>(this, "LargeNameLabel"));
    detailBasePanel = kit::Bind(this, "DetailBasePanel");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnTableTouchDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnTableTouchMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnTableTouchUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::PaintDetailCell, kHandlerItemDraw);
    kit::BindHandler(detailListBox, this, &Self::PaintTableHeader, kHandlerLinkHover);
    fundsListBox = kit::Bind<VCListBox>(this, "FundsListBox", &Self::PaintFundCell, kHandlerItemDraw);
    kit::BindHandler(fundsListBox, this, &Self::PaintTableHeader, kHandlerLinkHover);
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    description = Hidden(kit::Bind<VCHTMLViewer>(this, "Description"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    std::string text;
    for (size_t k = 0; k < palette.size(); ++k) {
        const ColorValue colour = ParseColorText(GetText(text, kLegalPaletteText + static_cast<int32_t>(k)));
        palette[k] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);
    if (fundsListBox)
        AddWheelTarget(fundsListBox, fundsListBox->verticalBar);

    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"ChartPanel", chartPanel},
        {"TrianglePanel", trianglePanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"EmptyLabel", emptyLabel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"DescriptionViewer", descriptionViewer},
        {"BigBasePanel", bigBasePanel},
        {"BigPanel", bigPanel},
        {"LargeNameLabel", largeNameLabel},
        {"DetailBasePanel", detailBasePanel},
        {"DetailListBox", detailListBox},
        {"FundsListBox", fundsListBox},
        {"ScrollBar", scrollBar},
        {"Description", description},
    };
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

void AnalyseLegalUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseLegalUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = LegalBottom(bgPanel);
    scrollBar->top = bottom - scrollBar->height;
    bigBasePanel->height = std::max(0, scrollBar->top - bigBasePanel->top);
    bigPanel->height = std::max(0, scrollBar->top - bigPanel->top);
    detailBasePanel->height = std::max(0, bottom - detailBasePanel->top);
    detailListBox->height = std::max(0, bottom - detailListBox->top);
    // The table column reaches the panel's right edge, whatever rounding the scaling left.
    const int32_t right = bgPanel->left + bgPanel->width;
    const int32_t margin = std::max(
        0, detailBasePanel->left + detailBasePanel->width - (detailListBox->left + detailListBox->width));
    detailBasePanel->width = std::max(0, right - detailBasePanel->left);
    for (VisualComponent* table :
         {static_cast<VisualComponent*>(detailListBox), static_cast<VisualComponent*>(fundsListBox),
          static_cast<VisualComponent*>(description)})
        table->width = std::max(0, right - margin - table->left);
    panelkit::FitDayTableColumns(*detailListBox);
    panelkit::FitDayTableColumns(*fundsListBox);
    description->Update();
    description->height = description->contentHeight;
    fundsListBox->top = LegalBottom(description);
    fundsListBox->height = std::max(0, bottom - fundsListBox->top);
    // A window of no bars yet counts as one slot.
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(std::max(1, visibleCount));
    ComputeScales();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseLegalUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    ResetForStock();
    scrollBar->pageSize = chartPanel->width / 10;
    for (size_t i = 0; i < dateButtons.size(); ++i)
        dateButtons[i]->down = static_cast<int32_t>(i) == mode;
}

void AnalyseLegalUI::ResetForStock() {
    chainStart_ = true;
    rows.clear();
    visibleCount = kShownBars;
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar->max = scrollBar->position = 0;
    hoverX = hoverY = -1;
    hoverIndex = -1;
    hoverActive = false;
    pendingSummaryRow = -1;
    GetText(emptyLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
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
                chartkit::HeldFor(LegalCandles(*center, m), StockNo()) > 0)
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
        if (IsVisible() && !chainStart_ && center && chartkit::HeldFor(center->corporateList1, StockNo()) > 0)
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
            chartkit::HeldFor(center->stockFundHoldingsList, StockNo()) > 0)
            RebuildFromData();
    };
    fundsSet_ = keeps_.Keep(std::move(funds));
}

void AnalyseLegalUI::AskCandles() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return RebuildFromData();
    const size_t held = chartkit::HeldFor(LegalCandles(*center, mode), stockNo);
    // Another screen may have asked the daily bars short: those are asked again in full.
    if (mode == kDay ? held > kLegalShortDayChart : held > 0)
        mode == kDay ? AskCorporate() : AskFunds();
    else
        KeptSets::AskNow(candleSets_[mode]);
}

void AnalyseLegalUI::AskCorporate() {
    GameCenter* center = GameCenter::Instance();
    if (center && chartkit::HeldFor(center->corporateList1, StockNo()) == 0)
        KeptSets::AskNow(corporateSet_);
    else
        AskFunds();
}

void AnalyseLegalUI::AskFunds() {
    GameCenter* center = GameCenter::Instance();
    if (center && chartkit::HeldFor(center->stockFundHoldingsList, StockNo()) == 0)
        KeptSets::AskNow(fundsSet_);
    else
        RebuildFromData();
}

void AnalyseLegalUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (chainStart_ && !StockNo().empty()) {
        chainStart_ = false;
        AskCandles();
    }
    // The hovered row's summary: checked against the rows as they stand after any rebuild above.
    if (pendingSummaryRow >= 0) {
        const int32_t row = pendingSummaryRow;
        pendingSummaryRow = -1;
        if (static_cast<size_t>(row) < rows.size())
            BuildSummary(static_cast<size_t>(row), row >= 1 && hoverIndex >= 1);
    }
}

void AnalyseLegalUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    bool taken = false;
    switch (message.id) {
        case kMsgDayReset:
            chainStart_ = true;
            break;
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgStockFundHoldings:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            taken = true;
            break;
        case kMsgWheel:
            taken = OnWheel(message);
            break;
        default:
            break;
    }
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseLegalUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock) {
        ResetForStock();
        fundsListBox->SetItems({});
        description->source.clear();
        description->Reformat(false, 0);
        descriptionViewer->source.clear();
        descriptionViewer->Reformat(false, 0);
    } else if (change == SelectedStock::Change::kQuote && !rows.empty()) {
        MergeLiveQuote();
        // The merged bar may be new, or reach past the window's price range.
        ComputeScales();
        RefreshLatestSummary();
    }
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

void AnalyseLegalUI::OnTableTouchDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseLegalUI::OnTableTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseLegalUI::OnTableTouchUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}
