// The main frame's settings page.
#include "app/screens/SettingPageframeUI.h"

#include <cstdio>

#include "app/screens/ChangePasswordUI.h"
#include "app/screens/MailUI.h"
#include "app/screens/UpdateLogUI.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"

namespace {

// The entries in order: the index of each page button ("FuncButton<index>") and its page.
struct PageEntry {
    // The number in the layout's button name, not the position in the table: 3 stands for
    // "FuncButton3" although it is the second entry.
    int32_t buttonIndex;
    std::unique_ptr<CustomUI> (*make)();
};
// Returning the base type gives every page the same function signature, so pages of different
// classes fit in one table.
template <class Page>
std::unique_ptr<CustomUI> Make() {
    return std::make_unique<Page>();
}
// The order here sets the entry index that current_ and PageOf use. OnCreate sets current_ to 0,
// so the password page is the first one Update selects.
const PageEntry kPages[] = {
    {0, &Make<ChangePasswordUI>},
    {3, &Make<SettingMailUI>},
    {4, &Make<UpdateLogUI>},
};


}  // namespace

SettingPageframeUI::SettingPageframeUI() = default;

SettingPageframeUI::~SettingPageframeUI() = default;

std::string SettingPageframeUI::SocialPageOfRole(int32_t role) {
    // One page per product; Orvath and Hollin members share one.
    static const char* const kPagesByRole[] = {
        "https://www.facebook.com/marrowin.tw",  "https://www.facebook.com/drexo.tw",
        "https://www.facebook.com/tarvik.tw",    "https://www.facebook.com/orvath.tw",
        "https://www.facebook.com/veldran.tw",   "https://www.facebook.com/orvath.tw",
        "https://www.facebook.com/skelvar.tw",
    };
    // The lower bound matters too: OnFacebookButton passes -1 without a data centre, and the empty
    // result then keeps the browser from being opened.
    if (role < 0 || role >= static_cast<int32_t>(std::size(kPagesByRole)))
        return {};
    return kPagesByRole[role];
}

const char* SettingPageframeUI::PartnerLink() {
    return "https://blog.skelvar.tw/";
}

void SettingPageframeUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Find(this, "BgPanel");
    bgBasePanel_ = kit::Find(this, "BgBasePanel");
    facebookButton_ = kit::Bind<VCButton>(this, "FacebookButton", &SettingPageframeUI::OnFacebookButton);
    blogButton_ = kit::Bind<VCButton>(this, "BlogButton", &SettingPageframeUI::OnBlogButton);
    versionLabel_ = kit::Find<VCLabel>(this, "VersionLabel");
    accountLabel_ = kit::Find<VCLabel>(this, "AccountLabel");
    specialLabel_ = kit::Find<VCLabel>(this, "SpecialLabel");
    label0_ = kit::Find(this, "Label0");
    // Starting from an empty list keeps a repeated creation from adding the entries twice.
    entries_.clear();
    for (const PageEntry& page : kPages) {
        char name[32];
        std::snprintf(name, sizeof name, "FuncButton%d", page.buttonIndex);
        Entry entry;
        entry.button = kit::Bind<VCButton>(this, name, &SettingPageframeUI::OnPageButton);
        entry.slot = PageSlot<CustomUI>(page.make());
        entries_.push_back(std::move(entry));
    }
    current_ = 0;
    CMessageBoxUI::Attach(this, bindings);
}

CustomUI* SettingPageframeUI::PageOf(size_t index) const {
    return index < entries_.size() ? entries_[index].slot.Get() : nullptr;
}

// Opens the page if needed and lays it over BgBasePanel, taking that panel's size and position.
// SelectPage uses it for a newly chosen page and FitToMainFrame for the one already showing.
// Without the panel, or when the page cannot be opened, nothing is placed.
void SettingPageframeUI::PlacePage(Entry& entry) {
    if (!bgBasePanel_ || !entry.slot.Open())
        return;
    CustomUI* page = entry.slot.Get();
    page->RequestResize(bgBasePanel_->width, bgBasePanel_->height);
    page->SetHomePosition(bgBasePanel_->left, bgBasePanel_->top);
}

// Goes through all entries once, releasing their buttons and hiding the active page that was not
// chosen, and only then opens the new one, so at most one entry is active. Going from entry 0 to
// entry 2 hides page 0, sets current_ to 2 and shows page 2. Null, or a button that is no entry's,
// hides the active page but leaves current_ alone, so the same page can be selected again later.
void SettingPageframeUI::SelectPage(VCButton* button) {
    Entry* chosen = nullptr;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.button)
            entry.button->down = false;
        // The null test is needed because an entry whose button is missing from the layout also
        // holds null and would otherwise match.
        if (button && entry.button == button) {
            entry.button->down = true;
            chosen = &entry;
            current_ = static_cast<int32_t>(i);
        } else if (entry.active) {
            entry.active = false;
            entry.slot.Hide();
        }
    }
    // A page that is already active is not opened or placed again, so repeated presses of its
    // button change nothing.
    if (!chosen || chosen->active)
        return;
    chosen->active = true;
    if (!chosen->slot.Open())
        return;
    PlacePage(*chosen);
    chosen->slot.Get()->SetVisible(true);
    chosen->slot.Get()->BringToFront(this);
}

void SettingPageframeUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    SelectPage(dynamic_cast<VCButton*>(sender));
}

void SettingPageframeUI::OnFacebookButton(VisualComponent*, const VCEventArgs&) {
    GameCenter* center = GameCenter::Instance();
    const std::string link = SocialPageOfRole(center ? center->serverRole : -1);
    if (!link.empty())
        Shell().OpenInBrowser(link);
}

void SettingPageframeUI::OnBlogButton(VisualComponent*, const VCEventArgs&) {
    Shell().OpenInBrowser(PartnerLink());
}

// A call with no elapsed time selects the remembered entry; ordinary frames with a positive dt
// skip this. It brings back the page that OnVisibleChanged deselected when the frame was hidden.
void SettingPageframeUI::Update(float dt) {
    CustomUI::Update(dt);
    if (dt <= 0.0f && current_ >= 0 && current_ < static_cast<int32_t>(entries_.size()))
        SelectPage(entries_[static_cast<size_t>(current_)].button);
}

void SettingPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // Hides the active page together with the frame; current_ keeps its index for the next
        // showing.
        SelectPage(nullptr);
        return;
    }
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(true);
        host->ShowBars(PageHost::kBarLogout);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    GameCenter* center = GameCenter::Instance();
    // Hidden first and shown again only for kBlogRole. This has to be settled before
    // FitToMainFrame, which reads the button's visibility to place Label0.
    kit::Show(blogButton_, false);
    if (center && center->serverRole == kBlogRole)
        kit::Show(blogButton_, true);
    FitToMainFrame();
    if (versionLabel_)
        versionLabel_->caption = "Ver." + Shell().GetAppVersion();
    if (accountLabel_)
        accountLabel_->caption = center ? center->memberInfo.account : std::string();
}

// The four numbers are used as left, top, right and bottom, so heights are area[3] - area[1]: a
// top of 100 and a bottom of 900 give 800. The panel's own size is the starting value; the host's
// page area is asked for when there is a host, otherwise the window size is used.
void SettingPageframeUI::FitToMainFrame() {
    int32_t area[4] = {0, 0, bgPanel_ ? bgPanel_->width : 0, bgPanel_ ? bgPanel_->height : 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(area, true);
    else
        GetWindowSize(area[2], area[3]);
    if (bgPanel_)
        bgPanel_->height = area[3] - area[1];
    // The backdrop fills the page area too, whatever the window's ratio leaves below the scaled layout.
    if (VisualComponent* base = kit::Find(this, "BasePanel"))
        base->height = area[3] - area[1];
    if (versionLabel_)
        versionLabel_->top = area[3] - versionLabel_->height;
    // Label0 takes the blog button's place while that button is hidden. When it is visible, the
    // label goes below it with the gap that separates the two buttons: Facebook at top 100 and
    // blog at top 160, both 40 high, leave a gap of 20, so the label's top is 160 + 40 + 20 = 220.
    if (label0_ && blogButton_) {
        label0_->top = blogButton_->top;
        if (blogButton_->visible && facebookButton_)
            label0_->top = blogButton_->top + blogButton_->height + (blogButton_->top - (facebookButton_->top + facebookButton_->height));
    }
    for (Entry& entry : entries_) {
        if (entry.active) {
            PlacePage(entry);
            // SelectPage keeps at most one entry active, so the search can end here.
            break;
        }
    }
}

void SettingPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    CustomUI::OnMessage(message, handled);
}

void SettingPageframeUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (VCObjectList* controls = GetControls()) {
        int32_t x = 0, y = 0;
        controls->GetOffset(&x, &y);
        // Any offset left after the base class's resize is taken back, so the controls stay at
        // their layout positions.
        if (x != 0 || y != 0)
            controls->SetOffset(0, 0);
    }
}

// The pages are closed before their slots are destroyed and before the frame itself closes. With
// the list empty, PageOf returns null for any index and Update finds nothing to select.
void SettingPageframeUI::OnClose() {
    for (Entry& entry : entries_)
        entry.slot.Close();
    entries_.clear();
    CustomUI::OnClose();
}
