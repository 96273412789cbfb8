// The bonds area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/bonds/BondsScreens.h"

#include "ui/ScreenKit.h"

void RegisterBondsScreens() {}
