// The index chart tile: its index and symbol, the subscription, index messages, the name line with the
// turnover, and the series from the index record's rows with the whole-percent range.
#include "screens/views/ViewExpChartUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/UnitTileKit.h"
#include "ui/MarketPalette.h"

namespace {

constexpr int32_t kExpChartTextRose = 1;
constexpr int32_t kExpChartTextFell = 2;
constexpr int32_t kExpChartTextHourLabel = 10;
constexpr int32_t kTextExpChartTurnover = 58;
// The turnover text counts hundreds of millions, as the index unit tile shows the same figure.
constexpr double kTurnoverDivisor = 100000000.0;

// "yyyymmddhhmmss" at the start of the part.
bool ReadStamp(std::string_view part, int32_t (&out)[6]) {
    // Year, month, day, hour, minute and second: "20240315093015" reads as 2024, 3, 15, 9, 30, 15.
    // Characters after the fourteenth are not looked at. A failed read can leave the first fields
    // already written, so the output counts only when the result is true.
    static constexpr size_t kWidths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (size_t k = 0; k < 6; ++k) {
        int32_t value = 0;
        if (!ViewChartUI::ReadDigits(part, at, kWidths[k], value))
            return false;
        out[k] = value;
        at += kWidths[k];
    }
    return true;
}

}  // namespace

ViewExpChartUI::ViewExpChartUI() = default;

ViewExpChartUI::~ViewExpChartUI() = default;

// Clearing the subscription id is what makes the next Update subscribe for the new symbol, which
// is the text two ids after the name's.
void ViewExpChartUI::SetIndex(int32_t textId) {
    nameTextId_ = textId;
    subscriptionId_.clear();
    GetText(quoteSymbol_, textId + 2);
}

// ---------------------------------------------------------------------------------------------------------
// Update and messages

void ViewExpChartUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!subscriptionId_.empty() || quoteSymbol_.empty())
        return;
    // Updates come as messages once subscribed: there is no polling.
    std::string id;
    const bool subscribed = kit::IndexSubscribeSlot::Current()(quoteSymbol_, id);
    // The id is kept whatever the call returned; while it is empty, each later Update tries again.
    // After a success the chart is built at once from whatever the record already holds, without
    // waiting for the first message.
    subscriptionId_ = id;
    if (subscribed) {
        BuildSeries();
        AfterRebuild();
    }
}

void ViewExpChartUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
        case NyrelExponentStompClient::kMsgError:
            // With the id gone, the next Update subscribes afresh.
            subscriptionId_.clear();
            *handled = true;
            return;
        case NyrelExponentStompClient::kMsgIndex:
            // The message text carries a subscription id. One that belongs to another subscription
            // goes on to the base class unhandled.
            if (!subscriptionId_.empty() && message.text && *message.text == subscriptionId_) {
                BuildSeries();
                AfterRebuild();
                *handled = true;
                return;
            }
            break;
        default:
            break;
    }
    ViewChartUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Name line

std::string ViewExpChartUI::ShortName(const std::string& name, int32_t textId) {
    if (textId == kFuturesNameText)
        return name;
    // The cut at half the bytes may fall inside a UTF-8 character, so it moves back to that
    // character's first byte. Three characters of three bytes make 9; half is 4, which moves back
    // to 3 and keeps one whole character.
    size_t end = name.size() / 2;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

std::string ViewExpChartUI::ChangeText(double change, double percent, const char** colour) {
    // NaN would fail both comparisons below and infinity would be printed as text; as zero, either
    // gives the flat wording.
    change = FiniteOrZero(change);
    percent = FiniteOrZero(percent);
    char text[64];
    std::string sign;
    *colour = palette::SignHtml(change);
    if (change > 0.0) {
        GetText(sign, kExpChartTextRose);
        std::snprintf(text, sizeof text, "%s+%.02f(+%.02f%%)", sign.c_str(), change, percent);
    } else if (change < 0.0) {
        GetText(sign, kExpChartTextFell);
        // A negative number prints its own minus, so only the rising format writes a sign: 12.5
        // and 0.34 give "+12.50(+0.34%)" after the leading text.
        std::snprintf(text, sizeof text, "%s%.02f(%.02f%%)", sign.c_str(), change, percent);
    } else {
        std::snprintf(text, sizeof text, " 0.00(0.00%%)");
    }
    return text;
}

void ViewExpChartUI::ShowNameLine(int32_t fontSize, double price, double change, double percent,
                                  const std::string& tail) {
    const char* colour = palette::kFlat.html;
    const std::string changeText = ChangeText(change, percent, &colour);
    std::string name, priceText;
    GetText(name, nameTextId_);
    priceText = kit::LevelText(nameTextId_, price);
    const std::string text =
        FormatNameLine(fontSize, ShortName(name, nameTextId_), colour, priceText, changeText);
    SetNameLines({"<b>", text + tail, "</b>"});
}

void ViewExpChartUI::UpdateNameText() {
    if (nameTextId_ < 1 || !nameViewer_)
        return;
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(quoteSymbol_);
    double price = 0.0, change = 0.0, percent = 0.0, value = 0.0;
    int32_t part1 = 0;
    std::string time;
    // Without a latest quote the line already shown stays as it is.
    if (!record || !record->GetLatest(price, change, percent, part1, value, time))
        return;
    const GameCenter* center = GameCenter::Instance();
    // Before the open the feed still carries the last session's change.
    if (center && center->isTradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(9, 0))
        change = percent = 0.0;
    std::string tail;
    // A value of 250000000000 is shown as 2500.
    GetText(tail, kTextExpChartTurnover, FiniteOrZero(value) / kTurnoverDivisor);
    ShowNameLine(NameFontSize() + 2, price, change, percent, tail);
}

// ---------------------------------------------------------------------------------------------------------
// Series and range

bool ViewExpChartUI::WholePercentRange(double high, double low, double reference, float& maxOut,
                                       float& minOut) {
    // Both outputs are set before any check, so a refused input leaves the unset pair rather than
    // the previous range.
    maxOut = kUnsetMax;
    minOut = kUnsetMin;
    // The test of the low against kUnsetMin also catches the starting values BuildSeries passes
    // when it has no bars to measure.
    if (!std::isfinite(high) || !std::isfinite(low) || !std::isfinite(reference) || reference <= 0.0 ||
        high <= 0.0 || low >= kUnsetMin || high < low)
        return false;
    const float dHigh = static_cast<float>(std::fabs(high - reference));
    const float dLow = static_cast<float>(std::fabs(reference - low));
    // The larger distance sets both sides, which keeps the reference in the middle: with reference
    // 20000, high 20150 and low 19900, the half range is worked out from 150, not 100.
    if (dHigh != dLow) {
        const float half = WholePercentHalfRange(std::max(dHigh, dLow), reference);
        maxOut = static_cast<float>(reference) + half;
        minOut = static_cast<float>(reference) - half;
    } else if (high > low) {
        // Equal distances already centre the reference, so the day's own extremes serve unrounded:
        // 102 and 98 around 100.
        maxOut = static_cast<float>(high);
        minOut = static_cast<float>(low);
    } else {
        // High, low and reference all one value: a flat day widens to 1 % either way.
        maxOut = static_cast<float>(reference * 1.01);
        minOut = static_cast<float>(reference * 0.99);
    }
    return true;
}

void ViewExpChartUI::BuildSeries() {
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(quoteSymbol_);
    // The old series stays on the tile until the record has a quote.
    if (!record || record->IsQuoteEmpty())
        return;
    series_.clear();
    double open = 0.0, high = 0.0, low = 0.0, previousClose = 0.0;
    double price = 0.0, change = 0.0, percent = 0.0, value = 0.0;
    int32_t part1 = 0;
    std::string time;
    // When this fails the prices stay zero: the extremes then come from the bars, and the zero
    // reference makes WholePercentRange leave the range unset.
    if (record->GetLatest(price, change, percent, part1, value, time)) {
        record->GetOpenHighLowClose(open, high, low, previousClose);
        UpdateNameText();
    }
    // The parts are views into these strings, so the copy must outlive both loops.
    const std::vector<std::string> rows = record->rows;

    // The day starts at 09:00 of the first row whose time reads, whatever its number of parts.
    int64_t start = 0;
    bool haveStart = false;
    std::vector<std::string_view> parts;
    for (const std::string& row : rows) {
        int32_t stamp[6];
        if (SplitCommaParts(row, parts) > 0 && ReadStamp(parts[0], stamp)) {
            start = MarketEpochSeconds(stamp[0], stamp[1], stamp[2], 9, 0, 0);
            haveStart = true;
            break;
        }
    }
    for (const std::string& row : rows) {
        if (!haveStart)
            break;
        int32_t stamp[6];
        if (SplitCommaParts(row, parts) <= 5 || !ReadStamp(parts[0], stamp))
            continue;
        int32_t hour = stamp[3], minute = stamp[4];
        if (hour >= 14)
            continue;
        const float close = PartFloat(parts[1]);
        // A 13:45 row adds no bar of its own; it only corrects the last close.
        if (hour == 13 && minute > 30) {
            // After the close: the closing value replaces the last bar's.
            if (!series_.empty())
                series_.back().close = close;
            continue;
        }
        // A bar is named by the minute it ends in, so leftover seconds round up: 09:00:15 becomes
        // 09:01, and 10:59:20 carries into 11:00.
        if (stamp[5] != 0 && ++minute >= 60) {
            minute = 0;
            ++hour;
        }
        const int64_t x = MarketEpochSeconds(stamp[0], stamp[1], stamp[2], hour, minute, 0) - start;
        // A row dated far from the first could overflow 32 bits, so the offset is clamped before
        // it is narrowed. A 09:01 bar has offset 60.
        const int32_t seconds = static_cast<int32_t>(std::clamp<int64_t>(x, -1000000000, 1000000000));
        // Rows of the same minute share one bar and the last one wins. Only the previous bar is
        // compared, so this relies on the rows being in time order.
        if (!series_.empty() && series_.back().seconds == seconds) {
            series_.back().close = close;
            continue;
        }
        IndicatorBar& bar = series_.emplace_back();
        bar.seconds = seconds;
        // Only bars on a full hour carry an axis label: offset 3600 is labelled with hour 10,
        // taken after the carry above.
        if (seconds % 3600 == 0)
            GetText(bar.shortDate, kExpChartTextHourLabel, hour);
        bar.close = close;
    }

    // Without a usable high and low from the quote, the bars' closes supply them.
    if (!(high > 0.0 && low > 0.0)) {
        high = 0.0;
        low = kUnsetMin;
        for (const IndicatorBar& bar : series_) {
            high = std::max(high, static_cast<double>(bar.close));
            low = std::min(low, static_cast<double>(bar.close));
        }
    }
    // The result can be ignored because a refusal has already written the unset range.
    WholePercentRange(high, low, previousClose, maxValue_, minValue_);
    referencePrice_ = FiniteOrZero(previousClose);
}
