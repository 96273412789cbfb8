// The market chart: the join of its three lists by date (days missing from one list left out, year marks),
// the deviation from the 240-day mean against numpy, the price scale of the worked example, and the wheel
// zoom (at least 10 days, never more than the points, the newest day kept, the selection kept inside the
// window).
#include "screens/market/MarketPlexaUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/ScreenHostFixture.h"
#include "screens/market/MarketPlexaUITestPeer.h"

namespace {

struct Day {
    std::string date;
    float open, high, low, close;
};

class MarketPlexaUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    MarketPlexaUITest() {
        WriteLayout("marketplexaui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/marketplexaui.xml")));
    }
    MarketPlexaUI* Open() {
        auto* screen = new MarketPlexaUI();  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->RequestResize(1600, 800);
        return screen;
    }
    void AddSurprise(const std::string& date, int32_t value) {
        auto record = MakeRef<GameCenter::PlexaExponentSurpriseIndex>();
        record->trading_date = date;
        record->longESI = value;
        center.surpriseIndexList.Add(record);
    }
    void AddBar(const Day& day) {
        auto bar = MakeRef<GameCenter::MarketChartData>();
        bar->date = day.date;
        bar->open = day.open;
        bar->high = day.high;
        bar->low = day.low;
        bar->close = day.close;
        bar->figure5 = 1.0f;  // the change
        bar->price = 350000.0;
        center.marketChartList1.Add(bar);
    }
    void AddProfit(const std::string& date, double profit, double base) {
        auto record = MakeRef<GameCenter::NetProfileData>();
        record->text1 = date;
        record->figure1 = profit;
        record->figure2 = base;
        center.netProfileList.Add(record);
    }
    // n seeded days in all three lists.
    std::vector<float> AddSeededDays(int n) {
        std::mt19937 random(20261130);
        std::uniform_real_distribution<float> move(-0.02f, 0.021f);
        std::vector<float> closes;
        float close = 15000.0f;
        for (int i = 0; i < n; ++i) {
            char date[16];
            std::snprintf(date, sizeof date, "2%03d%04d", i / 250, 101 + i % 250);
            const float open = close;
            close = open * (1.0f + move(random));
            AddSurprise(date, i % 60);
            AddBar({date, open, std::max(open, close) + 5.0f, std::min(open, close) - 5.0f, close});
            AddProfit(date, 100.0 + i, 10.0);
            closes.push_back(close);
        }
        return closes;
    }

    GameCenter center{nullptr};
};

TEST_F(MarketPlexaUITest, DaysMissingFromOneListAreLeftOutAndTheYearMarkFollowsTheDaysKept) {
    MarketPlexaUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    // 20251231 has no bar, 20260102 no net profile: the first day kept in 2026 carries the year.
    const char* dates[] = {"20251230", "20251231", "20260102", "20260105", "20260106"};
    for (const char* date : dates) {
        AddSurprise(date, 7);
        if (std::string(date) != "20251231")
            AddBar({date, 100.0f, 110.0f, 90.0f, 105.0f});
        if (std::string(date) != "20260102")
            AddProfit(date, 30.0, std::string(date) == "20260106" ? 0.0 : 10.0);
    }
    screen->BuildPoints();
    const std::vector<MarketDayPoint>& points = screen->GetPoints();
    ASSERT_EQ(points.size(), 3u);
    struct Expect {
        const char* date;
        const char* dateText;
        const char* yearMark;
        const char* monthMark;
        float ratio;
    };
    // A base that is not positive gives a ratio of 0. The dates read with slashes; the axis marks each month.
    const Expect expected[] = {{"20251230", "2025/12/30", "2025", "2025/12", 3.0f},
                               {"20260105", "2026/01/05", "2026", "2026/01", 3.0f},
                               {"20260106", "2026/01/06", "", "", 0.0f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].date, expected[i].date);
        EXPECT_EQ(points[i].dateText, expected[i].dateText);
        EXPECT_EQ(points[i].yearMark, expected[i].yearMark);
        EXPECT_EQ(points[i].monthMark, expected[i].monthMark);
        EXPECT_FLOAT_EQ(points[i].ratio, expected[i].ratio);
        EXPECT_FLOAT_EQ(points[i].reference, 104.0f);
        EXPECT_FLOAT_EQ(points[i].amountHundredMillions, 3500.0f);
    }
    // Fewer days than the window: the window holds them all.
    EXPECT_EQ(screen->GetVisibleDays(), 3);
    EXPECT_EQ(screen->FirstDay(), 0);
}

TEST_F(MarketPlexaUITest, ThePriceScaleOfTheWorkedExample) {
    MarketPlexaUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    AddSurprise("20260105", 12);
    AddSurprise("20260106", 3);
    AddBar({"20260105", 1240.0f, 1280.0f, 1234.5f, 1270.0f});
    AddBar({"20260106", 1270.0f, 1300.2f, 1250.0f, 1290.0f});
    AddProfit("20260105", 1.0, 1.0);
    AddProfit("20260106", 1.0, 1.0);
    screen->BuildPoints();
    EXPECT_FLOAT_EQ(screen->GetPriceTop(), 1307.0f);
    EXPECT_FLOAT_EQ(screen->GetPriceBottom(), 1223.0f);
    float top = 0, bottom = 0;
    screen->SecondaryScale(top, bottom);  // the long surprise, rounded up to a multiple of 5
    EXPECT_FLOAT_EQ(top, 15.0f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
}

TEST_F(MarketPlexaUITest, TheDeviationIsThePercentFromNumpysMeanOfTheNewest240Closes) {
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's python3-numpy is not installed";
    MarketPlexaUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    const std::vector<float> closes = AddSeededDays(300);
    screen->BuildPoints();
    const std::vector<MarketDayPoint>& points = screen->GetPoints();
    ASSERT_EQ(points.size(), closes.size());

    testsupport::ScopedTempDir dir;
    {
        std::ofstream out(dir.File("closes.txt"));
        out.precision(9);
        for (float close : closes)
            out << close << "\n";
    }
    const std::string command =
        "/usr/bin/python3 -c \"import numpy as np, sys\n"
        "c = np.loadtxt(sys.argv[1], dtype=np.float64)\n"
        "d = np.zeros(len(c))\n"
        "m = np.convolve(c, np.ones(240) / 240, mode='valid')\n"
        "d[239:] = (c[239:] / m - 1) * 100\n"
        "np.savetxt(sys.argv[2], d, fmt='%.9f')\" '" +
        dir.File("closes.txt") + "' '" + dir.File("deviation.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("deviation.txt"));
    for (size_t i = 0; i < points.size(); ++i) {
        double expected = 0.0;
        ASSERT_TRUE(in >> expected) << "line " << i;
        if (i < 239) {
            EXPECT_EQ(points[i].deviation, 0.0f) << "day " << i + 1;
        } else {
            // A percent of a float close over a double mean: a few millionths of a percent.
            EXPECT_NEAR(points[i].deviation, expected, 1e-4) << "day " << i + 1;
            if (i == 239)
                EXPECT_NE(points[i].deviation, 0.0f);
        }
    }
}

TEST_F(MarketPlexaUITest, ZoomKeepsTheNewestDayAtLeastTenDaysAndTheSelectionInsideTheWindow) {
    MarketPlexaUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Nothing to zoom before the points are built.
    screen->Zoom(5000);
    EXPECT_EQ(screen->GetVisibleDays(), MarketPlexaUI::kWindowDays);
    AddSeededDays(300);
    screen->BuildPoints();
    ASSERT_EQ(screen->GetVisibleDays(), 120);
    EXPECT_EQ(screen->FirstDay(), 180);
    screen->GetScrollBar()->position = 100;  // the window ends on day 220
    MarketPlexaUITestPeer::Selected(*screen) = 119;
    MarketPlexaUITestPeer::CrosshairOn(*screen) = true;
    struct Step {
        int64_t delta100;
        int32_t days;
    };
    const Step steps[] = {{5000, 70}, {100000, 10}, {-10000, 110}, {-100000, 300}, {29000, 10}};
    int32_t newest = 220;
    for (const Step& step : steps) {
        SCOPED_TRACE("delta " + std::to_string(step.delta100));
        screen->Zoom(step.delta100);
        EXPECT_EQ(screen->GetVisibleDays(), step.days);
        if (step.days == 300)
            newest = 300;  // the window cannot keep its end when it holds every day
        EXPECT_EQ(screen->FirstDay() + screen->GetVisibleDays(), newest);
        EXPECT_LT(screen->GetSelected(), screen->GetVisibleDays());
        EXPECT_TRUE(screen->GetCrosshairOn());
    }
    // The cross-hair's date reads as a date, not as the service's key.
    ASSERT_NE(screen->GetXLabel(), nullptr);
    screen->UpdateCursorLabels();
    const std::string& shown = screen->GetXLabel()->caption;
    ASSERT_EQ(shown.size(), 10u) << shown;
    EXPECT_EQ(shown[4], '/');
    EXPECT_EQ(shown[7], '/');
}

}  // namespace

// The resize carries the window's size (1600 x 900 here); the page takes the height its frame asked for: the
// filter strip and the scroll bar at its bottom, the candles over the value chart above them.
TEST_F(MarketPlexaUITest, ThePageTakesTheHeightItsFrameAsksNotTheWindows) {
    MarketPlexaUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    for (int32_t height : {675, 734, 833}) {
        SCOPED_TRACE(height);
        screen->RequestResize(1600, height);
        VisualComponent* filter = kit::Find(screen, "FilterPanel");
        VisualComponent* chart = kit::Find(screen, "ChartPanel");
        VisualComponent* volume = kit::Find(screen, "VolumePanel");
        VisualComponent* bar = kit::Find(screen, "ScrollBar");
        ASSERT_TRUE(filter && chart && volume && bar);
        EXPECT_EQ(filter->top + filter->height, height);
        EXPECT_GE(bar->top, filter->top);
        EXPECT_LE(bar->top + bar->height, height);
        EXPECT_LT(chart->top + chart->height, volume->top);
        EXPECT_LE(volume->top + volume->height, filter->top);
        EXPECT_NEAR(chart->height, 2 * volume->height, 2);
    }
}
