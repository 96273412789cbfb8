// The shell's pages in the main frame's registry: one line per screen.
#include "app/screens/ShellScreens.h"

#include "app/screens/MainUI.h"
#include "app/screens/ManualUI.h"
#include "app/screens/SettingPageframeUI.h"
#include "app/screens/WarningUI.h"
#include "app/screens/WebUI.h"
#include "ui/ScreenKit.h"

void RegisterShellScreens() {
    kit::RegisterScreen<MainUI>();
    kit::RegisterScreen<SettingPageframeUI>();
    kit::RegisterScreen<WebUI>();
    kit::RegisterScreen<WarningUI>();
    // The page frames open the manual by its class name; the ETF page opens its own form.
    kit::RegisterScreen<ManualUI>();
    kit::RegisterScreen<Manual2UI>();
}
