// The record-type-independent half of GuardedList: the lock, clearing, adding and counting.
#include "foundation/GuardedList.h"

#include <utility>

#include "foundation/RefMutex.h"

GuardedListBase::GuardedListBase() : mutex_(RefMutex::Create()) {}

GuardedListBase::~GuardedListBase() {
    Clear();
    mutex_->Release();
}

void GuardedListBase::Lock() const { mutex_->Lock(); }

void GuardedListBase::Unlock() const { mutex_->Unlock(); }

void GuardedListBase::Clear() {
    RefMutexLock lock(mutex_);
    // Taken out first: a record deleted here may reach this list again from its destructor.
    std::vector<RefCountable*> released = std::exchange(items_, {});
    for (RefCountable* item : released)
        item->Release();
    name.clear();
}

size_t GuardedListBase::Size() const {
    RefMutexLock lock(mutex_);
    return items_.size();
}

void GuardedListBase::AddItem(RefCountable* record) {
    RefMutexLock lock(mutex_);
    if (record && record->Retain())
        items_.push_back(record);
}
