// The main-force analysis panel of a stock page frame: the foreign, credit and self figures of the stock day
// by day in three stacked charts over one day axis, each with the close on a right-hand price axis, a day
// table newest first, seven legend switches, wheel zoom and a day cursor with an information line per chart.
//
// Files:
//   AnalyseMainforceUI.cpp       construction, binding, layout, showing, the request chain, messages and the
//                                model's notices, the wheel
//   AnalyseMainforceUIDays.cpp   the day records, the table, the axis ranges and the day cursor
//   AnalyseMainforceUIPaint.cpp  the three charts, the cursor, the table's cells and headers
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/stock/DayCursor.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCCheckBox;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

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

class AnalyseMainforceUI : public CustomUI, public SelectedStock::Client {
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
    // The owner frame places the panel on its panel rectangle.
    bool IsFloating() const override { return false; }
    // Also fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Days, ranges and cursor (AnalyseMainforceUIDays.cpp) ----
    // The days from the data centre's K-line and indicator lists of the shown stock, the table, the window.
    void BuildDays();
    // The axis ranges of the visible days.
    void ComputeRanges();
    // The day under the cursor point, then its information.
    void LocateCursorBar();
    // A shown cursor follows the pointer to (x, y) on a chart; a hidden one stays hidden.
    void FollowPointer(int32_t x, int32_t y);
    void ShowCursorInfo();
    // The wheel over a chart: `delta` days fewer (more when negative).
    void ZoomBy(float delta);

    // ---- Handlers ----
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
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
    int32_t GetVisibleCount() const { return visibleCount_; }
    // The first visible day (the scroll bar's position).
    int32_t FirstVisibleDay() const;

protected:
    std::string StockNo() const;
    bool IsLegendOn(Legend which) const;
    // The legend boxes placed from their captions' widths, `gap` apart.
    void LayOutLegends(int32_t gap);
    // Empties the days and the table, hides the cursor and its lines, and starts the request chain again.
    void Restart(int32_t shownDays);
    // The chain's sets, each asked on demand: the K-line rows, then the indicator rows, then the days. A list
    // already held for the stock passes on to the next step at once.
    void KeepChainSets();
    void AskCandles();
    void AskIndicators();
    // Slot i's centre from a chart's left, and whether it touches a chart `width` wide.
    float SlotCentre(int32_t slot) const;
    bool IsSlotVisible(int32_t slot, float width) const;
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
    bool OnWheel(const UIMessage& message);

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
    VCScrollBar* scrollBar_ = nullptr;

    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
    std::vector<MainforceDay> days_;           // oldest first
    kit::DayCursor cursor_{.x = -1, .y = -1};  // no cross point until it is placed on a day
    int32_t visibleCount_ = kShownDays;
    float barWidth_ = 0.0f;
    float priceTop_ = 0.0f;
    float priceBottom_ = 0.0f;
    std::string priceFormat_;
    int32_t creditMax_ = 0, creditMin_ = 0;
    int32_t selfMax_ = 0, selfMin_ = 0;
    int32_t foreignMax_ = 0, foreignMin_ = 0;

    // ---- The request chain ----
    // Set by a restart and taken by the next update, so that a show and a change of stock in one frame ask
    // once.
    bool chainStart_ = false;
    KeepId candleSet_ = KeepId::kNone;
    KeepId indicatorSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseMainforceUI();
