// Convertible-bond records: the bond list with its detail rows, the bonds of a strategy (and the strategy's
// own data), and the Brannic overall table.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ConvertibleBondFields.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One convertible bond: the list row (at least 34 columns) fills it, a later detail row (at least 21 columns)
// adds the conversion figures. The fields are the preset table's, which copies them.
class ConvertibleBond : public RefCountable, public ConvertibleBondFields {
public:
    static constexpr size_t kListColumns = 34;
    static constexpr size_t kDetailColumns = 21;

    const std::string& Key() const { return cbId; }
    void Read(const DataNode& row);
    // Changes only the detail figures and the detail's expiry date.
    void ReadDetail(const DataNode& row);
};

// Applies a detail row to the bond of the list whose key is the row's column 0; false, nothing changed, when
// there is none or the row is too short.
bool ApplyBondDetailRow(GuardedList<ConvertibleBond>& bonds, const DataNode& row);

// One bond matching a strategy, or the strategy's own data; a value the data centre also keeps by itself.
struct ConvertibleBondStrategyFields {
    std::string text1, text2, text3, text4, text5, text6, text7, text8;
    std::string text9, text10, text11, text12, text13, text14, text15, text16;
    float figure1 = 0.0f, figure2 = 0.0f, figure3 = 0.0f, figure4 = 0.0f, figure5 = 0.0f, figure6 = 0.0f;
    float figure7 = 0.0f;
    int32_t figure8 = 0, figure9 = 0, figure10 = 0;
    float figure11 = 0.0f;
    bool flag1 = false, flag2 = false, flag3 = false, flag4 = false;
    bool flag5 = false, flag6 = false, flag7 = false, flag8 = false;
    float figure12 = 0.0f;
    int32_t figure13 = 0, figure14 = 0;
    float figure15 = 0.0f, figure16 = 0.0f;
    int32_t figure17 = 0, figure18 = 0;
};

class ConvertibleBondStrategy : public RefCountable, public ConvertibleBondStrategyFields {
public:
    const std::string& Key() const { return text1; }
    // Every field from its service key; text2 (the request's key, set by the reply reader) and text6 are not
    // read. Flags are true exactly for "Y".
    void Read(const DataNode& item);
};

// One row of the Brannic overall convertible-bond table.
class ConvertibleBond_Brannic : public RefCountable {
public:
    std::string text1, text2, text3, text4, text5;
    float figure1 = 0.0f;
    int32_t figure2 = 0;
    float figure3 = 0.0f, figure4 = 0.0f;
    std::string text6, text7, text8;
    std::string text9;  // a date, yyyy-mm-dd
    float figure5 = 0.0f, figure6 = 0.0f;
    int32_t figure7 = 0, figure8 = 0;
    float figure9 = 0.0f, figure10 = 0.0f, figure11 = 0.0f;
    int32_t figure12 = 0;
    float figure13 = 0.0f;
    int32_t figure14 = 0, figure15 = 0, figure16 = 0, figure17 = 0;
    float figure18 = 0.0f, figure19 = 0.0f, figure20 = 0.0f;
    float figure21 = 0.0f;
    bool flag1 = false, flag2 = false;
    float figure22 = 0.0f, figure23 = 0.0f, figure24 = 0.0f;
    std::string text10;  // a date, yyyy-mm-dd

    const std::string& Key() const { return text1; }
    // Every field from its service key; a date of exactly 8 characters (yyyymmdd) becomes yyyy-mm-dd.
    void Read(const DataNode& item);
};

}  // namespace datacenter
