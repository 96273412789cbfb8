// The stock induction panel's own state, private to it, opened to the tests: each probe derives from this
// peer over its panel (the stock panel itself or a screen built on it).
#pragma once

#include "screens/stock/AnalyseInductionUI.h"

// Re-exports members of AnalyseInductionUI as public through using-declarations, adding no data
// and overriding nothing, so a test that reads or writes one works on the very object the panel's
// own methods use. Panel must be AnalyseInductionUI or derive from it, and the members must be
// accessible to a derived class. Because each name is qualified with AnalyseInductionUI instead of
// Panel, it still means the stock panel's member when a derived screen declares another of the
// same name. A member renamed or removed there has to change here too, or the peer stops
// compiling. The last declaration inherits Panel's constructors, so a probe is built with the same
// arguments as its panel.
template <class Panel>
class AnalyseInductionUITestPeer : public Panel {
public:
    using AnalyseInductionUI::bars_;
    using AnalyseInductionUI::bgPanel_;
    using AnalyseInductionUI::biasRange_;
    using AnalyseInductionUI::bitCheckBoxes_;
    using AnalyseInductionUI::chartLook_;
    using AnalyseInductionUI::chartPanel_;
    using AnalyseInductionUI::corp23Line_;
    using AnalyseInductionUI::corpRange5_;
    using AnalyseInductionUI::crosshairX_;
    using AnalyseInductionUI::crosshairY_;
    using AnalyseInductionUI::dateLabel_;
    using AnalyseInductionUI::dmiRange_;
    using AnalyseInductionUI::dmiSeen_;
    using AnalyseInductionUI::figureLabels_;
    using AnalyseInductionUI::filterButtons_;
    using AnalyseInductionUI::filterPanel_;
    using AnalyseInductionUI::fullBasePanel_;
    using AnalyseInductionUI::fullButton_;
    using AnalyseInductionUI::fullChartPanel_;
    using AnalyseInductionUI::funcButtons_;
    using AnalyseInductionUI::funcListBox_;
    using AnalyseInductionUI::funcOpenButton_;
    using AnalyseInductionUI::funcSelectButton_;
    using AnalyseInductionUI::groupListBox_;
    using AnalyseInductionUI::groups_;
    using AnalyseInductionUI::highestIndex_;
    using AnalyseInductionUI::highLowButton_;
    using AnalyseInductionUI::historyCountdown_;
    using AnalyseInductionUI::itemListPanel_;
    using AnalyseInductionUI::kdRange_;
    using AnalyseInductionUI::lowerFunction_;
    using AnalyseInductionUI::lowestIndex_;
    using AnalyseInductionUI::macdRange_;
    using AnalyseInductionUI::markHigh_;
    using AnalyseInductionUI::markLow_;
    using AnalyseInductionUI::marks_;
    using AnalyseInductionUI::noDataLabel_;
    using AnalyseInductionUI::noneLabel_;
    using AnalyseInductionUI::numLabel_;
    using AnalyseInductionUI::openButton_;
    using AnalyseInductionUI::pendingSummary_;
    using AnalyseInductionUI::pointerX_;
    using AnalyseInductionUI::priceBottom_;
    using AnalyseInductionUI::priceLabels_;
    using AnalyseInductionUI::priceTop_;
    using AnalyseInductionUI::rows_;
    using AnalyseInductionUI::scrollBar0_;
    using AnalyseInductionUI::scrollBar1_;
    using AnalyseInductionUI::seperatePanel1_;
    using AnalyseInductionUI::seperatePanel_;
    using AnalyseInductionUI::stack_;
    using AnalyseInductionUI::strategyButton_;
    using AnalyseInductionUI::subDescriptionViewers_;
    using AnalyseInductionUI::upperFunction_;
    using AnalyseInductionUI::volumePanel_;
    using AnalyseInductionUI::volumeTop_;
    using AnalyseInductionUI::xLabel_;
    using AnalyseInductionUI::xPanel_;
    using AnalyseInductionUI::yLabel_;
    using Panel::Panel;
};
