// What the three simulated-order dialogs share: the order summary list (captions from the layout on even
// items, values written into the odd ones), OK and Cancel, and Escape as Cancel while shown.
#pragma once

#include <string>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCListBox;

namespace trading {
// A layout's list lines keep their line ends; the lists here show them without.
void TrimListLines(VCListBox* list);
}  // namespace trading

class TransactionDialog : public CustomUI {
public:
    bool IsFloating() const override { return false; }
    void OnCreate(UIBindings* bindings) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The layout is scaled to the window; the two columns follow the list's new width.
    void OnResize(int32_t width, int32_t height) override;

    // Value k into item 2k + 1, for the odd items the list has; captions are never touched.
    static void WriteValues(VCListBox* list, const std::vector<std::string>& values);
    // The summary values: account, stock, shares, then price and amount for a limit ("L") or market ("M")
    // order; any other type gives the first three only.
    static std::vector<std::string> OrderValues(const std::string& stock, int64_t units,
                                                const std::string& ot, double price);
    // The member's trading account on the back office.
    static std::string Account();

    VCListBox* contentList = nullptr;

protected:
    void PaintContentItem(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
};
