// The first step of the day panels' request chains (broker, main force, margin trading): the stock's daily
// K-line rows, asked in full once, a list that another screen asked short asked again.
#pragma once

#include <functional>
#include <string>

#include "datacenter/KeptData.h"

class GameCenter;
class GuardedListBase;

// The step's kept set: asked on demand only (KeptSets::AskNow), named after the panel, sent for the stock
// `stockNo` gives when asked; `changed` hears its reply. Its failures are the keeper's (asked again after the
// retry delay) unless the panel sets its own.
KeptData DayCandleStep(const std::string& panelName, std::function<std::string()> stockNo,
                       std::function<void()> changed);

// The step for `stockNo`: true when the data centre holds the stock's daily rows in full, for the chain to go
// straight on; else they are asked for through `candleSet` and false.
bool PassDayCandles(const GameCenter& center, const std::string& stockNo, KeepId candleSet);

// A later step of a chain: true when `list` holds rows for `stockNo`, for the chain to go on; else they are
// asked for through `set` and false.
bool PassHeld(const GuardedListBase& list, const std::string& stockNo, KeepId set);
