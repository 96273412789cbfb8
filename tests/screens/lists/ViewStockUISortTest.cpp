// The stock list's row orders: every column and direction on rows with and without trades, futures numbers,
// non-finite rates, the columns outside the headers, and the signal order of the strategy builders.
#include "screens/lists/ViewStockUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The panel without a layout: sorting permutes its rows and the layout step has nothing to measure.
class SortProbe : public ViewStockUI {
public:
    std::vector<MyStockInfo*>& Rows() { return rows_; }
    void SetOrder(int32_t column, int32_t state) {
        sortColumn_ = column;
        sortState_ = state;
    }
};

// A row as the quote feed leaves it: the number names the row in the expected orders.
struct RowFixture {
    const char* stockNo;
    int32_t volume;
    float rate;
    float net;
    int32_t futures;
    float eps;
    float per;
};

// Source positions follow the table's order.
// clang-format off
const RowFixture kRows[] = {
    {"2330", 900, 1.5f, 300.0f, 1, 30.0f, 20.0f},
    {"2303", 500, -2.0f, -50.0f, 0, 3.0f, 9.0f},
    {"2454", 0, 0.0f, 0.0f, 1, 50.0f, 15.0f},     // no trades yet
    {"23301", 700, 4.0f, 10.0f, 1, 10.0f, 30.0f},  // "2330" with a digit appended
    {"1101", 0, 0.0f, 5.0f, 0, 1.0f, 8.0f},        // no trades yet
    {"2317", 100, 0.5f, -900.0f, 0, 8.0f, 11.0f},
};
// clang-format on

struct OrderCase {
    const char* name;
    int32_t column;
    int32_t state;
    std::vector<std::string> expected;
};

class ViewStockUISortTest : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        int32_t index = 0;
        for (const RowFixture& wanted : kRows) {
            auto* row = new MyStockInfo();
            row->stockNo = wanted.stockNo;
            row->totalVolume = wanted.volume;
            row->changeRate = wanted.rate;
            row->netAmount = wanted.net;
            row->hasFutures = wanted.futures;
            row->eps = wanted.eps;
            row->per = wanted.per;
            row->sortIndex = index++;
            panel.Rows().push_back(row);
        }
    }
    std::vector<std::string> Order() {
        std::vector<std::string> out;
        for (const MyStockInfo* row : panel.Rows())
            out.push_back(row->stockNo);
        return out;
    }
    // Rows without trades may end in any order among themselves where the key does not decide.
    static std::vector<std::string> WithTradesOnly(const std::vector<std::string>& order) {
        std::vector<std::string> out;
        for (const std::string& number : order) {
            if (number != "2454" && number != "1101" && number != "*")
                out.push_back(number);
        }
        return out;
    }

    SortProbe panel;
};

TEST_P(ViewStockUISortTest, RowsWithTradesComeFirstInTheColumnsOrder) {
    const OrderCase& c = GetParam();
    // Start from a shuffled order so source order has something to restore.
    std::swap(panel.Rows()[0], panel.Rows()[5]);
    std::swap(panel.Rows()[1], panel.Rows()[3]);
    panel.SetOrder(c.column, c.state);
    panel.SortRows();
    const std::vector<std::string> order = Order();
    ASSERT_EQ(order.size(), c.expected.size());
    if (c.expected.back() == "*") {
        // The two rows without trades close the list, in no defined order.
        const std::vector<std::string> tail(order.end() - 2, order.end());
        EXPECT_TRUE((tail == std::vector<std::string>{"2454", "1101"}) ||
                    (tail == std::vector<std::string>{"1101", "2454"}));
        EXPECT_EQ(WithTradesOnly(order), WithTradesOnly(c.expected));
    } else {
        EXPECT_EQ(order, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ViewStockUISortTest,
    ::testing::Values(
        // Source order puts the rows without trades last as well; the column does not matter.
        OrderCase{"SourceOrder", 3, 0, {"2330", "2303", "23301", "2317", "2454", "1101"}},
        OrderCase{"SourceOrderNoColumn", -1, 0, {"2330", "2303", "23301", "2317", "2454", "1101"}},
        OrderCase{"RateDown", 0, 1, {"23301", "2330", "2317", "2303", "2454", "1101"}},
        OrderCase{"RateUp", 0, 2, {"2303", "2317", "2330", "23301", "2454", "1101"}},
        // Any state past 1 goes the second way.
        OrderCase{"RateUpFromAnyOtherState", 0, 7, {"2303", "2317", "2330", "23301", "2454", "1101"}},
        OrderCase{"VolumeDown", 1, 1, {"2330", "23301", "2303", "2317", "*", "*"}},
        OrderCase{"VolumeUp", 1, 2, {"2317", "2303", "23301", "2330", "*", "*"}},
        // Rows without trades are ordered by net amount among themselves: 1101 (5) before 2454 (0).
        OrderCase{"NetDown", 2, 1, {"2330", "23301", "2303", "2317", "1101", "2454"}},
        OrderCase{"NetUp", 2, 2, {"2317", "2303", "23301", "2330", "2454", "1101"}},
        // Futures first, then numbers ascending: "2330" before "23301".
        OrderCase{"FuturesFirst", 3, 1, {"2330", "23301", "2303", "2317", "2454", "1101"}},
        OrderCase{"FuturesLast", 3, 2, {"2317", "2303", "23301", "2330", "1101", "2454"}},
        OrderCase{"EpsDown", 4, 1, {"2330", "23301", "2317", "2303", "*", "*"}},
        OrderCase{"EpsUp", 4, 2, {"2303", "2317", "23301", "2330", "*", "*"}},
        OrderCase{"PerDown", 5, 1, {"23301", "2330", "2317", "2303", "*", "*"}},
        OrderCase{"PerUp", 5, 2, {"2303", "2317", "2330", "23301", "*", "*"}},
        // A column the headers do not have leaves the present (shuffled) order.
        OrderCase{"UnknownColumnKeepsOrder", 6, 1, {"2317", "23301", "2454", "2303", "1101", "2330"}},
        OrderCase{"NoColumnKeepsOrder", -1, 2, {"2317", "23301", "2454", "2303", "1101", "2330"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(ViewStockUISortTest, ThirdStateReturnsToTheSourceOrder) {
    for (int32_t state : {1, 2, 0}) {
        panel.SetOrder(0, state);
        panel.SortRows();
    }
    EXPECT_EQ(Order(), (std::vector<std::string>{"2330", "2303", "23301", "2317", "2454", "1101"}));
}

TEST_F(ViewStockUISortTest, EmptyListStaysEmpty) {
    panel.ClearRows();
    panel.SetOrder(0, 1);
    panel.SortRows();
    EXPECT_TRUE(panel.Rows().empty());
}

// Checks the comparison is a strict weak order over every pair and triple of the rows: irreflexive,
// asymmetric, transitive, with transitive ties. std::sort may read out of range for an order that is not.
void ExpectStrictWeakOrder(const std::vector<MyStockInfo*>& rows, int32_t column, int32_t state) {
    auto less = [&](size_t i, size_t j) {
        return ViewStockUI::RowPrecedes(*rows[i], *rows[j], column, state);
    };
    auto tie = [&](size_t i, size_t j) { return !less(i, j) && !less(j, i); };
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i) {
        EXPECT_FALSE(less(i, i)) << i;
        for (size_t j = 0; j < n; ++j) {
            EXPECT_FALSE(less(i, j) && less(j, i)) << i << " " << j;
            for (size_t k = 0; k < n; ++k) {
                if (less(i, j) && less(j, k)) {
                    EXPECT_TRUE(less(i, k)) << i << " " << j << " " << k;
                }
                if (tie(i, j) && tie(j, k)) {
                    EXPECT_TRUE(tie(i, k)) << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST_F(ViewStockUISortTest, NonFiniteKeysSortAfterTheFiniteOnesOfTheirSide) {
    const float odd[] = {kNaN, kInf, -kInf};
    int32_t index = static_cast<int32_t>(panel.Rows().size());
    for (int32_t volume : {300, 0}) {
        for (float value : odd) {
            auto* row = new MyStockInfo();
            row->stockNo = volume > 0 ? "odd" : "odd-idle";
            row->totalVolume = volume;
            row->changeRate = row->netAmount = row->eps = row->per = value;
            row->sortIndex = index++;
            panel.Rows().push_back(row);
        }
    }
    for (int32_t column : {0, 2, 4, 5}) {
        for (int32_t state : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "column " << column << " state " << state);
            ExpectStrictWeakOrder(panel.Rows(), column, state);
            panel.SetOrder(column, state);
            panel.SortRows();
            // Finite traded rows, then the non-finite traded ones, then the rows without trades.
            const std::vector<std::string> order = Order();
            ASSERT_EQ(order.size(), 12u);
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NE(order[i].rfind("odd", 0), 0u) << order[i];
            for (size_t i = 4; i < 7; ++i)
                EXPECT_EQ(order[i], "odd");
            for (size_t i = 7; i < 12; ++i)
                EXPECT_EQ(panel.Rows()[i]->totalVolume, 0) << order[i];
            if (column == 0 || column == 2) {
                // These keys order the rows without trades too: the non-finite ones close the list.
                for (size_t i = 9; i < 12; ++i)
                    EXPECT_EQ(order[i], "odd-idle");
            }
        }
    }
    for (int32_t column : {1, 3})
        ExpectStrictWeakOrder(panel.Rows(), column, 1);
}

struct SignalRow {
    const char* stockNo;
    int32_t volume;
    const char* date;
    const char* time;
};

TEST(ViewStockUISignalOrderTest, NewestSignalFirstThenNumberThenRowsWithoutTrades) {
    const SignalRow specs[] = {
        {"2303", 10, "2024/01/05", "09:30"}, {"2330", 10, "2024/01/05", "10:15"},
        {"2317", 0, "2024/01/09", "09:00"},  {"2454", 10, "2024/01/04", "13:00"},
        {"1101", 10, "2024/01/05", "10:15"}, {"2412", 0, "2024/01/02", "09:00"},
    };
    std::vector<MyStockInfo> rows(std::size(specs));
    std::vector<MyStockInfo*> order;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].stockNo = specs[i].stockNo;
        rows[i].totalVolume = specs[i].volume;
        rows[i].signalDate = specs[i].date;
        rows[i].signalTime = specs[i].time;
        order.push_back(&rows[i]);
    }
    std::sort(order.begin(), order.end(),
              [](const MyStockInfo* a, const MyStockInfo* b) { return ViewStockUI::SignalPrecedes(*a, *b); });
    std::vector<std::string> numbers;
    for (const MyStockInfo* row : order)
        numbers.push_back(row->stockNo);
    // Equal stamps fall to the smaller number; the rows without trades come last though one has the newest
    // signal, newest first among themselves.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1101", "2330", "2303", "2454", "2317", "2412"}));
}

}  // namespace
