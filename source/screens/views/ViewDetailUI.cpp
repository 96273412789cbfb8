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
#include "screens/stock/ButtonRow.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/StockInfo.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"

namespace {

// Text number that OnCreate hands to GetText to fetch the palette string before parsing it.
constexpr int32_t kTextPalette = 176;
constexpr float kTypeRowDeceleration = 2.0f;
constexpr float kTypeRowOverscroll = 0.2f;  // of the window height

// Type buttons placed for each period: minutes share one row, week and month another, the day shows all.
constexpr int32_t kMinuteTypes[] = {0, 1, 2, 3, 4, 14};
// Types outside this row can't stay selected when the period changes: SelectPeriod looks for the
// current type among the placed buttons and falls back to kTypeVolume. Type 5, for instance,
// survives a switch to the week but not to a minute period, whose list lacks it.
constexpr int32_t kWeekTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 14};

// Check boxes placed for each period, left to right.
using Check = ViewDetailUI::CheckBox;
// The order here is the order on screen, since SelectPeriod turns the list into slots one by one
// and LayoutCheckRow gives each slot the next free x. It is independent of the order in
// kCheckBoxNames.
constexpr Check kDayChecks[] = {
    ViewDetailUI::kShortCheck,     ViewDetailUI::kLongCheck,      ViewDetailUI::kEmaCheck,
    ViewDetailUI::kBoll1Check,     ViewDetailUI::kBoll2Check,     ViewDetailUI::kKeltnerCheck,
    ViewDetailUI::kSarCheck,       ViewDetailUI::kMainforceCheck, ViewDetailUI::kForeignCheck,
    ViewDetailUI::kCreditCheck,    ViewDetailUI::kFinancingCheck, ViewDetailUI::kShortEmaCheck,
    ViewDetailUI::kLongEmaCheck,   ViewDetailUI::kCalendarCheck,  ViewDetailUI::kVolumeCheck,
};
// Used for every period but the day. The four cost boxes, SAR, calendar and volume are left out,
// so IsOverlayOn reports them as off there even when they are still ticked.
constexpr Check kOtherChecks[] = {
    ViewDetailUI::kShortCheck, ViewDetailUI::kLongCheck,    ViewDetailUI::kEmaCheck,      ViewDetailUI::kBoll1Check,
    ViewDetailUI::kBoll2Check, ViewDetailUI::kKeltnerCheck, ViewDetailUI::kShortEmaCheck, ViewDetailUI::kLongEmaCheck,
};

// First pixel row below the control, which is where a neighbour placed directly under it starts.
int32_t DetailBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// Draws a control that lies hidden in the layout at a horizontal shift, clipped to its row's panel.
void DrawShifted(VisualComponent* control, const VisualComponent& row, int32_t dx) {
    // The controls of a scrolling row stay hidden and all share one resting position, so
    // visibility and left are changed just for this draw and put back afterwards. Without the
    // restore, shifts would add up from paint to paint.
    const bool wasVisible = control->visible;
    control->visible = true;
    control->left += dx;
    if (GetCurrentDisplay()) {
        // The clip is expressed relative to the control's own shifted corner. With a row at left 0
        // and width 300 and a control shifted to 280, the horizontal clip runs from -280 to 20, so
        // only the first 20 pixels of the control show.
        const int32_t clip[4] = {row.left - control->left, row.top - control->top,
                                 row.left + row.width - control->left, row.top + row.height - control->top};
        control->canvas.SetClip(clip);
    }
    control->Draw();
    control->left -= dx;
    control->visible = wasVisible;
}

}  // namespace

// Indexed by the CheckBox values: OnCreate binds name i into checkBoxes_[i], and the rest of the
// page reads that array through kShortCheck, kEmaCheck and so on. A new box needs its name at the
// position of its enum value, or the page would read the wrong control.
const std::array<const char*, ViewDetailUI::kCheckBoxCount> ViewDetailUI::kCheckBoxNames{
    "LongCheckBox",     "ShortCheckBox",    "EmaCheckBox",      "Boll1CheckBox",     "Boll2CheckBox",
    "KeltnerCheckBox",  "SarCheckBox",      "MainforceCheckBox", "ForeignCheckBox",  "CreditCheckBox",
    "FinancingCheckBox", "LongEmaCheckBox", "ShortEmaCheckBox", "CalendarCheckBox", "VolumeCheckBox",
};

// ---------------------------------------------------------------------------------------------------------
// Life

ViewDetailUI::ViewDetailUI() {
    // Starting values only; OnCreate passes the array to ReadSeriesColours once the layout is
    // bound.
    for (ColorValue& colour : seriesColours_)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

// Defined here, where StockInfo is a complete type, because the unique_ptr in stock_ needs the
// full type to delete it.
ViewDetailUI::~ViewDetailUI() = default;

bool ViewDetailUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Works in a fixed order: bind every control by name, collect the pointers in a required list,
// hand that list to RequireControls, and only then read colours and the palette. A control added
// to the page belongs in both the bindings and the list, since the methods below dereference
// controls after a single ControlsComplete() check.
void ViewDetailUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // The controls bound hidden wait for the period, the cross-hair or the painters to place them.
    bgPanel_ = kit::Bind(this, "BgPanel");
    scrollBar0_ = kit::Bind<VCScrollBar>(this, "ScrollBar0", &ViewDetailUI::OnScroll, kHandlerChange);
    // stack_ works on this bar from here on, so OnScroll and ApplyDateRange can move the window
    // and the bar through stack_ together.
    stack_.SetScrollBar(scrollBar0_);
    scrollBar2_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar2"));
    scrollBar3_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    nonePanel_ = kit::Hidden(kit::Bind(this, "NonePanel"));
    noneLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    mousePanel_ = kit::Bind<VCPanel>(this, "MousePanel", &ViewDetailUI::OnPointerMove, kHandlerMouseMove);
    // Bind attaches one handler along with the lookup; further events of the same control are
    // added with BindHandler.
    kit::BindHandler(mousePanel_, this, &ViewDetailUI::OnPointerTap, kHandlerMouseDown);
    chartPanel_ = kit::Bind<VCPanel>(this, "ChartPanel", &ViewDetailUI::PaintChart, kHandlerPaint);
    netFlowPanel_ = kit::Bind<VCPanel>(this, "NetFlowPanel", &ViewDetailUI::PaintNetFlow, kHandlerPaint);
    volumePanel_ = kit::Bind<VCPanel>(this, "VolumePanel", &ViewDetailUI::PaintSubChart, kHandlerPaint);
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    separatorPanels_[0] = kit::Bind(this, "SeperatePanel0");
    separatorPanels_[1] = kit::Bind(this, "SeperatePanel1");
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    priceViewer_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "PriceViewer"));
    // This bar is also a drawing surface: besides its change handler it gets PaintGuide as paint
    // handler, and it takes the place of the volume pane when the guide type is selected.
    guideScrollBar_ = kit::Hidden(
        kit::Bind<VCScrollBar>(this, "GuideScrollBar", &ViewDetailUI::OnGuideScroll, kHandlerChange));
    kit::BindHandler(guideScrollBar_, this, &ViewDetailUI::PaintGuide, kHandlerPaint);
    dates_.Bind(this, &ViewDetailUI::OnEditTap);
    for (size_t i = 0; i < downLabels_.size(); ++i)
        downLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "DownLabel" + std::to_string(i)));
    bottomPanel_ = kit::Bind(this, "BottomPanel", &ViewDetailUI::OnTypeRowDown, kHandlerMouseDown);
    kit::BindHandler(bottomPanel_, this, &ViewDetailUI::OnTypeRowMove, kHandlerMouseMove);
    kit::BindHandler(bottomPanel_, this, &ViewDetailUI::OnTypeRowUp, kHandlerMouseUp);
    kit::BindHandler(bottomPanel_, this, &ViewDetailUI::PaintTypeRow, kHandlerPaint);
    // The type buttons get no handler of their own. They stay hidden, bottomPanel_ draws them in
    // PaintTypeRow, and OnTypeRowUp works out which one was tapped.
    for (size_t i = 0; i < typeButtons_.size(); ++i)
        typeButtons_[i] = kit::Hidden(kit::Bind<VCButton>(this, "TypeButton" + std::to_string(i)));
    restoreButton_ = kit::Bind<VCButton>(this, "RestoreButton", &ViewDetailUI::OnRestore);
    backButton_ = kit::Bind<VCButton>(this, "BackButton", &ViewDetailUI::OnBack);
    checkPanel_ = kit::Bind(this, "CheckPanel", &ViewDetailUI::OnCheckRowDown, kHandlerMouseDown);
    kit::BindHandler(checkPanel_, this, &ViewDetailUI::OnCheckRowMove, kHandlerMouseMove);
    kit::BindHandler(checkPanel_, this, &ViewDetailUI::OnCheckRowUp, kHandlerMouseUp);
    kit::BindHandler(checkPanel_, this, &ViewDetailUI::PaintCheckRow, kHandlerPaint);
    for (size_t i = 0; i < checkBoxes_.size(); ++i) {
        checkBoxes_[i] = kit::Bind<VCCheckBox>(this, kCheckBoxNames[i], &ViewDetailUI::OnCheckChanged);
        // The boxes from the main-force one on wait for the period to place them.
        if (static_cast<int32_t>(i) >= kMainforceCheck)
            kit::Show(checkBoxes_[i], false);
    }
    for (size_t i = 0; i < periodButtons_.size(); ++i)
        periodButtons_[i] =
            kit::Bind<VCButton>(this, "DateTimeButton" + std::to_string(i), &ViewDetailUI::SelectPeriod);
    for (size_t i = 0; i < dialogButtons_.size(); ++i)
        dialogButtons_[i] = kit::Hidden(kit::Bind<VCButton>(this, "DialogButton" + std::to_string(i)));
    descriptionViewer_ =
        kit::Bind<VCHTMLViewer>(this, "DescriptionViewer", &ViewDetailUI::OnHeaderLink, kHandlerLink);
    for (size_t i = 0; i < legendViewers_.size(); ++i)
        legendViewers_[i] = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer" + std::to_string(i));
    kit::AnchorTo(this, bindings);

    // Every control the page lays out, draws or reads; a layout without one is reported and the page stays shut.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"ScrollBar0", scrollBar0_},
        {"ScrollBar2", scrollBar2_},
        {"ScrollBar3", scrollBar3_},
        {"NonePanel", nonePanel_},
        {"NoneLabel", noneLabel_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"BgBasePanel", bgBasePanel_},
        {"MousePanel", mousePanel_},
        {"ChartPanel", chartPanel_},
        {"NetFlowPanel", netFlowPanel_},
        {"VolumePanel", volumePanel_},
        {"TrianglePanel", trianglePanel_},
        {"SeperatePanel0", separatorPanels_[0]},
        {"SeperatePanel1", separatorPanels_[1]},
        {"NumLabel", numLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"PriceViewer", priceViewer_},
        {"GuideScrollBar", guideScrollBar_},
        {"BottomPanel", bottomPanel_},
        {"RestoreButton", restoreButton_},
        {"BackButton", backButton_},
        {"CheckPanel", checkPanel_},
        {"DescriptionViewer", descriptionViewer_},
    };
    dates_.Require(required);
    kit::RequireAll(required, "DownLabel", downLabels_);
    kit::RequireAll(required, "TypeButton", typeButtons_);
    for (size_t i = 0; i < checkBoxes_.size(); ++i)
        required.emplace_back(kCheckBoxNames[i], checkBoxes_[i]);
    kit::RequireAll(required, "DateTimeButton", periodButtons_);
    kit::RequireAll(required, "DialogButton", dialogButtons_);
    kit::RequireAll(required, "SubDescriptionViewer", legendViewers_);
    RequireControls(required);

    CMessageBoxUI::Attach(this, bindings);

    charts::ReadSeriesColours(seriesColours_);
    std::string text;
    // Every field counts, empty ones included: the palette is indexed by event type.
    palette_ = ParseColorList(GetText(text, kTextPalette));
}

// The request sets are released before the stock they were kept for is dropped, and the page's own
// objects go before the base class closes.
void ViewDetailUI::OnClose() {
    keeps_.ReleaseAll();
    stock_.reset();
    typeRowScroller_.reset();
    CustomUI::OnClose();
}

// The type row has a scroller of its own because GetScrollCtrl() already drives the check row;
// with one shared scroller, laying out one row would take the target away from the other.
UI_ScrollCtrl* ViewDetailUI::TypeRowScroller() {
    return OwnScroller(typeRowScroller_, kTypeRowDeceleration, kTypeRowOverscroll);
}

// ---------------------------------------------------------------------------------------------------------
// The stock

void ViewDetailUI::TakePageArguments(const PageArguments& arguments) {
    SetStock(arguments.stockNo, arguments.mode);
}

// Switches the page's data to another stock without drawing anything: it stores the period and
// resets the flags, and OnVisibleChanged later applies them through SelectPeriod. A number not in
// the table leaves the page with no stock, and the lists, the period and the flags stay as they
// were.
void ViewDetailUI::SetStock(const std::string& number, int32_t newPeriod) {
    stock_.reset();
    KeepRequestSets();  // none without a stock
    // dynamic_cast of a null pointer gives null, so the test below covers both a number that isn't
    // found and a row of another type.
    auto* row = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(number));
    if (!row)
        return;
    stock_ = std::make_unique<StockInfo>();
    stock_->stockNo = number;
    stock_->stockName = row->Name;
    stock_->classifyCode = row->ClassifyCode;
    stock_->classification = row->Classification;
    // These lists belong to GameCenter, not to the page, so they outlive a change of stock and
    // have to be emptied by hand.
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
    subscriptionId_.clear();
    // Clamped because the value comes from the page arguments and later serves as an index into
    // periodButtons_.
    period_ = std::clamp(newPeriod, 0, periods::kLongRowCount - 1);
    rebuildPending_ = barsAnswered_ = false;
    // The replies still on their way for the stock before answer sets released now.
    KeepRequestSets();
    // Each minute period keeps its own pair of flags. All are marked as still to be asked and none
    // as answered, which SelectPeriod copies into barsAnswered_ when a minute period is chosen.
    minuteAsk_.fill(true);
    minuteAnswered_.fill(false);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewDetailUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(PageHost::kBarExit | PageHost::kBarLogout);
    }
    // Must come before SelectPeriod, which lays out the rows and panes from checkPanel_->top and
    // mousePanel_->height, both set here. Pressing the stored period's button again then rebuilds
    // the slots and resets the window on every showing.
    FitToMainFrame();
    SelectPeriod(periodButtons_[static_cast<size_t>(std::clamp(period_, 0, periods::kLongRowCount - 1))],
                 VCEventArgs());
}

// Stacks the page from the bottom up: date panel at the foot, type row above it, check row above
// that, and the chart panes get whatever is left. Each step reads the top set by the step before,
// so the order can't be changed.
void ViewDetailUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // Without a host the rectangle stays empty, the height comes out as 0, and bgPanel_ keeps the
    // height it already has.
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    const int32_t pageHeight = std::max(0, page[3] - page[1]);
    if (pageHeight > 0)
        bgPanel_->height = pageHeight;
    bgBasePanel_->height = std::max(0, DetailBottom(bgPanel_) - bgBasePanel_->top);

    dates_.Place(DetailBottom(bgPanel_), *scrollBar0_);

    // Centres the panel and its label as one block. In a background 800 high, a stack of 100
    // starts 350 below the background's top, and the label follows directly under the panel.
    const int32_t stacked = nonePanel_->height + noneLabel_->height;
    nonePanel_->top = bgPanel_->top + (bgPanel_->height - stacked) / 2;
    noneLabel_->top = DetailBottom(nonePanel_);

    bottomPanel_->top = dates_.panel->top - bottomPanel_->height;
    for (VCButton* button : typeButtons_)
        button->top = bottomPanel_->top;
    LayoutTypeRow();

    checkPanel_->top = bottomPanel_->top - checkPanel_->height;
    LayoutCheckRow();

    // Height shared by all panes, which ArrangePanes reads next. With a separator of 10, the check
    // row at 830 and the chart at 100 it is 740. The floor of 1 keeps it positive in a window too
    // small for the rows.
    mousePanel_->height = std::max(1, separatorPanels_[0]->height + checkPanel_->top - chartPanel_->top);
    ArrangePanes();

    SetSize(bgPanel_->width, bgPanel_->height);
    scrollBar0_->pageSize = std::max(1, chartPanel_->width);
    // The bars have to be built again for the new size; the work is only flagged here. Setting
    // legendBar_ to -1, which is no bar index, forgets the bar noted for the legends.
    rebuildPending_ = true;
    legendBar_ = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Periods

void ViewDetailUI::SelectPeriod(VisualComponent* sender, const VCEventArgs&) {
    // Resets everything tied to the old period, fills the two rows for the new one, flags how its
    // data is to be obtained, then lays out the panes and selects a lower chart. It serves button
    // presses as well as calls from OnVisibleChanged and SelectPeriodIndex.
    if (!ControlsComplete())
        return;
    // Exactly the button that equals the sender ends up down. A sender that is none of the period
    // buttons leaves index at -1, and the period stays as it is.
    int32_t index = -1;
    for (int32_t i = 0; i < periods::kLongRowCount; ++i) {
        VCButton* button = periodButtons_[static_cast<size_t>(i)];
        button->down = button == sender;
        if (button->down)
            index = i;
    }
    if (index < 0)
        return;
    period_ = index;
    barsAnswered_ = false;

    stack_.SetCursor(false, stack_.CursorSlot());
    // The window is set in two steps, each keeping the other value: here the bar width becomes
    // twice the triangle's width, 8 for a triangle of 4, and further down the visible count
    // returns to its default.
    stack_.SetWindow(stack_.VisibleCount(), 2.0f * static_cast<float>(trianglePanel_->width));
    volumeTop_ = 0;
    priceLabels_.clear();
    bars_.clear();
    legendBar_ = -1;
    for (VCHTMLViewer* viewer : legendViewers_)
        kit::ClearViewer(viewer);

    // All boxes rest at the first box's left edge and are hidden. Their real place along the row
    // lives in the slots, and PaintCheckRow adds it as a shift when drawing.
    VCCheckBox* shortBox = checkBoxes_[kShortCheck];
    for (VCCheckBox* box : checkBoxes_) {
        box->left = shortBox->left;
        box->top = checkPanel_->top + (checkPanel_->height - box->height) / 2;
        box->Hide();
    }

    stack_.SetHeld(false);
    // A chain still under way for the period before goes no further.
    chainStart_ = chainRunning_ = false;
    flowAsk_ = false;
    stack_.SetWindow(kDefaultVisibleCount, stack_.BarWidth());
    // The slots are emptied before the lists below are appended, otherwise the buttons of the
    // previous period would stay in the row.
    typeSlots_.clear();
    checkSlots_.clear();

    // The net-flow pane, its legend and its separator are hidden for every period first; period 0
    // alone shows them again below.
    netFlowPanel_->Hide();
    kit::Show(legendViewers_[1], false);
    separatorPanels_[1]->Hide();
    restoreButton_->Show();

    if (period_ == periods::kLongRowDay) {
        for (Check which : kDayChecks)
            checkSlots_.push_back(CheckSlot{0, 0, checkBoxes_[which]});
    } else {
        for (Check which : kOtherChecks)
            checkSlots_.push_back(CheckSlot{0, 0, checkBoxes_[which]});
    }
    // Called once the slots exist, since it measures each box and writes the x and width that are
    // zero until then.
    LayoutCheckRow();

    // Adds one button to the row; LayoutTypeRow fills in the two zeros.
    auto place = [this](int32_t type) {
        typeSlots_.push_back(TypeSlot{0, 0, typeButtons_[static_cast<size_t>(type)]});
    };
    if (period_ < periods::kLongRowMinuteCount) {
        for (int32_t type : kMinuteTypes)
            place(type);
    } else if (period_ == periods::kLongRowDay) {
        for (int32_t type = 0; type < kTypeCount; ++type)
            place(type);
    } else {
        for (int32_t type : kWeekTypes)
            place(type);
    }
    // Looks up whether the lower chart chosen earlier still has a button in the new row, so that a
    // choice is kept across periods where it can be.
    const VisualComponent* shown =
        typeButtons_[static_cast<size_t>(std::clamp(subChart_, 0, kTypeCount - 1))];
    const bool kept = kit::Find(typeSlots_, shown) != nullptr;
    if (!kept)
        subChart_ = kTypeVolume;
    LayoutTypeRow();

    // Day and longer periods start a chain of requests through this flag. Minute periods skip the
    // chain: they flag a rebuild at once, take over whether their own data was already answered,
    // and hide the restore button.
    if (period_ >= periods::kLongRowDay) {
        chainStart_ = true;
    } else {
        restoreButton_->Hide();
        rebuildPending_ = true;
        barsAnswered_ = minuteAnswered_[static_cast<size_t>(period_)];
        if (period_ == 0) {
            netFlowPanel_->Show();
            kit::Show(legendViewers_[1], true);
            separatorPanels_[1]->Show();
        }
    }
    // Has to follow the branch above, because the split of the height depends on whether
    // netFlowPanel_ is visible.
    ArrangePanes();
    SelectSubChart(typeButtons_[static_cast<size_t>(subChart_)]);
}

// Lets a caller choose a period by number along the same path as a button press; an index out of
// range changes nothing.
void ViewDetailUI::SelectPeriodIndex(int32_t index) {
    if (!ControlsComplete() || index < 0 || index >= periods::kLongRowCount)
        return;
    SelectPeriod(periodButtons_[static_cast<size_t>(index)], VCEventArgs());
}

// Makes one lower chart current: it presses that button, releases the others and swaps between the
// volume pane and the guide bar. If the control passed is no type button, subChart_ keeps its
// value and the legends aren't refreshed.
void ViewDetailUI::SelectSubChart(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    int32_t found = -1;
    for (int32_t i = 0; i < kTypeCount; ++i) {
        VCButton* type = typeButtons_[static_cast<size_t>(i)];
        type->down = type == button;
        if (type->down) {
            found = i;
            subChart_ = i;
        }
        // The hidden labels serve as holders of colours from the layout: DownLabel0 gives the text
        // colour of the pressed button, DownLabel1 that of the others.
        type->font.textColor = downLabels_[type->down ? 0 : 1]->font.textColor;
    }
    // The volume pane and its legend are shown first whatever the type, so leaving the guide needs
    // no case of its own; the guide then hides them again and returns before the legends are
    // refreshed.
    volumePanel_->Show();
    kit::Show(legendViewers_[2], true);
    guideScrollBar_->Hide();
    if (found == kTypeGuide) {
        volumePanel_->Hide();
        kit::Show(legendViewers_[2], false);
        guideScrollBar_->Show();
        return;
    }
    if (found >= 0)
        ShowLatestLegends();
}

void ViewDetailUI::SelectSubChartIndex(int32_t type) {
    if (!ControlsComplete() || type < 0 || type >= kTypeCount)
        return;
    SelectSubChart(typeButtons_[static_cast<size_t>(type)]);
}

// ---------------------------------------------------------------------------------------------------------
// Rows and panes

void ViewDetailUI::LayoutTypeRow() {
    if (!ControlsComplete())
        return;
    int32_t left = 0;
    for (TypeSlot& slot : typeSlots_) {
        slot.control->left = bottomPanel_->left;
        slot.x = left;
        slot.width = slot.control->width;
        left += slot.width;
    }
    kit::FitScrollBar(*scrollBar3_, left, bottomPanel_->width);
    TypeRowScroller()->SetTarget(scrollBar3_, false);
}

// The check row keeps its own scroll bar ("ScrollBar2"): its drags, its drawing and its hit test all read the
// same offset, so the type row's scrolling never moves the boxes under the pointer.
void ViewDetailUI::LayoutCheckRow() {
    if (!ControlsComplete())
        return;
    VCCheckBox* shortBox = checkBoxes_[kShortCheck];
    // The space between boxes is twice the first box's left margin. With a margin of 10 and boxes
    // 50 and 70 wide, the gap is 20, the slots start at 0 and 70, and the row is 160 long, closing
    // gap included.
    const int32_t gap = 2 * (shortBox->left - bgPanel_->left);
    int32_t left = 0;
    for (CheckSlot& slot : checkSlots_) {
        auto* box = static_cast<VCCheckBox*>(slot.control);
        box->left = shortBox->left;
        box->top = checkPanel_->top + (checkPanel_->height - box->height) / 2;
        // Must run before GetTotalWidth below, which would otherwise report a width from before
        // the caption was measured.
        box->Update();  // measures its caption
        slot.x = left;
        slot.width = box->GetTotalWidth();
        left += slot.width + gap;
    }
    kit::FitScrollBar(*scrollBar2_, left, checkPanel_->width);
    GetScrollCtrl()->SetTarget(scrollBar2_, false);
}

void ViewDetailUI::ArrangePanes() {
    if (!ControlsComplete())
        return;
    VisualComponent* s0 = separatorPanels_[0];
    VisualComponent* s1 = separatorPanels_[1];
    VCHTMLViewer* flowLegend = legendViewers_[1];
    VCHTMLViewer* subLegend = legendViewers_[2];
    // Each pane keeps at least a pixel, so the painters never divide by a zero height in a small window; the
    // date strip stays under the last pane.
    using charts::PaneRow;
    // The shares add up to the whole in both cases: a half and two quarters with the net-flow
    // pane, two thirds and one third without it. The blank row at the end, as high as xPanel_,
    // leaves the room for the date strip.
    if (netFlowPanel_->visible)
        stack_.LayOutPanes(
            {PaneRow::Share(chartPanel_, 1, 2, 1), PaneRow::Blank(s0->height), PaneRow::Control(s0),
             PaneRow::Control(flowLegend), PaneRow::Share(netFlowPanel_, 1, 4, 1), PaneRow::Blank(s1->height),
             PaneRow::Control(s1), PaneRow::Control(subLegend), PaneRow::Share(volumePanel_, 1, 4, 1),
             PaneRow::Blank(xPanel_->height)},
            chartPanel_->top, mousePanel_->height, 4);
    else
        stack_.LayOutPanes({PaneRow::Share(chartPanel_, 2, 3, 1), PaneRow::Blank(s0->height),
                            PaneRow::Control(s0), PaneRow::Control(subLegend),
                            PaneRow::Share(volumePanel_, 1, 3, 1), PaneRow::Blank(xPanel_->height)},
                           chartPanel_->top, mousePanel_->height, 3);
    // The guide covers the lower legend and the volume pane together, so it is placed after
    // LayOutPanes has given both their final size.
    guideScrollBar_->top = subLegend->top;
    guideScrollBar_->height = subLegend->height + volumePanel_->height;
}

// ---------------------------------------------------------------------------------------------------------
// Input

void ViewDetailUI::OnScroll(VisualComponent*, const VCEventArgs&) {
    stack_.FollowScrollBar();
    guideScrollBar_->position = scrollBar0_->position;
    ComputeScales();
}

void ViewDetailUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {
    scrollBar0_->position = guideScrollBar_->position;
    ComputeScales();
}

// The cross-hair follows the pointer only while it is on, whereas price levels react to hovering
// whenever there are any.
void ViewDetailUI::OnPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (stack_.CursorOn()) {
        cursorX_ = args.x;
        cursorY_ = args.y;
        MoveCrossHair();
    }
    if (!priceLevels_.empty())
        HoverPriceLevel(args.y);
}

// A tap with the cross-hair on switches it off, keeps its slot, lifts the hold and returns the
// legends to the latest bar. With it off, the tap sets the position and hands over to
// MoveCrossHair.
void ViewDetailUI::OnPointerTap(VisualComponent*, const VCEventArgs& args) {
    if (stack_.CursorOn()) {
        stack_.SetCursor(false, stack_.CursorSlot());
        stack_.SetHeld(false);
        ShowLatestLegends();
        return;
    }
    cursorX_ = args.x;
    cursorY_ = args.y;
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
    // A touch that travelled further than kTapSlop was a drag of the row, so it selects nothing.
    // The scroller gets its TouchUp before this test in either case, so the drag is properly
    // ended.
    if (!ControlsComplete() || scroller->GetTravelled() > kTapSlop)
        return;
    if (const TypeSlot* slot = kit::EntryAt(typeSlots_, args.x, scrollBar3_->position))
        SelectSubChart(slot->control);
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
    const int32_t origin = checkBoxes_[kShortCheck]->left - checkPanel_->left;
    const CheckSlot* slot = kit::EntryAt(checkSlots_, args.x - origin, scrollBar2_->position);
    if (!slot)
        return;
    auto* box = static_cast<VCCheckBox*>(slot->control);
    // The row flips the tick itself because the hidden boxes are only drawn by the panel; the two
    // calls after it match those in OnCheckChanged.
    box->checked = !box->checked;
    ComputeScales();
    ShowLatestLegends();
}

void ViewDetailUI::PaintTypeRow(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    // ForEachShown supplies each slot in view with its shift for the current scroll position, and
    // DrawShifted applies it to the resting button.
    kit::ForEachShown(
        typeSlots_, sender->width, scrollBar3_->position,
        [sender](const TypeSlot& slot, int32_t dx) { DrawShifted(slot.control, *sender, dx); });
}

void ViewDetailUI::PaintCheckRow(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    kit::ForEachShown(
        checkSlots_, sender->width, scrollBar2_->position,
        [sender](const CheckSlot& slot, int32_t dx) { DrawShifted(slot.control, *sender, dx); });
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
    // Missing text becomes an empty view, which the length test below rejects together with links
    // under three characters. That test also makes reading href[0] valid.
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    if (href.size() < 3 || !host || !stock_)
        return;
    // The link names the page; the stock is always the page's own, whatever the link carries.
    const std::string number = stock_->stockNo;
    // Only the first character decides: 1 opens the stock in the page frame, 2 its industry page,
    // and other links do nothing.
    if (href[0] == '1')
        host->ShowStockInPageframe(number);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(number);
}

void ViewDetailUI::OnEditTap(VisualComponent*, const VCEventArgs&) {
    dates_.OpenOver(bars_);
}

// ---------------------------------------------------------------------------------------------------------
// The date range

void ViewDetailUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    std::string start, end;
    // Picked tells whether the closed child was the date picker with a range chosen; for other
    // children the window stays where it is.
    if (dates_.Picked(child, result, start, end))
        ApplyDateRange(start, end);
}

void ViewDetailUI::ApplyDateRange(const std::string& startKey, const std::string& endKey) {
    if (!ControlsComplete())
        return;
    // The fields take the chosen days before the bars are searched, so they show the choice even
    // when no bar matches it.
    dates_.ShowDays(startKey, endKey);
    // Minute bars share their day: the range runs from the first bar of the start day to the last of the end day.
    const DaySpan span = FindDaySpan(
        bars_, [](const IndicatorBar& bar) { return DateKeyOf(bar.pickDate); }, startKey, endKey);
    // A range that matches no bar, or ends before it starts, keeps the window as it is.
    if (span.first < 0 || span.last < span.first)
        return;
    stack_.ShowRange(span.first, span.last, static_cast<int32_t>(bars_.size()), chartPanel_->width);
    // The guide bar is brought in line after ShowRange has set the window, with the maximum first
    // so that the copied position falls within the new range.
    guideScrollBar_->max = scrollBar0_->max;
    guideScrollBar_->position = scrollBar0_->position;
    ComputeScales();
}

// ---------------------------------------------------------------------------------------------------------
// State

int32_t ViewDetailUI::FirstVisibleBar() const {
    return stack_.FirstBar();
}

// A box counts as placed when the current period's row has a slot for it. The range test comes
// first because the value is used as an array index.
bool ViewDetailUI::IsCheckPlaced(CheckBox which) const {
    if (which < 0 || which >= kCheckBoxCount)
        return false;
    const VCCheckBox* box = checkBoxes_[static_cast<size_t>(which)];
    return kit::Find(checkSlots_, box) != nullptr;
}

// SelectPeriod leaves the ticks alone, so a box ticked on the day chart keeps its tick on the week
// chart, where it has no slot. Asking for the slot as well stops such a tick from switching on a
// line whose box the user can't see.
bool ViewDetailUI::IsOverlayOn(CheckBox which) const {
    return IsCheckPlaced(which) && checkBoxes_[static_cast<size_t>(which)]->checked;
}

kit::PriceOverlays ViewDetailUI::ShownOverlays() const {
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so a new overlay goes in at its declared place.
    return {.shortAverages = IsOverlayOn(kShortCheck),
            .longAverages = IsOverlayOn(kLongCheck),
            .shortEmas = IsOverlayOn(kShortEmaCheck),
            .longEmas = IsOverlayOn(kLongEmaCheck),
            .ema23 = IsOverlayOn(kEmaCheck),
            .bollinger1 = IsOverlayOn(kBoll1Check),
            .bollinger2 = IsOverlayOn(kBoll2Check),
            .keltner = IsOverlayOn(kKeltnerCheck)};
}

// These four boxes have slots for the day period only, so all the fields are false for minutes,
// weeks and months.
kit::CostOverlays ViewDetailUI::ShownCosts() const {
    return {.mainForce = IsOverlayOn(kMainforceCheck),
            .foreign = IsOverlayOn(kForeignCheck),
            .credit = IsOverlayOn(kCreditCheck),
            .financing = IsOverlayOn(kFinancingCheck)};
}
