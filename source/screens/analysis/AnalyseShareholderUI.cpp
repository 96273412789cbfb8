// The shareholder panel's construction, binding, layout, pages, group buttons, request chain, messages and
// cross-hair.
#include "screens/analysis/AnalyseShareholderUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

std::unique_ptr<CustomUI> MakeShareholderPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseShareholderUI>(&stock);
}

// In the order of AnalyseShareholderUI::ChainStep. A step passes once its list holds any of the stock's
// records; every failure is shown.
const FigureChainStep kShareholderChain[] = {
    {"weekly bars", GameCenter::kMsgCandleChart, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestCandleChart12181a(s, 999, true, false, t);
     }},
    {"insider holdings", GameCenter::kMsgSupervisor, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.supervisorList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestSupervisor15030a(s, 999, true, t);
     }},
    {"distribution", GameCenter::kMsgShareHoldingDistribution, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHoldingDistributionList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHoldingDistribution10013a(s, 999, true, t);
     }},
    {"largest holders", GameCenter::kMsgShareHolder, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHolderList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHolder10016a(s, true, t);
     }},
    {"holder changes", GameCenter::kMsgShareHolder, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.shareHolderList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestShareHolder10020a(s, true, t);
     }},
};
static_assert(std::size(kShareholderChain) == AnalyseShareholderUI::kStepCount);

// The second request's change text is held once its reply has merged into the holders.
bool ShareholderChangesHeld(const GameCenter& center, const std::string& stockNo) {
    if (charts::HeldFor(center.shareHolderList, stockNo) == 0 || center.shareHolderSymbol != stockNo)
        return false;
    const RefPtr<datacenter::ShareHolder> first = center.shareHolderList.At(0);
    return first && !first->altText4.empty();
}

int32_t ShareholderBottom(const VisualComponent* control) {
    return control->top + control->height;
}

template <class Control, size_t N>
int32_t IndexOf(const std::array<Control*, N>& family, const VisualComponent* sender) {
    for (size_t i = 0; i < N; ++i)
        if (family[i] && family[i] == sender)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

void RegisterAnalyseShareholderUI() {
    RegisterAnalysisPanel("AnalyseShareholderUI", &MakeShareholderPanel);
}

HolderRow::HolderRow() : document(std::make_unique<HTMLDocument>()) {}
HolderRow::~HolderRow() = default;

AnalyseShareholderUI::AnalyseShareholderUI(SelectedStock* selected) : stock(selected) {
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseShareholderUI::~AnalyseShareholderUI() {
    // The name viewer may still show a row's document; it goes back to its own before the rows go.
    if (nameViewer)
        nameViewer->SetDocument(nullptr, true);
    holderRows.clear();
}

std::string AnalyseShareholderUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

int32_t AnalyseShareholderUI::FirstVisibleWeek() const {
    return scrollBar ? std::max(0, scrollBar->position) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseShareholderUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseShareholderUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseShareholderUI;
    using kit::Hidden;
    static constexpr const char* kChartNames[kChartCount] = {"RatioPanel", "DistributionPanel", "InnerPanel",
                                                             "PiecePanel", "HolderPanel"};
    static constexpr kit::Handler<Self> kPainters[kChartCount] = {
        &Self::PaintRatioChart, &Self::PaintDistributionChart, &Self::PaintInnerChart, &Self::PaintPieceChart,
        &Self::PaintHolderChart};

    bgPanel = kit::Bind(this, "BgPanel");
    funcPanel = kit::Bind(this, "FuncPanel");
    kit::BindFamily(this, titleLabels, "TitleLabel");
    for (size_t i = 0; i < majorButtons.size(); ++i) {
        majorButtons[i] = kit::Bind<VCButton>(this, "MajorButton" + std::to_string(i), &Self::OnMajorButton);
        minorButtons[i] = kit::Bind<VCButton>(this, "MinorButton" + std::to_string(i), &Self::OnMinorButton);
    }
    kit::BindFamily(this, chartBasePanels, "ChartBasePanel");
    kit::BindFamily(this, pieceBasePanels, "PieceBasePanel");
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    for (size_t i = 0; i < charts.size(); ++i) {
        charts[i] = kit::Bind(this, kChartNames[i], &Self::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(charts[i], this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(charts[i], this, kPainters[i], kHandlerPaint);
    }
    lNumLabel = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    rNumLabel = Hidden(kit::Bind<VCLabel>(this, "RNumLabel"));
    top10Viewer = kit::Bind<VCHTMLViewer>(this, "Top10Viewer");
    kit::BindFamily(this, htmlViewers, "HTMLViewer");
    kit::BindFamily(this, descriptions, "Description");
    kit::BindFamily(this, hintViewers, "HintViewer");
    for (VCHTMLViewer* hint : hintViewers)
        Hidden(hint);
    kit::BindFamily(this, linePanels, "LinePanel");
    kit::BindFamily(this, rightBasePanels, "RightBasePanel");
    distribListBox = kit::Bind<VCListBox>(this, "DistribListBox", &Self::PaintDistribCell, kHandlerItemDraw);
    kit::BindHandler(distribListBox, this, &Self::PaintHeaderCell, kHandlerLinkHover);
    listPanel = kit::Bind(this, "ListPanel", &Self::PaintHolderList, kHandlerPaint);
    listLinePanel = Hidden(kit::Bind(this, "ListLinePanel"));
    // The holders list's title is a header row only: its cells break at a backslash and "n", as the
    // table's header does.
    listTitle = kit::Bind<VCListBox>(this, "ListTitle", &Self::PaintHeaderCell, kHandlerLinkHover);
    nameViewer = Hidden(kit::Bind<VCHTMLViewer>(this, "NameViewer"));
    kit::BindFamily(this, itemLabels, "ItemLabel");
    for (VCLabel* label : itemLabels)
        Hidden(label);
    for (size_t i = 0; i < pageButtons.size(); ++i)
        pageButtons[i] = kit::Bind<VCButton>(this, "PageButton" + std::to_string(i), &Self::OnPageButton);
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChange, kHandlerChange);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (distribListBox)
        AddWheelTarget(distribListBox, distribListBox->verticalBar);

    // Every other routine of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"FuncPanel", funcPanel},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"XPanel", xPanel},
        {"XLabel", xLabel},
        {"NoDataLabel", noDataLabel},
        {"LNumLabel", lNumLabel},
        {"RNumLabel", rNumLabel},
        {"Top10Viewer", top10Viewer},
        {"DistribListBox", distribListBox},
        {"ListPanel", listPanel},
        {"ListLinePanel", listLinePanel},
        {"ListTitle", listTitle},
        {"NameViewer", nameViewer},
        {"ScrollBar", scrollBar},
    };
    for (size_t i = 0; i < charts.size(); ++i)
        required.push_back({kChartNames[i], charts[i]});
    kit::RequireAll(required, "TitleLabel", titleLabels);
    kit::RequireAll(required, "MajorButton", majorButtons);
    kit::RequireAll(required, "MinorButton", minorButtons);
    kit::RequireAll(required, "ChartBasePanel", chartBasePanels);
    kit::RequireAll(required, "PieceBasePanel", pieceBasePanels);
    kit::RequireAll(required, "HTMLViewer", htmlViewers);
    kit::RequireAll(required, "Description", descriptions);
    kit::RequireAll(required, "HintViewer", hintViewers);
    kit::RequireAll(required, "LinePanel", linePanels);
    kit::RequireAll(required, "RightBasePanel", rightBasePanels);
    kit::RequireAll(required, "ItemLabel", itemLabels);
    kit::RequireAll(required, "PageButton", pageButtons);
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseShareholderUI::OnClose() {
    keeps_.ReleaseAll();
    periods.clear();
    if (nameViewer)
        nameViewer->SetDocument(nullptr, true);
    holderRows.clear();
}


// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseShareholderUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = ShareholderBottom(bgPanel);
    scrollBar->top = bottom - scrollBar->height;
    const int32_t gap = chartBasePanels[1]->top - ShareholderBottom(chartBasePanels[0]);
    const int32_t strip = xPanel->height;

    // A chart title keeps its whole text at any scale: its line is at least as tall as the text laid out.
    for (VCHTMLViewer* title : htmlViewers) {
        title->Reformat(false, 0);
        title->height = std::max(title->height, title->contentHeight);
    }
    // The top axis label is centred on the top grid line: half its height parts the grid from the title.
    const int32_t titleGap = rNumLabel->height / 2;
    const int32_t section = std::max(0, (scrollBar->top - chartBasePanels[0]->top - 2 * gap) / 3);
    for (size_t i = 0; i < 3; ++i) {
        chartBasePanels[i]->height = section;
        if (i > 0)
            chartBasePanels[i]->top = ShareholderBottom(chartBasePanels[i - 1]) + gap;
        htmlViewers[i]->top = chartBasePanels[i]->top;
        charts[i]->top = htmlViewers[i]->top + htmlViewers[i]->height + titleGap;
        charts[i]->height = std::max(0, section - (strip + htmlViewers[0]->height + titleGap));
    }
    const int32_t holderSection = std::max(0, (scrollBar->top - 2 * gap - funcPanel->top) / 3);
    for (size_t i = 0; i < 3; ++i) {
        pieceBasePanels[i]->height = holderSection;
        pieceBasePanels[i]->top = i == 0 ? funcPanel->top : ShareholderBottom(pieceBasePanels[i - 1]) + gap;
    }
    for (size_t i = 0; i < 2; ++i) {
        VCHTMLViewer* title = htmlViewers[3 + i];
        VisualComponent* chart = charts[kPiece + i];
        title->top = pieceBasePanels[1 + i]->top;
        chart->top = title->top + title->height + titleGap;
        chart->height = std::max(0, holderSection - (htmlViewers[3]->height + strip + titleGap));
    }
    for (VisualComponent* reaching :
         {rightBasePanels[1], rightBasePanels[2], static_cast<VisualComponent*>(distribListBox), listPanel})
        reaching->height = std::max(0, bottom - reaching->top);
    // The six columns share the table's width beside its scroll bar: no column runs past the edge.
    kit::FitTableColumns(*distribListBox, {0.17f, 0.166f, 0.166f, 0.166f, 0.166f, 0.166f});
    // The holders' title columns stand over the row painter's name and four figure columns.
    listTitle->columnWidths.assign(itemLabels.size(), 0);
    listTitle->columnWidths[0] = std::max(0, itemLabels[1]->left - listTitle->left);
    for (size_t k = 1; k < itemLabels.size(); ++k)
        listTitle->columnWidths[k] = itemLabels[k]->width;
    ApplyWindow();
    ComputeScales();
    BuildTopHolders();
    SetSize(bgPanel->width, bgPanel->height);
}

void AnalyseShareholderUI::ApplyWindow() {
    // A window of no weeks yet counts as one slot, so no width is divided by 0.
    barWidth = static_cast<float>(charts[kRatio]->width) / static_cast<float>(std::max(1, visibleCount));
    const int32_t hidden = std::max(0, static_cast<int32_t>(periods.size()) - visibleCount);
    scrollBar->max = hidden;
    scrollBar->position = hidden;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, pages and buttons

void AnalyseShareholderUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    visibleCount = kShownWeeks;
    hoverActive = false;
    pendingSummaryRow = -1;
    hoverIndex = -1;
    SetViewerText(top10Viewer, "");
    chainStart_ = true;
    OnPageButton(pageButtons[0], {});
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseShareholderUI::ClearShown() {
    visibleCount = kShownWeeks;
    hoverActive = false;
    pendingSummaryRow = -1;
    hoverIndex = -1;
    distribListBox->SetItems({});
    periods.clear();
    for (VCHTMLViewer* viewer : descriptions)
        SetViewerText(viewer, "");
    SetViewerText(top10Viewer, "");
    ClearHolderRows();
    ApplyWindow();
}

void AnalyseShareholderUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearShown();
    chainStart_ = true;
    OnPageButton(pageButtons[0]->down ? pageButtons[0] : pageButtons[1], {});
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseShareholderUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    for (VCButton* button : pageButtons)
        button->down = button == sender;
    page = IndexOf(pageButtons, sender);
    auto show = [](auto& family, bool on) {
        for (auto* control : family)
            control->visible = on;
    };
    const bool first = page == 0;
    funcPanel->visible = first;
    show(majorButtons, first);
    show(minorButtons, first);
    show(titleLabels, first);
    show(chartBasePanels, first);
    show(pieceBasePanels, !first);
    show(descriptions, first);
    show(linePanels, first);
    rightBasePanels[0]->visible = first;
    rightBasePanels[1]->visible = first;
    rightBasePanels[2]->visible = !first;
    for (size_t i = 0; i < htmlViewers.size(); ++i)
        htmlViewers[i]->visible = first == (i < 3);
    for (size_t i = 0; i < charts.size(); ++i)
        charts[i]->visible = first == (i < 3);
    listPanel->visible = listTitle->visible = top10Viewer->visible = !first;
    if (first) {
        OnMajorButton(majorButtons[static_cast<size_t>(majorGroup)], {});
        OnMinorButton(minorButtons[static_cast<size_t>(minorGroup)], {});
    }
}

void AnalyseShareholderUI::OnMajorButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : majorButtons)
        button->down = button == sender;
    const int32_t index = IndexOf(majorButtons, sender);
    if (index < 0)
        return;
    majorGroup = index;
    BuildPeriods();
    if (hoverActive)
        SetHoverBar();
}

void AnalyseShareholderUI::OnMinorButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : minorButtons)
        button->down = button == sender;
    const int32_t index = IndexOf(minorButtons, sender);
    if (index < 0)
        return;
    minorGroup = index;
    BuildPeriods();
    if (hoverActive)
        SetHoverBar();
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseShareholderUI::KeepChainSets() {
    KeepFigureChain(keeps_, GetClassName(), kShareholderChain, stepSets_, [this] { return StockNo(); },
                    [this](int32_t step) { OnStepAnswered(step); },
                    [this](int32_t status) {
                        if (IsVisible() && ControlsComplete())
                            ShowErrorCode(status);
                    });
}

void AnalyseShareholderUI::RunChain(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    for (; step < kStepCount && center && !stockNo.empty(); ++step) {
        if (step == kStepDistribution + 1)
            BuildPeriods();
        const FigureChainStep& link = kShareholderChain[step];
        const bool held = step == kStepChanges
                              ? ShareholderChangesHeld(*center, stockNo)
                              : charts::HeldFor(link.list(*center), stockNo) > link.passAbove;
        if (!held) {
            KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
            return;
        }
    }
    if (step <= kStepDistribution)
        BuildPeriods();
    BuildTopHolders();
}

void AnalyseShareholderUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        charts::FiledForOther(kShareholderChain[step].list(*center), StockNo()))
        return;
    if (step >= kStepHolders && center->shareHolderSymbol != StockNo())
        return;
    if (step == kStepChanges) {
        BuildTopHolders();
        return;
    }
    RunChain(step + 1);
}

void AnalyseShareholderUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (chainStart_) {
        chainStart_ = false;
        RunChain(kStepWeeks);
    }
    // Checked here, after any rebuild above: the queued week may no longer exist.
    if (pendingSummaryRow >= 0) {
        const int32_t row = std::exchange(pendingSummaryRow, -1);
        if (row < static_cast<int32_t>(periods.size()))
            BuildSummary(row);
    }
}

void AnalyseShareholderUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible()) {
        return;
    }
    bool taken = false;
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgSupervisor:
        case GameCenter::kMsgShareHoldingDistribution:
        case GameCenter::kMsgShareHolder:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            taken = true;
            break;
        case kMsgDayReset:
            chainStart_ = true;
            break;
        default:
            break;
    }
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Cross-hair

float AnalyseShareholderUI::SlotCentre(int32_t slot) const {
    return (static_cast<float>(slot) + 0.5f) * barWidth;
}

void AnalyseShareholderUI::OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    if (hoverActive) {
        hoverActive = false;
        RefreshLatestSummary();
        return;
    }
    pointerX = args.x + sender->left - charts[kRatio]->left;
    pointerY = args.y;
    HoverFromPointer();
}

void AnalyseShareholderUI::OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args) {
    if (!hoverActive || !ControlsComplete())
        return;
    pointerX = args.x + sender->left - charts[kRatio]->left;
    pointerY = args.y;
    HoverFromPointer();
}

void AnalyseShareholderUI::HoverFromPointer() {
    if (periods.empty() || visibleCount <= 0)
        return;
    const float width = static_cast<float>(charts[kRatio]->width);
    const float half = 0.5f * barWidth;
    const float x = static_cast<float>(pointerX);
    const int32_t first = FirstVisibleWeek();
    const int32_t shown = std::min(visibleCount, static_cast<int32_t>(periods.size()) - first);
    for (int32_t i = 0; i < shown; ++i) {
        const float c = SlotCentre(i);
        if (c + half < 0.0f || c - half > width)
            continue;
        if (c - half < x && x < c + half) {
            hoverIndex = i;
        } else if (c - half > x) {
            hoverIndex = first + i < 1 ? 0 : i - 1;
        } else {
            continue;
        }
        SetHoverBar();
        hoverActive = true;
        return;
    }
}

void AnalyseShareholderUI::SetHoverBar() {
    const int32_t index = FirstVisibleWeek() + hoverIndex;
    if (hoverIndex < 0 || index < 0 || index >= static_cast<int32_t>(periods.size())) {
        hoverActive = false;
        return;
    }
    pendingSummaryRow = index;
    hoverX = static_cast<int32_t>((static_cast<float>(hoverIndex) + 0.5f) * barWidth);
    xLabel->caption = periods[static_cast<size_t>(index)].dateText;
}

void AnalyseShareholderUI::RefreshLatestSummary() {
    const int32_t count = static_cast<int32_t>(periods.size());
    if (hoverActive && FirstVisibleWeek() + hoverIndex < count - 1)
        return;
    if (count > 0)
        BuildSummary(count - 1);
}

void AnalyseShareholderUI::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    ComputeScales();
}

void AnalyseShareholderUI::SetViewerText(VCHTMLViewer* viewer, const std::string& html) {
    if (!viewer)
        return;
    viewer->source = {html};
    viewer->Reformat(false, 0);
}
