// The Tarvik strategy frames: which chain a strategy code takes, the sentiment bar from its topic's bodies, the
// pools' half-hour reloads and the next-day button on a pinned market clock, the joker set's marks, the
// symbols body, the picker's OK and the guide link; then, against the service simulator, each chain's requests
// in order, the empty match falling back to quotes, a failed step asked again, tokens expiring in mid-chain
// (the data centre renews them and the step that met the refusal is asked again), a hidden frame leaving the
// replies to the other screens, and a switch between the frames while a quote reply is held back.
#include "screens/strategy/PowerTarvikPageframeUI.h"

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
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "graphics/VCBitmap.h"
#include "net/InternetState.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ParameterPickUI.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

std::time_t g_now = 0;
std::time_t TarvikClock() {
    return g_now;
}
// A weekday (2026-11-30, a Monday) at the UTC+8 time.
std::time_t MarketTime(int hour, int minute, int second = 0) {
    return 1795996800 - 8 * 3600 + hour * 3600 + minute * 60 + second;
}
std::tm TaipeiAt(int hour, int minute, int second = 0) {
    std::tm at{};
    TaipeiTimeFromEpoch(MarketTime(hour, minute, second), at);
    return at;
}

std::string TarvikText(int32_t id) {
    std::string text;
    return GetText(text, id);
}

// A frame that writes down the boxes it would show instead of showing them.
template <class Frame>
class Recorded : public Frame {
public:
    std::unique_ptr<UI> CreateMessageBox(const std::string& text, const std::string& title, int32_t, uintptr_t,
                                         bool) override {
        shown.push_back(title + ": " + text);
        return nullptr;
    }
    // The boxes asked for since the last call: made here, or shown and queued in a box the screen has.
    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> out = std::move(shown);
        shown.clear();
        if (UI* box = this->GetBindings().messageBox; box && box->IsVisible()) {
            out.push_back(box->ShownMessageBox().title + ": " + box->ShownMessageBox().text);
            kit::Finish(box, kResultOk);
        }
        for (const UIMessageBoxRequest& request : this->GetPendingMessageBoxes())
            out.push_back(request.title + ": " + request.text);
        return out;
    }
    std::vector<std::string> shown;
};
using PowerFrame = Recorded<PowerTarvikPageframeUI>;
using PoolFrame = Recorded<PoolTarvikPageframeUI>;

const char* const kLayouts[] = {"powertarvikpageframeui.xml",
                                "pooltarvikpageframeui.xml",
                                "viewstockui.xml",
                                "analyserealtimechartui.xml",
                                "messageboxui.xml",
                                "parameterpickui.xml",
                                "tarvikmarks.png"};

// The real layouts and texts, and a screen manager for the frames.
class TarvikFrameFixture : public screenhost::ScreenHostFixture {
protected:
    VCBitmapCache bitmaps;  // the tabs' marks are drawn from a bitmap

    static void LoadTexts() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void WriteLayouts() {
        for (const char* file : kLayouts)
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        RegisterScreens();
    }
    template <class Frame>
    Frame* OpenFrame() {
        auto* frame = new Frame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static void Close(UI* frame) {
        if (frame)
            frame->Close();
    }
    // Taps the tab of the page with that id; the page it makes current, or null.
    static PageEntry* OpenPageWithId(PowerTarvikPageframeUI& frame, const std::string& id) {
        VisualComponent* strip = frame.GetGroupPanel();
        if (!strip || !frame.GetTabScrollBar())
            return nullptr;
        for (const auto& page : frame.GetPages()) {
            if (page->id != id)
                continue;
            VCEventArgs tap;
            tap.x = page->x - frame.GetTabScrollBar()->position + page->width / 2;
            tap.y = strip->height / 2;
            frame.OnGroupTabsTouchDown(strip, tap);
            frame.OnGroupTabsTouchUp(strip, tap);
            return frame.GetCurrentPage() && frame.GetCurrentPage()->id == id ? frame.GetCurrentPage() : nullptr;
        }
        return nullptr;
    }
    static void ChooseSet(PowerTarvikPageframeUI& frame, int32_t mode) {
        frame.OnFuncButton(frame.GetFuncButton(mode), VCEventArgs());
    }
};

// ---------------------------------------------------------------------------------------------------------
// Headless, on a pinned market clock and a data centre whose requests are queued, never transferred

// Keeps the URL of every request it is handed, and the request, so a test can answer it.
class QueueingConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const HTTPRequest* request : sent)
            n += request->url.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The reply of the newest request whose URL holds `part`, as its reader closes it.
    void Answer(const std::string& part, int32_t message) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if ((*it)->url.find(part) != std::string::npos) {
                GameCenter::PostReply(*it, message, 0);
                return;
            }
        }
        ADD_FAILURE() << "nothing asked for " << part;
    }
    std::vector<HTTPRequest*> sent;  // queued until the connection goes
};

class PowerTarvikPageframeUITest : public ::testing::Test, public TarvikFrameFixture {
protected:
    static void SetUpTestSuite() { LoadTexts(); }
    void SetUp() override {
        WriteLayouts();
        g_now = MarketTime(10, 0);
        SetMarketClock(&TarvikClock);
        center.tarvikToken = "tk";
        center.dataToken = "dt";
        center.isTradingDay = true;
    }
    void TearDown() override { SetMarketClock(nullptr); }
    // One frame of the screens and of the data centre's kept sets.
    void Frame(float dt) {
        manager->Update(dt);
        center.UpdateKeptSets(dt);
    }

    QueueingConnection connection;
    GameCenter center{&connection};
};

TEST_F(PowerTarvikPageframeUITest, StrategyCodesTakeTheirChainsByPlainTextOrder) {
    using Chain = PowerTarvikPageframeUI::Chain;
    const std::pair<const char*, Chain> cases[] = {
        {"901", Chain::kSignal}, {"902", Chain::kSignal},  {"9015", Chain::kCowbear}, {"906", Chain::kCowbear},
        {"907", Chain::kJoker},  {"910", Chain::kJoker},   {"911", Chain::kCowbear},  {"", Chain::kCowbear},
    };
    for (const auto& [id, chain] : cases)
        EXPECT_EQ(PowerTarvikPageframeUI::ChainOf(id), chain) << id;
}

TEST_F(PowerTarvikPageframeUITest, SentimentBodiesSetTheSharesAndPlaceTheMarker) {
    struct Case {
        const char* what;
        const char* body;  // as the feed's last body reads once unescaped
        bool shown;
        float down, up;
        bool leansDown;  // the marker pressed, left of the split
        const char* fallingText;
        const char* risingText;
    };
    const Case cases[] = {
        {"49.9 leans up", R"({"content":"{"up_p":50.1,"down_p":49.9}"})", true, 49.9f, 50.1f, false, "49.9%", "50.1%"},
        {"50 leans down", R"({"content":"{"up_p":"50","down_p":"50"}"})", true, 50.0f, 50.0f, true, "50.0%", "50.0%"},
        {"120 is clamped", R"({"content":"{"down_p":120}"})", true, 100.0f, 0.0f, true, "100.0%", "0.0%"},
        {"14 characters: empty content", R"({"content":""})", false, 0.0f, 0.0f, false, nullptr, nullptr},
        {"13 characters", R"({"content":"})", false, 0.0f, 0.0f, false, nullptr, nullptr},
        {"no content prefix", R"({"contents":"{"up_p":60,"down_p":40}"})", false, 0.0f, 0.0f, false, nullptr, nullptr},
        {"both shares zero", R"({"content":"{"up_p":0,"down_p":0}"})", false, 0.0f, 0.0f, false, nullptr, nullptr},
        {"content not JSON", R"({"content":"up 60, down 40"})", false, 0.0f, 0.0f, false, nullptr, nullptr},
    };
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    VCButton* marker = frame->GetEmotionButton();
    VisualComponent* bar = frame->GetEmotionPanel();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->ShowSentiment(c.body);
        EXPECT_FLOAT_EQ(frame->GetDownShare(), c.down);
        EXPECT_FLOAT_EQ(frame->GetUpShare(), c.up);
        EXPECT_TRUE(bar->visible);
        EXPECT_EQ(marker->visible, c.shown);
        EXPECT_EQ(frame->GetEmotionGLabel()->visible, c.shown);
        EXPECT_EQ(frame->GetEmotionRLabel()->visible, c.shown);
        if (!c.shown)
            continue;
        const double split = bar->left + bar->width * static_cast<double>(c.down) / 100.0;
        EXPECT_EQ(marker->down, c.leansDown);
        EXPECT_EQ(marker->caption, TarvikText(c.leansDown ? 8207 : 8206));
        if (c.leansDown)
            EXPECT_LE(marker->left + marker->width, split);
        else
            EXPECT_GE(marker->left, split);
        EXPECT_EQ(frame->GetEmotionGLabel()->caption, c.fallingText);
        EXPECT_EQ(frame->GetEmotionRLabel()->caption, c.risingText);
    }
    // A show starts over from an even bar.
    frame->SetVisible(false);
    frame->SetVisible(true);
    EXPECT_FLOAT_EQ(frame->GetDownShare(), 50.0f);
    EXPECT_EQ(frame->GetEmotionGLabel()->caption, "50.0%");
    Close(frame);
}

TEST_F(PowerTarvikPageframeUITest, PoolPagesReloadThirtySecondsAfterEachHalfHourFromNine) {
    struct Case {
        int h, m, s;
        int nextH, nextM, nextS;
    };
    const Case cases[] = {
        {10, 14, 0, 10, 30, 30}, {9, 0, 0, 9, 0, 30},    {9, 30, 0, 9, 30, 30},
        {9, 30, 1, 10, 0, 30},   {13, 29, 59, 13, 30, 30}, {9, 29, 59, 9, 30, 30},
    };
    for (const Case& c : cases) {
        const float delay = PowerTarvikPageframeUI::PoolReloadDelay(TaipeiAt(c.h, c.m, c.s));
        EXPECT_EQ(MarketTime(c.h, c.m, c.s) + static_cast<std::time_t>(delay), MarketTime(c.nextH, c.nextM, c.nextS))
            << c.h << ":" << c.m << ":" << c.s;
    }

    // A pool page opened at 10:14:00 on a trading day is asked for after 0.1 s; answered, it waits for
    // 10:30:30.
    const char* const list = "strategyLongShortList/921";
    g_now = MarketTime(10, 14);
    PoolFrame* frame = OpenFrame<PoolFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage()->id, "921");
    EXPECT_TRUE(frame->GetCurrentPage()->requestState.empty());
    Frame(0.05f);
    EXPECT_EQ(connection.Count(list), 0);
    Frame(0.06f);
    EXPECT_EQ(connection.Count(list), 1);
    EXPECT_EQ(frame->GetAwaitedReply(), GameCenter::kMsgTarvikLongShortList);
    connection.Answer(list, GameCenter::kMsgTarvikLongShortList);
    EXPECT_EQ(frame->GetAwaitedReply(), 0);
    Frame(989.8f);
    EXPECT_EQ(connection.Count(list), 1);
    Frame(0.3f);
    EXPECT_EQ(connection.Count(list), 2);

    // Outside the session it is asked for once.
    g_now = MarketTime(14, 0);
    frame->ReloadPages();
    Frame(0.2f);
    EXPECT_EQ(connection.Count(list), 3);
    connection.Answer(list, GameCenter::kMsgTarvikLongShortList);
    Frame(3600.0f);
    EXPECT_EQ(connection.Count(list), 3);
    Close(frame);
}

TEST_F(PowerTarvikPageframeUITest, TomorrowButtonIsRefusedOnATradingMorningAndAcceptedFromHalfPastTwelve) {
    struct Case {
        const char* what;
        std::time_t at;
        bool tradingDay;
        bool refused;
    };
    const Case cases[] = {
        {"10:00 of a trading day", MarketTime(10, 0), true, true},
        {"08:25:01", MarketTime(8, 25, 1), true, true},
        {"12:29:59", MarketTime(12, 29, 59), true, true},
        {"12:30:00 exactly", MarketTime(12, 30), true, false},
        {"08:25:00 exactly", MarketTime(8, 25), true, false},
        {"10:00 of another day", MarketTime(10, 0), false, false},
    };
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(OpenPageWithId(*frame, "903"), nullptr);
    VCButton* tomorrow = frame->GetTomorrowButton();
    VCButton* history = frame->GetHistoryButton();
    ASSERT_TRUE(tomorrow && tomorrow->visible && tomorrow->selectable);
    ASSERT_TRUE(history && history->visible && history->selectable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_now = c.at;
        center.isTradingDay = c.tradingDay;
        frame->TakeBoxes();
        Frame(1.0f);  // the page's first load is done
        const int asked = connection.Count("/903");
        // The type history's path follows the morning window of the pinned clock (08:25 to 09:29 on a trading
        // day asks for the morning's form), so either form counts.
        const int typeAsked = connection.Count("AndHistory/903");
        history->down = true;
        tomorrow->down = true;  // the toggle flips before its click
        frame->OnTomorrowButton(tomorrow, VCEventArgs());
        if (c.refused) {
            EXPECT_EQ(frame->TakeBoxes(), std::vector<std::string>{"err: " + TarvikText(8208)});
            EXPECT_FALSE(tomorrow->down);
            EXPECT_TRUE(history->down);
        } else {
            // Accepted with the history shown: the history is released and the page reloads soon.
            EXPECT_TRUE(frame->TakeBoxes().empty());
            EXPECT_TRUE(tomorrow->down);
            EXPECT_FALSE(history->down);
            Frame(StrategyPageframeUI::kSoon - 0.02f);
            EXPECT_EQ(connection.Count("/903"), asked);
            Frame(0.04f);
            EXPECT_EQ(connection.Count("/903"), asked + 1);
            EXPECT_EQ(connection.Count("AndHistory/903"), typeAsked + 1);
        }
    }
    Close(frame);
}

TEST_F(PowerTarvikPageframeUITest, StrategySetsOfferTheirButtonsAndTheJokerSetItsMarks) {
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int32_t mode;
        const char* id;
        bool history, tomorrow;
        int32_t mark;
    };
    const Case cases[] = {
        {0, "901", false, false, 0}, {0, "903", true, true, 0},  {1, "911", true, true, 0},
        {1, "917", true, true, 0},   {2, "907", true, false, 1}, {2, "908", true, false, 2},
        {2, "909", true, false, 3},  {2, "910", true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ChooseSet(*frame, c.mode);
        EXPECT_EQ(frame->GetMode(), c.mode);
        PageEntry* page = OpenPageWithId(*frame, c.id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->requestState, "1");
        EXPECT_EQ(page->mark, c.mark);
        EXPECT_EQ(frame->GetHistoryButton()->visible, c.history);
        EXPECT_EQ(frame->GetTomorrowButton()->visible, c.tomorrow);
    }

    // Each joker tab draws its own quarter of the marks' bitmap (loaded here by its full path: the program
    // finds it beside the layouts).
    ChooseSet(*frame, 2);
    ASSERT_EQ(frame->GetPages().size(), 4u);
    VCImage* marks = kit::PictureOf(frame->GetGroupMarkPanel());
    ASSERT_NE(marks, nullptr);
    marks->bitmap = bitmaps.Get(layouts.File("tarvikmarks.png"));
    ASSERT_NE(marks->bitmap, nullptr);
    ASSERT_EQ(marks->bitmap->GetWidth(), 96);
    display.ClearCalls();
    frame->GetGroupPanel()->CallHandler(kHandlerPaint, VCEventArgs());
    std::vector<int32_t> quarters;  // the left edges of the source rectangles (left, top, right, bottom)
    for (const testsupport::DisplayCall& call : display.CallsNamed("DrawSurfaceRect"))
        if (call.args.size() == 8 && call.args[2] - call.args[0] == 24 && call.args[3] - call.args[1] == 24)
            quarters.push_back(call.args[0]);
    EXPECT_EQ(quarters, (std::vector<int32_t>{0, 24, 48, 72}));
    EXPECT_FALSE(frame->GetGroupMarkPanel()->visible);
    Close(frame);
}

TEST_F(PowerTarvikPageframeUITest, SymbolsBodyAsksForEveryWholeSymbolOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> symbols;  // after each record's twelve-character time
        const char* body;
    };
    const Case cases[] = {
        {"a four-digit number after a five-digit one beginning with it", {"23301", "2330"},
         R"({"symbols":["23301","2330"]})"},
        {"a repeat is asked for once", {"2330", "0050", "2330"}, R"({"symbols":["2330","0050"]})"},
        {"records without a symbol are skipped", {"", "2317"}, R"({"symbols":["2317"]})"},
        {"nothing to ask for", {""}, ""},
        {"an empty list", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        center.strategyHistoryList2.Clear();
        for (const std::string& symbol : c.symbols) {
            auto record = MakeRef<GameCenter::StrategyHistory>();
            record->key = "202611301001" + symbol;
            center.strategyHistoryList2.Add(record);
        }
        EXPECT_EQ(PowerTarvikPageframeUI::HistorySymbolsBody(), c.body);
    }
}

TEST_F(PowerTarvikPageframeUITest, SymbolsBodyAsksForTheStocksTheRowsTake) {
    // The record's symbol, as the rows take it, not a fixed cut of the key.
    struct Record {
        const char* key;
        const char* symbol;
    };
    const Record records[] = {
        {"20261130100105" "2330", "2330"},  // a time with seconds
        {"202611301001" "2317", "2454"},
        {"202611301001" "0050", ""},  // no symbol: the key after its stamp
        {"20261130", ""},
    };
    center.strategyHistoryList2.Clear();
    for (const Record& r : records) {
        auto record = MakeRef<GameCenter::StrategyHistory>();
        record->key = r.key;
        record->symbol = r.symbol;
        center.strategyHistoryList2.Add(record);
    }
    EXPECT_EQ(PowerTarvikPageframeUI::HistorySymbolsBody(), R"({"symbols":["2330","2454","0050"]})");
}

TEST_F(PowerTarvikPageframeUITest, PickersOkReloadsTheSavedParametersKeepingTheRole) {
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ParameterPickUI* picker = frame->GetParameterPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(frame->GetParameterPicker(), picker);  // made once
    center.SetServerRole(0);
    profile.AttackUp = 2;
    profile.AttackDown = 4;

    frame->OnChildClosed(picker, kResultCancel);
    EXPECT_FLOAT_EQ(center.attackUp, 0.0f);
    frame->OnChildClosed(picker, kResultOk);
    EXPECT_FLOAT_EQ(center.attackUp, 3.0f);
    EXPECT_FLOAT_EQ(center.attackDown, 3.0f);
    EXPECT_EQ(center.serverRole, 0);
    Close(frame);
}

TEST_F(PowerTarvikPageframeUITest, InfoButtonOpensOnlyWebAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://guide.example.com/tarvik", true}, {"http://guide.example.com/", true},
        {"HTTPS://guide.example.com/", true},       {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},             {"https://", false},
        {"", false},
    };
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetInfoButton(), nullptr);
    EXPECT_EQ(frame->GetInfoButton()->hint.rfind("https://", 0), 0u);  // the layout's guide
    for (const auto& [hint, opened] : cases) {
        SCOPED_TRACE(hint);
        shell.browsed.clear();
        frame->GetInfoButton()->hint = hint;
        frame->OnInfoButtonClick(frame->GetInfoButton(), VCEventArgs());
        EXPECT_EQ(shell.browsed, opened ? std::vector<std::string>{hint} : std::vector<std::string>{});
    }
    Close(frame);
}

// ---------------------------------------------------------------------------------------------------------
// Against the service simulator

class PowerTarvikPageframeUIServiceTest : public ::testing::Test, public TarvikFrameFixture {
protected:
    static void SetUpTestSuite() { LoadTexts(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/tarvik-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        // The shell's reachability, so that a refused token reads as its status rather than as offline.
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        WriteLayouts();
        // A signed-in member whose tick renews an expired data token, and asks for little else.
        center.loginState = 3;
        center.tokenAgeTimer = 1.0e9f;
        center.tradingDayTimer = 1.0e9f;
        center.stockTableTimer = 1.0e9f;
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending && !center.dataToken.empty(); }));
    }
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }

    void ObtainTarvikToken() {
        ASSERT_TRUE(center.RequestTarvikToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.tarvik && !center.tarvikToken.empty(); }));
    }

    // Runs frames (transfers, the screens' messages and updates, the data centre's tick) until `done` holds.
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

    // The strategy and quote requests of this scope in order: path after the scope and the body's symbols.
    std::vector<std::string> Chain() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode& request : root.children) {
            if (request.name != "requests")
                continue;
            DataNode* path = request.FindChild("path");
            if (!path)
                continue;
            // The Tarvik service's requests and the data service's quotes; the tick's own are left out.
            const std::string& text = path->value;
            const size_t api = text.find("/api/");
            const bool tarvik = text.find("/tarvikApi/") != std::string::npos;
            if (api == std::string::npos || (!tarvik && text.find("/api/stock/quote") == std::string::npos))
                continue;
            out.push_back(text.substr(api + 5));
        }
        return out;
    }
    std::string ChainText() {
        std::string out;
        for (const std::string& step : Chain())
            out += step + "; ";
        return out + "awaiting " + std::to_string(awaited_);
    }
    // Runs until the chain has `steps` requests and the frame waits for nothing more.
    bool RunChain(PowerTarvikPageframeUI& frame, size_t steps) {
        return RunUntil([&] {
            awaited_ = frame.GetAwaitedReply();
            return Chain().size() >= steps && frame.GetAwaitedReply() == 0 && connection.TransferCount() == 0;
        });
    }
    // Every token of the family issued so far is refused from now on.
    void Expire(const char* family) {
        testsupport::Simulator::Control("POST", "/service/expire",
                                        R"({"path":")" + scope + R"(","family":")" + family + R"("})");
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control("POST", "/service/rule",
                                                                  R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }

    std::string scope;
    int32_t awaited_ = 0;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(PowerTarvikPageframeUIServiceTest, EachPageLoadsThroughItsChain) {
    struct Case {
        const char* what;
        bool pool;
        int32_t mode;
        const char* id;
        bool history;
        std::vector<std::string> chain;
    };
    const std::string quote = "stock/quote";
    const Case cases[] = {
        {"signal: history, then its match", false, 0, "901", false, {"strategy/historyToday/901", "cowbear/match"}},
        // The simulator's 902 selects no attacking stock: its empty match falls back to the quotes.
        {"signal with an empty match: then the quotes", false, 0, "902", false,
         {"strategy/historyToday/902", "cowbear/match", quote}},
        {"bull/bear of today: the type, then its quotes", false, 1, "912", false,
         {"cowbear/typeAllDayAndHistory/912", quote}},
        {"bull/bear with history: the history alone", false, 0, "904", true, {"cowbear/history/type/904"}},
        {"joker of today: history, then its match", false, 2, "908", false,
         {"strategy/joker/historyToday/908", "cowbear/match"}},
        {"joker with history", false, 2, "910", true, {"strategy/joker/history/910", "cowbear/match"}},
        {"pool list: the list, then its quotes", true, 1, "923", false, {"strategy/strategyLongShortList/923/7", quote}},
        {"pool history: the history alone", true, 0, "922", true, {"strategy/strategyLongShort/history/922"}},
    };
    g_now = MarketTime(14, 0);  // after the session: each page loads once
    SetMarketClock(&TarvikClock);
    ObtainTarvikToken();
    PowerFrame* power = OpenFrame<PowerFrame>();
    PoolFrame* pool = OpenFrame<PoolFrame>();
    ASSERT_TRUE(power && pool);
    pool->SetVisible(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PowerTarvikPageframeUI& frame = c.pool ? static_cast<PowerTarvikPageframeUI&>(*pool) : *power;
        (c.pool ? static_cast<UI*>(power) : pool)->SetVisible(false);
        frame.SetVisible(true);
        ASSERT_TRUE(RunUntil([&] { return frame.GetAwaitedReply() == 0 && connection.TransferCount() == 0; }));
        ChooseSet(frame, c.mode);
        frame.GetHistoryButton()->down = c.history;
        const size_t before = Chain().size();
        ASSERT_NE(OpenPageWithId(frame, c.id), nullptr);
        ASSERT_TRUE(RunChain(frame, before + c.chain.size()));
        const std::vector<std::string> chain = Chain();
        EXPECT_EQ(std::vector<std::string>(chain.begin() + static_cast<std::ptrdiff_t>(before), chain.end()), c.chain);
        EXPECT_TRUE((c.pool ? pool->TakeBoxes() : power->TakeBoxes()).empty());
        frame.GetHistoryButton()->down = false;
    }
    SetMarketClock(nullptr);
    Close(power);
    Close(pool);
}

TEST_F(PowerTarvikPageframeUIServiceTest, ShowAsksForTheTokenAndAnEmptyMatchFallsBackToQuotes) {
    AddRule(R"("route":"api/cowbear/match","body":"{\"data\":[]}")");
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    // No Tarvik token yet: the show asks for one, and its reply loads the first page.
    ASSERT_TRUE(RunChain(*frame, 3));
    EXPECT_FALSE(center.tarvikToken.empty());
    EXPECT_EQ(Chain(), (std::vector<std::string>{"strategy/historyToday/901", "cowbear/match", "stock/quote"}));
    EXPECT_EQ(center.cowbearMatchText, R"({"data":[]})");
    EXPECT_TRUE(frame->TakeBoxes().empty());
    Close(frame);
}

// A step of the chain the service fails is asked again after the retry delay, and the chain goes on.
TEST_F(PowerTarvikPageframeUIServiceTest, AFailedStepIsAskedAgainAfterItsRetryDelay) {
    ObtainTarvikToken();
    AddRule(R"("route":"api/cowbear/match","status":500,"times":1)");
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunChain(*frame, 3)) << ChainText();
    EXPECT_EQ(Chain(), (std::vector<std::string>{"strategy/historyToday/901", "cowbear/match", "cowbear/match"}));
    frame->TakeBoxes();
    Close(frame);
}

TEST_F(PowerTarvikPageframeUIServiceTest, ExpiredTokensAreRenewedAndThePageReloads) {
    ObtainTarvikToken();
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunChain(*frame, 2)) << ChainText();

    // The data token expires under a bull/bear page: its type history passes, its quotes meet the 401 in
    // mid-chain; with the renewed token the quotes are asked again.
    size_t before = Chain().size();
    const std::string dataToken = center.dataToken;
    Expire("nyrel2-api");
    ChooseSet(*frame, 1);
    ASSERT_TRUE(RunChain(*frame, before + 3)) << ChainText();
    std::vector<std::string> chain = Chain();
    EXPECT_EQ(std::vector<std::string>(chain.begin() + static_cast<std::ptrdiff_t>(before), chain.end()),
              (std::vector<std::string>{"cowbear/typeAllDayAndHistory/911", "stock/quote", "stock/quote"}));
    EXPECT_FALSE(center.dataToken.empty());
    EXPECT_NE(center.dataToken, dataToken);

    // The Tarvik token expires: the next page's history meets the 401, and is asked again with the renewed
    // one.
    before = Chain().size();
    const std::string tarvikToken = center.tarvikToken;
    Expire("tarvikApi");
    ChooseSet(*frame, 2);
    ASSERT_TRUE(RunChain(*frame, before + 3)) << ChainText();
    chain = Chain();
    EXPECT_EQ(std::vector<std::string>(chain.begin() + static_cast<std::ptrdiff_t>(before), chain.end()),
              (std::vector<std::string>{"strategy/joker/historyToday/907", "strategy/joker/historyToday/907",
                                        "cowbear/match"}));
    EXPECT_NE(center.tarvikToken, tarvikToken);
    EXPECT_TRUE(frame->TakeBoxes().empty());
    Close(frame);
}

// A screen that writes down the chain replies offered to it.
class Bystander : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(Bystander, "messageboxui.xml")
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        if (message.id == GameCenter::kMsgTarvikStrategyHistoryToday || message.id == GameCenter::kMsgStockQuote)
            seen.push_back(message.id);
        CustomUI::OnMessage(message, handled);
    }
    std::vector<int32_t> seen;
};

TEST_F(PowerTarvikPageframeUIServiceTest, RepliesTheFrameDidNotAwaitGoOnToTheOtherScreens) {
    ObtainTarvikToken();
    PowerFrame* frame = OpenFrame<PowerFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunChain(*frame, 2));
    auto* other = new Bystander();
    ASSERT_TRUE(other->Open(false));
    other->SetVisible(true);

    // Shown: a reply another screen asked for is not taken.
    ASSERT_TRUE(center.RequestStockQuote(R"({"symbols":["2330"]})", false, false, "Bystander"));
    ASSERT_TRUE(RunUntil([&] { return other->seen.size() == 1; }));
    // Hidden: not even the replies of its own page's kind.
    frame->SetVisible(false);
    ASSERT_TRUE(center.RequestTarvikStrategyHistoryToday("901", false, "Bystander"));
    ASSERT_TRUE(RunUntil([&] { return other->seen.size() == 2; }));
    EXPECT_EQ(other->seen, (std::vector<int32_t>{GameCenter::kMsgStockQuote, GameCenter::kMsgTarvikStrategyHistoryToday}));
    other->Close();
    Close(frame);
}

TEST_F(PowerTarvikPageframeUIServiceTest, AfterASwitchWithAQuoteOutEachFrameTakesOnlyItsOwnReply) {
    // The simulator picks the pools' stocks from the program's stock table; the rows need it too.
    WriteLayout("stock.txt", testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt")));
    StockPreset::Table().SetNameColumn(2);
    ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
    struct TableCleared {
        ~TableCleared() { StockPreset::Table().Clear(); }
    } cleared;
    g_now = MarketTime(14, 0);  // after the session: each page loads once
    SetMarketClock(&TarvikClock);
    ObtainTarvikToken();
    PowerFrame* power = OpenFrame<PowerFrame>();
    PoolFrame* pool = OpenFrame<PoolFrame>();
    ASSERT_TRUE(power && pool);
    pool->SetVisible(false);
    ASSERT_TRUE(RunUntil([&] { return power->GetAwaitedReply() == 0 && connection.TransferCount() == 0; }));

    // A bull/bear page of today asks for its stocks' quotes; their reply is held back.
    AddRule(R"("route":"api/stock/quote","delayMs":4000,"times":1)");
    ChooseSet(*power, 1);
    ASSERT_TRUE(RunUntil([&] { return power->GetAwaitedReply() == GameCenter::kMsgStockQuote; })) << ChainText();

    // The member switches to the pools before it lands; the pool page's own quotes are held back longer.
    AddRule(R"("route":"api/stock/quote","delayMs":8000,"times":1)");
    power->SetVisible(false);
    pool->SetVisible(true);
    ASSERT_TRUE(RunUntil([&] { return pool->GetAwaitedReply() == GameCenter::kMsgStockQuote; })) << ChainText();
    ASSERT_EQ(connection.TransferCount(), 2u) << "both quote replies are still out";
    ViewStockUI* rows = pool->GetStockPanel();
    ASSERT_NE(rows, nullptr);

    // The other frame's quotes land first: the pool frame builds no rows from them.
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 1; }));
    EXPECT_EQ(pool->GetAwaitedReply(), GameCenter::kMsgStockQuote);
    EXPECT_TRUE(rows->GetRows().empty());

    // Its own fill the rows.
    ASSERT_TRUE(RunUntil([&] { return pool->GetAwaitedReply() == 0 && connection.TransferCount() == 0; }));
    ASSERT_FALSE(rows->GetRows().empty());
    for (const MyStockInfo* row : rows->GetRows())
        EXPECT_NE(center.quoteText.find("\"" + row->stockNo + "\""), std::string::npos) << row->stockNo;
    EXPECT_TRUE(pool->TakeBoxes().empty());
    SetMarketClock(nullptr);
    Close(power);
    Close(pool);
}

}  // namespace
