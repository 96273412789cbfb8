// The main frame's sign-in and tool actions: the product drop-down and switch, the start of the product's
// services, logout and kick-out with the return to the login screen, watch-group changes, screenshots into
// the photo editor and the stock search.
#include "app/screens/mainframe/MainFrameUI.h"

#include "app/screens/LoginUI.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/stock/ShellScreens.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/StockChooser.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kToolsTag = "MainFrameUI";
constexpr const char* kKickOutTitle = "kick_out";
constexpr int32_t kToolsStatusNotice912 = 912;
constexpr int32_t kToolsStatusNotice943 = 943;
constexpr int32_t kMediaPageSize = 20;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Messages

bool MainFrameUI::OnToolsMessage(const UIMessage& message, bool* handled) {
    const int32_t status = static_cast<int32_t>(message.p1);
    switch (message.id) {
    case kMsgLogoutAsk: {
        std::string text;
        GetText(text, kTextLogoutAsk);
        ShowMessage(text, text, 1, 0, true);
        *handled = true;
        return true;
    }
    case GameCenter::kMsgServerNotice: {
        // The notice's own copy of the server's words: the data centre rewrites its text with the next reply.
        const std::string text = message.text ? *message.text : std::string();
        if (text.empty())
            Logout();
        else
            ShowMessage(text, kKickOutTitle, 0, 0, true);
        *handled = true;
        return true;
    }
    case GameCenter::kMsgGroupPoolChanged:
        OnGroupPoolChanged();
        *handled = true;
        return true;
    case GameCenter::kMsgGroups:
    case GameCenter::kMsgGroupStocks:
        *handled = true;
        if (status == kToolsStatusNotice912 || status == kToolsStatusNotice943)
            return true;
        if (status != 0) {
            ShowErrorCode(status);
            return true;
        }
        // The stock-list reply names no group: the page shown takes its own group's list again.
        TellGroupChange(message.id == GameCenter::kMsgGroupStocks ? PageArguments::GroupChange::kGroupStocks
                                                                  : PageArguments::GroupChange::kGroups);
        return true;
    case GameCenter::kMsgStockTable:
        if (status != 0) {
            std::string text;
            GetText(text, kTextStockTableFailed);
            ShowMessage(text, kKickOutTitle, 0, 0, true);
        }
        return true;
    case kMsgScreenshot:
        if (message.p1 == 1) {
            OnScreenshotWritten(message.text ? *message.text : std::string());
            *handled = true;
        }
        return true;
    default:
        return false;
    }
}

void MainFrameUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    std::string logoutText;
    GetText(logoutText, kTextLogoutAsk);
    if (request.title == kKickOutTitle) {
        Logout();
    } else if (request.text == logoutText && request.title == logoutText && result == kResultOk) {
        Logout();
    }
}

void MainFrameUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    CustomUI* search = searchPopup_.Peek();
    if (!search || child != search || result != kResultOk)
        return;
    if (const auto* chooser = dynamic_cast<const StockChooser*>(search))
        ShowStockInPageframe(chooser->GetChosen());
}

// ---------------------------------------------------------------------------------------------------------
// Product

void MainFrameUI::OnPluginButton(VisualComponent*, const VCEventArgs&) {
    if (!bound_)
        return;
    if (openButton_->down) {
        openButton_->down = false;
        kit::Show(pluginListBox_, false);
        return;
    }
    openButton_->down = true;
    // The layout's scaling can change the row height but not the list's: the list is fitted to its rows so that
    // no empty band lies under the last product.
    if (pluginListBox_->itemHeight > 0)
        pluginListBox_->height = SaturateInt32(int64_t{pluginListBox_->itemHeight} *
                                               static_cast<int64_t>(pluginListBox_->items.size()));
    // The one column spans the list: at the default item width a row and its highlight covered less than half
    // of it, beside an empty band.
    pluginListBox_->columnWidths.assign(1, pluginListBox_->width);
    kit::Show(pluginListBox_, true);
    if (GetControls())
        GetControls()->BringAllToFront();
}

void MainFrameUI::OnProductSelected(VisualComponent*, const VCEventArgs&) {
    if (!bound_)
        return;
    const int32_t index = pluginListBox_->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(pluginListBox_->items.size()))
        return;
    pluginButton_->caption = pluginListBox_->items[static_cast<size_t>(index)];
    openButton_->down = false;
    kit::Show(pluginListBox_, false);
    GameCenter* center = GameCenter::Instance();
    const int32_t role = center ? center->serverRole : -1;
    if (index == role) {
        ArrangeTopBar();
        return;
    }
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->LastShowProduct = index;
        profile->Save();
    }
    Logout();
    Close();
    auto relogin = std::make_unique<ReloginUI>();
    ReloginUI* made = relogin.release();  // the manager deletes it once it closes, opened or not
    made->Open(true);
}

void MainFrameUI::StartProductServices() {
    if (!bound_)
        return;
    ShowPageByClass("ViewPageframeUI", false, "");
    kit::Show(pluginButton_, true);
    kit::Show(typeLabel_, true);
    kit::Show(openButton_, true);
    // The product list is offered: a member switches products here, and signs in again under the new one.
    pluginButton_->pickable = true;
    kit::Show(openButton_, false);
    GameCenter* center = GameCenter::Instance();
    const int32_t role = center ? center->serverRole : -1;
    if (center) {
        switch (role) {
        case 0:
            center->RequestMarrowinToken(kToolsTag);
            break;
        case 2:
            center->RequestTarvikToken(kToolsTag);
            break;
        case 3:
            center->RequestOrvathToken(kToolsTag);
            break;
        case 4:
            if (RefPtr<GameCenter::InformationCategory> first = center->informationCategoryList.At(0))
                center->RequestMediaList(first->id, 1, kMediaPageSize, "", kToolsTag);
            else
                center->RequestInformationCategories(kToolsTag);
            break;
        case 5:
            center->RequestHollinToken(kToolsTag);
            break;
        case 6:
            kit::Show(dailyButton_, true);
            break;
        default:
            break;
        }
    }
    pluginListBox_->rowIndex = role;
    OnProductSelected(pluginListBox_, VCEventArgs());
}

// ---------------------------------------------------------------------------------------------------------
// Logout

void MainFrameUI::Logout() {
    // The feeds close and the live data go before the data centre forgets the member.
    Shell().CloseAllFeeds();
    Shell().ResetAllQuoteData();
    // A member signed in through a social provider is signed out of it too.
    Shell().SignOutSocialProvider();
    if (GameCenter* center = GameCenter::Instance())
        center->Logout();
    returnCountdown_ = kReturnToLoginDelay;
}

void MainFrameUI::UpdateReturnCountdown(float dt) {
    if (kit::RunsOut(returnCountdown_, dt))
        ReturnToLogin();
}

void MainFrameUI::ReturnToLogin() {
    if (IsClosing())
        return;
    Close();
    auto login = std::make_unique<LoginUI>();
    LoginUI* made = login.release();  // the manager deletes it once it closes, opened or not
    made->Open(true);
}

// ---------------------------------------------------------------------------------------------------------
// Groups, screenshot, search

void MainFrameUI::OnGroupPoolChanged() {
    GameCenter* center = GameCenter::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (center && profile)
        center->LoadGroupPool(profile->groupPoolJson);
    TellGroupChange(PageArguments::GroupChange::kGroups);
}

void MainFrameUI::TellGroupChange(PageArguments::GroupChange change) {
    // Only the page shown: the others build their pages from the groups when they are next shown.
    if (CustomUI* page = ActiveOpenedPage()) {
        PageArguments arguments;
        arguments.groupChange = change;
        page->TakePageArguments(arguments);
    }
}

void MainFrameUI::OnCaptureButton(VisualComponent*, const VCEventArgs&) {
    UIManager* manager = GetManager();
    if (!manager)
        return;
    int32_t width = 0, height = 0;
    manager->GetScreenSize(width, height);
    Shell().RequestScreenshot(0, 0, width, height, Shell().GetSavingDir() + "/screencapture.png");
}

void MainFrameUI::OnScreenshotWritten(const std::string& path) {
    CustomUI* screen = GetPhotoEditor();
    auto* editor = dynamic_cast<CaptureEditor*>(screen);
    if (!editor || path.empty())
        return;
    int32_t page[4] = {0, 0, 0, 0};
    GetPageRect(page, false);
    editor->SetCaptureOffset(page[2] - page[0]);
    editor->OpenImage(path, "");
    editor->SelectTool(1);
    editor->SetModified(false);
    screen->ShowModal(true);
}

void MainFrameUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    if (CustomUI* search = GetSearchPopup())
        search->ShowModal(true);
}

CustomUI* MainFrameUI::GetSearchPopup() {
    return bound_ ? searchPopup_.Get() : nullptr;
}

CustomUI* MainFrameUI::GetPhotoEditor() {
    return bound_ ? photoEditor_.Get() : nullptr;
}
