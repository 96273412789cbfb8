// The main frame's settings page: a column of page buttons (password change, feedback mail, update log), each
// showing its settings screen in the page area, the member's account, the version and two outside links.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCLabel;

class SettingPageframeUI : public CustomUI {
    SCREEN_CLASS(SettingPageframeUI)
public:
    static constexpr int32_t kBlogRole = 6;

    // One page: its button (null when the layout has none: the entry is then never chosen), its screen and
    // whether it is shown.
    struct Entry {
        VCButton* button = nullptr;  // not owned
        PageSlot<CustomUI> slot;     // opened when its button is first chosen
        bool active = false;
    };

    SettingPageframeUI();
    ~SettingPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnChildClosed(UI*, int32_t) override {}

    // Shows the page of the button (null hides every page).
    void SelectPage(VCButton* button);
    void FitToMainFrame() override;

    // Handlers of the layout's buttons.
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFacebookButton(VisualComponent* sender, const VCEventArgs& args);
    void OnBlogButton(VisualComponent* sender, const VCEventArgs& args);

    // The social-network page of a role (roles 3 and 5 share one); empty outside 0 to 6.
    static std::string SocialPageOfRole(int32_t role);
    static const char* PartnerLink();

    const std::vector<Entry>& GetEntries() const { return entries_; }
    int32_t GetCurrentEntry() const { return current_; }
    // The entry's page while it lives, else null.
    CustomUI* PageOf(size_t entry) const;

private:
    void PlacePage(Entry& entry);

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* bgBasePanel_ = nullptr;
    VCButton* facebookButton_ = nullptr;
    VCButton* blogButton_ = nullptr;
    VCLabel* versionLabel_ = nullptr;
    VCLabel* accountLabel_ = nullptr;
    VCLabel* specialLabel_ = nullptr;
    VisualComponent* label0_ = nullptr;
    std::vector<Entry> entries_;
    int32_t current_ = 0;
};
