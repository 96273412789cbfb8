// The match feed's module and its request.
#include "net/LumeriStockMatchingStomp.h"

#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"

namespace {

// Keeps one client for trade requests and runs its operations under a single module mutex. A
// request is written from preset texts, and its paging start is stored in the symbol's registry
// record before the frame is sent, so the record already holds the position when the answer
// arrives. A lost connection is passed back to the same client.
RefMutex* ModuleMutex() {
    static RefPtr<RefMutex> mutex = RefMutex::Make();
    return mutex.Get();
}

}  // namespace

LumeriStockMatchingStomp::LumeriStockMatchingStomp()
    : LumeriRequestStomp("LumeriStockMatchingStomp", kTextTopic, kMsgError, &LumeriStockMatchingStomp::OnError) {}

void LumeriStockMatchingStomp::OnError(const WsError* error) {
    Instance().OnLost(error);
}

bool LumeriStockMatchingStomp::BuildSend(const std::string& symbol, const std::string& argument, int32_t start,
                                         int32_t count) {
    // A refused call returns before anything is written, so the record keeps its earlier paging
    // position.
    if (EnsureConnected() != kConnected || IsWaiting())
        return false;
    std::string destination;
    std::string body;
    GetText(destination, kTextRequest);
    // Start 0 with count 50 fills the paged body; start -1 or count 0 falls back to the body
    // without paging.
    if (start >= 0 && count > 0)
        GetText(body, kTextPagedBody, argument, symbol, start, count);
    else
        GetText(body, kTextBody, argument, symbol);
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(symbol);
    {
        // SendRequest already holds the module mutex here, so the order is module mutex, then
        // registry mutex; taking them the other way round elsewhere could deadlock.
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        record->historyOffset = start;
    }
    return SendRequestFrame(destination, body);
}

LumeriStockMatchingStomp& LumeriStockMatchingStomp::Instance() {
    // Covers the client's construction and is released on return, before the callers lock it again
    // for their operation.
    RefMutexLock lock(ModuleMutex());
    static LumeriStockMatchingStomp client;
    return client;
}

void LumeriStockMatchingStomp::UpdateInstance(float dt) {
    LumeriStockMatchingStomp& client = Instance();
    RefMutexLock lock(ModuleMutex());
    client.Update(dt);
}

void LumeriStockMatchingStomp::CloseInstance() {
    LumeriStockMatchingStomp& client = Instance();
    RefMutexLock lock(ModuleMutex());
    client.Close();
}

bool LumeriStockMatchingStomp::SubscribeInstance(const std::string& symbol, std::string& id) {
    LumeriStockMatchingStomp& client = Instance();
    RefMutexLock lock(ModuleMutex());
    return client.Subscribe(symbol, id);
}

bool LumeriStockMatchingStomp::SendRequest(const std::string& symbol, const std::string& argument, int32_t start,
                                           int32_t count) {
    LumeriStockMatchingStomp& client = Instance();
    RefMutexLock lock(ModuleMutex());
    return client.BuildSend(symbol, argument, start, count);
}
