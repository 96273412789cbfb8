// The views area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/views/ViewsScreens.h"

#include "screens/views/CompareUI.h"
#include "screens/views/EtfPageframeUI.h"
#include "screens/views/ViewBlockUI.h"
#include "screens/views/ViewBrowseUI.h"
#include "screens/views/ViewChartUI.h"
#include "screens/views/ViewDetailUI.h"
#include "screens/views/ViewExpChartUI.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewExponentUI.h"
#include "screens/views/ViewKamaUI.h"
#include "screens/views/ViewNewUI.h"
#include "screens/views/ViewTxfChartUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/ScreenKit.h"

// Registers the fourteen screen classes of the views area, one template call each. The class is
// passed as a template argument, not as a string, so a new screen needs both its header included
// above and its own line here. The calls take no arguments and return nothing that is used, so no
// line hands anything to the next one.
void RegisterViewsScreens() {
    kit::RegisterScreen<CompareUI>();
    kit::RegisterScreen<EtfPageframeUI>();
    kit::RegisterScreen<ViewBlockUI>();
    kit::RegisterScreen<ViewBrowseUI>();
    kit::RegisterScreen<ViewChartUI>();
    kit::RegisterScreen<ViewDetailUI>();
    kit::RegisterScreen<ViewExpChartUI>();
    kit::RegisterScreen<ViewExpUnitUI>();
    kit::RegisterScreen<ViewExponentUI>();
    kit::RegisterScreen<ViewKamaUI>();
    kit::RegisterScreen<ViewNewUI>();
    kit::RegisterScreen<ViewTxfChartUI>();
    kit::RegisterScreen<ViewTxfUnitUI>();
    kit::RegisterScreen<ViewUnitUI>();
}
