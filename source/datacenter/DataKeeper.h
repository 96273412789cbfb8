// DataKeeper: the data centre's kept data sets: each asked on its schedule, its token renewed after a 401, asked
// again after an error, and its owner told when its reply changed the lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptData.h"

class GameCenter;

// Owned by GameCenter, which drives it from its tick (Update), its reply closing (Answered), the day's reset
// (Restart) and sign-out (ReleaseAll). Runs on the UI thread with the readers.
//
// A set's request carries the tag "kept:<id>:<ask>", so its reply is known by the set and by the ask it
// answers: a reply to an ask the set has moved past (AskNow, the day's reset), or to a set released meanwhile,
// matches nothing. An owner's callback may keep and release sets, its own included: a released set is only
// marked while the keeper is inside one of its calls and dropped when the outermost call ends.
class DataKeeper {
public:
    // The wait before a request that could not be sent is tried again.
    static constexpr float kNotSentDelay = 0.5f;
    // A reply later than this is taken as lost (a reader that dropped it), and reported as status -1.
    static constexpr float kAnswerLimit = 120.0f;

    DataKeeper();
    ~DataKeeper();
    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    KeepId Keep(KeptData data);
    void Release(const void* owner);
    void Release(KeepId id);
    void ReleaseAll();
    // Asks at once, whatever the schedule and the due test; a reply still awaited no longer counts. False
    // when the set is unknown or its request could not be sent (it is tried again shortly then).
    bool AskNow(GameCenter& center, KeepId id);
    // Every set forgets its wait and its awaited reply and starts its schedule again from its first delay; a
    // batch (KeptData::once) of the day before goes.
    void Restart();

    void Update(GameCenter& center, float dt);
    // A reader closed its reply: `tag` is its request's requester name.
    void Answered(GameCenter& center, const std::string& tag, const KeptReply& reply);

    // For tests and logs: the sets kept, and whether one is waiting for its reply or for its token.
    size_t Count() const;
    bool AwaitsReply(KeepId id) const;
    bool AwaitsToken(KeepId id) const;
    // The sets whose data are on their way: not answered since they were kept, asked now or the day began, and
    // awaiting a reply or to be asked within `soon` seconds; or awaiting a token. A set its due test holds
    // back, or kept for AskNow alone and not asked yet, is not on its way.
    size_t Unsettled(float soon) const;

    // The tag of ask `ask` of set `id`; false when `tag` is not a kept set's.
    static std::string Tag(KeepId id, uint32_t ask);
    static bool ParseTag(const std::string& tag, KeepId& id, uint32_t& ask);

private:
    enum class State { kWaiting, kAsking, kAwaitingToken, kDone };
    struct Entry {
        KeepId id = KeepId::kNone;
        KeptData data;
        State state = State::kWaiting;
        float timer = 0.0f;  // kWaiting: until the ask; kAsking: time waited; kAwaitingToken: until renewing
        uint32_t ask = 0;    // the ask a reply must carry
        bool answered = false;  // settled since it was kept, asked now or the day began
        bool released = false;
    };
    // Marks the keeper busy for one call; the outermost one drops the released sets.
    class Busy;

    Entry* Find(KeepId id) const;
    // True when the request went out or was answered at once.
    bool Ask(GameCenter& center, Entry& entry);
    void Settle(GameCenter& center, Entry& entry, const KeptReply& reply);
    void Drop();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint32_t nextId_ = 1;
    int depth_ = 0;
};
