// The bond chart's own state, private to it, opened to the tests: each bond page's probe derives from this
// peer over its page.
#pragma once

#include <utility>
#include <vector>

#include "screens/bonds/BondChartPane.h"

template <class Panel>
class BondChartPanelTestPeer : public Panel {
public:
    using BondChartPanel::bars_;
    using BondChartPanel::bondCode_;
    using BondChartPanel::bondTabs_;
    using BondChartPanel::cardViewer_;
    using BondChartPanel::chartPanel_;
    using BondChartPanel::ComputeRanges;
    using BondChartPanel::funcButtons_;
    using BondChartPanel::groupPanel_;
    using BondChartPanel::legendDocs_;
    using BondChartPanel::legendViewer_;
    using BondChartPanel::lowerIndicator_;
    using BondChartPanel::pendingLegendBar_;
    using BondChartPanel::priceScale_;
    using BondChartPanel::quoteViewer_;
    using BondChartPanel::ReloadBars;
    using BondChartPanel::scrollBar0_;
    using BondChartPanel::stack_;
    using BondChartPanel::subRanges_;
    using BondChartPanel::UpdateLatestLegend;
    using BondChartPanel::upperIndicator_;
    using BondChartPanel::volumePanel_;
    using Panel::Panel;

    // A series loaded as a rebuild leaves it.
    void LoadSeries(std::vector<BondIndicatorBar> series) {
        bars_ = std::move(series);
        this->ComputeIndicators();
        this->FitWindow();
        this->ComputeRanges();
    }
};
