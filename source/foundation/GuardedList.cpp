// The record-type-independent half of GuardedList: the lock, clearing, adding and counting.
#include "foundation/GuardedList.h"

#include <utility>

#include "foundation/RefMutex.h"

GuardedListBase::GuardedListBase() : mutex_(RefMutex::Make()) {}

GuardedListBase::~GuardedListBase() {
    Clear();
}

void GuardedListBase::Lock() const {
    mutex_->Lock();
}

void GuardedListBase::Unlock() const {
    mutex_->Unlock();
}

void GuardedListBase::Clear() {
    RefMutexLock lock(mutex_);
    // Taken out first: a record deleted here may reach this list again from its destructor.
    std::vector<RefPtr<RefCountable>> released = std::exchange(items_, {});
    for (RefPtr<RefCountable>& item : released)
        item.Reset();  // first to last, which the vector's own destruction does not promise
    name.clear();
}

size_t GuardedListBase::Size() const {
    RefMutexLock lock(mutex_);
    return items_.size();
}

void GuardedListBase::AddItem(RefCountable* record) {
    RefMutexLock lock(mutex_);
    // A record that is already dying is not retained, which leaves the pointer null.
    RefPtr<RefCountable> held(record);
    if (held)
        items_.push_back(std::move(held));
}
