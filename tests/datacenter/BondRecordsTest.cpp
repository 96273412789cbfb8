// Convertible-bond list and detail rows, strategy bonds and the Brannic table from JSON rows and items.
#include <gtest/gtest.h>

#include <string>

#include "datacenter/BondRecords.h"
#include "datacenter/RecordReading.h"
#include "datacenter/RecordTestSupport.h"

using namespace datacenter;
using recordtest::At;
using recordtest::ExpectColumns;
using recordtest::ExpectKeys;
using recordtest::Json;
using recordtest::Key;
using recordtest::NumberedRow;

TEST(BondRecordsTest, ListRowsFillTheBondFields) {
    using R = ConvertibleBond;
    using F = ConvertibleBondFields;
    // Each pair ties a column number to the field it must fill. The pairs follow the fields and
    // not the columns, and column 22 appears in none of them. When the row layout changes, the
    // count 34 and the numbers have to change together.
    ExpectColumns<R>(34,
                     {At<R>(0, &F::cbId),
                      At<R>(3, &F::name),
                      At<R>(1, &F::stockId),
                      At<R>(2, &F::stockName),
                      At<R>(4, &F::tcri),
                      At<R>(5, &F::issueType),
                      At<R>(9, &F::issueBroker),
                      At<R>(11, &F::premiumRate),
                      At<R>(12, &F::conversionPrice),
                      At<R>(10, &F::approvalDate),
                      At<R>(15, &F::receiveDate),
                      At<R>(16, &F::effectiveDate),
                      At<R>(21, &F::expiryDate),
                      At<R>(17, &F::inquiryBidDateBegin),
                      At<R>(18, &F::inquiryBidDateEnd),
                      At<R>(19, &F::listingDate),
                      At<R>(20, &F::dismantlingDate),
                      At<R>(6, &F::amount),
                      At<R>(7, &F::issuePeriod),
                      At<R>(13, &F::existance),
                      At<R>(14, &F::sellBack),
                      At<R>(8, &F::issuePrice),
                      At<R>(23, &F::lastClose),
                      At<R>(24, &F::spreadRate),
                      At<R>(25, &F::volume),
                      At<R>(26, &F::volume5Davg),
                      At<R>(27, &F::revoke),
                      At<R>(28, &F::endMonthBalance),
                      At<R>(29, &F::minBidPrice),
                      At<R>(30, &F::maxBidPrice),
                      At<R>(31, &F::avgBidPrice),
                      At<R>(32, &F::startStopingConversion),
                      At<R>(33, &F::endStopingConversion)},
                     [](R& bond, const DataNode& row) { bond.Read(row); });
    // A complete list row is read into a new bond, so whatever still has its default afterwards
    // belongs to the detail row.
    ConvertibleBond bond;
    bond.Read(NumberedRow(34));
    EXPECT_EQ(bond.conversionShares, 0);  // detail fields untouched by the list row
    EXPECT_EQ(bond.expiryDate14399, "");
}

TEST(BondRecordsTest, DetailRowsChangeOnlyTheDetailFields) {
    using R = ConvertibleBond;
    using F = ConvertibleBondFields;
    // Only six of the 21 columns are used. Conversion price and issue price have separate fields
    // for the two kinds of row: list column 12 fills conversionPrice, while detail column 11 fills
    // conversionPrice14399, so neither reading overwrites the other.
    ExpectColumns<R>(
        21,
        {At<R>(15, &F::conversionShares), At<R>(11, &F::conversionPrice14399), At<R>(18, &F::refPrice14399),
         At<R>(10, &F::issuePrice14399), At<R>(20, &F::issueAmount14399), At<R>(7, &F::expiryDate14399)},
        [](R& bond, const DataNode& row) { bond.ReadDetail(row); });
    ConvertibleBond bond;
    bond.ReadDetail(NumberedRow(21));
    // Column 0 of a detail row does hold the key, but ReadDetail ignores it. Matching the row to
    // its bond is the job of ApplyBondDetailRow.
    EXPECT_EQ(bond.cbId, "");  // the key comes from the list row only
    EXPECT_EQ(bond.name, "");
}

TEST(BondRecordsTest, DetailRowsAreAppliedToTheBondOfTheirKey) {
    GuardedList<ConvertibleBond> bonds;
    // Two bonds are needed to show that a detail row reaches its own bond and leaves the other
    // alone.
    for (const char* id : {"23301", "24541"}) {
        RefPtr<ConvertibleBond> bond = MakeRef<ConvertibleBond>();
        DataNode row = NumberedRow(34);
        // Numbered rows are all alike, so the key in column 0 is replaced to tell the bonds apart;
        // Find looks them up by it.
        row.children[0].value = id;
        bond->Read(row);
        bonds.Add(bond);
    }
    DataNode detail = NumberedRow(21);
    detail.children[0].value = "24541";
    EXPECT_TRUE(ApplyBondDetailRow(bonds, detail));
    // Numbered cells follow the pattern of "1003.5" for column 3. Column 15 is therefore "1015.5",
    // and the whole-number field keeps 1015.
    EXPECT_EQ(bonds.Find("24541")->conversionShares, 1015);
    EXPECT_EQ(bonds.Find("24541")->name, "1003.5");  // the list row's fields stay
    EXPECT_EQ(bonds.Find("23301")->conversionShares, 0);

    // An unknown key is refused; a detail row does not create a bond.
    detail.children[0].value = "99999";
    EXPECT_FALSE(ApplyBondDetailRow(bonds, detail));
    // One column short of 21. The key is a known one, so only the length can be the reason for the
    // refusal, and the bond must keep its old value.
    DataNode shortDetail = NumberedRow(20);
    shortDetail.children[0].value = "23301";
    EXPECT_FALSE(ApplyBondDetailRow(bonds, shortDetail));
    EXPECT_EQ(bonds.Find("23301")->conversionShares, 0);
}

TEST(BondRecordsTest, StrategyBondsReadEveryFieldFromItsServiceKey) {
    using R = ConvertibleBondStrategy;
    using F = ConvertibleBondStrategyFields;
    // Turns the numeric id into the key text under which the service names the value, as an owned
    // string for the pairs below.
    auto key = [](int32_t id) { return std::string(ServiceKey(id)); };
    // Items are read by key, not by position, and the ids do not run in step with the fields:
    // 10011 fills text10 while 10008 fills text11. Check each pair by its id when editing the
    // list. text2 and text6 have no pair.
    ExpectKeys<R>(
        {Key<R>(key(10001), &F::text1),    Key<R>(key(10002), &F::text3),    Key<R>(key(10003), &F::text4),
         Key<R>(key(10004), &F::text5),    Key<R>(key(10005), &F::text7),    Key<R>(key(10006), &F::text8),
         Key<R>(key(10007), &F::text9),    Key<R>(key(10011), &F::text10),   Key<R>(key(10008), &F::text11),
         Key<R>(key(10009), &F::text12),   Key<R>(key(10010), &F::text13),   Key<R>(key(10065), &F::text14),
         Key<R>(key(10012), &F::figure1),  Key<R>(key(10013), &F::figure2),  Key<R>(key(10014), &F::figure3),
         Key<R>(key(10017), &F::figure4),  Key<R>(key(10015), &F::figure5),  Key<R>(key(10016), &F::figure6),
         Key<R>(key(10018), &F::figure7),  Key<R>(key(10019), &F::figure8),  Key<R>(key(10020), &F::figure9),
         Key<R>(key(10021), &F::figure10), Key<R>(key(10022), &F::figure11), Key<R>(key(10061), &F::figure12),
         Key<R>(key(10040), &F::figure13), Key<R>(key(10039), &F::figure14), Key<R>(key(10037), &F::text15),
         Key<R>(key(10062), &F::text16),   Key<R>(key(10038), &F::figure15), Key<R>(key(10036), &F::figure16),
         Key<R>(key(10063), &F::figure17), Key<R>(key(10064), &F::figure18)},
        [](R& bond, const DataNode& item) { bond.Read(item); });

    // Flags: true only for "Y"; 10029 and 10030 fill flag 8 and flag 7.
    std::string item = "{";
    // Builds one member for each id: odd ids carry "Y" and even ids "y", with a comma before all
    // but the first. The closing brace is added where the text is parsed.
    for (int32_t id = 10023; id <= 10030; ++id)
        item += (id > 10023 ? ",\"" : "\"") + key(id) + "\":\"" + (id % 2 ? "Y" : "y") + "\"";
    ConvertibleBondStrategy bond;
    // Starts as true, so the check below shows that Read writes false for a value other than "Y"
    // and does not just leave the flag as it was.
    bond.flag2 = true;
    bond.Read(Json(item + "}"));
    EXPECT_TRUE(bond.flag1);   // 10023
    EXPECT_FALSE(bond.flag2);  // 10024, lower-case y
    EXPECT_TRUE(bond.flag5);   // 10027
    // The last two flags are crossed. If they were read in id order, flag7 would be true and flag8
    // false, the opposite of what is expected here.
    EXPECT_TRUE(bond.flag8);   // 10029
    EXPECT_FALSE(bond.flag7);  // 10030
    EXPECT_EQ(bond.text2, "");
    EXPECT_EQ(bond.text6, "");

    // The data centre keeps the strategy's own data by value.
    ConvertibleBondStrategyFields kept = bond;
    // The assignment copies just the base part of the record, so the copy keeps its values without
    // the record it came from.
    EXPECT_TRUE(kept.flag1);
}

TEST(BondRecordsTest, BrannicRowsReadTheirKeysAndDashTheirDates) {
    using R = ConvertibleBond_Brannic;
    auto key = [](int32_t id) { return std::string(ServiceKey(id)); };
    // This table has a key mapping of its own, even where it shares ids with the strategy bonds:
    // 10036 fills figure1 here and figure16 there, and 10006 fills text6 here and text8 there.
    // text9 and text10 are left out because their dates are rewritten; they are checked below.
    ExpectKeys<R>(
        {Key<R>(key(10001), &R::text1),    Key<R>(key(10002), &R::text2),    Key<R>(key(10003), &R::text3),
         Key<R>(key(10004), &R::text4),    Key<R>(key(10054), &R::text5),    Key<R>(key(10036), &R::figure1),
         Key<R>(key(10057), &R::figure2),  Key<R>(key(10012), &R::figure3),  Key<R>(key(10055), &R::figure4),
         Key<R>(key(10006), &R::text6),    Key<R>(key(10007), &R::text7),    Key<R>(key(10010), &R::text8),
         Key<R>(key(10016), &R::figure5),  Key<R>(key(10038), &R::figure6),  Key<R>(key(10039), &R::figure7),
         Key<R>(key(10040), &R::figure8),  Key<R>(key(10041), &R::figure9),  Key<R>(key(10042), &R::figure10),
         Key<R>(key(10043), &R::figure11), Key<R>(key(10044), &R::figure12), Key<R>(key(10045), &R::figure13),
         Key<R>(key(10046), &R::figure14), Key<R>(key(10047), &R::figure15), Key<R>(key(10048), &R::figure16),
         Key<R>(key(10049), &R::figure17), Key<R>(key(10050), &R::figure18), Key<R>(key(10051), &R::figure19),
         Key<R>(key(10052), &R::figure20), Key<R>(key(10056), &R::figure21), Key<R>(key(10068), &R::figure22),
         Key<R>(key(10069), &R::figure23), Key<R>(key(10070), &R::figure24)},
        [](R& row, const DataNode& item) { row.Read(item); });

    struct Case {
        const char* date;
        const char* shown;
    };
    // Eight digits get dashes after the year and the month. A date that already has them, a
    // six-digit one and an empty one come through unchanged.
    const Case cases[] = {
        {"20240305", "2024-03-05"}, {"2024-03-05", "2024-03-05"}, {"202403", "202403"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // A new row for each case, so no date or flag can carry over from the one before.
        ConvertibleBond_Brannic row;
        // The same date goes in under both date keys, so one table of cases covers both fields.
        // The two flags get "Y" and "N" along the way.
        row.Read(Json("{\"" + key(10053) + "\":\"" + c.date + "\",\"" + key(10072) + "\":\"" + c.date +
                      "\",\"" + key(10066) + "\":\"Y\",\"" + key(10067) + "\":\"N\"}"));
        EXPECT_EQ(row.text9, c.shown);
        EXPECT_EQ(row.text10, c.shown);
        EXPECT_TRUE(row.flag1);
        EXPECT_FALSE(row.flag2);
    }
}
