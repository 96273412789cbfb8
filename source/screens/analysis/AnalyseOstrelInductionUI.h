// The Ostrel induction panel of a stock page frame: the stock induction panel's candles, panes and summary
// with the weekly share held by the largest holders as a pane of its own, the Veldran sector signals as its
// rows (filtered by signal kind), and a button to the stock's information page while the main frame's alert
// text names the stock. The price chart shows no 8- and 22-day lines and no H/L letters.
//
// Files:
//   AnalyseOstrelInductionUI.cpp        construction, binding, showing, the request chain, the information
//                                       button and the registration
//   AnalyseOstrelInductionUIData.cpp    the bars with their top-level share, the live bar, the legends, the
//                                       share pane, the signal rows and the signal-kind filter
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/stock/AnalyseInductionUI.h"
#include "ui/ScreenKit.h"

namespace datacenter {
class ShareHoldingDistribution;
}

class AnalyseOstrelInductionUI : public AnalyseInductionUI {
public:
    // A K-line list of this many records or more is not asked again.
    static constexpr size_t kHeldOstrelCandles = 30;
    // Veldran signal kinds: kinds 0 to 5 make filter 1, kinds 6 to 8 filter 2; kind k's texts are its title
    // (2801 + 3k, as the service names the signal), its description and its flag ("1": drawn red).
    static constexpr int32_t kSignalKinds = 9;
    static constexpr int32_t kFirstKindText = 2801;
    static constexpr int32_t kFirstShortKind = 6;
    // The mark line's points lie half of this share of a bar's width off their prices.
    static constexpr float kMarkLineBarShare = 0.75f;

    // The heights of the price chart and the indicator area and the separator's top between them.
    struct ChartSplit {
        int32_t chartHeight = 0;
        int32_t indicatorHeight = 0;
        int32_t separatorTop = 0;
    };
    // Half the room above the function buttons (less the separator and the switch row) each; the price
    // chart gives the date band its part of its half.
    static ChartSplit SplitOf(int32_t functionTop, int32_t chartTop, int32_t separatorHeight,
                              int32_t fullButtonHeight, int32_t dateBandHeight);

    // One entry of GroupListBox: the rows whose title equals `key` belong to it.
    struct OstrelGroupEntry {
        std::string description;
        std::string name;
        std::string key;
        int32_t flag = 0;
    };

    explicit AnalyseOstrelInductionUI(SelectedStock* stock = nullptr);
    ~AnalyseOstrelInductionUI() override;

    PANEL_CLASS(AnalyseOstrelInductionUI, stock)
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The stock panel's layout, then this screen's filter placed again.
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;
    void SplitChartHeights() override;

    void LoadChartData() override;
    bool UpdateLiveQuote() override;
    std::string BarLegendText(int32_t function, const InductionBar& bar,
                              const InductionBar* previous) const override;
    // This screen's functions: volume, top-level share, corporate column 35, KD, MACD, RSI, DMI and the
    // corporate columns 5 and 12.
    void PaintFunction(int32_t function, VisualComponent* panel, int32_t top, float height) override;

    // ---- Data (AnalyseOstrelInductionUIData.cpp) ----
    // The summed percent of holding levels 12 to 15 of a distribution record.
    static float TopLevelShareOf(const datacenter::ShareHoldingDistribution& record);
    // The top-level share of each bar (by its date key), matched by week against a distribution list held
    // newest week first: each bar's search goes from the record the bar before matched towards the oldest,
    // so a bar of a week the list lacks keeps 0 and the next bar searches from where the last match was.
    static std::vector<float> MatchWeeks(const std::vector<std::string>& dayKeys,
                                         const std::vector<std::string>& recordDates,
                                         const std::vector<float>& recordShares);
    // (top, bottom) of the positive values among `values`: top the largest truncated to a whole number plus
    // 1, bottom the smallest truncated; (1, 999999) when none is positive.
    static FloatRange ShareRange(const std::vector<float>& values);
    // Legend text of this screen's function k; empty for another k.
    static std::string OstrelLegendText(int32_t function, const InductionBar& bar,
                                        const InductionBar* previous, float topLevelShare);
    // A row from a Veldran history record: false (the row left as it was) for a record whose key is too
    // short.
    static bool FillOstrelRow(const datacenter::StrategyHistory& record, InductionItem& row);
    // The groups of filter 1 or 2; empty for another filter.
    static std::vector<OstrelGroupEntry> OstrelFilterGroups(int32_t filter);
    void BuildOstrelRows();
    void SelectOstrelFilter(VisualComponent* sender, const VCEventArgs& args);
    void OnOstrelGroupSelect(VisualComponent* sender, const VCEventArgs& args);
    // The histogram of the window's top-level shares in the band (top, height).
    void PaintTopLevelSharePane(VisualComponent* panel, int32_t top, float height);

    void OnInformationButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    // Bar i's top-level share, 0 for a bar without one (today's live bar).
    float TopLevelShare(size_t i) const { return i < topLevelShares_.size() ? topLevelShares_[i] : 0.0f; }
    const std::vector<OstrelGroupEntry>& GetOstrelGroups() const { return ostrelGroups_; }
    VCButton* GetInformationButton() const { return informationButton_; }
    bool InformationShown() const;

protected:
    void KeepRequestSets() override;
    // After the bars and their shares are filled: the stock panel's marks, passes, window, ranges and summary
    // from the marks of `marksList`, without the cells and letters this chart does not draw.
    void FinishOstrelChart(const GuardedList<datacenter::HighLow>* marksList);
    // The chart, then the Veldran history once.
    void ChainDone() override;
    void AskOstrelHistory();

private:
    friend struct AnalyseOstrelInductionUITestPeer;

    VCButton* informationButton_ = nullptr;
    // By bar index, as `bars_`; shorter when the live quote appended a bar.
    std::vector<float> topLevelShares_;
    std::vector<OstrelGroupEntry> ostrelGroups_;

    KeepId ostrelHistorySet_ = KeepId::kNone;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseOstrelInductionUI();
