// The two Hollin bond tables drawn through OpenGL (OSMesa) in the main frame's page area at the end-to-end
// test's window sizes: every shown control on the page and apart; in the bond table a new bond's row on its
// red ground and the stars of a bond that meets a condition; in the strategy table's today's signals the days
// of a bond near its end in amber and an unmatched signal greyed. The frames are written as PNGs for a look
// by eye.
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"
#include "screens/bonds/ConvertibleBondBrannicUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace convertiblebondbrannicuirendertest {
namespace {

using namespace rendercheck;
using Brannic = GameCenter::ConvertibleBond_Brannic;

std::string QuoteXml(const std::string& symbol, const std::string& match) {
    DataNode root;
    JsonDoc(&root).Parse(R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match +
                         R"(","bullBearRefPx":"140,110,125","tradingSession":0}]})");
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}

void LoadTables(const testsupport::ScopedTempDir& folder) {
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(folder.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassification\tIsListed\n"
                                "1\t2\t2330\t台積電\t半導體業\t1\n"
                                "2\t2\t2317\t鴻海\t其他電子業\t1\n"
                                "3\t2\t3008\t大立光\t光電業\t1\n");
    ASSERT_TRUE(StockPreset::Table().Load(folder.File("stock.txt").c_str(), true));
    const std::string program = testsupport::ReadFileBytes(testsupport::SourcePath("media/convertible.txt"));
    testsupport::WriteFileBytes(folder.File("convertible.txt"), program.substr(0, program.find('\n') + 1));
    ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
    ConvertibleBondPreset::Table().Clear();
    ConvertibleBondPreset::Table().SetNameColumn(2);
    ASSERT_TRUE(ConvertibleBondPreset::Table().Load(folder.File("convertible.txt").c_str(), true));
}

RefPtr<Brannic> Record(const std::string& id, const std::string& name, const std::string& stock,
                       const std::string& stockName, const std::string& listing, int32_t days) {
    RefPtr<Brannic> record = MakeRef<Brannic>();
    record->text1 = id;
    record->text2 = name;
    record->text3 = stock;
    record->text4 = stockName;
    record->text8 = listing;
    record->figure4 = 100.0f;
    record->figure8 = days;
    return record;
}

bool IsAmber(uint32_t pixel) {
    return Channel(pixel, 0) > 200 && Channel(pixel, 1) > 150 && Channel(pixel, 2) < 110;
}

class ConvertibleBondBrannicUIRenderTest : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(ConvertibleBondBrannicUIRenderTest, BothTablesLieOnThePageWithHighlightsStarsAndAmberDays) {
    // Named, not bound as a pair: the lambdas below capture the width, which clang 14 refuses for a binding.
    const int32_t width = GetParam().first;
    const int32_t height = GetParam().second;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir folder;
    ASSERT_NO_FATAL_FAILURE(LoadTables(folder));
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    listtest::pinnedSeconds = 1796781600;  // 2026-12-09 10:00 UTC+8
    SetMarketClock(&listtest::PinnedClock);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    center.hollinToken = "hollin-token";
    // 23301 was listed three weeks ago and has 25 days left; 30081 meets the days' condition (a star).
    for (const RefPtr<Brannic>& record : {Record("23301", "台積電一", "2330", "台積電", "2026-11-20", 25),
                                          Record("23171", "鴻海一", "2317", "鴻海", "2020-01-02", 40),
                                          Record("30081", "大立光一", "3008", "大立光", "2020-01-02", 200)})
        center.hollinBondList.Add(record);
    for (const auto& [id, match] : {std::pair{"23301", "126.50,1,30,125.00,20261209100000,126.00,126.50"},
                                    std::pair{"2330", "130.00,5,9000,128.00,20261209100000,129.50,130.00"}}) {
        auto record = MakeRef<GameCenter::Match>();
        record->symbol = id;
        record->matchText = QuoteXml(id, match);
        center.matchList.Add(record);
    }
    const auto rowY = [](const ConvertibleBondUI& page, const ConvertibleBondRow& row) {
        const VisualComponent* header = page.GetTitlePanel();
        return header->top + header->height + row.rowTop - page.GetScrollBar()->position + row.rowHeight / 2;
    };
    const auto rowOf = [](const ConvertibleBondUI& page, const std::string& id) -> const ConvertibleBondRow* {
        for (const auto& row : page.GetRows())
            if (row->cbId == id)
                return row.get();
        return nullptr;
    };

    auto* table = new ConvertibleBondBrannicUI();  // the manager deletes it
    ASSERT_TRUE(table->Open(false));
    host.ShowPage(*table);
    table->StoreMatchReplies();
    table->LoadRows();
    ASSERT_EQ(table->GetRows().size(), 3u);
    scene.Manager()->Update(0.05f);
    std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("bonds", "brannic", width, height)));
    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *table, {"TopPanel", "ListPanel", "ItemListPanel", "TitlePanel", "StockListPanel", "BgBasePanel"},
        width, height));
    // The issue-state column is empty: the new bond's ground is redder there than another row's.
    const VCLabel* empty = table->GetTitleLabel(ConvertibleBondBrannicUI::kUnsortedColumn);
    const int64_t x = empty->left + empty->width / 2;
    const uint32_t fresh = PixelAt(frame, width, x, rowY(*table, *rowOf(*table, "23301")));
    const uint32_t old = PixelAt(frame, width, x, rowY(*table, *rowOf(*table, "23171")));
    EXPECT_GT(Channel(fresh, 0), Channel(old, 0) + 25) << std::hex << fresh << " " << old;
    // Stars only where a condition is met.
    const VCLabel* stars = table->GetTitleLabel(0);
    const auto starPixels = [&](const std::string& id) {
        const int64_t y = rowY(*table, *rowOf(*table, id));
        return CountWhere(frame, width, Rect{stars->left, y - 12, stars->left + stars->width, y + 12},
                          &IsAmber);
    };
    EXPECT_GT(starPixels("30081"), 3);
    EXPECT_EQ(starPixels("23171"), 0);
    table->Close();
    scene.Manager()->Update(0.0f);

    // Today's signals: 23301 matched with 25 days left, 23171 did not match (shown with the history button).
    for (const auto& [key, matched] :
         {std::pair{"20261209090523301", true}, std::pair{"20261209090523171", false}}) {
        auto signal = MakeRef<GameCenter::StrategyHistory>();
        signal->key = key;
        signal->current_match = matched;
        center.strategyHistoryList2.Add(signal);
    }
    auto* strategies = new ConvertibleBondBrannicStgUI();
    ASSERT_TRUE(strategies->Open(false));
    host.ShowPage(*strategies);
    strategies->GetHistoryButton()->down = true;
    strategies->SelectStrategy(strategies->GetFuncButton(ConvertibleBondBrannicStgUI::kTodayStrategy));
    ASSERT_EQ(strategies->GetRows().size(), 2u);
    scene.Manager()->Update(0.05f);
    frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("bonds", "brannic-today", width, height)));
    ASSERT_NO_FATAL_FAILURE(
        screenhost::ExpectPageLaidOut(*strategies,
                                      {"TopPanel", "StrategyPanel", "ListPanel", "ItemListPanel",
                                       "TitlePanel", "StockListPanel", "BgBasePanel"},
                                      width, height));
    const VCLabel* days = strategies->GetTitleLabel(7);
    const auto amberDays = [&](const std::string& id) {
        const int64_t y = rowY(*strategies, *rowOf(*strategies, id));
        return CountWhere(frame, width, Rect{days->left, y - 12, days->left + days->width, y + 12}, &IsAmber);
    };
    EXPECT_GT(amberDays("23301"), 3);
    EXPECT_EQ(amberDays("23171"), 0);
    // The unmatched signal's row is veiled in grey: its empty name margin is lighter than the matched row's.
    const VCLabel* stock = strategies->GetTitleLabel(6);
    const int64_t vx = stock->left + 2;
    EXPECT_GT(Channel(PixelAt(frame, width, vx, rowY(*strategies, *rowOf(*strategies, "23171"))), 1),
              Channel(PixelAt(frame, width, vx, rowY(*strategies, *rowOf(*strategies, "23301"))), 1) + 40);
    strategies->Close();
    scene.Manager()->Update(0.0f);

    SetMarketClock(nullptr);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    ConvertibleBondPreset::Table().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConvertibleBondBrannicUIRenderTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1600, 900},
                                           std::pair{1920, 1010}));

}  // namespace
}  // namespace convertiblebondbrannicuirendertest
