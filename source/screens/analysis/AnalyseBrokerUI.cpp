// The broker panel's construction, binding, layout, showing, request chain, messages and wheel zoom.
#include "screens/analysis/AnalyseBrokerUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kBrokerSeriesLength = 999;
constexpr size_t kBrokerShortDayChart = 30;  // a K-line list this short was asked short by another screen

std::unique_ptr<CustomUI> MakeBrokerPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseBrokerUI>(&stock);
}

int32_t BrokerBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// Whether a row's branch is the broker asked for: the broker page asks by its code, a blank and its name, and
// the rows name the branch by its code.
bool RowOfBroker(const std::string& rowBroker, const std::string& broker) {
    if (rowBroker.empty() || rowBroker == broker)
        return true;
    return broker.size() > rowBroker.size() && broker.compare(0, rowBroker.size(), rowBroker) == 0 &&
           broker[rowBroker.size()] == ' ';
}

}  // namespace

void RegisterAnalyseBrokerUI() {
    RegisterAnalysisPanel("AnalyseBrokerUI", &MakeBrokerPanel);
}

AnalyseBrokerUI::AnalyseBrokerUI(SelectedStock* selected) : stock(selected) {
    for (auto& document : documents)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseBrokerUI::~AnalyseBrokerUI() = default;

std::unique_ptr<UI> AnalyseBrokerUI::New() const {
    auto panel = std::make_unique<AnalyseBrokerUI>(stock);
    panel->SetBrokerCodeSource(brokerSource);
    return panel;
}

std::string AnalyseBrokerUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

std::string AnalyseBrokerUI::BrokerCode() const {
    return brokerSource ? brokerSource->GetBrokerCode() : std::string();
}

int32_t AnalyseBrokerUI::FirstVisibleDay() const {
    return scrollBar0 ? scrollBar0->position : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseBrokerUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseBrokerUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseBrokerUI;
    using kit::Hidden;
    auto chart = [&](const char* name, kit::Handler<Self> painter) {
        VisualComponent* control = kit::Bind(this, name, &Self::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(control, this, painter, kHandlerPaint);
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    chartPanel = chart("ChartPanel", &Self::OnChartPaint);
    volumePanel = chart("VolumePanel", &Self::OnVolumePaint);
    seperatePanel = kit::Bind(this, "SeperatePanel");
    trianglePanel = Hidden(kit::Bind(this, "TrianglePanel"));
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    filterPanel = kit::Bind(this, "FilterPanel");
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScrollChanged, kHandlerChange);
    subDescriptionViewers[0] = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0");
    subDescriptionViewers[1] = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    const kit::Required required = {
        {"BgPanel", bgPanel},
        {"ChartPanel", chartPanel},
        {"VolumePanel", volumePanel},
        {"SeperatePanel", seperatePanel},
        {"TrianglePanel", trianglePanel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"NoDataLabel", noDataLabel},
        {"FilterPanel", filterPanel},
        {"ScrollBar0", scrollBar0},
        {"SubDescriptionViewer0", subDescriptionViewers[0]},
        {"SubDescriptionViewer1", subDescriptionViewers[1]},
    };
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseBrokerUI::OnClose() {
    keeps_.ReleaseAll();
    days.clear();
    // The viewer may still show a caption's document: it gets its own back before they go.
    if (subDescriptionViewers[1])
        subDescriptionViewers[1]->SetDocument(subDescriptionViewers[1]->GetOwnDocument(), true);
    for (auto& document : documents)
        document.reset();
}


// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseBrokerUI::OnResize(int32_t width, int32_t height) {
    // The layout may carry its own design size in the background's hint.
    std::pair<int32_t, int32_t> design{0, 0};
    if (bgPanel)
        ParseIntPairPrefix(bgPanel->hint, design);
    ScaleLayout(width, height, design.first, design.second);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    // The full-width strips take the panel's width, whatever rounding the scaling left.
    for (VisualComponent* strip : {seperatePanel, filterPanel})
        strip->width = std::max(0, bgPanel->left + bgPanel->width - strip->left);
    const int32_t B = BrokerBottom(bgPanel);
    filterPanel->top = B - filterPanel->height;
    scrollBar0->top = filterPanel->top + (filterPanel->height - scrollBar0->height) / 2;
    const int32_t h =
        std::max(0, (filterPanel->top - (chartPanel->top + seperatePanel->height + dateLabel->height)) / 2);
    chartPanel->height = volumePanel->height = h;
    seperatePanel->top = chartPanel->top + h + dateLabel->height;
    volumePanel->top = BrokerBottom(seperatePanel);
    if (visibleCount > 0)
        barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    ComputeRanges();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseBrokerUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && ControlsComplete())
        Restart();
}

void AnalyseBrokerUI::ClearViewers() {
    for (VCHTMLViewer* viewer : subDescriptionViewers) {
        viewer->source.clear();
        viewer->Reformat(false, 0);
    }
}

void AnalyseBrokerUI::Restart() {
    shownBroker = BrokerCode();
    crossShown = false;
    pendingHeaderDay = -1;
    days.clear();
    chainStart_ = true;
    historyView = false;
    ClearViewers();
    for (auto& document : documents)
        if (document)
            document->ClearLines();
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseBrokerUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    KeptData candles;
    candles.name = name + " K-line rows";
    candles.message = GameCenter::kMsgCandleChart;
    candles.firstDelay = KeptSets::kOnDemand;
    candles.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestCandleChart10001a(StockNo(), kBrokerSeriesLength, true, false, tag);
    };
    candles.changed = [this] { OnCandlesAnswered(); };
    candles.failed = [this](int32_t status) {
        // The busy mark the request raised goes with its failure.
        if (UIManager* manager = GetManager())
            manager->PostMessage(GameCenter::kMsgBusy, 0, 0, nullptr);
        OnStepFailed(status);
    };
    candleSet_ = keeps_.Keep(std::move(candles));

    KeptData rows;
    rows.name = name + " broker rows";
    rows.message = GameCenter::kMsgDailyByBroker;
    rows.firstDelay = KeptSets::kOnDemand;
    rows.send = [this](GameCenter& center, const std::string& tag) {
        const std::string stockNo = StockNo();
        const std::string broker = BrokerCode();
        if (!center.RequestDailyByBroker(broker, stockNo, true, tag))
            return false;
        askedStock = stockNo;
        askedBroker = broker;
        return true;
    };
    rows.changed = [this] { OnBrokerRowsAnswered(); };
    rows.failed = [this](int32_t status) { OnStepFailed(status); };
    brokerSet_ = keeps_.Keep(std::move(rows));
}

void AnalyseBrokerUI::AskCandles() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    if (charts::HeldFor(center->candleChartList1, stockNo) > kBrokerShortDayChart)
        AskBrokerRows();
    else
        KeptSets::AskNow(candleSet_);
}

void AnalyseBrokerUI::AskBrokerRows() {
    const std::string stockNo = StockNo();
    const std::string broker = BrokerCode();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::vector<datacenter::BrokerTradeRow>& rows = center->brokerTopTable.dailyRows;
    // Rows answered for another stock or broker are not reused; without a broker the candles show alone.
    const bool held = !rows.empty() && rowsStock == stockNo && rowsBroker == broker &&
                      std::all_of(rows.begin(), rows.end(), [&](const datacenter::BrokerTradeRow& row) {
                          return RowOfBroker(row.broker_id, broker);
                      });
    // Rows that cannot be asked for yet are asked again shortly; meanwhile the candles show alone.
    if (held || broker.empty() || !KeptSets::AskNow(brokerSet_))
        BuildDays();
}

void AnalyseBrokerUI::OnCandlesAnswered() {
    // Hidden, or about to start again, the panel waits; a list filed for another stock goes no further.
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        charts::FiledForOther(center->candleChartList1, StockNo()))
        return;
    AskBrokerRows();
}

void AnalyseBrokerUI::OnBrokerRowsAnswered() {
    rowsStock = askedStock;
    rowsBroker = askedBroker;
    // Rows of a stock or broker no longer shown are noted as theirs; the restart that left them asks again.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || rowsStock != StockNo() ||
        rowsBroker != BrokerCode())
        return;
    BuildDays();
}

void AnalyseBrokerUI::OnStepFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

void AnalyseBrokerUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // Another broker chosen at the source: the chain starts again for it.
    if (BrokerCode() != shownBroker)
        Restart();
    if (chainStart_) {
        chainStart_ = false;
        AskCandles();
    }
    if (pendingHeaderDay >= 0) {
        RecheckDayIndices();
        if (pendingHeaderDay >= 0)
            BuildHeader(static_cast<size_t>(pendingHeaderDay));
        pendingHeaderDay = -1;
    }
}

void AnalyseBrokerUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    bool taken = false;
    switch (message.id) {
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgDailyByBroker:
        // The chain's sets hear their own replies; the messages are still taken while the panel shows.
        taken = true;
        break;
    case kMsgDayReset:
        chainStart_ = true;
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

void AnalyseBrokerUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel takes no notice; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
    case SelectedStock::Change::kStock:
        Restart();
        break;
    case SelectedStock::Change::kQuote:
        AppendLiveDay();
        ShowLatestHeader();
        break;
    default:
        break;
    }
}

bool AnalyseBrokerUI::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    if (!kit::PaneUnderWheel(*this, message, {chartPanel, volumePanel}, x, y))
        return false;
    if (days.empty())
        return true;
    ZoomBy(kit::WheelDays(message));
    if (crossShown) {
        cursorPointX = x;
        cursorPointY = y;
        LocateCursorBar();
    }
    return true;
}
