// The broker panel's construction, binding, layout, showing and request chain.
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
#include "screens/analysis/DayCandleStep.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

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

AnalyseBrokerUI::AnalyseBrokerUI(SelectedStock* selected)
    : DayChartPanel(selected, kMostDays, GameCenter::kMsgDailyByBroker) {
    for (auto& document : documents_)
        document = std::make_unique<HTMLDocument>();
}

AnalyseBrokerUI::~AnalyseBrokerUI() = default;

std::unique_ptr<UI> AnalyseBrokerUI::New() const {
    auto panel = std::make_unique<AnalyseBrokerUI>(stock_);
    panel->SetBrokerCodeSource(brokerSource_);
    return panel;
}

std::string AnalyseBrokerUI::BrokerCode() const {
    return brokerSource_ ? brokerSource_->GetBrokerCode() : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseBrokerUI::OnCreate(UIBindings* bindings) {
    DayChartPanel::OnCreate(bindings);
    using Self = AnalyseBrokerUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    chartPanel_ = BindDayPane<Self>(this, "ChartPanel", &Self::OnChartPaint);
    volumePanel_ = BindDayPane<Self>(this, "VolumePanel", &Self::OnVolumePaint);
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    trianglePanel_ = Hidden(kit::Bind(this, "TrianglePanel"));
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    filterPanel_ = kit::Bind(this, "FilterPanel");
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScrollChanged, kHandlerChange);
    subDescriptionViewers_[0] = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0");
    subDescriptionViewers_[1] = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    const kit::Required required = {
        {"BgPanel", bgPanel_},
        {"ChartPanel", chartPanel_},
        {"VolumePanel", volumePanel_},
        {"SeperatePanel", seperatePanel_},
        {"TrianglePanel", trianglePanel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"NoDataLabel", noDataLabel_},
        {"FilterPanel", filterPanel_},
        {"ScrollBar0", scrollBar_},
        {"SubDescriptionViewer0", subDescriptionViewers_[0]},
        {"SubDescriptionViewer1", subDescriptionViewers_[1]},
    };
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseBrokerUI::OnClose() {
    keeps_.ReleaseAll();
    days_.clear();
    // The viewer may still show a caption's document: it gets its own back before they go.
    if (subDescriptionViewers_[1])
        subDescriptionViewers_[1]->SetDocument(subDescriptionViewers_[1]->GetOwnDocument(), true);
    for (auto& document : documents_)
        document.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseBrokerUI::OnResize(int32_t width, int32_t height) {
    // The layout may carry its own design size in the background's hint.
    std::pair<int32_t, int32_t> design{0, 0};
    if (bgPanel_)
        ParseIntPairPrefix(bgPanel_->hint, design);
    ScaleLayout(width, height, design.first, design.second);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    // The full-width strips take the panel's width, whatever rounding the scaling left.
    for (VisualComponent* strip : {seperatePanel_, filterPanel_})
        strip->width = std::max(0, bgPanel_->left + bgPanel_->width - strip->left);
    const int32_t B = BrokerBottom(bgPanel_);
    filterPanel_->top = B - filterPanel_->height;
    scrollBar_->top = filterPanel_->top + (filterPanel_->height - scrollBar_->height) / 2;
    const int32_t h = std::max(
        0, (filterPanel_->top - (chartPanel_->top + seperatePanel_->height + dateLabel_->height)) / 2);
    chartPanel_->height = volumePanel_->height = h;
    seperatePanel_->top = chartPanel_->top + h + dateLabel_->height;
    volumePanel_->top = BrokerBottom(seperatePanel_);
    if (visibleCount_ > 0)
        barWidth_ = static_cast<float>(chartPanel_->width) / static_cast<float>(visibleCount_);
    ComputeRanges();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseBrokerUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && ControlsComplete())
        Restart();
}

void AnalyseBrokerUI::ClearViewers() {
    for (VCHTMLViewer* viewer : subDescriptionViewers_) {
        kit::ClearViewer(viewer);
    }
}

void AnalyseBrokerUI::Restart() {
    shownBroker_ = BrokerCode();
    cursor_.shown = false;
    pendingHeaderDay_ = -1;
    days_.clear();
    chainStart_ = true;
    historyView_ = false;
    ClearViewers();
    for (auto& document : documents_)
        if (document)
            document->ClearLines();
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseBrokerUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    auto stockNo = [this] { return StockNo(); };
    KeptData candles = DayCandleStep(name, stockNo, [this] { OnCandlesAnswered(); });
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
        askedStock_ = stockNo;
        askedBroker_ = broker;
        return true;
    };
    rows.changed = [this] { OnBrokerRowsAnswered(); };
    rows.failed = [this](int32_t status) { OnStepFailed(status); };
    brokerSet_ = keeps_.Keep(std::move(rows));
}

void AnalyseBrokerUI::AskFirstStep() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    if (PassDayCandles(*center, stockNo, candleSet_))
        AskBrokerRows();
}

void AnalyseBrokerUI::AskBrokerRows() {
    const std::string stockNo = StockNo();
    const std::string broker = BrokerCode();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::vector<datacenter::BrokerTradeRow>& rows = center->brokerTopTable.dailyRows;
    // Rows answered for another stock or broker are not reused; without a broker the candles show alone.
    const bool held = !rows.empty() && rowsStock_ == stockNo && rowsBroker_ == broker &&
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
    rowsStock_ = askedStock_;
    rowsBroker_ = askedBroker_;
    // Rows of a stock or broker no longer shown are noted as theirs; the restart that left them asks again.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || rowsStock_ != StockNo() ||
        rowsBroker_ != BrokerCode())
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
    if (BrokerCode() != shownBroker_)
        Restart();
    StartAskedChain();
    if (pendingHeaderDay_ >= 0) {
        RecheckDayIndices();
        if (pendingHeaderDay_ >= 0)
            BuildHeader(static_cast<size_t>(pendingHeaderDay_));
        pendingHeaderDay_ = -1;
    }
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
