// The main frame headless: binding and the page registry, the top bar per role, page switching and the
// page operations, the alert lists, the reference-table refresh, logout, product switch, search and
// screenshots. The frame runs in its own screen manager over the resource layouts and preset tables.
#include "app/screens/mainframe/MainFrameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppPresetTables.h"
#include "app/platform/FBFriendFetcher.h"
#include "app/screens/LoginUI.h"
#include "app/screens/ShellScreens.h"
#include "app/screens/WarningUI.h"
#include "app/screens/mainframe/BgUI.h"
#include "app/shell/AppShellServices.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/EtfPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/MappingFileSystem.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/Screens.h"
#include "screens/information/EditPhotoUI.h"
#include "screens/information/InformationUI.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/stock/FeedSlots.h"
#include "screens/market/MarketPageframeUI.h"
#include "screens/views/ViewBrowseUI.h"
#include "screens/views/ViewExponentUI.h"
#include "screens/views/ViewGroupUI.h"
#include "screens/watchlists/SearchUI.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

// A feed subscription that always succeeds, with an id named after its topic.
bool SubscribeAnyTopic(const std::string& topic, std::string& id) {
    // Derives the id from the topic alone, so a test can work out the expected value: a row whose
    // symbol is X must hold "id X". MenuSwitchResetsTheIndexBar compares exactly that and then
    // expects the id to be empty again after a page switch.
    id = "id " + topic;
    return true;
}

// Keeps the URL of every request the data centre sends; nothing is transferred.
class RecordingConnection : public HTTPConnection {
public:
    // Notes the URL before handing the request to the base class, so it is kept whatever the base
    // returns. A null request is not recorded but is still passed on, and the caller gets the base
    // class's own answer.
    bool Send(HTTPRequest* request) override {
        if (request)
            urls.push_back(request->url);
        return HTTPConnection::Send(request);
    }
    // In the order of sending. The role service tests open a frame and then expect this list to
    // hold exactly one URL, or none for roles without a request.
    std::vector<std::string> urls;
};

// A loaded, hidden screen that records the notices the frame sends.
class NoticeRecorder : public CustomUI {
public:
    const char* GetClassName() const override { return "NoticeRecorder"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<NoticeRecorder>(); }
    std::string GetLayoutName() const override { return "bgui.xml"; }
    // Counts a notice and then lets CustomUI handle it as usual, so the recorder takes nothing
    // away from the normal message path. The counting comes first and does not depend on what the
    // base class does with the handled flag.
    void OnMessage(const UIMessage& message, bool* handled) override {
        // Both ends of the range belong to it. The queue cases below use 298 to 302, and the
        // saved-tables notice is added by name. A notice with an id outside this condition would
        // go uncounted and Notices would report 0 for it.
        if ((message.id >= 297 && message.id <= 302) || message.id == MainFrameUI::kMsgTablesSaved)
            ++counts[message.id];
        CustomUI::OnMessage(message, handled);
    }
    // Keyed by message id. Reading an id that has not arrived inserts it with 0, so a test may ask
    // for a notice that was not sent.
    std::map<int32_t, int> counts;
};

// Stand-ins for pages whose screens other areas build, each under its registry class name.
template <int Entry>
class FakePage : public CustomUI {
public:
    const char* GetClassName() const override { return MainFrameUI::PageClassName(Entry); }
    // Inside the template FakePage means FakePage<Entry>, so the page made from the prototype
    // keeps the entry number and with it the class name.
    std::unique_ptr<UI> New() const override { return std::make_unique<FakePage>(); }
    std::string GetLayoutName() const override { return "bgui.xml"; }
};
// Registers the stand-in under its page's class name, as an area registers its screen.
template <int Entry>
void RegisterFake() {
    // Must run before OpenFrame, because the frame looks for its pages while it opens. For a class
    // name that RegisterScreens has already registered, the tests rely on this later registration
    // taking its place.
    RegisterUIPrototype(std::make_unique<FakePage<Entry>>());
}

// A stand-in under a registry entry's class name that keeps what the frame hands it, and whether it was shown
// by then.
class ArgumentsPage : public CustomUI {
public:
    // The entry is a constructor argument and not a template parameter, so one dynamic_cast to
    // ArgumentsPage works for the page of any entry. The table-driven tests need this, since they
    // choose the entry in a loop.
    explicit ArgumentsPage(int entry) : entry_(entry) {}
    const char* GetClassName() const override { return MainFrameUI::PageClassName(entry_); }
    // Passes the entry on. A page made without it would answer to another class name than the
    // prototype it came from.
    std::unique_ptr<UI> New() const override { return std::make_unique<ArgumentsPage>(entry_); }
    std::string GetLayoutName() const override { return "bgui.xml"; }
    // Records the arguments and the visibility at the moment of the call, one element in each
    // vector, so index i of both describes the same call. A frame that showed the page first would
    // leave true in shownWhenTaken.
    void TakePageArguments(const PageArguments& arguments) override {
        taken.push_back(arguments);
        shownWhenTaken.push_back(IsVisible());
    }
    std::vector<PageArguments> taken;
    std::vector<bool> shownWhenTaken;

private:
    int entry_;
};

void RegisterArgumentsPage(int entry) {
    RegisterUIPrototype(std::make_unique<ArgumentsPage>(entry));
}

// Puts a PageArguments into words for failure messages, as the comparisons below test the whole
// object at once and would otherwise not tell which field differs. The group change is printed as
// its number.
std::string Describe(const PageArguments& arguments) {
    return "{stock " + arguments.stockNo + ", list " + ::testing::PrintToString(arguments.stockNos) + ", mode " +
           std::to_string(arguments.mode) + ", text " + arguments.text + ", title " + arguments.title +
           ", lines " + ::testing::PrintToString(arguments.lines) + ", group change " +
           std::to_string(static_cast<int>(arguments.groupChange)) + "}";
}

// An area's page as an area writes it, under its registry class name: the class line, the bindings in
// OnCreate, the frame reached through the page host only. The frame's code names no such class.
class IndustryPageframeUI : public CustomUI {
    SCREEN_CLASS(IndustryPageframeUI)
public:
    // The base class runs first and the button is bound after it. The layout has to hold a
    // VCButton named DetailButton, which the test's own layout text supplies.
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        kit::Bind<VCButton>(this, "DetailButton", &IndustryPageframeUI::OnDetail);
    }
    // Runs on hiding as well as on showing. The title and the bars are set only when the page
    // becomes visible, so leaving it does not write its title over that of the page that follows.
    // Without a host the page simply does nothing here.
    void OnVisibleChanged(bool visible) override {
        CustomUI::OnVisibleChanged(visible);
        if (PageHost* host = GetHost(); host && visible) {
            host->SetTitle("Industries");
            host->ShowBars(PageHost::kBarSearch);
        }
    }
    // Passes its own class name as the return class. The frame stores it with the detail page, and
    // ReturnToPreviousPage then leads back here, which the test follows from the click to the
    // return.
    void OnDetail(VisualComponent*, const VCEventArgs&) {
        if (PageHost* host = GetHost())
            host->OpenDetailPage("2330", 0, GetClassName());
    }
};

// These are indices into the frame's registry, not menu button numbers. A page on a menu button
// sits one higher than its button: button 0 opens entry 1, button 1 entry 2 and button 31 entry
// 32. Mixing the two would open the neighbouring page.
constexpr int kEntryHome = 0;
constexpr int kEntryStockList = 1;
constexpr int kEntryMarket = 2;
constexpr int kEntryIndustry = 3;
constexpr int kEntrySettings = 32;
// The block view is reached by class name and not by a menu button, so while it is active
// GetCurrentMenu answers -1.
constexpr int kEntryBlock = 33;
constexpr int kEntryDetail = 34;

// Fixed market clock: 10:00 on a weekday, outside the pre-open window.
std::time_t TenOClock() {
    return 1767578400;  // 2026-01-05 10:00:00 UTC+8
}
// Falls inside the pre-open window, 85 minutes before TenOClock on the same day. A test switches
// to it to show that long and short alerts arriving then are not read.
std::time_t EightThirtyFive() {
    return 1767573300;  // 2026-01-05 08:35:00 UTC+8
}

class MainFrameUITest : public ::testing::Test {
protected:
    // The order matters: the screens are registered first, the tables are loaded next, and the
    // display and the manager are in place before any screen opens. The recorder is opened last
    // but before the frame, so it is there for the first notice.
    void SetUp() override {
        // Every page the program registers (the shell's own; no area's yet); the tests start without a home
        // panel, so the product's services start on the first show, and register stand-ins where they need
        // pages.
        RegisterShellScreens();
        RegisterScreens();
        homeRegistered = UnregisterUIPrototype("MainUI");
        // The tables and the layouts lie in different folders, and one file system serves both in
        // turn. The tables are read while it points at media; after the second SetFolder, the
        // layouts are found by bare names such as bgui.xml.
        files.SetFolder(testsupport::SourcePath("media"));
        AppLoadPresetTables();
        files.SetFolder(testsupport::SourcePath("media/ui"));
        SetCurrentDisplay(&display);
        // The manager has to be current before a screen is opened, as screens are opened without
        // naming a manager. The size is set once here and the page rectangles measured in the
        // tests follow from it.
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1600, 900);
        // Both the profile's folder and its file lie in the temporary directory, so what a test
        // saves starts absent and disappears with the fixture. The tests on refused data depend on
        // finding no saved file there.
        profile = std::make_unique<UserProfile>(docs.Path() + "/");
        profile->profilePath = docs.File("user_profile.xml");
        // The defaults are role 6 and the signed-in state 3, which a logout turns into 0. A test
        // that needs another role sets it before OpenFrame, because the frame arranges its menu
        // and starts the product's services while opening.
        center.serverRole = 6;
        center.loginState = 3;
        SetMarketClock(&TenOClock);
        auto made = std::make_unique<NoticeRecorder>();
        if (made->Open(false))
            recorder = made.release();
    }
    void TearDown() override {
        // The manager and its screens go first, while the prototypes, the preset tables, the clock
        // and the display they may still use exist. Resetting the four globals afterwards keeps
        // one test's settings from reaching the next.
        manager.reset();
        ClearUIPrototypes();
        SetMarketClock(nullptr);
        AppClearPresetTables();
        SetCurrentDisplay(nullptr);
    }

    // Gives up ownership before Open, as the manager deletes the screen later, even one that
    // failed to open. The result is null on failure, so callers assert on it before anything else.
    // The pointer is valid until the frame is closed and the manager has run.
    MainFrameUI* OpenFrame() {
        auto frame = std::make_unique<MainFrameUI>();
        MainFrameUI* made = frame.release();
        return made->Open(true) ? made : nullptr;
    }
    // Advances the manager's time in equal steps. Five frames at the default step make 0.1 s, the
    // delay between a logout and the return to the login screen, and queued messages are delivered
    // during these updates too.
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i)
            manager->Update(dt);
    }
    // Returns the first screen of the type in the manager's snapshot, or null. A closing screen is
    // passed over, so it counts as gone even before the manager deletes it.
    template <class Screen>
    Screen* Find() const {
        for (UI* ui : manager->Snapshot()) {
            if (auto* screen = dynamic_cast<Screen*>(ui); screen && !screen->IsClosing())
                return screen;
        }
        return nullptr;
    }
    // The menu indices shown, ordered by their left edge.
    static std::vector<int32_t> ShownMenu(const MainFrameUI& frame) {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < MainFrameUI::kMenuCount; ++i) {
            if (frame.GetMenuButton(i)->visible)
                shown.push_back(i);
        }
        // The indices were gathered in number order, which says nothing about the layout. Sorting
        // by the left edge gives the order on screen, and this is what RoleMenu describes: for
        // role 5 button 21 stands right after button 24.
        std::sort(shown.begin(), shown.end(), [&](int32_t a, int32_t b) {
            return frame.GetMenuButton(a)->left < frame.GetMenuButton(b)->left;
        });
        return shown;
    }
    // Hands out the live entry of the shared table, or null for an unknown number. A pointer taken
    // before an update therefore shows the values after it, and it must not be kept beyond the
    // clearing of the tables.
    static StockPreset* Stock(const char* number) {
        return dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(number));
    }
    // How often a notice has arrived since SetUp. The count is not reset between steps, so a test
    // with two deliveries expects 2 after the second.
    int Notices(int32_t id) const { return recorder ? recorder->counts[id] : 0; }

    testsupport::FolderFileSystem files;
    // Declared after the file system it installs, and so taken out of use before that file system
    // is destroyed.
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::ScopedTempDir docs;
    testsupport::RecordingDisplay display;
    // Declared before the data centre, which is built on a pointer to it. Members are destroyed in
    // reverse order, so the connection outlives its user.
    RecordingConnection connection;
    GameCenter center{&connection};
    std::unique_ptr<UserProfile> profile;
    std::unique_ptr<CustomUIManager> manager;
    // A plain pointer to a screen the manager owns. It is valid until TearDown resets the manager.
    NoticeRecorder* recorder = nullptr;
    bool homeRegistered = false;
};

// ---------------------------------------------------------------------------------------------------------
// Binding and registry

TEST_F(MainFrameUITest, OpensWithTheRegistryOf45PagesAndDisablesThoseWithoutAScreen) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(MainFrameUI::Instance(), frame);
    EXPECT_TRUE(frame->HasFlag(kUIStayOnTop));
    ASSERT_EQ(frame->GetRegistry().size(), 45u);
    const std::pair<int, const char*> samples[] = {
        {0, "MainUI"},       {1, "ViewPageframeUI"}, {22, "InformationUI"}, {32, "SettingPageframeUI"},
        {33, "ViewBlockUI"}, {38, "WebUI"},          {39, "WarningUI"},     {42, "DailyInformationUI"},
        {43, "TopLegalUI"},  {44, "ViewKamaUI"},
    };
    for (const auto& [entry, name] : samples)
        EXPECT_EQ(frame->GetRegistry()[entry].pageClass, name) << entry;
    // Entry n + 1 is keyed by menu button n, but the Kama view's button 32 keys the last entry; a menu button
    // is usable only when its page exists.
    for (int32_t i = 0; i < MainFrameUI::kMenuCount; ++i) {
        const MainFramePage& entry = frame->GetRegistry()[i == 32 ? 44 : i + 1];
        EXPECT_EQ(entry.button, frame->GetMenuButton(i));
        // Compares the enabled state with the slot and not with a fixed list, so the check holds
        // whichever pages happen to be registered.
        EXPECT_EQ(entry.button->enabled, entry.slot.HasPage()) << entry.pageClass;
    }
    EXPECT_TRUE(frame->GetRegistry()[39].slot.HasPage());  // the warning and web pages exist
    EXPECT_TRUE(frame->GetRegistry()[38].slot.HasPage());
    EXPECT_TRUE(frame->GetRegistry()[32].slot.HasPage());  // and the settings page, on menu button 31
    EXPECT_TRUE(frame->GetMenuButton(31)->enabled);
    EXPECT_TRUE(homeRegistered) << "the program registers its home panel";
    BgUI* bg = frame->GetBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->HasFlag(kUIStayAtBottom));
    EXPECT_TRUE(bg->IsVisible());
    // Close alone does not destroy the frame. The manager deletes it during the following updates,
    // and only then is Instance expected to be null.
    frame->Close();
    Frames(2);
    EXPECT_EQ(MainFrameUI::Instance(), nullptr);
}

TEST_F(MainFrameUITest, ALayoutMissingABoundControlFailsTheOpenWithADiagnostic) {
    // A copy of the resource layouts whose main frame lacks the capture button.
    const std::string source = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/mainframeui.xml"));
    const size_t name = source.find("<Name>CaptureButton</Name>");
    ASSERT_NE(name, std::string::npos);
    // The name lies inside its object, so the search runs backwards from it to the nearest opening
    // tag and forwards to the first closing tag. The end includes the closing tag itself; what
    // remains is the layout with exactly this one object cut out.
    const size_t begin = source.rfind("<Object>", name);
    const size_t end = source.find("</Object>", name) + std::string("</Object>").size();
    std::string broken = source.substr(0, begin) + source.substr(end);
    ASSERT_TRUE(testsupport::WriteFileBytes(docs.File("mainframeui.xml"), broken));
    // The folder is about to change to the temporary one, so the background's and the message
    // box's layouts are copied as well. The missing button is then the cause of the failure and
    // not a missing file.
    for (const char* file : {"bgui.xml", "messageboxui.xml"})
        ASSERT_TRUE(testsupport::WriteFileBytes(
            docs.File(file), testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file))));
    files.SetFolder(docs.Path());

    // Only the opening is captured, so the text examined is what the failed binding printed. It
    // has to name the control.
    testing::internal::CaptureStderr();
    MainFrameUI* frame = OpenFrame();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(frame, nullptr);
    EXPECT_NE(diagnostics.find("CaptureButton"), std::string::npos) << diagnostics;
    EXPECT_EQ(MainFrameUI::Instance(), nullptr);
    Frames(2);  // the closed frame is deleted without touching a missing control
    EXPECT_EQ(Find<MainFrameUI>(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Top bar

class MainFrameRoleTest : public MainFrameUITest, public ::testing::WithParamInterface<int32_t> {};

// Runs once per role. The role is set before the frame opens, because the top bar is arranged
// during the opening. The menu is checked twice, for which buttons show in which order and for
// having neither gaps nor overlaps.
TEST_P(MainFrameRoleTest, ShowsTheRolesMenuButtonsSideBySide) {
    const int32_t role = GetParam();
    center.serverRole = role;
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ShownMenu(*frame), MainFrameUI::RoleMenu(role));
    const std::vector<int32_t>& menu = MainFrameUI::RoleMenu(role);
    // Starts at the second button, as each is compared with its left neighbour. A button at 100
    // with a width of 80 requires the next one to begin at exactly 180.
    for (size_t i = 1; i < menu.size(); ++i) {
        const VCButton* previous = frame->GetMenuButton(menu[i - 1]);
        EXPECT_EQ(frame->GetMenuButton(menu[i])->left, previous->left + previous->width) << menu[i];
    }
    auto* type = dynamic_cast<VCLabel*>(frame->GetControl("TypeLabel"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->caption, std::to_string(role));
    // The daily and comparison pages are role 6's only.
    EXPECT_EQ(frame->GetControl("DailyButton")->visible, role == 6);
    // For role 6 the comparison button's state is left open here; only the other roles are
    // required to hide it.
    if (role != 6)
        EXPECT_FALSE(frame->GetControl("CompareButton")->visible);
    // The product drop-down names the role and offers the others.
    auto* plugin = dynamic_cast<VCButton*>(frame->GetControl("PluginButton"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->pickable);
    EXPECT_TRUE(plugin->visible);
    EXPECT_EQ(plugin->caption, LoginUI::RoleNames()[static_cast<size_t>(role)]);
}

// The end of the range is excluded, so this makes the roles 0 to 6.
INSTANTIATE_TEST_SUITE_P(Roles, MainFrameRoleTest, ::testing::Range(0, 7));

TEST_F(MainFrameUITest, Role5LaysOutMenu21AfterMenu24) {
    const std::vector<int32_t>& menu = MainFrameUI::RoleMenu(5);
    const auto at24 = std::find(menu.begin(), menu.end(), 24);
    ASSERT_NE(at24, menu.end());
    // Makes sure that 24 is not the last element before the one after it is read.
    ASSERT_NE(at24 + 1, menu.end());
    EXPECT_EQ(*(at24 + 1), 21);
    // The roles end at 6, so 7 and -1 lie just outside on either side. Both must give an empty
    // menu and not read past the table.
    EXPECT_TRUE(MainFrameUI::RoleMenu(7).empty());
    EXPECT_TRUE(MainFrameUI::RoleMenu(-1).empty());
}

TEST_F(MainFrameUITest, ShowBarsShowsTheButtonsOfItsBits) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        int32_t flags;
        std::vector<const char*> shown;
    } cases[] = {
        {0, {}},
        {MainFrameUI::kBarExit | MainFrameUI::kBarLogout, {"ExitButton", "LogoutButton"}},
        {MainFrameUI::kBarDetail | MainFrameUI::kBarSearch | MainFrameUI::kBarWatch,
         {"DetailButton", "SearchButton", "LookAtButton"}},
    };
    // Every button is checked in every case, including those the flags do not name. The window
    // buttons for maximum, normal and minimum size belong to none of the cases and must stay
    // hidden throughout.
    const char* const all[] = {"ExitButton", "MaxButton", "NormButton", "MinButton", "LogoutButton",
                               "DetailButton", "SearchButton", "LookAtButton"};
    // The cases run on one frame, so each call must also hide what the one before had shown: the
    // exit and logout buttons of the second case are gone in the third.
    for (const auto& c : cases) {
        frame->ShowBars(c.flags);
        for (const char* name : all) {
            // One side is made a std::string so that the characters are compared; two plain
            // character pointers would be compared by address.
            const bool want = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* n) {
                                  return std::string(n) == name;
                              }) != c.shown.end();
            EXPECT_EQ(frame->GetControl(name)->visible, want) << c.flags << " " << name;
        }
    }
    // The search button sits half its width after the settings button.
    const VCButton* settings = frame->GetMenuButton(31);
    // The gap is half the search button's width in whole pixels. With the settings button at 100,
    // 50 wide, and a search button 40 wide, the left edge is 100 + 50 + 20 = 170.
    const VisualComponent* search = frame->GetControl("SearchButton");
    EXPECT_EQ(search->left, settings->left + settings->width + search->width / 2);
}

// ---------------------------------------------------------------------------------------------------------
// Page switching

TEST_F(MainFrameUITest, MenuSwitchResetsTheIndexBarAndTheSamePageAgainChangesNothing) {
    RegisterFake<kEntryMarket>();
    RegisterFake<kEntryIndustry>();
    RegisterFake<kEntrySettings>();
    ASSERT_TRUE(
        UnregisterUIPrototype("ConvertibleBondBrannicUI"));  // menu page 22 stands for one without a screen
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SwitchMenuPage(frame->GetMenuButton(1));
    EXPECT_EQ(frame->GetCurrentMenu(), 1);
    auto* bar = dynamic_cast<ViewExponentUI*>(frame->GetIndexBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    // Below the top bar, and the page area starts below the index bar.
    const VisualComponent* top = frame->GetControl("TopPanel");
    int32_t x = 0, y = 0;
    bar->GetPosition(x, y);
    EXPECT_EQ(y, top->top + top->height);
    int32_t rect[4];
    // The rectangle holds left, top, right and bottom, so element 1 is the upper edge of the page
    // area. It is read again further down, when the hidden index bar no longer takes its height
    // from the area.
    frame->GetPageRect(rect, false);
    int32_t barWidth = 0, barHeight = 0;
    bar->GetSize(barWidth, barHeight);
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(rect[1], top->top + top->height + barHeight);

    // The strip subscribes its three rows; a switch to another menu page forgets them, as the feeds close.
    kit::IndexSubscribeSlot::Set(&SubscribeAnyTopic);
    kit::FutureSubscribeSlot::Set(&SubscribeAnyTopic);
    // The strip subscribes in its update and not when the functions are installed, so one update
    // of zero seconds is enough to get the ids.
    bar->Update(0.0f);
    EXPECT_EQ(bar->GetSubscriptionId(ViewExponentUI::kRowTse), "id " + bar->GetSymbol(ViewExponentUI::kRowTse));
    frame->SwitchMenuPage(frame->GetMenuButton(1));  // the page already shown: nothing is reset
    EXPECT_FALSE(bar->GetSubscriptionId(ViewExponentUI::kRowTse).empty());
    frame->SwitchMenuPage(frame->GetMenuButton(2));
    EXPECT_TRUE(bar->GetSubscriptionId(ViewExponentUI::kRowTse).empty());
    EXPECT_TRUE(bar->GetSubscriptionId(ViewExponentUI::kRowTxf).empty());
    // The slots are global and would otherwise still point at the test's function in later tests.
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    EXPECT_TRUE(frame->GetMenuButton(2)->down);
    EXPECT_FALSE(frame->GetMenuButton(1)->down);

    // A menu page without a screen changes nothing.
    frame->SwitchMenuPage(frame->GetMenuButton(22));
    // Menu 22's page was taken out of the registry before the frame opened. Neither the current
    // menu nor the pressed button may move, or the bar would mark a page that is not shown.
    EXPECT_EQ(frame->GetCurrentMenu(), 2);
    EXPECT_TRUE(frame->GetMenuButton(2)->down);

    // The settings page hides the index bar.
    frame->SwitchMenuPage(frame->GetMenuButton(31));
    EXPECT_FALSE(bar->IsVisible());
    frame->GetPageRect(rect, false);
    EXPECT_EQ(rect[1], top->top + top->height);
}

TEST_F(MainFrameUITest, PagesOpenByClassAndGoBackToTheirReturnClassOnce) {
    RegisterFake<kEntryStockList>();
    RegisterFake<kEntryMarket>();
    RegisterFake<kEntryBlock>();
    ASSERT_TRUE(UnregisterUIPrototype("ConvertibleBondBrannicUI"));  // a page whose screen does not exist
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // A page's layout loads on its first activation only.
    EXPECT_TRUE(frame->GetRegistry()[kEntryMarket].slot.HasPage());
    // Having a page and having opened it are two states: the slot has its page once the frame is
    // open, while the layout waits for the first activation.
    EXPECT_FALSE(frame->GetRegistry()[kEntryMarket].slot.IsOpened());

    frame->SwitchMenuPage(frame->GetMenuButton(0));
    ASSERT_EQ(frame->ActiveEntry(), kEntryStockList);
    CustomUI* list = frame->GetPage(kEntryStockList);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsVisible());
    // Placed in the page area, below the top bar and the index bar.
    int32_t rect[4], x = 0, y = 0;
    frame->GetPageRect(rect, false);
    list->GetPosition(x, y);
    EXPECT_EQ(y, rect[1]);

    // The third argument is the class to return to. It is kept with the market page's registry
    // entry and comes before the history: the page shown until now is the stock list, yet the
    // return goes to the block view.
    frame->ShowPageByClass("MarketPageframeUI", true, "ViewBlockUI");
    EXPECT_EQ(frame->ActiveEntry(), kEntryMarket);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(frame->GetPreviousPageClass(), "ViewPageframeUI");
    EXPECT_EQ(frame->GetCurrentMenu(), 1);

    frame->ReturnToPreviousPage(true);  // to the return class, which is consumed
    EXPECT_EQ(frame->ActiveEntry(), kEntryBlock);
    EXPECT_EQ(frame->GetCurrentMenu(), -1);
    EXPECT_TRUE(frame->GetRegistry()[kEntryMarket].returnClass.empty());
    // The block view was opened without a return class of its own, so this time the history
    // decides and leads back to the market page. Had the return class not been cleared after its
    // use, the market page would keep sending the user to the block view.
    frame->ReturnToPreviousPage(true);  // now to the page before
    EXPECT_EQ(frame->ActiveEntry(), kEntryMarket);

    // Names of no page, or of a page whose screen does not exist, change nothing.
    frame->ShowPageByClass("NoSuchUI", true, "");
    frame->ShowPageByClass("ConvertibleBondBrannicUI", true, "");
    EXPECT_EQ(frame->ActiveEntry(), kEntryMarket);
}

// Adding a page takes its class, its layout and one registration line: the frame makes it by class name, hangs
// it on its menu button and shows it, and the page works the frame through its host.
TEST_F(MainFrameUITest, APageRegisteredByClassNameOpensFromItsMenuButtonAndUsesItsHost) {
    // Its layout, served as a copy the resource updater downloaded would be, beside the program's layouts.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        docs.File("industrypageframeui.xml"),
        "<?xml version='1.0'?>\n<VCProject>\n  <Objects>\n"
        "    <Object><Name>BasePanel</Name><Type>2</Type><Property><Left>0</Left><Top>0</Top>"
        "<Width>1920</Width><Height>900</Height></Property></Object>\n"
        "    <Object><Name>DetailButton</Name><Type>0</Type><Property><Left>40</Left><Top>40</Top>"
        "<Width>200</Width><Height>60</Height></Property></Object>\n"
        "  </Objects>\n</VCProject>\n"));
    // Serves the page's layout from the temporary folder under the name the frame asks for. The
    // mapping has to exist before the page is first shown, since this is when its layout is
    // loaded.
    IMappingFileSystem layouts(docs.Path());
    layouts.Install();
    ASSERT_TRUE(layouts.AddMapping("industrypageframeui.xml", docs.File("industrypageframeui.xml"),
                                   "industrypageframeui.xml"));
    kit::RegisterScreen<IndustryPageframeUI>();  // the one line of its area's registration file
    RegisterFake<kEntryDetail>();
    // Leaves one menu page without a screen, so the same frame shows both outcomes: button 2
    // enabled with the page just registered, button 22 disabled.
    ASSERT_TRUE(UnregisterUIPrototype("ConvertibleBondBrannicUI"));

    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetMenuButton(2)->enabled);
    EXPECT_FALSE(frame->GetMenuButton(22)->enabled);  // a page whose screen is not registered
    frame->SwitchMenuPage(frame->GetMenuButton(2));
    ASSERT_EQ(frame->ActiveEntry(), kEntryIndustry);
    // The cast succeeds only for the class written in this test, so it also proves that the frame
    // made its page from the registration above.
    auto* page = dynamic_cast<IndustryPageframeUI*>(frame->GetPage(kEntryIndustry));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsVisible());
    // The title and the bars come from the page's OnVisibleChanged through its host. ShowBars was
    // given the search bit alone, hence the visible search button and the hidden logout button.
    EXPECT_EQ(dynamic_cast<VCLabel*>(frame->GetControl("TitleLabel"))->caption, "Industries");
    EXPECT_TRUE(frame->GetControl("SearchButton")->visible);
    EXPECT_FALSE(frame->GetControl("LogoutButton")->visible);

    kit::Find<VCButton>(page, "DetailButton")->OnClick();
    EXPECT_EQ(frame->ActiveEntry(), kEntryDetail);
    EXPECT_FALSE(page->IsVisible());
    // The detail page carries the industry page's class name as its return class, passed along by
    // OnDetail, so this leads back to the same page object, now visible again.
    frame->ReturnToPreviousPage(true);
    EXPECT_EQ(frame->ActiveEntry(), kEntryIndustry);
    EXPECT_TRUE(page->IsVisible());
}

TEST_F(MainFrameUITest, ReturnToPreviousPageStopsAtTheHomePage) {
    RegisterFake<kEntryHome>();
    RegisterFake<kEntryStockList>();
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ActiveEntry(), kEntryHome);  // the first show opens the home page
    EXPECT_TRUE(frame->GetPreviousPageClass().empty());
    frame->ReturnToPreviousPage(true);  // nothing was active before
    EXPECT_EQ(frame->ActiveEntry(), kEntryHome);
    // Leaves the home page for the stock list, so the page before is now the home page. The return
    // that follows must not go there, and the stock list stays active.
    frame->SwitchMenuPage(frame->GetMenuButton(0));
    EXPECT_EQ(frame->GetPreviousPageClass(), "MainUI");
    frame->ReturnToPreviousPage(true);
    EXPECT_EQ(frame->ActiveEntry(), kEntryStockList);
}

TEST_F(MainFrameUITest, StockAndIndustryOperationsKeepTheirTexts) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->ShowStockInPageframe(""));
    EXPECT_TRUE(frame->GetPendingText().empty());
    // Succeeds although no page is active to take the stock. The number is kept as pending text;
    // an empty number is refused and leaves the text as it was.
    EXPECT_TRUE(frame->ShowStockInPageframe("2330"));
    EXPECT_EQ(frame->GetPendingText(), "2330");

    // The industry page takes the host's texts as it shows and clears them.
    EXPECT_FALSE(frame->OpenIndustryPage(""));
    EXPECT_TRUE(frame->OpenIndustryPage("Semiconductors"));
    auto* industry = frame->GetPage(kEntryIndustry);
    ASSERT_NE(industry, nullptr);
    EXPECT_TRUE(industry->IsVisible());
    EXPECT_EQ(kit::Find<VCLabel>(industry, "TopLabel")->caption, "Semiconductors");
    EXPECT_TRUE(frame->GetIndustryCode().empty());

    // Moves to another page first. Otherwise the industry page would still be visible from before,
    // and the refused call for the unknown stock could not be told from one that opened it.
    frame->SwitchMenuPage(frame->GetMenuButton(0));
    EXPECT_FALSE(frame->OpenStockIndustryPage("0000"));  // not in the stock table
    EXPECT_FALSE(industry->IsVisible());
    const StockPreset* stock = Stock("2330");
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(frame->OpenStockIndustryPage("2330"));
    EXPECT_TRUE(industry->IsVisible());
    // A stock's industry is shown by its classification name, or by its code where it has none.
    EXPECT_EQ(kit::Find<VCLabel>(industry, "TopLabel")->caption,
              stock->Classification.empty() ? stock->IndustryName : stock->Classification);
    EXPECT_TRUE(frame->GetIndustryName().empty());
    EXPECT_EQ(frame->GetPendingText(), "2330");
}

TEST_F(MainFrameUITest, TheWatchListPageShownTakesStocksAndReloadsItsGroupsWhenThePoolChanges) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SwitchMenuPage(frame->GetMenuButton(0));
    auto* page = dynamic_cast<ViewPageframeUI*>(frame->GetPage(kEntryStockList));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsVisible());
    // The groups have to be loaded before the stock is chosen, since a reload drops the selection,
    // as the second half of this test shows.
    Frames(1);  // its first update loads the groups

    EXPECT_TRUE(frame->ShowStockInPageframe("2330"));
    EXPECT_EQ(page->GetSelectedStockNo(), "2330");

    // A saved group pool comes back through the profile and the page lists its groups again.
    profile->groupPoolJson = R"({"pool":[{ "name":"Chips", "id":"7", "stockList":[{ "stock_no":"2317", "sort":"1" }], "sort":"1"} ]})";
    // The page is examined straight after this call without another frame, so the reload has to
    // happen while the message is handled. The pool text is put into the profile first because the
    // page reads it from there.
    frame->SendMessage(GameCenter::kMsgGroupPoolChanged, 0, 0);
    ASSERT_EQ(page->GetPages().size(), 1u);
    EXPECT_EQ(page->GetCurrentPageId(), "7");
    EXPECT_EQ(page->GetCurrentPage()->stockNos, std::vector<std::string>{"2317"});
    // A reload forgets the stock; the new list selects its first row.
    EXPECT_EQ(page->GetSelectedStockNo(), "2317");
}

// The watch bar's button of a page frame opens the tick browser with the frame's stocks as one text: the browser
// takes the list (empty pieces dropped) and the stock before it shows, and nothing opens without either.
TEST_F(MainFrameUITest, TheBrowsePageTakesTheSymbolListAndTheStockBeforeItShows) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const auto& registry = frame->GetRegistry();
    // Looks the page up by its class name and derives the entry number from the position, so the
    // test does not rest on a fixed index.
    const auto at = std::find_if(registry.begin(), registry.end(),
                                 [](const MainFramePage& page) { return page.pageClass == "ViewBrowseUI"; });
    ASSERT_NE(at, registry.end());
    ASSERT_TRUE(at->slot.HasPage());
    const int32_t entry = static_cast<int32_t>(at - registry.begin());

    frame->OpenBrowsePage("", "", "ViewPageframeUI");
    EXPECT_NE(frame->ActiveEntry(), entry);
    // The text holds four pieces, one of them empty, and gives three symbols. The stock named
    // first is the starting point in the list, not its head, so the next symbol after 2303 is
    // 2454.
    frame->OpenBrowsePage("2303", "2330,2303,,2454", "ViewPageframeUI");
    EXPECT_EQ(frame->ActiveEntry(), entry);
    auto* browse = dynamic_cast<ViewBrowseUI*>(frame->GetPage(entry));
    ASSERT_NE(browse, nullptr);
    EXPECT_TRUE(browse->IsVisible());
    EXPECT_EQ(browse->GetSymbols(), (std::vector<std::string>{"2330", "2303", "2454"}));
    EXPECT_EQ(browse->GetCurrentSymbol(), "2303");
    browse->ShowNextSymbol();
    EXPECT_EQ(browse->GetCurrentSymbol(), "2454");
}

TEST_F(MainFrameUITest, TheBlockViewShownReloadsItsGroupsWhenThePoolChanges) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->ShowPageByClass("ViewBlockUI", true, "");
    // The page is reached through ViewGroupUI, which offers the same group functions as the watch
    // list page. The entry is the block view's, the one opened by class name a line above.
    auto* block = dynamic_cast<ViewGroupUI*>(frame->GetPage(33));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->IsVisible());
    Frames(1);

    profile->groupPoolJson = R"({"pool":[{ "name":"Chips", "id":"7", "stockList":[{ "stock_no":"2317", "sort":"1" }], "sort":"1"} ]})";
    frame->SendMessage(GameCenter::kMsgGroupPoolChanged, 0, 0);
    ASSERT_EQ(block->GetPages().size(), 1u);
    EXPECT_EQ(block->GetCurrentPageId(), "7");
    EXPECT_EQ(block->GetCurrentPage()->stockNos, std::vector<std::string>{"2317"});
}

TEST_F(MainFrameUITest, TheWarningPageShowsModallyWithoutChangingTheActivePage) {
    RegisterFake<kEntryStockList>();
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SwitchMenuPage(frame->GetMenuButton(0));
    frame->OpenWarningPage({"first line", "second line"});
    auto* warning = dynamic_cast<WarningUI*>(frame->GetPage(39));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->IsVisible());
    // Modal, yet not recorded as the active page: the stock list remains the active entry, so
    // closing the warning needs no step back through the page history.
    EXPECT_TRUE(warning->IsModal());
    EXPECT_EQ(frame->ActiveEntry(), kEntryStockList);
    // Centred, the short text moves down inside its boundary and still ends where the boundary ends, above
    // the buttons.
    auto* viewer = kit::Find<VCHTMLViewer>(warning, "HTMLViewer");
    VisualComponent* boundary = kit::Find(warning, "BoundaryPanel");
    ASSERT_TRUE(viewer && boundary);
    // Moving the top down has to shorten the viewer by the same amount. In a boundary from 100 to
    // 400, a text starting at 200 must be 200 high; with its old height of 300 it would reach 500
    // and cover the buttons.
    EXPECT_GT(viewer->top, boundary->top);
    EXPECT_EQ(viewer->top + viewer->height, boundary->top + boundary->height);
}

// Each page operation hands its page the arguments through the one call, before the page shows, whatever the
// page's class.
TEST_F(MainFrameUITest, PageOperationsHandThePageItsArgumentsBeforeItShows) {
    // Starts from default arguments and sets only what the case names. As the whole object is
    // compared later, a field the operation should have left alone but filled makes the case fail
    // too.
    const auto with = [](auto fill) {
        PageArguments arguments;
        fill(arguments);
        return arguments;
    };
    const struct {
        const char* name;
        int entry;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // get the frame as their argument.
        void (*open)(MainFrameUI&);
        PageArguments want;
        bool activates;  // the warning shows over the active page
    } cases[] = {
        {"detail", kEntryDetail, [](MainFrameUI& f) { f.OpenDetailPage("2330", 3, "ViewBlockUI"); },
         with([](PageArguments& a) { a.stockNo = "2330"; a.mode = 3; }), true},
        {"browse", 40, [](MainFrameUI& f) { f.OpenBrowsePage("2303", "2330,,2303,", ""); },
         with([](PageArguments& a) { a.stockNo = "2303"; a.stockNos = {"2330", "2303"}; }), true},
        {"market", kEntryMarket, [](MainFrameUI& f) { f.OpenMarketPage(2); },
         with([](PageArguments& a) { a.mode = 2; }), true},
        {"web", 38, [](MainFrameUI& f) { f.OpenWebPage("https://example.com/a", "News", ""); },
         with([](PageArguments& a) { a.text = "https://example.com/a"; a.title = "News"; }), true},
        {"rise and fall", 36, [](MainFrameUI& f) { f.OpenRiseFallPage("up"); },
         with([](PageArguments& a) { a.text = "up"; }), true},
        {"warning", 39, [](MainFrameUI& f) { f.OpenWarningPage({"first", "second"}); },
         with([](PageArguments& a) { a.lines = {"first", "second"}; a.mode = 1; }), false},
    };
    for (const auto& c : cases)
        RegisterArgumentsPage(c.entry);
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since the cases share one frame. When the warning is opened,
        // the page of the case before it, entry 36, must still be the active one afterwards.
        const int32_t activeBefore = frame->ActiveEntry();
        c.open(*frame);
        auto* page = dynamic_cast<ArgumentsPage*>(frame->GetPage(c.entry));
        ASSERT_NE(page, nullptr);
        // Exactly one call per opening: a page that was handed its arguments a second time, for
        // example once more after showing, fails here.
        ASSERT_EQ(page->taken.size(), 1u);
        EXPECT_EQ(page->taken[0], c.want) << Describe(page->taken[0]);
        EXPECT_FALSE(page->shownWhenTaken[0]);
        EXPECT_TRUE(page->IsVisible());
        EXPECT_EQ(frame->ActiveEntry(), c.activates ? c.entry : activeBefore);
    }
    // Checked after all the other pages were opened. The return class belongs to the detail page's
    // entry and is not overwritten by operations on other entries.
    EXPECT_EQ(frame->GetRegistry()[kEntryDetail].returnClass, "ViewBlockUI");
}

// The page shown hears of every change of the member's groups, the hidden ones of none; a reply the data centre
// handles itself changes nothing.
TEST_F(MainFrameUITest, TheActivePageIsToldWhenTheMembersGroupsChange) {
    RegisterArgumentsPage(kEntryMarket);
    RegisterArgumentsPage(kEntryBlock);
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // Both pages are shown in turn so that both exist and are loaded. The market page is hidden by
    // the second call, which makes it the witness that hidden pages are told nothing.
    frame->ShowPageByClass("MarketPageframeUI", true, "");
    frame->ShowPageByClass("ViewBlockUI", true, "");
    auto* hidden = dynamic_cast<ArgumentsPage*>(frame->GetPage(kEntryMarket));
    auto* shown = dynamic_cast<ArgumentsPage*>(frame->GetPage(kEntryBlock));
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->IsVisible());
    using Change = PageArguments::GroupChange;
    const struct {
        int32_t message;
        uint64_t status;
        Change want;
    } cases[] = {
        {GameCenter::kMsgGroups, 0, Change::kGroups},
        {GameCenter::kMsgGroupStocks, 0, Change::kGroupStocks},
        {GameCenter::kMsgGroupPoolChanged, 0, Change::kGroups},
        {GameCenter::kMsgGroups, 912, Change::kNone},
        {GameCenter::kMsgGroupStocks, 943, Change::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared before each message, so one element means one call for this message. A pool
        // change and a group reply give the same kGroups, while a reply carrying 912 or 943 must
        // leave the list empty.
        shown->taken.clear();
        frame->SendMessage(c.message, c.status, 0);
        if (c.want == Change::kNone) {
            EXPECT_TRUE(shown->taken.empty());
            continue;
        }
        ASSERT_EQ(shown->taken.size(), 1u);
        PageArguments want;
        want.groupChange = c.want;
        EXPECT_EQ(shown->taken[0], want) << Describe(shown->taken[0]);
    }
    // This list is not cleared anywhere in the test, so it covers the showing as well: opening a
    // page by class name hands it no arguments.
    EXPECT_TRUE(hidden->taken.empty());
}

// The market overview's button shows the institutional ranking page from the frame's table, filling the page
// area with its four period lists.
TEST_F(MainFrameUITest, TheMarketOverviewsTopLegalButtonShowsTheRankingPage) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SwitchMenuPage(frame->GetMenuButton(1));
    auto* market = dynamic_cast<MarketPageframeUI*>(frame->GetPage(kEntryMarket));
    ASSERT_NE(market, nullptr);
    // The market page holds pages of its own. The first one has to be selected before its button
    // can be looked up, as the test then requires it to be loaded.
    market->SelectPage(market->GetPageButton(0));
    CustomUI* overview = market->GetPage(0);
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(overview->IsLoaded());
    ASSERT_STREQ(overview->GetClassName(), "MarketUI");
    auto* track = kit::Find<VCButton>(overview, "TrackButton");
    ASSERT_NE(track, nullptr);
    track->OnClick();

    const int32_t active = frame->ActiveEntry();
    ASSERT_GE(active, 0);
    EXPECT_EQ(frame->GetRegistry()[active].pageClass, "TopLegalUI");
    // The return class is the overview's own name and not that of the market page that holds it.
    EXPECT_EQ(frame->GetRegistry()[active].returnClass, "MarketUI");
    CustomUI* page = frame->GetPage(active);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->GetClassName(), "TopLegalUI");
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_TRUE(page->IsVisible());
    // One update runs before the lists are examined, so what the page arranges in its update is in
    // place.
    page->Update(0.01f);
    for (const char* name : {"ForeignListPanel", "CreditListPanel", "SelfListPanel", "TotalListPanel"}) {
        const VisualComponent* list = kit::Find(page, name);
        ASSERT_NE(list, nullptr) << name;
        EXPECT_TRUE(list->visible) << name;
    }
    int32_t rect[4];
    frame->GetPageRect(rect, false);
    const VisualComponent* panel = kit::Find(page, "BgPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width, rect[2] - rect[0]);
}

// ---------------------------------------------------------------------------------------------------------
// Alerts

TEST_F(MainFrameUITest, LongShortWarningsKeepEveryAlertOfAStockAndAreReplacedByTheNextMessage) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // Two alerts belong to 2330 with one of another stock between them, and 1101 has no price. The
    // texts below come from spread and rate together: "5" and "0.84" become "5(0.84)".
    frame->OnLongShortWarning(R"({"stocks":[
        {"stockNo":"2330","type":"long","time":"09:01","price":"600.5","pxSpread":"5","pxSpreadRate":"0.84"},
        {"stockNo":"2317","type":"short","time":"09:02","price":"100","pxSpread":"-1.5","pxSpreadRate":"-1.48"},
        {"stockNo":"2330","type":"short","time":"09:03","price":"598","pxSpread":"2.5","pxSpreadRate":"0.42"},
        {"stockNo":"1101","type":"long","time":"09:04","pxSpread":"1"}]})");
    EXPECT_EQ(Notices(MainFrameUI::kMsgNoticeLongShort), 1);
    std::optional<SymbolAlertMarks> marks = frame->FindSymbolAlerts("2330");
    // The types, times and prices are parallel: position 0 is the alert of 09:01 and position 1
    // that of 09:03. An alert must fill all of them or none, or the columns would drift apart.
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ(marks->types, (std::vector<std::string>{"long", "short"}));
    EXPECT_EQ(marks->times, (std::vector<std::string>{"09:01", "09:03"}));
    EXPECT_EQ(marks->prices, (std::vector<float>{600.5f, 598.0f}));
    EXPECT_EQ(marks->spreadTexts, (std::vector<std::string>{"5(0.84)", "2.5(0.42)"}));
    // An alert without a price shows nothing for it.
    EXPECT_FALSE(frame->FindSymbolAlerts("1101").has_value());

    // The latest alert's type decides; kinds other than 0 and 1 append nothing.
    const struct {
        int32_t kind;
        const char* start;
        const char* want;
    } joins[] = {{0, "", "2317,2330"}, {1, "", ""}, {0, "9999", "9999,2317,2330"}, {2, "", ""}};
    // Kind 0 collects stocks whose latest alert is short and kind 1 those whose latest is long.
    // 2330 was long at 09:01 but short at 09:03, so it counts for kind 0. 1101 has no usable
    // alert, which leaves kind 1 empty. The numbers are appended to the text given, after a comma
    // if it is not empty.
    for (const auto& join : joins) {
        std::string out = join.start;
        frame->JoinAlertSymbols(join.kind, out);
        EXPECT_EQ(out, join.want) << join.kind;
    }

    // The new message replaces the whole list and does not merge with it, so 2330 is gone although
    // 2454 is the only stock mentioned.
    frame->OnLongShortWarning(R"({"stocks":[{"stockNo":"2454","type":"long","price":"1","pxSpread":"0"}]})");
    EXPECT_FALSE(frame->FindSymbolAlerts("2330").has_value());
    EXPECT_TRUE(frame->FindSymbolAlerts("2454").has_value());
    // The copy handed out earlier does not change with the lists.
    EXPECT_EQ(marks->prices.size(), 2u);

    // A body that does not parse leaves no marks and sends no notice.
    frame->OnLongShortWarning("not json");
    EXPECT_FALSE(frame->FindSymbolAlerts("2454").has_value());
    // Two messages were readable and each sent one notice; the unreadable one emptied the marks
    // but left the count at 2.
    EXPECT_EQ(Notices(MainFrameUI::kMsgNoticeLongShort), 2);
}

TEST_F(MainFrameUITest, LongShortWarningsBeforeTheOpenAreNotRead) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->OnLongShortWarning(R"({"stocks":[{"stockNo":"2330","type":"long","price":"1","pxSpread":"0"}]})");
    // Moves the clock between two deliveries to the same frame. The second body is skipped, so the
    // first one's alert stays in place, yet the notice goes out both times and the count reaches
    // 2.
    SetMarketClock(&EightThirtyFive);
    frame->OnLongShortWarning(R"({"stocks":[{"stockNo":"2317","type":"long","price":"1","pxSpread":"0"}]})");
    EXPECT_TRUE(frame->FindSymbolAlerts("2330").has_value());
    EXPECT_FALSE(frame->FindSymbolAlerts("2317").has_value());
    EXPECT_EQ(Notices(MainFrameUI::kMsgNoticeLongShort), 2);
}

TEST_F(MainFrameUITest, QueuedAlertsStandAloneAndAreFoundFirstFromTheFront) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->OnInfantryAlerts(R"({"stocks":[
        {"stockNo":"2330","time":"09:01","price":"600","pxSpread":"5","pxSpreadRate":"0.8","spreadType":"2"},
        {"stockNo":"2317","time":"09:02","pxSpreadRate":"1.1"},
        {"stockNo":"2454","time":"09:03","price":"900","pxSpread":"-3"},
        {"stockNo":"2330","time":"09:04","price":"601","pxSpread":"6"}]})",
                            true);
    EXPECT_EQ(Notices(MainFrameUI::kMsgNoticeInfantry), 1);
    // Three of four items: 2317 has a rate but neither price nor spread. The flag true in the call
    // above selects queue B, and false would fill C.
    EXPECT_EQ(frame->QueuedAlertCount('B'), 3u);
    // Two alerts of 2330 are in the queue. The search runs from the front and stops at the first,
    // so it gives 09:01 and not 09:04.
    std::optional<AlertRecord> first = frame->FindQueuedAlertB("2330");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->time, "09:01");
    EXPECT_EQ(first->spreadType, 2);
    // An item missing its figures is left out, never shown with the previous item's.
    EXPECT_FALSE(frame->FindQueuedAlertB("2317").has_value());
    // Keys an item lacks read as 0, not as the previous item's.
    std::optional<AlertRecord> third = frame->FindQueuedAlertB("2454");
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->spreadRate, 0.0f);
    EXPECT_EQ(third->spreadType, 0);
    // The number has to match as a whole; the beginning of 2330 finds nothing.
    EXPECT_FALSE(frame->FindQueuedAlertB("233").has_value());

    // The long side refills queue B only.
    frame->OnInfantryAlerts(R"({"stocks":[{"stockNo":"1101","price":"40","pxSpread":"1"}]})", false);
    // The two sides fill separate queues. This delivery replaces the contents of B, and 1101, put
    // into C by the call before it, is untouched.
    frame->OnInfantryAlerts(R"({"stocks":[{"stockNo":"2603","price":"150","pxSpread":"2"}]})", true);
    EXPECT_TRUE(frame->FindQueuedAlertC("1101").has_value());
    EXPECT_TRUE(frame->FindQueuedAlertB("2603").has_value());
    EXPECT_FALSE(frame->FindQueuedAlertB("2330").has_value());
    // The record handed out earlier is a copy.
    EXPECT_EQ(first->price, 600.0f);
}

// One alert topic: the queue it fills, the notice it sends, the method that delivers a body, and
// what a body that does not parse does to it. The last two columns are independent, as the daily
// topics empty their queue without sending a notice.
struct QueueCase {
    const char* name;
    char queue;
    int32_t notice;
    void (*deliver)(MainFrameUI&, const std::string&);
    bool emptiedByBadBody;
    // When true, the broken body sends a second notice and the count goes from 1 to 2; otherwise
    // it stays at 1.
    bool noticeOnBadBody;
};

class MainFrameQueueTest : public MainFrameUITest, public ::testing::WithParamInterface<QueueCase> {};

// Fills the queue with one good alert and then delivers a broken body. The first step is needed
// because an empty queue could not show whether it had been emptied or kept.
TEST_P(MainFrameQueueTest, ABodyThatDoesNotParseEmptiesOrKeepsTheQueueAsItsTopicDoes) {
    const QueueCase& c = GetParam();
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    c.deliver(*frame, R"({"stocks":[{"stockNo":"2330","price":"1","pxSpread":"2"}]})");
    ASSERT_EQ(frame->QueuedAlertCount(c.queue), 1u);
    EXPECT_EQ(Notices(c.notice), 1);
    c.deliver(*frame, "{broken");
    EXPECT_EQ(frame->QueuedAlertCount(c.queue), c.emptiedByBadBody ? 0u : 1u);
    EXPECT_EQ(Notices(c.notice), c.noticeOnBadBody ? 2 : 1);
}

// The two turnover topics share notice 300 but use separate queues, D and E. Volume energy is the
// one topic here that keeps its queue when the body is broken.
const QueueCase kQueueCases[] = {
    {"infantryShort", 'C', 299, [](MainFrameUI& f, const std::string& b) { f.OnInfantryAlerts(b, false); }, true, true},
    {"turnoverKama", 'D', 300, [](MainFrameUI& f, const std::string& b) { f.OnTurnoverKamaAlerts(b, true); }, true, true},
    {"turnoverKamaShort", 'E', 300, [](MainFrameUI& f, const std::string& b) { f.OnTurnoverKamaAlerts(b, false); }, true,
     true},
    {"volumeEnergy", 'A', 298, [](MainFrameUI& f, const std::string& b) { f.OnVolumeEnergyAlerts(b); }, false, false},
    {"dailyVE1", 'F', 301, [](MainFrameUI& f, const std::string& b) { f.OnDailyVE1Alerts(b); }, true, false},
    {"dailyVE2", 'G', 302, [](MainFrameUI& f, const std::string& b) { f.OnDailyVE2Alerts(b); }, true, false},
};
INSTANTIATE_TEST_SUITE_P(Topics, MainFrameQueueTest, ::testing::ValuesIn(kQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Data refresh

TEST_F(MainFrameUITest, StockListingUpdatesKnownStocksAddsNewOnesAndSetsTheMarket) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    StockPreset* tsmc = Stock("2330");
    StockPreset* other = Stock("2317");
    ASSERT_NE(tsmc, nullptr);
    ASSERT_NE(other, nullptr);
    // Both fields are set to values the listing would change or has to leave alone. Without them,
    // an untouched field could not be told from one written with the same value.
    other->Class = "KEEP";
    other->IsETF = 1;
    // The fields of a row are number, name, date, market and ETF flag. Market 1 gives the class
    // TWSE and 2 gives OTC. Market 3 is stored in IsListed but sets no class, so the one set above
    // survives.
    EXPECT_TRUE(frame->ApplyStockListing(R"({"Data":[
        ["2330","TSMC","2026/01/05","2","0"],
        ["2317","Hon Hai","2026/01/05","3","0"],
        ["9999","New listing","2026/01/05","1","1"]]})"));
    EXPECT_EQ(tsmc->Class, "OTC");
    EXPECT_EQ(tsmc->UpdateTime, "2026/01/05");
    EXPECT_EQ(other->IsListed, 3);
    EXPECT_EQ(other->IsETF, 0);
    EXPECT_EQ(other->Class, "KEEP");  // listed on neither market: left as it was
    StockPreset* added = Stock("9999");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Name, "New listing");
    EXPECT_EQ(added->Class, "TWSE");
    EXPECT_EQ(added->IsETF, 1);
    // Stocks absent from the listing are no longer listed.
    StockPreset* absent = Stock("2454");
    // 2454 is in the preset table but not in the listing. The entry itself remains and only its
    // listing mark becomes 0.
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->IsListed, 0);
}

struct RefusedCase {
    const char* name;
    const char* text;
};

class MainFrameRefusedDatasetTest : public MainFrameUITest, public ::testing::WithParamInterface<RefusedCase> {};

// Sends the same text through each of the readers. A refusal has to be complete: false as the
// result, the stock's values as before, no row added, no file written, no update time and no
// notice. An empty answer from the server would otherwise wipe the tables.
TEST_P(MainFrameRefusedDatasetTest, AnUnreadableOrEmptyDatasetChangesNoTableAndSavesNothing) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    StockPreset* tsmc = Stock("2330");
    ASSERT_NE(tsmc, nullptr);
    // Keeps the values themselves, because the pointer leads to the live entry and would show the
    // changed ones afterwards.
    struct Saved {
        int32_t listed, disposal;
        float eps, per, yield;
        std::string commodity;
    } const before{tsmc->IsListed, tsmc->InDisposal, tsmc->EPS, tsmc->PER, tsmc->YIELD, tsmc->CommodityCode};
    const int32_t stocks = StockPreset::Table().Count();
    const std::string text = GetParam().text;
    EXPECT_FALSE(frame->ApplyStockListing(text));
    EXPECT_FALSE(frame->ApplyEtfReturns(text));
    EXPECT_FALSE(frame->ApplyFuturesContracts(text));
    // The flag datasets have consecutive message ids, so the loop covers every one between the two
    // ends, both included.
    for (int32_t message = GameCenter::kMsgData12734b; message <= GameCenter::kMsgData14955b; ++message)
        EXPECT_FALSE(frame->ApplyFlagRows(message, text));
    EXPECT_FALSE(frame->ApplyValuations(text));
    EXPECT_EQ(tsmc->IsListed, before.listed);
    EXPECT_EQ(tsmc->EPS, before.eps);
    EXPECT_EQ(tsmc->PER, before.per);
    EXPECT_EQ(tsmc->YIELD, before.yield);
    EXPECT_EQ(tsmc->CommodityCode, before.commodity);
    EXPECT_EQ(tsmc->InDisposal, before.disposal);
    EXPECT_EQ(StockPreset::Table().Count(), stocks);
    for (const char* file : {"stock.txt", "etf.txt", "future.txt", "user_profile.xml"})
        EXPECT_FALSE(testsupport::FileExists(docs.File(file))) << file;
    EXPECT_TRUE(profile->LastUpdateTime.empty());
    EXPECT_EQ(Notices(MainFrameUI::kMsgTablesSaved), 0);
}

// Each text stops at a different stage: not JSON at all, JSON without the data, a data list with
// no rows, rows with no fields, and no text. The two empty rows matter most, since counting rows
// alone would let them pass.
const RefusedCase kRefusedCases[] = {
    {"NotJson", "<html>502</html>"},
    {"NoData", R"({"Message":"ok"})"},
    {"EmptyData", R"({"Data":[]})"},
    {"EmptyRows", R"({"Data":[[],[]]})"},
    {"Empty", ""},
};
INSTANTIATE_TEST_SUITE_P(Texts, MainFrameRefusedDatasetTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameUITest, FlagRowsSetOnlyListedStocksAndSplitNeedsExactlyOne) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    StockPreset* a = Stock("2330");
    StockPreset* b = Stock("2317");
    StockPreset* c = Stock("2454");
    ASSERT_TRUE(a && b && c);
    // Set beforehand, so that the clearing of a stock absent from the rows can be seen. Further
    // fields in a row, such as the "x" of 2317, are ignored, and the unknown 0000 is skipped
    // without spoiling the result.
    c->InDisposal = 1;
    EXPECT_TRUE(
        frame->ApplyFlagRows(GameCenter::kMsgData12734b, R"({"Data":[["2330"],["2317","x"],["0000"]]})"));
    EXPECT_EQ(a->InDisposal, 1);
    EXPECT_EQ(b->InDisposal, 1);
    EXPECT_EQ(c->InDisposal, 0);  // absent from the rows: cleared

    // The split mark is the fifth field and is compared as text. "01" and " 1" would both read as
    // the number 1, yet neither sets the mark.
    EXPECT_TRUE(frame->ApplyFlagRows(GameCenter::kMsgData12995b,
                                     R"({"Data":[["2330","","","","1"],["2317","","","","01"],["2454","","",""," 1"]]})"));
    EXPECT_EQ(a->InSplit, 1);
    EXPECT_EQ(b->InSplit, 0);
    EXPECT_EQ(c->InSplit, 0);
}

TEST_F(MainFrameUITest, ValuationsAreSavedToTheDocumentsFolderWithHeaderAndMark) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // Counted from 0, field 3 is PER, 4 is YIELD and 6 is EPS; the "x" fields are not used. The
    // row of 2317 ends after field 1, so its figures are taken as 0.
    EXPECT_TRUE(frame->ApplyValuations(R"({"Data":[["2330","x","x","18.5","2.25","x","41.75"],["2317","x"]]})"));
    EXPECT_FLOAT_EQ(Stock("2330")->PER, 18.5f);
    EXPECT_FLOAT_EQ(Stock("2330")->YIELD, 2.25f);
    EXPECT_FLOAT_EQ(Stock("2330")->EPS, 41.75f);
    EXPECT_FLOAT_EQ(Stock("2317")->PER, 0.0f);  // a short row reads as zeros, never past its end
    EXPECT_FLOAT_EQ(Stock("2454")->EPS, 0.0f);  // absent: reset
    EXPECT_EQ(Notices(MainFrameUI::kMsgTablesSaved), 1);
    EXPECT_FALSE(profile->LastUpdateTime.empty());

    // Read back by Python's csv module, independently of the preset reader.
    const std::string script =
        "import csv,sys\n"
        "raw=open(sys.argv[1],'rb').read()\n"
        "assert raw.startswith(b'\\xef\\xbb\\xbf'), 'no mark'\n"
        "rows=list(csv.DictReader(raw[3:].decode('utf-8').splitlines(), delimiter='\\t'))\n"
        "r=[x for x in rows if x['StockNo']=='2330'][0]\n"
        "print(float(r['PER']), float(r['YIELD']), float(r['EPS']), len(rows))\n";
    // The script checks the three-byte UTF-8 mark at the start and cuts it off before reading,
    // since it would otherwise stick to the first column's name. It then finds its columns by the
    // header names. If a check fails, nothing reaches the standard output.
    ASSERT_TRUE(testsupport::WriteFileBytes(docs.File("read.py"), script));
    const std::string command = "python3 " + docs.File("read.py") + " " + docs.File("stock.txt");
    // Needs python3 on the search path. If the script stops early there is no line to read, and
    // the fgets below returns null and fails the test.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    float per = 0, yield = 0, eps = 0;
    int rows = 0;
    ASSERT_EQ(std::sscanf(line, "%f %f %f %d", &per, &yield, &eps, &rows), 4) << line;
    EXPECT_FLOAT_EQ(per, 18.5f);
    EXPECT_FLOAT_EQ(yield, 2.25f);
    EXPECT_FLOAT_EQ(eps, 41.75f);
    // The header is not counted by the reader, so the number of rows equals the number of stocks:
    // the whole table is saved, not just the rows that arrived.
    EXPECT_EQ(rows, StockPreset::Table().Count());
}

TEST_F(MainFrameUITest, FuturesLinkTheirStocksExceptMiniContracts) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // The unknown stock number 8888 is reported on the standard output, so the output is captured
    // around this one call and searched afterwards.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(frame->ApplyFuturesContracts(R"({"Data":[
        ["CDF","2330","TSMC","台積電期貨"],
        ["QFF","2330","TSMC","小型台積電期貨"],
        ["ZZF","8888","Unknown","無名期貨"]]})"));
    const std::string out = testing::internal::GetCapturedStdout();
    // The mini contract names the same stock and comes later in the data. If it were linked as
    // well, it would overwrite the code, and QFF would stand here in place of CDF.
    EXPECT_EQ(Stock("2330")->CommodityCode, "CDF");
    EXPECT_EQ(Stock("2330")->FutureName, "台積電期貨");
    EXPECT_NE(FuturePreset::Table().FindByName("QFF"), nullptr);  // stored, not linked
    EXPECT_NE(out.find("8888"), std::string::npos);
    EXPECT_TRUE(Stock("2317")->CommodityCode.empty());
    EXPECT_TRUE(testsupport::FileExists(docs.File("future.txt")));
}

TEST_F(MainFrameUITest, EtfReturnsFillTheEtfTableForKnownStocks) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // The ETF reaches the stock table through the listing first.
    ASSERT_TRUE(frame->ApplyStockListing(R"({"Data":[["0050","Yuanta 50","2026/01/05","1","1"]]})"));
    std::string row = R"(["0050")";
    // Adds 15 filler fields after the number, so the five figures land in fields 16 to 20: the
    // daily return is the first of them and the annual return the last.
    for (int i = 1; i < 16; ++i)
        row += ",\"x\"";
    row += R"(,"0.5","1.5","2.5","3.5","4.5"])";
    // The second row is both unknown and far too short. It adds nothing to the table and does not
    // stop the first row from being taken.
    EXPECT_TRUE(frame->ApplyEtfReturns(R"({"Data":[)" + row + R"(,["0000"]]})"));
    auto* etf = dynamic_cast<EtfPreset*>(EtfPreset::Table().FindByName("0050"));
    ASSERT_NE(etf, nullptr);
    EXPECT_FLOAT_EQ(etf->Daily, 0.5f);
    EXPECT_FLOAT_EQ(etf->Annual, 4.5f);
    EXPECT_EQ(EtfPreset::Table().FindByName("0000"), nullptr);
    EXPECT_TRUE(testsupport::FileExists(docs.File("etf.txt")));
}

TEST_F(MainFrameUITest, EachStockKeepsItsLatestBondAndExpiredBondsLinkNothing) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->ApplyConvertibleBonds());  // no bonds: nothing changes
    // Adds one bond to the data centre's list. The order of the calls is the order of the list,
    // and the dates are year first with leading zeros, so they sort as text.
    auto bond = [&](const char* id, const char* stock, const char* received, const char* expiry) {
        auto made = MakeRef<GameCenter::ConvertibleBond>();
        made->cbId = id;
        made->stockId = stock;
        made->receiveDate = received;
        made->expiryDate = expiry;
        center.bondList.Add(made);
    };
    bond("23301", "2330", "2025/03/01", "2030/01/01");
    bond("23303", "2330", "2025/06/01", "2030/01/01");
    bond("23302", "2330", "2025/06/01", "2030/01/01");
    // Its last day is five days before the test clock's 2026/01/05, so it must not be linked
    // although it is the newest bond of its stock.
    bond("23171", "2317", "2025/09/01", "2025/12/31");  // expired before the test clock's day
    EXPECT_TRUE(frame->ApplyConvertibleBonds());
    // 23303 and 23302 were both received on 2025/06/01, later than 23301. The tie goes to 23303,
    // so the later position of 23302 in the list does not decide it.
    EXPECT_EQ(Stock("2330")->ConvertibleBonds, "23303");
    EXPECT_EQ(Stock("2330")->CB_ReceiveDate, "2025/06/01");
    EXPECT_TRUE(Stock("2317")->ConvertibleBonds.empty());
    // All four are stored, the expired one too; the expiry matters for the link to the stock and
    // not for the table.
    EXPECT_EQ(ConvertibleBondPreset::Table().Count(), 4);
    EXPECT_TRUE(testsupport::FileExists(docs.File("convertible.txt")));
    EXPECT_TRUE(testsupport::FileExists(docs.File("stock.txt")));
}

TEST_F(MainFrameUITest, FeaturedStocksMatchWholeNumbersOnly) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    auto category = MakeRef<GameCenter::InformationCategory>();
    category->id = "c1";
    // Four numbers come from the first item and two from the second, which makes six and leaves
    // out 2882. The empty item adds nothing, and the last one gives only its first number, 3008,
    // so 6505 is left out as well.
    for (const char* stocks : {"2330,2317,2454,1101", "2603,2002,2882", "", "3008,6505"}) {
        auto view = MakeRef<GameCenter::InformationView>();
        view->stocks = stocks;
        category->views.Add(view);
    }
    center.informationCategoryList.Add(category);
    frame->CollectMediaStocks();
    // Six from the first items, then the first of every later one.
    EXPECT_EQ(frame->GetMediaStocks(), "2330,2317,2454,1101,2603,2002,3008");
    // "233" is a part of a number, "3023" would appear where 2330 and 2317 meet if the comma were
    // dropped, and "17,24" is found in the joined text across a comma. A plain text search would
    // accept at least two of them. An empty text counts as contained.
    const struct {
        const char* text;
        bool want;
    } cases[] = {{"", true}, {"2330", true}, {"3008", true}, {"2882", false}, {"233", false},
                 {"3023", false}, {"17,24", false}, {"6505", false}};
    for (const auto& c : cases)
        EXPECT_EQ(frame->AlertTextContains(c.text), c.want) << c.text;
}

// The information replies carry no receiver: the manager offers them to its current screen first, and the
// frame is current after a click on its bar or once a popup that was current has gone.
TEST_F(MainFrameUITest, TheInformationPageGetsItsRepliesWhicheverScreenIsOfferedThemFirst) {
    center.serverRole = 4;
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    auto category = MakeRef<GameCenter::InformationCategory>();
    category->id = "c1";
    category->name = "盤前分析";
    // Marks the category as fully loaded, with one page of one.
    category->loadedPage = category->totalPage = 1;
    center.informationCategoryList.Add(category);
    auto addArticle = [&](const std::string& id, const char* stocks) {
        auto view = MakeRef<GameCenter::InformationView>();
        view->id = id;
        view->categoryId = "c1";
        view->title = "title " + id;
        view->stocks = stocks;
        category->views.Add(view);
    };
    addArticle("a0", "2330");
    frame->OpenInformationPage("");
    Frames(3);
    auto* page = Find<InformationUI>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsVisible());
    // True if the screen's message box is visible or a request still waits in its queue. Looking
    // at both catches a failure that was reported but not yet shown, which matters when the frame
    // is expected to have reported none.
    auto boxShown = [](const UI& screen) {
        const UI* box = screen.GetBindings().messageBox;
        return (box && box->IsVisible()) || !screen.GetPendingMessageBoxes().empty();
    };
    // The same steps run twice, with a different screen offered the messages first. The outcome
    // must be the same, or a click on the frame's bar would decide whether the page gets its list.
    const struct {
        const char* current;
        UI* screen;
    } orders[] = {{"the page", page}, {"the frame", frame}};
    // Starts at 1 because the article a0 is already there. It numbers the new article, and after
    // the increment it is also the number of entries expected in the page.
    int articles = 1;
    for (const auto& order : orders) {
        SCOPED_TRACE(order.current);
        // A further article and a further category arrive; the page lists both.
        addArticle("a" + std::to_string(articles++), "2454");
        order.screen->SetActive(true);
        ASSERT_EQ(manager->GetCurrentUI(), order.screen);
        // Posted without a receiver and therefore delivered during the next frame to the current
        // screen first. This is why the current screen is set just before each message.
        manager->PostMessage(GameCenter::kMsgMediaList, 0, 0, nullptr);
        Frames(1);
        EXPECT_EQ(page->GetEntries().size(), static_cast<size_t>(articles));
        auto other = MakeRef<GameCenter::InformationCategory>();
        other->id = "c" + std::to_string(articles);
        center.informationCategoryList.Add(other);
        order.screen->SetActive(true);
        manager->PostMessage(GameCenter::kMsgInformationCategories, 0, 0, nullptr);
        Frames(1);
        EXPECT_EQ(page->GetGroups().size(), center.informationCategoryList.Size());
        // A failure is shown once, by the page that shows the list.
        order.screen->SetActive(true);
        manager->PostMessage(GameCenter::kMsgMediaList, 500, 0, nullptr);
        Frames(1);
        EXPECT_TRUE(boxShown(*page));
        EXPECT_FALSE(boxShown(*frame));
        // Closes the box by hand and runs one frame, so the failure of this round is not still on
        // screen when the next one is judged.
        page->GetBindings().messageBox->SetVisible(false);
        Frames(1);
    }
    // With another page showing, the frame takes the replies and their failures itself.
    frame->ShowPageByClass("NewsUI", true, "");
    Frames(2);
    ASSERT_FALSE(page->IsVisible());
    // The same failure as before, but the information page is now hidden, so the frame is the one
    // that has to show it.
    manager->PostMessage(GameCenter::kMsgMediaList, 500, 0, nullptr);
    Frames(1);
    EXPECT_TRUE(boxShown(*frame));
}

TEST_F(MainFrameUITest, QuoteNodesKeepTheLastReadableSnapshotOfEachStock) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // Adds a snapshot to the data centre's list; the frame reads the list when LoadQuoteNodes is
    // called and not when an entry is added.
    auto match = [&](const char* symbol, const char* text) {
        auto made = MakeRef<GameCenter::Match>();
        made->symbol = symbol;
        made->matchText = text;
        center.matchList.Add(made);
    };
    match("2330", "<item><exchange>TWSE</exchange><dayHighLow>600,590</dayHighLow></item>");
    match("2317", "<item><exchange>TWSE</exchange>");  // cut short: skipped
    match("6488", "<item><exchange>TPEx</exchange></item>");
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    frame->LoadQuoteNodes();
    // Two of three: the text that is cut short is skipped without stopping the one after it.
    EXPECT_EQ(registry.QuoteSnapshotCount(), 2u);
    RefPtr<LumeriStock> tsmc = registry.GetQuoteStock("2330");
    ASSERT_NE(tsmc.Get(), nullptr);
    EXPECT_EQ(tsmc->exchange, "TWSE");
    EXPECT_EQ(tsmc->dayHighLow, "600,590");
    // A later snapshot overwrites; stocks without one come from the registry unchanged.
    center.matchList.Clear();
    match("2330", "<item><exchange>OTC</exchange></item>");
    // The list now holds one snapshot, and the new exchange takes the place of the old one for the
    // same stock.
    frame->LoadQuoteNodes();
    EXPECT_EQ(registry.GetQuoteStock("2330")->exchange, "OTC");
    RefPtr<LumeriStock> other = registry.GetQuoteStock("1101");
    ASSERT_NE(other.Get(), nullptr);
    EXPECT_TRUE(other->exchange.empty());
    // The snapshots are the frame's day: they go with it.
    frame->Close();
    Frames(2);
    EXPECT_EQ(registry.QuoteSnapshotCount(), 0u);
    // The registry is a single shared object that outlives the fixture. Closing the frame drops
    // the snapshots, and this call clears the rest for the next test.
    registry.Clear();
}

// ---------------------------------------------------------------------------------------------------------
// Logout, product, search and screenshots

TEST_F(MainFrameUITest, LogoutIsConfirmedThenReturnsToTheLoginScreen) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(MainFrameUI::kMsgLogoutAsk, 0, 0);
    UI* box = frame->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    // A copy of the request, taken while the box shows it. It is used for two answers in turn, the
    // second of them long after the first was given.
    const UIMessageBoxRequest asked = box->ShownMessageBox();
    std::string question;
    GetText(question, MainFrameUI::kTextLogoutAsk);
    EXPECT_FALSE(question.empty());
    EXPECT_EQ(asked.text, question);
    // A cancelled question must leave no countdown behind, so ten frames run, 0.2 s in all and
    // twice the delay of a real logout, before the state is checked.
    frame->OnMessageBoxResult(asked, kResultCancel);
    Frames(10);
    EXPECT_EQ(center.loginState, 3);
    EXPECT_EQ(Find<MainFrameUI>(), frame);

    frame->OnMessageBoxResult(asked, kResultOk);
    EXPECT_EQ(center.loginState, 0);
    EXPECT_FLOAT_EQ(frame->GetReturnCountdown(), 0.1f);
    // Three frames make 0.06 s, short of the 0.1 s, so the frame is still there. The next four
    // bring it to 0.14 s, which closes the frame and opens the login screen.
    Frames(3, 0.02f);
    EXPECT_NE(Find<MainFrameUI>(), nullptr);  // 0.1 s not yet over
    Frames(4, 0.02f);
    EXPECT_EQ(Find<MainFrameUI>(), nullptr);
    EXPECT_EQ(MainFrameUI::Instance(), nullptr);
    EXPECT_NE(Find<LoginUI>(), nullptr);
}

// A social sign-in that only counts its logouts.
class CountingSocialSignIn : public FBFriendFetcher {
public:
    // An empty token stands for not being signed in. The test also finds this object through
    // FBFriendFetcher::Get as soon as it is built, and gets null there once it is destroyed.
    explicit CountingSocialSignIn(std::string token) : token_(std::move(token)) {}
    const char* GetProvider() const override { return "facebook"; }
    void OpenLogin() override {}
    void Logout() override { ++logouts; }
    void RequestProfile() override {}
    void RequestFriends() override {}
    bool PostFeed(const FBFeedPost&, const std::string*) override { return false; }
    // The result tells whether there is a token, and the text is filled in either case. The
    // frame's decision to sign out there rests on this answer.
    bool GetAccessToken(std::string& out) const override {
        out = token_;
        return !token_.empty();
    }
    int logouts = 0;

private:
    std::string token_;
};

TEST_F(MainFrameUITest, LogoutSignsOutOfTheSocialProviderOnlyWhenSignedInThere) {
    // The frame reaches the social sign-in through the shell's services, as the running terminal does.
    SetShellServices(&AppShellServices());
    // Resets the services in a destructor, so this happens even when an ASSERT leaves the test
    // early.
    struct Uninstall {
        ~Uninstall() { SetShellServices(nullptr); }
    } uninstall;
    for (const char* token : {"social-token", ""}) {
        SCOPED_TRACE(*token ? "signed in" : "signed out");
        auto social = std::make_unique<CountingSocialSignIn>(token);
        ASSERT_EQ(FBFriendFetcher::Get(), social.get());
        // Set again in each round, because the logout of the round before has put it to 0.
        center.loginState = 3;
        MainFrameUI* frame = OpenFrame();
        ASSERT_NE(frame, nullptr);
        frame->Logout();
        EXPECT_EQ(social->logouts, *token ? 1 : 0);
        EXPECT_EQ(center.loginState, 0);
        // Waits out the 0.1 s return with 0.2 s of frames, so the old frame is gone before the
        // next round opens another.
        Frames(10, 0.02f);
        ASSERT_EQ(Find<MainFrameUI>(), nullptr);
    }
    // Without a social sign-in the logout goes on as before.
    ASSERT_EQ(FBFriendFetcher::Get(), nullptr);
    center.loginState = 3;
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->Logout();
    EXPECT_EQ(center.loginState, 0);
}

TEST_F(MainFrameUITest, AServerNoticeCarriesItsOwnTextAndAnyButtonLogsOut) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    std::string text = "Signed in elsewhere";
    // The text is overwritten right after the call and before the message is delivered. The
    // original has to appear in the box, so the message must carry its own copy and not refer to
    // the caller's string.
    BroadcastText(GameCenter::kMsgServerNotice, text, 0, -1, nullptr);
    text = "overwritten before the message is read";
    Frames(1);
    UI* box = frame->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    const UIMessageBoxRequest shown = box->ShownMessageBox();
    EXPECT_EQ(shown.text, "Signed in elsewhere");
    EXPECT_EQ(shown.title, "kick_out");
    EXPECT_EQ(center.loginState, 3);
    // Even the cancelling button logs out here, unlike in the logout question, where it keeps the
    // session.
    frame->OnMessageBoxResult(shown, kResultCancel);
    EXPECT_EQ(center.loginState, 0);
}

TEST_F(MainFrameUITest, AnEmptyServerNoticeLogsOutAtOnce) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    BroadcastText(GameCenter::kMsgServerNotice, "", 0, -1, nullptr);
    Frames(1);
    EXPECT_EQ(center.loginState, 0);
    // There is no text to confirm, so the countdown to the login screen is already running after a
    // single frame.
    EXPECT_GT(frame->GetReturnCountdown(), 0.0f);
}

TEST_F(MainFrameUITest, ChoosingAnotherProductStoresItAndSignsInAgain) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    auto* list = dynamic_cast<VCListBox*>(frame->GetControl("PluginListBox"));
    ASSERT_NE(list, nullptr);
    // One item for each of the roles 0 to 6, in that order, so the row index is also the product
    // number.
    ASSERT_GE(list->items.size(), 7u);

    list->rowIndex = 9;  // outside the items: nothing
    frame->OnProductSelected(list, VCEventArgs());
    list->rowIndex = 6;  // the current role: only the top bar is arranged again
    frame->OnProductSelected(list, VCEventArgs());
    EXPECT_EQ(center.loginState, 3);
    EXPECT_FALSE(frame->IsClosing());

    profile->Account = "0912345678";
    profile->Password = "secret";
    // A different product than the current role 6. The choice is stored in the profile and saved,
    // the session ends, and the frame closes in favour of the screen that signs in again.
    list->rowIndex = 1;
    frame->OnProductSelected(list, VCEventArgs());
    EXPECT_EQ(profile->LastShowProduct, 1);
    EXPECT_TRUE(testsupport::FileExists(docs.File("user_profile.xml")));
    EXPECT_EQ(center.loginState, 0);
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_NE(Find<ReloginUI>(), nullptr);
}

// Scaling may shrink the rows and not the list: an opened list still holds exactly its rows, so the item under a
// point at a row's share of the list's height is that row.
TEST_F(MainFrameUITest, TheOpenedProductListFitsItsRows) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    auto* list = dynamic_cast<VCListBox*>(frame->GetControl("PluginListBox"));
    auto* button = dynamic_cast<VCButton*>(frame->GetControl("PluginButton"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(button, nullptr);
    // A row height set after the layout was loaded, in the way scaling would change it, so the
    // list's old height no longer suits its rows until the button opens it.
    list->itemHeight = 28;
    frame->OnPluginButton(button, VCEventArgs());
    ASSERT_TRUE(list->visible);
    const auto rows = static_cast<int32_t>(list->items.size());
    EXPECT_EQ(list->height, rows * 28);
    // The point is the middle of the row in whole pixels. With 7 rows the height is 196, and row 2
    // gives 5 * 196 / 14 = 70, which lies between its edges 56 and 84. A list taller than its rows
    // would give a wrong row further down.
    for (int32_t row = 0; row < rows; ++row)
        EXPECT_EQ(list->RowAt(list->width / 2, (2 * row + 1) * list->height / (2 * rows)), row) << row;
    // A row and its highlight span the list.
    EXPECT_EQ(list->columnWidths, std::vector<int32_t>{list->width});
}

struct ServiceCase {
    int32_t role;
    const char* request;  // a part of the one URL sent, or null for none
};

class MainFrameServicesTest : public MainFrameUITest, public ::testing::WithParamInterface<ServiceCase> {};

// Opens the frame for one role and looks at what was sent. The role must be set first, since the
// services start while the frame opens, and a second request would fail the count of one.
TEST_P(MainFrameServicesTest, StartingTheProductSendsItsRolesRequest) {
    const ServiceCase& c = GetParam();
    center.serverRole = c.role;
    MainFrameUI* frame = OpenFrame();  // without a home panel the services start on the first show
    ASSERT_NE(frame, nullptr);
    if (!c.request) {
        EXPECT_TRUE(connection.urls.empty()) << connection.urls.front();
        return;
    }
    ASSERT_EQ(connection.urls.size(), 1u);
    EXPECT_NE(connection.urls[0].find(c.request), std::string::npos) << connection.urls[0];
}

// Roles 1 and 6 send nothing at the start, role 4 asks for "dataTrans", and the other four send an
// "auth" request.
const ServiceCase kServiceCases[] = {
    {0, "auth"}, {1, nullptr}, {2, "auth"}, {3, "auth"}, {4, "dataTrans"}, {5, "auth"}, {6, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Roles, MainFrameServicesTest, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return "Role" + std::to_string(info.param.role); });

TEST_F(MainFrameUITest, SearchShowsTheChosenStockNumber) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // One entry is a number and one a name. Both end as a stock number in the frame's pending
    // text, so the search has to turn the name into 1101.
    const struct {
        const char* typed;
        const char* want;
    } cases[] = {{"2330", "2330"}, {"台泥", "1101"}};
    for (const auto& c : cases) {
        frame->OnSearchButton(nullptr, VCEventArgs());
        auto* search = dynamic_cast<SearchUI*>(frame->GetSearchPopup());
        ASSERT_NE(search, nullptr);
        EXPECT_TRUE(search->IsVisible());
        search->GetEdit()->SetText(c.typed);
        search->Confirm();
        EXPECT_EQ(frame->GetPendingText(), c.want);
    }
    // Cancelling changes nothing.
    frame->OnSearchButton(nullptr, VCEventArgs());
    // Sent without a receiver. The popup closes, and the pending text keeps the result of the last
    // confirmed search.
    manager->SendMessage(kMsgBack, 0, 0, nullptr);
    EXPECT_FALSE(frame->GetSearchPopup()->IsVisible());
    EXPECT_EQ(frame->GetPendingText(), "1101");
}

TEST_F(MainFrameUITest, AWrittenScreenshotOpensInThePhotoEditor) {
    MainFrameUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // First a screenshot that failed, marked by 0 in p1. The frame has to take the message without
    // trouble, and the message serves as the pattern for the successful one.
    UIMessage failed;
    failed.id = kMsgScreenshot;
    failed.p1 = 0;
    failed.text = std::make_shared<const std::string>("/tmp/none.png");
    manager->PostMessage(failed);
    Frames(1);
    EXPECT_EQ(frame->GetRegistry().size(), static_cast<size_t>(MainFrameUI::kPageCount));
    // Copies the message id from the failed one; p1 and the path are then replaced. The 1 in p1
    // marks the file as written and makes the frame open the editor with this path.
    UIMessage written = failed;
    written.p1 = 1;
    written.text = std::make_shared<const std::string>(docs.File("screencapture.png"));
    manager->PostMessage(written);
    Frames(1);
    // The information area's editor, made by class name.
    auto* editor = dynamic_cast<EditPhotoUI*>(frame->GetPhotoEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(editor->GetImagePath(), docs.File("screencapture.png"));
    EXPECT_EQ(editor->GetTool(), 1);
    EXPECT_FALSE(editor->IsModified());
    int32_t rect[4];
    frame->GetPageRect(rect, false);
    // The offset equals the width of the page area, right edge minus left edge.
    EXPECT_EQ(editor->GetCaptureOffset(), rect[2] - rect[0]);
}

}  // namespace
