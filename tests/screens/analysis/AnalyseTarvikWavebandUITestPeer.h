// What the waveband panel's tests set by hand: marks and states on the bars, the window's width and the
// signal filter, as the feed and the buttons would leave them.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/analysis/AnalyseTarvikWavebandUI.h"

struct AnalyseTarvikWavebandUITestPeer {
    static std::vector<WavebandBar>& Bars(AnalyseTarvikWavebandUI& ui) { return ui.bars_; }
    static charts::BarChartStack& Window(AnalyseTarvikWavebandUI& ui) { return ui.stack_; }
    static int32_t& SignalFilter(AnalyseTarvikWavebandUI& ui) { return ui.signalFilter_; }
};
