// GameCenter: the one data centre of the process: record lists, member state, service tokens and the tick.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/BondRecords.h"
#include "datacenter/EtfRecords.h"
#include "datacenter/GroupRecords.h"
#include "datacenter/InformationRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/MemberInfo.h"
#include "datacenter/StockRecords.h"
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
        kMsgData13028b = 182,
        kMsgBondList10037b = 229,
        kMsgMarrowinToken = 238,
        kMsgTarvikToken = 268,
        kMsgOrvathToken = 303,
        kMsgHollinToken = 310,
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
    // One role-token request at a time: a burst of 401 replies sends one renewal, not one per reply.
    bool roleTokenPending = false;
    bool dataTokenPending = false;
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
    std::string brokerIdsText;

    // The stock or bond symbols of the last strategy pool, joined by ",".
    std::string strategySymbols;
    // What the readers that feed the live quote registry keep when their transfer fails.
    std::string registryFailureText;

    // --- Record lists ---
    // The member's saved tactics; cleared by Logout.
    GuardedList<TacticsRecord> tacticsList;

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
    GuardedList<CorvaniDaily> researchList;                    // replaced by ZRK_O_75, extended by ZRK_O_77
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

    // --- Service role ---
    void SetServerRole(int32_t role);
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
    // Role tokens: false without sending while one is pending.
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

    // Resets the member state, tokens and member-bound lists; keeps the role and the other lists.
    void Logout();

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
    // Reply tag `index` of a completed request; an empty text when the builder pushed fewer.
    static const std::string& ReplyTag(const HTTPRequest* request, size_t index);
    // The reply message to the window that issued the request: p1 the status widened to 64 bits.
    static void PostReply(const HTTPRequest* request, int32_t id, int32_t status, uint64_t p2 = 0);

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
    static void OnInformationCategoriesReply(HTTPRequest* request);
    static void OnMediaListReply(HTTPRequest* request);
    static void OnResearchUrlReply(HTTPRequest* request);
    static void OnCourseResearchReply(HTTPRequest* request);
    static void OnCourseResearchPageReply(HTTPRequest* request);
    static void OnUpdateListReply(HTTPRequest* request);

    // --- Watch groups (GameCenterGroups.cpp); replies broadcast p1 = the status ---
    enum : int32_t {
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
    GuardedList<CorporateData> corporateList2;              // the two market symbols' figures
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
    // One high/low mark of the Marrowin rules: its type followed by its date, and the two prices.
    class HighLow : public RefCountable {
    public:
        std::string key;
        float high = 0.0f;
        float low = 0.0f;
        const std::string& Key() const { return key; }
    };
    // The Marrowin rules' high/low marks as the data API serves them, apart from the Marrowin service's own.
    GuardedList<HighLow> dataHighLowList;
    std::string quoteText;                 // the last kept quote reply, a JSON object
    std::string minuteBarsText;            // the last minute-bars reply, a JSON object
    // The symbols as {"symbols":["2330","0050"]}, every symbol a JSON string.
    static std::string SymbolListBody(const std::vector<std::string>& symbols);
    bool RequestStockMatch(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestStockMatchThenSellBuy(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestSellBuyAfterMatch(const std::string& body, int32_t kind, bool showBusy, const std::string& tag);
    bool RequestStockMatchData(const std::vector<std::string>& symbols, bool showBusy, const std::string& tag);
    bool RequestSellBuyList(const std::vector<std::string>& symbols, bool showBusy, const std::string& tag);
    bool RequestStockQuote(const std::string& body, bool keep, bool showBusy, const std::string& tag);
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
    using MinK = datacenter::MinK;
    using FundsNetFlowData = datacenter::FundsNetFlowData;
    // The bar periods of the minute K-line lists, in the order of minuteKLineLists.
    static constexpr int32_t kMinutePeriods[6] = {1, 3, 5, 15, 30, 60};
    GuardedList<MinK> minuteKLineLists[6];        // named with the symbol of the last reply
    GuardedList<FundsNetFlowData> sellBuyMinuteList;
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

private:
    bool RequestServiceToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                             void (*reader)(HTTPRequest*));
    bool RequestRoleToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                          void (*reader)(HTTPRequest*));
};
