// Notice dialogs: a short HTML text with OK and Cancel (WarningUI), and the update question (UpdateAskUI).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;
class VCLabel;

// The dialog result is the screen's result: 1 OK, 2 Cancel; hiding reports it to the owner.
class WarningUI : public CustomUI {
    SCREEN_CLASS(WarningUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Fills the viewer with the lines, each ended by a line break; centred puts the text in the middle of
    // the board.
    void SetMessage(const std::vector<std::string>& lines, int32_t centred);
    // The lines, centred when the mode is 1, as SetMessage.
    void TakePageArguments(const PageArguments& arguments) override;

    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

protected:
    VisualComponent* boundary_ = nullptr;  // not owned: controls of the layout
    VCLabel* title_ = nullptr;
    VisualComponent* ok_ = nullptr;
    VisualComponent* cancel_ = nullptr;
    VCHTMLViewer* viewer_ = nullptr;
};

class UpdateAskUI : public WarningUI {
    SCREEN_CLASS(UpdateAskUI)
public:
    // Skippable offers Cancel beside OK; otherwise OK alone, centred.
    void SetText(const std::string& title, const std::string& message, int32_t skippable);
};
