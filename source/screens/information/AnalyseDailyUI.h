// The daily analysis panel of a stock page frame: the daily research articles found for the selected stock,
// 20 a page with further pages appended, each row its picture, its title a word a line and its time; the
// opened article shows as a web page beside the list, framed in the list by the selection marker.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/information/InformationItemList.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;
class VCPicture;

// The lines of a row's text: the title's words, each followed by "<br>", then the research time.
std::vector<std::string> DailyAnalysisLines(const std::string& title, const std::string& time);

class AnalyseDailyUI : public InformationWebUI, public SelectedStock::Client {
public:
    static constexpr int32_t kPageSize = 20;

    explicit AnalyseDailyUI(SelectedStock* stock = nullptr);
    ~AnalyseDailyUI() override;

    PANEL_CLASS(AnalyseDailyUI, stock_)
    bool IsFloating() const override { return false; }
    bool Open(bool activate) override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;
    // A panel is placed by its frame, not by the main frame's page area.
    void FitToMainFrame() override {}
    void ClearItems() override;
    void LoadItems() override;
    void PaintItems(VisualComponent* sender, const VCEventArgs& args) override;

    // ---- State, for the tests ----
    int32_t GetPage() const { return page_; }
    VCHTMLViewer* GetContentViewer() const { return contentViewer_; }

private:
    std::string StockNo() const;
    // Page 1 of the stock: the list starts empty, the next frame asks.
    void StartOver();

    VCPicture* imagePanel_ = nullptr;
    VCHTMLViewer* contentViewer_ = nullptr;
    std::array<VisualComponent*, 3> pickPanels_{};

    SelectedStock* stock_ = nullptr;  // not owned
    SelectedStock::Subscription stockSubscription_;
    int32_t page_ = 1;
    KeepId pageSet_ = KeepId::kNone;  // the stock's research pages
};

void RegisterAnalyseDailyUI();
