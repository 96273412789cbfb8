// The Treasure frame. Headless: a chosen list is asked at once and again every 300 s only in trading hours of
// a trading day, the second list replaces the first, the combined view asks both timed lists and the
// per-stock list (or shows the held one at once) and is left for the pressed list, a show after the combined
// view brings the list buttons back, the info text, the show's header and alert marks. Against the service
// simulator: each view's rows from the simulator's treasure lists.
#include "screens/strategy/TreasurePageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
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

std::time_t treasurePinnedSeconds = 0;
std::time_t TreasurePinnedClock() {
    return treasurePinnedSeconds;
}

void PinTreasureClock(int32_t hour, int32_t minute) {
    // 2026-11-30 is a Monday; whether it trades is the data centre's flag.
    treasurePinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
    SetMarketClock(TreasurePinnedClock);
}

// The main frame noting the warning pages and alert marks it was asked for.
class TreasureHost : public screenhost::RecordingPageHost {
public:
    void OpenWarningPage(const std::vector<std::string>& lines) override { warnings.push_back(lines); }
    void MarkAlertShownA() override { marked += "A"; }
    void MarkAlertShownB() override { marked += "B"; }
    void MarkAlertShownC() override { marked += "C"; }
    void MarkAlertShownD() override { marked += "D"; }
    void MarkAlertShownE() override { marked += "E"; }
    std::vector<std::vector<std::string>> warnings;
    std::string marked;
};

// Keeps every request it is handed; answers the new ones when told, as their readers would.
class TreasureConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    int Count(const std::string& code) const {
        int n = 0;
        for (const HTTPRequest* request : sent) {
            std::string txid;
            n += request->FindFormField("txid", txid) && txid == code ? 1 : 0;
        }
        return n;
    }
    void AnswerNew() {
        while (answered < sent.size()) {
            HTTPRequest* request = sent[answered++];
            std::string txid;
            request->FindFormField("txid", txid);
            const int32_t message = txid == "DKF_O_120"   ? GameCenter::kMsgDrexoTreasure120
                                    : txid == "DKF_O_121" ? GameCenter::kMsgDrexoTreasure121
                                    : txid == "DKF_O_122" ? GameCenter::kMsgDrexoSymbolTreasure
                                                          : 0;
            if (message == 0)
                continue;  // the rows' own requests stay unanswered
            if (fill)
                fill(txid);
            GameCenter::PostReply(request, message, 0);
        }
    }
    std::vector<HTTPRequest*> sent;
    size_t answered = 0;
    // Fills the data centre's list of a request code before its reply, as the reader would.
    std::function<void(const std::string& txid)> fill;
};

RefPtr<GameCenter::TreasureStock> TreasureRecord(const std::string& stockNo) {
    auto record = MakeRef<GameCenter::TreasureStock>();
    record->stockNo = stockNo;
    return record;
}

class TreasureFixture : public screenhost::ScreenHostFixture {
protected:
    TreasureFixture() {
        SetPageHost(&treasureHost);
        WriteMediaLayouts(
            {"treasurepageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
    }
    ~TreasureFixture() {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
        SetPageHost(&host);
    }
    TreasurePageframeUI* Open() {
        auto* frame = new TreasurePageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static std::vector<std::string> Rows(TreasurePageframeUI& frame) {
        std::vector<std::string> out;
        if (ViewStockUI* panel = frame.GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                out.push_back(row->stockNo);
        std::sort(out.begin(), out.end());
        return out;
    }
    static void Click(VCButton* button) {
        ASSERT_NE(button, nullptr);
        button->OnMouseDown(0, 1, 1);
        button->OnMouseUp(0, 1, 1, false);
        button->OnClick();
    }

    TreasureHost treasureHost;
};

class TreasurePageframeUITest : public ::testing::Test, public TreasureFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    TreasurePageframeUITest() {
        EXPECT_TRUE(screenhost::LoadStockTable(
            layouts,
            {{"3008", "Largan", 1}, {"2603", "Evergreen", 1}, {"1101", "TCC", 1}, {"2330", "TSMC", 1}}));
        center.treasureList120.Add(TreasureRecord("3008"));
        center.treasureList121.Add(TreasureRecord("1101"));
        center.isTradingDay = true;
        PinTreasureClock(10, 0);
    }
    void Frame(float dt) {
        manager->Update(dt);
        center.UpdateKeptSets(dt);
        connection.AnswerNew();
    }

    TreasureConnection connection;
    GameCenter center{&connection};
};

TEST_F(TreasurePageframeUITest, AChosenListRepeatsEvery300SecondsOnlyInTradingHoursOfATradingDay) {
    const struct {
        const char* what;
        bool tradingDay;
        int32_t hour;
        int32_t minute;
        int asks;  // the first list's requests in the first 700 s, each answered at once
    } cases[] = {
        {"before the session", true, 8, 59, 1},         {"the session's first minute", true, 9, 0, 3},
        {"the session's last minute", true, 13, 30, 3}, {"after the session", true, 13, 31, 1},
        {"not a trading day", false, 10, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PinTreasureClock(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        const int before = connection.Count("DKF_O_120");
        TreasurePageframeUI* frame = Open();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetKind(), TreasurePageframeUI::kKindFirst);
        EXPECT_EQ(connection.Count("DKF_O_120"), before + 1);  // asked at once
        for (int32_t second = 0; second < 700; ++second)
            Frame(1.0f);
        EXPECT_EQ(connection.Count("DKF_O_120"), before + c.asks);
        EXPECT_EQ(connection.Count("DKF_O_121"), 0);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(TreasurePageframeUITest, TheSecondListReplacesTheFirst) {
    TreasurePageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Frame(0.01f);
    EXPECT_EQ(Rows(*frame), std::vector<std::string>{"3008"});
    Click(frame->GetFuncButton(1));
    EXPECT_EQ(frame->GetKind(), TreasurePageframeUI::kKindSecond);
    EXPECT_TRUE(frame->GetFuncButton(1)->down);
    EXPECT_FALSE(frame->GetFuncButton(0)->down);
    EXPECT_EQ(frame->GetFirstSet(), KeepId::kNone);
    Frame(0.01f);
    EXPECT_EQ(connection.Count("DKF_O_121"), 1);
    EXPECT_EQ(Rows(*frame), std::vector<std::string>{"1101"});
    EXPECT_EQ(frame->GetStockPanel()->GetFilterIndex(), TreasurePageframeUI::kHeaderIndex);
}

TEST_F(TreasurePageframeUITest, TheCombinedViewAsksEveryListAndLeavesForThePressedOne) {
    TreasurePageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    Click(frame->GetFuncButton(1));
    Frame(0.01f);
    const int first = connection.Count("DKF_O_120");
    const int second = connection.Count("DKF_O_121");

    // The per-stock list is empty: it is asked, with both timed lists, and each reply shows all three.
    Click(frame->GetHistoryButton());
    ASSERT_TRUE(frame->GetHistoryButton()->down);
    EXPECT_EQ(frame->GetKind(), TreasurePageframeUI::kKindAll);
    EXPECT_FALSE(frame->GetFuncButton(0)->visible);
    EXPECT_FALSE(frame->GetFuncButton(1)->visible);
    EXPECT_EQ(connection.Count("DKF_O_120"), first + 1);
    EXPECT_EQ(connection.Count("DKF_O_121"), second + 1);
    EXPECT_EQ(connection.Count("DKF_O_122"), 1);
    connection.fill = [&](const std::string& txid) {
        if (txid == "DKF_O_122")
            center.symbolTreasureList.Add(TreasureRecord("2330"));
    };
    Frame(0.01f);
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"1101", "2330", "3008"}));

    // Released: the list of the pressed button again.
    Click(frame->GetHistoryButton());
    EXPECT_FALSE(frame->GetHistoryButton()->down);
    EXPECT_TRUE(frame->GetFuncButton(0)->visible);
    EXPECT_EQ(frame->GetKind(), TreasurePageframeUI::kKindSecond);
    Frame(0.01f);
    EXPECT_EQ(Rows(*frame), std::vector<std::string>{"1101"});

    // Pressed again with the per-stock list held: the combined rows at once, that list not asked again.
    // (Choosing a stock empties the list, as it holds the treasures of the stock on screen.)
    center.symbolTreasureList.Add(TreasureRecord("2330"));
    Click(frame->GetHistoryButton());
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"1101", "2330", "3008"}));
    EXPECT_EQ(connection.Count("DKF_O_122"), 1);
}

TEST_F(TreasurePageframeUITest, AShowAfterTheCombinedViewBringsTheListButtonsBack) {
    center.serverRole = 1;
    TreasurePageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(treasureHost.marked, "ABCDE");
    EXPECT_EQ(frame->GetStockPanel()->GetFilterIndex(), TreasurePageframeUI::kHeaderIndex);
    Click(frame->GetHistoryButton());
    frame->SetVisible(false);
    EXPECT_EQ(frame->GetFirstSet(), KeepId::kNone);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_FALSE(frame->GetHistoryButton()->down);
    EXPECT_TRUE(frame->GetFuncButton(0)->visible);
    EXPECT_TRUE(frame->GetFuncButton(1)->visible);
    EXPECT_TRUE(frame->GetFuncButton(0)->down);
    EXPECT_EQ(frame->GetKind(), TreasurePageframeUI::kKindFirst);

    Click(frame->GetInfoButton());
    std::string info;
    ASSERT_EQ(treasureHost.warnings.size(), 1u);
    EXPECT_EQ(treasureHost.warnings[0],
              std::vector<std::string>{GetText(info, TreasurePageframeUI::kTextInfo)});
    EXPECT_FALSE(info.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator

class TreasurePageframeUISimulatorTest : public ::testing::Test, public TreasureFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/treasure-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigDrexoApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.memberInfo.memberToken = "mt-test";
        ASSERT_TRUE(screenhost::LoadProgramStockTable());
        center.isTradingDay = true;
        PinTreasureClock(10, 0);
    }
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.UpdateKeptSets(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(TreasurePageframeUISimulatorTest, EachViewListsTheSimulatorsTreasureStocks) {
    TreasurePageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0 && !Rows(*frame).empty(); }));
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"2603", "3008"}));
    Click(frame->GetFuncButton(1));
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0 && Rows(*frame).size() == 1; }));
    EXPECT_EQ(Rows(*frame), std::vector<std::string>{"1101"});
    Click(frame->GetHistoryButton());
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0 && Rows(*frame).size() == 4; }));
    // The per-stock list asked without a stock holds 2330, which neither timed list has.
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"1101", "2330", "2603", "3008"}));
}

}  // namespace
