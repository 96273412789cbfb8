// Readers of the screening, strategy-signal, filter-condition, tactics and match records from JSON items.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"
#include "datacenter/StrategyRecords.h"

using namespace datacenter;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;
using recordtest::Value;

namespace {

// Wraps a record's member Read in the callable that ExpectKeys takes after its list of checks. R
// appears in no parameter, so it cannot be deduced and each call has to name it, as in
// OwnReader<R>().
template <class R>
auto OwnReader() {
    return [](R& record, const DataNode& item) { record.Read(item); };
}

}  // namespace

// Read and ReadListItem both meet a key named "sort" but store it in different fields. The table
// therefore leaves listSort out, and the block at the end checks it by hand.
TEST(StrategyRecordsTest, ScreeningRowReadsEveryKeyButTheListSort) {
    using R = PlexaStock;
    // Each entry ties a JSON key to the field it must fill. Keys with a field of their own are
    // listed here, and the numbered ones, which fill arrays, are added by the loops below.
    std::vector<recordtest::Check<R>> checks = {
        Key<R>("stockNo", &R::stockNo),
        Key<R>("sort", &R::sort),
        Key<R>("RO", &R::RO),
        Key<R>("make_loss", &R::make_loss),
        Key<R>("dividend", &R::dividend),
        Key<R>("dividendYield", &R::dividendYield),
        Key<R>("PER", &R::PER),
        Key<R>("EPS", &R::EPS),
        Key<R>("industryId", &R::industryId),
        Key<R>("facial", &R::facial),
        Key<R>("ROE_sort", &R::ROE_sort),
        Key<R>("ROA_sort", &R::ROA_sort),
    };
    // The service counts these keys from 1 and the array counts from 0, so "rebot1" belongs to
    // rebot[0] and "rebot7" to rebot[6]. An array element has no member pointer, hence the getter;
    // it holds k by value because it runs after the loop variable is gone.
    for (int k = 0; k < 7; ++k)
        checks.push_back(
            Key<R>("rebot" + std::to_string(k + 1),
                   std::function<Value(const R&)>([k](const R& r) { return Value(r.rebot[k]); })));
    // Same shift by one for the two families of five: "PE3" fills PE[2] and "net_worth_ratio2"
    // fills net_worth_ratio[1].
    for (int k = 0; k < 5; ++k) {
        checks.push_back(Key<R>("PE" + std::to_string(k + 1),
                                std::function<Value(const R&)>([k](const R& r) { return Value(r.PE[k]); })));
        checks.push_back(
            Key<R>("net_worth_ratio" + std::to_string(k + 1),
                   std::function<Value(const R&)>([k](const R& r) { return Value(r.net_worth_ratio[k]); })));
    }
    ExpectKeys<R>(checks, OwnReader<R>());

    // A plain reply with "sort" sets sort to 4 and leaves listSort at its starting value of -1, so
    // -1 means that no list item has been read yet.
    PlexaStock stock;
    stock.Read(Json(R"({"sort":"4"})"));
    EXPECT_EQ(stock.sort, 4);
    EXPECT_EQ(stock.listSort, -1);
}

// Whether a reply gave the record its P/E and EPS: a key with a value does, even a zero; an absent or blank
// one leaves the record as it was, and a later reply without the key keeps what an earlier one gave.
TEST(StrategyRecordsTest, ScreeningFiguresKnowWhetherAReplyGaveThem) {
    struct Case {
        const char* json;
        bool hasPER;
        bool hasEPS;
    } cases[] = {
        {R"({"stockNo":"2317","PER":"14.5"})", true, false},
        {R"({"stockNo":"2317","EPS":"0","PER":""})", false, true},
        {R"({"stockNo":"2317","EPS":" "})", false, false},
        {R"({"stockNo":"2317","rebot2":"1"})", false, false},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, because the flags survive from one Read to the next and an
        // earlier case would otherwise leak into a later one.
        PlexaStock stock;
        stock.Read(Json(c.json));
        EXPECT_EQ(stock.hasPER, c.hasPER) << c.json;
        EXPECT_EQ(stock.hasEPS, c.hasEPS) << c.json;
    }
    PlexaStock stock;
    stock.Read(Json(R"({"stockNo":"2317","EPS":"5.5"})"));
    stock.Read(Json(R"({"stockNo":"2317","PER":"12"})"));
    EXPECT_TRUE(stock.hasEPS);
    EXPECT_FLOAT_EQ(stock.EPS, 5.5f);
    // By now the first reply has set hasEPS and the second hasPER, so the checks below see both
    // flags go from true to false.
    stock.ReadListItem(Json(R"({"stock_no":"2317","sort":"1"})"));
    EXPECT_FALSE(stock.hasEPS) << "the list item zeroes the figures";
    EXPECT_FALSE(stock.hasPER);
}

// The first Read gives every field checked below a value other than its default. A zero or empty
// field afterwards was therefore really cleared by the list item, and a remaining number was
// really kept.
TEST(StrategyRecordsTest, ScreeningListItemResetsTheResultFieldsOnly) {
    PlexaStock stock;
    stock.Read(Json(R"({"stockNo":"2330","sort":"3","RO":"1","rebot7":"9","industryId":"24","facial":"f",
                        "ROE_sort":"5","ROA_sort":"6","PE3":"12.5","net_worth_ratio2":"0.5","EPS":"8.5"})"));
    // A list item names the stock "stock_no" where a full reply says "stockNo", and its "sort"
    // goes to listSort. Here listSort becomes 7 while sort falls from 3 to 0.
    stock.ReadListItem(Json(R"({"stock_no":"1101","sort":"7"})"));
    EXPECT_EQ(stock.stockNo, "1101");
    EXPECT_EQ(stock.listSort, 7);
    EXPECT_EQ(stock.sort, 0);
    EXPECT_EQ(stock.RO, 0);
    EXPECT_EQ(stock.rebot[6], 0);
    EXPECT_FLOAT_EQ(stock.EPS, 0.0f);
    EXPECT_EQ(stock.industryId, "");
    EXPECT_EQ(stock.facial, "");
    EXPECT_EQ(stock.ROE_sort, 0);
    EXPECT_EQ(stock.ROA_sort, 0);
    // The PE and net_worth_ratio arrays are outside the reset. The record now stands for 1101 but
    // still holds the figures read for 2330, until a later Read brings new ones.
    EXPECT_FLOAT_EQ(stock.PE[2], 12.5f);  // kept
    EXPECT_FLOAT_EQ(stock.net_worth_ratio[1], 0.5f);
}

// The key is the time text followed directly by the symbol, with no separator. The full form
// prefers "datetime", then joins "date" and "hhmm", and uses "hhmm" only beside a "date": with
// "triggerTime" but no date, the trigger time is taken. The brief form knows only "datetime", and
// the signal form ignores "triggerTime". The robot form joins "tradingDay" and "stockNo", the bond
// form "datetime" and "cbSymbol".
TEST(StrategyRecordsTest, SignalKeysComeFromTheTimeAndSymbolOfEachForm) {
    enum Form { kFull, kBrief, kSignal, kRobot, kBond };
    struct Case {
        Form form;
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {kFull, R"({"datetime":"2024/03/05 09:30","date":"20240305","hhmm":"0930","symbol":"2330"})",
         "2024/03/05 09:302330"},
        {kFull, R"({"date":"20240305","hhmm":"0930","symbol":"2330"})", "2024030509302330"},
        {kFull, R"({"date":"20240305","symbol":"2330"})", "202403052330"},
        {kFull, R"({"triggerTime":"10:15:00","symbol":"2330"})", "10:15:002330"},
        {kFull, R"({"hhmm":"0930","triggerTime":"10:15:00","symbol":"2330"})", "10:15:002330"},
        {kFull, R"({"symbol":"2330"})", "2330"},
        {kFull, R"({"name":"x"})", "kept"},  // neither time nor symbol: the key stays
        {kBrief, R"({"datetime":"20240305","date":"x","symbol":"1101"})", "202403051101"},
        {kBrief, R"({"date":"20240305","symbol":"1101"})", "1101"},
        {kSignal, R"({"date":"20240305","hhmm":"1330","symbol":"2454"})", "2024030513302454"},
        {kSignal, R"({"triggerTime":"10:15","symbol":"2454"})", "2454"},
        {kSignal, R"({"hhmm":"1330","symbol":"2454"})", "2454"},
        {kRobot, R"({"tradingDay":"20240305","stockNo":"3008","symbol":"x"})", "202403053008"},
        {kBond, R"({"datetime":"20240305","symbol":"2330","cbSymbol":"23301"})", "2024030523301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        StrategyHistory signal;
        // Preset so that a key left alone can be told from one rebuilt as an empty text. The item
        // with neither time nor symbol must end with this value.
        signal.key = "kept";
        DataNode item = Json(c.json);
        switch (c.form) {
            case kFull:
                signal.Read(item);
                break;
            case kBrief:
                signal.ReadBrief(item);
                break;
            case kSignal:
                signal.ReadSignal(item);
                break;
            case kRobot:
                signal.ReadRobotSignal(item);
                break;
            case kBond:
                signal.ReadBondSignal(item);
                break;
        }
        EXPECT_EQ(signal.key, c.key);
    }
}

// In this form "closePrice" and "price" are two keys with two fields. The brief and signal forms
// tested below put "price" into closePrice instead.
TEST(StrategyRecordsTest, FullSignalReadsEveryKey) {
    using R = StrategyHistory;
    ExpectKeys<R>(
        {Key<R>("symbol", &R::symbol), Key<R>("name", &R::name), Key<R>("closePrice", &R::closePrice),
         Key<R>("pxSpread", &R::pxSpread), Key<R>("pxSpreadRate", &R::pxSpreadRate), Key<R>("type", &R::type),
         Key<R>("attack_m", &R::attack_m), Key<R>("volume_p", &R::volume_p), Key<R>("volume", &R::volume),
         Key<R>("change_range", &R::change_range), Key<R>("price", &R::price), Key<R>("star", &R::star),
         Key<R>("dollar", &R::dollar)},
        OwnReader<R>());
}

// The items carry keys of other forms on purpose, with values that differ from the expected ones,
// so a reader that takes a key outside its own form fails here.
TEST(StrategyRecordsTest, EachSignalFormReadsItsOwnKeys) {
    StrategyHistory brief;
    brief.ReadBrief(Json(R"({"symbol":"1101","id":"7","strategy_id":"9","name":"n","price":"10.5",
                             "change":"-0.5","change_range":"-4.5","type":"3","closePrice":"99"})"));
    EXPECT_EQ(brief.id, "7");  // the brief form has no "strategy_id"
    // The brief form takes its closing price from "price", so the 99 under "closePrice" must not
    // show up. Likewise "change" fills pxSpread and "change_range" fills pxSpreadRate.
    EXPECT_FLOAT_EQ(brief.closePrice, 10.5f);
    EXPECT_FLOAT_EQ(brief.pxSpread, -0.5f);
    EXPECT_FLOAT_EQ(brief.pxSpreadRate, -4.5f);
    EXPECT_EQ(brief.type, 0);

    StrategyHistory signal;
    signal.ReadSignal(Json(R"({"symbol":"2454","id":"7","strategy_id":"9","price":"10.5","change":"1",
                              "change_range":"2","attack_m":"3.5","volume_p":"4.5","current_match":"Y","volume":"8"})"));
    EXPECT_EQ(signal.id, "9");  // the later key wins
    EXPECT_FLOAT_EQ(signal.closePrice, 10.5f);
    EXPECT_FLOAT_EQ(signal.attack_m, 3.5f);
    EXPECT_FLOAT_EQ(signal.volume_p, 4.5f);
    EXPECT_TRUE(signal.current_match);
    // "volume" belongs to the full form. The signal form reads "volume_p" only, so the 8 is
    // dropped and the field keeps its default.
    EXPECT_EQ(signal.volume, 0);

    StrategyHistory robot;
    robot.ReadRobotSignal(Json(R"({"stockNo":"3008","rebot_type":"R2","rebot_title":"t","close":"500",
                                  "pxSpread":"5","pxSpreadRate":"1","symbol":"x","id":"y"})"));
    // The robot form fills the common fields from names of its own: "stockNo" becomes symbol,
    // "rebot_type" id and "rebot_title" name. The item's plain "symbol" and "id" are ignored.
    EXPECT_EQ(robot.symbol, "3008");
    EXPECT_EQ(robot.id, "R2");
    EXPECT_EQ(robot.name, "t");
    EXPECT_FLOAT_EQ(robot.closePrice, 500.0f);

    StrategyHistory bond;
    // The three price keys come from ServiceKey by number, so the literal is cut open around each
    // of them. The std::string around the first one turns the whole chain of + into string
    // concatenation, since two literals cannot be added.
    bond.ReadBondSignal(Json(R"({"symbol":"2330","cbSymbol":"23301","strategy_id":"4","strategy_name":"s",
                                ")" +
                             std::string(ServiceKey(10058)) + R"(":"101.5",")" + ServiceKey(10059) +
                             R"(":"1.5",")" + ServiceKey(10060) +
                             R"(":"1.2","name":"ignored","price":"3"})"));
    EXPECT_EQ(bond.symbol, "2330");
    EXPECT_EQ(bond.cbSymbol, "23301");
    EXPECT_EQ(bond.id, "4");
    EXPECT_EQ(bond.name, "s");
    EXPECT_FLOAT_EQ(bond.closePrice, 101.5f);
    EXPECT_FLOAT_EQ(bond.pxSpread, 1.5f);
    EXPECT_FLOAT_EQ(bond.pxSpreadRate, 1.2f);
}

TEST(StrategyRecordsTest, CurrentMatchIsTrueOnlyForACapitalY) {
    for (const char* value : {"y", "YES", "N", "1", ""}) {
        SCOPED_TRACE(value);
        StrategyHistory signal;
        // Set to true first, so that the false below proves the reader wrote the field and did not
        // merely leave a default. The same is done for the match entry.
        signal.current_match = true;
        signal.ReadSignal(Json(std::string(R"({"current_match":")") + value + "\"}"));
        EXPECT_FALSE(signal.current_match);
        StrategyMatchEntry entry;
        entry.current_match = true;
        ReadStrategyMatch(entry, Json(std::string(R"({"current_match":")") + value + "\"}"));
        EXPECT_FALSE(entry.current_match);
    }
    StrategyMatchEntry entry;
    ReadStrategyMatch(entry, Json(R"({"symbol":"2330","strategy_id":"12","current_match":"Y"})"));
    EXPECT_EQ(entry.symbol, "2330");
    // The match entry holds the strategy id as a number, so the text "12" arrives as 12.
    // StrategyHistory keeps its id as text.
    EXPECT_EQ(entry.strategy_id, 12);
    EXPECT_TRUE(entry.current_match);
}

// A missing "show_data" leaves the condition shown, and of the values tried only "1" does the
// same. Even "true" hides the data, because the value is not read as a boolean word.
TEST(StrategyRecordsTest, FilterConditionShowsDataUnlessTheServiceSaysOtherwise) {
    struct Case {
        const char* json;
        bool show;
    };
    const Case cases[] = {
        {R"({"id":"c1"})", true},
        {R"({"id":"c1","show_data":"1"})", true},
        {R"({"id":"c1","show_data":"0"})", false},
        {R"({"id":"c1","show_data":"true"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        PlexaFilterCondition condition;
        condition.Read(Json(c.json));
        EXPECT_EQ(condition.show_data, c.show);
    }
    using R = PlexaFilterCondition;
    ExpectKeys<R>({Key<R>("id", &R::id), Key<R>("title", &R::title), Key<R>("sort", &R::sort),
                   Key<R>("data_limit", &R::data_limit), Key<R>("show_limit", &R::show_limit),
                   Key<R>("default_limit", &R::default_limit), Key<R>("category", &R::category)},
                  OwnReader<R>());
}

TEST(StrategyRecordsTest, TacticsOwnTheirConditionsAndARereadReplacesThem) {
    RefPtr<PlexaTactics> tactics = MakeRef<PlexaTactics>();
    tactics->Read(
        Json(R"({"id":"t1","title":"Growth","condition":[{"id":"a","show_data":"0"},{"id":"b"}]})"));
    EXPECT_EQ(tactics->id, "t1");
    EXPECT_EQ(tactics->title, "Growth");
    ASSERT_EQ(tactics->conditions.Size(), 2u);
    // A second reference beside the one in the list, as a screen would hold it. It keeps the
    // condition alive through the reread below, where the count shows whether the list let go.
    RefPtr<PlexaFilterCondition> first = tactics->conditions.At(0);
    EXPECT_EQ(first->id, "a");
    EXPECT_FALSE(first->show_data);
    EXPECT_TRUE(tactics->conditions.At(1)->show_data);

    // Without an "id" key the tactics keeps "t1", but a "condition" array replaces the old list:
    // one entry remains, not three.
    tactics->Read(Json(R"({"condition":[{"id":"c"}]})"));
    EXPECT_EQ(tactics->id, "t1");
    ASSERT_EQ(tactics->conditions.Size(), 1u);
    EXPECT_EQ(tactics->conditions.At(0)->id, "c");
    // The dropped condition lives on only through the reference a screen still holds.
    EXPECT_EQ(first->RefCount(), 1);
    // Drops the tactics while `first` is still held, so the condition outlives the object that
    // once listed it.
    tactics.Reset();
}

// The result is a pair of symbol and joined ids. The ids arrive as JSON numbers and get a comma
// only between them, so a single id has none. An empty array and a missing one both give an empty
// text, and the symbol is set either way.
TEST(StrategyRecordsTest, StrategyIdsAreJoinedWithCommas) {
    struct Case {
        const char* json;
        const char* ids;
    };
    const Case cases[] = {
        {R"({"symbol":"2330","strategy_ids":[3,7,9]})", "3,7,9"},
        {R"({"symbol":"2330","strategy_ids":[3]})", "3"},
        {R"({"symbol":"2330","strategy_ids":[]})", ""},
        {R"({"symbol":"2330"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        MatchLongShort match;
        ReadStockStrategyIds(match, Json(c.json));
        EXPECT_EQ(match.first, "2330");
        EXPECT_EQ(match.second, c.ids);
    }
}
