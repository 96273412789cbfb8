// GameCenter's object and lifecycle: construction, the service role, the per-frame tick and logout.
#include "datacenter/GameCenter.h"

#include <ctime>

#include "datacenter/ServiceConfig.h"
#include "foundation/Clock.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"

namespace {

// Keeps the pointer to the process's data centre and runs its session. Update counts timers down
// each frame: it expires an old data token, asks for a new one while a member is signed in, and
// with a token held sends the stock table, trading day and one-shot requests. SetServerRole
// selects the product's settings, and Logout returns the member state to its start. Requests are
// only started here; tokens and flags are plain members, so all of this belongs on the UI thread.
GameCenter* g_gameCenter = nullptr;

// The fixed tables that role 2's profile settings index into.
constexpr std::pair<float, float> kEstimateGoldRanges[] = {
    {40000.0f, 100000.0f}, {50000.0f, 1000000000.0f}, {100000.0f, 1000000000.0f}};
constexpr std::pair<float, float> kSpreadRateRanges[] = {{0.01f, 2.0f},  {2.0f, 100.0f}, {3.0f, 100.0f},
                                                         {5.0f, 100.0f}, {2.0f, 5.0f},   {5.0f, 8.0f},
                                                         {8.0f, 100.0f}};
constexpr float kAttackUps[] = {1.6f, 2.0f, 3.0f, 4.0f, 5.0f};
constexpr float kAttackDowns[] = {1.3f, 1.5f, 1.7f, 2.0f, 3.0f};
// The trailing-stop dialog offers these three; any other stored index falls back to the middle one.
constexpr int32_t kTrailingStops[] = {5, 7, 10};
// An index into kTrailingStops, not a value: entry 1 is 7.
constexpr int32_t kDefaultTrailingStop = 1;

// The table entry at `index`, or nothing when the index is negative or beyond the table (the settings screen
// bounds it, but the profile file may not).
template <class T, size_t N>
void PickSetting(int32_t index, const T (&table)[N], T& target) {
    // An index out of range leaves `target` alone, so callers store the default there first.
    if (index >= 0 && static_cast<size_t>(index) < N)
        target = table[index];
}

// Only the time of day is replaced, so the result falls on the same date as `now`.
std::tm TodayAt(const std::tm& now, int hour, int minute) {
    std::tm at = now;
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = 0;
    return at;
}

bool StockTableHasStocks() {
    return StockPreset::Table().Count() > 0;
}

}  // namespace

GameCenter::GameCenter(HTTPConnection* connection) : connection(connection) {
    g_gameCenter = this;
}

GameCenter::~GameCenter() {
    // Destroying an older object must not clear the pointer of one constructed after it.
    if (g_gameCenter == this)
        g_gameCenter = nullptr;
}

GameCenter* GameCenter::Instance() {
    return g_gameCenter;
}

void GameCenter::SetServerRole(int32_t role) {
    // Cleared for every role, so values loaded for role 2 do not outlive a switch to another role.
    estimateGoldRange = {0.0f, 0.0f};
    spreadRateRange = {0.0f, 0.0f};
    excludeDayTradingForbidden = false;
    attackUp = 0.0f;
    attackDown = 0.0f;
    trailingStop = 7;
    serverRole = role;

    // The table holds functions rather than strings, so only the chosen role's settings are
    // fetched.
    struct RoleConfig {
        const char* (*productId)();
        const char* (*courseUrl)();
    };
    static constexpr RoleConfig kRoles[] = {
        {ConfigRole0ProductId, ConfigRole0CourseUrl}, {ConfigRole1ProductId, ConfigRole1CourseUrl},
        {ConfigRole2ProductId, ConfigRole2CourseUrl}, {ConfigRole3ProductId, ConfigRole3CourseUrl},
        {ConfigRole4ProductId, ConfigRole4CourseUrl}, {ConfigRole5ProductId, ConfigRole5CourseUrl},
        {ConfigRole6ProductId, ConfigRole6CourseUrl},
    };
    // Roles such as -1 or 7 fall outside the table and get the default product and no course link,
    // though serverRole still keeps the number.
    if (role >= 0 && role < static_cast<int32_t>(std::size(kRoles))) {
        productId = kRoles[role].productId();
        courseLink = kRoles[role].courseUrl();
    } else {
        productId = ConfigDefaultProductId();
        courseLink.clear();
    }

    if (role == 2)
        LoadTarvikParameters();
}

void GameCenter::LoadTarvikParameters() {
    estimateGoldRange = {0.0f, 0.0f};
    spreadRateRange = {0.0f, 0.0f};
    excludeDayTradingForbidden = false;
    attackUp = 0.0f;
    attackDown = 0.0f;
    trailingStop = 7;
    UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    // A stored index of 1 selects 50000 to 1000000000; an index of 3 is past the table and keeps
    // the zero range set above.
    PickSetting(profile->EstimateGold, kEstimateGoldRanges, estimateGoldRange);
    PickSetting(profile->SpreadRate, kSpreadRateRanges, spreadRateRange);
    excludeDayTradingForbidden = profile->ExcludeDayTradingForbidden != 0;
    PickSetting(profile->AttackUp, kAttackUps, attackUp);
    PickSetting(profile->AttackDown, kAttackDowns, attackDown);
    trailingStop = kTrailingStops[kDefaultTrailingStop];
    PickSetting(profile->TrailingStop, kTrailingStops, trailingStop);
}

const char* GameCenter::RoleWebSocketUrl() const {
    switch (serverRole) {
        case 2:
            return ConfigTarvikWsUrl();
        case 1:
            return ConfigDrexoWsUrl();
        default:
            return "";
    }
}

const char* GameCenter::RoleServiceToken() const {
    switch (serverRole) {
        case 3:
            return orvathToken.c_str();
        case 2:
            return tarvikToken.c_str();
        case 0:
            return marrowinToken.c_str();
        default:
            return "";
    }
}

void GameCenter::Update(float dt) {
    // Token age first, so a token expired here is already missing below in the same frame.
    if (tokenAgeTimer > 0.0f) {
        tokenAgeTimer -= dt;
        if (tokenAgeTimer <= 0.0f) {
            // Rearmed before the check, so the age is tested every half hour. A token aged 22 h 50
            // min (82200 s) passes the 82800 s limit and is caught at the next test.
            tokenAgeTimer = 1800.0f;
            UserProfile* profile = UserProfile::Instance();
            std::string issued = profile ? profile->Vaziz2OvudeZizediDada : std::string();
            // A missing profile or an empty issue time counts as expired, since the age cannot be
            // worked out.
            bool expired = true;
            if (!issued.empty()) {
                std::tm then{};
                ParseDateTime(issued, then);
                std::tm now{};
                GetTaipeiTime(now);
                expired = DiffTimeSeconds(now, then) > kDataTokenMaxAgeSeconds;
            }
            if (expired)
                ExpireDataToken();
        }
    }

    if (!dataToken.empty()) {
        stockTableTimer -= dt;
        // The timer is rearmed only on success; after a false result it stays at or below 0 and
        // the next frame tries again.
        if (stockTableTimer <= 0.0f && RequestStockTableUpdate(std::string()))
            stockTableTimer = 60.0f;
        tradingDayTimer -= dt;
        if (tradingDayTimer <= 0.0f) {
            // Unlike the stock table, this waits the full half hour whether or not the request was
            // sent.
            RequestIsTradingDay(false, std::string());
            tradingDayTimer = 1800.0f;
        }
        struct OneShot {
            float GameCenter::*timer;
            bool (GameCenter::*request)(bool, const std::string&);
        };
        static constexpr OneShot kOneShots[] = {
            {&GameCenter::data13028bTimer, &GameCenter::RequestData13028b},
            {&GameCenter::data10015bTimer, &GameCenter::RequestData10015b},
            {&GameCenter::bondListTimer, nullptr},
            {&GameCenter::brokerIdsTimer, &GameCenter::RequestBrokerIds},
        };
        // A timer at or below 0 is off. Each request goes out once, in the frame its timer crosses
        // 0, and not again until something arms the timer. The bond list has a null entry because
        // its builder takes its arguments in the other order.
        for (const OneShot& shot : kOneShots) {
            float& timer = this->*shot.timer;
            if (timer <= 0.0f)
                continue;
            timer -= dt;
            if (timer > 0.0f)
                continue;
            if (shot.request)
                (this->*shot.request)(false, std::string());
            else
                RequestBondList10037b(std::string(), false);
        }
    } else if ((loginState == 2 || loginState == 3) && dataTokenTimer > 0.0f) {
        // The timer is not rearmed here, so one countdown sends one request; ExpireDataToken, for
        // example, starts it again with 0.1.
        dataTokenTimer -= dt;
        if (dataTokenTimer <= 0.0f)
            RequestDataToken(false, std::string());
    }
    UpdateReferenceChain();
    UpdateWaitingRankings();
    UpdateGroupSave(dt);
    UpdateKeptSets(dt);
}

void GameCenter::ExpireDataToken() {
    // A renewal is already under way, so the token and timers are left for its reply.
    if (dataTokenPending)
        return;
    dataToken.clear();
    dataTokenRefused = false;
    // Nothing is sent here: Update sends the request once this runs out, provided loginState is 2
    // or 3.
    dataTokenTimer = 0.1f;
    tradingDayTimer = 0.1f;
}

bool GameCenter::ExpireRefusedDataToken() {
    // False only when a token is held, has not been refused and no renewal is pending. During a
    // pending renewal the answer is true although ExpireDataToken changes nothing.
    if (!dataTokenRefused && !dataToken.empty() && !dataTokenPending)
        return false;
    ExpireDataToken();
    return true;
}

// The two update times are 08:35 and 08:55. A table last updated at 08:40 is not due at 08:50 but
// is due at 09:10; one updated after 08:55 is done for the day. An empty table is due whatever the
// time, because each path then ends in true.
bool GameCenter::StockTableDue(const std::tm& now, const std::tm* last, bool hasStocks) {
    if (!last)
        return true;
    std::tm current = now;
    std::tm updated = *last;
    std::tm at0835 = TodayAt(now, 8, 35);
    std::tm at0836 = TodayAt(now, 8, 36);
    std::tm at0855 = TodayAt(now, 8, 55);
    std::tm at0856 = TodayAt(now, 8, 56);
    if (DiffTimeSeconds(updated, at0855) > 0.0 && hasStocks)
        return false;
    // Catches a table that missed the first update: last updated yesterday at 14:00, it is due
    // today at 09:10 because 08:35 lies in between.
    if (IsTimeBetween(at0835, updated, current))
        return true;
    if (IsTimeBetween(current, at0835, at0836))
        return true;
    if (IsTimeBetween(current, at0855, at0856))
        return true;
    if (IsTimeBetween(updated, at0835, at0855) && DiffTimeSeconds(current, at0855) > 0.0)
        return true;
    return !hasStocks;
}

bool GameCenter::RequestStockTableUpdate(const std::string& tag) {
    // Cleared before anything can fail, so the flag is true only after the path below that finds
    // the table up to date.
    stockTableCurrent = false;
    if (dataToken.empty())
        return false;
    std::tm now{};
    GetTaipeiTime(now);
    UserProfile* profile = UserProfile::Instance();
    std::tm last{};
    bool hasLast = profile && !profile->LastUpdateTime.empty();
    if (hasLast)
        ParseDateTime(profile->LastUpdateTime, last);
    if (StockTableDue(now, hasLast ? &last : nullptr, StockTableHasStocks()))
        return RequestDataApi("api/data/BU25-14693b", OnStockTableUpdateReply, false, tag);
    // With no download needed, sign-in is completed here instead of by a reply.
    if (loginState == 2)
        loginState = 3;
    stockTableCurrent = true;
    // True without sending anything, so the tick waits its 60 seconds before looking again.
    return true;
}

void GameCenter::Logout() {
    // State 0 also stops Update from requesting a new data token, which it does only in states 2
    // and 3.
    loginState = 0;
    data13028bTimer = 0.0f;
    data10015bTimer = 0.0f;
    bondListTimer = 0.0f;
    brokerIdsTimer = 0.0f;
    // Drops a waiting chain step, so it is not sent again with the next member's token.
    referenceRetryStep = -1;
    ExpireDataToken();
    marrowinToken.clear();
    tarvikToken.clear();
    orvathToken.clear();
    attackUp = 0.0f;
    attackDown = 0.0f;
    trailingStop = 7;
    hollinToken.clear();
    courseGroupId.clear();
    memberInfo.Reset();
    // An unsaved group edit belongs to the member who leaves.
    DropPendingGroupSave();
    futuresRankingWaiting = false;  // the next member's screens ask for themselves
    // The next member's screens keep what they need themselves.
    keeper_.ReleaseAll();
    // The lists a member fills or that screens fetch only while empty, so that the next member asks again.
    EmptyLists(kAtSignOut);
}
