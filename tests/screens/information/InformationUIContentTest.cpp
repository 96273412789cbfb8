// The information centre's content area headless: stock buttons in rows, pictures fitted to the content width
// (never enlarged, none without a size), videos on the media service's player page, thumbnail and stock taps,
// and pictures of one file name in different folders kept apart.
#include "screens/information/InformationUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InformationPageFixture.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/ServiceConfig.h"
#include "screens/information/InformationWebView.h"
#include "ui/UIMessage.h"

namespace informationtest {
namespace {

TEST(InformationContentRulesTest, StockButtonsWrapIntoRowsOfWhatFits) {
    const struct {
        size_t links;
        int32_t area;
        std::vector<std::pair<int32_t, int32_t>> cells;  // x, y of each
        int32_t height;
    } cases[] = {
        {5, 300, {{0, 0}, {100, 0}, {200, 0}, {0, 40}, {100, 40}}, 80},  // three a row: two rows
        {3, 250, {{0, 0}, {100, 0}, {0, 40}}, 80},
        {1, 300, {{0, 0}}, 40},
        {0, 300, {}, 40},  // no stock still takes one row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        std::vector<StockLink> links(c.links);
        EXPECT_EQ(InformationUI::LayoutLinks(links, 100, 40, c.area), c.height);
        for (size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(std::make_pair(links[i].x, links[i].y), c.cells[i]) << i;
            EXPECT_EQ(links[i].width, 100);
            EXPECT_EQ(links[i].height, 40);
        }
    }
}

TEST(InformationContentRulesTest, PicturesTakeTheContentWidthOnlyWhenWider) {
    const struct {
        int32_t width, height, content, drawnWidth, drawnHeight;
    } cases[] = {
        {1600, 900, 800, 800, 450}, {400, 300, 800, 400, 300},   // never enlarged
        {800, 600, 800, 800, 600},  {1000, 333, 800, 800, 266},  // 266.4 rounds down
        {1000, 335, 800, 800, 268},                              // 268.0
        {0, 900, 800, 0, 0},                                     // no width: neither sized nor drawn
        {900, 0, 800, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t w = -1, h = -1;
        InformationUI::FitPicture(c.width, c.height, c.content, w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.drawnWidth, c.drawnHeight))
            << c.width << " x " << c.height;
    }
}

TEST(InformationContentRulesTest, VideosOpenThePlayerPageWithTheUnescapedLink) {
    const std::string host = ConfigMediaServiceUrl();
    const struct {
        const char* originalLink;
        std::string page;
    } cases[] = {
        {"https%3A%2F%2Fcdn.example.com%2Fv%2Findex.m3u8",
         "BaskelApi/resources/hlsplay.html?https://cdn.example.com/v/index.m3u8"},
        {"https://cdn.example.com/v/INDEX.M3U8",
         "BaskelApi/resources/videoplay.html?https://cdn.example.com/v/INDEX.M3U8"},
        {"https%3a%2f%2fcdn.example.com%2fclip.mp4%3ft%3d1",
         "BaskelApi/resources/videoplay.html?https://cdn.example.com/clip.mp4?t=1"},
        {"100%25 %zz", "BaskelApi/resources/videoplay.html?100% %zz"},  // a stray % stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(InformationUI::VideoPageUrl(c.originalLink), host + c.page) << c.originalLink;
}

class InformationUIContentTest : public InformationPageFixture {
protected:
    InformationUI* OpenWith(const std::vector<Article>& articles) {
        AddCategory("A", "盤前分析", articles, 1, 1);
        InformationUI* page = Open<InformationUI>();
        if (page)
            manager->Update(0.0f);
        return page;
    }
    // A release at a point of GridPanel (relative to it).
    void TapContent(InformationUI* page, int32_t x, int32_t y) {
        VisualComponent* grid = page->GetGridPanel();
        Drag(page, grid, &InformationUI::OnContentDown, &InformationUI::OnContentMove,
             &InformationUI::OnContentTap, grid->left + x, grid->top + y, grid->left + x, grid->top + y);
    }
};

TEST_F(InformationUIContentTest, AVideoItemOpensItsPlayerPageOverGridPanel) {
    InformationUI* page = OpenWith({{"v1", "2330", "https%3A%2F%2Fcdn.example.com%2Fv%2Findex.m3u8"},
                                    {"v2", "", "https://cdn.example.com/v/index.M3U8"}});
    ASSERT_NE(page, nullptr);
    const std::string host = ConfigMediaServiceUrl();
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened.back(),
              host + "BaskelApi/resources/hlsplay.html?https://cdn.example.com/v/index.m3u8");
    EXPECT_EQ(shell.bounds.back(), RectOf(page->GetGridPanel()));
    EXPECT_EQ(shell.linkHook, &information::PdfLinkFilter);
    page->OpenEntry(page->GetEntries()[1].get());
    EXPECT_EQ(shell.opened.back(),
              host + "BaskelApi/resources/videoplay.html?https://cdn.example.com/v/index.M3U8");
    EXPECT_EQ(page->GetTitleLabel()->caption, "title v2");
}

TEST_F(InformationUIContentTest, ThumbnailAndStockTapsOpenTheirTargets) {
    InformationUI* page =
        OpenWith({{"m1", "2330,2317", "", "https://www.youtube.com/watch?v=abcDEF12345"}, {"p1", "2454"}});
    ASSERT_NE(page, nullptr);
    InformationEntry* entry = page->GetOpenedEntry();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->links.size(), 2u);
    EXPECT_TRUE(shell.opened.empty());  // an article opens no page
    // The thumbnail is asked for by its video id.
    EXPECT_NE(std::find(shell.fetched.begin(), shell.fetched.end(),
                        "https://img.youtube.com/vi/abcDEF12345/hqdefault.jpg"),
              shell.fetched.end());

    // A stock button opens the stock page and leaves the entry open.
    const StockLink& second = entry->links[1];
    TapContent(page, second.x + second.width / 2, second.y + second.height / 2);
    EXPECT_EQ(pageHost.calls.back(), "stock 2317");
    EXPECT_EQ(page->GetOpenedEntry(), entry);

    // The band of the thumbnail opens the mediaLink.
    ASSERT_GT(entry->linksHeight, 0);
    TapContent(page, 20, entry->linksHeight + 20);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"https://www.youtube.com/watch?v=abcDEF12345"}));
    EXPECT_EQ(shell.bounds.back(), RectOf(page->GetGridPanel()));

    // An item without a mediaLink opens nothing there.
    shell.opened.clear();
    page->OpenEntry(page->GetEntries()[1].get());
    TapContent(page, 20, page->GetOpenedEntry()->linksHeight + 20);
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(InformationUIContentTest, PicturesOfOneFileNameInTwoFoldersStayApartAndFitTheWidth) {
    const std::string wide = "https://media.example.com/2026/11/chart.png";
    const std::string narrow = "https://media.example.com/2026/12/chart.png";
    AddCategory("A", "盤前分析", {}, 1, 1);
    auto view = MakeRef<GameCenter::InformationView>();
    view->id = "p1";
    view->categoryId = "A";
    view->title = "pictures";
    view->content = "text";
    view->images[0] = wide;
    view->images[1] = narrow;
    center.informationCategoryList.Find("A")->views.Add(view);
    shell.pictures[wide] = Bitmap(1600, 900);
    InformationUI* page = Open<InformationUI>();
    ASSERT_NE(page, nullptr);
    manager->Update(0.0f);
    InformationEntry* entry = page->GetOpenedEntry();
    ASSERT_NE(entry, nullptr);
    const VCHTMLViewer* viewer = kit::Find<VCHTMLViewer>(page, "ContentViewer");
    ASSERT_NE(viewer, nullptr);
    const int32_t width = viewer->width - 2 * viewer->Margin();
    ASSERT_LT(width, 1600);
    EXPECT_EQ(entry->pictures[0].width, width);
    EXPECT_EQ(entry->pictures[0].height,
              static_cast<int32_t>(900.0f * (static_cast<float>(width) / 1600.0f) + 0.5f));
    EXPECT_EQ(entry->pictures[1].bitmap, nullptr);  // its own download, not the other folder's picture
    const int32_t before = entry->totalHeight;

    // The second arrives: the open entry is laid out again and grows; another 324 changes nothing.
    shell.pictures[narrow] = Bitmap(400, 300);
    bool handled = false;
    page->OnMessage(UIMessage{kMsgImageFetched, 0, 0}, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(entry->pictures[1].width, 400);
    EXPECT_EQ(entry->pictures[1].height, 300);
    EXPECT_EQ(entry->totalHeight, before + 300);
    EXPECT_GE(page->GetContentScrollBar()->max, 0);
    const int32_t hides = shell.hides;
    handled = false;
    page->OnMessage(UIMessage{kMsgImageFetched, 0, 0}, &handled);
    EXPECT_EQ(shell.hides, hides);
    EXPECT_EQ(entry->totalHeight, before + 300);
}

// In role 4 the flow panel floats over GridPanel's right side: while it is open the item's pictures and text
// keep to the column before it, and closing it gives the item the whole width again.
TEST_F(InformationUIContentTest, TheOpenFlowPanelStandsBesideTheItemNotOverIt) {
    const std::string chart = "https://media.example.com/2026/11/chart.png";
    AddCategory("A", "盤前分析", {}, 1, 1);
    auto view = MakeRef<GameCenter::InformationView>();
    view->id = "p1";
    view->categoryId = "A";
    view->title = "pictures";
    for (int i = 0; i < 300; ++i)
        view->content += "word ";
    view->images[0] = chart;
    center.informationCategoryList.Find("A")->views.Add(view);
    shell.pictures[chart] = Bitmap(1200, 600);
    center.serverRole = 4;
    InformationUI* page = Open<InformationUI>();
    ASSERT_NE(page, nullptr);
    manager->Update(0.0f);
    InformationEntry* entry = page->GetOpenedEntry();
    ASSERT_NE(entry, nullptr);
    const VisualComponent* grid = page->GetGridPanel();
    const VisualComponent* flow = page->GetFlowPanel();
    ASSERT_TRUE(flow->visible);
    ASSERT_GT(grid->left + grid->width, flow->left) << "the panel floats over the content area";
    const int32_t column = flow->left - grid->left;
    // The picture, centred in the column, ends before the panel; so does every line of the text.
    EXPECT_LE(grid->left + (column + entry->pictures[0].width) / 2, flow->left);
    ASSERT_NE(entry->document, nullptr);
    EXPECT_LE(grid->left + entry->document->contentWidth, flow->left);

    page->CloseFlowPanel();
    const VCHTMLViewer* viewer = kit::Find<VCHTMLViewer>(page, "ContentViewer");
    const int32_t whole = std::min(1200, viewer->width - 2 * viewer->Margin());
    EXPECT_EQ(page->GetOpenedEntry()->pictures[0].width, whole);
    EXPECT_GT(page->GetOpenedEntry()->document->contentWidth, column);
    page->OpenFlowPanel();
    EXPECT_LE(grid->left + (column + page->GetOpenedEntry()->pictures[0].width) / 2, flow->left);
}

}  // namespace
}  // namespace informationtest
