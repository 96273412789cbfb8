// The web page screen: the page opens over the background panel when the screen is shown and goes when it is
// hidden; document links go to the browser by message 353 with their own copy of the address; "go_back" and
// the kick-out box.
#include "app/screens/WebUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/platform/WebViewController.h"
#include "app/platform/WebViewDialogImp.h"
#include "app/screens/LoginUI.h"
#include "app/shell/AppShellServices.h"
#include "datacenter/GameCenter.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace {

// Member order matters here: the file system is in place before the constructor body opens the
// screen, and the display outlives the manager, which the destructor body resets before any member
// goes.
class WebUITest : public ::testing::Test {
protected:
    // Runs once, before the first fixture of the suite is constructed, so the setting is in place
    // before any test opens a page.
    static void SetUpTestSuite() { WebViewDialogImp::UseEphemeralData(true); }
    WebUITest() {
        // The shell's services, as its start-up installs them: the page reaches the bridge through them.
        SetShellServices(&AppShellServices());
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1600, 900);
        // After a successful Open the fixture gives up ownership and keeps a plain pointer. If
        // Open fails, the unique_ptr deletes the screen and web stays null, which the tests that
        // use it assert first.
        auto made = std::make_unique<WebUI>();
        if (made->Open(false))
            web = made.release();
    }
    ~WebUITest() override {
        // The bridge is shared by the whole process, so a page still open here would carry over
        // into the next test. The manager goes next, while the display and services are still
        // installed.
        WebViewDialogImp::Instance()->Hide();
        manager.reset();
        SetCurrentDisplay(nullptr);
        SetShellServices(nullptr);
    }

    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::RecordingDisplay display;
    std::unique_ptr<CustomUIManager> manager;
    WebUI* web = nullptr;
};

TEST_F(WebUITest, ShowingOpensThePageOverTheBackgroundAndHidingClosesIt) {
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(testsupport::Simulator::Available());
    // A missing simulator fails the test above, while a missing X display only skips it.
    if (!WebViewToolkit::Start())
        GTEST_SKIP() << "WebKitGTK cannot start here: no X display (run the suite under xvfb-run)";
    const std::string url =
        "http://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + "/web/page?title=Shown";
    web->SetPage(url, "Page title");
    web->SetVisible(true);
    // Showing does not open the page at once; the next Update does, even with zero elapsed time.
    EXPECT_FALSE(web->IsOpened());
    manager->Update(0.0f);
    ASSERT_TRUE(web->IsOpened());
    WebViewDialogImp* bridge = WebViewDialogImp::Instance();
    ASSERT_NE(bridge->GetController(), nullptr);
    VisualComponent* panel = web->GetBgPanel();
    ASSERT_NE(panel, nullptr);
    int32_t rect[4];
    bridge->GetBounds(rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4),
              (std::vector<int32_t>{panel->left, panel->top, panel->width, panel->height}));
    // The page's end turns the busy indicator off: message 349 is queued for the managers.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both conditions are needed, because the address can be current before the load has ended.
    // Update is not called in the loop, as it would drain the queue being counted. The deadline
    // turns a hang into a failure.
    while (bridge->GetController()->CurrentUri() != url || manager->QueuedCount() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        bridge->Pump();
    }
    // Only once per show.
    manager->Update(0.05f);
    EXPECT_NE(bridge->GetController(), nullptr);
    // Hiding, unlike showing, takes effect at once, with no Update in between.
    web->SetVisible(false);
    EXPECT_EQ(bridge->GetController(), nullptr);
}

TEST_F(WebUITest, DocumentLinksGoToTheBrowserWithTheirOwnCopyOfTheAddress) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The match ignores case and covers the query, so "Annual.PDF" is refused, but it needs the
    // dot, so "/pdf/report" passes.
    const Case cases[] = {
        {"https://example.com/report.pdf", false},
        {"https://example.com/get?file=Annual.PDF&x=1", false},
        {"https://example.com/a.pdfx", false},  // ".pdf" anywhere
        {"https://example.com/pdf/report", true},
        {"https://example.com/page.html", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(manager->QueuedCount(), 0u);
        std::string url = c.url;
        // Starts true, so a refusal shows only if the hook writes false.
        bool allow = true;
        WebUI::LinkHook(url.c_str(), &allow);
        EXPECT_EQ(allow, c.allowed) << c.url;
        EXPECT_EQ(manager->QueuedCount(), c.allowed ? 0u : 1u) << c.url;
        url.assign(url.size(), 'x');  // the bridge's text is gone; the message keeps its own
        // Drains the queue so that the next case starts from zero.
        manager->Update(0.01f);
    }
}

TEST_F(WebUITest, OnlyTheExactGoBackMessageAsksToGoBack) {
    // The second value is how many messages the text must queue; a different case or a trailing
    // space queues none.
    const std::pair<const char*, size_t> cases[] = {{"go_back", 1}, {"Go_Back", 0}, {"go_back ", 0}, {"", 0}};
    for (const auto& [text, queued] : cases) {
        WebUI::MessageHook(text);
        EXPECT_EQ(manager->QueuedCount(), queued) << text;
        manager->Update(0.01f);
    }
}

TEST_F(WebUITest, TheKickOutBoxWithoutAMainFrameReturnsToTheLogin) {
    ASSERT_NE(web, nullptr);
    web->SetVisible(true);
    UIMessage notice;
    notice.id = GameCenter::kMsgServerNotice;
    notice.text = std::make_shared<const std::string>("Signed in elsewhere");
    bool handled = false;
    web->OnMessage(notice, &handled);
    ASSERT_TRUE(handled);
    ASSERT_NE(web->GetBindings().messageBox, nullptr);
    // A copy, so the request stays valid while the result is handled.
    const UIMessageBoxRequest shown = web->GetBindings().messageBox->ShownMessageBox();
    EXPECT_EQ(shown.title, "kick_out");
    EXPECT_EQ(shown.text, "Signed in elsewhere");
    web->OnMessageBoxResult(shown, kResultOk);
    EXPECT_TRUE(web->IsClosing());
    bool login = false;
    for (UI* screen : manager->Snapshot())
        login = login || std::string(screen->GetClassName()) == "LoginUI";
    EXPECT_TRUE(login);
}

}  // namespace
