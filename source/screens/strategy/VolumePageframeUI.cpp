// The volume frame: one live topic of the alert feed, subscribed from the update and shown at once.
#include "screens/strategy/VolumePageframeUI.h"

#include "controls/VCButton.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/lists/ViewStockUI.h"

namespace {

// The product whose members have the five alerts marked as seen while the page is shown.
constexpr int32_t kVolumeAlertRole = 1;

}  // namespace

void VolumePageframeUI::ShowFrame() {
    subscriptionId_.clear();
    topic_ = kTopic;
    kit::Show(addButton_, true);
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->SetHeaderIndex(kHeaderIndex);
    }
    PageHost* host = GetHost();
    if (host && ProductRole() == kVolumeAlertRole) {
        host->MarkAlertShownA();
        host->MarkAlertShownB();
        host->MarkAlertShownC();
        host->MarkAlertShownD();
        host->MarkAlertShownE();
    }
}

void VolumePageframeUI::OnFirstUpdate() {
    ClearDescription();
    SelectStock("", "");
    // As in the other strategy frames the right half shows the pressed page button's panel, and the host's
    // activation, which raised the frame, is undone for the list and that panel.
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    BringPanelsToFront();
}

void VolumePageframeUI::ShowRows() {
    if (ViewStockUI* panel = GetStockPanel())
        panel->FillFromPowerJson(FinancialDrexoStomp::GetLastBody(topic_));
}

void VolumePageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    if (IsVisible() && SubscribeTopic(topic_, subscriptionId_))
        ShowRows();
}

void VolumePageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == FinancialDrexoStomp::kMsgError) {
        subscriptionId_.clear();
    } else if (IsMessageOf(message, subscriptionId_)) {
        ShowRows();
        *handled = true;
    }
    if (!*handled)
        StrategyPageframeUI::OnMessage(message, handled);
}
