// The Kama view's changes to the member's groups: a searched stock handed to the add-to-group pop-up, and the
// highlighted stock taken out of the open group through the one group save road.
#include "screens/views/ViewKamaUI.h"

#include "datacenter/GroupRecords.h"
#include "screens/stock/WatchGroupPopups.h"

void ViewKamaUI::OfferStock(const std::string& stockNo) {
    CustomUI* popup = addStockPopup_.Get();
    auto* picker = watchgroups::PopupAs<watchgroups::StockPicker>(popup);
    if (!picker || !picker->SetStock(stockNo))
        return;
    popup->ShowModal(true);
}

void ViewKamaUI::SaveGroupPool() {
    // Only the open group loses the highlighted stock.
    SaveGroups(selectedStockNo_, "");
}
