// The K-line screens' date range: the row of the two date edits at the foot of the chart column, the picker
// they open over the chart's bars, and the days it hands back when it closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TimePickUI.h"

namespace kit {

// The first and last day picked (date keys, yyyymmdd) once `child` closed with `result`: true only when it
// is the slot's picker and it closed with OK.
bool PickedDays(const PopupSlot<TimePickUI>& slot, const UI* child, int32_t result, std::string& start,
                std::string& end);

// The date row of a K-line screen ("FilterPanel", "StartEdit", "EndEdit", "EditLabel" of its layout; never
// deleted here) and the picker its edits open, owned by the screen that holds the row.
class DateRow {
public:
    explicit DateRow(UI* owner) : picker(owner) {}

    // Binds the row's controls; a press on either edit calls the screen's `press`.
    template <class Screen>
    void Bind(Screen* screen, Handler<Screen> press) {
        panel = kit::Bind(screen, "FilterPanel");
        startEdit = kit::Bind<VCEdit>(screen, "StartEdit", press, kHandlerMouseDown);
        endEdit = kit::Bind<VCEdit>(screen, "EndEdit", press, kHandlerMouseDown);
        label = kit::Bind<VCLabel>(screen, "EditLabel");
    }
    // The row's controls among those the screen cannot be shown without.
    void Require(Required& required) const;

    // The row ending at `bottom`: the panel along it, the edits, their label and the window's scroll bar
    // centred on it as high as the start edit.
    void Place(int32_t bottom, VisualComponent& scrollBar);

    // Opens the picker over a chart's bars, modal; false without bars or when the picker did not open.
    template <class Bar>
    bool OpenOver(const std::vector<Bar>& bars) {
        if (bars.empty())
            return false;
        TimePickUI* shown = picker.Get();
        if (!shown)
            return false;
        shown->SetDates(bars);
        shown->ShowModal(true);
        return true;
    }
    // The days picked once `child` closed with `result` (PickedDays).
    bool Picked(const UI* child, int32_t result, std::string& start, std::string& end) const {
        return PickedDays(picker, child, result, start, end);
    }
    // The range the window shows, in the edits.
    void ShowDays(const std::string& start, const std::string& end);

    VisualComponent* panel = nullptr;
    VCEdit* startEdit = nullptr;
    VCEdit* endEdit = nullptr;
    VCLabel* label = nullptr;
    PopupSlot<TimePickUI> picker;
};

}  // namespace kit
