// The day-chart analysis panels' shared helpers.
#include "screens/stock/AnalysisChartKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "foundation/ValueText.h"
#include "net/LumeriStockRegistry.h"
#include "ui/UIMessage.h"

namespace chartkit {

namespace {

constexpr int32_t kFewestZoomedDays = 10;

}  // namespace

int32_t Status(const UIMessage& message) {
    return static_cast<int32_t>(static_cast<int64_t>(message.p1));
}

int32_t IntAt(const std::string& text, size_t at, size_t length) {
    int32_t value = 0;
    if (at < text.size())
        ParseInt(std::string_view(text).substr(at, length), value);
    return value;
}

std::string MonthBreakLabel(const std::string& date, int32_t year, int32_t month, int32_t& previousYear,
                            int32_t& previousMonth) {
    std::string label;
    if (month != previousMonth && date.size() >= 6) {
        label = date.substr(4, 2);
        if (previousYear > 0 && previousYear != year)
            label = date.substr(0, 4);
    }
    previousYear = year;
    previousMonth = month;
    return label;
}

bool ReadLiveMatch(const std::string& stockNo, LiveMatch& live) {
    if (stockNo.empty())
        return false;
    double price = 0.0, open = 0.0, high = 0.0, low = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0;
    std::string time;
    bool haveHighLow = false;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(stockNo);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty() || !record->lastRowToday || record->lastRowPreOpen)
            return false;
        if (!record->GetLastMatch(price, volume, live.dayVolume, open, time, bid, ask))
            return false;
        haveHighLow = record->GetDayHighLow(high, low);
    }
    // The time is cut into fields only when it holds a whole date and time.
    if (time.size() < 19 || std::sscanf(time.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &live.year, &live.month,
                                        &live.day, &live.hour, &live.minute, &live.second) != 6)
        return false;
    if (!std::isfinite(price) || !std::isfinite(open))
        return false;
    if (!haveHighLow || !std::isfinite(high) || !std::isfinite(low)) {
        high = price;
        low = price;
    }
    live.price = static_cast<float>(price);
    live.open = static_cast<float>(open);
    live.high = static_cast<float>(high);
    live.low = static_cast<float>(low);
    return true;
}

DayWindow ZoomDayWindow(int32_t days, int32_t oldCount, int32_t oldPosition, float delta) {
    DayWindow window;
    if (days <= 0)
        return window;
    const double wanted = std::isfinite(delta) ? std::trunc(static_cast<double>(oldCount) - delta) : oldCount;
    int32_t shown = static_cast<int32_t>(std::clamp(wanted, 0.0, static_cast<double>(days)));
    if (shown < kFewestZoomedDays)
        shown = std::min(kFewestZoomedDays, days);
    window.visibleCount = shown;
    window.maximum = std::max(0, days - shown);
    window.position = static_cast<int32_t>(
        std::clamp(int64_t{oldPosition} + oldCount - shown, int64_t{0}, int64_t{window.maximum}));
    return window;
}

}  // namespace chartkit
