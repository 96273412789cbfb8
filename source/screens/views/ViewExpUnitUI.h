// The quote unit tile of a market index: the stock tile's layout, periods and chart, fed by the index's own
// minute and K-line texts and the live index feed, with the turnover in place of the volume.
//
// Files: ViewExpUnitUI.cpp (setup, update, messages, showing, the quote line, legends, axis and turnover panel),
// ViewExpUnitUISeries.cpp (series builders and the live merge).
#pragma once

#include <string>

#include "foundation/RefCountable.h"
#include "screens/views/ViewUnitUI.h"

class SubscribedExponent;

class ViewExpUnitUI : public ViewUnitUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewExpUnitUI, "viewunitui.xml")
public:
    static constexpr int32_t kCodeListed = 1;
    static constexpr int32_t kCodeOverTheCounter = 101;
    static constexpr int32_t kTurnoverDivisor = 100000000;  // the minute rows and the feed give units of 1

    ViewExpUnitUI();
    ~ViewExpUnitUI() override;

    // Called by the creator before the open, in place of SetStock: names the tile's symbols and starts over.
    void SetIndex(int32_t code);

    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void LoadIntradaySeries() override;
    void LoadBarsMonthAxis() override;
    void LoadBarsQuarterAxis() override;
    void LoadBarsYearAxis() override;
    void MergeLiveQuote() override;
    void UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous) override;
    void UpdateLabels() override;
    void LayoutPanels() override;
    void PaintVolumePanel(VisualComponent* sender, const VCEventArgs& args) override;

    // The quote line from the live feed's record (the futures tile reads its own feed).
    virtual void UpdateRealTimeText();
    // Folds the live index into the minute bar whose span holds the time, or appends that bar: `today` is
    // yyyy/mm/dd, `turnover` the day's turnover so far in units of 100,000,000.
    void MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute, int32_t second,
                         int32_t volume, float price, double turnover);

    int32_t GetNameTextId() const { return nameTextId_; }
    const std::string& GetChartSymbol() const { return chartSymbol_; }
    const std::string& GetFeedSymbol() const { return feedSymbol_; }
    int32_t GetHighIndex() const { return highIndex_; }
    int32_t GetLowIndex() const { return lowIndex_; }

protected:
    // The chart and feed symbols and the name of a known code (the futures tile knows its own code).
    virtual void NameSymbols(int32_t code);
    // Subscribes the live feed's topic (the index feed here, the futures feed in the futures tile).
    virtual bool SubscribeFeed(std::string& id);
    // The frame's step of the feed: a subscription the feed has not taken yet is asked again each frame; once
    // it is held the shown period is kept asked for. A pending legend is then shown.
    void FollowFeed();
    // The registry's stored text of the shown period for chartSymbol_; false when there is no record.
    bool StoredText(std::string& text) const;
    static RefPtr<SubscribedExponent> FindIndexRecord(const std::string& topic);
    static bool SubscribeIndexTopic(const std::string& topic, std::string& id);
    // Days, weeks or months: the registry's text with each bar's turnover (the futures read their own lists).
    virtual void LoadDayBars();
    // The minute series of `text` with its running turnover when `withTurnover`; shared with the futures tile.
    void BuildIntradaySeries(const std::string& text, bool withTurnover);
    // The index's periods: the minute history and market K-lines of its chart symbol, and the rebuild of what the
    // registry holds.
    const std::string& RequestSymbol() const override { return chartSymbol_; }
    const KLineRequests& DayRequests() const override;
    HeldBars TakeHeldBars(int32_t index) override;
    bool IsRegistryMessageForChart(const UIMessage& message) const;
    // The quote line's text for a coloured price and a trailing figure.
    void ShowQuoteLine(const char* colour, float price, const std::string& figure);
    // The average lines of the price legend, as every unit of an index shows them.
    void ShowPriceLegend(const IndicatorBar& bar, const IndicatorBar* previous);

    // The futures tile names its own symbols and reads its own feed with them.
    int32_t nameTextId_ = 0;
    std::string chartSymbol_;
    std::string feedSymbol_;

private:
    int32_t highIndex_ = 0;
    int32_t lowIndex_ = 0;
};
