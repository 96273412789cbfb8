// The big K-line pages' indicator passes: a 600-bar walk against numpy and pandas (the futures page on
// volume, the index page on turnover), the cells that are not textbook kept as the pages define them, and
// each page's newest-bar pass after a live quote.
#include "screens/market/MarketBigKUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MarketBigKUIPageFixture.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/IndicatorPassReference.h"
#include "screens/stock/IndicatorKit.h"
#include "support/TestSupport.h"

namespace bigkindicatorstest {
using bigkpage::PageBar;

namespace {

// Makes bars_ public, so a test can put a series straight into a page and read the cells back
// without loading or showing anything.
class IndicatorIndexPage : public MarketBigKUI {
public:
    using BigKLinePage::bars_;
};
class IndicatorFuturesPage : public MarketFutureBigKUI {
public:
    using BigKLinePage::bars_;
};

// The kit's reference walk twice over, the second round going on from where the first ended, at an index's
// level (about 17000), with its turnover in units of 100 million.
std::vector<IndicatorBar> Walk600() {
    const std::vector<IndicatorBar> walk = passreference::Walk300();
    // The second round's prices are multiplied by this, so its first open equals the first round's
    // last close and the series has no jump in the middle. The volumes are repeated as they are.
    const double carry = static_cast<double>(walk.back().close) / walk.front().open;
    std::vector<IndicatorBar> bars;
    for (double level : {170.0, 170.0 * carry}) {
        // The bar is taken by value because it is scaled in place; walk has to stay unscaled for
        // the second round.
        for (IndicatorBar bar : walk) {
            for (float* price : {&bar.open, &bar.high, &bar.low, &bar.close})
                *price = static_cast<float>(*price * level);
            bar.amount = bar.amount * level / 1e8;
            bars.push_back(bar);
        }
    }
    return bars;
}

// The reference script's input; the volume column holds the turnover when the index page's means are checked.
void WriteWalk(const std::string& path, const std::vector<IndicatorBar>& bars, bool turnover) {
    // The stream is closed when the function returns, so the file is complete before the reference
    // script is started on it.
    std::ofstream out(path);
    out << "open,high,low,close,volume,amount,w1,w2,w3\n";
    char line[256];
    for (const IndicatorBar& bar : bars) {
        // Nine significant digits bring a float back exactly and seventeen a double, so the script
        // works on the same numbers as the page. The volume is cast because the format expects a
        // double in that place whichever of the two is chosen.
        std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%.17g,%.17g,0,0,0\n", bar.open, bar.high,
                      bar.low, bar.close, turnover ? bar.amount : static_cast<double>(bar.volume),
                      bar.amount);
        out << line;
    }
}

struct ReferenceCheck {
    std::vector<const char*> cells;
    // The bound on a cell's gap is relative times scale, the same for every bar. With a scale of
    // 100 and a relative of 2e-6, an RSI may be off by 0.0002.
    float scale;      // the size the cells' values have: the price level, the volume level, 100
    double relative;  // about ten times what 32-bit floats lose over this walk
};

// Looks for the bar with the largest gap in each named cell and reports that one alone, so a cell
// that drifts gives one message and not hundreds. An ASSERT in here ends only this function; the
// test that called it goes on.
void ExpectNear(const std::vector<IndicatorBar>& bars,
                const std::vector<std::map<std::string, double>>& reference,
                const std::vector<ReferenceCheck>& checks) {
    ASSERT_EQ(reference.size(), bars.size());
    std::map<std::string, float IndicatorBar::*> byName;
    for (const passreference::FloatCell& c : passreference::kCells)
        byName[c.name] = c.cell;
    // Entered by hand next to the cells of kCells, because the percentage checks name it.
    byName["bias20"] = &IndicatorBar::bias20;
    for (const ReferenceCheck& check : checks) {
        for (const char* name : check.cells) {
            // A misspelt cell name, or a column the script did not write, stops here with its
            // name; otherwise byName[name] would quietly create a null member pointer.
            ASSERT_TRUE(byName.count(name) && reference[0].count(name)) << name;
            double worst = 0.0;
            size_t at = 0;
            for (size_t i = 0; i < bars.size(); ++i) {
                const double gap = std::fabs(bars[i].*byName[name] - reference[i].at(name));
                if (!(gap <= worst))
                    worst = gap, at = i;
            }
            EXPECT_LE(worst, check.relative * check.scale)
                << name << " at bar " << at << ": " << bars[at].*byName[name] << " against "
                << reference[at].at(name);
        }
    }
}

class MarketBigKUIIndicatorsTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The tests set serverRole on this object, and the EMA-23 weight the pages use follows it.
    GameCenter center{nullptr};
};

// Open, high, low and close are all the same, so a bar has no range of its own and whatever a cell
// shows comes from the steps between closes.
std::vector<IndicatorBar> Closes(const std::vector<float>& closes) {
    std::vector<IndicatorBar> bars;
    for (float c : closes)
        bars.push_back(PageBar(c, c, c, c));
    return bars;
}

}  // namespace

// Each page gets the same walk and its cells are held against the script's rows, bar by bar. The
// price cells are judged alike for both pages; just the volume means have checks of their own,
// since one page averages the volume and the other the turnover.
TEST_F(MarketBigKUIIndicatorsTest, SixHundredBarsMatchNumpyAndPandasOnBothPages) {
    if (!passreference::Present())
        GTEST_SKIP() << "Debian's python3-numpy and python3-pandas are not installed";
    const std::vector<IndicatorBar> walk = Walk600();
    float price = 0.0f, volume = 0.0f, amount = 0.0f;
    for (const IndicatorBar& bar : walk) {
        price = std::max(price, bar.high);
        volume = std::max(volume, static_cast<float>(bar.volume));
        amount = std::max(amount, static_cast<float>(bar.amount));
    }
    // macd and osc are measured against the price level although they are small themselves: they
    // are differences of averages near that level, and the rounding they inherit has its size.
    const std::vector<ReferenceCheck> priceChecks = {
        {{"sma5", "sma10", "sma20", "sma60", "sma120", "sma240"}, price, 5e-6},
        {{"ema23"}, price, 4e-6},
        {{"macdFast", "macdSlow", "macdSignalState", "macd", "osc"}, price, 2e-6},
        {{"bollUpper1", "bollLower1", "bollUpper2", "bollLower2"}, price, 3e-6},
        {{"atr14", "plusDm14", "minusDm14", "keltnerMid", "keltnerUpper", "keltnerLower"}, price, 2e-6},
        {{"rsi5", "rsi10", "k9", "d9", "plusDi14", "minusDi14", "adx14", "bias20"}, 100.0f, 2e-6},
    };
    const struct {
        const char* name;
        bool indexPage;
        std::vector<ReferenceCheck> checks;
    } pages[] = {
        {"futures page: means of the volume",
         false,
         {{{"volSma5", "volSma10", "volSma20", "volSma60", "volSma120", "volSma240"}, volume, 1e-6}}},
        {"index page: means of the turnover",
         true,
         {{{"volSma5", "volSma10", "volSma20", "volSma60", "volSma120", "volSma240"}, amount, 1e-6}}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        testsupport::ScopedTempDir folder;
        // For the index page the script's volume column is filled with the turnover, so its volume
        // means come out as the means that page should have.
        WriteWalk(folder.File("bars.csv"), walk, p.indexPage);
        // Run gives back an empty text when the script went well, so on a failure the comparison
        // prints what it returned.
        ASSERT_EQ(
            passreference::Run("kline_reference.py", folder.File("bars.csv"), folder.File("reference.csv")),
            "");
        const auto reference = passreference::ReadRows(folder.File("reference.csv"));
        std::vector<IndicatorBar> bars;
        if (p.indexPage) {
            IndicatorIndexPage page;
            page.bars_ = walk;
            page.ComputeIndicatorSeries();
            bars = page.bars_;
        } else {
            IndicatorFuturesPage page;
            page.bars_ = walk;
            page.ComputeIndicatorSeries();
            bars = page.bars_;
        }
        // Passes the same limits for both pages, as the price cells do not depend on which column
        // was averaged.
        ExpectNear(bars, reference, priceChecks);
        ExpectNear(bars, reference, p.checks);
    }
}

TEST_F(MarketBigKUIIndicatorsTest, TheCellsThatAreNotTextbookStayAsThePagesDefineThem) {
    const struct Case {
        const char* name;
        int32_t serverRole;
        std::vector<IndicatorBar> bars;
        std::function<void(const std::vector<IndicatorBar>&)> check;
    } cases[] = {
        {"one bar: EMA-23 is its close, MACD's averages its weighted price, every window 0, no SAR",
         -1,
         {PageBar(100, 104, 96, 102, 10)},
         [](const std::vector<IndicatorBar>& b) {
             EXPECT_EQ(b[0].ema23, 102.0f);
             // The weighted price is (104 + 96 + 2 * 102) / 4 = 101, with the close counted twice.
             // Both averages start from it, so their difference, the signal and the oscillator are
             // 0.
             EXPECT_EQ(b[0].macdFast, 101.0f);
             EXPECT_EQ(b[0].macdSlow, 101.0f);
             EXPECT_EQ(b[0].macd, 0.0f);
             EXPECT_EQ(b[0].osc, 0.0f);
             EXPECT_EQ(b[0].sma5, 0.0f);
             EXPECT_EQ(b[0].volSma5, 0.0f);
             EXPECT_EQ(b[0].rsi5, 0.0f);
             EXPECT_EQ(b[0].k9, 0.0f);
             EXPECT_EQ(b[0].bollUpper1, 0.0f);
             EXPECT_EQ(b[0].atr14, 0.0f);
             EXPECT_EQ(b[0].breakout, 0);
             EXPECT_EQ(b[0].sar, 0.0);
             EXPECT_EQ(b[0].sarTrend, 0);
         }},
        {"RSI seeds with n - 1 changes over n: 1..6 give rise 0.8 and RSI 100 at bar 5, nothing before", -1,
         Closes({1, 2, 3, 4, 5, 6}),
         [](const std::vector<IndicatorBar>& b) {
             // Five closes are enough for sma5 but hold only four changes, so RSI-5 still waits
             // for bar 5.
             EXPECT_EQ(b[4].rsi5, 0.0f);
             EXPECT_FLOAT_EQ(b[4].sma5, 3.0f);
             EXPECT_EQ(b[5].sma10, 0.0f);
             // Four changes of 1 divided by 5 give 0.8; all five changes would give 1. This cell
             // is what shows the seed, because without a single fall the RSI is 100 for either
             // value.
             EXPECT_FLOAT_EQ(b[5].rsiUp5, 0.8f);
             EXPECT_EQ(b[5].rsiDown5, 0.0f);
             EXPECT_FLOAT_EQ(b[5].rsi5, 100.0f);
         }},
        {"K and D start from (50, 50) at bar 8 and move a third of the way; a window with no range has RSV 0",
         -1,
         [] {
             std::vector<IndicatorBar> bars;
             for (int i = 0; i < 9; ++i)
                 bars.push_back(PageBar(100, 100 + i, 90 + i, 95 + i));
             for (int i = 0; i < 9; ++i)
                 bars.push_back(PageBar(50, 50, 50, 50));
             return bars;
         }(),
         [](const std::vector<IndicatorBar>& b) {
             // The nine-bar window is full for the first time at bar 8.
             for (int i = 0; i < 8; ++i) {
                 EXPECT_EQ(b[static_cast<size_t>(i)].k9, 0.0f) << i;
                 EXPECT_EQ(b[static_cast<size_t>(i)].d9, 0.0f) << i;
             }
             // Bar 8 closes at 103 in a window from 90 to 108: RSV is 13 / 18 * 100, about 72.22.
             // A third of the way from 50 gives K about 57.41, and a third of the way from 50 to
             // that gives D about 52.47.
             const float rsv = (103.0f - 90.0f) / (108.0f - 90.0f) * 100.0f;
             const float k = 50.0f + (rsv - 50.0f) / 3.0f;
             EXPECT_NEAR(b[8].k9, k, 1e-4);
             EXPECT_NEAR(b[8].d9, 50.0f + (k - 50.0f) / 3.0f, 1e-4);
             const IndicatorBar& flat = b[17];  // nine bars at 50: highest equals lowest
             const IndicatorBar& before = b[16];
             // Bar 16's window still holds bar 8 with its high of 108, so bar 17 is the first
             // without a range. With RSV taken as 0, K loses a third of its value.
             EXPECT_NEAR(flat.k9, before.k9 * 2.0f / 3.0f, 1e-4);
         }},
        {"bias20 is 0 while the 20-bar mean is 0, and against that mean after", -1,
         [] {
             std::vector<float> closes;
             for (int i = 0; i < 22; ++i)
                 closes.push_back(100.0f + static_cast<float>(i % 5));
             return Closes(closes);
         }(),
         [](const std::vector<IndicatorBar>& b) {
             // The mean needs 20 closes, so bar 19 is the first that has one.
             for (int i = 0; i < 19; ++i)
                 EXPECT_EQ(b[static_cast<size_t>(i)].bias20, 0.0f) << i;
             // The closes repeat 100 to 104, so any 20 in a row average 102. Bar 21 closes at 101,
             // which makes the bias -1 / 102 * 100, about -0.98.
             const IndicatorBar& bar = b[21];
             EXPECT_FLOAT_EQ(bar.bias20, (bar.close - bar.sma20) / bar.sma20 * 100.0f);
             EXPECT_NE(bar.bias20, 0.0f);
         }},
        {"the breakout state holds until a close leaves the previous three closes on the other side", -1,
         Closes({10, 11, 12, 13, 12.5f, 12.4f, 9, 9.5f}),
         [](const std::vector<IndicatorBar>& b) {
             // Bar 1 has only one close before it, and passing that is enough. At bar 4, 12.5 is
             // above 11 and 12 but below 13, so the state holds; at bar 6, 9 is below 13, 12.5 and
             // 12.4 and turns it. Bar 7's 9.5 is above 9 only, so -1 stays.
             const int32_t want[] = {0, 1, 1, 1, 1, 1, -1, -1};
             for (size_t i = 0; i < b.size(); ++i)
                 EXPECT_EQ(b[i].breakout, want[i]) << i;
         }},
        {"SAR starts at bar 1 from bar 0, is capped by the two previous lows and reverses at the extreme",
         -1,
         {PageBar(9.5f, 10, 9, 9.5f), PageBar(10.5f, 11, 10, 10.5f), PageBar(11.8f, 12, 11.5f, 11.8f),
          PageBar(11, 12.2f, 8, 8.5f)},
         [](const std::vector<IndicatorBar>& b) {
             EXPECT_EQ(b[0].sar, 0.0);
             EXPECT_EQ(b[0].sarTrend, 0);
             // The first value is bar 0's low and the extreme is bar 0's high; bar 1's own high of
             // 11 counts from the next bar on.
             EXPECT_EQ(b[1].sar, 9.0);
             EXPECT_EQ(b[1].sarTrend, 1);
             EXPECT_EQ(b[1].sarExtreme, 10.0f);
             EXPECT_EQ(b[2].sar, 9.0);  // 9.04 before the cap at bar 0's low
             // The uncapped value was 9 + 0.02 * (11 - 9) = 9.04, with the step still at its
             // start.
             EXPECT_FLOAT_EQ(b[2].sarStep, 0.02f);
             EXPECT_EQ(b[3].sarTrend, -1);
             EXPECT_TRUE(b[3].sarFlip);
             // Bar 3 falls to 8, below the SAR, and the new value is the extreme reached before
             // it, bar 2's high of 12. Bar 3's own high of 12.2 is not used, and its low becomes
             // the new extreme.
             EXPECT_EQ(b[3].sar, 12.0);
             EXPECT_EQ(b[3].sarExtreme, 8.0f);
         }},
        {"EMA-23 follows the close by 2/24, and by 1/23 under server role 2", 2, Closes({100, 123}),
         [](const std::vector<IndicatorBar>& b) { EXPECT_FLOAT_EQ(b[1].ema23, 101.0f); }},
        {"EMA-23 under another role", 1, Closes({100, 124}),
         [](const std::vector<IndicatorBar>& b) { EXPECT_FLOAT_EQ(b[1].ema23, 102.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the pass runs. From 100 to 123 under role 2 the EMA moves 23 / 23 =
        // 1, to 101; from 100 to 124 under role 1 it moves 24 * 2 / 24 = 2, to 102.
        center.serverRole = c.serverRole;
        IndicatorFuturesPage futures;
        futures.bars_ = c.bars;
        futures.ComputeIndicatorSeries();
        c.check(futures.bars_);
        // The index page computes every price cell the same way.
        IndicatorIndexPage index;
        index.bars_ = c.bars;
        index.ComputeIndicatorSeries();
        c.check(index.bars_);
    }
}

// Four runs, each page with the newest bar updated and with one appended. The cells after the
// newest-bar pass are compared with those of a full pass over the same bars, which shows the cells
// each page leaves for later.
TEST_F(MarketBigKUIIndicatorsTest, EachPagesNewestBarPassRecomputesItsOwnCells) {
    std::vector<IndicatorBar> walk = Walk600();
    walk.resize(300);
    // A live quote raises the newest bar (or appends today's, with the cells the merge gives it: none).
    auto live = [](std::vector<IndicatorBar>& bars, bool append) {
        if (append) {
            const float c = bars.back().close * 1.012f;
            IndicatorBar bar = PageBar(bars.back().close, c * 1.002f, bars.back().close * 0.998f, c, 7000);
            bar.amount = 1234.5;
            bars.push_back(bar);
            return;
        }
        IndicatorBar& bar = bars.back();
        bar.close *= 1.012f;
        // The high follows the close up, so the changed bar keeps its close within its range.
        bar.high = std::max(bar.high, bar.close);
        bar.volume += 5000;
        bar.amount += 12.5;
    };
    for (bool indexPage : {false, true}) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(indexPage ? "index page" : "futures page") +
                         (append ? ", appended" : ", updated"));
            // The page's series after a full pass, then the live quote and the newest-bar pass.
            std::vector<IndicatorBar> bars = walk, fresh = walk;
            // A new page is made for every run and the series is moved in and out, so the
            // newest-bar pass has nothing to go on but the cells stored in the bars. The call goes
            // through the base pointer and reaches the chosen page's own pass.
            auto run = [indexPage](std::vector<IndicatorBar>& series, bool full) {
                IndicatorIndexPage index;
                IndicatorFuturesPage futures;
                BigKLinePage* page = indexPage ? static_cast<BigKLinePage*>(&index) : &futures;
                (indexPage ? index.bars_ : futures.bars_) = std::move(series);
                full ? page->ComputeIndicatorSeries() : page->UpdateLastBarIndicators();
                series = std::move(indexPage ? index.bars_ : futures.bars_);
            };
            run(bars, true);
            // Holds the cells as the live quote finds them. An appended bar has none yet, so cells
            // the pass leaves alone are expected at their defaults.
            const IndicatorBar before = append ? IndicatorBar{} : bars.back();
            live(bars, append);
            run(bars, false);
            // What a full pass over the same bars gives.
            live(fresh, append);
            run(fresh, true);
            const IndicatorBar& newest = bars.back();
            const IndicatorBar& full = fresh.back();
            const int32_t last = static_cast<int32_t>(bars.size()) - 1;
            if (!indexPage) {
                // Averages, RSI, KD, the bands and MACD are today's; EMA-23, the channel, ATR, DMI and SAR
                // wait for the next full pass.
                IndicatorBar expected = full;
                // expected starts as the full pass's bar, and the cells the futures page does not
                // touch are put back to their earlier values. Any other difference in the compared
                // cells fails the test, be it a cell left stale or one recomputed too early.
                for (float IndicatorBar::*kept :
                     {&IndicatorBar::ema23, &IndicatorBar::keltnerUpper, &IndicatorBar::keltnerMid,
                      &IndicatorBar::keltnerLower, &IndicatorBar::keltnerMidState, &IndicatorBar::atr14,
                      &IndicatorBar::plusDm14, &IndicatorBar::minusDm14, &IndicatorBar::plusDi14,
                      &IndicatorBar::minusDi14, &IndicatorBar::adx14, &IndicatorBar::sarExtreme,
                      &IndicatorBar::sarStep, &IndicatorBar::bias20})
                    expected.*kept = before.*kept;
                expected.sar = before.sar;
                expected.sarTrend = before.sarTrend;
                expected.sarFlip = before.sarFlip;
                expected.breakout = before.breakout;
                EXPECT_EQ(passreference::DifferingCells(newest, expected), std::set<std::string>{});
                EXPECT_EQ(newest.bias20, before.bias20);
                // Together with the next line this shows that the comparison means something: the
                // quote does change the EMA-23 a full pass would give, and the pass did move sma5.
                EXPECT_NE(newest.ema23, full.ema23);
                EXPECT_NE(newest.sma5, before.sma5);
            } else {
                // Every cell is today's; only the channel's ATR restarted from 0.
                EXPECT_EQ(passreference::DifferingCells(newest, full),
                          (std::set<std::string>{"keltnerLower", "keltnerUpper"}));
                EXPECT_EQ(newest.bias20, full.bias20);
                // Starting from 0, the ATR becomes this one range divided by the smaller of last
                // and 10, here 10 since last is 299 or 300. Floats from 16384 up to 32768 lie
                // 1/512 apart, about 0.002, so a width taken from a sum of that size cannot be
                // compared more finely.
                const float range = IndicatorTrueRange(newest, bars[static_cast<size_t>(last - 1)]);
                // Within what the sum with a middle line near 17000 keeps of the width (a few of its last
                // bits).
                EXPECT_NEAR(newest.keltnerUpper - newest.keltnerMid,
                            range / static_cast<float>(std::min(last, 10)), 1e-2);
                // The next full pass brings back the running 10-bar ATR.
                run(bars, true);
                EXPECT_FLOAT_EQ(bars.back().keltnerUpper, full.keltnerUpper);
                EXPECT_FLOAT_EQ(bars.back().keltnerLower, full.keltnerLower);
            }
        }
    }
}

}  // namespace bigkindicatorstest
