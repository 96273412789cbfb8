// The lists area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/lists/ListsScreens.h"

#include "screens/lists/ViewPageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterListsScreens() {
    kit::RegisterScreen<ViewPageframeUI>();
}
