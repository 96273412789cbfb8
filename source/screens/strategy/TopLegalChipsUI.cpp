// The futures chips page's spine: binding, the request chain through kept sets, the replies, and building the
// figure list, the day entries, the institutional series, their axes and the day details.
#include "screens/strategy/TopLegalChipsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// The index whose bars and net profit the day charts show: the market symbol of the text table, the series
// the market chart page reads too, so both pages share one list.
constexpr char kChipsDefaultIndexSymbol[] = "IX0001";

// The series number of each countdown slot from kForeign on (foreign, credit, self, bank).
constexpr int32_t kChipsSlotSeries[ToplegalChipsUI::kSeriesCount] = {0, 2, 3, 1};
// The countdowns as a showing arms them (seconds), by slot.
constexpr float kChipsShowDelays[ToplegalChipsUI::kCountdowns] = {0.01f, 0.0f, 0.0f, 0.5f,
                                                                  0.55f, 0.6f, 0.65f};
// Seconds between one reply and the next request of the chain: index bars, then futures chips,
// then net profit.
constexpr float kChipsChainStep = 0.1f;
// Seconds until futures chips or net profit is asked again after a failure. The index bars have no
// such retry.
constexpr float kChipsRetry = 5.0f;
// The four series wait half a second longer than the chain's retry and stay 0.05 s apart, the same
// spacing the showing delays use.
constexpr float kChipsSeriesRetry = 5.5f;
constexpr float kChipsSeriesRetryStep = 0.05f;
// Replaces the 0.01 s of a showing when the chain restarts after a new data token.
constexpr float kChipsTokenMarketDelay = 0.22f;

// Figures past these are not a ratio, a close or a PER: they are left out of the bounds.
constexpr float kChipsValueLimit = 1.0e7f;

// Read again on each send, by both the index bars and the net profit request, so the two replies
// describe the same index and can be joined by date.
std::string ChipsIndexSymbol() {
    std::string symbol;
    GetText(symbol, texts::kTaiexSymbol);
    return symbol.empty() ? std::string(kChipsDefaultIndexSymbol) : symbol;
}

// The limit itself is already unusable, and the sign does not matter: -1.0e7 is refused just as
// 1.0e7 is.
bool ChipsUsable(float value) {
    return std::isfinite(value) && std::fabs(value) < kChipsValueLimit;
}

// Takes a slot from kForeign to kBank only; a lower one would index before the table. The panel
// order differs from the series order: kCredit is series 2, kSelf is 3 and kBank is 1.
int32_t ChipsSeriesOfSlot(int32_t slot) {
    return kChipsSlotSeries[slot - ToplegalChipsUI::kForeign];
}

// The grid step of a value that may pass the int range: the axis helper's below it, the same leading-digit
// rule in 64 bits above it.
int64_t ChipsFlowStep(double value) {
    constexpr double kIntLimit = 2147483647.0;
    // The negated test also catches NaN, which fails every comparison. Infinity and NaN both
    // become the limit and then take the 64-bit path below, never the float helper.
    if (!(value < kIntLimit))
        value = std::isfinite(value) ? value : kIntLimit;
    if (value < kIntLimit)
        return GridStepForRange(static_cast<float>(value));
    const double cap = 1.0e17;  // five steps stay inside 64 bits
    const double whole = std::floor(std::min(value, cap));
    double scale = 10.0;
    // Ends with scale at the power of ten of the leading digit. For 3,500,000,000 it stops at
    // 1,000,000,000.
    while (whole / scale >= 10.0)
        scale *= 10.0;
    // The leading digit is raised by one and split in five, so five steps pass the value:
    // 3,500,000,000 gives (3 + 1) * 1,000,000,000 / 5 = 800,000,000, and five of those are
    // 4,000,000,000.
    return static_cast<int64_t>((std::floor(whole / scale) + 1.0) * scale / 5.0);
}

std::string ChipsFormat(int32_t textId, auto value) {
    std::string text;
    GetText(text, textId, value);
    return text;
}

}  // namespace

ToplegalChipsUI::ToplegalChipsUI() {
    // No set is kept before the first showing, which fills the slots through KeepRequestSets().
    sets_.fill(KeepId::kNone);
}

ToplegalChipsUI::~ToplegalChipsUI() = default;

// Returns a reference, so a series number out of range gets a static empty list that outlives the
// call rather than a temporary.
const std::vector<ChipsFlowDay>& ToplegalChipsUI::GetFlowDays(int32_t series) const {
    static const std::vector<ChipsFlowDay> kNone;
    return series >= 0 && series < kSeriesCount ? flows_[static_cast<size_t>(series)] : kNone;
}

// 0 stands both for a number out of range and for a series whose last reply had no rows.
int64_t ToplegalChipsUI::GetFlowHalfRange(int32_t series) const {
    return series >= 0 && series < kSeriesCount ? flowHalfRanges_[static_cast<size_t>(series)] : 0;
}

bool ToplegalChipsUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void ToplegalChipsUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ToplegalChipsUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    chipsListBox_ = kit::Bind<VCListBox>(this, "ChipsListBox", &Self::PaintFigureRow, kHandlerItemDraw);
    retailPanel_ = kit::Bind(this, "RetailPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    perPanel_ = kit::Bind(this, "PerPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    // Both day charts share the pointer and double-click handlers but have a paint handler each,
    // so these come on top of the one handler given when the panel was bound.
    kit::BindHandler(retailPanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(perPanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(retailPanel_, this, &Self::PaintRetailChart, kHandlerPaint);
    kit::BindHandler(perPanel_, this, &Self::PaintPerChart, kHandlerPaint);
    // The labels the painters move to each place and draw themselves.
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    rateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "RateLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    txfUpdateLabel_ = kit::Bind<VCLabel>(this, "TXFUpdateLabel");
    lastRetailLabel_ = kit::Bind<VCLabel>(this, "LastRetailLabel");
    latestPerLabel_ = kit::Bind<VCLabel>(this, "LatestPERLabel");
    retailLongLabel_ = kit::Bind<VCLabel>(this, "RetailLongLabel");
    retailShortLabel_ = kit::Bind<VCLabel>(this, "RetailShortLabel");
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    // The index here is the panel order, not the series number: flowPanels_[1] is credit, whose
    // days lie in flows_[2]. Code that pairs the two arrays has to translate.
    flowPanels_[0] = kit::Bind(this, "ForeignPanel", &Self::PaintForeignChart, kHandlerPaint);
    flowPanels_[1] = kit::Bind(this, "CreditPanel", &Self::PaintCreditChart, kHandlerPaint);
    flowPanels_[2] = kit::Bind(this, "SelfPanel", &Self::PaintSelfChart, kHandlerPaint);
    flowPanels_[3] = kit::Bind(this, "BankPanel", &Self::PaintBankChart, kHandlerPaint);
    numLabel2_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel2"));
    dateLabel2_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel2"));
    kit::BindFamily(this, nameLabels_, "NameLabel");
    kit::BindFamily(this, sepPanels_, "SepPanel");
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    kit::BindFamily(this, buPanels_, "BuPanel");
    // Taken once from the layout, because ShowDayDetails() appends it to the date each time it
    // rewrites the caption. The label may still be null here, as the required controls are only
    // checked at the end.
    if (txfUpdateLabel_)
        updateHint_ = txfUpdateLabel_->hint;

    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    // Every control the layout and the painters use unchecked.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"ChipsListBox", chipsListBox_},
        {"RetailPanel", retailPanel_},
        {"PerPanel", perPanel_},
        {"NumLabel", numLabel_},
        {"RateLabel", rateLabel_},
        {"DateLabel", dateLabel_},
        {"MarkLabel", markLabel_},
        {"TXFUpdateLabel", txfUpdateLabel_},
        {"LastRetailLabel", lastRetailLabel_},
        {"LatestPERLabel", latestPerLabel_},
        {"RetailLongLabel", retailLongLabel_},
        {"RetailShortLabel", retailShortLabel_},
        {"XPanel", xPanel_},
        {"XLabel", xLabel_},
        {"ForeignPanel", flowPanels_[0]},
        {"CreditPanel", flowPanels_[1]},
        {"SelfPanel", flowPanels_[2]},
        {"BankPanel", flowPanels_[3]},
        {"NumLabel2", numLabel2_},
        {"DateLabel2", dateLabel2_},
        {"SeperatePanel", seperatePanel_},
    };
    // The families join the same list as the single controls, so they have to be added before
    // RequireControls() reads it.
    kit::RequireAll(required, "NameLabel", nameLabels_);
    kit::RequireAll(required, "SepPanel", sepPanels_);
    kit::RequireAll(required, "BuPanel", buPanels_);
    RequireControls(required);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain

void ToplegalChipsUI::KeepRequestSets() {
    // Each showing starts from fresh sets. A countdown that runs out asks its set through Send(),
    // and the set's `changed` or `failed` callback then builds data or arms another countdown. Old
    // sets go first, so that no reply is taken twice and no slot keeps a released id.
    keeps_.ReleaseAll();
    sets_.fill(KeepId::kNone);
    const std::string name = GetClassName();
    // Each set is asked by the page's countdowns only; its failures re-arm them as each reply asks.
    auto onDemand = [&](const char* what, int32_t message) {
        KeptData data;
        data.name = name + " " + what;
        data.message = message;
        data.firstDelay = KeptSets::kOnDemand;
        data.retryDelay = KeptSets::kOnDemand;
        return data;
    };

    KeptData bars = onDemand("index bars", GameCenter::kMsgMarketChart);
    // The symbol is looked up when the request goes out, not when the set is kept, so a later send
    // uses the text table as it is then.
    bars.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestMarketChart10001a(ChipsIndexSymbol(), kDayCount, false, false, tag);
    };
    // Message 165 also answers the week and month series (p2 2 and 3); a failure carries no series.
    bars.answers = [](const KeptReply& reply) { return reply.p2 == 1 || reply.status != 0; };
    bars.changed = [this] { OnMarketChartAnswered(); };
    bars.failed = [this](int32_t status) {
        if (IsVisible())
            ShowErrorCode(status);  // the chain waits for the next showing, token or reset
    };
    sets_[kMarketChart] = keeps_.Keep(std::move(bars));

    KeptData chips = onDemand("futures chips", GameCenter::kMsgTxfChips);
    chips.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestTxfChips10012a(kDayCount, false, tag);
    };
    chips.changed = [this] { OnFuturesChipsAnswered(); };
    // Fails without an error code on the screen, unlike the bars and net profit, and asks again
    // after 5 s. The reply that would arm net profit has not come, so the chain pauses here.
    chips.failed = [this](int32_t) { countdowns_[kFuturesChips] = kChipsRetry; };
    sets_[kFuturesChips] = keeps_.Keep(std::move(chips));

    KeptData profit = onDemand("net profit", GameCenter::kMsgNetProfile);
    profit.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestNetProfile10017a(ChipsIndexSymbol(), kDayCount, false, tag);
    };
    profit.changed = [this] { OnNetProfitAnswered(); };
    // Shows the code and still retries after 5 s, while the bars and their dependants stay as
    // already built.
    profit.failed = [this](int32_t status) {
        if (IsVisible())
            ShowErrorCode(status);
        countdowns_[kNetProfit] = kChipsRetry;
    };
    sets_[kNetProfit] = keeps_.Keep(std::move(profit));

    // Two numberings meet here: countdowns_ and sets_ go by slot, while the request, the reply's
    // p2 and the built data go by series. The callbacks capture the series by value because they
    // run long after this loop has ended.
    for (int32_t slot = kForeign; slot < kCountdowns; ++slot) {
        const int32_t series = ChipsSeriesOfSlot(slot);
        KeptData rows = onDemand(kSeriesSymbols[series], GameCenter::kMsgMarketCorporate);
        rows.send = [series](GameCenter& center, const std::string& tag) {
            return center.RequestMarketCorporate10003a(kSeriesSymbols[series], kFlowDayCount, false, tag);
        };
        // A success names its series in p2; a failure carries -1.
        rows.answers = [series](const KeptReply& reply) {
            return reply.status != 0 || reply.p2 == static_cast<uint64_t>(series);
        };
        rows.changed = [this, series] { OnSeriesAnswered(series); };
        // One failure re-arms all four series, not only its own. Several failures close together
        // just set the same countdowns again rather than piling up requests.
        rows.failed = [this](int32_t) { ArmSeries(kChipsSeriesRetry); };
        sets_[static_cast<size_t>(slot)] = keeps_.Keep(std::move(rows));
    }
}

// Overwrites every slot, so a chain under way starts over: futures chips and net profit go back to
// 0 and wait for the reply before them. Only the bars' delay differs between callers.
void ToplegalChipsUI::ArmAll(float marketChartDelay) {
    for (int32_t slot = 0; slot < kCountdowns; ++slot)
        countdowns_[static_cast<size_t>(slot)] = kChipsShowDelays[slot];
    countdowns_[kMarketChart] = marketChartDelay;
}

// Staggers the four requests: a first delay of 5.5 gives 5.5, 5.55, 5.6 and 5.65 s in panel order.
void ToplegalChipsUI::ArmSeries(float first) {
    for (int32_t slot = kForeign; slot < kCountdowns; ++slot)
        countdowns_[static_cast<size_t>(slot)] =
            first + kChipsSeriesRetryStep * static_cast<float>(slot - kForeign);
}

// Needs the slot's set to be kept. Update() sends only while the page is visible, and a showing
// keeps the sets before it arms the countdowns.
void ToplegalChipsUI::Send(int32_t slot) {
    KeptSets::AskNow(sets_[static_cast<size_t>(slot)]);
}

void ToplegalChipsUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsVisible())
        return;
    // Futures chips come before net profit here, unlike in the enum, to match the chain: net
    // profit can only be placed on days that the chips reply has built.
    for (int32_t slot : {kMarketChart, kFuturesChips, kNetProfit, kForeign, kCredit, kSelf, kBank}) {
        if (kit::RunsOut(countdowns_[static_cast<size_t>(slot)], dt))
            Send(slot);
    }
}

void ToplegalChipsUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // Replies still under way match no set once released: the hidden page takes none.
        keeps_.ReleaseAll();
        sets_.fill(KeepId::kNone);
        countdowns_.fill(0.0f);
        return;
    }
    // Only the crosshair is reset. The days, series and axes of an earlier showing remain until
    // new replies replace them.
    hoverOn_ = false;
    selectedDay_ = -1;
    KeepRequestSets();
    ArmAll(kChipsShowDelays[kMarketChart]);
}

void ToplegalChipsUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page, or a message already handled, stops here and does not reach the base class
    // either.
    if (!IsVisible() || *handled)
        return;
    const int32_t status = charts::Status(message);
    // A new token restarts every request; a failed one only shows its code and leaves the running
    // countdowns alone.
    if (message.id == GameCenter::kMsgDataToken) {
        if (status == 0)
            ArmAll(kChipsTokenMarketDelay);
        else
            ShowErrorCode(status);
    } else if (message.id == kMsgDayReset) {
        ArmAll(kChipsShowDelays[kMarketChart]);
    }
    CustomUI::OnMessage(message, handled);
}

// Nothing is built yet: the bars stay in the data centre's list until BuildChipsDays() joins them
// with the chips rows.
void ToplegalChipsUI::OnMarketChartAnswered() {
    if (IsVisible())
        countdowns_[kFuturesChips] = kChipsChainStep;
}

void ToplegalChipsUI::OnFuturesChipsAnswered() {
    if (!IsVisible() || !ControlsComplete())
        return;
    // The days have to exist before net profit arrives, since BuildPerSeries() only fills entries
    // of days_. Rebuilding them also drops their PER values, which is why net profit is asked
    // again each time.
    BuildChipsDays();
    countdowns_[kNetProfit] = kChipsChainStep;
}

void ToplegalChipsUI::OnNetProfitAnswered() {
    if (IsVisible() && ControlsComplete())
        BuildPerSeries();
}

void ToplegalChipsUI::OnSeriesAnswered(int32_t series) {
    if (IsVisible() && ControlsComplete())
        BuildFlowSeries(series);
}

// ---------------------------------------------------------------------------------------------------------
// Pure builders

std::vector<std::string> ToplegalChipsUI::FigureItems(const std::vector<std::string>& layoutItems,
                                                      const std::vector<int32_t>& columns) {
    std::vector<std::string> items;
    // The layout's items alternate label and value; only the labels are kept and the old values
    // are replaced. Labels A and B with columns {120, 5} give A, 120, B, +5. The result has the
    // same alternation, so it can be passed in again on the next reply.
    for (size_t k = 0; 2 * k < layoutItems.size() && k < columns.size(); ++k) {
        std::string label = layoutItems[2 * k];
        if (!label.empty() && label.back() == '\n')
            label.pop_back();  // the line end a layout's items keep
        items.push_back(std::move(label));
        const int32_t value = columns[k];
        std::string text = ChipsFormat(texts::kCount, value);
        // The odd rows are the day's changes: a rise carries its sign.
        if (k % 2 == 1 && value > 0)
            text.insert(0, "+");
        items.push_back(std::move(text));
    }
    return items;
}

void ToplegalChipsUI::PlaceLabels(std::vector<ChipsAxisLabel>& labels, int32_t height) {
    // Spreads the labels evenly from the bottom edge up: five labels on a height of 200 get 200,
    // 150, 100, 50 and 0. A single label goes to the top, which also avoids dividing by n - 1 = 0.
    const size_t n = labels.size();
    for (size_t k = 0; k < n; ++k) {
        labels[k].y = n < 2 ? 0
                            : static_cast<int32_t>(static_cast<float>(height) *
                                                   static_cast<float>(n - 1 - k) / static_cast<float>(n - 1));
    }
}

ChipsAxis ToplegalChipsUI::RatioAxis(float minRatio, float maxRatio, int32_t height) {
    ChipsAxis axis;
    // Always one whole step past the truncated value, so the line never touches the top: 23.7
    // gives 30, and exactly 20 gives 30 too. A lowest ratio of -3.2 gives a bottom of -10, and 12
    // gives 10.
    const int64_t top = static_cast<int64_t>(std::fabs(maxRatio)) / 10 * 10 + 10;
    const int64_t bottom = minRatio >= 0.0f ? static_cast<int64_t>(minRatio) / 10 * 10
                                            : -(static_cast<int64_t>(std::fabs(minRatio)) / 10 * 10 + 10);
    axis.top = top;
    // Keeps at least one interval even if the bounds arrive swapped: a minimum of 45 with a
    // maximum of 12 gives 40 and 20, and the bottom drops to 10.
    axis.bottom = std::min(bottom, top - 10);
    for (int64_t value = axis.bottom; value <= axis.top; value += 10) {
        std::string text;
        FormatTextArgs(text, "%d%%", value);
        axis.labels.push_back({std::move(text), 0});
    }
    PlaceLabels(axis.labels, height);
    return axis;
}

ChipsAxis ToplegalChipsUI::CloseAxis(float minClose, float maxClose, int32_t intervals, int32_t height) {
    ChipsAxis axis;
    // An axis without labels reports 0 intervals, which would divide by zero below.
    intervals = std::max(1, intervals);
    // Equal closes (or one day) give a step of 0: the axis keeps one whole step, so it never has no range.
    const int64_t step = std::max<int64_t>(1, int64_t{GridStepForRange(maxClose - minClose)} * 5 / intervals);
    const int64_t span = intervals * step;
    // The middle is cut to tens and raised by 10. Closes from 17000 to 17900 with four intervals
    // and a grid step of 200 give a step of 250, a span of 1000 and a centre of 17460, so the axis
    // runs from 16960 to 17960.
    const int64_t centre = static_cast<int64_t>(minClose + 0.5f * (maxClose - minClose)) / 10 * 10 + 10;
    axis.bottom = centre - span / 2;
    axis.top = axis.bottom + span;
    for (int32_t k = 0; k <= intervals; ++k) {
        std::string text;
        FormatTextArgs(text, "%d", axis.bottom + k * step);
        axis.labels.push_back({std::move(text), 0});
    }
    PlaceLabels(axis.labels, height);
    return axis;
}

ChipsAxis ToplegalChipsUI::PerAxis(float minPer, float maxPer, int32_t height) {
    ChipsAxis axis;
    // Equal PERs may give a step of 0, which would divide by zero below and keep the label loop
    // from advancing.
    const int64_t a = std::max(1, GridStepForRange(maxPer - minPer));
    const int64_t low = static_cast<int64_t>(minPer);
    axis.top = (static_cast<int64_t>(std::fabs(maxPer)) / a + 1) * a;
    // Both bounds are multiples of the step, so the labels end exactly on the top. With a step of
    // 2, PERs from 11.3 to 18.9 give 10 to 20, and a lowest PER of -3.5 gives -4.
    axis.bottom = minPer >= 0.0f ? low - low % a : -((static_cast<int64_t>(std::fabs(minPer)) / a + 1) * a);
    for (int64_t value = axis.bottom; value <= axis.top; value += a) {
        std::string text;
        FormatTextArgs(text, "%d", value);
        axis.labels.push_back({std::move(text), 0});
    }
    PlaceLabels(axis.labels, height);
    return axis;
}

int64_t ToplegalChipsUI::FlowHalfRange(double largest, double smallest) {
    // Absolute values let one half range serve both sides of zero, even when all days share a
    // sign. The larger step wins: 3,500,000,000 against a smaller fall gives 5 * 800,000,000 =
    // 4,000,000,000.
    return 5 * std::max(ChipsFlowStep(std::fabs(largest)), ChipsFlowStep(std::fabs(smallest)));
}

void ToplegalChipsUI::MarkMonths(std::vector<ChipsDay>& days) {
    // Expects the days oldest first, as each is compared with the one before it.
    int32_t previousMonth = 0;
    bool first = true;
    for (ChipsDay& day : days) {
        day.monthLabel.clear();
        const int32_t month = charts::IntAt(day.key, 4, 2);
        // From 20240131 to 20240201 the second day gets "0201". The first day has no predecessor
        // and stays unmarked, and a key shorter than eight characters has no full "mmdd" to show.
        if (!first && previousMonth > 0 && month != previousMonth && day.key.size() >= 8)
            day.monthLabel = day.key.substr(4, 4);
        previousMonth = month;
        first = false;
    }
}

ToplegalChipsUI::Band ToplegalChipsUI::PerBand(float per) {
    // Both limits belong to the middle band: exactly 13 and exactly 17 are neither low nor high.
    return per > kPerHigh ? kBandHigh : per < kPerLow ? kBandLow : kBandMiddle;
}

std::vector<ChipsPerSegment> ToplegalChipsUI::PerSegments(float x0, float y0, float per0, float x1, float y1,
                                                          float per1, float y13, float y17) {
    // The crossing's x on the segment; a flat segment (a chart of no height) splits at its start.
    const auto crossing = [&](float y) { return y1 == y0 ? x0 : x0 + (x1 - x0) * (y - y0) / (y1 - y0); };
    // The two parts share the crossing point, so the line has no gap where its colour changes.
    const auto split = [&](float y, Band first, Band second) {
        const float x = crossing(y);
        return std::vector<ChipsPerSegment>{{x0, y0, x, y, first}, {x, y, x1, y1, second}};
    };
    // A negative product means the ends lie strictly on opposite sides of 13. An end exactly on 13
    // gives 0 and no split. From 14 to 12 the parts are middle, then low. A jump across both
    // limits is split here, at 13 alone.
    if ((per0 - kPerLow) * (per1 - kPerLow) < 0.0f) {
        const bool below = per1 < kPerLow;
        return split(y13, below ? kBandMiddle : kBandLow, below ? kBandLow : kBandMiddle);
    }
    if ((per0 - kPerHigh) * (per1 - kPerHigh) < 0.0f) {
        const bool below = per1 < kPerHigh;
        return split(y17, below ? kBandHigh : kBandMiddle, below ? kBandMiddle : kBandHigh);
    }
    // An unsplit segment takes the band of its end: from 18 to exactly 17 it is middle throughout.
    return {{x0, y0, x1, y1, PerBand(per1)}};
}

int32_t ToplegalChipsUI::PickDay(int32_t count, int32_t width, int32_t x) {
    if (count <= 0 || width <= 0)
        return -1;
    // With four days on a width of 200 each slot is 50 wide, and x = 60 lies in slot 1.
    const float slot = static_cast<float>(width) / static_cast<float>(count);
    const float px = static_cast<float>(x);
    for (int32_t i = 0; i < count; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * slot;
        const float left = centre - slot / 2.0f;
        const float right = centre + slot / 2.0f;
        if (right < 0.0f || left > static_cast<float>(width))
            continue;
        if (left < px && px < right)
            return i;
        // Catches an x on the border between two slots, which the strict test above refuses in
        // both: x = 50 is left of slot 2, so slot 1 is picked. A negative x gives day 0.
        if (px < left)
            return std::max(0, i - 1);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Building from the data centre's lists

void ToplegalChipsUI::BuildChipsDays() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    // The figure list follows the newest chips row alone, so it is refreshed even when no index
    // bar matches any row.
    if (RefPtr<GameCenter::TXFChipsData> newest = center->txfChipsList.At(0)) {
        const std::vector<int32_t> columns = {newest->figure1, newest->figure2, newest->figure3,
                                              newest->figure4, newest->figure5, newest->figure6,
                                              newest->figure7, newest->figure8};
        chipsListBox_->SetItems(FigureItems(chipsListBox_->items, columns));
    }

    days_.clear();
    // Ends at the first null entry rather than at a size read beforehand.
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::MarketChartData> bar = center->marketChartList1.At(i);
        if (!bar)
            break;
        RefPtr<GameCenter::TXFChipsData> chips = center->txfChipsList.Find(bar->date);
        if (!chips)
            continue;  // a day without futures chips is left out of both charts
        ChipsDay day;
        day.key = bar->date;
        day.close = bar->close;
        day.retailRatio = chips->figure9;
        day.retailLong = chips->figure10;
        day.retailShort = chips->figure11;
        days_.push_back(std::move(day));
    }
    // The list keeps the newest bar first: the charts run from the oldest day on the left.
    std::stable_sort(days_.begin(), days_.end(),
                     [](const ChipsDay& a, const ChipsDay& b) { return a.key < b.key; });
    // Has to follow the sort, or the month changes would be found in the wrong order.
    MarkMonths(days_);
    // No day matched: the axes stay as they were rather than spanning the bounds' starting values.
    if (days_.empty())
        return;

    // The starting values are reversed, so the first usable figure sets both bounds. If none is
    // usable the minimum stays above the maximum, which is tested below.
    float minClose = std::numeric_limits<float>::max(), maxClose = std::numeric_limits<float>::lowest();
    float minRatio = std::numeric_limits<float>::max(), maxRatio = std::numeric_limits<float>::lowest();
    for (const ChipsDay& day : days_) {
        // An unusable close or ratio is kept out of the bounds only; its day stays in the list and
        // keeps its slot.
        if (ChipsUsable(day.close)) {
            minClose = std::min(minClose, day.close);
            maxClose = std::max(maxClose, day.close);
        }
        if (ChipsUsable(day.retailRatio)) {
            minRatio = std::min(minRatio, day.retailRatio);
            maxRatio = std::max(maxRatio, day.retailRatio);
        }
    }
    if (minRatio > maxRatio)
        minRatio = maxRatio = 0.0f;
    if (minClose > maxClose)
        minClose = maxClose = 0.0f;
    // The ratio axis comes first because its interval count shapes the close axis. With equal
    // counts, the labels of both sides stand at the same depths.
    ratioAxis_ = RatioAxis(minRatio, maxRatio, retailPanel_->height);
    retailCloseAxis_ = CloseAxis(minClose, maxClose, ratioAxis_.Intervals(), retailPanel_->height);
    ShowLatestDay();
}

void ToplegalChipsUI::BuildPerSeries() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete() || days_.empty())
        return;
    float minPer = std::numeric_limits<float>::max(), maxPer = std::numeric_limits<float>::lowest();
    float minClose = std::numeric_limits<float>::max(), maxClose = std::numeric_limits<float>::lowest();
    for (ChipsDay& day : days_) {
        // A day without a net profit row is skipped and stays out of the PER bounds.
        if (RefPtr<GameCenter::NetProfileData> row = center->netProfileList.Find(day.key)) {
            // A divisor of zero or less gives a PER of 0 rather than a division: 18000 over 1000
            // is 18, 18000 over 0 is 0. Such a day still counts as having a PER and pulls the axis
            // down to 0.
            const double per = row->figure2 > 0.0 ? row->figure1 / row->figure2 : 0.0;
            day.per = ChipsUsable(static_cast<float>(per)) ? static_cast<float>(per) : 0.0f;
            day.hasPer = true;
            minPer = std::min(minPer, day.per);
            maxPer = std::max(maxPer, day.per);
        }
        if (ChipsUsable(day.close)) {
            minClose = std::min(minClose, day.close);
            maxClose = std::max(maxClose, day.close);
        }
    }
    // False only when no day matched a row; both PER axes then keep what they had.
    if (minPer <= maxPer) {
        perAxis_ = PerAxis(minPer, maxPer, perPanel_->height);
        if (minClose > maxClose)
            minClose = maxClose = 0.0f;
        perCloseAxis_ = CloseAxis(minClose, maxClose, perAxis_.Intervals(), perPanel_->height);
    }
    ShowLatestDay();
}

void ToplegalChipsUI::BuildFlowSeries(int32_t series) {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete() || series < 0 || series >= kSeriesCount)
        return;
    std::vector<ChipsFlowDay>& days = flows_[static_cast<size_t>(series)];
    days.clear();
    const GuardedList<GameCenter::MarketCorporateData>& list = center->marketInstitutionalLists[series];
    double largest = 0.0, smallest = 0.0;
    // The list keeps the reply's newest row first; the chart runs from the oldest on the left.
    for (size_t i = list.Size(); i-- > 0;) {
        RefPtr<GameCenter::MarketCorporateData> record = list.At(i);
        if (!record)
            continue;  // the list was refilled shorter meanwhile
        ChipsFlowDay day;
        // The date is read from the record's code: "20240105" becomes "0105", and a code of four
        // characters or fewer is taken whole.
        day.date = record->code.size() > 4 ? record->code.substr(4) : record->code;
        day.value = std::isfinite(record->figure3) ? record->figure3 / 100.0 : 0.0;
        // The first day sets both extremes, so a series of falls only is not measured from 0. This
        // relies on the day being appended after the comparison.
        largest = days.empty() ? day.value : std::max(largest, day.value);
        smallest = days.empty() ? day.value : std::min(smallest, day.value);
        days.push_back(std::move(day));
    }
    flowHalfRanges_[static_cast<size_t>(series)] = days.empty() ? 0 : FlowHalfRange(largest, smallest);
}

// ---------------------------------------------------------------------------------------------------------
// The day details

void ToplegalChipsUI::ShowLatestDay() {
    // Hovering the last day does not stop here, as the newest day is the same entry. An index past
    // a list that has become shorter also falls through to the newest day.
    if (hoverOn_ && selectedDay_ >= 0 && selectedDay_ < static_cast<int32_t>(days_.size()) - 1)
        return;  // the details keep showing the day under the crosshair
    if (!days_.empty())
        ShowDayDetails(days_.back());
}

void ToplegalChipsUI::SelectDay() {
    if (selectedDay_ < 0 || selectedDay_ >= static_cast<int32_t>(days_.size()))
        return;
    const ChipsDay& day = days_[static_cast<size_t>(selectedDay_)];
    xLabel_->caption = day.key;
    // The middle of the day's slot: day 3 with slots 10 wide gives 35. The width comes from
    // PickDayAtPointer(), which sets it before calling here.
    crosshairX_ = charts::Whole((static_cast<double>(selectedDay_) + 0.5) * slotWidth_);
    ShowDayDetails(day);
}

void ToplegalChipsUI::ShowDayDetails(const ChipsDay& day) {
    std::string ratio;
    // Only a rise needs its sign added; a negative ratio prints its own.
    FormatTextArgs(ratio, day.retailRatio > 0.0f ? "+%.02f%%" : "%.02f%%", day.retailRatio);
    lastRetailLabel_->caption = ratio;
    lastRetailLabel_->font.textColor =
        day.retailRatio == 0.0f ? palette::kFlat.Vc() : palette::SignColour(day.retailRatio).Vc();
    retailLongLabel_->caption = ChipsFormat(texts::kCount, day.retailLong);
    retailShortLabel_->caption = ChipsFormat(texts::kCount, day.retailShort);
    txfUpdateLabel_->caption = (day.key.size() > 4 ? day.key.substr(4) : day.key) + updateHint_;
    // A ratio of exactly 0 is a day the service has not counted yet.
    if (day.retailRatio == 0.0f) {
        // Runs after the captions are set, since it replaces them. The date and the PER are still
        // shown.
        for (VCLabel* label : {retailShortLabel_, retailLongLabel_, lastRetailLabel_})
            label->caption = "-";
    }
    std::string per;
    FormatTextArgs(per, "%.02f", day.per);
    latestPerLabel_->caption = per;
    latestPerLabel_->font.textColor = BandColour(PerBand(day.per));
}

void ToplegalChipsUI::PickDayAtPointer() {
    const int32_t count = static_cast<int32_t>(days_.size());
    if (count == 0 || !ControlsComplete())
        return;
    // The retail panel's width serves both day charts: 60 days on 600 pixels give slots 10 wide.
    slotWidth_ = static_cast<float>(retailPanel_->width) / static_cast<float>(count);
    const int32_t picked = PickDay(count, retailPanel_->width, pointerX_);
    // Right of the last slot, the earlier selection and the crosshair stay as they were.
    if (picked < 0)
        return;
    // Set before SelectDay(), which reads the index and fills the details from it.
    selectedDay_ = picked;
    SelectDay();
    hoverOn_ = true;
}
