// The video bridge: which player page a query gets and what reaches the web view, through a web view that
// records its calls.
#include "app/platform/VideoPlayDialogImp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/WebViewDialog.h"
#include "datacenter/ServiceConfig.h"

namespace {

// Stands in for the web view behind the player. Each call it overrides, apart from OpenForm, adds
// an entry to calls, so a test can compare the whole sequence, repeats and order included.
class RecordingWebView : public WebViewDialog {
public:
    bool OpenUrl(const char* url, bool ownWindow) override {
        // The flag is written into the entry, so a page opened in its own window would not match
        // an "embedded" expectation.
        calls.push_back(std::string("OpenUrl ") + url + (ownWindow ? " own" : " embedded"));
        return true;
    }
    bool OpenHtml(const char*, bool) override {
        calls.push_back("OpenHtml");
        return true;
    }
    bool Hide() override {
        calls.push_back("Hide");
        return true;
    }
    bool OpenForm(const char*, const void*, const char*, const char*) override { return false; }
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override { calls.push_back("SetBounds"); }
    bool OpenInBrowser(const char*) override {
        calls.push_back("OpenInBrowser");
        return true;
    }

    std::vector<std::string> calls;
};

TEST(VideoPlayDialogImpTest, PlaylistQueriesGetTheHlsPageInExactCaseOnly) {
    const std::string host = ConfigMediaServiceUrl();
    // Page paths are joined to the host with no separator, so the address must already end in a
    // slash.
    ASSERT_EQ(host.back(), '/');
    // The first row has ".m3u8" in the middle of the query, so looking at the end alone would miss
    // it. The dot is part of the match: "m3u8" by itself gets videoplay.html.
    const struct {
        const char* query;
        const char* page;
    } cases[] = {
        {"url=https://cdn.example.com/v/index.m3u8&t=1", "BaskelApi/resources/hlsplay.html?"},
        {"url=https://cdn.example.com/v/index.M3U8", "BaskelApi/resources/videoplay.html?"},
        {"url=https://cdn.example.com/v/clip.mp4", "BaskelApi/resources/videoplay.html?"},
        {".m3u8", "BaskelApi/resources/hlsplay.html?"},
        {"m3u8", "BaskelApi/resources/videoplay.html?"},
        {"", "BaskelApi/resources/videoplay.html?"},
    };
    for (const auto& c : cases) {
        // A new recorder for each row keeps calls down to that row's two Play calls.
        RecordingWebView web;
        VideoPlayDialogImp player(&web);
        player.Play(c.query);
        player.Play(c.query, 3.0, 4.0);  // the numbers change nothing
        const std::string want = "OpenUrl " + host + c.page + c.query + " embedded";
        EXPECT_EQ(web.calls, (std::vector<std::string>{want, want})) << c.query;
    }
    // A null query gives the same address as an empty one, question mark included.
    EXPECT_EQ(VideoPlayDialogImp::PageUrl(nullptr), host + "BaskelApi/resources/videoplay.html?");
}

TEST(VideoPlayDialogImpTest, CloseHidesThePageAndTheScreensFieldsAreLeftAlone) {
    RecordingWebView web;
    VideoPlayDialogImp player(&web);
    // Static storage lets the lambda reach the counter without a capture.
    static int closed = 0;
    player.SetCloseCallback([] { ++closed; });
    player.SetText("kept");
    player.SetShown(true);
    player.Play("clip.mp4");
    player.Update();
    player.Close();
    // Play and Close account for both entries, so Update and the setters sent nothing to the web
    // view.
    EXPECT_EQ(web.calls.size(), 2u);
    EXPECT_EQ(web.calls.back(), "Hide");
    EXPECT_EQ(closed, 0);
    ASSERT_NE(player.GetCloseCallback(), nullptr);
    EXPECT_EQ(player.GetText(), "kept");
    EXPECT_TRUE(player.IsShown());
}

}  // namespace
