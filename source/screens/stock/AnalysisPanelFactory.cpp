// The table of analysis-panel makers by class name.
#include "screens/stock/AnalysisPanelFactory.h"

#include <map>

#include "ui/CustomUI.h"

namespace {

// Keeps panel makers by class name for registration and lookup; the map is built on first use, so
// registering during static initialisation finds it ready.
std::map<std::string, AnalysisPanelMaker>& Makers() {
    static std::map<std::string, AnalysisPanelMaker> makers;
    return makers;
}

}  // namespace

void RegisterAnalysisPanel(const std::string& className, AnalysisPanelMaker maker) {
    if (maker)
        Makers()[className] = maker;
}

std::unique_ptr<CustomUI> MakeAnalysisPanel(const std::string& className, SelectedStock& stock) {
    const auto found = Makers().find(className);
    // An unregistered name gives null, which the caller must expect.
    return found == Makers().end() ? nullptr : found->second(stock);
}

void ClearAnalysisPanels() {
    Makers().clear();
}
