// The bond stage lists drawn through OpenGL (OSMesa) in the main frame's page area at the end-to-end test's
// window sizes and after its live resizes, with bonds of CJK names, live stock quotes and the bonds' last
// trades: in the table view and in the stock-list view with a stock chosen, every shown control lies on the
// page and apart from the others (the sort buttons side by side on their header band, the page buttons in one
// row); a condition met is marked "V" in the rise red and one not met "X" in the fall green, the rising
// stock's candle is red. The frames are written as PNGs for a look by eye.
#include "screens/bonds/ConvertibleBondBeforeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/bonds/ConvertibleBondASUI.h"
#include "screens/bonds/ConvertibleBondAfterUI.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace convertiblebondbeforeuirendertest {
namespace {

using namespace rendercheck;

bool StageRenderSubscribeNothing(const std::string&, std::string&) {
    return false;
}
bool StageRenderRise(uint32_t pixel) {
    return NearColour(pixel, 225, 59, 59, 12);
}
bool StageRenderFall(uint32_t pixel) {
    return NearColour(pixel, 49, 169, 49, 12);
}

std::string StageRenderQuote(const std::string& symbol, const std::string& match) {
    DataNode root;
    JsonDoc(&root).Parse(R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match + R"("}]})");
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}

void StageRenderStocks(const testsupport::ScopedTempDir& folder) {
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(folder.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassification\tIsListed\n"
                                "1\t2\t3017\t奇鋐\t電腦及週邊設備業\t1\n"
                                "2\t2\t3324\t雙鴻\t電腦及週邊設備業\t1\n"
                                "3\t2\t2618\t長榮航\t航運業\t1\n");
    ASSERT_TRUE(StockPreset::Table().Load(folder.File("stock.txt").c_str(), true));
}

void StageRenderStock(const std::string& symbol, const std::string& match, const std::string& highLow) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(symbol);
    record->match = match;
    record->dayHighLow = highLow;
}

void StageRenderBond(GameCenter& center, const std::string& id, const std::string& name,
                     const std::string& stock, const std::string& stockName, bool conditionMet,
                     float conversionPrice) {
    auto record = MakeRef<GameCenter::ConvertibleBondStrategy>();
    record->text1 = id;
    record->text3 = name;
    record->text4 = stock;
    record->text5 = stockName;
    record->text8 = "2026-11-02";
    record->text11 = "2026-12-01";
    record->text12 = "2026-12-04";
    record->text13 = "2020-01-02";
    record->text10 = "2029-03-01";
    record->figure1 = 0.05f;
    record->figure2 = conversionPrice;
    record->figure4 = 98.5f;
    record->figure5 = 104.25f;
    record->figure6 = 101.0f;
    record->figure7 = 3.5f;
    record->figure8 = conditionMet ? 12 : -4;
    record->figure9 = 0;
    record->figure10 = 3;
    record->figure11 = 0.012f;
    // The inquiry strategy (A103) reads its conditions from flags 5 and 6.
    record->flag5 = conditionMet;
    record->flag6 = !conditionMet;
    record->flag7 = true;
    center.bondStrategyList.Add(record);
}

// The frame's top-left `width` x `height` (a window smaller than the off-screen buffer).
std::vector<uint32_t> StageRenderCrop(const std::vector<uint32_t>& frame, int32_t frameWidth, int32_t width,
                                      int32_t height) {
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const auto row = frame.begin() + static_cast<ptrdiff_t>(y) * frameWidth;
        out.insert(out.end(), row, row + width);
    }
    return out;
}

struct WindowSize {
    int32_t width;
    int32_t height;
};

// A window size of the end-to-end test and the size it is resized to live (equal: no resize).
struct StageRenderSizes {
    WindowSize start;
    WindowSize resized;
};

std::ostream& operator<<(std::ostream& out, const StageRenderSizes& s) {
    return out << s.start.width << "x" << s.start.height << "->" << s.resized.width << "x"
               << s.resized.height;
}

// The page's backdrops: its bar, the list's plate with the rows, the strategies' header bands (the sort
// buttons lie on them), the stock list's and analysis panel's places, and the sort mark, which stands at the
// right end of its sort button.
const std::set<std::string> kStageRenderUnderlays = {
    "TopPanel",      "ListPanel",     "ItemListPanel", "StockListPanel", "BgBasePanel", "TitleListBox0",
    "TitleListBox1", "TitleListBox2", "TitleListBox3", "TitleListBox4",  "ArrawButton"};

class ConvertibleBondBeforeUIRenderTest : public ::testing::TestWithParam<StageRenderSizes> {};

// What a case draws and which of its cells it looks at.
struct StageRenderCase {
    int32_t strategy;
    const char* name;
    // Header columns of the first condition mark (V for 3017, X for 3324) or of the first count by sign
    // (red above 0 for 3017, green below 0 for 3324); -1: none.
    int32_t markColumn;
    int32_t countColumn;
};

template <class Page>
void StageRenderPage(const StageRenderSizes& sizes, const StageRenderCase& c) {
    const int32_t sceneWidth = std::max(sizes.start.width, sizes.resized.width);
    const int32_t sceneHeight = std::max(sizes.start.height, sizes.resized.height);
    RenderScene scene(sceneWidth, sceneHeight);
    ASSERT_EQ(scene.Failure(), "");
    const int32_t width = sizes.start.width;
    const int32_t height = sizes.start.height;
    scene.Manager()->Resize(width, height);
    testsupport::ScopedTempDir folder;
    ASSERT_NO_FATAL_FAILURE(StageRenderStocks(folder));
    auto host = std::make_unique<screenhost::FrameAreaHost>(width, height);
    SetPageHost(host.get());
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    center.orvathToken = "orvath-token";
    kit::StockSubscribeSlot::Set(&StageRenderSubscribeNothing);
    // 3017 rises through the day, 3324 falls; 2618 has no quote yet.
    StageRenderStock("3017", "650.00,5,9000,610.00,20261209100000,649.00,650.00", "655,605");
    StageRenderStock("3324", "560.00,5,9000,600.00,20261209100000,559.00,560.00", "602,555");
    // Both quoted bonds have a parity between 80 and 100, so both A104 codes keep them.
    StageRenderBond(center, "30171", "奇鋐一", "3017", "奇鋐", true, 700.0f);
    StageRenderBond(center, "33241", "雙鴻一", "3324", "雙鴻", false, 600.0f);
    StageRenderBond(center, "26181", "長榮航一", "2618", "長榮航", false, 0.0f);
    center.matchList4.Clear();
    for (const auto& [id, match] : {std::pair{"30171", "126.50,1,30,125.00,20261209100000,126.00,126.50"},
                                    std::pair{"33241", "112.00,1,30,113.00,20261209100000,111.50,112.00"}}) {
        auto record = MakeRef<GameCenter::Match>();
        record->symbol = id;
        record->matchText = StageRenderQuote(id, match);
        center.matchList4.Add(record);
    }

    auto* page = new Page();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host->ShowPage(*page);
    page->SelectStrategy(page->GetStrategyButton(c.strategy));
    page->StoreMatchReplies();
    page->BuildRows();
    ASSERT_EQ(page->GetRows().size(), 3u);
    scene.Manager()->Update(0.05f);
    scene.Draw();  // the first paint marks the rows on screen
    scene.Manager()->Update(0.05f);
    const std::vector<uint32_t> frame = StageRenderCrop(scene.Draw(), sceneWidth, width, height);
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("bonds", c.name, width, height)));

    // The table view sorted by the stage's default column: its sort mark shows.
    EXPECT_TRUE(page->GetArrowButton()->visible);
    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(*page, kStageRenderUnderlays, width, height));

    // The header's columns over the rows: the candle column red for the rising stock.
    const std::vector<int32_t> widths = page->HeaderWidths();
    const VisualComponent* panel = page->GetItemListPanel();
    const auto rowOf = [&](const std::string& stock) -> const ConvertibleBondStrategyRow* {
        for (const auto& row : page->GetRows()) {
            if (row->stockId == stock && row->included)
                return row.get();
        }
        return nullptr;
    };
    const auto cellOf = [&](const ConvertibleBondStrategyRow& row, int32_t column) {
        int64_t left = panel->left;
        for (int32_t k = 0; k < column; ++k)
            left += widths[static_cast<size_t>(k)];
        const int64_t top = panel->top + row.rowTop - page->GetScrollBar()->position;
        return Rect{left + 1, top + 1, left + widths[static_cast<size_t>(column)] - 1,
                    top + row.rowHeight - 1};
    };
    const ConvertibleBondStrategyRow* rising = rowOf("3017");
    const ConvertibleBondStrategyRow* falling = rowOf("3324");
    ASSERT_NE(rising, nullptr);
    ASSERT_NE(falling, nullptr);
    EXPECT_GT(CountWhere(frame, width, cellOf(*rising, 1), &StageRenderRise), 10) << "rising candle";
    EXPECT_GT(CountWhere(frame, width, cellOf(*falling, 1), &StageRenderFall), 10) << "falling candle";
    if (c.markColumn >= 0) {
        EXPECT_GT(CountWhere(frame, width, cellOf(*rising, c.markColumn), &StageRenderRise), 5) << "V";
        EXPECT_GT(CountWhere(frame, width, cellOf(*falling, c.markColumn), &StageRenderFall), 5) << "X";
    }
    if (c.countColumn >= 0) {
        EXPECT_GT(CountWhere(frame, width, cellOf(*rising, c.countColumn), &StageRenderRise), 5) << "above 0";
        EXPECT_GT(CountWhere(frame, width, cellOf(*falling, c.countColumn), &StageRenderFall), 5)
            << "below 0";
    }
    // Every row shown draws light text in its bond name cell.
    for (const auto& row : page->GetRows()) {
        if (row->included)
            EXPECT_GT(CountLight(frame, width, cellOf(*row, 2), 0xA0), 10) << row->bondId;
    }

    // The stock-list view with a stock chosen: the frame arranges its page buttons for the stock.
    page->SelectViewType(page->GetTypeButton(1));
    ViewStockUI* list = page->GetStockPanel();
    ASSERT_NE(list, nullptr);
    list->SelectStock("3017");
    scene.Manager()->Update(0.05f);
    EXPECT_TRUE(SaveFrame(StageRenderCrop(scene.Draw(), sceneWidth, width, height), width, height,
                          FrameName("bonds", std::string(c.name) + "-list", width, height)));
    EXPECT_TRUE(page->GetPageButton(0)->visible);
    EXPECT_TRUE(page->GetPageButton(ConvertibleBondBeforeUI::kListViewPageButton)->visible);
    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(*page, kStageRenderUnderlays, width, height));

    // Back to the table, then the window resized as the main frame does it: the layout scaled to the new
    // size, the page fitted to the new page area.
    page->SelectViewType(page->GetTypeButton(0));
    if (sizes.resized.width != width || sizes.resized.height != height) {
        auto resizedHost =
            std::make_unique<screenhost::FrameAreaHost>(sizes.resized.width, sizes.resized.height);
        SetPageHost(resizedHost.get());
        host = std::move(resizedHost);
        scene.Manager()->Resize(sizes.resized.width, sizes.resized.height);
        std::array<int32_t, 4> area{};
        host->GetPageRect(area.data(), true);
        page->SetPosition(0, area[1]);
        page->FitToMainFrame();
        scene.Manager()->Update(0.05f);
        EXPECT_TRUE(SaveFrame(
            StageRenderCrop(scene.Draw(), sceneWidth, sizes.resized.width, sizes.resized.height),
            sizes.resized.width, sizes.resized.height,
            FrameName("bonds", std::string(c.name) + "-resized", sizes.resized.width, sizes.resized.height)));
        ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(*page, kStageRenderUnderlays,
                                                              sizes.resized.width, sizes.resized.height));
    }

    page->Close();
    scene.Manager()->Update(0.0f);
    kit::StockSubscribeSlot::Set(nullptr);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

TEST_P(ConvertibleBondBeforeUIRenderTest, TheReceiptStrategyLaysItsNineColumnsOut) {
    StageRenderPage<ConvertibleBondBeforeUI>(GetParam(), {0, "convertiblebefore-receipt", -1, -1});
}

TEST_P(ConvertibleBondBeforeUIRenderTest, TheInquiryStrategyDrawsMarksAndCandlesInTheMarketColours) {
    // Strategy 2's first condition is header column 8.
    StageRenderPage<ConvertibleBondBeforeUI>(GetParam(), {2, "convertiblebefore", 8, -1});
}

TEST_P(ConvertibleBondBeforeUIRenderTest, TheListedStageLaysOutBothHeaders) {
    // A104_1 keeps both quoted bonds; A104_2's header is a column shorter and hides the last sort button.
    StageRenderPage<ConvertibleBondAfterUI>(GetParam(), {0, "convertibleafter", -1, -1});
    StageRenderPage<ConvertibleBondAfterUI>(GetParam(), {1, "convertibleafter-second", -1, -1});
}

TEST_P(ConvertibleBondBeforeUIRenderTest, TheConversionStageColoursItsCountsBySign) {
    // The first count is header column 9.
    StageRenderPage<ConvertibleBondASUI>(GetParam(), {0, "convertibleas", -1, 9});
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConvertibleBondBeforeUIRenderTest,
                         ::testing::Values(StageRenderSizes{{1280, 720}, {1600, 900}},
                                           StageRenderSizes{{1600, 900}, {1440, 900}},
                                           StageRenderSizes{{1920, 1010}, {1920, 1010}}));

}  // namespace
}  // namespace convertiblebondbeforeuirendertest
