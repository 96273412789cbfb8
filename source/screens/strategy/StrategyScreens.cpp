// The strategy area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/strategy/StrategyScreens.h"

#include "screens/strategy/PowerPageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterStrategyScreens() {
    kit::RegisterScreen<PowerPageframeUI>();
    kit::RegisterScreen<PoolPageframeUI>();
}
