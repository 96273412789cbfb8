// The market and futures induction screens: their codes and feed symbols, the bars read from the index and
// futures K-line lists (turnover and institutional figures in 100 millions, the 90-bar window), lists another
// instrument refilled, the live index and futures bars, the feed messages, the futures' six functions, the
// legends, the layout and the reduced market screen making them by class name.
#include "screens/market/MarketInductionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/StringPreset.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/market/MarketFixture.h"
#include "screens/market/MarketRiruvUI.h"
#include "screens/stock/AnalyseInductionUITestPeer.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;

// Adds the list-taking steps to what the peer already opens. In these tests TakeCandles and
// TakeMarks play the part of the screen's own reply having arrived: a list is filed, taken, and
// then read by LoadChartData. Skipping the taking step is how a test shows a list that belongs to
// another instrument.
template <class Screen>
class InductProbe : public AnalyseInductionUITestPeer<Screen> {
public:
    using Screen::chainStart_;
    using AnalyseInductionUITestPeer<Screen>::AnalyseInductionUITestPeer;
    using Screen::TakeCandles;
    using Screen::TakeMarks;
};
using MarketProbe = InductProbe<MarketInductionUI>;
using TxfProbe = InductProbe<MarketTxfInductionUI>;

// Expected wording comes from the text table by id, so the checks follow the table instead of
// repeating its strings.
std::string Text(int32_t id) {
    return texts::Of(id);
}

// "yyyymmdd" of day k counted from 2026/06/01 (a day per step, any weekday).
std::string InductDay(int32_t k) {
    // The day starts as a count from 1 June and loses one month's length per step. For k = 30 it
    // is 31, less June's 30 leaves 1, giving "20260701"; for k = 119 it is 120, less 30, 31 and 31
    // leaves 28, giving "20260928". The table ends with December, so k must stay within 0 to 213.
    int32_t month = 6, day = 1 + k;
    const int32_t lengths[] = {30, 31, 31, 30, 31, 30, 31};
    for (int32_t m = 0; day > lengths[m]; ++m) {
        day -= lengths[m];
        ++month;
    }
    char text[16];
    std::snprintf(text, sizeof text, "2026%02d%02d", month % 100, day % 100);
    return text;
}

// Holds the helpers that fill the data centre's lists in place of the replies. Each one replaces
// the whole list under its lock, so filing a second time also stands for a refill by another
// screen.
class MarketInductionUITest : public markettest::MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        WriteMediaLayouts({"marketinductionui.xml", "markettxfinductionui.xml", "messageboxui.xml"});
    }

    // Opens, sizes and shows a screen as a test needs it, then hands it over; the caller ends with
    // Close. The default 1152 is 60 % of a window 1920 wide, the share the reduced market screen
    // gives a section.
    template <class Probe>
    Probe* OpenInduction(const std::string& code, int32_t width = 1152, int32_t height = 1024) {
        auto* screen = new Probe(code);
        EXPECT_TRUE(screen->Open(false));
        screen->RequestResize(width, height);
        screen->SetVisible(true);
        return screen;
    }

    // `count` index days oldest first, filed newest first as the reply reader files them; the turnover of
    // each is `turnover` millions.
    void FileIndexDays(int32_t count, double turnover = 123456.0) {
        GuardedListLock lock(center.marketChartList1);
        center.marketChartList1.Clear();
        // The test comes before the decrement, so the body sees count - 1 down to 0 and a count of
        // 0 leaves the list empty. Prices rise by one point a day, which tells the bars apart: the
        // newest of three days closes at 22000 + 2 + 10 = 22012.
        for (int32_t k = count; k-- > 0;) {
            RefPtr<datacenter::MarketChartData> record = MakeRef<datacenter::MarketChartData>();
            record->date = InductDay(k);
            record->open = 22000.0f + static_cast<float>(k);
            record->high = record->open + 50.0f;
            record->low = record->open - 50.0f;
            record->close = record->open + 10.0f;
            record->volume = 5000000;
            // For index days this field carries the turnover in millions, not a price: 123456
            // becomes an amount of 123456000000.
            record->price = turnover;
            center.marketChartList1.Add(record);
        }
    }
    void FileFuturesDays(const std::vector<std::string>& oldestFirst) {
        GuardedListLock lock(center.txfCandleList1);
        center.txfCandleList1.Clear();
        // Walks backwards with an unsigned index, which works because the comparison with 0 is
        // made before the decrement.
        for (size_t k = oldestFirst.size(); k-- > 0;) {
            RefPtr<datacenter::TXFCandleData> record = MakeRef<datacenter::TXFCandleData>();
            record->date = oldestFirst[k];
            record->figure1 = 22000.0f;
            record->figure2 = 22100.0f;
            record->figure3 = 21900.0f;
            // The tests read figure4 back as the close and figure7 as the bar's volume, counted in
            // contracts.
            record->figure4 = 22050.0f;
            record->figure7 = 81234;
            center.txfCandleList1.Add(record);
        }
    }
    // Files a single institutional row. figure6, figure13 and figure21 come back as the bar's
    // corpCol5, corpCol12 and corpCol19, for the bar whose date matches.
    void FileCorporate(const std::string& name, const std::string& date, float foreign) {
        GuardedListLock lock(center.corporateList1);
        center.corporateList1.Clear();
        RefPtr<datacenter::CorporateData> record = MakeRef<datacenter::CorporateData>();
        record->date = date;
        record->figure6 = foreign;
        record->figure13 = 1200000.0f;
        record->figure21 = -3.0f;
        center.corporateList1.Add(record);
        // The list's name tells which index the rows belong to; a screen with another code leaves
        // them out.
        center.corporateList1.name = name;
    }
    void FileMarks(const std::vector<std::pair<std::string, float>>& marks) {
        GuardedListLock lock(center.marrowinHighLowList);
        center.marrowinHighLowList.Clear();
        for (const auto& [key, price] : marks) {
            RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
            // The key is a letter followed by the date, such as "H20260609", so it gives both the
            // kind of mark and the bar it sits on.
            record->key = key;
            record->high = record->low = price;
            center.marrowinHighLowList.Add(record);
        }
    }
    // Hands the message straight to the screen, without the manager between them. The text carries
    // the subscription id that the screen compares with its own.
    static bool Offer(UI* screen, int32_t id, const std::string& text) {
        UIMessage message;
        message.id = id;
        message.text = std::make_shared<std::string>(text);
        bool handled = false;
        screen->OnMessage(message, &handled);
        return handled;
    }
};

// The code must match in full and in case: a lower-case letter, one digit too many or one too few
// leaves the feed symbol empty.
TEST_F(MarketInductionUITest, CodesPickTheirFeedsExactly) {
    struct Case {
        const char* code;
        int32_t feedText;  // 0: none
    };
    for (const Case& c : {Case{"Y9999", 3003}, Case{"OTC99", 3006}, Case{"y9999", 0}, Case{"Y99999", 0},
                          Case{"OTC9", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.code);
        MarketInductionUI screen(c.code);
        EXPECT_EQ(screen.GetCode(), c.code);
        EXPECT_EQ(screen.GetFeedSymbol(), c.feedText ? Text(c.feedText) : std::string());
        // No feed has been read yet, so the price starts at zero.
        EXPECT_FLOAT_EQ(screen.GetLastPriceValue(), 0.0f);
    }
    MarketTxfInductionUI futures("TXF");
    EXPECT_EQ(futures.GetFeedSymbol(), Text(3009));
    EXPECT_EQ(std::string(futures.New()->GetClassName()), "MarketTxfInductionUI");
    // New must carry the code over to the new screen, not just the class. The reference cast
    // throws if the type is wrong, which fails the test.
    EXPECT_EQ(dynamic_cast<MarketInductionUI&>(*MarketInductionUI("OTC99").New()).GetCode(), "OTC99");
}

// Follows one day from the filed lists to its bar, and from the bar to the legend and grid texts.
// The row is filed for the middle of three days, so its neighbours show that it lands by date.
TEST_F(MarketInductionUITest, IndexBarsReadTurnoverAndInstitutionalFiguresInHundredMillions) {
    MarketProbe* screen = OpenInduction<MarketProbe>("Y9999");
    FileIndexDays(3, 123456.0);
    FileCorporate("Y9999", InductDay(1), -2500000.0f);
    screen->TakeCandles();
    screen->LoadChartData();
    ASSERT_EQ(screen->bars_.size(), 3u);
    const InductionBar& bar = screen->bars_[1];
    EXPECT_EQ(bar.date, InductDay(1));
    // 123456 millions is 1234.56 hundred millions, and the whole-number volume drops the fraction.
    // The traded volume is kept apart in dayVolume.
    EXPECT_EQ(bar.volume, 1234);
    EXPECT_EQ(bar.dayVolume, 5000000);
    EXPECT_DOUBLE_EQ(bar.amount, 123456000000.0);
    EXPECT_EQ(bar.corpCol5, -2500000);
    EXPECT_EQ(bar.corpCol12, 1200000);
    EXPECT_EQ(bar.corpCol19, -3);
    EXPECT_EQ(screen->bars_[0].corpCol5, 0);  // no institutional row that day
    std::string legend;
    // The legend words the turnover from the full amount, so it still shows 1234.56 where the
    // bar's volume has 1234.
    EXPECT_EQ(screen->BarLegendText(0, bar, nullptr), GetText(legend, 138, 1234.56));
    // -2500000 / 100000 = -25: the legend puts the sign into a text of its own and formats the
    // size, 25.0.
    EXPECT_EQ(screen->BarLegendText(4, bar, nullptr), Text(267) + Text(53) + GetText(legend, 58, 25.0));
    // The institutional panes' grid reads in 100 millions; pane 9 has no usage line.
    ASSERT_TRUE(screen->figureLabels_);
    // The grid labels use the same divisor, 3000000 / 100000 = 30, but keep the minus sign in the
    // number itself.
    EXPECT_EQ(screen->figureLabels_(3000000.0), GetText(legend, 58, 30.0));
    EXPECT_EQ(screen->figureLabels_(-3000000.0), GetText(legend, 58, -30.0));
    EXPECT_FALSE(screen->corp23Line_);
    // Institutional rows filed under the other index are not this one's.
    FileCorporate("OTC99", InductDay(1), -2500000.0f);
    // Loading again without taking the candles again still gives three bars, because the index
    // list itself was not refilled; just the institutional columns fall back to 0.
    screen->LoadChartData();
    ASSERT_EQ(screen->bars_.size(), 3u);
    EXPECT_EQ(screen->bars_[1].corpCol5, 0);
    screen->Close();
}

// Both indices share marketChartList1, so the screen has to notice that the list changed after it
// took it. Reading it anyway would draw the other index's bars under this code.
TEST_F(MarketInductionUITest, AListTheOtherIndexRefilledIsNotReadAndIsAskedAgain) {
    MarketProbe* screen = OpenInduction<MarketProbe>("Y9999");
    FileIndexDays(5);
    screen->TakeCandles();
    FileIndexDays(4);  // the other index's reply since
    // Cleared by hand, so that finding it true afterwards can come from LoadChartData alone, which
    // asks for the list again.
    screen->chainStart_ = false;
    screen->LoadChartData();
    EXPECT_TRUE(screen->bars_.empty());
    EXPECT_TRUE(screen->chainStart_);
    screen->Close();
}

// The three cases lie above, on and below the limit. With 120 days, 90 are visible and the scroll
// range is 120 - 90 = 30; from 90 days down there is nothing to scroll.
TEST_F(MarketInductionUITest, TheWindowShowsTheNewestNinetyBars) {
    struct Case {
        int32_t days;
        int32_t visible;
        int32_t scrollMax;
    };
    for (const Case& c : {Case{120, 90, 30}, Case{90, 90, 0}, Case{50, 50, 0}}) {
        SCOPED_TRACE(c.days);
        MarketProbe* screen = OpenInduction<MarketProbe>("OTC99");
        FileIndexDays(c.days);
        screen->TakeCandles();
        screen->LoadChartData();
        EXPECT_EQ(screen->stack_.VisibleCount(), c.visible);
        EXPECT_EQ(screen->scrollBar0_->max, c.scrollMax);
        // The position starts at the maximum, the end where the newest bars are.
        EXPECT_EQ(screen->scrollBar0_->position, c.scrollMax);
        screen->Close();
    }
}

// The marks list is shared like the candle list, so its records count for a screen only once that
// screen has taken them.
TEST_F(MarketInductionUITest, OnlyTheScreensOwnMarksArePlaced) {
    MarketProbe* screen = OpenInduction<MarketProbe>("Y9999");
    FileIndexDays(10);
    screen->TakeCandles();
    // Marks another instrument's reply left: none on this chart.
    FileMarks({{"H" + InductDay(8), 22100.0f}, {"L" + InductDay(3), 21950.0f}});
    screen->LoadChartData();
    EXPECT_TRUE(screen->marks_.empty());
    EXPECT_FLOAT_EQ(screen->markHigh_, 0.0f);
    // The same records as this screen's own reply left them: placed.
    screen->TakeMarks();
    screen->LoadChartData();
    ASSERT_EQ(screen->marks_.size(), 2u);
    // Bars run oldest first from day 0, so the mark dated InductDay(8) sits on index 8.
    EXPECT_EQ(screen->bars_[8].markLetters, "H");
    screen->Close();
}

// The five dates cross both a year and a month boundary, and each bar's label depends on the bar
// before it.
TEST_F(MarketInductionUITest, FuturesBarsMarkMonthsAndYearsAndCountContracts) {
    TxfProbe* screen = OpenInduction<TxfProbe>("TXF");
    FileFuturesDays({"20261230", "20261231", "20270104", "20270105", "20270201"});
    screen->TakeCandles();
    screen->LoadChartData();
    ASSERT_EQ(screen->bars_.size(), 5u);
    std::string month, year;
    // The first bar names its month, 12. 20261231 stays in that month and gets nothing. 20270104
    // starts a new year, so it shows 2027 rather than month 1, and 20270201 shows month 2. Each
    // element is a string of its own, so using the month buffer again for the last one leaves the
    // first intact.
    const std::string labels[] = {GetText(month, 10, 12), "", GetText(year, 11, 2027), "",
                                  GetText(month, 10, 2)};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen->bars_[i].axisLabel, labels[i]);
        EXPECT_EQ(screen->bars_[i].volume, 81234);
        // Futures days bring contracts but no turnover, so the amount stays 0.
        EXPECT_DOUBLE_EQ(screen->bars_[i].amount, 0.0);
    }
    // The date is filed without separators and shown with slashes.
    EXPECT_EQ(screen->bars_[2].pickDate, "2027/01/04");
    // The futures keep the stock panel's panes and legends (no institutional figures to word).
    EXPECT_FALSE(screen->figureLabels_);
    // Compared with the shared static wording, so the test fails if the futures screen starts
    // wording this legend in the index's way.
    EXPECT_EQ(screen->BarLegendText(0, screen->bars_[2], &screen->bars_[1]),
              AnalyseInductionUI::LegendText(0, screen->bars_[2], &screen->bars_[1]));
    screen->Close();
}

// Both live records are set once and stay the same for all cases, stamped 10:15 and 08:46. What
// changes is the pinned clock, so the clock decides whether today's bar is added. A screen that
// read the other instrument's record would fail on the close.
TEST_F(MarketInductionUITest, TheLiveIndexAndFuturesMoveTheNewestBarFromTheirOpen) {
    markettest::g_index = MakeRef<SubscribedExponent>();
    // The first field is the latest price and the fourth the turnover: 350000000000 / 100000000 =
    // 3500, the volume expected of the live bar.
    markettest::g_index->data = "22350.5,5,0,350000000000,20261130101500,22300";
    markettest::g_index->open = "22310";
    markettest::g_index->high = "22400";
    markettest::g_index->low = "22290";
    markettest::g_index->previousClose = "22300";
    markettest::g_future = MakeRef<SubscribedFuture>();
    // The price comes first, the day's contracts third and the open fourth; the merged bar is
    // checked against 22380, 45678 and 22320.
    markettest::g_future->match = "22380,2,45678,22320,20261130084600,22379,22381";
    markettest::g_future->dayHighLow = "22410,22300";
    struct Case {
        const char* name;
        bool futures;
        int hour, minute;
        size_t bars;  // after the merge
        float close;  // of the newest bar
    };
    const Case cases[] = {
        {"index before 09:00: the bars stay", false, 8, 59, 3, 22012.0f},
        {"index at 10:00: today's bar appended", false, 10, 0, 4, 22350.5f},
        {"futures before 08:45: the bars stay", true, 8, 44, 3, 22050.0f},
        {"futures at 08:45: today's bar appended", true, 8, 45, 4, 22380.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before LoadChartData, which merges the live bar by this clock.
        markettest::g_now = markettest::MarketTime(c.hour, c.minute);
        MarketInductionUI* screen = nullptr;
        if (c.futures) {
            // The filed days end on Friday 27 November, so the live Monday is a new day and adds a
            // bar instead of changing the last one.
            FileFuturesDays({"20261125", "20261126", "20261127"});
            TxfProbe* probe = OpenInduction<TxfProbe>("TXF");
            probe->TakeCandles();
            screen = probe;
        } else {
            FileIndexDays(3);
            MarketProbe* probe = OpenInduction<MarketProbe>("Y9999");
            probe->TakeCandles();
            screen = probe;
        }
        screen->LoadChartData();
        const std::vector<InductionBar>& bars = screen->GetBars();
        ASSERT_EQ(bars.size(), c.bars);
        EXPECT_FLOAT_EQ(bars.back().close, c.close);
        // Before the opening there is no live bar to check, and the newest filed day keeps its
        // close of 22012 or 22050.
        if (c.bars == 4) {
            EXPECT_EQ(bars.back().pickDate, "2026/11/30");
            EXPECT_FLOAT_EQ(bars.back().open, c.futures ? 22320.0f : 22310.0f);
            EXPECT_EQ(bars.back().volume, c.futures ? 45678 : 3500);
        }
        screen->Close();
    }
}

// Takes one subscription through its life: subscribing on a frame, a foreign and an own update, a
// lost connection, subscribing again and hiding.
TEST_F(MarketInductionUITest, FeedMessagesMoveOnlyTheirOwnSubscription) {
    markettest::g_now = markettest::MarketTime(10, 0);
    markettest::g_index = MakeRef<SubscribedExponent>();
    markettest::g_index->data = "22350.5,5,0,350000000000,20261130101500,22300";
    MarketProbe* screen = OpenInduction<MarketProbe>("Y9999");
    FileIndexDays(3);
    screen->TakeCandles();
    screen->LoadChartData();
    // The first frame subscribes and reads the live price; without it there would be no id to
    // address messages to.
    screen->Update(0.01f);
    ASSERT_EQ(screen->GetSubscriptionId(), "sub " + Text(3003));
    EXPECT_FLOAT_EQ(screen->GetLastPriceValue(), 22350.5f);
    // Changing the record alone moves nothing. The screen keeps 22350.5 until a message with its
    // own id arrives.
    markettest::g_index->data = "22400,5,0,360000000000,20261130101600,22300";
    // Another subscription's update changes nothing; the screen's own moves the price and the newest bar.
    Offer(screen, NyrelExponentStompClient::kMsgIndex, "sub-other");
    EXPECT_FLOAT_EQ(screen->GetLastPriceValue(), 22350.5f);
    EXPECT_FLOAT_EQ(screen->bars_.back().close, 22350.5f);
    Offer(screen, NyrelExponentStompClient::kMsgIndex, screen->GetSubscriptionId());
    EXPECT_FLOAT_EQ(screen->GetLastPriceValue(), 22400.0f);
    EXPECT_FLOAT_EQ(screen->bars_.back().close, 22400.0f);
    // Three filed days and one live bar: the second update changed that bar in place instead of
    // adding a fifth.
    ASSERT_EQ(screen->bars_.size(), 4u);
    // A lost connection empties the id, and the next frame subscribes again.
    Offer(screen, NyrelExponentStompClient::kMsgError, "");
    EXPECT_TRUE(screen->GetSubscriptionId().empty());
    // Subscribing happens in Update, so the id stays empty between the error and the next frame.
    screen->Update(0.01f);
    EXPECT_FALSE(screen->GetSubscriptionId().empty());
    // Hidden, the screen hears nothing.
    screen->SetVisible(false);
    markettest::g_index->data = "22500,5,0,360000000000,20261130101700,22300";
    // Sent with whatever id the screen holds now, so the unchanged 22400 is due to its being
    // hidden and not to a foreign id.
    Offer(screen, NyrelExponentStompClient::kMsgIndex, screen->GetSubscriptionId());
    EXPECT_FLOAT_EQ(screen->GetLastPriceValue(), 22400.0f);
    screen->Close();
}

// The first four items carry their own number as function, but items 4 and 5 stand for functions 7
// and 8, so a row index must not be used as a function directly. Items -1 and 6 lie just outside
// the list.
TEST_F(MarketInductionUITest, TheFuturesListOffersSixFunctions) {
    struct Case {
        int32_t item;
        int32_t function;  // -1: the function stays
    };
    TxfProbe* screen = OpenInduction<TxfProbe>("TXF");
    ASSERT_EQ(screen->funcListBox_->items.size(), 6u);
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{4, 7}, Case{5, 8}, Case{-1, -1}, Case{6, -1}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(MarketTxfInductionUI::FunctionOfItem(c.item), c.function);
        // None of the cases maps to 2, so finding 2 afterwards means the function was left alone.
        screen->upperFunction_ = 2;
        // Shown first, so that the last check proves the choice closes the list, also for an item
        // out of range.
        screen->funcListBox_->Show();
        screen->funcListBox_->rowIndex = c.item;
        screen->ApplySelectedItem(screen->funcListBox_, {});
        EXPECT_EQ(screen->upperFunction_, c.function < 0 ? 2 : c.function);
        EXPECT_FALSE(screen->funcListBox_->visible);
    }
    screen->Close();
}

TEST_F(MarketInductionUITest, LayoutKeepsEveryShownControlInsideAndApart) {
    // Generic, because the two probes are different types. It closes the screen it is given, so
    // each call needs a freshly opened one.
    auto check = [](auto* screen, bool futures, int32_t width, int32_t height) {
        EXPECT_EQ(screen->bgPanel_->width, width);
        EXPECT_EQ(screen->bgPanel_->height, height);
        // The futures have no institutional buttons; the others follow in one row.
        for (size_t i = 4; i <= 6; ++i)
            EXPECT_EQ(screen->funcButtons_[i]->visible, !futures);
        std::vector<VisualComponent*> row;
        // Hidden buttons are left out, since their places do not matter; the check boxes are all
        // counted in the row.
        for (VCButton* button : screen->funcButtons_)
            if (button->visible)
                row.push_back(button);
        for (VCCheckBox* box : screen->bitCheckBoxes_)
            row.push_back(box);
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_GE(row[i]->left, 0);
            // One pixel beyond the right edge is tolerated; the bottom edge is exact.
            EXPECT_LE(row[i]->left + row[i]->width, width + 1);
            EXPECT_LE(row[i]->top + row[i]->height, height);
        }
        // Each switch starts past the caption of the one before it.
        for (size_t j = 1; j < screen->bitCheckBoxes_.size(); ++j)
            EXPECT_GE(screen->bitCheckBoxes_[j]->left,
                      screen->bitCheckBoxes_[j - 1]->left + screen->bitCheckBoxes_[j - 1]->GetTotalWidth());
        EXPECT_GT(screen->chartPanel_->height, 0);
        // From top to bottom the order is chart, volume pane, buttons, and none may reach into the
        // next.
        EXPECT_GE(screen->volumePanel_->top, screen->chartPanel_->top + screen->chartPanel_->height);
        EXPECT_LE(screen->volumePanel_->top + screen->volumePanel_->height, screen->funcButtons_[1]->top);
        screen->Close();
    };
    // The window sizes the terminal is looked at in; the reduced market screen gives the right 60 %.
    for (const auto& [window, height] : {std::pair{1280, 720}, std::pair{1600, 900}, std::pair{1920, 1010}}) {
        SCOPED_TRACE(std::to_string(window) + "x" + std::to_string(height));
        // The window gets its size before the screens are opened in it. The widths come out as
        // 1280 * 3 / 5 = 768, then 960 and 1152.
        manager->Resize(window, height);
        const int32_t width = window * 3 / 5;
        check(OpenInduction<MarketProbe>("Y9999", width, height), false, width, height);
        check(OpenInduction<TxfProbe>("TXF", width, height), true, width, height);
    }
}

TEST_F(MarketInductionUITest, ShowingWithoutACodeSaysNoData) {
    MarketProbe* screen = OpenInduction<MarketProbe>("");
    EXPECT_EQ(screen->noDataLabel_->caption, Text(texts::kNoData));
    screen->Update(0.01f);
    EXPECT_TRUE(screen->GetSubscriptionId().empty());
    screen->Close();
    MarketProbe* listed = OpenInduction<MarketProbe>("Y9999");
    // With a code the caption speaks of loading, although no list has been filed yet.
    EXPECT_EQ(listed->noDataLabel_->caption, Text(texts::kLoading));
    listed->Close();
}

TEST_F(MarketInductionUITest, TheReducedMarketScreenMakesTheSectionsByClassName) {
    WriteMediaLayouts({"marketjujiaui.xml"});
    // The class names must be registered before the reduced screen can make its sections from
    // them.
    RegisterMarketInductionScreens();
    auto* riruv = new MarketRiruvUI;
    ASSERT_TRUE(riruv->Open(false));
    riruv->RequestResize(1600, 900);
    riruv->SetVisible(true);
    struct Case {
        int32_t section;
        const char* className;
        const char* code;
    };
    for (const Case& c : {Case{0, "MarketInductionUI", "Y9999"}, Case{1, "MarketInductionUI", "OTC99"},
                          Case{2, "MarketTxfInductionUI", "TXF"}}) {
        SCOPED_TRACE(c.code);
        // Five past the section's bound picks a point inside the section rather than on its edge.
        riruv->SelectSection(riruv->SectionBound(c.section) + 5);
        // The futures screen derives from MarketInductionUI, so this cast accepts both kinds; the
        // class name below tells them apart.
        auto* shown = dynamic_cast<MarketInductionUI*>(riruv->ShownSectionScreen());
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->GetClassName(), c.className);
        EXPECT_EQ(shown->GetCode(), c.code);
        EXPECT_TRUE(shown->IsVisible());
    }
    // The page frame brings the reduced screen to the front after showing it: the next update puts the shown
    // section back in front of it.
    riruv->SelectSection(riruv->SectionBound(0) + 5);
    riruv->BringToFront(nullptr);
    CustomUI* shown = riruv->ShownSectionScreen();
    ASSERT_NE(shown, nullptr);
    // The container lists its controls top first.
    const auto inFront = [&] {
        // Read anew on each call, so the same check can be made before and after the update.
        const std::vector<VisualComponent*> order = riruv->GetControls()->GetContainer()->GetComponents();
        const auto at = [&](const VisualComponent* control) {
            return std::find(order.begin(), order.end(), control) - order.begin();
        };
        // A smaller index is nearer the front. First and last controls are compared crosswise, so
        // a section that is partly covered does not pass.
        return at(shown->LastControl()) < at(riruv->FirstControl()) &&
               at(shown->FirstControl()) < at(riruv->LastControl());
    };
    // Shows that bringing the reduced screen forward really covered the section; otherwise the
    // check after the update would prove nothing.
    EXPECT_FALSE(inFront());
    riruv->Update(0.01f);
    EXPECT_TRUE(inFront());
    riruv->Close();
}

}  // namespace
