// What the institutional investors and margin trading panels stand on: a daily K-line chart over three bands
// sharing its bar window and scroll bar, the cross-hair over both, the bar summary with the band titles and
// the day table under the pointer and the wheel. The window, the cross-hair's placing and following, the
// wheel and the shared message cases are kit::DayChartPanel's.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screens/analysis/DayKLineChart.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayChartPanel.h"

class HTMLDocument;
class VCBitPanel;
class VCHTMLViewer;
class VCLabel;
class VCListBox;

class DayKLinePanel : public kit::DayChartPanel {
public:
    static constexpr int32_t kShownBars = 60;
    static constexpr int32_t kTableColumns = 5;
    static constexpr int32_t kBandCount = 3;

    explicit DayKLinePanel(SelectedStock* stock);
    ~DayKLinePanel() override;

    // The chain from its first step when a stock is there, then the hovered row's summary.
    void Update(float dt) override;
    // Shown: the rows emptied and the chain started again.
    void OnVisibleChanged(bool visible) override;
    // While shown: another stock empties the panel and starts the chain; a live quote merges into the rows.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- The rows, as the panel keeps them (oldest first) ----
    virtual size_t RowCount() const = 0;
    virtual const DayChartRow* DayRow(size_t index) const = 0;
    // The summary line and band titles of the row.
    void BuildSummary(size_t row, bool withPrevious);
    // The title over band `band` for row `row`.
    virtual std::string BandTitle(int32_t band, size_t row) const = 0;
    // The band panel's painter.
    virtual void PaintBands(VisualComponent* sender, const VCEventArgs& args) = 0;
    // The live quote of today merged into the newest row, or appended as a new one: from 09:00, over rows
    // already built.
    void MergeLiveQuote();
    // The panel's own merge of today's live match; `today` is its yyyy/mm/dd date key.
    virtual void MergeLiveMatch(const charts::LiveMatch& live, const std::string& today) = 0;

    // The newest row's summary, unless the cross-hair is on another row.
    void RefreshLatestSummary();
    // The row under the cross-hair's point, then its captions and summary.
    void LocateCursorBar() override;
    void SetHoverBar();

    // ---- Handlers ----
    void OnScrollBarChange(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    // The band panel's paint handler: a plain member, as the controls keep their handlers, calling the
    // panel's own band painter.
    void PaintBandPanel(VisualComponent* sender, const VCEventArgs& args) { PaintBands(sender, args); }
    void PaintDetailCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintTableHeader(VisualComponent* sender, const VCEventArgs& args);

protected:
    size_t DayCount() const override { return RowCount(); }
    // A double click on a shown cross-hair takes it off, with the newest row's summary.
    bool TakeCursorOff() override;
    virtual void ClearRows() = 0;
    // The texts and tables of the stock left behind, emptied.
    virtual void ClearStockTexts() = 0;
    // The rows emptied, the window and cross-hair reset and the chain started from its first step.
    void ResetForStock();
    // A row of today's live match: its dates, the day's open, high and low and the last price as its close.
    static void FillLiveRow(DayChartRow& row, const charts::LiveMatch& live);
    // After a row was appended: the scroll range grows, and the window follows when it showed the newest row.
    void KeepNewestInView();
    // After the rows were built again: the window over the newest of `rows` (a window of 0 slots, from a
    // period without rows, grows back to the rows that arrived), the cross-hair off, the newest row's summary
    // and the scales.
    void ShowNewestRows(int32_t rows);
    // The panel filled to its rectangle: the scroll bar at the bottom under the bands, the table column down
    // to the bottom and out to the right edge, `tables` (the day table among them) as wide as the column
    // allows.
    void LayoutDayChart(std::initializer_list<VisualComponent*> tables);
    // The bar width and scales of the laid-out chart, and the panel's size.
    void FinishDayChartLayout();
    // Binds the controls of the chart, the bands, the summary, the table and the scroll bar with their
    // handlers, hides the templates, reads the palette and adds the controls the rest of the panel uses
    // unchecked to `required`.
    void BindDayChart(kit::Required& required);
    // The window and scale as the shared chart reads them.
    DayChartWindow Window() const;
    DayChartControls ChartControls() const;
    void SetBandTitle(size_t band, const std::string& title);
    // Over the painted bands, `step` apart from the panel's top: their titles, and the cross-hair's line.
    void DrawBandTitlesAndCrossHair(VisualComponent* panel, int32_t step);
    // The hovered row's summary, checked against the rows as they stand after any rebuild before it.
    void BuildPendingSummary();
    // The cross-hair's captions for a hovered row.
    virtual void SetHoverCaptions(const DayChartRow& row);
    // Hands `visit(slot, index)` each visible row of the window as the shared chart draws it: every slot
    // whose bar reaches the chart, or half a pixel past its right edge.
    template <class Visit>
    void ForEachVisibleRow(Visit&& visit) const {
        ForEachVisibleDay(static_cast<float>(chartPanel_->width) + 0.5f, std::forward<Visit>(visit));
    }

    // ---- Controls (the layout's) and chart state the two panels read and set as well ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* emptyLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCHTMLViewer* descriptionViewer_ = nullptr;
    VisualComponent* bigPanel_ = nullptr;
    VCHTMLViewer* largeNameLabel_ = nullptr;
    VCListBox* detailListBox_ = nullptr;

    // The row whose summary the next update builds, as an index checked against the rows then: a rebuild in
    // between may have shortened them.
    int32_t pendingSummaryRow_ = -1;
    float priceTop_ = 0.0f, priceBottom_ = 0.0f;
    int32_t highIndex_ = 0, lowIndex_ = 0;
    std::array<int32_t, kBandCount> bandMax_{}, bandMin_{};
    std::vector<PriceAxisLabel> axisLabels_;

private:
    // ---- Controls and state of the shared chart alone ----
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCBitPanel* trianglePanel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VisualComponent* bigBasePanel_ = nullptr;
    VisualComponent* detailBasePanel_ = nullptr;
    std::array<std::unique_ptr<HTMLDocument>, kBandCount> titleDocuments_;
    DayChartPalette palette_{};
};
