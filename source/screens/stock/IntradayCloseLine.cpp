// The close line and the last-price marker are built in ui/charts/IntradayChart.cpp. This unit stays: the
// screens library's unity batches run across its folders, and a file fewer here would regroup every batch after.
#include "ui/charts/IntradayChart.h"
