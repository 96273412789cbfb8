// KeptSets: the data sets one screen keeps, released together when the screen goes (or says so). A screen holds
// one as a member and states its sets in OnCreate; it handles only their "changed" and failure callbacks.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptData.h"

class KeptSets {
public:
    // A first delay that never runs out: the set is asked only by AskNow (a step of a chain, say), and again
    // after an error or a token renewal on its own.
    static constexpr float kOnDemand = std::numeric_limits<float>::infinity();

    // `owner` is the screen; every set kept here is released under it.
    explicit KeptSets(const void* owner) : owner_(owner) {}
    ~KeptSets() { ReleaseAll(); }
    KeptSets(const KeptSets&) = delete;
    KeptSets& operator=(const KeptSets&) = delete;

    // Keeps the set for the owner; kNone without a data centre.
    KeepId Keep(KeptData data) {
        GameCenter* center = GameCenter::Instance();
        if (!center)
            return KeepId::kNone;
        data.owner = owner_;
        return center->Keep(std::move(data));
    }
    // Asks at once (the screen's argument changed); false when it could not be sent yet.
    static bool AskNow(KeepId id) {
        GameCenter* center = GameCenter::Instance();
        return center && id != KeepId::kNone && center->AskNow(id);
    }
    // Keeps one batch of a request asked in parts (KeptData::once) and asks it at once; a batch that could
    // not go out yet is tried again shortly. kNone without a data centre.
    KeepId AskBatch(KeptData data) {
        data.once = true;
        data.firstDelay = kOnDemand;
        const KeepId id = Keep(std::move(data));
        AskNow(id);
        return id;
    }
    // Keeps a set for a role token alone (KeptData::send null), asked by AskNow: with the token held `ready`
    // runs at once, else the keeper asks for the token and `ready` runs soon after it has come.
    KeepId KeepToken(std::string name, KeptToken token, std::function<void()> ready) {
        KeptData data;
        data.name = std::move(name);
        data.token = token;
        data.firstDelay = kOnDemand;
        data.changed = std::move(ready);
        return Keep(std::move(data));
    }
    static void Release(KeepId id) {
        if (GameCenter* center = GameCenter::Instance(); center && id != KeepId::kNone)
            center->Release(id);
    }
    void ReleaseAll() {
        if (GameCenter* center = GameCenter::Instance())
            center->Release(owner_);
    }

private:
    const void* owner_;
};
