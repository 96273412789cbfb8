// GameCenter's large-trade requests of one stock: the large trading power by minute and the last average
// volume, which goes to the live quote registry as the stock's summary.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "datacenter/GameCenter.h"
#include "datacenter/RankingRecords.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "net/HTTPRequest.h"
#include "net/InternetState.h"
#include "net/LumeriStockRegistry.h"

namespace {

constexpr int32_t kNoConnection = 9039;
constexpr int32_t kTransferFailed = 9038;
constexpr int32_t kAverageVolumeNotLoaded = 9042;
constexpr int32_t kTokenExpired = 401;
// The role whose service names the large-trade path itself; every other role asks the Tarvik-side path.
constexpr int32_t kLargeTradingRole = 1;

// What a failed last-average-volume transfer reports: always a text of its own, so the message box never
// repeats what another reader left behind. `status` becomes the failure's code, as the envelopes give it.
std::string AverageVolumeFailure(const HTTPRequest* request, int32_t& status) {
    if (!InternetState::Installed().IsConnected()) {
        status = kNoConnection;
        return TextOf(kNoConnection) + TextOf(kAverageVolumeNotLoaded);
    }
    status = request->status;
    if (status >= 400 && status <= 500) {
        std::printf("%s\n", TextOf(status + 1000).c_str());
        std::string text = TextOf(status);
        if (!text.empty())
            return text;
    } else {
        status = kTransferFailed;
    }
    return TextOf(kTransferFailed) + TextOf(kAverageVolumeNotLoaded);
}

}  // namespace

bool GameCenter::RequestLargeTradingPower(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    const char* path =
        serverRole == kLargeTradingRole ? "api/realtime/largeTradingPower/" : "api/realtime/tarvik/sellBuyGroup/";
    return RequestDataApi(path + UrlPathKey(symbol), OnLargeTradingPowerReply, showBusy, tag);
}

bool GameCenter::RequestLastAverageVolume(const std::string& symbol, bool showBusy, const std::string& tag) {
    if (symbol.empty())
        return false;
    return RequestDataApi("api/stock/lastAverageVolume/" + UrlPathKey(symbol), OnLastAverageVolumeReply, showBusy,
                          tag, {symbol});
}

void GameCenter::OnLargeTradingPowerReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    if (reply.Ok())
        datacenter::ReadLargeTradingPower(reply.center->largeTradingList, reply.document);
    reply.Post(kMsgLargeTradingPower);
}

// The registry announces the summary itself; a failure is a notice. Neither is a reply message: the reading
// closes without one, its status for a kept set.
void GameCenter::OnLastAverageVolumeReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kOwnReading);
    GameCenter* center = reply.center;
    if (!center)
        return;
    GetMessagePort().Post(kMsgBusy, 0, reinterpret_cast<uintptr_t>(request), request->managerIndex);
    if (request->state == HTTPRequest::kStateCompleted) {
        reply.status = 0;
        const std::string body = std::string(request->ResponseText());
        // An empty body carries no figure; the stock's summary stays as it was.
        if (body.find_first_not_of(" \t\r\n") != std::string::npos) {
            std::string destination;
            GetText(destination, LumeriStockRegistry::kTextSummary);
            LumeriStockRegistry::Instance().HandleMessage("sub-" + ReplyTag(request, 0), destination, body);
        }
        return;
    }
    center->registryFailureText = AverageVolumeFailure(request, reply.status);
    // An expired data token is renewed by the tick once it is dropped; the next selection asks again.
    if (request->status == kTokenExpired && InternetState::Installed().IsConnected() &&
        request->headers == "Authorization:Bearer " + center->dataToken)
        center->ExpireDataToken();
    GetMessagePort().PostText(kMsgNotice, center->registryFailureText, 0, request->managerIndex);
}
