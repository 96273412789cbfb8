// The bond pages' own state, private to them, opened to the tests over the bond chart's peer: the analysis
// page's quote and subscription, the induction page's full-width panels, box and trigger list.
#pragma once

#include "screens/bonds/AnalyseCBInductionUI.h"
#include "screens/bonds/AnalyseCBUI.h"
#include "screens/bonds/BondChartPanelTestPeer.h"

class AnalyseCBUITestPeer : public BondChartPanelTestPeer<AnalyseCBUI> {
public:
    using AnalyseCBUI::bondLivePrice_;
    using AnalyseCBUI::quoteWatch_;
    using AnalyseCBUI::subscriptionId_;
    using AnalyseCBUI::UpdateScreen;
    using BondChartPanelTestPeer::BondChartPanelTestPeer;
};

class AnalyseCBInductionUITestPeer : public BondChartPanelTestPeer<AnalyseCBInductionUI> {
public:
    using AnalyseCBInductionUI::fullChartPanel_;
    using AnalyseCBInductionUI::noDataLabel_;
    using AnalyseCBInductionUI::RunLastStep;
    using AnalyseCBInductionUI::triggerListBox_;
    using BondChartPanelTestPeer::BondChartPanelTestPeer;
};
