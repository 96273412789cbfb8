// The larger band panel's figures: the bar rows of a stock (par ratio, sales per share of the published
// months) and of a fund (its net profile), the three chart row vectors and the zone of the latest close.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <algorithm>
#include <cmath>

#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseReportUI.h"
#include "screens/analysis/AnalyseReportUIData.h"

namespace {

constexpr int32_t kQuendaTextZone = 16;
constexpr int32_t kQuendaTextMonth = 10;

}  // namespace

int32_t QuendaRevenueMonth(int32_t date) {
    const int32_t y = date / 10000, m = date / 100 % 100, d = date % 100;
    const int32_t n = d >= 11 ? m - 1 : m - 2;
    return n >= 1 ? y * 100 + n : (y - 1) * 100 + 12 + n;
}

std::vector<FluidRow> BuildQuendaBarRows(const std::vector<FluidBar>& bars,
                                         const std::vector<FluidRow>& quarterRows,
                                         const std::vector<QuendaParYear>& pars,
                                         const std::vector<QuendaMonth>& months) {
    std::vector<FluidRow> rows;
    const std::vector<FluidTrailing> table = BuildFluidTrailing(quarterRows);
    if (table.empty() || pars.empty())
        return rows;
    const int32_t firstKey = reportdata::KeyNumber(quarterRows[3].key);
    const float par0 = pars.front().par;
    std::map<std::string, size_t> monthIndex;
    for (size_t i = 0; i < months.size(); ++i)
        monthIndex.emplace(months[i].key, i);
    int32_t previousQuarter = 0;
    for (const FluidBar& bar : bars) {
        const int32_t date = reportdata::KeyNumber(bar.date, 8);
        std::pair<int32_t, int32_t> quarter;
        const int32_t index = FluidTrailingIndex(date, firstKey, table.size(), quarter);
        if (index < 0)
            continue;
        const FluidTrailing& t = table[static_cast<size_t>(index)];
        const double capital = quarterRows[static_cast<size_t>(index) + 3].value[3];
        // The bar's year's par value; a year without basic data takes the last record's.
        float par = pars.back().par;
        for (const QuendaParYear& p : pars) {
            if (p.year == bar.date.substr(0, 4)) {
                par = p.par;
                break;
            }
        }
        std::string monthKey;
        GetText(monthKey, kQuendaTextMonth, QuendaRevenueMonth(date));
        double revenue = 0.0;
        if (const auto found = monthIndex.find(monthKey); found != monthIndex.end()) {
            for (size_t k = found->second; k < months.size() && k < found->second + 12; ++k)
                revenue += months[k].revenue;
        }
        const float c = bar.close;
        FluidRow row = TrailingBarRow(bar, t);
        // The close's place holds the par value's scale here. A newest par value of 0 cannot scale the years
        // before: they stay as they are.
        row.value[2] = par0 > 0.0f ? FiniteFloatOrZero(static_cast<double>(par) / par0) : 1.0f;
        // No published month or no share capital: no sales per share, so no PSR rather than an infinite one.
        const double sps = revenue > 0.0 && capital > 0.0 ? revenue * par / capital : 0.0;
        row.spare[0] = FiniteFloatOrZero(sps);
        row.spare[1] = row.spare[0] > 0.0f ? FiniteFloatOrZero(c / row.spare[0]) : 0.0f;
        if (quarter.second != previousQuarter)
            row.label = FluidQuarterLabel(quarter.first, quarter.second);
        previousQuarter = quarter.second;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<FluidRow> BuildQuendaEtfBarRows(const std::vector<FluidBar>& bars,
                                            const std::map<std::string, QuendaProfile>& profiles) {
    std::vector<FluidRow> rows;
    int32_t previousQuarter = 0;
    for (const FluidBar& bar : bars) {
        const auto found = profiles.find(bar.date);
        if (found == profiles.end())
            continue;
        const auto quarter = LatestReportedQuarter(reportdata::KeyNumber(bar.date, 8));
        const QuendaProfile& n = found->second;
        const double c = bar.close;
        FluidRow row;
        row.key = bar.date;
        row.price = bar.close;
        const double e = n.c4 > 0.0 ? n.c3 / n.c4 : 0.0;
        row.value[0] = FiniteFloatOrZero(e);
        row.value[1] = row.value[0] > 0.0f ? FiniteFloatOrZero(c / e) : 0.0f;
        row.value[2] = 1.0f;
        const double f = n.c5 > 0.0 ? n.c3 / n.c5 : 0.0;
        row.value[3] = FiniteFloatOrZero(f);
        row.value[4] = row.value[3] > 0.0f ? FiniteFloatOrZero(c / f) : 0.0f;
        if (quarter.second != previousQuarter)
            row.label = FluidQuarterLabel(quarter.first, quarter.second);
        previousQuarter = quarter.second;
        rows.push_back(std::move(row));
    }
    return rows;
}

QuendaCharts BuildQuendaChartRows(const std::vector<FluidRow>& barRows, int32_t cutOff) {
    QuendaCharts charts;
    for (const FluidRow& bar : barRows) {
        if (reportdata::KeyNumber(bar.key, 8) <= cutOff)
            continue;
        const float r = bar.value[2];
        const float price = FiniteFloatOrZero(static_cast<double>(bar.price) * r);
        // A bar without a trailing EPS (a loss, or a window over a missing quarter) shows no PER bands, one
        // without a net value no PBR bands: bands at 0 would pass for a valuation.
        charts.per.push_back(MakeFluidBandRow(bar, bar.average[0], bar.value[1], price, r,
                                              bar.average[0] > 0.0f && bar.value[1] > 0.0f));
        charts.pbr.push_back(MakeFluidBandRow(bar, bar.average[1], bar.value[4], price, r,
                                              bar.average[1] > 0.0f && bar.value[4] > 0.0f));
        // The PSR rows test the sales per share: before the window is full their bands lie at 0.
        charts.psr.push_back(
            MakeFluidBandRow(bar, bar.spare[2], bar.spare[0], price, r, bar.spare[0] > 0.0f));
    }
    return charts;
}

std::string QuendaZone(const std::vector<FluidRow>& rows, float lastClose) {
    if (rows.empty() || !rows.back().visible[0])
        return {};
    const FluidRow& last = rows.back();
    for (size_t k = 0; k < 5; ++k) {
        if (last.value[k] > 0.0f && last.value[k] > lastClose) {
            if (k == 0)
                return "0";
            std::string text;
            return GetText(text, kQuendaTextZone, static_cast<int32_t>(k) - 1);
        }
    }
    return "3";
}
