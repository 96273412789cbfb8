// The broker analysis panel: the stock's daily candles with the 20-day average and the window's highest and
// lowest price, its volume, and one broker's net lots bought per day, with a header describing the newest day
// (or the day under the cross-hair) and a live bar for today.
//
// The stock comes from the frame's selected-stock model. The broker comes from the BrokerCodeSource set with
// SetBrokerCodeSource; the panel reads the code every frame and starts its chain again when it changes.
//
// Files:
//   AnalyseBrokerUI.cpp       construction, binding, layout, showing, the request chain's kept sets
//   AnalyseBrokerUIDays.cpp   the day records with the broker's lots, today's live bar, the ranges, the
//                             cross-hair
//   AnalyseBrokerUIPaint.cpp  the price chart, the volume and net charts, and the header
//
// The window, the cross-hair's following, the wheel and the shared message cases are kit::DayChartPanel's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/stock/BrokerCodeSource.h"
#include "screens/stock/DayChartPanel.h"
#include "screens/stock/IndicatorBar.h"

class HTMLDocument;
class VCHTMLViewer;
class VCLabel;
class VCScrollBar;

// One trading day: the shared bar with the broker's lots of the day (0 when it has no row for it).
struct BrokerDay : IndicatorBar {
    int32_t boughtLots = 0;
    int32_t soldLots = 0;
};

class AnalyseBrokerUI : public kit::DayChartPanel, public BrokerCodeReader {
public:
    static constexpr int32_t kMostDays = 60;  // the window after each rebuild
    static constexpr int32_t kPriceLabels = 6;

    struct AxisLabel {
        std::string text;
        int32_t y = 0;  // from the price chart's top
    };

    explicit AnalyseBrokerUI(SelectedStock* stock = nullptr);
    ~AnalyseBrokerUI() override;

    const char* GetClassName() const override { return "AnalyseBrokerUI"; }
    std::unique_ptr<UI> New() const override;
    std::string GetLayoutName() const override { return "analysebrokerui.xml"; }
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;
    // The model's notices, taken while the panel shows; showing it again starts it afresh.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // Where the broker's code comes from; null: none (the panel then shows the candles only).
    void SetBrokerCodeSource(const BrokerCodeSource* source) override { brokerSource_ = source; }

    // ---- Days (AnalyseBrokerUIDays.cpp) ----
    // The days from the shared K-line list and the broker's rows held for the shown stock and broker.
    void BuildDays();
    // Today's bar from the live quote, from 09:00 on: the newest day updated when it is today, else appended.
    void AppendLiveDay();
    void ComputeRanges() override;
    // The header of the newest day, unless the cross-hair holds an older one.
    void ShowLatestHeader();
    void LocateCursorBar() override;
    void SelectBar();

    // ---- Handlers ----
    void OnScrollChanged(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters and header (AnalyseBrokerUIPaint.cpp) ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    // The header lines of day `index` and its two captions; the day before it gives the change.
    void BuildHeader(size_t index);
    // The broker caption of a day: its net lots in their colour with what was bought and sold; empty at 0.
    static std::string NetCaption(const BrokerDay& day);

    // ---- State, for the owner and the tests ----
    const std::vector<BrokerDay>& GetDays() const { return days_; }

    // ---- State and controls, for the tests ----
    VisualComponent* GetChartPanel() const { return chartPanel_; }
    VisualComponent* GetVolumePanel() const { return volumePanel_; }
    VCScrollBar* GetScrollBar0() const { return scrollBar_; }
    const std::array<VCHTMLViewer*, 2>& GetSubDescriptionViewers() const { return subDescriptionViewers_; }
    bool GetHistoryView() const { return historyView_; }
    bool GetCrossShown() const { return cursor_.shown; }
    int32_t GetCrossIndex() const { return cursor_.slot; }
    int64_t GetPendingHeaderDay() const { return pendingHeaderDay_; }
    float GetChartTop() const { return chartTop_; }
    int32_t GetVolumeTop() const { return volumeTop_; }
    int32_t GetHighIndex() const { return highIndex_; }
    int32_t GetLowIndex() const { return lowIndex_; }
    int32_t GetNetTop() const { return netTop_; }
    int32_t GetNetBottom() const { return netBottom_; }
    const std::string& GetRowsStock() const { return rowsStock_; }
    const std::string& GetRowsBroker() const { return rowsBroker_; }
    const std::string& GetAskedStock() const { return askedStock_; }
    const std::string& GetAskedBroker() const { return askedBroker_; }
    bool GetChainStart() const { return chainStart_; }
    KeepId GetCandleSet() const { return candleSet_; }
    KeepId GetBrokerSet() const { return brokerSet_; }

protected:
    std::string BrokerCode() const;
    size_t DayCount() const override { return days_.size(); }
    // The chain's first step: the K-line rows held for the stock, or asked for.
    void AskFirstStep() override;
    // A double click on a shown cross-hair takes it off and lets the window follow the newest days again,
    // with the newest day's header.
    bool TakeCursorOff() override;
    // The window the wheel set stays where it was put, and the cross-hair is checked against it.
    void OnWindowZoomed() override;
    // Empties the days and both viewers; the chain starts again on the next frame.
    void Restart();
    // The chain's sets, each asked on demand: the K-line rows, then the broker's daily rows, then the days. A
    // list already held for the stock (and broker) passes on to the next step at once.
    void KeepChainSets();
    void AskBrokerRows();
    // The sets' own replies: the K-line rows go on to the broker's rows; the broker's rows, when they are the
    // shown stock's and broker's, make the days. A failure is shown.
    void OnCandlesAnswered();
    void OnBrokerRowsAnswered();
    void OnStepFailed(int32_t status);
    void ClearViewers();
    // Drops a cross-hair or a pending header that no longer lies on a day (after a rebuild, an append or a
    // zoom).
    void RecheckDayIndices();
    // Lays `lines` out into `document` through the hidden viewer, which gets its own document back.
    void LayOutDocument(HTMLDocument* document, const std::vector<std::string>& lines);
    void PaintVolumeBars(int32_t offset, int32_t sub);
    void PaintNoBrokerNotice(int32_t half);
    void PaintNetBars(int32_t offset, int32_t sub);
    void PaintDaySeparators(VisualComponent* panel, float top, float bottom, bool labelled);

private:
    friend struct AnalyseBrokerUITestPeer;

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* chartPanel_ = nullptr;
    VisualComponent* volumePanel_ = nullptr;
    VisualComponent* seperatePanel_ = nullptr;
    VisualComponent* trianglePanel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCLabel* dateLabel_ = nullptr;
    VCLabel* markLabel_ = nullptr;
    VisualComponent* xPanel_ = nullptr;
    VisualComponent* yPanel_ = nullptr;
    VCLabel* xLabel_ = nullptr;
    VCLabel* yLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VisualComponent* filterPanel_ = nullptr;
    std::array<VCHTMLViewer*, 2>
        subDescriptionViewers_{};  // the header, and the hidden one laying out captions

    // The volume caption's document and the broker caption's (owned).
    std::array<std::unique_ptr<HTMLDocument>, 2> documents_;
    std::vector<BrokerDay> days_;                     // oldest first
    const BrokerCodeSource* brokerSource_ = nullptr;  // not owned
    bool historyView_ = false;
    // The day whose header the next update builds, -1 none. An index rather than a reference: a rebuild or a
    // live append reallocates the days, so it is checked against them wherever it is read.
    int64_t pendingHeaderDay_ = -1;
    float chartTop_ = 0.0f;
    float chartBottom_ = 0.0f;
    int32_t volumeTop_ = 0;
    int32_t highIndex_ = 0;
    int32_t lowIndex_ = 0;
    int32_t netTop_ = 0;
    int32_t netBottom_ = 0;
    std::vector<AxisLabel> priceLabels_;
    // The stock and broker the data centre's daily rows were answered for; empty before any answer of the
    // panel's own. Rows held for another pair are asked for again.
    std::string rowsStock_;
    std::string rowsBroker_;
    std::string askedStock_;  // the pair the broker rows were last asked for
    std::string askedBroker_;
    std::string shownBroker_;  // the broker the chain last started for

    // ---- The request chain ----
    KeepId candleSet_ = KeepId::kNone;
    KeepId brokerSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseBrokerUI();
