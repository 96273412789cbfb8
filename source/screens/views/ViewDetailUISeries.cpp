// The K-line detail page's series: the bar builders of each period, the live merge and the net flow.
#include "screens/views/ViewDetailUI.h"

// FIXME: the builders of the minute, day, week and month series, the live merge and the net flow.
void ViewDetailUI::RebuildBars() {}
bool ViewDetailUI::BuildMinuteBars() { return false; }
bool ViewDetailUI::BuildDayBars() { return false; }
bool ViewDetailUI::BuildWeekBars() { return false; }
bool ViewDetailUI::BuildMonthBars() { return false; }
bool ViewDetailUI::ApplyLiveQuote() { return false; }
void ViewDetailUI::MergeLiveMinute(int32_t, const std::string&, int32_t, int32_t, int32_t, float, int32_t) {}
void ViewDetailUI::ApplyNetFlow() {}
