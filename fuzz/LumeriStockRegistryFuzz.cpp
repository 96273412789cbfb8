// Fuzzes the live stock registry's one entry: each input line is "id<TAB>destination<TAB>body", where a
// destination of one digit stands for one of the registry's destination texts (the next digits of a minute
// bar or trade destination follow it). Every body ends in the record of its symbol, keyed "sub-" + symbol, and
// is announced by a message that carries that key.
#include <cstdint>
#include <string>

#include "LiveRecordFuzz.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "ui/UIManager.h"

namespace {

// The destination entries as the text table holds them (one text in every language).
void LoadDestinationTexts() {
    PresetDB& table = StringPreset::Table();
    table.RegisterPrototype(new StringPreset());
    table.ParseHeader("id\ttype\tText\tTextTC\tTextSC");
    const char* const rows[][2] = {
        {"3201", "/topic/kb."},      {"3202", "/topic/priceVolume"}, {"3203", "/topic/brokerFlow"},
        {"3204", "/topic/institution"}, {"3211", "/topic/moneyFlow"}, {"4101", "/topic/quote."},
        {"4102", "/topic/trade."},   {"4103", "/topic/matchHistory"}, {"4104", "/app/matchHistory"},
        {"4111", "/topic/sellBuy"},
    };
    for (const auto& row : rows) {
        const std::string text = row[1];
        table.ParseRow(std::string(row[0]) + "\t104\t" + text + "\t" + text + "\t" + text);
    }
}

const int32_t kDestinationTexts[] = {3201, 3202, 3203, 3204, 3211, 4101, 4102, 4103, 4104, 4111};

// Checks every message the registry broadcast against the registry's records.
class CheckingManager : public CustomUIManager {
public:
    LumeriStockRegistry* registry = nullptr;

protected:
    bool OfferToScreens(const UIMessage& message) override {
        fuzz::Check(message.text && message.text->starts_with("sub-"), "a message without its key");
        fuzz::Check(message.p1 == reinterpret_cast<uintptr_t>(message.text->c_str()), "p1 is not the key");
        fuzz::Check(message.p2 == 0 || message.id == LumeriStockRegistry::kMsgQuote, "p2 set outside quotes");
        const RefPtr<LumeriStock> record = registry->Find(std::string_view(*message.text).substr(4));
        fuzz::Check(record && record->key == *message.text, "the message's key names no record");
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = (LoadDestinationTexts(), true);
    (void)loaded;
    static CheckingManager& manager = *new CheckingManager();  // lives to the end, like the screens
    LumeriStockRegistry registry;
    manager.registry = &registry;
    for (std::string_view line : fuzz::InputLines(data, size, 32)) {
        const size_t tab = line.find('\t');
        const std::string_view id = line.substr(0, tab);
        std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        const size_t tab2 = rest.find('\t');
        std::string destination(rest.substr(0, tab2));
        const std::string_view body = tab2 == std::string_view::npos ? std::string_view() : rest.substr(tab2 + 1);
        if (!destination.empty() && destination[0] >= '0' && destination[0] <= '9') {
            std::string text;
            GetText(text, kDestinationTexts[destination[0] - '0']);
            destination = text + destination.substr(1);
        }
        const size_t before = registry.Size();
        registry.HandleMessage(id, destination, body);
        fuzz::Check(registry.Size() <= before + 1, "one body made several records");
        manager.Update(0);
    }
    registry.ClearHistoryAll();
    registry.Clear();
    fuzz::Check(registry.Size() == 0, "Clear left records");
    return 0;
}
