// The main frame in a signed-in session, in process under OSMesa against the simulator: the hand-over from
// the login screen, page switches closing the live feeds (seen from the simulator's broker), alerts over
// STOMP, the reference datasets written to the documents folder, logout, the product switch through the
// relogin screen and the screenshot into the photo editor.
#include "app/screens/mainframe/MainFrameUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "AppScreens.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/screens/ChangePasswordUI.h"
#include "app/screens/LoginUI.h"
#include "app/screens/SettingPageframeUI.h"
#include "app/shell/AppCore.h"
#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/EtfPreset.h"
#include "foundation/IFileSystem.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "graphics/OffscreenGL.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockStomp.h"
#include "screens/information/EditPhotoUI.h"
#include "screens/lists/ViewPageframeUI.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Simulator;

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 900;

std::string& FeedUrl() {
    static std::string url;
    return url;
}

// The market page, whose screen another area builds, under its registry class name.
class FakeMarketPage : public CustomUI {
public:
    const char* GetClassName() const override { return "MarketPageframeUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<FakeMarketPage>(); }
    std::string GetLayoutName() const override { return "bgui.xml"; }
};

std::string ChildText(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? JsonUnescape(child->value) : std::string();
}

class MainFrameUISessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        ASSERT_TRUE(gl.IsValid());
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scope = "/mainframe-" + name + "/";
        feedPath = "/mainframe-feed/" + name + "/nyrel2-realtime/portfolio/websocket";
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        Simulator::Control("POST", "/reset", R"({"path":")" + feedPath + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        documents = docs.Path() + "/";
        iosFileSystem::Instance().Setup(documents.c_str(), testsupport::SourcePath("media").c_str(), true);
        FeedUrl() = "ws://127.0.0.1:" + std::to_string(Simulator::Port("http")) + feedPath;
    }
    void TearDown() override {
        AppShutdown();  // forgets the registered screens too
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kRole})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        ResetFileSystem();
    }

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartCoreAgainstSimulator(kWidth, kHeight, docs.Path(), scope));
        // The stand-in is registered after the start-up's own registrations, as the last word on its class.
        RegisterUIPrototype(std::make_unique<FakeMarketPage>());
        // The live feeds on this test's own path of the simulator's broker, in place of the configured ones.
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kLumeriStock, FeedEndpoints::Feed::kRole})
            FeedEndpoints::SetSource(feed, [] { return FeedUrl(); });
        FeedTokens::SetDataTokenSource([] { return Simulator::Token(); });
        FeedTokens::SetRoleTokenSource([] { return Simulator::Token(); });
    }

    // Signs the test member in by typing and waits for the main frame.
    MainFrameUI* SignIn() {
        Start();
        if (!RunUntil([] { return FindScreen<LoginUI>() && FindScreen<LoginUI>()->IsVisible(); }))
            return nullptr;
        AppTextInput("0912345678");
        AppKeyDown(9);
        AppTextInput("Sim-pass-2468");
        AppKeyDown(13);
        if (!RunUntil([] { return FindScreen<MainFrameUI>() && FindScreen<MainFrameUI>()->IsVisible(); }))
            return nullptr;
        // The home panel loads the member's data and then starts the product's services, which switch to the
        // watch-list page and so close the feeds of the page left: the tests start once that has happened.
        if (!RunUntil([] { return FindScreen<ViewPageframeUI>() && FindScreen<ViewPageframeUI>()->IsVisible(); }))
            return nullptr;
        return FindScreen<MainFrameUI>();
    }

    // The open connections of the test's feed path and the destinations subscribed on them, from the broker.
    int OpenFeedConnections(std::vector<std::string>* destinations = nullptr) const {
        DataNode root;
        JsonDoc(&root).Parse(Simulator::Control("GET", "/clients?path=" + feedPath));
        int open = 0;
        for (DataNode* client = root.FindChild("clients"); client; client = root.FindNextSibling()) {
            if (ChildText(*client, "open") != "true")
                continue;
            ++open;
            if (!destinations)
                continue;
            for (DataNode* frame = client->FindChild("frames"); frame; frame = client->FindNextSibling()) {
                DataNode* headers = frame->FindChild("headers");
                if (ChildText(*frame, "command") == "SUBSCRIBE" && headers)
                    destinations->push_back(ChildText(*headers, "destination"));
            }
        }
        return open;
    }

    std::string Publish(const std::string& destination, const std::string& body) const {
        return Simulator::Control("POST", "/publish",
                                  R"({"destination":")" + destination + R"(","path":")" + feedPath +
                                      R"(","body":")" + JsonEscape(body) + R"("})");
    }

    OffscreenGL gl{1920, 1080};  // room for the window sizes the look test resizes to
    testsupport::ScopedTempDir docs;
    std::string documents;
    std::string scope;
    std::string feedPath;
};

TEST_F(MainFrameUISessionTest, SigningInHandsOverToTheMainFrameWithTheRolesMenu) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(MainFrameUI::Instance(), frame);
    EXPECT_EQ(FindScreen<LoginUI>(), nullptr);
    EXPECT_TRUE(frame->HasFlag(kUIStayOnTop));
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < MainFrameUI::kMenuCount; ++i) {
        if (frame->GetMenuButton(i)->visible)
            shown.push_back(i);
    }
    std::vector<int32_t> want = MainFrameUI::RoleMenu(6);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shown, want);
}

TEST_F(MainFrameUISessionTest, AMenuSwitchClosesEveryFeedAndAlertsSubscribeAgain) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    std::string stockId;
    ASSERT_TRUE(RunUntil([&] {
        LumeriStockStomp::SubscribeSymbol("2330", stockId);
        return !stockId.empty();
    }));
    frame->MarkAlertShownB();
    ASSERT_TRUE(RunUntil([&] { return !frame->GetAlertSubscription(1).empty(); }));
    ASSERT_TRUE(RunUntil([&] {
        std::vector<std::string> destinations;
        OpenFeedConnections(&destinations);
        return std::count(destinations.begin(), destinations.end(), "/topic/infantry") == 1;
    }));
    EXPECT_GE(OpenFeedConnections(), 1);

    frame->SwitchMenuPage(frame->GetMenuButton(1));
    EXPECT_TRUE(frame->GetAlertSubscription(1).empty());
    ASSERT_TRUE(RunUntil([&] { return OpenFeedConnections() == 0; })) << "the old subscriptions still run";

    // The page asks again and the topic is subscribed on a new connection.
    frame->MarkAlertShownB();
    ASSERT_TRUE(RunUntil([&] {
        std::vector<std::string> destinations;
        return OpenFeedConnections(&destinations) >= 1 &&
               std::count(destinations.begin(), destinations.end(), "/topic/infantry") == 1;
    }));
}

TEST_F(MainFrameUISessionTest, AlertsArriveOverStompIntoTheirQueues) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    frame->MarkAlertShownB();
    frame->MarkAlertShownD();
    ASSERT_TRUE(RunUntil([&] {
        return !frame->GetAlertSubscription(1).empty() && !frame->GetAlertSubscription(5).empty();
    }));
    EXPECT_EQ(Publish("/topic/infantry",
                      R"({"stocks":[{"stockNo":"2330","time":"10:01","price":"612","pxSpread":"7","pxSpreadRate":"1.16","spreadType":"1"}]})"),
              R"({"delivered":1})");
    EXPECT_EQ(Publish("/topic/volumeEnergy", R"({"stocks":[{"stockNo":"2454","price":"1200","pxSpread":"-5"}]})"),
              R"({"delivered":1})");
    ASSERT_TRUE(RunUntil([&] { return frame->QueuedAlertCount('B') == 1 && frame->QueuedAlertCount('A') == 1; }));
    std::optional<AlertRecord> infantry = frame->FindQueuedAlertB("2330");
    ASSERT_TRUE(infantry.has_value());
    EXPECT_EQ(infantry->time, "10:01");
    EXPECT_FLOAT_EQ(infantry->price, 612.0f);
    EXPECT_EQ(infantry->spreadType, 1);
    std::optional<AlertRecord> energy = frame->FindQueuedAlertA("2454");
    ASSERT_TRUE(energy.has_value());
    EXPECT_FLOAT_EQ(energy->spread, -5.0f);
}

TEST_F(MainFrameUISessionTest, TheReferenceDatasetsAreWrittenToTheDocumentsFolder) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    const std::string stockFile = documents + "stock.txt";
    ASSERT_TRUE(RunUntil([&] { return testsupport::FileExists(stockFile) && !AppGetGameCenter()->data10009bText.empty(); },
                         60))
        << "no valuations arrived";
    ASSERT_TRUE(testsupport::WriteFileBytes(documents + "valuations.json", AppGetGameCenter()->data10009bText));
    // Python reads the served rows and the saved table on its own and compares PER, yield and EPS.
    const std::string script =
        "import csv,json,sys\n"
        "served=json.load(open(sys.argv[1],encoding='utf-8'))['Data']\n"
        "raw=open(sys.argv[2],'rb').read()\n"
        "assert raw.startswith(b'\\xef\\xbb\\xbf')\n"
        "rows={r['StockNo']:r for r in csv.DictReader(raw[3:].decode('utf-8').splitlines(),delimiter='\\t')}\n"
        "bad=[s[0] for s in served if s[0] in rows and (abs(float(rows[s[0]]['PER'])-float(s[3]))>1e-3 or\n"
        "     abs(float(rows[s[0]]['YIELD'])-float(s[4]))>1e-3 or abs(float(rows[s[0]]['EPS'])-float(s[6]))>1e-3)]\n"
        "print(len([s for s in served if s[0] in rows]), len(bad))\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(documents + "compare.py", script));
    const std::string command =
        "python3 " + documents + "compare.py " + documents + "valuations.json " + stockFile + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    int matched = 0, bad = -1;
    ASSERT_EQ(std::sscanf(line, "%d %d", &matched, &bad), 2) << line;
    EXPECT_GT(matched, 0);
    EXPECT_EQ(bad, 0) << line;
    EXPECT_FALSE(UserProfile::Instance()->LastUpdateTime.empty());

    // The next start reads the saved table in place of the resource copy.
    auto* tsmc = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("2330"));
    ASSERT_NE(tsmc, nullptr);
    const float per = tsmc->PER;
    const float eps = tsmc->EPS;
    AppShutdown();
    EXPECT_EQ(StockPreset::Table().Count(), 0);
    Start();
    tsmc = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName("2330"));
    ASSERT_NE(tsmc, nullptr);
    EXPECT_FLOAT_EQ(tsmc->PER, per);
    EXPECT_FLOAT_EQ(tsmc->EPS, eps);
}

TEST_F(MainFrameUISessionTest, TheStockListingAndEtfReturnsReachThePresetTables) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        auto* etf = dynamic_cast<EtfPreset*>(EtfPreset::Table().FindByName("0050"));
        return etf && etf->Daily == 0.42f && testsupport::FileExists(documents + "etf.txt");
    })) << "the ETF returns did not arrive";
    const struct {
        const char* number;
        int32_t listed;
        int32_t etf;
        const char* market;  // null: not checked
    } stocks[] = {{"2330", 1, 0, "TWSE"}, {"5347", 2, 0, "OTC"}, {"0050", 1, 1, "TWSE"}, {"2454", 1, 0, "TWSE"},
                  {"3105", 0, 0, nullptr}};  // the listing names 3105 on neither market
    for (const auto& want : stocks) {
        auto* stock = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(want.number));
        ASSERT_NE(stock, nullptr) << want.number;
        EXPECT_EQ(stock->IsListed, want.listed) << want.number;
        EXPECT_EQ(stock->IsETF, want.etf) << want.number;
        if (want.market) {
            EXPECT_EQ(stock->Class, want.market) << want.number;
        }
    }
    auto* inverse = dynamic_cast<EtfPreset*>(EtfPreset::Table().FindByName("00632R"));
    ASSERT_NE(inverse, nullptr);
    EXPECT_FLOAT_EQ(inverse->Annual, -18.75f);
    EXPECT_EQ(EtfPreset::Table().FindByName("9998"), nullptr);  // not a stock of the table
}

TEST_F(MainFrameUISessionTest, LogoutReturnsToTheLoginScreenSignedOut) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(MainFrameUI::kMsgLogoutAsk, 0, 0);
    UI* box = frame->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    frame->OnMessageBoxResult(box->ShownMessageBox(), kResultOk);
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() && FindScreen<LoginUI>()->IsVisible(); }));
    EXPECT_EQ(FindScreen<MainFrameUI>(), nullptr);
    EXPECT_EQ(MainFrameUI::Instance(), nullptr);
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
}

// The member service answers result 912 (signed in elsewhere): the data centre tells every window, the frame
// shows the server's own words and any button of the box signs the member out.
TEST_F(MainFrameUISessionTest, AKickOutFromTheMemberServiceLogsOutAfterItsBox) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(Simulator::Control("POST", "/service/rule",
                                    R"({"path":")" + scope + R"(","txid":"ZRK_O_25","result":"912","message":"Signed in on another device"})")
                     .empty());
    ASSERT_TRUE(AppGetGameCenter()->RequestGroupList(false, "MainFrameUI"));
    UI* box = frame->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(RunUntil([&] { return box->IsVisible() && box->ShownMessageBox().title == "kick_out"; }));
    EXPECT_EQ(box->ShownMessageBox().text, "Signed in on another device");
    EXPECT_EQ(AppGetGameCenter()->loginState, 3);
    frame->OnMessageBoxResult(box->ShownMessageBox(), kResultCancel);
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() && FindScreen<LoginUI>()->IsVisible(); }));
    EXPECT_EQ(FindScreen<MainFrameUI>(), nullptr);
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
}

TEST_F(MainFrameUISessionTest, AnotherProductSignsInAgainThroughTheReloginScreen) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    auto* list = dynamic_cast<VCListBox*>(frame->GetControl("PluginListBox"));
    ASSERT_NE(list, nullptr);
    list->rowIndex = 1;
    frame->OnProductSelected(list, VCEventArgs());
    EXPECT_NE(FindScreen<ReloginUI>(), nullptr);
    ASSERT_TRUE(RunUntil([] {
        MainFrameUI* again = FindScreen<MainFrameUI>();
        return again && again->IsVisible() && AppGetGameCenter()->serverRole == 1 &&
               AppGetGameCenter()->loginState == 3;
    })) << "role " << AppGetGameCenter()->serverRole << " state " << AppGetGameCenter()->loginState;
    MainFrameUI* again = FindScreen<MainFrameUI>();
    EXPECT_TRUE(again->GetMenuButton(7)->visible);   // the Drexo pages
    EXPECT_FALSE(again->GetMenuButton(25)->visible);  // not Skelvar's
    EXPECT_EQ(UserProfile::Instance()->LastShowProduct, 1);
}

TEST_F(MainFrameUISessionTest, TheCaptureButtonOpensTheWholeWindowInThePhotoEditor) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    frame->OnCaptureButton(nullptr, VCEventArgs());
    ASSERT_TRUE(RunUntil([&] {
        auto* editor = dynamic_cast<EditPhotoUI*>(frame->GetPhotoEditor());
        return editor && editor->IsVisible();
    }));
    const std::string path = dynamic_cast<EditPhotoUI*>(frame->GetPhotoEditor())->GetImagePath();
    EXPECT_EQ(path, documents.substr(0, documents.size() - 1) + "/screencapture.png");
    FILE* pipe = popen(("identify -format '%w %h' '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(line), std::to_string(kWidth) + " " + std::to_string(kHeight));
}

struct LookCase {
    const char* name;
    int32_t width, height;
};

// Every shown control of the screen but its backgrounds lies in the area (left, top, right, bottom) and
// overlaps no other; returns how many were checked.
size_t ExpectInsideWithoutOverlaps(const UI* screen, const int32_t area[4], const std::set<std::string>& backgrounds) {
    std::vector<std::pair<std::string, const VisualComponent*>> shown;
    VCObjectList* controls = screen->GetControls();
    for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
        VCPropertyTable* table = controls->GetObject(i);
        const VisualComponent* control = table->GetComponent();
        const std::string& name = table->GetName();
        if (!control || !control->visible || backgrounds.count(name))
            continue;
        EXPECT_TRUE(control->left >= area[0] && control->top >= area[1] &&
                    control->left + control->width <= area[2] && control->top + control->height <= area[3])
            << screen->GetClassName() << "." << name << " at " << control->left << "," << control->top << " "
            << control->width << "x" << control->height << " outside " << area[0] << "," << area[1] << "-"
            << area[2] << "," << area[3];
        shown.emplace_back(name, control);
    }
    for (size_t a = 0; a < shown.size(); ++a) {
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const VisualComponent* p = shown[a].second;
            const VisualComponent* q = shown[b].second;
            const bool apart = p->left + p->width <= q->left || q->left + q->width <= p->left ||
                               p->top + p->height <= q->top || q->top + q->height <= p->top;
            EXPECT_TRUE(apart) << shown[a].first << " overlaps " << shown[b].first;
        }
    }
    return shown.size();
}

class MainFrameUILookTest : public MainFrameUISessionTest, public ::testing::WithParamInterface<LookCase> {};

// The frame at the window shapes the shell allows: every shown control of the bars inside the window and
// clear of the others. The capture is kept beside the test program for looking at.
TEST_P(MainFrameUILookTest, TheBarsFitTheWindowWithoutOverlaps) {
    const LookCase& c = GetParam();
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    AppFrameChanged(c.width, c.height, false);
    for (int i = 0; i < 10; ++i)
        AppDrawFrame();
    // The bars' own panels lie under everything.
    const int32_t window[4] = {0, 0, c.width, c.height};
    EXPECT_GT(ExpectInsideWithoutOverlaps(frame, window, {"TopPanel", "BottomPanel"}), 10u);
    const std::string kept = std::string("mainframe-") + c.name + ".png";
    AppRequestScreenshot(0, 0, c.width, c.height, documents + kept);
    ASSERT_TRUE(RunUntil([&] { return testsupport::FileExists(documents + kept); }));
    testsupport::WriteFileBytes(testsupport::OutputPath(kept), testsupport::ReadFileBytes(documents + kept));
}

const LookCase kLookCases[] = {{"ratio16", 1440, 900}, {"ratio19", 1710, 900}};
INSTANTIATE_TEST_SUITE_P(Shapes, MainFrameUILookTest, ::testing::ValuesIn(kLookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings page opened by its menu button as the member does, in the program's own frame: its column and
// its first entry lie in the page area between the bars, at the start-up size and again after the window was
// resized (the pages the frame hides its tool panels for once collapsed the page area to nothing).
TEST_F(MainFrameUISessionTest, TheSettingsPageFillsThePageAreaBeforeAndAfterAResize) {
    MainFrameUI* frame = SignIn();
    ASSERT_NE(frame, nullptr);
    VCButton* settings = kit::Find<VCButton>(frame, "MenuButton31");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->visible);
    AppMouseDown(0, settings->left + settings->width / 2, settings->top + settings->height / 2);
    AppMouseRelease(0, settings->left + settings->width / 2, settings->top + settings->height / 2);
    ASSERT_TRUE(RunUntil([] { return FindScreen<ChangePasswordUI>() && FindScreen<ChangePasswordUI>()->IsVisible(); }));
    const int32_t sizes[][2] = {{kWidth, kHeight}, {1280, 720}, {1919, 1010}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        AppFrameChanged(size[0], size[1], false);
        for (int i = 0; i < 3; ++i)
            AppDrawFrame();
        int32_t page[4] = {0, 0, 0, 0};
        frame->GetPageRect(page, true);
        EXPECT_EQ(page[2] - page[0], size[0]);
        EXPECT_GT(page[3] - page[1], size[1] * 8 / 10);
        const std::set<std::string> backgrounds = {"BasePanel", "BgPanel", "BgBasePanel"};
        EXPECT_GT(ExpectInsideWithoutOverlaps(FindScreen<SettingPageframeUI>(), page, backgrounds), 5u);
        EXPECT_GT(ExpectInsideWithoutOverlaps(FindScreen<ChangePasswordUI>(), page, backgrounds), 3u);
    }
}

}  // namespace
