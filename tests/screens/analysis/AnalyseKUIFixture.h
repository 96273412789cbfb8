// What the K-line analysis panel's tests start from: the panel opened on its real layout in a recording host,
// made on a selected-stock model whose stock and tick buffer the test sets, a data centre whose lists the
// test fills, the live record of the stock and a pinned market clock.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseKUITestPeer.h"
#include "screens/analysis/KLineDays.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace klinetest {

using OwnerProbe = paneltest::StockProbe;

// The panel with its state in reach.
class PanelProbe : public AnalyseKUITestPeer {
public:
    using AnalyseKUITestPeer::AnalyseKUITestPeer;

    // Shows every bar of the series in the window, from the first.
    void ShowAll() {
        const auto count = static_cast<int32_t>(bars_.size());
        stack_.SetWindow(count, static_cast<float>(chartPanel_->width) / static_cast<float>(count));
        scrollBar0_->max = 0;
        scrollBar0_->position = 0;
    }
    // Ticks or clears a check box; it counts only while the mode's row holds it.
    void Tick(CheckBox which, bool on) { checkBoxes_[static_cast<size_t>(which)]->checked = on; }
};

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// yyyy-mm-dd at hh:mm, UTC+8.
inline std::time_t MarketTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

inline RefPtr<datacenter::CandleChartData> Candle(const std::string& date, float close, int32_t volume) {
    RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
    record->date = date;
    record->open = close - 1.0f;
    record->high = close + 1.0f;
    record->low = close - 2.0f;
    record->close = close;
    record->volume = volume;
    record->price = 1.5;
    return record;
}

// A K-line list as its reply reader files it (newest first, named with the symbol); dates given oldest first.
inline void FillNewestFirst(GuardedList<datacenter::CandleChartData>& list, const std::vector<std::string>& dates,
                            const std::string& symbol = "2330") {
    list.Clear();
    for (size_t i = dates.size(); i-- > 0;)
        list.Add(Candle(dates[i], 50.0f + static_cast<float>(i), 100));
    GuardedListLock lock(list);
    list.name = symbol;
}

// A bar as the readers leave it.
inline IndicatorBar Bar(float open, float high, float low, float close, int32_t volume) {
    IndicatorBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    bar.dayVolume = volume;
    return bar;
}

// Suites that show the panel: the default texts, loaded once.
class TextsSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
};

class PanelFixture : public TextsSuite, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        for (const char* layout : {"analysekui.xml", "analysefullkui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        LumeriStockRegistry::Instance().Clear();
        g_now = MarketTime(2026, 1, 2, 10, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // Opened hidden as the frame makes it, then shown when `show` (which selects the day mode's rows).
    PanelProbe* OpenPanel(bool show = true) {
        panel = new PanelProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    // The stock's live record with a last match "price,volume,day volume,day open,yyyymmddhhmmss,bid,ask".
    static void Quote(const std::string& match, const std::string& highLow) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        record->match = match;
        record->dayHighLow = highLow;
    }

    OwnerProbe owner;
    GameCenter center{nullptr};
    PanelProbe* panel = nullptr;
};

}  // namespace klinetest
