// The quote unit tile of the index futures: the index tile's layout and name line, fed by the futures feed,
// the futures minute history and the data centre's futures K-line lists, on a day that starts at 08:45, with
// the volume as the stock tile shows it.
#pragma once

#include <string>

#include "foundation/RefCountable.h"
#include "screens/views/ViewExpUnitUI.h"

class SubscribedFuture;

class ViewTxfUnitUI : public ViewExpUnitUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewTxfUnitUI, "viewunitui.xml")
public:
    static constexpr int32_t kCodeFutures = 9999;

    ViewTxfUnitUI();
    ~ViewTxfUnitUI() override;

    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void LoadIntradaySeries() override;
    void MergeLiveQuote() override;
    void UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous) override;
    void UpdateLabels() override;
    void PaintVolumePanel(VisualComponent* sender, const VCEventArgs& args) override;

    void UpdateRealTimeText() override;
    // Folds the live match into the minute bar whose span, counted from 08:45, holds the time: `today` is
    // yyyy/mm/dd, `volume` the day's contracts so far.
    void MergeLiveMinute(int32_t minutes, const std::string& today, int32_t hour, int32_t minute, int32_t second,
                         int32_t volume, float price);

protected:
    void NameSymbols(int32_t code) override;
    bool SubscribeFeed(std::string& id) override;
    // Periods 5 to 7 from the data centre's futures list of the period.
    void LoadDayBars() override;
    // The futures' periods: the futures minute history and the data centre's futures K-line lists, which the
    // tile rebuilds from once its own reply has filled them.
    bool SendPeriodRequest(int32_t index, GameCenter& center, const std::string& tag) override;
    int32_t PeriodReplyMessage(int32_t index) const override;
    HeldBars TakeHeldBars(int32_t index) override;
    void OnPeriodAnswered(int32_t index) override;
};
