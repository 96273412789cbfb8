// The chips panel's fields, binding, the page switch, the period choice, the picker, resizing and closing.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

namespace {

constexpr int32_t kTextChipsPalette = 7001;

std::unique_ptr<CustomUI> MakeChipsPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseChipsUI>(&stock);
}

// "left/right" as its two titles; a caption without a slash gives its whole text and an empty second title.
std::pair<std::string, std::string> SplitTitles(const std::string& caption) {
    const size_t slash = caption.find('/');
    if (slash == std::string::npos)
        return {caption, std::string()};
    return {caption.substr(0, slash), caption.substr(slash + 1)};
}

}  // namespace

void RegisterAnalyseChipsUI() {
    RegisterAnalysisPanel("AnalyseChipsUI", &MakeChipsPanel);
}

AnalyseChipsUI::AnalyseChipsUI(SelectedStock* selected) : stock(selected) {
    for (auto& colour : palette)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseChipsUI::~AnalyseChipsUI() = default;

std::string AnalyseChipsUI::Symbol() const {
    return stock ? stock->GetStockNo() : std::string();
}

void AnalyseChipsUI::HideAll(std::initializer_list<VisualComponent*> controls) {
    for (VisualComponent* control : controls) {
        if (control)
            control->Hide();
    }
}

void AnalyseChipsUI::ShowAll(std::initializer_list<VisualComponent*> controls) {
    for (VisualComponent* control : controls) {
        if (control)
            control->Show();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseChipsUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseChipsUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseChipsUI;
    auto name = [](const char* stem, size_t i) { return std::string(stem) + std::to_string(i); };

    bgPanel = kit::Bind(this, "BgPanel");
    for (size_t i = 0; i < funcButtons.size(); ++i)
        funcButtons[i] = kit::Bind<VCButton>(this, name("FuncButton", i), &Self::OnFuncButtonClick);
    infoButton = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButtonClick);
    timerButton = kit::Bind<VCButton>(this, "TimerButton", &Self::OnTimerButtonClick);
    leftBasePanel = kit::Bind(this, "LeftBasePanel");
    for (size_t i = 0; i < leftSeparatePanels.size(); ++i)
        leftSeparatePanels[i] = kit::Bind(this, name("LeftSeperatePanel", i));
    leftNameLabel = kit::Bind<VCLabel>(this, "LeftNameLabel");
    for (size_t i = 0; i < dateTimeButtons.size(); ++i)
        dateTimeButtons[i] = kit::Bind<VCButton>(this, name("DateTimeButton", i), &Self::OnDateButtonClick);
    boardPanel = kit::Bind(this, "BoardPanel", &Self::OnBoardPaint, kHandlerPaint);
    for (size_t i = 0; i < circlePanels.size(); ++i)
        circlePanels[i] = kit::Bind(this, name("CirclePanel", i));
    titleViewer = kit::Bind<VCHTMLViewer>(this, "TitleViewer");
    chipsViewer = kit::Bind<VCListBox>(this, "ChipsViewer", &Self::OnChipsItemPaint, kHandlerItemDraw);
    updateLabel = kit::Bind<VCLabel>(this, "UpdateLabel");
    foreignTitleLabel = kit::Bind<VCLabel>(this, "ForeignTitleLabel");
    foreignLabel = kit::Bind<VCLabel>(this, "ForeignLabel");
    creditTitleLabel = kit::Bind<VCLabel>(this, "CreditTitleLabel");
    creditLabel = kit::Bind<VCLabel>(this, "CreditLabel");
    selfTitleLabel = kit::Bind<VCLabel>(this, "SelfTitleLabel");
    selfLabel = kit::Bind<VCLabel>(this, "SelfLabel");
    for (size_t i = 0; i < topLabels.size(); ++i)
        topLabels[i] = kit::Bind<VCLabel>(this, name("TopLabel", i));
    for (VCListBox** list : {&top15BuyListBox, &top15SellListBox}) {
        *list = kit::Bind<VCListBox>(this, list == &top15BuyListBox ? "Top15BuyListBox" : "Top15SellListBox",
                                     &Self::OnTopListDown, kHandlerMouseDown);
        kit::BindHandler(*list, this, &Self::OnTopListItemPaint, kHandlerItemDraw);
        kit::BindHandler(*list, this, &Self::OnListHeaderPaint, kHandlerLinkHover);
    }
    for (size_t i = 0; i < topButtons.size(); ++i)
        topButtons[i] = kit::Bind<VCButton>(this, name("TopButton", i), &Self::OnTopButtonClick);
    nameLabel = kit::Bind<VCLabel>(this, "NameLabel");
    buyAvgLabel = kit::Bind<VCLabel>(this, "BuyAvgLabel");
    sellAvgLabel = kit::Bind<VCLabel>(this, "SellAvgLabel");
    netLabel = kit::Bind<VCLabel>(this, "NetLabel");
    for (size_t i = 0; i < fromToPanels.size(); ++i)
        fromToPanels[i] = kit::Bind(this, name("FromToPanel", i));
    fromToLabel = kit::Bind<VCLabel>(this, "FromToLabel");
    branchListPanel = kit::Bind(this, "BranchListPanel", &Self::OnBranchListDown, kHandlerMouseDown);
    kit::BindHandler(branchListPanel, this, &Self::OnBranchListPaint, kHandlerPaint);
    branchListBox = kit::Bind<VCListBox>(this, "BranchListBox");
    linePanel = kit::Bind(this, "LinePanel");
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar");
    rightBasePanel = kit::Bind(this, "RightBasePanel");
    for (size_t i = 0; i < rightSeparatePanels.size(); ++i)
        rightSeparatePanels[i] = kit::Bind(this, name("RightSeperatePanel", i));
    rightNameLabel = kit::Bind<VCLabel>(this, "RightNameLabel");
    leftChartPanel = kit::Bind(this, "LeftChartPanel", &Self::OnChartPaint, kHandlerPaint);
    leftVolumePanel = kit::Bind(this, "LeftVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    // The right panes and the net pane follow the pointer for the cross-hair.
    rightChartPanel = kit::Bind(this, "RightChartPanel", &Self::OnChartPaint, kHandlerPaint);
    rightVolumePanel = kit::Bind(this, "RightVolumePanel", &Self::OnVolumePaint, kHandlerPaint);
    detailNetPanel = kit::Bind(this, "DetailNetPanel", &Self::OnNetPaint, kHandlerPaint);
    for (VisualComponent* pane : {rightChartPanel, rightVolumePanel, detailNetPanel}) {
        kit::BindHandler(pane, this, &Self::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(pane, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    }
    trianglePanel = kit::Bind(this, "TrianglePanel");
    dateLabel = kit::Bind<VCLabel>(this, "DateLabel");
    numLabel = kit::Bind<VCLabel>(this, "NumLabel");
    markLabel = kit::Bind<VCLabel>(this, "MarkLabel");
    noDataLabel = kit::Bind<VCLabel>(this, "NoDataLabel");
    buyTitleButton = kit::Bind<VCButton>(this, "BuyTitleButton");
    sellTitleButton = kit::Bind<VCButton>(this, "SellTitleButton");
    topPanel = kit::Bind(this, "TopPanel", &Self::OnTopPanelPaint, kHandlerPaint);
    buyLabel = kit::Bind<VCLabel>(this, "BuyLabel");
    sellLabel = kit::Bind<VCLabel>(this, "SellLabel");
    pkSeparatePanel = kit::Bind(this, "PkSeperatePanel");
    for (VCListBox** list : {&pkBuyListBox, &pkSellListBox}) {
        *list = kit::Bind<VCListBox>(this, list == &pkBuyListBox ? "PkBuyListBox" : "PkSellListBox",
                                     &Self::OnTopListDown, kHandlerMouseDown);
        kit::BindHandler(*list, this, &Self::OnPkItemPaint, kHandlerItemDraw);
    }
    for (size_t i = 0; i < detailTitlePanels.size(); ++i)
        detailTitlePanels[i] = kit::Bind(this, name("DetailTitlePanel", i));
    detailNameLabel = kit::Bind<VCLabel>(this, "DetailNameLabel");
    priceViewer = kit::Bind<VCHTMLViewer>(this, "PriceViewer");
    stateViewer = kit::Bind<VCHTMLViewer>(this, "StateViewer");
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnDetailItemPaint, kHandlerItemDraw);

    // Templates and the page-bound controls start hidden; the page switch shows what its page uses.
    HideAll({infoButton,     timerButton,  foreignTitleLabel, foreignLabel,  creditTitleLabel, creditLabel,
             selfTitleLabel, selfLabel,    topButtons[0],     topButtons[1], branchListPanel,  nameLabel,
             buyAvgLabel,    sellAvgLabel, netLabel,          linePanel,     trianglePanel,    dateLabel,
             numLabel,       markLabel,    noDataLabel,       buyLabel,      sellLabel});
    for (VisualComponent* circle : circlePanels)
        HideAll({circle});
    for (VCLabel* label : topLabels)
        HideAll({label});

    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    for (size_t i = 0; i < palette.size(); ++i) {
        std::string text;
        const ColorValue colour = ParseColorText(GetText(text, kTextChipsPalette + static_cast<int32_t>(i)));
        palette[i] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    for (VCListBox* list : {top15BuyListBox, top15SellListBox, pkBuyListBox, pkSellListBox, detailListBox}) {
        if (list && list->verticalBar)
            AddWheelTarget(list, list->verticalBar);
    }
    if (branchListPanel && scrollBar)
        AddWheelTarget(branchListPanel, scrollBar);

    // The panel lays out, reads or draws every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {
        bgPanel,         infoButton,       timerButton,     leftBasePanel,   leftNameLabel,
        boardPanel,      titleViewer,      chipsViewer,     updateLabel,     foreignTitleLabel,
        foreignLabel,    creditTitleLabel, creditLabel,     selfTitleLabel,  selfLabel,
        top15BuyListBox, top15SellListBox, nameLabel,       buyAvgLabel,     sellAvgLabel,
        netLabel,        fromToLabel,      branchListPanel, branchListBox,   linePanel,
        scrollBar,       rightBasePanel,   rightNameLabel,  leftChartPanel,  leftVolumePanel,
        rightChartPanel, rightVolumePanel, trianglePanel,   dateLabel,       numLabel,
        markLabel,       noDataLabel,      buyTitleButton,  sellTitleButton, topPanel,
        buyLabel,        sellLabel,        pkSeparatePanel, pkBuyListBox,    pkSellListBox,
        detailNetPanel,  detailNameLabel,  priceViewer,     stateViewer,     detailListBox};
    auto present = [](const auto* control) { return control != nullptr; };
    const bool complete = std::all_of(std::begin(required), std::end(required), present) &&
                          std::all_of(funcButtons.begin(), funcButtons.end(), present) &&
                          std::all_of(leftSeparatePanels.begin(), leftSeparatePanels.end(), present) &&
                          std::all_of(dateTimeButtons.begin(), dateTimeButtons.end(), present) &&
                          std::all_of(circlePanels.begin(), circlePanels.end(), present) &&
                          std::all_of(topLabels.begin(), topLabels.end(), present) &&
                          std::all_of(topButtons.begin(), topButtons.end(), present) &&
                          std::all_of(fromToPanels.begin(), fromToPanels.end(), present) &&
                          std::all_of(rightSeparatePanels.begin(), rightSeparatePanels.end(), present) &&
                          std::all_of(detailTitlePanels.begin(), detailTitlePanels.end(), present);
    SetControlsComplete(complete);
    if (!complete)
        std::fprintf(stderr, "AnalyseChipsUI: the layout lacks a control\n");
    else
        KeepRequestSets();
}

void AnalyseChipsUI::OnClose() {
    keeps_.ReleaseAll();
    brokerRows.clear();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseChipsUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = bgPanel->top + bgPanel->height;
    for (VisualComponent* control :
         {leftBasePanel, rightBasePanel, leftSeparatePanels[1], rightSeparatePanels[1],
          static_cast<VisualComponent*>(top15BuyListBox), static_cast<VisualComponent*>(top15SellListBox),
          static_cast<VisualComponent*>(pkBuyListBox), static_cast<VisualComponent*>(pkSellListBox),
          branchListPanel, static_cast<VisualComponent*>(scrollBar),
          static_cast<VisualComponent*>(detailListBox)})
        control->height = std::max(0, bottom - control->top);
    // A list's vertical bar stands outside it, at its right edge: the list gives up the bar's width, so the
    // pair ends where the layout's list does and the bar covers none of the next list.
    for (VCListBox* list : {top15BuyListBox, top15SellListBox, pkBuyListBox, pkSellListBox, detailListBox})
        if (list->verticalBar && (list->scrollType & VCListBox::SCROLL_VERTICAL))
            list->width = std::max(0, list->width - list->verticalBar->width);
    branchListBox->columnWidths = {nameLabel->width, buyAvgLabel->width, sellAvgLabel->width,
                                   netLabel->width};
    FitTopColumns(top15BuyListBox);
    FitTopColumns(top15SellListBox);
    FitColumns(pkBuyListBox, {0.26f, 0.36f, 0.38f});
    FitColumns(pkSellListBox, {0.26f, 0.36f, 0.38f});
    FitColumns(detailListBox, {0.28f, 0.27f, 0.27f, 0.18f});
    FitColumns(chipsViewer, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f});
    // Never a division by a window of no bars: the first resize comes before any candle.
    stack_.SetWindow(std::max(stack_.VisibleCount(), 1), stack_.BarWidth());
    stack_.FitWidth(rightChartPanel->width);
    if (!bars.empty()) {
        barOffsetX =
            static_cast<float>(rightChartPanel->width) - stack_.BarWidth() * static_cast<float>(bars.size());
        UpdateScales();
    }
    // Scaling put the explanation back at its layout place.
    PlaceInfoButton();
    SetSize(bgPanel->width, bgPanel->height);
}

// Shares the list's width among its columns (its vertical bar stands outside it).
void AnalyseChipsUI::FitColumns(VCListBox* list, std::initializer_list<float> shares) {
    if (!list)
        return;
    const float usable = static_cast<float>(std::max(0, list->width - 1));
    list->columnWidths.clear();
    for (float share : shares)
        list->columnWidths.push_back(static_cast<int32_t>(usable * share));
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void AnalyseChipsUI::SetBranchHeader(const VCButton* button) {
    if (!branchListBox || !button)
        return;
    std::vector<std::string> cells = branchListBox->items;
    cells.resize(std::max<size_t>(cells.size(), 4));
    cells[3] = button->hint;
    branchListBox->SetItems(cells);
}

void AnalyseChipsUI::OnFuncButtonClick(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t index = -1;
    for (size_t i = 0; i < funcButtons.size(); ++i) {
        funcButtons[i]->down = funcButtons[i] == sender;
        if (funcButtons[i] == sender)
            index = static_cast<int32_t>(i);
    }
    if (index < 0)
        return;
    if (dateButton < 0)
        dateButton = 0;
    const auto [left, right] = SplitTitles(funcButtons[static_cast<size_t>(index)]->caption);
    leftNameLabel->caption = left;
    rightNameLabel->caption = right;
    page = index;

    HideAll({leftChartPanel,
             leftVolumePanel,
             rightChartPanel,
             rightVolumePanel,
             boardPanel,
             titleViewer,
             chipsViewer,
             leftSeparatePanels[0],
             leftSeparatePanels[1],
             rightSeparatePanels[0],
             rightSeparatePanels[1],
             topLabels[0],
             topLabels[1],
             topLabels[2],
             topLabels[3],
             top15BuyListBox,
             top15SellListBox,
             updateLabel,
             buyTitleButton,
             sellTitleButton,
             topPanel,
             pkBuyListBox,
             pkSellListBox,
             pkSeparatePanel,
             topButtons[0],
             topButtons[1],
             fromToPanels[0],
             fromToPanels[1],
             detailTitlePanels[0],
             detailTitlePanels[1],
             fromToLabel,
             branchListPanel,
             branchListBox,
             scrollBar,
             detailNetPanel,
             detailNameLabel,
             priceViewer,
             stateViewer,
             detailListBox,
             timerButton});
    infoButton->Show();
    if (page == 1) {
        // Both halves open on the candles with the period's days shaded: the left ones over the branch rows,
        // the right ones, which carry the cross-hair, over the chosen broker's days.
        ShowAll({leftChartPanel,       leftVolumePanel, rightChartPanel,
                 rightVolumePanel,     topButtons[0],   topButtons[1],
                 fromToPanels[0],      fromToPanels[1], detailTitlePanels[0],
                 detailTitlePanels[1], fromToLabel,     branchListPanel,
                 branchListBox,        scrollBar,       detailNetPanel,
                 detailNameLabel,      priceViewer,     stateViewer,
                 detailListBox,        timerButton});
        topButtons[0]->down = true;
        topButtons[1]->down = false;
        SetBranchHeader(topButtons[0]);
    } else {
        ShowAll({titleViewer,
                 chipsViewer,
                 boardPanel,
                 leftSeparatePanels[0],
                 leftSeparatePanels[1],
                 rightSeparatePanels[1],
                 rightChartPanel,
                 rightVolumePanel,
                 topLabels[0],
                 topLabels[1],
                 topLabels[2],
                 topLabels[3],
                 top15BuyListBox,
                 top15SellListBox,
                 updateLabel,
                 buyTitleButton,
                 sellTitleButton,
                 topPanel,
                 pkBuyListBox,
                 pkSellListBox,
                 pkSeparatePanel,
                 priceViewer});
    }
    PlaceInfoButton();
    SelectPeriod(dateButton >= 0 && dateButton < kDateButtonCount
                     ? dateTimeButtons[static_cast<size_t>(dateButton)]
                     : nullptr);
}

void AnalyseChipsUI::PlaceInfoButton() {
    // Page 0 has no range button: the explanation takes its place. On page 1 it stands as far left of the
    // range button as that is left of the panel's right edge.
    infoButton->left =
        page == 1 ? 2 * timerButton->left - (bgPanel->left + bgPanel->width) : timerButton->left;
}

void AnalyseChipsUI::OnInfoButtonClick(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    int32_t id = 0;
    ParseInt(sender->hint, id);
    std::string text;
    GetText(text, id);
    if (PageHost* host = GetHost())
        host->OpenWarningPage({text});
}

// ---------------------------------------------------------------------------------------------------------
// Periods

int32_t AnalyseChipsUI::Top15Pair(int32_t days) {
    for (size_t i = 0; i < kTop15Days.size(); ++i) {
        if (kTop15Days[i] == days)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool AnalyseChipsUI::Top15Held(int32_t days) const {
    const int32_t pair = Top15Pair(days);
    const GameCenter* center = GameCenter::Instance();
    if (pair < 0 || !center)
        return false;
    const auto& table = center->brokerTopTable;
    return !table.rows[pair * 2].empty() && !table.rows[pair * 2 + 1].empty() &&
           top15Symbols[static_cast<size_t>(pair)] == Symbol();
}

void AnalyseChipsUI::OnDateButtonClick(VisualComponent* sender, const VCEventArgs&) {
    SelectPeriod(sender);
}

void AnalyseChipsUI::SelectPeriod(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    dateButton = -1;
    for (size_t i = 0; i < dateTimeButtons.size(); ++i) {
        dateTimeButtons[i]->down = button != nullptr && dateTimeButtons[i] == button;
        if (dateTimeButtons[i]->down)
            dateButton = static_cast<int32_t>(i);
    }
    const std::string symbol = Symbol();
    GameCenter* center = GameCenter::Instance();
    if (dateButton < 0) {
        periodDays = 0;
        if (!symbol.empty())
            RequestTop15(0);
        return;
    }
    int32_t days = 0;
    ParseInt(dateTimeButtons[static_cast<size_t>(dateButton)]->caption, days);
    periodDays = days;
    const bool kept = days > 0 && Top15Pair(days) >= 0;  // one of the nine day counts
    if (kept && !Top15Held(days) && !symbol.empty() && center) {
        RequestTop15(days);
        return;
    }
    candleAsk_ = true;
    ApplyDateRange();
}

void AnalyseChipsUI::RequestTop15(int32_t days) {
    top15AskDays_ = days;
    KeptSets::AskNow(top15Set_);
}

void AnalyseChipsUI::OnTimerButtonClick(VisualComponent*, const VCEventArgs&) {
    if (bars.empty())
        return;
    TimePickUI* picker = timePicker.Get();
    if (!picker)
        return;
    std::vector<TimePickBar> dates;
    dates.reserve(bars.size());
    for (const ChipsBar& day : bars)
        dates.push_back(TimePickBar{day.bar.date, day.bar.longDate});
    picker->SetDates(dates);
    picker->ShowModal(true);
}

void AnalyseChipsUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    TimePickUI* picker = timePicker.Peek();
    if (result != kResultOk || !picker || child != picker)
        return;
    rangeStart = picker->GetStartDate();
    rangeEnd = picker->GetEndDate();
    SelectPeriod(nullptr);
}
