// What the broker panel's tests set by hand: the days and their scale as a rebuild would leave them, the
// stock and broker the held rows were answered and last asked for, and a restart pending.
#pragma once

#include <string>
#include <vector>

#include "screens/analysis/AnalyseBrokerUI.h"

struct AnalyseBrokerUITestPeer {
    static std::vector<BrokerDay>& Days(AnalyseBrokerUI& ui) { return ui.days_; }
    static int32_t& VisibleCount(AnalyseBrokerUI& ui) { return ui.visibleCount_; }
    static float& BarWidth(AnalyseBrokerUI& ui) { return ui.barWidth_; }
    static std::string& RowsStock(AnalyseBrokerUI& ui) { return ui.rowsStock_; }
    static std::string& RowsBroker(AnalyseBrokerUI& ui) { return ui.rowsBroker_; }
    static std::string& AskedStock(AnalyseBrokerUI& ui) { return ui.askedStock_; }
    static std::string& AskedBroker(AnalyseBrokerUI& ui) { return ui.askedBroker_; }
    static bool& ChainStart(AnalyseBrokerUI& ui) { return ui.chainStart_; }
};
