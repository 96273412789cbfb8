// The rule commentary panel of a stock page frame: a chain of eleven company requests, then graded state
// sections (one rule a row), intro tiles under the company profile, valuation and summary headers, the
// holdings of an ETF with their pie, and the stock's strategy signals beside them.
//
// Files:
//   AnalyseQuendaInductionUI.cpp          construction, binding, showing, the request chain, messages,
//   resizing AnalyseQuendaInductionUISections.cpp  the sections: titles and entries from the text table,
//   layout,
//                                         painting, presses
//   AnalyseQuendaInductionUISummary.cpp   the valuation and summary headers, the profile, the ETF holdings
//   AnalyseQuendaInductionUISignals.cpp   the strategy-signal list: tabs, group choice, rows, painting
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/analysis/QuendaInductionSection.h"
#include "screens/stock/EtfHoldings.h"
#include "screens/stock/InductionChart.h"
#include "screens/stock/InductionItem.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

namespace datacenter {
class StrategyHistory;
}

namespace quenda {

// A state title's link prefix: "s" + a row digit + four digits links that row, "i" + four digits the title.
// Recognised only when the title starts with a one-byte character and the digits are there; else no link.
struct TitleLink {
    std::string title;
    int32_t infoTextId = 0;
    int32_t rowInfoTextId = 0;
    int32_t rowInfoIndex = 0;
};
TitleLink ParseStateTitle(const std::string& text);
// An intro title: "i" + four digits (the explanation's id), then the title. A text shorter than the prefix,
// or whose prefix is not five one-byte characters, is shown whole without a link.
TitleLink ParseIntroTitle(const std::string& text);
// The intro entries of a text: split at ',' with a line break put in front of each entry's first '('.
std::vector<std::string> IntroRuleEntries(const std::string& text);
// Split at ',' keeping empty entries (each is one rule row, however short).
std::vector<std::string> SplitEntries(const std::string& text);
// Brings every shown column up to one entry per rule entry, "-" (not drawn) where an evaluator added none,
// so the painters never read past a column.
void PadSectionColumns(InductionSection& section);
// The band 1-4 of `price` among levels[1..4]: 1 + the first level above it, 4 when none is.
int32_t ValuationBand(const float levels[5], double price);
// The summary text id for the screening record's facial code.
int32_t FacialTextId(const std::string& facial);
// The chain's held test for the share holders: filled by the 10020a request (its column 4 text is set).
bool HoldersFrom10020a(const std::string& firstAltText4);

// A list box item as the layout stores it, without the line feed that ends it.
std::string ItemText(const std::string& item);

// One strategy group of the drop-down: its name and type code, from the two list boxes' items.
struct StrategyGroup {
    std::string name;
    int32_t type = 0;
};
// The group of item `index`; false (nothing to change) for no selection, an index past either list or lists
// of unequal length.
bool PickStrategyGroup(const std::vector<std::string>& names, const std::vector<std::string>& types,
                       int32_t index, StrategyGroup& group);
// The date of a signal's time text: "YYYY/MM/DD" of a compact "YYYYMMDDhhmm", else its first ten characters.
std::string SignalDate(const std::string& timeText);
// One signal row: the group whose type matches (empty name when none), the date, the price and the change.
InductionItem MakeTriggerRow(const datacenter::StrategyHistory& record, const std::vector<std::string>& names,
                             const std::vector<std::string>& types);

}  // namespace quenda

class AnalyseQuendaInductionUI : public InductionChartUI {
public:
    enum ChainStep : int32_t {
        kStepScores = 0,
        kStepDailyBars,
        kStepWeeklyBars,
        kStepMonthlyBars,
        kStepRevenue,
        kStepDividends,
        kStepPerformance,
        kStepPerformanceSum,
        kStepCapex,
        kStepHolders,
        kStepBasicData,
        kStepEtf,
        kStepSignals,
        kStepCount
    };
    // Fewer daily bars than this are asked again: the averages need a month of them.
    static constexpr size_t kDailyBarsHeld = 31;

    explicit AnalyseQuendaInductionUI(SelectedStock* stock = nullptr);
    ~AnalyseQuendaInductionUI() override;

    PANEL_CLASS(AnalyseQuendaInductionUI, stock)
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- Sections (AnalyseQuendaInductionUISections.cpp) ----
    void RebuildSections();
    void ClearSections();
    void BuildIntroSections();
    void LayoutSections(bool withHeader);
    void EvaluateStateRules(InductionSection& section);
    void EvaluateIntroRules(InductionSection& section);
    void PaintStateList(VisualComponent* sender, const VCEventArgs& args);
    void PaintIntroList(VisualComponent* sender, const VCEventArgs& args);
    void OnStateListPress(VisualComponent* sender, const VCEventArgs& args);
    void OnIntroPress(VisualComponent* sender, const VCEventArgs& args);

    // ---- Summary (AnalyseQuendaInductionUISummary.cpp) ----
    void FillSummaryPanels();
    void UpdateValuationBands();
    void FillProfile();
    void BuildEtfHoldings();
    void PaintEtfPie(VisualComponent* sender, const VCEventArgs& args);
    void DrawIndustryItem(VisualComponent* sender, const VCEventArgs& args);
    void DrawCompanyItem(VisualComponent* sender, const VCEventArgs& args);

    // ---- Signals (AnalyseQuendaInductionUISignals.cpp) ----
    void SelectFuncTab(VisualComponent* sender, const VCEventArgs& args);
    void OnStrategyButton(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupSelected(VisualComponent* sender, const VCEventArgs& args);
    void BuildTriggerRows();
    void LayoutTriggerRows();
    void PaintTriggerList(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<std::unique_ptr<InductionSection>>& GetStateSections() const { return stateSections_; }
    const std::vector<std::unique_ptr<InductionSection>>& GetIntroSections() const { return introSections_; }
    std::vector<std::unique_ptr<InductionSection>>& StateSectionsForTest() { return stateSections_; }
    std::vector<std::unique_ptr<InductionSection>>& IntroSectionsForTest() { return introSections_; }
    const std::vector<etf::IndustrySlice>& GetEtfIndustries() const { return etfIndustries_; }
    const std::vector<etf::ConstituentRow>& GetEtfCompanies() const { return etfCompanies_; }
    const std::vector<InductionItem>& GetTriggerRows() const { return triggerRows_; }
    const std::vector<etf::Colour>& GetHueTable() const { return hueTable_; }
    int32_t GetTabIndex() const { return tabIndex_; }
    int32_t GetGroupType() const { return groupType_; }
    const float* GetPeLevels() const { return peLevels_; }
    VisualComponent* Find(const std::string& name) const { return kit::Find(this, name); }

protected:
    // ---- The induction chart's steps ----
    void ChartShown() override;
    void ChartClosed() override;
    void StockChanged() override;
    void StockNotice(SelectedStock::Change change) override;
    bool ChartMessage(const UIMessage& message) override;
    // An ETF's holdings take the company chain's place.
    void RunChain(size_t from) override;
    void ChainDone() override { RebuildSections(); }

    bool IsEtf() const;
    void HideCommentary();
    void KeepChainSets();
    void OnEtfAnswered();
    void OnStepFailed(int32_t status);
    void StartRefresh();
    void SetColumnWidths(VCListBox* list);
    void FitProfileViewers();
    void AskSignals();
    void PlaceSignalList(int32_t top);
    // The explanation page of text id `id`.
    static void OpenExplanation(int32_t id);

private:
    // ---- Controls (the layout's) ----
    VisualComponent* stateListPanel_ = nullptr;
    VCScrollBar* stateScrollBar_ = nullptr;
    VisualComponent* headPanel_ = nullptr;
    VCLabel* seperateLabel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    VisualComponent* infoPanel_ = nullptr;
    VCLabel* subLabel_ = nullptr;
    VCLabel* resultLabel_ = nullptr;
    VCLabel* emojiLabel_ = nullptr;
    VCLabel* stateLabel_ = nullptr;
    VCLabel* lightLabel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    std::string noneCaption_;  // the layout's words for a stock without enough data
    std::array<VCLabel*, 4> fluidTitleLabels_{};
    std::array<VCLabel*, 4> fluidLabels_{};
    std::array<VCLabel*, 4> fluidResultLabels_{};
    std::array<VCLabel*, 3> peLabels_{};
    std::array<VCLabel*, 3> pbLabels_{};
    std::array<VCLabel*, 3> inLabels_{};
    std::array<VCLabel*, 3> kdLabels_{};
    VCButton* hContinuousButton_ = nullptr;
    VCButton* hEarnButton_ = nullptr;
    VCLabel* frictionLabel_ = nullptr;
    VCButton* continuousButton_ = nullptr;
    VCButton* earnButton_ = nullptr;
    VCButton* frictionButton_ = nullptr;
    VCLabel* continuousDescLabel_ = nullptr;
    VCLabel* earnDescLabel_ = nullptr;
    VCLabel* frictionDescLabel_ = nullptr;
    std::array<VisualComponent*, 3> dotPanels_{};
    VisualComponent* introductPanel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VCHTMLViewer* titleViewer_ = nullptr;
    VCHTMLViewer* basicViewer_ = nullptr;
    VisualComponent* tipsLinePanel_ = nullptr;
    VisualComponent* tipsPanel_ = nullptr;
    VisualComponent* tipsTitlePanel_ = nullptr;
    VCLabel* tipsNameLabel_ = nullptr;
    VCLabel* tipsTitleLabel_ = nullptr;
    VCLabel* tipsLabel_ = nullptr;
    VisualComponent* etfPanel_ = nullptr;
    VisualComponent* circlePanel_ = nullptr;
    VCListBox* etfIndustryListBox_ = nullptr;
    VCListBox* etfCompanyListBox_ = nullptr;
    VCLabel* etfTitleLabel_ = nullptr;
    VCLabel* etfUpdateLabel_ = nullptr;
    VCLabel* noIndustryLabel_ = nullptr;
    VCLabel* noCompanyLabel_ = nullptr;
    std::array<VCButton*, 2> funcButtons_{};
    VCLabel* noneLabel2_ = nullptr;
    VCButton* strategyButton_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCListBox* groupListBox_ = nullptr;
    VCListBox* groupIndexListBox_ = nullptr;

    // ---- State ----
    float peLevels_[5] = {};
    float pbLevels_[5] = {};
    std::vector<std::unique_ptr<InductionSection>> introSections_;
    std::vector<std::unique_ptr<InductionSection>> stateSections_;
    std::vector<etf::IndustrySlice> etfIndustries_;
    std::vector<etf::ConstituentRow> etfCompanies_;
    std::vector<InductionItem> triggerRows_;
    std::vector<etf::Colour> hueTable_;
    int32_t tabIndex_ = 0;
    int32_t groupType_ = 0;  // the strategy group tab 1 lists
    KeepId etfSet_ = KeepId::kNone;
    KeepId signalsSet_ = KeepId::kNone;
};

void RegisterAnalyseQuendaInductionUI();
