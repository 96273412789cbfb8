// The Kama view drawn through OpenGL on OSMesa (llvmpipe) in the main frame's page area of a 1600 x 900
// window: a watch group of sixty stocks, each with its live quote, the first charted with 240 day bars, all
// in the window, with the averages and both bands ticked and the cursor off, at 60 frames a second. The
// benchmark's CPU column is the main thread's time per frame; the counter is the whole process's (llvmpipe's
// threads included). Beside it, the view on an empty group: the floor of the page's own controls under the
// rows' and the chart's figure.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "ScreenFrames.h"
#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewKamaUI.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

constexpr int kKamaWidth = 1600;
constexpr int kKamaHeight = 900;
constexpr int kKamaStocks = 60;
constexpr int kKamaDays = 240;
constexpr const char* kKamaDate = "20261130";

// 2026-11-30 (a Monday) at 14:00, after the close: the day's quote is final and no minute poll is due.
std::time_t KamaPinnedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 14 - 8;
    return timegm(&t);
}

// Every subscription is taken at once and the feed already holds the quote.
bool KamaSubscribeHeld(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

std::string KamaNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string KamaStockNo(int stock) {
    return std::to_string(1101 + stock * 37);
}

// The stock's live record at the close: its reference, last match, day range and sell/buy counts, some
// stocks up and some down, one at the limit.
void StoreKamaQuote(const std::string& stockNo, int stock) {
    const double reference = 20.0 + 13.5 * stock;
    const double close = stock == 2 ? reference * 1.1 : reference * (1.0 + 0.06 * std::sin(stock * 0.9));
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
    RefMutexLock lock(registry.Mutex());
    record->bullBearRefPx =
        KamaNumber(reference * 1.1) + "," + KamaNumber(reference * 0.9) + "," + KamaNumber(reference);
    record->match = KamaNumber(close) + ",5," + std::to_string(4000 + stock * 131) + "," +
                    KamaNumber(reference) + "," + kKamaDate + "133000," + KamaNumber(close) + "," +
                    KamaNumber(close);
    record->dayHighLow =
        KamaNumber(std::max(close, reference) * 1.01) + "," + KamaNumber(std::min(close, reference) * 0.99);
    record->exchange = "TWSE";
    record->buy = std::to_string(1200 + stock * 17);
    record->sell = std::to_string(900 + (stock * 53) % 700);
    record->lastRowToday = true;
    record->lastRowPreOpen = false;
}

// The charted stock's day list, newest first as the reply reader files it, ending on the quote's day so the
// live merge updates the last bar instead of adding one: weekdays back from 2026-11-30, a wave with a drift.
void FillKamaDays(GuardedList<datacenter::CandleChartData>& list, const std::string& stockNo) {
    list.Clear();
    std::tm day{};
    day.tm_year = 126;
    day.tm_mon = 10;
    day.tm_mday = 30;
    day.tm_hour = 12;
    std::time_t at = timegm(&day);
    for (int i = 0; i < kKamaDays; ++i) {
        std::tm parts{};
        gmtime_r(&at, &parts);
        while (parts.tm_wday == 0 || parts.tm_wday == 6) {
            at -= 86400;
            gmtime_r(&at, &parts);
        }
        char date[16];
        std::strftime(date, sizeof date, "%Y%m%d", &parts);
        // Days back from the newest, whose close is the quote's (the first stock's reference, 20).
        const double k = static_cast<double>(-i);
        const double close = 20.0 * (1.0 + 0.08 * std::sin(k / 11.0) + 0.0008 * k);
        auto record = MakeRef<datacenter::CandleChartData>();
        record->date = date;
        record->open = static_cast<float>(close * (1.0 + 0.01 * std::cos(k)));
        record->close = static_cast<float>(close);
        record->high = std::max(record->open, record->close) * 1.012f;
        record->low = std::min(record->open, record->close) * 0.988f;
        record->volume = 3000 + static_cast<int32_t>(i * 97 % 2500);
        list.Add(record);
        at -= 86400;
    }
    GuardedListLock lock(list);
    list.name = stockNo;
}

// The view shown as the main frame shows its page on one group of `stocks`, the first charted in day bars
// with every bar in the window; everything installed is put back when it goes.
class KamaScene {
public:
    explicit KamaScene(int stocks) : scene_(kKamaWidth, kKamaHeight), host_(kKamaWidth, kKamaHeight) {
        if (!scene_.Failure().empty()) {
            failure_ = scene_.Failure();
            return;
        }
        SetPageHost(&host_);
        SetMarketClock(&KamaPinnedClock);
        kit::StockSubscribeSlot::Set(&KamaSubscribeHeld);
        kit::IndexSubscribeSlot::Set(&KamaSubscribeHeld);
        kit::FutureSubscribeSlot::Set(&KamaSubscribeHeld);
        LumeriStockRegistry::Instance().Clear();

        std::vector<std::string> numbers;
        std::string table = "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tIsListed\n";
        for (int i = 0; i < kKamaStocks; ++i) {
            numbers.push_back(KamaStockNo(i));
            table += std::to_string(i + 1) + "\t2\t" + numbers.back() + "\tname " + numbers.back() +
                     "\t24\tsemiconductors\t1\n";
        }
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents_.File("stock.txt"), table);
        if (!StockPreset::Table().Load(documents_.File("stock.txt").c_str(), true)) {
            failure_ = "the stock table did not load";
            return;
        }
        numbers.resize(static_cast<size_t>(stocks));
        for (int i = 0; i < stocks; ++i)
            StoreKamaQuote(numbers[static_cast<size_t>(i)], i);

        center_.isTradingDay = true;
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = "g1";
        group->name = "watch";
        group->sort = 1;
        group->stockNos = numbers;
        center_.groupList.Add(group);

        view_ = new ViewKamaUI();  // its manager deletes it once it closes
        if (!view_->Open(false)) {
            failure_ = "the view did not open";
            view_ = nullptr;
            return;
        }
        int32_t area[4];
        host_.GetPageRect(area, true);
        view_->SetHomePosition(0, area[1]);
        view_->SetVisible(true);
        view_->SelectBarMode(kit::Find(view_, "DateTimeButton" + std::to_string(kama::kModeDay)));
        // Filled once the first row is chosen: choosing a stock empties the chart's lists.
        if (!numbers.empty())
            FillKamaDays(center_.candleChartList1, numbers.front());
        for (const char* name : {"ShortCheckBox", "LongCheckBox", "BollCheckBox", "KeltnerCheckBox"}) {
            auto* box = kit::Find<VCCheckBox>(view_, name);
            if (!box) {
                failure_ = std::string("the layout lacks ") + name;
                return;
            }
            box->checked = true;
        }
        view_->LoadSeries();
        // Zoomed out past every bar: the whole series in the window.
        view_->ZoomAt(0, 0, -100 * kKamaDays);
        for (int i = 0; i < 3; ++i)
            scene_.Manager()->Update(1.0f / benchscreens::kFramesPerSecond);
    }
    ~KamaScene() {
        if (view_) {
            view_->Close();
            scene_.Manager()->Update(0.0f);
            scene_.Manager()->Update(0.0f);
        }
        StockPreset::Table().Clear();
        LumeriStockRegistry::Instance().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    KamaScene(const KamaScene&) = delete;
    KamaScene& operator=(const KamaScene&) = delete;

    const std::string& Failure() const { return failure_; }
    rendercheck::RenderScene& Scene() { return scene_; }
    ViewKamaUI* View() const { return view_; }

    // The rows whose quote was read (a price text) and, of them, those the last frame drew.
    int CountQuotedRows() const {
        return static_cast<int>(std::count_if(view_->GetStockRows().begin(), view_->GetStockRows().end(),
                                              [](const StockInfo* row) { return !row->priceText.empty(); }));
    }
    int CountDrawnRows() const {
        return static_cast<int>(std::count_if(view_->GetStockRows().begin(), view_->GetStockRows().end(),
                                              [](const StockInfo* row) { return row->visible; }));
    }

private:
    std::string failure_;
    rendercheck::RenderScene scene_;
    benchscreens::PageArea host_;
    testsupport::ScopedTempDir documents_;
    GameCenter center_{nullptr};
    ViewKamaUI* view_ = nullptr;
};

void BM_ViewKamaSixtyRowsAndDayChart(benchmark::State& state) {
    KamaScene kama(kKamaStocks);
    if (!kama.Failure().empty()) {
        state.SkipWithError(kama.Failure().c_str());
        return;
    }
    ViewKamaUI* view = kama.View();
    if (view->GetStockRows().size() != static_cast<size_t>(kKamaStocks) ||
        kama.CountQuotedRows() != kKamaStocks) {
        state.SkipWithError("the rows or their quotes are not as set");
        return;
    }
    if (view->GetBarMode() != kama::kModeDay ||
        view->GetBars().size() != static_cast<size_t>(kKamaDays) || view->GetVisibleCount() != kKamaDays ||
        view->IsCursorVisible()) {
        state.SkipWithError("the chart's series or window is not as set");
        return;
    }
    kama.Scene().Draw();
    const int drawn = kama.CountDrawnRows();
    if (drawn < 2 || drawn >= kKamaStocks) {
        state.SkipWithError("the list does not show a page of its rows");
        return;
    }
    benchscreens::MeasureFrames(state, kama.Scene());
    state.counters["rows_drawn"] = drawn;
}
// 600 frames: 10 s of the view at 60 frames a second.
BENCHMARK(BM_ViewKamaSixtyRowsAndDayChart)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ViewKamaEmptyGroup(benchmark::State& state) {
    KamaScene kama(0);
    if (!kama.Failure().empty()) {
        state.SkipWithError(kama.Failure().c_str());
        return;
    }
    if (!kama.View()->GetStockRows().empty() || !kama.View()->GetBars().empty()) {
        state.SkipWithError("the view has rows or bars");
        return;
    }
    benchscreens::MeasureFrames(state, kama.Scene());
}
BENCHMARK(BM_ViewKamaEmptyGroup)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
