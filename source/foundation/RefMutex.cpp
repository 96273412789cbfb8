// A reference-counted recursive mutex.
#include "foundation/RefMutex.h"

// Starts each mutex with one owner and deletes the object in the Release that takes the count from
// 1.
void RefMutex::Create(RefMutex*& out) { out = Create(); }

RefMutex* RefMutex::Create() {
    auto* mutex = new RefMutex;
    mutex->Init();
    return mutex;
}

void RefMutex::Init() { count_.store(1, std::memory_order_relaxed); }

void RefMutex::Release() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
