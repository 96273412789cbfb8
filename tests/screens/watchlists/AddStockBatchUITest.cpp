// The batch import popup against the member service simulator: full groups, tapping and dragging rows,
// new groups, the count line, and the one save that appends the batch to the ticked groups.
#include "screens/watchlists/AddStockBatchUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "WatchGroupSimulatorFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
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
#include "ui/ScreenKit.h"

namespace {

using watchgrouptest::Children;
using watchgrouptest::ChildText;
using watchgrouptest::Group;
using watchgrouptest::GroupsOf;
using watchgrouptest::kAccount;
using watchgrouptest::kPassword;

// Stock numbers 1101, 1102, ... of the generated part of the stock table.
std::vector<std::string> GeneratedNumbers(int first, int count) {
    // first counts from zero, so GeneratedNumbers(30, 30) gives 1131 to 1160, the last half of the
    // 60 rows that SetUp writes. Keep first + count at 60 or below, or the result holds numbers
    // the stock table does not know.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::to_string(1101 + first + i));
    return out;
}

// The pool form of groups named A, B, C, ... with the given stocks and sort values.
std::string PoolOf(const std::vector<std::vector<std::string>>& stocks, const std::vector<int>& sorts) {
    // sorts is read by the group's index, so it needs an entry for each group in stocks. Ids are
    // "id0", "id1" and so on, and stocks are numbered from 1 within their group. The numbers go
    // into the JSON without escaping, which is fine for plain digits. Twenty groups run from A to
    // T.
    std::string text = R"({"pool":[)";
    for (size_t g = 0; g < stocks.size(); ++g) {
        text += g ? "," : "";
        text += R"({"name":")" + std::string(1, static_cast<char>('A' + g)) + R"(","id":"id)" +
                std::to_string(g) + R"(","stockList":[)";
        for (size_t s = 0; s < stocks[g].size(); ++s)
            text += (s ? "," : "") + std::string(R"({"stock_no":")") + stocks[g][s] + R"(","sort":")" +
                    std::to_string(s + 1) + R"("})";
        text += R"(],"sort":")" + std::to_string(sorts[g]) + R"("})";
    }
    return text + "]}";
}

std::vector<std::string> RowNames(const AddStockBatchUI& popup) {
    std::vector<std::string> out;
    for (const auto& row : popup.GetGroupRows())
        out.push_back(row->name);
    return out;
}


// The popup's opener, as the page frame is: it keeps the result the popup closed with.
class BatchOpenerUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(BatchOpenerUI, "messageboxui.xml")
public:
    void OnChildClosed(UI* child, int32_t result) override {
        CustomUI::OnChildClosed(child, result);
        // The opener may have other children, so the result is kept only when the child that
        // closed is the batch popup. Tests wait for this list to grow as their sign that the popup
        // has closed.
        if (child == batch.Peek())
            results.push_back(result);
    }
    PopupSlot<AddStockBatchUI> batch{this};
    std::vector<int32_t> results;
};

class AddStockBatchUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The real media folder serves only while the string table loads, and the file system is reset
    // afterwards because SetUp writes its own layouts and stock table. The strings stay loaded for
    // the whole suite: TearDown clears the stock table but not these.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name becomes part of the path of its requests. The reset, the save switch and
        // the request log are all addressed by that path, so SavedTexts sees the saves of this
        // test and not those of its neighbours.
        scope = std::string("/batch-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        // The reachability status belongs to a shared instance, so TearDown has to put -1 back or
        // the forced value would reach later tests.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);

        for (const char* layout : {"addstockbatchui.xml", "addgroupui.xml", "messageboxui.xml",
                                   "viewpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        std::string table =
            "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n";
        // Sixty listed stocks, 1101 to 1160, leave room for a group of 20 and a separate batch of
        // 30 without overlap. 0000 and 9999 are outside the range, and the tests use them as
        // unknown numbers.
        for (int i = 0; i < 60; ++i)
            table += std::to_string(i + 1) + "\t2\t" + std::to_string(1101 + i) + "\tS" +
                     std::to_string(1101 + i) + "\tTWSE\t2401\tFoundry\t100\t1\n";
        WriteLayout("stock.txt", table);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));

        ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
        // Reaching login state 2 does not prove that the connection is idle. Settle then waits for
        // the transfer count to drop to zero, so no reply is still on its way when a test loads
        // its own groups.
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
        Settle();
    }
    void TearDown() override {
        // The opener is null in tests that never call Show, such as the count line test and the
        // page frame test, which closes its own frame.
        if (opener) {
            opener->Close();
            // The opener goes on the next frame, the popups it held on the frames after.
            for (int frame = 0; frame < 3; ++frame)
                manager->Update(0.02f);
        }
        StockPreset::Table().Clear();
        InternetStateImp::Instance()->ForceStatus(-1);
    }

    // One pass polls the connection, updates the screens, tests the condition and only then
    // updates the center, so on success the center has not had its update for that pass. The
    // condition is checked after at least one poll. The limit is 30 seconds of real time, while dt
    // is the time the screens and the center are told has passed: 0.05 seconds per pass against a
    // sleep of 2 milliseconds.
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
    // A fatal assertion in a helper returns from the helper, not from the test that called it.
    // After a timeout here the test carries on with the failure recorded, and the same holds for
    // FetchGroups and PointOf.
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    }
    void FetchGroups() {
        Settle();
        // Clearing the list before the request means that whatever it holds afterwards came from
        // the service and is not left over from a pool the test loaded.
        center.groupList.Clear();
        ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
        Settle();
    }

    // The popup from its opener's slot, given the batch and shown, as the page frame shows it.
    AddStockBatchUI* Show(const std::vector<std::string>& batch) {
        // The opener is made on the first call and reused by later ones, so a test can show the
        // popup several times through the same slot. The results list therefore grows across
        // showings, and tests that loop compare its size before and after.
        if (!opener) {
            opener = new BatchOpenerUI();  // its manager deletes it once it closes
            if (!opener->Open(false))
                return nullptr;
            opener->SetVisible(true);
        }
        AddStockBatchUI* popup = opener->batch.Get();
        if (!popup)
            return nullptr;
        // The batch has to be in place before the popup is shown, and the single frame after
        // ShowModal lets the screen settle before a test touches it.
        popup->BuildStockItems(batch);
        popup->ShowModal(true);
        manager->Update(0.0f);
        return popup;
    }

    // The "jsonData" of every save this scope sent, oldest first.
    std::vector<std::string> SavedTexts() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        // The simulator's log holds other requests too, such as the login, so it is narrowed to
        // the save's txid first. Parameters are logged as pairs of name and value, which is why an
        // entry must have two children before its second one is read.
        for (DataNode* request : Children(root, "requests")) {
            if (ChildText(*request, "txid") != "ZRK_O_27")
                continue;
            for (DataNode* pair : Children(*request, "params"))
                if (pair->children.size() == 2 && pair->children[0].value == "jsonData")
                    out.push_back(pair->children[1].value);
        }
        return out;
    }

    void SetSaveSwitch(const std::string& result) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/groups", R"({"path":")" + scope + R"(","saveFailure":")" + result + R"("})");
        // The reply has to mention the switch. Without this check a switch that was not taken
        // would let the save succeed, and the refusal test would fail far from the cause.
        ASSERT_NE(reply.find("saveFailure"), std::string::npos) << reply;
    }

    // A point of a row of a list, relative to the list panel: inside the template control as drawn on that
    // row, or at the row's middle on the list's left side when no control is named.
    static void PointOf(AddStockBatchUI& popup, const char* list, const char* control, int32_t row,
                        int32_t& x, int32_t& y) {
        VisualComponent* panel = kit::Find(&popup, list);
        ASSERT_NE(panel, nullptr);
        // The layout holds one template row, and the distance from the list's top to its line
        // panel is the height of a row. This is measured on the group list even when another list
        // is named. The stock list calls ask for row 0, where the pitch drops out of the sum.
        const int32_t pitch =
            kit::Find(&popup, "GroupLinePanel")->top - kit::Find(&popup, "GroupListPanel")->top;
        if (!control) {
            x = 4;
            y = row * pitch + pitch / 2;
            return;
        }
        VisualComponent* templ = kit::Find(&popup, control);
        ASSERT_NE(templ, nullptr);
        // Template and panel positions share one origin, so their difference is the place inside
        // the list, and half the size moves it to the control's middle. With a pitch of 40, a
        // control 10 below the list's top and 20 high is hit on row 2 at y = 80 + 10 + 10 = 100.
        x = templ->left - panel->left + templ->width / 2;
        y = row * pitch + templ->top - panel->top + templ->height / 2;
    }

    // A press and a release at the same point of a row.
    static void TapGroup(AddStockBatchUI& popup, int32_t row, const char* control = nullptr) {
        // With no control named the tap lands near the left edge and flips the row's tick. With
        // "GroupNameLabel" it opens the rename popup instead.
        int32_t x = 0, y = 0;
        PointOf(popup, "GroupListPanel", control, row, x, y);
        popup.GroupTouchDown(x, y);
        popup.GroupTouchUp(x, y);
    }

    std::string scope;
    // Declaration order matters here: the center keeps the connection's address and the profile
    // uses the folder's path, so each is declared after what it needs and destroyed before it.
    HTTPConnectionImp connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
    BatchOpenerUI* opener = nullptr;
};

TEST_F(AddStockBatchUITest, AGroupIsFullWhenItsStocksAndTheBatchPassFifty) {
    // Group C holds 20 numbers the stock table knows and one it lacks: its caption counts 20, its fill 21.
    std::vector<std::string> withUnknown = GeneratedNumbers(0, 20);
    withUnknown.push_back("9999");
    ASSERT_TRUE(center.LoadGroupPool(
        PoolOf({GeneratedNumbers(0, 20), GeneratedNumbers(0, 21), withUnknown, {}}, {1, 2, 3, 4})));
    // The batch is 1131 to 1160 and shares no number with the groups, so the fills simply add up:
    // A 20 + 30 = 50, B 21 + 30 = 51, C 21 + 30 = 51, D 0 + 30 = 30. Only a sum above 50 makes a
    // group full.
    AddStockBatchUI* popup = Show(GeneratedNumbers(30, 30));
    ASSERT_NE(popup, nullptr);
    struct Expect {
        bool full;
        bool ticked;
    };
    auto check = [&](const char* when, const std::vector<Expect>& expected) {
        SCOPED_TRACE(when);
        const auto& rows = popup->GetGroupRows();
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->full, expected[i].full) << rows[i]->name;
            EXPECT_EQ(rows[i]->ticked, expected[i].ticked) << rows[i]->name;
        }
    };
    EXPECT_EQ(kit::Find<VCLabel>(popup, "TotalLabel")->caption, "共 30 檔股票");
    EXPECT_EQ(
        AddStockBatchUI::GroupCaption(popup->GetGroupRows()[2]->name, popup->GetGroupRows()[2]->knownStocks),
        "C(20/50)");
    check("20 + 30 is exactly 50", {{false, false}, {true, false}, {true, false}, {false, false}});

    // A tap on a full group changes nothing; on the others it flips the tick.
    for (int32_t row : {0, 1, 3})
        TapGroup(*popup, row);
    check("tapped", {{false, true}, {true, false}, {true, false}, {false, true}});

    // Deleting one stock of the batch clears "full" at once but ticks nothing again.
    int32_t x = 0, y = 0;
    PointOf(*popup, "StockListPanel", "StockDelPanel", 0, x, y);
    popup->StockTouchDown(x, y);
    popup->StockTouchUp(x, y);
    // With 29 left in the batch, B and C come to 21 + 29 = 50 and are no longer full. The deleted
    // stock keeps its place in the rows with its removed flag set, so the batch count and the
    // number of rows differ from here on.
    EXPECT_EQ(popup->GetBatchCount(), 29);
    EXPECT_EQ(popup->GetStockRows()[0]->removed, true);
    EXPECT_EQ(kit::Find<VCLabel>(popup, "TotalLabel")->caption, "共 29 檔股票");
    check("one stock deleted", {{false, true}, {false, false}, {false, false}, {false, true}});

    // A press that travels more than the tap threshold scrolls and taps nothing.
    PointOf(*popup, "GroupListPanel", nullptr, 1, x, y);
    // Row 1 is neither full nor ticked at this point, so if the 12 pixel press were taken for a
    // tap, B's tick would show it.
    popup->GroupTouchDown(x, y);
    popup->GroupTouchMove(x, y + 12);
    popup->GroupTouchUp(x, y + 12);
    check("a scroll", {{false, true}, {false, false}, {false, false}, {false, true}});
}

TEST_F(AddStockBatchUITest, ADraggedRowLandsBeforeTheFirstRowWhoseBottomIsBelowTheDrop) {
    struct Case {
        const char* what;
        int32_t from;
        double to;  // the release point in rows from the list's top (2.5: the middle of the third row)
        std::vector<std::string> order;
    };
    // The expected orders come out when the dragged row is taken away and the others close up.
    // Dragging A to 2.5 leaves B, C and D with bottoms at 1, 2 and 3; D is the first below 2.5, so
    // A lands before D. Dragging D to 1.5 leaves A, B and C, and B's bottom at 2 is the first
    // below the drop.
    const Case cases[] = {
        {"first over the third's middle", 0, 2.5, {"B", "C", "A", "D"}},
        {"fourth over the second's middle", 3, 1.5, {"A", "D", "B", "C"}},
        {"over its own place", 1, 1.5, {"A", "B", "C", "D"}},
        {"released outside the list", 0, -1.0, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(center.LoadGroupPool(PoolOf({{}, {}, {}, {}}, {1, 2, 3, 4})));
        AddStockBatchUI* popup = Show({"1101"});
        ASSERT_NE(popup, nullptr);
        int32_t x = 0, y = 0;
        PointOf(*popup, "GroupListPanel", "GroupMovePanel", c.from, x, y);
        popup->GroupTouchDown(x, y);
        const int32_t pitch = popup->GetGroupRows()[0]->height;
        const int32_t releaseY = static_cast<int32_t>(c.to * pitch);
        popup->GroupTouchMove(x, releaseY);
        popup->GroupTouchUp(x, releaseY);
        EXPECT_EQ(RowNames(*popup), c.order);
        // The number shown on a row follows its position, counted from 1, and not the group it
        // belongs to, so it is checked after every drop.
        for (size_t i = 0; i < popup->GetGroupRows().size(); ++i)
            EXPECT_EQ(popup->GetGroupRows()[i]->number, static_cast<int32_t>(i + 1));
        kit::Finish(popup, kResultCancel);
    }

    // The stock list drops the same way.
    AddStockBatchUI* popup = Show({"1101", "1102", "1103", "1104"});
    ASSERT_NE(popup, nullptr);
    int32_t x = 0, y = 0;
    PointOf(*popup, "StockListPanel", "StockMovePanel", 0, x, y);
    popup->StockTouchDown(x, y);
    // Five halves of a row in whole numbers is the 2.5 of the first group case: 1104 has the first
    // bottom below the drop once 1101 is taken out.
    const int32_t releaseY = popup->GetStockRows()[0]->height * 5 / 2;
    popup->StockTouchMove(x, releaseY);
    popup->StockTouchUp(x, releaseY);
    std::vector<std::string> stocks;
    for (const auto& row : popup->GetStockRows())
        stocks.push_back(row->stockNo);
    EXPECT_EQ(stocks, (std::vector<std::string>{"1102", "1103", "1101", "1104"}));
}

TEST_F(AddStockBatchUITest, NewGroupsNeedAnAcceptedNameAFreeIdAndRoomUnderTwenty) {
    ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"1101"}}, {1})));
    AddStockBatchUI* popup = Show({"1101"});
    ASSERT_NE(popup, nullptr);
    VCEdit* edit = kit::Find<VCEdit>(popup, "NameEdit");
    ASSERT_NE(edit, nullptr);
    // The edit and the message box are fetched once and used again after the second Show below,
    // which relies on the slot handing back the same popup.
    UI* box = popup->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    struct Case {
        std::string name;
        bool added;
        bool refused;  // text 257 shown
    };
    // An empty name is passed over without a message here, whereas the name popup answers it with
    // text 251.
    const Case cases[] = {
        {"Tech2024", true, false}, {"電子股", true, false}, {"半導體ETF", true, false},
        {"a b", false, true},      {"a-b", false, true},    {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = popup->GetGroupRows().size();
        edit->SetText(c.name);
        popup->AddGroup();
        EXPECT_EQ(popup->GetGroupRows().size(), before + (c.added ? 1 : 0));
        EXPECT_EQ(box->IsVisible(), c.refused);
        if (box->IsVisible()) {
            EXPECT_EQ(box->ShownMessageBox().title, "err");
            EXPECT_EQ(edit->text, c.name);  // kept for the member to correct
            // The box must be closed before the next case, or its visibility would count as a
            // refusal of a name that was accepted.
            kit::Finish(box, kResultOk);
            manager->Update(0.0f);
        }
        if (c.added) {
            const BatchGroupRow& row = *popup->GetGroupRows()[before];
            EXPECT_EQ(row.name, c.name);
            EXPECT_TRUE(row.ticked);
            EXPECT_EQ(row.number, static_cast<int32_t>(before + 1));
            EXPECT_TRUE(edit->text.empty());
        }
    }
    // Groups made within one second still get ids of their own, fourteen digits each.
    std::set<std::string> ids;
    for (const auto& row : popup->GetGroupRows()) {
        EXPECT_TRUE(ids.insert(row->id).second) << row->id;
        // Groups from the pool keep their own ids, such as "id0", so the length is checked on new
        // rows only, while uniqueness covers both kinds.
        if (!row->fromGroup)
            EXPECT_EQ(row->id.size(), 14u) << row->id;
    }

    // Removed groups count toward the twenty: the 21st row is refused with text 91.
    std::vector<std::vector<std::string>> twenty(20);
    std::vector<int> sorts;
    for (int i = 0; i < 20; ++i)
        sorts.push_back(i + 1);
    ASSERT_TRUE(center.LoadGroupPool(PoolOf(twenty, sorts)));
    // The flagged group still has a row, so the popup starts with 20 rows and not 19, and one more
    // name has no room.
    center.groupList.At(19)->markedForDeletion = true;
    kit::Finish(popup, kResultCancel);
    popup = Show({"1101"});
    edit->SetText("Extra");
    popup->AddGroup();
    EXPECT_EQ(popup->GetGroupRows().size(), 20u);
    ASSERT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().title, "err");
    EXPECT_NE(box->ShownMessageBox().text.find("20"), std::string::npos) << box->ShownMessageBox().text;
}

TEST_F(AddStockBatchUITest, TheCountLineTakesOneIntegerConversionOrShowsTheNumberAlone) {
    struct Case {
        const char* format;
        const char* shown;
    };
    // A format is used when it holds one integer conversion; an escaped percent sign does not
    // count, and %n passes through as plain text. No conversion, two of them, another type or
    // argument index 1 gives the bare number. Width works as usual: %5d pads 30 with three spaces.
    // The last case shows the length limit: 28 ideographs, a space and "30" make 31 characters,
    // and the expected text stops after 30, inside the number.
    const Case cases[] = {
        {"共 %d 檔股票", "共 30 檔股票"},
        {"%5d stocks", "   30 stocks"},
        {"%0:d 檔", "30 檔"},
        {"100%% of %d", "100% of 30"},
        {"%s stocks", "30"},
        {"%d of %d", "30"},
        {"%f", "30"},
        {"%1:d", "30"},
        {"no number", "30"},
        {"%n%d", "%n30"},
        {"", "30"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八 %d",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddStockBatchUI::FormatTotal(c.format, 30), c.shown) << c.format;
}

TEST_F(AddStockBatchUITest, OkWithNothingChangedClosesWithCancelAndSendsNothing) {
    struct Case {
        const char* what;
        std::vector<int> sorts;
        bool removedGroup;
        int32_t result;  // 2: closed at once; 1: saved
    };
    // No group is ticked in these cases, so the batch itself changes nothing. What decides is
    // whether the stored groups already match what would be written: sorts 0, 1, 2 differ from
    // positions 1, 2, 3 and lead to a save.
    const Case cases[] = {
        {"stored sorts 1, 2, 3", {1, 2, 3}, false, kResultCancel},
        {"stored sorts 0, 1, 2: positions count from 1", {0, 1, 2}, false, kResultOk},
        {"a group flagged removed is dropped by the save", {1, 2, 3}, true, kResultOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"1101"}, {"1102"}, {"1103"}}, c.sorts)));
        if (c.removedGroup)
            center.groupList.At(1)->markedForDeletion = true;
        // The log keeps the saves of earlier cases, since the path is the same for the whole test,
        // so the number sent is compared with the count taken before Confirm.
        const size_t sent = SavedTexts().size();
        AddStockBatchUI* popup = Show({"1104"});
        ASSERT_NE(popup, nullptr);
        const size_t closed = opener->results.size();
        popup->Confirm();
        ASSERT_TRUE(RunUntil([&] { return opener->results.size() > closed; }));
        EXPECT_EQ(opener->results.back(), c.result);
        EXPECT_EQ(SavedTexts().size(), sent + (c.result == kResultOk ? 1 : 0));
        if (c.removedGroup) {
            ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
            EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"1101"}}, {"C", {"1103"}}}));
        }
    }
}

TEST_F(AddStockBatchUITest, TheSaveAppendsTheBatchToTickedGroupsAndKeepsEveryStoredNumber) {
    // B holds a number the stock table lacks and one of the batch; C is renamed; D is made here.
    ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"1101"}, {"9999", "1103", "1102"}, {"1105"}}, {1, 2, 3})));
    // The name is set on the loaded group because PoolOf does not escape, and the quotes and
    // backslash would break its JSON. They test the escaping on the way out, and the line feed
    // shows that the row's caption may differ from the name that is saved.
    center.groupList.At(0)->name = "觀察 \"名單\" \\ 二\n行";
    AddStockBatchUI* popup = Show({"1102", "1103", "1104", "0000"});  // 0000: not in the table, skipped
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetStockRows().size(), 3u);
    EXPECT_EQ(popup->GetGroupRows()[0]->name, "觀察 \"名單\" \\ 二行");  // the caption has no line feed
    EXPECT_EQ(popup->GetGroupRows()[1]->knownStocks, 2);
    TapGroup(*popup, 1);
    ASSERT_TRUE(popup->GetGroupRows()[1]->ticked);

    // Renaming C through the name popup.
    TapGroup(*popup, 2, "GroupNameLabel");
    EditGroupUI* rename = popup->PeekRenamePopup();
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->IsVisible());
    EXPECT_EQ(rename->GetText(), "C");
    kit::Find<VCEdit>(rename, "CodeEdit")->SetText("Renamed");
    rename->OnConfirm();
    manager->Update(0.0f);
    EXPECT_EQ(popup->GetGroupRows()[2]->name, "Renamed");

    kit::Find<VCEdit>(popup, "NameEdit")->SetText("新群組");
    popup->AddGroup();
    const std::string newId = popup->GetGroupRows()[3]->id;

    // The marker text makes a write to the profile visible: it has to survive Confirm and may be
    // replaced only once the service has accepted the save.
    profile.groupPoolJson = "before";
    popup->Confirm();
    EXPECT_EQ(profile.groupPoolJson, "before");  // not before the service says yes
    ASSERT_TRUE(RunUntil([&] { return !opener->results.empty(); }));
    EXPECT_EQ(opener->results.back(), kResultOk);
    EXPECT_FALSE(popup->IsVisible());

    // B already holds 1102 and 1103, so it gains only 1104, and its unknown 9999 stays in place.
    // The new group was ticked when it was added and takes the three known stocks of the batch
    // without a tap. The first group was not ticked and keeps its single stock.
    const std::vector<Group> expected = {
        {"觀察 \"名單\" \\ 二\n行", {"1101"}},
        {"B", {"9999", "1103", "1102", "1104"}},
        {"Renamed", {"1105"}},
        {"新群組", {"1102", "1103", "1104"}},
    };
    // The sent text is JSON of the service's form.
    DataNode sent;
    ASSERT_TRUE(JsonDoc(&sent).Parse(SavedTexts().back()));
    ASSERT_EQ(sent.children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ChildText(sent.children[i], "name"), expected[i].name);
        EXPECT_EQ(ChildText(sent.children[i], "sort"), std::to_string(i + 1));
        // Ids are not part of the sent text. They are looked for in the profile's pool below,
        // before FetchGroups replaces the list with the service's copy.
        EXPECT_EQ(sent.children[i].FindChild("id"), nullptr);
    }
    // The profile's pool reads back with the new group's id; the service's copy holds the same groups.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(GroupsOf(center), expected);
    EXPECT_EQ(center.groupList.At(3)->id, newId);
    EXPECT_EQ(center.groupList.At(0)->id, "id0");
    FetchGroups();
    EXPECT_EQ(GroupsOf(center), expected);
}

TEST_F(AddStockBatchUITest, ARefusedSaveKeepsThePopupOpenWithItsEdits) {
    ASSERT_TRUE(center.LoadGroupPool(PoolOf({{"1101"}, {"1102"}}, {1, 2})));
    AddStockBatchUI* popup = Show({"1103"});
    ASSERT_NE(popup, nullptr);
    TapGroup(*popup, 0);
    SetSaveSwitch("9001");
    profile.groupPoolJson = "kept";
    popup->Confirm();
    // The message box is the sign that the refusal has arrived. From then on the popup must still
    // be open with its tick, the opener must have heard nothing, and both the profile and the
    // center's groups must be as they were before the save.
    ASSERT_TRUE(RunUntil([&] { return popup->GetBindings().messageBox->IsVisible(); }));
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(opener->results.empty());
    EXPECT_EQ(profile.groupPoolJson, "kept");
    EXPECT_TRUE(popup->GetGroupRows()[0]->ticked);
    EXPECT_EQ(GroupsOf(center), (std::vector<Group>{{"A", {"1101"}}, {"B", {"1102"}}}));
}

// The page frame's AddButton hands the list panel's stocks, in row order, to the popup and shows it.
TEST_F(AddStockBatchUITest, ThePageFramesAddButtonOpensThePopupWithItsStockList) {
    // The groups are stored on the service first and then fetched, so the page frame has a list to
    // show when it opens. 1103 is placed before 1101 so that row order cannot be mistaken for
    // numeric order.
    ASSERT_TRUE(center.RequestSaveGroups(
        R"([{"name":"A","stockList":[{"stock_no":"1103","sort":"1"},{"stock_no":"1101","sort":"2"}],"sort":"1"}])",
        false, "Setup"));
    ASSERT_TRUE(RunUntil([&] { return center.pendingGroupSave.empty(); }));
    FetchGroups();
    auto* frame = new ViewPageframeUI();
    ASSERT_TRUE(frame->Open(false));
    frame->SetVisible(true);
    manager->Update(0.0f);
    std::vector<std::string> shown;
    frame->GetStockPanel()->CollectStockNumbers(shown);
    ASSERT_EQ(shown, (std::vector<std::string>{"1103", "1101"}));

    frame->OnAddButton(nullptr, VCEventArgs{});
    manager->Update(0.0f);
    AddStockBatchUI* popup = nullptr;
    // The test has no access to the frame's own slot here, so it finds the popup among the frame's
    // children by type.
    for (UI* child : frame->GetChildren()->Snapshot())
        if (auto* batch = dynamic_cast<AddStockBatchUI*>(child))
            popup = batch;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    std::vector<std::string> batch;
    for (const auto& row : popup->GetStockRows())
        batch.push_back(row->stockNo);
    EXPECT_EQ(batch, shown);
    EXPECT_EQ(RowNames(*popup), (std::vector<std::string>{"A"}));
    frame->Close();
    manager->Update(0.02f);
}

}  // namespace
