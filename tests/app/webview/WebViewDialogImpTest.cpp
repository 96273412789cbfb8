// The web view bridge on a real WebKitGTK view under Xvfb, with pages served by the simulator: pages load and
// report, the navigation policy, script messages, https pages the transfers' trust store vouches for, the
// rectangle and the cookies cleared at every show.
#include "app/platform/WebViewDialogImp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/WebViewController.h"
#include "support/TestSupport.h"

namespace {

// What the hooks heard; hooks are plain functions, so they write here.
struct Heard {
    std::vector<std::string> links;
    std::vector<std::string> loaded;
    std::vector<std::string> messages;
    std::string refuseContaining;  // the link hook refuses URLs holding this text
};
Heard heard;

void RecordLink(const char* url, bool* allow) {
    heard.links.emplace_back(url);
    if (!heard.refuseContaining.empty() && std::string(url).find(heard.refuseContaining) != std::string::npos)
        *allow = false;
}
void RecordLoaded(const char* url) {
    heard.loaded.emplace_back(url);
}
void RecordMessage(const char* message) {
    heard.messages.emplace_back(message);
}

std::string Web(const std::string& pathAndQuery) {
    return "http://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + pathAndQuery;
}

std::string Escape(const std::string& text) {
    std::string out;
    const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_')
            out += static_cast<char>(c);
        else
            out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

class WebViewDialogImpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WebViewDialogImp::UseEphemeralData(true); }
    void SetUp() override {
        heard = Heard{};
        ASSERT_TRUE(testsupport::Simulator::Available());
        if (!WebViewToolkit::Start())
            GTEST_SKIP() << "WebKitGTK cannot start here: no X display (run the suite under xvfb-run)";
        bridge.SetLinkHook(&RecordLink);
        bridge.SetPageLoadedHook(&RecordLoaded);
        bridge.SetMessageHook(&RecordMessage);
    }
    void TearDown() override {
        bridge.Hide();
        // Lets the destroyed windows go.
        for (int i = 0; i < 50; ++i)
            WebViewToolkit::Pump();
    }
    // Runs GTK until the condition holds; false after the guard deadline.
    bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            bridge.Pump();
        }
        return true;
    }
    bool LoadedContaining(const std::string& text) const {
        for (const std::string& url : heard.loaded)
            if (url.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool LinkSeen(const std::string& text) const {
        for (const std::string& url : heard.links)
            if (url.find(text) != std::string::npos)
                return true;
        return false;
    }

    WebViewDialogImp bridge;
};

TEST_F(WebViewDialogImpTest, APageLoadsEmbeddedAndReportsWhenItHasFinished) {
    const std::string url = Web("/web/page?title=First");
    ASSERT_TRUE(bridge.OpenUrl(url.c_str(), false));
    ASSERT_TRUE(PumpUntil([&] { return LoadedContaining("/web/page?title=First"); }));
    ASSERT_NE(bridge.GetController(), nullptr);
    EXPECT_FALSE(bridge.GetController()->HasOwnWindow());
    EXPECT_EQ(bridge.GetController()->CurrentUri(), url);
    // The first navigation is asked about too.
    EXPECT_TRUE(LinkSeen("/web/page?title=First"));
    EXPECT_TRUE(bridge.Hide());
    EXPECT_FALSE(bridge.Hide());
    EXPECT_EQ(bridge.GetController(), nullptr);
}

// A page from a URL stays on http and https whatever its hook says; after an HTML text every scheme goes to
// the hook. The page moves on by script, as a followed link would.
struct PolicyCase {
    const char* name;
    bool html;
    const char* target;     // where the page moves
    bool hookSeesTarget;    // the link hook is asked about it
    bool targetLoads;       // the page gets there
};

class WebViewPolicyTest : public WebViewDialogImpTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(WebViewPolicyTest, FollowsTheSchemeRuleThenTheHook) {
    const PolicyCase& c = GetParam();
    const std::string target = c.target[0] == '/' ? Web(c.target) : c.target;
    // A move that must arrive is waited for itself. A refused move has nothing to wait for, so the page then
    // moves on to a marker page and the refusal counts as settled once the marker has loaded (and the hook
    // was asked, where it must be): a busy machine makes the wait longer, never the verdict different.
    const std::string marker = c.targetLoads ? "" : Web("/web/page?title=Settled");
    // Matched as written, never inside the escaped query of the page that moves there.
    heard.refuseContaining = c.html ? "mailto:refuse-me" : "title=refuse-me";
    if (c.html) {
        std::string script = "window.location.href = '" + target + "';";
        if (!marker.empty())
            script += " setTimeout(function () { window.location.href = '" + marker + "'; }, 300);";
        ASSERT_TRUE(bridge.OpenHtml(("<html><body><script>" + script + "</script></body></html>").c_str(), false));
    } else {
        std::string page = "/web/goto?to=" + Escape(target);
        if (!marker.empty())
            page += "&then=" + Escape(marker);
        ASSERT_TRUE(bridge.OpenUrl(Web(page).c_str(), false));
    }
    if (c.targetLoads) {
        ASSERT_TRUE(PumpUntil([&] { return LoadedContaining(c.target); })) << c.name;
    } else {
        ASSERT_TRUE(PumpUntil([&] {
            return LoadedContaining("title=Settled") && (!c.hookSeesTarget || LinkSeen(c.target));
        })) << c.name;
    }
    EXPECT_EQ(LinkSeen(c.target), c.hookSeesTarget) << c.name;
    EXPECT_EQ(LoadedContaining(c.target), c.targetLoads) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, WebViewPolicyTest,
    ::testing::Values(PolicyCase{"UrlPageToHttp", false, "/web/page?title=Next", true, true},
                      PolicyCase{"UrlPageToMail", false, "mailto:member@example.com", false, false},
                      PolicyCase{"UrlPageToFileInCapitals", false, "FILE:///etc/hostname", false, false},
                      PolicyCase{"UrlPageHookRefuses", false, "/web/page?title=refuse-me", true, false},
                      PolicyCase{"HtmlTextToMailAsksTheHook", true, "mailto:refuse-me@example.com", true, false},
                      PolicyCase{"HtmlTextToHttp", true, "/web/page?title=FromHtml", true, true}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST_F(WebViewDialogImpTest, ATextPostedByThePageReachesTheMessageHook) {
    ASSERT_TRUE(bridge.OpenUrl(Web("/web/post?message=go_back").c_str(), false));
    ASSERT_TRUE(PumpUntil([&] { return !heard.messages.empty(); }));
    EXPECT_EQ(heard.messages, std::vector<std::string>{"go_back"});
}

// WebKit reads the system's trust store alone: an https page shows when the store the terminal's own
// transfers honour (SSL_CERT_FILE) vouches for its host's certificate, as those transfers would read the
// page; without that store it is refused and WebKit's error page shows instead.
TEST_F(WebViewDialogImpTest, AnHttpsPageShowsWhenTheTransfersTrustStoreVouchesForItsHost) {
    const char* kept = std::getenv("SSL_CERT_FILE");
    const std::string before = kept ? kept : "";
    const std::string https = "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https"));

    unsetenv("SSL_CERT_FILE");
    ASSERT_TRUE(bridge.OpenUrl((https + "/web/post?message=untrusted").c_str(), false));
    EXPECT_TRUE(PumpUntil([&] { return LoadedContaining("message=untrusted"); }));
    for (int i = 0; i < 200; ++i)
        bridge.Pump();
    EXPECT_TRUE(heard.messages.empty());

    setenv("SSL_CERT_FILE", testsupport::Simulator::CaFile().c_str(), 1);
    ASSERT_TRUE(bridge.OpenUrl((https + "/web/post?message=trusted").c_str(), false));
    EXPECT_TRUE(PumpUntil([&] { return !heard.messages.empty(); }));
    EXPECT_EQ(heard.messages, std::vector<std::string>{"trusted"});
    if (kept)
        setenv("SSL_CERT_FILE", before.c_str(), 1);
    else
        unsetenv("SSL_CERT_FILE");
}

TEST_F(WebViewDialogImpTest, EveryShowStartsWithoutCookies) {
    // Within one show the cookie set by the first page is seen by the next; a page shown anew sees none.
    const std::string next = Web("/web/cookie");
    ASSERT_TRUE(bridge.OpenUrl(Web("/web/cookie?set=1&next=" + Escape(next)).c_str(), false));
    ASSERT_TRUE(PumpUntil([&] { return heard.messages.size() == 2; }));
    EXPECT_EQ(heard.messages[0], "sim=1");
    EXPECT_EQ(heard.messages[1], "sim=1");
    ASSERT_TRUE(bridge.OpenUrl(next.c_str(), false));
    ASSERT_TRUE(PumpUntil([&] { return heard.messages.size() == 3; }));
    EXPECT_EQ(heard.messages[2], "");
}

// The display is 1600 x 900 (see the suite's xvfb-run arguments); without a window manager the work area is
// the whole screen.
TEST_F(WebViewDialogImpTest, TheFirstRectangleIsSeventyPercentOfTheScreenAtFifteenPercent) {
    WebViewDialogImp fresh;
    ASSERT_TRUE(fresh.OpenUrl(Web("/web/page?title=Initial").c_str(), false));
    int32_t rect[4];
    fresh.GetBounds(rect);
    EXPECT_EQ(rect[0], 135);
    EXPECT_EQ(rect[1], 135);
    EXPECT_EQ(rect[2], 1120);
    EXPECT_EQ(rect[3], 630);
    int32_t placed[4];
    fresh.GetController()->GetBounds(placed);
    EXPECT_EQ(std::vector<int32_t>(placed, placed + 4), std::vector<int32_t>(rect, rect + 4));
    fresh.Hide();
}

TEST_F(WebViewDialogImpTest, ANonPositiveSizeTakesTheScreensVisibleSize) {
    struct Case {
        int32_t width, height, wantWidth, wantHeight;
    };
    const Case cases[] = {{0, 300, 1600, 300}, {500, -1, 500, 900}, {0, 0, 1600, 900}, {640, 480, 640, 480}};
    for (const Case& c : cases) {
        bridge.SetBounds(7, 9, c.width, c.height);
        int32_t rect[4];
        bridge.GetBounds(rect);
        EXPECT_EQ(rect[0], 7);
        EXPECT_EQ(rect[1], 9);
        EXPECT_EQ(rect[2], c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(rect[3], c.wantHeight) << c.width << "x" << c.height;
    }
}

TEST_F(WebViewDialogImpTest, AnEmbeddedViewIsPlacedWhereTheRectangleSays) {
    bridge.SetBounds(100, 80, 640, 360);
    ASSERT_TRUE(bridge.OpenUrl(Web("/web/page?title=Placed").c_str(), false));
    ASSERT_TRUE(PumpUntil([&] { return LoadedContaining("title=Placed"); }));
    int32_t window[4];
    ASSERT_TRUE(PumpUntil([&] { return bridge.GetController()->GetWindowGeometry(window) && window[2] == 640; }));
    EXPECT_EQ(std::vector<int32_t>(window, window + 4), (std::vector<int32_t>{100, 80, 640, 360}));
    // Moving it while shown moves the window.
    bridge.SetBounds(20, 40, 320, 200);
    ASSERT_TRUE(PumpUntil([&] { return bridge.GetController()->GetWindowGeometry(window) && window[2] == 320; }));
    EXPECT_EQ(std::vector<int32_t>(window, window + 4), (std::vector<int32_t>{20, 40, 320, 200}));
}

TEST_F(WebViewDialogImpTest, AVideoFitsAtSixteenByNineInAWindowOfItsOwn) {
    EXPECT_FALSE(bridge.PlayEmbeddedVideo(""));
    EXPECT_EQ(bridge.GetController(), nullptr);
    // No page may leave the machine in a test: the hook refuses the video host.
    heard.refuseContaining = "/embed/";
    ASSERT_TRUE(bridge.PlayEmbeddedVideo("abc123"));
    int32_t rect[4];
    bridge.GetBounds(rect);
    // 900 high: 1600 wide at 16:9, centred.
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, 0, 1600, 900}));
    ASSERT_NE(bridge.GetController(), nullptr);
    EXPECT_TRUE(bridge.GetController()->HasOwnWindow());
    ASSERT_TRUE(PumpUntil([&] { return LinkSeen("/embed/abc123?autoplay=1"); }));
    EXPECT_EQ(heard.links.back(), std::string(WebViewDialogImp::VideoHost()) + "/embed/abc123?autoplay=1");
}

}  // namespace

TEST(WebViewControllerTest, OriginsAreSchemeHostAndPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/a/b?c=d", "http://127.0.0.1:8080"},
        {"HTTPS://Example.COM/path", "https://example.com"},
        {"https://user:pw@host.example:443#frag", "https://host.example:443"},
        {"https://evil.example?x=@127.0.0.1/", "https://evil.example"},
        {"about:blank", ""},
        {"mailto:a@b", ""},
        {"://nohost", ""},
        {"", ""},
    };
    for (const auto& [uri, origin] : cases)
        EXPECT_EQ(WebViewController::OriginOf(uri), origin) << uri;
}
