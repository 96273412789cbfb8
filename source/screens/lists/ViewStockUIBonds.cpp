// The stock list panel's convertible-bond rows: bond detail lines with their quotes, the text rows of the
// bond pages and their price updates, and the rows' fundamentals from the screening records.
#include "screens/lists/ViewStockUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/TradingHours.h"
#include "ui/TextIds.h"

#include <cmath>

namespace {

constexpr size_t kStringsPerBond = 6;
constexpr size_t kPriceTriple = 3;
// "yyyy/mm/dd": a shorter date text is not tested.

std::string BondPriceText(float value) {
    std::string out;
    return GetText(out, texts::kOneDecimal, std::isfinite(value) ? value : 0.0f);
}

}  // namespace

bool ViewStockUI::BondExpired(const ConvertibleBondPreset& bond, const std::tm& now) {
    double seconds = 0;
    return kit::SecondsSince(now, bond.expiryDate, seconds) && seconds > 0;
}

bool ViewStockUI::BondListed(const ConvertibleBondPreset& bond, const std::tm& now) {
    double seconds = 0;
    return kit::SecondsSince(now, bond.listingDate, seconds) && seconds >= 0;
}

BondEntry ViewStockUI::MakeBondEntry(const ConvertibleBondPreset& bond, const std::tm& now) {
    BondEntry entry;
    entry.name = bond.name;
    entry.bondNo = bond.cbId;
    entry.flag = BondListed(bond, now);
    entry.priceText = BondPriceText(bond.lastClose);
    return entry;
}

void ViewStockUI::RequestSymbolQuotes() {
    std::string text = "{\"symbols\":[";
    int32_t n = 0;
    PresetDB& table = ConvertibleBondPreset::Table();
    for (MyStockInfo* row : rows_) {
        if (row->convertibleBonds.empty())
            continue;
        // The caller's own walk: a filter on the stock column of the bond table, in id order.
        PresetDB::Cursor cursor;
        const auto stockId = reinterpret_cast<intptr_t>(row->stockNo.c_str());
        for (BasePreset* preset = table.FindFirst(&ConvertibleBondPreset::MatchStockId, stockId, cursor); preset;
             preset = table.FindNext(&ConvertibleBondPreset::MatchStockId, stockId, cursor)) {
            const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
            if (!bond)
                continue;
            std::tm now{};
            GetMarketTime(now);
            if (BondExpired(*bond, now))
                continue;
            row->bonds.push_back(MakeBondEntry(*bond, now));
            if (n > 0)
                text += ',';
            text += '"' + JsonEscape(bond->cbId) + '"';
            ++n;
        }
    }
    text += "]}";
    matchSymbols_ = text;
    pending_.match = true;
}

void ViewStockUI::FillFromTextRows(const std::vector<std::string>& groups) {
    ClearRows();
    // A trailing partial group is ignored: its strings are no bond.
    for (size_t g = 0; g + kStringsPerBond <= groups.size(); g += kStringsPerBond) {
        const std::string& stockNo = groups[g];
        const std::string& bondNo = groups[g + 1];
        const std::string& date = groups[g + 5];
        MyStockInfo* row = AddStock(stockNo, static_cast<int32_t>(g), true);
        if (!row)
            continue;
        // Each row keeps the bond with the latest date, the greater number on equal dates.
        if (row->cbReceiveDate.empty() || date > row->cbReceiveDate ||
            (date == row->cbReceiveDate && bondNo > row->convertibleBonds)) {
            row->convertibleBonds = bondNo;
            row->cbReceiveDate = date;
        }
        row->bonds.push_back(BondEntry{groups[g + 2], bondNo, groups[g + 3] == "1", groups[g + 4]});
    }
    ArrangeListOverStrip();
    SortRows();
    UpdateVisibleRows();
}

void ViewStockUI::SetRowTexts(const std::vector<std::string>& triples) {
    for (size_t t = 0; t + kPriceTriple <= triples.size(); t += kPriceTriple) {
        for (MyStockInfo* row : rows_) {
            if (row->stockNo != triples[t])
                continue;
            for (BondEntry& bond : row->bonds) {
                if (bond.bondNo == triples[t + 1]) {
                    bond.priceText = triples[t + 2];
                    break;
                }
            }
        }
    }
}

void ViewStockUI::RefreshRowFundamentals() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    for (MyStockInfo* row : rows_) {
        RefPtr<GameCenter::PlexaStock> record = center->screeningStockList.Find(row->stockNo);
        if (!record)
            continue;
        // A zero the record was given is written too, unlike a table row without it; a figure no reply gave
        // the record (one the scores reply made) leaves the row's own.
        if (record->hasEPS) {
            row->eps = std::isfinite(record->EPS) ? record->EPS : 0.0f;
            row->epsText = "EPS " + BondPriceText(row->eps);
        }
        if (record->hasPER) {
            row->per = std::isfinite(record->PER) ? record->PER : 0.0f;
            std::string per;
            row->perText = GetText(per, texts::kPer) + " " + BondPriceText(row->per);
        }
    }
}
