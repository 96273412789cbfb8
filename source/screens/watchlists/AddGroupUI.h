// The group name popups: one edit box with Ok and Cancel that asks for a watch-group name. EditGroupUI is the
// form the watch-group screens hold; AddGroupUI is its base and is never made on its own.
#pragma once

#include <cstdint>
#include <string>

#include "screens/stock/WatchGroupPopups.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;
class VCLabel;

// Closes with result 1 when the typed name is accepted (watchgroups::IsAcceptedGroupName), 2 on Cancel,
// Return or Escape. An empty name shows text 251, a refused one text 257; the popup then stays open.
class AddGroupUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(AddGroupUI, "addgroupui.xml")
public:
    // A dialog over the whole window, centred in it, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // OkButton: checks the name, then closes with result 1 and shows the parent.
    virtual void OnConfirm();
    // CancelButton, Return and Escape: hides with result 2. Not named Close: that would override the
    // framework's close, and closing the opener would then only hide the popup, never ending it.
    virtual void Cancel();

protected:
    VCEdit* codeEdit_ = nullptr;    // not owned: controls of the layout
    VCLabel* mainLabel_ = nullptr;
    std::string initialText_;       // put into the edit box at the next showing only

private:
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);
};

class EditGroupUI : public AddGroupUI, public watchgroups::NamePrompt {
    SCREEN_CLASS_WITH_LAYOUT(EditGroupUI, "addgroupui.xml")
public:
    // MainLabel's caption; the callers pass text 253.
    void SetTitle(const std::string& text) override;
    // The name the edit box holds when the popup is next shown (that showing only).
    void SetInitialText(const std::string& text) override { initialText_ = text; }
    // The edit box's text; read when the popup closed with result 1.
    std::string GetText() const override;
};
