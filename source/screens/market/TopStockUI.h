// The top-stock popup of the market overview: the overview's stocks with their live change, the largest rise
// first in the long list and the largest fall first in the short one (the long list upside down).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/LumeriStockRegistry.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class LumeriStock;
class VCLabel;
class VCScrollBar;
template <class T>
class RefPtr;

// One stock of the popup, as the rows of both lists draw it.
struct TopStockRow {
    int32_t top = 0;     // from the top of the long list: index x height
    int32_t height = 0;  // the "NameLabel" template's
    std::string name;
    std::string code;
    std::string subscriptionId;  // empty: subscribe again
    QuoteWatch quoteWatch;       // the stock's quotes, taken on the popup's next update
    float waitSeconds = 0.0f;    // spent with an id but no quote
    bool hasQuote = false;
    // The record carried no usable reference: the change is unknown, shown as "- -" and ordered last.
    bool noReference = false;
    float barLength = 0.0f;
    float changePercent = 0.0f;  // the sort key; always finite
    float change = 0.0f;
    uint32_t colour = 0xffffff;  // 0x00BBGGRR
    std::string changeText;
    std::string percentText;
};

class TopStockUI : public CustomUI {
    SCREEN_CLASS(TopStockUI)
    // A dialog centred over the whole window, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }

public:
    static constexpr int32_t kResultCancel = 2;
    // Seconds a subscribed row waits for its first quote before it subscribes again.
    static constexpr float kQuoteWaitSeconds = 10.0f;
    // The change in percent that fills the width of the "NumLabel" template.
    static constexpr float kFullBarPercent = 10.0f;

    // How the rows subscribe and find their live records, and how a feed error resets the feed: the stock
    // feed and its registry unless a test replaces them (null restores the feed's). The subscriber is the
    // shared stock feed slot (screens/stock/FeedSlots.h), so a fake stands in for every screen that
    // subscribes.
    using StockSubscriber = bool (*)(const std::string& code, std::string& id);
    using StockFinder = RefPtr<LumeriStock> (*)(const std::string& code);
    using FeedReset = void (*)();
    static void SetStockFeed(StockSubscriber subscriber, StockFinder finder, FeedReset reset);

    TopStockUI();
    ~TopStockUI() override;

    // Opens only with the controls the rows use unchecked.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Replaces the rows by the codes found in the stock table, in their order.
    void SetStocks(const std::vector<std::string>& codes);
    // Reads the row's live record, when it has a quote.
    void RefreshRowQuote(TopStockRow& row);
    // Sorts the rows (largest change first, unknown changes last) and sets their places, bars and the scroll
    // ranges.
    void LayoutRows();
    void ClearRows();

    // ---- Handlers ----
    void OnPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<TopStockRow>& GetRows() const { return rows_; }
    bool IsResortPending() const { return resortPending_; }
    VisualComponent* GetLongPanel() const { return longPanel_; }
    VisualComponent* GetShortPanel() const { return shortPanel_; }
    VCLabel* GetNameLabel() const { return nameLabel_; }
    VCLabel* GetNumLabel() const { return numLabel_; }
    VCScrollBar* GetScrollBar(int32_t i) const { return scrollBars_[i == 1 ? 1 : 0]; }
    // The row's top inside the panel as the panel draws it.
    int32_t RowY(const VisualComponent* panel, const TopStockRow& row) const;

private:
    void PaintRow(VisualComponent* panel, const TopStockRow& row, int32_t y, int32_t half);

    std::vector<TopStockRow> rows_;
    bool resortPending_ = false;
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* longPanel_ = nullptr;
    VisualComponent* shortPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* rateLabel_ = nullptr;
    VCLabel* numLabel_ = nullptr;
    VCScrollBar* scrollBars_[2] = {nullptr, nullptr};
};
