// The feedback mail screens: the one the login screen opens (MailUI) and the settings page (SettingMailUI).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCEdit;
class VCLabel;
class VCRichEdit;

// A member writes to the service; the member service sends the mail on with the device model, the application
// version and the system version. Works signed out too: the reply address is then typed in.
class MailUI : public CustomUI {
    SCREEN_CLASS(MailUI)
public:
    enum : int32_t {
        kTextVersion = 12,
        kTextNoReceiver = 1009,
        kTextSent = 1046,
        kTextNoContent = 1047,
        kMailType = 1,
        // The service's subject field holds 62 bytes (63 with its terminator).
        kSubjectBytes = 62,
    };

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;

    // Handlers of the layout's buttons.
    void OnSend(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    // The subject template (the subject edit's hint) formatted with the role's service name, cut to fit.
    std::string DefaultSubject() const;

    VCEdit* GetReceiverEdit() const { return receiverEdit_; }
    VCEdit* GetSubjectEdit() const { return subjectEdit_; }
    VCRichEdit* GetContentEdit() const { return contentEdit_; }

    // At most `maxBytes` bytes of the text, never ending inside a UTF-8 character.
    static std::string CutUtf8(std::string_view text, size_t maxBytes);
    // The rich edit's lines as the mail text: each paragraph end becomes CR LF, nothing else is added.
    static std::string JoinMailLines(const std::vector<std::string>& lines);
    // A reply address the service can answer: one "@" with text on both sides, no blanks or control bytes.
    static bool IsMailAddress(std::string_view text);

protected:
    // The member's e-mail, empty while nobody is signed in.
    static std::string MemberEmail();
    // A refused or failed send: the text table's words for the status, else the service's own message.
    void ShowSendError(int32_t status);

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VCEdit* receiverEdit_ = nullptr;
    VCEdit* subjectEdit_ = nullptr;
    VCRichEdit* contentEdit_ = nullptr;
    VCLabel* versionLabel_ = nullptr;
    VisualComponent* okButton_ = nullptr;
};

// The same screen as a page of the settings: sized to the page, and it stays after a mail went out.
class SettingMailUI : public MailUI {
    SCREEN_CLASS(SettingMailUI)
public:
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnResize(int32_t width, int32_t height) override;
};
