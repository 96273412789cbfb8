// The K-line detail page drawn through OpenGL on OSMesa (llvmpipe) in the main frame's page area of a 1600 x 900
// window: 300 day bars with their institutional rows, price levels, indicator rows and calendar events, a window
// of 120 of them with three overlays (the short averages, the first Bollinger band and SAR) and the MACD
// sub-chart, at 60 frames a second. Reports the CPU time per frame beside the same page without bars: the floor
// of its layout, header and rows under the charts' figure.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "controls/VCCheckBox.h"
#include "datacenter/EtfRecords.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStock.h"
#include "screens/analysis/KLineDays.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewDetailUI.h"
#include "ScreenFrames.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

constexpr int kDetailWidth = 1600;
constexpr int kDetailHeight = 900;
constexpr int kDetailDays = 300;
constexpr int kDetailVisibleBars = 120;  // the page's own starting window
constexpr int kDetailMacd = 2;           // the sub-chart type of the MACD pane
constexpr ViewDetailUI::CheckBox kDetailOverlays[] = {ViewDetailUI::kShortCheck, ViewDetailUI::kBoll1Check,
                                                      ViewDetailUI::kSarCheck};

bool DetailSubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

// 2026-01-02 08:00, before the session on a trading day: no live merge and no minute polls, only drawing.
std::time_t DetailPinnedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 8 - 8;
    return timegm(&t);
}

// The rest of the day chain beside the K-line panel's 300 days, one row per day where the page joins them by
// date, each list named with the stock as its reader names it: with every list held the chain passes at once.
void FillDetailDayChain(GameCenter& center) {
    klinetest::FillDays(center);
    GuardedListLock days(center.candleChartList1);
    const size_t count = center.candleChartList1.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<datacenter::CandleChartData> day = center.candleChartList1.At(i);
        const auto k = static_cast<int32_t>(i);
        RefPtr<datacenter::CandleData> candle = MakeRef<datacenter::CandleData>();
        candle->date = day->date;
        candle->open = day->open;
        candle->high = day->high;
        candle->low = day->low;
        candle->close = day->close;
        center.candleDataList1.Add(candle);

        RefPtr<datacenter::CorporateData> corp = MakeRef<datacenter::CorporateData>();
        corp->date = day->date;
        corp->figure1 = 40 + k % 9;
        corp->figure3 = (k % 11 - 5) * 120;
        corp->figure8 = 12 + k % 5;
        corp->figure10 = (k % 7 - 3) * 80;
        corp->figure14 = (k % 13 - 6) * 30;
        corp->figure18 = (k % 5 - 2) * 60;
        corp->figure45 = (k % 17 - 8) * 200;
        corp->figure46 = day->close - 4.0f;
        center.corporateList1.Add(corp);

        RefPtr<datacenter::IndicatorData> indicator = MakeRef<datacenter::IndicatorData>();
        indicator->keyText = day->date;
        indicator->num6 = (k % 9 - 4) * 15;
        center.indicatorList.Add(indicator);

        // A dozen price ticks around the day's range, the volume peaking in the middle.
        RefPtr<datacenter::DayPriceVolume> levels = MakeRef<datacenter::DayPriceVolume>();
        levels->date = day->date;
        for (int tick = 0; tick < 12; ++tick) {
            RefPtr<datacenter::PriceVolume> level = MakeRef<datacenter::PriceVolume>();
            level->price = day->low + (day->high - day->low) * static_cast<float>(tick) / 11.0f;
            level->volume = 50 + 30 * (6 - std::abs(tick - 6));
            levels->priceVolumes.Add(level);
        }
        center.dayPriceVolumeList.Add(levels);

        // An event every three weeks, alternating dividends and meetings.
        if (k % 15 == 7) {
            RefPtr<datacenter::CalendarData> event = MakeRef<datacenter::CalendarData>();
            event->text3 = day->date;
            event->index = k % 2 == 0 ? 1 : 2;
            center.stockCalendarList.Add(event);
        }
    }
    for (GuardedListBase* list : {static_cast<GuardedListBase*>(&center.candleDataList1),
                                  static_cast<GuardedListBase*>(&center.corporateList1),
                                  static_cast<GuardedListBase*>(&center.indicatorList),
                                  static_cast<GuardedListBase*>(&center.dayPriceVolumeList),
                                  static_cast<GuardedListBase*>(&center.stockCalendarList)}) {
        GuardedListLock lock(*list);
        list->name = "2330";
    }
}

// The page opened as the main frame opens it, on 2330 in the day period, with or without the day chain's
// lists filled; everything it installs is put back when it goes.
class DetailScene {
public:
    explicit DetailScene(bool withBars) : scene_(kDetailWidth, kDetailHeight), host_(kDetailWidth, kDetailHeight) {
        if (!scene_.Failure().empty()) {
            failure_ = scene_.Failure();
            return;
        }
        SetPageHost(&host_);
        kit::StockSubscribeSlot::Set(&DetailSubscribeAlways);
        SetMarketClock(&DetailPinnedClock);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents_.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                    "1\t2\t2330\t台積電\t24\t半導體業\n");
        if (!StockPreset::Table().Load(documents_.File("stock.txt").c_str(), true)) {
            failure_ = "the stock table did not load";
            return;
        }
        page_ = new ViewDetailUI();  // its manager deletes it once it closes
        if (!page_->Open(false)) {
            failure_ = "the page did not open";
            page_ = nullptr;
            return;
        }
        page_->SetStock("2330", periods::kLongRowDay);
        if (withBars)
            FillDetailDayChain(center_);  // after SetStock, which empties the lists
        int32_t area[4];
        host_.GetPageRect(area, true);
        page_->SetHomePosition(0, area[1]);
        page_->SetVisible(true);
        // Subscribes, then takes the chain (every list held) to the rebuild.
        for (int i = 0; i < 3; ++i)
            scene_.Manager()->Update(1.0f / benchscreens::kFramesPerSecond);
    }
    ~DetailScene() {
        if (page_) {
            page_->Close();
            scene_.Manager()->Update(0.0f);
        }
        StockPreset::Table().Clear();
        SetMarketClock(nullptr);
        kit::StockSubscribeSlot::Set(nullptr);
        SetPageHost(nullptr);
    }
    DetailScene(const DetailScene&) = delete;
    DetailScene& operator=(const DetailScene&) = delete;

    const std::string& Failure() const { return failure_; }
    rendercheck::RenderScene& Scene() { return scene_; }
    ViewDetailUI* Page() const { return page_; }

private:
    std::string failure_;
    rendercheck::RenderScene scene_;
    benchscreens::PageArea host_;
    testsupport::ScopedTempDir documents_;
    GameCenter center_{nullptr};
    ViewDetailUI* page_ = nullptr;
};

void BM_ViewDetailDayBarsWithOverlaysAndMacd(benchmark::State& state) {
    DetailScene detail(true);
    if (!detail.Failure().empty()) {
        state.SkipWithError(detail.Failure().c_str());
        return;
    }
    ViewDetailUI* page = detail.Page();
    for (ViewDetailUI::CheckBox which : kDetailOverlays) {
        auto* box = kit::Find<VCCheckBox>(page, ViewDetailUI::kCheckBoxNames[static_cast<size_t>(which)]);
        if (!box) {
            state.SkipWithError("an overlay box is missing");
            return;
        }
        box->checked = true;
        page->OnCheckChanged(box, VCEventArgs{});
    }
    page->SelectSubChartIndex(kDetailMacd);
    bool overlaysOn = true;
    for (ViewDetailUI::CheckBox which : kDetailOverlays)
        overlaysOn = overlaysOn && page->IsOverlayOn(which);
    if (page->GetBars().size() != static_cast<size_t>(kDetailDays) || page->GetVisibleCount() != kDetailVisibleBars ||
        page->GetSubChart() != kDetailMacd || !overlaysOn) {
        state.SkipWithError("the series, the window, the overlays or the sub-chart is not as set");
        return;
    }
    benchscreens::MeasureFrames(state, detail.Scene());
}
// 600 frames: 10 s of the page at 60 frames a second.
BENCHMARK(BM_ViewDetailDayBarsWithOverlaysAndMacd)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ViewDetailWithoutBars(benchmark::State& state) {
    DetailScene detail(false);
    if (!detail.Failure().empty()) {
        state.SkipWithError(detail.Failure().c_str());
        return;
    }
    if (!detail.Page()->GetBars().empty()) {
        state.SkipWithError("the page has bars");
        return;
    }
    benchscreens::MeasureFrames(state, detail.Scene());
}
BENCHMARK(BM_ViewDetailWithoutBars)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
