// The K-line analysis panel's construction, binding, colour tables, layout, reset on show and stock change,
// its full-width form and their registration.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/LayoutScaling.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Builds the K-line analysis panel and fits it to the rectangle of its frame. OnCreate binds the
// controls by name, attaches their handlers and lists those the panel cannot do without; LayOut,
// ResetView and ApplyDateRange stop early when that list is not complete. LayOut scales the
// design, adjusts widths to the frame and then places the rows from the bottom upwards, since each
// is positioned from the one below it. Showing the panel resets it and selects the current bar
// mode again. The full-width form reuses LayOut with its own design width and scaling.
constexpr int32_t kTextEventColours = 176;

// The panel is given the address of the stock, not a copy, so the stock has to outlive it.
std::unique_ptr<CustomUI> MakeHalfPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseKUI>(&stock);
}

std::unique_ptr<CustomUI> MakeFullPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseFullKUI>(&stock);
}

// The edge is exclusive: top 10 and height 5 give 15, the first row below the control. Right works
// the same way.
int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

}  // namespace

// The position is the index: checkBoxes_[i] is bound from name i, and constants such as
// kShortCheck and kMainforceCheck point into the same order. Adding or moving a name means
// changing those constants too, and the spelling must match the layout.
const std::array<const char*, AnalyseKUI::kCheckBoxCount> AnalyseKUI::kCheckBoxNames = {
    "ShortCheckBox",     "LongCheckBox",    "EmaCheckBox",       "LongEmaCheckBox",
    "ShortEmaCheckBox",  "Boll1CheckBox",   "Boll2CheckBox",     "KeltnerCheckBox",
    "SarCheckBox",       "MainforceCheckBox", "ForeignCheckBox", "CreditCheckBox",
    "FinancingCheckBox", "CloseCheckBox",   "CalendarCheckBox",  "VolumeCheckBox",
};

// Ties the two names to their makers, so it has to run before a panel is requested by name.
void RegisterAnalyseKUI() {
    RegisterAnalysisPanel("AnalyseKUI", &MakeHalfPanel);
    RegisterAnalysisPanel("AnalyseFullKUI", &MakeFullPanel);
}

AnalyseKUI::AnalyseKUI(SelectedStock* selected) : stock_(selected) {
    // Opaque black stands in until OnCreate reads the series colours.
    for (ColorValue& colour : lineColors_)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    // A panel without a stock is allowed: it subscribes to nothing, and StockNo then returns an
    // empty string.
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

AnalyseKUI::~AnalyseKUI() = default;

std::string AnalyseKUI::StockNo() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

int32_t AnalyseKUI::FirstVisibleBar() const {
    return stack_.FirstBar();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseKUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseKUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseKUI;
    // Builds numbered control names, so "NamedPanel" and 1 give "NamedPanel1".
    auto indexed = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel_ = kit::Bind(this, "BgPanel");
    scrollBar0_ = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnWindowScroll, kHandlerChange);
    stack_.SetScrollBar(scrollBar0_);
    // These two bars stay hidden and serve as scroll ranges: LayOut gives ScrollBar2 to the
    // function row's scroller and ScrollBar3 to the check row's.
    scrollBar2_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    scrollBar3_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    for (size_t i = 0; i < 2; ++i) {
        subDescriptionViewers_[i] =
            kit::Hidden(kit::Bind<VCHTMLViewer>(this, indexed("SubDescriptionViewer", i)));
        namedPanels_[i] = kit::Hidden(kit::Bind(this, indexed("NamedPanel", i)));
        namedButtons_[i] = kit::Hidden(kit::Bind<VCButton>(this, indexed("NamedButton", i)));
    }
    for (size_t i = 0; i < dateTimeButtons_.size(); ++i)
        dateTimeButtons_[i] = kit::Bind<VCButton>(this, indexed("DateTimeButton", i), &Self::SelectBarMode);
    // One panel takes the pointer for the whole chart area, while the candle and volume panels
    // below only paint.
    mousePanel_ = kit::Bind(this, "MousePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(mousePanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    chartPanel_ = kit::Bind(this, "ChartPanel", &Self::PaintChart, kHandlerPaint);
    volumePanel_ = kit::Bind(this, "VolumePanel", &Self::PaintSubCharts, kHandlerPaint);
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    restoreButton_ = kit::Bind<VCButton>(this, "RestoreButton", &Self::OnRestoreButton);
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    priceViewer_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "PriceViewer"));
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    dates_.Bind(this, &Self::OnDateEditPress);
    // The row is a single panel with its own press, move, release and paint handlers. Its entries
    // are described by the x and width that LayOut stores for them.
    bottomPanel_ = kit::Bind(this, "BottomPanel", &Self::OnFunctionRowDown, kHandlerMouseDown);
    kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowMove, kHandlerMouseMove);
    kit::BindHandler(bottomPanel_, this, &Self::OnFunctionRowUp, kHandlerMouseUp);
    kit::BindHandler(bottomPanel_, this, &Self::PaintFunctionRow, kHandlerPaint);
    guideScrollBar_ =
        kit::Hidden(kit::Bind<VCScrollBar>(this, "GuideScrollBar", &Self::OnGuideScroll, kHandlerChange));
    kit::BindHandler(guideScrollBar_, this, &Self::PaintGuideScrollBar, kHandlerPaint);
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("FuncButton", i), &Self::SelectSubChart));
    // Handled like the function row, but with the check boxes as its entries.
    checkPanel_ = kit::Bind(this, "CheckPanel", &Self::OnCheckRowDown, kHandlerMouseDown);
    kit::BindHandler(checkPanel_, this, &Self::OnCheckRowMove, kHandlerMouseMove);
    kit::BindHandler(checkPanel_, this, &Self::OnCheckRowUp, kHandlerMouseUp);
    kit::BindHandler(checkPanel_, this, &Self::PaintCheckRow, kHandlerPaint);
    for (size_t i = 0; i < checkBoxes_.size(); ++i) {
        checkBoxes_[i] = kit::Bind<VCCheckBox>(this, kCheckBoxNames[i], &Self::OnCheckBoxClick);
        // Only the day mode places the cost, close, calendar and profile boxes.
        if (i >= kMainforceCheck)
            kit::Show(checkBoxes_[i], false);
    }
    for (size_t i = 0; i < dialogButtons_.size(); ++i)
        dialogButtons_[i] = kit::Hidden(kit::Bind<VCButton>(this, indexed("DialogButton", i)));
    for (size_t i = 0; i < 2; ++i) {
        leftButtons_[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("LeftButton", i), &Self::OnRowStartButton));
        rightButtons_[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("RightButton", i), &Self::OnRowEndButton));
    }
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);

    // The other parts of the panel use these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"ScrollBar0", scrollBar0_},
        {"ScrollBar2", scrollBar2_},
        {"ScrollBar3", scrollBar3_},
        {"MousePanel", mousePanel_},
        {"ChartPanel", chartPanel_},
        {"VolumePanel", volumePanel_},
        {"TrianglePanel", trianglePanel_},
        {"DotPanel", dotPanel_},
        {"RestoreButton", restoreButton_},
        {"SeperatePanel", seperatePanel_},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"PriceViewer", priceViewer_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"NoDataLabel", noDataLabel_},
        {"BottomPanel", bottomPanel_},
        {"GuideScrollBar", guideScrollBar_},
        {"CheckPanel", checkPanel_},
    };
    // The date strip binds its own controls, so it also adds its own entries to the list.
    dates_.Require(required);
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers_);
    kit::RequireAll(required, "NamedPanel", namedPanels_);
    kit::RequireAll(required, "NamedButton", namedButtons_);
    kit::RequireAll(required, "LeftButton", leftButtons_);
    kit::RequireAll(required, "RightButton", rightButtons_);
    kit::RequireAll(required, "DateTimeButton", dateTimeButtons_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "DialogButton", dialogButtons_);
    // The check boxes have individual names and not a stem with a number, so they are added one at
    // a time.
    for (size_t i = 0; i < checkBoxes_.size(); ++i)
        required.emplace_back(kCheckBoxNames[i], checkBoxes_[i]);
    // The request sets are kept only for a panel with all its controls; the colours below are read
    // either way.
    if (RequireControls(required))
        KeepRequestSets();

    charts::ReadSeriesColours(lineColors_);
    std::string text;
    // Every field counts, empty ones included: the colours are indexed by event kind.
    eventColors_ = ParseColorList(GetText(text, kTextEventColours));
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseKUI::OnResize(int32_t width, int32_t height) {
    // The design width matters only where LayOut scales from the window, and there this form
    // measures itself against half the full design width.
    LayOut(width, height, kDesignWidth / 2);
}

void AnalyseFullKUI::OnResize(int32_t width, int32_t height) {
    // The frame's panel rectangle is its design width scaled by the window's, so the full-size layout spans
    // it exactly; the panes then stretch to its height.
    LayOut(width, height, kDesignWidth, LayoutScale::kWindowWidth);
}

void AnalyseKUI::LayOut(int32_t width, int32_t height, int32_t designWidth, LayoutScale scaling) {
    // Fitted, the panel is drawn for the rectangle its frame asks for, whatever the window: the layout's own
    // design rectangle is fitted into it, by the narrower of the two ratios so that nothing falls outside.
    // Before a request it scales from the window as any screen does.
    int32_t bounds[4] = {0, 0, 0, 0};
    // Without design bounds the width becomes 0, which fails the test below and leads to scaling
    // from the window.
    const int64_t boundsWidth = DesignBounds(GetLayoutTree(), bounds) ? int64_t{bounds[2]} - bounds[0] : 0;
    const int64_t boundsHeight = int64_t{bounds[3]} - bounds[1];
    const bool fit = scaling == LayoutScale::kFitRequest && requestedWidth_ > 0 && requestedHeight_ > 0;
    if (fit && boundsWidth > 0 && boundsHeight > 0) {
        // Compares the two ratios by cross-multiplying, in 64 bits so the products cannot
        // overflow. For bounds of 400 by 600 and a request of 500 by 600, 600 * 400 is less than
        // 500 * 600, so the height with ratio 1.0 decides and not the width with 1.25.
        if (int64_t{requestedHeight_} * boundsWidth < int64_t{requestedWidth_} * boundsHeight)
            ScaleLayout(requestedHeight_, height, static_cast<int32_t>(boundsHeight), kDesignHeight);
        else
            ScaleLayout(requestedWidth_, height, static_cast<int32_t>(boundsWidth), kDesignHeight);
    } else {
        ScaleLayout(width, height, designWidth, kDesignHeight);
    }
    if (!ControlsComplete())
        return;
    // The panes, strips and rows keep the layout's distance from the panel's right edge when the frame's
    // rectangle is wider or narrower than the scaled layout.
    VisualComponent* const stretched[] = {dates_.panel,
                                          bottomPanel_,
                                          checkPanel_,
                                          seperatePanel_,
                                          mousePanel_,
                                          chartPanel_,
                                          volumePanel_,
                                          guideScrollBar_,
                                          subDescriptionViewers_[0],
                                          subDescriptionViewers_[1],
                                          scrollBar0_};
    // The controls at the right edge move with it.
    VisualComponent* const rightAligned[] = {dates_.startEdit, dates_.label,    dates_.endEdit,
                                             numLabel_,        yPanel_,         yLabel_,
                                             rightButtons_[0], rightButtons_[1]};
    // Both this edge and the gaps below must be measured before the background is resized, since
    // the old right edge is lost afterwards.
    const int32_t oldRight = Right(bgPanel_);
    int32_t rightRoom[std::size(stretched)];
    for (size_t i = 0; i < std::size(stretched); ++i)
        rightRoom[i] = Right(bgPanel_) - Right(stretched[i]);
    // The owner frame asks for its panel rectangle; without a request the layout's own size stays.
    int32_t clientWidth = 0, clientHeight = 0;
    GetSize(clientWidth, clientHeight);
    if (clientWidth > 0 && clientHeight > 0) {
        bgPanel_->width = clientWidth;
        bgPanel_->height = clientHeight;
    }
    int32_t originX = 0, originY = 0;
    GetAnchor(originX, originY);
    if (originX != 0 || originY != 0) {
        SetAnchor(0, 0);
        GetControls()->ClearOffset();
    }
    // Restores the measured gap: a pane ending at 790 in a background ending at 800 ends at 990
    // once the background reaches 1000. The lower limit of 1 keeps the width positive in a very
    // narrow frame.
    for (size_t i = 0; i < std::size(stretched); ++i)
        stretched[i]->width = std::max(1, Right(bgPanel_) - rightRoom[i] - stretched[i]->left);
    // These keep their width and move by the change of the right edge, so 800 to 1000 shifts each
    // by 200.
    for (VisualComponent* control : rightAligned)
        control->left += Right(bgPanel_) - oldRight;

    // The date strip is placed first, because the function row takes its top from it.
    dates_.Place(Bottom(bgPanel_), *scrollBar0_);

    bottomPanel_->top = dates_.panel->top - bottomPanel_->height;
    // Arrow pair 1 belongs to the function row and pair 0 to the check row. Each is centred on its
    // row's height.
    const int32_t rowArrowTop = bottomPanel_->top + (bottomPanel_->height - leftButtons_[1]->height) / 2;
    leftButtons_[1]->top = rightButtons_[1]->top = rowArrowTop;

    VCCheckBox* firstBox = checkBoxes_[kShortCheck];
    // The first check box supplies the spacing for both rows, so it follows the scaling: a margin
    // of 12 gives a gap of 6.
    const int32_t margin = firstBox->left - bgPanel_->left;
    const int32_t gap = margin / 2;

    // All the buttons share one left edge and are hidden; the offsets along the row are kept in
    // the entries below instead.
    for (VCButton* button : funcButtons_) {
        button->left = funcButtons_[0]->left;
        button->top = bottomPanel_->top + (bottomPanel_->height - button->height) / 2;
        button->Hide();
    }

    // Offsets count from the start of the row, not from the panel. Widths of 60 and 50 with a gap
    // of 6 give offsets 0 and 66 and a total of 122.
    int32_t x = 0;
    for (RowEntry& entry : functionRow_) {
        entry.x = x;
        entry.width = entry.control->width;
        x += gap + entry.width;
    }
    // The range is the part that does not fit, so a total of 400 in a row 300 wide scrolls by up
    // to 100, and a row that fits does not scroll.
    scrollBar2_->max = std::max(0, x - bottomPanel_->width);
    scrollBar2_->min = 0;
    // Goes back to the start, since an offset from the previous size could lie beyond the new
    // maximum.
    scrollBar2_->position = 0;
    GetFunctionRowScroller()->SetTarget(scrollBar2_, false);

    // The pointer area ends where the function buttons begin, so it needs their new top. It must
    // be set before the panes are stacked, because its height is what they divide.
    mousePanel_->height = funcButtons_[0]->top - mousePanel_->top;
    // The candle chart over two thirds of the room, the check-box row between, the selected pane below and
    // the date label under it.
    using charts::PaneRow;
    const int32_t separator = seperatePanel_->height;
    stack_.LayOutPanes(
        {PaneRow::Share(chartPanel_, 2, 3, 0), PaneRow::Blank(separator), PaneRow::Control(seperatePanel_),
         PaneRow::Control(checkPanel_, bottomPanel_->height), PaneRow::Share(volumePanel_, 1, 3, 0),
         PaneRow::Blank(separator + dateLabel_->height)},
        chartPanel_->top, mousePanel_->height);
    // Copied only after the panes are stacked, because that step decides the height and top of the
    // volume pane.
    guideScrollBar_->height = volumePanel_->height;

    // The check row gets its place from the pane stack, so its arrows can only be centred from
    // here on.
    const int32_t checkArrowTop = checkPanel_->top + (checkPanel_->height - leftButtons_[0]->height) / 2;
    leftButtons_[0]->top = rightButtons_[0]->top = checkArrowTop;

    x = 0;
    for (RowEntry& entry : checkRow_) {
        // The cast is unchecked, so checkRow_ must hold nothing but check boxes.
        auto* box = static_cast<VCCheckBox*>(entry.control);
        box->top = checkPanel_->top + (checkPanel_->height - firstBox->height) / 2;
        box->left = firstBox->left;
        // Runs before the width is read, so that the entry is measured from the updated box.
        box->Update();
        // Here the spacing belongs to the entry, so a tap right of a box ticks it.
        entry.width = box->GetTotalWidth() + 2 * gap;
        // With boxes 60 and 50 wide and a gap of 6 the entries are 72 and 62 wide, start at 0 and
        // 72, and leave no untouchable space between them.
        entry.x = x;
        x += entry.width;
    }
    scrollBar3_->max = std::max(0, x - checkPanel_->width);
    GetScrollCtrl()->SetTarget(scrollBar3_, false);

    // The second description viewer and the guide scroll bar start level with the lower pane.
    subDescriptionViewers_[1]->top = volumePanel_->top;
    guideScrollBar_->top = volumePanel_->top;

    // Needs the final chart width, and comes before the view is refreshed so that the bars shown
    // match the new width.
    stack_.FitWidth(chartPanel_->width);
    UpdateView();
    ShowLastBarLegend();
    // The panel takes on the background's size, which is the frame's request if there was one and
    // the scaled layout's own size otherwise.
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the stock, the date range

void AnalyseKUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Hiding keeps everything: the countdowns run on when the panel is shown again.
    if (!visible || !ControlsComplete())
        return;
    // The page follows the chart's width: 600 gives a page of 60.
    scrollBar0_->pageSize = chartPanel_->width / 10;
    ResetView();
}

// Drops the cursor, the selected bar and the descriptions, then starts the current mode through
// the same handler that a tap on its button calls.
void AnalyseKUI::ResetView() {
    if (!ControlsComplete())
        return;
    for (VCHTMLViewer* viewer : subDescriptionViewers_)
        kit::ClearViewer(viewer);
    reloadPending_ = false;
    stack_.DropCursor();
    // No bar is selected; 0 would mean the first one.
    selectedBar_ = -1;
    // Clamped because it indexes the mode buttons: a stored mode of -1 selects the first button,
    // and one past the long row selects that row's last.
    const size_t mode = static_cast<size_t>(std::clamp(barMode_, 0, periods::kLongRowCount - 1));
    SelectBarMode(dateTimeButtons_[mode], VCEventArgs{});
    // Without a stock number there is nothing to load, so the label says so instead of announcing
    // a load.
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseKUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    std::string start, end;
    // Children other than the date picker close through here too, so the range is applied only
    // when Picked reports one.
    if (dates_.Picked(child, result, start, end))
        ApplyDateRange(start, end);
}

void AnalyseKUI::ApplyDateRange(const std::string& startText, const std::string& endText) {
    if (!ControlsComplete())
        return;
    // The chosen dates are shown before the search, so they stay visible even if the bars do not
    // contain the range.
    dates_.ShowDays(startText, endText);
    int32_t first = -1;
    int32_t last = -1;
    // Takes the first bar that matches the start, then looks for the end only among the bars after
    // it. With start and end on the first and third of three daily bars, this gives 0 and 2.
    for (int32_t i = 0; i < static_cast<int32_t>(bars_.size()); ++i) {
        // Keys are compared as exact text, so a day without a bar matches nothing; the nearest bar
        // is not used in its place.
        const std::string key = DateKeyOf(bars_[static_cast<size_t>(i)].pickDate);
        if (first < 0 && key == startText)
            first = i;
        else if (first >= 0 && last < 0 && key == endText)
            last = i;
    }
    // A range not found whole, or running backwards, leaves the window as it is.
    if (first < 0 || last < first)
        return;
    // The window is moved first, then the stored bar indices are checked again, and the view is
    // refreshed last so that it works with both.
    stack_.ShowRange(first, last, static_cast<int32_t>(bars_.size()), chartPanel_->width);
    RecheckBarIndices();
    UpdateView();
}
