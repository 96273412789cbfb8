// Thin wrappers over POSIX threads: start, join, free, sleep and the calling thread's identifier.
#pragma once

#include <cstdint>

struct ThreadHandle;

using ThreadProc = void* (*)(void* argument);

// Starts `proc(argument)` on a new thread; null when the thread cannot be started.
ThreadHandle* ThreadCreate(ThreadProc proc, void* argument);
// Waits for the thread's end.
void ThreadJoin(ThreadHandle* handle);
// Frees the handle (null allowed); a thread that was not joined keeps running detached.
void ThreadFree(ThreadHandle* handle);

void SleepMs(uint32_t ms);

// The calling thread's POSIX identifier as an integer.
uint64_t CurrentThreadId();
