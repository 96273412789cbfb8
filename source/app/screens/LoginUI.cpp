// The login and relogin screens.
#include "app/screens/LoginUI.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/screens/EULA_UI.h"
#include "app/screens/MailUI.h"
#include "app/screens/RegisterUI.h"
#include "app/screens/ResetPasswordUI.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace {

// Signs the user in, from typed credentials on the login screen or from the profile's stored ones
// on the relogin screen, then hands over to the main frame. Both screens apply a server role and
// start the sign-in through GameCenter::RequestLogin. Failures come back in OnMessage, while
// success is noticed in Update, which polls the login state for 3 and calls EnterMainFrame. The
// profile links the two: OnConfirm stores account, password and role there, and ReloginUI reads
// them back. The hand-over needs an opener installed through SetMainFrameOpener.
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kCaretEnd = 9999;
constexpr int32_t kRoleCount = 7;

// A function-local static is built on first use, so an opener can be installed even while other
// files' globals are still being initialised.
MainFrameOpener& Opener() {
    static MainFrameOpener opener;
    return opener;
}

void FocusAtEnd(VCEdit* edit) {
    if (!edit)
        return;
    edit->SetFocus();
    // The caret is an index into the text, so the size puts it behind the last character.
    edit->caret = static_cast<int32_t>(edit->text.size());
    edit->ClearSelection();
}

}  // namespace

// Replaces any opener set before. An empty one makes EnterMainFrame return before it closes the
// screen.
void SetMainFrameOpener(MainFrameOpener opener) {
    Opener() = std::move(opener);
}

LoginUI::LoginUI() = default;
LoginUI::~LoginUI() = default;

MailUI* LoginUI::GetMailScreen() const {
    return mailSlot_.Peek();
}
EULA_UI* LoginUI::GetAgreementScreen() const {
    return eulaSlot_.Peek();
}
RegisterUI* LoginUI::GetRegisterScreen() const {
    return registerSlot_.Peek();
}
ResetPasswordUI* LoginUI::GetResetScreen() const {
    return resetSlot_.Peek();
}

VisualComponent* LoginUI::Control(const char* name) const {
    return kit::Find(this, name);
}

void LoginUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = Control("BgPanel");
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    selectButton_ = kit::Find<VCButton>(this, "SelectButton");
    openButton_ = kit::Find<VCButton>(this, "OpenButton");
    selectLabel_ = kit::Find<VCLabel>(this, "SelectLabel");
    roleList_ = kit::Find<VCListBox>(this, "SelectListBox");
    nameLabel_ = kit::Find<VCLabel>(this, "NameLabel");
    phoneEdit_ = kit::Find<VCEdit>(this, "PhoneEdit");
    codeEdit_ = kit::Find<VCEdit>(this, "CodeEdit");
    accountBox_ = kit::Find<VCCheckBox>(this, "AccountButton");
    passwordBox_ = kit::Find<VCCheckBox>(this, "PswdButton");
    confirmButton_ = kit::Find<VCButton>(this, "ConfirmButton");
    eyeButton_ = kit::Find<VCButton>(this, "EyeButton");
    maxButton_ = kit::Find<VCButton>(this, "MaxButton");
    normButton_ = kit::Find<VCButton>(this, "NormButton");

    kit::Bind(this, "SelectButton", &LoginUI::OnSelectButton);
    kit::Bind(this, "SelectListBox", &LoginUI::ApplyRole, kHandlerMouseDown);
    kit::Bind(this, "PhoneEdit", &LoginUI::OnEditKey, kHandlerKeyDown);
    kit::Bind(this, "CodeEdit", &LoginUI::OnEditKey, kHandlerKeyDown);
    kit::Bind(this, "PhoneEdit", &LoginUI::OnEditChanged, kHandlerChange);
    kit::Bind(this, "CodeEdit", &LoginUI::OnEditChanged, kHandlerChange);
    kit::Bind(this, "AccountButton", &LoginUI::OnRememberAccount);
    kit::Bind(this, "PswdButton", &LoginUI::OnRememberPassword);
    kit::Bind(this, "ConfirmButton", &LoginUI::OnConfirm);
    kit::Bind(this, "ClearButton0", &LoginUI::OnClearButton);
    kit::Bind(this, "ClearButton1", &LoginUI::OnClearButton);
    kit::Bind(this, "EyeButton", &LoginUI::OnEyeButton);
    kit::Bind(this, "ContactButton", &LoginUI::OnContactButton);
    // The window buttons are bound but start hidden; OnWindowButton later swaps MaxButton and
    // NormButton.
    for (const char* name : {"ExitButton", "MaxButton", "NormButton", "MinButton"}) {
        kit::Bind(this, name, &LoginUI::OnWindowButton);
        kit::Show(Control(name), false);
    }
    kit::Bind(this, "ServiceButton", &LoginUI::OnServiceButton);
    kit::Bind(this, "RegisterButton", &LoginUI::OnRegisterButton);
    kit::Bind(this, "ResetButton", &LoginUI::OnResetButton);
    kit::Show(Control("RegisterButton"), true);
    kit::Show(Control("ResetButton"), true);
    kit::Show(Control("ServiceButton"), true);
    kit::Show(Control("ScrollBar"), false);
    // One item per role, named by the role's service-name text.
    if (roleList_ && roleList_->items.size() < kRoleCount)
        roleList_->SetItems(RoleNames());
    CMessageBoxUI::Attach(this, bindings);
}

// Each showing starts afresh: boxes, fields, token budget and role are all set again, so nothing
// from an earlier attempt carries over.
void LoginUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    std::fprintf(stderr, "login screen shown\n");
    SetPageScroll(nullptr);
    UserProfile* profile = UserProfile::Instance();
    if (accountBox_)
        accountBox_->checked = profile && profile->SaveAccount;
    if (passwordBox_)
        passwordBox_->checked = profile && profile->SavePassword;
    for (const char* name : {"ClearButton0", "ClearPanel0", "ClearButton1", "ClearPanel1"})
        kit::Show(Control(name), false);
    // Both fields are emptied first and filled further down only where the profile keeps a value.
    // Without this, text typed at an earlier showing would remain when nothing is stored.
    for (VCEdit* edit : {phoneEdit_, codeEdit_}) {
        if (edit)
            edit->SetText("");
    }
    if (phoneEdit_)
        phoneEdit_->SetFocus();
    // A full budget for each showing; OnMessage spends it on data token failures.
    tokenBudget_ = kTokenRetries;
    if (openButton_)
        openButton_->down = false;
    kit::Show(roleList_, false);
    if (profile && profile->SaveAccount && phoneEdit_) {
        phoneEdit_->SetText(profile->Account);
        phoneEdit_->caret = std::min<int32_t>(kCaretEnd, static_cast<int32_t>(phoneEdit_->text.size()));
    }
    if (profile && profile->SavePassword && codeEdit_)
        codeEdit_->SetText(profile->Password);
    if (versionLabel_) {
        std::string label, version;
        GetText(label, kTextVersion);
        version = std::string(ConfigVersionText()) + ConfigBuildText();
        versionLabel_->caption = label + version;
    }
    if (GameCenter* center = GameCenter::Instance()) {
        center->ExpireDataToken();
        center->stockTableTimer = 0.1f;
    }
    // Sign-in from this screen is always under role 6; the selector cannot be opened.
    if (roleList_ && static_cast<int32_t>(roleList_->items.size()) > kLoginRole)
        roleList_->rowIndex = kLoginRole;
    kit::Show(openButton_, false);
    if (selectButton_)
        selectButton_->pickable = false;
    // Called by hand so that the labels and the data centre take on the row just set. The handler
    // reads the row from the list and ignores its arguments.
    ApplyRole(roleList_, VCEventArgs());
}

void LoginUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (GetControls())
        GetControls()->ClearOffset();
}

// The text ids lie two apart: role 0 reads 30000, role 3 reads 30006 and role 6 reads 30012. An
// empty text gives the role's number, so the result has an entry for each role and its index is
// the role.
std::vector<std::string> LoginUI::RoleNames() {
    std::vector<std::string> names;
    for (int32_t role = 0; role < kRoleCount; ++role) {
        std::string name;
        GetText(name, kTextServiceName + 2 * role);
        names.push_back(name.empty() ? std::to_string(role) : name);
    }
    return names;
}

// Shared with ReloginUI. A role outside 0 to 6 is ignored and the data centre keeps the role it
// had.
void LoginUI::ApplyServerRole(int32_t role) {
    GameCenter* center = GameCenter::Instance();
    if (!center || role < 0 || role >= kRoleCount)
        return;
    center->SetServerRole(role);
    GetText(center->serviceName, kTextServiceName + 2 * role);
}

// The down state of the open button doubles as the record of whether the list is open; ApplyRole
// clears it when it closes the list.
void LoginUI::OnSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!openButton_ || !roleList_)
        return;
    openButton_->down = !openButton_->down;
    kit::Show(roleList_, openButton_->down);
}

// Takes the list's current row, closes the list and makes the row the server role. OnCreate fills
// the list only when it has fewer than seven items, so a layout may bring more; such rows are cut
// to the last role, for example row 8 to role 6.
void LoginUI::ApplyRole(VisualComponent*, const VCEventArgs&) {
    if (!roleList_)
        return;
    const int32_t index = roleList_->rowIndex;
    // A row of -1, meaning no selection, or one past the end leaves labels and role untouched.
    if (index < 0 || index >= static_cast<int32_t>(roleList_->items.size()))
        return;
    if (selectLabel_)
        GetText(selectLabel_->caption, kTextRoleApplied);
    if (nameLabel_)
        nameLabel_->caption = roleList_->items[static_cast<size_t>(index)];
    if (openButton_)
        openButton_->down = false;
    kit::Show(roleList_, false);
    // The role's product id and endpoints, and the service-name text, follow the selected item.
    ApplyServerRole(std::min(index, kRoleCount - 1));
}

// Tab or Enter in the account field moves on to the password field. Enter in the password field
// confirms only when both fields hold text.
void LoginUI::OnEditKey(VisualComponent* sender, const VCEventArgs& args) {
    if (sender == phoneEdit_ && (args.key == kKeyTab || args.key == kKeyEnter)) {
        FocusAtEnd(codeEdit_);
    } else if (sender == codeEdit_ && args.key == kKeyEnter) {
        // An empty account takes the focus back first; with an account but no password, Enter does
        // nothing.
        if (phoneEdit_ && phoneEdit_->text.empty())
            FocusAtEnd(phoneEdit_);
        else if (codeEdit_ && !codeEdit_->text.empty())
            OnConfirm(confirmButton_, VCEventArgs());
    }
}

void LoginUI::OnEditChanged(VisualComponent* sender, const VCEventArgs&) {
    const bool phone = sender == phoneEdit_;
    auto* edit = static_cast<VCEdit*>(phone ? phoneEdit_ : codeEdit_);
    // Any sender other than the account field was taken for the password field above, so this test
    // drops calls from other controls.
    if (!edit || sender != edit)
        return;
    const bool show = !edit->text.empty();
    kit::Show(Control(phone ? "ClearButton0" : "ClearButton1"), show);
    kit::Show(Control(phone ? "ClearPanel0" : "ClearPanel1"), show);
}

void LoginUI::OnRememberAccount(VisualComponent*, const VCEventArgs&) {
    if (UserProfile* profile = UserProfile::Instance(); profile && accountBox_)
        profile->SaveAccount = accountBox_->checked;
}

void LoginUI::OnRememberPassword(VisualComponent*, const VCEventArgs&) {
    UserProfile* profile = UserProfile::Instance();
    if (!profile || !passwordBox_)
        return;
    profile->SavePassword = passwordBox_->checked;
    // Keeping the password forces keeping the account too, in the box as well as in the profile.
    // Clearing the password box leaves the account choice as it is.
    if (profile->SavePassword) {
        if (accountBox_)
            accountBox_->checked = true;
        profile->SaveAccount = true;
    }
}

// Checks the role first, then the input, and writes to the profile only once both pass, so a
// refused attempt leaves the stored account alone.
void LoginUI::OnConfirm(VisualComponent*, const VCEventArgs&) {
    if (!roleList_ || roleList_->rowIndex < 0) {
        ShowMessage(selectButton_ ? selectButton_->hint : std::string(), "err", 0, 0, true);
        return;
    }
    if (!phoneEdit_ || !codeEdit_ || phoneEdit_->text.empty() || codeEdit_->text.empty()) {
        std::string text;
        GetText(text, kTextMissingInput);
        ShowMessage(text, "", 0, 0, true);
        return;
    }
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->Account = phoneEdit_->text;
        // Kept for the relogin of this run; the profile writes it to its file only while SavePassword is set.
        profile->Password = codeEdit_->text;
        // The row index is stored as the role; ReloginUI applies it again when it lies within 0 to
        // 6.
        profile->LastShowProduct = roleList_->rowIndex;
    }
    GameCenter* center = GameCenter::Instance();
    // The button is tested last, so the request goes out even without one. It is disabled only
    // when the request was accepted, which stops a second sign-in while one is running; the
    // failure branches of OnMessage enable it again.
    if (center && center->RequestLogin(phoneEdit_->text, codeEdit_->text, GetClassName()) && confirmButton_)
        confirmButton_->enabled = false;
}

void LoginUI::OnClearButton(VisualComponent* sender, const VCEventArgs&) {
    const bool phone = sender == Control("ClearButton0");
    VCEdit* edit = phone ? phoneEdit_ : codeEdit_;
    kit::Show(sender, false);
    kit::Show(Control(phone ? "ClearPanel0" : "ClearPanel1"), false);
    if (!edit)
        return;
    edit->SetText("");
    // The focus moves only if another control holds it, so an edit that already has it is left
    // alone.
    if (edit->container && edit->container->GetFocused() != edit)
        FocusAtEnd(edit);
}

void LoginUI::OnEyeButton(VisualComponent*, const VCEventArgs&) {
    if (!codeEdit_ || !eyeButton_)
        return;
    // The button's down state shows the password in plain; otherwise each character is masked by a
    // star.
    codeEdit_->passwordChar = eyeButton_->down ? "" : "*";
    // The same text is set again under the new mask. The copy keeps the argument apart from the
    // edit's own string while SetText replaces it.
    const std::string text = codeEdit_->text;
    codeEdit_->SetText(text);
}

void LoginUI::OnContactButton(VisualComponent* sender, const VCEventArgs&) {
    if (sender)
        Shell().OpenExternal(sender->hint);
}

void LoginUI::OnServiceButton(VisualComponent*, const VCEventArgs&) {
    if (MailUI* mail = mailSlot_.Get())
        CloseAnimatedTo(mail);
}

void LoginUI::OnRegisterButton(VisualComponent*, const VCEventArgs&) {
    if (EULA_UI* agreement = eulaSlot_.Get())
        agreement->ShowModal(true);
}

void LoginUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // Only an accepted agreement leads on to the registration. Declining it, or closing another
    // popup, leaves the login screen as it is.
    if (child == eulaSlot_.Peek() && result == kResultOk)
        OpenRegistration();
}

void LoginUI::OpenRegistration() {
    RegisterUI* registration = registerSlot_.Get();
    // Tested before hiding, or a failure would leave the user with neither screen.
    if (!registration)
        return;
    SetVisible(false);
    registration->SetActive(true);
}

void LoginUI::OnResetButton(VisualComponent*, const VCEventArgs&) {
    if (ResetPasswordUI* reset = resetSlot_.Get())
        reset->ShowModal(true);
}

void LoginUI::OnWindowButton(VisualComponent* sender, const VCEventArgs&) {
    if (sender == Control("ExitButton")) {
        Shell().Quit();
    } else if (sender == maxButton_) {
        kit::Show(maxButton_, false);
        kit::Show(normButton_, true);
        Shell().MaximizeWindow();
    } else if (sender == normButton_) {
        kit::Show(maxButton_, true);
        kit::Show(normButton_, false);
        Shell().RestoreWindow();
    } else if (sender == Control("MinButton")) {
        Shell().MinimizeWindow();
    }
}

// The status travels in p1. Server notices and login failures are consumed here, while token and
// stock-table results also go on to the base class. A hidden screen ignores everything and leaves
// the handled flag untouched.
void LoginUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const int32_t status = static_cast<int32_t>(message.p1);
    GameCenter* center = GameCenter::Instance();
    switch (message.id) {
    case GameCenter::kMsgServerNotice:
        ShowMessage(message.text ? *message.text : std::string(), "Kick_out", 0, 0, true);
        *handled = true;
        return;
    case GameCenter::kMsgLoginFailed:
        if (status == kStatusNeedVerify) {
            // The server's own words for why the account must be verified.
            ShowMessage(center ? center->serverMessage : std::string(), "need_verify", 0, 0, true);
        } else if (status != 0) {
            ShowErrorCode(status);
        }
        // Done for status 0 as well, where no box is shown, so the user can always try again after
        // this message.
        if (confirmButton_)
            confirmButton_->enabled = true;
        *handled = true;
        return;
    case GameCenter::kMsgDataToken:
        if (status != 0 && center) {
            // The value is compared before it is lowered. Starting from 5, the failures see 5, 4,
            // 3 and 2 and expire the token again; the fifth sees 1 and logs out.
            if (tokenBudget_-- >= 2) {
                center->ExpireDataToken();
            } else {
                center->Logout();
                std::string text;
                GetText(text, kTextTokenFailed);
                ShowMessage(text, "err", 0, 0, true);
                if (confirmButton_)
                    confirmButton_->enabled = true;
            }
        }
        break;
    case GameCenter::kMsgStockTable:
        if (status != 0 && center) {
            center->Logout();
            std::string text;
            GetText(text, kTextStockTableFailed);
            ShowMessage(text, "err", 0, 0, true);
            if (confirmButton_)
                confirmButton_->enabled = true;
        }
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void LoginUI::Update(float dt) {
    CustomUI::Update(dt);
    GameCenter* center = GameCenter::Instance();
    // The closing test keeps the hand-over from running a second time while the state still reads
    // 3.
    if (!IsClosing() && center && center->loginState == 3)
        EnterMainFrame(this);
}

// Used by both screens. The static flag limits the report to once per run, because without an
// opener the screen stays and Update calls this again and again.
void LoginUI::EnterMainFrame(UI* screen) {
    static bool reported = false;
    if (!reported) {
        std::fprintf(stderr, "signed in: login state 3\n");
        reported = true;
    }
    MainFrameOpener& opener = Opener();
    if (!opener)
        return;  // nothing to hand over to yet: the screen stays
    screen->Close();
    // State 1 with a p2 of 0 is an anonymous busy entry: LoadingUI counts it without an id and
    // fades in at once. A later state 0, also with a p2 of 0, takes it back.
    if (UIManager* manager = UIManager::GetCurrent())
        manager->PostMessage(GameCenter::kMsgBusy, 1, 0, nullptr);
    opener();
}

// ---------------------------------------------------------------------------------------------------------
// ReloginUI

void ReloginUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    CMessageBoxUI::Attach(this, bindings);
}

// The stored role is applied before the request, so the sign-in runs under it. The countdown also
// starts first, and a request refused on the spot leads straight back to the login screen.
void ReloginUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    GameCenter* center = GameCenter::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (!center || !profile)
        return;
    center->ExpireDataToken();
    center->stockTableTimer = 0.1f;
    // The bounds are the seven roles; with any other value the data centre's current role stays.
    if (profile->LastShowProduct >= 0 && profile->LastShowProduct <= 6)
        LoginUI::ApplyServerRole(profile->LastShowProduct);
    countdown_ = kTimeOut;
    // Nothing stored to sign in with: back to the login screen rather than waiting for nothing.
    if (!center->RequestLogin(profile->Account, profile->Password, GetClassName()))
        ReturnToLogin();
}

void ReloginUI::ReturnToLogin() {
    // A refused request, a failure message and the time-out box all lead here; without this test a
    // second call would open another login screen.
    if (IsClosing())
        return;
    Close();
    auto login = std::make_unique<LoginUI>();
    // Once opened, the screen must outlive this function, so ownership is given up. If opening
    // fails, the unique_ptr deletes it.
    if (login->Open(true))
        login.release();
}

void ReloginUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == GameCenter::kMsgLoginFailed) {
        *handled = true;
        // A status of 0 is consumed without leaving the screen.
        if (message.p1 != 0)
            ReturnToLogin();
        return;
    }
    CustomUI::OnMessage(message, handled);
}

void ReloginUI::Update(float dt) {
    CustomUI::Update(dt);
    if (IsClosing())
        return;
    GameCenter* center = GameCenter::Instance();
    if (center && center->loginState == 3) {
        // Without an opener this screen stays, and a running countdown would then report a
        // time-out despite the completed sign-in.
        countdown_ = 0.0f;
        LoginUI::EnterMainFrame(this);
        return;
    }
    // A token or stock-table failure never reaches state 3: give up with a box after the time-out.
    if (countdown_ > 0.0f) {
        countdown_ -= dt;
        // With 0.01 seconds left and a step of 0.016 the value drops below zero, is set to 0 and
        // the box appears. At 0 the countdown is skipped, so the box comes up once per start.
        if (countdown_ <= 0.0f) {
            countdown_ = 0.0f;
            std::string text;
            GetText(text, kTextGaveUp);
            ShowMessage(text, "relogin_timeout", 0, 0, true);
        }
    }
}

// The box is recognised by its title, and whichever button closed it has the same effect. Logging
// out comes first so that the new login screen does not find a sign-in still under way.
void ReloginUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title == "relogin_timeout") {
        if (GameCenter* center = GameCenter::Instance())
            center->Logout();
        ReturnToLogin();
    }
}
