// The daily analysis panel: a row's text lines from its title's words, page 1 of a stock asked from an empty
// research list, the load-more row asking for the page after the last article's, and a stock change starting
// over with the web view hidden.
#include "screens/information/AnalyseDailyUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/InformationPageFixture.h"

namespace analysedailyuitest {
namespace {

TEST(DailyAnalysisLinesTest, EachWordALineThenTheTime) {
    const struct {
        const char* title;
        std::vector<std::string> lines;
    } cases[] = {
        {"台積電 法說會 重點", {"台積電<br>", "法說會<br>", "重點<br>", "2026/12/10"}},
        {"台積電法說會", {"台積電法說會<br>", "2026/12/10"}},
        {"  台積電   法說會 ", {"台積電<br>", "法說會<br>", "2026/12/10"}},
        {"A<B> & C", {"A&lt;B&gt;<br>", "&amp;<br>", "C<br>", "2026/12/10"}},
        {"", {"2026/12/10"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DailyAnalysisLines(c.title, "2026/12/10"), c.lines) << c.title;
}

class AnalyseDailyUITest : public informationtest::InformationPageFixture {
protected:
    AnalyseDailyUITest() {
        WriteMediaLayouts({"analysedailyui.xml"});
        center.courseGroupId = "group";
        stock.SetStock("2330");
    }
    ~AnalyseDailyUITest() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
    }
    void OpenPanel() {
        panel = new AnalyseDailyUI(&stock);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
    void FillPage(int32_t page, bool end) {
        for (int i = 0; i < 3; ++i) {
            auto record = MakeRef<GameCenter::CorvaniDaily>();
            record->id = std::to_string(page) + "-" + std::to_string(i);
            record->title = "報告 " + record->id;
            record->researchTime = "2026/12/10";
            record->link = "https://research.example.com/" + record->id;
            record->page = page;
            record->isEnd = end;
            center.researchList.Add(record);
        }
    }

    paneltest::StockProbe stock;
    AnalyseDailyUI* panel = nullptr;
};

TEST_F(AnalyseDailyUITest, PagesFollowTheLastArticleAndAStockChangeStartsOver) {
    FillResearch({{"old", "another stock's report", ""}}, "2454");
    OpenPanel();
    // Page 1 starts from an empty panel: what another stock left is not shown.
    EXPECT_TRUE(panel->GetItems().empty());
    panel->Update(0.0f);
    EXPECT_EQ(Sent("page"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Sent("searchKeyword"), (std::vector<std::string>{"2330"}));

    center.researchList.Clear();
    FillPage(1, false);
    FillPage(2, false);
    NameResearch("2330");
    Answer(GameCenter::kMsgCourseResearch);
    ASSERT_EQ(panel->GetItems().size(), 7u);
    EXPECT_TRUE(panel->GetItems().back()->moreRow);
    // The first article opens in the web view.
    EXPECT_EQ(shell.opened.back(), "https://research.example.com/1-0");
    connection.Clear();
    panel->OpenItem(panel->GetItems().back().get());
    panel->Update(0.0f);
    EXPECT_EQ(Sent("page"), (std::vector<std::string>{"3"}));

    // The last page has no load-more row.
    center.researchList.Clear();
    FillPage(3, true);
    NameResearch("2330");
    Answer(GameCenter::kMsgCourseResearch);
    ASSERT_EQ(panel->GetItems().size(), 3u);
    EXPECT_FALSE(panel->GetItems().back()->moreRow);

    const int32_t hides = shell.hides;
    connection.Clear();
    stock.SetStock("2454");
    stock.Notify(SelectedStock::Change::kStock);
    EXPECT_GT(shell.hides, hides);
    EXPECT_TRUE(panel->GetItems().empty());
    panel->Update(0.0f);
    EXPECT_EQ(Sent("page"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Sent("searchKeyword"), (std::vector<std::string>{"2454"}));
}

TEST_F(AnalyseDailyUITest, AnEmptyReplyShowsNoneLabel) {
    OpenPanel();
    panel->Update(0.0f);
    FillResearch({}, "2330");
    Answer(GameCenter::kMsgCourseResearch);
    EXPECT_TRUE(panel->GetItems().empty());
    EXPECT_TRUE(panel->GetNoneLabel()->visible);
}

}  // namespace
}  // namespace analysedailyuitest
