// FIXME: placeholder bodies until the indicator routines land.
#include "screens/lists/IndicatorKit.h"

void ComputeIndicatorSeries(std::vector<IndicatorBar>&) {}
void UpdateLastBarIndicators(std::vector<IndicatorBar>&) {}
