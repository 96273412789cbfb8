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
#include "ui/LayoutScaling.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextEventColours = 176;
constexpr int32_t kTextFirstLineColour = 7001;

std::unique_ptr<CustomUI> MakeHalfPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseKUI>(&stock);
}

std::unique_ptr<CustomUI> MakeFullPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseFullKUI>(&stock);
}

int32_t Bottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

void ClearViewer(VCHTMLViewer* viewer) {
    viewer->source.clear();
    viewer->Reformat(false, 0);
}

// "yyyy/mm/dd..." as the picker's date key "yyyymmdd"; empty for a shorter text.
std::string DateKeyOf(const std::string& date) {
    if (date.size() < 10)
        return {};
    return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
}

}  // namespace

const std::array<const char*, AnalyseKUI::kCheckBoxCount> AnalyseKUI::kCheckBoxNames = {
    "ShortCheckBox",     "LongCheckBox",    "EmaCheckBox",       "LongEmaCheckBox",
    "ShortEmaCheckBox",  "Boll1CheckBox",   "Boll2CheckBox",     "KeltnerCheckBox",
    "SarCheckBox",       "MainforceCheckBox", "ForeignCheckBox", "CreditCheckBox",
    "FinancingCheckBox", "CloseCheckBox",   "CalendarCheckBox",  "VolumeCheckBox",
};

void RegisterAnalyseKUI() {
    RegisterAnalysisPanel("AnalyseKUI", &MakeHalfPanel);
    RegisterAnalysisPanel("AnalyseFullKUI", &MakeFullPanel);
}

AnalyseKUI::AnalyseKUI(SelectedStock* selected) : stock(selected) {
    for (ColorValue& colour : lineColors)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseKUI::~AnalyseKUI() = default;

std::string AnalyseKUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

int32_t AnalyseKUI::FirstVisibleBar() const {
    return scrollBar0 ? scrollBar0->position : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseKUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseKUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseKUI;
    auto indexed = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel = kit::Bind(this, "BgPanel");
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnWindowScroll, kHandlerChange);
    scrollBar2 = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    scrollBar3 = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    for (size_t i = 0; i < 2; ++i) {
        subDescriptionViewers[i] =
            kit::Hidden(kit::Bind<VCHTMLViewer>(this, indexed("SubDescriptionViewer", i)));
        namedPanels[i] = kit::Hidden(kit::Bind(this, indexed("NamedPanel", i)));
        namedButtons[i] = kit::Hidden(kit::Bind<VCButton>(this, indexed("NamedButton", i)));
    }
    for (size_t i = 0; i < dateTimeButtons.size(); ++i)
        dateTimeButtons[i] = kit::Bind<VCButton>(this, indexed("DateTimeButton", i), &Self::SelectBarMode);
    mousePanel = kit::Bind(this, "MousePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(mousePanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    chartPanel = kit::Bind(this, "ChartPanel", &Self::PaintChart, kHandlerPaint);
    volumePanel = kit::Bind(this, "VolumePanel", &Self::PaintSubCharts, kHandlerPaint);
    trianglePanel = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    dotPanel = kit::Hidden(kit::Bind(this, "DotPanel"));
    restoreButton = kit::Bind<VCButton>(this, "RestoreButton", &Self::OnRestoreButton);
    seperatePanel = kit::Bind(this, "SeperatePanel");
    numLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    priceViewer = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "PriceViewer"));
    xPanel = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    startEdit = kit::Bind<VCEdit>(this, "StartEdit", &Self::OnDateEditPress, kHandlerMouseDown);
    endEdit = kit::Bind<VCEdit>(this, "EndEdit", &Self::OnDateEditPress, kHandlerMouseDown);
    editLabel = kit::Bind<VCLabel>(this, "EditLabel");
    filterPanel = kit::Bind(this, "FilterPanel");
    bottomPanel = kit::Bind(this, "BottomPanel", &Self::OnFunctionRowDown, kHandlerMouseDown);
    kit::BindHandler(bottomPanel, this, &Self::OnFunctionRowMove, kHandlerMouseMove);
    kit::BindHandler(bottomPanel, this, &Self::OnFunctionRowUp, kHandlerMouseUp);
    kit::BindHandler(bottomPanel, this, &Self::PaintFunctionRow, kHandlerPaint);
    guideScrollBar =
        kit::Hidden(kit::Bind<VCScrollBar>(this, "GuideScrollBar", &Self::OnGuideScroll, kHandlerChange));
    kit::BindHandler(guideScrollBar, this, &Self::PaintGuideScrollBar, kHandlerPaint);
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("FuncButton", i), &Self::SelectSubChart));
    checkPanel = kit::Bind(this, "CheckPanel", &Self::OnCheckRowDown, kHandlerMouseDown);
    kit::BindHandler(checkPanel, this, &Self::OnCheckRowMove, kHandlerMouseMove);
    kit::BindHandler(checkPanel, this, &Self::OnCheckRowUp, kHandlerMouseUp);
    kit::BindHandler(checkPanel, this, &Self::PaintCheckRow, kHandlerPaint);
    for (size_t i = 0; i < checkBoxes.size(); ++i) {
        checkBoxes[i] = kit::Bind<VCCheckBox>(this, kCheckBoxNames[i], &Self::OnCheckBoxClick);
        // Only the day mode places the cost, close, calendar and profile boxes.
        if (i >= kMainforceCheck)
            kit::Show(checkBoxes[i], false);
    }
    for (size_t i = 0; i < dialogButtons.size(); ++i)
        dialogButtons[i] = kit::Hidden(kit::Bind<VCButton>(this, indexed("DialogButton", i)));
    for (size_t i = 0; i < 2; ++i) {
        leftButtons[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("LeftButton", i), &Self::OnRowStartButton));
        rightButtons[i] =
            kit::Hidden(kit::Bind<VCButton>(this, indexed("RightButton", i), &Self::OnRowEndButton));
    }
    kit::AnchorTo(this, bindings);
    // Failed replies are reported in the panel's own message box.
    CMessageBoxUI::Attach(this, bindings);

    // The other parts of the panel use these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"ScrollBar0", scrollBar0},
        {"ScrollBar2", scrollBar2},
        {"ScrollBar3", scrollBar3},
        {"MousePanel", mousePanel},
        {"ChartPanel", chartPanel},
        {"VolumePanel", volumePanel},
        {"TrianglePanel", trianglePanel},
        {"DotPanel", dotPanel},
        {"RestoreButton", restoreButton},
        {"SeperatePanel", seperatePanel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"PriceViewer", priceViewer},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"NoDataLabel", noDataLabel},
        {"StartEdit", startEdit},
        {"EndEdit", endEdit},
        {"EditLabel", editLabel},
        {"FilterPanel", filterPanel},
        {"BottomPanel", bottomPanel},
        {"GuideScrollBar", guideScrollBar},
        {"CheckPanel", checkPanel},
    };
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers);
    kit::RequireAll(required, "NamedPanel", namedPanels);
    kit::RequireAll(required, "NamedButton", namedButtons);
    kit::RequireAll(required, "LeftButton", leftButtons);
    kit::RequireAll(required, "RightButton", rightButtons);
    kit::RequireAll(required, "DateTimeButton", dateTimeButtons);
    kit::RequireAll(required, "FuncButton", funcButtons);
    kit::RequireAll(required, "DialogButton", dialogButtons);
    for (size_t i = 0; i < checkBoxes.size(); ++i)
        required.emplace_back(kCheckBoxNames[i], checkBoxes[i]);
    if (RequireControls(required))
        KeepRequestSets();

    std::string text;
    for (int32_t k = 0; k < kLineColourCount; ++k)
        lineColors[static_cast<size_t>(k)] = ParseColorText(GetText(text, kTextFirstLineColour + k));
    // Every field counts, empty ones included: the colours are indexed by event kind.
    eventColors.clear();
    GetText(text, kTextEventColours);
    for (size_t from = 0;;) {
        const size_t comma = text.find(',', from);
        eventColors.push_back(ParseColorText(std::string_view(text).substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseKUI::OnResize(int32_t width, int32_t height) {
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
    const int64_t boundsWidth = DesignBounds(GetLayoutTree(), bounds) ? int64_t{bounds[2]} - bounds[0] : 0;
    const int64_t boundsHeight = int64_t{bounds[3]} - bounds[1];
    const bool fit = scaling == LayoutScale::kFitRequest && requestedWidth_ > 0 && requestedHeight_ > 0;
    if (fit && boundsWidth > 0 && boundsHeight > 0) {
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
    VisualComponent* const stretched[] = {filterPanel, bottomPanel, checkPanel, seperatePanel, mousePanel,
                                          chartPanel, volumePanel, guideScrollBar, subDescriptionViewers[0],
                                          subDescriptionViewers[1], scrollBar0};
    // The controls at the right edge move with it.
    VisualComponent* const rightAligned[] = {startEdit, editLabel, endEdit, numLabel, yPanel, yLabel,
                                             rightButtons[0], rightButtons[1]};
    const int32_t oldRight = Right(bgPanel);
    int32_t rightRoom[std::size(stretched)];
    for (size_t i = 0; i < std::size(stretched); ++i)
        rightRoom[i] = Right(bgPanel) - Right(stretched[i]);
    // The owner frame asks for its panel rectangle; without a request the layout's own size stays.
    int32_t clientWidth = 0, clientHeight = 0;
    GetSize(clientWidth, clientHeight);
    if (clientWidth > 0 && clientHeight > 0) {
        bgPanel->width = clientWidth;
        bgPanel->height = clientHeight;
    }
    int32_t originX = 0, originY = 0;
    GetAnchor(originX, originY);
    if (originX != 0 || originY != 0) {
        SetAnchor(0, 0);
        GetControls()->ClearOffset();
    }
    for (size_t i = 0; i < std::size(stretched); ++i)
        stretched[i]->width = std::max(1, Right(bgPanel) - rightRoom[i] - stretched[i]->left);
    for (VisualComponent* control : rightAligned)
        control->left += Right(bgPanel) - oldRight;

    filterPanel->top = Bottom(bgPanel) - filterPanel->height;
    const int32_t editTop = filterPanel->top + (filterPanel->height - startEdit->height) / 2;
    for (VisualComponent* control : {static_cast<VisualComponent*>(scrollBar0), static_cast<VisualComponent*>(editLabel),
                                     static_cast<VisualComponent*>(endEdit), static_cast<VisualComponent*>(startEdit)})
        control->top = editTop;

    bottomPanel->top = filterPanel->top - bottomPanel->height;
    const int32_t rowArrowTop = bottomPanel->top + (bottomPanel->height - leftButtons[1]->height) / 2;
    leftButtons[1]->top = rightButtons[1]->top = rowArrowTop;

    VCCheckBox* firstBox = checkBoxes[kShortCheck];
    const int32_t margin = firstBox->left - bgPanel->left;
    const int32_t gap = margin / 2;

    for (VCButton* button : funcButtons) {
        button->left = funcButtons[0]->left;
        button->top = bottomPanel->top + (bottomPanel->height - button->height) / 2;
        button->Hide();
    }

    int32_t x = 0;
    for (RowEntry& entry : functionRow) {
        entry.x = x;
        entry.width = entry.control->width;
        x += gap + entry.width;
    }
    scrollBar2->max = std::max(0, x - bottomPanel->width);
    scrollBar2->min = 0;
    scrollBar2->position = 0;
    GetFunctionRowScroller()->SetTarget(scrollBar2, false);

    mousePanel->height = funcButtons[0]->top - mousePanel->top;
    const int32_t h =
        mousePanel->height - 3 * seperatePanel->height - dateLabel->height - bottomPanel->height;
    chartPanel->height = std::max(0, 2 * h / 3);
    volumePanel->height = std::max(0, h / 3);
    guideScrollBar->height = volumePanel->height;

    seperatePanel->top = Bottom(chartPanel) + seperatePanel->height;
    checkPanel->top = Bottom(seperatePanel);
    const int32_t checkArrowTop = checkPanel->top + (checkPanel->height - leftButtons[0]->height) / 2;
    leftButtons[0]->top = rightButtons[0]->top = checkArrowTop;

    x = 0;
    for (RowEntry& entry : checkRow) {
        auto* box = static_cast<VCCheckBox*>(entry.control);
        box->top = checkPanel->top + (checkPanel->height - firstBox->height) / 2;
        box->left = firstBox->left;
        box->Update();
        // Here the spacing belongs to the entry, so a tap right of a box ticks it.
        entry.width = box->GetTotalWidth() + 2 * gap;
        entry.x = x;
        x += entry.width;
    }
    scrollBar3->max = std::max(0, x - checkPanel->width);
    GetScrollCtrl()->SetTarget(scrollBar3, false);

    const int32_t paneTop = Bottom(seperatePanel) + bottomPanel->height;
    subDescriptionViewers[1]->top = paneTop;
    volumePanel->top = paneTop;
    guideScrollBar->top = paneTop;

    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(std::max(1, visibleCount));
    UpdateView();
    ShowLastBarLegend();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the stock, the date range

void AnalyseKUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Hiding keeps everything: the countdowns run on when the panel is shown again.
    if (!visible || !ControlsComplete())
        return;
    scrollBar0->pageSize = chartPanel->width / 10;
    ResetView();
}

void AnalyseKUI::ResetView() {
    if (!ControlsComplete())
        return;
    for (VCHTMLViewer* viewer : subDescriptionViewers)
        ClearViewer(viewer);
    reloadPending = false;
    cursorVisible = false;
    selectedBar = -1;
    cursorSlot = -1;
    const size_t mode = static_cast<size_t>(std::clamp(barMode, 0, kModeCount - 1));
    SelectBarMode(dateTimeButtons[mode], VCEventArgs{});
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseKUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    TimePickUI* picker = datePicker.Peek();
    if (result != kResultOk || !picker || child != picker)
        return;
    ApplyDateRange(picker->GetStartDate(), picker->GetEndDate());
}

void AnalyseKUI::ApplyDateRange(const std::string& startText, const std::string& endText) {
    if (!ControlsComplete())
        return;
    startEdit->SetText(startText);
    endEdit->SetText(endText);
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(bars.size()); ++i) {
        const std::string key = DateKeyOf(bars[static_cast<size_t>(i)].pickDate);
        if (first < 0 && key == startText)
            first = i;
        else if (first >= 0 && last < 0 && key == endText)
            last = i;
    }
    // A range not found whole, or running backwards, leaves the window as it is.
    if (first < 0 || last < first)
        return;
    visibleCount = last - first + 1;
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar0->max = std::max(0, static_cast<int32_t>(bars.size()) - visibleCount);
    scrollBar0->position = std::min(first, scrollBar0->max);
    holdPosition = true;
    RecheckBarIndices();
    UpdateView();
}
