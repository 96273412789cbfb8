// Institutional records: market and per-stock institutional trading, index-futures positions, main-force and
// warrant figures, each read from one positional "Data" row. A row shorter than the record's minimum leaves
// the record as constructed.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// Market institutional trading (rows of at least 7 columns). The market overview finds its rows by code.
class MarketCorporateData : public RefCountable {
public:
    std::string code;
    std::string text1;
    double figure1 = 0.0;
    double figure2 = 0.0;
    double figure3 = 0.0;
    double figure4 = 0.0;

    const std::string& Key() const { return code; }
    // text1 from column 2.
    void ReadRow(const DataNode& row);
    // text1 from column 0, the code again.
    void ReadRowAlt(const DataNode& row);
};

// Index-futures positions (rows of at least 17 columns).
class TXFChipsData : public RefCountable {
public:
    std::string text1;
    int32_t figure1 = 0;
    int32_t figure2 = 0;
    int32_t figure3 = 0;
    int32_t figure4 = 0;
    int32_t figure5 = 0;
    int32_t figure6 = 0;
    int32_t figure7 = 0;
    int32_t figure8 = 0;
    float figure9 = 0.0f;
    int32_t figure10 = 0;
    int32_t figure11 = 0;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// One day of a stock's institutional figures (rows of at least 51 columns).
class CorporateData : public RefCountable {
public:
    std::string date;
    int32_t figure1 = 0, figure2 = 0, figure3 = 0;
    float figure4 = 0.0f, figure5 = 0.0f, figure6 = 0.0f, figure7 = 0.0f;
    int32_t figure8 = 0, figure9 = 0, figure10 = 0;
    float figure11 = 0.0f, figure12 = 0.0f, figure13 = 0.0f;
    int32_t figure14 = 0;
    float figure15 = 0.0f;
    int32_t figure16 = 0, figure17 = 0, figure18 = 0;
    float figure19 = 0.0f, figure20 = 0.0f, figure21 = 0.0f;
    float figure22 = 0.0f;
    int32_t figure23 = 0, figure24 = 0;
    float figure25 = 0.0f;
    int32_t figure26 = 0, figure27 = 0, figure28 = 0, figure29 = 0;
    double figure30 = 0.0;
    int32_t figure31 = 0;
    double figure32 = 0.0;
    int32_t figure33 = 0;
    int32_t figure34 = 0, figure35 = 0;
    float figure36 = 0.0f, figure37 = 0.0f, figure38 = 0.0f;
    double figure39 = 0.0;
    int32_t figure40 = 0;
    double figure41 = 0.0;
    int32_t figure42 = 0;
    double figure43 = 0.0;
    int32_t figure44 = 0, figure45 = 0;
    float figure46 = 0.0f;
    float figure47 = 0.0f;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

// Main-force figures of one day (rows of at least 9 columns); no reply fills it yet.
class MainForceData : public RefCountable {
public:
    std::string date;
    int32_t figure1 = 0, figure2 = 0;
    float figure3 = 0.0f, figure4 = 0.0f;
    int32_t figure5 = 0, figure6 = 0;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

// Warrant figures of one day (rows of at least 10 columns); no reply fills it yet.
class VouchersData : public RefCountable {
public:
    std::string text1;
    std::string text2;
    int32_t figure1 = 0;
    float figure2 = 0.0f;
    int32_t figure3 = 0, figure4 = 0, figure5 = 0, figure6 = 0, figure7 = 0;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

}  // namespace datacenter
