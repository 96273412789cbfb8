// The strategy area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/strategy/StrategyScreens.h"

#include "screens/strategy/PowerDrexoPageframeUI.h"
#include "screens/strategy/PowerPageframeUI.h"
#include "screens/strategy/PowerTarvikPageframeUI.h"
#include "screens/strategy/ScoutPageframeUI.h"
#include "screens/strategy/VolumePageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterStrategyScreens() {
    kit::RegisterScreen<PowerPageframeUI>();
    kit::RegisterScreen<PoolPageframeUI>();
    kit::RegisterScreen<PowerDrexoPageframeUI>();
    kit::RegisterScreen<ScoutPageframeUI>();
    kit::RegisterScreen<VolumePageframeUI>();
    kit::RegisterScreen<PowerTarvikPageframeUI>();
    kit::RegisterScreen<PoolTarvikPageframeUI>();
}
