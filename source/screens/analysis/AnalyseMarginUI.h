// The margin trading panel of a stock page frame: a daily K-line with moving averages over three bands of the
// margin figures (margin balance, short balance, short limit left), a bar summary and a table of the changes.
//
// Files (the chart, the cross-hair, the wheel and the day table are DayKLinePanel's):
//   AnalyseMarginUI.cpp       construction, binding, layout, showing, the request chain, messages, the rows,
//                             the live merge and the texts
//   AnalyseMarginUIPaint.cpp  the scales and the bands
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/analysis/DayKLinePanel.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

// One trading day: the K-line bar and the corporate row's margin figures of its date (0 without one).
struct MarginRow : DayChartRow {
    int32_t detail1 = 0;  // corporate column 27
    int32_t detail2 = 0;  // K-line column 49
    int32_t detail3 = 0;  // corporate column 29
    int32_t detail4 = 0;  // corporate column 30
    int32_t band1 = 0;    // corporate column 37
    int32_t band2 = 0;    // corporate column 32
    int32_t band3 = 0;    // corporate column 39
};

class AnalyseMarginUI : public DayKLinePanel {
public:
    explicit AnalyseMarginUI(SelectedStock* stock = nullptr);
    ~AnalyseMarginUI() override;

    PANEL_CLASS(AnalyseMarginUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnResize(int32_t width, int32_t height) override;

    size_t RowCount() const override { return rows_.size(); }
    const DayChartRow* DayRow(size_t index) const override { return &rows_[index]; }

    // ---- Rows and texts (AnalyseMarginUI.cpp) ----
    void LoadRows();
    void MergeLiveMatch(const charts::LiveMatch& live, const std::string& today) override;
    std::string BandTitle(int32_t band, size_t row) const override;

    // ---- Scales and bands (AnalyseMarginUIPaint.cpp) ----
    void ComputeRanges() override;
    void PaintBands(VisualComponent* sender, const VCEventArgs& args) override;

    // ---- State, for the owner and the tests ----
    const std::vector<MarginRow>& GetRows() const { return rows_; }

protected:
    void ClearRows() override { rows_.clear(); }
    void ClearStockTexts() override;
    void KeepChainSets();
    // The chain: the daily K-line rows, then the corporate rows, then the rows.
    void AskFirstStep() override;
    void AskCorporate();
    // The cross-hair names the day by its month and day and its close as the price marks are written.
    void SetHoverCaptions(const DayChartRow& row) override;
    void PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height);

private:
    std::vector<MarginRow> rows_;  // oldest first

    KeepId candleSet_ = KeepId::kNone;
    KeepId corporateSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// A band title: the figure's name and, for a bar from a reply, its value coloured by sign.
std::string MarginBandTitle(int32_t band, const MarginRow& row);
// A band's range over the values above 0: the largest and the smallest (the base, drawn without a bar), the
// top raised by one when the span is odd so the middle label is whole; both 0 without a value above 0.
void MarginBandRange(const std::vector<int32_t>& values, int32_t& most, int32_t& least);

void RegisterAnalyseMarginUI();
