// The institutional investors panel of a stock page frame: the three institutional categories' net buying by
// day, week or month under a K-line with moving averages, three signed bands, a bar summary, a table of the
// nets and the funds that hold the stock.
//
// Files (the chart, the cross-hair, the wheel and the day table are DayKLinePanel's):
//   AnalyseLegalUI.cpp       construction, binding, layout, showing, the request chain, messages, buttons
//   AnalyseLegalUIRows.cpp   the rows of the three periods, the live merge, the tables and the summary texts
//   AnalyseLegalUIPaint.cpp  the scales, the bands and the funds table's cells
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/analysis/DayKLinePanel.h"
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
struct LegalRow : DayChartRow {
    std::string longDateText;  // text 103
    int32_t volume = 0;
    int32_t totalNet = 0;
    int32_t firstNet = 0, secondNet = 0, thirdNet = 0;
};

// A funds table and its summary line, from the fund-holdings records (at most 20 of them).
struct LegalFunds {
    std::vector<std::string> cells;  // five per fund
    std::string summary;
};

class AnalyseLegalUI : public DayKLinePanel {
public:
    static constexpr size_t kListedFunds = 20;
    enum Mode : int32_t { kDay = 0, kWeek = 1, kMonth = 2 };

    explicit AnalyseLegalUI(SelectedStock* stock = nullptr);
    ~AnalyseLegalUI() override;

    PANEL_CLASS(AnalyseLegalUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;

    size_t RowCount() const override { return rows_.size(); }
    const DayChartRow* DayRow(size_t index) const override { return &rows_[index]; }

    // ---- Rows, tables and texts (AnalyseLegalUIRows.cpp) ----
    void RebuildFromData();
    void MergeLiveMatch(const charts::LiveMatch& live, const std::string& today) override;
    std::string BandTitle(int32_t band, size_t row) const override;

    // ---- Scales (AnalyseLegalUIPaint.cpp) ----
    void ComputeRanges() override;

    // ---- Handlers ----
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintBands(VisualComponent* sender, const VCEventArgs& args) override;
    void PaintFundCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the owner and the tests ----
    const std::vector<LegalRow>& GetRows() const { return rows_; }
    int32_t GetMode() const { return mode_; }
    const std::array<VCButton*, 3>& GetDateButtons() const { return dateButtons_; }
    const std::array<VCButton*, 2>& GetFuncButtons() const { return funcButtons_; }
    VCListBox* GetFundsListBox() const { return fundsListBox_; }
    VCHTMLViewer* GetDescriptionViewer() const { return description_; }

protected:
    void ClearRows() override { rows_.clear(); }
    void ClearStockTexts() override;
    bool IsChainReply(int32_t id) const override;
    void KeepChainSets();
    // The chain: the K-line rows of the mode, then (day mode) the corporate rows, then the funds, then the
    // rows.
    void AskFirstStep() override;
    void AskCorporate();
    void AskFunds();
    void LoadRows();
    void ShowFunds(const LegalFunds& funds);
    void PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height);

private:
    friend struct AnalyseLegalUITestPeer;

    // ---- Controls of this panel (the layout's) ----
    std::array<VCButton*, 3> dateButtons_{};
    std::array<VCButton*, 2> funcButtons_{};
    VCListBox* fundsListBox_ = nullptr;
    VCHTMLViewer* description_ = nullptr;

    std::vector<LegalRow> rows_;  // oldest first
    int32_t mode_ = kDay;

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
