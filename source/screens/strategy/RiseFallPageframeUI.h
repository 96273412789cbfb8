// The rise/fall page: the market's stocks spread over twelve price-change buckets from "-8%" to "+8%", as a
// histogram with the falling/rising rate bar, the intraday trend of the stocks up or down 2 % and 4 % with a
// movable cursor, and the stocks of the selected bucket in the frame's list. The main frame's rise/fall key
// opens it, and the market overview with a bucket chosen (its key handed in as the page's arguments).
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/stock/TrendSeries.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class VCButton;
class VCHTMLViewer;
class VCLabel;
struct ChartPoint;

class RiseFallPageframeUI : public ViewPageframeUI {
    SCREEN_CLASS(RiseFallPageframeUI)
public:
    static constexpr int32_t kBuckets = 12;
    // Buckets 0 to 5 fall, 6 to 11 rise.
    static constexpr int32_t kFirstRisingBucket = 6;
    // The trend's minutes run from 09:00 (minute 0) to 13:30 (minute 270).
    static constexpr int32_t kTrendMinutes = trendseries::kMinutes;
    // A bucket lists at most this many of its stocks.
    static constexpr size_t kListedStocks = 50;
    // The chain's steps follow each other this soon; the counts are asked again on the period in the window.
    static constexpr float kChainStep = 0.1f;
    static constexpr float kFirstCountDelay = 60.0f;
    static constexpr float kCountPeriod = 120.0f;
    static constexpr int32_t kTextTrendCounts = 8507;

    // The trend series, in drawing order.
    enum Series : int32_t { kRise2, kRise4, kFall2, kFall4, kSeriesCount };

    // The key ("down8" ... "up8") and caption ("-8%" ... "+8%") of a bucket; empty outside 0 to 11.
    static const char* BucketKey(int32_t bucket);
    static const char* BucketName(int32_t bucket);
    // The bucket of a key, -1 for a key no bucket has.
    static int32_t BucketOf(const std::string& key);
    // Whether the series sums the bucket.
    static bool SeriesSums(int32_t series, int32_t bucket);
    // The cursor's minute for a pointer `x` pixels from the left of a trend panel `width` wide; -1 when no
    // minute's half-pixel band holds it (or the panel has no width).
    static int32_t CursorMinuteAt(float x, int32_t width);

    RiseFallPageframeUI() = default;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // Lists the entry's stocks, at most kListedStocks of them.
    void OpenPage(PageEntry* page) override;
    // The buckets are the page's pages: nothing to load from the member's groups.
    void LoadGroups() override {}
    void ReloadPages() override {}
    // The bucket key the overview chose (PageArguments::text), selected at the next show; other notices are
    // not this page's.
    void TakePageArguments(const PageArguments& arguments) override;

    // The key of the bucket to select at the next rebuild.
    void SetPageKey(const std::string& key) { currentPageId_ = key; }
    // Bucket entries and trend series from the data centre's up/down list; selects the page key's bucket.
    void RebuildBuckets();
    // Selects the bucket of that GroupButton; a button of no bucket, or of a bucket without data, releases
    // every button (null) or changes nothing.
    void SelectBucket(VCButton* button);
    // The entry whose histogram slot holds the window point and that is not selected, or null.
    PageEntry* FindBucketAt(int32_t x, int32_t y) const;
    // The points of one series' line in the trend rectangle (x, y, w, h): minutes 1 to the end of the series'
    // own length, those with a count above 0. None without a trend scale or width.
    std::vector<ChartPoint> TrendPoints(int32_t series, int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Moves the cursor to the minute at `x` (pixels from TrendPanel's left); nothing when no minute fits.
    void MoveCursorTo(float x);

    // ---- Handlers (coordinates relative to the sender) ----
    void OnBucketButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintHistogram(VisualComponent* sender, const VCEventArgs& args);
    void OnHistogramTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnHistogramTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintTrend(VisualComponent* sender, const VCEventArgs& args);
    void OnTrendMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTrendDoubleClick(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    const std::vector<int32_t>& GetSeries(int32_t series) const {
        return series_[static_cast<size_t>(series)];
    }
    int32_t GetTrendMaximum() const { return trendMaximum_; }
    int32_t GetBarMaximum() const { return barMaximum_; }
    // The entry of a bucket, or null when the reply had no record for it.
    PageEntry* GetBucketEntry(int32_t bucket) const;
    // The falling and rising stock counts the rate bar shows.
    int64_t GetFallingCount() const;
    int64_t GetRisingCount() const;
    bool IsCursorOn() const { return cursorOn_; }
    float GetCursorOffset() const { return cursorOffset_; }
    int32_t GetCursorMinute() const { return cursorMinute_; }
    float GetCountTimer() const { return countTimer_; }
    float GetTrendTimer() const { return trendTimer_; }
    float GetListTimer() const { return listTimer_; }
    VCButton* GetBucketButton(int32_t bucket) const;
    VisualComponent* GetHistogramPanel() const { return groupPanel_; }
    VisualComponent* GetTrendPanel() const { return trendPanel_; }
    VisualComponent* GetRatePanel() const { return ratePanel_; }
    VCLabel* GetCursorLabel() const { return xLabel_; }
    VCHTMLViewer* GetInfoViewer() const { return infoViewer_; }
    // The sets of the chain: the counts, the trend lines and the symbols; kNone while hidden.
    KeepId GetCountSet() const { return countSet_; }
    KeepId GetTrendSet() const { return trendSet_; }
    KeepId GetListSet() const { return listSet_; }

protected:
    bool IsWatchListPage() const override { return false; }

private:
    // Selects the bucket of that number when it has an entry (a bucket without data changes nothing).
    void SelectBucketAt(int32_t bucket);
    // Keeps the chain's three sets, each asked by the frame's timers.
    void KeepChainSets();
    // Whether the clock is inside the counts' window of a trading day (09:00 to 13:31).
    static bool InCountWindow();
    void ShowCursorHint();

    // ---- Bound controls (the layout's; each may be missing) ----
    VisualComponent* groupBasePanel_ = nullptr;
    VisualComponent* groupPanel_ = nullptr;  // the histogram
    VCLabel* udLabel_ = nullptr;
    std::array<VCButton*, kBuckets> bucketButtons_ = {};
    VisualComponent* ratePanel_ = nullptr;
    VCLabel* rateBullLabel_ = nullptr;
    VCLabel* rateBearLabel_ = nullptr;
    VCHTMLViewer* infoViewer_ = nullptr;
    VisualComponent* trendPanel_ = nullptr;
    VCLabel* trendTimeLabel_ = nullptr;
    VCLabel* trendLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;

    // ---- The buckets ----
    std::array<int32_t, kBuckets> entryOfBucket_ = {};  // index into pages_, -1 for a bucket without data
    std::array<std::vector<int32_t>, kSeriesCount> series_;
    int32_t trendMaximum_ = 0;
    int32_t barMaximum_ = 0;
    int32_t touchedBucket_ = -1;  // the bucket under the last press on the histogram

    // ---- The chain's timers (seconds; idle at 0 or below) ----
    float countTimer_ = 0.0f;
    float trendTimer_ = 0.0f;
    float listTimer_ = 0.0f;

    // ---- The cursor ----
    bool cursorOn_ = false;
    float cursorOffset_ = 0.0f;
    int32_t cursorMinute_ = -1;

    KeptSets keeps_{&keeps_};
    KeepId countSet_ = KeepId::kNone;
    KeepId trendSet_ = KeepId::kNone;
    KeepId listSet_ = KeepId::kNone;
};
