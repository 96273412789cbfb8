// The K-line screens' date range picker and date row.
#include "screens/stock/DateRangePick.h"

namespace kit {

bool PickedDays(const PopupSlot<TimePickUI>& slot, const UI* child, int32_t result, std::string& start,
                std::string& end) {
    const TimePickUI* picker = slot.Peek();
    if (result != kResultOk || !picker || child != picker)
        return false;
    start = picker->GetStartDate();
    end = picker->GetEndDate();
    return true;
}

void PlaceDateRow(VisualComponent& filterPanel, int32_t bottom, VisualComponent& startEdit,
                  VisualComponent& endEdit, VisualComponent& editLabel, VisualComponent& scrollBar) {
    filterPanel.top = bottom - filterPanel.height;
    const int32_t editTop = filterPanel.top + (filterPanel.height - startEdit.height) / 2;
    for (VisualComponent* control : {&scrollBar, &editLabel, &endEdit, &startEdit})
        control->top = editTop;
}

}  // namespace kit
