// The main-force panel's construction, binding, layout, showing, request chain, messages and wheel zoom.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kMainforceSeriesLength = 999;  // rows asked for of each series
constexpr size_t kMainforceShortDayChart = 30;   // a K-line list this short was asked short by another screen

std::unique_ptr<CustomUI> MakeMainforcePanel(SelectedStock& stock) {
    return std::make_unique<AnalyseMainforceUI>(&stock);
}

int32_t MainforceBottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

}  // namespace

void RegisterAnalyseMainforceUI() {
    RegisterAnalysisPanel("AnalyseMainforceUI", &MakeMainforcePanel);
}

AnalyseMainforceUI::AnalyseMainforceUI(SelectedStock* selected) : stock(selected) {
    if (stock)
        stockSubscription = stock->AddClient(this);
}

AnalyseMainforceUI::~AnalyseMainforceUI() = default;

std::string AnalyseMainforceUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

int32_t AnalyseMainforceUI::FirstVisibleDay() const {
    return scrollBar ? scrollBar->position : 0;
}

bool AnalyseMainforceUI::IsLegendOn(Legend which) const {
    const VCCheckBox* box = bitCheckBoxes[static_cast<size_t>(which)];
    return box && box->visible && box->checked;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseMainforceUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void AnalyseMainforceUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseMainforceUI;
    using kit::Hidden;
    auto chart = [&](const char* name, kit::Handler<Self> painter) {
        VisualComponent* control = kit::Bind(this, name, &Self::OnChartPointerMove, kHandlerMouseMove);
        kit::BindHandler(control, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
        kit::BindHandler(control, this, painter, kHandlerPaint);
        return control;
    };

    bgPanel = kit::Bind(this, "BgPanel");
    leftBasePanel = kit::Bind(this, "LeftBasePanel");
    rightBasePanel = kit::Bind(this, "RightBasePanel");
    dataListBox = kit::Bind<VCListBox>(this, "DataListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(dataListBox, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(dataListBox, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(dataListBox, this, &Self::OnListCellPaint, kHandlerItemDraw);
    kit::BindHandler(dataListBox, this, &Self::OnListHeaderPaint, kHandlerLinkHover);
    forienerBasePanel = Hidden(kit::Bind(this, "ForienerBasePanel"));
    forienerPanel = chart("ForienerPanel", &Self::OnForeignPaint);
    creditPanel = chart("CreditPanel", &Self::OnCreditPaint);
    selfPanel = chart("SelfPanel", &Self::OnSelfPaint);
    numLabel = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    lNumLabel = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    dayLabel = Hidden(kit::Bind<VCLabel>(this, "DayLabel"));
    noDataLabel = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    xPanel = Hidden(kit::Bind(this, "XPanel"));
    xLabel = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    titleLabel = kit::Bind<VCLabel>(this, "TitleLabel");
    for (size_t i = 0; i < bitCheckBoxes.size(); ++i)
        bitCheckBoxes[i] = kit::Bind<VCCheckBox>(this, "BitCheckBox" + std::to_string(i));
    for (size_t i = 0; i < htmlViewers.size(); ++i)
        htmlViewers[i] = Hidden(kit::Bind<VCHTMLViewer>(this, "HTMLViewer" + std::to_string(i)));
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollChanged, kHandlerChange);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (dataListBox)
        AddWheelTarget(dataListBox, dataListBox->verticalBar);

    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel},           {"LeftBasePanel", leftBasePanel}, {"RightBasePanel", rightBasePanel},
        {"DataListBox", dataListBox},   {"ForienerBasePanel", forienerBasePanel},
        {"ForienerPanel", forienerPanel}, {"CreditPanel", creditPanel}, {"SelfPanel", selfPanel},
        {"NumLabel", numLabel},         {"LNumLabel", lNumLabel},       {"DayLabel", dayLabel},
        {"NoDataLabel", noDataLabel},   {"XPanel", xPanel},             {"XLabel", xLabel},
        {"TitleLabel", titleLabel},     {"ScrollBar", scrollBar},
    };
    kit::RequireAll(required, "BitCheckBox", bitCheckBoxes);
    kit::RequireAll(required, "HTMLViewer", htmlViewers);
    if (RequireControls(required))
        KeepChainSets();
}

void AnalyseMainforceUI::OnClose() {
    keeps_.ReleaseAll();
    days.clear();
}


// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseMainforceUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The owner frame asks for its panel rectangle; without a request the layout's own size stays.
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t T = bgPanel->top;
    const int32_t H = bgPanel->height;
    scrollBar->top = T + H - scrollBar->height;
    leftBasePanel->height = H;
    rightBasePanel->height = H;
    // The table's column reaches the panel's right edge, whatever rounding the scaling left.
    rightBasePanel->width = std::max(0, Right(bgPanel) - rightBasePanel->left);
    const int32_t tableMargin = std::max(0, Right(rightBasePanel) - Right(dataListBox));
    dataListBox->width = std::max(0, Right(bgPanel) - tableMargin - dataListBox->left);
    dataListBox->height = std::max(0, T + H - dataListBox->top);
    kit::FitDayTableColumns(*dataListBox);

    const int32_t strip = forienerBasePanel->height;
    const int32_t dateStrip = dayLabel->height;
    const int32_t C =
        std::max(0, (H - (titleLabel->height + scrollBar->height) - 3 * (strip + dateStrip)) / 3);
    forienerPanel->height = creditPanel->height = selfPanel->height = C;
    forienerPanel->top = MainforceBottom(titleLabel) + strip;
    creditPanel->top = forienerPanel->top + C + strip + dateStrip;
    selfPanel->top = creditPanel->top + C + strip + dateStrip;

    LayOutLegends(bitCheckBoxes[0]->left - bgPanel->left);
    // Every slot keeps its share of the chart's width; a window of no days yet counts as one.
    barWidth = static_cast<float>(forienerPanel->width) / static_cast<float>(std::max(1, visibleCount));
    const VisualComponent* charts[] = {forienerPanel, creditPanel, selfPanel};
    for (size_t i = 0; i < htmlViewers.size(); ++i)
        htmlViewers[i]->top = MainforceBottom(charts[i]) - htmlViewers[i]->height;
    ComputeRanges();
    SetSize(bgPanel->width, bgPanel->height);
}

void AnalyseMainforceUI::LayOutLegends(int32_t gap) {
    for (VCCheckBox* box : bitCheckBoxes)
        box->Update();
    auto after = [gap](VCCheckBox* box, const VCCheckBox* before) {
        box->left = before->left + before->GetTotalWidth() + gap;
    };
    after(bitCheckBoxes[kForeignA], bitCheckBoxes[kForeignClose]);
    after(bitCheckBoxes[kForeignB], bitCheckBoxes[kForeignA]);
    after(bitCheckBoxes[kCreditBars], bitCheckBoxes[kCreditClose]);
    after(bitCheckBoxes[kSelfBars], bitCheckBoxes[kSelfClose]);
    const int32_t strip = forienerBasePanel->height;
    // The boxes sit in the strip above their chart, centred in it.
    const int32_t inset = std::max(0, (strip - bitCheckBoxes[0]->height) / 2);
    bitCheckBoxes[kCreditClose]->top = bitCheckBoxes[kCreditBars]->top = creditPanel->top - strip + inset;
    bitCheckBoxes[kSelfClose]->top = bitCheckBoxes[kSelfBars]->top = selfPanel->top - strip + inset;
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseMainforceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    Restart(kShownDays);
    scrollBar->pageSize = forienerPanel->width / 10;
    LayOutLegends((bitCheckBoxes[0]->left - bgPanel->left) / 2);
}

void AnalyseMainforceUI::Restart(int32_t shownDays) {
    chainStart_ = true;
    days.clear();
    dataListBox->SetItems({});
    visibleCount = shownDays;
    barWidth = static_cast<float>(forienerPanel->width) / static_cast<float>(visibleCount);
    scrollBar->max = 0;
    scrollBar->position = 0;
    HideCursor();
    GetText(noDataLabel->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseMainforceUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string tag = GetClassName();
    KeptData candles;
    candles.name = tag + " K-line rows";
    candles.message = GameCenter::kMsgCandleChart;
    candles.firstDelay = KeptSets::kOnDemand;
    candles.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestCandleChart10001a(StockNo(), kMainforceSeriesLength, true, false, asker);
    };
    // Only a reply filed for the stock shown goes on; hidden, the panel waits to be shown again.
    candles.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && !charts::FiledForOther(center->candleChartList1, StockNo()))
            AskIndicators();
    };
    candleSet_ = keeps_.Keep(std::move(candles));

    KeptData indicators;
    indicators.name = tag + " indicator rows";
    indicators.message = GameCenter::kMsgIndicator;
    indicators.firstDelay = KeptSets::kOnDemand;
    indicators.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestIndicator12189a(StockNo(), kMainforceSeriesLength, true, asker);
    };
    indicators.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && !charts::FiledForOther(center->indicatorList, StockNo()))
            BuildDays();
    };
    indicatorSet_ = keeps_.Keep(std::move(indicators));
}

void AnalyseMainforceUI::AskCandles() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return BuildDays();
    // Only a list held in full for the shown stock spares the request; another stock's is asked again.
    if (charts::HeldFor(center->candleChartList1, stockNo) > kMainforceShortDayChart)
        AskIndicators();
    else
        KeptSets::AskNow(candleSet_);
}

void AnalyseMainforceUI::AskIndicators() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (!stockNo.empty() && center && charts::HeldFor(center->indicatorList, stockNo) == 0)
        KeptSets::AskNow(indicatorSet_);
    else
        BuildDays();
}

void AnalyseMainforceUI::HideCursor() {
    cursorShown = false;
    cursorX = cursorY = -1;
    for (VCHTMLViewer* viewer : htmlViewers)
        viewer->Hide();
}

void AnalyseMainforceUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete() || !chainStart_)
        return;
    chainStart_ = false;
    AskCandles();
}

void AnalyseMainforceUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    bool taken = false;
    switch (message.id) {
    case kMsgDayReset:
        // The reset emptied the day's lists: the chain starts again.
        chainStart_ = true;
        // The lines go with the cursor: they would describe a day the reset may have replaced.
        HideCursor();
        break;
    case GameCenter::kMsgCandleChart:
    case GameCenter::kMsgIndicator:
        // The chain's sets hear their own replies; the messages are still taken while the panel shows.
        taken = true;
        break;
    case kMsgWheel:
        taken = OnWheel(message);
        break;
    default:
        break;
    }
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void AnalyseMainforceUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel leaves the notices; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock)
        Restart(kStockChangeDays);
}

bool AnalyseMainforceUI::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    if (!kit::PaneUnderWheel(*this, message, {forienerPanel, creditPanel, selfPanel}, x, y))
        return false;
    if (days.empty())
        return true;
    ZoomBy(kit::WheelDays(message));
    if (cursorShown) {
        cursorPointX = x;
        cursorPointY = y;
        LocateCursorBar();
    }
    return true;
}
