// The option list dialog: a titled, scrolling list of text items painted from templates, one of them chosen.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <memory>
#include <string>
#include <vector>

class VCButton;
class VCLabel;
class VCScrollBar;

// The owner adds items, shows the dialog modally and on result 1 reads the current item. A tap selects a row,
// a drag scrolls the list with the screen's scroll controller, Ok confirms, Cancel and the back request
// dismiss. Items are deleted when the dialog closes.
class OptionListUI : public CustomUI {
    SCREEN_CLASS(OptionListUI)
public:
    struct Item {
        int32_t y = 0;  // the row's top within the list
        std::string text;
        std::string value;
        bool selected = false;
    };

    OptionListUI();
    ~OptionListUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void AddItem(const std::string& text, const std::string& value, bool selected);
    void ClearItems();
    void SetTitle(const std::string& title);
    const char* GetTitle() const;

    const std::vector<std::unique_ptr<Item>>& GetItems() const { return items_; }
    const Item* GetCurrentItem() const { return current_; }
    VCButton* GetOkButton() const { return okButton_; }
    VisualComponent* GetListPanel() const { return listPanel_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    // The item whose row holds the window point (strictly inside), or null.
    Item* HitTest(int32_t x, int32_t y) const;

private:
    void Layout();
    void OnPress(VisualComponent* sender, const VCEventArgs& args);
    void OnListDrag(VisualComponent* sender, const VCEventArgs& args);
    void OnRelease(VisualComponent* sender, const VCEventArgs& args);
    void PaintItems(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    int32_t ScrollValue() const;

    VisualComponent* listPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* topPanel_ = nullptr;
    VisualComponent* itemTemplate_ = nullptr;
    VisualComponent* separatorTemplate_ = nullptr;
    VCLabel* captionTemplate_ = nullptr;
    VCLabel* title_ = nullptr;
    VCButton* cancelButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
    Item* pressed_ = nullptr;  // not owned: one of items_
    Item* current_ = nullptr;  // not owned: one of items_
};
