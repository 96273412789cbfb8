// The application core in process under OSMesa against the simulator: start-up and shut-down, the first
// screens, signing the test member in by typed input to login state 3, screen captures and resizing.
#include "app/shell/AppCore.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AppScreens.h"
#include "app/platform/AudioM4aWriter.h"
#include "app/platform/FBFriendFetcher.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/platform/SoftKeyboardImp.h"
#include "app/platform/WebViewController.h"
#include "app/screens/ClipboardMenuUI.h"
#include "app/screens/LoadingUI.h"
#include "app/screens/LoginUI.h"
#include "app/screens/UpdateUI.h"
#include "app/shell/ControlDump.h"
#include "controls/StdTimer.h"
#include "controls/TextClipboard.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "graphics/DecodedImage.h"
#include "graphics/ImageFileIO.h"
#include "graphics/OffscreenGL.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStompClient.h"
#include "support/FakePrograms.h"
#include "support/TestSupport.h"
#include "ui/FunnelPickUI.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Simulator;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// A window host that records what the core asked of the window.
class FakeHost : public AppWindowHost {
public:
    void Quit() override { ++quits; }
    void Maximize() override {}
    void Restore() override {}
    void Minimize() override {}
    bool OpenExternal(const std::string& text) override {
        opened = text;
        return true;
    }
    void ShowTextInput(const int32_t rect[4]) override {
        textInput = true;
        inputTop = rect[1];
    }
    void HideTextInput() override { textInput = false; }

    int quits = 0;
    std::string opened;
    bool textInput = false;
    int32_t inputTop = -1;
};

class AppCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        ASSERT_TRUE(gl.IsValid());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/appcore-") + info->name() + "/";
        Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        documents = docs.Path() + "/";
        iosFileSystem::Instance().Setup(documents.c_str(), testsupport::SourcePath("media").c_str(), true);
        AppSetWindowHost(&host);
    }
    void TearDown() override {
        AppShutdown();
        AppSetWindowHost(nullptr);
        AppSetClocks(nullptr, nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        ResetFileSystem();
    }

    // The start-up with the services pointed at this test's scope of the simulator.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartCoreAgainstSimulator(kWidth, kHeight, docs.Path(), scope));
    }


    void SignIn(const char* account, const char* password) {
        ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() != nullptr; })) << "no login screen";
        LoginUI* login = FindScreen<LoginUI>();
        ASSERT_TRUE(RunUntil([login] { return login->IsVisible(); }));
        ASSERT_EQ(AppGetFocusedEdit(), login->GetPhoneEdit());
        AppTextInput(account);
        AppKeyDown(9);  // Tab: on to the password
        ASSERT_EQ(AppGetFocusedEdit(), login->GetCodeEdit());
        AppTextInput(password);
        AppKeyDown(13);
    }

    OffscreenGL gl{kWidth, kHeight};
    testsupport::ScopedTempDir docs;
    std::string documents;
    std::string scope;
    FakeHost host;
};

TEST_F(AppCoreTest, StartsWithTheUpdateScreenThenSignsTheTestMemberInToState3) {
    Start();
    EXPECT_NE(FindScreen<UpdateUI>(), nullptr);
    LoadingUI* loading = FindScreen<LoadingUI>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->HasFlag(kUIStayOnTop));
    EXPECT_FALSE(loading->IsVisible());

    SignIn("0912345678", "Sim-pass-2468");
    EXPECT_TRUE(host.textInput);
    EXPECT_TRUE(SoftKeyboardImp::Instance()->IsShown());
    ASSERT_TRUE(RunUntil([] { return AppGetGameCenter()->loginState == 3; }))
        << "state " << AppGetGameCenter()->loginState;
    EXPECT_EQ(AppGetGameCenter()->serverRole, 6);  // the login screen signs in under role 6
    EXPECT_EQ(FindScreen<UpdateUI>(), nullptr);    // closed once the login screen opened

    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Account, "0912345678");
    EXPECT_EQ(profile->LastShowProduct, 6);

    AppShutdown();
    EXPECT_FALSE(AppIsRunning());
    EXPECT_EQ(AppGetManager(), nullptr);
    // The profile was saved at shut-down; the password stays out of it unless the member chose to keep it.
    DataNode saved;
    ASSERT_TRUE(saved.LoadFile((documents + "user_profile.xml").c_str()));
    const std::string text = testsupport::ReadFileBytes(documents + "user_profile.xml");
    EXPECT_EQ(text.find("Sim-pass-2468"), std::string::npos);
}

// What of the web view and media libraries the process has mapped.
std::vector<std::string> HeavyLibrariesMapped() {
    const std::string maps = testsupport::ReadFileBytes("/proc/self/maps");
    std::vector<std::string> found;
    for (const char* name : {"mt_webkit.so", "libwebkit2gtk-4.1", "libgtk-3", "mt_media.so", "libavcodec",
                             "libavformat"}) {
        if (maps.find(name) != std::string::npos)
            found.emplace_back(name);
    }
    return found;
}

// WebKitGTK and FFmpeg cost the start-up time and memory the login screen does not need: they come with the
// first web view or sound.
TEST_F(AppCoreTest, TheLoginScreenIsReachedWithoutWebViewOrMediaLibraries) {
    if (!HeavyLibrariesMapped().empty())
        GTEST_SKIP() << "an earlier test of this process loaded them (CTest runs each test alone)";
    Start();
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() && FindScreen<LoginUI>()->IsVisible(); }));
    EXPECT_EQ(HeavyLibrariesMapped(), std::vector<std::string>{});

    // The first use of web views brings their libraries, whether or not there is a display to show them on.
    WebViewToolkit::Start();
    EXPECT_EQ(HeavyLibrariesMapped(), (std::vector<std::string>{"mt_webkit.so", "libwebkit2gtk-4.1", "libgtk-3"}));
    AudioM4aWriter writer;
    std::string error;
    EXPECT_TRUE(writer.Open(44100, 2, 64000, error)) << error;
    EXPECT_EQ(HeavyLibrariesMapped().size(), 6u);
}

// A right click over an edit opens the clipboard menu above it through the clipboard bridge's hook; the masked
// password edit never offers Copy or Cut, even with its whole text selected.
TEST_F(AppCoreTest, ARightClickOpensTheClipboardMenuWithTheEditsCommands) {
    Start();
    ASSERT_NE(TextClipboard::Get(), nullptr);
    ASSERT_NE(TextClipboard::Get()->menuHook, nullptr);
    ASSERT_NE(FBFriendFetcher::Get(), nullptr);  // the social sign-in bridge is ready too
    EXPECT_STREQ(FBFriendFetcher::Get()->GetProvider(), "facebook");
    ClipboardMenuUI* menu = FindScreen<ClipboardMenuUI>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->HasFlag(kUIStayOnTop));
    EXPECT_FALSE(menu->IsVisible());

    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() != nullptr; })) << "no login screen";
    LoginUI* login = FindScreen<LoginUI>();
    ASSERT_TRUE(RunUntil([login] { return login->IsVisible(); }));
    const auto rightClick = [menu](VCEdit* edit, bool selectAll) {
        const int32_t x = edit->left + edit->width / 2;
        const int32_t y = edit->top + edit->height / 2;
        AppMouseDown(0, x, y);
        AppMouseRelease(0, x, y);
        if (selectAll)
            AppMouseUp(0, x, y);  // a double click selects the whole text
        AppRightMouseUp();
        AppDrawFrame();
        int32_t commands = 0;
        const char* names[] = {"PasteButton", "SelectButton", "CopyButton", "CutButton"};
        for (int i = 0; i < 4; ++i) {
            if (menu->GetControls()->FindObject(names[i])->GetComponent()->visible)
                commands |= 1 << i;
        }
        EXPECT_EQ(menu->GetTarget(), edit);
        menu->SetVisible(false);
        return commands;
    };
    using Menu = ClipboardMenuUI;
    AppTextInput("0912345678");
    EXPECT_TRUE(menu->IsVisible() == false);
    EXPECT_EQ(rightClick(login->GetPhoneEdit(), false), Menu::kPaste | Menu::kSelect);
    EXPECT_EQ(rightClick(login->GetPhoneEdit(), true), Menu::kPaste | Menu::kCopy | Menu::kCut);
    AppKeyDown(9);
    ASSERT_EQ(AppGetFocusedEdit(), login->GetCodeEdit());
    AppTextInput("Sim-pass-2468");
    EXPECT_EQ(rightClick(login->GetCodeEdit(), false), Menu::kPaste | Menu::kSelect);
    EXPECT_EQ(rightClick(login->GetCodeEdit(), true), Menu::kPaste);

    AppShutdown();
    EXPECT_EQ(TextClipboard::Get(), nullptr);
    EXPECT_EQ(FBFriendFetcher::Get(), nullptr);
}

// The indicator filter's help link reaches the system's browser through the web view bridge the shell hands
// the dialog.
TEST_F(AppCoreTest, TheIndicatorFilterHelpLinkOpensInTheSystemBrowser) {
    testsupport::FakePrograms programs;
    ASSERT_TRUE(programs.AddRecorder("xdg-open"));
    Start();
    auto* dialog = new FunnelPickUI();  // owned by the screen manager once open
    ASSERT_TRUE(dialog->Open(false));
    auto* info = dynamic_cast<VCButton*>(dialog->GetControls()->FindObject("InfoButton")->GetComponent());
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->caption.empty());
    info->OnClick();
    EXPECT_EQ(programs.Calls(1), std::vector<std::vector<std::string>>{{info->caption}});
}

// The screens reach the window, outside programs, the browser and reachability only through the shell's
// services: installed by the start-up, gone with the shut-down.
TEST_F(AppCoreTest, TheShellsServicesReachTheWindowAndTheBrowserWhileTheCoreRuns) {
    testsupport::FakePrograms programs;
    ASSERT_TRUE(programs.AddRecorder("xdg-open"));
    Shell().Quit();
    EXPECT_FALSE(Shell().OpenExternal("/before/start"));
    EXPECT_EQ(host.quits, 0);

    Start();
    Shell().Quit();
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(Shell().OpenExternal(documents + "installer.deb"));
    EXPECT_EQ(host.opened, documents + "installer.deb");
    EXPECT_TRUE(Shell().OpenInBrowser("https://example.com/help"));
    EXPECT_EQ(programs.Calls(1), std::vector<std::vector<std::string>>{{"https://example.com/help"}});
    EXPECT_FALSE(Shell().OpenInBrowser("file:///etc/passwd"));  // not a link the browser is handed
    EXPECT_EQ(Shell().GetSavingDir(), docs.Path());
    EXPECT_TRUE(Shell().IsInternetReachable());

    AppShutdown();
    Shell().Quit();
    EXPECT_EQ(host.quits, 1);
    EXPECT_FALSE(Shell().IsInternetReachable());
}

// The live feeds learn their URLs from the configuration, sent where the services are redirected (here to
// this test's scope of the simulator), and their tokens and the role's alert feed from the data centre as it
// is when they connect; after the shut-down they learn nothing.
TEST_F(AppCoreTest, TheFeedsReadTheirUrlsAndTokensFromTheRunningCore) {
    using FeedEndpoints::Feed;
    Start();
    const std::string port = std::to_string(Simulator::Port("https"));
    const std::string origin = "wss://127.0.0.1:" + port + scope;
    EXPECT_EQ(FeedEndpoints::Url(Feed::kNyrelStock), origin + "nyrel2-realtime/portfolio/websocket");
    EXPECT_EQ(FeedEndpoints::Url(Feed::kIndex), origin + "nyrel2-realtime/portfolio/websocket");
    EXPECT_EQ(FeedEndpoints::Url(Feed::kLumeriStock), origin + "nyrel2-realtime/portfolio/websocket");
    EXPECT_EQ(FeedEndpoints::Url(Feed::kLumeriFuture), origin + "nyrel2-taifex/portfolio/websocket");
    GameCenter* center = AppGetGameCenter();
    const struct {
        int32_t role;
        std::string url;
    } roles[] = {{1, origin + "FinancialDrexoWebSocket/chat/websocket"},
                 {2, origin + "tarvikWebSocket/portfolio/websocket/"},
                 {6, ""},
                 {0, ""}};
    for (const auto& c : roles) {
        center->serverRole = c.role;
        EXPECT_EQ(FeedEndpoints::Url(Feed::kRole), c.url) << c.role;
    }
    center->dataToken = "data-token";
    center->tarvikToken = "tarvik-token";
    center->serverRole = 2;
    EXPECT_EQ(FeedTokens::DataToken(), "data-token");
    EXPECT_EQ(FeedTokens::RoleServiceToken(), "tarvik-token");

    // Services moved to plain HTTP take the feeds to plain WebSockets.
    AppGetConnection()->SetHostRewrite(ConfigManagementApiUrl(), "http://127.0.0.1:" + port + "/plain/");
    EXPECT_EQ(FeedEndpoints::Url(Feed::kLumeriStock),
              "ws://127.0.0.1:" + port + "/plain/nyrel2-realtime/portfolio/websocket");
    AppShutdown();
    EXPECT_EQ(FeedEndpoints::Url(Feed::kLumeriStock), "");
    EXPECT_EQ(FeedEndpoints::Url(Feed::kRole), "");
    EXPECT_EQ(FeedTokens::DataToken(), "");

    // A core whose services are not redirected leaves the feeds where the configuration puts them.
    ASSERT_TRUE(AppCreateContext(kWidth, kHeight, testsupport::SourcePath("media"), docs.Path(), nullptr));
    EXPECT_EQ(FeedEndpoints::Url(Feed::kLumeriStock), ConfigLumeriStockWsUrl());
}

TEST_F(AppCoreTest, AWrongPasswordIsReportedAndLeavesTheMemberSignedOut) {
    Start();
    SignIn("0912345678", "not-the-password");
    LoginUI* login = FindScreen<LoginUI>();
    ASSERT_NE(login, nullptr);
    // The refusal shows a box and lets the member try again.
    ASSERT_TRUE(RunUntil([login] {
        UI* box = login->GetBindings().messageBox;
        return box && box->IsVisible() && !box->ShownMessageBox().text.empty();
    }));
    EXPECT_EQ(login->GetBindings().messageBox->ShownMessageBox().title, "error");
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
    VCPropertyTable* table = login->GetControls()->FindObject("ConfirmButton");
    ASSERT_NE(table, nullptr);
    VisualComponent* confirm = table->GetComponent();
    EXPECT_TRUE(confirm->enabled);
}

TEST_F(AppCoreTest, EmptyPasswordSendsNothing) {
    Start();
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() != nullptr; }));
    LoginUI* login = FindScreen<LoginUI>();
    ASSERT_TRUE(RunUntil([login] { return login->IsVisible(); }));
    AppTextInput("0912345678");
    AppKeyDown(9);
    AppKeyDown(13);  // Enter in an empty password edit: nothing to send
    for (int i = 0; i < 20; ++i)
        AppDrawFrame();
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
    const std::string log = Simulator::Control("GET", "/service/requests?path=" + scope);
    EXPECT_EQ(log.find("ZRK_O_01"), std::string::npos) << log;
}

struct CaptureCase {
    const char* name;
    int32_t x, y, width, height;
    int32_t wantWidth, wantHeight;  // 0: no file
};

class AppCoreCaptureTest : public AppCoreTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(AppCoreCaptureTest, CapturesTheClampedRectangleInTheFormatOfTheSuffix) {
    const CaptureCase c = GetParam();
    Start();
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() != nullptr && FindScreen<LoginUI>()->IsVisible(); }));
    const std::string path = documents + c.name;
    AppRequestScreenshot(c.x, c.y, c.width, c.height, path);
    AppDrawFrame();
    AppDrawFrame();
    if (c.wantWidth == 0) {
        EXPECT_FALSE(testsupport::FileExists(path));
        return;
    }
    ASSERT_TRUE(testsupport::FileExists(path));
    // Read back by ImageMagick, an independent decoder.
    const std::string command = "identify -format '%w %h %[fx:standard_deviation]' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    int width = 0, height = 0;
    double deviation = 0.0;
    ASSERT_EQ(sscanf(line, "%d %d %lf", &width, &height, &deviation), 3) << line;
    EXPECT_EQ(width, c.wantWidth);
    EXPECT_EQ(height, c.wantHeight);
    EXPECT_GT(deviation, 0.01) << "a blank capture";  // the login board is drawn, not a flat colour
}

TEST_F(AppCoreTest, ASignalAsksForTheControlDumpAloneWhileTheDumpIsNamed) {
    const std::string dump = documents + "controls.json";
    const std::string capture = documents + "capture.png";
    // Named for this test only, whatever it finds.
    struct NamedDump {
        explicit NamedDump(const std::string& path) { setenv("MT_CONTROL_DUMP", path.c_str(), 1); }
        ~NamedDump() { unsetenv("MT_CONTROL_DUMP"); }
    } named(dump);
    Start();
    ASSERT_TRUE(RunUntil([] { return FindScreen<LoginUI>() != nullptr && FindScreen<LoginUI>()->IsVisible(); }));
    ASSERT_EQ(raise(ControlDumpSignal()), 0);
    AppDrawFrame();
    EXPECT_TRUE(testsupport::FileExists(dump));
    EXPECT_NE(testsupport::ReadFileBytes(dump).find("\"LoginUI\""), std::string::npos);
    EXPECT_FALSE(testsupport::FileExists(capture));
    // Asked once, written once: the next frames leave it alone.
    ASSERT_EQ(std::remove(dump.c_str()), 0);
    AppDrawFrame();
    EXPECT_FALSE(testsupport::FileExists(dump));
    // A capture still writes its dump beside it.
    AppRequestScreenshot(0, 0, kWidth, kHeight, capture);
    AppDrawFrame();
    EXPECT_TRUE(testsupport::FileExists(capture));
    EXPECT_TRUE(testsupport::FileExists(dump));
}

const CaptureCase kCaptureCases[] = {
    {"whole.png", 0, 0, kWidth, kHeight, kWidth, kHeight},
    {"whole.jpg", 0, 0, kWidth, kHeight, kWidth, kHeight},
    {"overhang.png", kWidth / 2, kHeight / 2, kWidth, kHeight, kWidth / 2, kHeight / 2},
    {"outside.png", kWidth + 10, 0, 100, 100, 0, 0},
    {"upper.PNG", 0, 0, 100, 100, 0, 0},
    {"jpg-inside.png.txt", 0, 0, 100, 100, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, AppCoreCaptureTest, ::testing::ValuesIn(kCaptureCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Two captures asked before one frame (the capture button, then the window's own key) are both taken.
TEST_F(AppCoreTest, CapturesAskedBeforeOneFrameAreAllTaken) {
    Start();
    ASSERT_TRUE(
        RunUntil([] { return FindScreen<LoginUI>() != nullptr && FindScreen<LoginUI>()->IsVisible(); }));
    const std::string first = documents + "first.png";
    const std::string second = documents + "second.jpg";
    AppRequestScreenshot(0, 0, kWidth, kHeight, first);
    AppRequestScreenshot(0, 0, kWidth / 2, kHeight / 2, second, false);
    AppDrawFrame();
    EXPECT_TRUE(testsupport::FileExists(first));
    EXPECT_TRUE(testsupport::FileExists(second));
}

// An unchanged picture is not drawn again, and what the window shows stays: the frames after it are neither
// cleared nor drawn. Whatever the signature cannot see (an exposed window, a capture, a resize) draws a whole
// frame.
TEST_F(AppCoreTest, AnUnchangedPictureIsNotDrawnAgainButInvalidationCaptureAndResizeDrawItWhole) {
    Start();
    ASSERT_TRUE(RunUntil([] {
        LoginUI* login = FindScreen<LoginUI>();
        return login && login->IsVisible() && AppGetConnection()->TransferCount() == 0 &&
               AppGetManager()->QueuedCount() == 0;
    }));
    // Time stands still from here, so nothing fades, slides or blinks.
    const uint64_t now = GetTickMs();
    AppSetClocks([now] { return now; }, nullptr);
    stdtimer::SetTickSource([now] { return now; });
    int undrawn = 0;
    for (int i = 0; i < 100 && undrawn < 3; ++i)
        undrawn = AppDrawFrame() ? 0 : undrawn + 1;
    ASSERT_EQ(undrawn, 3) << "the login screen never came to rest";
    const std::vector<uint32_t> picture = gl.ReadPixels();

    // Paint the frame buffer over: a frame that is not drawn leaves it so.
    const auto paintOver = [] {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    paintOver();
    const std::vector<uint32_t> painted = gl.ReadPixels();
    EXPECT_FALSE(AppDrawFrame());
    EXPECT_TRUE(gl.ReadPixels() == painted);

    AppInvalidateFrame();
    EXPECT_TRUE(AppDrawFrame());
    EXPECT_TRUE(gl.ReadPixels() == picture) << "an invalidated frame is drawn whole";
    // Off screen there are no copies to the window: the caller swaps, and the picture stays kept off screen.
    EXPECT_FALSE(AppPresentFrame());
    EXPECT_FALSE(AppDrawFrame());

    paintOver();
    const std::string path = documents + "rest.png";
    AppRequestScreenshot(0, 0, kWidth, kHeight, path);
    EXPECT_TRUE(AppDrawFrame());
    EXPECT_TRUE(gl.ReadPixels() == picture) << "the capture's frame is drawn whole";
    // Read back by ImageMagick as RGBA bytes, top row first: the capture holds the picture.
    FILE* pipe = popen(("convert '" + path + "' rgba:-").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<uint32_t> captured(picture.size());
    const size_t read = fread(captured.data(), sizeof(uint32_t), captured.size(), pipe);
    pclose(pipe);
    ASSERT_EQ(read, picture.size()) << "no capture of the whole window";
    size_t differing = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        differing += ((captured[i] ^ picture[i]) & 0x00ffffffu) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0u);

    AppFrameChanged(kWidth - 80, kHeight, false);
    EXPECT_TRUE(AppDrawFrame());
    stdtimer::SetTickSource(nullptr);
}

// Without a network every feed client finds it offline on every try, and the screens try each frame: the
// window shows the notice once and then rests, even when the notice is sent again and again.
TEST_F(AppCoreTest, OfflineTheFeedsNoticeShowsOnceAndTheWindowRests) {
    Start();
    ASSERT_TRUE(RunUntil([] {
        LoginUI* login = FindScreen<LoginUI>();
        return login && login->IsVisible() && AppGetConnection()->TransferCount() == 0 &&
               AppGetManager()->QueuedCount() == 0;
    }));
    CMessageBoxUI* box = nullptr;
    for (UI* screen : AppGetManager()->Snapshot()) {
        if (auto* candidate = dynamic_cast<CMessageBoxUI*>(screen); candidate && !candidate->GetParent())
            box = candidate;
    }
    ASSERT_NE(box, nullptr) << "the shell's parentless box";
    ASSERT_FALSE(box->IsVisible());
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
    // The frames' clock runs (the box fades in); the carets' stands, so only the notice changes the picture.
    uint64_t now = GetTickMs();
    AppSetClocks([&now] { return now; }, nullptr);
    stdtimer::SetTickSource([start = now] { return start; });
    std::string offlineText;
    GetText(offlineText, NyrelStompClient::kOfflineTextId);
    bool repeatNotice = false;
    // One frame as a screen without its quote subscription runs it: it tries to subscribe before the frame.
    const auto frame = [&] {
        std::string id;
        EXPECT_FALSE(LumeriStockStomp::SubscribeSymbol("2330", id));
        if (repeatNotice)
            BroadcastMessage(kMsgNotice, reinterpret_cast<uintptr_t>(offlineText.c_str()), 0, -1, nullptr);
        now += 16;
        return AppDrawFrame();
    };
    // Frames until a second of them drew nothing; the count drawn meanwhile, or -1 when it never rests.
    const auto settle = [&frame] { return testsupport::FramesUntilRest(frame); };
    EXPECT_GE(settle(), 1) << "the notice is drawn";
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetMessageText(), offlineText);
    EXPECT_EQ(settle(), 0) << "the feeds try on, and nothing is drawn";
    repeatNotice = true;
    EXPECT_EQ(settle(), 0) << "the notice the box shows, sent again each frame, draws nothing";
    stdtimer::SetTickSource(nullptr);
}

TEST_F(AppCoreTest, ResizeIgnoresAMinimisedWindowAndRescalesTheUI) {
    Start();
    float x = 0, y = 0;
    AppGetUIScale(x, y);
    EXPECT_FLOAT_EQ(x, kWidth / 1920.0f);
    AppFrameChanged(0, 0, false);  // minimised
    AppGetUIScale(x, y);
    EXPECT_FLOAT_EQ(x, kWidth / 1920.0f);
    const float startX = x, startY = y;
    // Text and pictures scale as the layouts do, fitted to the width, also for a window wider than the
    // design proportions (1919 x 1010), where the smaller of the two ratios would shrink them below their
    // controls.
    const int32_t sizes[][2] = {{1600, 1000}, {1919, 1010}};
    for (const auto& size : sizes) {
        AppFrameChanged(size[0], size[1], false);
        AppGetUIScale(x, y);
        EXPECT_FLOAT_EQ(x, size[0] / 1920.0f) << size[0] << "x" << size[1];
        EXPECT_NEAR(y, x, 0.002f) << size[0] << "x" << size[1];
        int32_t width = 0, height = 0;
        AppGetManager()->GetScreenSize(width, height);
        EXPECT_EQ(width, size[0]);
        EXPECT_EQ(height, size[1]);
    }
    // Back at the start-up size, the scale is the start-up one: one rule for both.
    AppFrameChanged(kWidth, kHeight, false);
    AppGetUIScale(x, y);
    EXPECT_FLOAT_EQ(x, startX);
    EXPECT_FLOAT_EQ(y, startY);
}

TEST_F(AppCoreTest, TheMorningResetRunsOncePerWindowFromTheFrame) {
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 14;
    now.tm_hour = 8;
    now.tm_min = 27;
    now.tm_sec = 10;
    AppSetClocks(nullptr, [&now](std::tm& out) { out = now; });
    Start();
    std::tm last{};
    AppDrawFrame();
    AppGetLastReset(last);
    EXPECT_EQ(last.tm_min, 27);  // started inside the 08:25:30 window: no reset
    now.tm_min = 30;
    now.tm_sec = 0;
    AppDrawFrame();
    AppGetLastReset(last);
    EXPECT_EQ(last.tm_min, 30);
    now.tm_sec = 5;
    AppDrawFrame();
    AppGetLastReset(last);
    EXPECT_EQ(last.tm_sec, 0);  // once per window
    // The machine slept through the next morning and wakes at 13:00: the first frame resets.
    now.tm_mday = 15;
    now.tm_hour = 13;
    AppDrawFrame();
    AppGetLastReset(last);
    EXPECT_EQ(last.tm_mday, 15);
}

template <class T>
void AddOne(GuardedList<T>& list) {
    list.Add(MakeRef<T>());
}

// The morning reset empties the lists of the day's figures, so the screens ask again for the new trading day.
TEST_F(AppCoreTest, TheMorningResetEmptiesTheDaysLists) {
    Start();
    GameCenter* center = GameCenter::Instance();
    ASSERT_NE(center, nullptr);
    AddOne(center->informationCategoryList);
    for (auto& summary : center->sectorSummaryLists)
        AddOne(summary);
    AddOne(center->marketCalendarList);
    AddOne(center->marketChartList1);
    AddOne(center->netProfileList);
    AddOne(center->strategy10024bBuyList);
    AddOne(center->strategy10030bList);
    AddOne(center->conceptList);
    center->etfHoldings0050.push_back("2330");
    AppDailyReset();
    EXPECT_EQ(center->informationCategoryList.Size(), 0u);
    for (auto& summary : center->sectorSummaryLists)
        EXPECT_EQ(summary.Size(), 0u);
    EXPECT_EQ(center->marketCalendarList.Size(), 0u);
    EXPECT_EQ(center->marketChartList1.Size(), 0u);
    EXPECT_EQ(center->netProfileList.Size(), 0u);
    EXPECT_EQ(center->strategy10024bBuyList.Size(), 0u);
    EXPECT_EQ(center->strategy10030bList.Size(), 0u);
    EXPECT_EQ(center->conceptList.Size(), 0u);
    EXPECT_TRUE(center->etfHoldings0050.empty());
}

}  // namespace
