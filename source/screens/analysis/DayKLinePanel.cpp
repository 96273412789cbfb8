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
#include "globalfunc/MarketRules.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// Runs the parts that the daily K-line panels share: it binds the layout, keeps the window of
// visible bars, follows the pointer and hands painting to the day chart's functions. Derived
// panels supply the rows, the bands and the band titles. Scroll bar, visible count and bar width
// define the window, and the stored price range and labels must be recomputed with ComputeRanges
// whenever the window or the rows change, because painting only reads them. Pointer moves just
// note the row to describe; the next Update builds its summary.
constexpr int32_t kDayPanelPaletteText = 7001;
constexpr float kDayPanelCrossColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};

}  // namespace

DayKLinePanel::DayKLinePanel(SelectedStock* selected)
    : DayChartPanel(selected, kShownBars, GameCenter::kMsgCorporateData, kDayChartCentreNudge) {
    // No cross-hair row or point until one is placed.
    cursor_.slot = cursor_.x = cursor_.y = -1;
    // Opaque black stands in until BindDayChart has read the colours from the texts.
    for (auto& colour : palette_)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    // Each band title keeps its laid-out text in a document of its own, which lets a single label
    // draw them all.
    for (auto& document : titleDocuments_)
        document = std::make_unique<HTMLDocument>();
}

// The title label lends a title document only while it lays out or draws it, never past that.
DayKLinePanel::~DayKLinePanel() = default;

// ---------------------------------------------------------------------------------------------------------
// Showing, the chain and the messages

void DayKLinePanel::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // Without a stock number there is nothing to ask for.
    if (!StockNo().empty())
        StartAskedChain();
    // Done once per update, not per pointer move: several moves between two updates leave one
    // pending row, so the text is laid out once.
    BuildPendingSummary();
}

void DayKLinePanel::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // Rows and cursor may belong to a stock chosen before the panel was hidden, as stock changes
    // are ignored while it is not visible.
    ResetForStock();
    // The page follows the chart's width: 600 pixels give a page of 60.
    scrollBar_->pageSize = chartPanel_->width / 10;
}

void DayKLinePanel::ResetForStock() {
    chainStart_ = true;
    ClearRows();
    visibleCount_ = kShownBars;
    // The bar width depends on the visible count, so it is worked out after that has been put back
    // to its starting value.
    barWidth_ = charts::BarWidthOf(chartPanel_->width, visibleCount_);
    scrollBar_->max = scrollBar_->position = 0;
    cursor_.x = cursor_.y = -1;
    cursor_.slot = -1;
    cursor_.shown = false;
    // An index still waiting refers to the rows just cleared; left in place, it would pick an
    // unrelated bar once new rows arrive.
    pendingSummaryRow_ = -1;
    // PaintChart shows this caption for as long as there are no rows: loading when a stock is set,
    // no data when none is.
    GetText(emptyLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void DayKLinePanel::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // A hidden panel can ignore the change because OnVisibleChanged resets it when it is shown
    // again.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock) {
        ResetForStock();
        ClearStockTexts();
        kit::ClearViewer(descriptionViewer_);
    } else if (change == SelectedStock::Change::kQuote && RowCount() > 0) {
        MergeLiveQuote();
        // The merged bar may be new, or reach past the window's price range.
        ComputeRanges();
        RefreshLatestSummary();
    }
}

void DayKLinePanel::MergeLiveQuote() {
    // A live quote is merged only into rows already held, and not before 9:00.
    if (RowCount() == 0 || !IsNowAtOrAfter(9, 0))
        return;
    charts::LiveMatch live;
    if (!charts::ReadLiveMatch(StockNo(), live))
        return;
    // The date is written with the same text as FillLiveRow's dateKey, so the two can be compared
    // as strings.
    MergeLiveMatch(live, texts::Of(texts::kDate, live.year, live.month, live.day));
}

// Fills the dates and the four prices only. The averages, axisLabel and fromReply stay as they
// were, so whoever appends a row has to see to those.
void DayKLinePanel::FillLiveRow(DayChartRow& row, const charts::LiveMatch& live) {
    std::string text;
    row.dateText = GetText(text, texts::kMonthDay, live.month, live.day);
    row.dateKey = GetText(text, texts::kDate, live.year, live.month, live.day);
    row.open = live.open;
    row.close = live.price;
    row.high = live.high;
    row.low = live.low;
}

void DayKLinePanel::ShowNewestRows(int32_t rows) {
    // At least one bar is asked for, even when no window has been set up yet. The call is handed
    // the scroll bar, the count and the bar width, so the ranges are computed after it.
    charts::PlaceBarWindow(rows, std::max(1, visibleCount_), false, chartPanel_->width, scrollBar_,
                           visibleCount_, barWidth_);
    cursor_.x = cursor_.y = -1;
    // The cursor must be off before the summary is refreshed: RefreshLatestSummary leaves the text
    // alone while another bar is hovered.
    cursor_.shown = false;
    cursor_.slot = -1;
    RefreshLatestSummary();
    ComputeRanges();
}

void DayKLinePanel::KeepNewestInView() {
    if (!ControlsComplete() || visibleCount_ <= 0)
        return;
    const int32_t n = static_cast<int32_t>(RowCount());
    // Read before the maximum moves, or a window at the newest bar would look scrolled back. With
    // 80 bars in view and rows growing from 200 to 201, the maximum goes from 120 to 121: position
    // 120 follows to 121, while position 50 stays where the user left it.
    const bool atNewest = scrollBar_->position >= scrollBar_->max;
    scrollBar_->max = std::max(n - visibleCount_, 0);
    if (atNewest)
        scrollBar_->position = scrollBar_->max;
}

void DayKLinePanel::LayoutDayChart(std::initializer_list<VisualComponent*> tables) {
    // Has to come first, as every edge below is measured from the background's size.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    scrollBar_->top = bottom - scrollBar_->height;
    // The chart side ends at the scroll bar's top, so the bar is placed before these heights are
    // taken; the table side runs on to the bottom. The max calls keep a very low panel from giving
    // negative heights.
    bigBasePanel_->height = std::max(0, scrollBar_->top - bigBasePanel_->top);
    bigPanel_->height = std::max(0, scrollBar_->top - bigPanel_->top);
    detailBasePanel_->height = std::max(0, bottom - detailBasePanel_->top);
    detailListBox_->height = std::max(0, bottom - detailListBox_->top);
    // The table column reaches the panel's right edge, whatever rounding the scaling left.
    const int32_t right = bgPanel_->left + bgPanel_->width;
    // The gap between the table and its base is measured before the base is widened. With a base
    // from 600 to 900 and a list from 605 to 890 the margin is 10; if the right edge is then 903,
    // the list becomes 903 - 10 - 605 = 288 wide.
    const int32_t margin = std::max(
        0, detailBasePanel_->left + detailBasePanel_->width - (detailListBox_->left + detailListBox_->width));
    detailBasePanel_->width = std::max(0, right - detailBasePanel_->left);
    for (VisualComponent* table : tables)
        table->width = std::max(0, right - margin - table->left);
    // The columns are fitted last, as they depend on the list's final width.
    kit::FitDayTableColumns(*detailListBox_);
}

void DayKLinePanel::FinishDayChartLayout() {
    // A window of no bars yet counts as one slot.
    barWidth_ = charts::BarWidthOf(chartPanel_->width, visibleCount_);
    // The ranges skip slots outside the chart, so they need the new bar width.
    ComputeRanges();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void DayKLinePanel::BindDayChart(kit::Required& required) {
    using Self = DayKLinePanel;
    using kit::Hidden;
    // Controls wrapped in Hidden are templates: the painters place and draw them by hand, some of
    // them several times in one pass.
    bgPanel_ = kit::Bind(this, "BgPanel");
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    chartPanel_ = BindDayPane<Self>(this, "ChartPanel", &Self::PaintChart);
    trianglePanel_ = Hidden(kit::Bind<VCBitPanel>(this, "TrianglePanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    emptyLabel_ = Hidden(kit::Bind<VCLabel>(this, "EmptyLabel"));
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    descriptionViewer_ = kit::Bind<VCHTMLViewer>(this, "DescriptionViewer");
    bigBasePanel_ = kit::Bind(this, "BigBasePanel");
    bigPanel_ = BindDayPane<Self>(this, "BigPanel", &Self::PaintBandPanel);
    largeNameLabel_ = Hidden(kit::Bind<VCHTMLViewer>(this, "LargeNameLabel"));
    detailBasePanel_ = kit::Bind(this, "DetailBasePanel");
    // Binding sets the mouse-down handler; the calls after it attach the list's other events. They
    // run before the controls are checked, so the list may still be null here.
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnTableTouchDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox_, this, &Self::OnTableTouchMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox_, this, &Self::OnTableTouchUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox_, this, &Self::PaintDetailCell, kHandlerItemDraw);
    kit::BindHandler(detailListBox_, this, &Self::PaintTableHeader, kHandlerLinkHover);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    std::string text;
    // Palette entry k is read from text 7001 + k: entry 3 comes from text 7004, the id that the
    // bar summary uses for the same average.
    for (size_t k = 0; k < palette_.size(); ++k) {
        const ColorValue colour =
            ParseColorText(GetText(text, kDayPanelPaletteText + static_cast<int32_t>(k)));
        palette_[k] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);
    const std::pair<const char*, const void*> bound[] = {
        {"BgPanel", bgPanel_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"ChartPanel", chartPanel_},
        {"TrianglePanel", trianglePanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"EmptyLabel", emptyLabel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"DescriptionViewer", descriptionViewer_},
        {"BigBasePanel", bigBasePanel_},
        {"BigPanel", bigPanel_},
        {"LargeNameLabel", largeNameLabel_},
        {"DetailBasePanel", detailBasePanel_},
        {"DetailListBox", detailListBox_},
        {"ScrollBar", scrollBar_},
    };
    // Null pointers are added as well, so that the check of the list can name the missing control.
    for (const auto& control : bound)
        required.push_back(control);
}

// ---------------------------------------------------------------------------------------------------------
// The window

DayChartWindow DayKLinePanel::Window() const {
    // The result is a copy of the present state; take a new one after the scroll bar, the count or
    // the price range has changed.
    DayChartWindow window;
    window.visibleCount = visibleCount_;
    window.start = FirstVisibleDay();
    window.rowCount = RowCount();
    window.barWidth = barWidth_;
    window.width = chartPanel_ ? chartPanel_->width : 0;
    window.height = chartPanel_ ? chartPanel_->height : 0;
    window.priceTop = priceTop_;
    window.priceBottom = priceBottom_;
    return window;
}

DayChartControls DayKLinePanel::ChartControls() const {
    // The order must match the fields of DayChartControls. Five of them are VCLabel pointers, so
    // swapping two would still compile and draw the wrong label.
    return {chartPanel_, trianglePanel_, numLabel_, dateLabel_, markLabel_,
            xPanel_,     xLabel_,        yPanel_,   yLabel_};
}

namespace {

DayRowInSlot DayPanelRows(const DayKLinePanel& panel, const DayChartWindow& window) {
    // The panel is held by reference and the window's start and count by value, so the function
    // must not outlive the panel and keeps showing the same slots if the bar is scrolled
    // meanwhile.
    return [&panel, start = window.start, count = window.visibleCount](int32_t slot) -> const DayChartRow* {
        // The sum is taken in 64 bits and checked at both ends, so no slot can reach outside the
        // rows.
        const int64_t index = int64_t{start} + slot;
        if (slot < 0 || slot >= count || index < 0 || index >= static_cast<int64_t>(panel.RowCount()))
            return nullptr;
        return panel.DayRow(static_cast<size_t>(index));
    };
}

}  // namespace

void DayKLinePanel::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != chartPanel_)
        return;
    // The window and scale are not used without rows; the caption set by ResetForStock is drawn
    // over the chart instead.
    if (RowCount() == 0) {
        kit::DrawOver(emptyLabel_, chartPanel_);
        return;
    }
    const DayChartWindow window = Window();
    // The scale is put together from stored values, not computed during painting. The fields are
    // filled by position, and the two indexes are slots of the window, not rows.
    const DayPriceScale scale{priceTop_, priceBottom_, highIndex_, lowIndex_, axisLabels_};
    PaintDayKLine(ChartControls(), window, DayPanelRows(*this, window), scale, palette_,
                  {cursor_.shown, cursor_.x, cursor_.y}, texts::kOneDecimal);
}

// ---------------------------------------------------------------------------------------------------------
// The cross-hair, the wheel and the scroll bar

void DayKLinePanel::LocateCursorBar() {
    if (RowCount() == 0 || !ControlsComplete())
        return;
    const DayChartWindow window = Window();
    const int32_t found =
        DayHoverSlot(window, DayPanelRows(*this, window), static_cast<float>(cursor_.pointX));
    // A pointer to the right of the bars leaves the cross-hair as it was instead of hiding it.
    if (found == -1)
        return;
    // The slot goes in first, because SetHoverBar works out the row and the cross-hair's position
    // from it.
    cursor_.slot = found;
    SetHoverBar();
    cursor_.shown = true;
}

void DayKLinePanel::SetHoverBar() {
    const int64_t index = int64_t{FirstVisibleDay()} + cursor_.slot;
    if (index < 0 || index >= static_cast<int64_t>(RowCount()))
        return;
    const DayChartRow& row = *DayRow(static_cast<size_t>(index));
    // The summary is only booked here; BuildPendingSummary lays it out on the next update.
    pendingSummaryRow_ = static_cast<int32_t>(index);
    // The cross-hair snaps to the middle of the bar, wherever in the slot the pointer is: slot 4
    // with bars 10 wide gives 45.
    cursor_.x = charts::Whole((cursor_.slot + 0.5) * barWidth_);
    // Its height follows the bar's close, not the pointer, and so agrees with the price in yLabel.
    cursor_.y = charts::Whole(Window().PriceY(row.close));
    SetHoverCaptions(row);
}

void DayKLinePanel::SetHoverCaptions(const DayChartRow& row) {
    xLabel_->caption = row.dateKey;
    std::string text;
    yLabel_->caption = FormatTextArgs(text, "%.02f", static_cast<double>(row.close));
}

void DayKLinePanel::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    // The scale fits the bars in view, so moving the window calls for a new one.
    ComputeRanges();
}

bool DayKLinePanel::TakeCursorOff() {
    if (!cursor_.shown)
        return false;
    // Cleared before the refresh, which would otherwise keep the hovered bar's text. The result
    // tells the caller whether there was a cross-hair to remove.
    cursor_.shown = false;
    RefreshLatestSummary();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Summaries

void DayKLinePanel::RefreshLatestSummary() {
    const size_t n = RowCount();
    if (n == 0)
        return;
    // While an older bar is hovered its summary stays. With 200 rows and a window starting at 120,
    // slot 79 is row 199, the newest, so its text is refreshed; slot 50 is row 170 and is left
    // alone.
    if (cursor_.shown && cursor_.slot >= 0 &&
        int64_t{FirstVisibleDay()} + cursor_.slot != static_cast<int64_t>(n) - 1)
        return;
    BuildSummary(n - 1, n > 1);
}

void DayKLinePanel::BuildSummary(size_t index, bool withPrevious) {
    if (index >= RowCount() || !ControlsComplete())
        return;
    // The first row has no predecessor even if the caller asks for one, and the summary then
    // leaves out the change.
    const DayChartRow* previous = withPrevious && index > 0 ? DayRow(index - 1) : nullptr;
    descriptionViewer_->source.assign(1, DayBarSummary(*DayRow(index), previous));
    descriptionViewer_->Reformat(false, 0);
    // The band titles describe the same row as the summary above them, so they are set together.
    for (int32_t k = 0; k < kBandCount; ++k)
        SetBandTitle(static_cast<size_t>(k), BandTitle(k, index));
}

void DayKLinePanel::BuildPendingSummary() {
    if (pendingSummaryRow_ < 0)
        return;
    const int32_t row = pendingSummaryRow_;
    // Cleared before building, so each booked row is built once.
    pendingSummaryRow_ = -1;
    // The rows may have been replaced since the index was booked, so it is checked again.
    if (static_cast<size_t>(row) < RowCount())
        BuildSummary(static_cast<size_t>(row), row >= 1 && cursor_.slot >= 1);
}

void DayKLinePanel::SetBandTitle(size_t band, const std::string& title) {
    // The label's own document is remembered and put back at the end. Without that the label would
    // go on pointing at a document that titleDocuments_ owns.
    HTMLDocument* own = largeNameLabel_->GetDocument();
    largeNameLabel_->SetDocument(titleDocuments_[band].get(), true);
    largeNameLabel_->source = {"<b>", title, "</b>"};
    // Lays the title out into the borrowed document, which keeps the result for
    // DrawBandTitlesAndCrossHair.
    largeNameLabel_->Reformat(false, 0);
    largeNameLabel_->SetDocument(own, true);
}

void DayKLinePanel::DrawBandTitlesAndCrossHair(VisualComponent* panel, int32_t step) {
    for (size_t k = 0; k < titleDocuments_.size(); ++k) {
        // Band k's title sits k steps below the panel's top: with a step of 80 the third title is
        // 160 down.
        largeNameLabel_->top = panel->top + static_cast<int32_t>(k) * step;
        HTMLDocument* own = largeNameLabel_->GetDocument();
        // Lends the stored layout of this band; the title text is not parsed again for each paint.
        largeNameLabel_->SetDocument(titleDocuments_[k].get(), true);
        largeNameLabel_->Update();
        largeNameLabel_->Draw();
        largeNameLabel_->SetDocument(own, true);
    }
    if (!cursor_.shown || cursor_.x < 0 || cursor_.y < 0)
        return;
    GLSetColor(kDayPanelCrossColour);
    // The cross-hair's x was measured in the chart, so the line meets the same bar only if this
    // panel has the same left edge. No horizontal line is drawn, as y belongs to the chart's price
    // scale.
    const float x = static_cast<float>(panel->left + cursor_.x);
    GLDrawLine(x, static_cast<float>(panel->top), x, static_cast<float>(panel->top + panel->height), 1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// The table

void DayKLinePanel::OnTableTouchDown(VisualComponent*, const VCEventArgs& args) {
    // Touches on the table go to the scroll controller, which needs the down, move and up events
    // of a drag to see it whole.
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void DayKLinePanel::OnTableTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void DayKLinePanel::OnTableTouchUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void DayKLinePanel::PaintDetailCell(VisualComponent* sender, const VCEventArgs& args) {
    // For a cell event, `data` points to the four edges of the cell and `key` is its index.
    // Without a rectangle nothing is drawn.
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (rect)
        DrawSignedTableCell(static_cast<VCListBox*>(sender), args.key, rect);
}

// The headers' "\n" pairs break them into two lines.
void DayKLinePanel::PaintTableHeader(VisualComponent* sender, const VCEventArgs& args) {
    const auto* rect = static_cast<const int32_t*>(args.data);
    // The last argument picks the header titles; with false the same painter would take the texts
    // of the items.
    if (rect)
        DrawTwoLineCell(static_cast<VCListBox*>(sender), args.key, rect, true);
}
