// The strategy area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/strategy/StrategyScreens.h"

#include "screens/strategy/AIPageframeUI.h"
#include "screens/strategy/ConbinePageframeUI.h"
#include "screens/strategy/FilterEditUI.h"
#include "screens/strategy/PowerDrexoPageframeUI.h"
#include "screens/strategy/PowerOstrelPageframeUI.h"
#include "screens/strategy/PowerPageframeUI.h"
#include "screens/strategy/PowerQuendaPageframeUI.h"
#include "screens/strategy/PowerTarvikPageframeUI.h"
#include "screens/strategy/RiseFallPageframeUI.h"
#include "screens/strategy/ScoutPageframeUI.h"
#include "screens/strategy/ToplegalPageframeUI.h"
#include "screens/strategy/TreasurePageframeUI.h"
#include "screens/strategy/VolumePageframeUI.h"
#include "ui/ScreenKit.h"

// Registers the seventeen screens of the strategy area with the kit, one template call per class.
// It holds no state and returns nothing. RegisterScreen is instantiated with each class here, so
// each class has to be declared by one of the headers included above. There are thirteen such
// headers for seventeen screens: the two Pool frames and the Filter and Five frames of Quenda have
// no header named after them. A new screen needs its own line here as well as its class.
void RegisterStrategyScreens() {
    kit::RegisterScreen<PowerPageframeUI>();
    kit::RegisterScreen<PoolPageframeUI>();
    kit::RegisterScreen<PowerDrexoPageframeUI>();
    kit::RegisterScreen<ScoutPageframeUI>();
    kit::RegisterScreen<VolumePageframeUI>();
    kit::RegisterScreen<PowerTarvikPageframeUI>();
    kit::RegisterScreen<PoolTarvikPageframeUI>();
    kit::RegisterScreen<ToplegalPageframeUI>();
    kit::RegisterScreen<PowerOstrelPageframeUI>();
    kit::RegisterScreen<TreasurePageframeUI>();
    kit::RegisterScreen<RiseFallPageframeUI>();
    kit::RegisterScreen<PowerQuendaPageframeUI>();
    kit::RegisterScreen<PowerQuendaFilterPageframeUI>();
    kit::RegisterScreen<PowerQuendaFivePageframeUI>();
    kit::RegisterScreen<FilterEditUI>();
    kit::RegisterScreen<AIPageframeUI>();
    kit::RegisterScreen<ConbinePageframeUI>();
}
