// GameCenter's watch-group requests: fetching, renaming and saving the member's groups, the local reload, and
// keeping an unsaved edit until the service has it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datacenter/DataTransRequest.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyReading.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/HTTPRequest.h"

namespace {

// p2 of a group reply whose groups were not taken because an edit of the member's still waits to be saved,
// and of a failed save that is kept and will be retried.
constexpr uint64_t kEditKept = 1;

// The whole text is one JSON value, with nothing but white space after it.
bool ParseWhole(const std::string& text, DataNode& document) {
    size_t position = 0;
    if (!JsonDoc(&document).Parse(text, &position))
        return false;
    return text.find_first_not_of(" \t\r\n", position) == std::string::npos;
}

// Whether the top-level object of a JSON text has the member `key`. The tree cannot tell: an empty array
// leaves no child behind, so {"pool":[]} and {} read alike.
bool HasTopLevelMember(std::string_view text, std::string_view key) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i + 1;
            size_t end = start;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size())
                return false;
            i = end;
            if (depth != 1 || text.substr(start, end - start) != key)
                continue;
            const size_t colon = text.find_first_not_of(" \t\r\n", end + 1);
            if (colon != std::string_view::npos && text[colon] == ':')
                return true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Clears the group list and refills it from the group objects named `key`, in array order.
void RefillGroups(GameCenter& center, DataNode& document, const char* key) {
    std::vector<RefPtr<GameCenter::StockGroup>> groups;
    for (DataNode* item = document.FindChild(key); item; item = document.FindNextSibling()) {
        RefPtr<GameCenter::StockGroup> group = MakeRef<GameCenter::StockGroup>();
        group->Read(*item);
        groups.push_back(std::move(group));
    }
    GuardedListLock lock(center.groupList);
    center.groupList.Clear();
    for (const RefPtr<GameCenter::StockGroup>& group : groups)
        center.groupList.Add(group);
}

// The group requests that fetch the member's groups.
DataTransRequest GroupRequest(const GameCenter& center, const std::string& tag) {
    DataTransRequest request = DataTransRequest::Member(tag);
    request.Param("memberToken", center.memberInfo.memberToken);
    return request;
}

}  // namespace

bool GameCenter::RequestGroupList(bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return GroupRequest(*this, tag)
        .Param("productId", productId)
        .Param("isGzip", std::string())
        .Send(*this, "ZRK_O_25", true, OnGroupListReply, showBusy);
}

bool GameCenter::RequestMemberGroupList(const std::string& memberId, bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return GroupRequest(*this, tag)
        .Param("memberId", memberId)
        .Param("productId", productId)
        .Param("isGzip", std::string())
        .Send(*this, "ZRK_O_25", true, OnMemberGroupListReply, showBusy);
}

bool GameCenter::RequestGroups(bool showBusy, const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return GroupRequest(*this, tag)
        .Param("memberId", std::string())
        .Param("productId", productId)
        .Send(*this, "ZRK_O_23", true, OnGroupsReply, showBusy);
}

bool GameCenter::RequestGroupStocks(const std::string& groupId, bool showBusy, const std::string& tag) {
    if (groupId.empty() || memberInfo.memberToken.empty())
        return false;
    return GroupRequest(*this, tag)
        .Param("groupId", groupId)
        .Send(*this, "ZRK_O_24", true, OnGroupStocksReply, showBusy);
}

bool GameCenter::RequestRenameGroup(const std::string& groupId, const std::string& name, bool showBusy,
                                    const std::string& tag) {
    if (memberInfo.memberToken.empty())
        return false;
    return GroupRequest(*this, tag)
        .Param("productId", productId)
        .Param("groupId", groupId)
        .Param("name", name)
        .Send(*this, "ZRK_O_26", true, OnRenameGroupReply, showBusy);
}

bool GameCenter::RequestSaveGroups(const std::string& jsonData, bool showBusy, const std::string& tag) {
    DataNode groups;
    const size_t start = jsonData.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || jsonData[start] != '[' || !ParseWhole(jsonData, groups))
        return false;
    // The edit is the member's newest word on the groups from now on, whether or not this send succeeds.
    pendingGroupSave = jsonData;
    groupSaveRetryDelay = kGroupSaveRetryFirst;
    groupSaveRetryTimer = 0.0f;
    if (memberInfo.memberToken.empty()) {
        groupSaveRetryTimer = groupSaveRetryDelay;
        return false;
    }
    groupSaveInFlight = GroupRequest(*this, tag)
                            .Param("productId", productId)
                            .Param("jsonData", jsonData)
                            .Send(*this, "ZRK_O_27", true, OnSaveGroupsReply, showBusy);
    if (!groupSaveInFlight)
        groupSaveRetryTimer = groupSaveRetryDelay;
    return groupSaveInFlight;
}

void GameCenter::UpdateGroupSave(float dt) {
    if (pendingGroupSave.empty() || groupSaveInFlight || groupSaveRetryTimer <= 0.0f)
        return;
    groupSaveRetryTimer -= dt;
    if (groupSaveRetryTimer > 0.0f)
        return;
    groupSaveRetryTimer = groupSaveRetryDelay;
    if (memberInfo.memberToken.empty())
        return;  // nobody signed in to save for; try again later
    groupSaveInFlight = GroupRequest(*this, std::string())
                            .Param("productId", productId)
                            .Param("jsonData", pendingGroupSave)
                            .Send(*this, "ZRK_O_27", true, OnSaveGroupsReply, false);
}

void GameCenter::DropPendingGroupSave() {
    pendingGroupSave.clear();
    groupSaveInFlight = false;
    groupSaveRetryTimer = 0.0f;
    groupSaveRetryDelay = kGroupSaveRetryFirst;
}

bool GameCenter::LoadGroupPool(const std::string& json) {
    DataNode document;
    if (!ParseWhole(json, document))
        return false;
    // A text without "pool" is not a pool: the member's groups stay.
    if (!document.FindChild("pool") && !HasTopLevelMember(json, "pool"))
        return false;
    RefillGroups(*this, document, "pool");
    return true;
}

void GameCenter::OnGroupListReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    uint64_t kept = 0;
    if (reply.Ok()) {
        if (center->pendingGroupSave.empty())
            RefillGroups(*center, reply.document, "groupList");
        else
            kept = kEditKept;  // the service's copy is older than the edit the list holds
    }
    reply.Post(kMsgGroupList, kept);
}

void GameCenter::OnMemberGroupListReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    reply.Post(kMsgGroupList);
}

void GameCenter::OnGroupsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    uint64_t kept = 0;
    if (reply.Ok()) {
        if (center->pendingGroupSave.empty()) {
            center->groupStockList.Clear();
            RefillGroups(*center, reply.document, "groupList");
        } else {
            kept = kEditKept;
        }
    }
    reply.Post(kMsgGroups, kept);
}

void GameCenter::OnGroupStocksReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    uint64_t kept = 0;
    if (reply.Ok() && !center->pendingGroupSave.empty()) {
        kept = kEditKept;
    } else if (reply.Ok()) {
        std::vector<std::string> stockNos;
        for (DataNode* item = document.FindChild("stockList"); item; item = document.FindNextSibling()) {
            RefPtr<datacenter::Stock> stock = MakeRef<datacenter::Stock>();
            stock->Read(*item);
            stockNos.push_back(stock->stockNo);
        }
        GuardedListLock lock(center->groupList);
        if (RefPtr<StockGroup> group = center->groupList.Find(SentParam(request, "groupId")))
            group->stockNos = std::move(stockNos);
    }
    reply.Post(kMsgGroupStocks, kept);
}

void GameCenter::OnRenameGroupReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    reply.Post(kMsgRenameGroup);
}

void GameCenter::OnSaveGroupsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kEncrypted);
    GameCenter* center = reply.center;
    if (!center)
        return;
    const int32_t status = reply.status;
    // Only the reply to the newest edit settles it; an older save's reply says nothing about that one.
    const bool newest = SentParam(request, "jsonData") == center->pendingGroupSave;
    uint64_t kept = 0;
    if (newest) {
        center->groupSaveInFlight = false;
        if (status == 0) {
            center->DropPendingGroupSave();
            // Groups the edit created get their ids from the service's copy.
            center->RequestGroupList(false, std::string());
        } else {
            center->groupSaveRetryTimer = center->groupSaveRetryDelay;
            center->groupSaveRetryDelay = std::min(center->groupSaveRetryDelay * 2.0f, kGroupSaveRetryLimit);
            kept = kEditKept;
        }
    }
    reply.Post(kMsgSaveGroups, kept);
}
