// What the main-force panel's tests start from: the panel opened on its real layout, made on a selected-stock
// model whose stock the test sets, and a data centre whose K-line and indicator lists the test fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseMainforceUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace mainforcetest {

using OwnerProbe = paneltest::StockProbe;

using PanelProbe = AnalyseMainforceUITestPeer;

// The figures of one day's indicator row; a day without one has no row at all.
struct Figures {
    int32_t credit = 0;
    int32_t self = 0;
    int32_t foreignA = 0;
    float foreignB = 0.0f;
};

struct DayRow {
    std::string date;
    float close = 0.0f;
    bool hasFigures = true;
    Figures figures;
};

// The K-line list as its reply reader files it (newest first, named with the symbol) and the indicator list
// keyed by date; `rows` oldest first.
inline void FillLists(GameCenter& center, const std::vector<DayRow>& rows, const std::string& symbol = "2330") {
    {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        for (size_t i = rows.size(); i-- > 0;) {
            RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
            record->date = rows[i].date;
            record->open = record->high = record->low = record->close = rows[i].close;
            record->volume = 1000;
            center.candleChartList1.Add(record);
        }
        center.candleChartList1.name = symbol;
    }
    GuardedListLock lock(center.indicatorList);
    center.indicatorList.Clear();
    for (const DayRow& row : rows) {
        if (!row.hasFigures)
            continue;
        RefPtr<datacenter::IndicatorData> record = MakeRef<datacenter::IndicatorData>();
        record->keyText = row.date;
        record->text3 = std::to_string(row.figures.credit);
        record->text4 = std::to_string(row.figures.self);
        record->num6 = row.figures.foreignA;
        record->real8 = row.figures.foreignB;
        center.indicatorList.Add(record);
    }
    center.indicatorList.name = symbol;
}

// `count` weekdays from 2026-01-05 on, closes rising by 0.5, every figure from `figures`.
inline std::vector<DayRow> Weekdays(size_t count, Figures figures = {}) {
    std::vector<DayRow> rows;
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 4;
    while (rows.size() < count) {
        date.tm_mday += 1;
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        if (date.tm_wday == 0 || date.tm_wday == 6)
            continue;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        rows.push_back({text, 100.0f + 0.5f * static_cast<float>(rows.size()), true, figures});
    }
    return rows;
}

class PanelFixture : public paneltest::PanelFixture<PanelProbe, OwnerProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysemainforceui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    // Shows every day in the window, from the first.
    void ShowAll() {
        panel->visibleCount_ = static_cast<int32_t>(panel->days_.size());
        panel->barWidth_ =
            static_cast<float>(panel->forienerPanel_->width) / static_cast<float>(panel->visibleCount_);
        panel->scrollBar_->max = 0;
        panel->scrollBar_->position = 0;
        panel->ComputeRanges();
    }
};

}  // namespace mainforcetest
