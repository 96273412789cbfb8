// The request chains of the day, week and month K-line series that the stock page's K-line panel and the
// detail page ask step by step: each step's reply, the list it fills, how many of the stock's records the
// list must hold to pass the step, and its request. A step whose list already holds the stock's records
// passes at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/KeptData.h"

class GameCenter;
class GuardedListBase;
struct IndicatorBar;

namespace kit {

struct KLineChainStep {
    const char* name;
    int32_t message;
    // The list passes the step while it holds more than this many of the stock's records.
    size_t passAbove;
    const GuardedListBase& (*list)(const GameCenter& center);
    // Sends the step's request; `priceVolumeDate` (yyyymmdd) is asked only by the price-volume step.
    bool (*send)(GameCenter& center, const std::string& stockNo,
                 const std::function<std::string()>& priceVolumeDate, const std::string& tag);
    // The last step of its series' chain.
    bool last;
};

// The day chain (chart, candles, corporate rows, indicator rows, price volume, calendar), the week chain
// (chart, candles) and the month chain (chart, candles), in the order of the screens' chain steps.
inline constexpr int32_t kKLineChainSteps = 10;
extern const std::array<KLineChainStep, kKLineChainSteps> kKLineChain;

// Whether the step's list holds more than its passAbove records of the stock (a list named for another
// stock holds none of them).
bool KLineStepHeld(int32_t step, const GameCenter& center, const std::string& stockNo);

// The kept set of step `step` as far as both screens state it alike: its name after `owner`, its reply and
// an ask on demand only. The month candles' builder takes no tag: that set is answered by the first month
// candle reply while it waits. The screen adds its send, schedule and handlers.
KeptData KLineStepSet(int32_t step, const std::string& owner);

// The price-volume step's day: the date of the last trade's time "yyyy/mm/dd ..." as yyyymmdd, today's while
// there is none.
std::string PriceVolumeDay(const std::string& lastMatchTime);

// Asks the net flow (the buy/sell minutes) of the bars' days, the first bar's to the last's; false without
// bars, with a bar's date too short to name its day, or when the request is not sent.
bool AskBarsNetFlow(GameCenter& center, const std::vector<IndicatorBar>& bars, const std::string& stockNo,
                    bool showBusy, bool deliver, const std::string& tag);

}  // namespace kit
