// The views area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/views/ViewsScreens.h"

#include "ui/ScreenKit.h"

void RegisterViewsScreens() {}
