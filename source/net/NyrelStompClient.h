// The STOMP client every live feed derives from: one WebSocket connected on the task worker, CONNECT,
// subscriptions that outlive a lost connection, the WebSocket heart-beat and the per-frame update.
#pragma once

#include "foundation/AsyncTask.h"
#include "foundation/MessagePort.h"
#include "net/StompFrame.h"
#include "net/WsClient.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// What the clients take from the application shell, which fills it once at start-up.
struct StompClientHost {
    // The application's task queue: it runs the blocking connects. Without one no client connects.
    AsyncTaskQueue* taskQueue = nullptr;
    // The reachability bridge; null counts as online.
    bool (*isOnline)() = nullptr;
    // Queues a UI message in every window (a broadcast to all managers); may be null.
    void (*broadcast)(int32_t id, uint64_t p1, uint64_t p2) = nullptr;
    // The same with a text the queued messages own (a subscription id), so it outlives any record; may be
    // null.
    void (*broadcastText)(int32_t id, const std::string& text, uint64_t p2) = nullptr;
    // The heart-beat CONNECT offers, in milliseconds: how often the client can send, and how often it wants
    // to hear from the server. 0 offers none in that direction.
    int32_t heartBeatSendMs = 10000;
    int32_t heartBeatReceiveMs = 10000;
};

// The blocking connect of one client (resolve, TCP, TLS, upgrade), run once on the task worker.
//
// The client and the queue each hold a reference and the task never touches the client, so a client that
// closes or goes away while its connect runs leaves nothing dangling. The worker stores the finished socket
// with a release store and then the phase; the frame thread reads the phase with an acquire load before it
// takes the socket. A connect whose client closed meanwhile deletes its socket instead of publishing it.
class ConnectTask : public AsyncTask {
public:
    ConnectTask(std::string url, std::string name);
    // Deletes a socket that nobody took.
    ~ConnectTask() override;

    // Worker thread: the connect, then publish or discard. Always ends the task.
    bool Run() override;

    // Frame thread. Marks the result unwanted; false when it is already published (the caller takes it).
    bool Abandon();
    // Wants the result again after Abandon; false when the connect is over already.
    bool Resume();
    // Published, discarded, or dropped by the queue without running.
    bool IsOver() const;
    // The published socket, or null (failed, discarded, not over).
    std::unique_ptr<WsClient::WebSocket> TakeSocket();

private:
    enum Phase : int32_t { kRunning = 0, kAbandoned = 1, kPublished = 2, kDiscarded = 3 };

    const std::string url_;
    const std::string name_;
    std::atomic<int32_t> phase_{kRunning};
    // Owned (the destructor deletes one nobody took); atomic because the worker hands it to the frame thread.
    std::atomic<WsClient::WebSocket*> socket_{nullptr};
};

class NyrelStompClient {
public:
    // Installed by each feed class: the message callback gets every WebSocket message with the client (the
    // feed hands it to HandleFrames), the error callback the socket's failures.
    using MessageCallback = void (*)(const std::string& text, NyrelStompClient* client);
    using ErrorCallback = void (*)(const WsError* error);

    enum State : int32_t {
        kIdle = 0,         // no socket
        kConnecting = 1,   // a ConnectTask is queued or running
        kSocketOpen = 2,   // WebSocket upgraded, CONNECT not yet sent
        kConnectSent = 3,  // CONNECT sent
        kConnected = 4,    // CONNECTED received
    };

    // After a frame's SUBSCRIBE frames, later frames wait this long before they subscribe.
    static constexpr float kSubscribeThrottle = 0.05f;
    // Delay before the first try to restore a lost connection; it doubles up to the last.
    static constexpr float kFirstRetrySeconds = 1.0f;
    static constexpr float kLastRetrySeconds = 30.0f;
    // The text-table entry of the notice (kMsgNotice) that tells the screens there is no network.
    static constexpr int32_t kOfflineTextId = 9039;
    // A server silent for this many of its negotiated heart-beat intervals counts as lost.
    static constexpr float kHeartbeatGrace = 2.0f;

    // The intervals of STOMP 1.1's negotiation, in milliseconds (0: no heart-beat that way): the client sends
    // at max(cx, sy) and expects to hear at max(cy, sx), each only when both sides offer it.
    static int32_t NegotiatedSendMs(int32_t clientSendMs, int32_t serverReceiveMs);
    static int32_t NegotiatedReceiveMs(int32_t clientReceiveMs, int32_t serverSendMs);

    static void SetHost(const StompClientHost& host);
    static const StompClientHost& Host();
    // Queues a UI message in every window through the host's callbacks, or the message port when the host
    // has none. BroadcastKey's message owns a copy of the key (a subscription id) and carries the address of
    // its characters as p1.
    static void Broadcast(int32_t id, uint64_t p1, uint64_t p2);
    static void BroadcastKey(int32_t id, const std::string& key, uint64_t p2);
    // A feed's error line, "<class> Error <code>(<message>)" (just "Error ..." without a class), on standard
    // output without a line end.
    static void PrintError(const char* className, const WsError* error);

    NyrelStompClient() = default;
    // Abstract; frees the socket and abandons a running connect even when a feed forgot to close.
    virtual ~NyrelStompClient() = 0;
    NyrelStompClient(const NyrelStompClient&) = delete;
    NyrelStompClient& operator=(const NyrelStompClient&) = delete;

    virtual const char* GetClassName();
    // Forgets every subscription (no UNSUBSCRIBE), drops the socket at once (its close frame is never
    // written) and abandons a running connect: state 0, and nothing comes back by itself.
    virtual void Close();
    // Feed classes with record maps delete their records here.
    virtual void ResetSubscriptions() {}
    // A MESSAGE of a live subscription; the feeds take their records from here.
    virtual void HandleMessage(const std::string& subscriptionId, const std::string& destination,
                               const std::string& body);
    // Feed classes build their SUBSCRIBE here (through SendSubscribe); false in the base.
    virtual bool Subscribe(const std::string& symbol, std::string& id);
    // Once per frame: adopts a finished connect, sends the heart-beat, moves bytes, reads frames and notices a
    // lost connection (a server silent past its heart-beat included), which it restores with every
    // subscription after a growing delay.
    virtual void Update(float dt);
    // CONNECTED arrived: state 4 and the negotiated heart-beat intervals (milliseconds, 0 for none).
    virtual void OnConnected(int32_t sendMs, int32_t receiveMs);
    virtual void StopHeartbeat();
    // In state 2 only: CONNECT with "accept-version", "heart-beat" (the host's offer) and, for a non-empty
    // token, "Bearer".
    virtual void SendConnect(const std::string& token);
    virtual const char* GetUrl() = 0;
    // The feed's SendConnect with its token.
    virtual void OnSocketOpen() = 0;

    // Moves the connection on by one step while online (0: queue the connect; 2: send CONNECT) and returns
    // the state; offline it returns 0, and the first call of any client after the network went away tells the
    // screens (kMsgNotice) once, until some client finds the network again.
    int32_t EnsureConnected();
    // Sends UNSUBSCRIBE for the symbol's id (when connected) and forgets the subscription.
    void Unsubscribe(const std::string& symbol);
    // Forgets every subscription without sending anything.
    void ForgetSubscriptions();
    bool IsSubscribed(const std::string& symbol) const;
    // The symbol's subscription id, or empty.
    std::string SubscriptionId(const std::string& symbol) const;
    size_t SubscriptionCount() const { return subscriptions_.size(); }
    bool IsThrottled() const { return sendThrottle_ > 0; }
    // What a feed asks before it subscribes: the throttle holds, unless this frame has sent SUBSCRIBE frames
    // already. A screen's rows asked in one frame go out together, not one a frame; a later frame waits.
    bool RefusesSubscribe() const { return sendThrottle_ > 0 && !subscribedThisFrame_; }
    // Starts the wait for the next heart-beat afresh.
    void ResetHeartbeatCountdown();
    int32_t HeartbeatSendMs() const { return heartbeatSend_; }
    int32_t HeartbeatReceiveMs() const { return heartbeatReceive_; }
    // The frame callback pattern: reads the frames in a received text (however messages split or join
    // them), handles CONNECTED and the socket's pong notice, and hands each MESSAGE of a live subscription to
    // HandleMessage. Other frames (ERROR, heart-beats, unknown commands) are ignored.
    void HandleFrames(const std::string& text);

    int32_t GetState() const { return state_.load(std::memory_order_acquire); }

protected:
    // Records the subscription and, when connected, sends SUBSCRIBE ("id", then "destination") and starts
    // the throttle; it is sent again after every reconnect, in the order asked. False when the id is live for
    // another symbol.
    bool SendSubscribe(const std::string& symbol, const std::string& id, const std::string& destination);
    // Sends a frame while connected (state 4); false otherwise.
    bool SendFrame(const StompFrame& frame);
    WsClient::WebSocket* GetSocket() const { return socket_.get(); }

    MessageCallback messageCallback_ = nullptr;
    ErrorCallback errorCallback_ = nullptr;
    int32_t heartbeatSend_ = 0;     // milliseconds between heart-beats sent; 0 for none
    int32_t heartbeatReceive_ = 0;  // milliseconds within which the server promised to send; 0 for none
    float heartbeatCountdown_ = 0;  // seconds to the next heart-beat; stopped at 0 or below
    float silentSeconds_ = 0;       // since the server last sent anything
    int32_t offeredSendMs_ = 0;     // the heart-beat of the last CONNECT
    int32_t offeredReceiveMs_ = 0;
    // While above 0 no request goes out, and no subscription but those of the frame that started it.
    float sendThrottle_ = 0;
    bool subscribedThisFrame_ = false;  // a SUBSCRIBE went out since the last Update

private:
    struct LiveSubscription {
        std::string symbol;
        std::string destination;
        uint64_t order = 0;  // when it was asked: a reconnect subscribes again in the order asked
    };

    static void DispatchMessage(const std::string& text, void* user);
    bool IsOnline() const;
    bool SocketOpen() const;
    void StartConnect();
    // Takes the result of a finished connect: state 2 with its socket, or 0.
    void CollectConnect();
    void AbandonConnect();
    // Closes and deletes the socket, or retires it while one of its own calls is on the stack.
    void DropSocket();
    void LoseConnection();
    // The server sent nothing for longer than its heart-beat allows: reported and handled as a lost
    // connection, since a half-open TCP connection may never fail by itself.
    void CheckServerSilence();
    void StepReconnect(float dt);
    void ResendSubscriptions();
    void SendSubscribeFrame(const std::string& id, const std::string& destination);

    std::unique_ptr<WsClient::WebSocket> socket_;
    std::atomic<int32_t> state_{kIdle};
    RefPtr<ConnectTask> connect_;
    std::map<std::string, std::string> subscriptions_;  // symbol or topic -> subscription id
    std::map<std::string, LiveSubscription> live_;      // subscription id -> what it subscribes
    uint64_t nextOrder_ = 0;
    StompFrameReader reader_;
    StompFrame frame_;
    WsClient::WebSocket* inSocket_ = nullptr;  // the socket whose Poll or Dispatch is running
    std::unique_ptr<WsClient::WebSocket> retired_;  // closed during that call, deleted when it returns
    bool reconnecting_ = false;
    float reconnectDelay_ = 0;
    float retrySeconds_ = kFirstRetrySeconds;
};
