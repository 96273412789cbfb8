// The add-to-group popup against the member service simulator: ticks and unticks rewrite the whole group list,
// the 49/50 limits, a group being deleted stays deleted, a refused save can be retried, and the opener hears
// result 1 only once the service took the save.
#include "screens/watchlists/AddStockUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "WatchGroupSimulatorFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/Screens.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/lists/ViewStockUI.h"

namespace {

using watchgrouptest::Children;
using watchgrouptest::ChildText;
using watchgrouptest::Group;
using watchgrouptest::GroupsOf;
using watchgrouptest::kAccount;
using watchgrouptest::kPassword;

// The stock numbers from..from+count-1 as texts.
std::vector<std::string> Numbers(int from, int count) {
    std::vector<std::string> out;
    // Numbers(3000, 2) gives "3000" and "3001"; a count of zero gives an empty list.
    for (int i = 0; i < count; ++i)
        out.push_back(std::to_string(from + i));
    return out;
}

// A local pool text with ids, as the profile keeps it.
std::string PoolOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
    std::vector<RefPtr<datacenter::StockGroup>> records;
    // Ids count up from 1 in the order given, so two groups of the same name would still differ by
    // id.
    int id = 1;
    for (const auto& [name, stocks] : groups) {
        RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
        group->id = std::to_string(id++);
        group->name = name;
        group->stockNos = stocks;
        records.push_back(group);
    }
    return datacenter::WriteGroupPoolJson(records, true);
}

// A name long enough that number and name pass 61 bytes together.
constexpr const char* kLongName = "環球晶圓股份有限公司特別股甲種第二次無擔保轉換公司債";

// The tests rely on 9999 and 0000 having no row here. The name of 6488 has to stay equal to
// kLongName, because the title test builds its expected text from that constant.
constexpr const char* kStockTable =
    "id\ttype\tStockNo\tName\tClass\tIsListed\n"
    "1\t2\t2330\t台積電\tTWSE\t1\n"
    "2\t2\t2317\t鴻海\tTWSE\t1\n"
    "3\t2\t2454\t聯發科\tTWSE\t1\n"
    "4\t2\t6488\t環球晶圓股份有限公司特別股甲種第二次無擔保轉換公司債\tOTC\t2\n";

// The opener: records how its dialog closed and the messages it was offered.
class OwnerUI : public CustomUI {
public:
    const char* GetClassName() const override { return "OwnerUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<OwnerUI>(); }
    std::string GetLayoutName() const override { return "ownerui.xml"; }
    void OnChildClosed(UI* child, int32_t result) override {
        // The base class handles the closing first; the result is noted afterwards, one entry for
        // each child that closes.
        CustomUI::OnChildClosed(child, result);
        results.push_back(result);
    }
    void OnMessage(const UIMessage& message, bool* handled) override {
        // The id is noted before the base class gets the message, so it is counted whatever the
        // base does with it.
        ids.push_back(message.id);
        CustomUI::OnMessage(message, handled);
    }
    int Count(int32_t id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int32_t> results;
    std::vector<int32_t> ids;
};

// Each test logs in against the simulator and starts with an opened owner and its popup. Nothing
// moves by itself: transfers, screen updates and the data centre advance only while RunUntil
// turns, so a test that expects an answer has to wait through it.
class AddStockUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's own name becomes part of the path, so the groups and the request log of one
        // test stay apart from those of another on the same simulator.
        scope = std::string("/addstock-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        // Requests meant for the service's address go to the local port instead, with the scope in
        // front of their path. This has to be set before the login, the first request sent.
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        // This state sits in an object shared by the whole process, which is why TearDown sets it
        // back to -1.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);

        // The layouts and texts are written before the screens are registered and opened, since
        // Open needs its layout to be there. ownerui.xml is the name OwnerUI returns from
        // GetLayoutName.
        for (const char* layout : {"addstockui.xml", "messageboxui.xml", "viewpageframeui.xml",
                                   "viewstockui.xml", "analyserealtimechartui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        WriteLayout("ownerui.xml", R"(<?xml version='1.0'?><VCProject><Objects><Object><Name>BasePanel</Name>)"
                                   R"(<Type>2</Type><Property><Left>0</Left><Top>0</Top><Width>1920</Width>)"
                                   R"(<Height>1024</Height></Property></Object></Objects></VCProject>)");
        WriteLayout("string.txt", testsupport::ReadFileBytes(testsupport::SourcePath("media/string.txt")));
        ASSERT_TRUE(StringPreset::LoadDefault());
        SetTextLanguage(1);
        RegisterScreens();
        WriteLayout("stock.txt", kStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));

        // The group requests of the tests need a logged-in account, so setup waits for the login
        // state to reach 2 and stops the test here if it does not.
        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;

        owner = new OwnerUI();  // the manager deletes both screens
        ASSERT_TRUE(owner->Open(false));
        owner->SetVisible(true);
        popup = new AddStockUI();
        ASSERT_TRUE(popup->Open(false));
        // As a child of the owner the popup reports its closing to OwnerUI::OnChildClosed, which
        // is where the tests read the result.
        owner->GetChildren()->Add(popup);
    }
    void TearDown() override {
        // The stock table is shared as well; clearing it keeps these four stocks out of the tests
        // that follow.
        StockPreset::Table().Clear();
        InternetStateImp::Instance()->ForceStatus(-1);
    }

    // One turn polls the connection, updates the screens, tests the condition and only then
    // updates the data centre. The condition is therefore tested at least once, even when it
    // already holds. After 30 seconds of real time the answer is false instead of an endless wait.
    // The dt handed on is a fixed step, not measured from the clock.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.Update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // A failed ASSERT in a helper like this leaves only the helper; the test is marked as failed
    // but goes on with its next line.
    void Settle() { ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; })); }
    void FetchGroups() {
        Settle();
        // The list is emptied after running transfers have ended and before the new request. A
        // late reply cannot fill it again, and what it holds afterwards came from the service, not
        // from an earlier LoadGroupPool.
        center.groupList.Clear();
        ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
        Settle();
    }
    // The service starts from these groups (its own form), and the data centre holds them.
    void StartWith(const std::string& savedForm) {
        ASSERT_TRUE(center.RequestSaveGroups(savedForm, false, "Setup"));
        // The save must be finished before the groups are fetched, or the fetch could still bring
        // the former list.
        ASSERT_TRUE(RunUntil([&] { return center.pendingGroupSave.empty(); }));
        FetchGroups();
    }
    // The texts of the group saves the simulator has logged under this test's scope. Other
    // requests, such as the login or a group fetch, are passed over by their txid, so the size of
    // the result is the number of saves sent.
    std::vector<std::string> SavedTexts() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request : Children(root, "requests")) {
            if (ChildText(*request, "txid") != "ZRK_O_27")
                continue;
            // A parameter is a pair of name and value, as in ["jsonData", "[...]"]; the second
            // part is the group list exactly as it was sent.
            for (DataNode* pair : Children(*request, "params"))
                if (pair->children.size() == 2 && pair->children[0].value == "jsonData")
                    out.push_back(pair->children[1].value);
        }
        return out;
    }
    // With "9001" the simulator refuses the saves that follow, with "0" it takes them again. The
    // reply has to name the switch, so a control request that was not understood fails here and
    // not later as a puzzling save.
    void SetSaveSwitch(const std::string& result) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/groups", R"({"path":")" + scope + R"(","saveFailure":")" + result + R"("})");
        ASSERT_NE(reply.find("saveFailure"), std::string::npos) << reply;
    }

    void Open(const std::string& stockNo) {
        // The stock is set before the popup is shown, so the rows have their ticks for this stock
        // when a test reads them.
        ASSERT_TRUE(popup->SetStock(stockNo));
        popup->ShowModal(true);
        ASSERT_TRUE(popup->IsVisible());
    }
    // Press at one window point, move to another and release there.
    void Drag(int32_t x, int32_t y, int32_t toX, int32_t toY) {
        VisualComponent* list = popup->GetListPanel();
        VCEventArgs args;
        args.x = x - list->left;
        args.y = y - list->top;
        popup->OnListDown(list, args);
        args.x = toX - list->left;
        args.y = toY - list->top;
        popup->OnListMove(list, args);
        popup->OnListUp(list, args);
    }
    // A window point 20 in from the list's left edge and halfway down the row. With the list's top
    // at 100, a row at y 40 and a height of 20 gives 150. A row that does not exist throws from
    // at().
    std::pair<int32_t, int32_t> RowPoint(size_t row) const {
        const AddStockUI::Row& r = popup->GetRows().at(row);
        const VisualComponent* list = popup->GetListPanel();
        return {list->left + 20, list->top + r.y + r.height / 2};
    }
    void Tap(size_t row) {
        auto [x, y] = RowPoint(row);
        // A tap is a drag that ends where it began.
        Drag(x, y, x, y);
    }
    std::vector<bool> Ticks() const {
        std::vector<bool> out;
        for (const AddStockUI::Row& row : popup->GetRows())
            out.push_back(row.ticked);
        return out;
    }
    // Null stands both for a box never made and for one that is hidden. Otherwise the pointer
    // leads into the box itself, so its title and text are read before DismissBox.
    const UIMessageBoxRequest* ShownBox() {
        UI* box = popup->GetBindings().messageBox;
        return box && box->IsVisible() ? &box->ShownMessageBox() : nullptr;
    }
    void DismissBox() {
        UI* box = popup->GetBindings().messageBox;
        ASSERT_NE(box, nullptr);
        kit::Finish(box, kResultOk);
        // One update follows so that whatever the closing leaves to the next frame is done before
        // the test goes on.
        manager->Update(0.0f);
    }

    std::string scope;
    // The order of these members matters: the centre holds the address of the connection and the
    // profile uses the folder's path, so each is declared after what it depends on and destroyed
    // before it.
    HTTPConnectionImp connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
    OwnerUI* owner = nullptr;
    AddStockUI* popup = nullptr;
};

TEST_F(AddStockUITest, TicksRewriteTheWholeGroupListAndTheServiceKeepsIt) {
    struct Case {
        const char* what;
        const char* start;  // the service's groups, in its own form
        const char* stockNo;
        std::vector<bool> ticksBefore;
        std::vector<size_t> taps;
        const char* sent;  // empty: not compared as text
        std::vector<Group> after;
    };
    // The cases run one after another on the same popup and login; StartWith replaces the
    // service's groups each time, so no case builds on the groups of the one before.
    const Case cases[] = {
        {"a newly ticked group gets the stock first and the rest renumbered",
         R"([{"name":"A","stockList":[{"stock_no":"2317","sort":"1"}],"sort":"1"}])",
         "2330",
         {false},
         {0},
         R"([{ "name":"A", "stockList":[{ "stock_no":"2330", "sort":"1" },{ "stock_no":"2317", "sort":"2" }], )"
         R"("sort":"1"} ])",
         {{"A", {"2330", "2317"}}}},
        {"an unticked group loses every entry of the stock; a number the stock table lacks is kept",
         R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"9999","sort":"2"},)"
         R"({"stock_no":"2330","sort":"3"},{"stock_no":"2317","sort":"4"}],"sort":"1"},)"
         R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"}])",
         "2330",
         {true, false},
         {0},
         R"([{ "name":"A", "stockList":[{ "stock_no":"9999", "sort":"1" },{ "stock_no":"2317", "sort":"2" }], )"
         R"("sort":"1"} ,{ "name":"B", "stockList":[{ "stock_no":"2454", "sort":"1" }], "sort":"2"} ])",
         {{"A", {"9999", "2317"}}, {"B", {"2454"}}}},
        {"tick one, untick another; names with a line feed, quote and backslash are written back whole",
         R"([{"name":"L1\nL2","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"1"},)"
         R"({"name":"q\"b\\","stockList":[],"sort":"2"},)"
         R"({"name":"不動","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"3"}])",
         "2454",
         {true, false, false},
         {0, 1},
         "",
         {{"L1\nL2", {}}, {"q\"b\\", {"2454"}}, {"不動", {"2330"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith(c.start);
        std::vector<std::string> ids;
        // The ids are noted after the fetch, to check below that a save does not give the groups
        // new ones.
        for (size_t i = 0; i < center.groupList.Size(); ++i)
            ids.push_back(center.groupList.At(i)->id);
        owner->results.clear();
        // The owner's message list is never cleared, so the check below compares with this count
        // instead of expecting exactly one.
        const int changed = owner->Count(GameCenter::kMsgGroupPoolChanged);
        Open(c.stockNo);
        EXPECT_EQ(Ticks(), c.ticksBefore);
        // The group named "L1\nL2" has to appear on one line in its row, while the name written
        // back must keep its line feed. The row's name is thus a display form and cannot be the
        // source for the save.
        for (const AddStockUI::Row& row : popup->GetRows())
            EXPECT_EQ(row.name.find('\n'), std::string::npos) << row.name;
        // In the second case group A holds 2330, 9999, 2330, 2317. The tap on row 0 drops both
        // 2330 entries, and 9999 and 2317 move up to sort 1 and 2. In the third case row 0 loses
        // its only stock and stays as an empty group, while row 1 gains it.
        for (size_t tap : c.taps)
            Tap(tap);
        const size_t sent = SavedTexts().size();
        // A marker text: a write to the profile before the service has answered would replace it.
        profile.groupPoolJson = "before";
        // The key goes through the manager, so the way from the keyboard to the save is covered
        // too, where other tests call Confirm.
        manager->SendMessage(kMsgKeyDown, kit::kKeyEnter, 0, nullptr);
        EXPECT_EQ(profile.groupPoolJson, "before");  // not before the service says yes
        ASSERT_TRUE(RunUntil([&] { return !popup->IsVisible(); }));
        // The opener saw result 1 as the popup hid, and message 24 went out.
        EXPECT_EQ(owner->results, (std::vector<int32_t>{kResultOk}));
        // The message may come in a later turn than the hiding, so it is waited for on its own.
        ASSERT_TRUE(RunUntil([&] { return owner->Count(GameCenter::kMsgGroupPoolChanged) == changed + 1; }));
        const std::vector<std::string> saves = SavedTexts();
        // Exactly one save for each confirmation, however many rows were tapped: the two taps of
        // the third case go out as one list.
        ASSERT_EQ(saves.size(), sent + 1);
        if (*c.sent)
            EXPECT_EQ(saves.back(), c.sent);

        // The profile's pool keeps the ids and reads back; the service's copy is the same.
        ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
        EXPECT_EQ(GroupsOf(center), c.after);
        // Ids are compared place by place. The second bound keeps At within the list when a group
        // got lost, which the comparison above has then reported already.
        for (size_t i = 0; i < ids.size() && i < center.groupList.Size(); ++i)
            EXPECT_EQ(center.groupList.At(i)->id, ids[i]);
        // LoadGroupPool filled the list from the profile, so it is fetched anew to see what the
        // service itself stored.
        FetchGroups();
        EXPECT_EQ(GroupsOf(center), c.after);
    }
}

TEST_F(AddStockUITest, FiftyStocksMakeAGroupFullAndFortyNineDoNot) {
    std::vector<std::string> holding = Numbers(3000, 49);
    // 49 numbers and the stock at index 10 make 50, so H50 is at the limit with the stock among
    // its entries and not at the front.
    holding.insert(holding.begin() + 10, "2330");
    // The pool is loaded into the data centre only; the service does not know these groups until
    // Confirm sends them.
    ASSERT_TRUE(center.LoadGroupPool(
        PoolOf({{"G49", Numbers(1000, 49)}, {"G50", Numbers(2000, 50)}, {"H50", holding}})));
    Open("2330");
    const std::vector<AddStockUI::Row>& rows = popup->GetRows();
    ASSERT_EQ(rows.size(), 3u);
    // 49 stocks leave room for one more, so G49 is open. G50 has 50 without the stock and is full.
    // H50 has 50 as well but already holds the stock, and its row is not marked full.
    EXPECT_FALSE(rows[0].full);
    EXPECT_TRUE(rows[1].full);
    EXPECT_FALSE(rows[2].full);
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, true}));

    // A full row is never hit; a group of 50 holding the stock refuses the tap with text 84.
    auto [fx, fy] = RowPoint(1);
    EXPECT_EQ(popup->RowAt(fx, fy), -1);
    Tap(1);
    EXPECT_EQ(ShownBox(), nullptr);
    Tap(2);
    const UIMessageBoxRequest* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, "err_msg");
    std::string text;
    // GetText fills text and returns it. The limit is looked for once more below, because a text
    // that had no place for the number would pass this comparison.
    EXPECT_EQ(box->text, GetText(text, 84, 50));
    EXPECT_NE(box->text.find("50"), std::string::npos);
    DismissBox();
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, true}));

    // The group of 49 takes the stock and now has 50, the largest size allowed.
    Tap(0);
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true}));
    popup->Confirm();
    ASSERT_TRUE(RunUntil([&] { return !popup->IsVisible(); }));
    // Fetching shows that the save carried all three groups, the two untouched ones included, as
    // the service had none of them before.
    FetchGroups();
    std::vector<std::string> fifty = Numbers(1000, 49);
    fifty.insert(fifty.begin(), "2330");
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"G49", fifty}, {"G50", Numbers(2000, 50)}, {"H50", holding}}));
}

TEST_F(AddStockUITest, NothingChangedClosesWithResultTwoAndSendsNothing) {
    struct Case {
        const char* what;
        std::string pool;
        std::vector<size_t> taps;
        bool escape;
    };
    // In the third case two taps on row 1 tick B and untick it again, which leaves the ticks as
    // they were at the opening. What counts is the difference from the start, not whether a row
    // was touched.
    const Case cases[] = {
        {"no groups", PoolOf({}), {}, false},
        {"ticks as they were", PoolOf({{"A", {"2330"}}, {"B", {}}}), {}, false},
        {"ticked and unticked again", PoolOf({{"A", {"2330"}}, {"B", {}}}), {1, 1}, false},
        {"a tick, then Escape", PoolOf({{"A", {"2330"}}, {"B", {}}}), {1}, true},
    };
    // The count is taken once before the cases and compared once after them. LoadGroupPool sends
    // nothing, so a save by one of the cases would show as a difference.
    const size_t sent = SavedTexts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(center.LoadGroupPool(c.pool));
        owner->results.clear();
        Open("2330");
        for (size_t tap : c.taps)
            Tap(tap);
        if (c.escape)
            manager->SendMessage(kMsgBack, 0, 0, nullptr);
        else
            popup->Confirm();
        // There is no wait here: with nothing to save, the popup has to be hidden as soon as the
        // call returns.
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_EQ(owner->results, (std::vector<int32_t>{kResultCancel}));
    }
    // A request still on its way would not be in the log yet, so the transfers are given time to
    // end before the count.
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
}

TEST_F(AddStockUITest, TheStockMustBeKnownAndItsTitleIsShownWhole) {
    ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"A", {}}})));
    // No stock yet: Ok shows text 82 and the popup stays.
    EXPECT_FALSE(popup->SetStock("9999"));
    // The Open helper cannot be used here, since it demands that SetStock succeeds.
    popup->ShowModal(true);
    popup->Confirm();
    const UIMessageBoxRequest* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, "error_msg");
    std::string text;
    EXPECT_EQ(box->text, GetText(text, 82));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(popup->IsVisible());
    DismissBox();
    // Ok left the popup open, so it is closed directly before the second half of the test.
    kit::Finish(popup, kResultCancel);

    // A long number and name are not cut; an unknown number afterwards keeps them.
    ASSERT_TRUE(popup->SetStock("6488"));
    const std::string whole = std::string("6488(") + kLongName + ")";
    // The name has 26 characters of three bytes each in UTF-8, 78 in all; with "6488(" and ")"
    // that makes 84 bytes. The check fails if someone shortens the name so far that the test
    // proves nothing.
    ASSERT_GT(whole.size(), 61u);
    EXPECT_EQ(popup->GetTitleLabel()->caption, GetText(text, 90, whole));
    EXPECT_NE(popup->GetTitleLabel()->caption.find(whole), std::string::npos);
    EXPECT_TRUE(popup->GetTitleLabel()->visible);
    EXPECT_FALSE(popup->SetStock("0000"));
    // A refused number changes neither the stock nor the title, so a later Ok still concerns 6488.
    EXPECT_EQ(popup->GetStockNo(), "6488");
    EXPECT_NE(popup->GetTitleLabel()->caption.find(whole), std::string::npos);
}

TEST_F(AddStockUITest, ADragScrollsAndChangesNoTick) {
    ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"A", {}}, {"B", {}}})));
    Open("2330");
    // Named, not bound: the wait below captures them, which clang 14 refuses for a structured binding.
    const int32_t x = RowPoint(0).first;
    const int32_t y = RowPoint(0).second;
    // 30 points are beyond the tap threshold, so the release ends a scroll and the row under it
    // keeps its tick.
    Drag(x, y, x, y + 30);
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false}));
    // The list pulled past its top springs back over the next frames.
    ASSERT_TRUE(RunUntil([&] { return popup->RowAt(x, y) == 0; }));
    Drag(x, y, x, y + 4);  // within the tap threshold, and still over the row
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false}));
}

TEST_F(AddStockUITest, AGroupBeingDeletedIsNeitherListedNorWrittenBack) {
    StartWith(R"([{"name":"Gone","stockList":[{"stock_no":"2330","sort":"1"}],"sort":"1"},)"
              R"({"name":"B","stockList":[],"sort":"2"}])");
    // The mark is set in the data centre alone; the service still has the group. It disappears
    // there because the save, which replaces the whole list, leaves it out.
    center.groupList.At(0)->markedForDeletion = true;
    Open("2330");
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].name, "B");
    // Row 0 is B although B is at index 1 of the group list: rows count only the groups that are
    // listed. B is likewise sent with sort 1 where it had 2.
    Tap(0);
    popup->Confirm();
    ASSERT_TRUE(RunUntil([&] { return !popup->IsVisible(); }));
    EXPECT_EQ(SavedTexts().back(),
              R"([{ "name":"B", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"1"} ])");
    FetchGroups();
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"B", {"2330"}}}));
}

TEST_F(AddStockUITest, ARefusedSaveKeepsTheTicksAndOkCanBeTriedAgain) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2317","sort":"1"}],"sort":"1"}])");
    Open("2330");
    Tap(0);
    // The switch is set after StartWith, whose own save has to succeed.
    SetSaveSwitch("9001");
    profile.groupPoolJson = "kept";
    popup->Confirm();
    // The refusal shows as a message box, and the popup must not close, so the box is what is
    // waited for.
    ASSERT_TRUE(RunUntil([&] { return ShownBox() != nullptr; }));
    EXPECT_EQ(ShownBox()->title, "error");
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true}));
    EXPECT_EQ(profile.groupPoolJson, "kept");
    EXPECT_TRUE(owner->results.empty());
    EXPECT_EQ(owner->Count(GameCenter::kMsgGroupPoolChanged), 0);
    DismissBox();

    SetSaveSwitch("0");
    // No row is tapped again: the ticks kept from the refused try are enough for this one.
    popup->Confirm();
    ASSERT_TRUE(RunUntil([&] { return !popup->IsVisible(); }));
    EXPECT_EQ(owner->results, (std::vector<int32_t>{kResultOk}));
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    // The stock is in the group once. Had the first try already changed the group in the data
    // centre, the second could have added it twice.
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"2330", "2317"}}}));
    FetchGroups();
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"2330", "2317"}}}));
}

// The page frame's plus button opens the popup on the frame's stock; after the save the frame, reloaded as the
// main frame does on message 24, shows the stock in the group it was added to.
TEST_F(AddStockUITest, ThePageFramesPlusButtonAddsItsStockAndTheFrameShowsTheNewGroups) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2317","sort":"1"}],"sort":"1"},)"
              R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"}])");
    auto* frame = new ViewPageframeUI();  // its manager deletes it
    // The frame runs in the same manager as the fixture's owner and popup, and its plus button
    // brings up a popup of its own.
    ASSERT_TRUE(frame->Open(false));
    frame->SetVisible(true);
    manager->Update(0.0f);
    VCListBox* groups = frame->GetGroupListBox();
    ASSERT_NE(groups, nullptr);
    // Setting the row and calling the handler does what a click on group A would do.
    groups->rowIndex = 0;
    frame->OnGroupListSelect(groups);
    frame->ShowStock("2317");
    ASSERT_EQ(frame->GetSelectedStockNo(), "2317");

    frame->OnPlusButton(nullptr, VCEventArgs());
    AddStockUI* framePopup = nullptr;
    // The frame's popup is found among the manager's screens: the fixture's own is skipped, and so
    // is one that is not visible.
    for (UI* ui : manager->Snapshot()) {
        if (auto* found = dynamic_cast<AddStockUI*>(ui); found && found != popup && found->IsVisible())
            framePopup = found;
    }
    ASSERT_NE(framePopup, nullptr);
    EXPECT_EQ(framePopup->GetStockNo(), "2317");
    ASSERT_EQ(framePopup->GetRows().size(), 2u);
    // Group A holds 2317, so its row is ticked from the start and only B is left to be ticked.
    EXPECT_TRUE(framePopup->GetRows()[0].ticked);
    popup = framePopup;  // the fixture's taps go to the frame's popup
    Tap(1);
    manager->SendMessage(kMsgKeyDown, kit::kKeyEnter, 0, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !framePopup->IsVisible(); }));
    // The frame has to take input again once its popup is gone.
    EXPECT_TRUE(frame->IsEnabled());

    // The groups are loaded before the pages are rebuilt; the other way round the frame would show
    // the list from before the save.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    frame->ReloadPages();
    groups->rowIndex = 1;
    frame->OnGroupListSelect(groups);
    std::vector<std::string> shown;
    frame->GetStockPanel()->CollectStockNumbers(shown);
    // Group B had 2454 alone; the added stock stands before it.
    EXPECT_EQ(shown, (std::vector<std::string>{"2317", "2454"}));
    frame->Close();
    // The update lets the manager finish the closing while the fixture's objects still exist.
    manager->Update(0.02f);
}

}  // namespace
