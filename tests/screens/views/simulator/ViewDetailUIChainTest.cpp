// The K-line detail page's request chains against the service simulator: the day chain fills every list it
// reads in its order, a 401 inside it is renewed by the data centre and the step asked again, the
// 30/31-record rule decides whether a reopened day period asks for its series again, and a reply for the
// stock shown before that lands after a change of stock is not taken for the new one's; the 1-minute series
// ends at the stock's live quote. A chart without bars says it loads until they come.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewDetailUITestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace {

// The page with its chain state in reach.
class ChainProbe : public ViewDetailUITestPeer {
public:
};

bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

class ViewDetailUIChainTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        kit::StockSubscribeSlot::Set(&SubscribeAlways);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                    "1\t2\t2330\tTSMC\t24\tsemiconductors\n"
                                    "2\t2\tDT30\tthirty days\t24\tsemiconductors\n"
                                    "3\t2\tDT31\tthirty-one days\t24\tsemiconductors\n"
                                    "4\t2\tDT200\ttwo hundred days\t24\tsemiconductors\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        StockPreset::Table().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    void OpenPage(const std::string& number) {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        page = new ChainProbe();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->SetStock(number, periods::kLongRowDay);
        page->SetVisible(true);
    }
    // Frames of the page and of the data centre's kept sets (which renew the token themselves; the rest of the
    // tick is left out: its own requests would crowd the log) until `done`; each reply the window takes is
    // handed to the page as the screen manager would.
    bool RunPage(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            page->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                const UIMessage message = window.messages[seen];
                bool handled = false;
                page->OnMessage(message, &handled);
            }
            return done();
        });
    }
    // What the page asked for and heard, for a failure's message.
    std::string Trace() {
        std::string out = "requests:";
        for (const replytest::LoggedRequest& request : Logged())
            out += " " + request.path;
        out += "; messages:";
        for (const UIMessage& message : window.messages)
            out += " " + std::to_string(message.id) + "/" + std::to_string(static_cast<int64_t>(message.p1)) + "/" + std::to_string(message.p2);
        return out;
    }
    bool HasLogged(const std::string& part) {
        for (const replytest::LoggedRequest& request : Logged())
            if (request.path.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The logged paths of the day chain's datasets, in order.
    std::vector<std::string> ChainPaths() {
        std::vector<std::string> out;
        for (const replytest::LoggedRequest& request : Logged()) {
            for (const char* step : {"BU1-10001a", "BU1-10021a", "BU1-10002a", "BU1-12189a", "priceVolumeSum",
                                     "BU1-10036a"})
                if (request.path.find(step) != std::string::npos)
                    out.push_back(step);
        }
        return out;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::ScopedTempDir documents;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    ChainProbe* page = nullptr;
};

TEST_F(ViewDetailUIChainTest, TheDayChainFillsItsListsInOrderAndEndsWithARebuild) {
    OpenPage("2330");
    // While the chain runs the chart says it loads; its bars take the notice's place.
    auto* notice = kit::Find<VCLabel>(page, "NoneLabel");
    ASSERT_NE(notice, nullptr);
    page->Update(0.016f);
    EXPECT_TRUE(notice->visible);
    std::string loading;
    EXPECT_EQ(notice->caption, GetText(loading, 87));
    bool rebuilt = false;
    ASSERT_TRUE(RunPage([&] {
        rebuilt = rebuilt || page->rebuildPending_;
        return window.Count(GameCenter::kMsgStockCalendar) > 0 && !page->rebuildPending_;
    })) << Trace();
    EXPECT_FALSE(notice->visible);
    EXPECT_EQ(ChainPaths(), (std::vector<std::string>{"BU1-10001a", "BU1-10021a", "BU1-10002a", "BU1-12189a",
                                                       "priceVolumeSum", "BU1-10036a"}));
    EXPECT_GT(center.candleChartList1.Size(), 30u);
    for (const GuardedListBase* list : std::vector<const GuardedListBase*>{
             &center.candleDataList1, &center.corporateList1, &center.indicatorList, &center.dayPriceVolumeList,
             &center.stockCalendarList})
        EXPECT_GT(list->Size(), 0u);
}

TEST_F(ViewDetailUIChainTest, A401InsideTheDayChainRenewsTheTokenAndTheChainGoesOnFromThatStep) {
    struct Case {
        const char* route;
        const char* step;
    };
    // The data centre renews the token once and asks the step that met the 401 again.
    const Case cases[] = {{"BU1-10002a", "BU1-10002a"}, {"BU1-12189a", "BU1-12189a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        const std::string firstToken = center.dataToken;
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        window.messages.clear();
        OpenPage("2330");
        ASSERT_TRUE(RunPage([&] {
            return window.Count(GameCenter::kMsgStockCalendar) > 0 && !page->rebuildPending_;
        })) << Trace();
        const std::vector<std::string> paths = ChainPaths();
        // The failed step is asked twice, the steps before it once: their lists were kept.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string(c.step)), 2);
        EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string("BU1-10001a")), 1);
        EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string("BU1-10021a")), 1);
        EXPECT_EQ(paths.back(), "BU1-10036a");
        EXPECT_NE(center.dataToken, firstToken);
        EXPECT_GE(window.Count(GameCenter::kMsgDataToken), 1);
        page->Close();
        window.Update(0.0f);
        page = nullptr;
    }
}

TEST_F(ViewDetailUIChainTest, AReopenedDayPeriodAsksAgainForThirtyRecordsButNotForThirtyOne) {
    struct Case {
        const char* number;
        size_t records;
        int dayRequests;  // after the period is selected a second time
    };
    const Case cases[] = {{"DT30", 30, 2}, {"DT31", 31, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        window.messages.clear();
        OpenPage(c.number);
        ASSERT_TRUE(RunPage(
            [&] { return window.Count(GameCenter::kMsgStockCalendar) > 0 && !page->rebuildPending_; }));
        EXPECT_EQ(center.candleChartList1.Size(), c.records);
        window.messages.clear();
        page->SelectPeriodIndex(periods::kLongRowDay);
        // A reused list cascades to the rebuild within a frame; a short one waits for its reply.
        int frames = 0;
        ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgCandleChart) > 0 || ++frames > 30; }));
        const std::vector<std::string> paths = ChainPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), std::string("BU1-10001a")), c.dayRequests);
        page->Close();
        window.Update(0.0f);
        page = nullptr;
    }
}

// The day series of the stock shown first (DT31, 31 days) is held back by the simulator until the page has
// moved to DT200 (200 days) and lands before the page's next frame, filling the shared day list with DT31's
// records. The page must not take them for DT200's: it asks for DT200's series and every list of its day
// chain, and shows DT200's 200 days.
TEST_F(ViewDetailUIChainTest, ADaySeriesOfTheStockShownBeforeLandingAfterTheChangeIsNotTakenForTheNewStocks) {
    bool staged = false;
    for (int attempt = 0; attempt < 3 && !staged; ++attempt) {
        SCOPED_TRACE(attempt);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        window.messages.clear();
        AddRule(R"("route":"BU1-10001a/DT31","delayMs":1500,"times":1)");
        OpenPage("DT31");
        ASSERT_TRUE(RunPage([&] { return HasLogged("BU1-10001a/DT31"); })) << Trace();
        if (window.Count(GameCenter::kMsgCandleChart) > 0) {
            // A machine too busy for the hold: the reply came before the change. Stage it again.
            page->Close();
            window.Update(0.0f);
            page = nullptr;
            continue;
        }
        staged = true;
        page->SetStock("DT200", periods::kLongRowDay);
        page->SelectPeriodIndex(periods::kLongRowDay);
        const size_t changed = window.messages.size();
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart)) << Trace();
        {
            GuardedListLock lock(center.candleChartList1);
            ASSERT_EQ(center.candleChartList1.name, "DT31");
            ASSERT_EQ(center.candleChartList1.Size(), 31u);
        }
        for (size_t i = changed; i < window.messages.size(); ++i) {
            bool handled = false;
            page->OnMessage(window.messages[i], &handled);
        }
        auto listsOfNewStock = [&] {
            for (const GuardedListBase* list : std::vector<const GuardedListBase*>{
                     &center.candleChartList1, &center.corporateList1, &center.indicatorList,
                     &center.dayPriceVolumeList, &center.stockCalendarList}) {
                GuardedListLock lock(*list);
                if (list->name != "DT200")
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(RunPage([&] {
            return page->GetBars().size() == 200u && !page->rebuildPending_ && listsOfNewStock();
        })) << Trace()
            << "; bars: " << page->GetBars().size();
        EXPECT_TRUE(HasLogged("BU1-10001a/DT200"));
        EXPECT_EQ(center.candleChartList1.Size(), 200u);
    }
    EXPECT_TRUE(staged) << "the held reply came back before the change of stock every time";
}

// The simulator's minute history is the stock's day so far: the page's newest 1-minute bar is the minute of
// the live quote and closes at its last price. The quote is asked for separately; should a minute turn
// between the two replies, the history is asked for again.
TEST_F(ViewDetailUIChainTest, TheNewestMinuteBarClosesAtTheLiveQuotesLastPrice) {
    OpenPage("2330");
    page->SelectPeriodIndex(0);
    ASSERT_TRUE(RunPage([&] { return !page->GetBars().empty(); })) << Trace();
    const GuardedList<datacenter::MinK>& minutes = center.minuteKLineLists[0];
    bool compared = false;
    for (int attempt = 0; attempt < 3 && !compared; ++attempt) {
        const int quotes = window.Count(GameCenter::kMsgStockMatch);
        ASSERT_TRUE(center.RequestStockMatch(R"({"symbols":["2330"]})", 0, false, "quote"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockMatch, quotes + 1));
        ASSERT_EQ(center.matchList.Size(), 1u);
        // "price,volume,total volume,open,yyyymmddhhmmss,bid,ask"
        const std::string text = center.matchList.At(0)->matchText;
        const size_t at = text.find("<match>");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string match = text.substr(at + 7, text.find('<', at + 7) - at - 7);
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t comma = match.find(',', start);
            fields.push_back(match.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        ASSERT_GE(fields.size(), 5u) << match;
        const RefPtr<datacenter::MinK> newest = minutes.At(minutes.Size() - 1);
        ASSERT_TRUE(newest);
        if (newest->time != fields[4].substr(0, 12)) {
            const int histories = window.Count(GameCenter::kMsgMinuteKLineHistory);
            ASSERT_TRUE(center.RequestMinuteKLineHistory(1, "2330", false, false, "again"));
            ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgMinuteKLineHistory, histories + 1));
            continue;
        }
        const float price = std::strtof(fields[0].c_str(), nullptr);
        EXPECT_FLOAT_EQ(newest->close, price);
        // The page built its series from that list: its newest bar is that minute, unless a minute turned
        // after it was built.
        if (attempt == 0) {
            EXPECT_EQ(page->GetBars().back().date, newest->time);
            EXPECT_FLOAT_EQ(page->GetBars().back().close, price);
        }
        compared = true;
    }
    EXPECT_TRUE(compared) << "the quote's minute never matched the history's";
}

}  // namespace
