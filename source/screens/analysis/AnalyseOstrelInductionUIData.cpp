// The Ostrel induction panel's data: the bars with their top-level share by week, the live bar, the legends
// of this screen's functions, the top-level share pane, the Veldran signal rows and the signal-kind filter.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;

// Used directly as indices into a record's levels, so an entry here must stay inside that array.
constexpr int32_t kOstrelTopLevels[] = {11, 12, 13, 14};  // levels 12 to 15, counted from 0
// Doubles as the start value of the search for the smallest share and as the bottom that says no
// share was found. PaintTopLevelSharePane compares against it exactly, so both places must use
// this one constant.
constexpr float kOstrelNoShare = 999999.0f;
// The length OstrelSlashedDay needs; its callers here check a key against it first.
constexpr size_t kOstrelShortestKey = 8;  // the trading day
constexpr int32_t kOstrelShareTitle = 275;
constexpr int32_t kOstrelDmiText = 131;
constexpr int32_t kOstrelFlatMark = 3;
constexpr float kOstrelGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kOstrelPaneGrey[3] = {0.3f, 0.3f, 0.3f};
constexpr float kOstrelShareColour[4] = {1.0f, 154 / 255.0f, 154 / 255.0f, 1.0f};

// "yyyy/mm/dd" of a text that starts with yyyymmdd.
std::string OstrelSlashedDay(const std::string& text) {
    // substr throws when its start lies past the end of the text, so the caller must have checked
    // the length. Characters after the eighth are dropped, so a key with a longer tail still gives
    // a plain day.
    return text.substr(0, 4) + "/" + text.substr(4, 2) + "/" + text.substr(6, 2);
}

// A value with its mark against the previous bar's: rose, fell, or the same (or no previous bar).
std::string OstrelValue(float value, const float* previous) {
    std::string text;
    GetText(text, texts::kOneDecimal, std::isfinite(value) ? static_cast<double>(value) : 0.0);
    // Asked as neither greater nor less, so a NaN on either side also ends here with the flat
    // mark, and the line below is left with a real rise or fall.
    if (!previous || !(value > *previous || value < *previous))
        return text + texts::Of(kOstrelFlatMark);
    return text + texts::Of(value > *previous ? texts::kRiseMark : texts::kFallMark);
}

// Net buying or selling in lots; nothing for 0.
std::string OstrelNetLots(int32_t value) {
    if (value == 0)
        return std::string();
    std::string number;
    // Widened to 64 bits before the sign is turned, because the lowest int32_t has no positive
    // counterpart. A value of -250 gives the selling word, "250 " and the lots word.
    FormatTextArgs(number, "%d ", value > 0 ? int64_t{value} : -int64_t{value});
    return texts::Of(value > 0 ? texts::kNetBuy : texts::kNetSell) + number + texts::Of(texts::kLots);
}

// Three texts follow one another for a kind: field 0 is the title, 1 the description, 2 the flag.
// Kind 6's flag is text 2801 + 18 + 2 = 2821.
std::string OstrelKindText(int32_t kind, int32_t field) {
    return texts::Of(AnalyseOstrelInductionUI::kFirstKindText + 3 * kind + field);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The top-level share by week

float AnalyseOstrelInductionUI::TopLevelShareOf(const datacenter::ShareHoldingDistribution& record) {
    float sum = 0.0f;
    for (const int32_t level : kOstrelTopLevels) {
        // Column 2 of a level is its percent. A value that is not finite is left out, so it cannot
        // spoil the sum of the other levels.
        const double percent = record.levels[level][2];
        if (std::isfinite(percent))
            sum += static_cast<float>(percent);
    }
    return sum;
}

// Walks both lists once in the same direction of time, which needs the bars oldest first and the
// records newest first. With records of weeks D, B, A and bars of weeks A, A, C, D, the first two
// bars both take record 2, C finds nothing and keeps 0, and D takes record 0.
std::vector<float> AnalyseOstrelInductionUI::MatchWeeks(const std::vector<std::string>& dayKeys,
                                                        const std::vector<std::string>& recordDates,
                                                        const std::vector<float>& recordShares) {
    std::vector<float> shares(dayKeys.size(), 0.0f);
    // Dates and shares are paired by index, so the shorter list sets how many records count.
    const size_t records = std::min(recordDates.size(), recordShares.size());
    if (records == 0)
        return shares;
    // Starts at the last record, the oldest in a newest-first list.
    size_t cursor = records - 1;
    for (size_t i = 0; i < dayKeys.size(); ++i) {
        // Looks at the cursor's record first and then towards index 0. The test comes before the
        // decrement, so index 0 is still visited and the unsigned counter is not used after it
        // wraps.
        for (size_t j = cursor + 1; j-- > 0;) {
            const std::string& date = recordDates[j];
            // The length is tested first because OstrelSlashedDay cannot take a shorter text; the
            // empty date that stands for a vanished record is passed over here too.
            if (date.size() < kOstrelShortestKey || !IsSameWeek(dayKeys[i], OstrelSlashedDay(date)))
                continue;
            shares[i] = recordShares[j];
            // The cursor stays on the match instead of moving past it, so further bars of the same
            // week find the same record. A bar without a match leaves it where it was.
            cursor = j;
            break;
        }
    }
    return shares;
}

// Shares of 0, 41.7 and 44.2 give (45, 41). Adding 1 after truncating keeps the top above the
// largest share even when that is a whole number.
AnalyseInductionUI::FloatRange AnalyseOstrelInductionUI::ShareRange(const std::vector<float>& values) {
    float largest = 0.0f;
    float smallest = kOstrelNoShare;
    for (const float value : values) {
        // Zero stands for a bar without a share; counting it would pull the bottom down to 0 and
        // flatten the real differences.
        if (!(value > 0.0f) || !std::isfinite(value))
            continue;
        largest = std::max(largest, value);
        smallest = std::min(smallest, value);
    }
    if (!(largest > 0.0f))
        return {1.0f, kOstrelNoShare};
    return {std::trunc(largest) + 1.0f, std::trunc(smallest)};
}

// ---------------------------------------------------------------------------------------------------------
// The bars

void AnalyseOstrelInductionUI::LoadChartData() {
    // The order matters: the bars are read first, the shares are then matched to them by index,
    // and the chart is finished last, once both are in place.
    const std::string stockNo = StockNo();
    if (ControlsComplete()) {
        // An empty stock counts as named by the alert text.
        PageHost* host = GetHost();
        kit::Show(informationButton_, stockNo.empty() || (host && host->AlertTextContains(stockNo)));
    }
    // The K-line column 42 and the indicator list are not this chart's.
    ReadCandleBars(false);
    // Emptied before the checks below, so when no holdings are used the bars show no share instead
    // of those of the previous load.
    topLevelShares_.clear();
    GameCenter* center = GameCenter::Instance();
    const bool holdingsHeld =
        center && !bars_.empty() && !charts::FiledForOther(center->shareHoldingDistributionList, stockNo);
    if (holdingsHeld) {
        std::vector<std::string> days, dates;
        std::vector<float> shares;
        for (const InductionBar& bar : bars_)
            days.push_back(bar.pickDate);
        // Taken one record at a time; a record gone meanwhile is no match.
        for (size_t j = 0; j < center->shareHoldingDistributionList.Size(); ++j) {
            // The reference keeps the record alive while its key and levels are read.
            RefPtr<datacenter::ShareHoldingDistribution> record = center->shareHoldingDistributionList.At(j);
            dates.push_back(record ? record->keyText : std::string());
            // A missing record still adds an entry to both lists, which keeps dates and shares at
            // matching indices.
            shares.push_back(record ? TopLevelShareOf(*record) : 0.0f);
        }
        topLevelShares_ = MatchWeeks(days, dates, shares);
    }
    // Marks answered for another stock give this one no levels and no marks.
    const bool marksOfStock = center && !charts::FiledForOther(center->dataHighLowList, StockNo());
    FinishOstrelChart(marksOfStock ? &center->dataHighLowList : nullptr);
}

void AnalyseOstrelInductionUI::FinishOstrelChart(const GuardedList<datacenter::HighLow>* marksList) {
    // Runs before the cells are cleared, so whatever it fills into them is removed by the loop
    // that follows.
    FinishChartData(marksList, LastPrice(), kWindowBars);
    // This chart draws no 8- and 22-day lines and no H/L letters, and its price scale leaves them out.
    for (InductionBar& bar : bars_) {
        bar.ma8 = bar.ma22 = 0.0f;
        bar.markLetters.clear();
    }
    if (!bars_.empty()) {
        // Computed again after the clearing, because ranges taken earlier could still include the
        // two averages.
        ComputeVisibleRanges();
        RefreshSummary();
    }
}

bool AnalyseOstrelInductionUI::UpdateLiveQuote() {
    // The stock panel's step may change or append the last bar, so that bar's two averages are
    // cleared again afterwards; the earlier bars were cleared when the chart was loaded. An
    // appended bar has no entry in topLevelShares_ and so reads as share 0.
    const bool merged = AnalyseInductionUI::UpdateLiveQuote();
    if (!bars_.empty())
        bars_.back().ma8 = bars_.back().ma22 = 0.0f;
    return merged;
}

// ---------------------------------------------------------------------------------------------------------
// Legends and panes

std::string AnalyseOstrelInductionUI::OstrelLegendText(int32_t function, const InductionBar& bar,
                                                       const InductionBar* previous, float topLevelShare) {
    // Picks one cell of the previous bar through a member pointer. Without a previous bar it gives
    // null, which OstrelValue turns into the flat mark.
    auto before = [&](float InductionBar::*cell) -> const float* {
        return previous ? &(previous->*cell) : nullptr;
    };
    std::string text;
    // Translates this screen's function numbers to the stock panel's legend numbers, for example 3
    // to 1 and 7 to 4. PaintFunction switches on the same numbers, so a change to one switch must
    // be made in the other.
    switch (function) {
        case 0:
            return LegendText(0, bar, previous);
        case 1:
            text = texts::Of(kOstrelShareTitle);
            // Without a share the title stands alone, with no 0.00% that would read as a real
            // figure.
            if (topLevelShare > 0.0f && std::isfinite(topLevelShare)) {
                std::string share;
                text += FormatTextArgs(share, " <font color=\"#FFDD00\">%.2f%%</font> ",
                                       static_cast<double>(topLevelShare));
            }
            return text;
        case 2:
            return OstrelNetLots(bar.corpCol35);
        case 3:
            return LegendText(1, bar, previous);
        case 4:
            return LegendText(2, bar, previous);
        case 5:
            return LegendText(3, bar, previous);
        case 6:
            return GetText(text, kOstrelDmiText, OstrelValue(bar.plusDi14, before(&InductionBar::plusDi14)),
                           OstrelValue(bar.minusDi14, before(&InductionBar::minusDi14)),
                           OstrelValue(bar.adx14, before(&InductionBar::adx14)));
        case 7:
            return LegendText(4, bar, previous);
        case 8:
            return LegendText(5, bar, previous);
        default:
            return text;
    }
}

std::string AnalyseOstrelInductionUI::BarLegendText(int32_t function, const InductionBar& bar,
                                                    const InductionBar* previous) const {
    // The bar is one of `bars_` (the newest or the picked one): its share is found by its place.
    float share = 0.0f;
    // The index comes from the bar's address, so a copy of a bar falls outside the range and gets
    // no share. Pass the element of bars_ itself.
    if (!bars_.empty() && &bar >= bars_.data() && &bar < bars_.data() + bars_.size())
        share = TopLevelShare(static_cast<size_t>(&bar - bars_.data()));
    return OstrelLegendText(function, bar, previous, share);
}

void AnalyseOstrelInductionUI::PaintFunction(int32_t function, VisualComponent* panel, int32_t top,
                                             float height) {
    // Pane numbers differ from function numbers here: function 2 draws pane 6, 4 draws pane 2, 5
    // draws pane 4 and 6 draws pane 5.
    switch (function) {
        case 0:
            PaintPane1(panel, top, height);
            break;
        case 1:
            PaintTopLevelSharePane(panel, top, height);
            break;
        case 2:
            // The corporate column 35 as whole figures in its band, on the panel's grid-grey canvas.
            if (panel)
                panel->canvas.color =
                    VCColor(kOstrelPaneGrey[0], kOstrelPaneGrey[1], kOstrelPaneGrey[2], 1.0f);
            PaintPane6(panel, top, height);
            break;
        case 3:
            PaintPane3(panel, top, height);
            break;
        case 4:
            PaintPane2(panel, top, height);
            break;
        case 5:
            PaintPane4(panel, top, height);
            break;
        case 6:
            PaintPane5(panel, top, height);
            break;
        case 7:
            PaintPane7(panel, top, height);
            break;
        case 8:
            PaintPane8(panel, top, height);
            break;
        default:
            break;  // the legend line alone
    }
}

void AnalyseOstrelInductionUI::PaintTopLevelSharePane(VisualComponent* panel, int32_t top, float height) {
    // Written as a negated comparison so that a NaN height is turned away as well as zero and
    // negative ones.
    if (!panel || bars_.empty() || !ControlsComplete() || !(height > 0.0f))
        return;
    const int32_t first = stack_.FirstBar();
    const int32_t visibleCount = stack_.VisibleCount();
    // One share per visible slot. Slots past the last share read as 0, and the index is held at 0
    // or above because a negative one would become huge as a size_t.
    std::vector<float> window;
    for (int32_t k = 0; k < visibleCount; ++k)
        window.push_back(TopLevelShare(static_cast<size_t>(std::max(0, first + k))));
    const FloatRange range = ShareRange(window);
    const float t = range.top, b = range.bottom;
    const float left = static_cast<float>(panel->left);
    const float y0 = static_cast<float>(panel->top + top);
    // No value in the window: the range is only its start values, and no label names them.
    const bool seen = !(t == 1.0f && b == kOstrelNoShare);
    const float values[3] = {t, (t - b) * 0.5f + b, b};
    for (int32_t j = 0; j < 3; ++j) {
        const float y = y0 + height * 0.5f * static_cast<float>(j);
        // Drawn before the check for values, so an empty window still shows its grid.
        DrawGridLine(*panel, y, kOstrelGridGrey);
        if (!seen)
            continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.02f", static_cast<double>(values[j]));
        DrawGridText(text, y);
    }
    // The divisor of the bar heights, hence the check for a positive value before any bar is
    // drawn.
    const float r = std::trunc(t - b);
    if (!seen || !(r > 0.0f))
        return;
    GLSetColor(kOstrelShareColour);
    const float barWidth = stack_.BarWidth();
    // Three quarters of the slot leaves a gap between neighbours; the floor of 1 keeps bars
    // visible when many are squeezed into the window.
    const float width = std::max(1.0f, barWidth * 0.75f);
    for (int32_t k = 0; k < visibleCount; ++k) {
        const float v = window[static_cast<size_t>(k)];
        if (first + k >= static_cast<int32_t>(bars_.size()) || !(v > 0.0f))
            continue;
        // Scales the share's distance from the bottom of the range. With a range of 45 to 41 and a
        // height of 100, a share of 43.5 gives 2.5 * 100 / 4 = 62.5, cut to 62.
        const float hgt = std::trunc((v - b) * height / r);
        // A share at the bottom of the range, or less than one unit of height above it, gets no
        // bar.
        if (!(hgt > 0.0f))
            continue;
        // The middle of slot k; the rectangle reaches half its width to either side.
        const float x = left + (static_cast<float>(k) + 0.5f) * barWidth;
        GLFillRect(x - width / 2.0f, y0 + std::trunc(height - hgt), width, hgt);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Signal rows

bool AnalyseOstrelInductionUI::FillOstrelRow(const datacenter::StrategyHistory& record, InductionItem& row) {
    // Tested before the row is touched, which is what leaves it unchanged on false.
    if (record.key.size() < kOstrelShortestKey)
        return false;
    row = InductionItem{};
    row.shown = true;
    row.key = record.id;
    row.title = record.name;
    // Stays -1 when the record's name is none of the known titles. Such a record still makes a
    // row, but without a title colour set here.
    row.tag = -1;
    // The kind is found by comparing the record's name with the title texts, so those texts must
    // match the service's names exactly. The first match ends the search.
    for (int32_t kind = 0; kind < kSignalKinds; ++kind) {
        if (OstrelKindText(kind, 0) != record.name)
            continue;
        // Only the flag "1" itself marks a red signal.
        const bool red = OstrelKindText(kind, 2) == "1";
        row.tag = red ? 1 : 0;
        row.titleColour = red ? palette::kRise.Bgr() : palette::kFall.Bgr();
        break;
    }
    row.dateText = OstrelSlashedDay(record.key);
    GetText(row.valueText, texts::kOneDecimal,
            std::isfinite(record.closePrice) ? static_cast<double>(record.closePrice) : 0.0);
    // A change that is not finite counts as 0, so it gets the colour of no change and no mark.
    const double change = std::isfinite(record.pxSpread) ? record.pxSpread : 0.0;
    const double rate = std::isfinite(record.pxSpreadRate) ? record.pxSpreadRate : 0.0;
    row.changeText = InductionChangeText(change, rate);
    row.changeColour = palette::SignColour(change).Bgr();
    // Unlike the legend values, an unchanged price gets no mark at all.
    if (change != 0.0)
        row.changeText += texts::Of(change > 0.0 ? texts::kRiseMark : texts::kFallMark);
    return true;
}

void AnalyseOstrelInductionUI::BuildOstrelRows() {
    rows_.clear();
    // Only the Veldran signals named with this stock are rows here, each once however often the history was
    // asked.
    const std::string stockNo = StockNo();
    ForEachStockSignal(datacenter::HistoryOrigin::kVeldran, [&](const datacenter::StrategyHistory& record) {
        InductionItem row;
        if (record.symbol == stockNo && FillOstrelRow(record, row))
            rows_.push_back(std::move(row));
    });
    // Newest day first; the signals of one day in descending order of their type.
    std::stable_sort(rows_.begin(), rows_.end(), [](const InductionItem& a, const InductionItem& b) {
        // The dates compare correctly as text because the year comes first and the parts have
        // fixed widths.
        if (a.dateText != b.dateText)
            return a.dateText > b.dateText;
        return a.key > b.key;
    });
    // Laid out after sorting, since the order of rows_ is final only now.
    LayoutItemRows();
    // Selects the current filter again through its own button, so the list shows the new rows. For
    // a filter with groups this also returns the pick to the first kind.
    if (ControlsComplete())
        SelectOstrelFilter(filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, kFilterCount - 1))],
                           {});
}

std::vector<AnalyseOstrelInductionUI::OstrelGroupEntry> AnalyseOstrelInductionUI::OstrelFilterGroups(
    int32_t filter) {
    std::vector<OstrelGroupEntry> groups;
    if (filter != 1 && filter != 2)
        return groups;
    // Text numbers of the prefix put before the names in each filter's group list.
    const int32_t prefix = filter == 1 ? 19 : 20;
    const int32_t from = filter == 1 ? 0 : kFirstShortKind;
    const int32_t to = filter == 1 ? kFirstShortKind : kSignalKinds;
    for (int32_t kind = from; kind < to; ++kind) {
        OstrelGroupEntry entry;
        // The bare title, because OnOstrelGroupSelect compares it with the row titles. The prefix
        // goes into the name alone; with it in the key no row would match. Filter 2's titles are
        // texts 2819, 2822 and 2825.
        entry.key = OstrelKindText(kind, 0);
        entry.description = OstrelKindText(kind, 1);
        entry.name = texts::Of(prefix) + entry.key;
        ParseInt(OstrelKindText(kind, 2), entry.flag);
        groups.push_back(std::move(entry));
    }
    return groups;
}

void AnalyseOstrelInductionUI::SelectOstrelFilter(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    int32_t index = -1;
    for (size_t i = 0; i < filterButtons_.size(); ++i)
        if (filterButtons_[i] == sender)
            index = static_cast<int32_t>(i);
    if (index < 0)
        index =
            std::clamp(filterIndex_, 0, kFilterCount - 1);  // not one of the filters: the current one stays
    // Sets all buttons, so exactly one is left down whichever was pressed.
    for (size_t i = 0; i < filterButtons_.size(); ++i)
        filterButtons_[i]->down = static_cast<int32_t>(i) == index;
    filterIndex_ = index;
    // When the row list takes this filter itself, no groups are needed and the held ones stay as
    // they are.
    if (PlaceRowList(index))
        return;
    // Replaced before the names are listed: a pick comes back as an index into this vector, so
    // both must have the same order.
    ostrelGroups_ = OstrelFilterGroups(index);
    std::vector<std::string> names;
    for (const OstrelGroupEntry& entry : ostrelGroups_)
        names.push_back(entry.name);
    // A new filter always starts at its first kind.
    ListGroups(names, 0);
    // Called directly so the first kind's rows appear without a press. The handler reads neither
    // argument; it takes the pick from the list.
    OnOstrelGroupSelect(groupListBox_, args);
}

void AnalyseOstrelInductionUI::OnOstrelGroupSelect(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The number of groups goes along because the result indexes ostrelGroups_ below.
    const int32_t picked = TakeGroupPick(ostrelGroups_.size());
    // A press outside the entries picks nothing: the rows stay as they were.
    if (picked < 0)
        return;
    // A reference into ostrelGroups_, also captured by the filter below, so the groups must not be
    // rebuilt while it is in use.
    const std::string& key = ostrelGroups_[static_cast<size_t>(picked)].key;
    ShowGroupRows(picked, [&key](const InductionItem& row) { return row.title == key; });
}
