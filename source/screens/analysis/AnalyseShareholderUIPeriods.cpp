// The shareholder panel's weeks, table, descriptions, hints, largest-holders view and chart scales.
#include "screens/analysis/AnalyseShareholderUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"

namespace {

// For group g the big holders are the levels from kBigFirstLevel[g] to the last one, and the small
// holders are levels 0 through kSmallLastLevel[g]. Levels between the two bounds count for neither
// side: group 0 takes 9 and up as big, 0 to 1 as small, and leaves out 2 to 8.
constexpr int32_t kBigFirstLevel[kShareholderGroups] = {9, 10, 11, 12, 13, 14};
constexpr int32_t kSmallLastLevel[kShareholderGroups] = {1, 2, 4, 5, 7, 8};
constexpr size_t kShareholderChangeBytes = 63;  // the longest change text a summary line quotes

// The text table's %d shows a 64-bit argument whole: a large cap's share counts pass through unclipped.
int64_t ShareholderIntArg(int64_t value) {
    return value;
}

}  // namespace

// Gives the percentage of the insiders' shares that BuildShareholderPeriods takes off the big
// holders' shares. With 2,000,000 total shares and a close of 100 it is 75 + 20 - 6 = 89; with
// 5,000,000 it would be 119 and is held at 100.
double ShareholderInsiderFactor(double totalShares, double close) {
    const double factor = 75.0 + totalShares / 100000.0 - close * 3.0 / 50.0;
    // std::clamp hands a NaN straight back, so a factor that is not finite has to be caught before
    // it.
    if (!std::isfinite(factor))
        return 0.0;
    return std::clamp(factor, 0.0, 100.0);
}

// Joins three lists into one record per week, oldest first. A weekly bar makes a period only if a
// distribution record falls in the same week; a bar without one is dropped, so neighbouring
// periods may lie more than a week apart. The insider record is optional.
std::vector<ShareholderPeriod> BuildShareholderPeriods(
    const GuardedList<datacenter::CandleChartData>& weeks,
    const GuardedList<datacenter::ShareHoldingDistribution>& dist,
    const GuardedList<datacenter::SupervisorData>& insiders) {
    std::vector<ShareholderPeriod> periods;
    const size_t distCount = dist.Size();
    const size_t weekCount = weeks.Size();
    if (distCount == 0 || weekCount == 0)
        return periods;
    // The distribution list is read as newest first, so its last entry is the oldest. Its key
    // bounds the weeks below; if it is missing or too short to hold a date, nothing is built.
    const RefPtr<datacenter::ShareHoldingDistribution> oldest = dist.At(distCount - 1);
    if (!oldest || oldest->keyText.size() < 8)
        return periods;
    int32_t prevYear = 0, prevMonth = 0;
    // Index of the distribution record matched last. Weeks and records both run towards newer
    // dates, so each search starts here and does not go back over older records.
    size_t searchFrom = distCount - 1;
    // The K-line reply files the bars newest first: walked from the end, the weeks come oldest first.
    for (size_t w = weekCount; w-- > 0;) {
        const RefPtr<datacenter::CandleChartData> bar = weeks.At(w);
        // Both texts start with year, month and day as eight digits, so comparing them as text
        // orders them by date. Bars dated before the oldest distribution record are passed over.
        if (!bar || bar->date.size() < 8 || bar->date.compare(0, 8, oldest->keyText, 0, 8) < 0)
            continue;
        const int32_t year = charts::IntAt(bar->date, 0, 4);
        const int32_t month = charts::IntAt(bar->date, 4, 2);
        const int32_t day = charts::IntAt(bar->date, 6, 2);
        ShareholderPeriod period;
        period.axisLabel = charts::MonthBreakLabel(bar->date, year, month, prevYear, prevMonth);
        std::string dateKey;
        GetText(dateKey, 107, year, month, day);
        GetText(period.dateText, 106, month, day);
        period.close = bar->close;
        period.high = bar->high;
        period.low = bar->low;
        double total = 0.0, factor = 0.0;
        // The insider record is looked up by the bar's whole date text, not by week. Without one,
        // total and factor stay 0 and nothing is taken off the big holders' shares.
        if (const RefPtr<datacenter::SupervisorData> insider = insiders.Find(bar->date)) {
            // Summed in doubles so that no reply overflows the sum; exact below 2^53.
            const double insiders = static_cast<double>(insider->figure2) +
                                    static_cast<double>(insider->figure3) +
                                    static_cast<double>(insider->figure4);
            // The bounds lie just inside the 64-bit range of about 9.22e18, which keeps the cast
            // back to an integer defined.
            period.insiderShares = static_cast<int64_t>(std::clamp(insiders, -9.0e18, 9.0e18));
            total = static_cast<double>(insider->figure5);
            factor = ShareholderInsiderFactor(total, bar->close);
        }
        // Starts at searchFrom itself and counts down to 0, that is, towards newer records. A week
        // that finds no match leaves searchFrom alone, so the next week looks through the same
        // records again.
        for (size_t s = searchFrom + 1; s-- > 0;) {
            const RefPtr<datacenter::ShareHoldingDistribution> d = dist.At(s);
            if (!d || d->keyText.size() < 8)
                continue;
            // Puts slashes into the key so that it can be compared with dateKey: "20240315"
            // becomes "2024/03/15".
            const std::string key =
                d->keyText.substr(0, 4) + "/" + d->keyText.substr(4, 2) + "/" + d->keyText.substr(6, 2);
            if (!IsSameWeek(dateKey, key))
                continue;
            // Points into periods, so it may be used only until the push_back below, which can
            // move the elements. It is the last matched week, and null for the first.
            const ShareholderPeriod* prev = periods.empty() ? nullptr : &periods.back();
            period.holderCount = d->totals.first;
            period.sharesPerHolder =
                d->totals.first > 0 ? static_cast<double>(d->totals.second) / d->totals.first : 0.0;
            // Each level holds holders, shares and percent, in that order. Group 2 adds levels 11
            // and up for the big side and levels 0 to 4 for the small side.
            for (size_t g = 0; g < kShareholderGroups; ++g) {
                double bigP = 0, bigH = 0, bigS = 0, smallP = 0, smallH = 0, smallS = 0;
                for (int32_t k = kBigFirstLevel[g]; k < datacenter::ShareHoldingDistribution::kLevels; ++k) {
                    bigH += d->levels[k][0];
                    bigS += d->levels[k][1];
                    bigP += d->levels[k][2];
                }
                for (int32_t k = 0; k <= kSmallLastLevel[g]; ++k) {
                    smallH += d->levels[k][0];
                    smallS += d->levels[k][1];
                    smallP += d->levels[k][2];
                }
                period.bigPercent[g] = bigP;
                period.bigHolders[g] = std::llround(bigH);
                period.bigShares[g] = std::llround(bigS);
                period.smallPercent[g] = smallP;
                period.smallHolders[g] = std::llround(smallH);
                period.smallShares[g] = std::llround(smallS);
                // A group without big shares skips the net figures altogether, so its net shares,
                // net percent and net change keep the values a new period starts with.
                if (period.bigShares[g] > 0) {
                    // Takes the weighted insider shares off the big holders' shares. With
                    // 1,000,000 big shares, 200,000 insider shares and a factor of 89, 178,000
                    // come off and 822,000 remain; of 2,000,000 total shares that is 41.1 percent.
                    period.bigNetShares[g] =
                        static_cast<int64_t>(static_cast<double>(period.bigShares[g]) -
                                             static_cast<double>(period.insiderShares) * factor / 100.0);
                    if (total > 0)
                        period.bigNetPercent[g] = static_cast<double>(period.bigNetShares[g]) / total * 100.0;
                    if (prev)
                        period.bigNetChange[g] = period.bigNetShares[g] - prev->bigNetShares[g];
                }
                // The first period has nothing to be compared with, so its changes are not set
                // here.
                if (prev) {
                    period.bigSharesChange[g] = period.bigShares[g] - prev->bigShares[g];
                    period.smallSharesChange[g] = period.smallShares[g] - prev->smallShares[g];
                }
            }
            periods.push_back(std::move(period));
            // One record is enough for a week. Remembering its place keeps the search moving
            // forward, and the same record can still be matched by the next bar if that lies in
            // the same week.
            searchFrom = s;
            break;
        }
    }
    return periods;
}

// Fills the list box row by row, newest week first, with six cells to a row: date, big percent and
// its change, net percent and its change, small percent. The cells form one flat list, so adding
// or dropping one shifts every cell after it.
std::vector<std::string> ShareholderTableCells(const std::vector<ShareholderPeriod>& periods, int32_t major) {
    std::vector<std::string> cells;
    const size_t M = static_cast<size_t>(std::clamp(major, 0, kShareholderGroups - 1));
    // Stops before index 0, because the oldest week has no earlier one to give its changes. Three
    // periods make two rows; one period or none makes no row.
    for (size_t i = periods.size(); i-- > 1;) {
        const ShareholderPeriod& n = periods[i];
        const ShareholderPeriod& p = periods[i - 1];
        cells.push_back(n.dateText);
        cells.push_back(texts::Of(9, n.bigPercent[M]));
        cells.push_back(texts::Of(9, n.bigPercent[M] - p.bigPercent[M]));
        cells.push_back(texts::Of(9, n.bigNetPercent[M]));
        cells.push_back(texts::Of(9, n.bigNetPercent[M] - p.bigNetPercent[M]));
        cells.push_back(texts::Of(9, n.smallPercent[M]));
    }
    return cells;
}

// Prefixes the figure according to the sign of the difference and wraps it in the matching colour.
// A difference of 0 gets no prefix.
std::string ShareholderSignedText(double difference, const std::string& figure) {
    std::string t = figure;
    if (difference > 0)
        t = texts::Of(1) + t;
    else if (difference < 0)
        t = texts::Of(2) + t;
    std::string out;
    return GetText(out, 115, palette::SignHtml(difference), t);
}

// Writes the newest week's three texts: big holders, insiders, small holders. Changes are taken
// against the period before it, and with no periods all three texts stay empty.
std::array<std::string, 3> ShareholderDescriptions(const std::vector<ShareholderPeriod>& periods,
                                                   int32_t major, int32_t minor) {
    std::array<std::string, 3> out;
    if (periods.empty())
        return out;
    // An out-of-range group is pulled to the nearest valid one, so the arrays of each period are
    // not indexed past their end.
    const size_t M = static_cast<size_t>(std::clamp(major, 0, kShareholderGroups - 1));
    const size_t m = static_cast<size_t>(std::clamp(minor, 0, kShareholderGroups - 1));
    const ShareholderPeriod& n = periods.back();
    // With one week there is no week before it: its differences read as 0.
    const ShareholderPeriod& p = periods.size() > 1 ? periods[periods.size() - 2] : n;
    auto percent = [](double d) { return ShareholderSignedText(d, texts::Of(9, d)); };
    auto count = [](int64_t d) {
        return ShareholderSignedText(static_cast<double>(d), texts::Of(16, ShareholderIntArg(d)));
    };
    std::string a, b, c;
    GetText(a, 1701, kShareholderBigLots[M], percent(n.bigPercent[M] - p.bigPercent[M]), n.bigPercent[M]);
    GetText(b, 1702, kShareholderBigLots[M], percent(n.bigNetPercent[M] - p.bigNetPercent[M]),
            n.bigNetPercent[M]);
    GetText(c, 1703, kShareholderBigLots[M], ShareholderIntArg(n.bigHolders[M]),
            count(n.bigHolders[M] - p.bigHolders[M]));
    // Joined here because a and b are filled again for the small holders' text below.
    out[0] = a + b + c;
    GetText(out[1], 1704, ShareholderIntArg(n.insiderShares), count(n.insiderShares - p.insiderShares));
    GetText(a, 1705, kShareholderSmallLots[m], percent(n.smallPercent[m] - p.smallPercent[m]),
            n.smallPercent[m]);
    GetText(b, 1706, kShareholderSmallLots[m], ShareholderIntArg(n.smallHolders[m]),
            count(n.smallHolders[m] - p.smallHolders[m]));
    out[2] = a + b;
    return out;
}

// Builds the five hint texts for one week, in the order BuildSummary hands them to the hint
// viewers. The first, second and third depend on the chosen groups; the last two are the same for
// every group.
std::array<std::string, 5> ShareholderHints(const ShareholderPeriod& r, int32_t major, int32_t minor) {
    const size_t M = static_cast<size_t>(std::clamp(major, 0, kShareholderGroups - 1));
    const size_t m = static_cast<size_t>(std::clamp(minor, 0, kShareholderGroups - 1));
    std::array<std::string, 5> out;
    std::string a, b, c;
    GetText(a, 1751, "#51b4ef", r.bigPercent[M]);
    GetText(b, 1752, "#f8c91c", r.smallPercent[m]);
    GetText(c, 7202, "#ff3030", "", static_cast<double>(r.close));
    out[0] = "<b>" + a + b + c + "</b>";
    GetText(a, 1755, "#f8c91c", ShareholderIntArg(r.bigShares[M]));
    GetText(b, 1756, palette::SignHtml(static_cast<double>(r.bigSharesChange[M])),
            ShareholderIntArg(r.bigSharesChange[M]));
    out[1] = "<b>" + a + b + "</b>";
    GetText(a, 1757, "#f8c91c", ShareholderIntArg(r.smallShares[m]));
    GetText(b, 1758, palette::SignHtml(static_cast<double>(r.smallSharesChange[m])),
            ShareholderIntArg(r.smallSharesChange[m]));
    out[2] = "<b>" + a + b + "</b>";
    GetText(a, 1759, r.sharesPerHolder);
    // A week of no holders has no shares per holder: its figure reads "-" rather than 0.00.
    const std::string zero = "0.00";
    // The size test comes first because the subtraction is unsigned: on a shorter text it would
    // wrap round and compare would throw. Only a trailing "0.00" is replaced, and the rest of the
    // sentence stays.
    if (r.holderCount <= 0 && a.size() >= zero.size() &&
        a.compare(a.size() - zero.size(), zero.size(), zero) == 0)
        a.replace(a.size() - zero.size(), zero.size(), "-");
    out[3] = "<b>" + a + "</b>";
    GetText(a, 1760, "#F8C91C", ShareholderIntArg(r.holderCount));
    GetText(b, 7202, "#FF8e2b", "", static_cast<double>(r.close));
    out[4] = "<b>" + a + b + "</b>";
    return out;
}

// Goes once through the holders to find the largest rise, the largest fall and the names of new
// holders, then writes one line for each under the month of the latest date found.
std::string ShareholderTopSummary(const GuardedList<datacenter::ShareHolder>& holders) {
    const std::string newHolder = texts::Of(AnalyseShareholderUI::kNewHolderText);
    int32_t latest = 0;
    std::string names;
    // An index of -1 means that no such holder was found, and it selects the "none" sentence
    // below.
    int32_t upIndex = -1, downIndex = -1, upValue = -100000000, downValue = 100000000;
    const size_t count = holders.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::ShareHolder> h = holders.At(i);
        if (!h)
            continue;
        int32_t year = 0, month = 0;
        // Both numbers must be read; a half-read date is reset to 0 so that it cannot win as the
        // latest.
        if (std::sscanf(h->text0.c_str(), "%04d/%02d", &year, &month) != 2)
            year = month = 0;
        // Year and month in one number sort by date: 2024/03 becomes 202403, and the remainder by
        // 100 gives back month 3. If no date can be read the month is 0.
        latest = std::max(latest, year * 100 + month);
        // The change column holds either a number or the new-holder text. New holders are listed
        // by name and take no part in the ranking by change.
        if (h->altText4 != newHolder) {
            int32_t v = 0;
            ParseInt(h->altText4, v);
            // The strict comparison keeps the earlier holder when two changes are equal. A change
            // of 0 counts as neither a rise nor a fall.
            if (v > 0 && v > upValue) {
                upValue = v;
                upIndex = static_cast<int32_t>(i);
            }
            if (v < 0 && v < downValue) {
                downValue = v;
                downIndex = static_cast<int32_t>(i);
            }
        } else {
            if (!names.empty())
                names += texts::Of(1807);
            names += XmlEscape(h->text1);
        }
    }
    const int32_t month = latest % 100;
    std::string summary, line;
    // Appends one line to summary, through the shared line buffer. The change text is cut before
    // it is escaped, so the cut cannot fall inside an escaped character.
    auto quoted = [&](int32_t index, int32_t found, int32_t none) {
        const RefPtr<datacenter::ShareHolder> h =
            index >= 0 ? holders.At(static_cast<size_t>(index)) : RefPtr<datacenter::ShareHolder>();
        if (h)
            GetText(line, found, month, XmlEscape(h->text1),
                    XmlEscape(CutUtf8(h->altText4, kShareholderChangeBytes)));
        else
            GetText(line, none, month);
        summary += line + "<br>";
    };
    quoted(upIndex, 1901, 1902);
    quoted(downIndex, 1903, 1904);
    GetText(line, 1905, month);
    summary += line + (names.empty() ? texts::Of(8107) : names);
    return summary;
}

// Rounds a 64-bit maximum up to an axis bound through a helper that takes 32-bit values.
// 25,000,000,000 is divided by 100 to 250,000,000, rounded there with the given step, and
// multiplied by 100 again.
int64_t ShareholderAxisMax(int64_t value, int32_t step) {
    int64_t scale = 1;
    // Two significant digits survive a scale-down, so a value past the int range is taken in tens.
    while (value / scale > 1000000000)
        scale *= 10;
    return int64_t{RoundUpAxisMax(static_cast<int32_t>(value / scale), step)} * scale;
}

// The counterpart for the lower bound, scaled in the same way but rounded down.
int64_t ShareholderAxisMin(int64_t value, int32_t step) {
    int64_t scale = 1;
    while (value / scale > 1000000000)
        scale *= 10;
    return int64_t{RoundDownAxisMin(static_cast<int32_t>(value / scale), step)} * scale;
}

// Finds the axis bounds for the weeks in view, from first on for at most count weeks. Weeks
// outside the window have no effect, so the scales change when the window moves or another group
// is chosen.
ShareholderScales ComputeShareholderScales(const std::vector<ShareholderPeriod>& periods, int32_t first,
                                           int32_t count, int32_t major, int32_t minor) {
    ShareholderScales s;
    const size_t M = static_cast<size_t>(std::clamp(major, 0, kShareholderGroups - 1));
    const size_t m = static_cast<size_t>(std::clamp(minor, 0, kShareholderGroups - 1));
    float maxHigh = 0.0f, minLow = 999999.0f;
    // The share minima start above any count: a large cap's groups hold more than a billion shares.
    constexpr int64_t kNoShares = std::numeric_limits<int64_t>::max();
    int64_t bigMax = 0, bigMin = kNoShares, smallMax = 0, smallMin = kNoShares;
    int64_t bigChangeHi = -9999999, bigChangeLo = 9999999, smallChangeHi = -99999999,
            smallChangeLo = 99999999;
    double perMax = -9999999.0, perMin = 9999999.0;
    int64_t holderMax = 0, holderMin = 99999999;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t index = int64_t{first} + i;
        // A window reaching past the newest period is cut short there, and a negative first ends
        // the loop at once.
        if (index < 0 || index >= static_cast<int64_t>(periods.size()))
            break;
        const ShareholderPeriod& p = periods[static_cast<size_t>(index)];
        // Prices of 0 or less are left out, as a single low of 0 would pull the price axis down to
        // it.
        if (p.high > 0)
            maxHigh = std::max(maxHigh, p.high);
        if (p.low > 0)
            minLow = std::min(minLow, p.low);
        bigMax = std::max(bigMax, p.bigShares[M]);
        bigMin = std::min(bigMin, p.bigShares[M]);
        smallMax = std::max(smallMax, p.smallShares[m]);
        smallMin = std::min(smallMin, p.smallShares[m]);
        bigChangeHi = std::max(bigChangeHi, p.bigSharesChange[M]);
        bigChangeLo = std::min(bigChangeLo, p.bigSharesChange[M]);
        smallChangeHi = std::max(smallChangeHi, p.smallSharesChange[m]);
        smallChangeLo = std::min(smallChangeLo, p.smallSharesChange[m]);
        if (std::isfinite(p.sharesPerHolder)) {
            perMax = std::max(perMax, p.sharesPerHolder);
            perMin = std::min(perMin, p.sharesPerHolder);
        }
        holderMax = std::max(holderMax, p.holderCount);
        holderMin = std::min(holderMin, p.holderCount);
    }
    // If the loop read no week, the minimum still holds its huge starting value; this brings it
    // down to the maximum, which starts at 0.
    bigMin = std::min(bigMin, bigMax);
    smallMin = std::min(smallMin, smallMax);
    const charts::AxisSpan span = charts::NiceSpanAround(maxHigh, minLow);
    s.priceTop = span.top;
    s.priceBottom = span.bottom;
    s.bigSharesBottom = ShareholderAxisMin(bigMin, 4);
    s.bigSharesTop = ShareholderAxisMax(bigMax, 4);
    s.smallSharesBottom = ShareholderAxisMin(smallMin, 4);
    s.smallSharesTop = ShareholderAxisMax(smallMax, 4);
    // One bound serves rises and falls alike, so the larger magnitude counts: changes between +300
    // and -1,200 give 1,200 before rounding.
    s.bigChangeMax = ShareholderAxisMax(std::max(std::llabs(bigChangeHi), std::llabs(bigChangeLo)), 2);
    s.smallChangeMax = ShareholderAxisMax(std::max(std::llabs(smallChangeHi), std::llabs(smallChangeLo)), 2);
    // Adding 1 after the cut keeps the top above the highest ratio: 12.7 and 12.0 both give 13.
    // The bottom is only cut, so 11.4 gives 11.
    s.ratioTop = static_cast<float>(std::trunc(perMax) + 1.0);
    s.ratioBottom = static_cast<float>(std::trunc(perMin));
    s.holderTop = ShareholderAxisMax(holderMax, 4);
    s.holderBottom = ShareholderAxisMin(holderMin, 4);
    // An axis of no height would divide by 0: it widens by one step.
    if (!(s.priceTop > s.priceBottom))
        s.priceTop = s.priceBottom + 1.0f;
    if (s.bigSharesTop <= s.bigSharesBottom)
        s.bigSharesTop = s.bigSharesBottom + 4;
    if (s.smallSharesTop <= s.smallSharesBottom)
        s.smallSharesTop = s.smallSharesBottom + 4;
    if (s.holderTop <= s.holderBottom)
        s.holderTop = s.holderBottom + 4;
    if (!(s.ratioTop > s.ratioBottom))
        s.ratioTop = s.ratioBottom + 1.0f;
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// The screen's builders

void AnalyseShareholderUI::BuildPeriods() {
    // Rebuilds everything that depends on the weeks. If the controls or either of the two lists
    // for this stock are not there yet, it returns before touching periods_, so the panel keeps
    // what it shows.
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || !ControlsComplete() || stockNo.empty() ||
        charts::HeldFor(center->shareHoldingDistributionList, stockNo) == 0 ||
        charts::HeldFor(center->candleChartList2, stockNo) == 0)
        return;
    // The insider list is not among the conditions above: weeks can be built without it.
    periods_ = BuildShareholderPeriods(center->candleChartList2, center->shareHoldingDistributionList,
                                       center->supervisorList);
    distribListBox_->SetItems(ShareholderTableCells(periods_, majorGroup_));
    // At the newest weeks; rows arrived after an empty window grow it back to its shown width.
    stack_.Place(static_cast<int32_t>(std::min<size_t>(periods_.size(), INT32_MAX)), kShownWeeks,
                 charts_[kRatio]->width);
    // Has to follow Place, because the scales cover only the weeks the window shows.
    ComputeScales();
    const std::array<std::string, 3> texts = ShareholderDescriptions(periods_, majorGroup_, minorGroup_);
    for (size_t i = 0; i < descriptions_.size(); ++i) {
        descriptions_[i]->source = {"<b>", texts[i], "</b>"};
        descriptions_[i]->Reformat(false, 0);
    }
    // A hovered week that the rebuild removed takes the cross-hair with it.
    if (hoverActive_ && FirstVisibleWeek() + hoverIndex_ >= static_cast<int32_t>(periods_.size()))
        hoverActive_ = false;
    // The hints start on the newest week, which is the last in the list.
    if (!periods_.empty())
        BuildSummary(static_cast<int32_t>(periods_.size()) - 1);
}

// Shows the hints of one week, given its index in periods_. An index outside the list is ignored
// and the viewers keep their text.
void AnalyseShareholderUI::BuildSummary(int32_t periodIndex) {
    if (periodIndex < 0 || periodIndex >= static_cast<int32_t>(periods_.size()))
        return;
    const std::array<std::string, 5> hints =
        ShareholderHints(periods_[static_cast<size_t>(periodIndex)], majorGroup_, minorGroup_);
    for (size_t i = 0; i < hintViewers_.size(); ++i)
        SetViewerText(hintViewers_[i], hints[i]);
}

// The viewer may still point at a document owned by one of the rows, so it is detached before the
// rows are destroyed.
void AnalyseShareholderUI::ClearHolderRows() {
    if (nameViewer_)
        nameViewer_->SetDocument(nullptr, true);
    holderRows_.clear();
}

// Rebuilds the largest-holders list in three steps: collect each row's texts, fit the columns to
// them, then measure the names at the fitted width. The summary above the list comes last.
void AnalyseShareholderUI::BuildTopHolders() {
    GameCenter* center = GameCenter::Instance();
    if (!ControlsComplete())
        return;
    const std::string stockNo = StockNo();
    // Besides holding rows, the list must carry the symbol of the stock on screen; otherwise the
    // no-data text is shown.
    if (!center || stockNo.empty() || charts::HeldFor(center->shareHolderList, stockNo) == 0 ||
        center->shareHolderSymbol != stockNo) {
        GetText(noDataLabel_->caption, texts::kNoData);
        return;
    }
    ClearHolderRows();
    // Read after ClearHolderRows, so it cannot be the document of a row that was just destroyed.
    HTMLDocument* previous = nameViewer_->GetDocument();
    int32_t running = 0;
    const size_t count = center->shareHolderList.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::ShareHolder> h = center->shareHolderList.At(i);
        if (!h)
            continue;
        auto row = std::make_unique<HolderRow>();
        row->amountText = texts::Of(10, h->number3);
        row->ratioText = texts::Of(9, static_cast<double>(h->value5));
        row->firstChangeText = h->text4;
        row->secondChangeText = h->altText4;
        row->name = h->text1;
        holderRows_.push_back(std::move(row));
    }
    // The names are laid out in what the figures leave of the width.
    FitHolderColumns();
    // Lays out each name in its row's own document to learn its height. A row is at least as high
    // as the first label, and tops add up: with a label of 20 and names of 18 and 36, the heights
    // are 20 and 36 and the tops 0 and 20.
    for (const std::unique_ptr<HolderRow>& row : holderRows_) {
        nameViewer_->SetDocument(row->document.get(), true);
        nameViewer_->source = {XmlEscape(row->name)};
        nameViewer_->Reformat(false, 0);
        row->textHeight = nameViewer_->contentHeight;
        row->height = std::max(itemLabels_[0]->height, row->textHeight);
        row->top = running;
        running += row->height;
    }
    // Takes the viewer off the last row's document, which the loop left in place.
    nameViewer_->SetDocument(previous, true);
    SetViewerText(top10Viewer_, "<b>" + ShareholderTopSummary(center->shareHolderList) + "</b>");
}

// Sets the four figure columns from right to left, each as wide as its widest text, and leaves the
// rest to the name. It reads holderRows_, so the rows must be filled first.
void AnalyseShareholderUI::FitHolderColumns() {
    if (!ControlsComplete())
        return;
    // The widest of `texts` in the canvas's font, 0 for none.
    const auto widest = [](VCCanvas& canvas, const std::vector<std::string>& texts) {
        int32_t most = 0;
        for (const std::string& text : texts) {
            int32_t w = 0;
            int32_t h = 0;
            if (canvas.TextExtent(text, &w, &h))
                most = std::max(most, w);
        }
        return most;
    };
    VCLabel& first = *itemLabels_[1];
    first.canvas.font = first.font;
    // The width of one digit is the gap added to each column.
    const int32_t digit = widest(first.canvas, {"0"});
    listTitle_->canvas.font = listTitle_->headerFont;
    int32_t right =
        listPanel_->left + std::min(scaledLabelLefts_[4] + scaledLabelWidths_[4], listPanel_->width);
    // Label 0 belongs to the name and is not fitted here. Label k shows figure k - 1 of the row,
    // so the array below must have an entry for every label after the first.
    for (size_t k = itemLabels_.size() - 1; k >= 1; --k) {
        // The title's two lines, split where the header cell breaks them.
        std::string header = k < listTitle_->headers.size() ? listTitle_->headers[k] : std::string();
        while (!header.empty() && (header.back() == '\n' || header.back() == '\r'))
            header.pop_back();
        // The header marks its break with a backslash followed by the letter n, two characters
        // rather than a real line break, hence the step of 2 past it.
        const size_t cut = header.find("\\n");
        std::vector<std::string> lines = {header.substr(0, cut)};
        if (cut != std::string::npos)
            lines.push_back(header.substr(cut + 2));
        std::vector<std::string> figures;
        for (const std::unique_ptr<HolderRow>& row : holderRows_) {
            const std::string* texts[4] = {&row->amountText, &row->ratioText, &row->firstChangeText,
                                           &row->secondChangeText};
            figures.push_back(*texts[k - 1]);
        }
        VCLabel& label = *itemLabels_[k];
        label.canvas.font = label.font;
        // The wider of figures and header decides: with 40 and 52 and a digit of 7 the column is
        // 59 wide. With its right edge at 300 it starts at 241, where the column to its left ends.
        label.width = std::max(widest(label.canvas, figures), widest(listTitle_->canvas, lines)) + digit;
        label.left = right - label.width;
        right = label.left;
    }
    // The name takes what the figures leave, at least half its layout width: past that the figures would
    // rather run into it than into each other.
    nameViewer_->width = std::max(scaledNameWidth_ / 2, scaledNameWidth_ + itemLabels_[1]->left -
                                                            (listPanel_->left + scaledLabelLefts_[1]));
    // The title's columns stand over the row painter's name and four figure columns.
    listTitle_->columnWidths.assign(itemLabels_.size(), 0);
    // Measured from the title's left edge to the first figure column, not taken from the name's
    // width, so the headers stay over their figures even when the name keeps its minimum width.
    listTitle_->columnWidths[0] = std::max(0, itemLabels_[1]->left - listTitle_->left);
    for (size_t k = 1; k < itemLabels_.size(); ++k)
        listTitle_->columnWidths[k] = itemLabels_[k]->width;
}

// Brings scales_ in line with the visible weeks and the chosen groups. Without periods or controls
// the former scales are kept.
void AnalyseShareholderUI::ComputeScales() {
    if (periods_.empty() || !ControlsComplete())
        return;
    scales_ = ComputeShareholderScales(periods_, FirstVisibleWeek(), stack_.VisibleCount(), majorGroup_,
                                       minorGroup_);
}
