// The K-line analysis panel with a side column: the K-line panel's chart, panes and legends, and beside
// them the four large-trade bands, the five-price panel and the day's trade list (the last two share one
// place, switched by two buttons), with a button that opens the stock's K-line detail page.
//
// Files:
//   AnalyseKlineUI.cpp        construction, binding, layout, showing, messages and the model's notices, the
//                             views, the registration
//   AnalyseKlineUIBands.cpp   the large-trade copy, its band scales, titles and painter
#pragma once

#include "screens/analysis/AnalyseKUI.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HTMLDocument;
class VCListBox;

class AnalyseKlineUI : public AnalyseKUI {
public:
    static constexpr int32_t kBandCount = 4;
    using LargeTradeMinute = SelectedStock::LargeTradeMinute;

    explicit AnalyseKlineUI(SelectedStock* stock = nullptr);
    ~AnalyseKlineUI() override;

    PANEL_CLASS(AnalyseKlineUI, GetStock())
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // The side column takes the model's notices first, then the K-line panel.
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // ---- Views and buttons ----
    void OnViewButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDetailButton(VisualComponent* sender, const VCEventArgs& args);
    void OnListTopButton(VisualComponent* sender, const VCEventArgs& args);
    void OnListBottomButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- Five prices and trades ----
    void ReadFivePrice();
    void RebuildDetailList();
    void PaintFivePrice(VisualComponent* sender, const VCEventArgs& args);
    void PaintTickListCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- Large-trade bands (AnalyseKlineUIBands.cpp) ----
    void RefreshLargeTrades();
    void ComputeBandScales();
    void UpdateBandTitles();
    void PaintLargeTradeBands(VisualComponent* sender, const VCEventArgs& args);
    // The four values a minute shows, top to bottom: A, E, B, C. E is the per-minute difference of A in
    // server role 1 (A itself for the first minute), D otherwise.
    static std::array<int64_t, kBandCount> BandValues(const LargeTradeMinute& minute,
                                                      const LargeTradeMinute* previous, int32_t serverRole);
    // The band title's HTML text for a band and its value.
    static std::string BandTitle(int32_t band, int64_t value);

    // ---- State, for the tests ----
    const DepthBook& GetDepth() const { return depth_; }
    const std::string& GetSubscription() const { return fivePriceSubscription_; }
    const std::array<int64_t, kBandCount>& GetBandScales() const { return bandScales_; }
    // The width the minute lines took in the last painting: the bands' width less the scale labels' column.
    int32_t GetBandPlotWidth() const { return bandPlotWidth_; }
    const std::vector<LargeTradeMinute>& GetMinutes() const { return minutes_; }
    bool IsDetailListStale() const { return detailListStale_; }
    HTMLDocument* GetTitleDocument(int32_t band) const {
        return titleDocuments_[static_cast<size_t>(band)].get();
    }

private:
    static int32_t ServerRole();

    VCButton* detailButton_ = nullptr;
    VisualComponent* seperatePanel1_ = nullptr;
    VisualComponent* bandPanel_ = nullptr;
    VCListBox* detailList_ = nullptr;
    TradeListFit fitTradeList_;  // the list's columns and, in a narrow column, its font
    VCHTMLViewer* titleViewer_ = nullptr;
    std::array<VCButton*, 2> viewButtons_{};
    DepthPanelControls depthControls_;

    std::vector<LargeTradeMinute> minutes_;
    // The model's running sums are 64-bit, so their scales are too.
    std::array<int64_t, kBandCount> bandScales_{};
    int32_t bandPlotWidth_ = 0;
    std::array<std::unique_ptr<HTMLDocument>, kBandCount> titleDocuments_;
    std::string fivePriceSubscription_;
    DepthBook depth_;
    bool detailListStale_ = false;
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseKlineUI();
