// The feedback mail screens.
#include "app/screens/MailUI.h"

#include "app/screens/AccountForms.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCRichEdit.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

namespace {

constexpr int32_t kTextCodeDetail = 16;
constexpr int32_t kStatusNotice = 912;
constexpr int32_t kStatusNoticeOther = 943;
constexpr int32_t kTextUnreadable = 9037;
constexpr int32_t kTextNoTransfer = 9038;
constexpr int32_t kTextOffline = 9039;

bool IsContinuationByte(char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

// Only line ends and blanks: nothing a reader would call a message.
bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void ShowTextBox(UI* screen, int32_t textId, const char* title) {
    std::string text;
    GetText(text, textId);
    screen->ShowMessage(text, title, 0, 0, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Text helpers

std::string MailUI::CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Back to the lead byte of the character the limit falls in, so that character goes whole.
    while (end > 0 && IsContinuationByte(text[end]))
        --end;
    return std::string(text.substr(0, end));
}

std::string MailUI::JoinMailLines(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        const size_t feed = line.find('\n');
        if (feed == std::string::npos) {
            content += line;
            continue;
        }
        content.append(line, 0, feed);
        content += "\r\n";
        content.append(line, feed + 1, std::string::npos);
    }
    return content;
}

bool MailUI::IsMailAddress(std::string_view text) {
    const size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 >= text.size() ||
        text.find('@', at + 1) != std::string_view::npos)
        return false;
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F)
            return false;
    }
    return true;
}

std::string MailUI::MemberEmail() {
    GameCenter* center = GameCenter::Instance();
    return center ? center->memberInfo.email : std::string();
}

std::string MailUI::DefaultSubject() const {
    if (!subjectEdit_)
        return std::string();
    GameCenter* center = GameCenter::Instance();
    // The template is layout text: the bounded formatter takes at most its conversions and one argument.
    std::string subject;
    FormatTextArgs(subject, subjectEdit_->hint, center ? center->serviceName : std::string());
    return CutUtf8(subject, kSubjectBytes);
}

// ---------------------------------------------------------------------------------------------------------
// MailUI

void MailUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Find(this, "BgPanel");
    receiverEdit_ = kit::Find<VCEdit>(this, "ReceiverEdit");
    subjectEdit_ = kit::Find<VCEdit>(this, "SubjectEdit");
    contentEdit_ = kit::Find<VCRichEdit>(this, "ContentEdit");
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    okButton_ = kit::Bind(this, "OkButton", &MailUI::OnSend);
    kit::Bind(this, "CancelButton", &MailUI::OnCancel);
    CMessageBoxUI::Attach(this, bindings);
}

void MailUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    if (receiverEdit_)
        receiverEdit_->SetText(MemberEmail());
    if (subjectEdit_)
        subjectEdit_->SetText(DefaultSubject());
    if (contentEdit_)
        contentEdit_->Clear();
    accountforms::SetVersionCaption(versionLabel_);
    if (okButton_)
        okButton_->enabled = true;
}

void MailUI::OnSend(VisualComponent*, const VCEventArgs&) {
    // A blank reply address falls back to the member's own; the service never gets a mail it cannot answer.
    std::string receiver = receiverEdit_ ? receiverEdit_->text : std::string();
    if (IsBlankText(receiver))
        receiver = MemberEmail();
    if (!IsMailAddress(receiver)) {
        ShowTextBox(this, kTextNoReceiver, "err");
        return;
    }
    std::string subject = subjectEdit_ ? subjectEdit_->text : std::string();
    subject = IsBlankText(subject) ? DefaultSubject() : CutUtf8(subject, kSubjectBytes);
    const std::string content = contentEdit_ ? JoinMailLines(contentEdit_->lines.lines) : std::string();
    if (IsBlankText(content)) {
        ShowTextBox(this, kTextNoContent, "err");
        return;
    }
    GameCenter* center = GameCenter::Instance();
    if (!center || !center->RequestSendMail(kMailType, content, receiver, subject, GetClassName())) {
        ShowErrorCode(kTextNoTransfer);
        return;
    }
    // One mail per press: the button waits for the reply.
    if (okButton_)
        okButton_->enabled = false;
}

void MailUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    CloseAnimated();
}

void MailUI::ShowSendError(int32_t status) {
    // A server notice (912, 943) arrives as its own message with the server's words; no second box.
    if (status == kStatusNotice || status == kStatusNoticeOther)
        return;
    // A reply without a result code is one that could not be read.
    if (status < 0) {
        ShowErrorCode(kTextUnreadable);
        return;
    }
    std::string text;
    GetText(text, status);
    GameCenter* center = GameCenter::Instance();
    // Only a server result comes with the service's own words; after a failed transfer the data centre's
    // message text is an older reply's.
    const bool serverResult = (status < 400 || status > 599) && status != kTextUnreadable &&
                              status != kTextNoTransfer && status != kTextOffline;
    if (!text.empty() || !serverResult || !center || center->serverMessage.empty()) {
        ShowErrorCode(status);
        return;
    }
    std::string detail;
    GetText(detail, kTextCodeDetail, status);
    ShowMessage(center->serverMessage + "(" + detail + ")", "error", 0, 0, true);
}

void MailUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
    case kMsgBack:
        CloseAnimated();
        *handled = true;
        return;
    case GameCenter::kMsgServerNotice:
        // The notice answers a send too (results 912 and 943), and its reply cannot reach this screen while
        // the box is in front: the member may send again once it is read.
        if (okButton_)
            okButton_->enabled = true;
        ShowMessage(message.text ? *message.text : std::string(), "Kick_out", 0, 0, true);
        *handled = true;
        return;
    case GameCenter::kMsgSendMail: {
        const auto status = static_cast<int32_t>(message.p1);
        if (okButton_)
            okButton_->enabled = true;
        if (status == 0)
            ShowTextBox(this, kTextSent, "succeed");
        else
            ShowSendError(status);
        *handled = true;
        return;
    }
    default:
        break;
    }
    CustomUI::OnMessage(message, handled);
}

void MailUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title == "succeed")
        CloseAnimated();
}

// ---------------------------------------------------------------------------------------------------------
// SettingMailUI

void SettingMailUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title == "succeed" && contentEdit_)
        contentEdit_->Clear();
}

void SettingMailUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    if (bgPanel_) {
        int32_t clientWidth = 0, clientHeight = 0;
        GetSize(clientWidth, clientHeight);
        bgPanel_->width = clientWidth;
        bgPanel_->height = clientHeight;
    }
    if (GetControls())
        GetControls()->ClearOffset();
}
