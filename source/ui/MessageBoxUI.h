// Message boxes: the modal child that shows a short text with one to three buttons over a dimmed window,
// fades in and out and reports the pressed button to the screen that owns it.
#pragma once

#include "controls/VCCanvas.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "ui/UI.h"

#include <cstdint>
#include <memory>
#include <string>

class UI_FadeCtrl;
class VCHTMLViewer;

// Message ids of the boxes; the back request (kMsgBack) presses the style's back button, and a notice
// (kMsgNotice) shows the parentless box.
enum MessageBoxMessage : int32_t {
    kMsgConfirm = 3,       // Enter: presses the style's confirm button
    kMsgBoxShown = 15,     // sent when a box is shown, so screens with native views over the window hide them
    kMsgBoxHidden = 16,    // sent when it is hidden again
};

// Text-table ids of the button captions (8101 on are the commentary's grade comments).
enum MessageBoxText : int32_t {
    kTextOk = 8191,
    kTextCancel = 8192,
    kTextYes = 8193,
    kTextNo = 8194,
};

// The abstract box: the message it shows (the request the owner's queue handed it) and a default button
// arrangement for boxes that do not place their own buttons.
class MessageBoxUI : public UI {
public:
    MessageBoxUI();
    ~MessageBoxUI() override;

    // Showing places the bound dialog buttons of the style centred in the box's client area.
    void OnVisibleChanged(bool visible) override;

    // The shown message: its key (not displayed, handed back with the result), body, style and token.
    const std::string& GetTitle() { return ShownMessageBox().title; }
    const std::string& GetMessageText() { return ShownMessageBox().text; }
    int32_t GetStyle() { return ShownMessageBox().style; }
    uintptr_t GetCallback() { return ShownMessageBox().callback; }
    int32_t GetButtonGap() const { return buttonGap_; }

protected:
    int32_t buttonGap_ = 16;  // between neighbouring buttons, pixels
};

// The box the system uses, laid out by "messageboxui.xml": a backdrop over the whole window, a board with the
// body (an HTML viewer, so messages may carry the HTML subset) and a row of buttons. Ok, Cancel, Yes and No are the box's dialog buttons.
class CMessageBoxUI : public MessageBoxUI {
public:
    CMessageBoxUI();
    ~CMessageBoxUI() override;

    static const char* GetLayoutName() { return "messageboxui.xml"; }
    // Makes a box for `owner`, loads its layout and, when that works, adds it to the owner's children and
    // makes it the owner's message box. Null (and no box) when the layout does not load. Screens call it
    // from their OnCreate.
    static CMessageBoxUI* Attach(UI* owner, UIBindings* bindings);

    const char* GetClassName() const override { return "CMessageBoxUI"; }
    std::unique_ptr<UI> New() const override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnActivate(bool active) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // Rescales every control from the layout file's design values (never from the present sizes), then
    // places the body and the buttons again when the box is shown.
    void OnResize(int32_t width, int32_t height) override;
    // Fades out and reports the button once the fade ends; the box stays on screen meanwhile.
    void OnButton(VisualComponent* component) override;

    // The backdrop's paint handler: the backdrop colour over the whole display.
    void PaintBackdrop(VisualComponent* sender, const VCEventArgs& args);

    UI_FadeCtrl* GetFader() const { return fader_.get(); }
    VisualComponent* GetBoard() const { return board_; }
    VisualComponent* GetBackdrop() const { return backdrop_; }
    VCHTMLViewer* GetViewer() const { return viewer_; }
    VisualComponent* GetSeparator2() const { return separator2_; }
    // The dialog button's control, or null when the layout lacks it.
    VisualComponent* GetButton(int32_t result) const;
    int32_t GetBodyTop() const { return bodyTop_; }
    int32_t GetBodyBottom() const { return bodyBottom_; }

private:
    // Body text placed in the body area and the style's buttons arranged, for the present size.
    void PlaceContents();
    void ArrangeButtons();
    // The button the key presses for the style (1 back, 3 confirm), or null.
    VisualComponent* KeyButton(int32_t messageId);

    VisualComponent* board_ = nullptr;  // not owned: controls of the layout
    VisualComponent* backdrop_ = nullptr;
    VisualComponent* separator1_ = nullptr;
    VisualComponent* separator2_ = nullptr;
    VisualComponent* okButton_ = nullptr;
    VCHTMLViewer* viewer_ = nullptr;
    int32_t bodyTop_ = 0;     // relative to the board's top
    int32_t bodyBottom_ = 0;  // relative to the board's top
    int32_t okLeft_ = 0;      // where the layout puts Ok, Cancel and No for the present size
    int32_t cancelLeft_ = 0;
    int32_t noLeft_ = 0;
    VCColor backdropColor_{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<UI_FadeCtrl> fader_;
    DataNode layoutTree_;
};

// The same box laid out by "messageboxui2.xml".
class CMessageBoxUI2 : public CMessageBoxUI {
public:
    static const char* GetLayoutName() { return "messageboxui2.xml"; }
    const char* GetClassName() const override { return "CMessageBoxUI2"; }
    std::unique_ptr<UI> New() const override;
};
