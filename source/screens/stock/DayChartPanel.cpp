// The day chart panels' window, cursor, wheel and shared message cases.
#include "screens/stock/DayChartPanel.h"

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "ui/UIMessage.h"
#include "ui/charts/BarChartStack.h"

namespace kit {

// Keeps the shared window of a day chart: the scroll bar's position and visibleCount_ choose the
// days, and barWidth_ places their slots. A day reset only sets chainStart_, and a later Update
// asks the chain's first step once the controls are complete. Wheel and pointer input reach ZoomBy
// and FollowPointer, which leave the ranges and the search for the day to the derived panel.
DayChartPanel::DayChartPanel(SelectedStock* stock, int32_t shownDays, int32_t replyMessage, float centreNudge)
    : SelectedStockPanel(stock),
      visibleCount_(shownDays),
      replyMessage_(replyMessage),
      centreNudge_(centreNudge) {}

void DayChartPanel::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // If the old panes stayed, the first of them would remain front() and go on giving the window
    // its width.
    panes_.clear();
}

int32_t DayChartPanel::FirstVisibleDay() const {
    return scrollBar_ ? scrollBar_->position : 0;
}

// Slot 3 of bars 10 wide has its centre at 35, before the nudge.
float DayChartPanel::SlotCentre(int32_t slot) const {
    return (static_cast<float>(slot) + 0.5f) * barWidth_ + centreNudge_;
}

// Touching an edge counts: with bars 10 wide, no nudge and a chart 30 wide, slot 3 starts at 30
// and still shows, while slot 4 does not.
bool DayChartPanel::IsSlotVisible(int32_t slot, float width) const {
    const float x = SlotCentre(slot);
    return !(x + barWidth_ / 2.0f < 0.0f || x - barWidth_ / 2.0f > width);
}

int64_t DayChartPanel::DayIndexOf(int32_t slot) const {
    return DayInWindow(slot, FirstVisibleDay(), visibleCount_, DayCount());
}

void DayChartPanel::Update(float dt) {
    CustomUI::Update(dt);
    if (ControlsComplete())
        StartAskedChain();
}

void DayChartPanel::StartAskedChain() {
    if (!chainStart_)
        return;
    // Cleared before the call, so a restart asked for during AskFirstStep is kept for the next
    // update.
    chainStart_ = false;
    AskFirstStep();
}

bool DayChartPanel::IsChainReply(int32_t id) const {
    return id == GameCenter::kMsgCandleChart || id == replyMessage_;
}

void DayChartPanel::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    bool taken = false;
    switch (message.id) {
        case kMsgDayReset:
            // The reset emptied the day's lists: the chain starts again.
            chainStart_ = true;
            OnDayReset();
            break;
        case kMsgWheel:
            taken = OnWheel(message);
            break;
        default:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            taken = IsChainReply(message.id);
            break;
    }
    PassOnMessage(*this, message, handled, taken);
}

bool DayChartPanel::OnWheel(const UIMessage& message) {
    return ZoomUnderWheel(
        *this, message, panes_, DayCount() > 0, [this](float days) { ZoomBy(days); },
        [this](int32_t x, int32_t y) { FollowPointer(x, y); });
}

void DayChartPanel::ZoomBy(float delta) {
    // The front pane can be null, since BindDayPane stores its result even when the layout lacks
    // the pane.
    if (DayCount() == 0 || !ControlsComplete() || panes_.empty() || !panes_.front())
        return;
    charts::ZoomBarWindow(static_cast<int32_t>(DayCount()), delta, panes_.front()->width, *scrollBar_,
                          visibleCount_, barWidth_);
    OnWindowZoomed();
    // Comes last because the ranges cover the visible days, which the zoom has just changed.
    ComputeRanges();
}

void DayChartPanel::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    FollowPointer(args.x, args.y);
}

void DayChartPanel::FollowPointer(int32_t x, int32_t y) {
    if (cursor_.Follow(x, y))
        LocateCursorBar();
}

void DayChartPanel::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (TakeCursorOff())
        return;
    // Stores only the point, which LocateCursorBar then needs to find the day.
    cursor_.PlaceAt(args.x, args.y);
    LocateCursorBar();
}

}  // namespace kit
