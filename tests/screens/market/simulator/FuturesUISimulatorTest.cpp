// The futures board against the service simulator: its snapshot request (message 209) for every stock future of
// the program's stock table turned into rows sorted by volume, priced as the underlying stock trades, the future
// without a reference showing no change; and an expired token renewed before the snapshot is asked again.
#include "screens/market/FuturesUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "datacenter/DataApiFixture.h"
#include "foundation/DataNode.h"
#include "foundation/StockPreset.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/stock/FeedSlots.h"

namespace futuressimulatortest {
namespace {

// No live feed here: the rows keep the snapshot's figures.
bool FuturesSimulatorNoFeed(const std::string&, std::string&) {
    return false;
}
RefPtr<SubscribedFuture> FuturesSimulatorNoQuote(const std::string&) {
    return RefPtr<SubscribedFuture>();
}

class FuturesUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        kit::FutureSubscribeSlot::Set(&FuturesSimulatorNoFeed);
        kit::FutureFindSlot::Set(&FuturesSimulatorNoQuote);
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
    }
    void OpenBoard() { ASSERT_NE(board = OpenScreen(new FuturesUI()), nullptr); }
    bool Priced() const {
        for (const auto& row : board->GetRows())
            if (row->lastPrice > 0.0)
                return true;
        return false;
    }
    const FuturesBoardRow* Row(const std::string& code) const {
        for (const auto& row : board->GetRows())
            if (row->name.find("(" + code + ")") != std::string::npos)
                return row.get();
        return nullptr;
    }
    // The underlying stock's last price and reference as the stock match reply gives them.
    void StockQuote(const std::string& stockNo, double& price, double& reference) {
        center.matchList.Clear();
        const int replies = window.Count(GameCenter::kMsgStockMatch);
        ASSERT_TRUE(center.RequestStockMatch(R"({"symbols":[")" + stockNo + R"("]})", 0, false, "test"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockMatch, replies + 1));
        ASSERT_EQ(center.matchList.Size(), 1u);
        std::istringstream in(center.matchList.At(0)->matchText);
        DataNode node;
        ASSERT_TRUE(node.ParseXml(in));
        SubscribedFuture record;
        record.ReadQuote(node);
        double upper = 0.0, lower = 0.0;
        ASSERT_TRUE(record.GetBullBearRef(upper, lower, reference));
        int32_t volume = 0, total = 0;
        double open = 0.0, bid = 0.0, ask = 0.0;
        std::string time;
        ASSERT_TRUE(record.SubscribedStock::GetLastMatch(price, volume, total, open, time, bid, ask));
    }

    FuturesUI* board = nullptr;
};

TEST_F(FuturesUISimulatorTest, TheSnapshotFillsEveryStockFutureAtItsStocksPriceSortedByVolume) {
    OpenBoard();
    ASSERT_TRUE(RunScreen([&] { return Priced(); }));
    EXPECT_EQ(Sent("api/futures/stockFuturesMatch"), 1);
    const std::string body = Logged().back().body;
    EXPECT_EQ(body.rfind(R"({"codes":["CDF","CCF","DHF","DVF",)", 0), 0u) << body;

    // One row per stock future of the table, the largest volume first, under the volume column's arrow.
    size_t futures = 0;
    PresetDB::Cursor cursor;
    for (BasePreset* p = StockPreset::Table().FindFirst(nullptr, 0, cursor); p;
         p = StockPreset::Table().FindNext(nullptr, 0, cursor))
        futures += !static_cast<StockPreset*>(p)->CommodityCode.empty();
    ASSERT_EQ(board->GetRows().size(), futures);
    for (size_t i = 1; i < board->GetRows().size(); ++i)
        EXPECT_GE(board->GetRows()[i - 1]->volume, board->GetRows()[i]->volume) << i;
    EXPECT_TRUE(board->GetArrowButton(2)->visible);
    EXPECT_TRUE(board->GetArrowButton(2)->down);

    // The future of 2330 trades at the stock's price plus a basis of about a percent at most, against its own
    // reference (yesterday's settlement, a little off the stock's); its spread is against the stock, not its
    // change against its reference.
    double price = 0.0, reference = 0.0;
    ASSERT_NO_FATAL_FAILURE(StockQuote("2330", price, reference));
    const FuturesBoardRow* tsmc = Row("CDF");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_EQ(tsmc->name, "台積電期貨(CDF)");
    EXPECT_NEAR(tsmc->lastPrice, price, price * 0.0125);
    EXPECT_NEAR(tsmc->referencePrice, reference, reference * 0.0075);
    EXPECT_GT(tsmc->volume, 0);
    EXPECT_NEAR(tsmc->changeRate, (tsmc->lastPrice - tsmc->referencePrice) * 100.0 / tsmc->referencePrice,
                0.01);
    EXPECT_NEAR(tsmc->spread, tsmc->lastPrice - price, 0.005);
    EXPECT_NEAR(tsmc->spreadRatio, (tsmc->lastPrice - price) * 100.0 / price, 0.01);
    EXPECT_FALSE(tsmc->changeRateText.empty());

    // 長榮 stands at limit up: its future's change is near +10 % and never past its own limit.
    const FuturesBoardRow* evergreen = Row("CZF");
    ASSERT_NE(evergreen, nullptr);
    EXPECT_GT(evergreen->changeRate, 9.0f);
    EXPECT_LE(evergreen->changeRate, 10.0f);
    EXPECT_EQ(evergreen->changeRateText.front(), '+');
    for (const auto& row : board->GetRows())
        EXPECT_LE(std::fabs(row->changeRate), 10.0f) << row->name;

    // The future without a reference shows its trade but no change and no rate.
    const FuturesBoardRow* yangming = Row("GXF");
    ASSERT_NE(yangming, nullptr);
    EXPECT_GT(yangming->lastPrice, 0.0);
    EXPECT_FALSE(yangming->priceText.empty());
    EXPECT_EQ(yangming->changeText, "");
    EXPECT_EQ(yangming->changeRateText, "");
    EXPECT_FLOAT_EQ(yangming->changeRate, 0.0f);
}

TEST_F(FuturesUISimulatorTest, AnExpiredTokenIsRenewedAndTheSnapshotAskedAgain) {
    ExpireTokens();
    OpenBoard();
    ASSERT_TRUE(RunScreen([&] { return Priced(); }));
    EXPECT_EQ(Sent("api/futures/stockFuturesMatch"), 2);
    EXPECT_GE(window.Count(GameCenter::kMsgDataToken), 1);
    EXPECT_FALSE(board->GetRows().empty());
}

}  // namespace
}  // namespace futuressimulatortest
