// The K-line screens' date range: the picker opened over the chart's bars, the days it hands back when it
// closes, and the row of the two date edits at the foot of the chart column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/TimePickUI.h"

namespace kit {

// Opens the picker over a chart's bars, modal; false without bars or when the picker did not open.
template <class Bar>
bool OpenDatePicker(PopupSlot<TimePickUI>& slot, const std::vector<Bar>& bars) {
    if (bars.empty())
        return false;
    TimePickUI* picker = slot.Get();
    if (!picker)
        return false;
    picker->SetDates(bars);
    picker->ShowModal(true);
    return true;
}

// The first and last day picked (date keys, yyyymmdd) once `child` closed with `result`: true only when it
// is the slot's picker and it closed with OK.
bool PickedDays(const PopupSlot<TimePickUI>& slot, const UI* child, int32_t result, std::string& start,
                std::string& end);

// The date row ending at `bottom`: the filter panel along it, the edits, their label and the window's scroll
// bar centred on it as high as the start edit.
void PlaceDateRow(VisualComponent& filterPanel, int32_t bottom, VisualComponent& startEdit,
                  VisualComponent& endEdit, VisualComponent& editLabel, VisualComponent& scrollBar);

}  // namespace kit
