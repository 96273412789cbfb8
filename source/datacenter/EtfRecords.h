// ETF and calendar records: the ETF list, an ETF's holdings, the funds that hold a stock, and the market and
// stock event calendars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datacenter/StockRecords.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One ETF of the ETF list.
class EtfStock : public RefCountable {
public:
    std::string etf_id;
    std::string etf_name;
    bool is_hot = false;             // "is_hot" exactly "1"
    bool is_captain_choose = false;  // "is_captain_choose" exactly "1"

    const std::string& Key() const { return etf_id; }
    void Read(const DataNode& item);
};

// The holdings of one ETF; the list holds the only reference to each of its stocks.
class EtfEquity : public RefCountable {
public:
    std::string sort;
    GuardedList<Stock> stocks;

    const std::string& Key() const { return sort; }
    // Empties the stocks, then one stock per element of "list" (its "stock_code", empty when missing) under
    // the list's lock; then "sort".
    void Read(const DataNode& item);
};

// One holding of an ETF (rows of at least 9 columns).
class ETF_ShareHolding : public RefCountable {
public:
    std::string text1, text2, text3, text4, text5, text6;
    float figure1 = 0.0f, figure2 = 0.0f, figure3 = 0.0f;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// One fund that holds a stock (rows of at least 6 columns).
class StockFundHoldings : public RefCountable {
public:
    std::string text1;
    std::string text2;
    int32_t figure1 = 0, figure2 = 0;
    float figure3 = 0.0f, figure4 = 0.0f;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// One calendar event (rows of at least 6 columns, two layouts).
class CalendarData : public RefCountable {
public:
    // The event kinds of the market and the stock calendars, as the services name them in text4; an event's
    // index is its kind's position in the list. Fixed rather than taken from the text table, whose words
    // follow the chosen language.
    static constexpr const char kMarketKinds[] = "休市,財報,股東會,除權息,法說會,新股上市";
    static constexpr const char kStockKinds[] = "除權,除息,股東會,法說會,現金增資,減資";

    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    int32_t index = -1;
    std::string text5;
    std::string text6;

    const std::string& Key() const { return text1; }
    // Columns 0 to 5 in order.
    void ReadRow(const DataNode& row);
    // Column 0 into text3, columns 1 and 2 into text1 and text2.
    void ReadRowAlt(const DataNode& row);
    // index = the position of text4 among the non-empty comma-separated names of `kinds`, else -1.
    void SetKindIndex(std::string_view kinds);
};

}  // namespace datacenter
