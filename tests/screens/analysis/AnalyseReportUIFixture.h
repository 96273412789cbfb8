// What the financial report panel's tests start from: the panel opened on its real layout in a recording
// host, owned by a page frame whose stock the test sets, a data centre whose lists the test fills from
// positional rows as the services send them, and a pinned market clock.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/FinancialRecords.h"
#include "datacenter/GameCenter.h"
#include "datacenter/RecordTestSupport.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/AnalyseReportUI.h"
#include "screens/analysis/AnalyseReportUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"

namespace reporttest {

// The panel with its state in reach.
class ReportProbe : public AnalyseReportUI {
public:
    using AnalyseReportUI::AnalyseReportUI;
    using AnalyseReportUI::IsNoteCell;
};

using Cells = std::map<int, std::string>;

// A positional row of `width` cells, each `fill` unless given ("" leaves a cell empty).
inline DataNode Row(const std::string& key, size_t width, const Cells& cells, const std::string& fill = "0") {
    std::string text = "[\"" + key + "\"";
    for (size_t c = 1; c < width; ++c) {
        const auto found = cells.find(static_cast<int>(c));
        text += ",\"" + (found == cells.end() ? fill : found->second) + "\"";
    }
    return recordtest::Json(text + "]");
}

template <class Record>
RefPtr<Record> Read(const std::string& key, size_t width, const Cells& cells, const std::string& fill = "0") {
    RefPtr<Record> record = MakeRef<Record>();
    record->Read(Row(key, width, cells, fill));
    return record;
}

// Fills a list newest first, as its reply reader files it, named with the stock.
template <class Record>
void Fill(GuardedList<Record>& list, const std::vector<RefPtr<Record>>& newestFirst,
          const std::string& stock = "2330") {
    list.Clear();
    for (const RefPtr<Record>& record : newestFirst)
        list.Add(record);
    GuardedListLock lock(list);
    list.name = stock;
}

inline RefPtr<datacenter::PerformanceData> Quarter(const std::string& key, const Cells& cells = {}) {
    return Read<datacenter::PerformanceData>(key, 94, cells);
}
inline RefPtr<datacenter::PerformanceSumData> QuarterSum(const std::string& key, const Cells& cells = {}) {
    return Read<datacenter::PerformanceSumData>(key, 32, cells);
}
inline RefPtr<datacenter::MonthlyRevenue> Month(const std::string& key, const Cells& cells = {}) {
    return Read<datacenter::MonthlyRevenue>(key, 7, cells);
}
inline RefPtr<datacenter::BasicData> Basic(const std::string& year, const std::string& par) {
    return Read<datacenter::BasicData>(year, 30, {{24, par}});
}

// Daily, weekly or monthly bars given oldest first, filed newest first with the given closes.
inline void FillBars(GuardedList<datacenter::CandleChartData>& list, const std::vector<std::string>& dates,
                     const std::vector<float>& closes, const std::string& stock = "2330") {
    list.Clear();
    for (size_t i = dates.size(); i-- > 0;)
        list.Add(klinetest::Candle(dates[i], i < closes.size() ? closes[i] : 50.0f, 100));
    GuardedListLock lock(list);
    list.name = stock;
}

// Replaces the text `id` of the current language for one test; the table is loaded again afterwards.
inline void SetText(int32_t id, const std::string& text) {
    auto* row = static_cast<StringPreset*>(StringPreset::Table().Find(id));
    if (!row) {
        row = new StringPreset();
        row->SetId(id);
        StringPreset::Table().Add(row);
    }
    row->Text = row->TextTC = row->TextSC = text;
}

inline std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

class ReportFixture : public paneltest::PanelFixture<ReportProbe, klinetest::OwnerProbe> {
protected:
    static void LoadTexts() { paneltest::LoadTexts(); }
    void SetUp() override {
        WriteLayouts({"analysereportui.xml", "messageboxui.xml"});
        klinetest::g_now = klinetest::MarketTime(2024, 4, 20, 10, 0);
        SetMarketClock(&klinetest::PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        PanelFixture::TearDown();
        SetMarketClock(nullptr);
    }
};

}  // namespace reporttest
