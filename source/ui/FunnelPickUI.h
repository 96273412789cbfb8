// The indicator filter dialog: three groups (CDP, EMA, MA), each an on/off switch over its check boxes, saved
// in the user profile.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VCButton;
class VCCheckBox;

// Each group has two box sets in the same place: the plain boxes, shown while the switch is down, and their
// "on" twins, shown while it is up. On result 1 the owner reads the profile, which Ok saved.
class FunnelPickUI : public CustomUI {
    SCREEN_CLASS(FunnelPickUI)
public:
    struct Group {
        VCButton* switchButton = nullptr;  // not owned: controls of the layout
        std::vector<VCCheckBox*> plain;
        std::vector<VCCheckBox*> on;
    };
    enum GroupIndex : size_t { kCDP = 0, kEMA = 1, kMA = 2 };

    // Opens an address in the external browser; the shell's web view bridge sets it. False when refused.
    using BrowserOpener = std::function<bool(const std::string& address)>;
    static void SetBrowserOpener(BrowserOpener opener);

    FunnelPickUI();
    ~FunnelPickUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    const Group& GetGroup(size_t index) const { return groups_[index]; }

private:
    // Hides both sets, copies each plain box to its twin, then shows the set the switch chooses.
    void Sync(Group& group);
    Group* GroupOf(VisualComponent* control, bool* isOn);
    void OnSwitchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnPlainClick(VisualComponent* sender, const VCEventArgs& args);
    void OnOnClick(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnInfo(VisualComponent* sender, const VCEventArgs& args);

    VisualComponent* background_ = nullptr;  // not owned: controls of the layout
    VCButton* cancelButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* infoButton_ = nullptr;
    Group groups_[3];
};
