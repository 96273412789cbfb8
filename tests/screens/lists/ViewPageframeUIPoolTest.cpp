// The watch-list page's group pool: removing the selected stock from a group is sent to the member service
// simulator as the pool without it, reaches the user profile only once the service accepts it, and reads back
// with the pool reader and from the service; a refreshed group is shown again.
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScreenKit.h"

namespace {

// The watch-list page with a record of the messages it is offered.
class RecordingPageframeUI : public ViewPageframeUI {
public:
    // The id is recorded before the base class runs, so Count includes messages the page leaves
    // unhandled and those whose handling closes or changes it.
    void OnMessage(const UIMessage& message, bool* handled) override {
        ids.push_back(message.id);
        ViewPageframeUI::OnMessage(message, handled);
    }
    int Count(int32_t id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int32_t> ids;
};

// A group reduced to what the tests compare. It leaves the id out, so two lists are equal when
// names, stocks and their order match; the first test checks ids separately.
struct Group {
    std::string name;
    std::vector<std::string> stocks;
    bool operator==(const Group&) const = default;
};

// GoogleTest prints a failed comparison through this operator, giving for example {A: 2330 2317},
// where it would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& out, const Group& group) {
    out << "{" << group.name << ":";
    for (const std::string& stock : group.stocks)
        out << " " << stock;
    return out << "}";
}

// The loop has no size check: it ends when At returns a null pointer for the first position past
// the end. The names and stocks are copied, so the result stays as it was when the data centre's
// list is later cleared or reloaded.
std::vector<Group> GroupsOf(const GameCenter& center) {
    std::vector<Group> out;
    for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
        out.push_back({group->name, group->stockNos});
    return out;
}

// FindNextSibling is called on the parent, which therefore keeps the search position itself.
// Collecting the pointers first lets a caller search again without disturbing this walk. They
// point into the tree, so the root must outlive them.
std::vector<DataNode*> Children(DataNode& node, const char* name) {
    std::vector<DataNode*> out;
    for (DataNode* child = node.FindChild(name); child; child = node.FindNextSibling())
        out.push_back(child);
    return out;
}

// A missing child and a child with an empty value both give an empty string, so a caller can't
// tell them apart.
std::string ChildText(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? child->value : std::string();
}

constexpr const char* kAccount = "0912345678";
constexpr const char* kPassword = "Sim-pass-2468";
// The simulator's third starting group.
constexpr const char* kAwkwardName = "觀察 \"名單\" \\ 二\n行";

// Tab-separated rows under a header line, written as stock.txt in SetUp. They cover the five stock
// numbers that the groups written out in these tests use, so a new number in a test needs a row
// here too.
constexpr const char* kPoolStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2454\tMediaTek\tTWSE\t2401\tFoundry\t100\t1\n"
    "4\t2\t3008\tLargan\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t6488\tGlobalWafers\tOTC\t2401\tFoundry\t100\t2\n";

// Joins the screen host to a data centre that talks to the simulator over a real connection.
// Helpers that use ASSERT return only from themselves when it fails; the test that called them
// goes on.
class ViewPageframeUIPoolTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The order matters: certificate, address rewrite, scope reset and forced network state all
    // come before the login, which is the first request sent. The layouts and the stock table are
    // ready before a test opens a page. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own path prefix, made from its name, so its groups, its save switch
        // and its request log are kept apart from those of the other tests.
        scope = std::string("/pool-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        // Requests for the configured service address go to the local simulator's port with the
        // scope in front of their path, which is how SavedTexts can later ask for this test's
        // requests alone.
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);  // no rows' quote requests: only the group requests are logged

        for (const char* layout :
             {"viewpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kPoolStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));

        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
    }
    void TearDown() override {
        // The stock table and the network state are shared by the whole process and outlive the
        // fixture's members, so they are put back by hand. GoogleTest also runs this after a
        // failed SetUp.
        StockPreset::Table().Clear();
        InternetStateImp::Instance()->ForceStatus(-1);
    }

    // Runs frames (transfers, the screens' messages, the data centre's tick) until `done` holds.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        // The limit is thirty seconds of real time, while the frames advance simulated time by dt.
        // With the default, each pause of 2 ms moves the screens and the data centre on by 50 ms,
        // so timed work in them comes round much sooner than by the clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            // The condition is checked after at least one frame, and before the data centre's
            // tick. A caller therefore sees the state as the replies left it, before that tick can
            // send anything new.
            if (done())
                return true;
            center.Update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Runs frames until no transfer is under way: every reply so far has been read and dispatched.
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    }

    // The data centre holds the service's groups as they are now.
    void FetchGroups() {
        // Replies still under way are read first; one arriving after the Clear could fill the list
        // with older groups. With the list emptied, whatever it holds afterwards comes from the
        // request made here.
        Settle();
        center.groupList.Clear();
        ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
        Settle();
    }

    // The service starts from these groups (a pool text of its own form), and the data centre holds them.
    void StartWith(const std::string& savedForm) {
        // The setup goes through the ordinary save request, so it is also in the request log and
        // counts in SavedTexts. The data centre's pending text turning empty marks the save as
        // done.
        ASSERT_TRUE(center.RequestSaveGroups(savedForm, false, "Setup"));
        ASSERT_TRUE(RunUntil([&] { return center.pendingGroupSave.empty(); }));
        FetchGroups();
    }

    // Dismisses the notice of a saved pool.
    void DismissSavedNotice(RecordingPageframeUI& frame) {
        // The page uses one message box for the removal question and for this notice, so the title
        // is what tells which is showing. The last frame has zero length, so answering uses up no
        // simulated time.
        UI* box = frame.GetBindings().messageBox;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsVisible());
        EXPECT_EQ(box->ShownMessageBox().title, "FINISH");
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
    }

    // Returns null when the page doesn't open, so callers assert on the result first. To end, they
    // call Close and run one more frame, and must not delete the page or use it after that.
    RecordingPageframeUI* OpenFrame() {
        auto* frame = new RecordingPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // Opens the page at that position of the group list and selects the stock in it.
    static void OpenPageAndSelect(RecordingPageframeUI& frame, int32_t page, const std::string& stockNo) {
        VCListBox* list = frame.GetGroupListBox();
        ASSERT_NE(list, nullptr);
        // Imitates a click in the group list: the row is set first, because the select handler is
        // given only the list box. Positions count from zero. The closing check stops a case whose
        // stock isn't on the page from going on to remove something else.
        list->rowIndex = page;
        frame.OnGroupListSelect(list);
        frame.ShowStock(stockNo);
        ASSERT_EQ(frame.GetSelectedStockNo(), stockNo);
    }

    // The Delete key's question, answered with the given button.
    void AnswerRemoval(RecordingPageframeUI& frame, int32_t button) {
        // Only the screen manager runs here, not the connection or the data centre. On return the
        // answer has been given, but no reply to a save has been read, which lets callers check
        // the state in between.
        frame.RemoveSelectedStockFromGroup();
        UI* box = frame.GetBindings().messageBox;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsVisible());
        EXPECT_EQ(box->ShownMessageBox().title, "DELETE_STOCK");
        EXPECT_EQ(box->ShownMessageBox().style, 1);
        kit::Finish(box, button);
        manager->Update(0.0f);
    }

    // The "jsonData" of every save this scope sent, oldest first.
    std::vector<std::string> SavedTexts() {
        DataNode root;
        // The log holds every request of the scope, so saves are picked by their txid. Each
        // parameter is a two-element array of name and value, as in ["jsonData", text]. A save the
        // service refused is listed as well.
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request : Children(root, "requests")) {
            if (ChildText(*request, "txid") != "ZRK_O_27")
                continue;
            for (DataNode* pair : Children(*request, "params"))
                if (pair->children.size() == 2 && pair->children[0].value == "jsonData")
                    out.push_back(pair->children[1].value);
        }
        return out;
    }

    // Sets the result the simulator gives to this scope's saves: "9001" makes it refuse them, "0"
    // makes it accept them again. The reply must name the setting, so a control request that had
    // no effect fails here and not later as a puzzling timeout.
    void SetSaveSwitch(const std::string& result) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/groups", R"({"path":")" + scope + R"(","saveFailure":")" + result + R"("})");
        ASSERT_NE(reply.find("saveFailure"), std::string::npos) << reply;
    }

    std::string scope;
    // Declared before the data centre, which takes its address on construction. Members are
    // destroyed in reverse order, so the connection outlives its user. The same holds for the
    // temporary folder and the profile stored in it.
    HTTPConnectionImp connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
};

// One page object serves all the cases, so each must leave it with no pending text and no open
// box. The saved texts are compared character by character, including the writer's spacing and the
// sort numbers counted again from 1.
TEST_F(ViewPageframeUIPoolTest, RemovingAStockSendsThePoolWithoutItAndReadsBack) {
    struct Case {
        const char* what;
        const char* start;  // the service's groups, in its own form
        int32_t page;       // the page opened
        const char* stockNo;
        int32_t removedPage;  // a page marked removed, or -1
        const char* saved;    // what the service is sent
        std::vector<Group> after;
    };
    const Case cases[] = {
        {"the only stock of a group leaves an empty stock list",
         R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"1"},)"
         R"({"name":"B","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"2"}])",
         0,
         "2330",
         -1,
         R"([{ "name":"A", "stockList":[], "sort":"1"} ,)"
         R"({ "name":"B", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"2"} ])",
         {{"A", {}}, {"B", {"2330"}}}},
        {"a stock twice goes twice, the same stock in another group stays",
         R"([{"name":"A","stockList":[{"stock_no":"2317","sort":"1"}],"sort":"1"},)"
         R"({"name":"B","stockList":[{"stock_no":"2317","sort":"1"},{"stock_no":"2330","sort":"2"},)"
         R"({"stock_no":"2317","sort":"3"}],"sort":"2"}])",
         1,
         "2317",
         -1,
         R"([{ "name":"A", "stockList":[{ "stock_no":"2317", "sort":"1" }], "sort":"1"} ,)"
         R"({ "name":"B", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"2"} ])",
         {{"A", {"2317"}}, {"B", {"2330"}}}},
        {"the stocks after the removed one move up a position",
         R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"},)"
         R"({"stock_no":"2454","sort":"3"}],"sort":"1"}])",
         0,
         "2330",
         -1,
         R"([{ "name":"A", "stockList":[{ "stock_no":"2317", "sort":"1" },{ "stock_no":"2454", "sort":"2" }], )"
         R"("sort":"1"} ])",
         {{"A", {"2317", "2454"}}}},
        {"a removed page is left out and takes no group position",
         R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"1"},)"
         R"({"name":"B","stockList":[{"stock_no":"3008","sort":"1"}],"sort":"2"},)"
         R"({"name":"C","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"6488","sort":"2"}],"sort":"3"}])",
         2,
         "6488",
         1,
         R"([{ "name":"A", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"1"} ,)"
         R"({ "name":"C", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"2"} ])",
         {{"A", {"2330"}}, {"C", {"2330"}}}},
    };
    RecordingPageframeUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page was opened before these groups existed, so it has to rebuild its pages from the
        // data centre's new list before one can be selected.
        StartWith(c.start);
        frame->ReloadPages();
        OpenPageAndSelect(*frame, c.page, c.stockNo);
        if (c.removedPage >= 0)
            frame->GetPages()[static_cast<size_t>(c.removedPage)]->removed = true;
        // Ids are taken for every page, the removed one included, so that positions here match
        // page positions from before the save.
        std::vector<std::string> ids;
        for (const auto& page : frame->GetPages())
            ids.push_back(page->id);
        // A marker no real pool text equals: the profile differing from it shows that the page has
        // written the new pool.
        profile.groupPoolJson = "before";

        // "No" changes nothing and sends nothing.
        const size_t sent = SavedTexts().size();
        // The log grows from case to case and already holds this case's setup, so only the
        // difference from the count before counts. The later check for exactly one more save also
        // proves that the cancelled question sent none.
        AnswerRemoval(*frame, kResultCancel);
        EXPECT_TRUE(frame->GetPendingPoolText().empty());
        AnswerRemoval(*frame, kResultOk);
        EXPECT_EQ(profile.groupPoolJson, "before");  // not before the service says yes
        ASSERT_TRUE(RunUntil([&] { return profile.groupPoolJson != "before"; }));
        std::vector<std::string> saves = SavedTexts();
        ASSERT_EQ(saves.size(), sent + 1);
        EXPECT_EQ(saves.back(), c.saved);
        EXPECT_TRUE(frame->GetPendingPoolText().empty());
        DismissSavedNotice(*frame);

        // The profile's pool keeps the pages' ids and reads back as the main frame reads it on message 24.
        ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
        EXPECT_EQ(GroupsOf(center), c.after);
        // Walks the saved groups and the old pages side by side, stepping over the removed page.
        // In the last case page 1 is removed: group 0 is matched with ids[0], then page moves from
        // 1 to 2 and group 1 is matched with ids[2].
        for (size_t i = 0, page = 0; i < center.groupList.Size(); ++i, ++page) {
            if (static_cast<int32_t>(page) == c.removedPage)
                ++page;
            EXPECT_EQ(center.groupList.At(i)->id, ids[page]);
        }
        frame->ReloadPages();
        std::vector<std::string> shown;
        frame->GetStockPanel()->CollectStockNumbers(shown);
        // The open page moves up one place if a page before it was removed. In the last case page
        // 2 with page 1 removed gives 2 - 1 = 1, which is group C in the expected list; with -1
        // nothing is taken off.
        const size_t open =
            static_cast<size_t>(c.page - (c.removedPage >= 0 && c.removedPage < c.page ? 1 : 0));
        EXPECT_EQ(shown, c.after[open].stocks);

        // The service's copy: the same groups.
        FetchGroups();
        EXPECT_EQ(GroupsOf(center), c.after);
    }
    frame->Close();
    manager->Update(0.02f);
}

// The refusal must leave three things untouched: the profile's text, the data centre's groups and
// the page's own stock list. Only the page's pending text remembers the edit, until a later save
// is accepted.
TEST_F(ViewPageframeUIPoolTest, ARefusedSaveLeavesTheProfilesPoolAndThePagesAsTheyWere) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],)"
              R"("sort":"1"}])");
    RecordingPageframeUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    OpenPageAndSelect(*frame, 0, "2330");
    profile.groupPoolJson = "kept";
    // Switched after StartWith, whose own save has to succeed, and before the answer that sends
    // the removal.
    SetSaveSwitch("9001");
    AnswerRemoval(*frame, kResultOk);
    // The page was opened after the setup's save, so the first such message it counts is the reply
    // to the removal. RunUntil stops before that frame's data centre tick, so the log is read
    // before that tick could repeat the save.
    ASSERT_TRUE(RunUntil([&] { return frame->Count(GameCenter::kMsgSaveGroups) >= 1; }));
    EXPECT_EQ(profile.groupPoolJson, "kept");
    EXPECT_FALSE(frame->GetPendingPoolText().empty());
    EXPECT_EQ(frame->Count(GameCenter::kMsgGroupPoolChanged), 0);
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"2330", "2317"}}}));
    EXPECT_EQ(frame->GetCurrentPage()->stockNos, (std::vector<std::string>{"2330", "2317"}));
    ASSERT_EQ(SavedTexts().size(), 2u);  // the start and the refused removal

    // The data centre sends the kept edit again; once the service takes it, the profile takes the pool.
    SetSaveSwitch("0");
    // Nothing is pressed again here. The ticks inside RunUntil make the data centre repeat the
    // save, and the changed marker shows it was accepted.
    ASSERT_TRUE(RunUntil([&] { return profile.groupPoolJson != "kept"; }));
    EXPECT_TRUE(frame->GetPendingPoolText().empty());
    // Waits for exactly one message: a second one arriving in the same frame would make this run
    // into the time limit.
    ASSERT_TRUE(RunUntil([&] { return frame->Count(GameCenter::kMsgGroupPoolChanged) == 1; }));
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"2317"}}}));
    FetchGroups();
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"2317"}}}));
    frame->Close();
    manager->Update(0.02f);
}

// Uses the simulator's own six starting groups, without StartWith, because the third has the
// awkward name. The name is followed through the button's caption, the text sent, the profile and
// the service's copy.
TEST_F(ViewPageframeUIPoolTest, NamesWithQuoteBackslashLineFeedAndCjkRoundTrip) {
    FetchGroups();
    ASSERT_EQ(center.groupList.Size(), 6u);
    const std::vector<Group> start = GroupsOf(center);
    ASSERT_EQ(start[2].name, kAwkwardName);
    RecordingPageframeUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    OpenPageAndSelect(*frame, 2, "3008");
    EXPECT_EQ(frame->GetGroupButton()->caption, kAwkwardName);
    AnswerRemoval(*frame, kResultOk);
    ASSERT_TRUE(RunUntil([&] { return frame->Count(GameCenter::kMsgGroupPoolChanged) == 1; }));

    std::vector<Group> expected = start;
    // Only the third group may change: losing 3008 leaves it 6488. The other five must come back
    // exactly as fetched.
    expected[2].stocks = {"6488"};
    // The text sent is JSON whose names read back whole.
    DataNode sent;
    ASSERT_TRUE(JsonDoc(&sent).Parse(SavedTexts().back()));
    std::vector<std::string> sentNames;
    // The text's top level is an array, so the groups are the root's direct children and need no
    // search by name.
    for (DataNode& group : sent.children)
        sentNames.push_back(ChildText(group, "name"));
    ASSERT_EQ(sentNames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sentNames[i], expected[i].name);
    // The profile's pool, and the service's copy.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(GroupsOf(center), expected);
    FetchGroups();
    EXPECT_EQ(GroupsOf(center), expected);
    frame->Close();
    manager->Update(0.02f);
}

// The main frame's refresh of a group's stock list reaches the list panel.
TEST_F(ViewPageframeUIPoolTest, ARefreshedCurrentGroupIsShownAgainAndAnotherGroupChangesNothing) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"1"},)"
              R"({"name":"B","stockList":[{"stock_no":"3008","sort":"1"}],"sort":"2"}])");
    RecordingPageframeUI* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const std::string current = frame->GetCurrentPageId();
    const std::string other = frame->GetPages()[1]->id;
    // Both groups are changed directly in the data centre, with no request and no message. The
    // page keeps its own copy of the stocks, so it shows the old ones until it is told of an
    // update.
    center.groupList.At(0)->stockNos = {"2317", "2454"};
    center.groupList.At(1)->stockNos = {"6488"};
    std::vector<std::string> shown;

    // Group A has new stocks by now too, so a page that refreshed itself on any update would show
    // 2317 and 2454 here. It must still show 2330, and the other page's copy must stay as it was.
    frame->OnGroupUpdated(other);
    frame->GetStockPanel()->CollectStockNumbers(shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"2330"}));
    EXPECT_EQ(frame->GetPages()[1]->stockNos, (std::vector<std::string>{"3008"}));

    frame->OnGroupUpdated(current);
    // Emptied so that the second result can't contain the 2330 collected above.
    shown.clear();
    frame->GetStockPanel()->CollectStockNumbers(shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"2317", "2454"}));
    // The refresh must update the page in place: the same object stays current and keeps its flag,
    // so pointers to it remain good.
    EXPECT_EQ(frame->GetCurrentPage(), frame->GetPages()[0].get());
    EXPECT_TRUE(frame->GetCurrentPage()->current);
    frame->Close();
    manager->Update(0.02f);
}

}  // namespace
