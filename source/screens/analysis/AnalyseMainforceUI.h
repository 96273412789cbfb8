// The main-force analysis panel of a stock page frame: the foreign, credit and self figures of the stock day
// by day in three stacked charts over one day axis, each with the close on a right-hand price axis, a day
// table newest first, seven legend switches, wheel zoom and a day cursor with an information line per chart.
//
// Files:
//   AnalyseMainforceUI.cpp       construction, binding, layout, showing, the request chain and the model's
//                                notices
//   AnalyseMainforceUIDays.cpp   the day records, the table, the axis ranges and the day cursor
//   AnalyseMainforceUIPaint.cpp  the three charts, the cursor, the table's cells and headers
//
// The window, the cursor's following, the wheel and the shared message cases are kit::DayChartPanel's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/stock/DayChartPanel.h"

class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;

// One trading day: the K-line row's close joined with the indicator row of the same date.
struct MainforceDay {
    std::string date;       // the K-line row's "yyyymmdd"
    std::string shortDate;  // text 106 with month and day
    std::string axisLabel;  // empty, the month digits or the year
    float close = 0.0f;
    int32_t creditFigure = 0;  // indicator column 3
    int32_t selfFigure = 0;    // indicator column 4
    float foreignA = 0.0f;     // indicator column 6
    float foreignB = 0.0f;     // indicator column 8
};

class AnalyseMainforceUI : public kit::DayChartPanel {
public:
    static constexpr int32_t kShownDays = 45;        // the window after showing
    static constexpr int32_t kStockChangeDays = 60;  // the window after a change of stock
    static constexpr int32_t kTableColumns = 5;
    static constexpr int32_t kLegendCount = 7;
    static constexpr int32_t kChartCount = 3;

    // The legend boxes by role (their number in the layout's "BitCheckBox%d").
    enum Legend : int32_t {
        kForeignClose = 0,
        kForeignA = 1,
        kForeignB = 2,
        kCreditBars = 3,
        kSelfBars = 4,
        kCreditClose = 5,
        kSelfClose = 6,
    };

    explicit AnalyseMainforceUI(SelectedStock* stock = nullptr);
    ~AnalyseMainforceUI() override;

    PANEL_CLASS(AnalyseMainforceUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Days, ranges and cursor (AnalyseMainforceUIDays.cpp) ----
    // The days from the data centre's K-line and indicator lists of the shown stock, the table, the window.
    void BuildDays();
    // The axis ranges of the visible days.
    void ComputeRanges() override;
    // The day under the cursor point, then its information.
    void LocateCursorBar() override;
    void ShowCursorInfo();

    // ---- Handlers ----
    void OnScrollChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters (AnalyseMainforceUIPaint.cpp) ----
    void OnForeignPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnCreditPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnSelfPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnListCellPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnListHeaderPaint(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the owner and the tests ----
    const std::vector<MainforceDay>& GetDays() const { return days_; }

protected:
    size_t DayCount() const override { return days_.size(); }
    // The chain's first step: the K-line rows held for the stock, or asked for.
    void AskFirstStep() override;
    // A double click on a shown cursor takes it off with its lines.
    bool TakeCursorOff() override;
    // The lines go with the cursor: they would describe a day the reset may have replaced.
    void OnDayReset() override { HideCursor(); }
    bool IsLegendOn(Legend which) const;
    // The legend boxes placed from their captions' widths, `gap` apart.
    void LayOutLegends(int32_t gap);
    // Empties the days and the table, hides the cursor and its lines, and starts the request chain again.
    void Restart(int32_t shownDays);
    // The chain's sets, each asked on demand: the K-line rows, then the indicator rows, then the days. A list
    // already held for the stock passes on to the next step at once.
    void KeepChainSets();
    void AskIndicators();
    // The day in slot `slot`, or null past the days.
    const MainforceDay* DayInSlot(int32_t slot) const;
    void HideCursor();
    // The credit or self chart of days: its figure, range and boxes.
    void PaintBarChart(VisualComponent* chart, int32_t MainforceDay::*figure, int32_t maximum, Legend barBox,
                       Legend closeBox);
    // Grid lines at quarters with the price labels on the right and `left[k]` on the left in its sign's
    // colour.
    void PaintGrid(VisualComponent* chart, const std::array<int32_t, 5>& left);
    void PaintDaySeparator(VisualComponent* chart, float x, const MainforceDay& day, float& accumulated);
    void DrawCursor(VisualComponent* chart);

private:
    // The tests reach the panel's state through their peer.
    friend class AnalyseMainforceUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* leftBasePanel_ = nullptr;
    VisualComponent* rightBasePanel_ = nullptr;
    VCListBox* dataListBox_ = nullptr;
    VisualComponent* forienerBasePanel_ = nullptr;
    VisualComponent* forienerPanel_ = nullptr;
    VisualComponent* creditPanel_ = nullptr;
    VisualComponent* selfPanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* lNumLabel_ = nullptr;
    VCLabel* dayLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    std::array<VCCheckBox*, kLegendCount> bitCheckBoxes_{};
    std::array<VCHTMLViewer*, kChartCount> htmlViewers_{};

    std::vector<MainforceDay> days_;  // oldest first
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    std::string priceFormat_;
    int32_t creditMax_ = 0, creditMin_ = 0;
    int32_t selfMax_ = 0, selfMin_ = 0;
    int32_t foreignMax_ = 0, foreignMin_ = 0;

    // ---- The request chain ----
    KeepId candleSet_ = KeepId::kNone;
    KeepId indicatorSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseMainforceUI();
