// The bonds area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/bonds/BondsScreens.h"

#include "screens/bonds/AnalyseCBInductionUI.h"
#include "screens/bonds/AnalyseCBUI.h"
#include "screens/bonds/ConvertibleBondASUI.h"
#include "screens/bonds/ConvertibleBondAfterUI.h"
#include "screens/bonds/ConvertibleBondBeforeUI.h"
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"
#include "screens/bonds/ConvertibleBondBrannicUI.h"
#include "screens/bonds/ConvertibleBondUI.h"
#include "screens/bonds/PowerCBPageframeUI.h"
#include "ui/ScreenKit.h"

void RegisterBondsScreens() {
    // The two bond panels replace the analysis area's stand-ins, registered before this area.
    RegisterAnalyseCBUI();
    RegisterAnalyseCBInductionUI();
    kit::RegisterScreen<ConvertibleBondUI>();
    kit::RegisterScreen<ConvertibleBondBrannicUI>();
    kit::RegisterScreen<ConvertibleBondBrannicStgUI>();
    kit::RegisterScreen<ConvertibleBondBeforeUI>();
    kit::RegisterScreen<ConvertibleBondAfterUI>();
    kit::RegisterScreen<ConvertibleBondASUI>();
    kit::RegisterScreen<PowerCBPageframeUI>();
}
