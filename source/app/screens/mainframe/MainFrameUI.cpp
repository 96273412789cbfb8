// The main frame's layout, page registry, page switching and top bar.
#include "app/screens/mainframe/MainFrameUI.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/screens/LoginUI.h"
#include "app/screens/mainframe/BgUI.h"
#include "controls/ControlFactory.h"
#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/ShellScreens.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/SidePanel.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

// The hidden page keys, by registry entry.
enum PageKey : int32_t {
    // These values index pageKeys_, and kPages refers to them by name. The buttons behind them are
    // never drawn: they only give a page without a visible button something that PressPageButton
    // can be called with.
    kKeyHome,
    kKeyBlock,
    kKeyDetail,
    kKeyIndustryList,
    kKeyRiseFall,
    kKeyFutures,
    kKeyWeb,
    kKeyWarning,
    kKeyBrowse,
    kKeyTopLegal,
    // Has to stay last: OnCreate makes this many hidden buttons, and CreatePages takes them by
    // index without a range check.
    kKeyCount,
};

// The watch-list page: the frame hands it the stocks it is asked to show.
constexpr const char* kWatchListPage = "ViewPageframeUI";

constexpr int32_t kPanelClassType = 2;  // VC_Panel
constexpr int32_t kHintTextSize = 20;

// The button an entry's page hangs on: a menu button, a hidden page key, CompareButton or DailyButton.
enum class PageButton : uint8_t { kMenu, kKey, kCompare, kDaily };

// One row of the registry table. CreatePages uses button to choose the set and index to choose
// within it; for kCompare and kDaily the index is not read, as each stands for a single button.
struct PageClass {
    const char* name;
    PageButton button;
    int32_t index;  // the menu button's or the page key's index
};

// The registry in its fixed order: the class name of each page and the button it hangs on. The pages are
// made by class name; an entry whose class no area registered yet has its button disabled.
constexpr PageClass kPages[MainFrameUI::kPageCount] = {
    {"MainUI", PageButton::kKey, kKeyHome},
    {"ViewPageframeUI", PageButton::kMenu, 0},
    {"MarketPageframeUI", PageButton::kMenu, 1},
    {"IndustryPageframeUI", PageButton::kMenu, 2},
    {"ToplegalPageframeUI", PageButton::kMenu, 3},
    {"BrokerPageframeUI", PageButton::kMenu, 4},
    {"PoolPageframeUI", PageButton::kMenu, 5},
    {"PowerPageframeUI", PageButton::kMenu, 6},
    {"PowerDrexoPageframeUI", PageButton::kMenu, 7},
    {"TreasurePageframeUI", PageButton::kMenu, 8},
    {"AIPageframeUI", PageButton::kMenu, 9},
    {"ConbinePageframeUI", PageButton::kMenu, 10},
    {"ScoutPageframeUI", PageButton::kMenu, 11},
    {"VolumePageframeUI", PageButton::kMenu, 12},
    {"PowerTarvikPageframeUI", PageButton::kMenu, 13},
    {"PoolTarvikPageframeUI", PageButton::kMenu, 14},
    {"ConvertibleBondUI", PageButton::kMenu, 15},
    {"ConvertibleBondBeforeUI", PageButton::kMenu, 16},
    {"ConvertibleBondAfterUI", PageButton::kMenu, 17},
    {"ConvertibleBondASUI", PageButton::kMenu, 18},
    {"PowerCBPageframeUI", PageButton::kMenu, 19},
    {"PowerOstrelPageframeUI", PageButton::kMenu, 20},
    {"InformationUI", PageButton::kMenu, 21},
    {"ConvertibleBondBrannicUI", PageButton::kMenu, 22},
    {"ConvertibleBondBrannicStgUI", PageButton::kMenu, 23},
    {"BrannicFuturesUI", PageButton::kMenu, 24},
    {"PowerQuendaPageframeUI", PageButton::kMenu, 25},
    {"PowerQuendaFilterPageframeUI", PageButton::kMenu, 26},
    {"PowerQuendaFivePageframeUI", PageButton::kMenu, 27},
    {"NewsUI", PageButton::kMenu, 28},
    {"EtfPageframeUI", PageButton::kMenu, 29},
    {"MarketCalendarUI", PageButton::kMenu, 30},
    {"SettingPageframeUI", PageButton::kMenu, 31},
    {"ViewBlockUI", PageButton::kKey, kKeyBlock},
    {"ViewDetailUI", PageButton::kKey, kKeyDetail},
    {"IndustryListUI", PageButton::kKey, kKeyIndustryList},
    {"RiseFallPageframeUI", PageButton::kKey, kKeyRiseFall},
    {"FuturesUI", PageButton::kKey, kKeyFutures},
    {"WebUI", PageButton::kKey, kKeyWeb},
    {"WarningUI", PageButton::kKey, kKeyWarning},
    {"ViewBrowseUI", PageButton::kKey, kKeyBrowse},
    {"CompareUI", PageButton::kCompare, 0},
    {"DailyInformationUI", PageButton::kDaily, 0},
    {"TopLegalUI", PageButton::kKey, kKeyTopLegal},
    {"ViewKamaUI", PageButton::kMenu, 32},
};

// The names of the controls the frame binds; a layout without any of them does not open.
const char* const kBoundNames[] = {
    "TopPanel",     "BottomPanel",  "TitleLabel",    "FpsLabel",     "ExitButton",
    "MaxButton",    "NormButton",   "MinButton",     "LogoutButton", "DetailButton",
    "SearchButton", "PluginButton", "CaptureButton", "CompareButton", "LookAtButton",
    "DailyButton",  "TypeLabel",    "OpenButton",    "PluginListBox",
};

void Show(VisualComponent* control, bool show) {
    kit::Show(control, show);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Registry tables

const char* MainFrameUI::PageClassName(int32_t entry) {
    // An entry out of range gives an empty string, never null, so the result can go straight into
    // a std::string.
    return entry >= 0 && entry < kPageCount ? kPages[entry].name : "";
}

// Every product's menu: the watch list and the Kama view of the same watch groups lead it.
const std::vector<int32_t>& MainFrameUI::RoleMenu(int32_t role) {
    // Each list is in display order, not numeric order: ArrangeTopBar sets the buttons side by
    // side as listed, so for role 5 button 21 stands after 24. The indexes are used there on
    // menuButtons_ without a check and must stay below kMenuCount.
    static const std::vector<int32_t> kMenus[kRoleCount] = {
        {0, 32, 1, 2, 3, 4, 5, 6, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 13, 14, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 15, 16, 17, 18, 19, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 20, 21, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 22, 23, 24, 21, 28, 29, 30, 31},
        {0, 32, 1, 2, 3, 4, 25, 26, 27, 28, 29, 30, 31},
    };
    static const std::vector<int32_t> kNone;
    // An unknown role, such as the -1 used when there is no data centre, gets the empty menu, and
    // ArrangeTopBar then leaves all menu buttons hidden.
    return role >= 0 && role < kRoleCount ? kMenus[role] : kNone;
}

// ---------------------------------------------------------------------------------------------------------
// Life

MainFrameUI::MainFrameUI()
    : alertTopics_{{"/topic/longShortWarning", {}}, {"/topic/infantry", {}},
                   {"/topic/infantryShort", {}},    {"/topic/turnoverKama", {}},
                   {"/topic/turnoverKamaShort", {}}, {"/topic/volumeEnergy", {}},
                   {"/topic/dailyVE1", {}},         {"/topic/dailyVE2", {}}},
      indexBar_(this, [] { return CreateCustomUIByClassName("ViewExponentUI"); }),
      searchPopup_(this, [] { return CreateCustomUIByClassName("SearchUI"); }),
      photoEditor_(this, [] { return CreateCustomUIByClassName(CaptureEditor::kClassName); }) {}

MainFrameUI::~MainFrameUI() {
    // The host is cleared only if it is still this frame. A newer frame may have put itself there
    // before this one is deleted, and its registration must survive.
    if (GetPageHost() == this)
        SetPageHost(nullptr);
    // The quote snapshots are the frame's day: a frame signed in again loads its own.
    LumeriStockRegistry::Instance().ClearQuoteSnapshots();
}

// Null before a frame has registered itself in OnCreate, after OnClose, and when the page host is
// some other type, so callers have to test the result.
MainFrameUI* MainFrameUI::Instance() {
    return dynamic_cast<MainFrameUI*>(GetPageHost());
}

// OnCreate returns nothing, so a failed binding is left in bound_ and judged here: the frame
// closes itself and reports false, which OpenMainFrame answers with a fresh login screen.
bool MainFrameUI::Open(bool activate) {
    if (!CustomUI::Open(activate))
        return false;
    if (!bound_) {
        Close();
        return false;
    }
    return true;
}

// Works in three passes: the named controls must exist, then the numbered menu buttons, then each
// control must have the expected type. The first two passes go on after a miss so that one run
// logs every missing name. Only when all pass does bound_ become true, and the other methods rely
// on it before using these pointers without a null test.
bool MainFrameUI::BindControls() {
    bool complete = true;
    for (const char* name : kBoundNames) {
        if (!GetControl(name)) {
            std::fprintf(stderr, "MainFrameUI: mainframeui.xml has no control %s\n", name);
            complete = false;
        }
    }
    char name[31];
    for (int32_t i = 0; i < kMenuCount; ++i) {
        // The number is formatted into the name, so index 7 looks for "MenuButton7". The buffer is
        // well above the longest name this loop makes.
        std::snprintf(name, sizeof name, "MenuButton%d", i);
        menuButtons_[i] = kit::Find<VCButton>(this, name);
        if (!menuButtons_[i]) {
            std::fprintf(stderr, "MainFrameUI: mainframeui.xml has no button %s\n", name);
            complete = false;
        }
    }
    if (!complete)
        return false;
    topPanel_ = GetControl("TopPanel");
    bottomPanel_ = GetControl("BottomPanel");
    titleLabel_ = kit::Find<VCLabel>(this, "TitleLabel");
    fpsLabel_ = kit::Find<VCLabel>(this, "FpsLabel");
    exitButton_ = kit::Find<VCButton>(this, "ExitButton");
    maxButton_ = kit::Find<VCButton>(this, "MaxButton");
    normButton_ = kit::Find<VCButton>(this, "NormButton");
    minButton_ = kit::Find<VCButton>(this, "MinButton");
    logoutButton_ = kit::Find<VCButton>(this, "LogoutButton");
    detailButton_ = kit::Find<VCButton>(this, "DetailButton");
    searchButton_ = kit::Find<VCButton>(this, "SearchButton");
    pluginButton_ = kit::Find<VCButton>(this, "PluginButton");
    captureButton_ = kit::Find<VCButton>(this, "CaptureButton");
    compareButton_ = kit::Find<VCButton>(this, "CompareButton");
    lookAtButton_ = kit::Find<VCButton>(this, "LookAtButton");
    dailyButton_ = kit::Find<VCButton>(this, "DailyButton");
    typeLabel_ = kit::Find<VCLabel>(this, "TypeLabel");
    openButton_ = kit::Find<VCButton>(this, "OpenButton");
    pluginListBox_ = kit::Find<VCListBox>(this, "PluginListBox");
    // A control of the wrong kind counts as missing.
    for (const void* control :
         {static_cast<const void*>(titleLabel_), static_cast<const void*>(fpsLabel_),
          static_cast<const void*>(exitButton_), static_cast<const void*>(maxButton_),
          static_cast<const void*>(normButton_), static_cast<const void*>(minButton_),
          static_cast<const void*>(logoutButton_), static_cast<const void*>(detailButton_),
          static_cast<const void*>(searchButton_), static_cast<const void*>(pluginButton_),
          static_cast<const void*>(captureButton_), static_cast<const void*>(compareButton_),
          static_cast<const void*>(lookAtButton_), static_cast<const void*>(dailyButton_),
          static_cast<const void*>(typeLabel_), static_cast<const void*>(openButton_),
          static_cast<const void*>(pluginListBox_)}) {
        // GetControl only proved that the name exists. A null here means the typed lookup did not
        // accept the control, and binding stops before any handler is attached.
        if (!control) {
            std::fprintf(stderr, "MainFrameUI: a control of mainframeui.xml is not of the kind the frame binds\n");
            return false;
        }
    }

    // The product list: item i is role i.
    if (pluginListBox_->items.size() < LoginUI::RoleNames().size())
        pluginListBox_->SetItems(LoginUI::RoleNames());

    for (VCButton* button : {exitButton_, maxButton_, normButton_, minButton_, logoutButton_, detailButton_,
                             lookAtButton_})
        kit::BindHandler(button, this, &MainFrameUI::OnWindowButton);
    kit::BindHandler(searchButton_, this, &MainFrameUI::OnSearchButton);
    kit::BindHandler(pluginButton_, this, &MainFrameUI::OnPluginButton);
    kit::BindHandler(captureButton_, this, &MainFrameUI::OnCaptureButton);
    kit::BindHandler(compareButton_, this, &MainFrameUI::OnPageKeyButton);
    kit::BindHandler(dailyButton_, this, &MainFrameUI::OnPageKeyButton);
    // The list reacts to the mouse press, unlike the buttons around it, which use BindHandler's
    // default event.
    kit::BindHandler(pluginListBox_, this, &MainFrameUI::OnProductSelected, kHandlerMouseDown);
    for (VCButton* button : menuButtons_)
        kit::BindHandler(button, this, &MainFrameUI::OnMenuButton);
    // One item per role, named by the role's service-name text.
    if (static_cast<int32_t>(pluginListBox_->items.size()) < kRoleCount) {
        // Fallback for a list still shorter than the number of roles. The texts lie two ids apart,
        // so role 3 reads kTextServiceName + 6, and an empty text is replaced by the role number
        // so that item i goes on standing for role i.
        std::vector<std::string> items;
        for (int32_t role = 0; role < kRoleCount; ++role) {
            std::string text;
            GetText(text, kTextServiceName + 2 * role);
            items.push_back(text.empty() ? std::to_string(role) : text);
        }
        pluginListBox_->SetItems(items);
    }
    return true;
}

void MainFrameUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bound_ = BindControls();
    if (!bound_)
        return;  // Open closes the frame
    if (UIManager* manager = GetManager(); manager && manager->GetContainer())
        manager->GetContainer()->hintFont.size = kHintTextSize;
    SetFlag(kUIStayOnTop, true);
    SetPageHost(this);
    // The hidden buttons must exist before CreatePages runs, because the registry stores plain
    // pointers to them. The vector owns the buttons themselves, so its growth does not move them.
    for (int32_t key = 0; key < kKeyCount; ++key) {
        auto button = std::make_unique<VCButton>();
        button->visible = false;
        pageKeys_.push_back(std::move(button));
    }
    auto bg = std::make_unique<BgUI>();
    BgUI* made = bg.release();  // the manager deletes it once it closes, loaded or not
    // The background is optional: if it does not open, bg_ stays null and the frame carries on.
    // The life token is kept beside the pointer because the manager owns the object and can delete
    // it while the frame still holds bg_.
    if (made->Open(false)) {
        bg_ = made;
        bgLife_ = made->GetLifeToken();
    } else {
        std::fprintf(stderr, "MainFrameUI: bgui.xml did not open\n");
    }
    CreatePages();
    CMessageBoxUI::Attach(this, bindings);
}

// Builds the registry row by row in the order of kPages, so an entry number means the same in
// both. The registry gets its full size at once and is not resized until OnClose, which keeps
// references to its entries valid during a page switch.
void MainFrameUI::CreatePages() {
    registry_.clear();
    registry_.resize(kPageCount);
    for (int32_t entry = 0; entry < kPageCount; ++entry) {
        const PageClass& row = kPages[entry];
        MainFramePage& page = registry_[entry];
        page.pageClass = row.name;
        switch (row.button) {
        case PageButton::kMenu:
            page.button = menuButtons_[row.index];
            break;
        case PageButton::kKey:
            page.button = pageKeys_[row.index].get();
            break;
        case PageButton::kCompare:
            page.button = compareButton_;
            break;
        case PageButton::kDaily:
            page.button = dailyButton_;
            break;
        }
        // The page is created here, but LoadPage opens it only when it is first needed. A class
        // name that yields nothing leaves the slot without a page, which HasPage reports.
        page.slot = PageSlot<CustomUI>(CreateCustomUIByClassName(row.name));
        // A page that does not exist yet cannot be opened from its button (the hidden keys are never pressed).
        if (row.button != PageButton::kKey)
            page.button->SetEnabled(page.slot.HasPage());
    }
}

// Pages are closed before the registry is emptied, and the registry goes before pageKeys_, whose
// buttons its entries point to. Afterwards the lookups find no entry and return -1 or null.
void MainFrameUI::OnClose() {
    for (MainFramePage& entry : registry_)
        entry.slot.Close();
    registry_.clear();
    // The token is tested because the background may already have been deleted by the manager, in
    // which case the pointer must not be touched.
    if (bg_ && !bgLife_.expired())
        bg_->Close();
    bg_ = nullptr;
    pageKeys_.clear();
    if (GetPageHost() == this)
        SetPageHost(nullptr);
    CustomUI::OnClose();
}

bool MainFrameUI::LoadPage(MainFramePage& entry) {
    // Read before Open, which can change what the slot answers. The message below is then printed
    // only for a page that exists and had not been opened, not for an entry without a page.
    const bool firstOpen = entry.slot.HasPage() && !entry.slot.IsOpened();
    if (entry.slot.Open())
        return true;
    if (firstOpen)
        std::fprintf(stderr, "MainFrameUI: the page %s did not open\n", entry.pageClass.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Lookups

VisualComponent* MainFrameUI::GetControl(const char* name) const {
    return kit::Find(this, name);
}

VCButton* MainFrameUI::GetMenuButton(int32_t index) const {
    return index >= 0 && index < kMenuCount ? menuButtons_[index] : nullptr;
}

// Bounded by the vector's real size rather than kKeyCount, because the vector is empty until
// OnCreate has filled it and again after OnClose.
VCButton* MainFrameUI::GetPageKey(int32_t key) const {
    return key >= 0 && key < static_cast<int32_t>(pageKeys_.size()) ? pageKeys_[key].get() : nullptr;
}

CustomUI* MainFrameUI::GetPage(int32_t entry) const {
    if (entry < 0 || entry >= static_cast<int32_t>(registry_.size()))
        return nullptr;
    return registry_[entry].slot.Get();
}

// At most one entry is active after a completed switch. The result is -1 while
// ActivatePage(nullptr) has hidden everything, and it stays so when the next page does not open.
int32_t MainFrameUI::ActiveEntry() const {
    for (size_t i = 0; i < registry_.size(); ++i) {
        if (registry_[i].active)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CustomUI* MainFrameUI::ActiveOpenedPage() const {
    const int32_t active = ActiveEntry();
    return active < 0 ? nullptr : registry_[active].slot.GetOpened();
}

// Null unless the watch list is both the active entry and opened. ShowStockInPageframe uses this
// to decide between handing a stock over directly and switching pages.
CustomUI* MainFrameUI::ActiveWatchListPage() const {
    const int32_t active = ActiveEntry();
    if (active < 0 || registry_[active].pageClass != kWatchListPage)
        return nullptr;
    return registry_[active].slot.GetOpened();
}

// Accepts the -1 of EntryOfClass and answers false, so callers may pass a lookup result straight
// in. It only delivers the arguments; showing the page is a separate step.
bool MainFrameUI::HandArguments(int32_t entry, const PageArguments& arguments) {
    CustomUI* page = entry >= 0 && entry < static_cast<int32_t>(registry_.size()) ? registry_[entry].slot.Get()
                                                                                  : nullptr;
    if (!page)
        return false;
    page->TakePageArguments(arguments);
    return true;
}

// A null button gives -1 and never matches. PressPageButton uses the result to tell menu buttons
// from the hidden keys and the compare and daily buttons.
int32_t MainFrameUI::MenuIndexOf(const VCButton* button) const {
    for (int32_t i = 0; i < kMenuCount; ++i) {
        if (button && menuButtons_[i] == button)
            return i;
    }
    return -1;
}

// The class names in kPages are all different, so the first match is the only one. The result is
// -1 for an unknown name and whenever the registry is empty.
int32_t MainFrameUI::EntryOfClass(const std::string& className) const {
    for (size_t i = 0; i < registry_.size(); ++i) {
        if (registry_[i].pageClass == className)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CustomUI* MainFrameUI::GetIndexBar() {
    if (!bound_)
        return nullptr;
    return indexBar_.Get();
}

// Zero when there is no bar or it is hidden. Page positions add this height, so pages then begin
// directly under the top panel.
int32_t MainFrameUI::IndexBarHeight() {
    CustomUI* bar = indexBar_.Peek();
    if (!bar || !bar->IsVisible())
        return 0;
    int32_t width = 0, height = 0;
    bar->GetSize(width, height);
    return height;
}

// ---------------------------------------------------------------------------------------------------------
// Showing and messages

void MainFrameUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // firstShow_ limits the start-up to the first time the frame becomes visible; hiding and
    // showing it later does not send the user back to the home page.
    if (visible && firstShow_ && bound_)
        OnFirstShow();
}

void MainFrameUI::OnFirstShow() {
    if (UIManager* manager = GetManager())
        manager->PostMessage(GameCenter::kMsgBusy, 0, 0, nullptr);
    if (bg_ && !bgLife_.expired())
        bg_->SetVisible(true);
    // Pressed with reset, so the home page starts with no other entry active.
    PressPageButton(pageKeys_[kKeyHome].get(), true);
    firstShow_ = false;
    returnCountdown_ = 0.0f;
    Show(dailyButton_, false);
    typeLabel_->caption.clear();
    pluginButton_->caption = typeLabel_->caption;
    pluginListBox_->rowIndex = -1;
    // Alert flags, captions and the selected product row are put back to blank here; the role's
    // caption returns when ArrangeTopBar next runs.
    for (bool& flag : alertFlags_)
        flag = false;
    // The home panel starts the product's services once its snapshots are in; without one they start here.
    if (!registry_[0].slot.HasPage())
        StartProductServices();
}

void MainFrameUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsVisible() || !bound_)
        return;
    // Runs first because it can close the frame by returning to the login screen. Visibility is
    // tested again after it so that a closed frame neither subscribes to alerts nor sends a
    // request.
    UpdateReturnCountdown(dt);
    if (!IsVisible())
        return;  // the frame closed for the login screen
    SubscribeAlerts();
    UpdateHollinCountdown(dt);
}

// Offers a message to one handler after another: resize and alert ids are taken here, then
// OnToolsMessage, and OnRefreshMessage only if the tools did not know the id. CustomUI gets
// whatever has not been marked handled, which includes a recognised id whose handler left the mark
// alone.
void MainFrameUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !bound_)
        return;
    if (message.id == kMsgResized) {
        RelayoutForResize();
    } else if (message.id == FinancialDrexoStomp::kMsgData) {
        OnAlertData(message.p1);
    } else if (message.id == FinancialDrexoStomp::kMsgError) {
        for (AlertTopic& topic : alertTopics_)
            topic.id.clear();
    } else if (!OnToolsMessage(message, handled)) {
        OnRefreshMessage(message, handled);
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void MainFrameUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (!bound_)
        return;
    // Whatever the window's shape, the top bar holds the window's top edge and the bottom bar its bottom
    // edge, so the page area between them fills the window.
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    if (topPanel_->top != 0)
        SetPosition(x, y - topPanel_->top);
    // The distance from the bottom bar's lower edge to the window's. With a height of 900 and a
    // bar at 760 that is 40 high, down is 100 and the bar moves to 860; in a smaller window down
    // is negative and it moves up. The two labels move by the same amount and so keep their place
    // relative to the bar.
    const int32_t down = height - (bottomPanel_->top + bottomPanel_->height);
    if (down != 0) {
        for (VisualComponent* control : {bottomPanel_, static_cast<VisualComponent*>(titleLabel_),
                                         static_cast<VisualComponent*>(fpsLabel_)})
            control->top += down;
    }
    ArrangeTopBar();
}

// Puts the index bar under the top panel and the page under the bar. With a panel at 0 that is 60
// high and a bar of 30, the page starts at 90; without a visible bar y stays 0 and it starts at
// 60.
void MainFrameUI::RelayoutForResize() {
    int32_t y = 0;
    if (CustomUI* bar = indexBar_.Peek(); bar && bar->IsVisible()) {
        bar->SetPosition(topPanel_->left, topPanel_->top + topPanel_->height);
        y = IndexBarHeight();
    }
    const int32_t active = ActiveEntry();
    CustomUI* page = active >= 0 ? registry_[active].slot.GetOpened() : nullptr;
    if (!page)
        return;
    int32_t x = 0, frameY = 0;
    GetPosition(x, frameY);
    page->SetPosition(x, y + topPanel_->top + topPanel_->height);
    // The resize laid the page out for the whole window; its parts fit the page area again.
    page->FitToMainFrame();
}

// ---------------------------------------------------------------------------------------------------------
// Page switching

void MainFrameUI::ShowHomePage(bool reset) {
    if (bound_)
        PressPageButton(pageKeys_[kKeyHome].get(), reset);
}

void MainFrameUI::PressPageButton(VCButton* button, bool reset) {
    if (!bound_)
        return;
    if (reset)
        ActivatePage(nullptr);
    // Menu buttons go through SwitchMenuPage, which also closes the feeds and resets the alerts.
    // Other buttons go straight to ActivatePage, which leaves the feeds alone.
    if (MenuIndexOf(button) >= 0) {
        SwitchMenuPage(button);
        return;
    }
    // No menu is current while a page from another button shows. Without this, clicking the menu
    // the user came from would look like a repeated click in SwitchMenuPage and do nothing.
    currentMenu_ = -1;
    ActivatePage(button);
}

// Makes the page of one button the only active one: it hides the others, opens the target if it is
// not active, places it and activates it. A null button matches no entry, so it just hides
// everything, which is how PressPageButton performs its reset.
void MainFrameUI::ActivatePage(VCButton* button) {
    if (!bound_)
        return;
    for (int32_t i = 0; i < kMenuCount; ++i) {
        menuButtons_[i]->down = menuButtons_[i] == button && button;
        if (button && menuButtons_[i] == button)
            currentMenu_ = i;
    }
    MainFramePage* target = nullptr;
    // This check has its own loop because it must finish before the next loop hides anything;
    // otherwise a missing page would leave the area empty.
    for (const MainFramePage& entry : registry_) {
        if (button && entry.button == button && !entry.slot.HasPage())
            return;  // a page that does not exist yet leaves the shown one in place
    }
    for (MainFramePage& entry : registry_) {
        if (button && entry.button == button && !target) {
            target = &entry;
            continue;
        }
        // Remembers the page being left for ReturnToPreviousPage. The target is skipped above, so
        // pressing the button of the shown page does not record it as its own predecessor. After a
        // reset no entry is active any more, and the name stored by that first pass is kept.
        if (entry.active)
            previousPageClass_ = entry.pageClass;
        entry.active = false;
        entry.slot.Hide();
    }
    if (!target)
        return;
    const int32_t y = IndexBarHeight();
    if (!target->active) {
        if (!LoadPage(*target))
            return;  // no page behind the button: nothing pretends to open it
        // Set only after LoadPage has succeeded, so an entry that did not open is never reported
        // by ActiveEntry.
        target->active = true;
        int32_t x = 0, frameY = 0;
        GetPosition(x, frameY);
        target->slot.Get()->SetPosition(x, y + topPanel_->top + topPanel_->height);
        target->slot.Get()->SetActive(true);
        return;
    }
    // The watch-list page already shown takes the pending stock at once.
    CustomUI* watchList = target->slot.GetOpened();
    // The stock is copied into the arguments and cleared before the page is called, so it is
    // delivered once. On the loading path above pendingStock_ is left as it is.
    if (watchList && target->pageClass == kWatchListPage && !pendingStock_.empty()) {
        PageArguments arguments;
        arguments.stockNo = pendingStock_;
        pendingStock_.clear();
        watchList->TakePageArguments(arguments);
    }
}

// Moves from one menu page to another in a fixed order: the button states, the feeds and quote
// data of the page being left, the alerts, the index bar and finally the new page. The bar must be
// settled before ActivatePage, which reads its height to place the page.
void MainFrameUI::SwitchMenuPage(VCButton* menuButton) {
    if (!bound_)
        return;
    const int32_t index = MenuIndexOf(menuButton);
    // A menu page whose screen does not exist yet: nothing pretends to open it, and the page shown stays.
    if (index >= 0 && !registry_[index + 1].slot.HasPage())
        return;
    for (VCButton* button : menuButtons_)
        button->down = button == menuButton;
    // Clicking the current menu again changes nothing beyond the button states. A caller that
    // needs the full switch even so sets currentMenu_ to -1 first, as ShowStockInPageframe does.
    if (index == currentMenu_)
        return;
    // No subscription of the page being left survives: the new page subscribes again once it shows.
    Shell().CloseAllFeeds();
    // Follows the closing of the feeds, so the data is reset once the old page's subscriptions
    // have been told to end. The index bar is then informed by message, as it outlives the page
    // switch.
    Shell().ResetAllQuoteData();
    CustomUI* bar = GetIndexBar();
    if (bar)
        bar->SendMessage(kMsgFeedsClosed, 0, 0);
    ResetAlerts();
    if (bar) {
        // The settings page is shown without the index bar. Hiding the bar here makes
        // IndexBarHeight return 0, and the page moves up into its place.
        if (index == kSettingsMenu) {
            bar->SetVisible(false);
        } else {
            bar->SetPosition(topPanel_->left, topPanel_->top + topPanel_->height);
            bar->SetVisible(true);
        }
    }
    ActivatePage(menuButton);
}

void MainFrameUI::ShowPageByClass(const std::string& className, bool reset, const std::string& returnClass) {
    const int32_t entry = EntryOfClass(className);
    if (entry < 0 || !registry_[entry].slot.HasPage())
        return;
    // Stored before the press and replaced each time, even by an empty string, so a return target
    // from an earlier visit does not linger.
    registry_[entry].returnClass = returnClass;
    PressPageButton(registry_[entry].button, reset);
}

// Goes back to the page left last, or to the active entry's returnClass if it has one. The first
// test looks at the recorded page only, so with nothing or the home page recorded the call does
// nothing, whatever returnClass holds.
void MainFrameUI::ReturnToPreviousPage(bool reset) {
    if (previousPageClass_.empty() || previousPageClass_ == "MainUI")
        return;
    const int32_t active = ActiveEntry();
    if (active >= 0 && !registry_[active].returnClass.empty()) {
        previousPageClass_ = registry_[active].returnClass;
        // The target is used once: cleared here, it cannot redirect a later return from the same
        // page.
        registry_[active].returnClass.clear();
    }
    const int32_t entry = EntryOfClass(previousPageClass_);
    if (entry >= 0 && registry_[entry].slot.HasPage())
        PressPageButton(registry_[entry].button, reset);
}

void MainFrameUI::LayoutActivePage() {
    const int32_t active = ActiveEntry();
    CustomUI* page = active >= 0 ? registry_[active].slot.GetOpened() : nullptr;
    if (!page)
        return;
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    page->SetPosition(x, topPanel_->top + topPanel_->height);
    page->SetActive(true);
}

// Fills rect as left, top, right and bottom, and leaves the second argument unread. Before the
// controls are bound the whole window is given.
void MainFrameUI::GetPageRect(int32_t rect[4], bool) {
    if (!bound_) {
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        rect[0] = 0;
        rect[1] = 0;
        rect[2] = width;
        rect[3] = height;
        return;
    }
    rect[0] = topPanel_->left;
    rect[2] = topPanel_->visible ? topPanel_->left + topPanel_->width : topPanel_->left;
    rect[1] = topPanel_->top + (topPanel_->visible ? topPanel_->height : 0) + IndexBarHeight();
    // A hidden bottom bar frees its strip for the page: with a bar at 860 that is 40 high, the
    // area ends at 860 while it shows and at 900 when it is hidden.
    rect[3] = bottomPanel_->visible ? bottomPanel_->top : bottomPanel_->top + bottomPanel_->height;
}

// ---------------------------------------------------------------------------------------------------------
// Top bar

void MainFrameUI::ShowBars(int32_t flags) {
    if (!bound_)
        return;
    // All are hidden first so that the flags describe the complete result and nothing remains from
    // the previous page. No flag here brings back the maximize, restore and minimize buttons.
    for (VCButton* button : {exitButton_, maxButton_, normButton_, minButton_, logoutButton_, detailButton_,
                             searchButton_, lookAtButton_})
        Show(button, false);
    Show(exitButton_, (flags & kBarExit) != 0);
    Show(detailButton_, (flags & kBarDetail) != 0);
    Show(logoutButton_, (flags & kBarLogout) != 0);
    Show(searchButton_, (flags & kBarSearch) != 0);
    Show(lookAtButton_, (flags & kBarWatch) != 0);
    // Comes last because the arrangement depends on which buttons are now visible, the watch
    // button above all.
    ArrangeTopBar();
}

void MainFrameUI::SetTitle(const std::string& text) {
    if (!bound_)
        return;
    Show(titleLabel_, true);
    titleLabel_->caption = text;
}

void MainFrameUI::SetToolButtonsShown(bool shown) {
    if (!bound_ || !GetControls())
        return;
    VCObjectList* controls = GetControls();
    for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
        VCPropertyTable* table = controls->GetObject(i);
        // Only panel objects that have a component are switched. The bottom panel follows from
        // inside this test, so it changes only if at least one panel was found.
        if (table && table->GetClassType() == kPanelClassType && table->GetComponent()) {
            Show(table->GetComponent(), shown);
            Show(bottomPanel_, shown);
        }
    }
}

// Rebuilds the bar from the current role and from what is visible now, so it has to run again
// whenever one of these changes. It begins by hiding the compare button and every menu button,
// which removes those of a previous role.
void MainFrameUI::ArrangeTopBar() {
    if (!bound_)
        return;
    Show(compareButton_, false);
    for (VCButton* button : menuButtons_)
        Show(button, false);
    GameCenter* center = GameCenter::Instance();
    const int32_t role = center ? center->serverRole : -1;
    if (role == 6) {
        // The space between the watch and capture buttons is reused as the spacing to their left.
        // With watch at 800, 40 wide, and capture at 850, gap is 10; a compare button 60 wide goes
        // to 800 - 70 = 730 and a daily button 50 wide to 730 - 60 = 670.
        const int32_t gap = captureButton_->left - (lookAtButton_->left + lookAtButton_->width);
        const int32_t right = lookAtButton_->visible ? lookAtButton_->left : captureButton_->left;
        Show(compareButton_, true);
        compareButton_->left = right - (compareButton_->width + gap);
        CustomUI* bar = indexBar_.Peek();
        // The compare button is offered only together with a visible index bar. It is shown first
        // and taken back here, so that the daily button below is placed by the final state.
        if (!bar || !bar->IsVisible())
            Show(compareButton_, false);
        const int32_t right2 = compareButton_->visible ? compareButton_->left : captureButton_->left;
        dailyButton_->left = right2 - (gap + dailyButton_->width);
    }
    const std::vector<int32_t>& menu = RoleMenu(role);
    if (!menu.empty()) {
        typeLabel_->caption = std::to_string(role);
        VCButton* previous = nullptr;
        for (int32_t index : menu) {
            VCButton* button = menuButtons_[index];
            Show(button, true);
            // The first button keeps its own position and each later one starts where the previous
            // ends: after a button at 200 that is 80 wide, the next goes to 280. Hidden buttons
            // leave no holes, as only listed ones are chained.
            if (previous)
                button->left = previous->left + previous->width;
            previous = button;
        }
    }
    // Each rearrangement also closes the product drop-down, keeping the button's pressed state and
    // the list's visibility in step.
    openButton_->down = false;
    Show(pluginListBox_, false);
    VCButton* settings = menuButtons_[kSettingsMenu];
    // Done after the loop, which may have moved the settings button. Half the search button's
    // width is the space between them: settings at 900, 80 wide, and a search button 40 wide give
    // 1000.
    searchButton_->left = settings->left + settings->width + searchButton_->width / 2;
}

// ---------------------------------------------------------------------------------------------------------
// Operations of the pages

void MainFrameUI::ShowPage(const std::string& className, const PageArguments& arguments,
                           const std::string& returnClass) {
    // The arguments go in before the page shows: showing it loads what they choose (the stock, the period).
    HandArguments(EntryOfClass(className), arguments);
    // For an unknown class name both calls get entry -1 and do nothing, so the result of
    // HandArguments needs no test here.
    ShowPageByClass(className, true, returnClass);
}

void MainFrameUI::OpenWebPage(const std::string& url, const std::string& title, const std::string& returnClass) {
    PageArguments arguments;
    arguments.text = url;
    arguments.title = title;
    // The page is shown only if it took the address; otherwise the current page stays where it is.
    if (HandArguments(EntryOfClass("WebUI"), arguments))
        ShowPageByClass("WebUI", true, returnClass);
}

// Shown as a modal window and not through ActivatePage, so the page beneath stays active and
// previousPageClass_ is untouched. The page is opened first and gets its lines afterwards, just
// before it appears.
void MainFrameUI::OpenWarningPage(const std::vector<std::string>& lines) {
    const int32_t entry = EntryOfClass("WarningUI");
    if (entry < 0 || !LoadPage(registry_[entry]))
        return;
    PageArguments arguments;
    arguments.lines = lines;
    arguments.mode = 1;  // centred
    if (HandArguments(entry, arguments))
        registry_[entry].slot.Get()->ShowModal(true);
}

void MainFrameUI::OpenRiseFallPage(const std::string& pageKey) {
    const int32_t entry = EntryOfClass("RiseFallPageframeUI");
    if (entry < 0 || !registry_[entry].slot.HasPage())
        return;
    PageArguments arguments;
    arguments.text = pageKey;
    HandArguments(entry, arguments);
    // Pressed directly rather than through ShowPageByClass, which leaves the entry's returnClass
    // as it was.
    PressPageButton(registry_[entry].button, true);
}

bool MainFrameUI::ShowStockInPageframe(const std::string& stockNo) {
    if (stockNo.empty() || !bound_)
        return false;
    pendingStock_ = stockNo;
    // Lets SwitchMenuPage below go through even if menu 0 is still recorded as current.
    currentMenu_ = -1;
    if (CustomUI* watchList = ActiveWatchListPage()) {
        PageArguments arguments;
        arguments.stockNo = stockNo;
        watchList->TakePageArguments(arguments);
        return true;
    }
    // Menu button 0 carries the watch-list page in kPages; if that row moves, this index has to
    // follow. The stock is already in pendingStock_ by the time the page shows.
    SwitchMenuPage(menuButtons_[0]);
    return true;
}

void MainFrameUI::OpenBrowsePage(const std::string& stockNo, const std::string& symbols,
                                 const std::string& returnClass) {
    // Either argument is enough: a single stock, a list, or both. The list is split at commas, so
    // "2330,2317" becomes two entries.
    if (stockNo.empty() && symbols.empty())
        return;
    PageArguments arguments;
    arguments.stockNo = stockNo;
    arguments.stockNos = TextTokenList(symbols, ',').items;
    ShowPage("ViewBrowseUI", arguments, returnClass);
}

void MainFrameUI::OpenDetailPage(const std::string& stockNo, int32_t mode, const std::string& returnClass) {
    PageArguments arguments;
    arguments.stockNo = stockNo;
    arguments.mode = mode;
    ShowPage("ViewDetailUI", arguments, returnClass);
}

void MainFrameUI::OpenMarketPage(int32_t tab) {
    const int32_t entry = EntryOfClass("MarketPageframeUI");
    if (entry < 0)
        return;
    PageArguments arguments;
    arguments.mode = tab;
    // The tab is handed over even when the market page is already active, and that page is then
    // not pressed again, so it changes tab without a reload.
    HandArguments(entry, arguments);
    if (!registry_[entry].active)
        ShowPageByClass("MarketPageframeUI", true, "");
}

void MainFrameUI::OpenInformationPage(const std::string& text) {
    if (!bound_)
        return;
    pendingStock_ = text;
    // Index 21 is the menu index of InformationUI in kPages and must change together with that
    // row. The text travels in pendingStock_, which is therefore set before the switch.
    SwitchMenuPage(menuButtons_[21]);
}

bool MainFrameUI::OpenIndustryPage(const std::string& industry) {
    if (industry.empty() || !bound_)
        return false;
    industryText_ = industry;
    // Cleared so that the new industry is not paired with a classification left by an earlier
    // OpenStockIndustryPage. Both texts are set before the switch because the page shows during
    // that call.
    classificationText_.clear();
    SwitchMenuPage(menuButtons_[2]);
    return true;
}

bool MainFrameUI::OpenStockIndustryPage(const std::string& stockNo) {
    if (!bound_)
        return false;
    auto* stock = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stockNo));
    // A stock that is not in the table ends the call before anything is stored, so the pending
    // stock and both industry texts keep their values.
    if (!stock)
        return false;
    pendingStock_ = stockNo;
    industryText_ = stock->IndustryName;
    classificationText_ = stock->Classification;
    SwitchMenuPage(menuButtons_[2]);
    return true;
}

void MainFrameUI::ClearIndustryTexts() {
    industryText_.clear();
    classificationText_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Button handlers

void MainFrameUI::OnMenuButton(VisualComponent* sender, const VCEventArgs&) {
    SwitchMenuPage(dynamic_cast<VCButton*>(sender));
}

void MainFrameUI::OnPageKeyButton(VisualComponent* sender, const VCEventArgs&) {
    // The reset makes a repeated press a real one: the page is hidden and made inactive first, so
    // ActivatePage takes its loading and placing path again even if that page was showing.
    PressPageButton(dynamic_cast<VCButton*>(sender), true);
}

void MainFrameUI::OnWindowButton(VisualComponent* sender, const VCEventArgs&) {
    if (sender == exitButton_) {
        // The index bar is hidden before the switch because ActivatePage reads its height; the
        // block page then starts directly under the top panel.
        if (CustomUI* bar = indexBar_.Peek())
            bar->SetVisible(false);
        ShowPageByClass("ViewBlockUI", true, "MainFrameUI");
    } else if (sender == maxButton_) {
        // The maximize and restore buttons replace each other, so only the one that fits the
        // window's state is offered.
        Show(maxButton_, false);
        Show(normButton_, true);
        Shell().MaximizeWindow();
    } else if (sender == normButton_) {
        Show(maxButton_, true);
        Show(normButton_, false);
        Shell().RestoreWindow();
    } else if (sender == minButton_) {
        Shell().MinimizeWindow();
    } else if (sender == logoutButton_) {
        // The click only sends a message. OnToolsMessage answers it with a question, and Logout
        // follows once that is confirmed.
        SendMessage(kMsgLogoutAsk, 0, 0);
    } else if (sender == detailButton_) {
        SendMessage(kMsgDetail, 0, 0);
    } else if (sender == lookAtButton_) {
        SendMessage(kMsgWatch, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Opening after sign-in

bool OpenMainFrame() {
    // The global news side panel opens hidden first; the shell shows it on very wide windows. A sign-in
    // after a relogin keeps the panel it has.
    if (!GetSidePanel()) {
        std::unique_ptr<UI> news = CreateUIByClassName("GlobalNewsUI");
        // Ownership is given up only when the panel is a CustomUI. In any other case the
        // unique_ptr keeps the object and deletes it at the end of this block.
        if (auto* panel = dynamic_cast<CustomUI*>(news.get())) {
            static_cast<void>(news.release());  // the manager deletes it once it closes, opened or not
            panel->Open(false);
        }
    }
    auto frame = std::make_unique<MainFrameUI>();
    MainFrameUI* made = frame.release();  // the manager deletes it once it closes, opened or not
    // Release has to come before this call: a frame that fails to bind closes itself inside Open
    // and is then the manager's to delete, so a unique_ptr still holding it would delete it a
    // second time. After a false result made is not used again.
    if (!made->Open(true)) {
        std::fprintf(stderr, "MainFrameUI: the main frame did not open\n");
        // The member is not left on an empty window: signed out, back at a fresh login screen.
        if (GameCenter* center = GameCenter::Instance())
            center->Logout();
        auto login = std::make_unique<LoginUI>();
        login.release()->Open(true);
        return false;
    }
    made->SetFlag(kUIStayOnTop, true);
    std::fprintf(stderr, "main frame shown\n");
    return true;
}
