// Financial records: operating performance, dividends, capital expenditure, net profit, directors' holdings,
// monthly revenue and the company's basic data, each read from one positional "Data" row. A row shorter than
// the record's minimum leaves the record as constructed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

class DataNode;
class ReplyRow;

namespace datacenter {

// A number with a flag telling that its cell was empty at the last read (the value then stays as it was).
template <class T>
struct OptionalFigure {
    T value = 0;
    bool empty = false;
};

// Reads a cell into `figure`: the value converted, the flag set from whether the cell's text is empty.
void ReadCell(const ReplyRow& row, size_t column, OptionalFigure<float>& figure);
void ReadCell(const ReplyRow& row, size_t column, OptionalFigure<double>& figure);

// Operating performance of one period (rows of at least 92 columns; figures 92 and 93 need 94).
class PerformanceData : public RefCountable {
public:
    static constexpr int kFigures = 93;
    std::string date;

    PerformanceData();
    const std::string& Key() const { return date; }
    // Figure k (1 to 93) from column k. The columns the service sends as single precision (9 to 12, 22 to 31,
    // 41, 42 and 46) are read as floats and held widened. Every flag starts true.
    const OptionalFigure<double>& Figure(int k) const;
    static bool IsFloatFigure(int k);
    void Read(const DataNode& row);

private:
    OptionalFigure<double> figures_[kFigures + 1];  // index 0 unused
};

// Sums of operating performance (rows of at least 32 columns).
class PerformanceSumData : public RefCountable {
public:
    static constexpr int kFigures = 31;
    std::string date;

    const std::string& Key() const { return date; }
    // Figure k (1 to 31) from column k; figures 1 and 13 are single precision, held widened. 0 outside.
    double Figure(int k) const { return k >= 1 && k <= kFigures ? figures_[k] : 0.0; }
    void Read(const DataNode& row);

private:
    double figures_[kFigures + 1] = {};  // index 0 unused
};

// One year of dividends in four quarter blocks of eight columns (rows of at least 33 columns).
class SeasonDividendData : public RefCountable {
public:
    std::string text1;
    std::string text2[4];
    std::string text3[4];
    std::string text4[4];
    int32_t figure1[4] = {};
    bool figure1Empty[4] = {};
    bool figure1Null[4] = {};  // the cell is the text "null"; a JSON null arrives as an empty cell
    bool figure2Empty[4] = {};
    float figure2[4] = {};
    bool figure3Empty[4] = {};
    float figure3[4] = {};
    bool figure4Empty[4] = {};
    bool figure4Null[4] = {};
    float figure4[4] = {};
    bool figure5Empty[4] = {};
    float figure5[4] = {};

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// One dividend of an ETF (rows of at least 8 columns).
class ETF_DividendData : public RefCountable {
public:
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    OptionalFigure<float> figure1;  // column 4
    OptionalFigure<float> figure2;  // column 6
    OptionalFigure<float> figure3;  // column 5

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// Rows of at least 2 columns.
class CapitalExpenditure : public RefCountable {
public:
    std::string date;
    OptionalFigure<float> figure1;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

// Rows of at least 6 columns.
class NetProfileData : public RefCountable {
public:
    std::string text1;
    std::string text2;
    double figure1 = 0.0;
    double figure2 = 0.0;
    double figure3 = 0.0;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

// Directors' and supervisors' holdings (rows of at least 6 columns). Share counts are 64-bit: a large cap's
// total (25,930,380,458 shares) is past 2^31.
class SupervisorData : public RefCountable {
public:
    std::string date;
    int64_t figure1 = 0, figure2 = 0, figure3 = 0, figure4 = 0, figure5 = 0;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

// One month of revenue (rows of at least 6 columns; figure6 needs 7).
class MonthlyRevenue : public RefCountable {
public:
    std::string date;
    OptionalFigure<double> figure1;
    OptionalFigure<double> figure2;
    OptionalFigure<float> figure3;
    OptionalFigure<float> figure4;
    OptionalFigure<float> figure5;
    OptionalFigure<double> figure6;

    const std::string& Key() const { return date; }
    void Read(const DataNode& row);
};

// The company's basic data (rows of at least 30 columns).
class BasicData : public RefCountable {
public:
    std::string text1;
    std::string text2;
    std::string text3;
    double figure1 = 0.0;
    std::string text4, text5, text6;
    std::string text7, text8, text9;
    std::string text10;
    std::string text11;
    std::string text12, text13, text14, text15, text16;
    float figure2 = 10.0f;
    int32_t figure3 = 0;
    std::string text17;

    const std::string& Key() const { return text1; }
    void Read(const DataNode& row);
};

}  // namespace datacenter
