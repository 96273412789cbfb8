// The valuation band panel's construction, binding, layout, buttons, request chain, messages and cross-hair.
#include "screens/analysis/AnalyseFluidUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kFluidColourText = 2386;

std::unique_ptr<CustomUI> MakeFluidPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseFluidUI>(&stock);
}

// In the order of AnalyseFluidUI::ChainStep.
const FigureChainStep kFluidChain[] = {kFluidDailyBarsStep, kFluidPerformanceStep};
static_assert(std::size(kFluidChain) == AnalyseFluidUI::kStepCount);

}  // namespace

void RegisterAnalyseFluidUI() {
    RegisterAnalysisPanel("AnalyseFluidUI", &MakeFluidPanel);
}

AnalyseFluidUI::AnalyseFluidUI(SelectedStock* selected) : stock(selected) {
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseFluidUI::~AnalyseFluidUI() = default;

std::string AnalyseFluidUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseFluidUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseFluidUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseFluidUI;
    using kit::Hidden;
    bgPanel = kit::Bind(this, "BgPanel");
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    yPanel = Hidden(kit::Bind(this, "YPanel"));
    perBasePanel = kit::Bind(this, "PerBasePanel");
    pbrBasePanel = kit::Bind(this, "PbrBasePanel");
    for (VisualComponent** chart : {&perPanel, &pbrPanel}) {
        *chart = kit::Bind(this, chart == &perPanel ? "PerPanel" : "PbrPanel", &Self::OnChartMouseMove,
                           kHandlerMouseMove);
        kit::BindHandler(*chart, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(*chart, this, &Self::PaintChart, kHandlerPaint);
    }
    perLabel = kit::Bind<VCLabel>(this, "PerLabel");
    pbrLabel = kit::Bind<VCLabel>(this, "PbrLabel");
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel = Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    kit::BindFamily(this, perButtons, "PerButton");
    kit::BindFamily(this, pbrButtons, "PbrButton");
    kit::BindFamily(this, dateButtons, "DateButton", &Self::OnDateButton);
    kit::BindFamily(this, filterButtons, "FilterButton", &Self::OnFilterButton);
    infoButton = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButton);
    static constexpr const char* kViewerNames[4] = {"LHTMLViewer0", "RHTMLViewer0", "LHTMLViewer1",
                                                    "RHTMLViewer1"};
    for (size_t i = 0; i < viewers.size(); ++i)
        viewers[i] = kit::Bind<VCHTMLViewer>(this, kViewerNames[i]);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    colours = ReadFluidColours(kFluidColourText);

    // Every other routine uses these unchecked: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},       {"XPanel", xPanel},
        {"YPanel", yPanel},         {"PerBasePanel", perBasePanel},
        {"PerPanel", perPanel},     {"PbrBasePanel", pbrBasePanel},
        {"PbrPanel", pbrPanel},     {"PerLabel", perLabel},
        {"PbrLabel", pbrLabel},     {"NumLabel", numLabel},
        {"DateLabel", dateLabel},   {"XLabel", xLabel},
        {"YLabel", yLabel},         {"NoDataLabel", noDataLabel},
        {"InfoButton", infoButton},
    };
    for (size_t i = 0; i < viewers.size(); ++i)
        required.emplace_back(kViewerNames[i], viewers[i]);
    kit::RequireAll(required, "PerButton", perButtons);
    kit::RequireAll(required, "PbrButton", pbrButtons);
    kit::RequireAll(required, "DateButton", dateButtons);
    kit::RequireAll(required, "FilterButton", filterButtons);
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseFluidUI::OnClose() {
    keeps_.ReleaseAll();
    barRows.clear();
    perBands.clear();
    pbrBands.clear();
    CustomUI::OnClose();
}


// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseFluidUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    // The two chart blocks share the height below the buttons evenly.
    const int32_t bh =
        std::max(0, (bgPanel->top + bgPanel->height - (pbrBasePanel->top - pbrBasePanel->height)) / 2);
    const int32_t blockTop = pbrBasePanel->top - pbrBasePanel->height;
    perBasePanel->height = bh;
    pbrBasePanel->height = bh;
    pbrBasePanel->top = blockTop + bh;
    pbrLabel->top = pbrBasePanel->top;
    const int32_t chartHeight = std::max(0, perBasePanel->top + bh - perPanel->top - dateLabel->height);
    perPanel->height = chartHeight;
    pbrPanel->height = chartHeight;
    viewers[2]->top = viewers[3]->top = pbrBasePanel->top + pbrLabel->height;
    pbrPanel->top = viewers[2]->top + viewers[2]->height;
    for (auto [buttons, panel] : {std::pair{&perButtons, perPanel}, std::pair{&pbrButtons, pbrPanel}}) {
        const int32_t gap = (panel->height - 4 * (*buttons)[0]->height) / 5;
        int32_t top = panel->top + gap;
        for (VCButton* button : *buttons) {
            button->top = top;
            top += button->height + gap;
        }
    }
    BuildBands();
    SetSize(bgPanel->width, bgPanel->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and buttons

void AnalyseFluidUI::HideViewers() {
    for (VCHTMLViewer* viewer : viewers)
        kit::Show(viewer, false);
}

void AnalyseFluidUI::ClearShown(bool loading) {
    crossX = crossYPer = crossYPbr = -1;
    crossShown = false;
    barRows.clear();
    perBands.clear();
    pbrBands.clear();
    dataShown = false;
    textsDirty = false;
    selectedIndex = -1;
    HideViewers();
    if (loading)
        GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseFluidUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    SetSize(bgPanel->width, bgPanel->height);
    SetPageScroll(nullptr);
    ClearShown(false);
    OnDateButton(dateButtons[static_cast<size_t>(std::clamp(dateRangeIndex, 0, 2))], {});
    OnFilterButton(filterButtons[0], {});
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
    chainStart_ = true;
}

void AnalyseFluidUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearShown(true);
    chainStart_ = true;
}

void AnalyseFluidUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t index = FluidPress(dateButtons, sender);
    if (index >= 0)
        dateRangeIndex = index;
    HideViewers();
    BuildBands();
}

void AnalyseFluidUI::OnFilterButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t index = FluidPress(filterButtons, sender);
    if (index >= 0)
        window = kFluidWindows[static_cast<size_t>(index)];
    if (!barRows.empty())
        ComputeAverages(window);
}

void AnalyseFluidUI::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    OpenThreeTextNotice(sender);
}

// ---------------------------------------------------------------------------------------------------------
// Builders

void AnalyseFluidUI::BuildBarRows() {
    if (!ControlsComplete())
        return;
    barRows.clear();
    perBands.clear();
    pbrBands.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || charts::HeldFor(center->candleChartList1, stockNo) == 0 ||
        charts::HeldFor(center->performanceList, stockNo) == 0) {
        GetText(noDataLabel->caption, texts::kNoData);
        return;
    }
    const std::vector<FluidRow> quarters = BuildFluidQuarterRows(ReadFluidQuarters(center->performanceList));
    if (quarters.size() < 4) {
        GetText(noDataLabel->caption, texts::kNoData);
        return;
    }
    barRows = BuildFluidBarRows(ReadFluidBars(center->candleChartList1), quarters);
    if (barRows.empty())
        GetText(noDataLabel->caption, texts::kNoData);
    else
        ComputeAverages(window);
}

void AnalyseFluidUI::ComputeAverages(int32_t w) {
    ComputeFluidAverages(barRows, w);
    BuildBands();
}

void AnalyseFluidUI::BuildBands() {
    perBands.clear();
    pbrBands.clear();
    if (!ControlsComplete() || barRows.empty())
        return;
    int32_t range = -1;
    for (size_t k = 0; k < dateButtons.size(); ++k) {
        if (dateButtons[k]->down) {
            range = static_cast<int32_t>(k);
            break;
        }
    }
    // The last bar of the daily list: the bar rows end with it unless it came before the first quarter.
    GameCenter* center = GameCenter::Instance();
    int32_t lastDate = reportdata::KeyNumber(barRows.back().key, 8);
    if (center) {
        const std::vector<FluidBar> bars = ReadFluidBars(center->candleChartList1);
        if (!bars.empty())
            lastDate = reportdata::KeyNumber(bars.back().date, 8);
    }
    BuildFluidBands(barRows, FluidCutOff(lastDate, range), perBands, pbrBands);
    selectedIndex = -1;
    if (perBands.empty()) {
        GetText(noDataLabel->caption, texts::kNoData);
        return;
    }
    crossX = crossYPer = crossYPbr = -1;
    crossShown = false;
    ScaleAxes();
}

void AnalyseFluidUI::ScaleAxes() {
    perAxis = ScaleFluidAxis(perBands, perPanel->height);
    pbrAxis = ScaleFluidAxis(pbrBands, pbrPanel->height);
    xStep =
        perBands.empty() ? 0.0f : static_cast<float>(perPanel->width) / static_cast<float>(perBands.size());
    xOrigin = 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseFluidUI::KeepChainSets() {
    // A failed reply is not shown: the step is asked again after the retry delay, a 401 after the token.
    KeepFigureChain(keeps_, GetClassName(), kFluidChain, stepSets_, [this] { return StockNo(); },
                    [this](int32_t step) { OnStepAnswered(step); }, nullptr);
}

void AnalyseFluidUI::RunChain(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center || dataShown)
        return;
    for (; step < kStepCount; ++step) {
        const FigureChainStep& link = kFluidChain[step];
        if (charts::HeldFor(link.list(*center), stockNo) > link.passAbove)
            continue;
        KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
        return;
    }
    BuildBarRows();
    HideViewers();
    dataShown = true;
}

void AnalyseFluidUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // Hidden, or about to start again, the panel waits; a list filed for a stock left goes no further.
    if (!IsVisible() || !ControlsComplete() || chainStart_ || !center ||
        charts::FiledForOther(kFluidChain[step].list(*center), StockNo()))
        return;
    if (step + 1 < kStepCount) {
        RunChain(step + 1);
        return;
    }
    BuildBarRows();
    HideViewers();
    dataShown = true;
}

void AnalyseFluidUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (chainStart_) {
        chainStart_ = false;
        RunChain(kStepBars);
    }
    if (textsDirty) {
        textsDirty = false;
        UpdateTexts();
    }
}

void AnalyseFluidUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    bool taken = false;
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgPerformance:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            taken = true;
            break;
        case kMsgDayReset:
            ClearShown(true);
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

void AnalyseFluidUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    if (crossShown) {
        crossShown = false;
        HideViewers();
        return;
    }
    for (VCHTMLViewer* viewer : viewers)
        kit::Show(viewer, true);
    pointerX = args.x;
    SelectBarAt();
}

void AnalyseFluidUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!crossShown || !ControlsComplete())
        return;
    pointerX = args.x;
    SelectBarAt();
}

void AnalyseFluidUI::SelectBarAt() {
    const int32_t count = static_cast<int32_t>(perBands.size());
    if (count == 0 || pbrBands.size() != perBands.size())
        return;
    const float width = static_cast<float>(perPanel->width);
    const float x = static_cast<float>(pointerX);
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i) {
        const float centre = xOrigin + (static_cast<float>(i) + 0.5f) * xStep;
        const float left = centre - xStep / 2.0f, right = centre + xStep / 2.0f;
        if (right < 0.0f || left > width)
            continue;
        if (left < x && x < right) {
            found = i;
            break;
        }
    }
    if (found < 0 && x > width)
        found = count - 1;
    if (found < 0)
        return;
    const size_t i = static_cast<size_t>(found);
    selectedIndex = found;
    crossX = static_cast<int32_t>(xOrigin + (static_cast<float>(found) + 0.5f) * xStep);
    crossYPer = static_cast<int32_t>(FluidValueY(perAxis, perBands[i].price, perPanel->height));
    crossYPbr = static_cast<int32_t>(FluidValueY(pbrAxis, pbrBands[i].price, pbrPanel->height));
    crossPricePer = perBands[i].price;
    crossPricePbr = pbrBands[i].price;
    xLabel->caption = perBands[i].key;
    textsDirty = true;
    crossShown = true;
}
