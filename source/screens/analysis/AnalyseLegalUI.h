// The institutional investors panel of a stock page frame: the three institutional categories' net buying by
// day, week or month under a K-line with moving averages, three signed bands, a bar summary, a table of the
// nets and the funds that hold the stock.
//
// Files:
//   AnalyseLegalUI.cpp       construction, binding, layout, showing, the request chain, messages, buttons
//   AnalyseLegalUIRows.cpp   the rows of the three periods, the live merge, the tables and the summary texts
//   AnalyseLegalUIPaint.cpp  the scales, the chart, the bands, the cross-hair, the wheel and the cell
//   painters
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/stock/SelectedStock.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class HTMLDocument;
class VCButton;
class VCBitPanel;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One bar of the chosen period.
struct LegalRow {
    std::string dateText;      // text 106 (month, day)
    std::string dateKey;       // text 107 (year, month, day)
    std::string axisLabel;     // month or year digits where they change, else empty
    std::string longDateText;  // text 103
    float open = 0.0f, close = 0.0f, high = 0.0f, low = 0.0f;
    int32_t volume = 0;
    float ma5 = 0.0f, ma20 = 0.0f, ma60 = 0.0f;  // 0: fewer bars than the period
    int32_t totalNet = 0;
    int32_t firstNet = 0, secondNet = 0, thirdNet = 0;
    bool fromReply = false;  // false for a bar the live quote appended
};

// The price-axis labels of the institutional and margin charts.
struct PriceAxisLabel {
    std::string text;
    int32_t y = 0;  // from the chart's top
};

// A funds table and its summary line, from the fund-holdings records (at most 20 of them).
struct LegalFunds {
    std::vector<std::string> cells;  // five per fund
    std::string summary;
};

class AnalyseLegalUI : public CustomUI, public SelectedStock::Client {
public:
    static constexpr int32_t kShownBars = 60;
    static constexpr int32_t kTableColumns = 5;
    static constexpr int32_t kBandCount = 3;
    static constexpr size_t kListedFunds = 20;
    enum Mode : int32_t { kDay = 0, kWeek = 1, kMonth = 2 };

    explicit AnalyseLegalUI(SelectedStock* stock = nullptr);
    ~AnalyseLegalUI() override;

    const char* GetClassName() const override { return "AnalyseLegalUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<AnalyseLegalUI>(stock); }
    std::string GetLayoutName() const override { return "analyselegalui.xml"; }
    bool IsFloating() const override { return false; }
    // Also fails, closing the panel, when the layout lacks one of the controls the panel binds.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Rows, tables and texts (AnalyseLegalUIRows.cpp) ----
    void RebuildFromData();
    void MergeLiveQuote();
    void RefreshLatestSummary();
    void BuildSummary(size_t row, bool withPrevious);

    // ---- Scales, cross-hair and zoom (AnalyseLegalUIPaint.cpp) ----
    void ComputeScales();
    void HoverFromPointer();
    void SetHoverBar();
    void ZoomBy(float delta);

    // ---- Handlers ----
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnChartMouseMove(VisualComponent* sender, const VCEventArgs& args);
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void OnScrollBarChange(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTableTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintChart(VisualComponent* sender, const VCEventArgs& args);
    void PaintBands(VisualComponent* sender, const VCEventArgs& args);
    void PaintDetailCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintFundCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintTableHeader(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the owner and the tests ----
    const std::vector<LegalRow>& GetRows() const { return rows; }
    int32_t GetMode() const { return mode; }
    int32_t GetVisibleCount() const { return visibleCount; }
    int32_t WindowStart() const;

protected:
    std::string StockNo() const;
    void ResetForStock();
    void KeepChainSets();
    // The chain: the K-line rows of the mode, then (day mode) the corporate rows, then the funds, then the
    // rows.
    void AskCandles();
    void AskCorporate();
    void AskFunds();
    void LoadRows();
    void ShowFunds(const LegalFunds& funds);
    void SetBandTitle(size_t band, const std::string& title);
    float SlotCentre(int32_t slot) const;
    bool IsSlotSkipped(int32_t slot) const;
    const LegalRow* RowInSlot(int32_t slot) const;
    float PriceY(float value) const;
    void PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height);
    // The cross-hair's date box under `panel`.
    void DrawHoverDate(VisualComponent* panel);
    bool OnWheel(const UIMessage& message);

    // ---- Controls (the layout's) ----
    VisualComponent* bgPanel = nullptr;
    VisualComponent* xPanel = nullptr;
    VisualComponent* yPanel = nullptr;
    VisualComponent* chartPanel = nullptr;
    VCBitPanel* trianglePanel = nullptr;
    VCLabel* xLabel = nullptr;
    VCLabel* yLabel = nullptr;
    VCLabel* emptyLabel = nullptr;
    VCLabel* numLabel = nullptr;
    VCLabel* dateLabel = nullptr;
    VCLabel* markLabel = nullptr;
    VCHTMLViewer* descriptionViewer = nullptr;
    std::array<VCButton*, 3> dateButtons{};
    std::array<VCButton*, 2> funcButtons{};
    VisualComponent* bigBasePanel = nullptr;
    VisualComponent* bigPanel = nullptr;
    VCHTMLViewer* largeNameLabel = nullptr;
    VisualComponent* detailBasePanel = nullptr;
    VCListBox* detailListBox = nullptr;
    VCListBox* fundsListBox = nullptr;
    VCScrollBar* scrollBar = nullptr;
    VCHTMLViewer* description = nullptr;

    SelectedStock* stock = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription;
    std::array<std::unique_ptr<HTMLDocument>, kBandCount> titleDocuments;
    int32_t pointerX = 0, pointerY = 0;
    int32_t hoverX = -1, hoverY = -1;
    int32_t hoverIndex = -1;
    // The row whose summary the next update builds, as an index checked against the rows then: a rebuild in
    // between may have shortened them.
    int32_t pendingSummaryRow = -1;
    int32_t visibleCount = kShownBars;
    float barWidth = 0.0f;
    float priceTop = 0.0f, priceBottom = 0.0f;
    int32_t highIndex = 0, lowIndex = 0;
    std::array<int32_t, kBandCount> bandMax{}, bandMin{};
    std::vector<LegalRow> rows;  // oldest first
    int32_t mode = kDay;
    std::vector<PriceAxisLabel> axisLabels;
    bool hoverActive = false;
    std::array<std::array<float, 4>, 32> palette{};

    bool chainStart_ = false;
    KeepId candleSets_[3] = {KeepId::kNone, KeepId::kNone, KeepId::kNone};
    KeepId corporateSet_ = KeepId::kNone;
    KeepId fundsSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

// The rows' moving averages of the closes over 5, 20 and 60 rows up to `at`, 0 while fewer rows exist.
void ComputeLegalAverages(std::vector<LegalRow>& rows, size_t at);
// The funds table and summary of the fund-holdings list as it stands.
LegalFunds BuildLegalFunds();
// A band title: the category's name and, for a bar from a reply, its net bought or sold.
std::string LegalBandTitle(int32_t band, const LegalRow& row);

void RegisterAnalyseLegalUI();
