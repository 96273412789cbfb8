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
#include "screens/analysis/AnalysisChartKit.h"
#include "screens/analysis/AnalysisPanelKit.h"
#include "screens/analysis/AnalysisPanelFactory.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kTextLoading = 87;
constexpr int32_t kTextNoStock = 88;
constexpr int32_t kUnauthorized = 401;
constexpr int32_t kSeriesLength = 999;
constexpr size_t kShortDayChart = 30;  // a K-line list this short was asked short by another screen
constexpr float kNextLink = 0.001f;

std::unique_ptr<CustomUI> MakePanel(ViewPageframeUI* owner) {
    return std::make_unique<AnalyseBrokerUI>(owner);
}

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

template <class T>
bool FiledForOther(const GuardedList<T>& list, const std::string& stockNo) {
    GuardedListLock lock(list);
    return !list.name.empty() && list.name != stockNo;
}

}  // namespace

void RegisterAnalyseBrokerUI() {
    RegisterAnalysisPanel("AnalyseBrokerUI", &MakePanel);
}

AnalyseBrokerUI::AnalyseBrokerUI(ViewPageframeUI* ownerFrame)
    : owner(ownerFrame), brokerSource(dynamic_cast<const BrokerCodeSource*>(ownerFrame)) {
    for (auto& document : documents)
        document = std::make_unique<HTMLDocument>();
}

AnalyseBrokerUI::~AnalyseBrokerUI() = default;

std::unique_ptr<UI> AnalyseBrokerUI::New() const {
    auto panel = std::make_unique<AnalyseBrokerUI>(owner);
    panel->SetBrokerCodeSource(brokerSource);
    return panel;
}

std::string AnalyseBrokerUI::StockNo() const {
    return owner ? owner->GetSelectedStockNo() : std::string();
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
    return panelkit::OpenWhenComplete(*this, activate, controlsComplete);
}

void AnalyseBrokerUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseBrokerUI;
    using panelkit::Hidden;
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
    if (bindings)
        bindings->anchor = GetControls()->FindObject("BgPanel");
    CMessageBoxUI::Attach(this, bindings);

    const panelkit::Required required = {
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
    controlsComplete = panelkit::AllBound(*this, required);
}

void AnalyseBrokerUI::OnClose() {
    days.clear();
    // The viewer may still show a caption's document: it gets its own back before they go.
    if (subDescriptionViewers[1])
        subDescriptionViewers[1]->SetDocument(subDescriptionViewers[1]->GetOwnDocument(), true);
    for (auto& document : documents)
        document.reset();
}

void AnalyseBrokerUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseBrokerUI::OnResize(int32_t width, int32_t height) {
    // The layout may carry its own design size in the background's hint.
    std::pair<int32_t, int32_t> design{0, 0};
    if (bgPanel)
        ParseIntPairPrefix(bgPanel->hint, design);
    ScaleLayout(width, height, design.first, design.second);
    if (!controlsComplete)
        return;
    panelkit::FillRequestedRect(*this, bgPanel);
    // The full-width strips take the panel's width, whatever rounding the scaling left.
    for (VisualComponent* strip : {seperatePanel, filterPanel})
        strip->width = std::max(0, bgPanel->left + bgPanel->width - strip->left);
    const int32_t B = Bottom(bgPanel);
    filterPanel->top = B - filterPanel->height;
    scrollBar0->top = filterPanel->top + (filterPanel->height - scrollBar0->height) / 2;
    const int32_t h =
        std::max(0, (filterPanel->top - (chartPanel->top + seperatePanel->height + dateLabel->height)) / 2);
    chartPanel->height = volumePanel->height = h;
    seperatePanel->top = chartPanel->top + h + dateLabel->height;
    volumePanel->top = Bottom(seperatePanel);
    if (visibleCount > 0)
        barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    ComputeRanges();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseBrokerUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && controlsComplete)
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
    candleCountdown = kNextLink;
    brokerCountdown = 0.0f;
    historyView = false;
    ClearViewers();
    for (auto& document : documents)
        if (document)
            document->ClearLines();
    GetText(noDataLabel->caption, StockNo().empty() ? kTextNoStock : kTextLoading);
}

void AnalyseBrokerUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!controlsComplete)
        return;
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    // Another broker chosen in the owner: the chain starts again for it.
    if (BrokerCode() != shownBroker)
        Restart();
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (!stockNo.empty() && center) {
        const std::string tag = GetClassName();
        const float handOver = dt > 0.0f ? dt : kNextLink;
        if (chartkit::RunsOut(candleCountdown, dt)) {
            if (chartkit::HeldFor(center->candleChartList1, stockNo) > kShortDayChart)
                brokerCountdown = handOver;
            else
                center->RequestCandleChart10001a(stockNo, kSeriesLength, true, false, tag);
        }
        if (chartkit::RunsOut(brokerCountdown, dt)) {
            const std::string broker = BrokerCode();
            const std::vector<datacenter::BrokerTradeRow>& rows = center->brokerTopTable.dailyRows;
            // Rows answered for another stock or broker are not reused; without a broker the candles show alone.
            const bool held = !rows.empty() && rowsStock == stockNo && rowsBroker == broker &&
                              std::all_of(rows.begin(), rows.end(), [&](const datacenter::BrokerTradeRow& row) {
                                  return row.broker_id.empty() || row.broker_id == broker;
                              });
            if (held || broker.empty() || !center->RequestDailyByBroker(broker, stockNo, true, tag)) {
                BuildDays();
            } else {
                askedStock = stockNo;
                askedBroker = broker;
            }
        }
    }
    if (pendingHeaderDay >= 0) {
        RecheckDayIndices();
        if (pendingHeaderDay >= 0)
            BuildHeader(static_cast<size_t>(pendingHeaderDay));
        pendingHeaderDay = -1;
    }
}

void AnalyseBrokerUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !controlsComplete) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    const int32_t status = chartkit::Status(message);
    GameCenter* center = GameCenter::Instance();
    UIManager* manager = GetManager();
    auto busyOff = [manager] {
        if (manager)
            manager->PostMessage(GameCenter::kMsgBusy, 0, 0, nullptr);
    };
    bool taken = false;
    switch (message.id) {
    case ViewPageframeUI::kMsgStockSelected:
        Restart();
        break;
    case ViewPageframeUI::kMsgQuoteRefreshed:
        AppendLiveDay();
        ShowLatestHeader();
        break;
    case GameCenter::kMsgCandleChart:
        taken = true;
        if (status == 0) {
            if (!(center && FiledForOther(center->candleChartList1, StockNo())))
                brokerCountdown = kNextLink;
        } else if (status == kUnauthorized) {
            if (center)
                center->RequestDataToken(true, GetClassName());
        } else {
            busyOff();
            ShowErrorCode(status);
        }
        break;
    case GameCenter::kMsgDataToken:
        if (status == 0) {
            busyOff();
            // A renewed token restarts the chain where a 401 stopped it.
            candleCountdown = kNextLink;
            brokerCountdown = 0.0f;
        }
        break;
    case GameCenter::kMsgDailyByBroker: {
        taken = true;
        // Only an answer to this panel's own request for the stock and broker shown is read.
        const bool ours = !askedStock.empty() && askedStock == StockNo() && askedBroker == BrokerCode();
        const std::string stock = std::exchange(askedStock, std::string());
        const std::string broker = std::exchange(askedBroker, std::string());
        if (status == 0 && ours) {
            rowsStock = stock;
            rowsBroker = broker;
            BuildDays();
        } else if (status == 0 && !stock.empty()) {
            // An answer for a stock or broker no longer shown: ask again for the one shown.
            brokerCountdown = kNextLink;
        } else if (status == kUnauthorized) {
            if (center)
                center->ExpireDataToken();
        } else if (status != 0) {
            ShowErrorCode(status);
        }
        break;
    }
    case kMsgDayReset:
        candleCountdown = kNextLink;
        brokerCountdown = 0.0f;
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

bool AnalyseBrokerUI::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    if (!panelkit::PaneUnderWheel(*this, message, {chartPanel, volumePanel}, x, y))
        return false;
    if (days.empty())
        return true;
    ZoomBy(panelkit::WheelDays(message));
    if (crossShown) {
        cursorPointX = x;
        cursorPointY = y;
        LocateCursorBar();
    }
    return true;
}
