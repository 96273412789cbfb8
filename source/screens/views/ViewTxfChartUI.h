// The small chart tile of the index futures: quote and one-minute bars from the futures feed, on an axis from
// 08:45 to 13:45.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"
#include "screens/views/ViewExpChartUI.h"

class SubscribedFuture;

class ViewTxfChartUI : public ViewExpChartUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewTxfChartUI, "viewchartui.xml")
public:
    static constexpr int32_t kDaySeconds = 18000;  // 08:45 to 13:45

    ViewTxfChartUI();
    ~ViewTxfChartUI() override;

    // The futures name (3007): the quote symbol is the text two entries further, the bar symbol five.
    void SetIndex(int32_t textId) override;
    const std::string& GetBarSymbol() const { return barSymbol_; }
    const std::string& GetBarSubscriptionId() const { return barSubscriptionId_; }

    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void BuildSeries() override;
    void UpdateNameText() override;
    void ComputeRange() override {}

    // Name line, range and reference from the futures quote.
    void UpdateQuote();

protected:
    float PaintSpanSeconds() const override { return static_cast<float>(kDaySeconds); }
    std::vector<HourMark> HourMarks(float left, float width) const override;
    // Steps shared by UpdateQuote and UpdateNameText; false without a quote. Sets the day's figures.
    bool ShowQuoteLine(double& reference, double& high, double& low);

private:
    std::string barSubscriptionId_;
    std::string barSymbol_;
};
