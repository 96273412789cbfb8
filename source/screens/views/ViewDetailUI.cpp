// The K-line detail page: fields, controls, the stock, periods, rows, panes, input handlers, the date range.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <string_view>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/StockInfo.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"

namespace {

constexpr int32_t kDetailTextFirstColour = 7001;
constexpr int32_t kTextPalette = 176;
constexpr float kTypeRowDeceleration = 2.0f;
constexpr float kTypeRowOverscroll = 0.2f;  // of the window height

// Type buttons placed for each period: minutes share one row, week and month another, the day shows all.
constexpr int32_t kMinuteTypes[] = {0, 1, 2, 3, 4, 14};
constexpr int32_t kWeekTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 14};

// Check boxes placed for each period, left to right.
using Check = ViewDetailUI::CheckBox;
constexpr Check kDayChecks[] = {
    ViewDetailUI::kShortCheck,     ViewDetailUI::kLongCheck,      ViewDetailUI::kEmaCheck,
    ViewDetailUI::kBoll1Check,     ViewDetailUI::kBoll2Check,     ViewDetailUI::kKeltnerCheck,
    ViewDetailUI::kSarCheck,       ViewDetailUI::kMainforceCheck, ViewDetailUI::kForeignCheck,
    ViewDetailUI::kCreditCheck,    ViewDetailUI::kFinancingCheck, ViewDetailUI::kShortEmaCheck,
    ViewDetailUI::kLongEmaCheck,   ViewDetailUI::kCalendarCheck,  ViewDetailUI::kVolumeCheck,
};
constexpr Check kOtherChecks[] = {
    ViewDetailUI::kShortCheck, ViewDetailUI::kLongCheck,    ViewDetailUI::kEmaCheck,      ViewDetailUI::kBoll1Check,
    ViewDetailUI::kBoll2Check, ViewDetailUI::kKeltnerCheck, ViewDetailUI::kShortEmaCheck, ViewDetailUI::kLongEmaCheck,
};

ViewDetailUI::Subscriber& SubscriberSlot() {
    static ViewDetailUI::Subscriber subscriber = &LumeriStockStomp::SubscribeSymbol;
    return subscriber;
}

int32_t DetailBottom(const VisualComponent* control) {
    return control->top + control->height;
}

void ClearViewer(VCHTMLViewer* viewer) {
    if (!viewer)
        return;
    viewer->source.clear();
    viewer->Reformat(false, 0);
}

// The slot whose span (left - offset, left + width - offset), bounds excluded, holds x; -1 for none.
template <class Slot>
int32_t SlotAt(const std::vector<Slot>& slots, int32_t x, int32_t offset) {
    for (size_t i = 0; i < slots.size(); ++i) {
        const int64_t left = int64_t{slots[i].left} - offset;
        if (left < x && x < left + slots[i].width)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Draws a control that lies hidden in the layout at a horizontal shift, clipped to its row's panel.
void DrawShifted(VisualComponent* control, const VisualComponent& row, int32_t dx) {
    const bool wasVisible = control->visible;
    control->visible = true;
    control->left += dx;
    if (GetCurrentDisplay()) {
        const int32_t clip[4] = {row.left - control->left, row.top - control->top,
                                 row.left + row.width - control->left, row.top + row.height - control->top};
        control->canvas.SetClip(clip);
    }
    control->Draw();
    control->left -= dx;
    control->visible = wasVisible;
}

// "yyyy/mm/dd..." reduced to the picker's date key "yyyymmdd"; empty when the text is shorter.
std::string DateKeyOf(const std::string& date) {
    if (date.size() < 10)
        return {};
    return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
}

}  // namespace

const std::array<const char*, ViewDetailUI::kCheckBoxCount> ViewDetailUI::kCheckBoxNames{
    "LongCheckBox",     "ShortCheckBox",    "EmaCheckBox",      "Boll1CheckBox",     "Boll2CheckBox",
    "KeltnerCheckBox",  "SarCheckBox",      "MainforceCheckBox", "ForeignCheckBox",  "CreditCheckBox",
    "FinancingCheckBox", "LongEmaCheckBox", "ShortEmaCheckBox", "CalendarCheckBox", "VolumeCheckBox",
};

void ViewDetailUI::SetSubscriber(Subscriber subscriber) {
    SubscriberSlot() = subscriber ? subscriber : &LumeriStockStomp::SubscribeSymbol;
}

ViewDetailUI::Subscriber ViewDetailUI::CurrentSubscriber() {
    return SubscriberSlot();
}

// ---------------------------------------------------------------------------------------------------------
// Life

ViewDetailUI::ViewDetailUI() {
    for (ColorValue& colour : seriesColours)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

ViewDetailUI::~ViewDetailUI() = default;

bool ViewDetailUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ViewDetailUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // The controls bound hidden wait for the period, the cross-hair or the painters to place them.
    bgPanel = kit::Bind(this, "BgPanel");
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0", &ViewDetailUI::OnScroll, kHandlerChange);
    scrollBar2 = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    scrollBar3 = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    nonePanel = kit::Hidden(kit::Bind(this, "NonePanel"));
    noneLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    xPanel = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    bgBasePanel = kit::Bind(this, "BgBasePanel");
    mousePanel = kit::Bind<VCPanel>(this, "MousePanel", &ViewDetailUI::OnPointerMove, kHandlerMouseMove);
    kit::BindHandler(mousePanel, this, &ViewDetailUI::OnPointerTap, kHandlerMouseDown);
    chartPanel = kit::Bind<VCPanel>(this, "ChartPanel", &ViewDetailUI::PaintChart, kHandlerPaint);
    netFlowPanel = kit::Bind<VCPanel>(this, "NetFlowPanel", &ViewDetailUI::PaintNetFlow, kHandlerPaint);
    volumePanel = kit::Bind<VCPanel>(this, "VolumePanel", &ViewDetailUI::PaintSubChart, kHandlerPaint);
    trianglePanel = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    separatorPanels[0] = kit::Bind(this, "SeperatePanel0");
    separatorPanels[1] = kit::Bind(this, "SeperatePanel1");
    numLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    priceViewer = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "PriceViewer"));
    guideScrollBar = kit::Hidden(
        kit::Bind<VCScrollBar>(this, "GuideScrollBar", &ViewDetailUI::OnGuideScroll, kHandlerChange));
    kit::BindHandler(guideScrollBar, this, &ViewDetailUI::PaintGuide, kHandlerPaint);
    filterPanel = kit::Bind(this, "FilterPanel");
    startEdit = kit::Bind<VCEdit>(this, "StartEdit", &ViewDetailUI::OnEditTap, kHandlerMouseDown);
    endEdit = kit::Bind<VCEdit>(this, "EndEdit", &ViewDetailUI::OnEditTap, kHandlerMouseDown);
    editLabel = kit::Bind<VCLabel>(this, "EditLabel");
    for (size_t i = 0; i < downLabels.size(); ++i)
        downLabels[i] = kit::Hidden(kit::Bind<VCLabel>(this, "DownLabel" + std::to_string(i)));
    bottomPanel = kit::Bind(this, "BottomPanel", &ViewDetailUI::OnTypeRowDown, kHandlerMouseDown);
    kit::BindHandler(bottomPanel, this, &ViewDetailUI::OnTypeRowMove, kHandlerMouseMove);
    kit::BindHandler(bottomPanel, this, &ViewDetailUI::OnTypeRowUp, kHandlerMouseUp);
    kit::BindHandler(bottomPanel, this, &ViewDetailUI::PaintTypeRow, kHandlerPaint);
    for (size_t i = 0; i < typeButtons.size(); ++i)
        typeButtons[i] = kit::Hidden(kit::Bind<VCButton>(this, "TypeButton" + std::to_string(i)));
    restoreButton = kit::Bind<VCButton>(this, "RestoreButton", &ViewDetailUI::OnRestore);
    backButton = kit::Bind<VCButton>(this, "BackButton", &ViewDetailUI::OnBack);
    checkPanel = kit::Bind(this, "CheckPanel", &ViewDetailUI::OnCheckRowDown, kHandlerMouseDown);
    kit::BindHandler(checkPanel, this, &ViewDetailUI::OnCheckRowMove, kHandlerMouseMove);
    kit::BindHandler(checkPanel, this, &ViewDetailUI::OnCheckRowUp, kHandlerMouseUp);
    kit::BindHandler(checkPanel, this, &ViewDetailUI::PaintCheckRow, kHandlerPaint);
    for (size_t i = 0; i < checkBoxes.size(); ++i) {
        checkBoxes[i] = kit::Bind<VCCheckBox>(this, kCheckBoxNames[i], &ViewDetailUI::OnCheckChanged);
        // The boxes from the main-force one on wait for the period to place them.
        if (static_cast<int32_t>(i) >= kMainforceCheck)
            kit::Show(checkBoxes[i], false);
    }
    for (size_t i = 0; i < periodButtons.size(); ++i)
        periodButtons[i] = kit::Bind<VCButton>(this, "DateTimeButton" + std::to_string(i), &ViewDetailUI::SelectPeriod);
    for (size_t i = 0; i < dialogButtons.size(); ++i)
        dialogButtons[i] = kit::Hidden(kit::Bind<VCButton>(this, "DialogButton" + std::to_string(i)));
    descriptionViewer = kit::Bind<VCHTMLViewer>(this, "DescriptionViewer", &ViewDetailUI::OnHeaderLink, kHandlerLink);
    for (size_t i = 0; i < legendViewers.size(); ++i)
        legendViewers[i] = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer" + std::to_string(i));
    kit::AnchorTo(this, bindings);

    // Every control the page lays out, draws or reads; a layout without one is reported and the page stays shut.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"ScrollBar0", scrollBar0},
        {"ScrollBar2", scrollBar2},
        {"ScrollBar3", scrollBar3},
        {"NonePanel", nonePanel},
        {"NoneLabel", noneLabel},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"BgBasePanel", bgBasePanel},
        {"MousePanel", mousePanel},
        {"ChartPanel", chartPanel},
        {"NetFlowPanel", netFlowPanel},
        {"VolumePanel", volumePanel},
        {"TrianglePanel", trianglePanel},
        {"SeperatePanel0", separatorPanels[0]},
        {"SeperatePanel1", separatorPanels[1]},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"PriceViewer", priceViewer},
        {"GuideScrollBar", guideScrollBar},
        {"FilterPanel", filterPanel},
        {"StartEdit", startEdit},
        {"EndEdit", endEdit},
        {"EditLabel", editLabel},
        {"BottomPanel", bottomPanel},
        {"RestoreButton", restoreButton},
        {"BackButton", backButton},
        {"CheckPanel", checkPanel},
        {"DescriptionViewer", descriptionViewer},
    };
    kit::RequireAll(required, "DownLabel", downLabels);
    kit::RequireAll(required, "TypeButton", typeButtons);
    for (size_t i = 0; i < checkBoxes.size(); ++i)
        required.emplace_back(kCheckBoxNames[i], checkBoxes[i]);
    kit::RequireAll(required, "DateTimeButton", periodButtons);
    kit::RequireAll(required, "DialogButton", dialogButtons);
    kit::RequireAll(required, "SubDescriptionViewer", legendViewers);
    RequireControls(required);

    CMessageBoxUI::Attach(this, bindings);

    std::string text;
    for (int32_t k = 0; k < kSeriesColourCount; ++k)
        seriesColours[static_cast<size_t>(k)] = ParseColorText(GetText(text, kDetailTextFirstColour + k));
    palette.clear();
    GetText(text, kTextPalette);
    // Every field counts, empty ones included: the palette is indexed by event type.
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        palette.push_back(ParseColorText(std::string_view(text).substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
}

void ViewDetailUI::OnClose() {
    keeps_.ReleaseAll();
    stock.reset();
    typeRowScroller.reset();
    CustomUI::OnClose();
}

UI_ScrollCtrl* ViewDetailUI::TypeRowScroller() {
    if (!typeRowScroller) {
        typeRowScroller = std::make_unique<UI_ScrollCtrl>(this);
        typeRowScroller->SetDeceleration(kTypeRowDeceleration);
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        typeRowScroller->SetOverscroll(static_cast<int32_t>(kTypeRowOverscroll * static_cast<float>(height)));
    }
    return typeRowScroller.get();
}

// ---------------------------------------------------------------------------------------------------------
// The stock

void ViewDetailUI::TakePageArguments(const PageArguments& arguments) {
    SetStock(arguments.stockNo, arguments.mode);
}

void ViewDetailUI::SetStock(const std::string& number, int32_t newPeriod) {
    stock.reset();
    KeepRequestSets();  // none without a stock
    auto* row = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(number));
    if (!row)
        return;
    stock = std::make_unique<StockInfo>();
    stock->stockNo = number;
    stock->stockName = row->Name;
    stock->classifyCode = row->ClassifyCode;
    stock->classification = row->Classification;
    if (GameCenter* center = GameCenter::Instance()) {
        center->candleChartList1.Clear();
        center->candleChartList2.Clear();
        center->candleChartList3.Clear();
        center->candleDataList1.Clear();
        center->candleDataList2.Clear();
        center->candleDataList3.Clear();
        center->corporateList1.Clear();
        for (auto& list : center->minuteKLineLists)
            list.Clear();
        center->sellBuyMinuteList.Clear();
        // The day chain skips a step whose list holds records: another stock's would be taken for this one's.
        center->indicatorList.Clear();
        center->stockCalendarList.Clear();
        center->dayPriceVolumeList.Clear();
    }
    subscriptionId.clear();
    period = std::clamp(newPeriod, 0, kPeriodCount - 1);
    rebuildPending = false;
    // The replies still on their way for the stock before answer sets released now.
    KeepRequestSets();
    minuteAsk_.fill(true);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewDetailUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(true);
        host->ShowBars(PageHost::kBarExit | PageHost::kBarLogout);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    FitToMainFrame();
    SelectPeriod(periodButtons[static_cast<size_t>(std::clamp(period, 0, kPeriodCount - 1))], VCEventArgs());
}

void ViewDetailUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    const int32_t pageHeight = std::max(0, page[3] - page[1]);
    if (pageHeight > 0)
        bgPanel->height = pageHeight;
    bgBasePanel->height = std::max(0, DetailBottom(bgPanel) - bgBasePanel->top);

    filterPanel->top = DetailBottom(bgPanel) - filterPanel->height;
    const int32_t editTop = filterPanel->top + (filterPanel->height - startEdit->height) / 2;
    for (VisualComponent* control : {static_cast<VisualComponent*>(scrollBar0), static_cast<VisualComponent*>(editLabel),
                                     static_cast<VisualComponent*>(endEdit), static_cast<VisualComponent*>(startEdit)})
        control->top = editTop;

    const int32_t stacked = nonePanel->height + noneLabel->height;
    nonePanel->top = bgPanel->top + (bgPanel->height - stacked) / 2;
    noneLabel->top = DetailBottom(nonePanel);

    bottomPanel->top = filterPanel->top - bottomPanel->height;
    for (VCButton* button : typeButtons)
        button->top = bottomPanel->top;
    LayoutTypeRow();

    checkPanel->top = bottomPanel->top - checkPanel->height;
    LayoutCheckRow();

    mousePanel->height = std::max(1, separatorPanels[0]->height + checkPanel->top - chartPanel->top);
    ArrangePanes();

    SetSize(bgPanel->width, bgPanel->height);
    scrollBar0->pageSize = std::max(1, chartPanel->width);
    rebuildPending = true;
    legendBar = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Periods

void ViewDetailUI::SelectPeriod(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t index = -1;
    for (int32_t i = 0; i < kPeriodCount; ++i) {
        VCButton* button = periodButtons[static_cast<size_t>(i)];
        button->down = button == sender;
        if (button->down)
            index = i;
    }
    if (index < 0)
        return;
    period = index;

    cursorShown = false;
    barWidth = 2.0f * static_cast<float>(trianglePanel->width);
    volumeTop = 0;
    priceLabels.clear();
    bars.clear();
    legendBar = -1;
    for (VCHTMLViewer* viewer : legendViewers)
        ClearViewer(viewer);

    VCCheckBox* shortBox = checkBoxes[kShortCheck];
    for (VCCheckBox* box : checkBoxes) {
        box->left = shortBox->left;
        box->top = checkPanel->top + (checkPanel->height - box->height) / 2;
        box->Hide();
    }

    holdPosition = false;
    // A chain still under way for the period before goes no further.
    chainStart_ = chainRunning_ = false;
    flowAsk_ = false;
    visibleCount = kDefaultVisibleCount;
    typeSlots.clear();
    checkSlots.clear();

    netFlowPanel->Hide();
    kit::Show(legendViewers[1], false);
    separatorPanels[1]->Hide();
    restoreButton->Show();

    if (period == kPeriodDay) {
        for (Check which : kDayChecks)
            checkSlots.push_back(CheckSlot{0, 0, checkBoxes[which]});
    } else {
        for (Check which : kOtherChecks)
            checkSlots.push_back(CheckSlot{0, 0, checkBoxes[which]});
    }
    LayoutCheckRow();

    auto place = [this](int32_t type) {
        typeSlots.push_back(TypeSlot{0, 0, typeButtons[static_cast<size_t>(type)]});
    };
    if (period < kMinutePeriodCount) {
        for (int32_t type : kMinuteTypes)
            place(type);
    } else if (period == kPeriodDay) {
        for (int32_t type = 0; type < kTypeCount; ++type)
            place(type);
    } else {
        for (int32_t type : kWeekTypes)
            place(type);
    }
    const bool kept = std::any_of(typeSlots.begin(), typeSlots.end(), [this](const TypeSlot& slot) {
        return slot.button == typeButtons[static_cast<size_t>(std::clamp(subChart, 0, kTypeCount - 1))];
    });
    if (!kept)
        subChart = kTypeVolume;
    LayoutTypeRow();

    if (period >= kPeriodDay) {
        chainStart_ = true;
    } else {
        restoreButton->Hide();
        rebuildPending = true;
        if (period == 0) {
            netFlowPanel->Show();
            kit::Show(legendViewers[1], true);
            separatorPanels[1]->Show();
        }
    }
    ArrangePanes();
    SelectSubChart(typeButtons[static_cast<size_t>(subChart)]);
}

void ViewDetailUI::SelectPeriodIndex(int32_t index) {
    if (!ControlsComplete() || index < 0 || index >= kPeriodCount)
        return;
    SelectPeriod(periodButtons[static_cast<size_t>(index)], VCEventArgs());
}

void ViewDetailUI::SelectSubChart(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    int32_t found = -1;
    for (int32_t i = 0; i < kTypeCount; ++i) {
        VCButton* type = typeButtons[static_cast<size_t>(i)];
        type->down = type == button;
        if (type->down) {
            found = i;
            subChart = i;
        }
        type->font.textColor = downLabels[type->down ? 0 : 1]->font.textColor;
    }
    volumePanel->Show();
    kit::Show(legendViewers[2], true);
    guideScrollBar->Hide();
    if (found == kTypeGuide) {
        volumePanel->Hide();
        kit::Show(legendViewers[2], false);
        guideScrollBar->Show();
        return;
    }
    if (found >= 0)
        ShowLatestLegends();
}

void ViewDetailUI::SelectSubChartIndex(int32_t type) {
    if (!ControlsComplete() || type < 0 || type >= kTypeCount)
        return;
    SelectSubChart(typeButtons[static_cast<size_t>(type)]);
}

// ---------------------------------------------------------------------------------------------------------
// Rows and panes

void ViewDetailUI::LayoutTypeRow() {
    if (!ControlsComplete())
        return;
    int32_t left = 0;
    for (TypeSlot& slot : typeSlots) {
        slot.button->left = bottomPanel->left;
        slot.left = left;
        slot.width = slot.button->width;
        left += slot.width;
    }
    scrollBar3->min = 0;
    scrollBar3->max = std::max(0, left - bottomPanel->width);
    scrollBar3->position = 0;
    TypeRowScroller()->SetTarget(scrollBar3, false);
}

// The check row keeps its own scroll bar ("ScrollBar2"): its drags, its drawing and its hit test all read the
// same offset, so the type row's scrolling never moves the boxes under the pointer.
void ViewDetailUI::LayoutCheckRow() {
    if (!ControlsComplete())
        return;
    VCCheckBox* shortBox = checkBoxes[kShortCheck];
    const int32_t gap = 2 * (shortBox->left - bgPanel->left);
    int32_t left = 0;
    for (CheckSlot& slot : checkSlots) {
        slot.box->left = shortBox->left;
        slot.box->top = checkPanel->top + (checkPanel->height - slot.box->height) / 2;
        slot.box->Update();  // measures its caption
        slot.left = left;
        slot.width = slot.box->GetTotalWidth();
        left += slot.width + gap;
    }
    scrollBar2->min = 0;
    scrollBar2->max = std::max(0, left - checkPanel->width);
    scrollBar2->position = 0;
    GetScrollCtrl()->SetTarget(scrollBar2, false);
}

void ViewDetailUI::ArrangePanes() {
    if (!ControlsComplete())
        return;
    VisualComponent* s0 = separatorPanels[0];
    VisualComponent* s1 = separatorPanels[1];
    VCHTMLViewer* flowLegend = legendViewers[1];
    VCHTMLViewer* subLegend = legendViewers[2];
    const int32_t h = mousePanel->height;
    // Each pane keeps at least a pixel, so the painters never divide by a zero height in a small window.
    if (netFlowPanel->visible) {
        const int32_t a =
            std::max(4, h - 2 * (s0->height + s1->height) - flowLegend->height - subLegend->height - xPanel->height);
        chartPanel->height = std::max(1, a / 2);
        volumePanel->height = std::max(1, a / 4);
        netFlowPanel->height = std::max(1, a / 4);
        int32_t top = DetailBottom(chartPanel) + s0->height;
        s0->top = top;
        top += s0->height;
        flowLegend->top = top;
        top += flowLegend->height;
        netFlowPanel->top = top;
        top += netFlowPanel->height + s1->height;
        s1->top = top;
        top += s1->height;
        subLegend->top = top;
        top += subLegend->height;
        volumePanel->top = top;
    } else {
        const int32_t a = std::max(3, h - 2 * s0->height - subLegend->height - xPanel->height);
        chartPanel->height = std::max(1, (2 * a) / 3);
        volumePanel->height = std::max(1, a / 3);
        int32_t top = DetailBottom(chartPanel) + s0->height;
        s0->top = top;
        top += s0->height;
        subLegend->top = top;
        top += subLegend->height;
        volumePanel->top = top;
    }
    guideScrollBar->top = subLegend->top;
    guideScrollBar->height = subLegend->height + volumePanel->height;
}

// ---------------------------------------------------------------------------------------------------------
// Input

void ViewDetailUI::OnScroll(VisualComponent*, const VCEventArgs&) {
    holdPosition = scrollBar0->position < scrollBar0->max;
    guideScrollBar->position = scrollBar0->position;
    ComputeScales();
}

void ViewDetailUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {
    scrollBar0->position = guideScrollBar->position;
    ComputeScales();
}

void ViewDetailUI::OnPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (cursorShown) {
        cursorX = args.x;
        cursorY = args.y;
        MoveCrossHair();
    }
    if (!priceLevels.empty())
        HoverPriceLevel(args.y);
}

void ViewDetailUI::OnPointerTap(VisualComponent*, const VCEventArgs& args) {
    if (cursorShown) {
        cursorShown = false;
        holdPosition = false;
        ShowLatestLegends();
        return;
    }
    cursorX = args.x;
    cursorY = args.y;
    MoveCrossHair();
}

void ViewDetailUI::OnTypeRowDown(VisualComponent*, const VCEventArgs& args) {
    TypeRowScroller()->TouchDown(args.x, args.y);
}

void ViewDetailUI::OnTypeRowMove(VisualComponent*, const VCEventArgs& args) {
    TypeRowScroller()->TouchMove(args.x, args.y);
}

void ViewDetailUI::OnTypeRowUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = TypeRowScroller();
    scroller->TouchUp(args.x, args.y);
    if (!ControlsComplete() || scroller->GetTravelled() > kTapSlop)
        return;
    const int32_t slot = SlotAt(typeSlots, args.x, scrollBar3->position);
    if (slot >= 0)
        SelectSubChart(typeSlots[static_cast<size_t>(slot)].button);
}

void ViewDetailUI::OnCheckRowDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void ViewDetailUI::OnCheckRowMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void ViewDetailUI::OnCheckRowUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = GetScrollCtrl();
    scroller->TouchUp(args.x, args.y);
    if (!ControlsComplete() || scroller->GetTravelled() > kTapSlop)
        return;
    // The boxes are drawn from the first box's place in the row, so x is taken from there too.
    const int32_t origin = checkBoxes[kShortCheck]->left - checkPanel->left;
    const int32_t slot = SlotAt(checkSlots, args.x - origin, scrollBar2->position);
    if (slot < 0)
        return;
    VCCheckBox* box = checkSlots[static_cast<size_t>(slot)].box;
    box->checked = !box->checked;
    ComputeScales();
    ShowLatestLegends();
}

void ViewDetailUI::PaintTypeRow(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t offset = scrollBar3->position;
    for (const TypeSlot& slot : typeSlots) {
        const int32_t left = slot.left - offset;
        if (left < sender->width && left + slot.width > 0)
            DrawShifted(slot.button, *sender, slot.left - offset);
    }
}

void ViewDetailUI::PaintCheckRow(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t offset = scrollBar2->position;
    for (const CheckSlot& slot : checkSlots) {
        const int32_t left = slot.left - offset;
        if (left < sender->width && left + slot.width > 0)
            DrawShifted(slot.box, *sender, slot.left - offset);
    }
}

void ViewDetailUI::OnCheckChanged(VisualComponent*, const VCEventArgs&) {
    ComputeScales();
    ShowLatestLegends();
}

void ViewDetailUI::OnRestore(VisualComponent*, const VCEventArgs&) {
    RebuildBars();
}

void ViewDetailUI::OnBack(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->ReturnToPreviousPage(true);
}

void ViewDetailUI::OnHeaderLink(VisualComponent*, const VCEventArgs& args) {
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    if (href.size() < 3 || !host || !stock)
        return;
    // The link names the page; the stock is always the page's own, whatever the link carries.
    const std::string number = stock->stockNo;
    if (href[0] == '1')
        host->ShowStockInPageframe(number);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(number);
}

void ViewDetailUI::OnEditTap(VisualComponent*, const VCEventArgs&) {
    if (bars.empty())
        return;
    TimePickUI* picker = timePicker.Get();
    if (!picker)
        return;
    picker->SetDates(bars);
    picker->ShowModal(true);
}

// ---------------------------------------------------------------------------------------------------------
// The date range

void ViewDetailUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    TimePickUI* picker = timePicker.Peek();
    if (result != kResultOk || !picker || child != picker)
        return;
    const std::string start = picker->GetStartDate();
    const std::string end = picker->GetEndDate();
    ApplyDateRange(start, end);
}

void ViewDetailUI::ApplyDateRange(const std::string& startKey, const std::string& endKey) {
    if (!ControlsComplete())
        return;
    startEdit->SetText(startKey);
    endEdit->SetText(endKey);
    // Minute bars share their day: the range runs from the first bar of the start day to the last of the end day.
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(bars.size()); ++i) {
        const std::string key = DateKeyOf(bars[static_cast<size_t>(i)].pickDate);
        if (first < 0 && key == startKey)
            first = i;
        if (key == endKey)
            last = i;
    }
    // A range that matches no bar, or ends before it starts, keeps the window as it is.
    if (first < 0 || last < first)
        return;
    visibleCount = last - first + 1;
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar0->max = std::max(0, static_cast<int32_t>(bars.size()) - visibleCount);
    scrollBar0->position = std::min(first, scrollBar0->max);
    guideScrollBar->max = scrollBar0->max;
    guideScrollBar->position = scrollBar0->position;
    holdPosition = true;
    ComputeScales();
}

// ---------------------------------------------------------------------------------------------------------
// State

int32_t ViewDetailUI::FirstVisibleBar() const {
    return scrollBar0 ? scrollBar0->position : 0;
}

bool ViewDetailUI::IsCheckPlaced(CheckBox which) const {
    if (which < 0 || which >= kCheckBoxCount)
        return false;
    const VCCheckBox* box = checkBoxes[static_cast<size_t>(which)];
    return box && std::any_of(checkSlots.begin(), checkSlots.end(),
                              [box](const CheckSlot& slot) { return slot.box == box; });
}

bool ViewDetailUI::IsOverlayOn(CheckBox which) const {
    return IsCheckPlaced(which) && checkBoxes[static_cast<size_t>(which)]->checked;
}
