// Thin wrappers over POSIX threads.
#include "foundation/Threads.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

// ThreadCreate allocates one handle per started thread and ThreadFree deletes it. The joined flag
// turns a repeated join into a no-op and tells ThreadFree whether the thread must still be
// detached to release its resources.
struct ThreadHandle {
    pthread_t thread;
    bool joined = false;
};

ThreadHandle* ThreadCreate(ThreadProc proc, void* argument) {
    auto* handle = new ThreadHandle;
    if (pthread_create(&handle->thread, nullptr, proc, argument) != 0) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void ThreadJoin(ThreadHandle* handle) {
    if (!handle || handle->joined)
        return;
    pthread_join(handle->thread, nullptr);
    handle->joined = true;
}

void ThreadFree(ThreadHandle* handle) {
    if (!handle)
        return;
    if (!handle->joined)
        pthread_detach(handle->thread);
    delete handle;
}

void SleepMs(uint32_t ms) {
    // Splits the time because nanoseconds must stay below one second: 1500 ms is 1 s and 500000000
    // ns.
    timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // Signals interrupt nanosleep; sleep the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

uint64_t CurrentThreadId() { return static_cast<uint64_t>(pthread_self()); }
