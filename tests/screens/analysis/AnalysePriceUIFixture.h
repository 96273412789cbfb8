// What the price distribution panel's tests start from: the panel on its real layout in a recording host,
// made on a selected-stock model whose day prices, tick volumes and minute bars the test sets, a registry
// record of the stock, and a data centre that records its requests instead of sending them.
#pragma once

#include <gtest/gtest.h>
#include "../QueuedConnection.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/GameCenter.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalysePriceUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace pricetest {

class OwnerProbe : public paneltest::StockProbe {
public:
    // The day from `low` to `high` with `volumes` traded from the low up, one entry per tick step.
    void SetDay(float low, float high, std::vector<int32_t> volumes, float reference = 10.0f) {
        lowPrice_ = low;
        highPrice_ = high;
        openPrice_ = low;
        lastPrice_ = high;
        referencePrice_ = reference;
        limitUpPrice_ = reference * 1.1f;
        limitDownPrice_ = reference * 0.9f;
        tickVolumes_.assign(kTickSlots, 0);
        int32_t total = 0;
        for (size_t i = 0; i < volumes.size(); ++i) {
            tickVolumes_[i] = volumes[i];
            total += volumes[i];
        }
        totalVolume_ = total;
    }
    // Minute bars `spacing` minutes apart from 09:01 on, closing at the given prices.
    void SetCloses(const std::vector<float>& closes, int spacing = 1) {
        minuteBars_.clear();
        for (size_t i = 0; i < closes.size(); ++i) {
            MinuteBar bar;
            const int minutes = 9 * 60 + 1 + static_cast<int>(i) * spacing;
            char label[40];
            std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", minutes / 60, minutes % 60);
            bar.time = label;
            bar.secondsFrom0900 = (minutes - 9 * 60) * 60;
            bar.open = bar.high = bar.low = bar.close = closes[i];
            bar.avgPrice = closes[i];
            bar.volume = 10;
            minuteBars_.push_back(bar);
        }
    }
};

class PanelProbe : public AnalysePriceUI {
public:
    using AnalysePriceUI::AnalysePriceUI;
};

// A period's levels as the reply reader files them: named with the symbol, prices with their texts.
inline void FillSums(GameCenter& center, int32_t period, const std::vector<std::pair<float, int32_t>>& levels,
                     const std::string& symbol) {
    GuardedList<GameCenter::PriceVolume>& list = center.priceVolumeSumLists[period - 1];
    GuardedListLock lock(list);
    list.Clear();
    list.name = symbol;
    for (const auto& [price, volume] : levels) {
        RefPtr<GameCenter::PriceVolume> level = MakeRef<GameCenter::PriceVolume>();
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", price);
        level->priceText = text;
        level->price = price;
        level->volume = volume;
        list.Add(level);
    }
}

class PanelFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        WriteLayout("analysepriceui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysepriceui.xml")));
        center.dataToken = "token";
        owner.SetStock("2330");
        owner.SetDay(9.95f, 10.10f, {});
        LumeriStockRegistry::Instance().Clear();
        LumeriStockRegistry::Instance().GetOrCreate("2330");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        LumeriStockRegistry::Instance().Clear();
    }
    // Opened hidden as the frame makes it, then shown when `show`.
    PanelProbe* OpenPanel(bool show = true) {
        panel = new PanelProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    // Two frames: the first after a show only marks itself done, the second rebuilds.
    void Rebuilt() {
        panel->Update(0.016f);
        panel->Update(0.016f);
    }
    int32_t SumRequests() const { return connection.Count("priceVolumeSum/"); }
    // The latest sum request (for `symbol` when given) closed as its reader would, with `status`.
    bool AnswerSums(int32_t status, const std::string& symbol = "") {
        return connection.Answer("priceVolumeSum/" + symbol, GameCenter::kMsgPriceVolumeSum, status);
    }
    void ClickPeriod(int32_t period) {
        panel->OnPeriodButtonClick(panel->GetPeriodButtons()[static_cast<size_t>(period)], VCEventArgs{});
    }
    // The chart row at that price, or null.
    const PriceLevelRow* RowAt(float price) const {
        for (const PriceLevelRow& row : panel->GetLevelRows())
            if (std::fabs(row.price - price) < 0.001f)
                return &row;
        return nullptr;
    }

    OwnerProbe owner;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
    PanelProbe* panel = nullptr;
};

}  // namespace pricetest
