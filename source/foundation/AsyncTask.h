// Blocking work off the frame thread: AsyncTask, and the queue whose timer thread holds delayed tasks until
// they are due and whose worker threads run them.
#pragma once

#include "foundation/RefCountable.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class AsyncTaskQueue;
class RefMutex;
class SyncEvent;
struct ThreadHandle;

enum class AsyncTaskState : int32_t {
    Waiting = 0,    // posted with a delay, not yet seen by the timer
    Ready = 1,      // seen by the timer, or in the ready list
    Running = 2,    // a worker is in Run
    Done = 3,       // Run returned false, or the task was cancelled during its run
    Cancelled = 4,  // cancelled, removed, or dropped by a stopping queue
    Repeat = 5,     // Run returned true; posted again while runs remain, otherwise left unposted
};

// One piece of work. Settings are written by the creator before posting; the queue owns the rest.
//
// Cancel never takes the task's mutex, which Run holds: it raises an atomic request that the timer and the
// workers honour at their next look, so the cancelling (UI) thread never waits for a running task.
class AsyncTask : public RefCountable {
public:
    AsyncTask();
    // A copy takes runCount, interval and releaseWhenDone only; it has its own mutex and starts unposted.
    AsyncTask(const AsyncTask& other);
    AsyncTask& operator=(const AsyncTask& other);
    ~AsyncTask() override;

    // True when this task is due sooner than `other`.
    virtual bool IsBefore(const AsyncTask& other) const;
    // The work, on a worker thread under the task's mutex. True asks for the next run when runs remain.
    virtual bool Run() = 0;
    // Queues the task unless it is ready, running or posted already; never waits for a running task.
    virtual bool Post(AsyncTaskQueue* queue);
    // From any thread; nothing when the task is not posted. A waiting or ready task never runs afterwards.
    virtual void Cancel();

    AsyncTaskState State() const { return static_cast<AsyncTaskState>(state_.load()); }
    // True once a cancel was asked for since the last post; a long Run polls it to end early.
    bool IsCancelled() const { return cancelRequested_.load(); }
    // The queue the task is posted to; null when it is in none.
    AsyncTaskQueue* Queue() const { return queue_.load(); }

    // 1: run once; n > 1: n times; 0 or negative: after every successful run, again until cancelled.
    int32_t runCount = 1;
    // Seconds before the first run, and between the starts of two runs.
    int32_t interval = 0;
    // The queue drops one reference more (the creator's, handed over) when the task finishes or is dropped.
    bool releaseWhenDone = false;

private:
    friend class AsyncTaskQueue;

    std::atomic<int32_t> state_{static_cast<int32_t>(AsyncTaskState::Waiting)};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<AsyncTaskQueue*> queue_{nullptr};
    // Milliseconds until due as of the timer's last look; the timed list is ordered by it.
    int32_t remaining_ = 0;
    // Clock readings: when the task last moved to the ready list (0 = never), and when it is due.
    uint64_t lastStart_ = 0;
    uint64_t dueTime_ = 0;
    RefPtr<RefMutex> mutex_;
    // The creator's reference, handed to the queue by a post with releaseWhenDone and dropped when the task
    // finishes or is dropped. Only whoever holds the task's entry (a list under its lock, or the running
    // worker) touches it, and it is taken out before the task shows as unposted.
    RefPtr<AsyncTask> handedOver_;
};

// The process's task queue: one timer thread and the workers.
class AsyncTaskQueue {
public:
    // `clock` reads monotonic milliseconds; null uses GetTickMs. Tests pass a clock they move themselves.
    explicit AsyncTaskQueue(std::function<uint64_t()> clock = nullptr);
    ~AsyncTaskQueue();
    AsyncTaskQueue(const AsyncTaskQueue&) = delete;
    AsyncTaskQueue& operator=(const AsyncTaskQueue&) = delete;

    // Starts max(workerCount, 1) workers and the timer; true when running (already, or now).
    bool Start(int32_t workerCount);
    // Queues the task (the entry holds a reference); false when not running or the task is posted already.
    bool Post(AsyncTask* task);
    // Takes every entry of the task out of both lists and marks it cancelled; the number of entries removed.
    int32_t Remove(AsyncTask* task);
    // Joins the timer, then the workers (a running task finishes its run first); queued tasks end cancelled.
    void Stop();
    // Makes the timer and the workers look at their lists and the clock again.
    void Wake();

private:
    static void* TimerProc(void* queue);
    static void* WorkerProc(void* queue);
    void TimerLoop();
    void WorkerLoop();
    void RunTask(AsyncTask* task);
    // Puts a task whose mutex is held into the list its due time asks for.
    void Enqueue(AsyncTask* task);
    void SignalWorkers();
    // Ends whatever threads run and frees the events.
    void EndThreads();
    // Empties both lists, marking their tasks cancelled and unposted.
    void DropAll();
    uint64_t Now() const { return clock_(); }

    // The queue is the events' one owner; a SyncEvent is freed through Destroy.
    struct EventDestroyer {
        void operator()(SyncEvent* event) const;
    };
    using EventPtr = std::unique_ptr<SyncEvent, EventDestroyer>;

    std::function<uint64_t()> clock_;
    std::vector<RefPtr<AsyncTask>> timedList_;  // guarded by timedMutex_, ordered by remaining
    std::deque<RefPtr<AsyncTask>> readyList_;   // guarded by readyMutex_, first in first out
    RefPtr<RefMutex> timedMutex_;
    // Also guards the event pointers, so a late Cancel or Post never sets an event that Stop freed.
    RefPtr<RefMutex> readyMutex_;
    EventPtr timerEvent_;
    EventPtr workEvent_;
    ThreadHandle* timerThread_ = nullptr;
    std::vector<ThreadHandle*> workerThreads_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
};
