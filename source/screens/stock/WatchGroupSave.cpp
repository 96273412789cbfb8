// The group-name rule, new group ids and the save road of the watch-group screens.
#include "screens/stock/WatchGroupSave.h"

#include <cstdio>
#include <cstring>

#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/UserProfile.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace watchgroups {

namespace {

constexpr int32_t kTextTooManyGroups = 91;

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string IdOfTime(std::time_t seconds) {
    std::tm at{};
    TaipeiTimeFromEpoch(seconds, at);
    char id[32];
    std::snprintf(id, sizeof id, "%04d%02d%02d%02d%02d%02d", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                  at.tm_hour, at.tm_min, at.tm_sec);
    return id;
}

}  // namespace

bool IsAcceptedGroupName(std::string_view name) {
    // Utf8CharSize walks a NUL-terminated text; an embedded NUL would end it early, so it is refused here.
    const std::string text(name);
    if (text.size() != std::strlen(text.c_str()))
        return false;
    int offset = 0;
    while (offset < static_cast<int>(text.size())) {
        const int size = Utf8CharSize(text.c_str(), offset);
        if (size <= 0)
            return false;
        const unsigned char first = static_cast<unsigned char>(text[offset]);
        if (size == 1 && !IsAsciiLetterOrDigit(first))
            return false;
        offset += size;
    }
    return true;
}

std::string MakeGroupId(std::time_t createdAt, const std::function<bool(const std::string&)>& taken) {
    std::string id = IdOfTime(createdAt);
    // A member has at most a few dozen groups, so the walk ends within as many seconds.
    for (int32_t step = 1; taken && taken(id) && step <= 100000; ++step)
        id = IdOfTime(createdAt + step);
    return id;
}

bool AcceptNewGroup(CustomUI& screen, size_t groups, const std::string& name) {
    if (groups >= static_cast<size_t>(kMaxGroups)) {
        std::string text;
        GetText(text, kTextTooManyGroups, kMaxGroups);
        screen.ShowMessage(text, "err", 0, 0, true);
        return false;
    }
    if (name.empty())
        return false;
    if (!IsAcceptedGroupName(name)) {
        kit::ShowTextError(&screen, texts::kNameRefused);
        return false;
    }
    return true;
}

std::string MakeNewGroupId(std::time_t createdAt, const std::function<bool(const std::string&)>& takenHere) {
    return MakeGroupId(createdAt, [&](const std::string& id) {
        if (GameCenter* center = GameCenter::Instance()) {
            for (size_t i = 0; i < center->groupList.Size(); ++i)
                if (RefPtr<datacenter::StockGroup> group = center->groupList.At(i); group && group->id == id)
                    return true;
        }
        return takenHere && takenHere(id);
    });
}

bool GroupSave::Send(const std::vector<RefPtr<datacenter::StockGroup>>& groups, const std::string& tag) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    const std::string savedForm = datacenter::WriteGroupPoolJson(groups, false);
    // The profile keeps the member's last confirmed pool: a refused save must not reload from this one.
    pendingPoolText_ = datacenter::WriteGroupPoolJson(groups, true);
    return center->RequestSaveGroups(savedForm, true, tag);
}

GroupSave::Outcome GroupSave::OnReply(CustomUI& screen, int32_t status) {
    if (pendingPoolText_.empty())
        return Outcome::kNotOurs;
    if (status != 0) {
        // The data centre keeps the edit and sends it again; its later yes lands here too.
        screen.ShowErrorCode(status);
        return Outcome::kFailed;
    }
    if (UserProfile* profile = UserProfile::Instance())
        profile->groupPoolJson = std::move(pendingPoolText_);
    pendingPoolText_.clear();
    if (UIManager* manager = screen.GetManager())
        manager->PostMessage(GameCenter::kMsgGroupPoolChanged, 0, 0, nullptr);
    return Outcome::kSaved;
}

}  // namespace watchgroups
