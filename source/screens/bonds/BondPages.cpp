// The base of the bond tables: opening, and the binding of the row list every table has.
#include "screens/bonds/BondPages.h"

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "ui/ScrollController.h"

namespace bonds {

// Readies a bond table for use in steps that depend on each other. BindRowList in the header ends
// by calling BindTemplates, RowListRequired then pairs the bound pointers with their control
// names, and AttachScrollBar needs the scroll bar and rows' panel already bound.
bool TablePage::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void TablePage::BindTemplates() {
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    contentLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "ContentLabel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    industryLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "IndustryLabel"));
    // The one control here not passed through Hidden: the others start hidden.
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    arrawButton_ = kit::Hidden(kit::Bind<VCButton>(this, "ArrawButton"));
}

// Call it after BindRowList: until then this class's own control pointers still hold their null
// defaults.
kit::Required TablePage::RowListRequired() const {
    return {{"BgPanel", bgPanel_},
            {"BgBasePanel", bgBasePanel_},
            {"StockListPanel", stockListPanel_},
            {"ListPanel", listPanel_},
            {"ItemListPanel", itemListPanel_},
            {"LinePanel", linePanel_},
            {"NoDataLabel", noDataLabel_},
            {"ContentLabel", contentLabel_},
            {"NameLabel", nameLabel_},
            {"IndustryLabel", industryLabel_},
            {"ScrollBar", scrollBar_},
            {"ArrawButton", arrawButton_}};
}

void TablePage::AttachScrollBar() {
    GetScrollCtrl()->SetTarget(scrollBar_, false);
    AddWheelTarget(itemListPanel_, scrollBar_);
}

}  // namespace bonds
