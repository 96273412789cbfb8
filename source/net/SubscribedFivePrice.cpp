// The live five-level bid and ask record's reader and depth pairs.
#include "net/SubscribedFivePrice.h"

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

bool SubscribedFivePrice::ParseContent(std::string_view text) {
    if (text.empty())
        return false;
    DataNode root;
    if (!JsonDoc(&root).Parse(text))
        return false;
    // A side missing from the message keeps its earlier text, so an update may carry one side
    // alone. True means the JSON was read, even with neither side in it.
    root.CopyChildValue("depthBuy", depthBuy);
    root.CopyChildValue("depthSell", depthSell);
    return true;
}

void SubscribedFivePrice::GetDepthBuy(std::vector<std::pair<float, float>>& out) const {
    // The numbers are converted afresh on each call, replacing whatever `out` held.
    ReadDepthPairs(depthBuy, out);
}

void SubscribedFivePrice::GetDepthSell(std::vector<std::pair<float, float>>& out) const {
    ReadDepthPairs(depthSell, out);
}
