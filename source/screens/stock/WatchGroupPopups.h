// The watch-group pop-ups that pages of several areas open: made by class name, reached through these small
// interfaces, so a page never includes the pop-up's own header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/CustomUI.h"

namespace watchgroups {

// The class names the pop-ups are registered under.
inline constexpr const char* kAddStockPopup = "AddStockUI";
inline constexpr const char* kAddStockBatchPopup = "AddStockBatchUI";
inline constexpr const char* kGroupEditPopup = "GroupEditUI";
inline constexpr const char* kGroupNamePopup = "EditGroupUI";

// The add-to-group pop-up: one stock put into, or taken out of, the member's groups.
class StockPicker {
public:
    virtual ~StockPicker() = default;
    // False, changing nothing, for a number the stock table lacks.
    virtual bool SetStock(const std::string& stockNo) = 0;
};

// The batch pop-up: the stocks of a page offered for adding to the groups.
class StockBatchPicker {
public:
    virtual ~StockBatchPicker() = default;
    virtual void BuildStockItems(const std::vector<std::string>& stockNos) = 0;
};

// The name pop-up: one name asked for under a title, starting from a given name.
class NamePrompt {
public:
    virtual ~NamePrompt() = default;
    virtual void SetTitle(const std::string& text) = 0;
    // The name the edit box holds when the pop-up is next shown (that showing only).
    virtual void SetInitialText(const std::string& text) = 0;
    // The edit box's text; read when the pop-up closed with result 1.
    virtual std::string GetText() const = 0;
};

// The maker of a pop-up slot that makes its child by class name.
inline PopupSlot<CustomUI>::Maker PopupByClassName(const char* className) {
    return [className] { return CreateCustomUIByClassName(className); };
}

// The pop-up's interface, or null while it is not made or is no such pop-up.
template <class Interface>
Interface* PopupAs(CustomUI* popup) {
    return dynamic_cast<Interface*>(popup);
}

}  // namespace watchgroups
