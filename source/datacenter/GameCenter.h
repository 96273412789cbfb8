// GameCenter: the one data centre of the process: record lists, member state, service tokens and the tick.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/BondRecords.h"
#include "datacenter/DataKeeper.h"
#include "datacenter/EtfRecords.h"
#include "datacenter/FinancialRecords.h"
#include "datacenter/GroupRecords.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InformationRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/KeptData.h"
#include "datacenter/MemberInfo.h"
#include "datacenter/RankingRecords.h"
#include "datacenter/StockRecords.h"
#include "datacenter/StrategyMarks.h"
#include "datacenter/StrategyRecords.h"
#include "datacenter/TradingRecords.h"
#include "datacenter/WarrantRecords.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"
#include "foundation/TacticsRecord.h"
#include "net/HTTPRequest.h"

class DataNode;
class HTTPConnection;
class HTTPRequest;

// Threading: HTTP completions run on the UI thread between frames, so the reply readers, the tick and the
// screens all run on that one thread and never race on the plain members below (tokens, flags, timers, texts,
// loginState, memberInfo). Replies are read on the UI thread only; a reader that a worker thread could reach is
// a bug. The record lists keep their own locks because screens may hold references across frames.
class GameCenter {
public:
    // Reply message ids of the requests this object sends itself.
    enum : int32_t {
        kMsgServerNotice = 8,
        kMsgDataToken = 178,
        kMsgStockTable = 179,
        kMsgData15023b = 180,
        kMsgData10015b = 181,
        kMsgMarrowinToken = 238,
        kMsgTarvikToken = 268,
        kMsgOrvathToken = 303,
        kMsgHollinToken = 310,
        // The window's busy indicator: p1 1 on, 0 off (-1 off at once), p2 the request or 0. Send switches it
        // on for a request that shows it, the reply readers off.
        kMsgBusy = 349,
    };

    // --- Connection ---
    HTTPConnection* connection = nullptr;  // not owned; the shell deletes it after the data centre

    // --- Member state ---
    MemberInfo memberInfo;
    // 0 signed out, 1 login accepted, 2 member information loaded, 3 data token held and stock table current.
    int32_t loginState = 0;
    std::string courseGroupId;
    std::string researchUrl;
    std::string updateListText;
    // The "message" of the last member-style reply read. Messages never point into it: a message that carries
    // a text carries its own copy, since the next reply rewrites this one.
    std::string serverMessage;

    // --- Service role (SetServerRole) ---
    int32_t serverRole = -1;
    // The role's service name as the login screens set it with the role; the mail subject names it.
    std::string serviceName;
    std::string productId;
    std::string courseLink;
    std::pair<float, float> estimateGoldRange{0.0f, 0.0f};
    std::pair<float, float> spreadRateRange{0.0f, 0.0f};
    bool excludeDayTradingForbidden = false;
    float attackUp = 0.0f;
    float attackDown = 0.0f;
    int32_t trailingStop = 7;

    // --- Tokens and flags; an empty token means "no token" ---
    std::string dataToken;
    std::string tessivoToken;
    std::string marrowinToken;
    std::string tarvikToken;
    std::string orvathToken;
    std::string hollinToken;
    // One renewal at a time per role token: a burst of 401 replies for one token sends one request, and one
    // family's renewal never holds back another's.
    struct RoleTokenPending {
        bool marrowin = false;
        bool tarvik = false;
        bool orvath = false;
        bool hollin = false;
        bool tessivo = false;
        bool Any() const { return marrowin || tarvik || orvath || hollin || tessivo; }
    };
    RoleTokenPending roleTokenPending;
    bool dataTokenPending = false;
    // A data-API request came back 401 for the held data token. A late 401 for a token already replaced
    // leaves it false, so that reply renews nothing.
    bool dataTokenRefused = false;
    bool isTradingDay = false;
    bool stockTableCurrent = false;

    // --- Timers of the tick, in seconds ---
    float stockTableTimer = 0.1f;
    float tokenAgeTimer = 0.001f;
    float tradingDayTimer = 0.1f;
    float dataTokenTimer = 0.1f;
    // Wait before the next data-token request after a failed one; doubles per failure up to the limit, so
    // sign-in never stalls at state 2 and a dead service is not hammered.
    float dataTokenRetryDelay = kDataTokenRetryFirst;
    float data13028bTimer = 0.0f;
    float data10015bTimer = 0.0f;
    float bondListTimer = 0.0f;
    float brokerIdsTimer = 0.0f;

    static constexpr float kDataTokenRetryFirst = 1.0f;
    static constexpr float kDataTokenRetryLimit = 60.0f;
    // A data token older than this is renewed (23 hours).
    static constexpr double kDataTokenMaxAgeSeconds = 82800.0;

    // --- Raw reply bodies of the start-up reference chain ---
    std::string data15023bText;
    std::string data10015bText;
    std::string data13028bText;  // the reference-dataset chain's first step; the rest follow
    std::string data12734bText;
    std::string data12995bText;
    std::string data12735bText;
    std::string data13277bText;
    std::string data12981bText;
    std::string data14955bText;
    std::string data10009bText;
    // A chain step that failed (0 for the first), sent again once a data token other than the one it failed
    // with is held; -1 when none waits.
    int32_t referenceRetryStep = -1;
    std::string referenceRetryToken;
    std::string bondList10037bText;

    // The stock or bond symbols of the last strategy pool, joined by ",".
    std::string strategySymbols;
    // What the readers that feed the live quote registry keep when their transfer fails.
    std::string registryFailureText;

    // --- Record lists ---
    // The member's saved tactics; cleared by Logout.
    GuardedList<TacticsRecord> tacticsList;
    // The daily K-line series ("BU1-10001a") of the symbol it is named with, newest bar first.
    GuardedList<datacenter::CandleChartData> candleChartList1;

    // --- Information, watch groups and simulated trading: records and lists ---
    using InformationCategory = datacenter::InformationCategory;
    using InformationView = datacenter::InformationView;
    using CorvaniDaily = datacenter::CorvaniDaily;
    using Media = datacenter::Media;
    using MovingAverage = datacenter::MovingAverage;
    using StockGroup = datacenter::StockGroup;
    using InventoryData = datacenter::InventoryData;
    using OrderData = datacenter::OrderData;
    using Requests = datacenter::Requests;
    using OrderFills = datacenter::OrderFills;
    using RequestCheck = datacenter::RequestCheck;
    GuardedList<InformationCategory> informationCategoryList;  // cleared by Logout
    // Replaced by ZRK_O_75 (named with the course group), started by page 1 of a ZRK_O_77 search and extended
    // by its later pages (named with the search keyword).
    GuardedList<CorvaniDaily> researchList;
    GuardedList<StockGroup> groupList;                         // cleared by Logout
    GuardedList<datacenter::Stock> groupStockList;             // cleared by Logout and ZRK_O_23
    // The simulated account; logout leaves these four. Lock order: orders, then requests, then holdings.
    GuardedList<InventoryData> inventoryList;    // holdings, by stock_code
    GuardedList<OrderData> orderList;            // today's orders, by oid; rebuilt by each account state
    GuardedList<RequestCheck> requestCheckList;  // acknowledgements of placed orders, by req
    GuardedList<Requests> requestList;           // today's order requests, by req
    // The member's last group save that the service has not accepted yet (its "jsonData"), kept until it is:
    // while it waits, refills from the service leave the edited groups alone, and a failed save is retried.
    std::string pendingGroupSave;
    bool groupSaveInFlight = false;
    float groupSaveRetryTimer = 0.0f;  // counts down to the next retry while above 0
    float groupSaveRetryDelay = kGroupSaveRetryFirst;
    static constexpr float kGroupSaveRetryFirst = 2.0f;
    static constexpr float kGroupSaveRetryLimit = 120.0f;

    explicit GameCenter(HTTPConnection* connection);
    virtual ~GameCenter();
    GameCenter(const GameCenter&) = delete;
    GameCenter& operator=(const GameCenter&) = delete;

    // The process's data centre, or null before it is made and after it is gone. Reply readers, which are
    // plain functions, reach it only through this.
    static GameCenter* Instance();
    // The signed-in member's product role (`serverRole`); -1 without a data centre.
    static int32_t ServerRole() {
        const GameCenter* center = Instance();
        return center ? center->serverRole : -1;
    }

    // --- Service role ---
    void SetServerRole(int32_t role);
    // The Tarvik filter parameters (role 2's) from the choices saved in the user profile, the defaults where
    // there is no profile; the role itself is left as it is.
    void LoadTarvikParameters();
    // The role's alert feed endpoint (roles 1 and 2), else "".
    const char* RoleWebSocketUrl() const;
    // The role's service token (roles 0, 2 and 3), else "". Valid until that token changes.
    const char* RoleServiceToken() const;

    // --- Tick and tokens ---
    void Update(float dt);
    // False without sending while a data-token request is pending.
    bool RequestDataToken(bool showBusy, const std::string& tag);
    // Empties the data token so the tick renews it; nothing while a token request is pending.
    void ExpireDataToken();
    // After a data-API reply's 401: expires the token as above when it was the held one that was refused, or
    // when none is held. False, changing nothing, when the held token was issued after the refused one: the
    // caller asks again with it.
    bool ExpireRefusedDataToken();
    // Role tokens: false without sending while a request for the same token is pending.
    bool RequestMarrowinToken(const std::string& tag);
    bool RequestTarvikToken(const std::string& tag);
    bool RequestOrvathToken(const std::string& tag);
    bool RequestHollinToken(const std::string& tag);

    // --- Requests of the tick (bearer GET on the data API; false without a data token) ---
    bool RequestStockTableUpdate(const std::string& tag);
    bool RequestIsTradingDay(bool showBusy, const std::string& tag);
    bool RequestData15023b(bool showBusy, const std::string& tag);
    bool RequestData13028b(bool showBusy, const std::string& tag);
    bool RequestData10015b(bool showBusy, const std::string& tag);
    bool RequestBondList10037b(const std::string& tag, bool showBusy);
    bool RequestBrokerIds(bool showBusy, const std::string& tag);

    // Resets the member state, tokens and member-bound lists, and releases every kept data set; keeps the role
    // and the other lists.
    void Logout();

    // --- Kept data sets (GameCenterKeep.cpp): a screen states what it keeps and handles "changed"; the data
    // centre asks on the schedule, renews the token after a 401 and asks again after an error. Replies keep going
    // to the windows as well. ---
    KeepId Keep(KeptData data);
    // Drops every set of `owner`, or one set; a reply arriving for it afterwards calls nothing.
    void Release(const void* owner);
    void Release(KeepId id);
    // Asks at once (the screen's stock changed, say); the reply of an earlier ask no longer counts. False when
    // the set is unknown or nothing could be sent yet (it is tried again shortly).
    bool AskNow(KeepId id);
    const DataKeeper& Keeper() const { return keeper_; }
    // The kept sets' part of the tick alone (Update runs it); screen tests drive their sets with it.
    void UpdateKeptSets(float dt) { keeper_.Update(*this, dt); }

    // --- Resets (GameCenterResets.cpp) ---
    // The new trading day: empties the day's lists and starts every kept set's schedule again.
    void ResetDay();
    // Empties, and unnames, every list that holds the data of one stock at a time.
    void ClearStockLists();
    // When a list of the reset table is emptied: at the day's reset, at sign-out, or both.
    enum ResetOccasion : uint32_t { kAtDayReset = 1, kAtSignOut = 2 };
    // The lists the resets empty, each named once, and the lists of one stock.
    struct ResetList {
        const char* name;
        uint32_t occasions;
        void (*empty)(GameCenter& center);
    };
    struct StockList {
        const char* name;
        GuardedListBase& (*list)(GameCenter& center);
    };
    static std::span<const ResetList> ResetLists();
    static std::span<const StockList> StockLists();

    // --- Request frame ---
    // A new request (one reference, owned by the returned pointer) for `url` with the caller's tag stored.
    static RefPtr<HTTPRequest> NewRequest(const std::string& url, int32_t method, const std::string& tag);
    // A bearer REST request: `url` with "Authorization:Bearer <token>". Null when the token is empty, or when
    // the URL is not HTTPS (tokens never travel in clear).
    static RefPtr<HTTPRequest> NewBearerRequest(const std::string& url, int32_t method, const std::string& token,
                                                const std::string& tag);
    // Sets the reply reader and hands the request to Send; on success the request's reference goes with it.
    bool SendRequest(RefPtr<HTTPRequest>& request, HTTPCallback reader, bool showBusy);
    // A bearer request on the data API (method 1 GET, 0 POST): base + `path`, with the reply tags the reader
    // reads back. False without sending when there is no data token. Keys inside `path` must already be
    // encoded (UrlPathKey).
    bool RequestDataApi(const std::string& path, HTTPCallback reader, bool showBusy, const std::string& tag,
                        std::initializer_list<std::string> tags = {}, int32_t method = 1);
    // The daily K-line series of `symbol` (`count` bars), into candleChartList1 or, with `deliver`, to the live
    // quote registry; message 146, p2 1. False, nothing sent, without a data token or a symbol, or when the
    // path would not fit the service's 62 characters.
    bool RequestCandleChart10001a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    static void OnCandleChart10001aReply(HTTPRequest* request);
    // Reply tag `index` of a completed request; an empty text when the builder pushed fewer.
    static const std::string& ReplyTag(const HTTPRequest* request, size_t index);
    // Reply tag `index` read as the caller's reply value (decimal text); 0 when there is none.
    static int32_t ReplyValue(const HTTPRequest* request, size_t index);
    // Where a reply message goes: the window that issued the request, every window, the window current when
    // the reply arrives (nothing without one, or every window without one), or nowhere.
    enum class ReplyTo : int32_t { kAsker, kEveryWindow, kCurrent, kCurrentOrEvery, kNobody };
    // Every reader's last step: the reply message (p1 the status widened to 64 bits) to `to`, then the kept data
    // sets told. A reader that posts nothing closes with ReplyTo::kNobody (ReplyReading does it for it).
    static void PostReply(const HTTPRequest* request, int32_t id, int32_t status, uint64_t p2 = 0,
                          ReplyTo to = ReplyTo::kAsker);

    // --- Sector members and the sector period table (GameCenterSector.cpp): false, nothing sent, without a data
    // token or a sector id. The period table is fetched once a day: asked again the same day (UTC+8), message
    // 106 goes to every window at once with status 0 and nothing is sent. ---
    enum : int32_t {
        kMsgSectorStocks = 99,
        kMsgSectorData = 106,
    };
    virtual bool RequestMainSectorStocks(const std::string& sectorId, bool showBusy, const std::string& tag);
    virtual bool RequestSectorStocks(const std::string& sectorId, bool showBusy, const std::string& tag);
    virtual bool RequestSectorData(bool showBusy, const std::string& tag);

    // --- Sending and reading replies (envelopes and reply readers) ---
    // Hands the request to the connection; on success takes over the caller's reference.
    virtual bool Send(HTTPRequest* request, bool showBusy);
    virtual bool ParseDataReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseEncryptedReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseQuotedReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseRestReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseApiReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseWrappedReply(HTTPRequest* request, DataNode* document, int32_t* code);
    virtual bool ParseEncryptedQuotedReply(HTTPRequest* request, DataNode* document, int32_t* code);
    // Reads the inner reply of the member-style readers into the document; with `decipher` the text is the
    // enciphered, URL-safe Base64 reply under the request's "txid" code.
    bool DecryptReply(HTTPRequest* request, const std::string& text, DataNode* document, bool decipher,
                      int keyLength);

    // --- Data transfer envelope (GameCenterEnvelope.cpp) ---
    // ConfigManagementApiUrl + prefix + name + ".do".
    static std::string MemberServiceUrl(const std::string& name, const std::string& prefix);
    // Appends the triple key, value, "1" or "0" (whether the value enters the checksum) to the request's params.
    static void AddRequestParam(HTTPRequest* request, const std::string& key, const std::string& value,
                                bool checksum);
    // "deviceType" "M", "deviceToken", "deviceUUID" (member service order), else token, UUID, type.
    static void AddDeviceParams(HTTPRequest* request, bool typeFirst);
    void AddMemberToken(HTTPRequest* request, bool checksum) const;
    // The form fields "txid" = code and "data" = the enciphered body of the triples (empty when it failed).
    static void SetDataTransBody(HTTPRequest* request, const std::string& code,
                                 const std::vector<std::string>& triples, bool quoteAll);
    // The triples as a JSON object with its checksum, enciphered under the code's key and URL-safe Base64
    // encoded. False, `out` empty, when a value that must pass as a JSON array is not one or nothing came out.
    static bool BuildDataTransBody(const std::vector<std::string>& triples, const std::string& code, int keyLength,
                                   bool quoteAll, std::string& out);
    static void AddRestCheckSum(HTTPRequest* request);
    static std::string DataApiUrl(const std::string& path);
    static bool IsAesEndpoint(const HTTPRequest* request);
    // The platform's push token, stored by the application shell; empty until it hands one over.
    static void SetDeviceToken(const std::string& token);
    static std::string DeviceToken();
    // The machine's identifier, its model and the system's version, as the member service records them.
    static std::string DeviceUUID();
    static std::string DeviceModel();
    static std::string SystemVersion();
    // The instance number of the current window's manager; -1 (every window) when there is none.
    static int32_t CurrentManagerIndex();

    // --- Member account requests (GameCenterMember.cpp); each reply broadcasts its message, p1 the status ---
    enum : int32_t {
        kMsgLoginFailed = 70,
        kMsgRegister = 73,
        kMsgAccountCheck = 74,
        kMsgDeviceRegistration = 75,
        kMsgVersionInfo = 77,
        kMsgSendMail = 80,
        kMsgMemberInfo = 83,
        kMsgVerifyCode = 116,
        kMsgPushStatus = 118,
        kMsgChangePassword = 119,
        kMsgResetPassword = 120,
    };
    // False, nothing sent, when the account or the password is empty.
    bool RequestLogin(const std::string& account, const std::string& pwd, const std::string& tag);
    // False without a member token.
    bool RequestMemberInfo(const std::string& tag);
    bool RequestAccountCheck(const std::string& account, const std::string& tag);
    bool RequestRegister(const std::string& account, const std::string& mobile, const std::string& pwd1,
                         const std::string& pwd2, const std::string& code, const std::string& tag);
    bool RequestVerifyCode(const std::string& mobile, int32_t type, const std::string& tag);
    bool RequestPushStatus(int32_t status, const std::string& tag);
    bool RequestChangePassword(const std::string& pwd1, const std::string& pwd2, const std::string& tag);
    bool RequestResetPassword(const std::string& account, const std::string& tag);
    bool RequestVersionInfo(const std::string& tag);
    virtual bool RequestSendMail(int32_t type, const std::string& content, const std::string& receiver,
                                 const std::string& subject, const std::string& tag);
    virtual bool RequestDeviceRegistration(const std::string& mobile);
    static void OnLoginReply(HTTPRequest* request);
    static void OnMemberInfoReply(HTTPRequest* request);
    static void OnAccountCheckReply(HTTPRequest* request);
    static void OnRegisterReply(HTTPRequest* request);
    static void OnVerifyCodeReply(HTTPRequest* request);
    static void OnPushStatusReply(HTTPRequest* request);
    static void OnChangePasswordReply(HTTPRequest* request);
    static void OnResetPasswordReply(HTTPRequest* request);
    static void OnVersionInfoReply(HTTPRequest* request);
    static void OnSendMailReply(HTTPRequest* request);
    static void OnDeviceRegistrationReply(HTTPRequest* request);

    // --- Reply readers of this object's own requests ---
    static void OnDataTokenReply(HTTPRequest* request);
    static void OnMarrowinTokenReply(HTTPRequest* request);
    static void OnTarvikTokenReply(HTTPRequest* request);
    static void OnOrvathTokenReply(HTTPRequest* request);
    static void OnHollinTokenReply(HTTPRequest* request);
    static void OnIsTradingDayReply(HTTPRequest* request);
    static void OnStockTableUpdateReply(HTTPRequest* request);
    static void OnData15023bReply(HTTPRequest* request);
    static void OnData13028bReply(HTTPRequest* request);
    static void OnData10015bReply(HTTPRequest* request);
    static void OnBondList10037bReply(HTTPRequest* request);
    static void OnBrokerIdsReply(HTTPRequest* request);

    // Whether the stock table must be fetched at `now` (UTC+8), by the morning update times, given the time of
    // its last update (null when it was never updated) and whether it holds any stock.
    static bool StockTableDue(const std::tm& now, const std::tm* last, bool hasStocks);

    // --- Information and research (GameCenterInformation.cpp); replies broadcast p1 = the status ---
    enum : int32_t {
        kMsgUpdateList = 81,
        kMsgResearchUrl = 89,
        kMsgCourseResearch = 92,
        kMsgInformationCategories = 107,
        kMsgMediaList = 108,
    };
    bool RequestInformationCategories(const std::string& tag);
    // False without sending when the category is unknown, or when the page is loaded already (then 108 is
    // broadcast at once with status 0).
    bool RequestMediaList(const std::string& categoryId, int32_t page, int32_t pageSize,
                          const std::string& searchKeyword, const std::string& tag);
    // "researchId" is sent with type 4 only.
    bool RequestResearchUrl(int32_t type, const std::string& researchId, bool showBusy, const std::string& tag);
    bool RequestCourseResearch(const std::string& groupCourseId, bool showBusy, const std::string& tag);
    // False without sending while courseGroupId is empty.
    bool RequestCourseResearchPage(int32_t page, int32_t pageSize, const std::string& searchKeyword,
                                   bool showBusy, const std::string& tag);
    bool RequestUpdateList();
    // Whether the research list was filled for that course group or search keyword.
    bool ResearchListIsFor(const std::string& key) const;
    static void OnInformationCategoriesReply(HTTPRequest* request);
    static void OnMediaListReply(HTTPRequest* request);
    static void OnResearchUrlReply(HTTPRequest* request);
    static void OnCourseResearchReply(HTTPRequest* request);
    static void OnCourseResearchPageReply(HTTPRequest* request);
    static void OnUpdateListReply(HTTPRequest* request);

    // --- Watch groups (GameCenterGroups.cpp); replies broadcast p1 = the status ---
    enum : int32_t {
        // Not a reply: posted by a group editor after a save and by the home panel after installing a default
        // pool, so the main frame reloads the member's pool text.
        kMsgGroupPoolChanged = 24,
        kMsgGroupList = 93,
        kMsgGroups = 94,
        kMsgRenameGroup = 95,
        kMsgSaveGroups = 96,
        kMsgGroupStocks = 97,
    };
    bool RequestGroupList(bool showBusy, const std::string& tag);
    bool RequestMemberGroupList(const std::string& memberId, bool showBusy, const std::string& tag);
    bool RequestGroups(bool showBusy, const std::string& tag);
    // False without sending when groupId is empty.
    bool RequestGroupStocks(const std::string& groupId, bool showBusy, const std::string& tag);
    bool RequestRenameGroup(const std::string& groupId, const std::string& name, bool showBusy,
                            const std::string& tag);
    // Saves the groups in the service's GroupPoolJson form (refused when it is not a JSON array). The text is
    // kept as pendingGroupSave until the service accepts it; a failure is reported with 96 and retried.
    bool RequestSaveGroups(const std::string& jsonData, bool showBusy, const std::string& tag);
    // Replaces the group list with the groups of a local GroupPoolJson text. A text that does not parse, or
    // has no "pool", changes nothing; {"pool":[]} empties the list. Returns whether the list was replaced.
    bool LoadGroupPool(const std::string& json);
    // The tick's part for the groups: resends a failed save when its retry time has come.
    void UpdateGroupSave(float dt);
    // Forgets an unsaved group edit (a new member signs in).
    void DropPendingGroupSave();
    static void OnGroupListReply(HTTPRequest* request);
    static void OnMemberGroupListReply(HTTPRequest* request);
    static void OnGroupsReply(HTTPRequest* request);
    static void OnGroupStocksReply(HTTPRequest* request);
    static void OnRenameGroupReply(HTTPRequest* request);
    static void OnSaveGroupsReply(HTTPRequest* request);

    // --- Simulated trading (GameCenterTrading.cpp); replies broadcast p1 = the status ---
    enum : int32_t {
        kMsgTessivoToken = 313,
        kMsgTboInventory = 314,
        kMsgTboPositions = 315,
        kMsgTradeAccountState = 316,
        kMsgTradeOrderState = 317,
        kMsgTradeRequestState = 318,
        kMsgTboPlaceOrder = 319,
    };
    bool RequestTboInventory(bool showBusy, const std::string& tag);
    bool RequestTboPositions(bool showBusy, const std::string& tag);
    // fn "N" new, "R" change, "C" cancel; px is sent with two decimals.
    bool RequestTboPlaceOrder(const std::string& fn, const std::string& bs, const std::string& ex,
                              const std::string& ot, const std::string& stockCode, float px, int32_t qty,
                              const std::string& tif, int32_t tot, const std::string& oid, bool showBusy,
                              const std::string& tag);
    // Today's order requests; a successful reply asks for the account state, a failed one reports 316.
    bool RequestTboRequests(bool showBusy, const std::string& tag);
    // False without sending while a service token request is pending.
    bool RequestTessivoToken(bool showBusy, const std::string& tag);
    // False without sending while there is no trade token.
    bool RequestTradeAccountState(bool showBusy, const std::string& tag);
    bool RequestTradeOrderState(const std::string& oid, bool showBusy, const std::string& tag);
    bool RequestTradeRequestState(const std::string& req, bool showBusy, const std::string& tag);
    // The order price as the back office takes it: two decimals, a point, whatever the locale or language.
    static std::string FormatOrderPrice(double px);
    static void OnTboInventoryReply(HTTPRequest* request);
    static void OnTboPositionsReply(HTTPRequest* request);
    static void OnTboPlaceOrderReply(HTTPRequest* request);
    static void OnTboRequestsReply(HTTPRequest* request);
    static void OnTessivoTokenReply(HTTPRequest* request);
    static void OnTradeAccountStateReply(HTTPRequest* request);
    static void OnTradeOrderStateReply(HTTPRequest* request);
    static void OnTradeRequestStateReply(HTTPRequest* request);

    // --- K-line, candle and futures series (GameCenterKLine.cpp): bearer GET on the data API, false without a
    // data token (and without a symbol where the series needs one). Replies broadcast p1 = the status, p2 the
    // series kind (1, 2, 3); a failed reply leaves its list as it was. ---
    enum : int32_t {
        kMsgCandleChart = 146,
        kMsgCandleData = 147,
        kMsgBondCandleChart = 148,
        kMsgCorporateData = 149,
        kMsgMarketCorporateData = 150,
        kMsgMarketChart = 165,
        kMsgTxfCandle = 175,
        kMsgZtxaCandle2 = 176,
        kMsgZtxaCandle3 = 177,
        kMsgStrategyBuySell = 228,
    };
    using CandleChartData = datacenter::CandleChartData;
    using MarketChartData = datacenter::MarketChartData;
    using CandleData = datacenter::CandleData;
    using TXFCandleData = datacenter::TXFCandleData;
    using CorporateData = datacenter::CorporateData;
    using MarketCorporateData = datacenter::MarketCorporateData;
    using StrategyStock = datacenter::StrategyStock;
    GuardedList<CandleChartData> candleChartList2;    // "12181a", named with the symbol
    GuardedList<CandleChartData> candleChartList3;    // "12179a", named with the symbol
    GuardedList<MarketChartData> marketChartList1;    // index series; cleared by Logout
    GuardedList<MarketChartData> marketChartList2;    // cleared by Logout
    GuardedList<MarketChartData> marketChartList3;    // cleared by Logout
    GuardedList<CandleChartData> bondCandleChartList;
    GuardedList<CandleData> candleDataList1;
    GuardedList<CandleData> candleDataList2;
    GuardedList<CandleData> candleDataList3;
    GuardedList<TXFCandleData> txfCandleList1;
    GuardedList<TXFCandleData> txfCandleList2;
    GuardedList<TXFCandleData> txfCandleList3;
    GuardedList<CorporateData> corporateList1;              // one symbol's figures, named with it
    GuardedList<CorporateData> corporateList2;              // the market symbols' figures; cleared by Logout
    GuardedList<MarketCorporateData> marketCorporateList;   // cleared by Logout
    GuardedList<StrategyStock> strategyStockList;           // the last strategy pool, in reply order
    // `deliver` hands the series to the live quote registry instead of the list.
    bool RequestCandleChart12181a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    bool RequestCandleChart12179a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    bool RequestMarketChart10001a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    bool RequestMarketChart12181a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    bool RequestMarketChart12179a(const std::string& symbol, int32_t count, bool showBusy, bool deliver,
                                  const std::string& tag);
    bool RequestBondCandleChart10001a(const std::string& symbol, int32_t count, bool showBusy,
                                      const std::string& tag);
    bool RequestCandleData10021a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestCandleData10023a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestCandleData10024a(const std::string& symbol, int32_t count, bool showBusy);
    bool RequestTxfCandle304988a(bool showBusy, const std::string& tag);
    bool RequestZtxaCandle304989a(bool showBusy, const std::string& tag);
    bool RequestZtxaCandle304990a(bool showBusy, const std::string& tag);
    bool RequestCorporateData10002a(const std::string& symbol, int32_t count, bool showBusy,
                                    const std::string& tag);
    bool RequestMarketCorporateData10005b(bool showBusy, const std::string& tag);
    // The strategy's pool on one trade side; `replyValue` comes back as p2 of message 228.
    bool RequestNyrelStrategyBuySell(const std::string& strategyCode, bool sell, bool showBusy,
                                     const std::string& tag, int32_t replyValue);
    static void OnCandleChart12181aReply(HTTPRequest* request);
    static void OnCandleChart12179aReply(HTTPRequest* request);
    static void OnMarketChart10001aReply(HTTPRequest* request);
    static void OnMarketChart12181aReply(HTTPRequest* request);
    static void OnMarketChart12179aReply(HTTPRequest* request);
    static void OnBondCandleChart10001aReply(HTTPRequest* request);
    static void OnCandleData10021aReply(HTTPRequest* request);
    static void OnCandleData10023aReply(HTTPRequest* request);
    static void OnCandleData10024aReply(HTTPRequest* request);
    static void OnTxfCandle304988aReply(HTTPRequest* request);
    static void OnZtxaCandle304989aReply(HTTPRequest* request);
    static void OnZtxaCandle304990aReply(HTTPRequest* request);
    static void OnCorporateData10002aReply(HTTPRequest* request);
    static void OnMarketCorporateData10005bReply(HTTPRequest* request);
    static void OnNyrelStrategyBuySellReply(HTTPRequest* request);

    // --- Reference-dataset chain (GameCenterReferenceChain.cpp): eight datasets kept as raw text, each reply
    // sending the next step; the last arms the convertible-bond list. False without a data token. ---
    // Each step's message carries p1 the status and p2 the step's flag bit (0 for steps 1, 7 and 8).
    enum : int32_t {
        kMsgData13028b = 182,
        kMsgData12734b = 183,
        kMsgData12995b = 184,
        kMsgData12735b = 185,
        kMsgData13277b = 186,
        kMsgData12981b = 187,
        kMsgData14955b = 188,
        kMsgData10009b = 190,
    };
    bool RequestData12734b(bool showBusy, const std::string& tag);
    bool RequestData12995b(bool showBusy, const std::string& tag);
    bool RequestData12735b(bool showBusy, const std::string& tag);
    bool RequestData13277b(bool showBusy, const std::string& tag);
    bool RequestData12981b(bool showBusy, const std::string& tag);
    bool RequestData14955b(bool showBusy, const std::string& tag);
    // "api/data/BU1-10009b", followed by "/" and the suffix when there is one.
    bool RequestData10009b(const std::string& suffix, bool showBusy, const std::string& tag);
    // Reads the reply of chain step `step` (0 for E4-13028b): keeps the body, sends the next step, posts the
    // step's message. An empty or unreadable body is a failure that keeps the old text.
    static void ReadReferenceStep(HTTPRequest* request, int32_t step);
    // The tick's part for the chain: sends a failed step again once a new data token is held.
    void UpdateReferenceChain();
    static void OnData12734bReply(HTTPRequest* request);
    static void OnData12995bReply(HTTPRequest* request);
    static void OnData12735bReply(HTTPRequest* request);
    static void OnData13277bReply(HTTPRequest* request);
    static void OnData12981bReply(HTTPRequest* request);
    static void OnData14955bReply(HTTPRequest* request);
    static void OnData10009bReply(HTTPRequest* request);

    // --- ETF, warrant and convertible-bond lists (GameCenterLists.cpp): bearer GET on the data API read
    // with ParseRestReply; false without a data token (or without the key where one is needed). ---
    enum : int32_t {
        kMsgBondList = 229,  // every convertible-bond list reply, the tick's included
        kMsgEtfShareHolding = 230,
        kMsgStockFundHoldings = 231,
        kMsgWarrantIssues = 232,
        kMsgWarrantMoneyFlowAll = 233,
        kMsgEtfList = 234,
        kMsgEtfEquity = 236,
    };
    using ConvertibleBond = datacenter::ConvertibleBond;
    using ETF_ShareHolding = datacenter::ETF_ShareHolding;
    using StockFundHoldings = datacenter::StockFundHoldings;
    using WarrantData = datacenter::WarrantData;
    using WarrantFundsFlowData = datacenter::WarrantFundsFlowData;
    using EtfStock = datacenter::EtfStock;
    using EtfEquity = datacenter::EtfEquity;
    GuardedList<ConvertibleBond> bondList;  // by bond id; between the two steps without the detail fields
    GuardedList<ETF_ShareHolding> etfShareHoldingList;      // named with the ETF code
    GuardedList<StockFundHoldings> stockFundHoldingsList;   // named with the symbol
    GuardedList<WarrantData> warrantList;                   // named with the symbol
    GuardedList<WarrantFundsFlowData> warrantFlowList;
    GuardedList<EtfStock> etfList;
    GuardedList<EtfEquity> etfEquityList;
    bool RequestBondList14399b(const std::string& tag, bool showBusy);
    bool RequestBondData10042a(const std::string& key, const std::string& tag, bool showBusy);
    bool RequestEtfShareHolding10010a(const std::string& etfCode, int32_t count, const std::string& tag,
                                      bool showBusy);
    bool RequestStockFundHoldings10032a(const std::string& symbol, int32_t count, const std::string& tag,
                                        bool showBusy);
    bool RequestWarrantIssues(const std::string& symbol, const std::string& tag, bool showBusy);
    bool RequestWarrantMoneyFlowAll(const std::string& tag, bool showBusy);
    bool RequestEtfList(const std::string& tag, bool showBusy);
    bool RequestEtfEquity(const std::string& etfCode, const std::string& tag, bool showBusy);
    static void OnBondList14399bReply(HTTPRequest* request);
    static void OnBondData10042aReply(HTTPRequest* request);
    static void OnEtfShareHolding10010aReply(HTTPRequest* request);
    static void OnStockFundHoldings10032aReply(HTTPRequest* request);
    static void OnWarrantIssuesReply(HTTPRequest* request);
    static void OnWarrantMoneyFlowAllReply(HTTPRequest* request);
    static void OnEtfListReply(HTTPRequest* request);
    static void OnEtfEquityReply(HTTPRequest* request);

    // --- Trades, sell/buy and quotes (GameCenterTrades.cpp): bearer POST with a JSON body on the data API;
    // false without a data token, without symbols, or when a caller's body is not a JSON object. ---
    enum : int32_t {
        // A match reply of kind 1 to 3 answers with 191 + kind, kind 4 with 195, any other kind with 191.
        kMsgStockMatch = 191,
        kMsgStockMatchKind1 = 192,
        kMsgStockMatchKind2 = 193,
        kMsgStockMatchKind3 = 194,
        kMsgStockMatchKind4 = 195,
        kMsgStockMatchData = 196,
        kMsgSellBuyList = 204,
        kMsgStockQuote = 205,
        kMsgEstimateVolume = 206,
        kMsgStockMks = 207,
        kMsgStockBest5 = 208,
        kMsgStockFuturesMatch = 209,
        kMsgDataMarrowinHighLowMatch = 210,
    };
    // One trade element of a reply, kept whole as XML text so that every member survives.
    class Match : public RefCountable {
    public:
        std::string symbol;
        std::string matchText;    // the trade element
        std::string sellBuyText;  // the same symbol's sell/buy element, when the chain merged one
        const std::string& Key() const { return symbol; }
    };
    using StockSellBuy = datacenter::StockSellBuy;
    using StockEstimateVolume = datacenter::StockEstimateVolume;
    using StockBest5 = datacenter::StockBest5;
    GuardedList<Match> matchList;          // kinds 0 to 3, named with the kind's tag
    GuardedList<Match> matchList4;         // kind 4, named with the kind's tag
    GuardedList<Match> matchSellBuyList;   // the trade-then-sell/buy chain
    GuardedList<Match> stockFuturesMatchList;
    GuardedList<StockSellBuy> sellBuyList;
    GuardedList<StockEstimateVolume> estimateVolumeList;
    GuardedList<StockBest5> best5List;
    // The Marrowin rules' high/low marks as the data API serves them, apart from the Marrowin service's own;
    // named with the symbols of the request that filled it (comma-separated).
    GuardedList<datacenter::HighLow> dataHighLowList;
    std::string quoteText;                 // the last kept quote reply, a JSON object
    int32_t quoteTextReplyValue = 0;       // the reply value of the request whose reply quoteText is
    std::string minuteBarsText;            // the last minute-bars reply, a JSON object
    // The symbols as {"symbols":["2330","0050"]}, every symbol a JSON string.
    static std::string SymbolListBody(const std::vector<std::string>& symbols);
    bool RequestStockMatch(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestStockMatchThenSellBuy(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestSellBuyAfterMatch(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestStockMatchData(const std::vector<std::string>& symbols, bool showBusy, const std::string& tag);
    bool RequestSellBuyList(const std::vector<std::string>& symbols, bool showBusy, const std::string& tag);
    // `replyValue` comes back as p2 of message 205 (and, with `keep`, in quoteTextReplyValue).
    bool RequestStockQuote(const std::string& body, bool keep, bool showBusy, const std::string& tag,
                           int32_t replyValue = 0);
    bool RequestEstimateVolume(const std::vector<std::string>& symbols, const std::string& tag, bool showBusy);
    bool RequestStockMks(const std::string& body, const std::string& tag, bool showBusy);
    bool RequestStockBest5(const std::string& body, const std::string& tag, bool showBusy);
    bool RequestStockFuturesMatch(const std::string& body, bool showBusy, const std::string& tag);
    bool RequestDataMarrowinHighLowMatch(const std::vector<std::string>& symbols, bool showBusy);
    static void OnStockMatchReply(HTTPRequest* request);
    static void OnStockMatchThenSellBuyReply(HTTPRequest* request);
    static void OnSellBuyAfterMatchReply(HTTPRequest* request);
    static void OnStockMatchDataReply(HTTPRequest* request);
    static void OnSellBuyListReply(HTTPRequest* request);
    static void OnStockQuoteReply(HTTPRequest* request);
    static void OnEstimateVolumeReply(HTTPRequest* request);
    static void OnStockMksReply(HTTPRequest* request);
    static void OnStockBest5Reply(HTTPRequest* request);
    static void OnStockFuturesMatchReply(HTTPRequest* request);
    static void OnDataMarrowinHighLowMatchReply(HTTPRequest* request);

    // --- Minute bars and live-registry snapshots (GameCenterMinuteBars.cpp): bearer requests on the data API
    // whose replies go to the live quote registry as the feed's own messages, or, when not delivered, into the
    // lists below. False without a data token or a symbol. ---
    enum : int32_t {
        kMsgSellBuyOfSymbol = 197,
        kMsgMatchDetailsTag = 198,
        kMsgMinuteKLine = 199,
        kMsgMinuteKLineHistory = 200,     // p2 the period
        kMsgTxfMinuteKLineHistory = 201,  // p2 the period
        kMsgSellBuyMinutes = 203,
    };
    using MinK = datacenter::MinK;
    using FundsNetFlowData = datacenter::FundsNetFlowData;
    // The bar periods of the minute K-line lists, in the order of minuteKLineLists.
    static constexpr int32_t kMinutePeriods[6] = {1, 3, 5, 15, 30, 60};
    GuardedList<MinK> minuteKLineLists[6];        // named with the symbol of the last reply
    GuardedList<FundsNetFlowData> sellBuyMinuteList;  // named with the symbol of the last reply
    // The list of a bar period, or null for a period outside kMinutePeriods.
    GuardedList<MinK>* MinuteKLineList(int32_t period);
    bool RequestMatchDetailsTag(const std::string& symbol, const std::string& exchange, bool showBusy,
                                const std::string& tag);
    bool RequestSellBuyOfSymbol(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestMinuteKLine(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestMinuteKLineHistory(int32_t period, const std::string& symbol, bool showBusy, bool deliver,
                                   const std::string& tag);
    bool RequestMinuteKLineRecently(int32_t period, const std::string& symbol, int32_t count, bool showBusy,
                                    bool deliver, const std::string& tag);
    bool RequestTxfMinuteKLineHistory(int32_t period, const std::string& futuresSymbol, bool showBusy,
                                      bool deliver, const std::string& tag);
    bool RequestSellBuyMinutes(const std::string& dateFrom, const std::string& dateTo, const std::string& symbol,
                               bool showBusy, bool deliver, const std::string& tag);
    static void OnMatchDetailsTagReply(HTTPRequest* request);
    static void OnSellBuyOfSymbolReply(HTTPRequest* request);
    static void OnMinuteKLineReply(HTTPRequest* request);
    static void OnMinuteKLineHistoryReply(HTTPRequest* request);
    static void OnMinuteKLineRecentlyReply(HTTPRequest* request);
    static void OnTxfMinuteKLineHistoryReply(HTTPRequest* request);
    static void OnSellBuyMinutesReply(HTTPRequest* request);

    // --- Orvath requests (GameCenterOrvath.cpp): bearer POST on the Orvath service, false without its token.
    // A 401 for the held token drops it and asks for one renewal. Replies broadcast p1 = the status, p2 0. ---
    enum : int32_t {
        // 304 answers two requests; a screen that sends both tells them apart by what it reads afterwards.
        kMsgOrvathStrategyBonds = 304,
        kMsgOrvathBondLogic = 305,
        kMsgOrvathBrokerD101 = 306,
        kMsgOrvathBrokerD102 = 307,
        kMsgOrvathBrokerStrategy = 304,
    };
    using ConvertibleBondStrategy = datacenter::ConvertibleBondStrategy;
    using ConvertibleBondStrategyFields = datacenter::ConvertibleBondStrategyFields;
    using MainforceOverBuyInShares = datacenter::MainforceOverBuyInShares;
    GuardedList<ConvertibleBondStrategy> bondStrategyList;        // a strategy's bonds, named with its id
    ConvertibleBondStrategyFields bondLogic;                     // one strategy's figures, replaced whole
    GuardedList<MainforceOverBuyInShares> brokerStrategyListD101;  // cleared by Logout
    GuardedList<MainforceOverBuyInShares> brokerStrategyListD102;  // cleared by Logout
    // Only the id's first four characters enter the path; the records carry the whole id.
    bool RequestOrvathStrategyBonds(const std::string& strategyId, const std::string& tag, bool showBusy);
    bool RequestOrvathBondLogic(const std::string& strategyId, const std::string& tag, bool showBusy);
    bool RequestOrvathBrokerStrategyD101(const std::string& tag, bool showBusy);
    bool RequestOrvathBrokerStrategyD102(const std::string& tag, bool showBusy);
    // The strategy's symbols into strategySymbols (message 304, as the strategy bonds).
    bool RequestOrvathBrokerStrategy(const std::string& strategyId, const std::string& tag, bool showBusy);
    static void OnOrvathStrategyBondsReply(HTTPRequest* request);
    static void OnOrvathBondLogicReply(HTTPRequest* request);
    static void OnOrvathBrokerStrategyD101Reply(HTTPRequest* request);
    static void OnOrvathBrokerStrategyD102Reply(HTTPRequest* request);
    static void OnOrvathBrokerStrategyReply(HTTPRequest* request);

    // --- Strategy signals shared by the strategy families ---
    using StrategyHistory = datacenter::StrategyHistory;
    // The signals of the stock on screen, named after it: by-symbol replies for another stock are dropped and
    // a signal held already is not added again. Page frames clear it when they move to another stock.
    GuardedList<StrategyHistory> strategyHistoryList1;
    GuardedList<StrategyHistory> strategyHistoryList2;  // the signals of one strategy, refilled by each reply

    // --- Veldran (dataTrans, GameCenterVeldran.cpp) and Hollin (bearer POST) requests; replies broadcast
    // p1 = the status, p2 0 ---
    enum : int32_t {
        kMsgVeldranStocks = 308,
        kMsgVeldranHistory = 309,
        kMsgHollinOverall = 311,
        kMsgHollinToday = 312,
    };
    using ConvertibleBond_Brannic = datacenter::ConvertibleBond_Brannic;
    GuardedList<ConvertibleBond_Brannic> hollinBondList;  // cleared by Logout
    // The stock pool of a caller's request code into strategyStockList (message 308).
    bool RequestVeldranStrategyStocks(const std::string& code, const std::string& tag, bool showBusy);
    // A stock's robot signals appended to strategyHistoryList1 (message 309).
    bool RequestVeldranInductionHistory(const std::string& stockNo, const std::string& tag, bool showBusy);
    bool RequestHollinOverall(const std::string& tag, bool showBusy);
    // Today's matches of one strategy into strategyHistoryList2 (message 312).
    bool RequestHollinToday(const std::string& strategyId, const std::string& tag, bool showBusy);
    static void OnVeldranStrategyStocksReply(HTTPRequest* request);
    static void OnVeldranInductionHistoryReply(HTTPRequest* request);
    static void OnHollinOverallReply(HTTPRequest* request);
    static void OnHollinTodayReply(HTTPRequest* request);

    // --- Skelvar screening requests (GameCenterSkelvar.cpp): dataTrans, or stringTrans for KSV_O_58, 99 and
    // 100; every builder sends. Replies broadcast p1 = the status, p2 0 (294 and 293 are queued in the current
    // window instead). ---
    enum : int32_t {
        kMsgSkelvarFilterConditions = 126,
        kMsgSkelvarMemberTactics = 127,
        kMsgSkelvarSaveTactics = 128,
        kMsgSkelvarDeleteTactics = 129,
        kMsgSkelvarTacticsStocks = 130,
        kMsgSkelvarCompareData = 140,
        kMsgSkelvarReportUrl = 141,
        kMsgSkelvarSurpriseIndex = 289,
        kMsgSkelvarStocks = 290,
        kMsgSkelvarInductionHistory = 291,
        kMsgSkelvarStockScores = 292,
        kMsgSkelvarStockBySymbol = 293,
        kMsgSkelvarStocks89 = 294,
        kMsgSkelvarStocks99 = 295,
        kMsgSkelvarStocks100 = 296,
    };
    using PlexaStock = datacenter::PlexaStock;
    using PlexaExponentSurpriseIndex = datacenter::PlexaExponentSurpriseIndex;
    using PlexaFilterCondition = datacenter::PlexaFilterCondition;
    using PlexaTactics = datacenter::PlexaTactics;
    using PlexaCompareData = datacenter::PlexaCompareData;
    // One record per stock number, updated in place by later replies; cleared by Logout only.
    GuardedList<PlexaStock> screeningStockList;
    GuardedList<PlexaExponentSurpriseIndex> surpriseIndexList;  // cleared by Logout
    GuardedList<PlexaFilterCondition> filterConditionList;
    GuardedList<PlexaTactics> memberTacticList;
    GuardedList<PlexaCompareData> plexaCompareList;
    bool RequestSkelvarSurpriseIndex(bool showBusy);
    bool RequestSkelvarFilterConditions();
    bool RequestSkelvarMemberTactics();
    // False, nothing sent, when the condition text is not a JSON array.
    bool RequestSkelvarSaveTactics(const std::string& tacticsId, const std::string& tacticsName,
                                   const std::string& condition);
    bool RequestSkelvarDeleteTactics(const std::string& tacticsId);
    bool RequestSkelvarTacticsStocks(const std::string& tacticsId);
    bool RequestSkelvarStocks(const std::string& code);
    bool RequestSkelvarInductionHistory78(int32_t type, const std::string& stockNo, bool showBusy);
    bool RequestSkelvarStockScores86(const std::string& stockNo, bool showBusy);
    bool RequestSkelvarStocks89(bool showBusy);
    bool RequestSkelvarCompareData(const std::string& stockNo, bool showBusy);
    bool RequestSkelvarReportUrl92(const std::string& stockNo, bool showBusy);
    bool RequestSkelvarReportUrl93(const std::string& stockNo, bool showBusy);
    // Without a stock number nothing is sent: 293 is queued at once with status 0.
    bool RequestSkelvarStockBySymbol95(const std::string& stockNo, bool showBusy);
    bool RequestSkelvarStocks99(bool showBusy);
    bool RequestSkelvarStocks100(bool showBusy);
    bool RequestSkelvarInductionHistory104(const std::string& stockNo, bool showBusy);
    static void OnSkelvarSurpriseIndexReply(HTTPRequest* request);
    static void OnSkelvarFilterConditionsReply(HTTPRequest* request);
    static void OnSkelvarMemberTacticsReply(HTTPRequest* request);
    static void OnSkelvarSaveTacticsReply(HTTPRequest* request);
    static void OnSkelvarDeleteTacticsReply(HTTPRequest* request);
    static void OnSkelvarTacticsStocksReply(HTTPRequest* request);
    static void OnSkelvarStocksReply(HTTPRequest* request);
    static void OnSkelvarStocks99Reply(HTTPRequest* request);
    static void OnSkelvarStocks100Reply(HTTPRequest* request);
    static void OnSkelvarStockBySymbol95Reply(HTTPRequest* request);
    static void OnSkelvarStockScores86Reply(HTTPRequest* request);
    static void OnSkelvarStocks89Reply(HTTPRequest* request);
    static void OnSkelvarCompareDataReply(HTTPRequest* request);
    static void OnSkelvarReportUrl92Reply(HTTPRequest* request);
    static void OnSkelvarReportUrl93Reply(HTTPRequest* request);
    static void OnSkelvarInductionHistoryReply(HTTPRequest* request);

    // --- Marrowin strategy requests (GameCenterMarrowin.cpp): bearer POST, false without the Marrowin token or
    // without the key. A 401 for the held token drops it and asks for one renewal. Replies: p2 0, or the
    // caller's reply value where a builder takes one. ---
    enum : int32_t {
        kMsgMarrowinStrategyStocks = 239,
        kMsgMarrowinTodayStrategyStocks = 240,
        kMsgMarrowinHistory = 241,
        kMsgMarrowinStrategyHistory = 242,
        kMsgMarrowinHighLow = 243,
        kMsgMarrowinHighLowMatch = 244,
    };
    using HighLow = datacenter::HighLow;
    GuardedList<StrategyStock> todayStrategyStockList;
    GuardedList<HighLow> marrowinHighLowList;
    GuardedList<HighLow> marrowinHighLowMatchList;
    // `replyValue` comes back as p2 of message 239.
    bool RequestMarrowinStrategyStocks(const std::string& strategyId, bool showBusy, const std::string& tag,
                                       int32_t replyValue = 0);
    bool RequestMarrowinTodayStrategyStocks(const std::string& strategyId, bool showBusy, const std::string& tag);
    // The symbol's signals into strategyHistoryList1 (the list's stock only, without duplicates).
    bool RequestMarrowinHistory(const std::string& symbol, bool showBusy, const std::string& tag);
    // "?days=" follows only for a day count above 0. `replyValue` comes back as p2 of message 242.
    bool RequestMarrowinStrategyHistory(const std::string& strategyId, int32_t days, bool showBusy,
                                        const std::string& tag, int32_t replyValue = 0);
    bool RequestMarrowinHighLow(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestMarrowinHighLowMatch(const std::vector<std::string>& symbols, bool showBusy);
    static void OnMarrowinStrategyStocksReply(HTTPRequest* request);
    static void OnMarrowinTodayStrategyStocksReply(HTTPRequest* request);
    static void OnMarrowinHistoryReply(HTTPRequest* request);
    static void OnMarrowinStrategyHistoryReply(HTTPRequest* request);
    static void OnMarrowinHighLowReply(HTTPRequest* request);
    static void OnMarrowinHighLowMatchReply(HTTPRequest* request);

    // --- Drexo requests (GameCenterDrexo.cpp): dataTrans, every builder sends (but the comparison series
    // without a stock number). Replies broadcast p1 = the status. The pool readers refill strategyStockList and
    // strategySymbols together; a pool, series or tactics text that does not read is a failure that keeps them.
    enum : int32_t {
        kMsgDrexoPool = 245,
        kMsgDrexoSymbolEnergySurge = 246,
        kMsgDrexoEnergySurge = 247,
        kMsgDrexoCompareData = 248,  // p2 1 for series 129, 2 for 130
        kMsgDrexoTreasure120 = 249,
        kMsgDrexoTreasure121 = 250,
        kMsgDrexoSymbolTreasure = 251,
        kMsgDrexoVolumeAverage = 252,
        kMsgDrexoMyTactics = 253,
        kMsgDrexoSaveMyTactics = 254,  // to every window
    };
    using TreasureStock = datacenter::TreasureStock;
    using EnergySurgeLog = datacenter::EnergySurgeLog;
    using CompareData = datacenter::CompareData;
    GuardedList<EnergySurgeLog> symbolEnergySurgeList;  // DKF_O_98
    GuardedList<EnergySurgeLog> marketEnergySurgeList;  // DKF_O_99
    GuardedList<CompareData> compareList129;
    GuardedList<CompareData> compareList130;
    GuardedList<TreasureStock> treasureList120;
    GuardedList<TreasureStock> treasureList121;
    GuardedList<TreasureStock> symbolTreasureList;  // DKF_O_122; cleared by Logout
    std::vector<std::string> volumeAverageTexts;    // DKF_O_126, the non-empty pieces of "volumeAvg"
    std::string volumeAverageStock;                 // the stock whose reply filled volumeAverageTexts
    // The most a comparison series may inflate to.
    static constexpr size_t kSeriesInflateLimit = size_t(16) << 20;
    // `replyValue` comes back as p2 of message 245.
    bool RequestDrexoStrategyPool(const std::string& code, bool showBusy, const std::string& tag, int32_t replyValue);
    bool RequestDrexoStrategyPoolWrapped(const std::string& code, bool showBusy, const std::string& tag,
                                         int32_t replyValue);
    bool RequestDrexoStrategyPool118(bool showBusy, const std::string& tag, int32_t replyValue);
    bool RequestDrexoEnergySurgeLogBySymbol(const std::string& stockNo, bool showBusy, const std::string& tag);
    // Always shows the busy indicator.
    bool RequestDrexoEnergySurgeLog(bool showBusy, const std::string& tag);
    bool RequestDrexoCompareData129(const std::string& stockNo, bool showBusy, const std::string& tag);
    bool RequestDrexoCompareData130(const std::string& stockNo, bool showBusy, const std::string& tag);
    bool RequestDrexoTreasureStocks120(bool showBusy, const std::string& tag);
    bool RequestDrexoTreasureStocks121(bool showBusy, const std::string& tag);
    bool RequestDrexoTreasureStocksBySymbol(const std::string& stockNo, bool showBusy, const std::string& tag);
    bool RequestDrexoVolumeAverage(const std::string& stockNo, bool showBusy, const std::string& tag);
    bool RequestDrexoMyTactics(bool showBusy, const std::string& tag);
    // False, nothing sent, when the text is not a JSON array of tactics.
    bool RequestDrexoSaveMyTactics(const std::string& tactics, bool showBusy, const std::string& tag);
    static void AddMemberUid(HTTPRequest* request, bool checksum);
    static void OnDrexoStrategyPoolReply(HTTPRequest* request, int32_t replyValue);
    static void OnDrexoStrategyPoolWrappedReply(HTTPRequest* request, int32_t replyValue);
    static void OnDrexoEnergySurgeLogBySymbolReply(HTTPRequest* request);
    static void OnDrexoEnergySurgeLogReply(HTTPRequest* request);
    static void OnDrexoCompareData129Reply(HTTPRequest* request);
    static void OnDrexoCompareData130Reply(HTTPRequest* request);
    static void OnDrexoTreasureStocks120Reply(HTTPRequest* request);
    static void OnDrexoTreasureStocks121Reply(HTTPRequest* request);
    static void OnDrexoTreasureStocksBySymbolReply(HTTPRequest* request);
    static void OnDrexoVolumeAverageReply(HTTPRequest* request);
    static void OnDrexoMyTacticsReply(HTTPRequest* request);
    static void OnDrexoSaveMyTacticsReply(HTTPRequest* request);
    // The readers' own steps, for the readers and the fuzz target: the pool inside a text, a Base64+gzip
    // series, the member's tactics inside a text. False when the text does not read; nothing is changed then.
    static bool ReadWrappedPool(const std::string& text, std::vector<RefPtr<StrategyStock>>& records);
    static bool ReadCompressedSeries(const std::string& text, std::vector<RefPtr<CompareData>>& records);
    static bool ReadTacticsText(const std::string& text, std::vector<RefPtr<TacticsRecord>>& records);

    // --- Tarvik requests (GameCenterTarvik.cpp): bearer POST, false without the Tarvik token (and without the
    // key where one is needed). The up and down multiples are attackUp and attackDown, the long/short day count
    // trailingStop. A 401 for the held token drops it and asks for one renewal. Replies: p2 0 unless noted. ---
    enum : int32_t {
        kMsgTarvikEma23 = 270,
        kMsgTarvikEma30Min = 271,
        kMsgTarvikEma5Min = 272,
        kMsgTarvikMatch0905 = 273,
        kMsgTarvikLongShortSymbolMatch = 274,
        kMsgTarvikStrategyHistory = 275,
        kMsgTarvikCowbearHistory = 276,
        kMsgTarvikLongShortHistoryBySymbol = 277,
        kMsgTarvikLongShortMatches = 278,
        kMsgTarvikStrategyHistoryToday = 279,
        kMsgTarvikCowbearTypeHistory = 280,
        kMsgTarvikCowbearHistoryByType = 281,
        kMsgTarvikLongShortList = 282,
        kMsgTarvikLongShortHistory = 283,
        kMsgTarvikCowbearMatch = 284,
        kMsgTarvikCowbearKLine = 285,
        kMsgTarvikJokerMatch = 286,
        kMsgTarvikJokerHistoryBySymbol = 287,
        kMsgTarvikJoker = 288,
    };
    using EmaData = datacenter::EmaData;
    using LongShortMatch = datacenter::LongShortMatch;
    using ShortSellBuyLog = datacenter::ShortSellBuyLog;
    using StrategyMatchEntry = datacenter::StrategyMatchEntry;
    using MatchLongShort = datacenter::MatchLongShort;
    GuardedList<EmaData> ema23List;
    GuardedList<EmaData> ema5MinList;
    GuardedList<EmaData> ema30MinList;
    std::deque<StrategyMatchEntry> match0905Queue;
    std::deque<MatchLongShort> longShortSymbolMatchQueue;
    std::deque<StrategyMatchEntry> jokerMatchQueue;
    GuardedList<LongShortMatch> longMatchList;
    GuardedList<LongShortMatch> shortMatchList;
    GuardedList<ShortSellBuyLog> shortSellBuyLogList;
    GuardedList<HighLow> cowbearKLineList;
    std::string cowbearMatchText;  // the kept bull/bear match reply as JSON text, for the stock-list rows
    int32_t cowbearMatchTextReplyValue = 0;  // the reply value of the request whose reply cowbearMatchText is
    bool RequestTarvikEma23(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTarvikEma30Min(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTarvikEma5Min(const std::string& symbol, bool showBusy, const std::string& tag);
    // Symbol lists are stock numbers joined by ","; each travels as a JSON string.
    bool RequestTarvikStrategy0905Match(const std::string& symbols, bool showBusy, const std::string& tag);
    bool RequestTarvikLongShortSymbolMatch(const std::string& symbols, bool showBusy, const std::string& tag);
    // p2 of 275 is the strategy id as an integer.
    bool RequestTarvikStrategyHistory(const std::string& symbol, const std::string& strategyId, bool showBusy,
                                      const std::string& tag);
    bool RequestTarvikLongShortHistoryBySymbol(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTarvikLongShortMatches(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTarvikStrategyHistoryToday(const std::string& strategyId, bool showBusy, const std::string& tag);
    bool RequestTarvikLongShortList(const std::string& strategyId, bool showBusy, const std::string& tag);
    bool RequestTarvikLongShortHistory(const std::string& strategyId, bool showBusy, const std::string& tag);
    bool RequestTarvikCowbearHistory(const std::string& symbol, bool today, bool showBusy, const std::string& tag);
    bool RequestTarvikCowbearTypeHistory(const std::string& type, bool showBusy, const std::string& tag);
    bool RequestTarvikCowbearHistoryByType(const std::string& type, bool showBusy, const std::string& tag);
    // False, nothing sent, when the body is not one JSON value. `replyValue` comes back as p2 of message 284
    // (and, with `keepText`, in cowbearMatchTextReplyValue).
    bool RequestTarvikCowbearMatch(const std::string& body, bool keepText, bool showBusy, const std::string& tag,
                                   int32_t replyValue = 0);
    bool RequestTarvikCowbearKLine(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTarvikJokerMatch(const std::string& symbols, bool showBusy, const std::string& tag);
    bool RequestTarvikJokerHistoryBySymbol(const std::string& symbol, const std::string& strategyId, bool showBusy,
                                           const std::string& tag);
    bool RequestTarvikJokerHistory(const std::string& strategyId, bool showBusy, const std::string& tag);
    bool RequestTarvikJokerList(const std::string& strategyId, bool showBusy, const std::string& tag);
    bool RequestTarvikJokerHistoryToday(const std::string& strategyId, bool showBusy, const std::string& tag);
    // The type-history path at `now` (UTC+8): before the open, on a trading day, only the morning's signals.
    static std::string CowbearTypeHistoryPath(const std::tm& now, bool tradingDay);
    // {"symbols":["a","b"]} of a ","-joined list; empty pieces are dropped.
    static std::string SymbolsBody(const std::string& symbols);
    // The bull/bear multiples query: down_m, (today,) up_m; 0.1 stands for a multiple not above 0.
    std::string CowbearQuery(const char* today) const;
    static void OnTarvikEma23Reply(HTTPRequest* request);
    static void OnTarvikEma30MinReply(HTTPRequest* request);
    static void OnTarvikEma5MinReply(HTTPRequest* request);
    static void OnTarvikStrategy0905MatchReply(HTTPRequest* request);
    static void OnTarvikLongShortSymbolMatchReply(HTTPRequest* request);
    static void OnTarvikStrategyHistoryReply(HTTPRequest* request);
    static void OnTarvikLongShortHistoryBySymbolReply(HTTPRequest* request);
    static void OnTarvikLongShortMatchesReply(HTTPRequest* request);
    static void OnTarvikStrategyHistoryTodayReply(HTTPRequest* request);
    static void OnTarvikLongShortListReply(HTTPRequest* request);
    static void OnTarvikLongShortHistoryReply(HTTPRequest* request);
    static void OnTarvikCowbearHistoryReply(HTTPRequest* request);
    static void OnTarvikCowbearTypeHistoryReply(HTTPRequest* request);
    static void OnTarvikCowbearHistoryByTypeReply(HTTPRequest* request);
    static void OnTarvikCowbearMatchReply(HTTPRequest* request);
    static void OnTarvikCowbearKLineReply(HTTPRequest* request);
    static void OnTarvikJokerMatchReply(HTTPRequest* request);
    static void OnTarvikJokerHistoryBySymbolReply(HTTPRequest* request);
    static void OnTarvikJokerHistoryReply(HTTPRequest* request);
    static void OnTarvikJokerListReply(HTTPRequest* request);
    static void OnTarvikJokerHistoryTodayReply(HTTPRequest* request);

    // --- Company and market datasets (GameCenterCompany.cpp): bearer GET on the data API, one list per
    // dataset named with the symbol; false, nothing sent, without a data token, without the symbol, or when
    // the URL would be longer than the service takes. A failed reply leaves its list as it was. ---
    enum : int32_t {
        kMsgMarketCorporate = 151,
        kMsgSeasonDividend = 156,
        kMsgEtfDividend = 157,
        kMsgIndicator = 158,
        kMsgSupervisor = 160,
        kMsgCapitalExpenditure = 161,
        kMsgBasicData = 162,
        kMsgTreasuryShares = 189,
        kMsgPerformance = 214,
        kMsgPerformanceSum = 215,
        kMsgMonthlyRevenue = 216,
        kMsgShareHoldingDistribution = 217,
        kMsgShareHolder = 218,  // p2 1 for 10016a, 2 for 10020a
        kMsgTxfChips = 223,
        kMsgNetProfile = 224,
    };
    using BasicData = datacenter::BasicData;
    using PerformanceData = datacenter::PerformanceData;
    using PerformanceSumData = datacenter::PerformanceSumData;
    using MonthlyRevenue = datacenter::MonthlyRevenue;
    using SeasonDividendData = datacenter::SeasonDividendData;
    using ETF_DividendData = datacenter::ETF_DividendData;
    using SupervisorData = datacenter::SupervisorData;
    using CapitalExpenditure = datacenter::CapitalExpenditure;
    using ShareHoldingDistribution = datacenter::ShareHoldingDistribution;
    using ShareHolder = datacenter::ShareHolder;
    using IndicatorData = datacenter::IndicatorData;
    using NetProfileData = datacenter::NetProfileData;
    using TXFChipsData = datacenter::TXFChipsData;
    // Treasury-share buy-backs: columns 0, 4 and 5.
    class TreasurySharesData : public RefCountable {
    public:
        std::string text1;
        std::string text2;
        std::string text3;
        const std::string& Key() const { return text1; }
        void Read(const DataNode& row);
    };
    GuardedList<BasicData> basicDataList;
    GuardedList<PerformanceData> performanceList;
    GuardedList<PerformanceSumData> performanceSumList;
    GuardedList<MonthlyRevenue> monthlyRevenueList;
    GuardedList<SeasonDividendData> seasonDividendList;
    GuardedList<ETF_DividendData> etfDividendList;
    GuardedList<SupervisorData> supervisorList;
    GuardedList<CapitalExpenditure> capitalExpenditureList;
    GuardedList<ShareHoldingDistribution> shareHoldingDistributionList;
    // The holders of one stock from both holder datasets, one record per holder.
    GuardedList<ShareHolder> shareHolderList;
    // The stock whose holders were asked for last; replies for any other stock are dropped.
    std::string shareHolderSymbol;
    GuardedList<IndicatorData> indicatorList;
    GuardedList<NetProfileData> netProfileList;  // cleared by Logout
    // Institutional figures of the markets "Y9999", "GB999", "X9999" and "Z9999", in this order.
    GuardedList<MarketCorporateData> marketInstitutionalLists[4];
    GuardedList<TXFChipsData> txfChipsList;
    GuardedList<TreasurySharesData> treasurySharesList;  // BU1-10040b; cleared by Logout
    bool RequestBasicData14681a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestPerformance15026a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestPerformanceSum10038a(const std::string& symbol, int32_t count, bool showBusy,
                                     const std::string& tag);
    bool RequestMonthlyRevenue15027a(const std::string& symbol, int32_t count, bool showBusy,
                                     const std::string& tag);
    bool RequestSeasonDividend10011a(const std::string& symbol, int32_t count, bool showBusy,
                                     const std::string& tag);
    // Its reply message goes to the window current when the reply arrives.
    bool RequestEtfDividend10028a(const std::string& symbol, int32_t count, const std::string& tag, bool showBusy);
    bool RequestSupervisor15030a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestCapitalExpenditure15031a(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestShareHoldingDistribution10013a(const std::string& symbol, int32_t count, bool showBusy,
                                               const std::string& tag);
    bool RequestShareHolder10016a(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestShareHolder10020a(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestIndicator12189a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    bool RequestNetProfile10017a(const std::string& symbol, int32_t count, bool showBusy, const std::string& tag);
    // Message 151, p2 the market's index (-1 for another symbol or a failure).
    bool RequestMarketCorporate10003a(const std::string& symbol, int32_t count, bool showBusy,
                                      const std::string& tag);
    bool RequestTxfChips10012a(int32_t count, bool showBusy, const std::string& tag);
    bool RequestTreasuryShares10040b(bool showBusy, const std::string& tag);
    static void OnBasicData14681aReply(HTTPRequest* request);
    static void OnPerformance15026aReply(HTTPRequest* request);
    static void OnPerformanceSum10038aReply(HTTPRequest* request);
    static void OnMonthlyRevenue15027aReply(HTTPRequest* request);
    static void OnSeasonDividend10011aReply(HTTPRequest* request);
    static void OnEtfDividend10028aReply(HTTPRequest* request);
    static void OnSupervisor15030aReply(HTTPRequest* request);
    static void OnCapitalExpenditure15031aReply(HTTPRequest* request);
    static void OnShareHoldingDistribution10013aReply(HTTPRequest* request);
    static void OnShareHolder10016aReply(HTTPRequest* request);
    static void OnShareHolder10020aReply(HTTPRequest* request);
    static void OnIndicator12189aReply(HTTPRequest* request);
    static void OnNetProfile10017aReply(HTTPRequest* request);
    static void OnMarketCorporate10003aReply(HTTPRequest* request);
    static void OnTxfChips10012aReply(HTTPRequest* request);
    static void OnTreasuryShares10040bReply(HTTPRequest* request);

    // --- Large trading power and last average volume (GameCenterLargeTrading.cpp): bearer GET on the data
    // API, false without a data token or a symbol. ---
    enum : int32_t {
        kMsgLargeTradingPower = 213,
    };
    using LargeTradingData = datacenter::LargeTradingData;
    // One record per minute of the stock asked last, in the order the minutes first appear (message 213).
    GuardedList<LargeTradingData> largeTradingList;
    // Role 1 asks its own large-trade path; the other roles the Tarvik-side one.
    bool RequestLargeTradingPower(const std::string& symbol, bool showBusy, const std::string& tag);
    // The reply goes to the live quote registry as the stock's summary. A failure is reported only by a
    // notice (kMsgNotice) with a text of its own (kept as registryFailureText); a 401 also drops the data
    // token for renewal.
    bool RequestLastAverageVolume(const std::string& symbol, bool showBusy, const std::string& tag);
    static void OnLargeTradingPowerReply(HTTPRequest* request);
    static void OnLastAverageVolumeReply(HTTPRequest* request);

    // --- News, calendars and small datasets (GameCenterNews.cpp): bearer GET on the data API, false without
    // a data token or when the URL would be longer than the service reads. A failed reply keeps what was there.
    enum : int32_t {
        kMsgMarketCalendar = 171,
        kMsgStockCalendar = 172,
        kMsgData10033a = 173,
        kMsgStockTreasuryShares = 174,
        kMsgNews = 202,
    };
    using CalendarData = datacenter::CalendarData;
    // One news row: columns 0 to 4 of a reply row, empty where the row is shorter.
    struct NewsRow {
        static constexpr size_t kTexts = 5;
        std::string text[kTexts];
    };
    std::vector<NewsRow> newsRows;                  // message 202
    // The category or stock the news rows were asked for, so a screen takes only its own list.
    std::string newsKey;
    // The last stock calendar of either request (message 172), named with the symbol or key it was asked for.
    GuardedList<CalendarData> stockCalendarList;
    GuardedList<CalendarData> marketCalendarList;   // cleared by Logout (message 171)
    // One stock's treasury-share records, newest first (message 174); apart from the market-wide table.
    GuardedList<TreasurySharesData> stockTreasurySharesList;
    // False, nothing sent, without a key.
    bool RequestNews(const std::string& key, int32_t count, bool showBusy, const std::string& tag);
    // An empty key asks for the market calendar; a key for that stock's events. A failure is reported under
    // the message of the calendar asked for.
    bool RequestCalendar14600b(const std::string& key, bool showBusy, const std::string& tag);
    bool RequestCalendar10036a(const std::string& symbol, bool showBusy, const std::string& tag);
    // Acknowledged only: message 173 with the status.
    bool RequestData10033a(const std::string& symbol, bool showBusy, const std::string& tag);
    bool RequestTreasuryShares10034a(const std::string& symbol, bool showBusy, const std::string& tag);
    static void OnNewsReply(HTTPRequest* request);
    static void OnCalendar14600bReply(HTTPRequest* request);
    static void OnCalendar10036aReply(HTTPRequest* request);
    static void OnData10033aReply(HTTPRequest* request);
    static void OnTreasuryShares10034aReply(HTTPRequest* request);

    // --- Broker requests (GameCenterBrokers.cpp): bearer requests on the data API, false without a data token
    // or their key. The broker table (BrokerPreset, "broker.txt") is rebuilt by the tick's broker ids and
    // flagged and saved by the tags that follow; the other replies broadcast p1 = the status. ---
    enum : int32_t {
        kMsgBrokerDaysTop15 = 211,
        kMsgBrokerBuySellTop15 = 219,
        kMsgBrokerCombobox = 220,
        kMsgDailyByBroker = 221,
        kMsgBrokerLatestTop10 = 222,
    };
    using BrokerTopLists = datacenter::BrokerTopLists;
    using BrokerTopTable = datacenter::BrokerTopTable;
    // What one broker bought and sold most: pair 0 the latest top 10, pairs 1 to 9 the days top 15, each named
    // with the broker whose reply filled it. The broker is the reply's tag too (0 of a latest top 10, 1 of a
    // days top 15), a failed reply's included.
    BrokerTopLists brokerTopLists;
    // The brokers of one stock by days (pairs), the choice list (brokerIds) and one broker's daily rows.
    BrokerTopTable brokerTopTable;
    bool RequestBrokerTags(bool showBusy, const std::string& tag);
    bool RequestBrokerDaysTop15(const std::string& brokerId, int32_t days, bool showBusy, const std::string& tag);
    // Days 0 with a start and an end date asks for a date range.
    bool RequestBrokerBuySellTop15(const std::string& symbol, int32_t days, const std::string& startDate,
                                   const std::string& endDate, bool showBusy, const std::string& tag);
    bool RequestBrokerCombobox(const std::string& text, bool showBusy, const std::string& tag);
    bool RequestDailyByBroker(const std::string& brokerId, const std::string& symbol, bool showBusy,
                              const std::string& tag);
    bool RequestBrokerLatestTop10(const std::string& brokerId, bool showBusy, const std::string& tag);
    static void OnBrokerTagsReply(HTTPRequest* request);
    static void OnBrokerDaysTop15Reply(HTTPRequest* request);
    static void OnBrokerBuySellTop15Reply(HTTPRequest* request);
    static void OnBrokerComboboxReply(HTTPRequest* request);
    static void OnDailyByBrokerReply(HTTPRequest* request);
    static void OnBrokerLatestTop10Reply(HTTPRequest* request);

    // --- Sector and real-time market requests (GameCenterSector.cpp): bearer GET on the data API, false without
    // a data token (or without the key where one is needed). A failed reply leaves its list or values as they
    // were; the reply message follows with p1 = the status, p2 0. ---
    enum : int32_t {
        kMsgMoneyFlow = 102,
        // On success each flow first, p1 its value (MoneyFlowOf): large, medium and small orders.
        kMsgMoneyFlowLarge = 103,
        kMsgMoneyFlowMedium = 104,
        kMsgMoneyFlowSmall = 105,
        kMsgSectorLongRanking = 132,
        kMsgSectorShortRanking = 133,
        kMsgSectorSummary = 134,
        kMsgEtfHoldings0050 = 135,
        kMsgPriceVolumeSum = 137,
        kMsgDayPriceVolume = 138,
        kMsgUpDownCount = 142,
        kMsgUpDownList = 143,
        kMsgUpDownTrendline = 144,
    };
    using IndustryStock = datacenter::IndustryStock;
    using Industry = datacenter::Industry;
    using PriceVolume = datacenter::PriceVolume;
    using DayPriceVolume = datacenter::DayPriceVolume;
    using UpDown = datacenter::UpDown;
    static constexpr int kPriceVolumeSums = 7;
    static constexpr const char* kPriceVolumeSumKeys[kPriceVolumeSums] = {
        "pre2Sum", "pre4Sum", "pre9Sum", "pre19Sum", "pre59Sum", "pre119Sum", "pre239Sum"};
    static constexpr int kMoneyFlowValues = 3;
    static constexpr int kSectorSummaryPeriods = 4;
    GuardedList<IndustryStock> sectorStockList;  // the members of the last sector asked, either kind
    // The period rankings; its stamp is the fetch time (UTC+8). Screens clear it to fetch it again.
    datacenter::PeriodRankTable sectorPeriodTable;
    GuardedList<PriceVolume> priceVolumeSumLists[kPriceVolumeSums];  // by kPriceVolumeSumKeys, named with the symbol
    GuardedList<DayPriceVolume> dayPriceVolumeList;  // named with the symbol
    float moneyFlow[kMoneyFlowValues] = {};
    // Messages 103 to 105 carry the flow itself, its float bits in p1, so a message never points into a
    // list that the next reply rewrites.
    static uint64_t MoneyFlowMessageValue(float value);
    static float MoneyFlowOf(uint64_t p1);
    // Twelve rise/fall buckets made by the count reply; the list and trend-line replies complete them.
    GuardedList<UpDown> upDownList;
    // Main-sector and sector rankings and summaries fill the same lists, each named with the key of the
    // request whose reply filled it: a screen reads them only under its own key.
    static constexpr const char* kMainSectorsKey = "main";
    static constexpr const char* kSectorsKey = "sectors";
    // Whether a ranking or summary list holds the reply of a request with that key.
    static bool SectorListIsFor(const GuardedList<Industry>& list, const char* key);
    GuardedList<Industry> sectorLongRankingList;
    GuardedList<Industry> sectorShortRankingList;
    GuardedList<Industry> sectorSummaryLists[kSectorSummaryPeriods];  // 3, 5, 10 and 20 days; cleared by Logout
    std::vector<std::string> etfHoldings0050;  // the stock numbers of 0050; cleared by Logout
    bool RequestPriceVolumeSum(const std::string& symbol, bool showBusy, const std::string& tag);
    // The URL continues the base with "/api/...": two slashes, as the service takes it. False without a symbol
    // or a date; message 138 is queued in the window current when the reply arrives.
    bool RequestDayPriceVolume(const std::string& symbol, const std::string& date, int32_t count,
                               const std::string& tag, bool showBusy);
    // A reply without one of the three flows is a failure (102 only): no flow is taken for zero.
    bool RequestMoneyFlow(bool showBusy, const std::string& tag);
    // Rise/fall replies hold twelve labels, then the twelve buckets' data; one without all 24 values is a
    // failure that changes nothing.
    bool RequestUpDownCount(bool showBusy, const std::string& tag);
    bool RequestUpDownList(bool showBusy, const std::string& tag);
    bool RequestUpDownTrendline(bool showBusy, const std::string& tag);
    bool RequestMainSectorLongRanking(bool showBusy, const std::string& tag);
    bool RequestSectorLongRanking(bool showBusy, const std::string& tag);
    bool RequestMainSectorShortRanking(bool showBusy, const std::string& tag);
    bool RequestSectorShortRanking(bool showBusy, const std::string& tag);
    bool RequestMainSectorSummary(bool showBusy, const std::string& tag);
    bool RequestSectorSummary(bool showBusy, const std::string& tag);
    bool RequestEtfHoldings0050(bool showBusy, const std::string& tag);
    static void OnSectorStocksReply(HTTPRequest* request);
    static void OnSectorDataReply(HTTPRequest* request);
    static void OnPriceVolumeSumReply(HTTPRequest* request);
    static void OnDayPriceVolumeReply(HTTPRequest* request);
    static void OnMoneyFlowReply(HTTPRequest* request);
    static void OnUpDownCountReply(HTTPRequest* request);
    static void OnUpDownListReply(HTTPRequest* request);
    static void OnUpDownTrendlineReply(HTTPRequest* request);
    static void OnSectorLongRankingReply(HTTPRequest* request);
    static void OnSectorShortRankingReply(HTTPRequest* request);
    static void OnSectorSummaryReply(HTTPRequest* request);
    static void OnEtfHoldings0050Reply(HTTPRequest* request);

    // --- Rankings, groups and strategies (GameCenterRankings.cpp): bearer GET on the data API, false without
    // a data token (or without the key where one is needed). Replies: p1 the status, p2 0; a failed reply
    // leaves its list as it was. ---
    enum : int32_t {
        kMsgGroupSharesSymbol = 100,
        kMsgConceptSymbol = 101,
        kMsgStockFuturesVolumeRanking = 212,
        kMsgNyrelStrategy10024b = 225,
        kMsgNyrelStrategy10025b = 226,
        kMsgConcept = 227,
        kMsgNyrelStrategy10030b = 235,
        kMsgNyrelStrategy10031b = 237,
        kMsgVelquorSectorMoneyFlowLong = 255,
        kMsgVelquorSectorMoneyFlowShort = 256,
        kMsgVelquorStrongStocks = 257,
        kMsgVelquorWeakStocks = 258,
        kMsgVelquorTaiexLong = 259,
        kMsgVelquorTaiexShort = 260,
        kMsgVelquorTechLong = 261,
        kMsgVelquorTpexFilterVolumeLong = 262,
        kMsgVelquorTpexFilterVolumeShort = 263,
        kMsgVelquorVolumeKeltnerLong = 264,
        kMsgVelquorVolumeKeltnerShort = 265,
        kMsgCowbearType206 = 266,
        kMsgCowbearType202 = 267,
    };
    using IndustryDistrib = datacenter::IndustryDistrib;
    using Stock = datacenter::Stock;
    using NetSellBuyInShares = datacenter::NetSellBuyInShares;
    // Velquor rankings, symbols in reply order (messages 255 to 263 to every window, 264 and 265 to the one
    // that asked). A TPEx volume-filter list that arrives brings its volume-Keltner list after it.
    std::deque<std::string> velquorSectorMoneyFlowLong;
    std::deque<std::string> velquorSectorMoneyFlowShort;
    std::deque<std::string> velquorStrongStocks;
    std::deque<std::string> velquorWeakStocks;
    std::deque<std::string> velquorTaiexLong;
    std::deque<std::string> velquorTaiexShort;
    std::deque<std::string> velquorTechLong;
    std::deque<std::string> velquorTpexFilterVolumeLong;
    std::deque<std::string> velquorTpexFilterVolumeShort;
    std::deque<std::string> velquorVolumeKeltnerLong;
    std::deque<std::string> velquorVolumeKeltnerShort;
    std::deque<std::string> cowbearType206List;
    std::deque<std::string> cowbearType202List;
    std::vector<std::string> stockFuturesVolumeRanking;  // "stock,symbol" per future
    // A futures volume ranking asked for without a data token, sent by the tick once one is held.
    bool futuresRankingWaiting = false;
    bool futuresRankingShowBusy = false;
    std::string futuresRankingRequester;
    GuardedList<IndustryDistrib> groupSharesList;         // kind 4
    GuardedList<IndustryDistrib> conceptList;             // kind 5; cleared by Logout
    GuardedList<Stock> groupSharesStockList;              // a group's members, named with the group
    GuardedList<Stock> conceptStockList;                  // a concept's members, named with the concept
    GuardedList<Stock> strategy10030bList;
    GuardedList<Stock> strategy10031bList;
    GuardedList<NetSellBuyInShares> strategy10024bBuyList;   // the four trade-side lists: cleared by Logout
    GuardedList<NetSellBuyInShares> strategy10024bSellList;
    GuardedList<NetSellBuyInShares> strategy10025bBuyList;
    GuardedList<NetSellBuyInShares> strategy10025bSellList;
    bool RequestVelquorSectorMoneyFlowLong(const std::string& tag, bool showBusy);
    bool RequestVelquorSectorMoneyFlowShort(const std::string& tag, bool showBusy);
    bool RequestVelquorStrongStocks(const std::string& tag, bool showBusy);
    bool RequestVelquorWeakStocks(const std::string& tag, bool showBusy);
    bool RequestVelquorTaiexLong(const std::string& tag, bool showBusy);
    bool RequestVelquorTaiexShort(const std::string& tag, bool showBusy);
    bool RequestVelquorTechLong(const std::string& tag, bool showBusy);
    bool RequestVelquorTpexRankingFilterVolumeLong(const std::string& tag, bool showBusy);
    bool RequestVelquorTpexRankingFilterVolumeShort(const std::string& tag, bool showBusy);
    bool RequestVelquorVolumeKeltnerLong(const std::string& tag, bool showBusy);
    bool RequestVelquorVolumeKeltnerShort(const std::string& tag, bool showBusy);
    // Without a data token nothing is sent (false): the request waits and the tick sends it with the token.
    bool RequestStockFuturesVolumeRanking(bool showBusy, const std::string& tag);
    // Types "206" (message 266) and "202" (267) only; any other type is refused.
    bool RequestCowbearType(const std::string& type, const std::string& tag, bool showBusy);
    bool RequestNyrelStrategy10024b(bool showBusy, const std::string& tag);
    bool RequestNyrelStrategy10025b(bool showBusy, const std::string& tag);
    bool RequestNyrelStrategy10030b(const std::string& tag, bool showBusy);
    bool RequestNyrelStrategy10031b(const std::string& tag, bool showBusy);
    bool RequestGroupShares(const std::string& tag, bool showBusy);
    // False without a name, or when the URL would be longer than the service reads.
    bool RequestGroupSharesSymbol(const std::string& groupName, const std::string& tag, bool showBusy);
    bool RequestConcept(const std::string& tag, bool showBusy);
    bool RequestConceptSymbol(const std::string& conceptName, const std::string& tag, bool showBusy);
    // The tick's part for the rankings: sends a waiting futures volume ranking once a data token is held.
    void UpdateWaitingRankings();
    static void OnVelquorSectorMoneyFlowLongReply(HTTPRequest* request);
    static void OnVelquorSectorMoneyFlowShortReply(HTTPRequest* request);
    static void OnVelquorStrongStocksReply(HTTPRequest* request);
    static void OnVelquorWeakStocksReply(HTTPRequest* request);
    static void OnVelquorTaiexLongReply(HTTPRequest* request);
    static void OnVelquorTaiexShortReply(HTTPRequest* request);
    static void OnVelquorTechLongReply(HTTPRequest* request);
    static void OnVelquorTpexRankingFilterVolumeLongReply(HTTPRequest* request);
    static void OnVelquorTpexRankingFilterVolumeShortReply(HTTPRequest* request);
    static void OnVelquorVolumeKeltnerLongReply(HTTPRequest* request);
    static void OnVelquorVolumeKeltnerShortReply(HTTPRequest* request);
    static void OnStockFuturesVolumeRankingReply(HTTPRequest* request);
    static void OnCowbearTypeReply(HTTPRequest* request);
    static void OnNyrelStrategy10024bReply(HTTPRequest* request);
    static void OnNyrelStrategy10025bReply(HTTPRequest* request);
    static void OnNyrelStrategy10030bReply(HTTPRequest* request);
    static void OnNyrelStrategy10031bReply(HTTPRequest* request);
    static void OnGroupSharesReply(HTTPRequest* request);
    static void OnGroupSharesSymbolReply(HTTPRequest* request);
    static void OnConceptReply(HTTPRequest* request);
    static void OnConceptSymbolReply(HTTPRequest* request);

private:
    // A builder that answers without sending (a table fetched today already): the message goes out through the
    // same closing as a reply's, `tag` standing for the request's requester name.
    void AnswerAtOnce(const std::string& tag, int32_t id, int32_t status, ReplyTo to);
    void EmptyLists(ResetOccasion occasion);

    DataKeeper keeper_;

    bool RequestServiceToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                             void (*reader)(HTTPRequest*));
    bool RequestRoleToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                          void (*reader)(HTTPRequest*), bool RoleTokenPending::*pending);
};
