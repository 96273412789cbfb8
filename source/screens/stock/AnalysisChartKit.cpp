// The day-chart analysis panels' shared helpers.
#include "screens/stock/AnalysisChartKit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/LumeriStockRegistry.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace charts {

// Cuts dates into axis marks, looks up calendar events and the live match, and draws price levels,
// crosshair read-outs and date marks. ForEachDayRow parses each date through IntAt and labels it
// through MonthBreakLabel; DrawDateAxisMark takes such labels and drops those too close together.
// Nothing is kept here between calls: both label functions hold their running state in reference
// arguments of the caller, so the bars must be passed in order.
int32_t Status(const UIMessage& message) {
    return static_cast<int32_t>(static_cast<int64_t>(message.p1));
}

int32_t IntAt(const std::string& text, size_t at, size_t length) {
    int32_t value = 0;
    // substr throws when the start lies beyond the end, so a short text is caught first and gives
    // 0.
    if (at < text.size())
        ParseInt(std::string_view(text).substr(at, length), value);
    return value;
}

std::string MonthBreakLabel(const std::string& date, int32_t year, int32_t month, int32_t& previousYear,
                            int32_t& previousMonth) {
    std::string label;
    // A previous month of 0 makes the first day count as a change, so it gets its month. From
    // month 12 to month 1 the label is first "01" and then replaced by the new year.
    if (month != previousMonth && date.size() >= 6) {
        label = date.substr(4, 2);
        if (previousYear > 0 && previousYear != year)
            label = date.substr(0, 4);
    }
    previousYear = year;
    previousMonth = month;
    return label;
}

void ForEachDayRow(
    const GuardedList<datacenter::CandleChartData>& rows,
    const std::function<void(const datacenter::CandleChartData& row, const DayRowDate& date)>& take) {
    int32_t previousYear = 0, previousMonth = 0;
    // Counts down to 0 without an unsigned index passing below it; an empty list does not enter
    // the loop.
    for (size_t i = rows.Size(); i-- > 0;) {
        const RefPtr<datacenter::CandleChartData> row = rows.At(i);
        // Skipped rows leave the previous year and month as they were, so the next good row is
        // compared with the last good one.
        if (!row || row->date.size() < 8)
            continue;
        DayRowDate date;
        date.year = IntAt(row->date, 0, 4);
        date.month = IntAt(row->date, 4, 2);
        date.day = IntAt(row->date, 6, 2);
        date.axisLabel = MonthBreakLabel(row->date, date.year, date.month, previousYear, previousMonth);
        take(*row, date);
    }
}

bool FindCalendarEvent(int32_t kind, size_t colours, size_t buttons, std::string& name, size_t& button) {
    // Tested before the cast, which would turn a negative kind into a huge index.
    if (kind < 0)
        return false;
    // The fields are found by position, empty ones included.
    std::string namesText, buttonsText;
    // The fields are views into the two local strings, which must therefore outlive them and stay
    // unchanged.
    const std::vector<std::string_view> names = SplitFields(GetText(namesText, 175), ',');
    const std::vector<std::string_view> numbers = SplitFields(GetText(buttonsText, 177), ',');
    const size_t index = static_cast<size_t>(kind);
    if (index >= names.size() || index >= numbers.size() || index >= colours)
        return false;
    const std::string_view piece = numbers[index];
    int32_t number = -1;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // The whole field must be a number: "12" passes, while "12 ", "+3" and an empty field are
    // refused. The outputs are written only after this test.
    if (error != std::errc() || end != piece.data() + piece.size() || number < 0 ||
        static_cast<size_t>(number) >= buttons)
        return false;
    name = names[index];
    button = static_cast<size_t>(number);
    return true;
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
        // The registry's lock is held while the record is checked and read, so the values belong
        // together, and is released before the time is parsed.
        RefMutexLock lock(registry.Mutex());
        if (!record || record->IsQuoteEmpty() || !record->lastRowToday || record->lastRowPreOpen)
            return false;
        // Writes the day volume straight into `live`, and the time parsing below fills it too, so
        // after a false return its contents must not be used.
        if (!record->GetLastMatch(price, volume, live.dayVolume, open, time, bid, ask))
            return false;
        haveHighLow = record->GetDayHighLow(high, low);
    }
    // The time is cut into fields only when it holds a whole date and time.
    if (time.size() < 19 || std::sscanf(time.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &live.year,
                                        &live.month, &live.day, &live.hour, &live.minute, &live.second) != 6)
        return false;
    if (!std::isfinite(price) || !std::isfinite(open))
        return false;
    // One unusable bound replaces both, so a real high is never paired with a made-up low.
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

void DrawCrosshairReadouts(const VisualComponent& chart, float x, float y, VisualComponent* datePanel,
                           VisualComponent* dateLabel, VisualComponent* pricePanel,
                           VisualComponent* priceLabel) {
    // The upper limit is kept from falling below the lower one, as std::clamp requires; a box
    // wider than the chart then sits at its left edge. With a chart at 10 of width 300 and a box
    // of 60, the left stays between 10 and 250.
    const int32_t dateLeft = std::clamp(Whole(x - static_cast<float>(datePanel->width / 2)), chart.left,
                                        std::max(chart.left, chart.left + chart.width - datePanel->width));
    const int32_t dateTop = chart.top + chart.height;
    kit::DrawPlaced(datePanel, dateLeft, dateTop);
    kit::DrawPlaced(dateLabel, dateLeft, dateTop + datePanel->height - dateLabel->height);
    const int32_t priceTop = Whole(y) - pricePanel->height / 2;
    kit::DrawPlaced(pricePanel, chart.left + chart.width, priceTop);
    kit::DrawPlaced(priceLabel, chart.left + chart.width, priceTop);
}

void DrawPriceLevel(const VisualComponent& chart, float left, float y, const float colour[4], int32_t dashes,
                    VisualComponent* box, VCLabel* label, const std::string& text) {
    GLSetColor(colour);
    GLDrawDashedLine(dashes, left, y, left + static_cast<float>(chart.width), y, 1.0f);
    // The line is already drawn, so a level without a box or label still shows.
    if (!box || !label)
        return;
    const int32_t boxTop = Whole(y) - box->height / 2;
    kit::DrawPlaced(box, box->left, boxTop);
    label->caption = text;
    kit::DrawPlaced(label, label->left, boxTop);
}

void DrawDateAxisMark(float& since, float barWidth, const std::string& axisLabel, float x, float top,
                      float bottom, int32_t labelTop, const float colour[4], VCLabel* dateLabel) {
    // Grows on every bar, labelled or not. With bars 6 wide and a label of 40, the seventh bar is
    // the first with room again.
    since += barWidth;
    // A mark without room is dropped, not put off to the next bar.
    if (axisLabel.empty() || !(since >= static_cast<float>(dateLabel->width)))
        return;
    GLSetColor(colour);
    GLDrawLine(x, top, x, bottom, 1.0f);
    dateLabel->caption = axisLabel;
    kit::DrawPlaced(dateLabel, Whole(x) - dateLabel->width / 2, labelTop);
    // Reset only after a label is drawn, so the distance counts from the last visible one.
    since = 0.0f;
}

}  // namespace charts
