// What the Drexo scout panel's tests set by hand: the topics' bodies and subscriptions as the feed would
// leave them.
#pragma once

#include <string>

#include "screens/analysis/AnalyseDrexoScoutUI.h"

struct AnalyseDrexoScoutUITestPeer {
    static std::string& PoolBody(AnalyseDrexoScoutUI& ui) { return ui.poolBody_; }
    static std::string& PoolSubscriptionId(AnalyseDrexoScoutUI& ui) { return ui.poolSubscriptionId_; }
    static std::string& EmptyPoolSubscriptionId(AnalyseDrexoScoutUI& ui) {
        return ui.emptyPoolSubscriptionId_;
    }
};
