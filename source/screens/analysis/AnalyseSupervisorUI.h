// The director and supervisor holdings panel of a stock page frame: a pie and a list of the five holding
// categories with the total share count, beside the company's basic data as a scrolling list of titled
// entries whose last three hold links that open related stocks.
//
// Files:
//   AnalyseSupervisorUI.cpp       construction, binding, layout, requests, messages, the two builders and
//   presses AnalyseSupervisorUIPaint.cpp  the pie, the category cells and the entry list
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class HTMLDocument;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One holding category: its caption, share count, share of the total and the outline of its pie sector
// (empty for the first category, which is listed but not drawn).
struct PieSlice {
    std::string name;
    int64_t shares = 0;
    float percent = 0.0f;
    std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<float> fan;
};

// One basic-data entry: its place in the list, its title and its laid-out HTML.
struct ContentItem {
    ContentItem();
    ~ContentItem();
    int32_t top = 0;
    int32_t height = 0;
    int32_t contentHeight = 0;
    std::string title;
    std::unique_ptr<HTMLDocument> document;
};

// The five categories of a holdings record, in display order, with their sectors. The remainder (the total
// less the second to fourth counts) is 0 when those counts exceed the total. Empty for a total of 0 or less.
std::vector<PieSlice> BuildSupervisorSlices(const datacenter::SupervisorData& record);

// The title text id and the value HTML of each of the sixteen basic-data entries, in display order. Texts
// from the record are escaped; the last three are the link entries.
struct SupervisorEntry {
    int32_t titleId = 0;
    std::string html;
};
std::vector<SupervisorEntry> SupervisorEntries(const datacenter::BasicData& record);
// A link column: one link per comma-separated stock number found in the stock table, joined by " , ";
// a number the table does not know adds nothing (its separator stays).
std::string SupervisorLinks(const std::string& column);
// The stock number a pressed text names: its first word when that is a number of the stock table, else empty.
std::string SupervisorPressedStock(const std::string& text);

class AnalyseSupervisorUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kEntryCount = 16;
    static constexpr int32_t kLinkEntries = 3;
    // Presses reach the last plain entry and the three link entries.
    static constexpr int32_t kFirstPressEntry = 12;
    enum ChainStep : int32_t { kStepHoldings = 0, kStepBasic, kStepCount };

    explicit AnalyseSupervisorUI(SelectedStock* stock = nullptr);
    ~AnalyseSupervisorUI() override;

    PANEL_CLASS(AnalyseSupervisorUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    void BuildHoldingPie();
    void BuildContentList();
    void ClearSlices();
    void ClearContentItems();
    // The entry under a window point among those a press reaches, or null.
    ContentItem* HitTestContentItem(int32_t x, int32_t y);

    // ---- Handlers ----
    void OnContentPress(VisualComponent* sender, const VCEventArgs& args);
    // ---- Painters (AnalyseSupervisorUIPaint.cpp) ----
    void PaintPie(VisualComponent* sender, const VCEventArgs& args);
    void PaintDistribItem(VisualComponent* sender, const VCEventArgs& args);
    void PaintContentList(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<std::unique_ptr<PieSlice>>& GetSlices() const { return slices_; }
    const std::vector<std::unique_ptr<ContentItem>>& GetContentItems() const { return contentItems_; }
    bool IsPieNoData() const { return pieNoData_; }
    bool IsContentNoData() const { return contentNoData_; }
    VCListBox* GetDistribList() const { return distribListBox_; }
    VCLabel* GetSharesLabel() const { return sharesLabel_; }
    VCLabel* GetSharesTitleLabel() const { return sharesTitleLabel_; }
    VCLabel* GetNoDataLabel() const { return noDataLabel_; }
    VCLabel* GetContentLabel() const { return contentLabel_; }
    VCHTMLViewer* GetContentViewer() const { return contentViewer_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VisualComponent* GetDataListPanel() const { return dataListPanel_; }
    VisualComponent* GetPiePanel() const { return piePanel_; }

private:
    void KeepSets();
    void OnStepAnswered(int32_t step);
    void Refresh();
    void ResetShown(bool clearEntries);
    // The text of the first laid-out item of the entry's first line; empty for a document with no line.
    static std::string FirstLineText(HTMLDocument& document);

    // ---- Controls (the layout's) ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* leftBasePanel_ = nullptr;
    VisualComponent* rightBasePanel_ = nullptr;
    VisualComponent* piePanel_ = nullptr;
    VisualComponent* colorPanel_ = nullptr;
    VCListBox* distribListBox_ = nullptr;
    VCLabel* sharesTitleLabel_ = nullptr;
    VCLabel* sharesLabel_ = nullptr;
    VisualComponent* dataListPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCLabel* contentLabel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCHTMLViewer* contentViewer_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    bool refreshPending_ = false;
    float refreshDelay_ = 0.0f;
    bool contentNoData_ = false;
    bool pieNoData_ = false;
    std::vector<std::unique_ptr<PieSlice>> slices_;
    std::vector<std::unique_ptr<ContentItem>> contentItems_;

    std::array<KeepId, kStepCount> stepSets_{};
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseSupervisorUI();
