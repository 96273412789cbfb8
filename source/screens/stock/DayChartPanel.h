// A stock page panel that charts one window of days over its panes above a scroll bar: the window's bar
// width and days, the day cursor that the double click places and the pointer moves, the wheel's zoom and
// the message cases such panels share. Each panel keeps its days, its request chain, its ranges, the way it
// finds the day under the pointer and its drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/DayCursor.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/ScreenKit.h"

class VCScrollBar;
class VisualComponent;
struct UIMessage;
struct VCEventArgs;

namespace kit {

class DayChartPanel : public SelectedStockPanel {
public:
    // Forgets the panes of the layout before: the panel binds them again with BindDayPane.
    void OnCreate(UIBindings* bindings) override;
    // The chain from its first step when a restart asked for it.
    void Update(float dt) override;
    // While shown: the day's reset starts the chain again, the chain's replies are taken and the wheel over
    // a pane zooms; hidden, the panel leaves every message to the others.
    void OnMessage(const UIMessage& message, bool* handled) override;

    // A shown cursor follows the pointer to (x, y) on a chart; a hidden one stays hidden.
    void FollowPointer(int32_t x, int32_t y);
    // The wheel over a chart: `delta` days fewer (more when negative).
    void ZoomBy(float delta);

    // ---- Handlers of every pane ----
    void OnChartPointerMove(VisualComponent* sender, const VCEventArgs& args);
    // Places the cursor on the day under the pointer, unless the panel takes a shown one off.
    void OnChartDoubleClick(VisualComponent* sender, const VCEventArgs& args);

    // ---- The window ----
    // The first visible day (the scroll bar's position).
    int32_t FirstVisibleDay() const;
    int32_t GetVisibleCount() const { return visibleCount_; }
    float GetBarWidth() const { return barWidth_; }

protected:
    // `shownDays` slots until the panel sets its window; `replyMessage` is the reply of the chain's step
    // after the candles (IsChainReply's); `centreNudge` moves every slot's centre right by that much.
    DayChartPanel(SelectedStock* stock, int32_t shownDays, int32_t replyMessage, float centreNudge = 0.0f);

    // A chart pane of the layout with the cursor's handlers and `painter`; the first one bound gives the
    // window its width. Null when the layout lacks it.
    template <class Panel>
    VisualComponent* BindDayPane(Panel* panel, const char* name, Handler<Panel> painter) {
        VisualComponent* pane = BindChartPane<Panel>(panel, name, &Panel::OnChartPointerMove,
                                                     &Panel::OnChartDoubleClick, painter);
        panes_.push_back(pane);
        return pane;
    }

    // Slot i's centre from a chart's left, and whether it touches a chart `width` wide.
    float SlotCentre(int32_t slot) const;
    bool IsSlotVisible(int32_t slot, float width) const;
    // The index of the day in slot `slot`, or -1 outside the window or past the days.
    int64_t DayIndexOf(int32_t slot) const;
    // Hands `visit(slot, index)` each slot of the window, left to right, that holds a day and touches a chart
    // `width` wide, with its day's index.
    template <class Visit>
    void ForEachVisibleDay(float width, Visit&& visit) const {
        for (int32_t slot = 0; slot < visibleCount_; ++slot) {
            const int64_t index = DayIndexOf(slot);
            if (index < 0)
                break;
            if (IsSlotVisible(slot, width))
                visit(slot, static_cast<size_t>(index));
        }
    }
    // Asks the chain's first step when a restart set chainStart_.
    void StartAskedChain();
    bool OnWheel(const UIMessage& message);

    // ---- What each panel does its own way ----
    virtual size_t DayCount() const = 0;
    // The chain's first step.
    virtual void AskFirstStep() = 0;
    // A reply message of the chain, taken while the panel shows: the candles' and the panel's reply message.
    virtual bool IsChainReply(int32_t id) const;
    // The axis ranges of the visible days.
    virtual void ComputeRanges() = 0;
    // The day under the cursor's point, then its marks.
    virtual void LocateCursorBar() = 0;
    // A double click: true when it takes a shown cursor off (or does the panel's other work) and places none.
    virtual bool TakeCursorOff() = 0;
    // After the wheel changed the window, before the ranges follow it.
    virtual void OnWindowZoomed() {}
    // After the day's reset asked for the chain again.
    virtual void OnDayReset() {}

    VCScrollBar* scrollBar_ = nullptr;  // the window's (the layout's)
    // The panes BindDayPane bound, which the wheel zooms over; the first gives the window its width.
    std::vector<const VisualComponent*> panes_;
    DayCursor cursor_;
    int32_t visibleCount_ = 0;
    float barWidth_ = 0.0f;
    // Set by a restart and taken by the next update, so that a show and a change of stock in one frame ask
    // once.
    bool chainStart_ = false;

private:
    int32_t replyMessage_ = 0;
    float centreNudge_ = 0.0f;
};

}  // namespace kit
