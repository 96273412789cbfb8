// The index contribution popup on its own layout with index records of the test's own: both markets read on
// show, the sort buttons and their marks, the scroll ranges of the market on show, rows opened by a press and
// drawn in the market colours, and the feed's messages.
#include "screens/industry/ContributionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/MarketPalette.h"
#include "ui/UIMessage.h"

namespace {

// The index client as the popup reaches it: a topic subscribes at once, and reports data when its record
// holds some.
std::map<std::string, RefPtr<SubscribedExponent>> g_contributionRecords;
// Collects the topics in the order they were asked for. The first test empties it before showing
// the popup again, to count that second round alone.
std::vector<std::string> g_contributionSubscribed;

// Data counts as present only when the record holds text. The id is written in any case, so a
// market without content is subscribed all the same and can be addressed by a later message.
bool ContributionSubscribe(const std::string& topic, std::string& id) {
    g_contributionSubscribed.push_back(topic);
    id = "sub " + topic;
    auto found = g_contributionRecords.find(topic);
    return found != g_contributionRecords.end() && !found->second->contentText.empty();
}
// Returns a shared reference to the record itself, not a copy. An unknown topic gives an empty
// reference and is not inserted into the map.
RefPtr<SubscribedExponent> ContributionFind(const std::string& topic) {
    auto found = g_contributionRecords.find(topic);
    return found == g_contributionRecords.end() ? RefPtr<SubscribedExponent>() : found->second;
}
// The stock future feed never reports data and leaves the id as it was, so what the popup shows
// comes from the index records alone.
bool ContributionNoFuture(const std::string&, std::string&) {
    return false;
}

// A list element of the topic's content.
std::string Element(const std::string& symbol, const std::string& point, const std::string& percent) {
    // The price and the upDown of "+1.00" are the same for every element; only the symbol, points
    // and percentage vary. The change text therefore always begins with "+1.00", even where the
    // percentage is negative.
    return R"({"symbol":")" + symbol + R"(","name":"N)" + symbol + R"(","point":")" + point +
           R"(","price":"100.00","upDown":"+1.00","upDownPercentage":")" + percent + R"("})";
}
// Two empty vectors still make a text, {"upList":[],"downList":[]}. The subscription so reports
// data, and reading it empties the popup's lists instead of leaving the old rows.
std::string Content(const std::vector<std::string>& up, const std::vector<std::string>& down) {
    std::string text = R"({"upList":[)";
    for (size_t i = 0; i < up.size(); ++i)
        text += (i ? "," : "") + up[i];
    text += R"(],"downList":[)";
    for (size_t i = 0; i < down.size(); ++i)
        text += (i ? "," : "") + down[i];
    return text + "]}";
}

class ContributionUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Runs once, before the first test: SetContent looks up its topic names in these strings.
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        WriteMediaLayouts({"contributionui.xml"});
        SetPageHost(&stocks);
        g_contributionRecords.clear();
        g_contributionSubscribed.clear();
        // The slots are static and reach every popup, so TearDown sets them back to null and no
        // later suite calls into these records.
        kit::IndexSubscribeSlot::Set(&ContributionSubscribe);
        kit::IndexFindSlot::Set(&ContributionFind);
        kit::FutureSubscribeSlot::Set(&ContributionNoFuture);
        kit::FutureFindSlot::Set(nullptr);
    }
    void TearDown() override {
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        g_contributionRecords.clear();
    }

    // The record of market 0 or 1 with this content.
    void SetContent(int32_t market, const std::string& content) {
        // The topic comes from the string table and not from a literal, so the record is stored
        // under the name the popup asks for. Any market other than 0 counts as 1.
        std::string topic;
        GetText(topic, market == 0 ? 3021 : 3022);
        RefPtr<SubscribedExponent> record = MakeRef<SubscribedExponent>();
        record->contentText = content;
        // Replaces the record as a whole and tells the popup nothing. New content shows only after
        // the popup reads again: on a message with its id, after a feed error, or when it is shown
        // anew.
        g_contributionRecords[topic] = record;
    }
    // The one frame after showing is part of opening: subscribing and reading happen in Update, so
    // without it the lists would still be empty.
    ContributionUI* OpenPopup() {
        auto* popup = new ContributionUI;
        EXPECT_TRUE(popup->Open(true));
        popup->SetVisible(true);
        popup->Update(0.05f);
        return popup;
    }
    static std::vector<std::string> Symbols(const std::vector<ContributionRow>& rows) {
        std::vector<std::string> symbols;
        for (const ContributionRow& row : rows)
            symbols.push_back(row.symbol);
        return symbols;
    }
    // A release on a Selectable button: its state flips, then its click handler runs.
    static void Click(ContributionUI* popup, VCButton* button, bool longPanel) {
        // The handler reads the new state off the button and does not flip it itself. Calling it
        // without this line would repeat the same direction on each click.
        button->down = !button->down;
        if (longPanel)
            popup->OnLongSortButton(button, VCEventArgs());
        else
            popup->OnShortSortButton(button, VCEventArgs());
    }

    screenhost::StockPageHost stocks;
};

TEST_F(ContributionUITest, ShowingReadsBothMarketsAtOnceAndShowsTheFirst) {
    // The signs of the points are mixed on purpose: "+12.5" keeps its plus in the text and still
    // reads as 12.5, and "7.5" has no sign to strip. The percentage is read without its % mark, so
    // "1.50%" becomes 1.5.
    SetContent(0, Content({Element("2330", "+12.5", "1.50%"), Element("2317", "7.5", "0.20%")},
                          {Element("2454", "-3.0", "-2.00%")}));
    SetContent(1, Content({Element("6488", "+0.4", "3.00%")}, {}));
    ContributionUI* popup = OpenPopup();
    EXPECT_EQ(popup->SelectedMarket(), 0);
    ASSERT_EQ(popup->GetUpList(0).size(), 2u);
    ASSERT_EQ(popup->GetDownList(0).size(), 1u);
    ASSERT_EQ(popup->GetUpList(1).size(), 1u);
    EXPECT_TRUE(popup->GetDownList(1).empty());
    const ContributionRow& first = popup->GetUpList(0)[0];
    EXPECT_EQ(first.pointText, "+12.5");
    EXPECT_FLOAT_EQ(first.point, 12.5f);
    EXPECT_EQ(first.changeText, "+1.00(1.50%)");
    EXPECT_FLOAT_EQ(first.changePercent, 1.5f);
    // A figure without a sign keeps its first digit.
    EXPECT_EQ(popup->GetUpList(0)[1].pointText, "7.5");

    // Shown again, both topics are asked for and re-read in the same frame.
    g_contributionSubscribed.clear();
    // Market 1 had one riser. Its new content is well formed but empty, so the empty list below
    // proves that the topic was read again and not merely subscribed.
    SetContent(1, Content({}, {}));
    popup->SetVisible(false);
    popup->SetVisible(true);
    popup->Update(0.05f);
    EXPECT_EQ(g_contributionSubscribed.size(), 2u);
    EXPECT_TRUE(popup->GetUpList(1).empty());
    popup->Close();
}

// Columns 0 and 1 belong to the long panel, 2 and 3 to the short one, and a click reorders its own
// panel's list alone. By change A, C, B have 5, 3 and 1 percent; by points B, C, A have 3, 2 and
// 1. In the down list "largest first" means the most negative: Y, Z, X with -3, -2 and -1 points.
TEST_F(ContributionUITest, SortButtonsAlternateAndClearTheOtherColumnOfTheirPanel) {
    SetContent(0, Content({Element("A", "+1.0", "5.00%"), Element("B", "+3.0", "1.00%"),
                           Element("C", "+2.0", "3.00%")},
                          {Element("X", "-1.0", "-5.00%"), Element("Y", "-3.0", "-1.00%"),
                           Element("Z", "-2.0", "-3.00%")}));
    ContributionUI* popup = OpenPopup();
    struct Step {
        int32_t column;
        bool longPanel;
        std::vector<std::string> up;
        std::vector<std::string> down;
    };
    // Every button starts up, so its first click gives the down mark: the largest magnitude first.
    const Step steps[] = {
        {0, true, {"A", "C", "B"}, {"X", "Y", "Z"}},   // change descending
        {1, true, {"B", "C", "A"}, {"X", "Y", "Z"}},   // points descending; column 0's marks cleared
        {1, true, {"A", "C", "B"}, {"X", "Y", "Z"}},   // points ascending
        {3, false, {"A", "C", "B"}, {"Y", "Z", "X"}},  // the down list's largest loss first
        {2, false, {"A", "C", "B"}, {"X", "Z", "Y"}},  // change: the largest fall first
        {2, false, {"A", "C", "B"}, {"Y", "Z", "X"}},  // then the smallest fall first
    };
    // The down list starts in arrival order.
    ASSERT_EQ(Symbols(popup->GetDownList(0)), (std::vector<std::string>{"X", "Y", "Z"}));
    // The popup is not reset between steps, so each expectation depends on the clicks before it
    // and the order of the table matters.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        Click(popup, popup->GetSortButton(s.column), s.longPanel);
        EXPECT_EQ(Symbols(popup->GetUpList(0)), s.up);
        EXPECT_EQ(Symbols(popup->GetDownList(0)), s.down);
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3, which gives the other column of the
        // same panel.
        const int32_t other = s.column ^ 1;
        EXPECT_FALSE(popup->GetUpMark(other)->down);
        EXPECT_FALSE(popup->GetDownMark(other)->down);
        // Exactly one of the clicked column's two marks may be down; both or neither would leave
        // the direction unreadable.
        EXPECT_NE(popup->GetUpMark(s.column)->down, popup->GetDownMark(s.column)->down);
    }
    popup->Close();
}

TEST_F(ContributionUITest, ScrollRangesFollowTheMarketOnShowAndNeverGoBelowZero) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(Element(std::to_string(1000 + i), "+1.0", "1.00%"));
    SetContent(0, Content(many, {Element("X", "-1.0", "-1.00%")}));
    ContributionUI* popup = OpenPopup();
    const int32_t h = kit::Find<VCLabel>(popup, "NameLabel")->height;
    ASSERT_GT(h, 0);
    // The range is the height of all rows less what the panel shows at once. The ASSERT after it
    // makes sure that 40 rows really overflow the layout's panel; otherwise the later checks
    // against 0 would say nothing.
    const int32_t longMax = 40 * h - popup->GetLongPanel()->height;
    ASSERT_GT(longMax, 0);
    EXPECT_EQ(popup->GetScrollBar(0)->max, longMax);
    EXPECT_EQ(popup->GetScrollBar(1)->max, 0) << "one row does not scroll";
    EXPECT_EQ(popup->GetScrollBar(0)->pageSize, h);
    // Scrolled to the very end, so that the switch to a market with a single row has a position to
    // pull back.
    popup->GetScrollBar(0)->position = longMax;

    // Market 1's data arriving while market 0 is shown leave market 0's ranges.
    SetContent(1, Content({Element("6488", "+0.4", "1.00%")}, {}));
    // Carries market 1's subscription id while market 0 is selected. The rows of market 1 are
    // taken in, but the scroll bars belong to the market on show and must not move.
    UIMessage arrived{NyrelExponentStompClient::kMsgIndex, 0, 0, nullptr,
                      std::make_shared<const std::string>(popup->GetSubscriptionId(1))};
    bool handled = false;
    popup->OnMessage(arrived, &handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(popup->GetUpList(1).size(), 1u);
    EXPECT_EQ(popup->GetScrollBar(0)->max, longMax);

    // Switching the market brings its own ranges, and the position inside them.
    VCButton* other = popup->GetMarketButton(1);
    // The handler is called directly, so the pressed state a real click would leave on the button
    // is set by hand.
    other->down = true;
    popup->OnMarketButton(other, VCEventArgs());
    EXPECT_EQ(popup->SelectedMarket(), 1);
    EXPECT_EQ(popup->GetScrollBar(0)->max, 0);
    // The old position was valid only for the 40 rows of market 0. Kept, it would scroll market
    // 1's single row out of sight.
    EXPECT_EQ(popup->GetScrollBar(0)->position, 0);
    EXPECT_EQ(popup->GetScrollBar(1)->max, 0);
    popup->Close();
}

TEST_F(ContributionUITest, APressOpensTheRowStrictlyInsideItsBand) {
    SetContent(0, Content({Element("2330", "+1.0", "1.00%"), Element("2317", "+1.0", "1.00%"),
                           Element("2454", "+1.0", "1.00%")},
                          {Element("1301", "-1.0", "-1.00%")}));
    SetContent(1, Content({Element("6488", "+1.0", "1.00%")}, {}));
    ContributionUI* popup = OpenPopup();
    const int32_t h = kit::Find<VCLabel>(popup, "NameLabel")->height;
    struct Case {
        bool longPanel;
        int32_t market;
        int32_t y;
        const char* opened;  // nullptr: nothing
    };
    // Row i covers the points between i * h and (i + 1) * h, both edges excluded: y = h belongs
    // neither to 2330 nor to 2317 and opens nothing. With three rows the last band ends at 3 * h,
    // so 3 * h + 2 is below it. Market 1 has no fallers, so even a press in the first band of its
    // short panel finds no row.
    const Case cases[] = {
        {true, 0, h / 2, "2330"},      {true, 0, h + h / 2, "2317"}, {true, 0, h, nullptr},  // the boundary
        {true, 0, 3 * h + 2, nullptr},  // below the last row
        {false, 0, h / 2, "1301"},     {true, 1, h / 2, "6488"},     {false, 1, h / 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        VCButton* market = popup->GetMarketButton(c.market);
        popup->OnMarketButton(market, VCEventArgs());
        // Emptied for each case, so a stock opened by the previous press can't pass for this
        // one's.
        stocks.calls.clear();
        VCEventArgs args;
        args.x = 10;
        args.y = c.y;
        popup->OnPanelPress(c.longPanel ? popup->GetLongPanel() : popup->GetShortPanel(), args);
        if (c.opened)
            EXPECT_EQ(stocks.calls, (std::vector<std::string>{std::string("stock ") + c.opened}));
        else
            EXPECT_TRUE(stocks.calls.empty());
    }
    popup->Close();
}

TEST_F(ContributionUITest, RowsAreDrawnInTheirPanelsColoursAndOnlyWhereTheyShow) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(Element(std::to_string(1000 + i), "+1.0", "1.00%"));
    SetContent(0, Content(many, {Element("1301", "-2.0", "-1.00%")}));
    ContributionUI* popup = OpenPopup();
    struct Case {
        VisualComponent* panel;
        const char* name;  // the first row's name and number
        const char* point;
        uint32_t colour;
    };
    // The expected first text is the name and the number drawn as one: "N1000" followed by "1000".
    // The first row is enough, as the order of arrival is also the order of drawing before any
    // sort.
    const Case cases[] = {{popup->GetLongPanel(), "N10001000", "+1.0", PackColor(palette::kRise.Vc())},
                          {popup->GetShortPanel(), "N13011301", "-2.0", PackColor(palette::kFall.Vc())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what was painted before, so that the first text is this panel's first row.
        display.ClearCalls();
        popup->OnPanelPaint(c.panel, VCEventArgs());
        const std::vector<std::string> texts = display.DrawnTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], c.name);
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(c.point)), texts.end());
        // The figures are drawn in the panel's colour; the name keeps the layout's.
        for (const char* name : {"PointLabel", "SpreadLabel", "CloseLabel"})
            EXPECT_EQ(PackColor(kit::Find<VCLabel>(popup, name)->font.textColor), c.colour) << name;
        EXPECT_NE(PackColor(kit::Find<VCLabel>(popup, "NameLabel")->font.textColor), c.colour);
    }
    // Of 40 rows only those inside the Long panel are drawn.
    const int32_t h = kit::Find<VCLabel>(popup, "NameLabel")->height;
    display.ClearCalls();
    popup->OnPanelPaint(popup->GetLongPanel(), VCEventArgs());
    size_t names = 0;
    // Adds 1 for a text that starts with "N1". The names run from N1000 to N1039 and no figure
    // starts with N, so each drawn row is counted once.
    for (const std::string& text : display.DrawnTexts())
        names += text.rfind("N1", 0) == 0;
    // A scrolled panel can show a cut row at both ends, hence the 2 beyond the whole rows that
    // fit. A panel of 100 with rows of 30 scrolled by 25 touches the rows 0 to 4: five, which is
    // 100 / 30 + 2.
    EXPECT_LE(names, static_cast<size_t>(popup->GetLongPanel()->height / h + 2));
    EXPECT_LT(names, 40u);
    popup->Close();
}

// The points are coloured by their own sign, the price and the change by the sign of the
// percentage. The upDown text is "+1.00" throughout, so the fall colour at "-0.50%" can't come
// from it.
TEST_F(ContributionUITest, EachFigureTakesTheColourOfItsOwnSign) {
    struct Case {
        const char* point;
        const char* percent;
        uint32_t pointColour;
        uint32_t changeColour;  // the price and its change
    };
    const uint32_t rise = PackColor(palette::kRise.Vc());
    const uint32_t fall = PackColor(palette::kFall.Vc());
    const uint32_t flat = PackColor(palette::kFlat.Vc());
    // Added points on a price that fell, points taken on one that rose, and an unchanged price.
    const Case cases[] = {
        {"+0.5", "-0.50%", rise, fall}, {"-0.5", "0.50%", fall, rise}, {"+0.1", "0.00%", rise, flat}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " " + c.percent);
        // The same figures go into both lists, so a colour taken from the panel instead of the
        // sign would fail in one of the two.
        SetContent(0, Content({Element("2330", c.point, c.percent)}, {Element("2317", c.point, c.percent)}));
        ContributionUI* popup = OpenPopup();
        for (VisualComponent* panel : {popup->GetLongPanel(), popup->GetShortPanel()}) {
            // Both panels are drawn through the same labels, so the colours must be read right
            // after each paint. With one row per list, the labels still hold that row's colours.
            popup->OnPanelPaint(panel, VCEventArgs());
            EXPECT_EQ(PackColor(kit::Find<VCLabel>(popup, "PointLabel")->font.textColor), c.pointColour);
            for (const char* name : {"SpreadLabel", "CloseLabel"})
                EXPECT_EQ(PackColor(kit::Find<VCLabel>(popup, name)->font.textColor), c.changeColour) << name;
        }
        popup->Close();
    }
}

TEST_F(ContributionUITest, FeedMessagesOfAHiddenPopupOrAnotherIdChangeNothing) {
    SetContent(0, Content({Element("2330", "+1.0", "1.00%")}, {}));
    ContributionUI* popup = OpenPopup();
    ASSERT_EQ(popup->GetUpList(0).size(), 1u);
    // The record changes behind the popup's back: if the message with a foreign id caused a read,
    // the list would go from one row to none.
    SetContent(0, Content({}, {}));
    bool handled = false;
    // An index message is marked handled while the popup is visible even if its id matches neither
    // market; only the reading depends on the id.
    popup->OnMessage(UIMessage{NyrelExponentStompClient::kMsgIndex, 0, 0, nullptr,
                               std::make_shared<const std::string>("another id")},
                     &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(popup->GetUpList(0).size(), 1u);

    // The client's error empties both ids: the next frame subscribes again and reads the new content.
    handled = false;
    // The error comes without a text, so the handler must not look for an id in it. It concerns
    // both markets alike.
    popup->OnMessage(UIMessage{NyrelExponentStompClient::kMsgError, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(popup->GetSubscriptionId(0).empty());
    popup->Update(0.05f);
    EXPECT_TRUE(popup->GetUpList(0).empty());

    // Hidden, nothing is read.
    SetContent(0, Content({Element("2330", "+1.0", "1.00%")}, {}));
    // Copied before hiding, so the message carries the id that was valid while the popup was on
    // show. What stops it is the popup's visibility, and it stays unhandled for others.
    const std::string id = popup->GetSubscriptionId(0);
    popup->SetVisible(false);
    handled = false;
    popup->OnMessage(UIMessage{NyrelExponentStompClient::kMsgIndex, 0, 0, nullptr,
                               std::make_shared<const std::string>(id)},
                     &handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(popup->GetUpList(0).empty());
    popup->Close();
}

TEST_F(ContributionUITest, CancelClosesWithTheCancelResult) {
    ContributionUI* popup = OpenPopup();
    // The handler gets no sender here, so it must not rely on one. It hides the popup and sets the
    // result, which is read before Close().
    popup->OnCancel(nullptr, VCEventArgs());
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(popup->GetResult(), ContributionUI::kResultCancel);
    popup->Close();
}

}  // namespace
