// The savings plan: the dividend entries of the quarterly dividend list, the monthly purchases over the daily
// bars, the totals, each horizon's return with the cash put back, and the texts the results show.
#include "screens/analysis/AnalyseCalculateUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datacenter/FinancialRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextYears = 8128;
constexpr int32_t kTextMonths = 8129;
// The captions of the one-, two- and three-year horizons.
constexpr int32_t kTextHorizons[] = {3701, 3702, 3703};

int32_t PlanDateOf(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The same day of the month after `target` (December into January of the next year).
int32_t NextPlanTarget(int32_t target) {
    const int32_t year = target / 10000;
    const int32_t month = target % 10000 / 100;
    const int32_t day = target % 100;
    return month >= 12 ? (year + 1) * 10000 + 100 + day : year * 10000 + (month + 1) * 100 + day;
}

// Cash per share of the entries whose ex-date is after the date: what a purchase that day receives.
float PlanCashAfter(const std::vector<DividendEntry>& dividends, int32_t date) {
    float cash = 0.0f;
    for (const DividendEntry& entry : dividends)
        if (entry.exDate > date)
            cash += entry.cashAmount;
    return cash;
}

// The plan's signed texts are whole percents: a rate that prints as 0 takes no plus.
std::string PlanSigned(const std::string& text, double value) {
    return ZeroWhenPrintedZero(value, 0) > 0 ? "+" + text : text;
}

std::string PlanPercent(double value) {
    std::string out;
    return GetText(out, texts::kPercent, ZeroWhenPrintedZero(value, 0));
}

}  // namespace

std::vector<DividendEntry> CollectDividendEntries(const GuardedList<datacenter::SeasonDividendData>& list,
                                                  int32_t today) {
    std::vector<DividendEntry> entries;
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::SeasonDividendData> year = list.At(i);
        if (!year)
            continue;
        for (int q = 3; q >= 0; --q) {
            if (year->text3[q].empty())
                continue;
            const int32_t exDate = PlanDateOf(year->text3[q]);
            if (exDate > today)
                continue;
            const float cash = std::isfinite(year->figure2[q]) ? year->figure2[q] : 0.0f;
            // Newest year first, fourth quarter first: each entry goes in front, so they end oldest first.
            entries.insert(entries.begin(), {exDate, PlanDateOf(year->text4[q]), cash});
        }
    }
    return entries;
}

std::vector<PlanBar> CollectPlanBars(const GuardedList<datacenter::CandleChartData>& list) {
    std::vector<PlanBar> bars;
    const size_t count = list.Size();
    bars.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (const RefPtr<datacenter::CandleChartData> bar = list.At(i))
            bars.push_back({PlanDateOf(bar->date), bar->close});
    }
    // The list's order follows the service's row order; the plan walks the days forward whatever it was.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const PlanBar& a, const PlanBar& b) { return a.date < b.date; });
    return bars;
}

float AnalyseCalculateUI::ReinvestDividend(int32_t payDate, float cashAmount, float shares,
                                           std::vector<PurchaseMonth>& months) {
    for (PurchaseMonth& month : months) {
        if (month.date > payDate) {
            const float amount = cashAmount * shares;
            month.reinvestedCash += amount;
            return amount;
        }
    }
    return 0.0f;
}

PlanFigures ComputeSavingsPlan(const std::vector<PlanBar>& bars, const std::vector<DividendEntry>& dividends,
                               const PlanInputs& inputs, float latestClose) {
    PlanFigures plan;
    const double money = inputs.money;
    const int32_t years = std::clamp(inputs.years, 1, PlanFigures::kMaxYears);
    if (!(money > 0.0) || !(money <= kPlanMaxMoney) || !std::isfinite(latestClose))
        return plan;

    // Purchases: the first bar on or after the day in each month. A day the month lacks falls into the next.
    bool started = false;
    int32_t target = 0;
    for (const PlanBar& bar : bars) {
        if (!started) {
            started = true;
            target = bar.date / 10000 * 10000 + bar.date % 10000 / 100 * 100 + inputs.day;
            if (bar.date > target)
                target = NextPlanTarget(target);
        }
        if (bar.date < target)
            continue;
        // A bar with no price cannot be bought; the next bar of the month may be.
        if (!(bar.close > 0.0f) || !std::isfinite(bar.close))
            continue;
        PurchaseMonth month;
        month.date = bar.date;
        month.close = bar.close;
        month.gainPercent = (latestClose - bar.close) / bar.close * 100.0f;
        month.gain = (latestClose - bar.close) * static_cast<float>(money / bar.close);
        plan.months.push_back(month);
        target = NextPlanTarget(target);
    }
    const size_t keep = static_cast<size_t>(12 * years);
    if (plan.months.size() > keep)
        plan.months.erase(plan.months.begin(), plan.months.end() - static_cast<std::ptrdiff_t>(keep));

    for (auto it = plan.months.rbegin(); it != plan.months.rend(); ++it) {
        std::string date, price, gain, percent;
        GetText(date, texts::kInteger, it->date);
        FormatPriceText(price, it->close);
        GetText(gain, texts::kOneDecimal, static_cast<double>(it->gain));
        percent = PlanPercent(static_cast<double>(it->gainPercent));
        plan.tableCells.insert(plan.tableCells.end(), {date, price, gain, percent});
    }

    for (const PurchaseMonth& month : plan.months) {
        plan.invested = static_cast<int64_t>(static_cast<double>(plan.invested) + money);
        plan.capitalGain += month.gain;
        const float shares = static_cast<float>(money / month.close);
        plan.shares += shares;
        plan.cashDividends += shares * PlanCashAfter(dividends, month.date);
    }

    // Each horizon takes the newest 12 x h months, oldest first: cash always goes into a later month, so a
    // month has all its cash before its own shares are counted.
    for (int32_t h = 1; h <= years; ++h) {
        for (PurchaseMonth& month : plan.months)
            month.dividendCash = month.reinvestedCash = 0.0f;
        const size_t size = plan.months.size();
        const size_t first = size > static_cast<size_t>(12 * h) ? size - static_cast<size_t>(12 * h) : 0;
        const size_t slot = static_cast<size_t>(h - 1);
        for (size_t i = first; i < size; ++i) {
            PurchaseMonth& month = plan.months[i];
            const float shares = static_cast<float>((month.reinvestedCash + money) / month.close);
            float perShare = 0.0f;
            for (const DividendEntry& entry : dividends) {
                if (entry.exDate <= month.date)
                    continue;
                perShare += entry.cashAmount;
                AnalyseCalculateUI::ReinvestDividend(entry.payDate, entry.cashAmount, shares, plan.months);
            }
            plan.horizonInvested[slot] =
                static_cast<int64_t>(static_cast<double>(plan.horizonInvested[slot]) + money);
            month.dividendCash = perShare * shares;
            plan.horizonDividends[slot] += month.dividendCash;
            plan.horizonGain[slot] += (latestClose - month.close) * shares;
        }
    }
    return plan;
}

std::string PlanPeriodText(int32_t months) {
    std::string out;
    if (months < 12)
        return GetText(out, kTextMonths, months);
    GetText(out, kTextYears, months / 12);
    if (months % 12 != 0) {
        std::string rest;
        out += GetText(rest, kTextMonths, months % 12);
    }
    return out;
}

PlanTexts FormatPlanTexts(const PlanFigures& figures, const PlanInputs& inputs, float latestClose) {
    PlanTexts out;
    const int32_t years = std::clamp(inputs.years, 1, PlanFigures::kMaxYears);
    const double gain = figures.capitalGain;
    const double cash = figures.cashDividends;
    FormatLargeNumber(out.capitalGain, 2, true, gain);
    FormatLargeNumber(out.cashDividends, 2, true, cash);
    FormatLargeNumber(out.totalPay, 2, true, gain + cash);
    FormatLargeNumber(out.inputPlusDividends, 2, false, cash + static_cast<double>(figures.invested));
    FormatLargeNumber(out.marketValue, 2, false, static_cast<double>(figures.shares) * latestClose);

    for (int32_t h = 1; h <= years; ++h) {
        const size_t slot = static_cast<size_t>(h - 1);
        std::string caption;
        out.retryCells.push_back(GetText(caption, kTextHorizons[slot]));
        const int64_t invested = figures.horizonInvested[slot];
        const double rate =
            invested > 0 ? (static_cast<double>(figures.horizonDividends[slot]) + figures.horizonGain[slot]) *
                               100.0 / static_cast<double>(invested)
                         : 0.0;
        out.retryCells.push_back(invested > 0 && std::isfinite(rate) ? PlanSigned(PlanPercent(rate), rate)
                                                                     : "");
    }
    // With no purchase nothing was invested: no rate, no grade.
    if (figures.invested <= 0)
        return out;
    const double invested = static_cast<double>(figures.invested);
    const double r = (gain + cash) * 100.0 / invested;
    if (std::isfinite(r)) {
        out.payRate = PlanSigned(PlanPercent(r), r);
        out.grade0 = r > 50 ? "2" : r < 0 ? "0" : "";
    }
    const double yield = cash * 100.0 / invested / years;
    if (std::isfinite(yield))
        out.cashYield = PlanPercent(yield);
    const size_t last = static_cast<size_t>(years - 1);
    const int64_t lastInvested = figures.horizonInvested[last];
    if (lastInvested > 0) {
        const float q =
            (figures.horizonDividends[last] + static_cast<float>(lastInvested) + figures.horizonGain[last]) /
            static_cast<float>(lastInvested);
        // A loss beyond the money put in has no yearly rate.
        const double rate = q >= 0.0f ? (std::pow(static_cast<double>(q), 1.0 / years) - 1.0) * 100.0 : NAN;
        if (std::isfinite(rate)) {
            out.retryRate = PlanSigned(PlanPercent(rate), rate);
            out.grade1 = rate > 18 ? "2" : rate < 5 ? "0" : "";
        }
    }
    return out;
}
