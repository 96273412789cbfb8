// The live stock registry: routing of bodies by destination, the symbol of each body, the change messages
// with their own key text, and records that outlive a Clear while someone holds them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/IFileSystem.h"
#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

// Stands in for the screens: keeps every message the registry broadcast.
class BroadcastRecordingManager : public CustomUIManager {
public:
    std::vector<UIMessage> received;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        received.push_back(message);
        return true;
    }
};

// Counts the live changes the registry notes for the windows; drops what it posts.
class LiveChangeCount : public MessagePort {
public:
    void Post(int32_t, uint64_t, uint64_t, int32_t) override {}
    void PostText(int32_t, const std::string&, uint64_t, int32_t) override {}
    void PostKey(int32_t, const std::string&, uint64_t, int32_t) override {}
    void PostToCurrent(int32_t, uint64_t, uint64_t) override {}
    int32_t CurrentWindow() override { return kEveryWindow; }
    void NoteLiveChange() override { ++notes; }
    int notes = 0;
};

std::string Text(int32_t id) {
    std::string text;
    GetText(text, id);
    return text;
}

class LumeriStockRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }

    // The messages broadcast since the last call.
    std::vector<UIMessage> Messages() {
        manager_.received.clear();
        manager_.Update(0);
        return manager_.received;
    }

    LumeriStockRegistry registry_;
    BroadcastRecordingManager manager_;
};

struct RouteCase {
    const char* name;
    std::function<std::string()> destination;  // texts come from the table loaded in the fixture
    std::string body;
    int32_t message;
    uint64_t liveQuote;  // 1: a quote body, which marks the watches with kLiveQuoteChange as well
    std::function<std::string(const LumeriStock&)> stored;
    std::string expected;
};

// Every body marks the symbol's watches with its change; all but quotes (and summaries, which change the
// quote) are also announced to the windows with the key.
TEST_F(LumeriStockRegistryTest, BodiesAreStoredByDestinationAndAnnouncedWithTheKey) {
    const std::string quote = R"({"content":"{\"match\":\"586,3,1,0.5,20240305093001,585,586\"}"})";
    const std::string sellBuy = R"({"symbol":"2330","sell":"12","buy":"34"})";
    const std::string page = R"({"symbol":"2330","match":["586,1,0,0,20240305100000,585,586,1"]})";
    const std::string trade = R"({"content":"{\"match\":\"586,3,1,0.5\",\"dayHighLow\":\"590,580\"}"})";
    const RouteCase cases[] = {
        {"quote", [] { return Text(4101) + "2330"; }, quote, 40, 1, [](const LumeriStock& r) { return r.match; },
         "586,3,1,0.5,20240305093001,585,586"},
        {"history page", [] { return Text(4103); }, page, 41, 0,
         [](const LumeriStock& r) { return r.content; }, page},
        {"summary", [] { return Text(4104); }, "12.5", 40, 0,
         [](const LumeriStock& r) { return r.summaryText + (r.hasSummary ? "+" : "-"); }, "12.5+"},
        {"mk", [] { return std::string("/topic/mk"); }, "mk body", 44, 0,
         [](const LumeriStock& r) { return r.mkText; }, "mk body"},
        {"sell/buy", [] { return Text(4111); }, sellBuy, 42, 0,
         [](const LumeriStock& r) { return r.sell + "/" + r.buy; }, "12/34"},
        {"flow", [] { return Text(3211); }, "flow body", 46, 0,
         [](const LumeriStock& r) { return r.flowText; }, "flow body"},
        {"minute 1", [] { return Text(3201) + "1"; }, "m1", 45, 0,
         [](const LumeriStock& r) { return r.minuteBar1Text; }, "m1"},
        {"minute 5", [] { return Text(3201) + "5"; }, "m5", 47, 0,
         [](const LumeriStock& r) { return r.minuteBar5Text; }, "m5"},
        {"minute 15", [] { return Text(3201) + "15"; }, "m15", 48, 0,
         [](const LumeriStock& r) { return r.minuteBar15Text; }, "m15"},
        {"minute 30", [] { return Text(3201) + "30"; }, "m30", 49, 0,
         [](const LumeriStock& r) { return r.minuteBar30Text; }, "m30"},
        {"minute 60", [] { return Text(3201) + "60"; }, "m60", 50, 0,
         [](const LumeriStock& r) { return r.minuteBar60Text; }, "m60"},
        {"minute 2", [] { return Text(3201) + "2"; }, "m2", 40, 0,
         [](const LumeriStock& r) { return r.minuteBar1Text + r.minuteBar5Text; }, ""},
        {"minute without period", [] { return Text(3201); }, "m0", 40, 0,
         [](const LumeriStock& r) { return r.minuteBar1Text; }, ""},
        {"K-line 1", [] { return Text(3202); }, "k1", 51, 0, [](const LumeriStock& r) { return r.destText3202; },
         "k1"},
        {"K-line 2", [] { return Text(3203); }, "k2", 52, 0, [](const LumeriStock& r) { return r.destText3203; },
         "k2"},
        {"K-line 3", [] { return Text(3204); }, "k3", 53, 0, [](const LumeriStock& r) { return r.destText3204; },
         "k3"},
        {"trade", [] { return Text(4102) + "2330"; }, trade, 61, 0,
         [](const LumeriStock& r) { return r.dayHighLow; }, "590,580"},
        {"trade of another symbol is a quote", [] { return Text(4102) + "2317"; }, quote, 40, 1,
         [](const LumeriStock& r) { return r.match + "|" + r.dayHighLow; }, "586,3,1,0.5,20240305093001,585,586|"},
    };
    ASSERT_FALSE(Text(4101).empty());
    ASSERT_EQ(Text(3201).size(), 10u);
    QuoteWatch watch;
    watch.Watch(registry_, "2330");
    for (const RouteCase& c : cases) {
        registry_.Clear();
        registry_.HandleMessage("sub-2330", c.destination(), c.body);
        EXPECT_EQ(watch.Take(), LumeriStockRegistry::ChangeOf(c.message) |
                                    (c.liveQuote ? LumeriStockRegistry::kLiveQuoteChange : 0u))
            << c.name;
        const std::vector<UIMessage> messages = Messages();
        if (c.message == LumeriStockRegistry::kMsgQuote) {
            EXPECT_TRUE(messages.empty()) << c.name;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].id, c.message) << c.name;
            EXPECT_EQ(messages[0].p2, 0u) << c.name;
            ASSERT_TRUE(messages[0].text) << c.name;
            EXPECT_EQ(*messages[0].text, "sub-2330") << c.name;
            EXPECT_EQ(messages[0].p1, reinterpret_cast<uintptr_t>(messages[0].text->c_str())) << c.name;
        }
        EXPECT_EQ(registry_.Size(), 1u) << c.name;
        const RefPtr<LumeriStock> record = registry_.Find("2330");
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->key, "sub-2330") << c.name;
        EXPECT_EQ(c.stored(*record), c.expected) << c.name;
    }
}

TEST_F(LumeriStockRegistryTest, TheSymbolComesFromTheBodyOrTheId) {
    struct Case {
        const char* id;
        int32_t destinationText;  // 0: a quote destination
        const char* body;
        const char* symbol;
    } const cases[] = {
        {"sub-9999", 4103, R"({"symbol":"2330","match":[]})", "2330"},
        {"sub-9999", 4103, R"({"match":[]})", ""},  // no symbol member: the record of the empty symbol
        {"sub-9999", 4111, R"({"other":1,"symbol":"2454"})", "2454"},
        {"sub-9999", 4111, R"({"symbol":"2454)", "2454"},  // up to the end of a cut body
        {"sub-2330", 0, "{}", "2330"},
        {"sub", 0, "{}", ""},
        {"", 3211, "x", ""},
    };
    for (const Case& c : cases) {
        registry_.Clear();
        const std::string destination = c.destinationText ? Text(c.destinationText) : Text(4101) + "2330";
        registry_.HandleMessage(c.id, destination, c.body);
        ASSERT_EQ(registry_.Size(), 1u) << c.body;
        const RefPtr<LumeriStock> record = registry_.Find(c.symbol);
        ASSERT_TRUE(record) << c.body;
        EXPECT_EQ(record->key, std::string("sub-") + c.symbol);
        // Quotes reach the watches only; the other bodies are announced with the key.
        const std::vector<UIMessage> messages = Messages();
        if (c.destinationText == 0) {
            EXPECT_TRUE(messages.empty()) << c.body;
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(*messages[0].text, std::string("sub-") + c.symbol);
        }
    }
}

TEST_F(LumeriStockRegistryTest, MessagesAndHeldRecordsOutliveAClear) {
    RefPtr<LumeriStock> held = registry_.GetOrCreate("2330");
    EXPECT_TRUE(held->key.empty());  // the key is set by the first body
    registry_.HandleMessage("sub-2330", Text(3211), "flow");
    EXPECT_EQ(held->flowText, "flow");
    registry_.Clear();
    EXPECT_EQ(registry_.Size(), 0u);
    EXPECT_EQ(held->flowText, "flow");   // still readable through the counted reference
    EXPECT_EQ(held->RefCount(), 1);
    const std::vector<UIMessage> messages = Messages();  // queued before the clear, delivered after it
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(messages[0].p1), "sub-2330");
    // A new record for the symbol is a different one.
    EXPECT_NE(registry_.GetOrCreate("2330").Get(), held.Get());
}

TEST_F(LumeriStockRegistryTest, CopyRowsAndClearHistoryAll) {
    std::vector<MatchRow> rows(1);
    registry_.CopyRows("2330", rows);
    EXPECT_EQ(rows.size(), 1u);  // unknown symbol: left as it was
    RefPtr<LumeriStock> record = registry_.GetOrCreate("2330");
    record->rows.resize(3);
    record->minuteBar5Text = "m5";
    registry_.CopyRows("2330", rows);
    EXPECT_EQ(rows.size(), 3u);
    registry_.ClearHistoryAll();
    EXPECT_TRUE(record->rows.empty());
    EXPECT_TRUE(record->minuteBar5Text.empty());
    EXPECT_EQ(rows.size(), 3u);
}

TEST_F(LumeriStockRegistryTest, BodiesFromTwoThreadsWhileAReaderHoldsTheLock) {
    const std::string flow = Text(3211);
    auto deliver = [&](const char* id) {
        for (int i = 0; i < 500; ++i)
            registry_.HandleMessage(id, flow, std::to_string(i));
    };
    std::thread first(deliver, "sub-2330");
    std::thread second(deliver, "sub-2317");
    for (int i = 0; i < 200; ++i) {
        RefMutexLock lock(registry_.Mutex());
        if (RefPtr<LumeriStock> record = registry_.Find("2330")) {
            EXPECT_FALSE(record->flowText.empty());
        }
    }
    first.join();
    second.join();
    EXPECT_EQ(registry_.Find("2330")->flowText, "499");
    EXPECT_EQ(registry_.Find("2317")->flowText, "499");
    EXPECT_EQ(Messages().size(), 1000u);
}

TEST_F(LumeriStockRegistryTest, TheInstanceIsTheSameRegistryOnEveryThread) {
    // Feeds deliver on the frame thread and the data centre's snapshots arrive on the main thread: a body
    // stored by one must be found by the other.
    LumeriStockRegistry& shared = LumeriStockRegistry::Instance();
    shared.Clear();
    std::thread feed([] { LumeriStockRegistry::Instance().HandleMessage("sub-2330", Text(3211), "flow"); });
    feed.join();
    const RefPtr<LumeriStock> record = shared.Find("2330");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flowText, "flow");
    shared.Clear();
}

// A body marks the watches of its symbol, each holder's watch alike, and no other: the holders of the
// other stocks hear nothing of it. A quote that marked a watch is noted to the windows, which look at their
// pictures on the next live beat; the other bodies are posted to them anyway.
TEST_F(LumeriStockRegistryTest, ABodyMarksOnlyTheWatchesOfItsSymbol) {
    QuoteWatch tsmc;
    tsmc.Watch(registry_, "2330");
    QuoteWatch tsmcAgain = tsmc;  // another holder of the same stock
    QuoteWatch hon;
    hon.Watch(registry_, "2317");
    const uint32_t quote = LumeriStockRegistry::ChangeOf(40);
    struct Case {
        const char* name;
        const char* id;
        std::function<std::string()> destination;
        const char* body;
        uint32_t tsmc;
        uint32_t hon;
        int noted;
    } const cases[] = {
        {"a quote of 2330", "sub-2330", [] { return Text(4101) + "2330"; }, "{}",
         quote | LumeriStockRegistry::kLiveQuoteChange, 0, 1},
        {"a summary of 2317", "sub-2317", [] { return Text(4104); }, "1.5", 0, quote, 1},
        {"a history page naming 2317 in its body", "sub-2330", [] { return Text(4103); },
         R"({"symbol":"2317","match":[]})", 0, LumeriStockRegistry::ChangeOf(41), 0},
        {"15-minute bars and the day's bars of 2330", "sub-2330", [] { return Text(3201) + "15"; }, "[]",
         LumeriStockRegistry::ChangeOf(48) | LumeriStockRegistry::ChangeOf(44), 0, 0},
        {"a quote of a stock nobody watches", "sub-9999", [] { return Text(4101) + "9999"; }, "{}", 0, 0, 0},
    };
    LiveChangeCount port;
    MessagePort* previous = InstallMessagePort(&port);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.notes = 0;
        registry_.HandleMessage(c.id, c.destination(), c.body);
        if (c.tsmc & LumeriStockRegistry::ChangeOf(44))
            registry_.HandleMessage(c.id, "/topic/mk", "[]");
        EXPECT_EQ(tsmc.Take(), c.tsmc);
        EXPECT_EQ(tsmcAgain.Take(), c.tsmc);
        EXPECT_EQ(hon.Take(), c.hon);
        EXPECT_EQ(port.notes, c.noted);
        // Taken once.
        EXPECT_EQ(tsmc.Take(), 0u);
    }
    InstallMessagePort(previous);
    EXPECT_EQ(tsmc.Symbol(), "2330");
    EXPECT_EQ(LumeriStockRegistry::ChangeOf(39), 0u);
    EXPECT_EQ(LumeriStockRegistry::ChangeOf(62), 0u);
}

// A watch leaves the registry with its holder, whether it goes, moves, is copied or turns to another stock,
// and outlives a registry that goes first; the sanitizer sees a handle left behind.
TEST_F(LumeriStockRegistryTest, AWatchLeavesTheRegistryWithItsHolder) {
    {
        QuoteWatch first;
        first.Watch(registry_, "2330");
        EXPECT_EQ(registry_.WatchCount("2330"), 1u);
        QuoteWatch moved = std::move(first);
        EXPECT_FALSE(first.Watching());
        EXPECT_EQ(registry_.WatchCount("2330"), 1u);
        QuoteWatch copied;
        copied = moved;
        EXPECT_EQ(registry_.WatchCount("2330"), 2u);
        moved.Watch(registry_, "2317");
        EXPECT_EQ(registry_.WatchCount("2330"), 1u);
        EXPECT_EQ(registry_.WatchCount("2317"), 1u);
        auto row = std::make_unique<QuoteWatch>();
        row->Watch(registry_, "2454");
        registry_.HandleMessage("sub-2454", Text(4101) + "2454", "{}");
        row.reset();
        EXPECT_EQ(registry_.WatchCount("2454"), 0u);
        registry_.HandleMessage("sub-2454", Text(4101) + "2454", "{}");
        copied.Reset();
        EXPECT_EQ(registry_.WatchCount("2330"), 0u);
    }
    EXPECT_EQ(registry_.WatchCount("2317"), 0u);
    registry_.HandleMessage("sub-2317", Text(4101) + "2317", "{}");
    // The records go at a Clear; the watches stay.
    QuoteWatch kept;
    kept.Watch(registry_, "2330");
    registry_.Clear();
    registry_.HandleMessage("sub-2330", Text(4101) + "2330", "{}");
    EXPECT_NE(kept.Take(), 0u);

    QuoteWatch orphan;
    {
        LumeriStockRegistry gone;
        orphan.Watch(gone, "2330");
        EXPECT_EQ(gone.WatchCount("2330"), 1u);
    }
    EXPECT_EQ(orphan.Take(), 0u);
    orphan.Reset();
}

// The day's quote snapshots fill a record that has no live quote yet, survive a Clear of the records and go
// when the frame that loaded them drops them.
TEST_F(LumeriStockRegistryTest, QuoteSnapshotsFillRecordsWithoutALiveQuote) {
    auto snapshot = [&](const char* symbol, const char* xml) {
        DataNode node;
        std::istringstream in(xml);
        ASSERT_TRUE(node.ParseXml(in));
        registry_.KeepQuoteSnapshot(symbol, std::move(node));
    };
    snapshot("2330",
             "<item><exchange>TWSE</exchange><match>590,1,10,585,20240305093001,589,590</match></item>");
    snapshot("2317", "<item><exchange>TWSE</exchange></item>");
    snapshot("2330",
             "<item><exchange>OTC</exchange><match>591,1,10,585,20240305093002,590,591</match></item>");
    EXPECT_EQ(registry_.QuoteSnapshotCount(), 2u);
    registry_.FillEmptyQuote("2330");
    EXPECT_EQ(registry_.Find("2330")->exchange, "OTC");
    EXPECT_EQ(registry_.Find("2330")->match, "591,1,10,585,20240305093002,590,591");
    // A record with a live quote is left as it is; one without a snapshot stays empty.
    registry_.Find("2330")->match = "600,1,10,585,20240305100000,599,600";
    registry_.FillEmptyQuote("2330");
    EXPECT_EQ(registry_.Find("2330")->match, "600,1,10,585,20240305100000,599,600");
    registry_.FillEmptyQuote("1101");
    EXPECT_TRUE(registry_.Find("1101")->IsQuoteEmpty());
    registry_.Clear();
    EXPECT_EQ(registry_.GetQuoteStock("2330")->exchange, "OTC");
    registry_.ClearQuoteSnapshots();
    EXPECT_EQ(registry_.QuoteSnapshotCount(), 0u);
    registry_.Clear();
    EXPECT_TRUE(registry_.GetQuoteStock("2330")->exchange.empty());
    Messages();
}

}  // namespace
