// The rise/fall page: its buckets, request chain, histogram, trend lines and cursor.
#include "screens/strategy/RiseFallPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/lists/StockListFeedReset.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/TradingHours.h"
#include "screens/stock/TrendSeries.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/PageArguments.h"
#include "ui/TextIds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The key is the record id that RebuildBuckets looks up in the data centre's up/down list, and it
// becomes the page entry's id. The name is the caption drawn under the bar.
struct RiseFallBucket {
    const char* key;
    const char* name;
};
// The position in this table is the bucket number used throughout the page: the GroupButton
// suffix, the histogram slot, the index into entryOfBucket_ and the series ranges below. The
// falling buckets must fill the places before kFirstRisingBucket, since bar colours and the
// falling and rising sums split there.
constexpr RiseFallBucket kRiseFallBuckets[RiseFallPageframeUI::kBuckets] = {
    {"down8", "-8%"}, {"down6", "-6%"}, {"down4", "-4%"}, {"down2", "-2%"},
    {"down1", "-1%"}, {"down0", "-0%"}, {"up0", "+0%"},   {"up1", "+1%"},
    {"up2", "+2%"},   {"up4", "+4%"},   {"up6", "+6%"},   {"up8", "+8%"}};

// The first and last bucket each series sums.
struct RiseFallSeriesRange {
    int32_t first;
    int32_t last;
};
// Rows stand in the order of the Series enum and both ends are inclusive. Rise-2 takes buckets 8
// to 11 ("up2" to "up8") and rise-4 drops "up2"; fall-2 takes 0 to 3 ("down8" to "down2") and
// fall-4 drops "down2".
constexpr RiseFallSeriesRange kRiseFallSeriesRanges[RiseFallPageframeUI::kSeriesCount] = {
    {8, 11}, {9, 11}, {0, 3}, {0, 2}};

const float kRiseFallGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float kRiseFallCursor[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};
const float kRiseFallSeriesColours[RiseFallPageframeUI::kSeriesCount][4] = {
    {1.0f, 0.0f, 0.098039f, 1.0f},           // rise-2
    {1.0f, 0.705882f, 0.0f, 1.0f},           // rise-4
    {0.0f, 1.0f, 0.0f, 1.0f},                // fall-2
    {0.462745f, 0.854902f, 0.780392f, 1.0f}  // fall-4
};

// The minutes a cursor search tries on each side of the pointer's own.
constexpr int32_t kRiseFallCursorBefore = 10;
constexpr int32_t kRiseFallCursorAfter = 9;
// The trend's hour marks: 09 to 13, one every 60 of its 270 minutes.
constexpr int32_t kRiseFallFirstHour = 9;
// Nine slots over 270 minutes make each one half an hour, so PaintTrend labels just the even
// slots. Slot 8 is minute 240, hour 13, at 8/9 of the width.
constexpr int32_t kRiseFallHourSlots = 9;

// A count as the integer format takes it: int64 sums are held inside the int range.
int RiseFallTextCount(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Buckets, minutes and scales

const char* RiseFallPageframeUI::BucketKey(int32_t bucket) {
    return bucket >= 0 && bucket < kBuckets ? kRiseFallBuckets[bucket].key : "";
}

const char* RiseFallPageframeUI::BucketName(int32_t bucket) {
    return bucket >= 0 && bucket < kBuckets ? kRiseFallBuckets[bucket].name : "";
}

// The match is exact, so an empty key gives -1 as well; RebuildBuckets handles the empty key
// itself before it asks here.
int32_t RiseFallPageframeUI::BucketOf(const std::string& key) {
    for (int32_t bucket = 0; bucket < kBuckets; ++bucket) {
        if (key == kRiseFallBuckets[bucket].key)
            return bucket;
    }
    return -1;
}

// Only the series needs a range check, as it indexes the table. A bucket outside 0 to 11 fails the
// comparison by itself, because each range lies within those numbers.
bool RiseFallPageframeUI::SeriesSums(int32_t series, int32_t bucket) {
    if (series < 0 || series >= kSeriesCount)
        return false;
    const RiseFallSeriesRange& range = kRiseFallSeriesRanges[series];
    return bucket >= range.first && bucket <= range.last;
}

// Each minute owns a band one step wide, centred on its own position. At width 540 a step is 2
// pixels, so minute 50 sits at 100 and holds x between 99 and 101. Both ends are exclusive: x =
// 101 belongs to neither 50 nor 51 and gives -1.
int32_t RiseFallPageframeUI::CursorMinuteAt(float x, int32_t width) {
    if (width <= 0 || !std::isfinite(x))
        return -1;
    const float step = static_cast<float>(width) / kTrendMinutes;
    const float near = x / step;
    // One minute of slack is allowed past either end, because the bands of minute 0 and of the
    // last minute reach half a step outside the panel. This also bounds the value before it is
    // cast to an integer.
    if (near < -1.0f || near > kTrendMinutes + 1.0f)
        return -1;
    const int32_t d = static_cast<int32_t>(near);
    // The search covers d - 10 to d + 9. Up to d = 10 it is held at 0 to 19, so it never starts
    // below minute 0; d = 11 gives 1 to 20.
    const int32_t first = d <= kRiseFallCursorBefore ? 0 : d - kRiseFallCursorBefore;
    const int32_t last =
        d <= kRiseFallCursorBefore ? kRiseFallCursorBefore + kRiseFallCursorAfter : d + kRiseFallCursorAfter;
    // The end is inclusive: minute 270, at the panel's right edge, is a valid cursor position.
    for (int32_t t = first; t <= last && t <= kTrendMinutes; ++t) {
        if ((t - 0.5f) * step < x && x < (t + 0.5f) * step)
            return t;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Creation, show and geometry

void RiseFallPageframeUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = RiseFallPageframeUI;
    // The array starts out zeroed, and zero is a valid index that would point every bucket at the
    // first page. -1 is what marks a bucket without data.
    entryOfBucket_.fill(-1);
    groupBasePanel_ = kit::Find(this, "GroupBasePanel");
    groupPanel_ = kit::Bind(this, "GroupPanel", &Self::PaintHistogram, kHandlerPaint);
    kit::BindHandler(groupPanel_, this, &Self::OnHistogramTouchDown, kHandlerMouseDown);
    kit::BindHandler(groupPanel_, this, &Self::OnHistogramTouchUp, kHandlerMouseUp);
    // The number in the control's name is the bucket number. All the buttons share one handler,
    // which finds the bucket again by comparing pointers in bucketButtons_.
    for (int32_t i = 0; i < kBuckets; ++i)
        bucketButtons_[static_cast<size_t>(i)] = kit::Bind<VCButton>(this, "GroupButton" + std::to_string(i),
                                                                     &Self::OnBucketButton, kHandlerMouseUp);
    // The templates the painters move to each place and draw there.
    udLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "UDLabel"));
    ratePanel_ = kit::Hidden(kit::Find(this, "RatePanel"));
    rateBullLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "RateBullLabel"));
    rateBearLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "RateBearLabel"));
    trendTimeLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "TrendTimeLabel"));
    trendLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "TrendLabel"));
    xPanel_ = kit::Hidden(kit::Find(this, "XPanel"));
    xLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "XLabel"));
    infoViewer_ = kit::Find<VCHTMLViewer>(this, "InfoViewer");
    trendPanel_ = kit::Bind(this, "TrendPanel", &Self::PaintTrend, kHandlerPaint);
    kit::BindHandler(trendPanel_, this, &Self::OnTrendMove, kHandlerMouseMove);
    kit::BindHandler(trendPanel_, this, &Self::OnTrendDoubleClick, kHandlerDoubleClick);
    titleLabel_ = kit::Find<VCLabel>(this, "TitleLabel");
    seperatePanel_ = kit::Find(this, "SeperatePanel");
    ShowCursorHint();
}

void RiseFallPageframeUI::OnClose() {
    // The sets' callbacks capture this page, so they are released before its state is torn down.
    keeps_.ReleaseAll();
    countSet_ = trendSet_ = listSet_ = KeepId::kNone;
    ClearPages();
    // The map holds indices into pages_, so it has to be emptied whenever the pages are.
    entryOfBucket_.fill(-1);
    ViewPageframeUI::OnClose();
}

bool RiseFallPageframeUI::InCountWindow() {
    return kit::TradingDayBetween(9, 0, 13, 31);
}

void RiseFallPageframeUI::OnVisibleChanged(bool visible) {
    // Hiding stops the chain completely: the sets go and the timers fall idle, so nothing is asked
    // until the next show builds both again.
    if (!visible) {
        keeps_.ReleaseAll();
        countSet_ = trendSet_ = listSet_ = KeepId::kNone;
        countTimer_ = trendTimer_ = listTimer_ = 0.0f;
        ViewPageframeUI::OnVisibleChanged(false);
        return;
    }
    // This calls CustomUI directly, so any show handling of ViewPageframeUI's own is passed over;
    // the steps below are the page's own show sequence.
    CustomUI::OnVisibleChanged(true);
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    }
    FitToMainFrame();
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    kit::Show(addButton_, true);
    firstUpdateDone_ = false;
    // Each show starts with the cursor off, and the info viewer goes back to its hint to match.
    cursorOn_ = false;
    cursorMinute_ = -1;
    ShowCursorHint();
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    SelectStock("", "");
    // Rebuilding before any request puts the data already held on the page at once and selects the
    // bucket whose key was handed in.
    RebuildBuckets();
    // Outside the window the show asks only for the symbols, and shows the counts and trend held already.
    countTimer_ = InCountWindow() ? kFirstCountDelay : 0.0f;
    trendTimer_ = 0.0f;
    // The symbols are asked 0.1 s after each show, inside the window or not. Their callback
    // rebuilds the buckets, so the list fills without waiting 60 s for the first counts.
    listTimer_ = kChainStep;
    KeepChainSets();
}

void RiseFallPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    // The panels are fitted to the page first, because all the positions below are measured from
    // bgPanel_.
    FitPanelsToPage();
    const int32_t top = bgPanel_->top;
    const int32_t bottom = top + bgPanel_->height;
    SetSize(bgPanel_->width, bgPanel_->height);
    // The histogram half above the separator, the trend half below it; no height goes below 1.
    const int32_t g = groupBasePanel_ ? std::max(bottom - groupBasePanel_->top, 1) : bgPanel_->height;
    if (groupBasePanel_)
        groupBasePanel_->height = g;
    int32_t below = top + g / 2;
    if (seperatePanel_) {
        seperatePanel_->top = top + (g - seperatePanel_->height) / 2;
        below = seperatePanel_->top + seperatePanel_->height;
    }
    const int32_t rateHeight = ratePanel_ ? ratePanel_->height : 0;
    // The rate bar ends half its own height above the separator. With the separator at 290 and a
    // bar 20 high, the top is 290 - 30 = 260 and the bottom 280.
    const int32_t rateTop = (seperatePanel_ ? seperatePanel_->top : below) - (3 * rateHeight) / 2;
    for (VisualComponent* control : {ratePanel_, static_cast<VisualComponent*>(rateBullLabel_),
                                     static_cast<VisualComponent*>(rateBearLabel_)}) {
        if (control)
            control->top = rateTop;
    }
    // The histogram stops one label height above the rate bar, since PaintHistogram draws the
    // bucket names just below the panel's bottom edge.
    if (groupPanel_)
        groupPanel_->height = std::max(rateTop - (udLabel_ ? udLabel_->height : 0) - groupPanel_->top, 1);
    // Title, info viewer and trend are stacked in this order from the separator's bottom edge. A
    // missing control takes no space and the next one moves up.
    for (VisualComponent* control : {static_cast<VisualComponent*>(titleLabel_),
                                     static_cast<VisualComponent*>(infoViewer_), trendPanel_}) {
        if (!control)
            continue;
        control->top = below;
        below = control->top + control->height;
    }
    // The trend takes what remains of the page, less a strip of xPanel_'s height, where PaintTrend
    // draws the cursor's time below the chart.
    if (trendPanel_)
        trendPanel_->height = std::max(bottom - trendPanel_->top - (xPanel_ ? xPanel_->height : 0), 1);
    PlaceStockPanel();
    PlaceShownPanel();
}

void RiseFallPageframeUI::TakePageArguments(const PageArguments& arguments) {
    // Group notices reach whichever page shows; only the overview's hand-over carries a bucket key.
    if (arguments.groupChange != PageArguments::GroupChange::kNone)
        return;
    // The key is stored unchecked. At the next rebuild an empty key selects the last bucket, and a
    // key that no bucket has leaves none selected.
    SetPageKey(arguments.text);
    if (!arguments.stockNo.empty())
        ShowStock(arguments.stockNo);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain

void RiseFallPageframeUI::KeepChainSets() {
    // Releasing first keeps a repeated show from holding the three sets twice. No set asks by
    // itself: Update asks each when its timer runs out, and each callback starts the next step,
    // from counts to trend to symbols.
    keeps_.ReleaseAll();
    KeptData count;
    count.name = std::string(GetClassName()) + " counts";
    count.message = GameCenter::kMsgUpDownCount;
    count.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestUpDownCount(false, tag);
    };
    count.firstDelay = KeptSets::kOnDemand;
    count.changed = [this] { trendTimer_ = kChainStep; };
    countSet_ = keeps_.Keep(std::move(count));

    KeptData trend;
    trend.name = std::string(GetClassName()) + " trend";
    trend.message = GameCenter::kMsgUpDownTrendline;
    trend.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestUpDownTrendline(false, tag);
    };
    trend.firstDelay = KeptSets::kOnDemand;
    trend.changed = [this] { listTimer_ = kChainStep; };
    trendSet_ = keeps_.Keep(std::move(trend));

    KeptData list;
    list.name = std::string(GetClassName()) + " symbols";
    list.message = GameCenter::kMsgUpDownList;
    list.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestUpDownList(true, tag);
    };
    list.firstDelay = KeptSets::kOnDemand;
    // This is the chain's last link and the only callback that rebuilds the buckets. New counts
    // and trend data therefore reach the screen together with the symbols, not one by one.
    list.changed = [this] {
        RebuildBuckets();
        if (currentPage_)
            currentPage_->requestState.clear();
    };
    listSet_ = keeps_.Keep(std::move(list));
}

void RiseFallPageframeUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (!IsVisible())
        return;
    // The timer is set again only inside the window. If it runs out after the window has closed,
    // the counts are asked one last time and the timer then stays idle.
    if (kit::RunsOut(countTimer_, dt)) {
        KeptSets::AskNow(countSet_);
        if (InCountWindow())
            countTimer_ = kCountPeriod;
    }
    if (kit::RunsOut(trendTimer_, dt))
        KeptSets::AskNow(trendSet_);
    if (kit::RunsOut(listTimer_, dt))
        KeptSets::AskNow(listSet_);
    // The selected bucket takes its stocks once its record is there.
    PageEntry* entry = currentPage_;
    GameCenter* center = GameCenter::Instance();
    // An empty requestState means the selected entry still waits for its stocks. Without this
    // check the list would be set again on every frame.
    if (!entry || !entry->requestState.empty() || !center)
        return;
    {
        // The symbols are copied while the lock is held, and the block ends before OpenPage, so
        // the rows are not built under the data centre's lock.
        GuardedListLock lock(center->upDownList);
        RefPtr<GameCenter::UpDown> record = center->upDownList.Find(entry->id);
        // The state stays empty here, so the next frame looks for the record again.
        if (!record)
            return;
        entry->requestState = "1";
        entry->stockNos = record->symbols;
    }
    OpenPage(entry);
}

void RiseFallPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page leaves the message unhandled and does not pass it to the base class either.
    if (!IsVisible())
        return;
    switch (message.id) {
        case kMsgBack:
            if (PageHost* host = GetHost())
                host->OpenMarketPage(0);
            *handled = true;
            return;
        case kMsgDayReset:
            // The new day's chain starts at once: counts first, then the trend and the symbols after them.
            countTimer_ = kChainStep;
            trendTimer_ = 0.0f;
            listTimer_ = 0.0f;
            break;
        default:
            break;
    }
    // The chain's replies reach the page through its kept sets and go on to the overview as well.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Buckets and their stocks

PageEntry* RiseFallPageframeUI::GetBucketEntry(int32_t bucket) const {
    if (bucket < 0 || bucket >= kBuckets)
        return nullptr;
    // The index is checked against pages_ as well, so a stale map entry gives null instead of a
    // read past the end.
    const int32_t index = entryOfBucket_[static_cast<size_t>(bucket)];
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

VCButton* RiseFallPageframeUI::GetBucketButton(int32_t bucket) const {
    return bucket >= 0 && bucket < kBuckets ? bucketButtons_[static_cast<size_t>(bucket)] : nullptr;
}

// Negative counts add 0, the same floor the bars use, so the rate bar and the histogram agree. The
// 64-bit sum cannot overflow when six int counts are added.
int64_t RiseFallPageframeUI::GetFallingCount() const {
    int64_t sum = 0;
    for (int32_t bucket = 0; bucket < kFirstRisingBucket; ++bucket) {
        if (const PageEntry* entry = GetBucketEntry(bucket))
            sum += std::max(entry->sort, 0);
    }
    return sum;
}

int64_t RiseFallPageframeUI::GetRisingCount() const {
    int64_t sum = 0;
    for (int32_t bucket = kFirstRisingBucket; bucket < kBuckets; ++bucket) {
        if (const PageEntry* entry = GetBucketEntry(bucket))
            sum += std::max(entry->sort, 0);
    }
    return sum;
}

void RiseFallPageframeUI::RebuildBuckets() {
    // Pages, bucket map, series and the remembered press all describe the previous data and are
    // dropped together. A press that began on the old bars then selects nothing on release.
    ClearPages();
    entryOfBucket_.fill(-1);
    for (std::vector<int32_t>& series : series_)
        series.clear();
    touchedBucket_ = -1;
    int32_t largest = 0;
    barMaximum_ = 0;
    if (GameCenter* center = GameCenter::Instance()) {
        GuardedListLock lock(center->upDownList);
        for (int32_t bucket = 0; bucket < kBuckets; ++bucket) {
            RefPtr<GameCenter::UpDown> record = center->upDownList.Find(BucketKey(bucket));
            if (!record)
                continue;  // a bucket the reply left out has no entry; the others keep their places
            auto entry = std::make_unique<PageEntry>();
            entry->name = BucketName(bucket);
            entry->id = BucketKey(bucket);
            entry->sort = record->count;
            barMaximum_ = std::max(barMaximum_, record->count);
            // The size before push_back is the index this entry will get, so the two lines must
            // keep this order. If "down6" is missing, bucket 2 maps to page 1.
            entryOfBucket_[static_cast<size_t>(bucket)] = static_cast<int32_t>(pages_.size());
            pages_.push_back(std::move(entry));
            for (const auto& [hhmm, count] : record->trend) {
                const int32_t minute = trendseries::MinuteOf(hhmm);
                // A time that maps to no minute of the trend is left out of the series, though the
                // bucket's bar still counts.
                if (minute < 0)
                    continue;
                // One bucket can feed two series: "up4" adds to both rise-2 and rise-4, "up2" to
                // rise-2 alone, and "up1" to none.
                for (int32_t s = 0; s < kSeriesCount; ++s) {
                    if (!SeriesSums(s, bucket))
                        continue;
                    largest =
                        std::max(largest, trendseries::Add(series_[static_cast<size_t>(s)], minute, count));
                }
            }
        }
    }
    // All four series share this one scale, so their lines can be compared on the same grid.
    trendMaximum_ = trendseries::ScaleOf(largest);
    currentPage_ = nullptr;
    // With no key chosen yet, the last bucket, "up8", is taken.
    const int32_t bucket = currentPageId_.empty() ? kBuckets - 1 : BucketOf(currentPageId_);
    // When the wanted bucket has no record, the buttons are released and currentPage_ stays null,
    // so Update fetches no stocks. currentPageId_ is kept, so a later rebuild selects the bucket
    // once its record is there.
    if (pages_.empty() || bucket < 0 || !GetBucketEntry(bucket)) {
        SelectBucket(nullptr);
        return;
    }
    SelectBucketAt(bucket);
}

void RiseFallPageframeUI::SelectBucket(VCButton* button) {
    for (int32_t bucket = 0; bucket < kBuckets; ++bucket) {
        // The null check matters because a button missing from the layout is a null slot, which a
        // null argument would otherwise match.
        if (button && bucketButtons_[static_cast<size_t>(bucket)] == button) {
            SelectBucketAt(bucket);
            return;
        }
    }
    // None of the twelve: no bucket shows as chosen.
    for (VCButton* each : bucketButtons_) {
        if (each)
            each->down = false;
    }
}

void RiseFallPageframeUI::SelectBucketAt(int32_t bucket) {
    PageEntry* entry = GetBucketEntry(bucket);
    // Returning before anything changes keeps the present selection when a bucket without data is
    // chosen.
    if (!entry)
        return;
    for (int32_t i = 0; i < kBuckets; ++i) {
        if (VCButton* button = bucketButtons_[static_cast<size_t>(i)])
            button->down = i == bucket;
    }
    // Exactly one entry stays pressed. FindBucketAt relies on this to skip the selected bar.
    for (const auto& page : pages_)
        page->pressed = false;
    currentPageId_ = entry->id;
    currentPage_ = entry;
    entry->pressed = true;
    entry->stockNos.clear();
    // Clearing the state makes the next Update copy the stocks from the data centre and open the
    // list; nothing is listed from here directly.
    entry->requestState.clear();
    // The new bucket's rows subscribe their own quotes; the old rows' history goes, not the registry others
    // read.
    ViewStockUI* panel = stockPanel_.GetOpened();
    quotefeed::ResetStockListFeed(panel);
    if (panel)
        panel->ForgetScrollStock();
}

void RiseFallPageframeUI::OpenPage(PageEntry* page) {
    ViewStockUI* panel = GetStockPanel();
    if (!panel || !page)
        return;
    // The first stocks are taken in the record's own order: 73 symbols list 50, and 12 list all
    // 12.
    std::vector<std::string> stockNos(
        page->stockNos.begin(),
        page->stockNos.begin() + static_cast<std::ptrdiff_t>(std::min(page->stockNos.size(), kListedStocks)));
    panel->SetStockList(stockNos);
}

void RiseFallPageframeUI::OnBucketButton(VisualComponent* sender, const VCEventArgs&) {
    SelectBucket(dynamic_cast<VCButton*>(sender));
}

PageEntry* RiseFallPageframeUI::FindBucketAt(int32_t x, int32_t y) const {
    if (!groupPanel_ || pages_.empty())
        return nullptr;
    const VisualComponent& panel = *groupPanel_;
    // The edges are exclusive here and in the slot test below, so a point exactly on a border hits
    // no bar.
    if (!(panel.top < y && y < panel.top + panel.height))
        return nullptr;
    // The division is done in integers, as in PaintHistogram, so touch slots and drawn slots
    // coincide. A panel 605 wide has slots of 50, and the last 5 pixels belong to no bucket.
    const float slot = static_cast<float>(panel.width / kBuckets);
    for (int32_t bucket = 0; bucket < kBuckets; ++bucket) {
        PageEntry* entry = GetBucketEntry(bucket);
        if (!entry)
            continue;
        const int32_t left = static_cast<int32_t>(bucket * slot + panel.left);
        const int32_t right = static_cast<int32_t>(left + slot);
        if (left < x && x < right && !entry->pressed)
            return entry;
    }
    return nullptr;
}

void RiseFallPageframeUI::OnHistogramTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    touchedBucket_ = -1;
    // Event coordinates are relative to the sender, while FindBucketAt compares with the panel's
    // position in its parent's terms, so the sender's corner is added.
    if (const PageEntry* entry = sender ? FindBucketAt(args.x + sender->left, args.y + sender->top) : nullptr)
        touchedBucket_ = BucketOf(entry->id);
}

void RiseFallPageframeUI::OnHistogramTouchUp(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t touched = touchedBucket_;
    // The press is used up before the test, so each press can select at most once. The selection
    // changes only if press and release fall on the same unselected bar.
    touchedBucket_ = -1;
    const PageEntry* entry = sender ? FindBucketAt(args.x + sender->left, args.y + sender->top) : nullptr;
    if (touched >= 0 && entry && BucketOf(entry->id) == touched)
        SelectBucketAt(touched);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void RiseFallPageframeUI::PaintHistogram(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    const int32_t x = sender->left, y = sender->top, w = sender->width, h = sender->height;
    GLSetColor(kRiseFallGrid);
    for (int32_t i = 0; i <= 4; ++i) {
        // Multiplying before dividing spreads the rounding: at h = 202 the lines fall at 0, 50,
        // 101, 151 and 202, so the last one meets the bottom edge.
        const float lineY = static_cast<float>(y + i * h / 4);
        GLDrawLine(static_cast<float>(x), lineY, static_cast<float>(x + w), lineY, 1.0f);
    }
    if (pages_.empty())
        return;
    sender->canvas.SetClip(nullptr);
    // Slots are keyed by bucket: a bucket without data leaves its slot empty and moves no other bar.
    const int32_t slot = w / kBuckets;
    std::string text;
    for (int32_t bucket = 0; bucket < kBuckets && slot > 0; ++bucket) {
        const PageEntry* entry = GetBucketEntry(bucket);
        if (!entry)
            continue;
        const int32_t value = std::max(entry->sort, 0);
        // The largest bucket fills the panel and the others scale to it: h = 200, value 300 and
        // maximum 400 give 150. The product is formed in 64 bits, and a maximum of 0 gives flat
        // bars instead of a division by zero.
        const int32_t height =
            barMaximum_ > 0 ? static_cast<int32_t>(static_cast<int64_t>(h) * value / barMaximum_) : 0;
        const bool falling = bucket < kFirstRisingBucket;
        GLSetColor((falling ? palette::kFall : palette::kRise).rgba);
        // The bar fills the middle half of its slot: in a slot of 40 it starts 10 in and is 20
        // wide.
        GLFillRect(static_cast<float>(bucket * slot + x) + slot / 4.0f, static_cast<float>(y + h - height),
                   slot / 2.0f, static_cast<float>(height));
        if (!udLabel_)
            continue;
        // One template label is drawn twice per bucket, with the count standing on the bar and the
        // name below the baseline.
        udLabel_->caption = GetText(text, texts::kInteger, value);
        kit::DrawPlaced(udLabel_, bucket * slot + x, y + h - height - udLabel_->height);
        udLabel_->caption = entry->name;
        kit::DrawPlaced(udLabel_, bucket * slot + x, y + h);
    }
    const int64_t falling = GetFallingCount();
    const int64_t rising = GetRisingCount();
    // With both sums at 0 there is no share to compute, so the bar is left out. Otherwise 300
    // falling and 500 rising split a width of 400 into 150 and 250; the rising part is the
    // remainder, so the two meet without a gap.
    if (ratePanel_ && falling + rising > 0) {
        const double share = static_cast<double>(falling) / static_cast<double>(falling + rising);
        const float fallWidth = static_cast<float>(ratePanel_->width * share);
        GLSetColor(palette::kFall.rgba);
        GLFillRect(static_cast<float>(ratePanel_->left), static_cast<float>(ratePanel_->top), fallWidth,
                   static_cast<float>(ratePanel_->height));
        GLSetColor(palette::kRise.rgba);
        GLFillRect(static_cast<float>(ratePanel_->left) + fallWidth, static_cast<float>(ratePanel_->top),
                   static_cast<float>(ratePanel_->width) - fallWidth, static_cast<float>(ratePanel_->height));
    }
    if (rateBearLabel_) {
        // The caption is rebuilt from the hint on each paint, so the number replaces the earlier
        // one instead of being appended to it.
        rateBearLabel_->caption =
            rateBearLabel_->hint + GetText(text, texts::kInteger, RiseFallTextCount(falling));
        kit::DrawPlaced(rateBearLabel_, rateBearLabel_->left, rateBearLabel_->top);
    }
    if (rateBullLabel_) {
        rateBullLabel_->caption =
            rateBullLabel_->hint + GetText(text, texts::kInteger, RiseFallTextCount(rising));
        kit::DrawPlaced(rateBullLabel_, rateBullLabel_->left, rateBullLabel_->top);
    }
}

void RiseFallPageframeUI::PaintTrend(VisualComponent* sender, const VCEventArgs&) {
    const int32_t scale = trendMaximum_;
    // Without a scale nothing is drawn, neither grid and labels nor the cursor.
    if (!sender || scale <= 0 || sender->width <= 0 || sender->height <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const int32_t x = sender->left, y = sender->top, w = sender->width, h = sender->height;
    std::string text;
    for (int32_t i = 0; i <= 4; ++i) {
        const float lineY = static_cast<float>(y + i * h / 4);
        GLSetColor(kRiseFallGrid);
        GLDrawLine(static_cast<float>(x), lineY, static_cast<float>(x + w), lineY, 1.0f);
        if (trendLabel_) {
            // Labels run from the full scale at the top to 0 at the bottom: 200, 150, 100, 50, 0
            // for a scale of 200.
            trendLabel_->caption = GetText(text, texts::kInteger, scale - scale * i / 4);
            kit::DrawPlaced(trendLabel_, trendLabel_->left, y - trendLabel_->height / 2 + i * h / 4);
        }
    }
    if (trendTimeLabel_) {
        // At a width of 540 the marks stand at 0, 120, 240, 360 and 480, each label centred on its
        // hour.
        for (int32_t j = 0; j <= 8; j += 2) {
            trendTimeLabel_->caption = GetText(text, texts::kInteger, kRiseFallFirstHour + j / 2);
            kit::DrawPlaced(trendTimeLabel_, x - trendTimeLabel_->width / 2 + j * w / kRiseFallHourSlots,
                            y + h);
        }
    }
    for (int32_t s = 0; s < kSeriesCount; ++s) {
        GLSetColor(kRiseFallSeriesColours[s]);
        GLDrawLineStrip(TrendPoints(s, x, y, w, h), 1.0f);
    }
    // The cursor comes last so that it lies over the trend lines.
    if (!cursorOn_)
        return;
    const float cursorX = static_cast<float>(x) + cursorOffset_;
    GLSetColor(kRiseFallCursor);
    GLDrawLine(cursorX, static_cast<float>(y), cursorX, static_cast<float>(y + h), 1.0f);
    if (xPanel_) {
        const int32_t left = static_cast<int32_t>(cursorX - xPanel_->width / 2.0f);
        kit::DrawPlaced(xPanel_, left, y + h);
        if (xLabel_)
            kit::DrawPlaced(xLabel_, left, y + h + xPanel_->height - xLabel_->height);
    }
}

std::vector<ChartPoint> RiseFallPageframeUI::TrendPoints(int32_t series, int32_t x, int32_t y, int32_t w,
                                                         int32_t h) const {
    if (series < 0 || series >= kSeriesCount)
        return {};
    return trendseries::Line(series_[static_cast<size_t>(series)], trendMaximum_, x, y, w, h);
}

// ---------------------------------------------------------------------------------------------------------
// The cursor

void RiseFallPageframeUI::ShowCursorHint() {
    if (!infoViewer_)
        return;
    // The viewer's text is replaced as a whole, and Reformat follows each change of the source,
    // here and in MoveCursorTo.
    infoViewer_->source = {infoViewer_->hint};
    infoViewer_->Reformat(false, 0);
}

void RiseFallPageframeUI::MoveCursorTo(float x) {
    if (!trendPanel_)
        return;
    const int32_t minute = CursorMinuteAt(x, trendPanel_->width);
    // When no minute fits, the cursor, its time and the counts all stay as they were.
    if (minute < 0)
        return;
    cursorMinute_ = minute;
    // The offset is taken from the minute, not from the pointer, so the line snaps: at width 540 a
    // pointer at 100.7 gives minute 50 and offset 100.
    cursorOffset_ = static_cast<float>(trendPanel_->width) / kTrendMinutes * minute;
    std::string text;
    // Minute 95 shows as 10:35, since 95 / 60 + 9 is 10 and the remainder is 35.
    if (xLabel_)
        xLabel_->caption = GetText(text, texts::kHourMinute, minute / 60 + kRiseFallFirstHour, minute % 60);
    if (infoViewer_) {
        infoViewer_->source = {GetText(text, kTextTrendCounts, trendseries::ValueAt(series_[kRise2], minute),
                                       trendseries::ValueAt(series_[kRise4], minute),
                                       trendseries::ValueAt(series_[kFall2], minute),
                                       trendseries::ValueAt(series_[kFall4], minute))};
        infoViewer_->Reformat(false, 0);
    }
}

void RiseFallPageframeUI::OnTrendMove(VisualComponent*, const VCEventArgs& args) {
    if (cursorOn_)
        MoveCursorTo(static_cast<float>(args.x));
}

void RiseFallPageframeUI::OnTrendDoubleClick(VisualComponent*, const VCEventArgs& args) {
    cursorOn_ = !cursorOn_;
    if (cursorOn_) {
        // The cursor is placed at the click straight away; otherwise it would show at its last
        // offset until the pointer moved.
        MoveCursorTo(static_cast<float>(args.x));
    } else {
        cursorMinute_ = -1;
        ShowCursorHint();
    }
}
