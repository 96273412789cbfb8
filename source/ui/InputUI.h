// The text input dialog: a title and one line of text, cut to 20 characters.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <memory>
#include <string>

class VCButton;
class VCEdit;
class VCLabel;

// The owner sets the title's text, shows the dialog modally and on result 1 reads the edit's text.
class InputUI : public CustomUI {
    SCREEN_CLASS(InputUI)
public:
    // Characters (not bytes) the text may hold.
    static constexpr int32_t kTextLimit = 20;
    // The message shown when a longer text was cut.
    static constexpr int32_t kTextTooLong = 5010;

    InputUI();
    ~InputUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // Cuts the edit's text to its first 20 UTF-8 characters, on a character boundary; when it was longer the
    // edit gets the cut text and the too-long message is shown. True when something was cut.
    bool TrimToLimit();

    VCLabel* GetTitleLabel() const { return title_; }
    VCEdit* GetEdit() const { return edit_; }
    std::string GetText() const;

private:
    void OnTextChanged(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    VisualComponent* board_ = nullptr;  // not owned: controls of the layout
    VCLabel* title_ = nullptr;
    VCEdit* edit_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* cancelButton_ = nullptr;
};
