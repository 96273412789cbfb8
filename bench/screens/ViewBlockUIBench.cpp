// The block view drawn through OpenGL on OSMesa (llvmpipe) in the main frame's page area of a 1600 x 900 window:
// a watch group of twelve stocks after the three index tiles, four columns, as quote units (with the add cell) or
// as small charts, each stock with a whole session of minute bars and its live quote, at 60 frames a second.
// Reports the CPU time per frame beside the view on an empty group without the index tiles: the floor of the
// page's own controls under the tiles' figure.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewBlockUI.h"
#include "screens/views/ViewChartUI.h"
#include "screens/views/ViewExpChartUI.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewTxfChartUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUI.h"
#include "ScreenFrames.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/PageHost.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

constexpr int kBlockWidth = 1600;
constexpr int kBlockHeight = 900;
constexpr int kBlockColumns = 4;
constexpr int kBlockSessionMinutes = 270;  // 09:01 to 13:30
// Three index tiles, these twelve and (as units) the add cell: a full four-by-four page.
const std::vector<std::string> kBlockStocks = {"2330", "2317", "2454", "2303", "2412", "2882",
                                               "2881", "1301", "2002", "2308", "3711", "0050"};
constexpr const char* kBlockDate = "20261130";

// 2026-11-30 (a Monday) at 14:00, after the close: every session minute is in, and no minute poll is due.
std::time_t BlockPinnedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 14 - 8;
    return timegm(&t);
}

// The feeds' rule: a topic keeps the id it was given.
bool BlockSubscribeAlways(const std::string& topic, std::string& id) {
    id = "sub-" + topic;
    return true;
}

std::string BlockNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The session's minute (0-based from 09:01) as hhmm.
std::string BlockMinute(int minute) {
    const int clock = 9 * 60 + 1 + minute;
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", clock / 60, clock % 60);
    return text;
}

// A stock's close at a session minute: a wave about its reference, crossing it.
double BlockClose(double reference, int stock, int minute) {
    return reference * (1.0 + 0.012 * std::sin(static_cast<double>(minute) / (23.0 + stock) + stock) +
                        0.00004 * static_cast<double>(minute - 135));
}

// The stock's live record: the last match at 13:30 against its reference, and the session's 1-minute bars both
// as the chart tile reads them (the minute chart's text) and as the unit reads them (the minute history).
void StoreBlockStock(const std::string& stockNo, int stock) {
    const double reference = 40.0 + 37.5 * stock;
    std::string rows;
    double high = reference, low = reference, close = reference;
    int dayVolume = 0;
    for (int minute = 0; minute < kBlockSessionMinutes; ++minute) {
        const double open = close;
        close = BlockClose(reference, stock, minute);
        const double barHigh = std::max(open, close) * 1.001, barLow = std::min(open, close) * 0.999;
        high = std::max(high, barHigh);
        low = std::min(low, barLow);
        const int volume = 20 + (minute * 53 + stock * 17) % 400;
        dayVolume += volume;
        rows += (minute ? "," : "") + std::string("{\"date\":\"") + kBlockDate + "\",\"hhmm\":\"" + BlockMinute(minute) +
                "\",\"open\":\"" + BlockNumber(open) + "\",\"high\":\"" + BlockNumber(barHigh) + "\",\"low\":\"" +
                BlockNumber(barLow) + "\",\"close\":\"" + BlockNumber(close) + "\",\"volume\":\"" +
                std::to_string(volume) + "\"}";
    }
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
    RefMutexLock lock(registry.Mutex());
    record->bullBearRefPx =
        BlockNumber(reference * 1.1) + "," + BlockNumber(reference * 0.9) + "," + BlockNumber(reference);
    record->match = BlockNumber(close) + ",5," + std::to_string(dayVolume) + "," + BlockNumber(reference) + "," +
                    kBlockDate + "133000," + BlockNumber(close) + "," + BlockNumber(close);
    record->dayHighLow = BlockNumber(high) + "," + BlockNumber(low);
    record->lastRowToday = true;
    record->lastRowPreOpen = false;
    record->mkText = "{\"kbars\":[" + rows + "]}";
    record->SetMinuteBarText(1, "{\"data\":[" + rows + "]}");
}

// The index and futures feeds' records: the live value and the session's minute rows.
RefPtr<SubscribedExponent> g_blockIndex;
RefPtr<SubscribedFuture> g_blockFuturesQuote;
RefPtr<SubscribedFuture> g_blockFuturesBars;

RefPtr<SubscribedExponent> BlockFindIndex(const std::string&) {
    return g_blockIndex;
}
// The bar topic ends in ".main"; every other is the quote's.
RefPtr<SubscribedFuture> BlockFindFuture(const std::string& topic) {
    return topic.ends_with(".main") ? g_blockFuturesBars : g_blockFuturesQuote;
}

void StoreBlockIndexFeeds() {
    constexpr double kIndexClose = 22850.0, kFuturesReference = 22800.0;
    g_blockIndex = MakeRef<SubscribedExponent>();
    double value = kIndexClose;
    for (int minute = 0; minute < kBlockSessionMinutes; ++minute) {
        value = BlockClose(kIndexClose, 3, minute);
        g_blockIndex->rows.push_back(std::string(kBlockDate) + BlockMinute(minute) + "00," + BlockNumber(value) +
                                     ",1,0,0," + std::to_string(minute + 1));
    }
    g_blockIndex->data = BlockNumber(value) + ",123,0,412345678901," + kBlockDate + "133000," + BlockNumber(kIndexClose);
    g_blockIndex->open = BlockNumber(kIndexClose);
    g_blockIndex->high = BlockNumber(kIndexClose * 1.013);
    g_blockIndex->low = BlockNumber(kIndexClose * 0.988);
    g_blockIndex->previousClose = BlockNumber(kIndexClose);

    g_blockFuturesBars = MakeRef<SubscribedFuture>();
    double price = kFuturesReference;
    for (int minute = -15; minute < kBlockSessionMinutes + 15; ++minute) {  // 08:46 to 13:45
        price = BlockClose(kFuturesReference, 5, minute);
        FutureKBar& bar = g_blockFuturesBars->kbars.emplace_back();
        bar.date = kBlockDate;
        bar.hhmm = BlockMinute(minute);
        bar.open = bar.close = price;
        bar.high = price + 5;
        bar.low = price - 5;
        bar.volume = 300 + (minute * 31) % 500;
    }
    g_blockFuturesQuote = MakeRef<SubscribedFuture>();
    g_blockFuturesQuote->match = BlockNumber(price) + ",1,85432,0," + kBlockDate + "134500,0,0";
    g_blockFuturesQuote->bullBearRefPx = "0,0," + BlockNumber(kFuturesReference);
    g_blockFuturesQuote->dayHighLow = BlockNumber(price + 120) + "," + BlockNumber(price - 110);
}

// The view shown as the main frame shows its page, in `mode`, on one group of `stocks` (the index tiles hidden
// when asked); the feeds answer from the records above and everything installed is put back when it goes.
class BlockScene {
public:
    BlockScene(int32_t mode, const std::vector<std::string>& stocks, bool hideIndex)
        : scene_(kBlockWidth, kBlockHeight), host_(kBlockWidth, kBlockHeight) {
        if (!scene_.Failure().empty()) {
            failure_ = scene_.Failure();
            return;
        }
        SetPageHost(&host_);
        SetMarketClock(&BlockPinnedClock);
        kit::StockSubscribeSlot::Set(&BlockSubscribeAlways);
        kit::IndexSubscribeSlot::Set(&BlockSubscribeAlways);
        kit::IndexFindSlot::Set(&BlockFindIndex);
        kit::FutureSubscribeSlot::Set(&BlockSubscribeAlways);
        kit::FutureFindSlot::Set(&BlockFindFuture);
        LumeriStockRegistry::Instance().Clear();

        std::string table = "id\ttype\tStockNo\tName\tIsListed\n";
        for (size_t i = 0; i < kBlockStocks.size(); ++i)
            table += std::to_string(i + 1) + "\t2\t" + kBlockStocks[i] + "\tname " + kBlockStocks[i] + "\t1\n";
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents_.File("stock.txt"), table);
        if (!StockPreset::Table().Load(documents_.File("stock.txt").c_str(), true)) {
            failure_ = "the stock table did not load";
            return;
        }
        StoreRecords(stocks);

        center_.isTradingDay = true;
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = "g1";
        group->name = "watch";
        group->sort = 1;
        group->stockNos = stocks;
        center_.groupList.Add(group);
        if (UserProfile* profile = UserProfile::Instance()) {
            profile->ShowBrowseNum = kBlockColumns;
            profile->HideExponent = hideIndex;
        }

        block_ = new ViewBlockUI();  // its manager deletes it once it closes
        if (!block_->Open(false)) {
            failure_ = "the view did not open";
            block_ = nullptr;
            return;
        }
        block_->SetMode(mode);
        int32_t area[4];
        host_.GetPageRect(area, true);
        block_->SetHomePosition(0, area[1]);
        block_->SetVisible(true);
        // A tile hidden on the way clears its stock's stored bars: the records are stored again, and each stock
        // unit takes the 1-minute series from them as after its minute reply.
        StoreRecords(stocks);
        for (UI* tile : block_->GetTiles()->Snapshot())
            if (std::string(tile->GetClassName()) == "ViewUnitUI")
                if (auto* unit = dynamic_cast<ViewUnitUI*>(tile))
                    unit->SelectPeriod(0);
        for (int i = 0; i < 3; ++i)
            scene_.Manager()->Update(1.0f / benchscreens::kFramesPerSecond);
    }
    ~BlockScene() {
        if (block_) {
            block_->Close();
            scene_.Manager()->Update(0.0f);
            scene_.Manager()->Update(0.0f);
        }
        StockPreset::Table().Clear();
        LumeriStockRegistry::Instance().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        g_blockIndex = {};
        g_blockFuturesQuote = {};
        g_blockFuturesBars = {};
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    BlockScene(const BlockScene&) = delete;
    BlockScene& operator=(const BlockScene&) = delete;

    const std::string& Failure() const { return failure_; }
    rendercheck::RenderScene& Scene() { return scene_; }
    ViewBlockUI* Block() const { return block_; }

    // The stock tiles (units or small charts) whose series holds the whole session.
    int CountFedStockTiles() const {
        int fed = 0;
        for (UI* tile : block_->GetTiles()->Snapshot()) {
            const std::string name = tile->GetClassName();
            const auto* unit = name == "ViewUnitUI" ? dynamic_cast<const ViewUnitUI*>(tile) : nullptr;
            const auto* chart = name == "ViewChartUI" ? dynamic_cast<const ViewChartUI*>(tile) : nullptr;
            const size_t bars = unit ? unit->GetBars().size() : chart ? chart->GetSeries().size() : 0;
            fed += bars >= static_cast<size_t>(kBlockSessionMinutes) ? 1 : 0;
        }
        return fed;
    }

private:
    static void StoreRecords(const std::vector<std::string>& stocks) {
        for (size_t i = 0; i < stocks.size(); ++i)
            StoreBlockStock(stocks[i], static_cast<int>(i));
        StoreBlockIndexFeeds();
    }

    std::string failure_;
    rendercheck::RenderScene scene_;
    benchscreens::PageArea host_;
    testsupport::ScopedTempDir documents_;
    GameCenter center_{nullptr};
    ViewBlockUI* block_ = nullptr;
};

void MeasureBlockMode(benchmark::State& state, int32_t mode) {
    BlockScene block(mode, kBlockStocks, false);
    if (!block.Failure().empty()) {
        state.SkipWithError(block.Failure().c_str());
        return;
    }
    const int tiles = static_cast<int>(kBlockStocks.size()) + 3 + (mode == ViewBlockUI::kModeUnits ? 1 : 0);
    if (block.Block()->GetTiles()->GetCount() != tiles ||
        block.CountFedStockTiles() != static_cast<int>(kBlockStocks.size())) {
        state.SkipWithError("the tiles or their series are not as set");
        return;
    }
    benchscreens::MeasureFrames(state, block.Scene());
    benchscreens::SaveFrameIfAsked(block.Scene(),
                                   mode == ViewBlockUI::kModeUnits ? "block-units" : "block-charts",
                                   kBlockWidth, kBlockHeight);
}

void BM_ViewBlockQuoteUnitsFourByFour(benchmark::State& state) {
    MeasureBlockMode(state, ViewBlockUI::kModeUnits);
}
// 600 frames: 10 s of the view at 60 frames a second.
BENCHMARK(BM_ViewBlockQuoteUnitsFourByFour)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ViewBlockSmallChartsFourByFour(benchmark::State& state) {
    MeasureBlockMode(state, ViewBlockUI::kModeCharts);
}
BENCHMARK(BM_ViewBlockSmallChartsFourByFour)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ViewBlockEmptyGroup(benchmark::State& state) {
    BlockScene block(ViewBlockUI::kModeCharts, {}, true);
    if (!block.Failure().empty()) {
        state.SkipWithError(block.Failure().c_str());
        return;
    }
    if (block.Block()->GetTiles()->GetCount() != 0) {
        state.SkipWithError("the view has tiles");
        return;
    }
    benchscreens::MeasureFrames(state, block.Scene());
}
BENCHMARK(BM_ViewBlockEmptyGroup)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
