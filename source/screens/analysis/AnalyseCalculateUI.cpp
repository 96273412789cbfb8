// The savings calculator's construction, binding, layout, inputs, request chain, messages, the run that fills
// the outputs, and the painters of the result panels and the two tables.
#include "screens/analysis/AnalyseCalculateUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/analysis/FigureChain.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/ShellServices.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kCalculateDividendRows = 99;
constexpr int32_t kTextNoAmount = 1074;
constexpr int32_t kTextYearCount = 10;
// The wait before each request, counted down in Update. A stock change during the wait starts it
// over, so stepping quickly through stocks asks only for the one that stays.
constexpr float kCalculateStepDelay = 0.1f;
constexpr float kCalculateGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};

// Right-aligned and vertically centred, coloured, with the pen at the cell's right edge less the padding.
void CalculateRightCell(VCListBox& list, const int32_t rect[4], const VCColor& colour) {
    VCCanvas& canvas = list.canvas;
    canvas.font = list.font;
    canvas.font.horizontalAlignment = kAlignRight;
    canvas.font.verticalAlignment = kAlignMiddle;
    canvas.font.textColor = colour;
    canvas.MoveTo(rect[2] - list.textPadding, rect[1] + list.itemHeight / 2);
}

// In the order of AnalyseCalculateUI::ChainStep: the plan needs years of bars, then the dividends paid.
const FigureChainStep kCalculateChain[] = {
    ShowingErrors(kDailyBarsStep),
    {"season dividends", GameCenter::kMsgSeasonDividend, 0, true,
     [](const GameCenter& c) -> const GuardedListBase& { return c.seasonDividendList; },
     [](GameCenter& c, const std::string& s, const std::string& t) {
         return c.RequestSeasonDividend10011a(s, kCalculateDividendRows, false, t);
     }},
};
// Checks only the number of steps. The order has to be kept by hand, because ChainStep values
// index both this table and stepSets_.
static_assert(std::size(kCalculateChain) == AnalyseCalculateUI::kStepCount);

// The order is that of AnalyseCalculateUI::ResultPanel. RunCalculation writes to the panels by
// those enumerators, so a name moved here without its enumerator would put a figure in the wrong
// panel.
const char* const kResultPanelNames[AnalyseCalculateUI::kResultPanelCount] = {
    "TotalIndecPanel",  "TotalCashDividPanel", "TotalPayPanel",  "TotalInputPanel",
    "MarketValuePanel", "TotalPayRatePanel",   "CashYieldPanel", "RetryRatePanel",
};

}  // namespace

void RegisterAnalyseCalculateUI() {
    RegisterAnalysisPanel<AnalyseCalculateUI>("AnalyseCalculateUI");
}

AnalyseCalculateUI::AnalyseCalculateUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseCalculateUI::~AnalyseCalculateUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseCalculateUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseCalculateUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    infoButtons_[0] = kit::Bind(this, "InfoButton", &Self::OnInfoButton);
    infoButtons_[1] = kit::Bind(this, "InfoButton2", &Self::OnAddressButton);
    infoButtons_[2] = kit::Bind(this, "InfoButton3", &Self::OnInfoButton);
    dayButton_ = kit::Bind<VCButton>(this, "DayButton", &Self::OnDayButton);
    dayListBox_ = Hidden(kit::Bind<VCListBox>(this, "DayListBox", &Self::OnDayListPress, kHandlerMouseDown));
    moneyEdit_ = kit::Bind<VCEdit>(this, "MoneyEdit");
    yearButton_ = kit::Bind<VCButton>(this, "YearButton", &Self::OnYearButton);
    yearListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "YearListBox", &Self::OnYearListPress, kHandlerMouseDown));
    calcButton_ = kit::Bind(this, "CalcButton", &Self::OnCalcButton);
    // One painter serves all eight panels. It tells them apart only by the sender, whose Hint
    // holds the text RunCalculation last put there.
    for (size_t i = 0; i < resultPanels_.size(); ++i)
        resultPanels_[i] = kit::Bind(this, kResultPanelNames[i], &Self::DrawResultPanel, kHandlerPaint);
    payRateTitleLabel_ = kit::Bind<VCLabel>(this, "PayRateTitleLabel");
    // These two labels are never shown in their own place. DrawResultPanel fills, moves and draws
    // them once for each panel, so they stay hidden to keep them from appearing as controls
    // themselves.
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    unitLabel_ = Hidden(kit::Bind<VCLabel>(this, "UnitLabel"));
    kit::BindFamily(this, resultLabels_, "ResultLabel");
    retryListBox_ = kit::Bind<VCListBox>(this, "RetryListBox", &Self::PaintRetryItem, kHandlerItemDraw);
    excelListBox_ = kit::Bind<VCListBox>(this, "ExcelListBox", &Self::PaintExcelItem, kHandlerItemDraw);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    // The scroll bar is the one control used here that is absent from the required list below,
    // hence the null check.
    if (scrollBar_)
        GetScrollCtrl()->SetTarget(scrollBar_, false);
    Hidden(scrollBar_);
    outlineViewer_ = kit::Bind<VCHTMLViewer>(this, "OutlineViewer");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (excelListBox_)
        AddWheelTarget(excelListBox_, excelListBox_->verticalBar);

    // Every routine below uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"DayButton", dayButton_},
        {"DayListBox", dayListBox_},
        {"MoneyEdit", moneyEdit_},
        {"YearButton", yearButton_},
        {"YearListBox", yearListBox_},
        {"CalcButton", calcButton_},
        {"PayRateTitleLabel", payRateTitleLabel_},
        {"NumLabel", numLabel_},
        {"UnitLabel", unitLabel_},
        {"RetryListBox", retryListBox_},
        {"ExcelListBox", excelListBox_},
        {"OutlineViewer", outlineViewer_},
    };
    // The panels are added under the same names they were bound by, since DrawResultPanel and
    // RunCalculation use them all without a null check.
    for (size_t i = 0; i < resultPanels_.size(); ++i)
        required.emplace_back(kResultPanelNames[i], resultPanels_[i]);
    kit::RequireAll(required, "ResultLabel", resultLabels_);
    // The request chain is set up only once every required control is there, so its callbacks have
    // outputs to fill.
    if (RequireControls(required))
        KeepSets();
}

void AnalyseCalculateUI::KeepSets() {
    // The stock number is handed over as a callable rather than a value, so the chain can read the
    // stock of the moment and not the one shown when the panel was created. stepSets_ receives the
    // ids that AskCandles and AskDividends later pass to AskNow.
    KeepFigureChain(
        keeps_, *this, kCalculateChain, stepSets_, [this] { return StockNo(); },
        [this](int32_t step) { OnStepAnswered(step); });
}

void AnalyseCalculateUI::OnStepAnswered(int32_t step) {
    GameCenter* center = GameCenter::Instance();
    // A reply for a stock no longer shown goes no further.
    if (!IsVisible() || !ControlsComplete() || !center ||
        kCalculateChain[step].FiledForOther(*center, StockNo()))
        return;
    // Bars lead to the dividend request after a short wait, and dividends lead straight to the
    // run. The else branch stands for the dividends only because the chain has two steps; a third
    // step would need a branch of its own.
    if (step == kStepBars)
        dividendDelay_ = kCalculateStepDelay;
    else
        RunCalculation();
}

void AnalyseCalculateUI::OnClose() {
    // The sets are let go before the base class closes, so that no reply is handled by a panel
    // already closing.
    keeps_.ReleaseAll();
    CustomUI::OnClose();
}


void AnalyseCalculateUI::OnResize(int32_t width, int32_t height) {
    // The order matters: scaling first, then the background's final rectangle, then the list that
    // is stretched to the background's bottom edge, and last the columns and the panel's own size,
    // which read those results.
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    // The purchases table takes what is left below its top. With the background at 0 and 600 high,
    // a table at 350 gets 250; if the background is only 300 high it gets 0 rather than -50.
    excelListBox_->height = std::max(0, bgPanel_->top + bgPanel_->height - excelListBox_->top);
    // The columns keep to the tables' scaled widths, the purchases' beside their scroll bar.
    kit::FitTableColumns(*excelListBox_, {0.25f, 0.25f, 0.25f, 0.25f});
    kit::FitTableColumns(*retryListBox_, {0.5f, 0.5f});
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain and messages

void AnalyseCalculateUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // Showing the panel always starts the chain over, which is why stock changes and day resets
    // can be ignored while it is hidden. Countdowns left from the last showing are cleared, and
    // Update sets a new one.
    restartPending_ = true;
    candleDelay_ = dividendDelay_ = 0.0f;
}

void AnalyseCalculateUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (IsVisible() && ControlsComplete() && change == SelectedStock::Change::kStock)
        restartPending_ = true;
}

void AnalyseCalculateUI::Update(float dt) {
    CustomUI::Update(dt);
    // With no stock number yet, this returns before restartPending_ is read, so the restart stays
    // pending until a stock is there.
    if (!ControlsComplete() || StockNo().empty())
        return;
    if (restartPending_) {
        restartPending_ = false;
        // A dividend countdown still running belongs to the previous start. Dropping it keeps the
        // dividends from being asked for ahead of the bars.
        dividendDelay_ = 0.0f;
        candleDelay_ = kCalculateStepDelay;
    }
    // A delay of zero means idle, so only a positive one is counted down. The bars come before the
    // dividends because AskCandles may set a tiny dividend delay that has to run out further down
    // in this same call.
    if (candleDelay_ > 0.0f && kit::RunsOut(candleDelay_, dt))
        AskCandles();
    if (dividendDelay_ > 0.0f && kit::RunsOut(dividendDelay_, dt))
        AskDividends();
}

void AnalyseCalculateUI::AskCandles() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // A daily list kept for another screen may be too short for the plan's years.
    if (kCalculateChain[kStepBars].PassedFor(*center, StockNo()))
        dividendDelay_ = std::max(dividendDelay_, 1e-6f);  // runs out in this same update
    else
        KeptSets::AskNow(stepSets_[kStepBars]);
}

void AnalyseCalculateUI::AskDividends() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // Dividends already held for this stock go straight to the run, as there will be no reply to
    // start it.
    if (kCalculateChain[kStepDividends].PassedFor(*center, StockNo()))
        RunCalculation();
    else
        KeptSets::AskNow(stepSets_[kStepDividends]);
}

void AnalyseCalculateUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // Only a flag is set here. The next Update starts the chain, so several causes of a restart
    // arriving together lead to a single start.
    if (message.id == kMsgDayReset)
        restartPending_ = true;
    // The kept sets hear their own replies, renew the token on a 401 and show other failures.
    kit::PassOnMessage(*this, message, handled, IsFigureChainReply(kCalculateChain, message.id));
}

// ---------------------------------------------------------------------------------------------------------
// Inputs

void AnalyseCalculateUI::OnInfoButton(VisualComponent* sender, const VCEventArgs&) {
    OpenTextIdNotice(sender);
}

void AnalyseCalculateUI::OnAddressButton(VisualComponent* sender, const VCEventArgs&) {
    // Its Hint is an address: only a web one goes to the browser.
    if (sender && IsWebAddress(sender->hint))
        Shell().OpenInBrowser(sender->hint);
}

void AnalyseCalculateUI::OnDayButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // At most one of the two drop-down lists is open: opening either closes the other, and a
    // second press on the same button closes its own.
    yearListBox_->Hide();
    kit::Show(dayListBox_, !dayListBox_->visible);
}

void AnalyseCalculateUI::OnYearButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    dayListBox_->Hide();
    kit::Show(yearListBox_, !yearListBox_->visible);
}

void AnalyseCalculateUI::OnDayListPress(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete() || dayListBox_->columnWidths.empty())
        return;
    const int32_t column = dayListBox_->columnWidths.front();
    // A press below the last row selects none, and a column of no width has no cell: no item either way.
    if (dayListBox_->rowIndex < 0 || column <= 0 || args.x < 0)
        return;
    // The items fill the grid row by row, five to a row. With columns 40 wide, a press at x = 95
    // in row 2 gives 2 * 5 + 95 / 40 = 12, the thirteenth item. The product is taken in 64 bits so
    // that it cannot overflow.
    const int64_t index = int64_t{dayListBox_->rowIndex} * kDayColumns + args.x / column;
    // The last row may be only partly filled, and a press on one of its blank cells changes
    // nothing.
    if (index >= static_cast<int64_t>(dayListBox_->items.size()))
        return;
    // The caption is the only place the chosen day is kept. RunCalculation reads the number back
    // from it, so the item's text has to begin with the digits.
    dayButton_->caption = dayListBox_->ItemText(static_cast<size_t>(index));
    dayListBox_->Hide();
    yearListBox_->Hide();
}

void AnalyseCalculateUI::OnYearListPress(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t row = yearListBox_->rowIndex;
    if (row < 0 || static_cast<size_t>(row) >= yearListBox_->items.size())
        return;
    yearButton_->caption = yearListBox_->ItemText(static_cast<size_t>(row));
    yearListBox_->Hide();
    dayListBox_->Hide();
}

void AnalyseCalculateUI::OnCalcButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    if (moneyEdit_->text.empty()) {
        kit::ShowTextError(this, kTextNoAmount);
        return;
    }
    RunCalculation();
}

// ---------------------------------------------------------------------------------------------------------
// The run

void AnalyseCalculateUI::RunCalculation() {
    if (!ControlsComplete())
        return;
    PlanInputs inputs;
    // Text that does not begin with a number gives 0, which the check below turns away along with
    // negative, infinite and NaN amounts.
    inputs.money = std::strtod(moneyEdit_->text.c_str(), nullptr);
    // No amount, none above zero, or one whose sums would not stay exact: the member is asked again.
    if (moneyEdit_->text.empty() || !std::isfinite(inputs.money) || inputs.money <= 0.0 ||
        inputs.money > kPlanMaxMoney) {
        kit::ShowTextError(this, kTextNoAmount);
        return;
    }
    // atoi stops at the first character that is not a digit, so a unit word after the number does
    // no harm. A caption without a leading number gives 0, which is raised to 1, and 35 would be
    // cut to 31.
    inputs.day = std::clamp(std::atoi(dayButton_->caption.c_str()), 1, 31);
    // The upper limit matches the horizon arrays of PlanFigures, which have one entry per year
    // count.
    inputs.years = std::clamp(std::atoi(yearButton_->caption.c_str()), 1, PlanFigures::kMaxYears);

    std::string title;
    // The fixed part of the title stays in the label's Hint and the caption is built anew from it,
    // so repeated runs do not pile up year counts.
    payRateTitleLabel_->caption = GetText(title, kTextYearCount, inputs.years) + payRateTitleLabel_->hint;

    GameCenter* center = GameCenter::Instance();
    std::vector<DividendEntry> dividends;
    std::vector<PlanBar> bars;
    const std::string stockNo = StockNo();
    // A late reply for the stock shown before refiled the daily bars: the chain asks for this stock's again.
    if (center && charts::FiledForOther(center->candleChartList1, stockNo)) {
        restartPending_ = true;
        return;
    }
    if (center) {
        std::string today;
        GetTodayText(today);
        // Each list is read only if it holds rows for this stock. Without dividends the plan is
        // still computed, with an empty dividend list.
        if (charts::HeldFor(center->seasonDividendList, stockNo) > 0)
            dividends = CollectDividendEntries(center->seasonDividendList, std::atoi(today.c_str()));
        if (charts::HeldFor(center->candleChartList1, stockNo) > 0)
            bars = CollectPlanBars(center->candleChartList1);
    }
    // The bars are oldest first, so the last one is the newest. A close that is not finite is not
    // taken, because it would spread into the gains worked out from it.
    if (!bars.empty() && std::isfinite(bars.back().close))
        latestClose_ = bars.back().close;
    figures_ = ComputeSavingsPlan(bars, dividends, inputs, latestClose_);
    excelListBox_->SetItems(figures_.tableCells);
    const int32_t months = static_cast<int32_t>(figures_.months.size());

    std::string summary;
    // The Hint is the template and is never overwritten; the result goes to the viewer's source.
    // The total counts the months actually bought, not the years asked for: 20 months at 5000 show
    // 100000 even when two years were chosen.
    FormatTextArgs(summary, outlineViewer_->hint, inputs.day, PlanPeriodText(months), inputs.money,
                   static_cast<double>(months) * inputs.money);
    outlineViewer_->source = {summary};
    outlineViewer_->Reformat(false, 0);

    const PlanTexts texts = FormatPlanTexts(figures_, inputs, latestClose_);
    // The Hint is how each text reaches DrawResultPanel, which reads nothing else of the plan.
    resultPanels_[kTotalIndec]->hint = texts.capitalGain;
    resultPanels_[kTotalCashDivid]->hint = texts.cashDividends;
    resultPanels_[kTotalPay]->hint = texts.totalPay;
    resultPanels_[kTotalPayRate]->hint = texts.payRate;
    resultPanels_[kTotalInput]->hint = texts.inputPlusDividends;
    resultPanels_[kMarketValue]->hint = texts.marketValue;
    resultPanels_[kCashYield]->hint = texts.cashYield;
    resultPanels_[kRetryRate]->hint = texts.retryRate;
    resultLabels_[0]->caption = texts.grade0;
    resultLabels_[1]->caption = texts.grade1;
    retryListBox_->SetItems(texts.retryCells);
}

// ---------------------------------------------------------------------------------------------------------
// Painters

void AnalyseCalculateUI::DrawResultPanel(VisualComponent* sender, const VCEventArgs&) {
    // An empty Hint draws nothing. That is the state of the percent panels when no month was
    // bought.
    if (!ControlsComplete() || !sender || sender->hint.empty())
        return;
    const std::string& text = sender->hint;
    // The number up to two decimals; the rest (a further decimal, a unit word, a percent sign) is the unit.
    // Only ASCII digits are counted as decimals, so the cut never falls inside a multi-byte unit word.
    const size_t point = text.find('.');
    std::string number = text;
    if (point != std::string::npos) {
        // For +1234.567% the point is at 5 and the cut stops at 8, which leaves +1234.56 as the
        // number and 7% as the unit. Text without a point stays whole and has no unit.
        size_t end = point + 1;
        while (end < text.size() && end < point + 3 && static_cast<unsigned char>(text[end]) < 0x80)
            ++end;
        number = text.substr(0, end);
    }
    numLabel_->caption = number;
    unitLabel_->caption = text.substr(number.size());
    numLabel_->Update();
    unitLabel_->Update();
    if (unitLabel_->caption.empty())
        unitLabel_->width = 1;
    // The number cannot be empty here, so front() is valid: the Hint was checked above, and a cut
    // always keeps at least the point itself. A figure without a sign takes the flat colour.
    numLabel_->font.textColor = number.front() == '-'   ? palette::kFall.Vc()
                                : number.front() == '+' ? palette::kRise.Vc()
                                                        : palette::kFlat.Vc();
    numLabel_->Update();
    unitLabel_->Update();
    // The width is set again because Update has run since, and the sum below must use the final
    // value.
    if (unitLabel_->caption.empty())
        unitLabel_->width = 1;
    const int32_t total = numLabel_->width + unitLabel_->width;
    // Number and unit are centred as one piece. In a panel 200 wide, a number of 80 and a unit of
    // 20 start 50 from the left edge, with the unit at 130.
    const int32_t left = sender->left + (sender->width - total) / 2;
    const int32_t top = sender->top + (sender->height - numLabel_->height) / 2;
    numLabel_->left = left;
    numLabel_->top = top;
    numLabel_->Draw();
    unitLabel_->top = top;
    unitLabel_->left = left + numLabel_->width;
    unitLabel_->Draw();
}

void AnalyseCalculateUI::PaintExcelItem(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    // Each purchase fills four cells. Only the last two are right-aligned and coloured, both by
    // the sign of the third, so a row never shows two colours.
    if (args.key % 4 >= 2) {
        // Steps from either coloured cell to the third of its row: key 7 gives 7 / 4 * 4 + 2 = 6,
        // and key 6 gives 6 as well.
        const size_t gainCell = static_cast<size_t>(args.key / 4 * 4 + 2);
        const std::string& gain = gainCell < list->items.size() ? list->items[gainCell] : std::string();
        // Gains in this table are not expected to carry a plus sign, so whatever is neither
        // negative nor exactly 0.00 takes the rise colour.
        const VCColor colour = !gain.empty() && gain.front() == '-' ? palette::kFall.Vc()
                               : gain == "0.00"                     ? palette::kFlat.Vc()
                                                                    : palette::kRise.Vc();
        CalculateRightCell(*list, rect, colour);
    }
    list->canvas.TextOut(list->items[static_cast<size_t>(args.key)]);
    GLSetColor(kCalculateGrid);
    // The cell's rectangle is relative to the list, as the canvas wants it, but the line is drawn
    // directly and needs the list's own position added.
    const float y = static_cast<float>(list->top + rect[3]);
    GLDrawLine(static_cast<float>(list->left + rect[0]), y, static_cast<float>(list->left + rect[2]), y,
               1.0f);
}

void AnalyseCalculateUI::PaintRetryItem(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    // Each horizon has two cells, and the odd one is the figure to colour. Empty text is tested
    // first because front() must not be called on it. Here a rise needs an explicit plus sign,
    // unlike in the purchases table.
    if (args.key % 2 == 1) {
        const VCColor colour = text.empty()          ? palette::kFlat.Vc()
                               : text.front() == '-' ? palette::kFall.Vc()
                               : text.front() == '+' ? palette::kRise.Vc()
                                                     : palette::kFlat.Vc();
        CalculateRightCell(*list, rect, colour);
    }
    list->canvas.TextOut(text);
}
