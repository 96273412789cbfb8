// The combined-strategy page against the simulator: tactics saved, deleted and read back per member (names
// with quotes and backslashes), failed saves kept for the next confirmation, the profile's tactics uploaded
// whenever the service has none, and a card evaluated from pools, rankings, Nyrel lists and a treasure list,
// the periodic condition fetched again only inside the market window.
#include "screens/strategy/ConbinePageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/TacticsRecord.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "support/TestSupport.h"

namespace {

using ConbineFrame = ConbinePageframeUI;

constexpr const char* kConbinePassword = "Sim-pass-2468";
constexpr const char* kConbineStocks =
    "id\ttype\tStockNo\tName\tIsListed\n1\t2\t2330\tTSMC\t1\n2\t2\t2317\tHonHai\t1\n3\t2\t2454\tMediaTek\t1\n"
    "4\t2\t3008\tLargan\t1\n5\t2\t2603\tEvergreen\t1\n6\t2\t1101\tCement\t1\n7\t2\t0050\tTW50\t1\n";

// 2026-12-14 (a Monday) at 10:00 and 14:00 UTC+8.
std::time_t ConbineAtTen() {
    return 1797213600;
}
std::time_t ConbineAtTwo() {
    return 1797228000;
}

class ConbinePageframeUISimulatorTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        WriteMediaLayouts(
            {"conbinepageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        WriteLayout("stock.txt", kConbineStocks);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scope = "/conbine-" + name + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        connection.SetHostRewrite(
            ConfigManagementApiUrl(),
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.SetServerRole(-1);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        StockPreset::Table().Clear();
    }

    void SignIn(const char* account) {
        ASSERT_TRUE(center.RequestLogin(account, kConbinePassword, "LoginUI"));
        ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        ASSERT_FALSE(center.dataToken.empty());
    }

    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(0.05f);
            if (done())
                return true;
            center.Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Settle() {
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    }

    ConbineFrame* OpenFrame() {
        auto* frame = new ConbineFrame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // Hidden and shown again: the tactics are read from the service anew.
    void Reshow(ConbineFrame& frame) {
        frame.SetVisible(false);
        frame.SetVisible(true);
        Settle();
    }
    // The service's tactics of the member, saved as they would be by another device.
    void SaveOnService(const std::string& array) {
        ASSERT_TRUE(center.RequestDrexoSaveMyTactics(array, false, "test"));
        Settle();
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + R"(",)" + fields + "}");
        ASSERT_NE(reply.find("rule"), std::string::npos) << reply;
    }
    // How many times this scope sent the request of that code or path.
    int CountRequests(const std::string& text) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        int count = 0;
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* txid = request->FindChild("txid");
            DataNode* path = request->FindChild("path");
            const std::string what = txid && !txid->value.empty() ? JsonUnescape(txid->value)
                                     : path                       ? JsonUnescape(path->value)
                                                                  : std::string();
            count += what.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    static std::vector<std::string> Names(const ConbineFrame& frame) {
        std::vector<std::string> names;
        for (const auto& card : frame.GetCards())
            names.push_back(card.name);
        return names;
    }
    static std::set<std::string> Rows(ConbineFrame& frame) {
        std::vector<std::string> rows;
        if (ViewStockUI* panel = frame.GetStockPanel())
            panel->CollectStockNumbers(rows);
        return {rows.begin(), rows.end()};
    }
    std::string ShownBox(UI* frame) {
        manager->Update(0.0f);
        UI* box = frame->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }
    // A tap on the delete handle of an editing card.
    static void TapDelete(ConbineFrame& frame, size_t index) {
        const VisualComponent* del = frame.GetDelPanel();
        const VisualComponent* column = frame.GetCardPanel();
        VCEventArgs args;
        args.x = del->left - column->left + del->width / 2;
        args.y = frame.GetCards().at(index).top + del->top - column->top + del->height / 2;
        frame.OnCardsTouchDown(nullptr, args);
        frame.OnCardsTouchUp(nullptr, args);
    }
    // A new tactic made in the editor from the catalog's entries of these text ids.
    static void MakeTactic(ConbineFrame& frame, const std::string& name, const std::vector<int32_t>& ids) {
        frame.OnNewButton(nullptr, VCEventArgs());
        frame.GetNameEdit()->text = name;
        std::vector<ConbineFrame::ConditionRef> chosen;
        for (int32_t side = 0; side < 2; ++side) {
            for (const PickCell& cell : frame.GetCatalog()) {
                if (cell.side == side && std::find(ids.begin(), ids.end(), cell.id) != ids.end())
                    chosen.push_back({cell.side, cell.id, 0});
            }
        }
        for (auto& ref : chosen)
            ref.code = std::stoi(frame.GetCodeByTextId().at(std::to_string(ref.textId)));
        frame.SetChosen(chosen);
        frame.OnOkButton(nullptr, VCEventArgs());
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
};

TEST_F(ConbinePageframeUISimulatorTest, TacticsSaveDeleteAndReadBackWithTheirNames) {
    SignIn("0912345678");
    ConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // The member's one tactic: sector inflows and strong stocks, two rankings that share 2454.
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{"預設"}; }));
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::set<std::string>{"2454"}; }));
    EXPECT_EQ(CountRequests("api/velquor/sectorMoneyFlowLong"), 1);
    EXPECT_EQ(CountRequests("api/velquor/strongStocks"), 1);

    const std::string quoted = "say \"hi\" \\ back\\";
    frame->ShowGroupEditor();
    MakeTactic(*frame, quoted, {6731, 6591});
    frame->OnConfirmButton(nullptr, VCEventArgs());
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{"預設", quoted}; }));
    // Shown again at once, the save perhaps still out (the card shows it parked): the read waits for it.
    Reshow(*frame);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{"預設", quoted}; }));
    EXPECT_EQ(frame->GetCards()[1].tactics, "201,301");

    // A failed save leaves the edit parked and says so; the next confirmation saves it.
    frame->ShowGroupEditor();
    TapDelete(*frame, 0);
    AddRule(R"("txid":"DKF_O_138","result":"1005","times":1)");
    frame->OnConfirmButton(nullptr, VCEventArgs());
    Settle();
    EXPECT_NE(ShownBox(frame), "");
    EXPECT_EQ(center.tacticsList.Size(), 2u);
    EXPECT_TRUE(center.tacticsList.Find("u0")->deletePending);
    frame->ShowGroupEditor();
    frame->OnConfirmButton(nullptr, VCEventArgs());
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{quoted}; }));
    Reshow(*frame);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{quoted}; }));
    EXPECT_EQ(ShownBox(frame), "");
}

TEST_F(ConbinePageframeUISimulatorTest, AFailedReadIsShownAndTheNextShowReadsAgain) {
    SignIn("0912345678");
    AddRule(R"("txid":"DKF_O_137","result":"1005","times":1)");
    ConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    Settle();
    EXPECT_NE(ShownBox(frame), "");
    EXPECT_TRUE(frame->GetCards().empty());
    Reshow(*frame);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{"預設"}; }));
    EXPECT_EQ(ShownBox(frame), "");
}

// The save reply goes to every window: another asker's save (another window's combined page, say) that fails
// is not shown on this page, and one that succeeds does not commit what this page has parked.
TEST_F(ConbinePageframeUISimulatorTest, AnotherAskersSaveIsNotThisPagesSave) {
    SignIn("0912345678");
    ConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == std::vector<std::string>{"預設"}; }));
    Settle();
    const std::string kept = frame->CardsArray();
    AddRule(R"("txid":"DKF_O_138","result":"1005","times":1)");
    SaveOnService(kept);
    EXPECT_EQ(ShownBox(frame), "");

    frame->ShowGroupEditor();
    TapDelete(*frame, 0);
    SaveOnService(kept);
    EXPECT_TRUE(frame->IsEditMode());
    ASSERT_EQ(frame->GetCards().size(), 1u);
    EXPECT_TRUE(frame->GetCards()[0].removed) << "the page's own delete stays parked";
}

TEST_F(ConbinePageframeUISimulatorTest, TheProfilesTacticsGoUpWheneverTheServiceHasNone) {
    SignIn("0912000050");  // a member without tactics on the service
    const char* tactics[][3] = {{"p1", "多方 \"A\"", "1 6731 2 6737"},
                                {"p2", "back\\slash", "1 6591 2 6731"},
                                {"p3", "三", "1 6751 2 6759"}};
    for (const auto& [uid, name, pairs] : tactics) {
        RefPtr<TacticsRecord> record = MakeRef<TacticsRecord>();
        record->uid = uid;
        record->name = name;
        record->tactics = pairs;
        profile.myTactics.Add(record);
    }
    ConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> names = {"多方 \"A\"", "back\\slash", "三"};
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == names; }));
    EXPECT_EQ(frame->GetCards()[0].tactics, "301,304");
    EXPECT_EQ(CountRequests("DKF_O_138"), 1);
    Reshow(*frame);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == names; }));
    EXPECT_EQ(CountRequests("DKF_O_138"), 1) << "the service has them now";

    // Deleted on the service: the next show uploads them again.
    SaveOnService("[]");
    Reshow(*frame);
    ASSERT_TRUE(RunUntil([&] { return Names(*frame) == names; }));
    EXPECT_EQ(CountRequests("DKF_O_138"), 3);
}

TEST_F(ConbinePageframeUISimulatorTest, ACardCombinesItsSourcesAndRefreshesOnlyInTheMarketWindow) {
    SignIn("0912345678");
    // A pool repeating 2330 against sector inflows (2330, 2317, 2454); a treasure list against a Nyrel list.
    AddRule(
        R"("txid":"DKF_O_61","override":{"stocks":[{"stockNo":"2330"},{"stockNo":"2454"},{"stockNo":"2330"},)"
        R"({"stockNo":"1101"}]})");
    AddRule(
        R"("txid":"DKF_O_120","override":{"stocks":[{"stockNo":"2454"},{"stockNo":"3008"},{"stockNo":"2330"}]})");
    SaveOnService(
        ConbineFrame::WriteTacticsArray({{"t1", "Pool", "121,301"}, {"t2", "Treasure", "201,171"}}));
    SetMarketClock(&ConbineAtTen);
    center.isTradingDay = true;
    ConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == std::set<std::string>{"2330", "2454"}; }));
    EXPECT_EQ(CountRequests("DKF_O_61"), 1);

    // A treasure list and a Nyrel list of the short side.
    const ConbineFrame::TacticCard& second = frame->GetCards()[1];
    VCEventArgs tap;
    tap.x = 40;
    tap.y = second.top + second.height / 2;
    frame->OnCardsTouchDown(nullptr, tap);
    frame->OnCardsTouchUp(nullptr, tap);
    ASSERT_TRUE(RunUntil([&] {
        const auto& rows = frame->GetConditionRows();
        return rows.size() == 2 && rows[0].received && rows[1].received;
    }));
    const std::vector<std::string> combined = ConbineFrame::CombineStocks(
        {frame->GetConditionRows()[0].stocks, frame->GetConditionRows()[1].stocks});
    EXPECT_EQ(Rows(*frame), std::set<std::string>(combined.begin(), combined.end()));
    EXPECT_EQ(frame->GetConditionRows()[0].stocks, "2454,3008,2330");

    // The treasure list is asked again after a minute at 10:00, not at 14:00.
    const int asked = CountRequests("DKF_O_120");
    center.UpdateKeptSets(61.0f);
    ASSERT_TRUE(RunUntil([&] { return CountRequests("DKF_O_120") == asked + 1; }));
    Settle();
    SetMarketClock(&ConbineAtTwo);
    center.UpdateKeptSets(61.0f);
    Settle();
    EXPECT_EQ(CountRequests("DKF_O_120"), asked + 1);
}

}  // namespace
