// The broker analysis panel: the stock's daily candles with the 20-day average and the window's highest and
// lowest price, its volume, and one broker's net lots bought per day, with a header describing the newest day
// (or the day under the cross-hair) and a live bar for today.
//
// The stock comes from the frame's selected-stock model. The broker comes from the BrokerCodeSource set with
// SetBrokerCodeSource; the panel reads the code every frame and starts its chain again when it changes.
//
// Files:
//   AnalyseBrokerUI.cpp       construction, binding, layout, showing, the request chain's kept sets, messages,
//                             the wheel
//   AnalyseBrokerUIDays.cpp   the day records with the broker's lots, today's live bar, the ranges, the cross-hair
//   AnalyseBrokerUIPaint.cpp  the price chart, the volume and net charts, and the header
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/stock/BrokerCodeSource.h"
#include "screens/stock/IndicatorBar.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class HTMLDocument;
class VCHTMLViewer;
class VCLabel;
class VCScrollBar;

// One trading day: the shared bar with the broker's lots of the day (0 when it has no row for it).
struct BrokerDay : IndicatorBar {
    int32_t boughtLots = 0;
    int32_t soldLots = 0;
};

class AnalyseBrokerUI : public CustomUI, public SelectedStock::Client, public BrokerCodeReader {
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
    // The model's notices, taken while the panel shows; showing it again starts it afresh.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // Where the broker's code comes from; null: none (the panel then shows the candles only).
    void SetBrokerCodeSource(const BrokerCodeSource* source) override { brokerSource = source; }

    // ---- Days (AnalyseBrokerUIDays.cpp) ----
    // The days from the shared K-line list and the broker's rows held for the shown stock and broker.
    void BuildDays();
    // Today's bar from the live quote, from 09:00 on: the newest day updated when it is today, else appended.
    void AppendLiveDay();
    void ComputeRanges();
    // The header of the newest day, unless the cross-hair holds an older one.
    void ShowLatestHeader();
    void LocateCursorBar();
    void SelectBar();
    void ZoomBy(float delta);

    // ---- Handlers ----
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollChanged(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters and header (AnalyseBrokerUIPaint.cpp) ----
    void OnChartPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnVolumePaint(VisualComponent* sender, const VCEventArgs& args);
    // The header lines of day `index` and its two captions; the day before it gives the change.
    void BuildHeader(size_t index);
    // The broker caption of a day: its net lots in their colour with what was bought and sold; empty at 0.
    static std::string NetCaption(const BrokerDay& day);

    // ---- State, for the owner and the tests ----
    const std::vector<BrokerDay>& GetDays() const { return days; }
    int32_t FirstVisibleDay() const;

protected:
    std::string StockNo() const;
    std::string BrokerCode() const;
    float SlotCentre(int32_t slot) const;
    bool IsSlotVisible(int32_t slot, float width) const;
    // The index of the day in slot `slot`, or -1 past the days.
    int64_t DayIndexOf(int32_t slot) const;
    // Empties the days and both viewers; the chain starts again on the next frame.
    void Restart();
    // The chain's sets, each asked on demand: the K-line rows, then the broker's daily rows, then the days. A
    // list already held for the stock (and broker) passes on to the next step at once.
    void KeepChainSets();
    void AskCandles();
    void AskBrokerRows();
    // The sets' own replies: the K-line rows go on to the broker's rows; the broker's rows, when they are the
    // shown stock's and broker's, make the days. A failure is shown.
    void OnCandlesAnswered();
    void OnBrokerRowsAnswered();
    void OnStepFailed(int32_t status);
    void ClearViewers();
    // Drops a cross-hair or a pending header that no longer lies on a day (after a rebuild, an append or a zoom).
    void RecheckDayIndices();
    // Lays `lines` out into `document` through the hidden viewer, which gets its own document back.
    void LayOutDocument(HTMLDocument* document, const std::vector<std::string>& lines);
    void PaintVolumeBars(int32_t offset, int32_t sub);
    void PaintNoBrokerNotice(int32_t half);
    void PaintNetBars(int32_t offset, int32_t sub);
    void PaintDaySeparators(VisualComponent* panel, float top, float bottom, bool labelled);
    bool OnWheel(const UIMessage& message);

    // ---- Controls (the layout's; never deleted here) ----
    VisualComponent* bgPanel = nullptr;
    VisualComponent* chartPanel = nullptr;
    VisualComponent* volumePanel = nullptr;
    VisualComponent* seperatePanel = nullptr;
    VisualComponent* trianglePanel = nullptr;
    VCLabel* numLabel = nullptr;
    VCLabel* dateLabel = nullptr;
    VCLabel* markLabel = nullptr;
    VisualComponent* xPanel = nullptr;
    VisualComponent* yPanel = nullptr;
    VCLabel* xLabel = nullptr;
    VCLabel* yLabel = nullptr;
    VCLabel* noDataLabel = nullptr;
    VisualComponent* filterPanel = nullptr;
    VCScrollBar* scrollBar0 = nullptr;
    std::array<VCHTMLViewer*, 2> subDescriptionViewers{};  // the header, and the hidden one laying out captions

    // The volume caption's document and the broker caption's (owned).
    std::array<std::unique_ptr<HTMLDocument>, 2> documents;
    std::vector<BrokerDay> days;  // oldest first
    SelectedStock* stock = nullptr;                  // not owned
    SelectedStock::Subscription stockSubscription;
    const BrokerCodeSource* brokerSource = nullptr;  // not owned
    float barWidth = 0.0f;
    int32_t visibleCount = kMostDays;
    bool historyView = false;
    int32_t cursorPointX = 0;
    int32_t cursorPointY = 0;
    int32_t crossX = 0;
    int32_t crossY = 0;
    bool crossShown = false;
    int32_t crossIndex = 0;  // slot of the cross-hair's day
    // The day whose header the next update builds, -1 none. An index rather than a reference: a rebuild or a
    // live append reallocates the days, so it is checked against them wherever it is read.
    int64_t pendingHeaderDay = -1;
    float chartTop = 0.0f;
    float chartBottom = 0.0f;
    int32_t volumeTop = 0;
    int32_t highIndex = 0;
    int32_t lowIndex = 0;
    int32_t netTop = 0;
    int32_t netBottom = 0;
    std::vector<AxisLabel> priceLabels;
    // The stock and broker the data centre's daily rows were answered for; empty before any answer of the
    // panel's own. Rows held for another pair are asked for again.
    std::string rowsStock;
    std::string rowsBroker;
    std::string askedStock;  // the pair the broker rows were last asked for
    std::string askedBroker;
    std::string shownBroker;  // the broker the chain last started for

    // ---- The request chain ----
    // Set by a restart and taken by the next update, so that a show and a change of stock in one frame ask once.
    bool chainStart_ = false;
    KeepId candleSet_ = KeepId::kNone;
    KeepId brokerSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseBrokerUI();
