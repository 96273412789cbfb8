// A pooled feed module's clients, its mutex and the subscribe policy every pooled feed follows.
#pragma once

#include "foundation/RefMutex.h"

#include <cstddef>
#include <memory>
#include <vector>

// Clients are built once and never move (each is its own heap object), so nothing that holds a client's
// address goes stale while the pool lives. Every operation takes the pool's recursive mutex.
template <class Client>
class FeedPool {
public:
    // Subscriptions one client takes before the next one is used.
    static constexpr size_t kRoom = 30;

    FeedPool() : mutex_(RefMutex::Make()) {}
    FeedPool(const FeedPool&) = delete;
    FeedPool& operator=(const FeedPool&) = delete;

    RefMutex* Mutex() const { return mutex_.Get(); }

    // Builds `count` clients in order; nothing when the pool is already built.
    template <class Make>
    void Create(size_t count, Make make) {
        RefMutexLock lock(mutex_);
        if (!clients_.empty())
            return;
        for (size_t i = 0; i < count; ++i)
            clients_.push_back(make());
    }
    // Destroys the clients from the last to the first.
    void Destroy() {
        RefMutexLock lock(mutex_);
        while (!clients_.empty())
            clients_.pop_back();
    }
    void UpdateAll(float dt) {
        RefMutexLock lock(mutex_);
        for (auto& client : clients_)
            client->Update(dt);
    }
    void CloseAll() {
        RefMutexLock lock(mutex_);
        for (auto& client : clients_)
            client->Close();
    }
    template <class Fn>
    void ForEach(Fn fn) {
        RefMutexLock lock(mutex_);
        for (auto& client : clients_)
            fn(*client);
    }
    // The first client for which `holds` is true, else the first whose `load` is below the room, else null.
    // The caller holds the mutex.
    template <class Holds, class Load>
    Client* Pick(Holds holds, Load load) {
        for (auto& client : clients_) {
            if (holds(*client))
                return client.get();
        }
        for (auto& client : clients_) {
            if (load(*client) < kRoom)
                return client.get();
        }
        return nullptr;
    }
    // The first client holding something, or null; the caller holds the mutex.
    template <class Holds>
    Client* FindHolder(Holds holds) {
        for (auto& client : clients_) {
            if (holds(*client))
                return client.get();
        }
        return nullptr;
    }
    bool Contains(const void* client) const {
        RefMutexLock lock(mutex_);
        for (const auto& held : clients_) {
            if (held.get() == client)
                return true;
        }
        return false;
    }
    size_t Size() const {
        RefMutexLock lock(mutex_);
        return clients_.size();
    }
    Client* At(size_t index) const {
        RefMutexLock lock(mutex_);
        return index < clients_.size() ? clients_[index].get() : nullptr;
    }

private:
    RefPtr<RefMutex> mutex_;
    std::vector<std::unique_ptr<Client>> clients_;
};
