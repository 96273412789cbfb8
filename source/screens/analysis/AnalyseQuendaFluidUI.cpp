// The larger band panel's construction, binding, layout, buttons, request chain, messages, the builders that
// read the data centre's lists, and the cross-hair.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/FinancialRecords.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/TextIds.h"

namespace {

// Text id handed to ReadFluidColours in OnCreate; the result fills colours_.
constexpr int32_t kQuendaColourText = 2387;
// Title ids by chart index. BuildCharts pairs entry k with the k-th of per, pbr and psr, so both
// orders must change together.
constexpr int32_t kQuendaTitleTexts[3] = {2391, 2392, 2393};
// Start of a block of ten ids per method, of which ShowMethod reads the first four. Method 2 reads
// 6931 to 6934.
constexpr int32_t kQuendaTextMethodFirst = 6911;
constexpr int32_t kQuendaEditNumberText = 9;

// In the order of AnalyseQuendaFluidUI::ChainStep.
const FigureChainStep kQuendaChain[] = {
    kDailyBarsStep,
    ShowingErrors(kSeasonDividendsStep),
    kPerformanceStep,
    ShowingErrors(kPerformanceSumsStep),
    ShowingErrors(kMonthlyRevenueStep),
    ShowingErrors(kBasicDataStep),
    {"net profile", GameCenter::kMsgNetProfile, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.netProfileList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestNetProfile10017a(s, 999, true, t);
     }},
};
// RunChain and OnStepAnswered index this table by ChainStep value, so a step added on one side
// alone stops the build. Only the count is checked; the order has to be kept by hand.
static_assert(std::size(kQuendaChain) == AnalyseQuendaFluidUI::kStepCount);

}  // namespace

void RegisterAnalyseQuendaFluidUI() {
    RegisterAnalysisPanel<AnalyseQuendaFluidUI>("AnalyseQuendaFluidUI");
}

AnalyseQuendaFluidUI::ChartItem::ChartItem()
    : left(std::make_unique<HTMLDocument>()), right(std::make_unique<HTMLDocument>()) {}
// Defined here because unique_ptr needs the complete HTMLDocument to delete the two documents.
AnalyseQuendaFluidUI::ChartItem::~ChartItem() = default;

AnalyseQuendaFluidUI::AnalyseQuendaFluidUI(SelectedStock* selected) : FluidPanel(selected, kQuendaChain) {}

AnalyseQuendaFluidUI::~AnalyseQuendaFluidUI() {
    // The viewers may still show an item's document; they go back to their own before the items go.
    if (lViewer_)
        lViewer_->SetDocument(nullptr, true);
    if (rViewer_)
        rViewer_->SetDocument(nullptr, true);
    charts_.clear();
}

// A stock number starting with 0 counts as a fund: 0123 does, 1234 does not, nor does an empty
// number. The answer decides which branch the request chain takes after the daily bars.
bool AnalyseQuendaFluidUI::IsEtf() const {
    const std::string stockNo = StockNo();
    return !stockNo.empty() && stockNo[0] == '0';
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseQuendaFluidUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseQuendaFluidUI;
    using kit::Hidden;
    BindFluidControls();
    fluidListPanel_ = kit::BindChartPane(this, "FluidListPanel", &Self::OnChartMouseMove,
                                         &Self::OnChartDoubleClick, &Self::PaintChartList);
    // Serves as the measure for the charts: its top and height give the slot each one takes in the
    // list, its height scales their axes and its width sets the bar step.
    fluidPanel_ = Hidden(kit::Bind(this, "FluidPanel"));
    titleLabel_ = Hidden(kit::Bind<VCLabel>(this, "TitleLabel"));
    currentLabel_ = Hidden(kit::Bind<VCLabel>(this, "CurrentLabel"));
    priceLabel_ = Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    kit::BindFamily(this, valueButtons_, "ValueButton");
    for (VCButton* button : valueButtons_)
        Hidden(button);
    lViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "LHTMLViewer"));
    rViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "RHTMLViewer"));
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    infoButton2_ = kit::Bind<VCButton>(this, "InfoButton2", &Self::OnInfoButton2);
    earningEdit_ = kit::Bind<VCEdit>(this, "EarningEdit", &Self::OnEarningEditChanged, kHandlerChange);
    epsTitleLabel_ = kit::Bind<VCLabel>(this, "EPSTitleLabel");
    peTitleLabel_ = kit::Bind<VCLabel>(this, "PETitleLabel");
    pegTitleLabel_ = kit::Bind<VCLabel>(this, "PEGTitleLabel");
    epsLabel_ = kit::Bind<VCLabel>(this, "EPSLabel");
    peLabel_ = kit::Bind<VCLabel>(this, "PELabel");
    pegLabel_ = kit::Bind<VCLabel>(this, "PEGLabel");
    funcNumLabel_ = kit::Bind<VCLabel>(this, "FuncNumLabel");
    kit::BindFamily(this, pegLabels_, "PegLabel");
    funcViewer_ = kit::Bind<VCHTMLViewer>(this, "FuncViewer");
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, funcLabels_, "FuncLabel");
    kit::BindFamily(this, funcSLabels_, "FuncSLabel");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // Both pointers are tested here because the check for missing controls comes only further
    // down.
    if (fluidListPanel_ && scrollBar_)
        AddWheelTarget(fluidListPanel_, scrollBar_);
    colours_ = ReadFluidColours(kQuendaColourText);

    // Pairs each control's layout name with the pointer bound above. A control that later code
    // uses without a null test belongs in this list, since ControlsComplete is the only guard in
    // methods such as BuildCharts and ShowMethod.
    kit::Required required = {
        {"FluidListPanel", fluidListPanel_},
        {"FluidPanel", fluidPanel_},
        {"TitleLabel", titleLabel_},
        {"CurrentLabel", currentLabel_},
        {"PriceLabel", priceLabel_},
        {"LHTMLViewer", lViewer_},
        {"RHTMLViewer", rViewer_},
        {"ScrollBar", scrollBar_},
        {"InfoButton2", infoButton2_},
        {"EarningEdit", earningEdit_},
        {"EPSTitleLabel", epsTitleLabel_},
        {"PETitleLabel", peTitleLabel_},
        {"PEGTitleLabel", pegTitleLabel_},
        {"EPSLabel", epsLabel_},
        {"PELabel", peLabel_},
        {"PEGLabel", pegLabel_},
        {"FuncNumLabel", funcNumLabel_},
        {"FuncViewer", funcViewer_},
    };
    RequireFluidControls(required);
    kit::RequireAll(required, "ValueButton", valueButtons_);
    kit::RequireAll(required, "PegLabel", pegLabels_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "FuncLabel", funcLabels_);
    kit::RequireAll(required, "FuncSLabel", funcSLabels_);
    // The chain's sets are kept only when no control is missing, so an incomplete layout sets up
    // no requests here.
    if (RequireControls(required))
        KeepChainSets();
}

// The kept sets call back into this panel, so they are released before the charts are dropped and
// the base closes.
void AnalyseQuendaFluidUI::OnClose() {
    keeps_.ReleaseAll();
    ClearCharts();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseQuendaFluidUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The background is sized first, because the list, the scroll bar and finally the panel's own
    // size are all taken from it.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // Stretches the list down to the background's bottom edge: with the bottom at 600 and the top
    // at 80 it is 520 high. A top below that edge gives 0, not a negative height.
    fluidListPanel_->height = std::max(0, bottom - fluidListPanel_->top);
    scrollBar_->height = std::max(0, bottom - scrollBar_->top);
    // Axis scale, slot height and bar step depend on the scaled controls, so existing charts are
    // built again from barRows_ without a new request. This also scrolls back to the top and hides
    // the cross-hair.
    if (!charts_.empty()) {
        BuildCharts();
        UpdateTexts();
    }
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and buttons

void AnalyseQuendaFluidUI::ShowAfresh() {
    textsDirty_ = false;
    selectedIndex_ = -1;
    crossShown_ = false;
    barRows_.clear();
    // One full-width step stands in until BuildCharts divides the width by the real number of
    // rows.
    xStep_ = static_cast<float>(fluidPanel_->width);
    resetPending_ = true;
    ShowLoading();
}

// Reacts only to a change of the stock itself, and only while visible. The old charts and bars go
// at once, so they are not shown under the new stock; selectedIndex_ is left to BuildCharts, which
// drops it if it lies past the new rows.
void AnalyseQuendaFluidUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete() || change != SelectedStock::Change::kStock)
        return;
    ClearCharts();
    barRows_.clear();
    resetPending_ = true;
    crossShown_ = false;
    ShowLoading();
}

// The bars and their averages do not depend on the range, so only the charts are cut again from
// barRows_.
void AnalyseQuendaFluidUI::DateRangeChanged() {
    BuildCharts();
    // The new items' viewers are laid out at once, not left blank until the next selection.
    UpdateTexts();
}

void AnalyseQuendaFluidUI::OnInfoButton2(VisualComponent* sender, const VCEventArgs&) {
    // Only a web address leaves for the browser: a layout's hint is not to start programs or open files.
    if (sender && IsWebAddress(sender->hint))
        Shell().OpenInBrowser(sender->hint);
}

// Makes the buttons act as a group: the others are released and their labels take the normal text
// colour, then ShowMethod presses the chosen one. It is also called from code with the current
// button to refresh the figures after estimates_ or growthInput_ changes.
void AnalyseQuendaFluidUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t index = kit::IndexIn(funcButtons_, sender);
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        if (static_cast<int32_t>(i) == index)
            continue;
        funcButtons_[i]->down = false;
        funcLabels_[i]->font.textColor = funcButtons_[i]->font.textColor;
        funcSLabels_[i]->font.textColor = funcButtons_[i]->font.textColor;
    }
    // A sender outside the group has by now released every button, but method_ and the shown
    // figures stay as they were.
    if (index < 0)
        return;
    ShowMethod(index);
}

// Expects a valid index into funcButtons_ and complete controls; it checks neither, as
// OnFuncButton has done so.
void AnalyseQuendaFluidUI::ShowMethod(int32_t a) {
    const size_t i = static_cast<size_t>(a);
    funcButtons_[i]->down = true;
    funcLabels_[i]->font.textColor = funcButtons_[i]->downFont.textColor;
    funcSLabels_[i]->font.textColor = funcButtons_[i]->downFont.textColor;
    // Each method's ids lie ten apart: the two titles, the third title and the description are
    // offsets 0 to 3 within its block.
    GetText(peTitleLabel_->caption, kQuendaTextMethodFirst + 10 * a);
    GetText(pegTitleLabel_->caption, kQuendaTextMethodFirst + 1 + 10 * a);
    GetText(epsTitleLabel_->caption, kQuendaTextMethodFirst + 2 + 10 * a);
    std::string description;
    GetText(description, kQuendaTextMethodFirst + 3 + 10 * a);
    funcViewer_->source = {description};
    funcViewer_->Reformat(false, 0);
    // Remembered so that later refreshes press the same button again.
    method_ = a;
    // The captions are a snapshot of estimates_ and growthInput_. Whoever changes either must come
    // through here again for the change to show.
    const QuendaMethodTexts texts = QuendaMethodDisplay(estimates_, a, growthInput_);
    funcNumLabel_->caption = texts.growth;
    peLabel_->caption = texts.pe;
    pegLabel_->caption = texts.peg;
    epsLabel_->caption = texts.eps;
    // The loop runs over the labels, so the ladder must hold at least as many texts as pegLabels_
    // has entries.
    for (size_t k = 0; k < pegLabels_.size(); ++k)
        pegLabels_[k]->caption = texts.ladder[k];
}

void AnalyseQuendaFluidUI::OnEarningEditChanged(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Only the ladder follows the input; an unreadable text counts as 0.
    float value = 0.0f;
    if (!earningEdit_->text.empty())
        ParseFloat(earningEdit_->text, value);
    // Text can parse to an infinity or a NaN; such a value becomes 0 before it reaches the ladder.
    growthInput_ = std::isfinite(value) ? value : 0.0;
    // Presses the current method again to redraw its texts, leaving estimates_ alone. The clamp
    // keeps the index valid whatever method_ holds: -1 would give button 0.
    OnFuncButton(funcButtons_[static_cast<size_t>(std::clamp(method_, 0, 3))], {});
}

// ---------------------------------------------------------------------------------------------------------
// Builders over the data centre's lists

void AnalyseQuendaFluidUI::ClearCharts() {
    // The viewers go back to their own documents before the items' go.
    if (lViewer_)
        lViewer_->SetDocument(nullptr, true);
    if (rViewer_)
        rViewer_->SetDocument(nullptr, true);
    charts_.clear();
}

// Joins the daily bars with the quarters, the yearly par records and the monthly revenue into
// barRows_. ComputeAverages then carries on to the charts and the texts, so one call refreshes the
// whole view.
void AnalyseQuendaFluidUI::BuildBarRows() {
    barRows_.clear();
    // Cleared ahead of the early returns, so a stock without quarters does not keep the previous
    // charts.
    ClearCharts();
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    // This must come back empty when there is no data centre, because the lists below are read
    // through center without another test.
    const std::vector<FluidRow> quarters = HeldQuarterRows(center, center ? &center->basicDataList : nullptr);
    if (quarters.empty())
        return;
    std::vector<QuendaParYear> pars;
    // The list is read until At gives null, which marks its end; the month loop below works the
    // same way.
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::BasicData> record = center->basicDataList.At(i);
        if (!record)
            break;
        pars.push_back({record->text1, record->figure2});
    }
    std::vector<QuendaMonth> months;
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::MonthlyRevenue> record = center->monthlyRevenueList.At(i);
        if (!record)
            break;
        months.push_back({record->date, record->figure1.value});
    }
    barRows_ = BuildQuendaBarRows(ReadFluidBars(center->candleChartList1), quarters, pars, months);
    if (!barRows_.empty())
        ComputeAverages(window_);
}

// The fund's counterpart of BuildBarRows, joining the daily bars with the net profile records. If
// either list is not held for this stock it returns with barRows_ untouched.
void AnalyseQuendaFluidUI::BuildEtfBarRows() {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || charts::HeldFor(center->candleChartList1, stockNo) == 0 ||
        charts::HeldFor(center->netProfileList, stockNo) == 0)
        return;
    std::map<std::string, QuendaProfile> profiles;
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::NetProfileData> record = center->netProfileList.At(i);
        if (!record)
            break;
        // emplace keeps the first record for a key, so a later record with the same text1 is
        // ignored.
        profiles.emplace(record->text1, QuendaProfile{record->figure1, record->figure2, record->figure3});
    }
    barRows_ = BuildQuendaEtfBarRows(ReadFluidBars(center->candleChartList1), profiles);
    if (!barRows_.empty())
        ComputeAverages(window_);
}

// The order matters: the averages are written into barRows_, the chart rows are built from those,
// and the texts describe the finished charts.
void AnalyseQuendaFluidUI::ComputeAverages(int32_t w) {
    ComputeFluidAverages(barRows_, w);
    BuildCharts();
    UpdateTexts();
}

// Rebuilds the three chart items from barRows_ for the pressed date button. Besides the items it
// resets the scroll range, the bar step and the cross-hair, which all depend on the new rows.
void AnalyseQuendaFluidUI::BuildCharts() {
    ClearCharts();
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    if (!center || barRows_.empty())
        return;
    const std::vector<FluidBar> bars = ReadFluidBars(center->candleChartList1);
    if (bars.empty())
        return;
    const float lastClose = bars.back().close;
    // The range is counted back from the last bar's date, not from today's.
    const int32_t range = FluidDownIndex(dateButtons_);
    QuendaCharts rows =
        BuildQuendaChartRows(barRows_, FluidCutOff(reportdata::KeyNumber(bars.back().date, 8), range));
    // The per rows speak for all three charts: without them no item is built and charts_ stays
    // empty, which the other methods test for.
    if (rows.per.empty()) {
        GetText(noDataLabel_->caption, texts::kNoData);
        return;
    }
    // Height of one chart's slot, from the list's top to the bottom of the date axis. With the
    // list at 40, the panel at 60 and 200 high, and an axis of 20, m is 240 and the charts start
    // at 0, 240 and 480.
    const int32_t m = fluidPanel_->top + fluidPanel_->height + xPanel_->height - fluidListPanel_->top;
    std::vector<FluidRow>* vectors[3] = {&rows.per, &rows.pbr, &rows.psr};
    for (int32_t k = 0; k < 3; ++k) {
        auto item = std::make_unique<ChartItem>();
        item->y = k * m;
        item->height = m;
        // The zone has to be worked out before the rows are moved into the item below, which
        // leaves the source vector without them.
        item->zone = QuendaZone(*vectors[k], lastClose);
        GetText(item->title, kQuendaTitleTexts[k]);
        item->rows = std::move(*vectors[k]);
        item->axis = ScaleFluidAxis(item->rows, fluidPanel_->height);
        charts_.push_back(std::move(item));
    }
    // Only what does not fit is scrolled: three slots of 240 in a list 500 high give a maximum of
    // 220, and a list taller than the charts gives 0.
    scrollBar_->max = std::max(0, 3 * m - fluidListPanel_->height);
    scrollBar_->position = 0;
    // There is at least one row here, because an empty per has already returned. A width of 800
    // over 200 rows gives a step of 4.
    xStep_ = static_cast<float>(fluidPanel_->width) / static_cast<float>(charts_[0]->rows.size());
    crossShown_ = false;
    // A selection survives a rebuild as long as its index still exists; a shorter range drops it.
    if (selectedIndex_ >= static_cast<int32_t>(charts_[0]->rows.size()))
        selectedIndex_ = -1;
}

// Gathers the inputs for ComputeQuendaEstimates and shows the result. A fund's chain does not ask
// for the statement lists tested here, so unless they are already held for it the estimates stay
// as they are.
void AnalyseQuendaFluidUI::ComputeEstimates() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || !ControlsComplete() || charts::HeldFor(center->performanceList, stockNo) == 0 ||
        charts::HeldFor(center->seasonDividendList, stockNo) == 0 ||
        charts::HeldFor(center->monthlyRevenueList, stockNo) == 0 ||
        charts::HeldFor(center->basicDataList, stockNo) == 0)
        return;
    QuendaEstimateInputs in;
    if (const RefPtr<datacenter::BasicData> basic = center->basicDataList.At(0))
        in.par = basic->figure2;
    const RefPtr<datacenter::PerformanceData> p0 = center->performanceList.At(0);
    if (!p0)
        return;
    in.key0 = reportdata::KeyNumber(p0->date);
    in.capital0 = p0->Figure(33).value;
    // Adds figure 22 of the first four performance records; a missing record adds nothing, so 2.0,
    // 1.5 and 0.5 without a fourth make 4.0.
    float growth = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        if (const RefPtr<datacenter::PerformanceData> p = center->performanceList.At(i))
            growth += static_cast<float>(p->Figure(22).value);
    }
    in.growthInput = std::isfinite(growth) ? growth : 0.0f;
    // Optional, unlike the lists tested above: without a record hasSum is not set and the estimate
    // goes on.
    if (const RefPtr<datacenter::PerformanceSumData> sum = center->performanceSumList.At(0)) {
        in.hasSum = true;
        in.c4 = sum->Figure(4);
        in.c5 = sum->Figure(5);
        in.c6 = sum->Figure(6);
        in.c12 = sum->Figure(12);
        in.c14 = sum->Figure(14);
    }
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::MonthlyRevenue> month = center->monthlyRevenueList.At(i);
        if (!month)
            break;
        const int32_t key = reportdata::KeyNumber(month->date);
        if (i == 0)
            in.month0 = key;
        in.revenue.emplace(key, month->figure1.value);
    }
    const std::vector<FluidBar> bars = ReadFluidBars(center->candleChartList1);
    in.price = bars.empty() ? 0.0f : bars.back().close;
    RefPtr<datacenter::SeasonDividendData> dividend = center->seasonDividendList.At(0);
    // A first record whose fourth text is empty is passed over for the second. If there is no
    // second, the estimate runs without a dividend.
    if (dividend && dividend->text2[3].empty())
        dividend = center->seasonDividendList.At(1);
    if (dividend) {
        in.hasDividend = true;
        for (float cash : dividend->figure2)
            in.cash += cash;
        // Looks for the performance record keyed by the dividend's text1 followed by 04, so a
        // text1 of 2020 finds 202004.
        if (const RefPtr<datacenter::PerformanceData> fourth =
                center->performanceList.Find(dividend->text1 + "04")) {
            in.hasFourth = true;
            in.fourthC9 = fourth->Figure(9).value;
        }
    }
    estimates_ = ComputeQuendaEstimates(in);
    // The computed growth replaces whatever was typed, and the edit is given the same value below
    // so that the two agree.
    growthInput_ = in.growthInput;
    // Written straight into the edit: the text-changed handler would only do the same again.
    std::string text;
    earningEdit_->text = GetText(text, kQuendaEditNumberText, static_cast<double>(in.growthInput));
    OnFuncButton(funcButtons_[static_cast<size_t>(std::clamp(method_, 0, 3))], {});
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseQuendaFluidUI::KeepChainSets() {
    // The stock number is fetched through a function rather than copied, so the sets can follow a
    // change of stock. Each step's answer comes back to OnStepAnswered with the step's index.
    KeepFigureChain(
        keeps_, *this, kQuendaChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

// Sets the shown estimates to zero and redraws them, so the previous stock's figures do not stand
// while the new lists are on their way.
void AnalyseQuendaFluidUI::ResetChain() {
    // The base EPS and the growth input stay until the next estimate.
    estimates_.pe.fill(0.0f);
    estimates_.peg.fill(0.0f);
    estimates_.eps.fill(0.0f);
    estimates_.growth.fill(0.0f);
    PressKeptButtons();
    OnFuncButton(funcButtons_[static_cast<size_t>(std::clamp(method_, 0, 3))], {});
}

// Walks the chain from the given step, passing over steps already answered for this stock. At the
// first one that is not, it asks and returns; OnStepAnswered takes up the walk from there, so each
// request waits for the one before it.
void AnalyseQuendaFluidUI::RunChain(int32_t step) {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center)
        return;
    while (step < kStepCount) {
        const FigureChainStep& link = kQuendaChain[step];
        if (!link.PassedFor(*center, stockNo)) {
            KeptSets::AskNow(stepSets_[static_cast<size_t>(step)]);
            return;
        }
        // Both branches end here, before the step is advanced: a stock's at the basic data, a
        // fund's at the net profile. Without this return, a stock would run on from its last step
        // into the fund's.
        if (step == kStepBasic || step == kStepProfile) {
            FinishChain(step);
            return;
        }
        // A fund's bars lead to its net profile; a stock's to its statements.
        step = step == kStepBars ? (IsEtf() ? kStepProfile : kStepDividends) : step + 1;
    }
}

// The last step tells which kind of chain ran, and so which builder fits the lists that were
// fetched.
void AnalyseQuendaFluidUI::FinishChain(int32_t step) {
    if (step == kStepProfile)
        BuildEtfBarRows();
    else
        BuildBarRows();
    ComputeEstimates();
}

// Drops answers that arrive while the panel is hidden, that are filed for another stock, or that
// come while a restart is due, since the restart walks the chain from its beginning anyway.
void AnalyseQuendaFluidUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    if (!IsVisible() || !ControlsComplete() || chainStart_ || resetPending_ || !center ||
        kQuendaChain[step].FiledForOther(*center, StockNo()))
        return;
    if (step == kStepBasic || step == kStepProfile) {
        FinishChain(step);
        return;
    }
    // Goes on from the following step without testing the answered one again, so an answer that
    // brought no usable data is not asked for over and over.
    RunChain(step == kStepBars ? (IsEtf() ? kStepProfile : kStepDividends) : step + 1);
}

void AnalyseQuendaFluidUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // The restart waits for this tick, so several changes in a row lead to one restart. The
    // figures are reset before chainStart_ is set, and RunPending comes last so that it sees the
    // flag in the same tick.
    if (resetPending_) {
        resetPending_ = false;
        ResetChain();
        chainStart_ = true;
    }
    RunPending();
}

// Only marks the restart; the current charts remain until the new chain finishes and rebuilds
// them.
void AnalyseQuendaFluidUI::ResetForDay() {
    resetPending_ = true;
    crossShown_ = false;
}

// ---------------------------------------------------------------------------------------------------------
// Cross-hair

void AnalyseQuendaFluidUI::OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || charts_.empty())
        return;
    // The double click is a switch: with the cross-hair shown it hides it and goes back to the
    // last bar, otherwise it places it under the pointer.
    if (crossShown_) {
        crossShown_ = false;
        selectedIndex_ = static_cast<int32_t>(charts_[0]->rows.size()) - 1;
        UpdateTexts();
        return;
    }
    // Turns the sender's coordinates into the chart panel's: x 50 in a list at left 10, with the
    // panel at left 40, becomes 20.
    pointerX_ = args.x + sender->left - fluidPanel_->left;
    pointerY_ = args.y + sender->top - fluidPanel_->top;
    SelectBarAt();
}

void AnalyseQuendaFluidUI::OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args) {
    if (!crossShown_ || !ControlsComplete())
        return;
    pointerX_ = args.x + sender->left - fluidPanel_->left;
    pointerY_ = args.y + sender->top - fluidPanel_->top;
    SelectBarAt();
}

// Turns the pointer position into a selected bar, for both the double click and the mouse move. It
// reads pointerX_, so that must be set first.
void AnalyseQuendaFluidUI::SelectBarAt() {
    if (charts_.empty() || charts_[0]->rows.empty())
        return;
    const int32_t count = static_cast<int32_t>(charts_[0]->rows.size());
    const float width = static_cast<float>(fluidPanel_->width);
    const float x = static_cast<float>(pointerX_);
    int32_t found = FluidBarAt(count, 0.0f, xStep_, width, x);
    // A pointer left of the chart holds the first bar here.
    if (found < 0 && x < 0.0f)
        found = 0;
    // Any other miss leaves the previous selection and cross-hair in place.
    if (found < 0)
        return;
    selectedIndex_ = found;
    // The line snaps to the middle of the bar, not to the pointer: bar 3 with a step of 4 puts it
    // at 14.
    crossX_ = (static_cast<float>(found) + 0.5f) * xStep_;
    // The index was found on the first chart's rows, so each chart checks it against its own count
    // before reading its price.
    for (const std::unique_ptr<ChartItem>& item : charts_) {
        if (static_cast<size_t>(found) < item->rows.size())
            item->crossPrice = item->rows[static_cast<size_t>(found)].price;
    }
    xLabel_->caption = charts_[0]->rows[static_cast<size_t>(found)].key;
    // The texts are only marked as out of date here, so a run of mouse moves does not lay them out
    // each time.
    textsDirty_ = true;
    crossShown_ = true;
}
