// The stock table: columns, loaders and filters of StockPreset.
#include "foundation/StockPreset.h"

#include "foundation/PresetDB.h"

namespace {

// The field selected by `member` of a stock preset equals the filter's text, which must not be empty.
bool MatchField(BasePreset* preset, std::string StockPreset::*member, std::string_view text) {
    const auto* stock = dynamic_cast<const StockPreset*>(preset);
    return stock && !text.empty() && stock->*member == text;
}

}  // namespace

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

PresetDB& StockPreset::Table() {
    static PresetDB table;
    return table;
}

bool StockPreset::LoadDefault() {
    Table().RegisterPrototype(new StockPreset());
    return Table().Load(GetStockPresetFile(), true);
}

bool StockPreset::LoadFile(const std::string& path) {
    return Table().Load(path.c_str(), true);
}

bool StockPreset::MatchIndustryName(BasePreset* preset, intptr_t userData) {
    return MatchField(preset, &StockPreset::IndustryName, FilterText(userData));
}

bool StockPreset::MatchClassification(BasePreset* preset, intptr_t userData) {
    return MatchField(preset, &StockPreset::Classification, FilterText(userData));
}

bool StockPreset::MatchName(BasePreset* preset, intptr_t userData) {
    return MatchField(preset, &StockPreset::Name, FilterText(userData));
}

bool StockPreset::MatchGroupName(BasePreset* preset, intptr_t userData) {
    return MatchField(preset, &StockPreset::GroupName, FilterText(userData));
}

const char* GetStockPresetFile() {
    return "stock.txt";
}
