// The main-force panel's own state, private to the panel, opened to the tests: every probe of the panel
// derives from this peer.
#pragma once

#include "screens/analysis/AnalyseMainforceUI.h"

class AnalyseMainforceUITestPeer : public AnalyseMainforceUI {
public:
    using AnalyseMainforceUI::AnalyseMainforceUI;
    using AnalyseMainforceUI::barWidth_;
    using AnalyseMainforceUI::bitCheckBoxes_;
    using AnalyseMainforceUI::candleSet_;
    using AnalyseMainforceUI::chainStart_;
    using AnalyseMainforceUI::creditMax_;
    using AnalyseMainforceUI::creditPanel_;
    using AnalyseMainforceUI::cursor_;
    using AnalyseMainforceUI::dataListBox_;
    using AnalyseMainforceUI::days_;
    using AnalyseMainforceUI::foreignMax_;
    using AnalyseMainforceUI::foreignMin_;
    using AnalyseMainforceUI::forienerPanel_;
    using AnalyseMainforceUI::htmlViewers_;
    using AnalyseMainforceUI::indicatorSet_;
    using AnalyseMainforceUI::noDataLabel_;
    using AnalyseMainforceUI::priceBottom_;
    using AnalyseMainforceUI::priceTop_;
    using AnalyseMainforceUI::scrollBar_;
    using AnalyseMainforceUI::selfMax_;
    using AnalyseMainforceUI::selfPanel_;
    using AnalyseMainforceUI::visibleCount_;
};
