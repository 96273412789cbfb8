// The PowerOstrel strategy frame. Headless: six pools in the first set and three in the second from their
// runs of texts, the page key's pool kept across the sets, a pool asked once when it opens (a tap on the
// current tab asks nothing), and rows that follow each reply, an empty one too. Against the service
// simulator: each tab lists its own pool, and an expired session renews the Marrowin token and asks the pool
// again.
#include "screens/strategy/PowerOstrelPageframeUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/Subscription.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Nothing advances this value, so the market time stays at what the fixture's constructor stored,
// however many seconds the tests feed into Update.
std::time_t ostrelPinnedSeconds = 0;
std::time_t OstrelPinnedClock() {
    return ostrelPinnedSeconds;
}

// Keeps every request it is handed; the pools' request codes in the order they were sent.
class OstrelConnection : public HTTPConnection {
public:
    // Records the raw pointer before the base class takes the request, so a test can answer it
    // later. A null request is passed on but not recorded, which lets Codes use each entry without
    // a check.
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const HTTPRequest* request : sent) {
            std::string code;
            // Requests without a txid field are skipped, so other traffic of the screen does not
            // disturb the expected lists of codes.
            if (request->FindFormField("txid", code))
                codes.push_back(code);
        }
        return codes;
    }
    std::vector<HTTPRequest*> sent;
};

class OstrelFixture : public screenhost::ScreenHostFixture {
protected:
    OstrelFixture() {
        WriteMediaLayouts({"powerostrelpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml",
                           "messageboxui.xml"});
        RegisterScreens();
        // A trading Monday in the session: the frame's pools keep no clock of their own.
        ostrelPinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, 10, 0, 0));
        SetMarketClock(OstrelPinnedClock);
    }
    // The market clock and the stock table outlive the fixture; left as they are, the next test
    // would start with this one's time and stocks.
    ~OstrelFixture() {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
    }
    // Returns null when the frame does not open, so each test asserts on the result before using
    // it. The test must not delete the frame itself.
    PowerOstrelPageframeUI* Open() {
        auto* frame = new PowerOstrelPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        // A zero-length update gives the shown frame its first pass without letting any simulated
        // time go by.
        manager->Update(0.0f);
        return frame;
    }
    static std::vector<std::string> Ids(const PowerOstrelPageframeUI& frame) {
        std::vector<std::string> ids;
        for (const auto& page : frame.GetPages())
            ids.push_back(page->id);
        return ids;
    }
    // Keeps the panel's own row order, so comparing the result checks order as well as content. A
    // frame without a stock panel gives an empty list, the same as an empty pool.
    static std::vector<std::string> Rows(PowerOstrelPageframeUI& frame) {
        std::vector<std::string> out;
        if (ViewStockUI* panel = frame.GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                out.push_back(row->stockNo);
        return out;
    }
    // Finds the tab by page id and sends the strip a touch down and up at one point. An ASSERT or
    // FAIL here leaves only this helper, not the calling test, which runs on with the failure
    // recorded.
    static void TapTab(PowerOstrelPageframeUI& frame, const std::string& id) {
        VisualComponent* strip = frame.GetGroupPanel();
        ASSERT_NE(strip, nullptr);
        for (const auto& page : frame.GetPages()) {
            if (page->id != id)
                continue;
            VCEventArgs at;
            // Page positions count from the start of the unscrolled strip, so the scroll position
            // is taken off. For example, a tab at 200 that is 80 wide, with the strip scrolled by
            // 50, is tapped at 200 + 40 - 50 = 190.
            at.x = page->x + page->width / 2 - frame.GetTabScrollBar()->position;
            at.y = strip->height / 2;
            frame.OnGroupTabsTouchDown(strip, at);
            frame.OnGroupTabsTouchUp(strip, at);
            return;
        }
        FAIL() << "no tab " << id;
    }
};

class PowerOstrelPageframeUITest : public ::testing::Test, public OstrelFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    PowerOstrelPageframeUITest() {
        // The stocks the headless replies name are all in this table. EXPECT is used because a
        // constructor cannot take the return statement inside ASSERT.
        EXPECT_TRUE(screenhost::LoadStockTable(
            layouts, {{"2330", "TSMC", 1}, {"2317", "HonHai", 1}, {"2454", "MediaTek", 1}}));
    }
    // The screens run before the data centre, so a pool chosen by a tap is sent within the same
    // call; the tests rely on this when they read the codes after a single Frame.
    void Frame(float dt) {
        manager->Update(dt);
        center.UpdateKeptSets(dt);
    }
    // Answers the last pool request with these stocks, as its reader would.
    void AnswerPool(const std::vector<std::string>& stockNos) {
        // The newest recorded request is the one answered, so a Frame that sends the pool's
        // request has to come first.
        ASSERT_FALSE(connection.sent.empty());
        std::vector<RefPtr<GameCenter::StrategyStock>> records;
        // The list must hold this reply alone, or stocks of the previous pool would remain in it.
        // With no stock numbers given it stays empty, which is how a test plays an empty pool.
        center.strategyStockList.Clear();
        for (const std::string& stockNo : stockNos) {
            auto record = MakeRef<GameCenter::StrategyStock>();
            record->stockNo = stockNo;
            center.strategyStockList.Add(record);
        }
        // Posted only after the list is filled, because the reply carries no stocks itself and the
        // rows are checked right after it.
        GameCenter::PostReply(connection.sent.back(), GameCenter::kMsgVeldranStocks, 0);
    }

    // Declared before the data centre, which is given its address: members are destroyed in
    // reverse order, so the connection outlives its user.
    OstrelConnection connection;
    GameCenter center{&connection};
};

TEST_F(PowerOstrelPageframeUITest, TheFirstSetHasSixPoolsAndTheSecondThree) {
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->GetClassName(), "PowerOstrelPageframeUI");
    EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"Ostrel_O_21", "Ostrel_O_22", "Ostrel_O_23",
                                                     "Ostrel_O_24", "Ostrel_O_25", "Ostrel_O_26"}));
    for (const auto& page : frame->GetPages()) {
        EXPECT_FALSE(page->name.empty()) << page->id;
        EXPECT_FALSE(page->refresh) << page->id;
    }
    EXPECT_EQ(frame->GetCurrentPageId(), "Ostrel_O_21");
    EXPECT_FALSE(frame->GetHistoryButton()->visible);
    EXPECT_FALSE(frame->GetInfoButton()->visible);
    EXPECT_TRUE(frame->GetFuncButton(0)->down);

    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    EXPECT_EQ(frame->GetMode(), 1);
    EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"Ostrel_O_27", "Ostrel_O_28", "Ostrel_O_29"}));
    // The page key Ostrel_O_21 is not in the second set, so the selection falls back to that set's
    // first tab.
    EXPECT_EQ(frame->GetCurrentPageId(), "Ostrel_O_27");
    EXPECT_FALSE(frame->GetFuncButton(0)->down);
}

TEST_F(PowerOstrelPageframeUITest, SwitchingSetsKeepsThePageKeysPoolWhenTheOtherSetHasIt) {
    // The default sets have no pool in common, so one text is replaced for this test; otherwise a
    // switch could never find the current pool in the other set.
    screenhost::ScopedText shared(
        2823,
        "Ostrel_O_23");  // the second set's second pool is also the first set's third
    ASSERT_TRUE(shared.Found());
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    TapTab(*frame, "Ostrel_O_23");
    ASSERT_EQ(frame->GetCurrentPageId(), "Ostrel_O_23");
    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    EXPECT_EQ(frame->GetCurrentPageId(), "Ostrel_O_23");
    EXPECT_TRUE(frame->GetCurrentPage()->pressed);
    // Ostrel_O_29 exists only in the second set, so going back to the first must land on its first
    // tab, not on the Ostrel_O_23 chosen earlier.
    TapTab(*frame, "Ostrel_O_29");
    frame->OnFuncButton(frame->GetFuncButton(0), VCEventArgs{});
    EXPECT_EQ(frame->GetCurrentPageId(), "Ostrel_O_21");
}

TEST_F(PowerOstrelPageframeUITest, APoolIsAskedOnceWhenItOpensAndATapOnTheCurrentTabAsksNothing) {
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetCurrentPage()->requestState, "1");
    Frame(0.01f);
    EXPECT_EQ(connection.Codes(), std::vector<std::string>{"Ostrel_O_21"});
    AnswerPool({"2330", "2317"});
    // Five simulated minutes in one-second frames: a refresh repeating every 60 s, say, would show
    // up as further codes in the list below.
    for (int32_t second = 0; second < 300; ++second)
        Frame(1.0f);
    TapTab(*frame, "Ostrel_O_21");
    Frame(0.01f);
    EXPECT_EQ(connection.Codes(), std::vector<std::string>{"Ostrel_O_21"});

    TapTab(*frame, "Ostrel_O_24");
    Frame(0.01f);
    EXPECT_EQ(connection.Codes(), (std::vector<std::string>{"Ostrel_O_21", "Ostrel_O_24"}));
    EXPECT_EQ(frame->GetStockPanel()->GetFilterIndex(), 0);
}

TEST_F(PowerOstrelPageframeUITest, TheRowsFollowEachReplyAndAnEmptyPoolEmptiesThem) {
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Frame(0.01f);
    // The order differs from the stock table's 2330, 2317, 2454, so a match shows that the rows
    // follow the reply and not the table.
    AnswerPool({"2454", "2330", "2317"});
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"2454", "2330", "2317"}));

    TapTab(*frame, "Ostrel_O_22");
    Frame(0.01f);
    AnswerPool({});
    EXPECT_TRUE(Rows(*frame).empty());

    // Hidden, the frame keeps no pool and hears no reply.
    frame->SetVisible(false);
    EXPECT_EQ(frame->GetPoolSet(), KeepId::kNone);
    bool handled = false;
    frame->OnMessage(UIMessage{GameCenter::kMsgVeldranStocks, 0, 0, nullptr, nullptr}, &handled);
    // An unhandled message stays available to other screens.
    EXPECT_FALSE(handled);
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator

class PowerOstrelPageframeUISimulatorTest : public ::testing::Test, public OstrelFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name goes into the path, as in "/ostrel-EachTabListsItsOwnPool/", so its
        // rules, reset and request log are kept apart from those of other tests.
        scope = std::string("/ostrel-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        const std::string target =
            "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope;
        for (const char* url : {ConfigVeldranApiUrl(), ConfigMarrowinApiUrl()}) {
            std::string origin = url;
            origin.resize(origin.find('/', std::strlen("https://")) + 1);
            connection.SetHostRewrite(origin, target);
        }
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.serverRole = 4;
        ASSERT_TRUE(screenhost::LoadProgramStockTable());
    }
    // The internet state is shared by the whole process, so the forced status is lifted and the
    // instance uninstalled for later tests.
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }
    // The 30 s limit is real time, while dt is simulated: each pass sleeps about 2 ms but advances
    // the screens by 0.05 s, so simulated delays pass quickly.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            // Tested before UpdateKeptSets, so no kept set is sent between the condition holding
            // and the test reading the log.
            if (done())
                return true;
            center.UpdateKeptSets(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The pool requests of the scope as "code status", in the order they arrived.
    std::vector<std::string> PoolLog() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* txid = request->FindChild("txid");
            // rfind from position 0 is a starts-with test; it leaves out token requests and
            // whatever else has no pool code.
            if (!txid || txid->value.rfind("Ostrel_O_", 0) != 0)
                continue;
            DataNode* status = request->FindChild("status");
            out.push_back(txid->value + " " + (status ? status->value : ""));
        }
        return out;
    }
    std::vector<std::string> PoolStocks() {
        std::vector<std::string> out;
        // The loop ends at the first index for which At returns null. Reading the data centre's
        // list lets the tests compare rows without fixed stock numbers.
        for (size_t i = 0; RefPtr<GameCenter::StrategyStock> record = center.strategyStockList.At(i); ++i)
            out.push_back(record->stockNo);
        return out;
    }
    bool Shows(PowerOstrelPageframeUI& frame, size_t replies) {
        // The count must match exactly, so one request too many makes the wait time out. A logged
        // request may still be in transfer, hence the check for none open.
        return PoolLog().size() == replies && connection.TransferCount() == 0 && !Rows(frame).empty();
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(PowerOstrelPageframeUISimulatorTest, EachTabListsItsOwnPool) {
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Shows(*frame, 1); })) << ::testing::PrintToString(PoolLog());
    const std::vector<std::string> first = Rows(*frame);
    EXPECT_EQ(first, PoolStocks());
    EXPECT_GE(first.size(), 6u);

    TapTab(*frame, "Ostrel_O_25");
    // The first pool's rows could still be on display and satisfy Shows, so the wait also needs
    // them to have changed.
    ASSERT_TRUE(RunUntil([&] { return Shows(*frame, 2) && Rows(*frame) != first; }))
        << ::testing::PrintToString(PoolLog());
    EXPECT_EQ(Rows(*frame), PoolStocks());
    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    ASSERT_TRUE(RunUntil([&] { return Shows(*frame, 3); })) << ::testing::PrintToString(PoolLog());
    EXPECT_EQ(PoolLog(), (std::vector<std::string>{"Ostrel_O_21 200", "Ostrel_O_25 200", "Ostrel_O_27 200"}));
    EXPECT_EQ(Rows(*frame), PoolStocks());
}

TEST_F(PowerOstrelPageframeUISimulatorTest, AnExpiredSessionRenewsTheMarrowinTokenAndAsksThePoolAgain) {
    // With times set to 1, only the first request for this pool is refused; the repeat gets the
    // normal answer.
    const std::string rule = testsupport::Simulator::Control(
        "POST", "/service/rule",
        R"({"path":")" + scope + R"(","txid":"Ostrel_O_21","status":401,"times":1})");
    ASSERT_NE(rule.find("\"rule\""), std::string::npos) << rule;
    PowerOstrelPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    // Two log entries are awaited, the refused request and its repeat. The token starts empty
    // here, so a non-empty one shows that it was obtained along the way.
    ASSERT_TRUE(RunUntil([&] { return Shows(*frame, 2) && !center.marrowinToken.empty(); }))
        << ::testing::PrintToString(PoolLog());
    EXPECT_EQ(PoolLog(), (std::vector<std::string>{"Ostrel_O_21 401", "Ostrel_O_21 200"}));
    EXPECT_EQ(Rows(*frame), PoolStocks());
}

}  // namespace
