// The industry area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/industry/IndustryScreens.h"

#include "screens/industry/BrannicFuturesUI.h"
#include "screens/industry/ContributionUI.h"
#include "screens/industry/IndustryListUI.h"
#include "screens/industry/IndustryPageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterIndustryScreens() {
    kit::RegisterScreen<IndustryPageframeUI>();
    kit::RegisterScreen<IndustryListUI>();
    kit::RegisterScreen<ContributionUI>();
    kit::RegisterScreen<BrannicFuturesUI>();
}
