// The broker panel: days with the broker's lots, the axes of the visible days, the header and the broker
// caption, today's live bar before and after 09:00, the window kept or moved on a rebuild, the chain's start,
// and its handling of rows held for another stock or broker.
#include "screens/analysis/AnalyseBrokerUIFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "support/TestSupport.h"

// Inside the fixtures' namespace, not under a using-directive, so their names do not reach the next file
// of a unity build.
namespace brokertest {

namespace {

class AnalyseBrokerUITest : public PanelFixture {};

std::string TextOf(int32_t id) {
    std::string out;
    return GetText(out, id);
}

}  // namespace

// A day takes the first row of its date: lots are shares / 1000; a day without a row has 0 lots; rows held
// for another broker give none.
TEST_F(AnalyseBrokerUITest, DaysTakeTheBrokersLotsOfTheirDate) {
    const std::vector<Day> candles = Weekdays(5);
    FillCandles(center, candles);
    OpenPanel();
    HoldRows({Trade(candles[4].date, 120999, 1000),
              Trade(candles[4].date, 5000000, 0),                                    // a second row: ignored
              Trade(candles[1].date, 0, 4294967295u), Trade("20250101", 7000, 0)});  // a date with no candle
    panel->BuildDays();
    ASSERT_EQ(panel->GetDays().size(), 5u);
    EXPECT_EQ(panel->GetDays()[4].boughtLots, 120);
    EXPECT_EQ(panel->GetDays()[4].soldLots, 1);
    EXPECT_EQ(panel->GetDays()[1].soldLots, 4294967);
    EXPECT_EQ(panel->GetDays()[0].boughtLots, 0);
    EXPECT_EQ(panel->GetDays()[0].soldLots, 0);
    EXPECT_EQ(panel->GetDays()[0].axisLabel, "12");
    EXPECT_EQ(panel->GetDays()[4].longDate, "2026/01/02");
    // Another broker chosen since: its rows are not these.
    owner.broker = "9804";
    panel->BuildDays();
    ASSERT_EQ(panel->GetDays().size(), 5u);
    for (const BrokerDay& day : panel->GetDays())
        EXPECT_EQ(day.boughtLots + day.soldLots, 0);
}

// The volume axis rises to the next whole unit; the net axis spans the largest net of the window, and with no
// net at all it has no extent (no sentinel figures).
TEST_F(AnalyseBrokerUITest, AxesOfTheVisibleDays) {
    OpenPanel();
    struct Case {
        const char* name;
        int32_t volumeHigh;
        std::vector<std::pair<int32_t, int32_t>> lots;  // bought, sold per day
        int32_t volumeTop, netTop;
    };
    const Case cases[] = {
        {"950 lots", 950, {{100, 20}, {0, 0}}, 1000, 80},
        {"1000 lots", 1000, {{5, 305}, {0, 0}}, 2000, 300},
        {"no volume, no trade", 0, {{0, 0}, {0, 0}}, 100, 0},
        {"trades netting 0", 0, {{30, 30}, {7, 7}}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyseBrokerUITestPeer::Days(*panel).assign(2, BrokerDay{});
        for (size_t i = 0; i < 2; ++i) {
            BrokerDay& d = AnalyseBrokerUITestPeer::Days(*panel)[i];
            d.open = d.close = d.high = d.low = 50.0f;
            d.volume = i == 0 ? c.volumeHigh : 0;
            d.boughtLots = c.lots[i].first;
            d.soldLots = c.lots[i].second;
        }
        AnalyseBrokerUITestPeer::VisibleCount(*panel) = 2;
        AnalyseBrokerUITestPeer::BarWidth(*panel) = static_cast<float>(panel->GetChartPanel()->width) / 2.0f;
        panel->GetScrollBar0()->max = panel->GetScrollBar0()->position = 0;
        panel->ComputeRanges();
        EXPECT_EQ(panel->GetVolumeTop(), c.volumeTop);
        EXPECT_EQ(panel->GetNetTop(), c.netTop);
        EXPECT_EQ(panel->GetNetBottom(), -c.netTop);
    }
}

// The highest high shared by two days marks the first; the 20-day average widens the price range only when it
// is above 0.
TEST_F(AnalyseBrokerUITest, ExtremeMarksAndTheAverageInTheRange) {
    std::vector<Day> candles = Weekdays(4);
    candles[1].high = candles[3].high = 90.0f;
    candles[2].low = 10.0f;
    FillCandles(center, candles);
    OpenPanel();
    panel->BuildDays();
    EXPECT_EQ(panel->GetHighIndex(), 1);
    EXPECT_EQ(panel->GetLowIndex(), 2);
    const float top = panel->GetChartTop();
    AnalyseBrokerUITestPeer::Days(*panel)[0].sma20 = 200.0f;
    panel->ComputeRanges();
    EXPECT_GT(panel->GetChartTop(), 200.0f);
    AnalyseBrokerUITestPeer::Days(*panel)[0].sma20 = 0.0f;
    panel->ComputeRanges();
    EXPECT_FLOAT_EQ(panel->GetChartTop(), top);
}

// The header: the prices in the day's colour, the change against the day before (+1.50, +2.50 % in red with
// the rising arrow for 61.5 after 60), the average line; and the broker caption of a net of +120.
TEST_F(AnalyseBrokerUITest, HeaderAndCaptions) {
    std::vector<Day> candles = Weekdays(2);
    candles[0].close = 60.0f;
    candles[1] = {candles[1].date, 61.0f, 62.0f, 60.5f, 61.5f, 777};
    FillCandles(center, candles);
    OpenPanel();
    HoldRows({Trade(candles[1].date, 150000, 30000)});
    panel->BuildDays();
    const std::vector<std::string>& header = panel->GetSubDescriptionViewers()[0]->source;
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0], "<b>");
    EXPECT_NE(header[1].find("<font color=\"#e13b3b\">+1.50(+2.50%)" + TextOf(1) + "</font> "),
              std::string::npos)
        << header[1];
    std::string close;
    GetText(close, 111, 61.5);
    EXPECT_NE(header[1].find(close), std::string::npos);

    std::string detail;
    GetText(detail, 8184, panel->GetDays()[1].shortDate, 150, 30);
    EXPECT_EQ(AnalyseBrokerUI::NetCaption(panel->GetDays()[1]),
              TextOf(52) + "<font color=\"#e13b3b\"> 120 </font>" + TextOf(50) + detail);
    BrokerDay selling = panel->GetDays()[1];
    std::swap(selling.boughtLots, selling.soldLots);
    GetText(detail, 8184, selling.shortDate, 30, 150);
    EXPECT_EQ(AnalyseBrokerUI::NetCaption(selling),
              TextOf(53) + "<font color=\"#31a931\"> 120 </font>" + TextOf(50) + detail);
    selling.soldLots = selling.boughtLots;
    EXPECT_EQ(AnalyseBrokerUI::NetCaption(selling), "");
}

// Before 09:00 the newest day is the last K-line row; from 09:00 today's live record updates a row of today
// or appends a day, with the newest averages over the closes.
TEST_F(AnalyseBrokerUITest, TodaysBarBeforeAndAfterNine) {
    struct Case {
        const char* name;
        int hour;
        bool candleOfToday;
        size_t days;
        float close;
    };
    const Case cases[] = {
        {"08:59, a row of yesterday", 8, false, 20, 69.0f},
        {"10:00, a row of yesterday: appended", 10, false, 21, 80.0f},
        {"10:00, a row of today: updated", 10, true, 21, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Day> candles = Weekdays(21);
        if (!c.candleOfToday)
            candles.pop_back();  // the newest row is 2025/12/31
        FillCandles(center, candles);
        g_now = MarketTime(2026, 1, 2, c.hour, c.hour == 8 ? 59 : 0);
        Quote(std::string("80,1,300,79,20260102") + (c.hour == 8 ? "085900" : "100000") + ",0,0", "81,78");
        if (!panel)
            OpenPanel();
        panel->BuildDays();
        ASSERT_EQ(panel->GetDays().size(), c.days);
        const BrokerDay& newest = panel->GetDays().back();
        EXPECT_FLOAT_EQ(newest.close, c.close);
        if (c.hour == 10) {
            EXPECT_EQ(newest.longDate, "2026/01/02");
            EXPECT_EQ(newest.volume, 300);
            EXPECT_FLOAT_EQ(newest.high, 81.0f);
            // The average of the newest 20 closes, today's included.
            double sum = 0.0;
            for (size_t k = panel->GetDays().size() - 20; k < panel->GetDays().size(); ++k)
                sum += panel->GetDays()[k].close;
            EXPECT_FLOAT_EQ(newest.sma20, static_cast<float>(sum / 20.0));
            EXPECT_EQ(newest.sma60, 0.0f);
        }
        // The live day is in the window.
        EXPECT_EQ(panel->GetScrollBar0()->position + panel->GetVisibleCount(),
                  static_cast<int32_t>(panel->GetDays().size()));
        LumeriStockRegistry::Instance().Clear();
    }
}

// A rebuild while the user looks at older days keeps the scroll position; otherwise it shows the newest days.
// A cross-hair on a day that a rebuild removes is dropped.
TEST_F(AnalyseBrokerUITest, RebuildKeepsAnOlderWindowAndDropsACrossHairPastTheDays) {
    FillCandles(center, Weekdays(100));
    OpenPanel();
    panel->BuildDays();
    ASSERT_EQ(panel->GetVisibleCount(), 60);
    ASSERT_EQ(panel->GetScrollBar0()->position, 40);
    panel->GetScrollBar0()->position = 10;
    panel->OnScrollChanged(panel->GetScrollBar0(), VCEventArgs{});
    EXPECT_TRUE(panel->GetHistoryView());
    panel->BuildDays();
    EXPECT_EQ(panel->GetScrollBar0()->position, 10);
    panel->GetScrollBar0()->position = 40;
    panel->OnScrollChanged(panel->GetScrollBar0(), VCEventArgs{});
    EXPECT_FALSE(panel->GetHistoryView());

    VCEventArgs args;
    args.x = panel->GetChartPanel()->width - 3;  // the last slot
    panel->OnChartDoubleClick(panel->GetChartPanel(), args);
    ASSERT_TRUE(panel->GetCrossShown());
    EXPECT_EQ(panel->GetCrossIndex(), 59);
    EXPECT_EQ(panel->GetPendingHeaderDay(), 99);
    FillCandles(center, Weekdays(30));
    panel->BuildDays();
    EXPECT_EQ(panel->GetPendingHeaderDay(), -1);
    EXPECT_EQ(panel->GetVisibleCount(), 30);
    EXPECT_FALSE(panel->GetCrossShown() && panel->GetCrossIndex() >= 30);
    panel->Update(0.016f);  // nothing pending reads a day that is gone
}

// Without a broker the candles show alone; without a stock nothing is built and the charts say so.
TEST_F(AnalyseBrokerUITest, NoBrokerShowsTheCandlesAndNoStockShowsNothing) {
    FillCandles(center, Weekdays(40));
    owner.broker.clear();
    OpenPanel();
    for (int i = 0; i < 4 && panel->GetDays().empty(); ++i)
        panel->Update(0.016f);
    EXPECT_EQ(panel->GetDays().size(), 40u);
    EXPECT_EQ(panel->GetNetTop(), 0);

    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetDays().empty());
    for (int i = 0; i < 4; ++i)
        panel->Update(0.016f);
    EXPECT_TRUE(panel->GetDays().empty());
    EXPECT_EQ(kit::Find<VCLabel>(panel, "NoDataLabel")->caption, TextOf(88));
}

// The broker set's reply is read only when it answers for the stock and broker shown; rows answered for a
// stock or broker left since are noted as theirs but not shown. (Another screen's reply never reaches the
// set.)
TEST_F(AnalyseBrokerUITest, BrokerRowsForAnotherStockOrBrokerAreNotShown) {
    const std::vector<Day> candles = Weekdays(5);
    FillCandles(center, candles);
    OpenPanel();
    panel->Update(0.016f);
    center.brokerTopTable.dailyRows = {Trade(candles[4].date, 9000, 0)};
    struct Case {
        const char* name;
        const char* askedStock;
        const char* askedBroker;
        bool read;
    };
    const Case cases[] = {
        {"the stock and broker shown", "2317", "9809", true},
        {"a stock left", "2330", "9809", false},
        {"a broker left", "2317", "9804", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyseBrokerUITestPeer::Days(*panel).clear();
        AnalyseBrokerUITestPeer::AskedStock(*panel) = c.askedStock;
        AnalyseBrokerUITestPeer::AskedBroker(*panel) = c.askedBroker;
        panel->OnBrokerRowsAnswered();
        EXPECT_EQ(!panel->GetDays().empty(), c.read);
        EXPECT_EQ(panel->GetRowsStock(), c.askedStock);
        EXPECT_EQ(panel->GetRowsBroker(), c.askedBroker);
        if (c.read)
            EXPECT_EQ(panel->GetDays().back().boughtLots, 9);
    }
    // Hidden, or with a restart pending, the panel builds nothing from a reply.
    AnalyseBrokerUITestPeer::Days(*panel).clear();
    AnalyseBrokerUITestPeer::AskedStock(*panel) = "2317";
    AnalyseBrokerUITestPeer::AskedBroker(*panel) = "9809";
    AnalyseBrokerUITestPeer::ChainStart(*panel) = true;
    panel->OnBrokerRowsAnswered();
    EXPECT_TRUE(panel->GetDays().empty());
}

// Showing, a change of stock and the day's reset start the chain at the next update; reply messages move
// nothing, and the panel's sets go when it closes.
TEST_F(AnalyseBrokerUITest, TheChainStartsAtTheNextUpdateAndItsSetsGoWithThePanel) {
    FillCandles(center, Weekdays(40));
    OpenPanel();
    EXPECT_TRUE(panel->GetChainStart());
    EXPECT_NE(panel->GetCandleSet(), KeepId::kNone);
    EXPECT_NE(panel->GetBrokerSet(), KeepId::kNone);
    EXPECT_EQ(center.Keeper().Count(), 2u);
    Send(GameCenter::kMsgCandleChart, 0, 1);
    Send(GameCenter::kMsgDailyByBroker, 0);
    EXPECT_TRUE(panel->GetDays().empty());
    // The candles are held; the broker's rows cannot be asked without a token, so the candles show alone.
    panel->Update(0.016f);
    EXPECT_FALSE(panel->GetChainStart());
    EXPECT_EQ(panel->GetDays().size(), 40u);
    Send(kMsgDayReset);
    EXPECT_TRUE(panel->GetChainStart());
    panel->Update(0.016f);
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetChainStart());
    EXPECT_TRUE(panel->GetDays().empty());

    panel->Close();
    manager->Update(0.0f);
    panel = nullptr;
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

// Today's averages of 5, 10, 20 and 60 closes against numpy's means of the same closes (0 while fewer exist).
TEST_F(AnalyseBrokerUITest, TodaysAveragesMatchNumpysMeans) {
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's python3-numpy is not installed";
    OpenPanel();
    for (const size_t count : {69u, 12u}) {
        SCOPED_TRACE(count);
        std::vector<Day> candles = Weekdays(count + 1);
        candles.pop_back();  // the newest row is 2025/12/31; today's bar is appended
        for (size_t i = 0; i < candles.size(); ++i)
            candles[i].close =
                100.0f + 9.0f * std::sin(static_cast<float>(i) * 0.7f) + 0.01f * static_cast<float>(i);
        FillCandles(center, candles);
        g_now = MarketTime(2026, 1, 2, 10, 0);
        Quote("91.37,1,300,90,20260102100000,0,0", "92,89");
        panel->BuildDays();
        ASSERT_EQ(panel->GetDays().size(), count + 1);
        testsupport::ScopedTempDir folder;
        {
            std::ofstream out(folder.File("closes.txt"));
            char line[64];
            for (const BrokerDay& day : panel->GetDays()) {
                std::snprintf(line, sizeof line, "%.9g\n", day.close);
                out << line;
            }
        }
        const std::string command =
            "/usr/bin/python3 -c 'import numpy, sys; c = numpy.loadtxt(sys.argv[1]); "
            "print(\" \".join(repr(float(c[-n:].mean()) if len(c) >= n else 0.0) for n in (5, 10, 20, 60)))' "
            "'" +
            folder.File("closes.txt") + "' > '" + folder.File("means.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::istringstream means(testsupport::ReadFileBytes(folder.File("means.txt")));
        const BrokerDay& today = panel->GetDays().back();
        for (const float cell : {today.sma5, today.sma10, today.sma20, today.sma60}) {
            double expected = 0.0;
            ASSERT_TRUE(means >> expected);
            EXPECT_NEAR(cell, expected, std::max(1e-4, std::fabs(expected) * 1e-6));
        }
        LumeriStockRegistry::Instance().Clear();
    }
}

// Another broker chosen in the owner starts the chain again; the rows held are the new broker's only once
// they are answered for it.
TEST_F(AnalyseBrokerUITest, AnotherBrokerRestartsTheChain) {
    const std::vector<Day> candles = Weekdays(40);
    FillCandles(center, candles);
    OpenPanel();
    HoldRows({Trade(candles.back().date, 5000, 0)});
    for (int i = 0; i < 4 && panel->GetDays().empty(); ++i)
        panel->Update(0.016f);
    ASSERT_EQ(panel->GetDays().size(), 40u);
    ASSERT_EQ(panel->GetDays().back().boughtLots, 5);
    owner.broker = "9804";
    panel->Update(0.016f);
    // The chain ran again in this frame: this data centre has no token to ask with, so the candles show with
    // none of the other broker's lots.
    ASSERT_EQ(panel->GetDays().size(), 40u);
    EXPECT_EQ(panel->GetDays().back().boughtLots, 0);
}

// The wheel over a chart zooms the window with its right edge kept and a shown cross-hair follows the
// pointer; over the scroll bar the wheel is not the panel's.
TEST_F(AnalyseBrokerUITest, TheWheelOverAChartZoomsAndTheCrossHairFollows) {
    FillCandles(center, Weekdays(100));
    OpenPanel();
    panel->BuildDays();
    VCEventArgs click;
    click.x = static_cast<int32_t>(panel->GetBarWidth() * 5.5f);  // a slot the zoomed window keeps
    panel->OnChartDoubleClick(panel->GetChartPanel(), click);
    ASSERT_TRUE(panel->GetCrossShown());
    ASSERT_EQ(panel->GetCrossIndex(), 5);

    auto wheel = [&](const VisualComponent* over, int32_t x, int64_t days) {
        const int32_t point[2] = {over->left + x, over->top + over->height / 2};
        UIMessage message;
        message.id = kMsgWheel;
        message.p1 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point));
        message.p2 = static_cast<uint64_t>(days * 100);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    };
    const VisualComponent* chart = panel->GetChartPanel();
    // 10 days fewer: the slot 10 and a half bars in lies under the pointer after the zoom.
    const int32_t x = static_cast<int32_t>(static_cast<float>(chart->width) / 50.0f * 10.5f);
    EXPECT_TRUE(wheel(chart, x, 10));
    EXPECT_EQ(panel->GetVisibleCount(), 50);
    EXPECT_EQ(panel->GetScrollBar0()->position, 50);
    EXPECT_FLOAT_EQ(panel->GetBarWidth(), static_cast<float>(chart->width) / 50.0f);
    EXPECT_TRUE(panel->GetHistoryView());
    EXPECT_TRUE(panel->GetCrossShown());
    EXPECT_EQ(panel->GetCrossIndex(), 10);

    EXPECT_FALSE(wheel(panel->GetScrollBar0(), 2, 10));
    EXPECT_EQ(panel->GetVisibleCount(), 50);
}

}  // namespace brokertest
