// The version check and the installer download of the first screen.
#include "app/screens/UpdateUI.h"

#include <algorithm>
#include <cstdint>

#include "app/ResourceUpdater.h"
#include "app/screens/LoginUI.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"

namespace {

// Checks the version, offers an installer download and leads on to the login screen. The first
// Update after showing asks for the version; that reply stores updateKind_ and requests the update
// list, whose reply either starts a short countdown or opens the question. Accepting starts
// ResourceUpdater, whose messages move the bar and hand over the finished file. Declining, a
// service error, a failed download or a missing connection leads to GoToLogin. This title marks
// the failed-download box, the one whose closing OnMessageBoxResult acts on.
const char* const kFailTitle = "fail";

}  // namespace

UpdateUI::UpdateUI() = default;
UpdateUI::~UpdateUI() = default;

void UpdateUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    board_ = kit::Bind(this, "BoardPanel");
    progressBar_ = kit::Bind(this, "ProgressBarPanel");
    baseBar_ = kit::Bind(this, "BaseBarPanel");
    messageLabel_ = kit::Bind<VCLabel>(this, "DownloadMsgLabel");
    rateLabel_ = kit::Bind<VCLabel>(this, "DownloadRateLabel");
    amountLabel_ = kit::Bind<VCLabel>(this, "DownloadNumLabel");
    CMessageBoxUI::Attach(this, bindings);
}

void UpdateUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    for (VisualComponent* control : {board_, baseBar_, static_cast<VisualComponent*>(messageLabel_)})
        kit::Show(control, false);
    if (progressBar_)
        progressBar_->width = 0;
    if (rateLabel_)
        rateLabel_->caption.clear();
    if (amountLabel_)
        amountLabel_->caption.clear();
    // Each showing starts over: the next Update sends a new version request, and a countdown left
    // from before is stopped.
    requested_ = false;
    countdown_ = 0.0f;
    // Without a connection the check is pointless. Once GoToLogin has closed this screen, the
    // IsClosing test in Update keeps the request from being sent.
    if (!Shell().IsInternetReachable())
        GoToLogin();
}

void UpdateUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    // The old width was worked out from the base bar before the resize; the next progress message
    // with a known total sets it anew.
    if (progressBar_)
        progressBar_->width = 0;
}

void UpdateUI::Update(float dt) {
    CustomUI::Update(dt);
    if (IsClosing())
        return;
    if (!requested_) {
        // Set before the data centre is looked up, so the request is tried once per showing and
        // not on every frame.
        requested_ = true;
        if (GameCenter* center = GameCenter::Instance())
            center->RequestVersionInfo(GetClassName());
    }
    // Zero means that no countdown is running. From 0.1, frames of 0.04 leave 0.06, then 0.02, and
    // the third goes below zero and opens the login screen.
    if (countdown_ > 0.0f) {
        countdown_ -= dt;
        if (countdown_ <= 0.0f)
            GoToLogin();
    }
}

void UpdateUI::GoToLogin() {
    // Several paths lead here, and a second call during closing would open another login screen.
    if (IsClosing())
        return;
    countdown_ = 0.0f;
    auto login = std::make_unique<LoginUI>();
    if (!login->Open(true))
        return;  // the failed screen closed itself and its manager deletes it
    // Without this the unique_ptr would delete the opened login screen on return.
    login.release();
    Close();
}

// With 5242880 of 20971520 bytes the fraction is 0.25: a base bar 400 wide gives a bar of 100, the
// rate is 25 and the amount is 5 megabytes. With an unknown total the bar keeps its width and the
// rate stays empty.
void UpdateUI::ShowProgress(uint64_t received, uint64_t total) {
    // An unknown total (0) shows the amount received without a fraction.
    const bool known = total > 0;
    // The cap keeps the bar within its base and the rate at 100 when more arrives than the total
    // announced.
    const float fraction = known ? std::min(1.0f, static_cast<float>(received) / static_cast<float>(total)) : 0.0f;
    if (progressBar_ && baseBar_ && known)
        progressBar_->width = static_cast<int32_t>(baseBar_->width * fraction);
    if (rateLabel_) {
        rateLabel_->caption.clear();
        if (known)
            GetText(rateLabel_->caption, kTextRate, static_cast<double>(fraction * 100.0f));
    }
    if (amountLabel_) {
        std::string amount;
        GetText(amount, kTextMegabytes, static_cast<double>(received) / 1048576.0);
        // The caption is rebuilt from the label's hint each time, so the leading text is not
        // repeated as messages come in.
        amountLabel_->caption = amountLabel_->hint + amount + "MB";
    }
}

void UpdateUI::OnMessage(const UIMessage& message, bool* handled) {
    const int32_t status = static_cast<int32_t>(message.p1);
    switch (message.id) {
    case GameCenter::kMsgVersionInfo:
        *handled = true;
        if (status != 0) {
            ShowErrorCode(status);
            countdown_ = kErrorDelay;
        } else {
            // Kept for the update list's reply, where 0 means going on to login without a
            // question.
            updateKind_ = static_cast<int32_t>(message.p2);
            if (GameCenter* center = GameCenter::Instance())
                center->RequestUpdateList();
        }
        return;
    case GameCenter::kMsgUpdateList:
        *handled = true;
        if (status != 0) {
            ShowErrorCode(status);
            countdown_ = kErrorDelay;
        } else if (updateKind_ == 0) {
            // The countdown makes the change of screen happen in Update, not inside this message
            // handler.
            countdown_ = 0.1f;
        } else if (UpdateAskUI* question = question_.Get()) {
            std::string title, text;
            GetText(title, kTextUpdateTitle);
            GetText(text, kTextNewVersion);
            // Kind 1 passes 1 to the question; every other kind that reaches this line passes 0.
            question->SetText(title, text, updateKind_ == 1 ? 1 : 0);
            question->ShowModal(true);
        } else {
            countdown_ = 0.1f;
        }
        return;
    case ResourceUpdater::kMsgFileSaved:
        *handled = true;
        return;
    case ResourceUpdater::kMsgRunDone: {
        *handled = true;
        std::string name = message.text ? *message.text : std::string();
        // With no text in the message, p1 is taken as the address of a C string, so that string
        // has to stay alive while the message is handled.
        if (name.empty() && message.p1)
            name = reinterpret_cast<const char*>(static_cast<uintptr_t>(message.p1));
        // The updater downloads into the documents folder; the system's package installer opens the file.
        std::string path = Shell().GetSavingDir();
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += name;
        // The application quits only after the system has accepted the file.
        if (Shell().OpenExternal(path))
            Shell().Quit();
        return;
    }
    case ResourceUpdater::kMsgRunAborted: {
        *handled = true;
        std::string text;
        GetText(text, kTextDownloadFailed);
        ShowMessage(text, kFailTitle, 0, 0, true);
        return;
    }
    case ResourceUpdater::kMsgProgress:
        *handled = true;
        ShowProgress(message.p1, message.p2);
        return;
    default:
        CustomUI::OnMessage(message, handled);
    }
}

void UpdateUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // Other children closing, or a question that no longer exists, must not start a download or
    // leave the screen.
    if (!child || child != question_.Peek())
        return;
    // Any result but OK counts as declining, so closing the question in another way also goes on
    // to login.
    if (result != kResultOk) {
        GoToLogin();
        return;
    }
    for (VisualComponent* control : {board_, baseBar_, static_cast<VisualComponent*>(messageLabel_)})
        kit::Show(control, true);
    if (progressBar_)
        progressBar_->width = 0;
    ResourceUpdater* updater = ResourceUpdater::Instance();
    // The package has to be queued before DownloadNext, which starts on what the queue holds.
    updater->AddFile(ConfigInstallerPackageName(), 0);
    updater->DownloadNext();
}

void UpdateUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t) {
    if (request.title == kFailTitle)
        GoToLogin();
}
