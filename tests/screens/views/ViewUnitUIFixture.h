// A quote unit tile on its real layout and the program's text table, a market clock pinned to 2026-11-30 (a
// Monday), stored bar texts made from rows the test gives, and a data centre whose requests are recorded instead
// of sent (and answered by the test as their readers would).
#pragma once

#include "../QueuedConnection.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewUnitUI.h"

namespace unittile {

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// 2026-11-30 at hh:mm, UTC+8.
inline std::time_t MarketTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

inline bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

struct Row {
    const char* date;  // yyyymmdd
    const char* hhmm;  // empty for day, week and month bars
    float open, high, low, close;
    int volume;
};

// Rows as the minute history reply holds them ({"data":[...]}, oldest first).
inline std::string RowsText(const std::vector<Row>& rows) {
    std::string text = "{\"data\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        char row[256];
        std::snprintf(row, sizeof row,
                      "%s{\"date\":\"%s\",\"hhmm\":\"%s\",\"open\":\"%g\",\"high\":\"%g\",\"low\":\"%g\","
                      "\"close\":\"%g\",\"volume\":\"%d\"}",
                      i ? "," : "", r.date, r.hhmm, r.open, r.high, r.low, r.close, r.volume);
        text += row;
    }
    return text + "]}";
}

using UnitConnection = screenhost::QueuedConnection;

class TileFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        WriteLayout("viewunitui.xml", testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewunitui.xml")));
        kit::StockSubscribeSlot::Set(&SubscribeAlways);
        LumeriStockRegistry::Instance().Clear();
        item.stockNo = "2330";
        item.stockName = "TSMC";
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        kit::StockSubscribeSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

    // Made as the block view makes it: stock, open, sized to a cell, placed; then shown.
    ViewUnitUI* MakeTile(int32_t width = 400, int32_t height = 264) {
        auto made = std::make_unique<ViewUnitUI>();
        ViewUnitUI* tile = made.release();
        tile->SetStock(&item);
        EXPECT_TRUE(tile->Open(true));
        tile->RequestResize(width, height);
        tile->SetHomePosition(0, 100);
        tile->SetVisible(true);
        return tile;
    }
    // The live record with a last match of today's session at `time` (yyyymmddhhmmss): price, the day's volume
    // and the open.
    RefPtr<LumeriStock> Record(const std::string& time = "20261130100000", double price = 101, int dayVolume = 1,
                               double open = 100) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(item.stockNo);
        char match[128];
        std::snprintf(match, sizeof match, "%g,1,%d,%g,%s,%g,%g", price, dayVolume, open, time.c_str(), price,
                      price);
        record->match = match;
        record->lastRowToday = true;
        record->lastRowPreOpen = false;
        return record;
    }
    // Builds the series of `period` from the given stored text, with no live match merged into it.
    ViewUnitUI* TileWithBars(int32_t period, const std::string& text) {
        RefPtr<LumeriStock> record = Record();
        record->lastRowToday = false;
        const int32_t minutes[] = {1, 5, 15, 30, 60};
        if (period < ViewUnitUI::kPeriodDay)
            record->SetMinuteBarText(minutes[period], text);
        else if (period == ViewUnitUI::kPeriodDay)
            record->destText3202 = text;
        else if (period == ViewUnitUI::kPeriodWeek)
            record->destText3203 = text;
        else
            record->destText3204 = text;
        ViewUnitUI* tile = MakeTile();
        tile->SelectPeriod(period);
        tile->Update(0.0f);
        record->lastRowToday = true;
        return tile;
    }

    // One frame: the tile's own, then the data centre's kept sets.
    void Frame(UI* tile, float dt) {
        tile->Update(dt);
        center.UpdateKeptSets(dt);
    }

    StockInfo item;
    UnitConnection connection;
    GameCenter center{&connection};
};

}  // namespace unittile
