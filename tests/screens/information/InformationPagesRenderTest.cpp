// The information centre (an article with stock buttons, text and two pictures) and the daily information
// page drawn through OpenGL (OSMesa) in the main frame's page area at the end-to-end sizes: every shown
// control on the page, the article's pictures and text drawn in the content area. The frames are written as
// PNGs for a look by eye.
#include "screens/information/DailyInformationUI.h"
#include "screens/information/InformationUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "graphics/VCBitmap.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace informationpagesrendertest {
namespace {

using namespace rendercheck;

struct Size {
    int32_t width, height;
};
// Both tests build the scene, host, data and screen anew for each size, so nothing carries over
// from one to the next.
constexpr Size kSizes[] = {{1280, 720}, {1600, 900}, {1920, 1010}};

// A picture of stripes, so it shows as a large non-dark area.
std::unique_ptr<VCBitmap> Stripes(int32_t width, int32_t height) {
    // Three bytes a pixel, rows stored from top to bottom with no gap between them. The size is
    // computed in size_t, so large dimensions don't overflow 32 bits.
    auto bitmap = std::make_unique<VCBitmap>();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The byte offset of a pixel is (y * width + x) * 3: at width 400, pixel (45, 1)
            // starts at byte 1335.
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            // The stripes are 40 pixels wide: x from 0 to 39 gives 120, 40 to 79 gives 220, then
            // it repeats. The other two channels stay constant.
            p[0] = static_cast<uint8_t>(120 + (x / 40 % 2) * 100);
            p[1] = 180;
            p[2] = 220;
        }
    EXPECT_TRUE(bitmap->SetPixels(pixels.data(), width, height, 0, false));
    return bitmap;
}

// Puts straight into the data centre what replies would otherwise bring: one category with 24
// articles, followed by three with none.
void FillCentre(GameCenter& center) {
    auto category = MakeRef<GameCenter::InformationCategory>();
    category->id = "C101";
    category->name = "盤前分析";
    // One page of two is loaded, and each article below is marked as page 1 to agree with that.
    category->loadedPage = 1;
    category->totalPage = 2;
    for (int n = 1; n <= 24; ++n) {
        auto view = MakeRef<GameCenter::InformationView>();
        view->id = "C101-" + std::to_string(n);
        view->categoryId = "C101";
        // Every third title is longer than its column at every size.
        view->title = "盤前分析 第" + std::to_string(n) + "期：台積電(2330) 走勢觀察" +
                      (n % 3 == 2 ? "，外資連續買超半導體族群，加權指數站穩季線後的操作策略與風險提示" : "");
        // With n from 1 to 24 the day runs from 29 down to 6, so each article has its own date and
        // the newest comes first.
        view->startTime = "2026-11-" + std::to_string(30 - n % 28) + " 08:00:00";
        view->content =
            "外資連續買超半導體族群，加權指數站穩季線。\r\n第二段：法人動向與成交量觀察，"
            "留意電子權值股的表現與匯率變化。";
        // The first article names five stocks, which the test later expects as five links; the
        // others name one.
        view->stocks = n == 1 ? "2330,2317,2454,2881,6488" : "2330";
        // Both addresses end in the same file name and differ only in the folder, so pictures told
        // apart by file name alone would be mixed up.
        if (n == 1) {
            view->images[0] = "https://media.example.com/2026/11/chart.png";
            view->images[1] = "https://media.example.com/2026/12/chart.png";
        }
        view->page = 1;
        category->views.Add(view);
    }
    center.informationCategoryList.Add(category);
    // These categories use their name as id as well, which works because the names differ.
    for (const char* name : {"影音教學", "產業研究", "個股焦點"}) {
        auto other = MakeRef<GameCenter::InformationCategory>();
        other->id = name;
        other->name = name;
        center.informationCategoryList.Add(other);
    }
}

TEST(InformationPagesRenderTest, TheCentreShowsTheArticleWithItsButtonsTextAndPictures) {
    ASSERT_TRUE(screenhost::LoadProgramStockTable());
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.width);
        // Declared first in the round, so it is destroyed last, after the host, shell, pictures
        // and data centre below.
        RenderScene scene(size.width, size.height);
        ASSERT_EQ(scene.Failure(), "");
        screenhost::FrameAreaHost host(size.width, size.height);
        SetPageHost(&host);
        screenhost::RecordingShell shell;
        // One picture is wider than the whole 1280 frame and the other is small, so the article
        // has to place both kinds.
        std::unique_ptr<VCBitmap> wide = Stripes(1600, 900);
        std::unique_ptr<VCBitmap> narrow = Stripes(400, 300);
        // The shell gets plain pointers; the bitmaps stay owned here and must live until the
        // screen is gone.
        shell.pictures["https://media.example.com/2026/11/chart.png"] = wide.get();
        shell.pictures["https://media.example.com/2026/12/chart.png"] = narrow.get();
        SetShellServices(&shell);
        HTTPConnection connection;  // requests are queued, never transferred
        GameCenter center{&connection};
        // Filled before the screen opens, since no reply will ever arrive over this connection.
        FillCentre(center);

        auto* screen = new InformationUI();  // the manager deletes it
        ASSERT_TRUE(screen->Open(false));
        host.ShowPage(*screen);
        scene.Manager()->Update(0.05f);
        scene.Manager()->Update(0.05f);
        ASSERT_NE(screen->GetOpenedEntry(), nullptr);
        // One link for each of the five codes in the first article, which also shows that this is
        // the article opened.
        ASSERT_EQ(screen->GetOpenedEntry()->links.size(), 5u);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, size.width, size.height,
                              FrameName("information", "centre", size.width, size.height)));
        // A fatal failure inside a helper ends only the helper; the macro makes it end this test
        // too.
        ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
            *screen, {"GroupPanel", "ItemListPanel", "GridPanel"}, size.width, size.height));
        const VisualComponent* grid = screen->GetGridPanel();
        // Rect takes the right and lower edges rather than a width and height: left 300 and width
        // 900 give 1200. The sums are made in 64 bits, so they can't overflow.
        const Rect content{grid->left, grid->top, int64_t{grid->left} + grid->width,
                           int64_t{grid->top} + grid->height};
        // The bound is a minimum, not a match against a stored image, so small shifts in the
        // layout or the glyphs don't fail the test.
        EXPECT_GT(CountLight(frame, size.width, content, 150), 2000);
        const VisualComponent* list = screen->GetItemListPanel();
        EXPECT_GT(CountLight(frame, size.width,
                             Rect{list->left, list->top, int64_t{list->left} + list->width,
                                  int64_t{list->top} + list->height},
                             150),
                  500);

        // The frame after Close lets the manager delete the screen while the host, shell and data
        // centre still exist. Only then are the global pointers cleared, before the locals they
        // point to go out of scope.
        screen->Close();
        scene.Manager()->Update(0.0f);
        SetShellServices(nullptr);
        SetPageHost(nullptr);
    }
}

TEST(InformationPagesRenderTest, TheDailyPageListsItsReports) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.width);
        RenderScene scene(size.width, size.height);
        ASSERT_EQ(scene.Failure(), "");
        screenhost::FrameAreaHost host(size.width, size.height);
        SetPageHost(&host);
        HTTPConnection connection;
        GameCenter center{&connection};
        for (int n = 1; n <= 8; ++n) {
            auto report = MakeRef<GameCenter::CorvaniDaily>();
            report->id = "R" + std::to_string(n);
            report->title = "研究報告 " + std::to_string(n) + "：聯發科(2454) 營運展望" +
                            (n % 3 == 2 ? "，第四季營收與毛利率雙升，天璣旗艦晶片出貨優於預期" : "");
            // The days run from 9 down to 2 for n from 1 to 8.
            report->researchTime = "2026/12/" + std::to_string(10 - n);
            report->link = "https://research.example.com/" + std::to_string(n);
            center.researchList.Add(report);
        }
        auto* screen = new DailyInformationUI();
        ASSERT_TRUE(screen->Open(false));
        host.ShowPage(*screen);
        // The list is built by a direct call, because the reply that would normally trigger it
        // can't come here. The reports must already be in the data centre.
        screen->LoadItems();
        scene.Manager()->Update(0.05f);
        // Checked before drawing, so a low pixel count further down points to the drawing and not
        // to missing rows.
        ASSERT_EQ(screen->GetItems().size(), 8u);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, size.width, size.height,
                              FrameName("information", "daily", size.width, size.height)));
        ASSERT_NO_FATAL_FAILURE(
            screenhost::ExpectPageLaidOut(*screen, {"ItemListPanel", "GridPanel"}, size.width, size.height));
        const VisualComponent* list = screen->GetItemListPanel();
        EXPECT_GT(CountLight(frame, size.width,
                             Rect{list->left, list->top, int64_t{list->left} + list->width,
                                  int64_t{list->top} + list->height},
                             150),
                  500);
        // The same order as in the test above: close, run a frame to delete the screen, then clear
        // the host pointer.
        screen->Close();
        scene.Manager()->Update(0.0f);
        SetPageHost(nullptr);
    }
}

}  // namespace
}  // namespace informationpagesrendertest
