// The bond panels' construction, binding, layout, showing, bond tabs, request chain, window, cursor and
// messages.
#include "screens/bonds/BondChartPane.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/StockInfo.h"
#include "ui/MessageBoxUI.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr int32_t kBondFirstColourText = 7001;

int32_t BondBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// The width the window's bars share: the shown chart panel's, none without one.
int32_t BondPaneWidth(const VisualComponent* chart) {
    return chart ? chart->width : 0;
}

void BondEmptyViewer(VCHTMLViewer* viewer) {
    if (!viewer)
        return;
    viewer->source.clear();
    viewer->Reformat(false, 0);
}

// The chain: K-line rows, corporate rows, indicator rows, then the screen's last step and the bars. A failure
// of any of them takes the busy mark down.
const InductionStep kBondChain[] = {
    InductionCandleStep<BondChartPanel::kShortCandleList>(),
    InductionCorporateStep(true),
    {.name = "indicator rows",
     .message = GameCenter::kMsgIndicator,
     .token = KeptToken::kData,
     .send =
         [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
             return center.RequestIndicator12189a(stockNo, BondChartPanel::kCandleCount, true, tag);
         },
     .held = &InductionHeldAbove<&GameCenter::indicatorList>,
     .busyOff = true},
};

}  // namespace

BondChartPanel::BondChartPanel(SelectedStock* selected, int32_t indicatorCount) : InductionChartUI(selected) {
    // Set before the first resize: a rebuild or a wheel turn may come before any layout.
    stack_.SetWindow(kShownBars, 0.0f);
    funcButtons.assign(static_cast<size_t>(indicatorCount), nullptr);
    for (int32_t k = 0; k < indicatorCount; ++k)
        legendDocs.push_back(std::make_unique<HTMLDocument>());
    for (ColorValue& colour : palette)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

BondChartPanel::~BondChartPanel() = default;

std::string BondChartPanel::ItemBondCode() const {
    const MyStockInfo* record = stock ? stock->GetRecord() : nullptr;
    return record ? record->convertibleBonds : std::string();
}

int32_t BondChartPanel::WindowWidth() const {
    return BondPaneWidth(ShownChartPanel());
}

int32_t BondChartPanel::ShownSlots() const {
    const int32_t first = stack_.FirstBar();
    return std::clamp(stack_.VisibleCount(), 0, std::max(0, static_cast<int32_t>(bars.size()) - first));
}

float BondChartPanel::ChartWidth() const {
    const VisualComponent* chart = ShownChartPanel();
    return chart ? static_cast<float>(chart->width) : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool BondChartPanel::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void BondChartPanel::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = BondChartPanel;
    using kit::Hidden;
    auto chart = [&](const char* name, void (Self::*paint)(VisualComponent*, const VCEventArgs&)) {
        VisualComponent* control = kit::Bind(this, name, paint, kHandlerPaint);
        kit::BindHandler(control, this, &Self::OnChartMouseMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScroll, kHandlerChange);
    stack_.SetScrollBar(scrollBar);
    quoteViewer = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0"));
    legendViewer = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1"));
    chartPanel = chart("ChartPanel", &Self::PaintChartPane);
    volumePanel = chart("VolumePanel", &Self::PaintSubCharts);
    trianglePanel = Hidden(kit::Bind(this, "TrianglePanel"));
    separatePanel = kit::Bind(this, "SeperatePanel");
    separatePanel2 = kit::Bind(this, "SeperatePanel2");
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    nameLabel = Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    groupPanel = kit::Bind(this, "GroupPanel", &Self::PaintTabs, kHandlerPaint);
    kit::BindHandler(groupPanel, this, &Self::OnTabMouseDown, kHandlerMouseDown);
    groupButton = Hidden(kit::Bind<VCButton>(this, "GroupButton"));
    funcSelectButton = kit::Bind<VCButton>(this, "FuncSelectButton", &Self::OnFuncSelectClick);
    funcOpenButton = kit::Bind<VCButton>(this, "FuncOpenButton");
    funcListBox =
        Hidden(kit::Bind<VCListBox>(this, "FuncListBox", &Self::OnFuncListSelect, kHandlerMouseDown));
    startEdit = kit::Bind(this, "StartEdit", &Self::OnEditMouseDown, kHandlerMouseDown);
    endEdit = kit::Bind(this, "EndEdit", &Self::OnEditMouseDown, kHandlerMouseDown);
    editLabel = kit::Bind(this, "EditLabel");
    filterPanel = kit::Bind(this, "FilterPanel");
    bottomPanel = kit::Bind(this, "BottomPanel");
    cardViewer = kit::Bind<VCHTMLViewer>(this, "CardViewer");
    for (size_t k = 0; k < funcButtons.size(); ++k)
        funcButtons[k] =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(k), &Self::SelectLowerIndicator);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    for (size_t k = 0; k < palette.size(); ++k) {
        std::string text;
        GetText(text, kBondFirstColourText + static_cast<int32_t>(k));
        palette[k] = ParseColorText(text);
    }

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"ScrollBar0", scrollBar},
        {"SubDescriptionViewer0", quoteViewer},
        {"SubDescriptionViewer1", legendViewer},
        {"ChartPanel", chartPanel},
        {"VolumePanel", volumePanel},
        {"SeperatePanel", separatePanel},
        {"SeperatePanel2", separatePanel2},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"MarkLabel", markLabel},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"NameLabel", nameLabel},
        {"GroupPanel", groupPanel},
        {"GroupButton", groupButton},
        {"FuncSelectButton", funcSelectButton},
        {"FuncOpenButton", funcOpenButton},
        {"FuncListBox", funcListBox},
        {"StartEdit", startEdit},
        {"EndEdit", endEdit},
        {"EditLabel", editLabel},
        {"FilterPanel", filterPanel},
        {"BottomPanel", bottomPanel},
        {"CardViewer", cardViewer},
    };
    kit::RequireAll(required, "FuncButton", funcButtons);
    BindScreenControls(required);
    if (RequireControls(required))
        KeepChainSets();
}

void BondChartPanel::ChartClosed() {
    bars.clear();
    pendingLegendBar = -1;
    for (auto& doc : legendDocs)
        doc.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void BondChartPanel::OnResize(int32_t width, int32_t height) {
    kit::ScaleToHintedDesign(*this, bgPanel, width, height);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    LayoutPanel();
    stack_.FitWidth(WindowWidth());
    ComputeRanges();
    UpdateLatestLegend();
    SetSize(bgPanel->width, bgPanel->height);
}

void BondChartPanel::LayoutPanel() {
    const int32_t h = bgPanel->height;
    separatePanel2->height = h;
    cardViewer->height = std::max(0, bgPanel->top + h - cardViewer->top);
    // The design scales by the height: the right-hand column is kept within the panel's width.
    const int32_t right = bgPanel->left + bgPanel->width;
    // Its scroll bar stands outside its right edge.
    cardViewer->width = std::max(0, right - cardViewer->left - 24);
    filterPanel->top = bgPanel->top + h - filterPanel->height;
    const int32_t rowTop = filterPanel->top + (filterPanel->height - startEdit->height) / 2;
    for (VisualComponent* control : {static_cast<VisualComponent*>(scrollBar), startEdit, endEdit, editLabel})
        control->top =
            control == scrollBar ? filterPanel->top + (filterPanel->height - scrollBar->height) / 2 : rowTop;
    bottomPanel->top = filterPanel->top - bottomPanel->height;
    for (VCButton* button : funcButtons)
        button->top = bottomPanel->top + (bottomPanel->height - button->height) / 2;
    const int32_t gap = (funcButtons.front()->left - bgPanel->left) / 2;
    const int32_t lastSpaced = std::min(LastSpacedButton(), static_cast<int32_t>(funcButtons.size()) - 1);
    for (int32_t k = std::max(1, FirstSpacedButton()); k <= lastSpaced; ++k) {
        const VCButton* previous = funcButtons[static_cast<size_t>(k - 1)];
        funcButtons[static_cast<size_t>(k)]->left = previous->left + previous->width + gap;
    }

    VCButton* first = funcButtons.front();
    const int32_t freeHeight = first->top - 3 * separatePanel->height -
                               (xPanel->height + chartPanel->top + funcSelectButton->height);
    const int32_t a = std::max(0, freeHeight);
    chartPanel->height = a * 2 / 5;
    volumePanel->height = a * 3 / 5;
    separatePanel->top = BondBottom(chartPanel) + separatePanel->height;
    const int32_t tabsTop = separatePanel->top + 2 * separatePanel->height;
    funcSelectButton->top = tabsTop;
    groupButton->top = tabsTop;
    groupPanel->top = tabsTop;
    legendViewer->top = tabsTop + funcSelectButton->height;
    volumePanel->top = legendViewer->top;
    funcOpenButton->top = funcSelectButton->top + (funcSelectButton->height - funcOpenButton->height) / 2;
    funcListBox->top = BondBottom(funcSelectButton);
    funcListBox->height = funcListBox->GetRowCount() * funcListBox->itemHeight;
    LayoutScreen();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the stock's change

void BondChartPanel::ResetForShow() {
    scrollBar->pageSize = std::max(1, chartPanel->width / 10);
    stack_.SetWindow(kShownBars, stack_.BarWidth());
    ResetForStock();
}

void BondChartPanel::ResetForStock() {
    BondEmptyViewer(quoteViewer);
    BondEmptyViewer(legendViewer);
    BondEmptyViewer(cardViewer);
    bars.clear();
    bondCode.clear();
    bondTabs.clear();
    dataReady = false;
    stack_.DropCursor();
    stack_.SetHeld(false);
    pendingLegendBar = -1;
    ClearScreenState();
    if (stock && stock->HasStock())
        BuildBondTabs();
    RestartChain();
    SelectLowerIndicator(funcButtons[static_cast<size_t>(lowerIndicator)], VCEventArgs{});
}

void BondChartPanel::StockChanged() {
    OnBondChanged();
    ResetForStock();
}

void BondChartPanel::StockNotice(SelectedStock::Change change) {
    switch (change) {
        case SelectedStock::Change::kSameStock:
            RestartChain();
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kStaleQuote:
        case SelectedStock::Change::kNoData: {
            ApplyLiveQuote();
            ComputeRanges();
            UpdateLatestLegend();
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bond tabs

void BondChartPanel::BuildBondTabs() {
    bondTabs.clear();
    const std::string stockNo = StockNo();
    if (!stockNo.empty()) {
        PresetDB& table = ConvertibleBondPreset::Table();
        PresetDB::Cursor cursor;
        const auto stockId = reinterpret_cast<intptr_t>(stockNo.c_str());
        int32_t k = 0;
        for (BasePreset* preset = table.FindFirst(&ConvertibleBondPreset::MatchStockId, stockId, cursor);
             preset; preset = table.FindNext(&ConvertibleBondPreset::MatchStockId, stockId, cursor)) {
            const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
            if (!bond || !TakesTab(*bond))
                continue;
            BondTab tab;
            tab.width = groupButton->width;
            tab.left = groupPanel->width - (k + 1) * groupButton->width;
            tab.name = bond->name;
            tab.code = bond->cbId;
            bondTabs.push_back(std::move(tab));
            ++k;
        }
    }
    bondCode = ItemBondCode();
    for (BondTab& tab : bondTabs)
        tab.selected = tab.code == bondCode;
}

void BondChartPanel::OnTabMouseDown(VisualComponent*, const VCEventArgs& args) {
    const std::string before = bondCode;
    for (BondTab& tab : bondTabs)
        tab.selected = false;
    for (BondTab& tab : bondTabs) {
        if (tab.left < args.x && args.x < tab.left + tab.width) {
            tab.selected = true;
            bondCode = tab.code;
            break;
        }
    }
    if (bondCode == before)
        return;
    // The previous bond's subscription is let go here: the bond pool has thirty slots per client.
    const std::string previous = bondCode;
    bondCode = before;
    OnBondChanged();
    bondCode = previous;
    RunLastStepSoon();
}

// ---------------------------------------------------------------------------------------------------------
// The request chain: K-line rows, corporate rows, indicator rows, then the screen's last step and the bars.
// A list already held for the stock passes on at once; a 401 renews the data token and the same step asks
// again, so the chain resumes where it failed.

void BondChartPanel::KeepChainSets() {
    KeepChain(kBondChain, false);
    KeepScreenSets();
}

void BondChartPanel::FinishChain() {
    RunLastStep();
    dataReady = true;
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the messages

void BondChartPanel::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (dataReady) {
        dataReady = false;
        ReloadBars();
        AfterBarsRebuilt();
    }
    if (!StockNo().empty() && TakeChainStart())
        RunChain(0);
    UpdateScreen(dt);
    const int32_t pending = pendingLegendBar;
    pendingLegendBar = -1;
    if (pending >= 0 && static_cast<size_t>(pending) < bars.size())
        BuildLegends(bars[static_cast<size_t>(pending)],
                     pending > 0 ? &bars[static_cast<size_t>(pending - 1)] : nullptr);
}

bool BondChartPanel::ChartMessage(const UIMessage& message) {
    const bool taken = OnScreenMessage(message);
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return taken;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The window, the wheel and the cursor

void BondChartPanel::FitWindow() {
    // Unlike the day-bar charts' placement, the window keeps its zoom over a fresh series and one slot
    // without bars.
    stack_.Place(std::max(static_cast<int32_t>(bars.size()), 1), kShownBars, WindowWidth());
}

void BondChartPanel::OnScroll(VisualComponent*, const VCEventArgs&) {
    ChartScrolled();
}

bool BondChartPanel::OnWheel(const UIMessage& message) {
    // The window never shows more bars than there are: a 5-bar series shows 5, never 10.
    return ZoomUnderWheel(message, {ShownChartPanel(), ShownVolumePanel()});
}

void BondChartPanel::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    PointerOverChart(args.x, args.y);
}

void BondChartPanel::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    DoubleClickChart(args.x, args.y);
}

int32_t BondCursorSlot(int32_t visible, float barWidth, int32_t first, float x, float panelWidth,
                       bool skipOutside) {
    if (visible <= 0 || !(barWidth > 0.0f))
        return -1;
    const float half = barWidth / 2.0f;
    for (int32_t i = 0; i < visible; ++i) {
        const float c = (static_cast<float>(i) + 0.5f) * barWidth;
        if (skipOutside && (c + half < 0.0f || c - half > panelWidth))
            continue;
        if (c - half < x && x < c + half)
            return i;
        if (c - half >= x) {
            // In the gap before this slot: the bar to its left, or the series' first bar.
            if (i > 0)
                return i - 1;
            return first + i == 0 ? 0 : -1;
        }
    }
    return -1;
}

void BondChartPanel::PickPointedBar() {
    if (bars.empty() || stack_.VisibleCount() <= 0)
        return;
    const int32_t slot = BondCursorSlot(ShownSlots(), stack_.BarWidth(), stack_.FirstBar(),
                                        static_cast<float>(pointerX_), ChartWidth(), SkipsOutside());
    if (slot < 0)
        return;
    stack_.SetCursor(stack_.CursorOn(), slot);
    ShowCursor();
    stack_.SetCursor(true, slot);
    stack_.SetHeld(true);
}

void BondChartPanel::ShowCursor() {
    const int32_t cursorIndex = stack_.CursorSlot();
    const int32_t index = FirstVisibleBar() + cursorIndex;
    if (cursorIndex < 0 || index < 0 || static_cast<size_t>(index) >= bars.size())
        return;
    const BondIndicatorBar& bar = bars[static_cast<size_t>(index)];
    pendingLegendBar = index;
    GetText(yLabel->caption, 9, static_cast<double>(bar.close));
    xLabel->caption = bar.pickDate.size() < 11 ? bar.pickDate : bar.pickDate.substr(5);
    cursorX = charts::Whole((static_cast<double>(cursorIndex) + 0.5) * stack_.BarWidth());
    const VisualComponent* chart = ShownChartPanel();
    const float range = priceScale.max - priceScale.min;
    cursorY = range > 0.0f && chart
                  ? charts::Whole(static_cast<double>(priceScale.max - bar.close) * chart->height / range)
                  : 0;
}

void BondChartPanel::UpdateLatestLegend() {
    if (bars.empty())
        return;
    const int32_t cursorBar = FirstVisibleBar() + stack_.CursorSlot();
    if (stack_.CursorOn() && cursorBar != static_cast<int32_t>(bars.size()) - 1)
        return;
    const size_t last = bars.size() - 1;
    BuildLegends(bars[last], last > 0 ? &bars[last - 1] : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Indicator choice

void BondChartPanel::OnFuncSelectClick(VisualComponent*, const VCEventArgs&) {
    funcOpenButton->down = !funcOpenButton->down;
    kit::Show(funcListBox, funcOpenButton->down);
}

void BondChartPanel::OnFuncListSelect(VisualComponent*, const VCEventArgs&) {
    const int32_t row = funcListBox->rowIndex;
    if (row >= 0 && row < funcListBox->GetRowCount() && row < static_cast<int32_t>(funcButtons.size())) {
        upperIndicator = row;
        funcSelectButton->caption = funcListBox->items[static_cast<size_t>(row)];
    }
    funcOpenButton->down = false;
    kit::Show(funcListBox, false);
}

void BondChartPanel::SelectLowerIndicator(VisualComponent* sender, const VCEventArgs&) {
    bool matched = false;
    for (size_t k = 0; k < funcButtons.size(); ++k) {
        if (!funcButtons[k])
            continue;
        funcButtons[k]->down = funcButtons[k] == sender;
        if (funcButtons[k] == sender) {
            lowerIndicator = static_cast<int32_t>(k);
            matched = true;
        }
    }
    if (matched)
        UpdateLatestLegend();
}
