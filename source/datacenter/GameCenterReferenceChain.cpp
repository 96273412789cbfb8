// GameCenter's reference-dataset chain: eight data-API datasets fetched one after another after each stock
// table refresh, each kept as the raw reply text for the main frame to turn into preset tables.
#include <algorithm>
#include <cstdio>
#include <string>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "net/HTTPRequest.h"

namespace {

// What a step reply that parsed but holds nothing reports: the reader's "unreadable reply" code. Keeping an
// empty text would later clear every stock's flags and valuations and be saved so.
constexpr int32_t kChainApiUnreadable = 9049;
constexpr int32_t kExpiredToken = 401;
constexpr int32_t kStepCount = 8;

struct ChainStep {
    int32_t message;
    uint64_t p2;
    std::string GameCenter::*text;
};

constexpr ChainStep kSteps[kStepCount] = {
    {GameCenter::kMsgData13028b, 0, &GameCenter::data13028bText},
    {GameCenter::kMsgData12734b, 1, &GameCenter::data12734bText},
    {GameCenter::kMsgData12995b, 2, &GameCenter::data12995bText},
    {GameCenter::kMsgData12735b, 4, &GameCenter::data12735bText},
    {GameCenter::kMsgData13277b, 8, &GameCenter::data13277bText},
    {GameCenter::kMsgData12981b, 16, &GameCenter::data12981bText},
    {GameCenter::kMsgData14955b, 0, &GameCenter::data14955bText},
    {GameCenter::kMsgData10009b, 0, &GameCenter::data10009bText},
};

// Seconds from the last step's reply to the convertible-bond list request of the tick.
constexpr float kBondListDelay = 0.15f;

// Whether a reply that parsed carries a row or a value: an empty body, or one whose members are all empty, is
// no dataset.
bool HoldsData(const std::string& body, const DataNode& document) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    for (const DataNode& child : document.children)
        if (!child.value.empty() || !child.children.empty())
            return true;
    return false;
}

// Base + "api/data/" + the code, cut to 254 characters as the chain's fixed buffer does; the base is taken
// off again for RequestDataApi.
std::string StepPath(const char* code, const std::string& suffix) {
    const std::string base = ConfigNyrelDataApiUrl();
    char buffer[256];
    if (suffix.empty())
        std::snprintf(buffer, 255, "%sapi/data/%s", base.c_str(), code);
    else
        std::snprintf(buffer, 255, "%sapi/data/%s/%s", base.c_str(), code, suffix.c_str());
    std::string url(buffer);
    return url.size() > base.size() ? url.substr(base.size()) : std::string();
}

// Sends step `step` (0 to 7) without a requester name; the last one shows the busy indicator.
bool SendStep(GameCenter& center, int32_t step) {
    switch (step) {
        case 0: return center.RequestData13028b(false, std::string());
        case 1: return center.RequestData12734b(false, std::string());
        case 2: return center.RequestData12995b(false, std::string());
        case 3: return center.RequestData12735b(false, std::string());
        case 4: return center.RequestData13277b(false, std::string());
        case 5: return center.RequestData12981b(false, std::string());
        case 6: return center.RequestData14955b(false, std::string());
        case 7: return center.RequestData10009b(std::string(), true, std::string());
        default: return false;
    }
}

}  // namespace

bool GameCenter::RequestData12734b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-12734b", std::string()), OnData12734bReply, showBusy, tag);
}

bool GameCenter::RequestData12995b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-12995b", std::string()), OnData12995bReply, showBusy, tag);
}

bool GameCenter::RequestData12735b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-12735b", std::string()), OnData12735bReply, showBusy, tag);
}

bool GameCenter::RequestData13277b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-13277b", std::string()), OnData13277bReply, showBusy, tag);
}

bool GameCenter::RequestData12981b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("D6-12981b", std::string()), OnData12981bReply, showBusy, tag);
}

bool GameCenter::RequestData14955b(bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-14955b", std::string()), OnData14955bReply, showBusy, tag);
}

bool GameCenter::RequestData10009b(const std::string& suffix, bool showBusy, const std::string& tag) {
    return RequestDataApi(StepPath("BU1-10009b", UrlPathKey(suffix)), OnData10009bReply, showBusy, tag);
}

void GameCenter::ReadReferenceStep(HTTPRequest* request, int32_t step) {
    if (!Instance() || step < 0 || step >= kStepCount)
        return;
    const ChainStep& shape = kSteps[step];
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    int32_t& status = reply.status;
    if (reply.Ok()) {
        std::string body = std::string(request->ResponseText());
        if (HoldsData(body, reply.document))
            center->*shape.text = std::move(body);
        else
            status = kChainApiUnreadable;
    }
    if (status == 0) {
        if (center->referenceRetryStep == step)
            center->referenceRetryStep = -1;
        if (step + 1 < kStepCount)
            SendStep(*center, step + 1);
        else
            center->bondListTimer = kBondListDelay;
    } else {
        // The step is sent again once a new token is held, so the tables are not left stale until the next
        // stock table refresh. An expired token is renewed by the tick.
        center->referenceRetryStep = step;
        center->referenceRetryToken = center->dataToken;
        // A 401 for a token renewed since sends the step again at once, with the held one.
        if (status == kExpiredToken && !center->ExpireRefusedDataToken())
            center->referenceRetryToken.clear();
    }
    reply.Post(shape.message, shape.p2);
}

void GameCenter::UpdateReferenceChain() {
    if (referenceRetryStep < 0 || dataToken.empty() || dataToken == referenceRetryToken)
        return;
    int32_t step = referenceRetryStep;
    referenceRetryStep = -1;
    if (!SendStep(*this, step)) {
        referenceRetryStep = step;  // nothing went out: try with the token after this one
        referenceRetryToken = dataToken;
    }
}

void GameCenter::OnData12734bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 1);
}

void GameCenter::OnData12995bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 2);
}

void GameCenter::OnData12735bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 3);
}

void GameCenter::OnData13277bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 4);
}

void GameCenter::OnData12981bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 5);
}

void GameCenter::OnData14955bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 6);
}

void GameCenter::OnData10009bReply(HTTPRequest* request) {
    ReadReferenceStep(request, 7);
}
