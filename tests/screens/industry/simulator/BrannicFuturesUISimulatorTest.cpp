// The Brannic futures page against the service simulator: the first two requests carry every stock with a
// stock future as JSON strings (the simulator reads "0050" and "00632R" back whole), their replies build the
// rows; live rows queue a batch, a 401 on it renews the data token and the same symbols go out again.
#include "screens/industry/BrannicFuturesUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../BrannicTestKit.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "net/SubscribedFivePrice.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace brannicsimulatortest {
namespace {

using brannictest::BodyKeys;

// Every row's feeds answer at once with a depth, so every row queues a fresh match 0.1 s later.
bool LiveSubscribe(const std::string& key, std::string& id) {
    id = "live " + key;
    return true;
}
RefPtr<SubscribedFivePrice> LiveDepth(const std::string&) {
    auto record = MakeRef<SubscribedFivePrice>();
    record->depthBuy = "99,5";
    record->depthSell = "100,7";
    return record;
}
RefPtr<SubscribedFuture> LiveFuture(const std::string&) {
    return RefPtr<SubscribedFuture>();
}

class BrannicFuturesUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        RegisterScreens();
        center.hollinToken = "hollin-token";
        // Two ETFs with futures (asked for, never rows) and two stocks.
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(
            folder.File("stock.txt"),
            "id\ttype\tStockNo\tName\tClassification\tIsETF\tCommodityCode\tInDisposal\tIsListed\n"
            "1\t2\t0050\t元大台灣50\tETF\t1\tNYF\t0\t1\n"
            "2\t2\t00632R\t元大台灣50反1\tETF\t1\tQXF\t0\t1\n"
            "3\t2\t2317\t鴻海\t其他電子業\t0\tDHF\t0\t1\n"
            "4\t2\t2330\t台積電\t半導體業\t0\tCDF\t1\t1\n");
        ASSERT_TRUE(StockPreset::Table().Load(folder.File("stock.txt").c_str(), true));
    }
    void TearDown() override {
        BrannicFuturesUI::SetFeeds(nullptr, nullptr, nullptr, nullptr);
        ScreenSimulatorFixture::TearDown();
    }
    std::vector<replytest::LoggedRequest> Requests(const std::string& path) {
        std::vector<replytest::LoggedRequest> found;
        for (const replytest::LoggedRequest& request : Logged()) {
            if (request.path.find(path) != std::string::npos)
                found.push_back(request);
        }
        return found;
    }

    testsupport::ScopedTempDir folder;
};

TEST_F(BrannicFuturesUISimulatorTest, TheFirstRepliesBuildTheRowsAndA401BatchGoesOutAgain) {
    // Silent feeds first: only the first two requests go out.
    BrannicFuturesUI::SetFeeds([](const std::string&, std::string&) { return false; }, nullptr,
                               [](const std::string&, std::string&) { return false; }, nullptr);
    auto* page = OpenScreen(new BrannicFuturesUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 2; }));
    const std::vector<replytest::LoggedRequest> matches = Requests("api/stock/match");
    const std::vector<replytest::LoggedRequest> futures = Requests("api/futures/stockFuturesMatch");
    ASSERT_EQ(matches.size(), 1u);
    ASSERT_EQ(futures.size(), 1u);
    EXPECT_EQ(BodyKeys(matches[0].body, "symbols"),
              (std::vector<std::string>{"0050", "00632R", "2317", "2330"}));
    EXPECT_EQ(BodyKeys(futures[0].body, "codes"), (std::vector<std::string>{"CDF", "DHF", "NYF", "QXF"}));
    // The simulator answered each symbol as it read it, leading zeros and letters kept.
    std::set<std::string> answered;
    for (size_t i = 0; i < center.matchList.Size(); ++i)
        answered.insert(center.matchList.At(i)->symbol);
    EXPECT_EQ(answered, (std::set<std::string>{"0050", "00632R", "2317", "2330"}));
    for (const BrannicFuturesRow& row : page->GetRows()) {
        SCOPED_TRACE(row.symbol);
        EXPECT_GT(row.stockPrice, 0.0);
        EXPECT_GT(row.futuresPrice, 0.0);
        EXPECT_EQ(row.tags, row.symbol == "2330" ? "c" : "");
    }

    // Live rows queue their symbols; the batch meets an expired token, which is renewed, and goes out again.
    BrannicFuturesUI::SetFeeds(&LiveSubscribe, &LiveDepth, &LiveSubscribe, &LiveFuture);
    ExpireTokens();
    const std::string expired = "Bearer " + center.dataToken;
    ASSERT_TRUE(RunScreen([&] {
        const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
        return sent.size() >= 3 && sent.back().authorization != expired;
    }));
    const std::vector<replytest::LoggedRequest> again = Requests("api/stock/match");
    EXPECT_EQ(again[1].authorization, expired);
    EXPECT_EQ(BodyKeys(again[1].body, "symbols"), (std::vector<std::string>{"2317", "2330"}));
    EXPECT_EQ(BodyKeys(again.back().body, "symbols"), (std::vector<std::string>{"2317", "2330"}));
}

// The keys each feed was asked to subscribe, in order.
std::vector<std::string>& SubscribedKeys() {
    static std::vector<std::string> keys;
    return keys;
}
bool CountedSubscribe(const std::string& key, std::string& id) {
    SubscribedKeys().push_back(key);
    return LiveSubscribe(key, id);
}

// The simulator's 45 stock futures (code, stock, the contract symbol a few answer under), as a stock table.
struct SimulatorFuture {
    std::string code, stock, symbol;
};
std::vector<SimulatorFuture> SimulatorFutures() {
    std::vector<SimulatorFuture> futures;
    const std::string text =
        testsupport::ReadFileBytes(testsupport::SourcePath("tools/simulator/files/stockfutures.txt"));
    size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        SimulatorFuture future;
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        future.code = line.substr(0, a);
        future.stock = line.substr(a + 1, b - a - 1);
        future.symbol = b == std::string::npos ? std::string() : line.substr(b + 1);
        futures.push_back(future);
    }
    return futures;
}

// The simulator's stock futures as the stock table, one stock each.
void LoadSimulatorFutures(const std::vector<SimulatorFuture>& futures, testsupport::ScopedTempDir& folder) {
    std::string table =
        "id\ttype\tStockNo\tName\tClassification\tIsETF\tCommodityCode\tInDisposal\tIsListed\n";
    int id = 1;
    for (const SimulatorFuture& f : futures)
        table +=
            std::to_string(id++) + "\t2\t" + f.stock + "\tN" + f.stock + "\tC\t0\t" + f.code + "\t0\t1\n";
    StockPreset::Table().Clear();
    testsupport::WriteFileBytes(folder.File("stock.txt"), table);
    ASSERT_TRUE(StockPreset::Table().Load(folder.File("stock.txt").c_str(), true));
}

TEST_F(BrannicFuturesUISimulatorTest, FortyFiveFuturesGoInBatchesOfTwentyAndA401BatchGoesOnceMore) {
    const std::vector<SimulatorFuture> futures = SimulatorFutures();
    ASSERT_EQ(futures.size(), 45u);
    ASSERT_NO_FATAL_FAILURE(LoadSimulatorFutures(futures, folder));

    BrannicFuturesUI::SetFeeds([](const std::string&, std::string&) { return false; }, nullptr,
                               [](const std::string&, std::string&) { return false; }, nullptr);
    auto* page = OpenScreen(new BrannicFuturesUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 45; }));
    // A future answering under its contract symbol still reaches its row; a code contained in another's
    // symbol keeps its own quote, not the other's.
    auto rowOf = [&](const std::string& code) -> const BrannicFuturesRow* {
        for (const BrannicFuturesRow& row : page->GetRows())
            if (row.commodityCode == code)
                return &row;
        return nullptr;
    };
    std::string shortCode, containing;
    for (const SimulatorFuture& f : futures) {
        if (!f.symbol.empty() && f.symbol.compare(0, f.code.size(), f.code) == 0 && f.code.size() < 3)
            shortCode = f.code;
    }
    ASSERT_FALSE(shortCode.empty());
    for (const SimulatorFuture& f : futures)
        if (f.code != shortCode && f.code.compare(0, shortCode.size(), shortCode) == 0)
            containing = f.code;
    ASSERT_FALSE(containing.empty());
    for (const SimulatorFuture& f : futures)
        ASSERT_NE(rowOf(f.code), nullptr) << f.code;

    // Live rows: every stock and every future subscribed once; the symbols queued in batches of twenty at
    // most, the first of which meets an expired token and goes out once more under the new one.
    SubscribedKeys().clear();
    BrannicFuturesUI::SetFeeds(&CountedSubscribe, &LiveDepth, &CountedSubscribe, &LiveFuture);
    const size_t before = Requests("api/stock/match").size();
    ExpireTokens();
    const std::string expired = "Bearer " + center.dataToken;
    std::multiset<std::string> answered;
    ASSERT_TRUE(RunScreen([&] {
        answered.clear();
        const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
        for (size_t i = before; i < sent.size(); ++i) {
            if (sent[i].authorization == expired)
                continue;
            const std::vector<std::string> keys = BodyKeys(sent[i].body, "symbols");
            answered.insert(keys.begin(), keys.end());
        }
        return std::set<std::string>(answered.begin(), answered.end()).size() >= futures.size();
    }));
    std::multiset<std::string> refused;
    const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
    for (size_t i = before; i < sent.size(); ++i) {
        const std::vector<std::string> keys = BodyKeys(sent[i].body, "symbols");
        if (sent[i].authorization == expired)
            refused.insert(keys.begin(), keys.end());
    }
    EXPECT_FALSE(refused.empty()) << "the first batch went under the expired token";
    // Batches still out when the 401 came go again too, each itself: every stock is answered under the new
    // token.
    for (const SimulatorFuture& f : futures)
        EXPECT_GE(answered.count(f.stock), 1u) << f.stock;
    // The rows are built by code; a later futures reply reaches the rows whose future answers otherwise.
    ASSERT_TRUE(RunScreen([&] { return rowOf(shortCode)->futuresPrice > 0.0; }));
    for (const SimulatorFuture& f : futures)
        EXPECT_GT(rowOf(f.code)->futuresPrice, 0.0) << f.code;
    EXPECT_NE(rowOf(shortCode)->futuresPrice, rowOf(containing)->futuresPrice);
    std::multiset<std::string> subscribed(SubscribedKeys().begin(), SubscribedKeys().end());
    for (const BrannicFuturesRow& row : page->GetRows()) {
        EXPECT_EQ(subscribed.count(row.symbol), 1u) << row.symbol;
        EXPECT_EQ(subscribed.count(row.futuresKey), 1u) << row.futuresKey;
    }
}

// The first batches meet an expired token; the first one's refusal comes after the others' and after the
// token was renewed. Each batch goes again itself, once: no stock is asked twice, none is left out.
TEST_F(BrannicFuturesUISimulatorTest, ABatchRefusedLastGoesAgainItselfAndNoStockIsAskedTwice) {
    const std::vector<SimulatorFuture> futures = SimulatorFutures();
    ASSERT_NO_FATAL_FAILURE(LoadSimulatorFutures(futures, folder));
    BrannicFuturesUI::SetFeeds([](const std::string&, std::string&) { return false; }, nullptr,
                               [](const std::string&, std::string&) { return false; }, nullptr);
    auto* page = OpenScreen(new BrannicFuturesUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == futures.size(); }));

    const size_t before = Requests("api/stock/match").size();
    ExpireTokens();
    const std::string expired = "Bearer " + center.dataToken;
    AddRule(R"("route":"api/stock/match","delayMs":2500,"times":1)");
    BrannicFuturesUI::SetFeeds(&LiveSubscribe, &LiveDepth, &LiveSubscribe, &LiveFuture);
    // Every reply in, and a further two seconds of frames for anything asked again.
    auto settled = [&] {
        return RunScreen([&] {
            return window.Count(GameCenter::kMsgStockMatchKind1) ==
                   static_cast<int>(Requests("api/stock/match").size());
        });
    };
    std::set<std::string> answered;
    ASSERT_TRUE(RunScreen([&] {
        const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
        for (size_t i = before; i < sent.size(); ++i) {
            if (sent[i].authorization == expired)
                continue;
            const std::vector<std::string> keys = BodyKeys(sent[i].body, "symbols");
            answered.insert(keys.begin(), keys.end());
        }
        return answered.size() >= futures.size();
    }));
    ASSERT_TRUE(settled());
    int frames = 0;
    ASSERT_TRUE(RunScreen([&] { return ++frames == 40; }));
    ASSERT_TRUE(settled());

    std::multiset<std::string> refused, renewed;
    const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
    for (size_t i = before; i < sent.size(); ++i) {
        const std::vector<std::string> keys = BodyKeys(sent[i].body, "symbols");
        (sent[i].authorization == expired ? refused : renewed).insert(keys.begin(), keys.end());
    }
    // Every stock answered under the new token once: a refused batch again, a later one at its first ask.
    EXPECT_EQ(sent[before].authorization, expired);
    EXPECT_EQ(BodyKeys(sent[before].body, "symbols").size(), 20u) << "the first batch is a full one";
    EXPECT_EQ(sent.back().body, sent[before].body) << "refused last, it went again last";
    for (const SimulatorFuture& f : futures)
        EXPECT_EQ(renewed.count(f.stock), 1u) << f.stock;
}

// Shown while another screen's Hollin token request is on its way, the page cannot ask for one itself: it
// starts once that token has come, which the keeper sees.
TEST_F(BrannicFuturesUISimulatorTest,
       ShownWhileAnotherScreensTokenRequestIsOnItsWayThePageStartsWhenItComes) {
    BrannicFuturesUI::SetFeeds([](const std::string&, std::string&) { return false; }, nullptr,
                               [](const std::string&, std::string&) { return false; }, nullptr);
    center.hollinToken.clear();
    ASSERT_TRUE(center.RequestHollinToken("MainFrameUI"));
    auto* page = OpenScreen(new BrannicFuturesUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 2; }));
    EXPECT_FALSE(center.hollinToken.empty());
    EXPECT_EQ(Requests("api/stock/match").size(), 1u);
}

}  // namespace
}  // namespace brannicsimulatortest
