// The convertible-bond table drawn through OpenGL (OSMesa) in the main frame's page area at the end-to-end
// test's window sizes, with bonds of CJK names, live stock quotes and the bonds' last trades: every shown
// control on the page and apart, in the table view and in the stock-list view with a stock chosen, the rising
// stock's candle red and the falling one's green, the first issue's "V" orange. The frames are written as
// PNGs for a look by eye.
#include "screens/bonds/ConvertibleBondUI.h"

#include <gtest/gtest.h>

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
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace convertiblebonduirendertest {
namespace {

using namespace rendercheck;

bool SubscribeNothing(const std::string&, std::string&) {
    return false;
}
void UnsubscribeNothing(const std::string&) {}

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
                                "1\t2\t3017\t奇鋐\t電腦及週邊設備業\t1\n"
                                "2\t2\t3324\t雙鴻\t電腦及週邊設備業\t1\n"
                                "3\t2\t2618\t長榮航\t航運業\t1\n"
                                "4\t2\t2454\t聯發科\t半導體業\t1\n");
    ASSERT_TRUE(StockPreset::Table().Load(folder.File("stock.txt").c_str(), true));
    const std::string program = testsupport::ReadFileBytes(testsupport::SourcePath("media/convertible.txt"));
    // The program's first four bonds (CJK names, stocks above), then one without a conversion price or
    // listing.
    std::string table;
    size_t at = 0;
    for (int line = 0; line < 5; ++line) {
        const size_t end = program.find('\n', at);
        table += program.substr(at, end - at + 1);
        at = end + 1;
    }
    std::string extra = program.substr(program.find('\n') + 1);
    extra = extra.substr(0, extra.find('\n'));
    // 24541 聯發科一: the first row's cells with its own id, name and stock, no conversion price, no listing.
    std::vector<std::string> cells;
    for (size_t p = 0; p <= extra.size();) {
        const size_t tab = std::min(extra.find('\t', p), extra.size());
        cells.push_back(extra.substr(p, tab - p));
        p = tab + 1;
    }
    cells[0] = "5";
    cells[2] = "24541";
    cells[3] = "聯發科一";
    cells[4] = "2454";
    cells[5] = "聯發科";
    cells[10] = "0";
    cells[17] = "";
    for (size_t i = 0; i < cells.size(); ++i)
        table += (i ? "\t" : "") + cells[i];
    table += "\n";
    testsupport::WriteFileBytes(folder.File("convertible.txt"), table);
    ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
    ConvertibleBondPreset::Table().Clear();
    ConvertibleBondPreset::Table().SetNameColumn(2);
    ASSERT_TRUE(ConvertibleBondPreset::Table().Load(folder.File("convertible.txt").c_str(), true));
}

void SetStock(const std::string& symbol, const std::string& match, const std::string& highLow) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(symbol);
    record->match = match;
    record->dayHighLow = highLow;
    record->bullBearRefPx = "700,500,600";
}

class ConvertibleBondUIRenderTest : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {};

TEST_P(ConvertibleBondUIRenderTest, TheTableDrawsItsBondsWithRisesRedAndFallsGreen) {
    // Named, not bound as a pair: the lambdas below capture the width, which clang 14 refuses for a binding.
    const int32_t width = GetParam().first;
    const int32_t height = GetParam().second;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    testsupport::ScopedTempDir folder;
    ASSERT_NO_FATAL_FAILURE(LoadTables(folder));
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    center.orvathToken = "orvath-token";
    ConvertibleBondUI::SetFeeds(&SubscribeNothing, &SubscribeNothing, &UnsubscribeNothing);
    // 3017 rises through the day, 3324 falls; 2618 has no quote yet.
    SetStock("3017", "650.00,5,9000,610.00,20261209100000,649.00,650.00", "655,605");
    SetStock("3324", "560.00,5,9000,600.00,20261209100000,559.00,560.00", "602,555");
    SetStock("2454", "1200.00,5,9000,1190.00,20261209100000,1199.00,1200.00", "1210,1185");
    center.matchList4.Clear();
    for (const auto& [id, match] : {std::pair{"30171", "126.50,1,30,125.00,20261209100000,126.00,126.50"},
                                    std::pair{"33241", "112.00,1,30,113.00,20261209100000,111.50,112.00"}}) {
        auto record = MakeRef<GameCenter::Match>();
        record->symbol = id;
        record->matchText = QuoteXml(id, match);
        center.matchList4.Add(record);
    }

    auto* page = new ConvertibleBondUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    page->StoreMatchReplies();
    page->LoadRows();
    ASSERT_EQ(page->GetRows().size(), 4u);  // 23681 of 2368, a stock the table lacks, is left out
    scene.Manager()->Update(0.05f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("bonds", "convertible", width, height)));

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page, {"TopPanel", "ListPanel", "ItemListPanel", "TitlePanel", "StockListPanel", "BgBasePanel"},
        width, height));

    // The candle column's middle at each row: a body in the rise red for 3017, in the fall green for 3324.
    const VCLabel* candle = page->GetTitleLabel(3);
    const VisualComponent* header = page->GetTitlePanel();
    const auto candleColourOf = [&](const std::string& stock) {
        for (const auto& row : page->GetRows()) {
            if (row->stockId != stock)
                continue;
            const int64_t y = header->top + header->height + row->rowTop - page->GetScrollBar()->position +
                              row->rowHeight / 2;
            return PixelAt(frame, width, candle->left + candle->width / 2, y);
        }
        return 0u;
    };
    EXPECT_TRUE(NearColour(candleColourOf("3017"), 225, 59, 59, 8)) << std::hex << candleColourOf("3017");
    EXPECT_TRUE(NearColour(candleColourOf("3324"), 49, 169, 49, 8)) << std::hex << candleColourOf("3324");
    // Every row draws light text in its bond name cell.
    const VCLabel* names = page->GetTitleLabel(1);
    for (const auto& row : page->GetRows()) {
        const int64_t top = header->top + header->height + row->rowTop - page->GetScrollBar()->position;
        const Rect cell{names->left + 2, top + 4, names->left + names->width - 2, top + row->rowHeight - 4};
        EXPECT_GT(CountLight(frame, width, cell, 0xA0), 10) << row->cbId;
    }

    // The stock-list view: the frame's list with the bonds beside the bond panel, the table hidden. A stock
    // chosen there has the frame arrange its page buttons for it: they stay in one row, apart.
    page->SelectViewType(page->GetTypeButton(1));
    ViewStockUI* list = page->GetStockPanel();
    ASSERT_NE(list, nullptr);
    list->SelectStock("3017");
    scene.Manager()->Update(0.05f);
    EXPECT_TRUE(
        SaveFrame(scene.Draw(), width, height, FrameName("bonds", "convertible-list", width, height)));
    EXPECT_FALSE(page->GetItemListPanel()->visible);
    EXPECT_TRUE(page->GetPageButton(0)->visible);
    EXPECT_TRUE(page->GetPageButton(ConvertibleBondUI::kListViewPageButton)->visible);
    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page, {"TopPanel", "ListPanel", "ItemListPanel", "TitlePanel", "StockListPanel", "BgBasePanel"},
        width, height));

    page->Close();
    scene.Manager()->Update(0.0f);
    ConvertibleBondUI::SetFeeds(nullptr, nullptr, nullptr);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    ConvertibleBondPreset::Table().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConvertibleBondUIRenderTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1600, 900},
                                           std::pair{1920, 1010}));

}  // namespace
}  // namespace convertiblebonduirendertest
