// FIXME: placeholder bodies until the quote item lands.
#include "screens/lists/StockInfo.h"

void StockInfo::Reset(bool) {}
void StockInfo::ReadQuoteJson(DataNode&) {}
void StockInfo::BuildQuoteTexts() {}
void StockInfo::RefreshQuote() {}
void StockInfo::LoadDayBars() {}
void StockInfo::LoadDayBarsFromJson(DataNode&) {}
ColorValue StockInfo::PriceColour(float) const { return {}; }
void SetBondPriceText(BondEntry&, const std::string&) {}
