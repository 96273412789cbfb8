// The institutional investors panel: rows of the three periods with their nets and averages, the nets table,
// the live merge, the funds table and summary, the band titles, the bar summary, the window, the cross-hair's
// deferred summary and the period buttons.
#include "screens/analysis/AnalyseLegalUIFixture.h"

#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/TextEncoding.h"
#include "ui/UIMessage.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analyselegaluitest {
using namespace legaltest;

namespace {

class AnalyseLegalUITest : public legaltest::PanelFixture {};

std::string TextOf(int32_t id) {
    std::string out;
    return GetText(out, id);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

}  // namespace

// Day rows take their nets from the corporate row of the same date (0 without one); a 7-character date gives
// no row; the table lists the replied rows newest first with the three nets' sum; day and week rows mark a
// change of month, a change of year with the year.
TEST_F(AnalyseLegalUITest, DayRowsJoinTheCorporateRowsAndTheTableListsThemNewestFirst) {
    std::vector<Bar> bars = {{"20251230", 90.0f, 13, -4, 7},
                             {"20251231", 91.0f, 5, 5, 5, false},
                             {"2026010", 92.0f},  // too short: skipped
                             {"20260102", 92.5f, -2000000000, -2000000000, 1}};
    FillBars(center, AnalyseLegalUI::kDay, bars);
    OpenPanel();
    Rebuild(AnalyseLegalUI::kDay);
    ASSERT_EQ(panel->GetRows().size(), 3u);
    EXPECT_EQ(panel->GetRows()[0].firstNet, 13);
    EXPECT_EQ(panel->GetRows()[0].secondNet, -4);
    EXPECT_EQ(panel->GetRows()[1].firstNet, 0);
    EXPECT_TRUE(panel->GetRows()[1].fromReply);
    const char* labels[] = {"12", "", "2026"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(panel->GetRows()[i].axisLabel, labels[i]) << i;
    EXPECT_EQ(panel->GetRows()[2].dateKey, "2026/01/02");

    const std::vector<std::string>& cells = panel->detailListBox_->items;
    ASSERT_EQ(cells.size(), 15u);
    // The sum of nets near the int32 range is exact.
    const std::vector<std::string> newest = {"01/02", "-2000000000", "-2000000000", "1", "-3999999999"};
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 5), newest);
    const std::vector<std::string> oldest = {"12/30", "13", "-4", "7", "16"};
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 10, cells.end()), oldest);
    // The window never holds more slots than rows.
    EXPECT_EQ(panel->visibleCount_, 3);
    EXPECT_EQ(panel->scrollBar_->position, 0);
}

// Week and month rows carry their own nets and average the closes over 5, 20 and 60 rows, 0 while fewer rows
// exist; month rows mark only years, the first one always.
TEST_F(AnalyseLegalUITest, WeekAndMonthRowsAverageTheirClosesAndMarkTheirAxis) {
    for (int32_t mode : {AnalyseLegalUI::kWeek, AnalyseLegalUI::kMonth}) {
        SCOPED_TRACE(mode);
        std::vector<Bar> bars;
        for (int32_t i = 0; i < 61; ++i) {
            char date[16];
            // Weeks and months alike: one bar a month from 2021/01 (five years and a month).
            std::snprintf(date, sizeof date, "%04d%02d15", 2021 + i / 12, i % 12 + 1);
            bars.push_back({date, static_cast<float>(i + 1), i, -i, 2 * i});
        }
        FillBars(center, mode, bars);
        if (!panel)
            OpenPanel();
        Rebuild(mode);
        ASSERT_EQ(panel->GetRows().size(), 61u);
        const LegalRow& fifth = panel->GetRows()[4];
        EXPECT_FLOAT_EQ(fifth.ma5, 3.0f);  // closes 1 to 5
        EXPECT_EQ(fifth.ma20, 0.0f);
        EXPECT_EQ(panel->GetRows()[3].ma5, 0.0f);
        EXPECT_FLOAT_EQ(panel->GetRows()[19].ma20, 10.5f);
        EXPECT_EQ(panel->GetRows()[58].ma60, 0.0f);
        EXPECT_FLOAT_EQ(panel->GetRows()[59].ma60, 30.5f);
        EXPECT_FLOAT_EQ(panel->GetRows()[60].ma60, 31.5f);
        EXPECT_EQ(panel->GetRows()[7].firstNet, 7);
        EXPECT_EQ(panel->GetRows()[7].secondNet, -7);
        EXPECT_EQ(panel->GetRows()[7].thirdNet, 14);
        EXPECT_EQ(panel->GetRows()[0].axisLabel, mode == AnalyseLegalUI::kMonth ? "2021" : "01");
        EXPECT_EQ(panel->GetRows()[1].axisLabel, mode == AnalyseLegalUI::kMonth ? "" : "02");
        EXPECT_EQ(panel->GetRows()[12].axisLabel, "2022");
    }
}

// Live merges by the clock and the match: nothing before 09:00 or for a match of another day; the day bar of
// today, the week bar of today's week number and the month bar of today's month are updated; otherwise a bar
// is appended, which the table leaves out and whose band titles show no value. The week over New Year makes
// two bars: the week numbers differ.
TEST_F(AnalyseLegalUITest, LiveMatchUpdatesOrAppendsTheNewestBar) {
    struct Case {
        const char* name;
        int32_t mode;
        const char* newestDate;
        int hour;
        const char* matchTime;  // yyyymmddhhmmss
        const char* today;      // the clock's date, yyyymmdd
        bool preOpen;           // the feed marks the match as one of the pre-opening
        size_t rows;            // after the merge, of 2 replied
        float newestClose;
    };
    const Case cases[] = {
        {"before nine", AnalyseLegalUI::kDay, "20260102", 8, "20260102085900", "20260102", false, 2, 2.0f},
        {"a match of another day", AnalyseLegalUI::kDay, "20260102", 10, "20260101100000", "20260102", false,
         2, 2.0f},
        {"a pre-opening match", AnalyseLegalUI::kDay, "20260102", 10, "20260102084500", "20260102", true, 2,
         2.0f},
        {"day bar of today", AnalyseLegalUI::kDay, "20260102", 10, "20260102100000", "20260102", false, 2,
         80.0f},
        {"day bar of yesterday", AnalyseLegalUI::kDay, "20260101", 10, "20260102100000", "20260102", false, 3,
         80.0f},
        {"same week", AnalyseLegalUI::kWeek, "20260107", 10, "20260109100000", "20260109", false, 2, 80.0f},
        {"later week", AnalyseLegalUI::kWeek, "20260107", 10, "20260112100000", "20260112", false, 3, 80.0f},
        {"week over New Year", AnalyseLegalUI::kWeek, "20251229", 10, "20260102100000", "20260102", false, 3,
         80.0f},
        {"same month", AnalyseLegalUI::kMonth, "20260105", 10, "20260130100000", "20260130", false, 2, 80.0f},
        {"later month", AnalyseLegalUI::kMonth, "20251231", 10, "20260102100000", "20260102", false, 3,
         80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string match(c.matchTime), today(c.today);
        g_now = MarketTime(std::stoi(today.substr(0, 4)), std::stoi(today.substr(4, 2)),
                           std::stoi(today.substr(6, 2)), c.hour, c.hour == 8 ? 59 : 0);
        Quote("80,1,300,79," + match + ",0,0", "81,78", match.substr(0, 8) == today, c.preOpen);
        FillBars(center, c.mode, {{"20251201", 1.0f, 4, 4, 4}, {c.newestDate, 2.0f, -5, 0, 6}});
        if (!panel)
            OpenPanel();
        Rebuild(c.mode);
        ASSERT_EQ(panel->GetRows().size(), c.rows);
        const LegalRow& newest = panel->GetRows().back();
        EXPECT_FLOAT_EQ(newest.close, c.newestClose);
        // The table lists the replied bars only.
        EXPECT_EQ(panel->detailListBox_->items.size(), 10u);
        if (c.rows == 3) {
            EXPECT_FALSE(newest.fromReply);
            EXPECT_FLOAT_EQ(newest.open, 79.0f);
            EXPECT_EQ(LegalBandTitle(0, newest), TextOf(192));
        } else if (c.newestClose == 80.0f) {
            EXPECT_TRUE(newest.fromReply);
            EXPECT_EQ(newest.dateKey,
                      match.substr(0, 4) + "/" + match.substr(4, 2) + "/" + match.substr(6, 2));
            EXPECT_FLOAT_EQ(newest.high, 81.0f);
            // A day bar takes the day's low; a longer bar keeps its own lower low.
            EXPECT_FLOAT_EQ(newest.low, c.mode == AnalyseLegalUI::kDay ? 78.0f : 1.0f);
        }
        LumeriStockRegistry::Instance().Clear();
    }
}

// A band title shows the net bought in the rise colour, a net sold as the sell word with its magnitude in the
// fall colour, and 0 in white without a word.
TEST_F(AnalyseLegalUITest, BandTitlesColourTheNetBySign) {
    LegalRow row;
    row.fromReply = true;
    row.firstNet = 1200;
    row.secondNet = -35;
    row.thirdNet = 0;
    EXPECT_EQ(LegalBandTitle(0, row),
              TextOf(192) + TextOf(52) + "<font color=\"#e13b3b\">1200</font>" + TextOf(50));
    EXPECT_EQ(LegalBandTitle(1, row),
              TextOf(193) + TextOf(53) + "<font color=\"#31a931\">35</font>" + TextOf(50));
    EXPECT_EQ(LegalBandTitle(2, row), TextOf(194) + "<font color=\"#ffffff\">0</font>" + TextOf(50));
}

// The funds table lists at most 20 funds and sums their changes; the summary names the funds of the largest
// rise and fall of their ratios (escaped), or says there is none, and writes no sum line for a sum of 0.
TEST_F(AnalyseLegalUITest, FundsTableAndSummary) {
    auto line = [](int32_t id, auto... args) {
        std::string out;
        return GetText(out, id, args...);
    };
    {
        SCOPED_TRACE("no funds");
        FillFunds(center, {});
        const LegalFunds funds = BuildLegalFunds();
        EXPECT_TRUE(funds.cells.empty());
        EXPECT_EQ(funds.summary, "<b>" + line(1922, 0) + "<br>" + line(1924, 0) + "<br></b>");
    }
    {
        SCOPED_TRACE("a sum of 0");
        FillFunds(center, {{"202611", "A&B", 100, 5, 1.0f, 0.5f}, {"202611", "C<D>", 50, -5, 2.0f, -0.25f}});
        const LegalFunds funds = BuildLegalFunds();
        ASSERT_EQ(funds.cells.size(), 10u);
        EXPECT_EQ(funds.cells[0], "A&B");  // the list box shows the name as it is
        EXPECT_EQ(funds.summary, "<b>" + line(1921, 11, std::string("A&amp;B")) + "<br>" +
                                     line(1923, 11, std::string("C&lt;D&gt;")) + "<br></b>");
    }
    {
        SCOPED_TRACE("25 funds");
        std::vector<Fund> many;
        for (int32_t i = 0; i < 25; ++i)
            many.push_back({"202610", "F" + std::to_string(i), 1000, 2000000000 / 20 + (i >= 20 ? 7 : 0),
                            1.0f, i == 22 ? 9.0f : 0.1f * static_cast<float>(i + 1)});
        FillFunds(center, many);
        const LegalFunds funds = BuildLegalFunds();
        ASSERT_EQ(funds.cells.size(), 100u);
        EXPECT_EQ(funds.cells[95], "F19");
        // Twenty changes of 10^8 pass 2^31; only the first twenty count.
        EXPECT_NE(funds.summary.find(line(1925, 10, std::string("2000000000"))), std::string::npos)
            << funds.summary;
        EXPECT_NE(funds.summary.find(line(1921, 10, std::string("F19"))), std::string::npos);
        EXPECT_NE(funds.summary.find(line(1924, 10)), std::string::npos);
    }
}

// The bar summary: prices in the bar's colour, the change against the previous close cut to 63 bytes on a
// character boundary, and the averages with their direction marks.
TEST_F(AnalyseLegalUITest, SummaryOfTheNewestBar) {
    std::vector<Bar> bars = LegalWeekdays(6);
    bars[5].close = 1.0e7f;  // a huge change
    bars[4].close = 0.01f;
    FillBars(center, AnalyseLegalUI::kDay, bars);
    OpenPanel();
    Rebuild(AnalyseLegalUI::kDay);
    const std::string summary = Joined(panel->descriptionViewer_->source);
    ASSERT_EQ(summary.rfind("<b>", 0), 0u);
    const size_t at = summary.find("<font color=\"#e13b3b\">+");
    ASSERT_NE(at, std::string::npos) << summary;
    const std::string rest = summary.substr(at, summary.size() - at - 4);
    EXPECT_LE(rest.size(), 63u);
    EXPECT_EQ(CutUtf8(rest, rest.size()), rest);  // no broken character

    // A flat bar after a fall of the average: white prices; without averages no item.
    bars = LegalWeekdays(2);
    FillBars(center, AnalyseLegalUI::kDay, bars);
    Rebuild(AnalyseLegalUI::kDay);
    const std::string flat = Joined(panel->descriptionViewer_->source);
    EXPECT_NE(flat.find("<font color=\"#ffffff\">2.00</font>"), std::string::npos) << flat;
    EXPECT_EQ(flat.find("MA"), std::string::npos);
}

// A hovered row's summary waits for the next update, which checks it against the rows then: a rebuild that
// shortened them in between builds nothing from a stale row.
TEST_F(AnalyseLegalUITest, DeferredSummaryIsCheckedAfterARebuild) {
    FillBars(center, AnalyseLegalUI::kDay, LegalWeekdays(40));
    FillFunds(center, {{"202611", "A", 1, 1, 1.0f, 1.0f}});
    OpenPanel();
    Rebuild(AnalyseLegalUI::kDay);
    VCEventArgs press;
    press.x = panel->chartPanel_->width - 1;
    press.y = 10;
    panel->OnChartDoubleClick(panel->chartPanel_, press);
    ASSERT_TRUE(panel->cursor_.shown);
    ASSERT_EQ(panel->pendingSummaryRow_, 39);
    FillBars(center, AnalyseLegalUI::kDay, LegalWeekdays(3));
    Rebuild(AnalyseLegalUI::kDay);
    panel->Update(0.0f);
    EXPECT_EQ(panel->pendingSummaryRow_, -1);
    const std::string summary = Joined(panel->descriptionViewer_->source);
    EXPECT_NE(summary.find("01/07"), std::string::npos) << summary;  // the newest of the three rows
}

// The wheel's window: at least 10 slots (the rows when fewer), at most the rows, the newest visible bar kept
// at the right edge; a period button with no rows yet leaves a window that grows back when rows arrive.
TEST_F(AnalyseLegalUITest, WindowZoomsWithinTheRowsAndGrowsBack) {
    FillBars(center, AnalyseLegalUI::kDay, LegalWeekdays(100));
    OpenPanel();
    Rebuild(AnalyseLegalUI::kDay);
    ASSERT_EQ(panel->visibleCount_, 60);
    ASSERT_EQ(panel->scrollBar_->position, 40);
    panel->ZoomBy(100.0f);
    EXPECT_EQ(panel->visibleCount_, 10);
    EXPECT_EQ(panel->scrollBar_->position, 90);
    panel->ZoomBy(-500.0f);
    EXPECT_EQ(panel->visibleCount_, 100);
    EXPECT_EQ(panel->scrollBar_->position, 0);

    FillBars(center, AnalyseLegalUI::kDay, {});
    Rebuild(AnalyseLegalUI::kDay);
    EXPECT_TRUE(panel->GetRows().empty());
    EXPECT_TRUE(std::isfinite(panel->barWidth_));
    FillBars(center, AnalyseLegalUI::kDay, LegalWeekdays(70));
    Rebuild(AnalyseLegalUI::kDay);
    EXPECT_EQ(panel->visibleCount_, 70);
    EXPECT_FLOAT_EQ(panel->barWidth_, static_cast<float>(panel->chartPanel_->width) / 70.0f);
}

// The period buttons mark the chosen one and switch the rows the next rebuild makes; the function buttons
// show either table.
TEST_F(AnalyseLegalUITest, ButtonsPickThePeriodAndTheTable) {
    OpenPanel();
    panel->OnDateButton(panel->GetDateButtons()[2], VCEventArgs{});
    EXPECT_EQ(panel->GetMode(), AnalyseLegalUI::kMonth);
    EXPECT_FALSE(panel->GetDateButtons()[0]->down);
    EXPECT_TRUE(panel->GetDateButtons()[2]->down);
    EXPECT_TRUE(panel->chainStart_);
    panel->OnFuncButton(panel->GetFuncButtons()[1], VCEventArgs{});
    EXPECT_TRUE(panel->GetFundsListBox()->visible);
    EXPECT_TRUE(panel->GetDescriptionViewer()->visible);
    EXPECT_FALSE(panel->detailListBox_->visible);
    EXPECT_TRUE(panel->GetFuncButtons()[1]->down);
    panel->OnFuncButton(panel->GetFuncButtons()[0], VCEventArgs{});
    EXPECT_FALSE(panel->GetFundsListBox()->visible);
    EXPECT_TRUE(panel->detailListBox_->visible);
}

}  // namespace analyselegaluitest
