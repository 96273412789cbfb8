// The analysis area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/analysis/AnalysisScreens.h"

#include "ui/ScreenKit.h"

void RegisterAnalysisScreens() {}
