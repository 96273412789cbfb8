// The detail page's own state, private to the page, opened to the tests: every probe of the page derives
// from this peer.
#pragma once

#include "screens/views/ViewDetailUI.h"

// Makes inherited members of the page public through using-declarations, so tests read and write
// the page's real fields and not copies. It adds no state or behaviour: what a test assigns, such
// as a set of bars, is what the page's own methods work on next. Each name listed must be
// accessible to this class, as a protected member or through friendship, so renaming or removing
// one in the page stops the tests from compiling until the list here follows.
class ViewDetailUITestPeer : public ViewDetailUI {
public:
    using ViewDetailUI::bars_;
    using ViewDetailUI::chainStart_;
    using ViewDetailUI::chartPanel_;
    using ViewDetailUI::checkBoxes_;
    using ViewDetailUI::checkSlots_;
    using ViewDetailUI::cursorPointX_;
    using ViewDetailUI::cursorPointY_;
    using ViewDetailUI::cursorX_;
    using ViewDetailUI::dates_;
    using ViewDetailUI::flowAsk_;
    using ViewDetailUI::flowSet_;
    using ViewDetailUI::guideBottom_;
    using ViewDetailUI::guideScrollBar_;
    using ViewDetailUI::guideTop_;
    using ViewDetailUI::highIndex_;
    using ViewDetailUI::legendBar_;
    using ViewDetailUI::legendViewers_;
    using ViewDetailUI::lowIndex_;
    using ViewDetailUI::maxLevelVolume_;
    using ViewDetailUI::minuteAsk_;
    using ViewDetailUI::minuteSets_;
    using ViewDetailUI::palette_;
    using ViewDetailUI::period_;
    using ViewDetailUI::priceBottom_;
    using ViewDetailUI::priceLabels_;
    using ViewDetailUI::priceLevels_;
    using ViewDetailUI::priceTop_;
    using ViewDetailUI::priceViewer_;
    using ViewDetailUI::rebuildPending_;
    using ViewDetailUI::scrollBar0_;
    using ViewDetailUI::seriesColours_;
    using ViewDetailUI::stack_;
    using ViewDetailUI::stepSets_;
    using ViewDetailUI::stock_;
    using ViewDetailUI::subChart_;
    using ViewDetailUI::subRanges_;
    using ViewDetailUI::typeSlots_;
    using ViewDetailUI::volumeTop_;
    using ViewDetailUI::xLabel_;
    using ViewDetailUI::yLabel_;
};
