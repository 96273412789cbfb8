// The close line of an intraday minute chart and the last-price marker now live with the intraday chart pane;
// this name stays for the screens and tests that include it.
#pragma once

#include "ui/charts/IntradayChart.h"
