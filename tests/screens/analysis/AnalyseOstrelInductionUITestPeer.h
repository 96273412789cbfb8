// What the Ostrel induction panel's tests set by hand: the shares a load would leave, without the data
// centre.
#pragma once

#include <utility>
#include <vector>

#include "screens/analysis/AnalyseOstrelInductionUI.h"

struct AnalyseOstrelInductionUITestPeer {
    static void SetTopLevelShares(AnalyseOstrelInductionUI& panel, std::vector<float> shares) {
        panel.topLevelShares_ = std::move(shares);
    }
};
