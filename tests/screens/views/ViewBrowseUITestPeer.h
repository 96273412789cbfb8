// The tick browser's own state, private to the page, opened to the tests: every probe of the page derives
// from this peer.
#pragma once

#include "screens/views/ViewBrowseUI.h"

class ViewBrowseUITestPeer : public ViewBrowseUI {
public:
    using ViewBrowseUI::candlesSet_;
    using ViewBrowseUI::chartBottom_;
    using ViewBrowseUI::chartReference_;
    using ViewBrowseUI::chartTop_;
    using ViewBrowseUI::crosshairOn_;
    using ViewBrowseUI::depth_;
    using ViewBrowseUI::groupQuotesSet_;
    using ViewBrowseUI::groups_;
    using ViewBrowseUI::highIndex_;
    using ViewBrowseUI::limitPanel_;
    using ViewBrowseUI::liveTick_;
    using ViewBrowseUI::lowIndex_;
    using ViewBrowseUI::minuteBarsSet_;
    using ViewBrowseUI::noDataLabel1_;
    using ViewBrowseUI::noDataLabel2_;
    using ViewBrowseUI::pointerPos_;
    using ViewBrowseUI::quote_;
    using ViewBrowseUI::quoteReference_;
    using ViewBrowseUI::scrollBars_;
    using ViewBrowseUI::selectedTick_;
    using ViewBrowseUI::sellBuySet_;
    using ViewBrowseUI::shinePhase_;
    using ViewBrowseUI::ticks_;
    using ViewBrowseUI::tradePagesSet_;
    using ViewBrowseUI::volumeMax_;
    using ViewBrowseUI::warrantFlowSet_;
    using ViewBrowseUI::warrantsSet_;
};
