// The information area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/information/InformationScreens.h"

#include "screens/information/AnalyseCalendarUI.h"
#include "screens/information/AnalyseDailyUI.h"
#include "screens/information/DailyInformationUI.h"
#include "screens/information/EditPhotoUI.h"
#include "screens/information/InformationUI.h"
#include "screens/information/MarketCalendarUI.h"
#include "screens/information/NewsUI.h"
#include "screens/information/PlayAudioUI.h"
#include "screens/information/PlayVideoUI.h"
#include "ui/ScreenKit.h"

// Screens named as template arguments are registered right here, while the news, the two calendars
// and the daily analysis go through registration functions of their own. A new screen of the first
// kind needs its header included above and a line in this list.
void RegisterInformationScreens() {
    kit::RegisterScreen<InformationUI>();
    kit::RegisterScreen<DailyInformationUI>();
    RegisterNewsScreens();
    RegisterMarketCalendarUI();
    RegisterAnalyseCalendarUI();
    RegisterAnalyseDailyUI();
    kit::RegisterScreen<EditPhotoUI>();
    kit::RegisterScreen<PlayAudioUI>();
    kit::RegisterScreen<PlayVideoUI>();
}
