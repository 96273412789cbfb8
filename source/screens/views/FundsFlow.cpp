// Reading the flow text into minute records and folding them into the minute bars.
#include "screens/views/FundsFlow.h"

#include <cmath>

#include "datacenter/KLineRecords.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

FundsFlowMap ReadFundsFlow(const std::string& text) {
    FundsFlowMap flows;
    if (text.empty())
        return flows;
    // The service answers with a bare array as often as with the object; both read as one "data" child per row.
    const std::string wrapped = text.front() == '[' ? "{\"data\":" + text + "}" : text;
    DataNode root;
    if (!JsonDoc(&root).Parse(wrapped))
        return flows;
    for (const DataNode& node : root.children) {
        if (node.name != "data")
            continue;
        datacenter::FundsNetFlowData row;
        row.Read(node);
        FundsFlowMinute& minute = flows[row.Key()];
        minute.key = row.Key();
        minute.otherFigure = std::isfinite(row.figure1) ? row.figure1 : 0.0;
        minute.netFlow = std::isfinite(row.figure2) ? row.figure2 : 0.0f;
    }
    return flows;
}

void ApplyFundsFlowToBars(const FundsFlowMap& flows, std::vector<IndicatorBar>& bars) {
    if (flows.empty())
        return;
    for (IndicatorBar& bar : bars) {
        if (auto found = flows.find(bar.date); found != flows.end())
            bar.screenFigure2 = found->second.netFlow;
    }
}
