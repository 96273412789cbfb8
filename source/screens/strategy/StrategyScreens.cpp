// The strategy area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/strategy/StrategyScreens.h"

#include "screens/strategy/ScoutPageframeUI.h"
#include "screens/strategy/VolumePageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterStrategyScreens() {
    kit::RegisterScreen<ScoutPageframeUI>();
    kit::RegisterScreen<VolumePageframeUI>();
}
