// The request frame on its K-line request against the simulator: the gates, the list road (newest bar first,
// named with the symbol), the hand-over to the live quote registry, and failures that keep the list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/MemberServiceFixture.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "support/TestFileSystems.h"

namespace {

using replytest::ChildText;
using replytest::Children;
using replytest::Status;

// The ids are spelled out as numbers, so a center that posts under a different number fails these
// tests.
constexpr int32_t kMsgCandleChart = 146;
constexpr int32_t kMsgBusy = 349;

class GameCenterFrameTest : public replytest::MemberServiceFixture {
protected:
    // Runs once before the first test of the suite. The file system object is static because
    // SetFileSystem is given its address, and the default one is put back as soon as the table is
    // loaded, so the tests themselves do not run on the media folder.
    static void SetUpTestSuite() {
        // The registry's K-line destination comes from the text table.
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }

    // The K-line request is refused without a data token, so one is fetched here first. A finished
    // fetch may still have failed, which is why the token is checked for text after the pending
    // flag drops. Clearing the messages last lets the tests count from zero.
    void SetUp() override {
        MemberServiceFixture::SetUp();
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending; }));
        ASSERT_FALSE(center.dataToken.empty());
        window.messages.clear();
    }

    // The rows the simulator sends for a K-line path, fetched on their own with the same token.
    std::vector<std::vector<std::string>> ServiceRows(const std::string& symbol, int count) {
        // Static storage lets the callback reach the text without capturing anything. It also
        // means the text survives from call to call, so it is cleared before the request;
        // otherwise the wait below would end at once on the rows of an earlier call.
        static std::string body;
        body.clear();
        auto keep = [](HTTPRequest* request) {
            // A negative length is raised to 0 before the cast, since as a size_t it would become
            // a huge count.
            body.assign(reinterpret_cast<const char*>(request->response.data()),
                        static_cast<size_t>(std::max(request->responseLength, 0)));
        };
        EXPECT_TRUE(center.RequestDataApi("api/data/BU1-10001a/" + symbol + "/" + std::to_string(count), keep,
                                          false, "peer"));
        EXPECT_TRUE(RunUntil([&] { return !body.empty(); }));
        DataNode root;
        EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
        std::vector<std::vector<std::string>> rows;
        // Rows and cells keep the order of the reply, which runs from the oldest bar to the
        // newest. The tests compare from the far end for that reason.
        for (DataNode* row : Children(root, "Data")) {
            rows.emplace_back();
            for (DataNode& cell : row->children)
                rows.back().push_back(cell.value);
        }
        return rows;
    }

    // The paths of this scope's K-line requests, after the scope (the tick's own requests left out).
    std::vector<std::string> DataPaths() {
        // Reads the simulator's own log of what arrived, so the checks see the path as it was
        // received and not as the center meant to build it. Fetches made by ServiceRows are logged
        // here as well.
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> paths;
        for (DataNode* request : Children(root, "requests")) {
            std::string path = ChildText(*request, "path").substr(scope.size());
            if (path.find("/BU1-10001a/") != std::string::npos)
                paths.push_back(path);
        }
        return paths;
    }

    // Gives the position of the first message with this id. An id that did not arrive yields
    // messages.size(), which is greater than any real position, so an order check means something
    // only once both messages are known to be there.
    size_t Index(int32_t id) {
        window.Pump();
        for (size_t i = 0; i < window.messages.size(); ++i)
            if (window.messages[i].id == id)
                return i;
        return window.messages.size();
    }
};

TEST_F(GameCenterFrameTest, ListRoadHoldsTheServiceRowsNewestFirstNamedWithTheSymbol) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 40, true, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    UIMessage reply = Message(kMsgCandleChart);
    EXPECT_EQ(Status(reply), 0);
    EXPECT_EQ(reply.p2, 1u);
    // Busy on when sent and off when read, under one key, before the reply message. The tick's own requests
    // may show the indicator as well, so a matching pair is looked for rather than an exact count.
    const size_t replyIndex = Index(kMsgCandleChart);
    bool paired = false;
    for (size_t on = 0; on < replyIndex; ++on) {
        for (size_t off = on + 1; off < replyIndex; ++off) {
            const UIMessage& first = window.messages[on];
            const UIMessage& second = window.messages[off];
            // The key in p2 is the request's address, so equal keys tie the "off" to the very
            // request that switched the indicator on.
            if (first.id == kMsgBusy && second.id == kMsgBusy && first.p1 == 1 && second.p1 == 0 &&
                first.p2 == second.p2)
                paired = true;
        }
    }
    EXPECT_TRUE(paired);
    // Has to come before ServiceRows, whose own fetch uses the same path and would show up as a
    // second entry.
    EXPECT_EQ(DataPaths(), std::vector<std::string>{"nyrel2-api/api/data/BU1-10001a/2330/40"});

    std::vector<std::vector<std::string>> rows = ServiceRows("2330", 40);
    ASSERT_EQ(rows.size(), 40u);
    // Held through the loop so that the size and the bars compared belong to one filling of the
    // list. The rows are fetched beforehand, because that fetch runs the center.
    GuardedListLock lock(center.candleChartList1);
    EXPECT_EQ(center.candleChartList1.name, "2330");
    ASSERT_EQ(center.candleChartList1.Size(), 40u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Turns the service's order round: of 40 rows, bar 0 is compared with row 39 and bar 39
        // with row 0.
        const std::vector<std::string>& row = rows[rows.size() - 1 - i];
        // 53 columns is the least that fills a bar. A row of 52 leaves the bar at its defaults, as
        // the test of short rows shows.
        ASSERT_GE(row.size(), 53u);
        RefPtr<datacenter::CandleChartData> bar = center.candleChartList1.At(i);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->date, row[0]);
        EXPECT_FLOAT_EQ(bar->open, std::strtof(row[3].c_str(), nullptr));
        EXPECT_FLOAT_EQ(bar->high, std::strtof(row[4].c_str(), nullptr));
        EXPECT_FLOAT_EQ(bar->low, std::strtof(row[5].c_str(), nullptr));
        EXPECT_FLOAT_EQ(bar->close, std::strtof(row[6].c_str(), nullptr));
        EXPECT_EQ(bar->volume, std::atoi(row[7].c_str()));
        EXPECT_DOUBLE_EQ(bar->price, std::strtod(row[22].c_str(), nullptr));
        // The figures do not sit in one unbroken run. Figure 1 is in column 23 and figure 20 in
        // column 42, which is 23 + 19, but figure 22 is in column 49 where counting on would give
        // 44.
        EXPECT_FLOAT_EQ(bar->figure1, std::strtof(row[23].c_str(), nullptr));
        EXPECT_EQ(bar->figure20, std::atoi(row[42].c_str()));
        EXPECT_EQ(bar->figure22, std::atoi(row[49].c_str()));
        // Dates are compared as text, which sorts correctly for fixed-width dates with the year
        // first, such as "20261201". The comparison is strict, so two bars with one date fail.
        if (i > 0)
            EXPECT_GT(center.candleChartList1.At(i - 1)->date, bar->date);
    }
}

TEST_F(GameCenterFrameTest, DeliveredSeriesGoesToTheRegistryAndLeavesTheList) {
    // Fills the list with another symbol and another count, so that a delivered series which
    // touched the list would show in its name or its size.
    ASSERT_TRUE(center.RequestCandleChart10001a("2317", 5, false, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    window.messages.clear();
    // The registry is one instance for the whole process. Emptying it here means that the record
    // found below comes from this request, and emptying it again at the end keeps that record from
    // later tests.
    LumeriStockRegistry::Instance().Clear();

    // The fourth argument chooses the road: true hands the series to the registry, false puts it
    // in the list.
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 4, false, true, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    EXPECT_EQ(Status(Message(kMsgCandleChart)), 0);
    EXPECT_EQ(center.candleChartList1.name, "2317");
    EXPECT_EQ(center.candleChartList1.Size(), 5u);

    // The registry announced the snapshot under the subscription key, before the reply message.
    ASSERT_EQ(window.Count(LumeriStockRegistry::kMsgKLine1), 1);
    UIMessage announced = Message(LumeriStockRegistry::kMsgKLine1);
    ASSERT_TRUE(announced.text);
    EXPECT_EQ(*announced.text, "sub-2330");
    EXPECT_LT(Index(LumeriStockRegistry::kMsgKLine1), Index(kMsgCandleChart));

    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2330");
    ASSERT_TRUE(record);
    DataNode snapshot;
    ASSERT_TRUE(JsonDoc(&snapshot).Parse(record->destText3202)) << record->destText3202;
    std::vector<DataNode*> kbars = Children(snapshot, "kbars");
    std::vector<std::vector<std::string>> rows = ServiceRows("2330", 4);
    ASSERT_EQ(kbars.size(), rows.size());
    for (size_t i = 0; i < kbars.size(); ++i) {
        const std::vector<std::string>& row = rows[rows.size() - 1 - i];
        EXPECT_EQ(ChildText(*kbars[i], "date"), row[0]);
        // Closing prices are compared as numbers, since one price can be written in several ways.
        // The volume is compared as text, so it must be written as a plain whole number.
        EXPECT_FLOAT_EQ(std::strtof(ChildText(*kbars[i], "close").c_str(), nullptr),
                        std::strtof(row[6].c_str(), nullptr));
        EXPECT_EQ(ChildText(*kbars[i], "volume"), std::to_string(std::atoi(row[7].c_str())));
    }
    LumeriStockRegistry::Instance().Clear();
}

struct GateCase {
    const char* name;
    const char* symbol;
    bool dropToken;
};

TEST_F(GameCenterFrameTest, GatesSendNothingAndPostNothing) {
    const GateCase cases[] = {
        {"no data token", "2330", true},
        {"no symbol", "", false},
        // 20 + 41 + "/999" is 65 characters: cut to 62 it would ask for another count.
        {"path over 62 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNO", false},
    };
    // The first case blanks the center's token, so the original is kept here and set again for the
    // cases that should fail on the symbol alone.
    const std::string token = center.dataToken;
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        center.dataToken = c.dropToken ? std::string() : token;
        // Busy is asked for on purpose. If the indicator were switched on before a gate refused,
        // the count below would catch it, and no reply would come to switch it off.
        EXPECT_FALSE(center.RequestCandleChart10001a(c.symbol, 999, true, false, "KLineUI"));
        EXPECT_EQ(connection.TransferCount(), 0);
        EXPECT_EQ(window.Count(kMsgBusy), 0);
    }
    center.dataToken = token;
    // One character less fits: 62 characters go out whole.
    ASSERT_TRUE(center.RequestCandleChart10001a("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", 1, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    EXPECT_EQ(DataPaths(),
              std::vector<std::string>{"nyrel2-api/api/data/BU1-10001a/ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN/1"});
}

TEST_F(GameCenterFrameTest, KeyIsEncodedInThePathAndKeptWholeAsTheName) {
    ASSERT_TRUE(center.RequestCandleChart10001a("../2330?x", 3, false, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    EXPECT_EQ(Status(Message(kMsgCandleChart)), 0);
    // Left as they are, the slash would split the symbol into two path segments and the question
    // mark would start a query. Encoded, both stay inside the symbol's segment, while the list
    // keeps the text the caller passed.
    EXPECT_EQ(DataPaths(), std::vector<std::string>{"nyrel2-api/api/data/BU1-10001a/..%2F2330%3Fx/3"});
    EXPECT_EQ(center.candleChartList1.name, "../2330?x");
}

struct FailureCase {
    const char* name;
    const char* rule;  // simulator rule fields
    int64_t status;
};

TEST_F(GameCenterFrameTest, FailedRepliesKeepTheListAndStillPostTheMessage) {
    // The status in the reply is either the HTTP code itself, for 404 and 401, or a code of the
    // center's: 9050 for the 503 and 9049 for a body that breaks off inside a string. Each rule
    // applies once, so it cannot spill into the next case.
    const FailureCase cases[] = {
        {"not found", R"("route":"BU1-10001a","status":404,"times":1)", 404},
        {"expired token", R"("route":"BU1-10001a","status":401,"times":1)", 401},
        {"server error", R"("route":"BU1-10001a","status":503,"times":1)", 9050},
        {"truncated body", R"("route":"BU1-10001a","body":"{\"Data\":[[\"2026","times":1)", 9049},
    };
    // The list starts with 6 bars of 2330, while the failing requests ask for 9 of 2454. Even a
    // half-done refill would change the name or the size.
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 6, false, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.messages.clear();
        AddRule(c.rule);
        ASSERT_TRUE(center.RequestCandleChart10001a("2454", 9, false, false, "KLineUI"));
        ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
        EXPECT_EQ(Status(Message(kMsgCandleChart)), c.status);
        EXPECT_EQ(Message(kMsgCandleChart).p2, 1u);
        EXPECT_EQ(center.candleChartList1.name, "2330");
        EXPECT_EQ(center.candleChartList1.Size(), 6u);
    }
}

TEST_F(GameCenterFrameTest, EmptyBodyAndShortRowsStillRefillTheList) {
    // An empty body is an empty series: the list is emptied and named.
    AddRule(R"("route":"BU1-10001a","body":"","times":1)");
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 5, false, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    EXPECT_EQ(Status(Message(kMsgCandleChart)), 0);
    EXPECT_EQ(center.candleChartList1.name, "2330");
    EXPECT_EQ(center.candleChartList1.Size(), 0u);

    // Rows one column short of the wide layout give bars at their defaults, still kept.
    std::string row = R"([\"20261201\")";
    // The date plus 51 more cells makes 52 columns.
    for (int i = 1; i < 52; ++i)
        row += R"(,\"7\")";
    row += "]";
    AddRule(R"("route":"BU1-10001a","times":1,"body":"{\"Data\":[)" + row + "," + row + "]}\"");
    window.messages.clear();
    ASSERT_TRUE(center.RequestCandleChart10001a("2317", 5, false, false, "KLineUI"));
    ASSERT_TRUE(RunUntilMessage(kMsgCandleChart));
    EXPECT_EQ(Status(Message(kMsgCandleChart)), 0);
    GuardedListLock lock(center.candleChartList1);
    EXPECT_EQ(center.candleChartList1.name, "2317");
    ASSERT_EQ(center.candleChartList1.Size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Even the date stays empty, although column 0 holds one: a row that is too short is not
        // read in part.
        EXPECT_EQ(center.candleChartList1.At(i)->date, "");
        EXPECT_EQ(center.candleChartList1.At(i)->open, 0.0f);
        EXPECT_EQ(center.candleChartList1.At(i)->volume, 0);
    }
}

}  // namespace
