// K-line and comparison records: stock, index and futures bars, minute bars, daily candles, the surprise
// index, comparison figures and the per-minute fund flow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One K-line bar of a stock or a convertible bond. Three positional row forms: wide (at least 53 columns),
// plain (38) and shifted (39, everything one column to the right of plain). A shorter row leaves the bar as
// constructed; the caller still keeps it.
class CandleChartData : public RefCountable {
public:
    static constexpr size_t kWideColumns = 53;
    static constexpr size_t kPlainColumns = 38;
    static constexpr size_t kShiftedColumns = 39;

    std::string date;  // YYYYMMDD
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    float figure1 = 0.0f;
    float figure2 = 0.0f;
    float figure3 = 0.0f;
    float figure4 = 0.0f;
    int32_t volume = 0;
    float figure5 = 0.0f;
    float figure6 = 0.0f;
    double price = 0.0;
    int32_t figure7 = 0;
    int32_t figure8 = 0;
    int32_t figure9 = 0;
    int32_t figure10 = 0;
    int32_t figure11 = 0;
    float figure12 = 0.0f;
    float figure13 = 0.0f;
    float figure14 = 0.0f;
    float figure15 = 0.0f;
    float figure16 = 0.0f;
    float figure17 = 0.0f;
    float figure18 = 0.0f;
    float figure19 = 0.0f;
    int32_t figure20 = 0;
    float figure21 = 0.0f;
    int32_t figure22 = 0;

    const std::string& Key() const { return date; }
    virtual void ReadWideRow(const DataNode& row);
    virtual void ReadRow(const DataNode& row);
    virtual void ReadShiftedRow(const DataNode& row);
    // Makes `node` a "kbars" node and appends this bar to its space-separated "open" ... "volume" children;
    // "date" is set to this bar's date.
    virtual void WriteKbars(DataNode& node) const;
};

// One K-line bar of an index or market symbol: three more figures in the plain and shifted forms.
class MarketChartData : public CandleChartData {
public:
    int32_t figure23 = 0;
    int32_t figure24 = 0;
    int32_t figure25 = 0;

    void ReadWideRow(const DataNode& row) override;
    void ReadRow(const DataNode& row) override;
    void ReadShiftedRow(const DataNode& row) override;
    // As the base, then the price appended to "price".
    void WriteKbars(DataNode& node) const override;
};

// One index-futures bar; rows of 13 columns, or 14 with an extra text column.
class TXFCandleData : public RefCountable {
public:
    std::string date;  // YYYYMMDD
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    float figure1 = 0.0f;
    float figure2 = 0.0f;
    float figure3 = 0.0f;
    float figure4 = 0.0f;
    float figure5 = 0.0f;
    float figure6 = 0.0f;
    int32_t figure7 = 0;
    float figure8 = 0.0f;
    int32_t figure9 = 0;

    const std::string& Key() const { return date; }
    // 13 columns: column 0 is both the date and text1.
    void ReadRow(const DataNode& row);
    // 14 columns.
    void ReadShiftedRow(const DataNode& row);
};

// One minute bar (keyed item).
class MinK : public RefCountable {
public:
    std::string time;  // "date", directly followed by "hhmm" when both are there
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    int32_t volume = 0;
    float avgPrice = 0.0f;
    double price = 0.0;

    const std::string& Key() const { return time; }
    void Read(const DataNode& item);
};

// One daily candle (rows of at least 10 columns).
class CandleData : public RefCountable {
public:
    std::string date;
    float open = 0.0f;
    float high = 0.0f;
    float low = 0.0f;
    float close = 0.0f;
    int32_t volume = 0;
    float figure1 = 0.0f;
    float figure2 = 0.0f;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

class PlexaExponentSurpriseIndex : public RefCountable {
public:
    std::string trading_date;
    int32_t longESI = 0;
    int32_t shortESI = 0;

    const std::string& Key() const { return trading_date; }
    void Read(const DataNode& item);
};

// One stock's comparison figures; each figure is read from the key of its own name.
class PlexaCompareData : public RefCountable {
public:
    std::string stockNo;
    std::string stockName;
    float PER = 0.0f;
    float PB = 0.0f;
    float YoY = 0.0f;
    float gross_margin = 0.0f;
    float operating_profit_ratio = 0.0f;
    float QoQ = 0.0f;
    float inventory_turnover = 0.0f;
    float current_ratio = 0.0f;
    float quick_ratio = 0.0f;
    float debt_ratio = 0.0f;
    float ROA = 0.0f;
    float ROE = 0.0f;
    float EPS = 0.0f;
    float YoY_data = 0.0f;
    float YoY_month = 0.0f;
    float YoY_year = 0.0f;
    float income_margin = 0.0f;
    float yield1 = 0.0f;
    float yield5 = 0.0f;
    float contract_liabilities = 0.0f;
    float capital_expenditures = 0.0f;
    float receivables_turnover_ratio = 0.0f;
    float equity = 0.0f;
    float net_profit_after_tax = 0.0f;
    float close_price = 0.0f;
    float PEG = 0.0f;

    // The 26 figures with their keys, in declared order.
    struct FigureKey {
        const char* key;
        float PlexaCompareData::*field;
    };
    static const FigureKey kFigures[26];

    const std::string& Key() const { return stockNo; }
    void Read(const DataNode& item);
};

// The same figures for the comparison screen's own list; no reply fills it yet.
class CompareStockData : public PlexaCompareData {};

// One point of a comparison series.
class CompareData : public RefCountable {
public:
    std::string trading_date;
    float value4 = 0.0f;
    float value5 = 0.0f;
    float value6 = 0.0f;
    float data = 0.0f;

    const std::string& Key() const { return trading_date; }
    void Read(const DataNode& item);
};

// One minute of buy and sell flow.
class FundsNetFlowData : public RefCountable {
public:
    std::string time;      // "date" followed by the minute after "hhmm"
    double figure1 = 0.0;  // service key 69
    float figure2 = 0.0f;  // service key 68

    const std::string& Key() const { return time; }
    void Read(const DataNode& item);
};

}  // namespace datacenter
