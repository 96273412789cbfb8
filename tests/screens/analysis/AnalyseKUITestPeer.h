// The K-line analysis panel's own state, private to the panel, opened to the tests: every probe of the panel
// derives from this peer.
#pragma once

#include "screens/analysis/AnalyseKUI.h"

// Re-exports the base panel's members at public access through using-declarations, which add no
// storage, so a test reads and writes the very fields the panel's code works on. Each named member
// must be accessible to this class, and renaming one in the panel breaks the build here. Access
// follows the static type: through a plain AnalyseKUI pointer the members stay closed. Direct
// writes bypass the panel's methods, so a test must keep related fields in step itself: 300 bars,
// 60 shown, ending 20 back, need scrollBar0_ max 240 and position 220.
class AnalyseKUITestPeer : public AnalyseKUI {
public:
    using AnalyseKUI::AnalyseKUI;
    using AnalyseKUI::atrBottom_;
    using AnalyseKUI::atrTop_;
    using AnalyseKUI::barMode_;
    using AnalyseKUI::bars_;
    using AnalyseKUI::biasBottom_;
    using AnalyseKUI::biasTop_;
    using AnalyseKUI::candleFigureTop_;
    using AnalyseKUI::candleRatioTop_;
    using AnalyseKUI::chainStart_;
    using AnalyseKUI::chartPanel_;
    using AnalyseKUI::checkBoxes_;
    using AnalyseKUI::checkRow_;
    using AnalyseKUI::corporate1Bottom_;
    using AnalyseKUI::corporate1Top_;
    using AnalyseKUI::dateTimeButtons_;
    using AnalyseKUI::dmiBottom_;
    using AnalyseKUI::dmiTop_;
    using AnalyseKUI::eventColors_;
    using AnalyseKUI::funcButtons_;
    using AnalyseKUI::functionRow_;
    using AnalyseKUI::highestSlot_;
    using AnalyseKUI::kdBottom_;
    using AnalyseKUI::kdTop_;
    using AnalyseKUI::lineColors_;
    using AnalyseKUI::lowestSlot_;
    using AnalyseKUI::macdBottom_;
    using AnalyseKUI::macdTop_;
    using AnalyseKUI::minuteSets_;
    using AnalyseKUI::noDataLabel_;
    using AnalyseKUI::priceBottom_;
    using AnalyseKUI::priceLabels_;
    using AnalyseKUI::priceLevels_;
    using AnalyseKUI::priceTop_;
    using AnalyseKUI::profileMaxVolume_;
    using AnalyseKUI::restoreButton_;
    using AnalyseKUI::rsiBottom_;
    using AnalyseKUI::rsiTop_;
    using AnalyseKUI::scrollBar0_;
    using AnalyseKUI::selectedBar_;
    using AnalyseKUI::seriesHigh_;
    using AnalyseKUI::seriesLow_;
    using AnalyseKUI::stack_;
    using AnalyseKUI::stepSets_;
    using AnalyseKUI::subChartType_;
    using AnalyseKUI::subDescriptionViewers_;
    using AnalyseKUI::volumeTop_;
};
