// The sell/buy feed's module and its request.
#include "net/LumeriStockSellBuyStomp.h"

#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"

namespace {

// Made on the first call and kept from then on. Instance holds it while the client is built, and
// the update, close, subscribe and send calls below hold it for their whole work on that client,
// so none of them can interleave with another.
RefMutex* SellBuyModuleMutex() {
    static RefPtr<RefMutex> mutex = RefMutex::Make();
    return mutex.Get();
}

}  // namespace

LumeriStockSellBuyStomp::LumeriStockSellBuyStomp()
    : LumeriRequestStomp("LumeriStockSellBuyStomp", kTextTopic, kMsgError, &LumeriStockSellBuyStomp::OnError) {}

void LumeriStockSellBuyStomp::OnError(const WsError* error) {
    Instance().OnLost(error);
}

bool LumeriStockSellBuyStomp::BuildSend(const std::string& first, const std::string& second) {
    // A refused request is not stored here, so a caller that gets false has to ask again.
    if (EnsureConnected() != kConnected || IsWaiting())
        return false;
    std::string destination;
    std::string body;
    GetText(destination, kTextRequest);
    // The arguments go in reverse of the parameter order because the text takes the kind of count
    // first and the symbol second; swapped, each would land in the other's place.
    GetText(body, kTextBody, second, first);
    SendRequestFrame(destination, body);
    return true;
}

LumeriStockSellBuyStomp& LumeriStockSellBuyStomp::Instance() {
    RefMutexLock lock(SellBuyModuleMutex());
    static LumeriStockSellBuyStomp client;
    return client;
}

void LumeriStockSellBuyStomp::UpdateInstance(float dt) {
    // The reference is fetched first because Instance takes and releases the same mutex itself;
    // the lock below then covers the work on the client.
    LumeriStockSellBuyStomp& client = Instance();
    RefMutexLock lock(SellBuyModuleMutex());
    client.Update(dt);
}

void LumeriStockSellBuyStomp::CloseInstance() {
    LumeriStockSellBuyStomp& client = Instance();
    RefMutexLock lock(SellBuyModuleMutex());
    client.Close();
}

bool LumeriStockSellBuyStomp::SubscribeInstance(const std::string& symbol, std::string& id) {
    LumeriStockSellBuyStomp& client = Instance();
    RefMutexLock lock(SellBuyModuleMutex());
    return client.Subscribe(symbol, id);
}

bool LumeriStockSellBuyStomp::SendRequest(const std::string& first, const std::string& second) {
    LumeriStockSellBuyStomp& client = Instance();
    RefMutexLock lock(SellBuyModuleMutex());
    return client.BuildSend(first, second);
}
