// GuardedList: an ordered list of reference-counted records behind its own recursive RefMutex.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"

// What every GuardedList shares whatever its record type: the lock, the name and the owned references. Reply
// readers fill a list on one thread while screens read it on another, so every operation takes the lock.
class GuardedListBase {
public:
    // The key of the request whose reply filled the list; read and written only while holding the lock.
    std::string name;
    // The ask order of the request whose reply last refilled and named the list (0: none did); kept by Clear,
    // so a reply asked before it cannot fill the list again after a screen empties it.
    uint64_t filledBy = 0;

    GuardedListBase(const GuardedListBase&) = delete;
    GuardedListBase& operator=(const GuardedListBase&) = delete;

    // The mutex is recursive: a reader holds it across a whole refill and the operations lock again inside.
    void Lock() const;
    void Unlock() const;

    // Releases every item from the first to the last, empties the list and the name.
    void Clear();
    size_t Size() const;

protected:
    GuardedListBase();
    ~GuardedListBase();

    // Appends a reference of the list's own; a null record or one already dying is not appended.
    void AddItem(RefCountable* record);

    RefPtr<RefMutex> mutex_;
    std::vector<RefPtr<RefCountable>> items_;
};

// Holds a list's lock for one scope: a reader's whole refill (clear, name, every add), released before it
// broadcasts, whichever way the scope is left.
class GuardedListLock {
public:
    explicit GuardedListLock(const GuardedListBase& list) : list_(list) { list_.Lock(); }
    ~GuardedListLock() { list_.Unlock(); }
    GuardedListLock(const GuardedListLock&) = delete;
    GuardedListLock& operator=(const GuardedListLock&) = delete;

private:
    const GuardedListBase& list_;
};

// T derives from RefCountable; Find also needs `const std::string& T::Key() const`, the record's first text.
template <class T>
class GuardedList : public GuardedListBase {
    static_assert(std::is_base_of_v<RefCountable, T>, "GuardedList holds RefCountable records");

public:
    GuardedList() = default;

    // The list takes a reference of its own; the caller's stays the caller's.
    void Add(T* record) { AddItem(record); }
    void Add(const RefPtr<T>& record) { AddItem(record.Get()); }

    // A new reference to the item at `index`, or null when the index is not below the size.
    RefPtr<T> At(size_t index) const {
        RefMutexLock lock(mutex_);
        RefPtr<T> found;
        if (index < items_.size())
            found.Assign(static_cast<T*>(items_[index].Get()));
        return found;
    }

    // A new reference to the first item whose key equals `key` byte for byte, or null.
    RefPtr<T> Find(const std::string& key) const {
        RefMutexLock lock(mutex_);
        for (const RefPtr<RefCountable>& item : items_) {
            T* record = static_cast<T*>(item.Get());
            if (record->Key() == key)
                return RefPtr<T>(record);
        }
        return RefPtr<T>();
    }
};
