// The Drexo stock pools page: page kinds by the id's text number, button flags, the four groups with the strip
// hidden for the notice lists, and, against the simulator, pool, Nyrel and live pages, a tab switched while a
// reply is in flight, a failed pool asked again, the feed's error, the refresh button and a hidden frame
// leaving replies to others.
#include "screens/strategy/PowerDrexoPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/FinancialDrexoStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"

namespace {

using Kind = PowerDrexoPageframeUI::PageKind;

// The frame with a record of the messages it was offered and whether it took them, and a way to open a page
// of any text number.
class RecordingDrexoFrame : public PowerDrexoPageframeUI {
public:
    // The base class runs first, so what is recorded is the flag after this frame had its say:
    // true when the message was taken, false when it goes on to other screens.
    void OnMessage(const UIMessage& message, bool* handled) override {
        PowerDrexoPageframeUI::OnMessage(message, handled);
        seen.push_back({message.id, *handled});
        // The state is copied at the moment the error has been handled. The page subscribes again
        // on a later update, so a test that looked at requestState afterwards could miss the empty
        // value in between.
        if (message.id == FinancialDrexoStomp::kMsgError && GetCurrentPage())
            statesAfterError.push_back(GetCurrentPage()->requestState);
    }
    // Whether each pool reply offered was taken, in order.
    std::vector<bool> PoolReplies() const {
        // Picks the pool replies out of the record and keeps their order, so {false, false} means
        // two replies were offered and neither was taken.
        std::vector<bool> out;
        for (const Seen& message : seen) {
            if (message.id == GameCenter::kMsgDrexoPool)
                out.push_back(message.handled);
        }
        return out;
    }
    // Adds a page that need not be in the group's list texts, so a test can pair any text number
    // with any id. The frame owns the entry through pages_. The returned pointer holds only as
    // long as the entry stays there, so don't keep it across a rebuild of the pages.
    PageEntry* OpenPageOf(int32_t idTextNumber, const std::string& id) {
        auto page = std::make_unique<PageEntry>();
        page->id = id;
        page->name = id;
        page->idTextNumber = idTextNumber;
        // Taken before the move, which leaves page null. Growth of pages_ moves the owning
        // pointers and not the entries, so raw stays valid.
        PageEntry* raw = page.get();
        pages_.push_back(std::move(page));
        // The page is made current, by pointer and by id, before OpenPage runs, so the frame
        // already sees it as the chosen one while it loads.
        currentPage_ = raw;
        currentPageId_ = id;
        OpenPage(raw);
        return raw;
    }
    // One message as it left the frame's handler: its id and whether it was marked as taken by
    // then.
    struct Seen {
        int32_t id;
        bool handled;
    };
    std::vector<Seen> seen;
    // The current page's requestState right after each feed error, oldest first; an error that
    // comes with no current page adds nothing.
    std::vector<std::string> statesAfterError;
};

// Stocks under each notice: 3008 suspended, 6488 full delivery, 1101 split, 2454 disposal; 2317 and 2603
// under attention.
constexpr const char* kDrexoStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\tStopTrading\t"
    "InAttention\tFullDelivery\tInSplit\tInDisposal\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\t0\t0\t0\t0\t0\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\t0\t1\t0\t0\t0\n"
    "3\t2\t2454\tMediaTek\tTWSE\t2401\tFoundry\t100\t1\t0\t0\t0\t0\t1\n"
    "4\t2\t3008\tLargan\tTWSE\t2401\tFoundry\t100\t1\t1\t0\t0\t0\t0\n"
    "5\t2\t6488\tGlobalWafers\tOTC\t2401\tFoundry\t100\t2\t0\t0\t1\t0\t0\n"
    "6\t2\t1101\tCement\tTWSE\t2401\tFoundry\t100\t1\t0\t0\t0\t1\t0\n"
    "7\t2\t2603\tEvergreen\tTWSE\t2401\tFoundry\t100\t1\t0\t2\t0\t0\t0\n";

// Takes its own copy, so the caller's list keeps its order. Row checks go through it and so hold
// whatever order the panel lists its stocks in.
std::vector<std::string> Sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// Opens the frame on the real layouts and the small stock table above, with no service behind it.
// The helpers call the frame's handlers directly in place of real touches, and a failed ASSERT
// inside one ends that helper but not the test that called it.
class PowerDrexoPageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The texts are read once for the suite from the source tree's media folder. The folder object
    // is static because the file system is set by pointer, and it is taken out again before the
    // tests write their own files.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The real layout files are copied in, so control names, sizes and the tab strip's room
        // come from the shipped layouts and not from test data.
        for (const char* layout : {"powerdrexopageframeui.xml", "viewstockui.xml",
                                   "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kDrexoStockTable);
        // Counted from zero, column 2 of the table text is StockNo. It is set before the load, so
        // the rows are read with it in place.
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
    }
    // The stock table is shared by the whole process; rows left behind would still be there for
    // the next test.
    void TearDown() override { StockPreset::Table().Clear(); }

    // Returns null when the frame does not open, so each caller asserts on the result before using
    // it.
    RecordingDrexoFrame* OpenFrame() {
        auto* frame = new RecordingDrexoFrame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        // One update with no time passed lets the frame act on being shown without moving its
        // timers on.
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // Sets the row and calls the select handler, as a tap on the list would. The row is not
    // checked here, because some tests pass -1 or a row past the items on purpose.
    static void ChooseGroup(PowerDrexoPageframeUI& frame, int32_t row) {
        VCListBox* list = frame.GetGroupListBox();
        ASSERT_NE(list, nullptr);
        list->rowIndex = row;
        frame.OnGroupListSelect(list);
    }

    // The stock numbers in the panel, sorted. A frame without a panel gives an empty list, the
    // same as a panel without rows.
    static std::vector<std::string> Rows(PowerDrexoPageframeUI& frame) {
        std::vector<std::string> rows;
        if (ViewStockUI* panel = frame.GetStockPanel())
            panel->CollectStockNumbers(rows);
        return Sorted(rows);
    }

    // Presses and releases at one point in the middle of the tab, so both events fall on the same
    // tab. The last check proves the tap chose that page; without it a missed tap would show up
    // later as wrong rows.
    static void TapTab(PowerDrexoPageframeUI& frame, size_t index) {
        VisualComponent* strip = frame.GetGroupPanel();
        ASSERT_NE(strip, nullptr);
        ASSERT_LT(index, frame.GetPages().size());
        const PageEntry& page = *frame.GetPages()[index];
        VCEventArgs args;
        args.x = page.x + page.width / 2;
        args.y = strip->height / 2;
        frame.OnGroupTabsTouchDown(strip, args);
        frame.OnGroupTabsTouchUp(strip, args);
        ASSERT_EQ(frame.GetCurrentPage(), frame.GetPages()[index].get());
    }
};

// The numbers sit on both sides of the range edges: 6649 is still a live topic and 6650 is
// nothing, 6569 is still a pool and 6570 is nothing. 6681 is a pool although it lies far from 6550
// to 6569.
TEST(PowerDrexoPageKindTest, TheIdsTextNumberDecidesWhatAPageLoads) {
    const struct {
        int32_t number;
        Kind kind;
    } cases[] = {
        {6301, Kind::kLiveTopic}, {6350, Kind::kLiveTopic}, {6399, Kind::kLiveTopic},  {6649, Kind::kLiveTopic},
        {6650, Kind::kNone},      {6500, Kind::kNone},      {6550, Kind::kDrexoPool},  {6569, Kind::kDrexoPool},
        {6681, Kind::kDrexoPool}, {6570, Kind::kNone},      {6575, Kind::kCodedPool},  {6799, Kind::kCodedPool},
        {6580, Kind::kNone},      {6585, Kind::kFixedPool}, {6590, Kind::kNone},       {6900, Kind::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerDrexoPageframeUI::KindOfIdText(c.number), c.kind) << c.number;
}

// A leading blank is skipped, digits are read up to the first other character, and a text without
// digits gives 0. So "17px" gives 17, which is the bits 16 and 1, and "19" is 16, 2 and 1.
TEST(PowerDrexoPageKindTest, FlagsTextsNameTheButtons) {
    const struct {
        const char* text;
        int32_t flags;
    } cases[] = {{"19", 19}, {"2", 2}, {" 16", 16}, {"17px", 17}, {"", 0}, {"info", 0}, {"-", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerDrexoPageframeUI::ParseFlags(c.text), c.flags) << c.text;
}

// Opens the five pages of the first set one after another and compares each button with its bit in
// the page's flags text.
TEST_F(PowerDrexoPageframeUITest, EachPageShowsTheButtonsItsFlagsName) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPages().size(), 5u);
    bool shown[3] = {};  // every button shows on some page
    for (const auto& page : frame->GetPages()) {
        SCOPED_TRACE(page->id);
        std::string text;
        // The flags are read from the page's own text and not written into the test, so a change
        // to the texts needs no change here.
        const int32_t flags = PowerDrexoPageframeUI::ParseFlags(GetText(text, page->flagsTextNumber));
        frame->OpenPage(page.get());
        const VCButton* buttons[3] = {frame->GetHistoryButton(), frame->GetInfoButton(), frame->GetRefreshButton()};
        // Must stay in the order of the buttons array above, since the loop pairs the two by
        // index.
        const int32_t bits[3] = {PowerDrexoPageframeUI::kFlagHistory, PowerDrexoPageframeUI::kFlagInfo,
                                 PowerDrexoPageframeUI::kFlagRefresh};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->visible, (flags & bits[i]) != 0) << i;
            // Gathers over the pages which buttons were seen at least once, for the check after
            // the loop.
            shown[i] = shown[i] || buttons[i]->visible;
        }
        // Every page that names the info button has its text.
        if (flags & PowerDrexoPageframeUI::kFlagInfo) {
            // The info text is found by a fixed distance from the page's id text, so a page that
            // gets the info bit needs a text at that number as well.
            std::string info;
            EXPECT_FALSE(GetText(info, page->idTextNumber + PowerDrexoPageframeUI::kInfoTextOffset).empty());
        }
    }
    // Without this a button that no flags text names would pass the loop by being hidden on every
    // page.
    EXPECT_TRUE(shown[0] && shown[1] && shown[2]);
}

TEST_F(PowerDrexoPageframeUITest, NoticeGroupsHideTheStripAndListTheStocksUnderNotice) {
    // The disposal group joins four columns: InDisposal (2454), StopTrading (3008), FullDelivery
    // (6488) and InSplit (1101). In the attention group 2603 counts although its mark is 2 and not
    // 1, so any mark but 0 puts a stock there.
    EXPECT_EQ(PowerDrexoPageframeUI::NoticeStocks(PowerDrexoPageframeUI::kGroupDisposal),
              (std::vector<std::string>{"2454", "3008", "6488", "1101"}));  // the table's id order
    EXPECT_EQ(PowerDrexoPageframeUI::NoticeStocks(PowerDrexoPageframeUI::kGroupAttention),
              (std::vector<std::string>{"2317", "2603"}));

    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    VisualComponent* strip = kit::Find(frame, "GroupBasePanel");
    VisualComponent* list = kit::Find(frame, "StockListPanel");
    VisualComponent* panel = kit::Find(frame, "BgBasePanel");
    ASSERT_TRUE(strip && list && panel);
    // The places are read while the strip still shows, before any group is chosen, so later shifts
    // are measured from the layout's own positions.
    const int32_t listTop = list->top;
    const int32_t panelTop = panel->top;
    const int32_t bottom = list->top + list->height;

    // The order of the steps matters. Going from one notice group straight to the other shows that
    // the shift is not applied twice, and the return to a tab group shows that it is taken back in
    // full.
    const struct {
        int32_t row;
        bool stripShown;
        size_t pages;
        std::vector<std::string> rows;  // sorted; empty for a tab page (its first page is live)
        const char* caption;
    } steps[] = {
        {2, false, 0, {"1101", "2454", "3008", "6488"}, "處置股"},
        {3, false, 0, {"2317", "2603"}, "注意股"},
        {0, true, 5, {}, "強勢策略"},
        {1, true, 3, {}, "籌碼策略"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        ChooseGroup(*frame, step.row);
        EXPECT_EQ(frame->GetGroup(), step.row);
        EXPECT_EQ(frame->GetSelectGroupButton()->caption, step.caption);
        EXPECT_FALSE(frame->GetGroupListBox()->visible);
        EXPECT_EQ(strip->visible, step.stripShown);
        EXPECT_EQ(frame->GetGroupPanel()->visible, step.stripShown);
        EXPECT_EQ(frame->GetFuncButton(0)->visible, step.stripShown);
        // With the strip hidden, the list and its backing panel both move up by the strip's
        // height; with it shown they stand where the layout put them.
        const int32_t shift = step.stripShown ? 0 : strip->height;
        EXPECT_EQ(list->top, listTop - shift);
        EXPECT_EQ(panel->top, panelTop - shift);
        EXPECT_EQ(list->top + list->height, bottom);  // the list grows into the strip's room
        EXPECT_EQ(frame->GetPages().size(), step.pages);
        EXPECT_EQ(Rows(*frame), step.rows);
        // A notice group has no pages, so it must not keep a current page left over from the tab
        // group before it.
        EXPECT_EQ(frame->GetCurrentPage() != nullptr, step.pages > 0);
    }
}

// A choice that is no change of group must leave everything as it was. The entries are compared by
// address, since a rebuild would make new ones even with the same ids.
TEST_F(PowerDrexoPageframeUITest, OnlyAnotherOfTheFourGroupsRebuildsThePages) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    VCListBox* list = frame->GetGroupListBox();
    list->items.push_back("fifth\n");  // a layout item past the four groups
    // Row 4 is a real item of the list by now and is refused because there are four groups, while
    // -1 and 9 name no item at all.
    const struct {
        const char* what;
        int32_t row;
    } cases[] = {{"the chosen group", 0}, {"no item", -1}, {"a fifth item", 4}, {"past the items", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PageEntry* first = frame->GetPages().front().get();
        const PageEntry* current = frame->GetCurrentPage();
        ChooseGroup(*frame, c.row);
        EXPECT_EQ(frame->GetGroup(), 0);
        EXPECT_EQ(frame->GetSelectGroupButton()->caption, "強勢策略");
        ASSERT_EQ(frame->GetPages().size(), 5u);
        EXPECT_EQ(frame->GetPages().front().get(), first);
        EXPECT_EQ(frame->GetCurrentPage(), current);
        EXPECT_TRUE(kit::Find(frame, "GroupBasePanel")->visible);
    }
}

// The ids are compared in list order, as that is the order of the tabs; other tests here tap a tab
// by its index and rely on it.
TEST_F(PowerDrexoPageframeUITest, StrategySetsReadTheirListTexts) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        int32_t group;
        int32_t mode;
        std::vector<std::string> ids;
    } cases[] = {
        {0, 0, {"/topic/strongAttack", "/topic/weakAttack", "DKF_O_61", "DKF_O_62", "DKF_O_118"}},
        {0, 1, {"/topic/bigBuy", "/topic/bigSell", "DKF_O_63", "DKF_O_71"}},
        {1, 0, {"/topic/gapUp", "/topic/gapDown", "DKF_O_64"}},
        {1, 1, {"NYRELS-10024b", "NYRELS-10025b", "/topic/breakHigh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.mode);
        ChooseGroup(*frame, c.group);
        // The mode button is pressed in every case, so the result does not hang on the mode the
        // case before left behind.
        frame->OnFuncButton(frame->GetFuncButton(c.mode), VCEventArgs());
        std::vector<std::string> ids;
        for (const auto& page : frame->GetPages()) {
            ids.push_back(page->id);
            EXPECT_FALSE(page->name.empty());
            EXPECT_GT(page->width, 0);  // laid out in the strip
        }
        EXPECT_EQ(ids, c.ids);
        // A new set starts with the strip at its beginning, whatever the length of the set before.
        EXPECT_EQ(frame->GetTabScrollBar()->position, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator: the Drexo and data services, and the alert feed

std::string& FeedUrl() {
    // The feed takes its address from a plain function pointer, which can carry no fixture with
    // it, so the address lives in this static. SetUp writes it anew for each test before anything
    // connects.
    static std::string url;
    return url;
}
std::string FeedUrlNow() { return FeedUrl(); }
std::string FeedTokenNow() { return testsupport::Simulator::Token(); }

constexpr const char* kAccount = "0912345678";
constexpr const char* kPassword = "Sim-pass-2468";

// Runs the frame against the simulator. Each test works under a path of its own, so rules,
// recorded requests and feed connections of one test do not mix with those of another. RunUntil
// turns the whole loop by hand: nothing arrives or gets sent on unless a test is waiting in it.
class PowerDrexoPageframeUISimulatorTest : public PowerDrexoPageframeUITest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        PowerDrexoPageframeUITest::SetUp();
        // The test's name makes the path unique: a test called X uses "/drexo-X/".
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scope = "/drexo-" + name + "/";
        // The alert feed as the shell wires it: a task queue, messages to every screen manager.
        FeedUrl() = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope +
                    "FinancialDrexoWebSocket/chat/websocket";
        // The address, the token and the host with its running queue are all in place before
        // CreatePool, since the feed draws on them to connect.
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, &FeedUrlNow);
        FeedTokens::SetRoleTokenSource(&FeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        // These pass feed messages on to every screen manager, which is how the frame's OnMessage
        // comes to see them.
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { BroadcastMessage(id, p1, p2, -1, nullptr); };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            BroadcastKeyText(id, text, p2, -1, nullptr);
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/reset", R"({"path":")" + scope + R"("})");
        FinancialDrexoStomp::CreatePool();
        // Every service under the test's own scope.
        connection.SetCaFile(testsupport::Simulator::CaFile());
        // Calls meant for the real service address go to the simulator's local port instead, under
        // this test's path.
        connection.SetHostRewrite(ConfigManagementApiUrl(),
                                  "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) +
                                      scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        // Fixes the network state to reachable, so the tests do not depend on what the machine's
        // own connection looks like.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);
        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        // The data token is asked for only after the login has gone through, so this wait has to
        // come first.
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        // The end of the wait says only that the request is over, which a failure would bring
        // about too; the check for an empty token tells the two apart.
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        ASSERT_FALSE(center.dataToken.empty());
    }
    // The feed is closed before its host is cleared, and the host before the queue stops. The host
    // points at this fixture's queue, which is gone after the test, so that pointer must not stay
    // behind. The base class comes last.
    void TearDown() override {
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kRole, nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        PowerDrexoPageframeUITest::TearDown();
    }

    // Frames of the feed pool, the transfers, the screens and the data centre, until `done`. The feed runs on
    // the real time that passed, so its heart-beat watch sees the server's beats as they come.
    bool RunUntil(const std::function<bool()>& done) {
        // Gives up after 30 seconds of real time and returns false, so callers assert on the
        // result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            const auto now = std::chrono::steady_clock::now();
            FinancialDrexoStomp::UpdateAll(std::chrono::duration<float>(now - last).count());
            last = now;
            connection.Poll();
            // Screens and data centre get 0.05 s a pass, while a pass may take little more than
            // the 2 ms sleep. Their timers can thus run up to 25 times as fast as the clock, and a
            // retry delay passes quickly.
            manager->Update(0.05f);
            // Asked after the feed, the transfers and the screens have moved and before the data
            // centre's update. At least one pass is therefore made even when the condition already
            // holds.
            if (done())
                return true;
            center.Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Waits until no transfer is open. A request that waits for a retry delay is not a transfer
    // yet, so tests with a retry wait for the rows instead.
    void Settle() { ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; })); }

    // The pool the Drexo service answers for the code from now on.
    void AnswerPool(const std::string& txid, const std::string& stocks, int delayMs = 0) {
        // The stocks text goes into the rule as it stands, so it must be valid JSON: an array, or
        // a quoted string that holds an array. With 1500 as the delay the rule ends in
        // "delayMs":1500; with 0 the key is left out.
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule",
            R"({"path":")" + scope + R"(","txid":")" + txid + R"(","override":{"stocks":)" + stocks + "}" +
                (delayMs > 0 ? R"(,"delayMs":)" + std::to_string(delayMs) : std::string()) + "}");
        ASSERT_NE(reply.find("rule"), std::string::npos) << reply;
    }

    // The request codes (data transfers) and paths (the data API) this scope sent, oldest first.
    std::vector<std::string> Requests() {
        // The search place belongs to the node that is searched: root.FindNextSibling goes on from
        // root's last FindChild. The lookups inside the loop use the request node, so they do not
        // disturb it; another root.FindChild there would.
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* txid = request->FindChild("txid");
            DataNode* path = request->FindChild("path");
            if (txid && !txid->value.empty())
                out.push_back(JsonUnescape(txid->value));
            else if (path)
                out.push_back(JsonUnescape(path->value));
        }
        return out;
    }
    // Counts by part of the text, so a code that begins another one would count both: "DKF_O_6"
    // would also match DKF_O_61.
    int CountRequests(const std::string& text) {
        const std::vector<std::string> all = Requests();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& request) {
            return request.find(text) != std::string::npos;
        }));
    }

    // Publishes a body on the live page's topic once the simulator holds the page's own subscription and no
    // other (the feed sends its frames as it is polled, which the publishing call would hold up; a connection
    // the frame closed may still read as open for a moment, and its subscription must not take the body).
    void Publish(const PageEntry& page, const std::string& body) {
        // The page's requestState holds its subscription id, so the wait ends when the simulator's
        // list is exactly that one id. An empty state or "1" matches nothing and keeps it waiting.
        ASSERT_TRUE(RunUntil([&] { return HeldBySimulator(page.id) == std::vector<std::string>{page.requestState}; }))
            << page.id << " " << page.requestState;
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/publish",
            R"({"destination":")" + page.id + R"(","path":")" + scope + R"(","waitMs":5000,"body":")" +
                JsonEscape(body) + R"("})");
        // Exactly one delivery: 0 would leave the rows unchanged, and 2 would mean that an old
        // subscription still listens.
        ASSERT_EQ(reply, "{\"delivered\":1}");
    }
    // The ids of the topic's subscriptions on the test's open connections.
    std::vector<std::string> HeldBySimulator(const std::string& topic) {
        // The simulator keeps subscriptions as id to topic, so the node's name is the id that is
        // returned and its value is the topic compared.
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/clients?path=" + scope));
        std::vector<std::string> ids;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            DataNode* open = client->FindChild("open");
            DataNode* held = client->FindChild("subscriptions");
            if (!open || open->value != "true" || !held)
                continue;
            for (const DataNode& subscription : held->children) {
                if (JsonUnescape(subscription.value) == topic)
                    ids.push_back(subscription.name);
            }
        }
        return ids;
    }
    // Counts the SUBSCRIBE frames received on all of the test's connections, closed ones included.
    // The number never falls, so a renewed subscription shows as one more, even after the feed was
    // cut off.
    int Subscribes(const std::string& topic) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/clients?path=" + scope));
        int count = 0;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            // Each entry of the frames array is a child named "frames", so the loop steps through
            // children of the same name, with its place kept in client while root keeps the outer
            // one.
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                DataNode* command = frame->FindChild("command");
                DataNode* headers = frame->FindChild("headers");
                DataNode* destination = headers ? headers->FindChild("destination") : nullptr;
                if (command && command->value == "SUBSCRIBE" && destination && JsonUnescape(destination->value) == topic)
                    ++count;
            }
        }
        return count;
    }

    // The test's path on the simulator, with a slash at both ends, so service paths can be
    // appended directly.
    std::string scope;
    AsyncTaskQueue queue;
    HTTPConnectionImp connection;
    // Declared after connection, whose address it is given, so it is built later and destroyed
    // earlier.
    GameCenter center{&connection};
};

TEST_F(PowerDrexoPageframeUISimulatorTest, EachKindOfPageLoadsFromItsService) {
    // The two rows spell the key differently, stockNo and stock_no, and both must be read.
    AnswerPool("DKF_O_61", R"([{"stockNo":"2330"},{"stock_no":"3008"}])");
    // Here the stocks come as a string that holds JSON, so the frame has to parse it a second
    // time.
    AnswerPool("DKF_O_71", R"("[{\"stockNo\":\"6488\"}]")");
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    // The last two cases must ask for nothing. OTHER-1 has the coded pool's number, but its id
    // belongs to no known service; 6900 is no kind of page, so even a good pool id does not load.
    const struct {
        int32_t number;
        const char* id;
        int32_t mode;
        const char* request;  // what the services were asked, or null for nothing
        std::vector<std::string> rows;
    } cases[] = {
        {6550, "DKF_O_61", 0, "DKF_O_61", {"2330", "3008"}},
        {6585, "DKF_O_118", 0, "DKF_O_118", {"2454"}},
        {6575, "DKF_O_71", 0, "DKF_O_71", {"6488"}},
        {6575, "NYRELS-10024b", 1, "api/strategy/NYRELS-10024b", {"2317", "2330", "2454"}},
        {6575, "OTHER-1", 0, nullptr, {}},
        {6900, "DKF_O_61", 0, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.id);
        frame->OnFuncButton(frame->GetFuncButton(c.mode), VCEventArgs());
        Settle();
        // For a case that must ask for nothing the total is compared, so a request of any name
        // would fail it.
        const int before = c.request ? CountRequests(c.request) : static_cast<int>(Requests().size());
        PageEntry* page = frame->OpenPageOf(c.number, c.id);
        Settle();
        if (c.request)
            EXPECT_EQ(CountRequests(c.request), before + 1);
        else
            EXPECT_EQ(static_cast<int>(Requests().size()), before);
        EXPECT_EQ(Rows(*frame), c.rows);
        // A requested page is never subscribed.
        EXPECT_EQ(page->requestState, "1");
    }

    // A live page subscribes its id as a topic.
    PageEntry* live = frame->OpenPageOf(6350, "/topic/strongAttack");
    ASSERT_TRUE(RunUntil([&] { return live->requestState.starts_with("sub-"); }));
    EXPECT_EQ(Subscribes("/topic/strongAttack"), 1);
}

TEST_F(PowerDrexoPageframeUISimulatorTest, AReplyForATabLeftBehindIsDropped) {
    // The first tab's answer is held back 1.5 s, so the second tab's arrives before it and the
    // late one finds its tab left behind.
    AnswerPool("DKF_O_61", R"([{"stockNo":"2330"},{"stockNo":"3008"}])", 1500);
    AnswerPool("DKF_O_62", R"([{"stockNo":"2454"}])");
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    TapTab(*frame, 2);  // DKF_O_61, answered late
    TapTab(*frame, 3);  // DKF_O_62
    // Both parts are needed: the late request has reached the service and no transfer is still
    // open. Otherwise the row check could pass simply because the late answer had not come yet.
    ASSERT_TRUE(RunUntil([&] { return CountRequests("DKF_O_61") == 1 && connection.TransferCount() == 0; }));
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"2454"}));
    // The page takes its own reply through its kept set; both messages go on to whichever screen awaits them.
    EXPECT_EQ(frame->PoolReplies(), (std::vector<bool>{false, false}));
}

// A pool the service failed, or a Nyrel pool that met a refused data token, is asked again (after the retry
// delay, or with the token the data centre renewed) and fills the rows.
TEST_F(PowerDrexoPageframeUISimulatorTest, AFailedPoolIsAskedAgain) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    // Each rule fails one time only. The first case is a server error met by a retry, the second a
    // refused token, which needs a renewed one before the second ask.
    const struct {
        int32_t number;
        const char* id;
        int32_t mode;
        const char* request;
        std::string rule;
        const char* pool;  // the pool's stocks from the second ask on; null for the service's own
        std::vector<std::string> rows;
    } cases[] = {
        {6550, "DKF_O_61", 0, "DKF_O_61", R"("txid":"DKF_O_61","status":500,"times":1)",
         R"([{"stockNo":"2330"},{"stock_no":"3008"}])", {"2330", "3008"}},
        {6575, "NYRELS-10024b", 1, "api/strategy/NYRELS-10024b",
         R"("route":"api/strategy/NYRELS-10024b","status":401,"times":1)", nullptr, {"2317", "2330", "2454"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        frame->OnFuncButton(frame->GetFuncButton(c.mode), VCEventArgs());
        Settle();
        // The case's rule is the inner part of a JSON object; the test's path is put before it and
        // the closing brace after it.
        const std::string rule = R"({"path":")" + scope + "\"," + c.rule + "}";
        const std::string reply = testsupport::Simulator::Control("POST", "/service/rule", rule);
        ASSERT_NE(reply.find("rule"), std::string::npos) << reply;
        if (c.pool)
            AnswerPool(c.id, c.pool);  // the older failing rule goes first
        const int before = CountRequests(c.request);
        frame->OpenPageOf(c.number, c.id);
        // Waits for the rows and not for idle transfers, because between the failure and the
        // second ask no transfer is open and Settle would return too early.
        ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == c.rows; })) << CountRequests(c.request) - before;
        // Two requests exactly: the failed one and one repeat. More would mean that the page keeps
        // asking after it has its pool.
        EXPECT_EQ(CountRequests(c.request), before + 2);
    }
}

TEST_F(PowerDrexoPageframeUISimulatorTest, ALivePageFillsFromItsTopicAndSubscribesAgainAfterAnError) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    PageEntry* page = frame->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->id, "/topic/strongAttack");
    EXPECT_TRUE(frame->GetRefreshButton()->visible);
    ASSERT_TRUE(RunUntil([&] { return page->requestState.starts_with("sub-"); }));

    // The second stock has neither time nor price and still gets its row.
    Publish(*page, R"({"stocks":[{"stockNo":"2330","time":"202612010905","price":"101"},{"stockNo":"2454"}]})");
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::vector<std::string>{"2330", "2454"}; }));

    // The feed's error empties the page's subscription id; the page subscribes again once the feed is back.
    testsupport::Simulator::Control("POST", "/drop", R"({"mode":"reset","path":")" + scope + R"("})");
    // The record made in OnMessage is used here, since the page's own state may already have moved
    // on when the wait ends.
    ASSERT_TRUE(RunUntil([&] { return !frame->statesAfterError.empty(); }));
    EXPECT_EQ(frame->statesAfterError.front(), "");
    ASSERT_TRUE(RunUntil([&] { return page->requestState.starts_with("sub-"); }));
    // The new subscription reaches the simulator as the feed sends it.
    ASSERT_TRUE(RunUntil([&] { return Subscribes(page->id) >= 2; }));
    // The new body replaces the rows: 2330 and 2454 must be gone and not just joined by 3008.
    Publish(*page, R"({"stocks":[{"stockNo":"3008"}]})");
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::vector<std::string>{"3008"}; }));

    // The refresh button renews the subscription; the next body refills the rows.
    const std::string secondId = page->requestState;
    frame->OnRefreshButtonClick(frame->GetRefreshButton(), VCEventArgs());
    // The old id begins with "sub-" too, so the wait also asks for a different one; otherwise it
    // could end before the renewal.
    ASSERT_TRUE(RunUntil([&] { return page->requestState.starts_with("sub-") && page->requestState != secondId; }));
    // This body keeps its stocks under "data" where the earlier ones used "stocks"; both are read.
    Publish(*page, R"({"data":[{"stockNo":"2317"},{"stockNo":"6488"}]})");
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::vector<std::string>{"2317", "6488"}; }));
}

TEST_F(PowerDrexoPageframeUISimulatorTest, HistoryButtonAddsTheEnergySurgeLog) {
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    PageEntry* page = frame->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(frame->GetHistoryButton()->visible);
    ASSERT_TRUE(RunUntil([&] { return page->requestState.starts_with("sub-"); }));
    Publish(*page, R"({"stocks":[{"stockNo":"2330","time":"202612010905"}]})");
    ASSERT_TRUE(RunUntil([&] { return !Rows(*frame).empty(); }));
    // The simulator's log names 1010, 1020 and 1030; the stock table holds none, so the rows stay the body's
    // until the log names a listed stock.
    const std::string reply = testsupport::Simulator::Control(
        "POST", "/service/rule",
        R"({"path":")" + scope +
            R"(","txid":"DKF_O_99","override":{"stocks":[{"stockNo":"6488","triggerTime":"202612010931",)"
            R"("triggerPrice":"500","pxSpread":"5","pxSpreadRate":"1"}]}})");
    ASSERT_NE(reply.find("rule"), std::string::npos) << reply;
    VCButton* history = frame->GetHistoryButton();
    // The handler reads the button's down state, which a real click would have changed first.
    // Calling the handler directly, the test has to set it.
    history->down = true;  // the toggle's click
    frame->OnHistoryButtonClick(history, VCEventArgs());
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::vector<std::string>{"2330", "6488"}; }));
    history->down = false;
    frame->OnHistoryButtonClick(history, VCEventArgs());
    // Checked without waiting: releasing the button takes the log's rows away at once and leaves
    // those of the live body.
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"2330"}));
}

TEST_F(PowerDrexoPageframeUISimulatorTest, AHiddenFrameLeavesRepliesToOthers) {
    // The half second leaves time to hide the frame before the answer comes.
    AnswerPool("DKF_O_61", R"([{"stockNo":"2330"}])", 500);
    AnswerPool("DKF_O_62", R"([{"stockNo":"2454"}])");
    RecordingDrexoFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    TapTab(*frame, 2);  // DKF_O_61, answered once the frame is hidden
    frame->SetVisible(false);
    Settle();
    EXPECT_TRUE(Rows(*frame).empty());
    // Shown again, the frame does not take another screen's pool either.
    frame->SetVisible(true);
    manager->Update(0.0f);
    // Asked in another screen's name and with another key, so the reply matches nothing the frame
    // awaits, even though it is for a pool on one of its tabs.
    ASSERT_TRUE(center.RequestDrexoStrategyPool("DKF_O_62", false, "OtherUI", 424242));
    Settle();
    const std::vector<bool> replies = frame->PoolReplies();
    // none_of is true for an empty list, so this makes sure that at least one reply was really
    // offered.
    EXPECT_FALSE(replies.empty());
    EXPECT_TRUE(std::none_of(replies.begin(), replies.end(), [](bool taken) { return taken; }));
    EXPECT_TRUE(Rows(*frame).empty());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Drawn at the window sizes members use: the frame's controls stay inside it, apart, with fitting captions

#include "support/RenderChecks.h"
#include "support/RenderScene.h"

namespace {

struct WindowSize {
    int32_t width;
    int32_t height;
};

// Needs no simulator: the frame is drawn without any service, once with the tab strip and once
// with a notice list, at each window size.
class PowerDrexoPageframeUIRenderTest : public testing::TestWithParam<WindowSize> {};

// The main frame's page area at the window's size: below its bars, 160 of the design's 1024 rows.
class WindowPageHost : public screenhost::RecordingPageHost {
public:
    explicit WindowPageHost(const WindowSize& size) : size_(size) {}
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = 0;
        rect[2] = size_.width;
        // The bars scale with the window's width, and the whole-number division rounds their
        // height down. At 1280 by 720 they take 1280 * 160 / 1920 = 106, which leaves 614; at 1920
        // by 1010 they take 160 and leave 850.
        rect[3] = size_.height - size_.width * 160 / 1920;
    }

private:
    WindowSize size_;
};

TEST_P(PowerDrexoPageframeUIRenderTest, ControlsStayInsideTheFrameApartWithFittingCaptions) {
    using namespace rendercheck;
    const WindowSize size = GetParam();
    RenderScene scene(size.width, size.height);
    ASSERT_EQ(scene.Failure(), "");
    WindowPageHost host(size);
    SetPageHost(&host);
    RegisterScreens();
    // Group 0 shows the tab strip and group 2 hides it, which gives the two arrangements of the
    // frame.
    for (int32_t group : {0, 2}) {
        SCOPED_TRACE(group);
        auto* frame = new PowerDrexoPageframeUI();  // the manager deletes it
        ASSERT_TRUE(frame->Open(false));
        frame->SetHomePosition(0, 0);
        frame->SetVisible(true);
        scene.Manager()->Update(0.0f);
        VCListBox* list = frame->GetGroupListBox();
        list->rowIndex = group;
        frame->OnGroupListSelect(list);
        // Runs a frame after the group was chosen, so the picture and the layout check see the new
        // arrangement.
        scene.Manager()->Update(0.016f);
        const std::vector<uint32_t> pixels = scene.Draw();
        // The picture's name carries the arrangement and the size, so the runs do not overwrite
        // each other.
        EXPECT_TRUE(SaveFrame(pixels, size.width, size.height,
                              FrameName(group == 0 ? "drexo-tabs" : "drexo-notice", "frame", size.width,
                                        size.height)));
        Layout layout;
        layout.board = kit::Find(frame, "BgPanel");
        // Panels that other controls lie on by design, named here so that lying over them does not
        // count as an overlap.
        layout.underlays = {"TopPanel", "GroupBasePanel", "GroupPanel", "ExpPanel", "StockListPanel", "BgBasePanel"};
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(frame->GetControls(), layout, size.width, size.height));
        frame->SetVisible(false);
        frame->Close();
        // This update lets the manager delete the closed frame before the next group opens its
        // own.
        scene.Manager()->Update(0.0f);
    }
    // The host is a local of this test, so the pointer to it is cleared before it goes out of
    // scope.
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PowerDrexoPageframeUIRenderTest,
                         testing::Values(WindowSize{1280, 720}, WindowSize{1600, 900}, WindowSize{1920, 1010}));

}  // namespace
