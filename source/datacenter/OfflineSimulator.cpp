// GameCenterSimulator: the held request, its delivery and the answers of the encrypted-reply reader.
#include "datacenter/OfflineSimulator.h"

#include <ctime>

#include "foundation/Clock.h"
#include "foundation/MessagePort.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

// Stands in for the network with a single slot: Send fills it, Deliver empties it and runs the
// request's callback, and ParseEncryptedReply answers from the stored document and code. SetReply
// therefore has to come before the Deliver whose callback reads the reply. Busy messages carry the
// request's address, so each "off" names the same request as its "on".
GameCenterSimulator::GameCenterSimulator(HTTPConnection* connection) : GameCenter(connection) {
    std::tm epoch{};
    ParseDateTime("2000/1/1 00:00:00", epoch);
    std::tm now{};
    GetLocalTime(now);
    double seconds = DiffTimeSeconds(now, epoch);
    // A clock set before 2000 gives a negative difference, which must not be cast to unsigned;
    // counting then starts from 0.
    nextId_ = seconds > 0.0 ? static_cast<uint64_t>(seconds) : 0;
}

GameCenterSimulator::~GameCenterSimulator() = default;

bool GameCenterSimulator::Send(HTTPRequest* request, bool showBusy) {
    if (!request)
        return false;
    if (pending_) {
        // The dropped request will never answer, so its window's busy indicator goes off here.
        GetMessagePort().PostToCurrent(kMsgBusy, 0, reinterpret_cast<uintptr_t>(pending_.Get()));
    }
    pending_ = RefPtr<HTTPRequest>::Adopt(request);
    if (showBusy)
        GetMessagePort().PostToCurrent(kMsgBusy, 1, reinterpret_cast<uintptr_t>(request));
    return true;
}

bool GameCenterSimulator::ParseEncryptedReply(HTTPRequest* request, DataNode* document, int32_t* code) {
    *document = reply;
    *code = result;
    std::string text;
    AppendTextInt(text, result);
    // Written after the copy, so the code replaces any "result" the stored document already had.
    document->GetOrAddChild("result").value = text;
    GetMessagePort().PostToCurrent(kMsgBusy, 0, reinterpret_cast<uintptr_t>(request));
    return result == 0;
}

void GameCenterSimulator::Deliver() {
    // The slot is emptied before the callback runs, so a callback that sends again fills a free
    // slot instead of displacing the request being answered; the local reference keeps that
    // request alive until the callback returns.
    RefPtr<HTTPRequest> request = std::move(pending_);
    pending_ = RefPtr<HTTPRequest>();
    if (request && request->callback)
        request->callback(request.Get());
}

std::string GameCenterSimulator::NextId() {
    return std::to_string(++nextId_);
}

void GameCenterSimulator::SetReply(const DataNode& document, int32_t code) {
    reply = document;
    result = code;
}
