// Fuzz target: arbitrary reply bytes through the company, market-dataset, broker, large-trade, news and
// calendar readers of the data centre, as completed transfers; the first byte picks the reader and its reply
// tag, the rest is the body. No reader may crash, a holder may be listed once only, a broker table rebuilt
// from the bytes holds only branches with a four-character code, and a large-trade minute is listed once with
// each group's difference its buying less its selling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "foundation/BrokerPreset.h"
#include "net/HTTPRequest.h"

namespace {

struct Reader {
    void (*read)(HTTPRequest*);
    const char* tag;  // reply tag 0: the symbol or the days value
};

constexpr Reader kReaders[] = {
    {GameCenter::OnBasicData14681aReply, "2330"},
    {GameCenter::OnPerformance15026aReply, "2330"},
    {GameCenter::OnPerformanceSum10038aReply, "2330"},
    {GameCenter::OnMonthlyRevenue15027aReply, "2330"},
    {GameCenter::OnSeasonDividend10011aReply, "2330"},
    {GameCenter::OnEtfDividend10028aReply, "0050"},
    {GameCenter::OnSupervisor15030aReply, "2330"},
    {GameCenter::OnCapitalExpenditure15031aReply, "2330"},
    {GameCenter::OnShareHoldingDistribution10013aReply, "2330"},
    {GameCenter::OnShareHolder10020aReply, "2330"},
    {GameCenter::OnShareHolder10016aReply, "2330"},
    {GameCenter::OnIndicator12189aReply, "2330"},
    {GameCenter::OnNetProfile10017aReply, "2330"},
    {GameCenter::OnMarketCorporate10003aReply, "Y9999"},
    {GameCenter::OnTxfChips10012aReply, ""},
    {GameCenter::OnTreasuryShares10040bReply, ""},
    {GameCenter::OnBrokerDaysTop15Reply, "5"},
    {GameCenter::OnBrokerBuySellTop15Reply, "0"},
    {GameCenter::OnBrokerComboboxReply, ""},
    {GameCenter::OnDailyByBrokerReply, ""},
    {GameCenter::OnBrokerLatestTop10Reply, ""},
    {GameCenter::OnBrokerIdsReply, ""},
    {GameCenter::OnLargeTradingPowerReply, ""},
    {GameCenter::OnLastAverageVolumeReply, "2330"},
    {GameCenter::OnNewsReply, ""},
    {GameCenter::OnCalendar14600bReply, ""},
    {GameCenter::OnCalendar14600bReply, "2330"},
    {GameCenter::OnCalendar10036aReply, "2330"},
    {GameCenter::OnData10033aReply, "2330"},
    {GameCenter::OnTreasuryShares10034aReply, "2330"},
};

// Made once: each input's reader works on the lists the earlier inputs left, as replies follow one another.
GameCenter* gCenter = nullptr;

void Feed(const Reader& reader, const uint8_t* body, size_t size) {
    HTTPRequest* request = new HTTPRequest("https://127.0.0.1/nyrel2-api/api/data/x", HTTPRequest::kMethodGet,
                                           false, false);
    request->params.push_back(reader.tag);
    request->state = HTTPRequest::kStateCompleted;
    request->status = 200;
    request->response.assign(body, body + size);
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(size);
    reader.read(request);
    request->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    gCenter = new GameCenter(nullptr);
    gCenter->shareHolderSymbol = "2330";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Feed(kReaders[data[0] % std::size(kReaders)], data + 1, size - 1);

    const GameCenter* center = gCenter;
    std::set<std::string> holders;
    for (size_t i = 0; i < center->shareHolderList.Size(); ++i)
        if (!holders.insert(center->shareHolderList.At(i)->Key()).second)
            std::abort();  // one holder listed twice
    std::set<std::string> minutes;
    for (size_t i = 0; i < center->largeTradingList.Size(); ++i) {
        RefPtr<datacenter::LargeTradingData> minute = center->largeTradingList.At(i);
        if (!minutes.insert(minute->key).second)
            std::abort();  // one minute listed twice
        for (int g = 0; g < datacenter::LargeTradingData::kCategories; ++g) {
            int64_t difference = 0;
            if (!__builtin_sub_overflow(minute->buy[g], minute->sell[g], &difference) && difference != minute->diff[g])
                std::abort();  // a group's difference that is not its buying less its selling
        }
    }
    PresetDB::Cursor cursor;
    PresetDB& table = BrokerPreset::Table();
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        const auto* branch = static_cast<const BrokerPreset*>(preset);
        if (branch->CodeNo.size() != 4 || branch->Keyword.size() < 5)
            std::abort();  // a branch read past its item's end
    }
    return 0;
}
