// The K-line detail page: fields, controls, the stock, periods, rows, panes, input handlers, the date range.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>

#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "screens/lists/StockInfo.h"
#include "ui/ScrollController.h"

namespace {
ViewDetailUI::Subscriber& SubscriberSlot() {
    static ViewDetailUI::Subscriber subscriber = nullptr;
    return subscriber;
}
}  // namespace

const std::array<const char*, ViewDetailUI::kCheckBoxCount> ViewDetailUI::kCheckBoxNames{
    "LongCheckBox",     "ShortCheckBox",    "EmaCheckBox",      "Boll1CheckBox",     "Boll2CheckBox",
    "KeltnerCheckBox",  "SarCheckBox",      "MainforceCheckBox", "ForeignCheckBox",  "CreditCheckBox",
    "FinancingCheckBox", "LongEmaCheckBox", "ShortEmaCheckBox", "CalendarCheckBox", "VolumeCheckBox",
};

void ViewDetailUI::SetSubscriber(Subscriber subscriber) {
    SubscriberSlot() = subscriber;
}

ViewDetailUI::ViewDetailUI() {
    for (ColorValue& colour : seriesColours)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

ViewDetailUI::~ViewDetailUI() = default;

// FIXME: binding, the stock, the periods, the rows, the panes, the handlers and the date range.
void ViewDetailUI::OnCreate(UIBindings* bindings) { CustomUI::OnCreate(bindings); }
void ViewDetailUI::OnClose() {
    stock.reset();
    typeRowScroller.reset();
    CustomUI::OnClose();
}
void ViewDetailUI::OnVisibleChanged(bool visible) { CustomUI::OnVisibleChanged(visible); }
void ViewDetailUI::OnChildClosed(UI* child, int32_t result) { CustomUI::OnChildClosed(child, result); }
void ViewDetailUI::FitToMainFrame() {}
void ViewDetailUI::SetStock(const std::string&, int32_t) {}
void ViewDetailUI::SelectPeriod(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::SelectPeriodIndex(int32_t) {}
void ViewDetailUI::SelectSubChart(VisualComponent*) {}
void ViewDetailUI::SelectSubChartIndex(int32_t) {}
void ViewDetailUI::LayoutTypeRow() {}
void ViewDetailUI::ArrangePanes() {}
void ViewDetailUI::OnScroll(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnGuideScroll(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnPointerMove(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnPointerTap(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnTypeRowDown(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnTypeRowMove(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnTypeRowUp(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnCheckRowDown(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnCheckRowMove(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnCheckRowUp(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintTypeRow(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::PaintCheckRow(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnCheckChanged(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnRestore(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnBack(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnHeaderLink(VisualComponent*, const VCEventArgs&) {}
void ViewDetailUI::OnEditTap(VisualComponent*, const VCEventArgs&) {}

int32_t ViewDetailUI::FirstVisibleBar() const {
    return scrollBar0 ? scrollBar0->position : 0;
}

bool ViewDetailUI::IsCheckPlaced(CheckBox which) const {
    if (which < 0 || which >= kCheckBoxCount)
        return false;
    const VCCheckBox* box = checkBoxes[static_cast<size_t>(which)];
    return box && std::any_of(checkSlots.begin(), checkSlots.end(),
                              [box](const CheckSlot& slot) { return slot.box == box; });
}

bool ViewDetailUI::IsOverlayOn(CheckBox which) const {
    return IsCheckPlaced(which) && checkBoxes[static_cast<size_t>(which)]->checked;
}
