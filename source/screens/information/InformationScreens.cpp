// The information area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/information/InformationScreens.h"

#include "ui/ScreenKit.h"

void RegisterInformationScreens() {}
