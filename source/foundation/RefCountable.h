// Intrusive reference counting: the base of every shared record, and the one-pointer owner RefPtr.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Starts with one reference, the creator's; the release that takes the count from 1 to 0 deletes the object.
// Counts change on several threads without a common lock, so they are atomic.
class RefCountable {
public:
    RefCountable() = default;
    virtual ~RefCountable() = default;
    RefCountable(const RefCountable&) = delete;
    RefCountable& operator=(const RefCountable&) = delete;

    // Adds a reference, unless the object is already dying (count 0 or less); returns whether it did.
    bool Retain() {
        int64_t current = count_.load(std::memory_order_relaxed);
        while (current > 0) {
            if (count_.compare_exchange_weak(current, current + 1, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    void Release() {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int64_t RefCount() const { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<int64_t> count_{1};
};

// Owns one reference to a RefCountable (or nothing).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    // Adds a reference to an object someone else already owns; a new object goes through Adopt or MakeRef.
    explicit RefPtr(T* object) { Assign(object); }
    RefPtr(const RefPtr& other) { Assign(other.object_); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) {  // NOLINT: upcast
        Assign(other.Get());
    }
    ~RefPtr() { Assign(nullptr); }

    RefPtr& operator=(const RefPtr& other) {
        Assign(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    // Takes over the creator's reference of a new object without adding one.
    static RefPtr Adopt(T* object) {
        RefPtr pointer;
        pointer.object_ = object;
        return pointer;
    }

    // Holds `object` from now on. The new object is retained before the old one is released, so assigning an
    // object that only the old one keeps alive is safe; an object whose count is not above 0 leaves this null.
    T* Assign(T* object) {
        if (object == object_)
            return object_;
        T* retained = (object && object->Retain()) ? object : nullptr;
        T* old = std::exchange(object_, retained);
        if (old)
            old->Release();
        return object_;
    }

    void Reset() { Assign(nullptr); }
    // Gives up the held reference without releasing it: for an interface that adopts the caller's reference.
    T* Detach() { return std::exchange(object_, nullptr); }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    T* object_ = nullptr;
};

// A new counted object owned by the returned pointer.
template <class T, class... Args>
RefPtr<T> MakeRef(Args&&... args) {
    return RefPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}
