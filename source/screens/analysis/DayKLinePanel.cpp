// The daily K-line panels' common code: binding, the window, the cross-hair, the wheel, the summary and the
// table's cells.
#include "screens/analysis/DayKLinePanel.h"

#include <algorithm>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kDayPanelPaletteText = 7001;
constexpr float kDayPanelCrossColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};

}  // namespace

DayKLinePanel::DayKLinePanel(SelectedStock* selected) : stock(selected) {
    for (auto& colour : palette)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    for (auto& document : titleDocuments)
        document = std::make_unique<HTMLDocument>();
    if (stock)
        stockSubscription = stock->AddClient(this);
}

// The title label lends a title document only while it lays out or draws it, never past that.
DayKLinePanel::~DayKLinePanel() = default;

bool DayKLinePanel::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}


std::string DayKLinePanel::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

int32_t DayKLinePanel::WindowStart() const {
    return scrollBar ? scrollBar->position : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the chain and the messages

void DayKLinePanel::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (chainStart_ && !StockNo().empty()) {
        chainStart_ = false;
        AskFirstStep();
    }
    BuildPendingSummary();
}

void DayKLinePanel::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    ResetForStock();
    scrollBar->pageSize = chartPanel->width / 10;
}

void DayKLinePanel::ResetForStock() {
    chainStart_ = true;
    ClearRows();
    visibleCount = kShownBars;
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar->max = scrollBar->position = 0;
    hoverX = hoverY = -1;
    hoverIndex = -1;
    hoverActive = false;
    pendingSummaryRow = -1;
    GetText(emptyLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

bool DayKLinePanel::IsChainReply(int32_t id) const {
    return id == GameCenter::kMsgCandleChart || id == GameCenter::kMsgCorporateData;
}

void DayKLinePanel::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    bool taken = false;
    if (message.id == kMsgDayReset)
        chainStart_ = true;
    else if (message.id == kMsgWheel)
        taken = OnWheel(message);
    else
        // The chain's sets hear their own replies; the messages are still taken while the panel shows.
        taken = IsChainReply(message.id);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void DayKLinePanel::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock) {
        ResetForStock();
        ClearStockTexts();
        descriptionViewer->source.clear();
        descriptionViewer->Reformat(false, 0);
    } else if (change == SelectedStock::Change::kQuote && RowCount() > 0) {
        MergeLiveQuote();
        // The merged bar may be new, or reach past the window's price range.
        ComputeScales();
        RefreshLatestSummary();
    }
}

void DayKLinePanel::FillLiveRow(DayChartRow& row, const charts::LiveMatch& live) {
    std::string text;
    row.dateText = GetText(text, texts::kMonthDay, live.month, live.day);
    row.dateKey = GetText(text, texts::kDate, live.year, live.month, live.day);
    row.open = live.open;
    row.close = live.price;
    row.high = live.high;
    row.low = live.low;
}

void DayKLinePanel::KeepNewestInView() {
    if (!ControlsComplete() || visibleCount <= 0)
        return;
    const int32_t n = static_cast<int32_t>(RowCount());
    const bool atNewest = scrollBar->position >= scrollBar->max;
    scrollBar->max = std::max(n - visibleCount, 0);
    if (atNewest)
        scrollBar->position = scrollBar->max;
}

void DayKLinePanel::LayoutDayChart(std::initializer_list<VisualComponent*> tables) {
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = bgPanel->top + bgPanel->height;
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
    for (VisualComponent* table : tables)
        table->width = std::max(0, right - margin - table->left);
    kit::FitDayTableColumns(*detailListBox);
}

void DayKLinePanel::FinishDayChartLayout() {
    // A window of no bars yet counts as one slot.
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(std::max(1, visibleCount));
    ComputeScales();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void DayKLinePanel::BindDayChart(kit::Required& required) {
    using Self = DayKLinePanel;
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
    bigBasePanel = kit::Bind(this, "BigBasePanel");
    bigPanel = chart("BigPanel", &Self::PaintBandPanel);
    largeNameLabel = Hidden(kit::Bind<VCHTMLViewer>(this, "LargeNameLabel"));
    detailBasePanel = kit::Bind(this, "DetailBasePanel");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnTableTouchDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnTableTouchMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnTableTouchUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::PaintDetailCell, kHandlerItemDraw);
    kit::BindHandler(detailListBox, this, &Self::PaintTableHeader, kHandlerLinkHover);
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    std::string text;
    for (size_t k = 0; k < palette.size(); ++k) {
        const ColorValue colour =
            ParseColorText(GetText(text, kDayPanelPaletteText + static_cast<int32_t>(k)));
        palette[k] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);
    const std::pair<const char*, const void*> bound[] = {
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
        {"ScrollBar", scrollBar},
    };
    for (const auto& control : bound)
        required.push_back(control);
}

// ---------------------------------------------------------------------------------------------------------
// The window

DayChartWindow DayKLinePanel::Window() const {
    DayChartWindow window;
    window.visibleCount = visibleCount;
    window.start = WindowStart();
    window.rowCount = RowCount();
    window.barWidth = barWidth;
    window.width = chartPanel ? chartPanel->width : 0;
    window.height = chartPanel ? chartPanel->height : 0;
    window.priceTop = priceTop;
    window.priceBottom = priceBottom;
    return window;
}

DayChartControls DayKLinePanel::ChartControls() const {
    return {chartPanel, trianglePanel, numLabel, dateLabel, markLabel, xPanel, xLabel, yPanel, yLabel};
}

namespace {

DayRowInSlot DayPanelRows(const DayKLinePanel& panel, const DayChartWindow& window) {
    return [&panel, start = window.start, count = window.visibleCount](int32_t slot) -> const DayChartRow* {
        const int64_t index = int64_t{start} + slot;
        if (slot < 0 || slot >= count || index < 0 || index >= static_cast<int64_t>(panel.RowCount()))
            return nullptr;
        return panel.DayRow(static_cast<size_t>(index));
    };
}

}  // namespace

void DayKLinePanel::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != chartPanel)
        return;
    if (RowCount() == 0) {
        kit::DrawOver(emptyLabel, chartPanel);
        return;
    }
    const DayChartWindow window = Window();
    const DayPriceScale scale{priceTop, priceBottom, highIndex, lowIndex, axisLabels};
    PaintDayKLine(ChartControls(), window, DayPanelRows(*this, window), scale, palette,
                  {hoverActive, hoverX, hoverY}, texts::kOneDecimal);
}

// ---------------------------------------------------------------------------------------------------------
// The cross-hair, the wheel and the scroll bar

void DayKLinePanel::HoverFromPointer() {
    if (RowCount() == 0 || !ControlsComplete())
        return;
    const DayChartWindow window = Window();
    const int32_t found = DayHoverSlot(window, DayPanelRows(*this, window), static_cast<float>(pointerX));
    if (found == -1)
        return;
    hoverIndex = found;
    SetHoverBar();
    hoverActive = true;
}

void DayKLinePanel::SetHoverBar() {
    const int64_t index = int64_t{WindowStart()} + hoverIndex;
    if (index < 0 || index >= static_cast<int64_t>(RowCount()))
        return;
    const DayChartRow& row = *DayRow(static_cast<size_t>(index));
    pendingSummaryRow = static_cast<int32_t>(index);
    hoverX = charts::Whole((hoverIndex + 0.5) * barWidth);
    hoverY = charts::Whole(Window().PriceY(row.close));
    SetHoverCaptions(row);
}

void DayKLinePanel::SetHoverCaptions(const DayChartRow& row) {
    xLabel->caption = row.dateKey;
    std::string text;
    yLabel->caption = FormatTextArgs(text, "%.02f", static_cast<double>(row.close));
}

void DayKLinePanel::ZoomBy(float delta) {
    const int32_t n = static_cast<int32_t>(RowCount());
    if (n == 0 || !ControlsComplete())
        return;
    const charts::DayWindow window = charts::ZoomDayWindow(n, visibleCount, scrollBar->position, delta);
    visibleCount = std::max(1, window.visibleCount);
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar->max = window.maximum;
    scrollBar->position = window.position;
    ComputeScales();
}

bool DayKLinePanel::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    VisualComponent* hit = kit::PaneUnderWheel(*this, message, {chartPanel, bigPanel}, x, y);
    if (!hit)
        return false;
    if (RowCount() == 0)
        return true;
    ZoomBy(kit::WheelDays(message));
    if (hoverActive) {
        pointerX = x;
        pointerY = y;
        HoverFromPointer();
    }
    return true;
}

void DayKLinePanel::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    ComputeScales();
}

void DayKLinePanel::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (hoverActive) {
        hoverActive = false;
        RefreshLatestSummary();
        return;
    }
    pointerX = args.x;
    pointerY = args.y;
    HoverFromPointer();
}

void DayKLinePanel::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!hoverActive)
        return;
    pointerX = args.x;
    pointerY = args.y;
    HoverFromPointer();
}

// ---------------------------------------------------------------------------------------------------------
// Summaries

void DayKLinePanel::RefreshLatestSummary() {
    const size_t n = RowCount();
    if (n == 0)
        return;
    if (hoverActive && hoverIndex >= 0 && int64_t{WindowStart()} + hoverIndex != static_cast<int64_t>(n) - 1)
        return;
    BuildSummary(n - 1, n > 1);
}

void DayKLinePanel::BuildPendingSummary() {
    if (pendingSummaryRow < 0)
        return;
    const int32_t row = pendingSummaryRow;
    pendingSummaryRow = -1;
    if (static_cast<size_t>(row) < RowCount())
        BuildSummary(static_cast<size_t>(row), row >= 1 && hoverIndex >= 1);
}

void DayKLinePanel::SetBandTitle(size_t band, const std::string& title) {
    HTMLDocument* own = largeNameLabel->GetDocument();
    largeNameLabel->SetDocument(titleDocuments[band].get(), true);
    largeNameLabel->source = {"<b>", title, "</b>"};
    largeNameLabel->Reformat(false, 0);
    largeNameLabel->SetDocument(own, true);
}

void DayKLinePanel::DrawBandTitlesAndCrossHair(VisualComponent* panel, int32_t step) {
    for (size_t k = 0; k < titleDocuments.size(); ++k) {
        largeNameLabel->top = panel->top + static_cast<int32_t>(k) * step;
        HTMLDocument* own = largeNameLabel->GetDocument();
        largeNameLabel->SetDocument(titleDocuments[k].get(), true);
        largeNameLabel->Update();
        largeNameLabel->Draw();
        largeNameLabel->SetDocument(own, true);
    }
    if (!hoverActive || hoverX < 0 || hoverY < 0)
        return;
    GLSetColor(kDayPanelCrossColour);
    const float x = static_cast<float>(panel->left + hoverX);
    GLDrawLine(x, static_cast<float>(panel->top), x, static_cast<float>(panel->top + panel->height), 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// The table

void DayKLinePanel::OnTableTouchDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void DayKLinePanel::OnTableTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void DayKLinePanel::OnTableTouchUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void DayKLinePanel::PaintDetailCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (rect)
        DrawSignedTableCell(static_cast<VCListBox*>(sender), args.key, rect);
}

// The headers' "\n" pairs break them into two lines.
void DayKLinePanel::PaintTableHeader(VisualComponent* sender, const VCEventArgs& args) {
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (rect)
        DrawTwoLineCell(static_cast<VCListBox*>(sender), args.key, rect, true);
}
