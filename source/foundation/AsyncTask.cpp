// The asynchronous task and its queue: a timer thread for delays and repeats, worker threads for the runs.
#include "foundation/AsyncTask.h"

#include "foundation/Clock.h"
#include "foundation/RefMutex.h"
#include "foundation/SyncEvent.h"
#include "foundation/Threads.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kWaiting = static_cast<int32_t>(AsyncTaskState::Waiting);
constexpr int32_t kReady = static_cast<int32_t>(AsyncTaskState::Ready);
constexpr int32_t kRunning = static_cast<int32_t>(AsyncTaskState::Running);
constexpr int32_t kDone = static_cast<int32_t>(AsyncTaskState::Done);
constexpr int32_t kCancelled = static_cast<int32_t>(AsyncTaskState::Cancelled);
constexpr int32_t kRepeat = static_cast<int32_t>(AsyncTaskState::Repeat);

// Milliseconds from `now` to `due`, clamped into 32 bits (negative when overdue).
int32_t Remaining(uint64_t due, uint64_t now) {
    constexpr uint64_t kLimit = std::numeric_limits<int32_t>::max();
    if (due >= now)
        return static_cast<int32_t>(std::min(due - now, kLimit));
    return -static_cast<int32_t>(std::min(now - due, kLimit));
}

void SeedRandom(uint64_t now) {
    std::srand(static_cast<unsigned>(now + CurrentThreadId()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// AsyncTask

AsyncTask::AsyncTask() : mutex_(RefMutex::Make()) {}

AsyncTask::AsyncTask(const AsyncTask& other)
    : RefCountable(),
      runCount(other.runCount),
      interval(other.interval),
      releaseWhenDone(other.releaseWhenDone),
      mutex_(RefMutex::Make()) {}

AsyncTask& AsyncTask::operator=(const AsyncTask& other) {
    runCount = other.runCount;
    interval = other.interval;
    releaseWhenDone = other.releaseWhenDone;
    return *this;
}

AsyncTask::~AsyncTask() {
    AsyncTask::Cancel();
}

bool AsyncTask::IsBefore(const AsyncTask& other) const {
    return remaining_ < other.remaining_;
}

bool AsyncTask::Post(AsyncTaskQueue* queue) {
    if (!queue)
        return false;
    // Ready and running tasks are always posted, so this check without the mutex refuses them at once
    // instead of waiting for a run to end.
    const int32_t state = state_.load();
    if (state == kReady || state == kRunning || queue_.load())
        return false;
    return queue->Post(this);
}

void AsyncTask::Cancel() {
    // When the queue holds the only reference, it may drop the task as soon as it sees the request, so the task
    // is kept alive until this call is over. A dying task (called from the destructor) is not posted anyway.
    RefPtr<AsyncTask> self(this);
    if (!self)
        return;
    AsyncTaskQueue* queue = queue_.load();
    if (!queue)
        return;
    cancelRequested_.store(true);
    // A running task keeps its state; the worker makes it done when Run returns.
    int32_t state = state_.load();
    while ((state == kWaiting || state == kReady) && !state_.compare_exchange_weak(state, kCancelled)) {
    }
    queue->Wake();
}

// ---------------------------------------------------------------------------------------------------------
// AsyncTaskQueue: start, post, remove, stop

AsyncTaskQueue::AsyncTaskQueue(std::function<uint64_t()> clock)
    : clock_(clock ? std::move(clock) : std::function<uint64_t()>(GetTickMs)),
      timedMutex_(RefMutex::Make()),
      readyMutex_(RefMutex::Make()) {}

AsyncTaskQueue::~AsyncTaskQueue() {
    Stop();
    DropAll();  // entries of posts that raced with Stop
}

void AsyncTaskQueue::EventDestroyer::operator()(SyncEvent* event) const {
    event->Destroy();
}

bool AsyncTaskQueue::Start(int32_t workerCount) {
    if (running_.load())
        return true;
    {
        RefMutexLock lock(readyMutex_);
        timerEvent_.reset(SyncEvent::Create(nullptr, false, false));
        workEvent_.reset(SyncEvent::Create(nullptr, false, false));
    }
    stopping_.store(false);
    for (int32_t i = 0; i < std::max(workerCount, 1); ++i) {
        ThreadHandle* worker = ThreadCreate(WorkerProc, this);
        if (!worker) {
            EndThreads();
            return false;
        }
        workerThreads_.push_back(worker);
    }
    timerThread_ = ThreadCreate(TimerProc, this);
    if (!timerThread_) {
        EndThreads();
        return false;
    }
    running_.store(true);
    return true;
}

bool AsyncTaskQueue::Post(AsyncTask* task) {
    // Checked before the task's mutex too, so posting a running task is refused without waiting for it.
    if (!task || !running_.load() || task->queue_.load())
        return false;
    RefMutexLock lock(task->mutex_);
    if (!running_.load() || task->queue_.load())
        return false;
    // The request is cleared before the task shows as posted, so a Cancel that sees it posted sticks.
    task->cancelRequested_.store(false);
    if (task->releaseWhenDone)
        task->handedOver_ = RefPtr<AsyncTask>::Adopt(task);
    task->queue_.store(this);
    Enqueue(task);
    return true;
}

void AsyncTaskQueue::Enqueue(AsyncTask* task) {
    const uint64_t now = Now();
    // The next start counts from the previous one, so repeats keep their rhythm whatever a run lasted.
    const uint64_t delay = static_cast<uint64_t>(std::max(task->interval, 0)) * 1000;
    task->dueTime_ = (task->lastStart_ != 0 ? task->lastStart_ : now) + delay;
    task->remaining_ = Remaining(task->dueTime_, now);
    if (task->remaining_ <= 0) {
        task->state_.store(kReady);
        task->lastStart_ = now;
        RefMutexLock lock(readyMutex_);
        readyList_.emplace_back(task);
        if (workEvent_)
            workEvent_->Set();
        return;
    }
    task->state_.store(kWaiting);
    {
        // The timer orders the list on its next pass, when every remaining time is measured from one reading.
        RefMutexLock lock(timedMutex_);
        timedList_.emplace_back(task);
    }
    RefMutexLock lock(readyMutex_);
    if (timerEvent_)
        timerEvent_->Set();
}

int32_t AsyncTaskQueue::Remove(AsyncTask* task) {
    if (!task || !running_.load())
        return 0;
    std::vector<RefPtr<AsyncTask>> removed;
    RefPtr<AsyncTask> handedOver;  // dropped before `removed`, which still holds the task
    {
        RefMutexLock timedLock(timedMutex_);
        RefMutexLock readyLock(readyMutex_);
        // Raised under both locks, so a timer pass cannot drop the task first; a task a worker holds right
        // now is in neither list, and the request makes the worker drop it.
        task->cancelRequested_.store(true);
        auto take = [&](auto& list) {
            for (auto entry = list.begin(); entry != list.end();) {
                if (entry->Get() == task) {
                    removed.push_back(std::move(*entry));
                    entry = list.erase(entry);
                } else {
                    ++entry;
                }
            }
        };
        take(timedList_);
        take(readyList_);
    }
    const auto count = static_cast<int32_t>(removed.size());
    if (count > 0) {
        handedOver = std::move(task->handedOver_);
        task->state_.store(kCancelled);
        task->queue_.store(nullptr);
    }
    return count;
}

void AsyncTaskQueue::Stop() {
    if (!running_.exchange(false))
        return;
    EndThreads();
    DropAll();
}

void AsyncTaskQueue::Wake() {
    RefMutexLock lock(readyMutex_);
    if (timerEvent_)
        timerEvent_->Set();
    if (workEvent_)
        workEvent_->Set();
}

void AsyncTaskQueue::SignalWorkers() {
    RefMutexLock lock(readyMutex_);
    if (workEvent_)
        workEvent_->Set();
}

void AsyncTaskQueue::EndThreads() {
    stopping_.store(true);
    Wake();
    // A worker in Run finishes it first; its re-post is refused as the queue no longer runs.
    ThreadJoin(timerThread_);
    ThreadFree(timerThread_);
    timerThread_ = nullptr;
    for (ThreadHandle* worker : workerThreads_) {
        ThreadJoin(worker);
        ThreadFree(worker);
    }
    workerThreads_.clear();
    RefMutexLock lock(readyMutex_);
    timerEvent_.reset();
    workEvent_.reset();
}

void AsyncTaskQueue::DropAll() {
    std::vector<RefPtr<AsyncTask>> dropped;
    std::vector<RefPtr<AsyncTask>> handedOver;  // dropped before `dropped`, which still holds the tasks
    {
        RefMutexLock timedLock(timedMutex_);
        RefMutexLock readyLock(readyMutex_);
        for (auto& entry : timedList_)
            dropped.push_back(std::move(entry));
        for (auto& entry : readyList_)
            dropped.push_back(std::move(entry));
        timedList_.clear();
        readyList_.clear();
    }
    for (auto& task : dropped) {
        task->cancelRequested_.store(true);
        handedOver.push_back(std::move(task->handedOver_));
        task->state_.store(kCancelled);
        task->queue_.store(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------
// AsyncTaskQueue: the threads

void* AsyncTaskQueue::TimerProc(void* queue) {
    static_cast<AsyncTaskQueue*>(queue)->TimerLoop();
    return nullptr;
}

void* AsyncTaskQueue::WorkerProc(void* queue) {
    static_cast<AsyncTaskQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void AsyncTaskQueue::TimerLoop() {
    SeedRandom(Now());
    while (!stopping_.load()) {
        // References that go are dropped after the lock, so no task is destroyed under it.
        std::vector<RefPtr<AsyncTask>> removed;
        std::vector<RefPtr<AsyncTask>> handedOver;  // dropped before `removed`, which still holds the tasks
        uint32_t wait = 0;
        {
            RefMutexLock lock(timedMutex_);
            const uint64_t now = Now();
            bool moved = false;
            for (size_t i = 0; i < timedList_.size();) {
                AsyncTask* task = timedList_[i].Get();
                int32_t firstVisit = kWaiting;
                task->state_.compare_exchange_strong(firstVisit, kReady);
                if (task->cancelRequested_.load()) {
                    handedOver.push_back(std::move(task->handedOver_));
                    task->state_.store(kCancelled);
                    task->queue_.store(nullptr);
                    removed.push_back(std::move(timedList_[i]));
                    timedList_.erase(timedList_.begin() + static_cast<ptrdiff_t>(i));
                    continue;
                }
                task->remaining_ = Remaining(task->dueTime_, now);
                if (task->remaining_ > 0) {
                    ++i;
                    continue;
                }
                task->lastStart_ = now;
                {
                    RefMutexLock readyLock(readyMutex_);
                    readyList_.push_back(std::move(timedList_[i]));
                }
                timedList_.erase(timedList_.begin() + static_cast<ptrdiff_t>(i));
                moved = true;
            }
            if (moved)
                SignalWorkers();
            auto isBefore = [](const RefPtr<AsyncTask>& a, const RefPtr<AsyncTask>& b) {
                return a->IsBefore(*b);
            };
            std::stable_sort(timedList_.begin(), timedList_.end(), isBefore);
            // Every remaining time is above 0 here, so the wait ends exactly when the first task is due.
            if (!timedList_.empty())
                wait = static_cast<uint32_t>(timedList_.front()->remaining_);
        }
        handedOver.clear();
        removed.clear();
        timerEvent_->Wait(wait);
    }
}

void AsyncTaskQueue::WorkerLoop() {
    SeedRandom(Now());
    while (!stopping_.load()) {
        RefPtr<AsyncTask> task;
        {
            RefMutexLock lock(readyMutex_);
            if (!readyList_.empty()) {
                task = std::move(readyList_.front());
                readyList_.pop_front();
            }
        }
        if (!task) {
            workEvent_->Wait(0);
            continue;
        }
        RunTask(task.Get());
    }
    // Wakes the next waiting worker, so that it stops too.
    workEvent_->Set();
}

void AsyncTaskQueue::RunTask(AsyncTask* task) {
    task->mutex_->Lock();
    bool ran = false;
    bool again = false;
    int32_t ready = kReady;
    // The request is read again after the task shows as running, so a Cancel racing the start is not lost.
    if (!task->cancelRequested_.load() && task->state_.compare_exchange_strong(ready, kRunning) &&
        !task->cancelRequested_.load()) {
        ran = true;
        again = task->Run();
    }
    bool more = false;
    if (!ran) {
        task->state_.store(kCancelled);
    } else {
        // A zero or negative count means "until cancelled" and never changes.
        const bool counted = task->runCount > 0;
        if (counted)
            --task->runCount;
        if (!again || task->cancelRequested_.load()) {
            task->state_.store(kDone);
        } else {
            task->state_.store(kRepeat);
            more = !counted || task->runCount > 0;
        }
    }
    bool finished = true;
    RefPtr<AsyncTask> handedOver;  // dropped after the unlock; the worker's reference still holds the task
    if (more) {
        if (running_.load()) {
            Enqueue(task);  // stays posted throughout, so a Cancel meanwhile still finds it
            finished = false;
        } else {
            task->state_.store(kCancelled);  // the queue stopped during the run
        }
    }
    if (finished) {
        handedOver = std::move(task->handedOver_);
        task->queue_.store(nullptr);
    }
    task->mutex_->Unlock();
}
