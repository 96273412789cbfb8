// The analysis area's screens by class name: one kit::RegisterScreen<X>() line per screen.
#include "screens/analysis/AnalysisScreens.h"

#include "screens/analysis/AnalyseBrokerUI.h"
#include "screens/analysis/AnalyseCalculateUI.h"
#include "screens/analysis/AnalyseChartUI.h"
#include "screens/analysis/AnalyseChipsUI.h"
#include "screens/analysis/AnalyseDrexoChartUI.h"
#include "screens/analysis/AnalyseDrexoInductionUI.h"
#include "screens/analysis/AnalyseDrexoKamaUI.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"
#include "screens/analysis/AnalyseDrexoScoutUI.h"
#include "screens/analysis/AnalyseFinanceUI.h"
#include "screens/analysis/AnalyseFluidUI.h"
#include "screens/analysis/AnalyseKUI.h"
#include "screens/analysis/AnalyseKlineUI.h"
#include "screens/analysis/AnalyseLegalUI.h"
#include "screens/analysis/AnalyseMainforceUI.h"
#include "screens/analysis/AnalyseMarginUI.h"
#include "screens/analysis/AnalyseOstrelInductionUI.h"
#include "screens/analysis/AnalysePriceUI.h"
#include "screens/analysis/AnalyseQuendaFluidUI.h"
#include "screens/analysis/AnalyseQuendaInductionUI.h"
#include "screens/analysis/AnalyseQuendaReportUI.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/analysis/AnalyseReportUI.h"
#include "screens/analysis/AnalyseShareholderUI.h"
#include "screens/analysis/AnalyseSupervisorUI.h"
#include "screens/analysis/AnalyseTarvikInductionUI.h"
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"
#include "screens/analysis/AnalyseTarvikWavebandUI.h"
#include "screens/stock/AnalyseInductionUI.h"
#include "ui/ScreenKit.h"

// Registers the screens of the analysis area by calling each screen's own registration function
// once, in a fixed list. The calls take no argument and give nothing back here, so this function
// cannot report a registration that failed. A new screen needs both its header among the includes
// and its call in this list; with the header alone the program still builds, but this function
// leaves the screen unregistered.
void RegisterAnalysisScreens() {
    RegisterAnalyseRealtimeChartUI();
    RegisterAnalyseKUI();
    RegisterAnalyseKlineUI();
    RegisterAnalyseMainforceUI();
    RegisterAnalyseBrokerUI();
    RegisterAnalyseChipsUI();
    RegisterAnalyseReportUI();
    RegisterAnalyseTarvikRealtimeChartUI();
    RegisterAnalysePriceUI();
    RegisterAnalyseChartUI();
    RegisterAnalyseTarvikWavebandUI();
    RegisterAnalyseShareholderUI();
    RegisterAnalyseLegalUI();
    RegisterAnalyseQuendaInductionUI();
    RegisterAnalyseSupervisorUI();
    RegisterAnalyseCalculateUI();
    RegisterAnalyseDrexoKamaUI();
    RegisterAnalyseFinanceUI();
    RegisterAnalyseMarginUI();
    RegisterAnalyseQuendaReportUI();
    RegisterAnalyseFluidUI();
    RegisterAnalyseQuendaFluidUI();
    RegisterAnalyseDrexoInductionUI();
    // The header of this screen comes from screens/stock, while the other screens in the list have
    // theirs in screens/analysis.
    RegisterAnalyseInductionUI();
    RegisterAnalyseOstrelInductionUI();
    RegisterAnalyseTarvikInductionUI();
    RegisterAnalyseDrexoRealtimeChartUI();
    RegisterAnalyseDrexoChartUI();
    RegisterAnalyseDrexoScoutUI();
}
