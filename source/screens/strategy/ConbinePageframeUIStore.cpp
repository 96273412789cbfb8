// The combined-strategy page's store of the member's tactics: the "MyTactics" array, uids of new tactics,
// edits parked beside the saved values until the service takes them, commit, discard and the one-way upload
// of the tactics the local profile still holds.
#include "screens/strategy/ConbinePageframeUI.h"

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyList.h"
#include "foundation/Clock.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/TacticsRecord.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"

#include <set>
#include <sstream>

namespace {

// UTC+8 is eight hours ahead of the calendar time.
constexpr int64_t kConbineTaipeiOffset = 8 * 3600;

// Every record of the list, each a reference of its own, so fields change without the lock.
std::vector<RefPtr<TacticsRecord>> ConbineRecords(const GuardedList<TacticsRecord>& list) {
    std::vector<RefPtr<TacticsRecord>> records;
    GuardedListLock lock(list);
    for (size_t i = 0; i < list.Size(); ++i) {
        if (RefPtr<TacticsRecord> record = list.At(i))
            records.push_back(record);
    }
    return records;
}

// Takes the records whose uids are noted out of the list, keeping the order of the rest.
void ConbineRemoveNoted(GuardedList<TacticsRecord>& list, const std::vector<RefPtr<TacticsRecord>>& noted) {
    if (noted.empty())
        return;
    std::vector<RefPtr<TacticsRecord>> kept;
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(list)) {
        if (std::find(noted.begin(), noted.end(), record) == noted.end())
            kept.push_back(record);
    }
    datacenter::RefillList(list, kept);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The array and uids

std::string ConbinePageframeUI::WriteTacticsArray(const std::vector<TacticEntry>& entries) {
    std::string out = "[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "{\"uid\":\"" + JsonEscape(entries[i].uid) + "\",\"name\":\"" + JsonEscape(entries[i].name) +
               "\",\"tactics\":\"" + JsonEscape(entries[i].tactics) + "\"}";
    }
    out += ']';
    return out;
}

std::string ConbinePageframeUI::NewTacticUid(const std::tm& taipei, const GuardedList<TacticsRecord>& list) {
    // The UTC+8 fields read as a time without zone, then moved back to the calendar time: the same uid on
    // every machine, whatever its zone.
    std::tm fields = taipei;
    std::tm epoch{};
    epoch.tm_year = 70;
    epoch.tm_mday = 1;
    int64_t seconds = static_cast<int64_t>(DiffTimeSeconds(fields, epoch)) - kConbineTaipeiOffset;
    std::set<std::string> taken;
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(list)) {
        taken.insert(record->uid);
        taken.insert(record->editUid);
    }
    // Two tactics made within one second would share a uid, and the later edits would land on the first.
    while (taken.count(std::to_string(seconds)) > 0)
        ++seconds;
    return std::to_string(seconds);
}

std::string ConbinePageframeUI::ConvertProfileTactics(
    const std::string& pairs, const std::map<std::string, std::string>& codeByTextId) {
    std::string codes;
    std::istringstream in(pairs);
    bool first = true;
    auto append = [&](const std::string& piece) {
        if (!first || !codes.empty())
            codes += ',';
        codes += piece;
        first = false;
    };
    while (!in.eof()) {
        int64_t unused = 0, textId = 0;
        if (!(in >> unused >> textId)) {
            // A pair that does not read ends the text with the empty piece of text id 0.
            append(std::string());
            break;
        }
        const auto found = codeByTextId.find(std::to_string(textId));
        append(found != codeByTextId.end() ? found->second : std::string());
    }
    return codes;
}

RefPtr<TacticsRecord> ConbinePageframeUI::FindTactic(const GuardedList<TacticsRecord>& list,
                                                     const std::string& uid) {
    if (RefPtr<TacticsRecord> saved = list.Find(uid); saved && !uid.empty())
        return saved;
    // A tactic not saved yet has no uid of its own: its card shows the parked one.
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(list)) {
        if (record->uid.empty() && !record->editUid.empty() && record->editUid == uid)
            return record;
    }
    return RefPtr<TacticsRecord>();
}

// ---------------------------------------------------------------------------------------------------------
// Loading and the profile's tactics

void ConbinePageframeUI::KeepTacticsSet() {
    tacticsKeep_.ReleaseAll();
    KeptData data;
    data.name = std::string(GetClassName()) + " tactics";
    data.message = GameCenter::kMsgDrexoMyTactics;
    // The data centre renews an expired token itself; a failed read waits for the next show.
    data.token = KeptToken::kNone;
    data.firstDelay = KeptSets::kOnDemand;
    data.retryDelay = KeptSets::kOnDemand;
    data.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestDrexoMyTactics(true, tag);
    };
    data.changed = [this] { OnTacticsLoaded(); };
    // The error box leaves out an expired token.
    data.failed = [this](int32_t status) { ShowErrorCode(status); };
    tacticsSet_ = tacticsKeep_.Keep(std::move(data));
}

void ConbinePageframeUI::SaveTactics(const std::string& array) {
    std::shared_ptr<const int> out = savesOut_.lock();
    if (!out) {
        out = std::make_shared<const int>(0);
        savesOut_ = out;
    }
    // A read still out may be answered with the list from before this save: the page builds from a read of
    // its own kept anew, asked once the save is in, and not from that reply.
    if (GameCenter* center = GameCenter::Instance(); center && center->Keeper().AwaitsReply(tacticsSet_)) {
        KeepTacticsSet();
        readHeld_ = true;
    }
    KeptData save;
    save.name = std::string(GetClassName()) + " tactics save";
    save.message = GameCenter::kMsgDrexoSaveMyTactics;
    save.token = KeptToken::kNone;
    save.send = [array, out](GameCenter& center, const std::string& tag) {
        return center.RequestDrexoSaveMyTactics(array, true, tag);
    };
    const uint32_t showing = showing_;
    save.changed = [this, showing] {
        if (showing == showing_)
            CommitEdits();
    };
    // A failed save leaves the edits parked for the next confirmation.
    save.failed = [this, showing](int32_t status) {
        if (showing == showing_)
            ShowErrorCode(status);
    };
    saveKeep_.AskBatch(std::move(save));
}

void ConbinePageframeUI::AskTacticsRead() {
    readHeld_ = !savesOut_.expired();
    if (!readHeld_)
        KeptSets::AskNow(tacticsSet_);
}

void ConbinePageframeUI::OnTacticsLoaded() {
    GameCenter* center = GameCenter::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (center && center->tacticsList.Size() == 0 && profile && profile->myTactics.Size() > 0) {
        MigrateProfileTactics();
        return;
    }
    RebuildCards();
}

void ConbinePageframeUI::MigrateProfileTactics() {
    GameCenter* center = GameCenter::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (!center || !profile)
        return;
    std::vector<TacticEntry> entries;
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(profile->myTactics))
        entries.push_back({record->uid, record->name, ConvertProfileTactics(record->tactics, codeByTextId_)});
    const std::string array = WriteTacticsArray(entries);
    std::vector<RefPtr<TacticsRecord>> records;
    if (!GameCenter::ReadTacticsText(array, records))
        return;
    datacenter::RefillList(center->tacticsList, records);
    // The profile keeps its tactics: whenever the service's list is found empty they go up again.
    SaveTactics(array);
}

// ---------------------------------------------------------------------------------------------------------
// Parked edits

void ConbinePageframeUI::ParkNewTactic(const std::string& name, const std::string& tactics) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::tm now{};
    GetMarketTime(now);
    RefPtr<TacticsRecord> record = MakeRef<TacticsRecord>();
    record->editUid = NewTacticUid(now, center->tacticsList);
    record->editName = name;
    record->editTactics = tactics;
    center->tacticsList.Add(record);
}

void ConbinePageframeUI::ParkEdit(const std::string& uid, const std::string& name,
                                  const std::string& tactics) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    RefPtr<TacticsRecord> record = FindTactic(center->tacticsList, uid);
    if (!record)
        return;
    record->editUid = record->uid.empty() ? record->editUid : record->uid;
    record->editName = name;
    record->editTactics = tactics;
}

void ConbinePageframeUI::MarkDeleted(const std::string& uid) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    if (RefPtr<TacticsRecord> record = FindTactic(center->tacticsList, uid))
        record->deletePending = true;
}

void ConbinePageframeUI::CommitEdits() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::vector<RefPtr<TacticsRecord>> noted;
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(center->tacticsList)) {
        if (!record->editName.empty()) {
            record->name = record->editName;
            record->tactics = record->editTactics;
            record->uid = record->editUid;
        }
        if (record->deletePending)
            noted.push_back(record);
        record->editUid.clear();
        record->editTactics.clear();
        record->editName.clear();
        record->deletePending = false;
    }
    ConbineRemoveNoted(center->tacticsList, noted);
    RebuildCards();
}

void ConbinePageframeUI::DiscardEdits() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    std::vector<RefPtr<TacticsRecord>> noted;
    for (const RefPtr<TacticsRecord>& record : ConbineRecords(center->tacticsList)) {
        // A tactic made in this editing has no saved uid yet: it goes with the edits.
        if (record->uid.empty() && !record->editUid.empty())
            noted.push_back(record);
        record->editUid.clear();
        record->editTactics.clear();
        record->editName.clear();
        record->deletePending = false;
    }
    ConbineRemoveNoted(center->tacticsList, noted);
    RebuildCards();
}
