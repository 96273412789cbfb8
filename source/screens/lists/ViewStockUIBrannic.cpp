// The stock list panel's Brannic bond-strategy rows: one row per underlying stock of the matched bonds, with
// the stock's first signal and one detail line per bond.
#include "screens/lists/ViewStockUI.h"

#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "ui/TextIds.h"

#include <map>
#include <memory>
#include <optional>

namespace {

// The key text: yyyymmddhhmm, then the bond number.
constexpr size_t kBrannicStampLength = 12;

}  // namespace

void ViewStockUI::FillFromBrannicStrategy(bool showAll) {
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    // By stock number in byte order; the map owns the rows until they join the list.
    std::map<std::string, std::unique_ptr<MyStockInfo>> byStock;
    std::tm now{};
    GetMarketTime(now);
    for (size_t i = 0; center && i < center->strategyHistoryList2.Size(); ++i) {
        RefPtr<GameCenter::StrategyHistory> record = center->strategyHistoryList2.At(i);
        if (!record || record->key.size() < kBrannicStampLength)
            continue;
        const std::string stamp = record->key.substr(0, kBrannicStampLength);
        const std::string bondNo = record->key.substr(kBrannicStampLength);
        const auto* stock = StockPreset::Find(record->symbol);
        const auto* bond = bondNo.empty() ? nullptr : ConvertibleBondPreset::Find(bondNo);
        if (!stock || (stock->IsListed != 1 && stock->IsListed != 2) || !bond)
            continue;

        auto row = std::make_unique<MyStockInfo>();
        if (!FillRowFromTable(*row, record->symbol))
            continue;
        row->rowKey = bondNo;
        // The stock's own bond fields give way to the matched bond's, and only a stock with bonds gets a line.
        row->convertibleBonds = bondNo;
        row->cbReceiveDate.clear();
        std::erase(row->warningTags, 'b');
        std::optional<BondEntry> line;
        if (!stock->ConvertibleBonds.empty()) {
            row->cbReceiveDate = bond->receiveDate;
            row->warningTags += "b";
            line = MakeBondEntry(*bond, now);
            row->bonds.push_back(*line);
        }
        row->dimmed = !record->current_match;
        if (!showAll)
            row->shown = !row->dimmed;
        row->RefreshQuote();

        row->signalDate = stamp.substr(0, 4) + "/" + stamp.substr(4, 2) + "/" + stamp.substr(6, 2);
        const std::string clock = stamp.substr(8, 4);
        if (clock.find_first_not_of(' ') == std::string::npos) {
            row->signalTime.clear();
        } else {
            std::string suffix;
            row->signalTime = clock.substr(0, 2) + ":" + clock.substr(2, 2) + GetText(suffix, texts::kSignal);
        }
        row->signalPrice = record->closePrice;
        row->signalChange = record->pxSpread;
        row->signalChangeRate = record->pxSpreadRate;

        auto found = byStock.find(row->stockNo);
        if (found == byStock.end()) {
            row->signals.push_back(SignalEntry{row->signalTime, row->signalDate, row->signalPrice, row->signalChange,
                                               row->signalChangeRate, true, {}, {}});
            const std::string stockNo = row->stockNo;
            byStock.emplace(stockNo, std::move(row));
        } else if (line) {
            // A later bond of a listed stock: one more line on its row, no second signal.
            found->second->bonds.push_back(*line);
        }
    }
    for (auto& [stockNo, row] : byStock)
        rows_.push_back(row.release());
    FinishSignalList();
}
