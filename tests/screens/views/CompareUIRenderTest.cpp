// The comparison page drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of the
// end-to-end test and the narrowest ratio, with ten compared stocks: every shown control stays on the page,
// none overlaps another, captions fit, and the chosen rows and the table are drawn. Each frame is written as a
// PNG for a look by eye.
#include "screens/views/CompareUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace compareuirendertest {
namespace {

using namespace rendercheck;

const char* const kStocks[] = {"2330", "2317", "2454", "2303", "2308", "2382", "2412", "2881", "2882", "3008"};

class CompareUIRenderTest : public testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(CompareUIRenderTest, ControlsStayOnThePageWithoutOverlapAndTheTableIsDrawn) {
    const auto [width, height] = GetParam();
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    testsupport::ScopedTempDir documents;
    screenhost::StockRows stocks;
    for (const char* number : kStocks)
        stocks.emplace_back(number, std::string("股票") + number, 1);
    ASSERT_TRUE(screenhost::LoadStockTable(documents, stocks));
    UserProfile profile{documents.Path()};
    profile.profilePath = documents.File("profile.xml");
    profile.CompareHistory.assign(std::begin(kStocks), std::end(kStocks));
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.memberInfo.memberToken = "mt-test";
    for (const char* number : kStocks) {
        auto record = MakeRef<GameCenter::PlexaCompareData>();
        record->stockNo = number;
        record->stockName = std::string("股票") + number;
        record->EPS = 12.34f;
        record->PER = 18.5f;
        record->PEG = -1.0f;
        record->net_profit_after_tax = 123456.78f;
        center.plexaCompareList.Add(record);
    }

    auto* page = new CompareUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    const std::array<int32_t, 4> area = host.ShowPage(*page);
    page->FitToMainFrame();
    page->Update(0.016f);
    page->Confirm();
    bool handled = false;
    UIMessage reply;
    reply.id = GameCenter::kMsgSkelvarCompareData;
    page->OnMessage(reply, &handled);
    ASSERT_EQ(page->GetColumns().size(), 10u);
    // Ten stocks side by side beside the titles, none of them past the table's right edge.
    const VisualComponent* table = kit::Find(page, "ItemListPanel");
    const CompareColumn& last = page->GetColumns().back();
    EXPECT_LE(kit::Find(page, "TitleLabel")->width + last.x + last.width, table->width);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("compare", "page", width, height)));

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page, {"StockListPanel", "ItemListPanel", "TopPanel", "TitlePanel"}, width, height));
    const VisualComponent* bg = kit::Find(page, "BgPanel");
    EXPECT_EQ(bg->height, area[3] - area[1]);
    // Not blank: the chosen rows and the table's titles, names and cells are drawn.
    for (const char* name : {"StockListPanel", "ItemListPanel"}) {
        const VisualComponent* panel = kit::Find(page, name);
        int32_t x = 0, y = 0;
        page->GetPosition(x, y);
        const Rect inside{x + panel->left, y + panel->top, x + panel->left + panel->width,
                          y + panel->top + panel->height};
        EXPECT_GT(CountLight(frame, width, inside, 0x90), 200) << name;
    }

    page->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

// Ten columns share the panel, and a figure of ten digits or a long name is wider than its share: it is drawn
// smaller in its cell rather than over the column beside it, so no text stands on the seams between the
// columns.
TEST(CompareUITableRenderTest, AFigureWiderThanItsColumnShrinksInsteadOfRunningIntoTheNext) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    testsupport::ScopedTempDir documents;
    screenhost::StockRows stocks;
    for (const char* number : kStocks)
        stocks.emplace_back(number, std::string("股票") + number, 1);
    ASSERT_TRUE(screenhost::LoadStockTable(documents, stocks));
    UserProfile profile{documents.Path()};
    profile.profilePath = documents.File("profile.xml");
    profile.CompareHistory.assign(std::begin(kStocks), std::end(kStocks));
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.memberInfo.memberToken = "mt-test";
    for (const char* number : kStocks) {
        auto record = MakeRef<GameCenter::PlexaCompareData>();
        record->stockNo = number;
        record->stockName = std::string("股票上市公司") + number;
        record->EPS = 12.34f;
        record->net_profit_after_tax = 1049828800.0f;  // thousands of dollars, as the service gives them
        record->equity = -869372096.0f;
        center.plexaCompareList.Add(record);
    }

    auto* page = new CompareUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    page->FitToMainFrame();
    page->Update(0.016f);
    page->Confirm();
    bool handled = false;
    UIMessage reply;
    reply.id = GameCenter::kMsgSkelvarCompareData;
    page->OnMessage(reply, &handled);
    ASSERT_EQ(page->GetColumns().size(), 10u);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("compare", "wide-figures", width, height)));

    const VisualComponent* title = kit::Find(page, "TitleLabel");
    const VisualComponent* cell = kit::Find(page, "NumLabel");
    const VisualComponent* table = kit::Find(page, "ItemListPanel");
    // Placed on the page, controls stand in window pixels. The header of names longer than their column, and
    // the rows of the two wide figures, inside their separators.
    const VisualComponent* name = kit::Find(page, "NameLabel");
    for (int32_t row : {-1, 13, 18}) {
        SCOPED_TRACE(row);
        const int64_t top = row < 0 ? int64_t{name->top} : int64_t{cell->top} + int64_t{row} * title->height;
        const int64_t bottom = top + title->height;
        // The names keep the figures' margin apart, half of it on either side of a seam.
        const int64_t apart = row < 0 ? std::max<int64_t>(2, (title->width - cell->width) / 2 - 1) : 2;
        for (size_t i = 1; i < page->GetColumns().size(); ++i) {
            SCOPED_TRACE(i);
            const int64_t seam = int64_t{table->left} + title->width + page->GetColumns()[i].x;
            EXPECT_EQ(CountLight(frame, width, Rect{seam - apart, top + 6, seam + apart, bottom - 6}, 0x90),
                      0);
        }
        // The figures are drawn all the same.
        const int64_t first = int64_t{table->left} + title->width;
        EXPECT_GT(
            CountLight(frame, width, Rect{first, top, first + page->GetColumns()[0].width, bottom}, 0x90),
            20);
    }

    // Ten columns beside a title column no wider than its titles, each figure keeping a narrow margin, leave
    // a wide figure most of its size: its digits stand at least three quarters as high as those of the row
    // above.
    auto inkHeight = [&](int32_t row) {
        const int64_t top = int64_t{cell->top} + int64_t{row} * title->height;
        const int64_t left = int64_t{table->left} + title->width;
        int64_t first = -1, last = -1;
        for (int64_t y = top + 1; y < top + title->height - 1; ++y) {
            if (CountLight(frame, width, Rect{left, y, left + page->GetColumns()[0].width, y + 1}, 0x90) >
                0) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return first < 0 ? int64_t{0} : last - first + 1;
    };
    EXPECT_GE(4 * inkHeight(13), 3 * inkHeight(12)) << inkHeight(13) << " against " << inkHeight(12);

    page->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, CompareUIRenderTest,
                         testing::Values(std::pair{1280, 720}, std::pair{1600, 900}, std::pair{1920, 1010},
                                         std::pair{1440, 900}),
                         [](const testing::TestParamInfo<std::pair<int32_t, int32_t>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace

}  // namespace compareuirendertest
