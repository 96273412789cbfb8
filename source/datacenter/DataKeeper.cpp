// DataKeeper: the kept sets' schedule, their matching replies, token renewal after a 401 and the retry after an
// error.
#include "datacenter/DataKeeper.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "datacenter/GameCenter.h"
#include "net/HTTPRequest.h"

namespace {

constexpr int32_t kKeptTokenExpired = 401;
constexpr char kKeptTagPrefix[] = "kept:";

// The token a set's family holds, or null for a set that needs none.
std::string* KeptTokenHeld(GameCenter& center, KeptToken token) {
    switch (token) {
        case KeptToken::kData: return &center.dataToken;
        case KeptToken::kMarrowin: return &center.marrowinToken;
        case KeptToken::kTarvik: return &center.tarvikToken;
        case KeptToken::kOrvath: return &center.orvathToken;
        case KeptToken::kHollin: return &center.hollinToken;
        case KeptToken::kTessivo: return &center.tessivoToken;
        case KeptToken::kNone:
        case KeptToken::kMember:
            break;
    }
    return nullptr;
}

bool KeptTokenPending(const GameCenter& center, KeptToken token) {
    const GameCenter::RoleTokenPending& pending = center.roleTokenPending;
    switch (token) {
        case KeptToken::kData: return center.dataTokenPending;
        case KeptToken::kMarrowin: return pending.marrowin;
        case KeptToken::kTarvik: return pending.tarvik;
        case KeptToken::kOrvath: return pending.orvath;
        case KeptToken::kHollin: return pending.hollin;
        case KeptToken::kTessivo: return pending.tessivo;
        case KeptToken::kNone:
        case KeptToken::kMember:
            break;
    }
    return false;
}

// Asks for the family's token; each request refuses while one of its family is pending, so a burst of 401
// replies renews once.
void RequestKeptToken(GameCenter& center, KeptToken token, const std::string& tag) {
    switch (token) {
        case KeptToken::kData: center.RequestDataToken(false, tag); break;
        case KeptToken::kMarrowin: center.RequestMarrowinToken(tag); break;
        case KeptToken::kTarvik: center.RequestTarvikToken(tag); break;
        case KeptToken::kOrvath: center.RequestOrvathToken(tag); break;
        case KeptToken::kHollin: center.RequestHollinToken(tag); break;
        case KeptToken::kTessivo: center.RequestTessivoToken(false, tag); break;
        case KeptToken::kNone:
        case KeptToken::kMember:
            break;
    }
}

// After a 401: the token the request went with is dropped and a new one asked for. A token held already that
// is not the one refused (renewed meanwhile) is kept, and the set asks with it.
void RenewKeptToken(GameCenter& center, KeptToken token, const HTTPRequest* request, const std::string& tag) {
    std::string* held = KeptTokenHeld(center, token);
    if (!held)
        return;
    if (!held->empty() && request && request->headers == "Authorization:Bearer " + *held) {
        if (token == KeptToken::kData)
            center.ExpireDataToken();  // also sets the tick's timers; refused while a renewal is pending
        else
            held->clear();
    }
    if (held->empty())
        RequestKeptToken(center, token, tag);
}

bool KeptTokenReady(GameCenter& center, KeptToken token) {
    const std::string* held = KeptTokenHeld(center, token);
    return !held || (!held->empty() && !KeptTokenPending(center, token));
}

}  // namespace

class DataKeeper::Busy {
public:
    explicit Busy(DataKeeper& keeper) : keeper_(keeper) { ++keeper_.depth_; }
    ~Busy() {
        if (--keeper_.depth_ == 0)
            keeper_.Drop();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    DataKeeper& keeper_;
};

DataKeeper::DataKeeper() = default;
DataKeeper::~DataKeeper() = default;

std::string DataKeeper::Tag(KeepId id, uint32_t ask) {
    return kKeptTagPrefix + std::to_string(static_cast<uint32_t>(id)) + ":" + std::to_string(ask);
}

bool DataKeeper::ParseTag(const std::string& tag, KeepId& id, uint32_t& ask) {
    const size_t prefix = sizeof kKeptTagPrefix - 1;
    if (tag.compare(0, prefix, kKeptTagPrefix) != 0)
        return false;
    const char* first = tag.data() + prefix;
    const char* last = tag.data() + tag.size();
    uint32_t number = 0;
    auto [colon, error] = std::from_chars(first, last, number);
    if (error != std::errc() || colon == last || *colon != ':')
        return false;
    auto [end, askError] = std::from_chars(colon + 1, last, ask);
    if (askError != std::errc() || end != last)
        return false;
    id = static_cast<KeepId>(number);
    return true;
}

KeepId DataKeeper::Keep(KeptData data) {
    auto entry = std::make_unique<Entry>();
    entry->id = static_cast<KeepId>(nextId_++);
    entry->timer = data.firstDelay;
    entry->data = std::move(data);
    const KeepId id = entry->id;
    entries_.push_back(std::move(entry));
    return id;
}

void DataKeeper::Release(const void* owner) {
    for (const std::unique_ptr<Entry>& entry : entries_)
        if (entry->data.owner == owner)
            entry->released = true;
    if (depth_ == 0)
        Drop();
}

void DataKeeper::Release(KeepId id) {
    if (Entry* entry = Find(id))
        entry->released = true;
    if (depth_ == 0)
        Drop();
}

void DataKeeper::ReleaseAll() {
    for (const std::unique_ptr<Entry>& entry : entries_)
        entry->released = true;
    if (depth_ == 0)
        Drop();
}

bool DataKeeper::AskNow(GameCenter& center, KeepId id) {
    Busy busy(*this);
    Entry* entry = Find(id);
    if (!entry)
        return false;
    entry->answered = false;  // asked for another argument: what it holds answers the one before
    return Ask(center, *entry);
}

void DataKeeper::Restart() {
    for (const std::unique_ptr<Entry>& entry : entries_) {
        entry->released = entry->released || entry->data.once;  // a batch of the day before asks nothing more
        ++entry->ask;  // the reply awaited so far belongs to the day before
        entry->answered = false;
        entry->state = State::kWaiting;
        entry->timer = entry->data.firstDelay;
    }
    if (depth_ == 0)
        Drop();
}

void DataKeeper::Update(GameCenter& center, float dt) {
    Busy busy(*this);
    // Sets kept by a callback during this pass start with the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.released)
            continue;
        switch (entry.state) {
            case State::kWaiting:
                entry.timer -= dt;
                if (entry.timer > 0.0f)
                    break;
                entry.timer = 0.0f;
                if (entry.data.due && !entry.data.due())
                    break;
                if (!entry.released)
                    Ask(center, entry);
                break;
            case State::kAsking:
                entry.timer += dt;
                if (entry.timer >= kAnswerLimit)
                    Settle(center, entry, KeptReply{nullptr, 0, -1, 0});
                break;
            case State::kAwaitingToken:
                if (KeptTokenReady(center, entry.data.token)) {
                    Ask(center, entry);
                    break;
                }
                // A renewal that failed leaves no token and nothing pending: ask for one again after a while.
                entry.timer -= dt;
                if (entry.timer <= 0.0f && !KeptTokenPending(center, entry.data.token)) {
                    entry.timer = entry.data.retryDelay;
                    RequestKeptToken(center, entry.data.token, Tag(entry.id, entry.ask));
                }
                break;
            case State::kDone:
                break;
        }
    }
}

void DataKeeper::Answered(GameCenter& center, const std::string& tag, const KeptReply& reply) {
    if (entries_.empty())
        return;
    Busy busy(*this);
    auto answers = [&reply](const Entry& entry) {
        const KeptData& data = entry.data;
        return !entry.released && entry.state == State::kAsking &&
               (data.message == 0 || data.message == reply.message) && (!data.answers || data.answers(reply));
    };
    KeepId id = KeepId::kNone;
    uint32_t ask = 0;
    if (ParseTag(tag, id, ask)) {
        Entry* entry = Find(id);
        if (entry && entry->ask == ask && answers(*entry))
            Settle(center, *entry, reply);
        return;
    }
    if (reply.message == 0)
        return;  // a reader that ended without a message answers only a set whose tag it carries
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.data.untagged && entry.data.message != 0 && answers(entry))
            Settle(center, entry, reply);
    }
}

size_t DataKeeper::Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->released; }));
}

size_t DataKeeper::Unsettled(float soon) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [soon](const auto& entry) {
        if (entry->released)
            return false;
        if (entry->state == State::kAwaitingToken)
            return true;
        if (entry->answered)
            return false;  // a later ask on its schedule refreshes data the owner holds
        if (entry->state == State::kAsking)
            return true;
        // A wait that runs down to the ask, unless a due test holds the ask back.
        const KeptData& data = entry->data;
        return entry->state == State::kWaiting && entry->timer <= soon &&
               (entry->timer > 0.0f || !data.due || data.due());
    }));
}

bool DataKeeper::AwaitsReply(KeepId id) const {
    const Entry* entry = Find(id);
    return entry && entry->state == State::kAsking;
}

bool DataKeeper::AwaitsToken(KeepId id) const {
    const Entry* entry = Find(id);
    return entry && entry->state == State::kAwaitingToken;
}

DataKeeper::Entry* DataKeeper::Find(KeepId id) const {
    for (const std::unique_ptr<Entry>& entry : entries_)
        if (entry->id == id && !entry->released)
            return entry.get();
    return nullptr;
}

bool DataKeeper::Ask(GameCenter& center, Entry& entry) {
    const uint32_t ask = ++entry.ask;
    entry.state = State::kAsking;
    entry.timer = 0.0f;
    const std::string tag = Tag(entry.id, ask);
    // A set without a request stands for its token alone: with the token held its ask is answered at once.
    if (!entry.data.send && KeptTokenHeld(center, entry.data.token) &&
        KeptTokenReady(center, entry.data.token)) {
        Settle(center, entry, KeptReply{nullptr, 0, 0, 0});
        return true;
    }
    const bool sent = entry.data.send && entry.data.send(center, tag);
    // A builder may answer at once (a table fetched today already), and that answer's callback may have moved
    // the set on or released it.
    if (sent || entry.released || entry.ask != ask || entry.state != State::kAsking)
        return true;
    entry.state = State::kWaiting;
    entry.timer = kNotSentDelay;
    // Nothing went out: a role token nobody asked for yet is asked for here. The data token is the sign-in's.
    const KeptToken token = entry.data.token;
    std::string* held = KeptTokenHeld(center, token);
    if (token != KeptToken::kData && held && held->empty() && !KeptTokenPending(center, token))
        RequestKeptToken(center, token, tag);
    return false;
}

void DataKeeper::Settle(GameCenter& center, Entry& entry, const KeptReply& reply) {
    const KeptData& data = entry.data;
    entry.answered = true;
    // A batch is asked once: after its answer, or a failure the owner hears of, nothing is left to ask.
    if (data.once && !(reply.status == kKeptTokenExpired && data.token != KeptToken::kNone))
        entry.released = true;
    if (reply.status == 0) {
        entry.state = data.period > 0.0f ? State::kWaiting : State::kDone;
        entry.timer = data.period;
        if (data.changed)
            data.changed();
        return;
    }
    if (reply.status == kKeptTokenExpired && data.token == KeptToken::kMember) {
        // Nothing here renews the member's sign-in: the set waits for its period or its next ask.
        entry.state = data.period > 0.0f ? State::kWaiting : State::kDone;
        entry.timer = data.period;
        return;
    }
    if (reply.status == kKeptTokenExpired && data.token != KeptToken::kNone) {
        entry.state = State::kAwaitingToken;
        entry.timer = data.retryDelay;
        RenewKeptToken(center, data.token, reply.request, Tag(entry.id, entry.ask));
        return;
    }
    entry.state = State::kWaiting;
    entry.timer = data.retryDelay;
    if (data.failed)
        data.failed(reply.status);
}

void DataKeeper::Drop() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& entry) { return entry->released; });
}
