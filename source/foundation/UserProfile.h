// UserProfile: the member's settings on this machine, kept in "user_profile.xml" in the documents folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "foundation/TacticsRecord.h"

class DataNode;
class RefMutex;

// One instance lives for the whole run. Screens change the fields directly and then call Save. The plain fields
// have no lock; the strategy list and the two log tables have their own.
class UserProfile {
public:
    // --- Saved, each under the child of the same name in the profile document ---
    bool ReadEULA = false;
    bool UseTouchID = false;
    bool ShowFingerIcon = false;
    bool HideAskingForTouchID = false;
    bool SaveAccount = false;
    bool SavePassword = false;
    bool AlreadyLaunched = false;
    int32_t ShowBrowseNum = 4;
    bool HideExponent = false;
    int32_t LastShowProduct = -1;
    // Stored Base64Url-encoded. The password reaches the file only while SavePassword is set.
    std::string Account;
    std::string Password;
    // Dates and times in the form AppendDateTime writes.
    std::string Vaziz2OvudeZizediDada;
    std::string LastUpdateTime;
    std::string LastBrokersUpdateTime;
    std::string LastQueryFirstTriggerTime;
    bool AutoLogin = false;
    std::string FriendFetcherProtocol;
    std::vector<std::string> SearchHistory;
    std::vector<std::string> SearchBrokerHistory;
    std::vector<std::string> FavoriteBrokers;
    std::string RiruvSwitchs = "11000000";
    GuardedList<TacticsRecord> myTactics;  // key "MyTactics", one child per strategy
    uint8_t CDPSwitch = 0;
    uint8_t CDP[5] = {1, 1, 1, 1, 1};
    uint8_t EMASwitch = 0;
    uint8_t EMA[3] = {0, 0, 0};
    uint8_t MASwitch = 0;
    uint8_t MA[6] = {0, 0, 0, 0, 0, 0};
    uint8_t LastDaySwitch = 0;
    uint8_t LastDay[3] = {0, 0, 0};
    uint8_t TodaySwitch = 0;
    uint8_t Today[3] = {0, 0, 0};
    int16_t EstimateGold = -1;
    int16_t SpreadRate = -1;
    uint8_t ExcludeDayTradingForbidden = 0;
    int16_t AttackUp = -1;
    int16_t AttackDown = -1;
    uint8_t TrailingStop = 1;
    std::vector<std::string> CompareHistory = {"2330", "2317", "2454", "2382", "2303"};

    // --- In memory only ---
    std::string documentsFolder;
    // The watch groups in their local GroupPoolJson form, set by the screens that edit groups.
    std::string groupPoolJson;
    RefPtr<RefMutex> requestLogMutex;
    std::vector<std::string> requestLog;  // the column names
    RefPtr<RefMutex> topicLogMutex;
    std::vector<std::string> topicLog;
    // The file Load read and Save writes.
    std::string profilePath;

    explicit UserProfile(const std::string& documentsFolder);
    ~UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    // The profile of this process, or null while there is none.
    static UserProfile* Instance();

    // Keeps `path` as the profile path and applies the document read from it. False, with nothing else
    // changed, when the file is missing or holds no element.
    bool Load(const char* path);
    // Writes the whole profile to the profile path, readable by the owner only; false when it was not written
    // (the file on disk is then the one before).
    bool Save();
    // Writes every key into `node`, or reads every key present in it.
    void Serialize(DataNode& node, bool saving);
    void ClearUpdateTimes();
};
