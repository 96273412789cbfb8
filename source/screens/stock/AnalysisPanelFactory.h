// The analysis panels a page frame shows beside its list, made by class name: the analysis area registers a
// maker per class, and a later registration under the same name replaces the earlier one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CustomUI;
class SelectedStock;

// The analysis panels every page frame makes, in this order.
inline constexpr const char* kAnalysisPanelClasses[] = {
    "AnalyseRealtimeChartUI",       "AnalysePriceUI",           "AnalyseKlineUI",
    "AnalyseLegalUI",               "AnalyseMarginUI",          "AnalyseMainforceUI",
    "AnalyseChipsUI",               "AnalyseShareholderUI",     "AnalyseReportUI",
    "AnalyseFluidUI",               "AnalyseCalendarUI",        "AnalyseSupervisorUI",
    "AnalyseInductionUI",           "AnalyseKUI",               "AnalyseChartUI",
    "AnalyseFullKUI",               "AnalyseDrexoRealtimeChartUI", "AnalyseDrexoInductionUI",
    "AnalyseDrexoKamaUI",           "AnalyseDrexoChartUI",      "AnalyseDrexoScoutUI",
    "AnalyseTarvikRealtimeChartUI", "AnalyseTarvikInductionUI", "AnalyseTarvikWavebandUI",
    "AnalyseCBInductionUI",         "AnalyseBrokerUI",          "AnalyseOstrelInductionUI",
    "AnalyseCBUI",                  "AnalyseQuendaInductionUI", "AnalyseQuendaFluidUI",
    "AnalyseFinanceUI",             "AnalyseQuendaReportUI",    "AnalyseDailyUI",
    "AnalyseCalculateUI",
};
inline constexpr size_t kAnalysisPanelCount = sizeof(kAnalysisPanelClasses) / sizeof(kAnalysisPanelClasses[0]);

// Makes the panel of one class on a frame's selected-stock model, which the panel reads and is told of.
using AnalysisPanelMaker = std::unique_ptr<CustomUI> (*)(SelectedStock& stock);

void RegisterAnalysisPanel(const std::string& className, AnalysisPanelMaker maker);
// Registers `Panel`, made on the model, under `className`.
template <class Panel>
void RegisterAnalysisPanel(const std::string& className) {
    RegisterAnalysisPanel(className, [](SelectedStock& stock) -> std::unique_ptr<CustomUI> {
        return std::make_unique<Panel>(&stock);
    });
}
// The panel of that class on the model, or null while no maker is registered under the name.
std::unique_ptr<CustomUI> MakeAnalysisPanel(const std::string& className, SelectedStock& stock);
// Forgets every maker (tests start from an empty table).
void ClearAnalysisPanels();
