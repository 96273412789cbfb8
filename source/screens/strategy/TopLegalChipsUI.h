// The futures chips page of the institutional-investor frame: a figure list of the newest futures chips row,
// the retail-ratio and PER day charts over the index close, and four institutional bar charts of seven days.
//
// Files:
//   TopLegalChipsUI.cpp       binding, the request chain, replies, building the days, series and axes,
//   details TopLegalChipsUIPaint.cpp  layout, the figure rows, the two day charts, the crosshair and the bar
//   charts
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"
#include "datacenter/KeptSets.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCLabel;
class VCListBox;
struct ChartPoint;

// One trading day of the day charts.
struct ChipsDay {
    std::string key;         // the date, "yyyymmdd": the futures chips row's, the index bar's, the PER row's
    std::string monthLabel;  // "mmdd" on the first day of a new month after the first day, else empty
    float close = 0.0f;
    float retailRatio = 0.0f;  // percent
    int32_t retailLong = 0;
    int32_t retailShort = 0;
    float per = 0.0f;
    bool hasPer = false;
};

// One day of an institutional series: month and day, and the value in hundred millions.
struct ChipsFlowDay {
    std::string date;
    double value = 0.0;
};

// An axis label and its depth under the chart's top.
struct ChipsAxisLabel {
    std::string text;
    int32_t y = 0;
};

// A value axis: its bounds and its labels from the bottom value up. Bounds are 64-bit: an institutional
// series may pass the int range.
struct ChipsAxis {
    int64_t top = 0;
    int64_t bottom = 0;
    std::vector<ChipsAxisLabel> labels;
    int32_t Intervals() const { return labels.empty() ? 0 : static_cast<int32_t>(labels.size()) - 1; }
};

// A segment of the PER line in one band colour.
struct ChipsPerSegment {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    int32_t band = 0;  // ToplegalChipsUI::kBandLow, kBandMiddle or kBandHigh
};

class ToplegalChipsUI : public CustomUI {
    SCREEN_CLASS(ToplegalChipsUI)
public:
    // The four institutional series by the data centre's series number (message 151's p2).
    static constexpr int32_t kSeriesCount = 4;
    static constexpr const char* kSeriesSymbols[kSeriesCount] = {"Y9999", "GB999", "X9999", "Z9999"};
    static constexpr int32_t kDayCount = 60;
    static constexpr int32_t kFlowDayCount = 7;
    // Countdown slots: the index bars, the net profit, the futures chips, then the series in panel order.
    enum Countdown : int32_t {
        kMarketChart,
        kNetProfit,
        kFuturesChips,
        kForeign,
        kCredit,
        kSelf,
        kBank,
        kCountdowns
    };
    // PER bands: below 13, 13 to 17, above 17.
    enum Band : int32_t { kBandLow, kBandMiddle, kBandHigh };
    static constexpr float kPerLow = 13.0f;
    static constexpr float kPerHigh = 17.0f;

    ToplegalChipsUI();
    ~ToplegalChipsUI() override;

    // Closes again when the layout lacks a control the page lays out, draws or fills.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- What the page builds, pure and shared with the tests ----
    // The figure list from the layout's items and the newest chips row's columns 5 to 12 (`columns`): each
    // label followed by its value, only for the columns the row has.
    static std::vector<std::string> FigureItems(const std::vector<std::string>& layoutItems,
                                                const std::vector<int32_t>& columns);
    // Retail ratio axis in steps of 10 %, its top always above zero.
    static ChipsAxis RatioAxis(float minRatio, float maxRatio, int32_t height);
    // A close axis with `intervals` intervals centred on the closes' middle; its step is at least 1.
    static ChipsAxis CloseAxis(float minClose, float maxClose, int32_t intervals, int32_t height);
    // The PER axis on the grid step of the PER range.
    static ChipsAxis PerAxis(float minPer, float maxPer, int32_t height);
    // The half range m of a bar chart (axis m, 0, -m): five grid steps of the larger absolute value.
    static int64_t FlowHalfRange(double largest, double smallest);
    // The label depths for a chart of that height, first label at the bottom edge.
    static void PlaceLabels(std::vector<ChipsAxisLabel>& labels, int32_t height);
    // Month labels: "mmdd" on each change of month after the first day.
    static void MarkMonths(std::vector<ChipsDay>& days);
    // The PER line between two points split where it crosses 13 (first) or 17, each segment in its band's
    // colour; `y13` and `y17` are those values' rows. A flat chart (the two rows equal) splits at the
    // previous point.
    static std::vector<ChipsPerSegment> PerSegments(float x0, float y0, float per0, float x1, float y1,
                                                    float per1, float y13, float y17);
    static Band PerBand(float per);
    // Red above the band, green inside it, blue below it.
    static VCColor BandColour(Band band);
    // The day under a pointer at `x` on a chart `width` wide with `count` days: the slot it lies in, the day
    // before the slot right of it, or -1 right of the last slot (nothing changes then).
    static int32_t PickDay(int32_t count, int32_t width, int32_t x);

    // ---- What each reply runs, from the data centre's lists ----
    // The futures chips reply: the figure list, the day entries of the index bars that have a chips row, and
    // the retail chart's axes. Nothing is built when no bar has one.
    void BuildChipsDays();
    // The net-profit reply: each day's PER and the PER chart's axes.
    void BuildPerSeries();
    // An institutional series' reply (series number 0 to 3): its days, oldest first, and its half range.
    void BuildFlowSeries(int32_t series);

    // ---- State, for tests ----
    const std::vector<ChipsDay>& GetDays() const { return days_; }
    const std::vector<ChipsFlowDay>& GetFlowDays(int32_t series) const;
    const ChipsAxis& GetRatioAxis() const { return ratioAxis_; }
    const ChipsAxis& GetRetailCloseAxis() const { return retailCloseAxis_; }
    const ChipsAxis& GetPerAxis() const { return perAxis_; }
    const ChipsAxis& GetPerCloseAxis() const { return perCloseAxis_; }
    int64_t GetFlowHalfRange(int32_t series) const;
    float GetCountdown(int32_t slot) const { return countdowns_[static_cast<size_t>(slot)]; }
    int32_t GetSelectedDay() const { return selectedDay_; }
    bool IsCrosshairOn() const { return hoverOn_; }
    int32_t GetCrosshairX() const { return crosshairX_; }
    VCListBox* GetFigureList() const { return chipsListBox_; }

private:
    // ---- Handlers (TopLegalChipsUIPaint.cpp) ----
    void PaintFigureRow(VisualComponent* sender, const VCEventArgs& args);
    void PaintRetailChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintPerChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintForeignChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintCreditChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintSelfChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintBankChart(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);

    // ---- Requests and replies (TopLegalChipsUI.cpp) ----
    void KeepRequestSets();
    void ArmAll(float marketChartDelay);
    void ArmSeries(float first);
    void Send(int32_t slot);
    void OnMarketChartAnswered();
    void OnFuturesChipsAnswered();
    void OnNetProfitAnswered();
    void OnSeriesAnswered(int32_t series);

    // ---- Details ----
    void ShowLatestDay();
    void SelectDay();
    void ShowDayDetails(const ChipsDay& day);
    void PickDayAtPointer();

    // ---- Drawing (TopLegalChipsUIPaint.cpp) ----
    void DrawAxisLabels(const VisualComponent* chart, const ChipsAxis& left, const ChipsAxis& right);
    void DrawMonthLabel(const VisualComponent* chart, const ChipsDay& day, float x);
    void DrawCrosshair(const VisualComponent* chart, float slot);
    void PaintFlowChart(const VisualComponent* chart, int32_t series);
    // A close's row in the chart, from its top.
    static float CloseY(const ChipsAxis& axis, float close, int32_t height);

    // ---- Controls (not owned: they belong to the layout) ----
    VisualComponent* bgPanel_ = nullptr;
    VCListBox* chipsListBox_ = nullptr;
    VisualComponent* retailPanel_ = nullptr;
    VisualComponent* perPanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* rateLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VCLabel* txfUpdateLabel_ = nullptr;
    VCLabel* lastRetailLabel_ = nullptr;
    VCLabel* latestPerLabel_ = nullptr;
    VCLabel* retailLongLabel_ = nullptr;
    VCLabel* retailShortLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    // Foreign, credit, self, bank: the panel order.
    std::array<VisualComponent*, kSeriesCount> flowPanels_{};
    VCLabel* numLabel2_ = nullptr;
    VCLabel* dateLabel2_ = nullptr;
    std::array<VCLabel*, 6> nameLabels_{};
    std::array<VisualComponent*, 2> sepPanels_{};
    VisualComponent* seperatePanel_ = nullptr;
    std::array<VisualComponent*, 4> buPanels_{};
    std::string updateHint_;  // TXFUpdateLabel's hint from the layout, put after the day

    // ---- Crosshair ----
    bool hoverOn_ = false;
    int32_t pointerX_ = 0;
    int32_t crosshairX_ = 0;
    int32_t selectedDay_ = -1;
    float slotWidth_ = 0.0f;

    // ---- Requests ----
    std::array<float, kCountdowns> countdowns_{};
    KeptSets keeps_{this};
    std::array<KeepId, kCountdowns> sets_{};

    // ---- Data ----
    std::vector<ChipsDay> days_;
    std::array<std::vector<ChipsFlowDay>, kSeriesCount> flows_;  // by series number
    ChipsAxis ratioAxis_;
    ChipsAxis retailCloseAxis_;
    ChipsAxis perAxis_;
    ChipsAxis perCloseAxis_;
    std::array<int64_t, kSeriesCount> flowHalfRanges_{};  // by series number
};
