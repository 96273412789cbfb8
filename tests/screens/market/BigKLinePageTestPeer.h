// The big K-line pages' own state, private to their base, opened to the tests: each page probe derives from
// this peer over its page.
#pragma once

#include "screens/market/MarketBigKUI.h"

// Re-exports chosen BigKLinePage fields as public through using-declarations, so a test can read
// or set them directly on a live page object. Page has to derive from BigKLinePage, and each
// listed field must be accessible to this class, or the template fails to compile. No state is
// added and nothing is overridden, so a probe runs the page's own code on the same fields. The
// last using inherits Page's constructors, letting a probe be built with the page's arguments.
// Renaming a listed field in BigKLinePage means renaming it here too.
template <class Page>
class BigKLinePageTestPeer : public Page {
public:
    using BigKLinePage::atrRangeMax_;
    using BigKLinePage::atrRangeMin_;
    using BigKLinePage::biasRangeMax_;
    using BigKLinePage::biasRangeMin_;
    using BigKLinePage::chartColours_;
    using BigKLinePage::crosshairDateText_;
    using BigKLinePage::crosshairValue_;
    using BigKLinePage::crosshairX_;
    using BigKLinePage::crosshairY_;
    using BigKLinePage::dmiRangeMax_;
    using BigKLinePage::dmiRangeMin_;
    using BigKLinePage::highestBarIndex_;
    using BigKLinePage::hourAxisLabels_;
    using BigKLinePage::institutionalRangeMax_;
    using BigKLinePage::institutionalRangeMin_;
    using BigKLinePage::kdRangeMax_;
    using BigKLinePage::kdRangeMin_;
    using BigKLinePage::lowestBarIndex_;
    using BigKLinePage::macdRangeMax_;
    using BigKLinePage::macdRangeMin_;
    using BigKLinePage::paneIndex_;
    using BigKLinePage::pendingRealtimeBar_;
    using BigKLinePage::pointerInPanel_;
    using BigKLinePage::priceAxisLabels_;
    using BigKLinePage::realtimeCrosshairTimeText_;
    using BigKLinePage::realtimeCrosshairValue_;
    using BigKLinePage::rsiRangeMax_;
    using BigKLinePage::rsiRangeMin_;
    using BigKLinePage::stack_;
    using BigKLinePage::valueMax_;
    using BigKLinePage::valueMin_;
    using BigKLinePage::volumeScaleMax_;
    using Page::Page;
};
