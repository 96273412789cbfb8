// The Quenda financial report panel's EPS captions and its registration.
#include "screens/analysis/AnalyseQuendaReportUI.h"

#include <cmath>
#include <cstdio>

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kQuendaEstimateTitle = 303;

std::unique_ptr<CustomUI> MakeQuendaReportPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseQuendaReportUI>(&stock);
}

}  // namespace

void RegisterAnalyseQuendaReportUI() {
    RegisterAnalysisPanel("AnalyseQuendaReportUI", &MakeQuendaReportPanel);
}

int32_t QuendaEstimateYear(const std::string& monthText) {
    int32_t year = 0, month = 0;
    // What the text does not hold stays 0; a month of 0 is "up to March" as well.
    std::sscanf(monthText.c_str(), "%04d%02d", &year, &month);
    return month <= 3 ? year - 1 : year;
}

void AnalyseQuendaReportUI::ScaleEpsChart() {
    if (epsRows_.empty() || !ControlsComplete())
        return;
    // The report's axis and second caption; its four-quarter EPS caption is not this panel's.
    const std::string kept = data1Labels_[0]->caption;
    AnalyseReportUI::ScaleEpsChart();
    data1Labels_[0]->caption = kept;
    GameCenter* center = GameCenter::Instance();
    const RefPtr<datacenter::MonthlyRevenue> month =
        center ? center->monthlyRevenueList.At(0) : RefPtr<datacenter::MonthlyRevenue>();
    if (!month)
        return;
    GetText(title1Labels_[0]->caption, kQuendaEstimateTitle, QuendaEstimateYear(month->date));
    const double estimate = epsRows_[0].value[7];
    if (estimate == 0.0 || !std::isfinite(estimate))
        data1Labels_[0]->caption = "-";
    else
        GetText(data1Labels_[0]->caption, texts::kOneDecimal, estimate);
}
