// The strategy area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/strategy/StrategyScreens.h"

#include "screens/strategy/PowerTarvikPageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterStrategyScreens() {
    kit::RegisterScreen<PowerTarvikPageframeUI>();
    kit::RegisterScreen<PoolTarvikPageframeUI>();
}
