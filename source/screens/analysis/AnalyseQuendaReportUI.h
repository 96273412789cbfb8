// The Quenda financial report panel: the financial report panel with its own layout, whose EPS chart's
// captions show the year's second EPS estimate instead of the four-quarter EPS.
#pragma once

#include "screens/analysis/AnalyseReportUI.h"
#include "ui/ScreenKit.h"

class AnalyseQuendaReportUI : public AnalyseReportUI {
public:
    using AnalyseReportUI::AnalyseReportUI;

    PANEL_CLASS(AnalyseQuendaReportUI, GetStock())

    // The report's axis and captions, then the estimate's year (from the newest revenue month) and value.
    void ScaleEpsChart() override;
};

// The year of the estimate the newest revenue month "yyyymm..." reports on: up to March the year before,
// whose figures the estimate is made of. What cannot be read counts as 0.
int32_t QuendaEstimateYear(const std::string& monthText);

void RegisterAnalyseQuendaReportUI();
