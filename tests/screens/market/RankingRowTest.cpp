// The ranking row's fill from the live record: price states and colours against the reference and the limits,
// the change texts, the traded amount signed by the match reference, and a stock without a quote left alone.
#include "screens/market/RankingRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RankingFixture.h"
#include "globalfunc/NumberFormat.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

using rankingtest::RankingFixture;

class RankingRowTest : public RankingFixture {};

TEST_F(RankingRowTest, FillGivesStateColourAndTextsOfTheQuote) {
    const std::string rise = texts::Of(texts::kRiseMark);
    const std::string fall = texts::Of(texts::kFallMark);
    const std::string netFlow = texts::Of(59) + " ";
    struct Case {
        const char* what;
        const char* bullBear;
        const char* match;  // price, fill volume, total volume, match reference, ...
        const char* highLow;
        const char* state;
        uint32_t colour;
        std::string changeText;
        std::string amountLabel;
        float tradeAmount;  // from 7.0 before the fill
    };
    const Case cases[] = {
        {"at the reference", "110,90,100", "100,5,1200,99,20261130100000,99.5,100", "101,99", "3",
         palette::kFlat.Bgr(), "0.00(0.00%)", netFlow + "+", 100.0f * 5 * 1000},
        {"limit up keeps its plus and mark", "110,90,100", "110,3,900,110,20261130100000,110,0", "110,101", "5",
         palette::kFlat.Bgr(), "+10.00(+10.00%)" + rise, netFlow, 7.0f},
        {"down", "110,90,100", "95,2,800,96,20261130100000,95,95.5", "101,95", "2", palette::kFall.Bgr(),
         "-5.00(-5.00%)" + fall, netFlow + "-", 95.0f * 2 * 1000},
        {"limit down", "110,90,100", "90,2,800,91,20261130100000,0,90", "100,90", "1", palette::kFlat.Bgr(),
         "-10.00(-10.00%)" + fall, netFlow + "-", 90.0f * 2 * 1000},
        {"up", "110,90,100", "104.5,4,800,104.5,20261130100000,104,104.5", "105,100", "4", palette::kRise.Bgr(),
         "+4.50(+4.50%)" + rise, netFlow, 7.0f},
        {"no day high and low", "110,90,100", "101,4,800,100,20261130100000,101,101.5", "", "4", palette::kRise.Bgr(),
         "+1.00(+1.00%)" + rise, "", 7.0f},
        // A reference off the ticks: a change of a fraction of a cent is no change, neither sign nor colour.
        {"a fraction of a cent off", "14.9,12.2,13.5534", "13.55,4,800,13.55,20261130100000,13.5,13.55",
         "13.6,13.5", "3", palette::kFlat.Bgr(), "0.00(0.00%)", netFlow, 7.0f},
        // The limits and the reference are read in single precision and the price in double: a price equal to
        // a reference that a float does not hold exactly is unchanged, not 0.00 down.
        {"at a reference a float does not hold", "14.90,12.20,13.55",
         "13.55,2,900,13.5,20261130100000,13.5,13.55", "13.6,13.5", "3", palette::kFlat.Bgr(), "0.00(0.00%)",
         netFlow + "+", 13.55f * 2 * 1000},
        {"a tick under it", "14.90,12.20,13.55", "13.50,2,900,13.55,20261130100000,13.5,13.55", "13.6,13.5",
         "2", palette::kFall.Bgr(), "-0.05(-0.37%)" + fall, netFlow + "-", 13.5f * 2 * 1000},
        // Without a reference (nor limits) nothing is at a limit and no change can be shown.
        {"no reference", "", "55,4,800,50,20261130100000,55,55.5", "56,54", "3", palette::kFlat.Bgr(), "- -",
         netFlow + "+", 55.0f * 4 * 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LumeriStockRegistry::Instance().Clear();
        Quote("2330", c.bullBear, c.match, c.highLow);
        TopLegalRow row;
        row.code = "2330";
        row.tradeAmount = 7.0f;
        row.FillFromQuote();
        EXPECT_TRUE(row.hasData);
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.colour, c.colour);
        EXPECT_EQ(row.changeText, c.changeText);
        EXPECT_EQ(row.amountLabel, c.amountLabel);
        EXPECT_FLOAT_EQ(row.tradeAmount, c.tradeAmount);
        std::string amount;
        if (!c.amountLabel.empty())
            FormatLargeNumber(amount, 2, false, c.tradeAmount);
        EXPECT_EQ(row.amountText, amount);
        const std::string match = c.match;
        const size_t second = match.find(',', match.find(',') + 1);
        EXPECT_EQ(row.volume, std::stoi(match.substr(second + 1)));
        EXPECT_EQ(row.volumeText, std::to_string(row.volume) + texts::Of(texts::kLots));
        EXPECT_TRUE(std::isfinite(row.changePercent));
    }
}

TEST_F(RankingRowTest, AStockWithoutAQuoteKeepsTheRowAsItWas) {
    TopLegalRow row;
    row.code = "2317";
    row.priceText = "kept";
    row.state = "4";
    row.FillFromQuote();  // the registry makes an empty record; the frame's cache has none either
    EXPECT_FALSE(row.hasData);
    EXPECT_EQ(row.priceText, "kept");
    EXPECT_EQ(row.state, "4");
}

TEST_F(RankingRowTest, ARowSubscribesOnceAndRenewsASubscriptionThatBringsNothing) {
    TopLegalRow row;
    row.code = "2454";  // no quote: the feed holds it, but no data comes
    row.KeepSubscribed(0.5f);
    EXPECT_EQ(row.subscriptionId, "sub-2454");
    EXPECT_EQ(rankingtest::g_subscribed.size(), 1u);
    row.KeepSubscribed(9.0f);
    EXPECT_EQ(row.subscriptionId, "sub-2454");
    row.KeepSubscribed(1.5f);  // past 10 s without data
    EXPECT_TRUE(row.subscriptionId.empty());
    row.KeepSubscribed(0.1f);
    EXPECT_EQ(rankingtest::g_subscribed.size(), 2u);

    // With data the timer stops.
    Quote("2454", "1100,900,1000", "1010,1,50,1000,20261130100000,1005,1010", "1010,995");
    TopLegalRow live;
    live.code = "2454";
    live.KeepSubscribed(0.1f);
    EXPECT_TRUE(live.hasData);
    live.KeepSubscribed(20.0f);
    EXPECT_EQ(live.subscriptionId, "sub-2454");
}

}  // namespace
