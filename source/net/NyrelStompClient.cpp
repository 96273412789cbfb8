// The STOMP client base: connect task, states, subscriptions, heart-beat and the per-frame update.
#include "net/NyrelStompClient.h"

#include "foundation/MessagePort.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// One host serves all clients. SetHost copies the shell's settings into it, and the functions
// below test a callback or the queue before using it, because null is allowed for each.
StompClientHost host;

const std::string kEmpty;

// Set once the offline notice went out, cleared when a client finds the network again: every client tries
// again each frame, and a notice per try would keep the window drawing.
std::atomic<bool> offlineNoticed{false};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ConnectTask

ConnectTask::ConnectTask(std::string url, std::string name) : url_(std::move(url)), name_(std::move(name)) {
    runCount = 1;
}

ConnectTask::~ConnectTask() {
    delete socket_.exchange(nullptr, std::memory_order_acq_rel);
}

// The connect blocks without holding a lock; the phase alone settles the race with the frame
// thread. Run moves it to kPublished or kDiscarded, and no exchange in this class leaves those
// two, so IsOver stays true once it is.
bool ConnectTask::Run() {
    int32_t phase = kAbandoned;
    if (phase_.compare_exchange_strong(phase, kDiscarded, std::memory_order_acq_rel))
        return false;  // closed before the run began: no connection at all

    WsClient::WebSocket* socket = WsClient::WebSocket::FromUrl(url_, std::string());
    if (socket) {
        socket->name = name_;
        socket->verbose = false;
    }
    // Stored before the phase moves, because a reader that sees kPublished must find the pointer
    // in place. A failed connect stores null and is published all the same; CollectConnect turns
    // that into kIdle.
    socket_.store(socket, std::memory_order_release);
    phase = kRunning;
    while (!phase_.compare_exchange_weak(phase, kPublished, std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
        // Abandoned while connecting: the second exchange claims the discard. If Resume gets in
        // between, that exchange fails, phase reads kRunning and the loop tries to publish again.
        if (phase == kAbandoned &&
            phase_.compare_exchange_strong(phase, kDiscarded, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
            delete socket_.exchange(nullptr, std::memory_order_acq_rel);
            return false;
        }
        if (phase != kRunning && phase != kAbandoned)
            return false;  // nothing else moves the phase while the run is on
        phase = kRunning;  // resumed meanwhile (or a spurious failure): try to publish again
    }
    return false;
}

bool ConnectTask::Abandon() {
    int32_t phase = kRunning;
    // The exchange also fails when the task is already abandoned or discarded, which still counts
    // as unwanted. Only kPublished gives false, because then a socket may be waiting for
    // TakeSocket.
    if (phase_.compare_exchange_strong(phase, kAbandoned, std::memory_order_acq_rel))
        return true;
    return phase != kPublished;
}

bool ConnectTask::Resume() {
    if (IsOver())
        return false;
    int32_t phase = kAbandoned;
    // A failed exchange loads the actual phase, so a task that was not abandoned (kRunning) also
    // answers true. If Run published or discarded after the IsOver test, the answer is false.
    return phase_.compare_exchange_strong(phase, kRunning, std::memory_order_acq_rel) || phase == kRunning;
}

bool ConnectTask::IsOver() const {
    const int32_t phase = phase_.load(std::memory_order_acquire);
    if (phase == kPublished || phase == kDiscarded)
        return true;
    return State() == AsyncTaskState::Cancelled;  // a stopping queue dropped it unrun
}

std::unique_ptr<WsClient::WebSocket> ConnectTask::TakeSocket() {
    // The acquire load pairs with Run's publishing exchange, so the pointer is read only after it
    // was stored. A second call gets null, since the first one swapped the pointer out.
    if (phase_.load(std::memory_order_acquire) != kPublished)
        return nullptr;
    return std::unique_ptr<WsClient::WebSocket>(socket_.exchange(nullptr, std::memory_order_acq_rel));
}

// ---------------------------------------------------------------------------------------------------------
// NyrelStompClient: process-wide settings

void NyrelStompClient::SetHost(const StompClientHost& newHost) {
    host = newHost;
    offlineNoticed.store(false, std::memory_order_relaxed);
}

const StompClientHost& NyrelStompClient::Host() {
    return host;
}

void NyrelStompClient::Broadcast(int32_t id, uint64_t p1, uint64_t p2) {
    if (host.broadcast)
        host.broadcast(id, p1, p2);
    else
        GetMessagePort().Post(id, p1, p2, MessagePort::kEveryWindow);
}

void NyrelStompClient::BroadcastKey(int32_t id, const std::string& key, uint64_t p2) {
    if (host.broadcastText)
        host.broadcastText(id, key, p2);
    else
        GetMessagePort().PostKey(id, key, p2, MessagePort::kEveryWindow);
}

int32_t NyrelStompClient::NegotiatedSendMs(int32_t clientSendMs, int32_t serverReceiveMs) {
    if (clientSendMs <= 0 || serverReceiveMs <= 0)
        return 0;
    // The slower side wins: a client that can send every 10000 ms to a server that wants 15000
    // sends every 15000. A value of 0 or less on either side turns this direction off.
    return std::max(clientSendMs, serverReceiveMs);
}

int32_t NyrelStompClient::NegotiatedReceiveMs(int32_t clientReceiveMs, int32_t serverSendMs) {
    if (clientReceiveMs <= 0 || serverSendMs <= 0)
        return 0;
    return std::max(clientReceiveMs, serverSendMs);
}

void NyrelStompClient::PrintError(const char* className, const WsError* error) {
    if (!error)
        return;
    if (className && *className)
        std::printf("%s Error %d(%s)", className, error->code, error->message.c_str());
    else
        std::printf("Error %d(%s)", error->code, error->message.c_str());
    // The text has no line end, so a line-buffered stdout would hold it back without the flush.
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------------------
// Life and the connection

NyrelStompClient::~NyrelStompClient() {
    AbandonConnect();
}

const char* NyrelStompClient::GetClassName() {
    return "NyrelStompClient";
}

bool NyrelStompClient::IsOnline() const {
    return !host.isOnline || host.isOnline();
}

bool NyrelStompClient::SocketOpen() const {
    return socket_ && socket_->GetReadyState() != WsClient::WebSocket::CLOSED;
}

int32_t NyrelStompClient::EnsureConnected() {
    if (!IsOnline()) {
        if (!offlineNoticed.exchange(true, std::memory_order_relaxed)) {
            // Static because only the address of its characters goes into the message, which may
            // be read after this call has returned.
            static std::string offlineText;
            GetText(offlineText, kOfflineTextId);
            if (host.broadcast)
                host.broadcast(kMsgNotice, uint64_t(reinterpret_cast<uintptr_t>(offlineText.c_str())), 0);
        }
        return kIdle;
    }
    offlineNoticed.store(false, std::memory_order_relaxed);
    // Adopting a finished connect first moves the state from kConnecting to kSocketOpen, so
    // OnSocketOpen runs in this same call.
    CollectConnect();
    const int32_t state = GetState();
    if (state == kSocketOpen)
        OnSocketOpen();
    else if (state == kIdle)
        StartConnect();
    return GetState();
}

void NyrelStompClient::StartConnect() {
    if (connect_) {
        // A connect abandoned by Close is still running: want its result again instead of starting a
        // second one beside it.
        if (connect_->Resume()) {
            state_.store(kConnecting, std::memory_order_release);
            return;
        }
        // The connect is already over. CollectConnect keeps a socket only in kConnecting, so the
        // state is set first. A published socket then gives kSocketOpen; a failed, discarded or
        // cancelled run gives kIdle, from which the next call starts a new task.
        state_.store(kConnecting, std::memory_order_release);
        CollectConnect();
        return;
    }
    if (!host.taskQueue)
        return;
    const char* url = GetUrl();
    // The queue's entry holds a reference of its own while the task waits or runs.
    connect_ = MakeRef<ConnectTask>(url ? url : "", GetClassName());
    state_.store(kConnecting, std::memory_order_release);
    if (!connect_->Post(host.taskQueue)) {
        state_.store(kIdle, std::memory_order_release);
        connect_.Reset();
    }
}

void NyrelStompClient::CollectConnect() {
    if (!connect_ || !connect_->IsOver())
        return;
    // The local pointer owns the socket from here, so the early return below deletes it. Dropping
    // connect_ lets a later StartConnect make a new task.
    std::unique_ptr<WsClient::WebSocket> socket = connect_->TakeSocket();
    connect_.Reset();
    if (GetState() != kConnecting)
        return;  // finished after a Close: the socket goes
    if (socket) {
        socket_ = std::move(socket);
        // Half a frame left from the old connection would otherwise be joined to the first bytes
        // of the new one.
        reader_.Clear();
        state_.store(kSocketOpen, std::memory_order_release);
    } else {
        state_.store(kIdle, std::memory_order_release);
    }
}

void NyrelStompClient::AbandonConnect() {
    // When Abandon succeeds, connect_ is kept so that StartConnect can resume the running task;
    // CollectConnect drops it once it is over.
    if (connect_ && !connect_->Abandon()) {
        connect_->TakeSocket();  // published meanwhile: nobody wants it
        connect_.Reset();
    }
}

void NyrelStompClient::DropSocket() {
    if (!socket_)
        return;
    if (socket_->GetReadyState() != WsClient::WebSocket::CLOSED)
        socket_->Close();
    // Poll or Dispatch of this socket is on the stack, so deleting it now would pull it away under
    // its own call. Update frees retired_ once they have returned.
    if (socket_.get() == inSocket_)
        retired_ = std::move(socket_);
    socket_.reset();
}

void NyrelStompClient::Close() {
    subscriptions_.clear();
    live_.clear();
    AbandonConnect();
    DropSocket();
    reader_.Clear();
    reconnecting_ = false;
    StopHeartbeat();
    state_.store(kIdle, std::memory_order_release);
}

void NyrelStompClient::LoseConnection() {
    DropSocket();
    reader_.Clear();
    StopHeartbeat();
    state_.store(kIdle, std::memory_order_release);
    // An answer awaited on the old connection never comes.
    sendThrottle_ = 0;
    // Without live subscriptions there is nothing to restore, and the client stays idle until it
    // is asked to connect. retrySeconds_ is back at 1 after a CONNECTED, but keeps its grown value
    // when a retry failed before that.
    if (!live_.empty()) {
        reconnecting_ = true;
        reconnectDelay_ = retrySeconds_;
    }
}

void NyrelStompClient::StepReconnect(float dt) {
    // The delay runs down only in kIdle, so the time a connect takes is not counted.
    if (!reconnecting_ || GetState() != kIdle)
        return;
    if (live_.empty()) {
        reconnecting_ = false;
        return;
    }
    reconnectDelay_ -= dt;
    if (reconnectDelay_ > 0)
        return;
    // Doubling before the try sets the wait for the next one: after a loss the tries come after 1,
    // then 2, 4, 8, 16 and 30 idle seconds. A try while offline starts nothing but lengthens the
    // wait as well.
    retrySeconds_ = std::min(retrySeconds_ * 2, kLastRetrySeconds);
    reconnectDelay_ = retrySeconds_;
    if (IsOnline())
        StartConnect();
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the frames

void NyrelStompClient::Update(float dt) {
    subscribedThisFrame_ = false;
    CollectConnect();
    if (!socket_) {
        StepReconnect(dt);
        return;
    }
    WsClient::WebSocket* socket = socket_.get();
    if (socket->GetReadyState() != WsClient::WebSocket::CLOSED) {
        if (GetState() == kSocketOpen && reconnecting_)
            EnsureConnected();
        if (heartbeatCountdown_ > 0) {
            heartbeatCountdown_ -= dt;
            if (heartbeatCountdown_ <= 0) {
                // A STOMP heart-beat (an end of line), which a broker counts; it ignores WebSocket pings.
                socket->SendHeartbeat();
                heartbeatCountdown_ = float(heartbeatSend_) / 1000.0f;
            }
        }
        silentSeconds_ += dt;
        // inSocket_ tells DropSocket that a handler may be running inside this socket. A callback
        // from Poll may close the client, so socket_ is compared again before Dispatch and before
        // the silence check; the raw pointer stays valid until retired_ is reset.
        inSocket_ = socket;
        socket->Poll(0, errorCallback_);
        if (socket_.get() == socket)
            socket->Dispatch(&NyrelStompClient::DispatchMessage, errorCallback_, this);
        inSocket_ = nullptr;
        retired_.reset();
        if (socket_.get() == socket)
            CheckServerSilence();
    }
    if (sendThrottle_ > 0)
        sendThrottle_ -= dt;
    if (socket_ && socket_->GetReadyState() == WsClient::WebSocket::CLOSED)
        LoseConnection();
}

void NyrelStompClient::CheckServerSilence() {
    if (GetState() != kConnected || heartbeatReceive_ <= 0)
        return;
    // At an interval of 10000 ms the limit is 10000 / 1000 * 2 = 20 seconds. DispatchMessage sets
    // silentSeconds_ back to 0, so the test has to come after Dispatch.
    if (silentSeconds_ <= float(heartbeatReceive_) / 1000.0f * kHeartbeatGrace)
        return;
    const WsError error{WsError::kRecvFailed, "no heart-beat from the server"};
    if (errorCallback_)
        errorCallback_(&error);
    if (socket_)
        LoseConnection();
}

void NyrelStompClient::DispatchMessage(const std::string& text, void* user) {
    auto* client = static_cast<NyrelStompClient*>(user);
    // A handler that closed the client ends the delivery of what its old socket still held.
    if (!client->socket_ || client->socket_.get() != client->inSocket_)
        return;
    client->silentSeconds_ = 0;  // anything the server sends, a heart-beat included, shows it is alive
    if (client->messageCallback_)
        client->messageCallback_(text, client);
}

void NyrelStompClient::HandleFrames(const std::string& text) {
    if (text == "PONG\n\n")  // the socket's notice of a WebSocket pong, not a frame
        return;
    reader_.Append(text);
    // Each Next overwrites frame_, and the id, destination and body handed on refer to it, so a
    // handler must copy what it wants to keep.
    while (reader_.Next(frame_)) {
        if (frame_.command == "CONNECTED") {
            // CONNECTED counts once per CONNECT; a repeated one must not reset the intervals or
            // send the subscriptions twice.
            if (GetState() != kConnectSent)
                continue;
            // The server's "heart-beat" is sx,sy: how often it sends and how often it wants to hear from us.
            // Without the header (or with one number only) the missing side offers nothing.
            int32_t serverSend = 0;
            int32_t serverReceive = 0;
            if (const std::string* beat = frame_.FindHeader("heart-beat")) {
                const IntTokenList values(*beat, ',');
                if (values.values.size() > 1) {
                    // With 10000,10000 offered, a header of 5000,15000 gives serverSend 5000 and
                    // serverReceive 15000: the client then sends every 15000 ms and expects to
                    // hear every 10000.
                    serverSend = values.values[0];
                    serverReceive = values.values[1];
                }
            }
            OnConnected(NegotiatedSendMs(offeredSendMs_, serverReceive),
                        NegotiatedReceiveMs(offeredReceiveMs_, serverSend));
            reconnecting_ = false;
            retrySeconds_ = kFirstRetrySeconds;
            // Needs kConnected, which OnConnected has just set, since SendFrame refuses in other
            // states. It also sends what was recorded before the first connection.
            ResendSubscriptions();
        } else if (frame_.command == "MESSAGE") {
            const std::string* id = frame_.FindHeader("subscription");
            if (!id || live_.find(*id) == live_.end())
                continue;  // an unsubscribed id: what was in flight is dropped
            const std::string* destination = frame_.FindHeader("destination");
            HandleMessage(*id, destination ? *destination : kEmpty, frame_.body);
        }
    }
}

void NyrelStompClient::HandleMessage(const std::string&, const std::string&, const std::string&) {}

// ---------------------------------------------------------------------------------------------------------
// CONNECT and the heart-beat

void NyrelStompClient::SendConnect(const std::string& token) {
    if (GetState() != kSocketOpen)
        return;
    if (!socket_) {
        state_.store(kIdle, std::memory_order_release);
        return;
    }
    // Leaving kSocketOpen keeps EnsureConnected from sending a second CONNECT on the next frame.
    state_.store(kConnectSent, std::memory_order_release);
    // Kept for HandleFrames, which negotiates with what was really offered even if the host
    // changes meanwhile.
    offeredSendMs_ = std::max(host.heartBeatSendMs, 0);
    offeredReceiveMs_ = std::max(host.heartBeatReceiveMs, 0);
    StompFrame frame;
    frame.command = "CONNECT";
    frame.AddHeader("accept-version", "1.1,1.0");
    frame.AddHeader("heart-beat", std::to_string(offeredSendMs_) + "," + std::to_string(offeredReceiveMs_));
    if (!token.empty())
        frame.AddHeader("Bearer", token);
    socket_->SendText(StompFrame::Format(frame));
}

void NyrelStompClient::OnConnected(int32_t sendMs, int32_t receiveMs) {
    state_.store(kConnected, std::memory_order_release);
    heartbeatSend_ = std::max(sendMs, 0);
    heartbeatReceive_ = std::max(receiveMs, 0);
    heartbeatCountdown_ = float(heartbeatSend_) / 1000.0f;
    silentSeconds_ = 0;
}

void NyrelStompClient::ResetHeartbeatCountdown() {
    if (heartbeatSend_ > 0)
        heartbeatCountdown_ = float(heartbeatSend_) / 1000.0f;
}

void NyrelStompClient::StopHeartbeat() {
    heartbeatSend_ = 0;
    heartbeatReceive_ = 0;
    heartbeatCountdown_ = 0;
    silentSeconds_ = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Subscriptions

bool NyrelStompClient::Subscribe(const std::string&, std::string&) {
    return false;
}

bool NyrelStompClient::SendFrame(const StompFrame& frame) {
    if (GetState() != kConnected || !SocketOpen())
        return false;
    socket_->SendText(StompFrame::Format(frame));
    ResetHeartbeatCountdown();  // any frame counts as a heart-beat
    return true;
}

void NyrelStompClient::SendSubscribeFrame(const std::string& id, const std::string& destination) {
    StompFrame frame;
    frame.command = "SUBSCRIBE";
    frame.AddHeader("id", id);
    frame.AddHeader("destination", destination);
    if (SendFrame(frame)) {
        sendThrottle_ = kSubscribeThrottle;
        subscribedThisFrame_ = true;
    }
}

bool NyrelStompClient::SendSubscribe(const std::string& symbol, const std::string& id,
                                     const std::string& destination) {
    if (id.empty())
        return false;
    const auto live = live_.find(id);
    if (live != live_.end() && live->second.symbol != symbol)
        return false;  // two subscriptions under one id would mix their messages
    const auto held = subscriptions_.find(symbol);
    // The same symbol under a new id: the old one is ended first, or its messages would keep
    // passing the live_ test.
    if (held != subscriptions_.end() && held->second != id)
        Unsubscribe(symbol);
    subscriptions_[symbol] = id;
    // Written even when not connected, so a result of true means recorded, not sent. Asking again
    // with the same id takes a new order number and sends SUBSCRIBE again.
    live_[id] = LiveSubscription{symbol, destination, nextOrder_++};
    SendSubscribeFrame(id, destination);
    return true;
}

void NyrelStompClient::ResendSubscriptions() {
    // live_ is sorted by id, so the order of asking is restored through pointers to its entries,
    // which std::map keeps valid as long as those entries are not erased.
    std::vector<const std::pair<const std::string, LiveSubscription>*> ordered;
    for (const auto& entry : live_)
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto* a, const auto* b) { return a->second.order < b->second.order; });
    for (const auto* entry : ordered)
        SendSubscribeFrame(entry->first, entry->second.destination);
}

void NyrelStompClient::Unsubscribe(const std::string& symbol) {
    const auto held = subscriptions_.find(symbol);
    if (held == subscriptions_.end())
        return;
    // A copy, since the erase below destroys the string that held refers to.
    const std::string id = held->second;
    subscriptions_.erase(held);
    // Erased before the send, so HandleFrames drops messages that are still on their way.
    live_.erase(id);
    if (id.empty())
        return;
    StompFrame frame;
    frame.command = "UNSUBSCRIBE";
    frame.AddHeader("id", id);
    SendFrame(frame);  // the server forgets it with the connection anyway when not connected
}

void NyrelStompClient::ForgetSubscriptions() {
    subscriptions_.clear();
    live_.clear();
}

bool NyrelStompClient::IsSubscribed(const std::string& symbol) const {
    return subscriptions_.find(symbol) != subscriptions_.end();
}

std::string NyrelStompClient::SubscriptionId(const std::string& symbol) const {
    const auto held = subscriptions_.find(symbol);
    return held == subscriptions_.end() ? std::string() : held->second;
}
