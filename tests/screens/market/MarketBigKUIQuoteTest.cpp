// The big K-line pages' live quote, trade rows and intraday series: index detail rows across the day (the
// minute buckets labelled by their end, the rows after 13:31 folded into the newest, the rows after 13:59
// dropped), the futures minute bars (hour marks, the 08:45 axis, night and short rows left out), the quote
// snapshot with its estimate, the quote line's colours and the axes of a day without rows.
#include "MarketBigKUIQuoteProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUIQuoteParts.h"
#include "ui/ScreenKit.h"

namespace bigkquotetest {
using namespace bigklive;

namespace {

// Joins the viewer's source lines with no separator, so a find can match text that runs across two
// of them, and rfind with position 0 tests how the whole text begins.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

std::string Text(int32_t id) {
    std::string text;
    return GetText(text, id);
}

// The table is keyed by the clock time as a number, so 1000 is 10:00. A missing row gives 0, which
// would let a comparison against a zero estimate pass unnoticed; a test that relies on the row has
// to check the multiple first.
float Multiple(int32_t id) {
    const auto* row = static_cast<const EstimatePreset*>(EstimatePreset::Table().Find(id));
    return row ? row->Multiple : 0.0f;
}

class MarketBigKUIQuoteTest : public LiveFixture {};

// A bucket is named by its end in seconds after 09:00. A row 10 s in goes to 60, while one exactly
// on 09:01:00 already belongs to 120. Both ends are clamped: 08:59:50, ten seconds early, still
// gives 60, and 13:30:40, at 16240 s, gives 16200, the 4.5 hours to 13:30.
TEST(MarketBigKUIQuoteParts, IndexRowsJoinTheMinuteThatEndsAfterThem) {
    const bigkquote::ClockFields day = bigkquote::ReadStamp("20261214090000");
    struct Case {
        const char* stamp;
        int32_t bucket;
    } cases[] = {
        {"20261214090010", 60},    {"20261214090059", 60},    {"20261214090100", 120},
        {"20261214132930", 16200}, {"20261214133040", 16200}, {"20261214100000", 3660},
        {"20261214085950", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        const bigkquote::ClockFields t = bigkquote::ReadStamp(c.stamp);
        // The last argument is the session's start in seconds after midnight. Only the date of the
        // day stamp counts: its own 09:00:00 is not subtracted a second time, or each row here
        // would fall before the start and land in bucket 60.
        EXPECT_EQ(bigkquote::IndexBucketSeconds(bigkquote::SecondsAfter(t, day, 9 * 3600)), c.bucket);
    }
    // A stamp of the next day counts whole days from the machine-independent calendar.
    EXPECT_EQ(bigkquote::SecondsAfter(bigkquote::ReadStamp("20270101084500"),
                                      bigkquote::ReadStamp("20261231000000"), 8 * 3600 + 45 * 60),
              86400);
}

TEST(MarketBigKUIQuoteParts, HourMarksStandOnEachPagesOwnAxis) {
    struct Case {
        bool futures;
        std::vector<int32_t> positions;
    } cases[] = {
        // 4.5 hours from 09:00: an hour every 200 pixels of 900.
        {false, {0, 200, 400, 600, 800, 900}},
        // 5 hours from 08:45: 09:00 a quarter hour in, then every 180 pixels.
        {true, {45, 225, 405, 585, 765, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.futures);
        std::vector<AxisLabel> hours;
        bigkquote::PlaceHourLabels(hours, 900, c.futures);
        // An ASSERT rather than an EXPECT, since the lines below index up to hours[5] and would
        // read past the end of a shorter list.
        ASSERT_EQ(hours.size(), c.positions.size());
        for (size_t k = 0; k < hours.size(); ++k)
            EXPECT_EQ(hours[k].position, c.positions[k]) << k;
        // Five labels name the hours 09 to 13 on either axis. The sixth entry marks the right edge
        // at 900, which is no full hour, so it has a position but no text.
        EXPECT_EQ(hours[0].text, "09");
        EXPECT_EQ(hours[4].text, "13");
        EXPECT_EQ(hours[5].text, "");
    }
}

// Eight rows go in and five trade rows come out: 13:32 is folded, 14:05 is dropped and the row
// with three fields is skipped. The first row is listed as a trade but enters no minute bucket, so
// the bars are built from the other four.
TEST_F(MarketBigKUIQuoteTest, IndexRowsMakeTradeRowsNewestFirstAndMinuteBucketsOfTheDay) {
    auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
    IndexRecord() =
        MakeIndex(101.0, 1000e8, "20261214100000", 100.0,
                  {IndexRow("20261214090000", 100.0, 10, 1e8),  // dates the day
                   IndexRow("20261214090010", 100.5, 20, 3e8), IndexRow("20261214090059", 99.5, 30, 4e8),
                   IndexRow("20261214132930", 102.0, 40, 9e8), IndexRow("20261214133040", 103.0, 50, 10e8),
                   IndexRow("20261214133200", 104.0, 60, 12e8),  // folds into 13:30:40
                   IndexRow("20261214140500", 90.0, 70, 20e8),   // after the day
                   "20261214091000,1,2"});                       // too few fields
    // Called by hand because NoSubscription refuses the page's subscriptions, so no feed would
    // call it. The record has to be in place first, since the page looks it up through
    // FindTestIndex.
    page->OnLiveIndexUpdate();

    ASSERT_EQ(page->tradeRows_.size(), 5u);
    // tradeRows_ runs from oldest to newest, so the newest is at the back; the list boxes show the
    // same rows in reverse.
    const IndicatorBar& newest = page->tradeRows_.back();
    // The fold keeps the time of the row already there and takes the later row's value, volume and
    // turnover. The volume is replaced, not added: 60, not 50 + 60 = 110.
    EXPECT_EQ(newest.shortDate, "2026/12/14 13:30:40");
    EXPECT_FLOAT_EQ(newest.close, 104.0f);
    EXPECT_EQ(newest.volume, 60);
    EXPECT_DOUBLE_EQ(newest.baseAmount, 12e8);
    for (const char* name : {"MatchListBox", "FullListBox"}) {
        SCOPED_TRACE(name);
        auto* list = kit::Find<VCListBox>(page, name);
        ASSERT_NE(list, nullptr);
        // Four cells a row, so five rows make 20 cells; cell 16 starts the last row shown, which
        // is the oldest.
        ASSERT_EQ(list->items.size(), 20u);
        EXPECT_EQ(list->items[0], "13:30:40");
        // An index level is quoted to the hundredth.
        EXPECT_EQ(list->items[1], "104.00");
        EXPECT_EQ(list->items[16], "09:00:00");
        EXPECT_EQ(list->items[17], "100.00");
    }

    // 09:00:10 and 09:00:59 make the bar of 09:01; 13:29:30 and 13:30:40 (with 13:32 in it) the bar of 13:30.
    ASSERT_EQ(page->intradayBars_.size(), 2u);
    const IndicatorBar& first = page->intradayBars_[0];
    EXPECT_EQ(first.shortDate, "09:01");
    EXPECT_EQ(first.seconds, 60);
    EXPECT_EQ(first.screenCount1, 2);
    // The open is 100.5 from 09:00:10, which shows that the 100.0 of the dating row stays out of
    // the bucket.
    EXPECT_FLOAT_EQ(first.open, 100.5f);
    EXPECT_FLOAT_EQ(first.high, 100.5f);
    EXPECT_FLOAT_EQ(first.low, 99.5f);
    EXPECT_FLOAT_EQ(first.close, 99.5f);
    EXPECT_FLOAT_EQ(first.avgPrice, 100.0f);
    // Rows carry the turnover so far, and a bar holds what was added since the bar before, in
    // units of 1e8. The first bar counts from zero and gets 4; the last gets 12 - 4 = 8.
    EXPECT_DOUBLE_EQ(first.amount, 4.0);
    const IndicatorBar& last = page->intradayBars_[1];
    EXPECT_EQ(last.shortDate, "13:30");
    EXPECT_EQ(last.seconds, 16200);
    EXPECT_EQ(last.screenCount1, 2);
    // The average runs over the day's rows up to this bar, each row counting once whatever its
    // volume: 406 / 4 = 101.5. The folded row counts as 104, and its earlier 103 is gone.
    EXPECT_FLOAT_EQ(last.avgPrice, (100.5f + 99.5f + 102.0f + 104.0f) / 4.0f);
    EXPECT_DOUBLE_EQ(last.amount, 8.0);

    // The snapshot and the listed index's estimate at 10:00.
    EXPECT_FLOAT_EQ(page->quoteReference_, 100.0f);
    EXPECT_FLOAT_EQ(page->referencePrice_, 100.0f);
    EXPECT_DOUBLE_EQ(page->quoteAmount_, 1000.0);
    // The time comes from the record's data row, not from the detail rows, which here run on past
    // 13:30. The estimate is looked up by this same time.
    EXPECT_EQ(page->quoteTime_, "2026/12/14 10:00");
    // Without this check a missing table row would make both sides of the next comparison 0, and
    // it would pass without testing the estimate.
    ASSERT_GT(Multiple(1000), 1.0f);
    EXPECT_DOUBLE_EQ(page->quoteEstimate_, static_cast<double>(Multiple(1000)) * 1000.0);
    const std::string day = Joined(kit::Find<VCHTMLViewer>(page, "RDescription1")->source);
    EXPECT_NE(day.find(Text(8228)), std::string::npos) << day;
    EXPECT_NE(day.find("#FFDD00"), std::string::npos);
    const std::string quote = Joined(kit::Find<VCHTMLViewer>(page, "RDescription0")->source);
    // The quote line describes the newest bar, so it begins with that bar's label and not with the
    // snapshot's 10:00.
    EXPECT_EQ(quote.rfind("<b>13:30 ", 0), 0u) << quote;
    EXPECT_NE(quote.find(">101.50</font>"), std::string::npos) << quote;  // the average
}

TEST_F(MarketBigKUIQuoteTest, TheOverTheCounterIndexTradesAreQuotedToTheHundredth) {
    auto* page = Show(new IndexLive(MarketBigKUI::kOtcIndex));
    IndexRecord() =
        MakeIndex(251.44, 100e8, "20261214100000", 251.42,
                  {IndexRow("20261214090000", 251.42, 10, 1e8), IndexRow("20261214090010", 251.44, 20, 3e8),
                   IndexRow("20261214090020", 251.50, 30, 4e8)});
    page->OnLiveIndexUpdate();
    auto* list = kit::Find<VCListBox>(page, "MatchListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 12u);
    // Cells 1, 5 and 9 are the price cells of the three rows, newest first.
    EXPECT_EQ(list->items[1], "251.50");
    EXPECT_EQ(list->items[5], "251.44");
    EXPECT_EQ(list->items[9], "251.42");
    // The average of 251.44 and 251.50 (the first row only dates the day).
    const std::string quote = Joined(kit::Find<VCHTMLViewer>(page, "RDescription0")->source);
    EXPECT_NE(quote.find(">251.47</font>"), std::string::npos) << quote;
}

TEST_F(MarketBigKUIQuoteTest, OnlyTheListedIndexHasAnEstimate) {
    auto* page = Show(new IndexLive(MarketBigKUI::kOtcIndex));
    // Same turnover and time as in the listed index's test, where the table does have a row, so
    // the zero comes from the kind of index and not from a missing multiple.
    IndexRecord() =
        MakeIndex(101.0, 1000e8, "20261214100000", 100.0,
                  {IndexRow("20261214090000", 100.0, 10, 1e8), IndexRow("20261214090010", 101.0, 20, 3e8)});
    page->OnLiveIndexUpdate();
    EXPECT_DOUBLE_EQ(page->quoteEstimate_, 0.0);
    const std::string day = Joined(kit::Find<VCHTMLViewer>(page, "RDescription1")->source);
    EXPECT_EQ(day.find(Text(8228)), std::string::npos) << day;
}

TEST_F(MarketBigKUIQuoteTest, LateRowsWithoutARowToFoldIntoAndASingleRowChangeNothingShown) {
    auto* page = Show(new IndexLive(MarketBigKUI::kListedIndex));
    auto* line = kit::Find<VCHTMLViewer>(page, "RDescription0");
    // A marker no quote would produce: if it is still there after an update, the page did not
    // rewrite the line.
    line->source = {"kept"};
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // The late row finds nothing to fold into and is lost. The single row is kept as a trade
        // but only dates the day, so no bar follows. Keep this case last: the check after the loop
        // expects its one row to be still there.
        size_t tradeRows;
    } cases[] = {
        {"late row first", {IndexRow("20261214133200", 104.0, 60, 12e8)}, 0},
        {"single row", {IndexRow("20261214090000", 100.0, 10, 1e8)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexRecord() = MakeIndex(101.0, 10e8, "20261214100000", 100.0, c.rows);
        page->OnLiveIndexUpdate();
        EXPECT_EQ(page->tradeRows_.size(), c.tradeRows);
        EXPECT_TRUE(page->intradayBars_.empty());
        EXPECT_EQ(line->source, std::vector<std::string>{"kept"});
    }
    // A record without data is no record: the rows stay.
    IndexRecord() = MakeRef<SubscribedExponent>();
    page->OnLiveIndexUpdate();
    EXPECT_EQ(page->tradeRows_.size(), 1u);
}

// Eight minutes go in. The two with a short date or time are lost everywhere; the night minute and
// 14:00 stay among the six trade rows and are left out of the intraday bars only.
TEST_F(MarketBigKUIQuoteTest, FuturesMinutesStandOnTheAxisFrom0845AndNightAndShortRowsAreLeftOut) {
    auto* page = Show(new FuturesLive());
    RefPtr<SubscribedFuture> bars = MakeRef<SubscribedFuture>();
    bars->kbars = {Minute("20261214", "0300", 99, 5),  // night
                   Minute("20261214", "0845", 100, 10), Minute("20261214", "0846", 101, 20),
                   Minute("20261214", "0900", 102, 30), Minute("20261214", "0901", 0, 0),
                   Minute("2026121", "0902", 103, 40),  // too short a date
                   Minute("20261214", "09", 103, 40),   // too short a time
                   Minute("20261214", "1400", 104, 50)};
    // Bars and quote are separate records: FindTestFuture returns this one for a topic containing
    // "main" and the quote record for other topics.
    FutureBarRecord() = bars;
    RefPtr<SubscribedFuture> quote = MakeRef<SubscribedFuture>();
    quote->bullBearRefPx = "110,90,100";
    quote->match = "101,1,500,99,20261214100005,0,0";
    quote->dayHighLow = "102,98";
    FutureQuoteRecord() = quote;
    // The quote goes first so that the reference price is known when the bars are drawn; the next
    // test covers bars that arrive without one.
    page->RefreshQuote();
    page->OnLiveBarUpdate();

    ASSERT_EQ(page->tradeRows_.size(), 6u);
    EXPECT_EQ(page->tradeRows_[3].shortDate, "2026/12/14 09:00:00");
    EXPECT_EQ(page->tradeRows_[3].axisLabel, "2026/12/14");
    EXPECT_EQ(page->tradeRows_[3].note, "09:00");
    EXPECT_EQ(page->tradeRows_[4].axisLabel, "");
    EXPECT_EQ(page->tradeRows_[4].note, "");
    // Volume so far over all the kept rows, the night minute included: 5 + 10 + 20 + 30 + 0 + 50 =
    // 115.
    EXPECT_EQ(page->tradeRows_[5].baseVolume, 115);
    auto* list = kit::Find<VCListBox>(page, "MatchListBox");
    ASSERT_EQ(list->items.size(), 24u);
    EXPECT_EQ(list->items[0], "14:00:00");
    EXPECT_EQ(list->items[1], "104.0");  // the futures keep their one-decimal points
    EXPECT_EQ(list->items[3], "115");

    ASSERT_EQ(page->intradayBars_.size(), 4u);
    // Seconds after 08:45. A futures minute stands at its own time, so 08:45 is at 0, unlike the
    // index buckets, which stand at their end. The 09:01 minute keeps its bar although it has no
    // price or volume.
    const int32_t seconds[] = {0, 60, 900, 960};
    const char* labels[] = {"08:45", "08:46", "09:00", "09:01"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page->intradayBars_[i].seconds, seconds[i]) << i;
        EXPECT_EQ(page->intradayBars_[i].shortDate, labels[i]) << i;
    }
    // The night minute's 99 does not enter the average; with it the result would be 100.5 instead
    // of 101.
    EXPECT_FLOAT_EQ(page->intradayBars_[2].avgPrice, (100.0f + 101.0f + 102.0f) / 3.0f);

    // The reference is the third field of bullBearRefPx. The match string gives the last price
    // first, the volume third, the open fourth and the time fifth; high and low come from
    // dayHighLow.
    EXPECT_FLOAT_EQ(page->quoteReference_, 100.0f);
    EXPECT_FLOAT_EQ(page->quoteOpen_, 99.0f);
    EXPECT_FLOAT_EQ(page->quoteLast_, 101.0f);
    EXPECT_FLOAT_EQ(page->quoteHigh_, 102.0f);
    EXPECT_FLOAT_EQ(page->quoteLow_, 98.0f);
    EXPECT_EQ(page->quoteVolume_, 500);
    EXPECT_EQ(page->quoteTime_, "2026/12/14 10:00:05");
    // Multiplied in float and only then widened, unlike the index estimate, which multiplies in
    // double. EXPECT_DOUBLE_EQ is tight enough to tell the two roundings apart.
    EXPECT_DOUBLE_EQ(page->quoteEstimate_, static_cast<double>(500.0f * Multiple(1000)));
    // A minute without an estimate row.
    quote->match = "101,1,500,99,20261214050000,0,0";
    // The record is shared through the RefPtr, so the edited match string reaches the page without
    // setting the record again. The earlier estimate must be cleared, not kept.
    page->RefreshQuote();
    EXPECT_DOUBLE_EQ(page->quoteEstimate_, 0.0);
}

TEST_F(MarketBigKUIQuoteTest, AFuturesMinuteBeforeTheFirstQuoteShowsNoChangeAndNoScale) {
    auto* page = Show(new FuturesLive());
    RefPtr<SubscribedFuture> bars = MakeRef<SubscribedFuture>();
    bars->kbars = {Minute("20261214", "0845", 22850, 10), Minute("20261214", "0846", 22860, 20)};
    FutureBarRecord() = bars;
    page->OnLiveBarUpdate();
    ASSERT_EQ(page->intradayBars_.size(), 2u);
    EXPECT_TRUE(page->quoteTime_.empty());
    for (const AxisLabel& label : page->priceAxisLabels_)
        EXPECT_EQ(label.text, "");
    // The closing tag right after the price shows that no change follows it, and the missing
    // percent sign confirms it.
    const std::string line = Joined(kit::Find<VCHTMLViewer>(page, "RDescription0")->source);
    EXPECT_NE(line.find("22860.00</font>"), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
}

TEST_F(MarketBigKUIQuoteTest, TheQuoteLineIsColouredByTheCloseAgainstTheReference) {
    auto* page = Show(new FuturesLive());
    struct Case {
        float reference;
        float close;
        const char* colour;
        const char* price;
    } cases[] = {
        {100.0f, 101.5f, "#e13b3b", "101.50 +1.50(+1.50%)"},
        {100.0f, 100.0f, "#ffffff", "100.00 0.00(0.00%)"},
        {100.0f, 98.0f, "#31a931", "98.00 -2.00(-2.00%)"},
        // Before the first quote there is no change to show.
        {0.0f, 98.0f, "#ffffff", "98.00</font>"},
    };
    // One page serves all the cases, so each must overwrite what the last one left. The change is
    // close less reference, and the percentage is that over the reference: 98 against 100 gives
    // -2.00 and -2.00%.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        page->quoteReference_ = c.reference;
        IndicatorBar bar;
        bar.shortDate = "10:31";
        bar.close = c.close;
        bar.avgPrice = 100.0f;
        bar.volume = 7;
        page->ShowBarQuote(bar);
        const std::string line = Joined(kit::Find<VCHTMLViewer>(page, "RDescription0")->source);
        // Colour and price are searched as one string, so the colour of another figure in the line
        // cannot satisfy the check.
        EXPECT_NE(line.find(std::string("<font color=\"") + c.colour + "\">" + c.price), std::string::npos)
            << line;
        // A reference of 0 would turn the percentage into a division by zero, which would print as
        // one of these words.
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
}

TEST_F(MarketBigKUIQuoteTest, ADayWithoutRowsHasEmptyPriceLevelsAndTheHourMarks) {
    // A generic lambda, because the two pages are different types that offer the same fields
    // through LiveProbe.
    auto check = [&](auto* page, bool futures) {
        SCOPED_TRACE(futures);
        page->tradeRows_.clear();
        page->RefreshIntraday();
        VisualComponent* panel = kit::Find(page, "RealTimePanel");
        ASSERT_EQ(page->priceAxisLabels_.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(page->priceAxisLabels_[i].text, "");
            // The height is divided first, in whole pixels, and then multiplied. With a height of
            // 403 the step is 100 and the last level stands at 400, not 403.
            EXPECT_EQ(page->priceAxisLabels_[i].position, static_cast<int32_t>(i) * (panel->height / 4));
        }
        std::vector<AxisLabel> hours;
        // The expected marks come from the same helper at the panel's real width, so this checks
        // only that the page passes its own width and axis; the positions themselves are tested in
        // HourMarksStandOnEachPagesOwnAxis.
        bigkquote::PlaceHourLabels(hours, panel->width, futures);
        ASSERT_EQ(page->hourAxisLabels_.size(), 6u);
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(page->hourAxisLabels_[k].position, hours[k].position);
        EXPECT_TRUE(page->intradayBars_.empty());
        page->Close();
    };
    check(Show(new IndexLive(MarketBigKUI::kListedIndex)), false);
    check(Show(new FuturesLive()), true);
}

}  // namespace
}  // namespace bigkquotetest
