// The indicator filter dialog's switches, twin box sets and saving.
#include "ui/FunnelPickUI.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "foundation/UserProfile.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Keeps three groups of check boxes in step with the user profile. Each group has two lists of
// boxes, plain and on: the plain ones hold the choice that OnVisibleChanged loads and OnOk writes
// back, and the others mirror them. The switch button's down state decides which list shows. The
// click handlers first settle the plain boxes and the button, then call Sync to bring the rest in
// line. The browser opener is one function-local static, shared by all dialogs and set through
// SetBrowserOpener.
FunnelPickUI::BrowserOpener& Opener() {
    static FunnelPickUI::BrowserOpener opener;
    return opener;
}

// OnCreate builds control names from the prefix and an index below count: "EMA" with 3 gives
// EMACheckBox0 to EMACheckBox2, and EMAonCheckBox0 to EMAonCheckBox2.
struct GroupSpec {
    const char* prefix;
    size_t count;
};
// The order is shared with SwitchOf, FlagsOf and groups_: index 1 must mean EMA in all of them, or
// flags would land in another group.
constexpr GroupSpec kGroups[3] = {{"CDP", 5}, {"EMA", 3}, {"MA", 6}};

// The profile's switch and flags of a group. The arrays have the group's sizes, so a short flag text in the
// profile file (which fills only its first flags) never makes a read run past them.
uint8_t* SwitchOf(UserProfile& profile, size_t group) {
    uint8_t* switches[3] = {&profile.CDPSwitch, &profile.EMASwitch, &profile.MASwitch};
    return switches[group];
}

uint8_t* FlagsOf(UserProfile& profile, size_t group, size_t* count) {
    switch (group) {
    case 0: *count = std::size(profile.CDP); return profile.CDP;
    case 1: *count = std::size(profile.EMA); return profile.EMA;
    default: *count = std::size(profile.MA); return profile.MA;
    }
}

}  // namespace

void FunnelPickUI::SetBrowserOpener(BrowserOpener opener) {
    Opener() = std::move(opener);
}

FunnelPickUI::FunnelPickUI() = default;
FunnelPickUI::~FunnelPickUI() = default;

void FunnelPickUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    background_ = kit::Bind(this, "BgPanel");
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &FunnelPickUI::OnCancel);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &FunnelPickUI::OnOk);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &FunnelPickUI::OnInfo);
    for (size_t g = 0; g < 3; ++g) {
        Group& group = groups_[g];
        const std::string prefix = kGroups[g].prefix;
        // Starts from empty lists, because the loop below appends; a repeated OnCreate would
        // otherwise double them.
        group = Group();
        group.switchButton =
            kit::Bind<VCButton>(this, prefix + "SwitchButton", &FunnelPickUI::OnSwitchUp, kHandlerMouseUp);
        // Missing boxes stay as null places, so a plain box and its twin keep the same index.
        for (size_t i = 0; i < kGroups[g].count; ++i) {
            VCCheckBox* plain = kit::Bind<VCCheckBox>(this, prefix + "CheckBox" + std::to_string(i));
            VCCheckBox* on = kit::Bind<VCCheckBox>(this, prefix + "onCheckBox" + std::to_string(i));
            if (plain)
                plain->SetHandler(kHandlerClick, &FunnelPickUI::OnPlainClick);
            if (on)
                on->SetHandler(kHandlerClick, &FunnelPickUI::OnOnClick);
            group.plain.push_back(plain);
            group.on.push_back(on);
        }
    }
    CMessageBoxUI::Attach(this, bindings);
}

// Tells which group a sender belongs to. isOn is written only on a match, so callers set it
// beforehand.
FunnelPickUI::Group* FunnelPickUI::GroupOf(VisualComponent* control, bool* isOn) {
    for (Group& group : groups_) {
        if (group.switchButton == control) {
            *isOn = false;
            return &group;
        }
        // One index serves both lists, which OnCreate always extends together.
        for (size_t i = 0; i < group.plain.size(); ++i) {
            if (control && group.plain[i] == control) {
                *isOn = false;
                return &group;
            }
            if (control && group.on[i] == control) {
                *isOn = true;
                return &group;
            }
        }
    }
    return nullptr;
}

// Copies from plain to on, never back, so any change made in an on box must reach its plain twin
// before this runs.
void FunnelPickUI::Sync(Group& group) {
    for (size_t i = 0; i < group.plain.size(); ++i) {
        kit::Show(group.plain[i], false);
        kit::Show(group.on[i], false);
        if (group.plain[i] && group.on[i])
            group.on[i]->checked = group.plain[i]->checked;
    }
    // A missing button counts as up, which shows the on boxes.
    const bool down = group.switchButton && group.switchButton->down;
    for (VCCheckBox* box : down ? group.plain : group.on)
        kit::Show(box, true);
}

void FunnelPickUI::OnSwitchUp(VisualComponent* sender, const VCEventArgs&) {
    bool isOn = false;
    // The checks keep their values here; only the visible list changes to follow the button.
    if (Group* group = GroupOf(sender, &isOn))
        Sync(*group);
}

void FunnelPickUI::OnPlainClick(VisualComponent* sender, const VCEventArgs&) {
    bool isOn = false;
    Group* group = GroupOf(sender, &isOn);
    if (!group)
        return;
    // The button follows the boxes: unchecking the last plain box raises it, and Sync then shows
    // the on boxes, all unchecked.
    const bool any = std::any_of(group->plain.begin(), group->plain.end(),
                                 [](VCCheckBox* box) { return box && box->checked; });
    if (group->switchButton)
        group->switchButton->down = any;
    Sync(*group);
}

void FunnelPickUI::OnOnClick(VisualComponent* sender, const VCEventArgs&) {
    bool isOn = false;
    Group* group = GroupOf(sender, &isOn);
    if (!group)
        return;
    if (group->switchButton)
        group->switchButton->down = true;
    // Must precede Sync, which copies the other way and would overwrite the click with the old
    // plain value. With the button set down above, the plain boxes are the ones shown afterwards.
    for (size_t i = 0; i < group->plain.size(); ++i) {
        if (group->plain[i] && group->on[i])
            group->plain[i]->checked = group->on[i]->checked;
    }
    Sync(*group);
}

void FunnelPickUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    // Reloading at each showing drops edits that were cancelled. Without a profile the controls
    // keep their state and are only synced.
    if (UserProfile* profile = UserProfile::Instance()) {
        for (size_t g = 0; g < 3; ++g) {
            Group& group = groups_[g];
            if (group.switchButton)
                group.switchButton->down = *SwitchOf(*profile, g) != 0;
            size_t count = 0;
            const uint8_t* flags = FlagsOf(*profile, g, &count);
            // The loop stops at the shorter of the box list and the flag array, so neither is read
            // past its end.
            for (size_t i = 0; i < group.plain.size() && i < count; ++i) {
                if (group.plain[i])
                    group.plain[i]->checked = flags[i] != 0;
            }
        }
    }
    for (Group& group : groups_)
        Sync(group);
}

void FunnelPickUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (UserProfile* profile = UserProfile::Instance()) {
        for (size_t g = 0; g < 3; ++g) {
            Group& group = groups_[g];
            *SwitchOf(*profile, g) = group.switchButton && group.switchButton->down ? 1 : 0;
            size_t count = 0;
            uint8_t* flags = FlagsOf(*profile, g, &count);
            // A box the layout lacks is stored as 0, as is a missing switch button above.
            for (size_t i = 0; i < group.plain.size() && i < count; ++i)
                flags[i] = group.plain[i] && group.plain[i]->checked ? 1 : 0;
        }
        // A failed save is only logged: the profile object keeps the new values and the dialog
        // still closes with kResultOk.
        if (!profile->Save())
            std::fprintf(stderr, "FunnelPickUI: the profile was not saved\n");
    }
    kit::Finish(this, kResultOk);
}

void FunnelPickUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

// The button's caption is itself the text passed to the opener; with an empty caption or no opener
// set, the click does nothing.
void FunnelPickUI::OnInfo(VisualComponent*, const VCEventArgs&) {
    // The shell hands in its web view bridge's browser opener: this layer cannot reach the platform.
    if (infoButton_ && Opener() && !infoButton_->caption.empty())
        Opener()(infoButton_->caption);
}

void FunnelPickUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgKeyDown) {
        if (message.p1 == kit::kKeyEnter) {
            // Enter closes as Cancel does, so nothing is written to the profile.
            kit::Finish(this, kResultCancel);
            *handled = true;
            return;
        }
        // Marked as handled without any action, so the arrow keys never reach CustomUI::OnMessage
        // while the dialog is visible.
        if (message.p1 == kit::kKeyUp || message.p1 == kit::kKeyDown) {
            *handled = true;
            return;
        }
    }
    CustomUI::OnMessage(message, handled);
}
