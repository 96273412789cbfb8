// The industry area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/industry/IndustryScreens.h"

#include "ui/ScreenKit.h"

void RegisterIndustryScreens() {}
