// The K-line screens' date row and the days its picker hands back.
#include "screens/stock/DateRangePick.h"

namespace kit {

// Hands over the picked days only when the slot's own picker closed with OK, leaving `start` and
// `end` untouched otherwise, and lays out and fills the date row, whose controls must be bound
// first.
bool PickedDays(const PopupSlot<TimePickUI>& slot, const UI* child, int32_t result, std::string& start,
                std::string& end) {
    const TimePickUI* shown = slot.Peek();
    if (result != kResultOk || !shown || child != shown)
        return false;
    start = shown->GetStartDate();
    end = shown->GetEndDate();
    return true;
}

void DateRow::Require(Required& required) const {
    required.insert(
        required.end(),
        {{"FilterPanel", panel}, {"StartEdit", startEdit}, {"EndEdit", endEdit}, {"EditLabel", label}});
}

void DateRow::Place(int32_t bottom, VisualComponent& scrollBar) {
    panel->top = bottom - panel->height;
    // Needs the panel's new top from the line above: with bottom 600, a panel 40 high and an edit
    // 24 high, the panel starts at 560 and the edits at 568.
    const int32_t editTop = panel->top + (panel->height - startEdit->height) / 2;
    for (VisualComponent* control :
         {&scrollBar, static_cast<VisualComponent*>(label), static_cast<VisualComponent*>(endEdit),
          static_cast<VisualComponent*>(startEdit)})
        control->top = editTop;
}

void DateRow::ShowDays(const std::string& start, const std::string& end) {
    startEdit->SetText(start);
    endEdit->SetText(end);
}

}  // namespace kit
