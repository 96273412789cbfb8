// What the financial report panel's tests set by hand: rows, axes, legend colours and a period table's shown
// rows, as a build or a scale pass would leave them.
#pragma once

#include <array>
#include <vector>

#include "screens/analysis/AnalyseReportUI.h"

// Hands out mutable references to a panel's own members, so a test can put a state in place
// without loading statements. Nothing is copied: a write changes the panel at once, and a later
// build or scale pass of the panel may overwrite it. The references are valid only as long as the
// panel exists.
struct AnalyseReportUITestPeer {
    static std::vector<ReportRow>& RevenueRows(AnalyseReportUI& ui) { return ui.revenueRows_; }
    static std::vector<ReportRow>& ContractRows(AnalyseReportUI& ui) { return ui.contractRows_; }
    static std::array<std::array<std::vector<ReportAxisLabel>, 2>, 2>& AxisLabels(AnalyseReportUI& ui) {
        return ui.axisLabels_;
    }
    static std::vector<ReportRow>& ExpenditureRows(AnalyseReportUI& ui) { return ui.expenditureRows_; }
    static std::vector<ReportRow>& InventoryRows(AnalyseReportUI& ui) { return ui.inventoryRows_; }
    static std::vector<ReportRow>& OperatingRows(AnalyseReportUI& ui) { return ui.operatingRows_; }
    static std::vector<ReportRow>& DistributionRows(AnalyseReportUI& ui) { return ui.distributionRows_; }
    // Indexed by pane, then by axis, as is the bottom below. Set both ends of an axis together,
    // since they form one range.
    static std::array<std::array<float, 3>, 2>& AxisTop(AnalyseReportUI& ui) { return ui.axisTop_; }
    static std::array<std::array<float, 3>, 2>& AxisBottom(AnalyseReportUI& ui) { return ui.axisBottom_; }
    static std::vector<ColorValue>& LeftLegendColours(AnalyseReportUI& ui) { return ui.leftLegendColours_; }
    static std::vector<ReportRow>& EpsRows(AnalyseReportUI& ui) { return ui.epsRows_; }
    static std::vector<ColorValue>& RightLegendColours(AnalyseReportUI& ui) { return ui.rightLegendColours_; }
    // Gives the whole table, including its shown rows.
    static AnalyseReportUI::PeriodTable& LossTable(AnalyseReportUI& ui) { return ui.lossTable_; }
    static std::vector<ReportRow>& PerRows(AnalyseReportUI& ui) { return ui.perRows_; }
    static std::vector<ReportRow>& AnnualChartRows(AnalyseReportUI& ui) { return ui.annualChartRows_; }
};
