// GameCenter: the one data centre of the process: record lists, member state, service tokens and the tick.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "datacenter/MemberInfo.h"
#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"
#include "foundation/TacticsRecord.h"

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
    std::string data13028bText;
    std::string bondList10037bText;
    std::string brokerIdsText;

    // The stock or bond symbols of the last strategy pool, joined by ",".
    std::string strategySymbols;

    // --- Record lists ---
    // The member's saved tactics; cleared by Logout.
    GuardedList<TacticsRecord> tacticsList;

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
    bool SendRequest(RefPtr<HTTPRequest>& request, void (*reader)(HTTPRequest*), bool showBusy);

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

private:
    // Whether the stock table must be fetched now, by the morning update times; false means it is current.
    bool StockTableNeedsUpdate() const;
    bool RequestServiceToken(const char* base, const char* appId, const char* appSecret, const std::string& tag,
                             void (*reader)(HTTPRequest*));
    bool RequestDataPath(const char* path, void (*reader)(HTTPRequest*), bool showBusy, const std::string& tag);
};
