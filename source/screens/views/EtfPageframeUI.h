// The ETF page: a page frame with four pages chosen by its function buttons: the hot ETFs as a grid of cells
// with the selected one's holdings (industry pie and constituent table) or composition changes; a strategy's
// stocks with the ETFs that hold the selected one; a second strategy's ETFs with the selected one's
// constituents in the stock list; and the captain's-choice ETFs as the first page.
//
// Files:
//   EtfPageframeUI.cpp          bindings, the pages, the cell grid, requests and countdowns, messages, the
//                               composition changes and the fund list, placement, showing and hiding
//   EtfPageframeUIHoldings.cpp  the holdings panel: folding the holdings, sorting, painting and clicks
//   EtfHoldings.h               the models and geometry both read (no controls)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/stock/EtfHoldings.h"

class VCButton;
class VCLabel;
class VCListBox;
class VCScrollBar;

class EtfPageframeUI : public ViewPageframeUI {
    SCREEN_CLASS(EtfPageframeUI)
public:
    static constexpr int32_t kPageCount = 4;
    enum Page : int32_t { kHotPage = 0, kFundHoldingPage = 1, kStrategyPage = 2, kCaptainPage = 3 };
    enum Element : int32_t { kHoldingsElement = 0, kChangesElement = 1 };
    // A selection asks (or rebuilds from what is loaded) this long after it, in the next frame's update.
    static constexpr float kSoon = 0.01f;
    // Text ids: a stock only in the earlier composition, only in the later one.
    static constexpr int32_t kTextRemoved = 8226;
    static constexpr int32_t kTextAdded = 8227;

    EtfPageframeUI();
    ~EtfPageframeUI() override;

    // ---- Screen ----
    // Fails, closing again, when the layout lacks a control the page uses.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // No watch-group pages: the function buttons choose the pages.
    void LoadGroups() override {}
    void ReloadPages() override {}
    void ShowManual() override;
    // A new current stock: on the fund-holding page the ETFs holding it are asked for shortly after.
    void SelectStock(const std::string& stockNo, const std::string& extra) override;

    // ---- Handlers of the layout's controls (coordinates relative to the sender) ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnElementButton(VisualComponent* sender, const VCEventArgs& args);
    void OnEtfCellDown(VisualComponent* sender, const VCEventArgs& args);
    void OnEtfCellUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintEtfCells(VisualComponent* sender, const VCEventArgs& args);
    void OnChangeListDown(VisualComponent* sender, const VCEventArgs& args);
    void DrawChangeCell(VisualComponent* sender, const VCEventArgs& args);
    void DrawFundCell(VisualComponent* sender, const VCEventArgs& args);
    // The holdings panel (EtfPageframeUIHoldings.cpp).
    void PaintHoldingsPanel(VisualComponent* sender, const VCEventArgs& args);
    void OnHoldingsPanelDown(VisualComponent* sender, const VCEventArgs& args);
    void DrawIndustryHeaderCell(VisualComponent* sender, const VCEventArgs& args);
    void DrawConstituentHeaderCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- The pages' lists ----
    // Builds the current page from the data centre's list of that page (the cells, or the stock list).
    void BuildPageList();
    // The holdings of the current ETF from the data centre: the pie and tables (pages 0, 3) or the stock list
    // (page 2). Nothing while the list is another ETF's.
    void RebuildHoldings();
    void SortConstituents() { etf::SortConstituents(rows_, sortColumn_, sortDirection_); }
    void RebuildChangeList();
    void RebuildFundList();

    // ---- Geometry shared by the painters, the hit tests and the scroll ranges ----
    etf::HoldingsLayout GetHoldingsLayout() const;
    int32_t GetHoldingsRange() const;
    int32_t GetGridRange() const;

    // ---- State ----
    int32_t GetPage() const { return page_; }
    int32_t GetElement() const { return element_; }
    const std::string& GetCurrentCode() const { return currentCode_; }
    const std::vector<etf::EtfCell>& GetCells() const { return cells_; }
    const std::vector<etf::IndustrySlice>& GetSlices() const { return slices_; }
    const std::vector<etf::ConstituentRow>& GetRows() const { return rows_; }
    const std::vector<etf::Colour>& GetSlicePalette() const { return palette_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortDirection() const { return sortDirection_; }
    float GetHoldingsCountdown() const { return holdingsCountdown_; }
    float GetEquityCountdown() const { return equityCountdown_; }
    float GetFundCountdown() const { return fundCountdown_; }
    VCButton* GetFuncButton(int32_t index) const;
    VCButton* GetElementButton(int32_t index) const;
    VisualComponent* GetCellPanel() const { return brokerListPanel_; }
    VisualComponent* GetCreditPanel() const { return creditListPanel_; }
    VisualComponent* GetHoldingsPanel() const { return etfPanel_; }
    VCScrollBar* GetGridScrollBar() const { return scrollBar3_; }
    VCScrollBar* GetHoldingsScrollBar() const { return scrollBar0_; }
    VCLabel* GetTopLabel() const { return topLabel_; }
    VCLabel* GetTitleLabel() const { return titleLabel_; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }
    VCLabel* GetNoChangeLabel() const { return noChangeLabel_; }
    VCLabel* GetNoIndustryLabel() const { return noIndustryLabel_; }
    VCListBox* GetChangeListBox() const { return changeListBox_; }
    VCListBox* GetFundsListBox() const { return fundsListBox_; }
    VCListBox* GetCompanyHeader() const { return etfCompanyListBox_; }
    VCButton* GetCellTemplate() const { return hLineButton_; }

private:
    void OpenHotEtfPage();
    void OpenFundHoldingPage();
    void OpenStrategyEtfPage();
    void OpenCaptainEtfPage();
    // Pages 0 and 3 show the cells of the ETFs whose flag is set.
    void OpenEtfCellPage();
    void BuildEtfCells(bool captain);
    void BuildStrategyCells();
    // The first cell becomes the current ETF.
    void SelectFirstCell();
    // The ETF of the cell becomes current and its holdings (and, with `equity`, its compositions) are asked
    // for shortly after.
    void ChooseCell(size_t index);
    // The stock list panel shown in the control's rectangle, its remembered stock forgotten.
    void ShowStockPanelIn(VisualComponent* area);
    // TitleLabel put right above the control, as wide.
    void PlaceTitleAbove(VisualComponent* area);
    // A page whose rows are a new set of stocks: the quote feed starts again for them.
    void ResetQuoteFeedFor(const std::vector<std::string>& stockNos);
    // Asks for one list through a kept set of its own, replacing the family's earlier set: a reply to the
    // earlier one (another ETF's) is not awaited any more. A 401 renews the token and asks again.
    void AskOnce(KeepId& slot, const char* what, int32_t message,
                 std::function<bool(GameCenter&, const std::string&)> send, void (EtfPageframeUI::*changed)());
    // The current page's list built from what the data centre holds, or asked for when it holds none.
    void LoadPageList();
    // The list asked for on the current page (its kept set).
    void AskPageList();
    // Whether the data centre's list was read for the current ETF.
    bool ListIsOfCurrent(const GuardedListBase& list) const;
    VisualComponent* CellPanelOfPage() const;
    // A list cell's text, middled in its rectangle and centred (kAlignCenter) or left after the list's
    // padding (kAlignLeft); the canvas font is put back after.
    static void DrawCellText(VCListBox& list, const int32_t rect[4], const std::string& text,
                             int32_t alignment);

    // ---- Bound controls (the layout's; every one is required) ----
    VCLabel* topLabel_ = nullptr;
    VisualComponent* brokerListPanel_ = nullptr;
    VisualComponent* creditListPanel_ = nullptr;
    VCButton* hLineButton_ = nullptr;
    std::array<VCButton*, kPageCount> funcButtons_{};
    VCScrollBar* scrollBar3_ = nullptr;
    VCLabel* sellBuyLabel_ = nullptr;
    VisualComponent* stockListPanel1_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VisualComponent* etfPanel_ = nullptr;
    VisualComponent* circleBasePanel_ = nullptr;
    VisualComponent* circlePanel_ = nullptr;
    VCListBox* etfIndustryListBox_ = nullptr;
    VCListBox* etfCompanyListBox_ = nullptr;
    VCListBox* changeListBox_ = nullptr;
    VCListBox* fundsListBox_ = nullptr;
    VCLabel* etfLabel_ = nullptr;
    VCLabel* noIndustryLabel_ = nullptr;
    VCLabel* noCompanyLabel_ = nullptr;
    VCLabel* noChangeLabel_ = nullptr;
    VCButton* arrawButton_ = nullptr;
    std::array<VCButton*, 2> elementButtons_{};
    VCScrollBar* scrollBar0_ = nullptr;

    // ---- Pages and cells ----
    std::vector<etf::EtfCell> cells_;
    int32_t pressedCell_ = -1;  // the cell under the last press, by index; -1 none
    int32_t page_ = kHotPage;
    int32_t element_ = kHoldingsElement;
    std::string currentCode_;  // the current ETF or stock: what the holdings, compositions and funds are asked for
    float holdingsCountdown_ = 0.0f;
    float equityCountdown_ = 0.0f;
    float fundCountdown_ = 0.0f;

    // ---- The holdings ----
    std::vector<etf::IndustrySlice> slices_;
    std::vector<etf::ConstituentRow> rows_;
    int32_t sortColumn_ = etf::kSortWeight;
    int32_t sortDirection_ = etf::kDescending;
    std::vector<etf::Colour> palette_;

    // ---- Requests: one kept set per family; a hidden frame keeps none ----
    KeptSets keeps_{&keeps_};
    KeepId pageListSet_ = KeepId::kNone;
    KeepId holdingsSet_ = KeepId::kNone;
    KeepId equitySet_ = KeepId::kNone;
    KeepId fundSet_ = KeepId::kNone;

    PopupSlot<CustomUI> manual_;
};
