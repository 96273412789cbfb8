// The shareholder panel of a stock page frame: the weekly distribution of holdings by size next to the weekly
// close (big and small holder groups, the insider estimate, a weekly table), and the largest holders with
// their latest changes, in five charts over one window of weeks.
//
// Files:
//   AnalyseShareholderUI.cpp         construction, binding, layout, pages, buttons, the request chain,
//   messages,
//                                    the cross-hair
//   AnalyseShareholderUIPeriods.cpp  the weekly records, the table, the descriptions, hints and holder
//   summary,
//                                    the scales
//   AnalyseShareholderUIPaint.cpp    the five charts, the table's cells and the holders list
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/BarChartStack.h"

class HTMLDocument;
class VCButton;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

inline constexpr int32_t kShareholderGroups = 6;
// Lots of the big-holder groups (holders of more than) and the small-holder groups (holders of at most).
inline constexpr std::array<int32_t, kShareholderGroups> kShareholderBigLots = {100, 200, 400,
                                                                                600, 800, 1000};
inline constexpr std::array<int32_t, kShareholderGroups> kShareholderSmallLots = {5, 10, 20, 30, 50, 100};

// One week: the weekly bar joined with the distribution of the same week and the insiders' holdings.
// Share counts are 64-bit: a large cap holds more shares than an int32 counts.
struct ShareholderPeriod {
    std::string dateText;   // text 106 with month and day
    std::string axisLabel;  // the month digits at a change of month, the year at a change of year
    float close = 0.0f, high = 0.0f, low = 0.0f;
    int64_t holderCount = 0;
    int64_t insiderShares = 0;
    std::array<double, kShareholderGroups> bigPercent{};
    std::array<int64_t, kShareholderGroups> bigHolders{};
    std::array<int64_t, kShareholderGroups> bigShares{};
    std::array<int64_t, kShareholderGroups> bigSharesChange{};
    std::array<double, kShareholderGroups> smallPercent{};
    std::array<int64_t, kShareholderGroups> smallHolders{};
    std::array<int64_t, kShareholderGroups> smallShares{};
    std::array<int64_t, kShareholderGroups> smallSharesChange{};
    std::array<double, kShareholderGroups> bigNetPercent{};
    std::array<int64_t, kShareholderGroups> bigNetShares{};
    std::array<int64_t, kShareholderGroups> bigNetChange{};
    double sharesPerHolder = 0.0;  // 0 for a week of no holders
};

// The share of the big-holder shares held by insiders, in percent, from the company's total shares and the
// close: 75 + total / 100000 - close * 3 / 50, kept to 0..100.
double ShareholderInsiderFactor(double totalShares, double close);

// The weeks of the weekly bars (newest first) that have a distribution week (newest first), oldest first.
std::vector<ShareholderPeriod> BuildShareholderPeriods(
    const GuardedList<datacenter::CandleChartData>& weeks,
    const GuardedList<datacenter::ShareHoldingDistribution>& dist,
    const GuardedList<datacenter::SupervisorData>& insiders);
// The weekly table's cells, six a row, newest first; the oldest week has no row.
std::vector<std::string> ShareholderTableCells(const std::vector<ShareholderPeriod>& periods, int32_t major);
// The three description texts of the distribution page for the newest week.
std::array<std::string, 3> ShareholderDescriptions(const std::vector<ShareholderPeriod>& periods,
                                                   int32_t major, int32_t minor);
// The five hint texts of one week.
std::array<std::string, 5> ShareholderHints(const ShareholderPeriod& period, int32_t major, int32_t minor);
// The largest holders' summary: the biggest increase and decrease of the latest month and the new holders.
std::string ShareholderTopSummary(const GuardedList<datacenter::ShareHolder>& holders);
// A signed figure as text 115: rise colour with text 1 before it above 0, fall colour with text 2 below.
std::string ShareholderSignedText(double difference, const std::string& figure);

// The axes of the five charts over the visible weeks.
struct ShareholderScales {
    float priceTop = 0.0f, priceBottom = 0.0f;
    int64_t bigSharesTop = 0, bigSharesBottom = 0;
    int64_t smallSharesTop = 0, smallSharesBottom = 0;
    int64_t bigChangeMax = 0, smallChangeMax = 0;
    float ratioTop = 0.0f, ratioBottom = 0.0f;
    int64_t holderTop = 0, holderBottom = 0;
};
// Over `count` periods from `first`; an axis whose top equals its bottom widens by one step.
ShareholderScales ComputeShareholderScales(const std::vector<ShareholderPeriod>& periods, int32_t first,
                                           int32_t count, int32_t major, int32_t minor);
// RoundUpAxisMax and RoundDownAxisMin over 64-bit values (two significant digits keep their meaning).
int64_t ShareholderAxisMax(int64_t value, int32_t step);
int64_t ShareholderAxisMin(int64_t value, int32_t step);

// One entry of the largest-holders list, with its laid-out name.
struct HolderRow {
    HolderRow();
    ~HolderRow();
    int32_t top = 0;
    int32_t height = 0;
    int32_t textHeight = 0;
    std::unique_ptr<HTMLDocument> document;
    std::string amountText, ratioText, firstChangeText, secondChangeText;
    std::string name;
};

class AnalyseShareholderUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kShownWeeks = 45;
    static constexpr int32_t kTableColumns = 6;
    static constexpr int32_t kChartCount = 5;
    // The change text the service gives a holder new to the list: not a number, listed by name in the
    // summary. Its own text: 1806 beside it names a broker group.
    static constexpr int32_t kNewHolderText = 1808;
    enum Chart : int32_t { kRatio = 0, kDistribution, kInner, kPiece, kHolder };
    enum ChainStep : int32_t {
        kStepWeeks = 0,
        kStepInsiders,
        kStepDistribution,
        kStepHolders,
        kStepChanges,
        kStepCount
    };

    explicit AnalyseShareholderUI(SelectedStock* stock = nullptr);
    ~AnalyseShareholderUI() override;

    PANEL_CLASS(AnalyseShareholderUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Builders (AnalyseShareholderUIPeriods.cpp) ----
    void BuildPeriods();
    void BuildSummary(int32_t periodIndex);
    void BuildTopHolders();
    void ClearHolderRows();
    // The holders' four figure columns, from the list's right edge, each as wide as its widest figure or
    // title line and a digit's gap; the name column takes the rest, and the title's columns follow.
    void FitHolderColumns();
    void ComputeScales();

    // ---- Handlers ----
    void OnMajorButton(VisualComponent* sender, const VCEventArgs& args);
    void OnMinorButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollBarChange(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters (AnalyseShareholderUIPaint.cpp) ----
    void PaintRatioChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintDistributionChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintInnerChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintPieceChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintHolderChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintDistribCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintHeaderCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintHolderList(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<ShareholderPeriod>& GetPeriods() const { return periods_; }
    const std::vector<std::unique_ptr<HolderRow>>& GetHolderRows() const { return holderRows_; }
    const ShareholderScales& GetScales() const { return scales_; }
    int32_t GetVisibleCount() const { return stack_.VisibleCount(); }
    float GetBarWidth() const { return stack_.BarWidth(); }
    int32_t GetPage() const { return page_; }
    int32_t GetMajorGroup() const { return majorGroup_; }
    int32_t GetMinorGroup() const { return minorGroup_; }
    bool IsHoverActive() const { return hoverActive_; }
    int32_t GetHoverIndex() const { return hoverIndex_; }
    int32_t FirstVisibleWeek() const { return stack_.FirstBar(); }
    VCListBox* GetTable() const { return distribListBox_; }
    VCHTMLViewer* GetDescription(int32_t i) const { return descriptions_[static_cast<size_t>(i)]; }
    VCHTMLViewer* GetHint(int32_t i) const { return hintViewers_[static_cast<size_t>(i)]; }
    VCHTMLViewer* GetTop10Viewer() const { return top10Viewer_; }
    VisualComponent* GetChart(Chart which) const { return charts_[static_cast<size_t>(which)]; }
    VCButton* GetMajorButton(int32_t i) const { return majorButtons_[static_cast<size_t>(i)]; }
    VCButton* GetMinorButton(int32_t i) const { return minorButtons_[static_cast<size_t>(i)]; }
    VCButton* GetPageButton(int32_t i) const { return pageButtons_[static_cast<size_t>(i)]; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }

protected:
    void ClearShown();
    void KeepChainSets();
    // Runs the chain from `step`: a step whose list the stock already holds passes on; the last builds.
    void RunChain(int32_t step);
    void OnStepAnswered(int32_t step);
    void SetHoverBar();
    void HoverFromPointer();
    void RefreshLatestSummary();
    void ApplyWindow();
    static void SetViewerText(VCHTMLViewer* viewer, const std::string& html);
    // The frame every chart shares: no-data label, grid, then the clip for the slots.
    bool BeginChart(VisualComponent* chart);
    void PaintDates(VisualComponent* chart, int32_t xBase);
    void PaintCrossHair(VisualComponent* chart, int32_t xBase, int32_t hintWidth, VCHTMLViewer* hint,
                        bool dateBox);
    void PaintShareChart(VisualComponent* chart, bool big);
    // take(slot, period) for each week of the window, oldest first, up to the newest week.
    template <class Take>
    void ForEachShownWeek(Take&& take) const {
        const int32_t first = FirstVisibleWeek();
        for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
            const size_t index = static_cast<size_t>(first + i);
            if (index >= periods_.size())
                break;
            take(i, periods_[index]);
        }
    }

private:
    // ---- Controls (the layout's) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* funcPanel_ = nullptr;
    std::array<VCLabel*, 3> titleLabels_{};
    std::array<VCButton*, kShareholderGroups> majorButtons_{};
    std::array<VCButton*, kShareholderGroups> minorButtons_{};
    std::array<VisualComponent*, 3> chartBasePanels_{};
    std::array<VisualComponent*, 3> pieceBasePanels_{};
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    std::array<VisualComponent*, kChartCount> charts_{};
    VCLabel* lNumLabel_ = nullptr;
    VCLabel* rNumLabel_ = nullptr;
    VCHTMLViewer* top10Viewer_ = nullptr;
    std::array<VCHTMLViewer*, kChartCount> htmlViewers_{};
    std::array<VCHTMLViewer*, 3> descriptions_{};
    std::array<VCHTMLViewer*, kChartCount> hintViewers_{};
    std::array<VisualComponent*, 2> linePanels_{};
    std::array<VisualComponent*, 3> rightBasePanels_{};
    VCListBox* distribListBox_ = nullptr;
    VisualComponent* listPanel_ = nullptr;
    VisualComponent* listLinePanel_ = nullptr;
    VCListBox* listTitle_ = nullptr;
    VCHTMLViewer* nameViewer_ = nullptr;
    std::array<VCLabel*, 5> itemLabels_{};
    // The item labels' lefts (from the list panel's, which moves with the panel) and widths and the name
    // viewer's width as the layout scaled them.
    std::array<int32_t, 5> scaledLabelLefts_{};
    std::array<int32_t, 5> scaledLabelWidths_{};
    int32_t scaledNameWidth_ = 0;
    std::array<VCButton*, 2> pageButtons_{};
    VCScrollBar* scrollBar_ = nullptr;

    std::vector<std::unique_ptr<HolderRow>> holderRows_;
    int32_t majorGroup_ = 1;
    int32_t minorGroup_ = 3;
    int32_t page_ = 0;
    std::vector<ShareholderPeriod> periods_;  // oldest first
    // The weeks shown: the scroll bar's position is the first.
    charts::BarChartStack stack_{kShownWeeks, 0.0f};
    ShareholderScales scales_;
    int32_t pointerX_ = 0, pointerY_ = 0;
    int32_t hoverX_ = 0;
    bool hoverActive_ = false;
    int32_t hoverIndex_ = -1;
    // The week whose hints the next update builds, as an index checked against the periods then: a rebuild
    // between the pointer event and the update may have shortened them.
    int32_t pendingSummaryRow_ = -1;

    bool chainStart_ = false;
    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseShareholderUI();
