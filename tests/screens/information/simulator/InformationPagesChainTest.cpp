// The information centre and the daily information page against the service simulator: categories, the
// first page of 20 with its load-more row and the second page, the keyword search, the video items' player
// pages, the article's pictures downloaded and kept apart by their whole address (one file name in two
// folders), a research address that arrives after another item was opened, one missed while the page was
// hidden, and the daily page's research list, read while the stock page's daily panel is shown, left to the
// page.
#include "screens/information/AnalyseDailyUI.h"
#include "screens/information/DailyInformationUI.h"
#include "screens/information/InformationUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ImageFetch.h"
#include "controls/VCEdit.h"
#include "datacenter/MemberServiceFixture.h"
#include "datacenter/ServiceConfig.h"
#include "graphics/VCBitmap.h"
#include "net/HTTPRequest.h"
#include "screens/ScreenHostFixture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/InformationWebView.h"
#include "support/TestSupport.h"

namespace informationchaintest {
namespace {

// The recording shell whose pictures come through the program's image cache.
class DownloadingShell : public screenhost::RecordingShell {
public:
    bool FetchPicture(const std::string& url, VCBitmap*& bitmap, RefPtr<HTTPRequest>& request) override {
        fetched.push_back(url);
        return FetchImage(url, MakeImageFetchPath(url), bitmap, request, false);
    }
};

class InformationPagesChainTest : public screenhost::ScreenSimulatorFixture<replytest::MemberServiceFixture> {
protected:
    void SetUp() override {
        screenhost::ScreenSimulatorFixture<replytest::MemberServiceFixture>::SetUp();
        SetShellServices(&shell);
        SetImageFetchContext(&connection, pictures.Path());
        SignIn();
    }
    void TearDown() override {
        screenhost::ScreenSimulatorFixture<replytest::MemberServiceFixture>::TearDown();
        SetImageFetchContext(nullptr, "");
        SetShellServices(nullptr);
    }
    static std::vector<std::string> Titles(const InformationUI& page) {
        std::vector<std::string> titles;
        for (const auto& entry : page.GetEntries())
            titles.push_back(entry->view ? entry->view->id : std::string("more"));
        return titles;
    }

    DownloadingShell shell;
    testsupport::ScopedTempDir pictures;
};

TEST_F(InformationPagesChainTest, TheCentreListsPagesOfTwentySearchesAndOpensVideosAndPictures) {
    auto* page = OpenScreen(new InformationUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetEntries().size() == 21; }));
    ASSERT_EQ(page->GetGroups().size(), 3u);
    EXPECT_EQ(page->GetGroups()[0]->name, "盤前分析");
    EXPECT_EQ(Titles(*page).front(), "C101-0001");
    EXPECT_EQ(Titles(*page).back(), "more");

    // The first article: its known stocks as buttons (9999 is none), its two pictures of one file name.
    InformationEntry* first = page->GetOpenedEntry();
    ASSERT_NE(first, nullptr);
    std::vector<std::string> stocks;
    for (const StockLink& link : first->links)
        stocks.push_back(link.stockNo);
    EXPECT_EQ(stocks, (std::vector<std::string>{"2330", "2317", "2454", "2881", "6488"}));
    ASSERT_TRUE(RunScreen([&] { return first->pictures[0].bitmap && first->pictures[1].bitmap; }))
        << testing::PrintToString(shell.fetched) << " " << first->view->images[0] << " "
        << (first->pictures[0].request ? first->pictures[0].request->state : -1);
    EXPECT_NE(first->pictures[0].bitmap, first->pictures[1].bitmap);
    EXPECT_EQ(first->pictures[0].bitmap->GetWidth(), 1024);
    EXPECT_EQ(first->pictures[1].bitmap->GetWidth(), 400);
    EXPECT_EQ(first->pictures[1].height, 300);
    EXPECT_NE(MakeImageFetchPath(first->view->images[0]), MakeImageFetchPath(first->view->images[1]));

    // The videos: the playlist on the HLS page, the other file on the plain page, both unescaped.
    const std::string player = ConfigMediaServiceUrl();
    page->OpenEntry(page->GetEntries()[2].get());
    EXPECT_EQ(shell.opened.back(),
              player + "BaskelApi/resources/hlsplay.html?https://cdn.example.com/v/C101-0003/index.m3u8");
    page->OpenEntry(page->GetEntries()[3].get());
    EXPECT_EQ(shell.opened.back(),
              player + "BaskelApi/resources/videoplay.html?https://cdn.example.com/v/C101-0004/clip.mp4");
    // The item with a mediaLink asks for its thumbnail by the video's id.
    page->OpenEntry(page->GetEntries()[1].get());
    EXPECT_NE(std::find(shell.fetched.begin(), shell.fetched.end(),
                        "https://img.youtube.com/vi/C101vid0002/hqdefault.jpg"),
              shell.fetched.end());

    // The load-more row: page 2 brings the last three.
    page->OpenEntry(page->GetEntries().back().get());
    ASSERT_TRUE(RunScreen([&] { return page->GetEntries().size() == 23; }));
    EXPECT_EQ(Titles(*page).back(), "C101-0023");
    EXPECT_EQ(ParamValue(Logged("ZRK_O_12").back(), "page"), "2");

    // A search starts again from page 1 with the keyword.
    page->GetSearchEdit()->text = "第1期";
    page->Search();
    ASSERT_TRUE(RunScreen([&] { return page->GetEntries().size() == 1; }));
    EXPECT_EQ(Titles(*page), (std::vector<std::string>{"C101-0001"}));
    EXPECT_EQ(ParamValue(Logged("ZRK_O_12").back(), "searchKeyword"), "第1期");
    EXPECT_EQ(ParamValue(Logged("ZRK_O_12").back(), "page"), "1");
}

TEST_F(InformationPagesChainTest, TheDailyPageOpensLinksDocumentsAndOnlyTheLatestAskedAddress) {
    auto* page = OpenScreen(new DailyInformationUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetItems().size() == 5; }));
    // Report 1 has a page of its own, opened at once.
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_NE(shell.opened[0].find("/text?"), std::string::npos);
    EXPECT_EQ(ParamValue(Logged("ZRK_O_75").back(), "groupCourseId"), DailyInformationUI::kCourseGroupId);

    // Report 2's PDF: the web view's filter refuses it and the browser gets it.
    page->OpenItem(page->GetItems()[1].get());
    ASSERT_EQ(shell.opened.size(), 2u);
    ASSERT_NE(shell.linkHook, nullptr);
    bool allow = true;
    shell.linkHook(shell.opened.back().c_str(), &allow);
    EXPECT_FALSE(allow);
    ASSERT_TRUE(RunScreen([&] { return !shell.browsed.empty(); }));
    EXPECT_EQ(shell.browsed.front(), shell.opened.back());

    // Report 3 has no link: its address is asked for; report 1 opened before it arrives keeps the view.
    page->OpenItem(page->GetItems()[2].get());
    page->OpenItem(page->GetItems()[0].get());
    const size_t opened = shell.opened.size();
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgResearchUrl) >= 1; }));
    screen->Update(0.05f);
    EXPECT_EQ(shell.opened.size(), opened);
    // Asked again and waited for, it opens.
    window.messages.clear();
    page->OpenItem(page->GetItems()[2].get());
    ASSERT_TRUE(RunScreen([&] { return shell.opened.size() == opened + 1; }));
    EXPECT_EQ(shell.opened.back(), "https://research.example.com/report/R-20240722081671-003");
}

TEST_F(InformationPagesChainTest, AnAddressMissedWhileThePageWasHiddenLeavesTheNextOneOpening) {
    auto* page = OpenScreen(new DailyInformationUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetItems().size() == 5; }));
    // Report 3's address is asked for, and arrives while the page is hidden.
    AddRule(R"("txid":"ZRK_O_66","delayMs":300,"times":1)");
    page->OpenItem(page->GetItems()[2].get());
    page->SetVisible(false);
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgResearchUrl) >= 1; }));

    page->SetVisible(true);
    ASSERT_TRUE(RunScreen([&] { return page->GetItems().size() == 5; }));
    const size_t opened = shell.opened.size();
    page->OpenItem(page->GetItems()[2].get());
    ASSERT_TRUE(RunScreen([&] { return shell.opened.size() == opened + 1; }))
        << Logged("ZRK_O_66").size() << " address requests";
    EXPECT_EQ(shell.opened.back(), "https://research.example.com/report/R-20240722081671-003");
}

TEST_F(InformationPagesChainTest, TheDailyPanelKeepsItsStocksResearchWhenTheDailyPagesListArrives) {
    paneltest::StockProbe stock;
    stock.SetStock("2330");
    center.courseGroupId = "CG-7";
    auto* panel = OpenScreen(new AnalyseDailyUI(&stock), 1184, 800);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !panel->GetItems().empty(); }));
    std::vector<std::string> ids;
    for (const auto& item : panel->GetItems())
        ids.push_back(item->id);
    ASSERT_EQ(Logged("ZRK_O_77").size(), 1u);

    // The daily page's course list, asked by that page, is read while the panel is shown.
    const int replies = window.Count(GameCenter::kMsgCourseResearch);
    ASSERT_TRUE(center.RequestCourseResearch(DailyInformationUI::kCourseGroupId, false, "DailyInformationUI"));
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgCourseResearch) > replies; }));
    std::vector<std::string> shown;
    for (const auto& item : panel->GetItems())
        shown.push_back(item->id);
    EXPECT_EQ(shown, ids);
}

}  // namespace
}  // namespace informationchaintest
