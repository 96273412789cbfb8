// The stock table's columns: how a StockPreset reads and writes its row.
#include "foundation/StockPreset.h"

// Ties each field of a stock to the table column of the same name, so that one list of calls
// serves both loading and saving, with `saving` passed on to each call. The quoted names are the
// keys into the row and have to agree with the table's columns. No base Serialize is called, so
// just the columns listed here are handled.
void StockPreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "StockNo", StockNo);
    SerializeField(row, saving, "Name", Name);
    SerializeField(row, saving, "Class", Class);
    SerializeField(row, saving, "IndustryCode", IndustryCode);
    SerializeField(row, saving, "IndustryName", IndustryName);
    SerializeField(row, saving, "ClassifyCode", ClassifyCode);
    SerializeField(row, saving, "Classification", Classification);
    SerializeField(row, saving, "NumberOfShares", NumberOfShares);
    SerializeField(row, saving, "CommonStock", CommonStock);
    SerializeField(row, saving, "GroupName", GroupName);
    SerializeField(row, saving, "Concepts", Concepts);
    SerializeField(row, saving, "UpdateTime", UpdateTime);
    // FindListed depends on this column: a stock whose value is neither 1 nor 2 is in the table
    // but is not returned by it.
    SerializeField(row, saving, "IsListed", IsListed);
    SerializeField(row, saving, "IsETF", IsETF);
    SerializeField(row, saving, "CommodityCode", CommodityCode);
    SerializeField(row, saving, "FutureName", FutureName);
    SerializeField(row, saving, "DayTradingForbidden", DayTradingForbidden);
    SerializeField(row, saving, "StopTrading", StopTrading);
    SerializeField(row, saving, "InAttention", InAttention);
    SerializeField(row, saving, "FullDelivery", FullDelivery);
    SerializeField(row, saving, "InSplit", InSplit);
    SerializeField(row, saving, "InDisposal", InDisposal);
    SerializeField(row, saving, "ConvertibleBonds", ConvertibleBonds);
    SerializeField(row, saving, "CB_ReceiveDate", CB_ReceiveDate);
    SerializeField(row, saving, "EPS", EPS);
    SerializeField(row, saving, "PER", PER);
    SerializeField(row, saving, "YIELD", YIELD);
}
