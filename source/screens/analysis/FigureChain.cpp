// The figure panels' kept sets, one per step of their chain table, and the steps' tests of the lists.
#include "screens/analysis/FigureChain.h"

#include <algorithm>
#include <utility>

#include "screens/stock/AnalysisChartKit.h"
#include "ui/CustomUI.h"

// Registers one kept data set per step of a chain table and reports each answer by its step index,
// while the tests beside it ask whether a step's list already serves a given stock.
bool FigureChainStep::PassedFor(const GameCenter& center, const std::string& stockNo) const {
    // The comparison is strict: with passAbove at 0, a result of 0 does not pass and 1 does.
    return charts::HeldFor(list(center), stockNo) > passAbove;
}

bool FigureChainStep::FiledForOther(const GameCenter& center, const std::string& stockNo) const {
    return charts::FiledForOther(list(center), stockNo);
}

void KeepFigureChain(KeptSets& keeps, CustomUI& panel, std::span<const FigureChainStep> chain,
                     std::span<KeepId> sets, const std::function<std::string()>& stockNo,
                     const std::function<void(int32_t step)>& answered) {
    // Everything held in keeps goes, so ids from an earlier call must not be used afterwards.
    keeps.ReleaseAll();
    const std::string panelName = panel.GetClassName();
    // Steps and ids pair by index up to the shorter span; surplus ids stay untouched.
    for (size_t i = 0; i < chain.size() && i < sets.size(); ++i) {
        const FigureChainStep& link = chain[i];
        const auto step = static_cast<int32_t>(i);
        KeptData data;
        data.name = panelName + " " + link.name;
        data.message = link.message;
        data.firstDelay = KeptSets::kOnDemand;
        // The stock is asked for at each send, so a later selection needs no new registration.
        data.send = [stockNo, send = link.send](GameCenter& center, const std::string& tag) {
            return send(center, stockNo(), tag);
        };
        data.changed = [answered, step] { answered(step); };
        if (link.showsErrors) {
            // Held as a bare pointer, so the panel must outlive the kept set.
            CustomUI* shown = &panel;
            data.failed = [shown](int32_t status) {
                if (shown->IsVisible() && shown->ControlsComplete())
                    shown->ShowErrorCode(status);
            };
        }
        sets[i] = keeps.Keep(std::move(data));
    }
}

bool IsFigureChainReply(std::span<const FigureChainStep> chain, int32_t message) {
    // An empty chain matches no message.
    return std::any_of(chain.begin(), chain.end(),
                       [message](const FigureChainStep& link) { return link.message == message; });
}
