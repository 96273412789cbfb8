// Loading the preset tables at start-up, reloading newer copies from the documents folder, and clearing
// them at shut-down.
#include "app/AppPresetTables.h"

#include "foundation/BrokerPreset.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/EstimatePreset.h"
#include "foundation/EtfPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"

namespace {

// Column 2 of every indexed table holds its key (stock number, branch code, futures code, bond id).
constexpr int32_t kKeyColumn = 2;

std::string DocumentsPath(const std::string& folder, const char* fileName) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + fileName;
}

}  // namespace

void AppLoadPresetTables() {
    // The loaders' results are not needed: a missing resource file leaves its table empty.
    BrokerPreset::Table().SetNameColumn(kKeyColumn);
    BrokerPreset::LoadDefault();
    ConvertibleBondPreset::Table().SetNameColumn(kKeyColumn);
    ConvertibleBondPreset::LoadDefault();
    EstimatePreset::LoadDefault();
    EtfPreset::Table().SetNameColumn(kKeyColumn);
    EtfPreset::LoadDefault();
    FuturePreset::Table().SetNameColumn(kKeyColumn);
    FuturePreset::LoadDefault();
    StockPreset::Table().SetNameColumn(kKeyColumn);
    StockPreset::LoadDefault();
    StringPreset::LoadDefault();
}

void AppReloadPresetTables(const std::string& documentsFolder, std::string& lastUpdateTime,
                           const std::string& lastBrokersUpdateTime) {
    if (!lastUpdateTime.empty()) {
        // A stock copy written with other columns than the resource copy belongs to another release.
        PresetDB& stocks = StockPreset::Table();
        const std::string stockPath = DocumentsPath(documentsFolder, GetStockPresetFile());
        if (!stocks.ReplaceFromFile(stockPath.c_str(), stocks.ColumnCount()))
            lastUpdateTime.clear();
        const std::string bonds = DocumentsPath(documentsFolder, GetConvertibleBondPresetFile());
        ConvertibleBondPreset::Table().ReplaceFromFile(bonds.c_str());
        const std::string estimates = DocumentsPath(documentsFolder, GetEstimatePresetFile());
        EstimatePreset::Table().ReplaceFromFile(estimates.c_str());
        const std::string etfs = DocumentsPath(documentsFolder, GetEtfPresetFile());
        EtfPreset::Table().ReplaceFromFile(etfs.c_str());
        const std::string futures = DocumentsPath(documentsFolder, GetFuturePresetFile());
        FuturePreset::Table().ReplaceFromFile(futures.c_str());
    }
    if (!lastBrokersUpdateTime.empty()) {
        const std::string brokers = DocumentsPath(documentsFolder, GetBrokerPresetFile());
        BrokerPreset::Table().ReplaceFromFile(brokers.c_str());
    }
}

void AppClearPresetTables() {
    BrokerPreset::Table().Clear();
    ConvertibleBondPreset::Table().Clear();
    EstimatePreset::Table().Clear();
    EtfPreset::Table().Clear();
    FuturePreset::Table().Clear();
    StockPreset::Table().Clear();
    StringPreset::Table().Clear();
}
