// What the shareholder panel's tests start from: the panel opened on its real layout for stock 2330, and a
// data centre whose weekly bars, distribution weeks, insider holdings and largest holders the test fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "screens/analysis/AnalyseShareholderUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace shareholdertest {

// `count` Fridays from `first` (YYYYMMDD of a Friday) on, oldest first.
inline std::vector<std::string> Fridays(const char* first, size_t count) {
    std::tm date{};
    std::sscanf(first, "%4d%2d%2d", &date.tm_year, &date.tm_mon, &date.tm_mday);
    date.tm_year -= 1900;
    date.tm_mon -= 1;
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        const std::time_t t = timegm(&date);
        std::tm day{};
        gmtime_r(&t, &day);
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        out.push_back(text);
        date.tm_mday += 7;
    }
    return out;
}

// Weekly bars given oldest first, closing at 100 + the week's index, filed newest first as the K-line reply
// files them.
inline void FillWeeks(GameCenter& center, const std::vector<std::string>& dates,
                      const std::string& symbol = "2330") {
    GuardedListLock lock(center.candleChartList2);
    center.candleChartList2.Clear();
    for (size_t i = dates.size(); i-- > 0;) {
        RefPtr<datacenter::CandleChartData> bar = MakeRef<datacenter::CandleChartData>();
        bar->date = dates[i];
        bar->close = 100.0f + static_cast<float>(i);
        bar->open = bar->close;
        bar->high = bar->close + 1.0f;
        bar->low = bar->close - 1.0f;
        center.candleChartList2.Add(bar);
    }
    center.candleChartList2.name = symbol;
}

// Distribution weeks, given oldest first and filed newest first as the reply files them. Level k holds k + 1
// holders, (k + 1) * 1000 shares and k + 1 percent, so each group's sums tell which levels it took.
inline void FillDistribution(GameCenter& center, const std::vector<std::string>& dates, int32_t holders = 500,
                             const std::string& symbol = "2330") {
    GuardedListLock lock(center.shareHoldingDistributionList);
    center.shareHoldingDistributionList.Clear();
    for (size_t i = dates.size(); i-- > 0;) {
        RefPtr<datacenter::ShareHoldingDistribution> week = MakeRef<datacenter::ShareHoldingDistribution>();
        week->keyText = dates[i];
        week->totals = {holders, holders * 1000};
        for (int k = 0; k < datacenter::ShareHoldingDistribution::kLevels; ++k) {
            week->levels[k][0] = static_cast<float>(k + 1);
            week->levels[k][1] = static_cast<float>((k + 1) * 1000);
            week->levels[k][2] = static_cast<float>(k + 1);
        }
        center.shareHoldingDistributionList.Add(week);
    }
    center.shareHoldingDistributionList.name = symbol;
}

// Insider holdings of each week: 300 shares in three parts, of 1,000,000 shares in all.
inline void FillInsiders(GameCenter& center, const std::vector<std::string>& dates,
                         const std::string& symbol = "2330") {
    GuardedListLock lock(center.supervisorList);
    center.supervisorList.Clear();
    for (size_t i = dates.size(); i-- > 0;) {
        RefPtr<datacenter::SupervisorData> row = MakeRef<datacenter::SupervisorData>();
        row->date = dates[i];
        row->figure2 = row->figure3 = row->figure4 = 100;
        row->figure5 = 1000000;
        center.supervisorList.Add(row);
    }
    center.supervisorList.name = symbol;
}

struct HolderLine {
    std::string name;
    std::string month;   // YYYY/MM
    std::string change;  // the second request's change text
};

inline void FillHolders(GameCenter& center, const std::vector<HolderLine>& lines,
                        const std::string& symbol = "2330") {
    GuardedListLock lock(center.shareHolderList);
    center.shareHolderList.Clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        RefPtr<datacenter::ShareHolder> h = MakeRef<datacenter::ShareHolder>();
        h->text2 = "k" + std::to_string(i);
        h->text1 = lines[i].name;
        h->text0 = lines[i].month;
        h->number3 = 1000 * static_cast<int32_t>(i + 1);
        h->value5 = 1.5f;
        h->text4 = "0";
        h->altText4 = lines[i].change;
        center.shareHolderList.Add(h);
    }
    center.shareHolderList.name = symbol;
    center.shareHolderSymbol = symbol;
}

class PanelFixture : public paneltest::PanelFixture<AnalyseShareholderUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analyseshareholderui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
};

}  // namespace shareholdertest
