// The news page and the global news side panel: news times shown as UTC+8 dates whatever their zone, the
// column widths of the layout's fractions, the reply of the screen's own category only, taps that open a
// row's link, and the side panel placed beside the application area of a very wide full-screen window.
#include "screens/information/NewsUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/AnalyseCalendarUI.h"
#include "screens/information/GlobalNewsUI.h"
#include "screens/information/NewsListsFixture.h"
#include "net/HTTPRequest.h"
#include "support/RecordingDisplay.h"
#include "ui/SidePanel.h"

namespace newsuitest {
namespace {

using newstest::News;

TEST(NewsDateTest, TimesOfEveryZoneShowTheirTaipeiDate) {
    const struct {
        const char* time;
        const char* shown;  // "" for a time that does not read
    } cases[] = {
        {"2024-03-05T00:30:00+00:00", "2024/03/05"},
        {"2024-03-05T20:00:00+00:00", "2024/03/06"},
        {"2024-03-05T23:30:00+08:00", "2024/03/05"},
        {"2024-03-05T16:00:00Z", "2024/03/06"},
        {"2024-03-05T15:59:59Z", "2024/03/05"},
        {"2024-03-05T11:30:00-05:00", "2024/03/06"},
        {"2024-03-05T10:59:00-05:00", "2024/03/05"},
        {"2024-12-31T18:00:00-05:00", "2025/01/01"},
        {"2024-02-28T20:00:00+00:00", "2024/02/29"},
        {"2024-03-05T20:00:00.250Z", "2024/03/06"},
        {"2024-03-05T20:00:00+05:30", "2024/03/05"},
        {"2024-03-05T23:30:00", "2024/03/05"},  // no zone: the market's own time
        {"2024-03-05", ""},
        {"2024/03/05 08:55", ""},
        {"2024-03-05T20:00:00+xx", ""},
        {"2024-13-05T20:00:00Z", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string shown = "kept";
        const bool read = NewsDateAtTaipei(c.time, shown);
        EXPECT_EQ(read, c.shown[0] != '\0') << c.time;
        EXPECT_EQ(shown, read ? c.shown : "kept") << c.time;
    }
}

TEST(NewsColumnWidthsTest, FractionsOfTheWidthUntilOneDoesNotRead) {
    const struct {
        const char* fractions;
        std::vector<int32_t> widths;
    } cases[] = {
        {"0.12 0.73 0.15", {120, 730, 150}}, {"0.5 x 0.5", {500}}, {"", {}}, {"-0.2 0.3", {0, 300}},
        {"nan 1e300 0.1", {0, 0, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsColumnWidths(c.fractions, 1000), c.widths) << c.fractions;
}

// The recording display's text is 8 pixels a byte: a CJK character 24, the dots 24.
TEST(NewsCellTextTest, TextLongerThanItsCellEndsInDotsAfterAWholeCharacter) {
    testsupport::RecordingDisplay display;
    SetCurrentDisplay(&display);
    VCListBox list;
    const struct {
        const char* text;
        int64_t width;
        const char* shown;
    } cases[] = {
        {"台股開高", 96, "台股開高"},              // fits exactly
        {"台股開高", 95, "台股..."},               // 開 would end at 72 + 24 dots > 95
        {"2330 台積電法說會", 100, "2330 台..."},  // Latin and CJK: 40 + 24 fits 76, 積 does not
        {"台股開高", 30, "..."},                   // no character beside the dots
        {"台股開高", 0, "..."},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitTextToWidth(list.canvas, c.text, c.width), c.shown) << c.text << " in " << c.width;
    SetCurrentDisplay(nullptr);
}

class NewsUITest : public newstest::NewsListsFixture {
protected:
    template <class Screen>
    Screen* Open() {
        auto* screen = new Screen();  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->SetVisible(true);
        manager->Update(0.0f);
        return screen;
    }
    const std::vector<News> kAll = {
        {"台股開高", "https://news.example.com/all/1", "經濟日報", "2026-12-01T08:55:00+08:00"},
        {"外資賣超", "https://news.example.com/all/2", "工商時報", "2026-11-30T20:00:00-05:00"},
        {"夜盤收低", "javascript:alert(1)", "鉅亨網", "2026-11-30T16:30:00Z"},
    };
};

TEST_F(NewsUITest, ShowingAsksForAllNewsAndTheReplyFillsTheRows) {
    NewsUI* page = Open<NewsUI>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(connection.Count("api/news/all/300"), 1);
    // The page frame's preparation: bars 5, no title.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "bars 5"), host.calls.end());

    AnswerNews("all", kAll);
    EXPECT_EQ(page->GetNewsList()->items,
              (std::vector<std::string>{"2026/12/01", "台股開高", "經濟日報", "2026/12/01", "外資賣超",
                                        "工商時報", "2026/12/01", "夜盤收低", "鉅亨網"}));
    EXPECT_EQ(page->GetLinks().size(), 3u);
    // The layout's fractions divide the list's width.
    const VCListBox* list = page->GetNewsList();
    ASSERT_EQ(list->columnWidths.size(), 3u);
    EXPECT_EQ(list->columnWidths[0], static_cast<int32_t>(list->width * 0.12));
    EXPECT_GT(list->columnWidths[1], list->columnWidths[0]);

    // An empty reply empties the list and the links.
    ASSERT_TRUE(page->RequestItems());
    AnswerNews("all", {});
    EXPECT_TRUE(page->GetNewsList()->items.empty());
    EXPECT_TRUE(page->GetLinks().empty());
}

TEST_F(NewsUITest, AHeadlineLongerThanItsColumnIsDrawnCutWithDots) {
    NewsUI* page = Open<NewsUI>();
    ASSERT_NE(page, nullptr);
    std::string longHeadline = "台股開高走高";
    for (int i = 0; i < 6; ++i)
        longHeadline += "，外資連三買，電子權值股領漲";
    AnswerNews("all", {{"台股開高", "https://news.example.com/all/1", "經濟日報", "2026-12-01T08:55:00+08:00"},
                       {longHeadline.c_str(), "https://news.example.com/all/2", "工商時報",
                        "2026-12-01T09:02:00+08:00"}});
    VCListBox* list = page->GetNewsList();
    ASSERT_GE(list->columnWidths.size(), 2u);
    const int64_t room = list->columnWidths[1] - 2 * int64_t{list->textPadding};
    ASSERT_LT(room, static_cast<int64_t>(longHeadline.size()) * testsupport::RecordingDisplay::kCharWidth);
    display.ClearCalls();
    list->Draw();
    std::vector<std::string> drawn;
    for (const testsupport::DisplayCall& call : display.CallsNamed("DrawText"))
        drawn.push_back(call.text);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "台股開高"), drawn.end())
        << testing::PrintToString(drawn);
    const auto cut = std::find_if(drawn.begin(), drawn.end(), [&](const std::string& text) {
        return text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0;
    });
    ASSERT_NE(cut, drawn.end()) << testing::PrintToString(drawn);
    const std::string kept = cut->substr(0, cut->size() - 3);
    EXPECT_EQ(longHeadline.compare(0, kept.size(), kept), 0);
    EXPECT_EQ(kept.size() % 3, 0u) << "a whole number of CJK characters";
    EXPECT_LE(static_cast<int64_t>(cut->size()) * testsupport::RecordingDisplay::kCharWidth, room);
}

TEST_F(NewsUITest, OtherRepliesAndFailuresLeaveTheRows) {
    NewsUI* page = Open<NewsUI>();
    ASSERT_NE(page, nullptr);
    AnswerNews("all", kAll);
    const std::vector<std::string> shown = page->GetNewsList()->items;

    // Another screen's reply to the same request, and its message, are not the page's.
    ASSERT_TRUE(page->RequestItems());
    FillNews("all", {});
    GameCenter::PostReply(GameCenter::NewRequest("https://x/api/news/all/300", HTTPRequest::kMethodGet,
                                                                 "OtherScreen").Get(),
                          GameCenter::kMsgNews, 0);
    manager->Update(0.0f);
    EXPECT_FALSE(Send(page, GameCenter::kMsgNews, 0));
    EXPECT_EQ(page->GetNewsList()->items, shown);

    // A failure shows its status and leaves the rows; the data centre asks again only when the page does.
    const int asked = connection.Count("api/news/all/300");
    FillNews("all", kAll);
    Answer("api/news/all/300", GameCenter::kMsgNews, 500);
    EXPECT_TRUE(ErrorShown(*page));
    EXPECT_EQ(page->GetNewsList()->items, shown);
    center.UpdateKeptSets(60.0f);
    EXPECT_EQ(connection.Count("api/news/all/300"), asked);
}

TEST_F(NewsUITest, ATapOpensItsRowsWebLinkOnly) {
    NewsUI* page = Open<NewsUI>();
    ASSERT_NE(page, nullptr);
    AnswerNews("all", kAll);
    VCListBox* list = page->GetNewsList();
    const struct {
        int32_t row;
        int32_t travel;
        std::vector<std::string> browsed;
    } cases[] = {
        {1, 0, {"https://news.example.com/all/2"}},
        {0, 10, {"https://news.example.com/all/1"}},
        {0, 11, {}},  // a drag only scrolls
        {-1, 0, {}},  // below the last row
        {2, 0, {}},   // not a web address
        {7, 0, {}},   // a row the list no longer has
    };
    for (const auto& c : cases) {
        shell.browsed.clear();
        list->rowIndex = c.row;
        Drag(page, list, &NewsUI::OnListTouchDown, &NewsUI::OnListTouchMove, &NewsUI::OnListTouchUp, 40, 20,
             40, 20 + c.travel);
        EXPECT_EQ(shell.browsed, c.browsed) << "row " << c.row << " travel " << c.travel;
    }
}

TEST_F(NewsUITest, SidePanelAndCalendarShownTogetherKeepTheirOwnLists) {
    auto* panel = new GlobalNewsUI();
    ASSERT_TRUE(panel->Open(false));
    panel->SetVisible(true);
    EXPECT_EQ(connection.Count("api/news/all/300"), 1);
    paneltest::StockProbe stock;
    stock.SetStock("2330");
    auto* calendar = new AnalyseCalendarUI(&stock);
    ASSERT_TRUE(calendar->Open(false));
    calendar->RequestResize(1184, 800);
    calendar->SetVisible(true);
    calendar->Update(0.0f);
    // The news list holds nothing of the stock yet: the panel asks for it.
    EXPECT_EQ(connection.Count("api/news/2330/300"), 1);

    // The stock's news is read first, the panel's right after it, before either screen hears its message:
    // each builds from its own reply.
    FillNews("2330",
             {{"2330 法說會", "https://news.example.com/2330/1", "中央社", "2026-11-30T20:00:00+00:00"}});
    ASSERT_TRUE(connection.Answer("api/news/2330/", GameCenter::kMsgNews, 0));
    FillNews("all", kAll);
    ASSERT_TRUE(connection.Answer("api/news/all/", GameCenter::kMsgNews, 0));
    manager->Update(0.0f);

    EXPECT_EQ(panel->GetNewsList()->items.size(), 9u);
    EXPECT_EQ(panel->GetNewsList()->items[1], "台股開高");
    EXPECT_EQ(calendar->GetNewsList()->items, (std::vector<std::string>{"2026/12/01", "2330 法說會"}));
    EXPECT_EQ(calendar->GetLinks(), (std::vector<std::string>{"https://news.example.com/2330/1"}));
    calendar->Close();
    panel->Close();
    manager->Update(0.0f);
}

TEST_F(NewsUITest, TheSidePanelShowsOnlyBesideAVeryWideFullScreenWindow) {
    auto* panel = new GlobalNewsUI();
    ASSERT_TRUE(panel->Open(false));
    ASSERT_EQ(GetSidePanel(), panel);
    EXPECT_FALSE(panel->IsVisible());
    const struct {
        int32_t width;
        int32_t height;
        bool fullScreen;
        int32_t panelWidth;  // 0: hidden
    } cases[] = {
        {2560, 1080, true, 508}, {2538, 1080, true, 486},  // exactly 2.35 times as wide
        {2537, 1080, true, 0},                             // just below
        {2527, 1080, true, 0},                             // 2.34
        {2560, 1080, false, 0},                            // windowed
        {3440, 1440, true, 704},
    };
    for (const auto& c : cases) {
        manager->Resize(c.width, c.height);
        const SidePanelShape shape = PlaceSidePanel(c.width, c.height, c.fullScreen);
        const bool shown = c.panelWidth > 0;
        EXPECT_EQ(shape.wide, shown) << c.width;
        EXPECT_EQ(panel->IsVisible(), shown) << c.width;
        int32_t areaWidth = -1, areaHeight = -1;
        GetSidePanelArea(areaWidth, areaHeight);
        EXPECT_EQ(areaWidth, shown ? static_cast<int32_t>(c.height * 1.9) : 0) << c.width;
        if (!shown)
            continue;
        EXPECT_EQ(shape.panelWidth, c.panelWidth);
        int32_t x = 0, y = 0, width = 0, height = 0;
        panel->GetHomePosition(x, y);
        panel->GetSize(width, height);
        EXPECT_EQ(x, c.width - c.panelWidth);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(width, c.panelWidth);
        EXPECT_EQ(height, c.height);
        // The list fills the panel, its outer columns as wide as the template label.
        const VCListBox* list = panel->GetNewsList();
        ASSERT_EQ(list->columnWidths.size(), 3u);
        EXPECT_EQ(list->columnWidths[0], panel->GetStdLabel()->width);
        EXPECT_EQ(list->columnWidths[2], panel->GetStdLabel()->width);
        EXPECT_EQ(list->columnWidths[0] + list->columnWidths[1] + list->columnWidths[2], list->width);
        EXPECT_LE(list->left + list->width, panel->GetBgPanel()->left + panel->GetBgPanel()->width);
    }
    panel->Close();
    manager->Update(0.0f);
    EXPECT_EQ(GetSidePanel(), nullptr);
    // Without a panel the shape is still worked out for the shell.
    EXPECT_TRUE(PlaceSidePanel(2560, 1080, true).wide);
}

}  // namespace
}  // namespace newsuitest
