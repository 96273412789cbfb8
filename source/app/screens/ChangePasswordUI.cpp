// The password change page.
#include "app/screens/ChangePasswordUI.h"

#include "app/screens/AccountForms.h"
#include "controls/VCEdit.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

using namespace accountforms;

namespace {

const char* const kSucceedTitle = "succeed";

}  // namespace

void ChangePasswordUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    newEdit_ = kit::Find<VCEdit>(this, "NewCodeEdit");
    checkEdit_ = kit::Find<VCEdit>(this, "CheckCodeEdit");
    bgPanel_ = kit::Find(this, "BgPanel");
    kit::Bind(this, "OkButton", &ChangePasswordUI::OnOk);
    kit::Show(kit::Find(this, "MainLabel"), false);
    CMessageBoxUI::Attach(this, bindings);
}

void ChangePasswordUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    SetEditText(newEdit_, "");
    SetEditText(checkEdit_, "");
}

void ChangePasswordUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    // The page area the settings frame asked for; without one the scaled layout stays as it is.
    int32_t clientWidth = 0, clientHeight = 0;
    GetSize(clientWidth, clientHeight);
    if (bgPanel_ && clientWidth > 0 && clientHeight > 0) {
        bgPanel_->width = clientWidth;
        bgPanel_->height = clientHeight;
    }
    if (GetControls())
        GetControls()->ClearOffset();
}

void ChangePasswordUI::OnOk(VisualComponent*, const VCEventArgs&) {
    const std::string& password = EditText(newEdit_);
    if (const int32_t error = CheckNewPassword(password, EditText(checkEdit_))) {
        std::string text;
        GetText(text, error);
        ShowMessage(text, "err", 0, 0, true);
        return;
    }
    GameCenter* center = GameCenter::Instance();
    if (center && center->RequestChangePassword(password, EditText(checkEdit_), GetClassName())) {
        sentPassword_ = password;
        pending_ = true;
    }
}

void ChangePasswordUI::OnMessage(const UIMessage& message, bool* handled) {
    // The reply of a change this page sent is applied even when the member has left the page, so the
    // profile never keeps a password the service no longer takes.
    if (message.id == GameCenter::kMsgChangePassword && pending_) {
        pending_ = false;
        const int32_t status = static_cast<int32_t>(message.p1);
        if (status == 0) {
            if (UserProfile* profile = UserProfile::Instance()) {
                // Kept for signing in again; the file holds it only while the member saves passwords.
                profile->Password = sentPassword_;
                profile->Save();
            }
        }
        sentPassword_.clear();
        if (IsVisible()) {
            if (status != 0) {
                ShowErrorCode(status);
            } else {
                std::string text;
                GetText(text, kTextPasswordChanged);
                ShowMessage(text, kSucceedTitle, 0, 0, true);
            }
        }
        *handled = true;
        return;
    }
    if (!IsVisible())
        return;
    CustomUI::OnMessage(message, handled);
}

void ChangePasswordUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title == kSucceedTitle) {
        SetEditText(newEdit_, "");
        SetEditText(checkEdit_, "");
    }
}
