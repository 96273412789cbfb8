// The small chart tile of a market index: a ViewChartUI fed by the index record instead of a stock quote; the
// reference line is the previous close and the range is rounded to whole percent of it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"
#include "screens/views/ViewChartUI.h"

class SubscribedExponent;

class ViewExpChartUI : public ViewChartUI {
    SCREEN_CLASS_WITH_LAYOUT(ViewExpChartUI, "viewchartui.xml")
public:
    static constexpr int32_t kFuturesNameText = 3007;  // the one name shown whole

    ViewExpChartUI();
    ~ViewExpChartUI() override;

    // The text-table id of the index name (3001 the exchange index, 3004 the over-the-counter index); the
    // symbol is the text two entries further.
    virtual void SetIndex(int32_t textId);
    int32_t GetIndex() const { return nameTextId_; }
    const std::string& GetQuoteSymbol() const { return quoteSymbol_; }
    double GetReferencePrice() const { return referencePrice_; }

    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void BuildSeries() override;
    void UpdateNameText() override;
    void ComputeRange() override {}

    // The first half of the name's bytes, ending on a code point; the futures name stays whole.
    static std::string ShortName(const std::string& name, int32_t textId);
    // The change part of the name line: red with text 1 above zero, green with text 2 below, white at zero.
    static std::string ChangeText(double change, double percent, const char** colour);
    // The range about the reference from the day's high and low: the larger deviation rounded up to whole
    // percent; equal deviations keep [low, high]. False (range left unset) without a usable reference or day.
    static bool WholePercentRange(double high, double low, double reference, float& maxOut, float& minOut);

protected:
    float PaintReference() const override { return static_cast<float>(referencePrice_); }
    // The name line from the name, price, change and the trailing figure.
    void ShowNameLine(int32_t fontSize, double price, double change, double percent, const std::string& tail);

    // Set by the futures tile as well.
    int32_t nameTextId_ = 0;
    std::string quoteSymbol_;
    double referencePrice_ = 0.0;
};
