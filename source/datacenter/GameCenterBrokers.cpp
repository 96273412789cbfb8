// GameCenter's broker requests: the broker table rebuilt from the service, and the broker rankings.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "datacenter/ReplyReading.h"
#include "datacenter/ReplyRow.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/BrokerPreset.h"
#include "foundation/DataNode.h"
#include "foundation/Clock.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

namespace {

constexpr size_t kBrokerUrlLimit = 254;
// A branch item is its four-character code, one separator and the branch name.
constexpr size_t kCodeLength = 4;
constexpr size_t kNameStart = 5;

// The tag groups' names as the service sends them, in the order of the flags Type1 to Type6. They are the
// service's own texts, fixed here rather than looked up in the language-dependent text table.
constexpr const char* kTagGroupNames[6] = {
    "\xE5\xA4\x96\xE8\xB3\x87",              // 外資
    "\xE6\x8A\x95\xE4\xBF\xA1",              // 投信
    "\xE8\x87\xAA\xE7\x87\x9F",              // 自營
    "\xE9\x9A\x94\xE6\x97\xA5\xE6\xB2\x96",  // 隔日沖
    "\xE5\x9C\xB0\xE7\xB7\xA3",              // 地緣
    "\xE5\xAE\x98\xE8\x82\xA1",              // 官股
};

// The path, or "" when the URL, base included, would be longer than the service reads: a cut URL would ask
// for another broker or period.
std::string Bounded(std::string path) {
    if (std::string(ConfigNyrelDataApiUrl()).size() + path.size() > kBrokerUrlLimit) {
        std::fprintf(stderr, "GameCenter: broker URL too long: %s\n", path.c_str());
        return std::string();
    }
    return path;
}

int32_t DaysOf(const HTTPRequest* request) {
    int32_t days = 0;
    ParseInt(GameCenter::ReplyTag(request, 0), days);
    return days;
}

}  // namespace

// --- Builders ---

bool GameCenter::RequestBrokerTags(bool showBusy, const std::string& tag) {
    return RequestDataApi("api/sc/brokerTags", OnBrokerTagsReply, showBusy, tag);
}

bool GameCenter::RequestBrokerDaysTop15(const std::string& brokerId, int32_t days, bool showBusy,
                                        const std::string& tag) {
    if (dataToken.empty() || brokerId.empty())
        return false;
    const std::string path =
        Bounded("api/broker/daysTop15?brokerId=" + UrlPathKey(brokerId) + "&days=" + std::to_string(days));
    return !path.empty() &&
           RequestDataApi(path, OnBrokerDaysTop15Reply, showBusy, tag, {std::to_string(days), brokerId}, 0);
}

bool GameCenter::RequestBrokerBuySellTop15(const std::string& symbol, int32_t days, const std::string& startDate,
                                           const std::string& endDate, bool showBusy, const std::string& tag) {
    if (dataToken.empty() || symbol.empty())
        return false;
    std::string path = "api/broker/buysellTop15/" + UrlPathKey(symbol) + "?days=" + std::to_string(days);
    if (!startDate.empty())
        path += "&startDate=" + UrlPathKey(startDate);
    if (!endDate.empty())
        path += "&endDate=" + UrlPathKey(endDate);
    path = Bounded(std::move(path));
    return !path.empty() &&
           RequestDataApi(path, OnBrokerBuySellTop15Reply, showBusy, tag, {std::to_string(days)}, 0);
}

bool GameCenter::RequestBrokerCombobox(const std::string& text, bool showBusy, const std::string& tag) {
    if (dataToken.empty() || text.empty())
        return false;
    const std::string path = Bounded("api/broker/combobox/" + UrlPathKey(text));
    return !path.empty() && RequestDataApi(path, OnBrokerComboboxReply, showBusy, tag, {}, 0);
}

bool GameCenter::RequestDailyByBroker(const std::string& brokerId, const std::string& symbol, bool showBusy,
                                      const std::string& tag) {
    if (dataToken.empty() || brokerId.empty())
        return false;
    const std::string path =
        Bounded("api/broker/dailyByBroker/" + UrlPathKey(symbol) + "?brokerId=" + UrlPathKey(brokerId));
    return !path.empty() && RequestDataApi(path, OnDailyByBrokerReply, showBusy, tag, {}, 0);
}

bool GameCenter::RequestBrokerLatestTop10(const std::string& brokerId, bool showBusy, const std::string& tag) {
    if (dataToken.empty() || brokerId.empty())
        return false;
    const std::string path = Bounded("api/broker/latestTop10?brokerId=" + UrlPathKey(brokerId));
    return !path.empty() && RequestDataApi(path, OnBrokerLatestTop10Reply, showBusy, tag, {brokerId}, 0);
}

// --- The broker table ---

void GameCenter::OnBrokerIdsReply(HTTPRequest* request) {
    // The tick's own request: the table is the answer, no message.
    ReplyReading reply(request, ReplyReading::kApi);
    if (!reply.Ok())
        return;
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    // Branches first: a reply without any leaves the table (and the saved copy) as they were.
    std::vector<BrokerPreset*> branches;
    datacenter::ForEachNamedChild(document, "data", [&branches](const DataNode& item) {
        const std::string& text = item.value;
        if (text.size() < kNameStart)
            return;  // no code and separator: nothing to file it under
        auto* branch = new BrokerPreset();
        branch->Keyword = text;
        branch->CodeNo = text.substr(0, kCodeLength);
        branch->Name = text.substr(kNameStart);
        branches.push_back(branch);
    });
    if (branches.empty())
        return;
    PresetDB& table = BrokerPreset::Table();
    table.Clear();
    for (BrokerPreset* branch : branches)
        table.Add(branch);  // the table adopts the new preset's reference
    center->RequestBrokerTags(false, std::string());
}

void GameCenter::OnBrokerTagsReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    DataNode& document = reply.document;
    if (!reply.Ok() || !document.FindChild("data"))
        return;
    PresetDB& table = BrokerPreset::Table();
    datacenter::ForEachNamedChild(document, "data", [&table](const DataNode& group) {
        std::string name;
        datacenter::ReadKey(group, "name", name);
        int index = -1;
        for (int k = 0; k < 6 && index < 0; ++k)
            if (name == kTagGroupNames[k])
                index = k;
        if (index < 0)
            return;  // a group this terminal does not know marks nothing
        datacenter::ForEachNamedChild(group, "brokers", [&table, index](const DataNode& code) {
            auto* branch = dynamic_cast<BrokerPreset*>(table.FindByName(code.value.substr(0, kCodeLength)));
            if (!branch)
                return;
            int32_t* flags[6] = {&branch->Type1, &branch->Type2, &branch->Type3,
                                 &branch->Type4, &branch->Type5, &branch->Type6};
            *flags[index] = 1;
        });
    });
    UserProfile* profile = UserProfile::Instance();
    if (!profile || table.Count() == 0)
        return;
    std::string folder = profile->documentsFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!table.Save((folder + GetBrokerPresetFile()).c_str(), true, true))
        return;  // the time tells the next start to take the saved copy; without one it must not
    std::tm now{};
    GetTaipeiTime(now);
    char text[64];
    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    profile->LastBrokersUpdateTime = text;
    profile->Save();
}

// --- Rankings ---

void GameCenter::OnBrokerDaysTop15Reply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        // The pair holds one reply's rows: asking again replaces them rather than adding the same rows twice.
        static constexpr int32_t kDays[] = {1, 2, 3, 4, 5, 10, 20, 60, 100};
        const int32_t days = DaysOf(request);
        for (int k = 0; k < 9; ++k) {
            if (kDays[k] == days) {
                center->brokerTopLists.lists[(k + 1) * 2].clear();
                center->brokerTopLists.lists[(k + 1) * 2 + 1].clear();
                center->brokerTopLists.brokers[k + 1] = ReplyTag(request, 1);
            }
        }
        datacenter::ReadBrokerTop15(center->brokerTopLists, days, document);
    }
    reply.Post(kMsgBrokerDaysTop15);
}

void GameCenter::OnBrokerBuySellTop15Reply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::ReadBrokerTop15Table(center->brokerTopTable, DaysOf(request), document);
    reply.Post(kMsgBrokerBuySellTop15);
}

void GameCenter::OnBrokerComboboxReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::ReadBrokerIds(center->brokerTopTable, document);
    reply.Post(kMsgBrokerCombobox);
}

void GameCenter::OnDailyByBrokerReply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok())
        datacenter::ReadBrokerDailyRows(center->brokerTopTable, document);
    reply.Post(kMsgDailyByBroker);
}

void GameCenter::OnBrokerLatestTop10Reply(HTTPRequest* request) {
    ReplyReading reply(request, ReplyReading::kApi);
    GameCenter* center = reply.center;
    DataNode& document = reply.document;
    if (reply.Ok()) {
        datacenter::ReadBrokerLatestTop10(center->brokerTopLists, document);
        center->brokerTopLists.brokers[0] = ReplyTag(request, 0);
    }
    reply.Post(kMsgBrokerLatestTop10);
}
