// The day-chart analysis panels' shared helpers.
#include "screens/stock/AnalysisChartKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "controls/VisualComponent.h"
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

bool RunsOut(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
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

Rgba8 SignColour(double change) {
    return change > 0.0 ? kRise : change < 0.0 ? kFall : kUnchanged;
}

void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom, Rgba8 c) {
    for (const auto& [x, y] : {std::pair{left, top}, {left, bottom}, {right, bottom}, {left, top}, {right, bottom},
                               {right, top}})
        out.push_back({x, y, c.r, c.g, c.b, c.a});
}

int32_t Whole(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

void DrawAt(VisualComponent* control, int32_t left, int32_t top) {
    control->left = left;
    control->top = top;
    control->Draw();
}

void DrawOver(VisualComponent* label, const VisualComponent* area) {
    const int32_t kept[4] = {label->left, label->top, label->width, label->height};
    label->left = area->left;
    label->top = area->top;
    label->width = area->width;
    label->height = area->height;
    label->Draw();
    label->left = kept[0];
    label->top = kept[1];
    label->width = kept[2];
    label->height = kept[3];
}

}  // namespace chartkit
