// The futures board drawn through OpenGL (OSMesa) in the main frame's page area on a snapshot of rising, falling,
// unreferenced and untraded futures: rows stamped inside the list panel one under another, a rise in red and a
// fall in green, numbers against their columns' right edges, the arrow on the sorted column only and the
// Chinese names whole. The frame is written as a PNG for a look by eye.
#include "screens/market/FuturesUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace futuresuirendertest {
namespace {

using namespace rendercheck;

bool FuturesRenderNoFeed(const std::string&, std::string&) {
    return false;
}
RefPtr<SubscribedFuture> FuturesRenderNoQuote(const std::string&) {
    return RefPtr<SubscribedFuture>();
}

bool FuturesRenderRise(uint32_t pixel) {
    return NearColour(pixel, 225, 59, 59, 40) && Channel(pixel, 0) > 150;
}
bool FuturesRenderFall(uint32_t pixel) {
    return NearColour(pixel, 49, 169, 49, 40) && Channel(pixel, 1) > 120;
}
bool FuturesRenderInk(uint32_t pixel) {
    return Channel(pixel, 0) > 110 || Channel(pixel, 1) > 110 || Channel(pixel, 2) > 110;
}

// The leftmost and rightmost columns of an area holding ink, or {-1, -1}.
std::pair<int64_t, int64_t> FuturesRenderInkSpan(const std::vector<uint32_t>& frame, int32_t width, const Rect& r) {
    int64_t first = -1, last = -1;
    for (int64_t x = r.left; x < r.right; ++x)
        for (int64_t y = r.top; y < r.bottom; ++y)
            if (FuturesRenderInk(PixelAt(frame, width, x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

std::string FuturesRenderItem(const std::string& symbol, double price, int volume, const std::string& reference,
                              const std::string& spread, const std::string& ratio) {
    const std::string p = std::to_string(price);
    std::string item = "<data><symbol>" + symbol + "</symbol><match>" + p + ",1," + std::to_string(volume) + "," +
                       p + ",20261130101500," + p + "," + p + ",0,0</match>";
    if (!reference.empty())
        item += "<bullBearRefPx>" + reference + "</bullBearRefPx>";
    return item + "<spread>" + spread + "</spread><spreadRatio>" + ratio + "</spreadRatio></data>";
}

TEST(FuturesUIRenderTest, RowsLieInTheListInTheirColoursRightAlignedUnderTheSortedColumnsArrow) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    {
        testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
        testsupport::ScopedFileSystem useMedia{&media};
        ASSERT_TRUE(StringPreset::LoadDefault());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadDefault());
    }
    kit::FutureSubscribeSlot::Set(&FuturesRenderNoFeed);
    kit::FutureFindSlot::Set(&FuturesRenderNoQuote);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    // By volume: 台積電 rises, 鴻海 falls, 陽明 has no reference, the rest of the table has no snapshot.
    const struct {
        const char* symbol;
        double price;
        int volume;
        const char* reference;
        const char* spread;
        const char* ratio;
    } items[] = {
        {"CDFL6", 1085.0, 12840, "1193.5,976.5,1075.0", "10.00", "0.93"},
        {"DHFL6", 210.5, 8321, "231,189,212.0", "-1.50", "-0.71"},
        {"GXFL6", 87.3, 2798, "", "0.30", "0.34"},
    };
    for (const auto& item : items) {
        auto match = MakeRef<GameCenter::Match>();
        match->symbol = std::string(item.symbol).substr(0, 3);
        match->matchText = FuturesRenderItem(item.symbol, item.price, item.volume, item.reference, item.spread,
                                             item.ratio);
        center.stockFuturesMatchList.Add(match);
    }

    auto* board = new FuturesUI();  // the manager deletes it
    ASSERT_TRUE(board->Open(false));
    int32_t area[4];
    host.GetPageRect(area, true);
    board->SetHomePosition(0, area[1]);
    board->SetVisible(true);
    scene.Manager()->Update(0.05f);
    board->OnSnapshotChanged();
    scene.Manager()->Update(0.05f);
    ASSERT_GE(board->GetRows().size(), 3u);
    ASSERT_EQ(board->GetRows()[0]->name, "台積電期貨(CDF)");
    ASSERT_EQ(board->GetRows()[1]->name, "鴻海期貨(DHF)");
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("futures", "board", width, height)));

    Layout layout;
    layout.board = kit::Find(board, "BgPanel");
    layout.underlays = {"TopPanel", "HeaderPanel", "ItemListPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(board->GetControls(), layout, width, height));

    // Placed on the page, controls stand in window pixels.
    const int32_t x = 0, y = 0;
    const VisualComponent* list = kit::Find(board, "ItemListPanel");
    const int32_t h = board->GetRows()[0]->height;
    ASSERT_GT(h, 0);
    const auto cell = [&](const char* label, size_t row) {
        const VisualComponent* c = kit::Find(board, label);
        const int64_t top = y + list->top + static_cast<int64_t>(row) * h;
        return Rect{x + c->left, top + 2, x + c->left + c->width, top + h - 2};
    };

    // Every row is stamped in the list, one under another: each has its name, and nothing is drawn in the list
    // below the last row.
    const size_t rows = board->GetRows().size();
    for (size_t i = 0; i < rows; ++i)
        EXPECT_GT(CountLight(frame, width, cell("NameLabel", i), 0x90), 10) << i;
    const Rect below{x + list->left, y + list->top + static_cast<int64_t>(rows) * h + 2, x + list->left + list->width,
                     y + list->top + list->height};
    if (below.bottom > below.top)
        EXPECT_EQ(CountWhere(frame, width, below, &FuturesRenderInk), 0);

    // The rise in red and the fall in green, in the price, change and rate columns; the unreferenced row shows
    // its price (white) but no change.
    for (const char* label : {"PriceLabel", "SpreadLabel", "SpreadRateLabel"}) {
        SCOPED_TRACE(label);
        EXPECT_GT(CountWhere(frame, width, cell(label, 0), &FuturesRenderRise), 10);
        EXPECT_EQ(CountWhere(frame, width, cell(label, 0), &FuturesRenderFall), 0);
        EXPECT_GT(CountWhere(frame, width, cell(label, 1), &FuturesRenderFall), 10);
        EXPECT_EQ(CountWhere(frame, width, cell(label, 1), &FuturesRenderRise), 0);
    }
    EXPECT_GT(CountLight(frame, width, cell("PriceLabel", 2), 0xC0), 10);
    EXPECT_EQ(CountWhere(frame, width, cell("SpreadLabel", 2), &FuturesRenderInk), 0);
    EXPECT_EQ(CountWhere(frame, width, cell("SpreadRateLabel", 2), &FuturesRenderInk), 0);
    // A row without a snapshot shows only its name.
    EXPECT_EQ(CountWhere(frame, width, cell("PriceLabel", 3), &FuturesRenderInk), 0);

    // Numbers end at their columns' right edges; names start at their left.
    for (const char* label : {"PriceLabel", "VolumeLabel", "SpreadLabel", "SpreadRateLabel", "DiffLabel",
                              "DiffRateLabel"}) {
        SCOPED_TRACE(label);
        const Rect r = cell(label, 0);
        const auto [first, last] = FuturesRenderInkSpan(frame, width, r);
        ASSERT_GE(first, 0);
        EXPECT_GT(last, r.right - 16);
        EXPECT_GT(first, r.left + 40);
    }
    // The names whole: the longest ends well inside its column, nothing cut at its edge.
    const Rect name = cell("NameLabel", 0);
    const auto [nameFirst, nameLast] = FuturesRenderInkSpan(frame, width, name);
    EXPECT_LT(nameFirst, name.left + 8);
    EXPECT_LT(nameLast, name.right - 16);

    // The arrow stands on the volume column only.
    for (int32_t i = 0; i < FuturesUI::kSortColumns; ++i) {
        const VCButton* arrow = board->GetArrowButton(i);
        const Rect r{x + arrow->left, y + arrow->top, x + arrow->left + arrow->width, y + arrow->top + arrow->height};
        if (i == 2)
            EXPECT_GT(CountWhere(frame, width, r, &FuturesRenderInk), 6) << i;
        else
            EXPECT_EQ(CountWhere(frame, width, r, &FuturesRenderInk), 0) << i;
    }

    board->Close();
    scene.Manager()->Update(0.0f);
    kit::FutureSubscribeSlot::Set(nullptr);
    kit::FutureFindSlot::Set(nullptr);
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

}  // namespace
}  // namespace futuresuirendertest
