// The futures board on the program's layout: the snapshot request's body, the rows built from its reply and
// sorted by volume, the sort buttons' cycle, live updates with and without a reference, the scroll range, the
// rows' subscriptions across hiding and scrolling, hidden boards dropping replies and a layout without a
// control it uses. The snapshot's reply and an expired token are the simulator test's.
#include "screens/market/FuturesUI.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "support/TestFileSystems.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// Keeps the path and body of every request it is handed; nothing is transferred.
class FuturesConnection : public HTTPConnection {
public:
    // The url and the body are joined by one space before the base class sees the request, so a
    // test finds the body after the first space. A null request is not recorded but is still
    // passed on.
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request->url + " " + request->GetBody());
        return HTTPConnection::Send(request);
    }
    // A request counts once however often the part occurs in it, and the part may lie in the url
    // or in the body.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : sent)
            n += line.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> sent;
};

// The live feed in place of the futures pool: ids "sub-<topic>", records the test sets.
std::vector<std::string> g_futuresSubscribed;
std::map<std::string, RefPtr<SubscribedFuture>> g_futuresRecords;
// Each call is logged, repeats included, which is how the tests count subscriptions. The id
// depends on the topic alone, so "/topic/futures.CDF" gives "sub-/topic/futures.CDF" every time it
// is asked for.
bool FuturesSubscribe(const std::string& topic, std::string& id) {
    g_futuresSubscribed.push_back(topic);
    id = "sub-" + topic;
    return false;
}
// The lookup goes by topic, not by subscription id, and a topic the test has set no record for
// gives a null pointer.
RefPtr<SubscribedFuture> FuturesFind(const std::string& topic) {
    auto found = g_futuresRecords.find(topic);
    return found == g_futuresRecords.end() ? RefPtr<SubscribedFuture>() : found->second;
}

// A snapshot item as the data centre keeps it.
std::string FuturesItem(const std::string& symbol, const std::string& match, const std::string& reference,
                        const std::string& spread, const std::string& ratio) {
    return "<data><symbol>" + symbol + "</symbol><match>" + match + "</match><bullBearRefPx>" + reference +
           "</bullBearRefPx><spread>" + spread + "</spread><spreadRatio>" + ratio + "</spreadRatio></data>";
}

// The volume is the third field and the price fills four others. std::to_string writes six
// decimals, so 1085.0 goes in as "1085.000000" and the two decimals of "1085.00" on the board come
// from the board's own formatting.
std::string FuturesMatch(double price, int volume) {
    const std::string p = std::to_string(price);
    return p + ",1," + std::to_string(volume) + "," + p + ",20261130101500," + p + "," + p + ",0,0";
}

class FuturesUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        // Static, because the file system is handed over by pointer and must not end with this
        // scope while it is set.
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The real layouts are written through the fixture, so a test can put a changed one in
        // their place afterwards, as the missing control test does.
        for (const char* file : {"futuresui.xml", "messageboxui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        // The last stock has neither a code nor a future's name. It must give no row, so the tests
        // expect four rows from these five stocks.
        LoadStocks({{"2330", "CDF", "台積電期"}, {"2317", "DHF", "鴻海期"}, {"2454", "DVF", "聯發科期"},
                    {"2303", "CCF", "聯電期"}, {"2412", "", ""}});
        center.dataToken = "data-token";
        // These lists are globals and outlive each test. Without clearing them, the counts of one
        // test would run on into the next.
        g_futuresSubscribed.clear();
        g_futuresRecords.clear();
        kit::FutureSubscribeSlot::Set(&FuturesSubscribe);
        kit::FutureFindSlot::Set(&FuturesFind);
    }
    void TearDown() override {
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        StockPreset::Table().Clear();
    }
    // Each stock is {StockNo, CommodityCode, FutureName}, and all three must be present because
    // they are read by index without a check. A second call replaces the table, which lets a test
    // change its stocks midway.
    void LoadStocks(const std::vector<std::vector<std::string>>& stocks) {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        std::string table = "id\ttype\tStockNo\tName\tIsListed\tCommodityCode\tFutureName\n";
        int id = 1;
        // Ids count up from 1 in the order given, so the first default stock becomes the row 1, 2,
        // 2330, N2330, 1, CDF, 台積電期 with tabs between the fields.
        for (const auto& stock : stocks)
            table += std::to_string(id++) + "\t2\t" + stock[0] + "\tN" + stock[0] + "\t1\t" + stock[1] + "\t" +
                     stock[2] + "\n";
        WriteLayout("stock.txt", table);
        ASSERT_TRUE(StockPreset::Table().Load("stock.txt", true));
    }
    // Gives null when the layout does not open, so callers check the result first. Opening and
    // showing the board together send one snapshot request.
    FuturesUI* Open() {
        auto* board = new FuturesUI();  // its manager deletes it once it closes
        if (!board->Open(false))
            return nullptr;
        board->SetVisible(true);
        return board;
    }
    // The snapshot of four futures: CDF traded most, CCF has no snapshot, DVF has no reference.
    void FillSnapshot() {
        // Emptied first so that a test may fill the snapshot twice without doubling its entries.
        center.stockFuturesMatchList.Clear();
        auto add = [this](const std::string& symbol, const std::string& text) {
            auto match = MakeRef<GameCenter::Match>();
            // Only the three letter code is kept as the key, so CDFL6 and CDFL7 both become CDF.
            // That is what makes the second of them a duplicate.
            match->symbol = symbol.substr(0, 3);
            match->matchText = text;
            center.stockFuturesMatchList.Add(match);
        };
        add("CDFL6", FuturesItem("CDFL6", FuturesMatch(1085.0, 9000), "1193.5,976.5,1085.0", "1.5", "0.14"));
        add("CDFL7", FuturesItem("CDFL7", FuturesMatch(1.0, 1), "1,1,1", "0", "0"));  // the first of a code wins
        add("DHFL6", FuturesItem("DHFL6", FuturesMatch(210.5, 3000), "231,189,212.0", "-0.5", "-0.24"));
        add("DVFL6", FuturesItem("DVFL6", FuturesMatch(1420.0, 5000), "0,0,0", "2", "0.1"));
    }
    // Calls the board's handler directly and returns its handled flag, which starts false so that
    // an ignored message reads as not handled.
    static bool Offer(UI* board, int32_t id, int64_t status, const std::string& text = "") {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(status);
        // An empty text leaves the pointer unset instead of pointing it at an empty string.
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        bool handled = false;
        board->OnMessage(message, &handled);
        return handled;
    }
    // Puts the snapshot into the centre and notifies the board by hand, so no reply has to travel
    // through the connection. The filling comes first because the rows are built during the
    // notification.
    FuturesUI* OpenFilled() {
        FuturesUI* board = Open();
        if (!board)
            return nullptr;
        FillSnapshot();
        board->OnSnapshotChanged();
        return board;
    }
    static std::vector<std::string> Names(const FuturesUI& board) {
        std::vector<std::string> names;
        for (const auto& row : board.GetRows())
            names.push_back(row->name);
        return names;
    }
    static std::vector<bool> ArrowsShown(const FuturesUI& board) {
        std::vector<bool> shown;
        for (int32_t i = 0; i < FuturesUI::kSortColumns; ++i)
            shown.push_back(board.GetArrowButton(i)->visible);
        return shown;
    }
    // The brackets belong to the search, so a code is not mistaken for letters within a name. The
    // board owns the row returned: it survives a re-sort, but must be looked up again once the
    // rows are rebuilt.
    static const FuturesBoardRow* Row(const FuturesUI& board, const std::string& code) {
        for (const auto& row : board.GetRows())
            if (row->name.find("(" + code + ")") != std::string::npos)
                return row.get();
        return nullptr;
    }

    // Declared before the centre, which takes its address. Members are destroyed in reverse order,
    // so the connection also outlives the centre.
    FuturesConnection connection;
    GameCenter center{&connection};
};

TEST_F(FuturesUITest, ShowingAsksForEveryStockFutureCodeAndAnEmptyTableSendsAnEmptyArray) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> stocks;
        const char* body;
    };
    // A stock without a code is left out of the array, not sent as an empty string. In the second
    // case the code is C"F, and the body must carry its quote with a backslash.
    const Case cases[] = {
        {"futures in id order", {{"2330", "CDF", "A"}, {"2412", "", ""}, {"2317", "DHF", "B"}},
         R"({"codes":["CDF","DHF"]})"},
        {"a code that needs escaping", {{"2330", "C\"F", "A"}}, R"({"codes":["C\"F"]})"},
        {"no future at all", {{"2412", "", ""}}, R"({"codes":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadStocks(c.stocks);
        // Cleared for each case, so the count of one below covers this board's request alone.
        connection.sent.clear();
        FuturesUI* board = Open();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(connection.sent.size(), 1u);
        EXPECT_NE(connection.sent[0].find("api/futures/stockFuturesMatch"), std::string::npos);
        EXPECT_EQ(connection.sent[0].substr(connection.sent[0].find(' ') + 1), c.body);
        board->Close();
    }
}

TEST_F(FuturesUITest, TheReplyBuildsTheRowsSortedByVolumeWithOnlyArrowTwoDown) {
    FuturesUI* board = OpenFilled();
    ASSERT_NE(board, nullptr);
    // The volumes are 9000, 5000 and 3000, and CCF comes last with 0 because it has no snapshot.
    EXPECT_EQ(Names(*board),
              (std::vector<std::string>{"台積電期(CDF)", "聯發科期(DVF)", "鴻海期(DHF)", "聯電期(CCF)"}));
    EXPECT_EQ(board->GetSortColumn(), 2);
    EXPECT_EQ(board->GetSortDirection(), FuturesUI::kDescending);
    EXPECT_EQ(ArrowsShown(*board), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_TRUE(board->GetArrowButton(2)->down);

    const FuturesBoardRow* tsmc = Row(*board, "CDF");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_EQ(tsmc->symbol, "/topic/futures.CDF");
    EXPECT_DOUBLE_EQ(tsmc->lastPrice, 1085.0);
    EXPECT_EQ(tsmc->volume, 9000);
    EXPECT_EQ(tsmc->priceText, "1085.00");
    EXPECT_EQ(tsmc->changeText, "0.00");
    EXPECT_EQ(tsmc->volumeText, "9000" + texts::Of(texts::kLots));
    EXPECT_EQ(tsmc->spreadText, "1.50");
    EXPECT_EQ(tsmc->spreadRatioText, "0.14%");
    // The third of the reference figures is the one used: 210.5 - 212.0 = -1.5, and -1.5 / 212.0
    // is -0.7075 %, shown as -0.71%.
    const FuturesBoardRow* honhai = Row(*board, "DHF");
    EXPECT_FLOAT_EQ(honhai->change, -1.5f);
    EXPECT_EQ(honhai->changeText, "-1.50");
    EXPECT_EQ(honhai->changeRateText, "-0.71%");
    // A reference of 0 gives no change and no rate (never a division by it), and shows neither.
    const FuturesBoardRow* mediatek = Row(*board, "DVF");
    EXPECT_FLOAT_EQ(mediatek->change, 0.0f);
    EXPECT_FLOAT_EQ(mediatek->changeRate, 0.0f);
    EXPECT_EQ(mediatek->priceText, "1420.00");
    EXPECT_EQ(mediatek->changeText, "");
    EXPECT_EQ(mediatek->changeRateText, "");
    // A code without a snapshot has its name only.
    const FuturesBoardRow* umc = Row(*board, "CCF");
    EXPECT_DOUBLE_EQ(umc->lastPrice, 0.0);
    EXPECT_EQ(umc->priceText, "");

    // A second reply while rows exist changes nothing.
    center.stockFuturesMatchList.Clear();
    // The centre's list is empty by now, so a rebuild here would leave CDF with a price of 0. The
    // old price below proves that the rows were kept.
    board->OnSnapshotChanged();
    EXPECT_EQ(board->GetRows().size(), 4u);
    EXPECT_DOUBLE_EQ(Row(*board, "CDF")->lastPrice, 1085.0);
}

TEST_F(FuturesUITest, SortButtonTwoCyclesToAscendingThenUnsortedAndButtonZeroSortsByPriceDescending) {
    FuturesUI* board = OpenFilled();
    ASSERT_NE(board, nullptr);
    struct Step {
        int32_t button;
        std::vector<std::string> order;
        std::vector<bool> arrows;
        bool down;
    };
    // The steps build on one another, starting from volume descending. The third press of a button
    // hides its arrow and leaves the rows as they lie. Another button starts descending: prices
    // 1420, 1085, 210.5 and 0 for button 0, while the order for button 3 fits the spreads 2, 1.5,
    // 0 and -0.5.
    const Step steps[] = {
        {2, {"CCF", "DHF", "DVF", "CDF"}, {false, false, true, false, false}, false},
        {2, {"CCF", "DHF", "DVF", "CDF"}, {false, false, false, false, false}, false},
        {0, {"DVF", "CDF", "DHF", "CCF"}, {true, false, false, false, false}, true},
        {3, {"DVF", "CDF", "CCF", "DHF"}, {false, false, false, true, false}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        board->OnSortButton(board->GetSortButton(step.button), VCEventArgs{});
        // A name ends in its bracketed code, as in "(CDF)". Starting four bytes from the end and
        // taking three gives CDF, whatever the byte length of the Chinese name before it.
        std::vector<std::string> codes;
        for (const std::string& name : Names(*board))
            codes.push_back(name.substr(name.size() - 4, 3));
        EXPECT_EQ(codes, step.order);
        EXPECT_EQ(ArrowsShown(*board), step.arrows);
        // Only a visible arrow has its direction checked; that of a hidden one is left open.
        for (int32_t i = 0; i < FuturesUI::kSortColumns; ++i)
            if (step.arrows[static_cast<size_t>(i)])
                EXPECT_EQ(board->GetArrowButton(i)->down, step.down);
        // The rows lie one under another in their new order.
        for (size_t i = 0; i < board->GetRows().size(); ++i)
            EXPECT_EQ(board->GetRows()[i]->y, static_cast<int32_t>(i) * board->GetRows()[i]->height);
    }
}

TEST_F(FuturesUITest, ALiveUpdateWithoutAReferenceChangesTheNumbersButNotTheTexts) {
    FuturesUI* board = OpenFilled();
    ASSERT_NE(board, nullptr);
    // One row subscribes in a frame, so four frames are needed before every row is sure to have
    // its id.
    for (int i = 0; i < 4; ++i)
        board->Update(0.016f);
    const FuturesBoardRow* honhai = Row(*board, "DHF");
    ASSERT_EQ(honhai->subscriptionId, "sub-/topic/futures.DHF");

    // The record's reference is left unset at first, which is the case under test.
    auto record = MakeRef<SubscribedFuture>();
    record->match = FuturesMatch(220.0, 12000);
    record->spread = "3";
    g_futuresRecords["/topic/futures.DHF"] = record;
    // Another subscription's update and a record missing from the feed leave the row alone.
    Offer(board, 36, 0, "sub-other");
    EXPECT_DOUBLE_EQ(honhai->lastPrice, 210.5);
    // The message names only the subscription, and the figures come from the record stored under
    // the row's topic. Price, volume and spread are taken over, but the change remains the
    // snapshot's 210.5 - 212.0 = -1.5, and the texts wait for a reference.
    Offer(board, 36, 0, honhai->subscriptionId);
    EXPECT_DOUBLE_EQ(honhai->lastPrice, 220.0);
    EXPECT_EQ(honhai->volume, 12000);
    EXPECT_FLOAT_EQ(honhai->spread, 3.0f);
    EXPECT_EQ(honhai->priceText, "210.50");
    EXPECT_EQ(honhai->spreadText, "-0.50");
    EXPECT_FLOAT_EQ(honhai->change, -1.5f);
    EXPECT_FLOAT_EQ(board->GetResortCountdown(), FuturesUI::kResortDelay);

    // The re-sort waits for the countdown: the new volume then leads.
    board->Update(0.3f);
    EXPECT_EQ(Names(*board)[0], "台積電期(CDF)");
    // The order must hold after 0.3 s and be new after 0.6 s, so kResortDelay has to lie between
    // the two. A delay outside that span needs other steps here.
    board->Update(0.3f);
    EXPECT_EQ(Names(*board)[0], "鴻海期(DHF)");

    // With a reference the change and every text follow.
    record->bullBearRefPx = "231,189,212.0";
    // The feed's map shares this record, so the reference set on it is found without storing it
    // again. The change is 220.0 - 212.0 = 8, and 8 / 212.0 gives 3.77 %.
    Offer(board, 36, 0, honhai->subscriptionId);
    EXPECT_EQ(honhai->priceText, "220.00");
    EXPECT_EQ(honhai->changeText, "+8.00");
    EXPECT_EQ(honhai->changeRateText, "+3.77%");
    EXPECT_EQ(honhai->spreadText, "3.00");
}

TEST_F(FuturesUITest, TheScrollRangeIsZeroWhenTheRowsFitAndThePositionIsClamped) {
    FuturesUI* board = OpenFilled();
    ASSERT_NE(board, nullptr);
    VCScrollBar* bar = board->GetScrollBar();
    // Written straight to the bar, past a range that will be 0, so that only the fitting can bring
    // it back.
    bar->position = 25;
    board->FitToMainFrame();
    EXPECT_EQ(bar->max, 0);
    EXPECT_EQ(bar->position, 0);
    EXPECT_FALSE(bar->autoDragSize);
    EXPECT_EQ(bar->pageSize, board->GetRows()[0]->height);

    // Many futures: the range is the rows' height past the list's, and a position past it comes back to it.
    std::vector<std::vector<std::string>> stocks;
    // The codes run from F10 to F69 and have no snapshot entry. Their rows show a name only, yet
    // they count in full towards the scroll range.
    for (int i = 0; i < 60; ++i)
        stocks.push_back({std::to_string(1000 + i), "F" + std::to_string(10 + i), "期" + std::to_string(i)});
    LoadStocks(stocks);
    // A board that has rows ignores a further snapshot, so it is hidden and shown again to let the
    // next one build rows from the new table.
    board->SetVisible(false);
    board->SetVisible(true);
    board->OnSnapshotChanged();
    ASSERT_EQ(board->GetRows().size(), 60u);
    const int32_t rowHeight = board->GetRows()[0]->height;
    ASSERT_GT(rowHeight, 0);
    // With rows 50 high and a list of 600, for example, the range would be 60 * 50 - 600 = 2400,
    // which puts the last row at the list's bottom edge.
    const int32_t list = kit::Find(board, "ItemListPanel")->height;
    EXPECT_EQ(bar->max, 60 * rowHeight - list);
    EXPECT_GT(bar->max, 0);
    bar->position = bar->max + 50;
    board->FitToMainFrame();
    EXPECT_EQ(bar->position, bar->max);
}

TEST_F(FuturesUITest, RowsKeepTheirSubscriptionsWhenHiddenOrScrolledAndSubscribeAgainAfterAFeedError) {
    FuturesUI* board = OpenFilled();
    ASSERT_NE(board, nullptr);
    // One subscription a frame.
    board->Update(0.016f);
    EXPECT_EQ(g_futuresSubscribed.size(), 1u);
    // Five frames for the three rows still waiting: the total must stop at four, so a row that has
    // its id does not ask again.
    for (int i = 0; i < 5; ++i)
        board->Update(0.016f);
    ASSERT_EQ(g_futuresSubscribed.size(), 4u);

    board->GetScrollBar()->position = 10;
    board->SetVisible(false);
    for (const auto& row : board->GetRows())
        EXPECT_FALSE(row->subscriptionId.empty()) << row->name;
    board->SetVisible(true);
    FillSnapshot();
    board->OnSnapshotChanged();
    // A rebuilt table asks the feed again for each row (the feed answers with the id it kept).
    for (int i = 0; i < 6; ++i)
        board->Update(0.016f);
    // Four subscriptions from the first table and four from the rebuilt one, since new rows start
    // without an id.
    EXPECT_EQ(g_futuresSubscribed.size(), 8u);

    // A feed error forgets the ids; the next frames subscribe again, one row a frame.
    Offer(board, 39, 0);
    for (const auto& row : board->GetRows())
        EXPECT_TRUE(row->subscriptionId.empty());
    // All four rows have lost their ids, but a single frame restores just one of them, which takes
    // the count from 8 to 9.
    board->Update(0.016f);
    EXPECT_EQ(g_futuresSubscribed.size(), 9u);
}

TEST_F(FuturesUITest, AHiddenBoardDropsItsRepliesAndAsksAnewWhenShown) {
    FuturesUI* board = Open();
    ASSERT_NE(board, nullptr);
    FillSnapshot();
    board->SetVisible(false);
    board->OnSnapshotChanged();
    // Hidden, the board leaves the back message unhandled; the same message is handled at the end
    // of the test, once the board is shown.
    EXPECT_FALSE(Offer(board, kMsgBack, 0));
    EXPECT_TRUE(board->GetRows().empty());
    board->SetVisible(true);
    // One request came from opening the board and one from showing it again. The snapshot that
    // arrived while it was hidden is not made up for, so the rows need the notification that
    // follows.
    EXPECT_EQ(connection.Count("stockFuturesMatch"), 2u);
    board->OnSnapshotChanged();
    EXPECT_EQ(board->GetRows().size(), 4u);
    // Back goes to the market page's first tab.
    EXPECT_TRUE(Offer(board, kMsgBack, 0));
}

TEST_F(FuturesUITest, ALayoutWithoutAControlTheBoardUsesDoesNotOpen) {
    // Read from the source tree and not from the fixture's copy, so each pass starts from the
    // complete layout and lacks one control only.
    const std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/futuresui.xml"));
    for (const char* name : {"ArrawButton4", "SortButton0", "NameLabel", "ScrollBar", "LinePanel"}) {
        SCOPED_TRACE(name);
        const std::string tag = std::string("<Name>") + name + "</Name>";
        const size_t at = layout.find(tag);
        // If the layout no longer had this name, nothing would be taken away and the case would
        // prove nothing.
        ASSERT_NE(at, std::string::npos);
        std::string without = layout;
        // Only the name changes and the element stays, so the layout remains well formed and it is
        // the lookup by name that fails.
        without.replace(at, tag.size(), "<Name>Renamed</Name>");
        WriteLayout("futuresui.xml", without);
        auto* board = new FuturesUI();
        EXPECT_FALSE(board->Open(false));
    }
}

}  // namespace
