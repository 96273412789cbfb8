// A reference-counted recursive mutex, shared by a list and its users; every lock in the system is one.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/RefCountable.h"

class RefMutex {
public:
    // Allocates and initialises a mutex with one owner and stores its address in `out`.
    static void Create(RefMutex*& out);
    static RefMutex* Create();
    // A new mutex whose one reference the returned pointer holds: how a member owns its lock.
    static RefPtr<RefMutex> Make() { return RefPtr<RefMutex>::Adopt(Create()); }

    void Init();
    // Always succeeds; the result is there so that a RefPtr<RefMutex> can hold one.
    bool Retain() {
        count_.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    // Drops one owner; the last one frees the mutex.
    void Release();

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    bool TryLock() { return mutex_.try_lock(); }

    int32_t RefCount() const { return count_.load(std::memory_order_acquire); }

private:
    RefMutex() = default;
    ~RefMutex() = default;

    std::atomic<int32_t> count_{1};
    std::recursive_mutex mutex_;
};

// Holds a RefMutex locked for the life of the scope.
class RefMutexLock {
public:
    explicit RefMutexLock(RefMutex* mutex) : mutex_(mutex) { mutex_->Lock(); }
    explicit RefMutexLock(const RefPtr<RefMutex>& mutex) : RefMutexLock(mutex.Get()) {}
    ~RefMutexLock() { mutex_->Unlock(); }
    RefMutexLock(const RefMutexLock&) = delete;
    RefMutexLock& operator=(const RefMutexLock&) = delete;

private:
    RefMutex* mutex_;
};
