// The Tarvik induction panel's construction, binding, showing, request walk, messages, layout on resize,
// input handlers and registration.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr int32_t kTarvikNoDataText = 87;
constexpr int32_t kTarvikNoStockText = 88;
constexpr int32_t kTarvikFirstColourText = 7001;
constexpr size_t kTarvikStoredSwitches = 8;  // the ninth box (the EMA-23 line) is not kept in the profile
constexpr int32_t kTarvikFewestBars = 10;

std::unique_ptr<CustomUI> MakeTarvikInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseTarvikInductionUI>(&stock);
}

int32_t TarvikBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// The walk: K-line rows, bull/bear icons, corporate rows, the EMA-23 series, the high/low match, then the
// bars. A 401 renews the step's token (the data token or the Tarvik one).
constexpr size_t kTarvikCowbearStep = 1;
const InductionStep kTarvikInductionChain[] = {
    InductionCandleStep<AnalyseTarvikInductionUI::kShortCandleList>(),
    {.name = "bull/bear icons",
     .message = GameCenter::kMsgTarvikCowbearKLine,
     .token = KeptToken::kTarvik,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestTarvikCowbearKLine(stockNo, false, tag); },
     .held = &InductionHeldAbove<&GameCenter::cowbearKLineList>,
     .busyOff = true},
    InductionCorporateStep(),
    {.name = "EMA-23 series",
     .message = GameCenter::kMsgTarvikEma23,
     .token = KeptToken::kTarvik,
     .send = [](GameCenter& center, const std::string& stockNo,
                const std::string& tag) { return center.RequestTarvikEma23(stockNo, false, tag); },
     .held = &InductionHeldAbove<&GameCenter::ema23List>},
    InductionHighLowMatchStep("high/low match"),
};

}  // namespace

void RegisterAnalyseTarvikInductionUI() {
    RegisterAnalysisPanel("AnalyseTarvikInductionUI", &MakeTarvikInductionPanel);
}

AnalyseTarvikInductionUI::AnalyseTarvikInductionUI(SelectedStock* selected) : InductionChartUI(selected) {
    // Valid before the first resize: a build or a zoom may read the window before any layout.
    stack_.SetWindow(kWindowBars, 0.0f);
    for (auto& doc : legends)
        doc = std::make_unique<HTMLDocument>();
    for (ColorValue& colour : chartColors)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

AnalyseTarvikInductionUI::~AnalyseTarvikInductionUI() = default;

const TarvikInductionBar* AnalyseTarvikInductionUI::PickedBar() const {
    if (selectedBar < 0 || static_cast<size_t>(selectedBar) >= bars.size())
        return nullptr;
    return &bars[static_cast<size_t>(selectedBar)];
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseTarvikInductionUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseTarvikInductionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseTarvikInductionUI;
    using kit::Hidden;
    auto chart = [&](const char* name, void (Self::*paint)(VisualComponent*, const VCEventArgs&)) {
        VisualComponent* control = kit::Bind(this, name, paint, kHandlerPaint);
        kit::BindHandler(control, this, &Self::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        return control;
    };

    bgPanel = kit::Bind(this, "BgPanel");
    chartPanel = chart("ChartPanel", &Self::PaintPriceChart);
    volumePanel = chart("VolumePanel", &Self::PaintIndicatorPanel);
    fullBasePanel = Hidden(kit::Bind(this, "FullBasePanel"));
    fullChartPanel = Hidden(chart("FullChartPanel", &Self::PaintPriceChart));
    separatePanel = kit::Bind(this, "SeperatePanel");
    separatePanel1 = kit::Bind(this, "SeperatePanel1");
    filterPanel = kit::Bind(this, "FilterPanel");
    trianglePanel = Hidden(kit::Bind(this, "TrianglePanel"));
    highLowButton = Hidden(kit::Bind<VCButton>(this, "HighLowButton"));
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    fullButton = kit::Bind<VCButton>(this, "FullButton", &Self::OnFullButton);
    kit::BindFamily(this, bitCheckBoxes, "BitCheckBox", &Self::OnBitCheckBox);
    scrollBar0 = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScrollBar0, kHandlerChange);
    stack_.SetScrollBar(scrollBar0);
    kit::BindFamily(this, subDescriptionViewers, "SubDescriptionViewer");
    for (VCHTMLViewer* viewer : subDescriptionViewers)
        Hidden(viewer);
    strategyButton = Hidden(kit::Bind<VCButton>(this, "StrategyButton", &Self::OnStrategyButton));
    openButton = Hidden(kit::Bind<VCButton>(this, "OpenButton"));
    groupListBox =
        Hidden(kit::Bind<VCListBox>(this, "GroupListBox", &Self::OnGroupListSelect, kHandlerMouseDown));
    kit::BindFamily(this, filterButtons, "FilterButton", &Self::SelectTriggerFilter);
    itemListPanel = kit::Bind(this, "ItemListPanel", &Self::PaintItemList, kHandlerPaint);
    scrollBar1 = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    boardPanel = Hidden(kit::Bind(this, "BoardPanel"));
    linePanel = Hidden(kit::Bind(this, "LinePanel"));
    triggerLabel = Hidden(kit::Bind<VCLabel>(this, "TriggerLabel"));
    nameLabel = Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    timeLabel = Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    priceLabel = Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    decLabel = Hidden(kit::Bind<VCLabel>(this, "DecLabel"));
    noneLabel = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    starPanel = Hidden(kit::Bind(this, "StarPanel"));
    goldPanel = Hidden(kit::Bind(this, "GoldPanel"));
    statePanel = kit::Bind(this, "StatePanel", &Self::PaintStatePanel, kHandlerPaint);
    switchButton = kit::Bind<VCButton>(this, "SwitchButton", &Self::OnSwitchButton);
    infoButton = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButton);
    attackLabel = kit::Bind<VCLabel>(this, "AttackLabel");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    for (size_t k = 0; k < chartColors.size(); ++k) {
        std::string text;
        GetText(text, kTarvikFirstColourText + static_cast<int32_t>(k));
        chartColors[k] = ParseColorText(text);
    }
    if (itemListPanel && scrollBar1)
        AddWheelTarget(itemListPanel, scrollBar1);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},
        {"ChartPanel", chartPanel},
        {"VolumePanel", volumePanel},
        {"FullBasePanel", fullBasePanel},
        {"FullChartPanel", fullChartPanel},
        {"SeperatePanel", separatePanel},
        {"SeperatePanel1", separatePanel1},
        {"FilterPanel", filterPanel},
        {"TrianglePanel", trianglePanel},
        {"HighLowButton", highLowButton},
        {"NumLabel", numLabel},
        {"DateLabel", dateLabel},
        {"XPanel", xPanel},
        {"YPanel", yPanel},
        {"XLabel", xLabel},
        {"YLabel", yLabel},
        {"NoDataLabel", noDataLabel},
        {"FullButton", fullButton},
        {"ScrollBar0", scrollBar0},
        {"StrategyButton", strategyButton},
        {"OpenButton", openButton},
        {"GroupListBox", groupListBox},
        {"ItemListPanel", itemListPanel},
        {"ScrollBar1", scrollBar1},
        {"BoardPanel", boardPanel},
        {"LinePanel", linePanel},
        {"TriggerLabel", triggerLabel},
        {"NameLabel", nameLabel},
        {"TimeLabel", timeLabel},
        {"PriceLabel", priceLabel},
        {"DecLabel", decLabel},
        {"NoneLabel", noneLabel},
        {"StarPanel", starPanel},
        {"GoldPanel", goldPanel},
        {"StatePanel", statePanel},
        {"SwitchButton", switchButton},
        {"InfoButton", infoButton},
        {"AttackLabel", attackLabel},
    };
    kit::RequireAll(required, "BitCheckBox", bitCheckBoxes);
    kit::RequireAll(required, "SubDescriptionViewer", subDescriptionViewers);
    kit::RequireAll(required, "FilterButton", filterButtons);
    if (RequireControls(required))
        KeepChain(kTarvikInductionChain, false);
}

void AnalyseTarvikInductionUI::ChartClosed() {
    bars.clear();
    selectedBar = -1;
    for (auto& doc : legends)
        doc.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the stock's change

void AnalyseTarvikInductionUI::ChartShown() {
    stack_.DropCursor();
    selectedBar = -1;
    bars.clear();
    for (VCHTMLViewer* viewer : subDescriptionViewers) {
        viewer->source.clear();
        viewer->Reformat(false, 0);
    }
    triggerRows.clear();
    iconDates1.clear();
    iconDates2.clear();
    strategyOptions.clear();
    stack_.SetHeld(false);
    kit::ShowAll({strategyButton, openButton, groupListBox}, false);
    if (const UserProfile* profile = UserProfile::Instance()) {
        // A shorter setting leaves the boxes past its end as they are.
        const std::string& switches = profile->RiruvSwitchs;
        for (size_t i = 0; i < kTarvikStoredSwitches && i < switches.size(); ++i)
            bitCheckBoxes[i]->checked = switches[i] == '1';
    }
    BuildTriggerRows();
    GetText(noDataLabel->caption, StockNo().empty() ? kTarvikNoStockText : kTarvikNoDataText);
}

void AnalyseTarvikInductionUI::StockChanged() {
    bars.clear();
    selectedBar = -1;
    for (VCHTMLViewer* viewer : subDescriptionViewers) {
        viewer->source.clear();
        viewer->Reformat(false, 0);
    }
    triggerRows.clear();
    iconDates1.clear();
    iconDates2.clear();
    strategyOptions.clear();
    highLowMarks.clear();
    stack_.DropCursor();
    stack_.SetHeld(false);
    attackLabel->caption.clear();
    const bool noStock = StockNo().empty();
    GetText(noDataLabel->caption, noStock ? kTarvikNoStockText : kTarvikNoDataText);
    LayoutTriggerRows();
    kit::Show(noneLabel, noStock);
}

void AnalyseTarvikInductionUI::StockNotice(SelectedStock::Change change) {
    switch (change) {
        case SelectedStock::Change::kQuote: {
            const size_t before = bars.size();
            UpdateLiveBar();
            // A new day's first quote adds a bar: the window takes it in, as a rebuild would.
            if (bars.size() != before) {
                LayoutWindow();
                ComputeScales();
            }
            ShowBarSummary();
            break;
        }
        case SelectedStock::Change::kStrategyChainDone:
            BuildTriggerRows();
            break;
        default:
            break;
    }
}

void AnalyseTarvikInductionUI::StepPassed(size_t step) {
    if (step == kTarvikCowbearStep)
        LoadIconDates();
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the messages

void AnalyseTarvikInductionUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (!StockNo().empty() && TakeChainStart())
        RunChain(0);
    if (const TarvikInductionBar* bar = PickedBar()) {
        const size_t i = static_cast<size_t>(selectedBar);
        selectedBar = -1;
        BuildBarTexts(*bar, i > 0 ? &bars[i - 1] : nullptr);
    } else {
        selectedBar = -1;
    }
}

bool AnalyseTarvikInductionUI::ChartMessage(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgDataMarrowinHighLowMatch:
        case GameCenter::kMsgTarvikEma23:
        case GameCenter::kMsgTarvikCowbearKLine:
            // The walk's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return false;
    }
}

bool AnalyseTarvikInductionUI::OnWheel(const UIMessage& message) {
    return ZoomUnderWheel(message, {chartPanel, volumePanel, fullChartPanel});
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseTarvikInductionUI::OnResize(int32_t width, int32_t height) {
    kit::ScaleToHintedDesign(*this, bgPanel, width, height);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = TarvikBottom(bgPanel);

    itemListPanel->height = std::max(0, bottom - itemListPanel->top);
    scrollBar1->height = itemListPanel->height;
    scrollBar1->pageSize = itemListPanel->height / 10;
    filterPanel->top = bottom - filterPanel->height;
    scrollBar0->top = filterPanel->top + (filterPanel->height - scrollBar0->height) / 2;

    // The price chart takes two fifths of the free height, the four panes three.
    const int32_t free = filterPanel->top - (chartPanel->top + separatePanel->height + fullButton->height);
    chartPanel->height = std::max(0, (2 * free) / 5 - xPanel->height);
    volumePanel->height = std::max(0, (3 * free) / 5);
    separatePanel->top = TarvikBottom(chartPanel) + xPanel->height + fullButton->height;
    volumePanel->top = TarvikBottom(separatePanel);

    fullBasePanel->height = std::max(0, filterPanel->top - fullBasePanel->top);
    fullChartPanel->height =
        std::max(0, filterPanel->top - (fullChartPanel->top + fullButton->height + xPanel->height));
    PlaceSwitchRow();
    separatePanel1->height = bgPanel->height;

    const VCEventArgs none{};
    SelectTriggerFilter(filterButtons[static_cast<size_t>(std::clamp(filterTab, 0, 2))], none);
    stack_.FitWidth(chartPanel->width);
    ComputeScales();
    ShowBarSummary();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Input

void AnalyseTarvikInductionUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    DoubleClickChart(args.x, args.y);
}

void AnalyseTarvikInductionUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    PointerOverChart(args.x, args.y);
}

void AnalyseTarvikInductionUI::OnScrollBar0(VisualComponent*, const VCEventArgs&) {
    ChartScrolled();
}

void AnalyseTarvikInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    kit::Show(chartPanel, !full);
    kit::Show(volumePanel, !full);
    kit::Show(fullBasePanel, full);
    kit::Show(fullChartPanel, full);
    PlaceSwitchRow();
}

void AnalyseTarvikInductionUI::PlaceSwitchRow() {
    // Under the chart, or at the bottom of the full-screen one.
    fullButton->top = (fullBasePanel->visible ? filterPanel->top : separatePanel->top) - fullButton->height;
    for (VCCheckBox* box : bitCheckBoxes)
        box->top = fullButton->top + (fullButton->height - box->height) / 2;
}

void AnalyseTarvikInductionUI::OnBitCheckBox(VisualComponent*, const VCEventArgs&) {
    std::string switches;
    for (size_t i = 0; i < kTarvikStoredSwitches; ++i)
        switches += bitCheckBoxes[i] && bitCheckBoxes[i]->checked ? '1' : '0';
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->RiruvSwitchs = switches;
        if (!profile->Save())
            std::fprintf(stderr, "Cannot save the profile setting RiruvSwitchs.\n");
    }
    ComputeScales();
    if (stack_.CursorOn())
        ShowCursorLabels();
    else
        ShowBarSummary();
}

void AnalyseTarvikInductionUI::OnSwitchButton(VisualComponent*, const VCEventArgs&) {
    switchMode = switchMode < 2 ? switchMode + 1 : 0;
    if (VCImage* glyph = kit::PictureOf(switchButton))
        glyph->u = static_cast<float>(switchMode) * glyph->uw;
}

void AnalyseTarvikInductionUI::OnInfoButton(VisualComponent*, const VCEventArgs&) {
    // The address comes from a replaceable layout file: only a web address goes to the browser.
    if (IsWebAddress(infoButton->hint))
        Shell().OpenInBrowser(infoButton->hint);
}

void AnalyseTarvikInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    openButton->down = !openButton->down;
    kit::Show(groupListBox, openButton->down);
}

void AnalyseTarvikInductionUI::OnGroupListSelect(VisualComponent*, const VCEventArgs&) {
    ApplyStrategyOption();
}
