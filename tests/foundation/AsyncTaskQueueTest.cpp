// The task queue on a clock the tests move themselves: delays, repeats, rhythm, cancel, remove and stop.
#include "foundation/AsyncTask.h"

#include "foundation/Clock.h"
#include "foundation/SyncEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kStart = 1'000'000;
constexpr uint32_t kPatienceMs = 10'000;  // only a broken queue waits this long

// True as soon as `condition` holds; false only when a broken queue never lets it happen.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Milliseconds that move only when the test moves them.
class FakeClock {
public:
    uint64_t Now() const { return now_.load(); }
    void Set(uint64_t ms) { now_.store(ms); }
    std::function<uint64_t()> Function() {
        return [this] { return now_.load(); };
    }

private:
    std::atomic<uint64_t> now_{kStart};
};

// A manual-reset event owned by the test.
class Event {
public:
    Event() : event_(SyncEvent::Create(nullptr, true, false)) {}
    ~Event() { event_->Destroy(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    SyncEvent* Get() const { return event_; }
    void Set() { event_->Set(); }
    bool Wait() { return event_->Wait(kPatienceMs); }
    bool IsSet() { return event_->IsSet(); }

private:
    SyncEvent* event_;
};

// The runs of every test task in order: which task, at what clock reading.
class RunLog {
public:
    struct Entry {
        int id;
        uint64_t at;
    };

    void Add(int id, uint64_t at) {
        std::lock_guard lock(mutex_);
        entries_.push_back({id, at});
        changed_.notify_all();
    }
    bool WaitForRuns(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                                 [&] { return entries_.size() >= count; });
    }
    std::vector<Entry> Entries() {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const Entry& entry : Entries())
            ids.push_back(entry.id);
        return ids;
    }
    size_t Count() { return Entries().size(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

// How a task ended, written by its destructor.
struct Outcome {
    AsyncTaskState state = AsyncTaskState::Waiting;
    int32_t runCount = 0;
    Event destroyed;
};

class TestTask : public AsyncTask {
public:
    TestTask(RunLog* log, int id, std::function<uint64_t()> clock)
        : log_(log), id_(id), clock_(std::move(clock)) {
        ++live;
    }
    ~TestTask() override {
        if (outcome) {
            outcome->state = State();
            outcome->runCount = runCount;
            outcome->destroyed.Set();
        }
        --live;
    }

    bool Run() override {
        const uint64_t start = clock_();
        if (onRun)
            onRun();
        log_->Add(id_, start);
        if (started)
            started->Set();
        if (gate)
            gate->Wait(kPatienceMs);
        if (onReturn)
            onReturn();
        return result;
    }

    static inline std::atomic<int> live{0};

    bool result = true;
    std::function<void()> onRun;
    std::function<void()> onReturn;  // after the gate, as the run returns
    Event* started = nullptr;
    SyncEvent* gate = nullptr;  // Run waits for it when set
    Outcome* outcome = nullptr;

private:
    RunLog* log_;
    int id_;
    std::function<uint64_t()> clock_;
};

class AsyncTaskQueueTest : public ::testing::Test {
protected:
    void SetUp() override { TestTask::live = 0; }
    // Every test ends with nothing left alive: the queue dropped each reference it held or was handed.
    void TearDown() override {
        gate_.Set();
        queue_.Stop();
        EXPECT_EQ(TestTask::live.load(), 0);
    }

    RefPtr<TestTask> MakeTask(int id, int32_t runCount = 1, int32_t interval = 0) {
        auto task = MakeRef<TestTask>(&log_, id, clock_.Function());
        task->runCount = runCount;
        task->interval = interval;
        return task;
    }
    // A task whose creator's reference goes to the queue; `outcome` tells how it ended.
    TestTask* HandOver(int id, int32_t runCount, int32_t interval, Outcome* outcome) {
        auto* task = new TestTask(&log_, id, clock_.Function());
        task->runCount = runCount;
        task->interval = interval;
        task->releaseWhenDone = true;
        task->outcome = outcome;
        return task;
    }
    void MoveClockTo(uint64_t ms) {
        clock_.Set(ms);
        queue_.Wake();
    }

    FakeClock clock_;
    RunLog log_;
    Event gate_;
    Event started_;
    AsyncTaskQueue queue_{clock_.Function()};
};

TEST_F(AsyncTaskQueueTest, IntervalZeroRunsOnceAndRefusesPostWhileReadyOrRunning) {
    ASSERT_TRUE(queue_.Start(1));
    auto blocker = MakeTask(1);
    blocker->gate = gate_.Get();
    blocker->started = &started_;
    auto next = MakeTask(2);

    ASSERT_TRUE(blocker->Post(&queue_));
    ASSERT_TRUE(started_.Wait());
    EXPECT_EQ(blocker->State(), AsyncTaskState::Running);
    // Refused at once; a post that waited for the run would only return after the gate opens.
    EXPECT_FALSE(blocker->Post(&queue_));
    EXPECT_FALSE(queue_.Post(blocker.Get()));

    ASSERT_TRUE(next->Post(&queue_));
    EXPECT_EQ(next->State(), AsyncTaskState::Ready);  // the only worker is busy
    EXPECT_FALSE(next->Post(&queue_));

    gate_.Set();
    ASSERT_TRUE(log_.WaitForRuns(2));
    queue_.Stop();
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1, 2}));
    for (const auto& task : {blocker, next}) {
        EXPECT_EQ(task->State(), AsyncTaskState::Repeat);
        EXPECT_EQ(task->runCount, 0);
        EXPECT_EQ(task->Queue(), nullptr);
    }
}

TEST_F(AsyncTaskQueueTest, CountedRunsKeepTheirRhythmAndEndUnposted) {
    ASSERT_TRUE(queue_.Start(1));
    auto task = MakeTask(1, 3, 2);
    // Each run lasts half a second on the clock; the next start still counts from the previous start.
    task->onRun = [this] { clock_.Set(clock_.Now() + 500); };
    ASSERT_TRUE(task->Post(&queue_));

    for (size_t run = 1; run <= 3; ++run) {
        MoveClockTo(kStart + 2000 * run);
        ASSERT_TRUE(log_.WaitForRuns(run)) << "run " << run;
    }
    MoveClockTo(kStart + 8000);
    queue_.Stop();  // a task still queued would end cancelled here

    const auto runs = log_.Entries();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].at, kStart + 2000);
    EXPECT_EQ(runs[1].at, kStart + 4000);
    EXPECT_EQ(runs[2].at, kStart + 6000);
    EXPECT_EQ(task->State(), AsyncTaskState::Repeat);
    EXPECT_EQ(task->runCount, 0);
    EXPECT_EQ(task->Queue(), nullptr);
}

TEST_F(AsyncTaskQueueTest, NegativeRunCountRepeatsUntilCancelled) {
    ASSERT_TRUE(queue_.Start(1));
    Outcome outcome;
    TestTask* task = HandOver(1, -1, 1, &outcome);
    ASSERT_TRUE(task->Post(&queue_));
    for (size_t run = 1; run <= 3; ++run) {
        MoveClockTo(kStart + 1000 * run);
        ASSERT_TRUE(log_.WaitForRuns(run)) << "run " << run;
    }
    task->Cancel();  // alive: the queue holds it between runs
    ASSERT_TRUE(outcome.destroyed.Wait());

    EXPECT_EQ(log_.Count(), 3u);
    EXPECT_EQ(outcome.runCount, -1);
    // Cancelled while waiting, or done when the cancel came before its last run had returned.
    EXPECT_TRUE(outcome.state == AsyncTaskState::Cancelled || outcome.state == AsyncTaskState::Done);
}

// The queue may drop a handed-over task as soon as it sees the request, while Cancel is still at work on it;
// AddressSanitizer reports a Cancel that touches the task after that.
TEST_F(AsyncTaskQueueTest, CancellingATaskOnlyTheQueueHoldsIsSafeAtAnyMoment) {
    ASSERT_TRUE(queue_.Start(2));
    for (int round = 0; round < 300; ++round) {
        Outcome outcome;
        TestTask* task = HandOver(round, -1, 0, &outcome);  // runs back to back until cancelled
        Event ran;
        task->started = &ran;
        ASSERT_TRUE(task->Post(&queue_));
        ASSERT_TRUE(ran.Wait());
        task->Cancel();
        ASSERT_TRUE(outcome.destroyed.Wait()) << "round " << round;
    }
}

TEST_F(AsyncTaskQueueTest, FalseFromRunEndsTheTaskWithRunsLeft) {
    ASSERT_TRUE(queue_.Start(1));
    auto task = MakeTask(1, 5, 0);
    task->result = false;
    ASSERT_TRUE(task->Post(&queue_));
    ASSERT_TRUE(log_.WaitForRuns(1));
    queue_.Stop();  // joins the worker, so the fields below are read after it let go of the task
    EXPECT_EQ(task->State(), AsyncTaskState::Done);
    EXPECT_EQ(task->runCount, 4);
    EXPECT_EQ(task->Queue(), nullptr);

    ASSERT_TRUE(queue_.Start(1));
    ASSERT_TRUE(task->Post(&queue_));
    ASSERT_TRUE(log_.WaitForRuns(2));
    queue_.Stop();
    EXPECT_EQ(task->State(), AsyncTaskState::Done);
    EXPECT_EQ(task->runCount, 3);
}

// The clock never moves here, so only the cancel's wake-up can make the timer drop the task.
TEST_F(AsyncTaskQueueTest, CancelledWaitingTaskLeavesWithinOneTimerPassAndIsFreed) {
    ASSERT_TRUE(queue_.Start(1));
    for (const bool useRemove : {false, true}) {
        SCOPED_TRACE(useRemove ? "Remove" : "Cancel");
        Outcome outcome;
        TestTask* task = HandOver(1, 1, 10, &outcome);
        ASSERT_TRUE(task->Post(&queue_));
        EXPECT_EQ(task->Queue(), &queue_);
        if (useRemove)
            EXPECT_EQ(queue_.Remove(task), 1);
        else
            task->Cancel();
        ASSERT_TRUE(outcome.destroyed.Wait());
        EXPECT_EQ(outcome.state, AsyncTaskState::Cancelled);
    }
    EXPECT_EQ(log_.Count(), 0u);
}

// Each post wakes the timer, so its passes run while Remove works; none may take the task first.
TEST_F(AsyncTaskQueueTest, RemoveAlwaysFindsAQueuedTask) {
    ASSERT_TRUE(queue_.Start(1));
    for (int round = 0; round < 2000; ++round) {
        TestTask* task = HandOver(round, 1, 10, nullptr);
        ASSERT_TRUE(task->Post(&queue_));
        ASSERT_EQ(queue_.Remove(task), 1) << "round " << round;  // and frees it
    }
    EXPECT_EQ(TestTask::live.load(), 0);
}

TEST_F(AsyncTaskQueueTest, CancelledReadyTaskIsNeverRun) {
    ASSERT_TRUE(queue_.Start(1));
    auto blocker = MakeTask(1);
    blocker->gate = gate_.Get();
    blocker->started = &started_;
    ASSERT_TRUE(blocker->Post(&queue_));
    ASSERT_TRUE(started_.Wait());

    Outcome outcome;
    TestTask* queued = HandOver(2, 1, 0, &outcome);
    ASSERT_TRUE(queued->Post(&queue_));
    queued->Cancel();
    EXPECT_EQ(queued->State(), AsyncTaskState::Cancelled);

    gate_.Set();
    ASSERT_TRUE(outcome.destroyed.Wait());  // the worker takes it, does not run it and drops it
    EXPECT_EQ(outcome.state, AsyncTaskState::Cancelled);
    EXPECT_EQ(log_.Ids(), std::vector<int>{1});
}

TEST_F(AsyncTaskQueueTest, EqualDelaysRunInPostingOrder) {
    ASSERT_TRUE(queue_.Start(1));
    std::vector<RefPtr<TestTask>> tasks{MakeTask(0, 1, 2)};  // posted first, due later
    for (int id = 1; id <= 4; ++id)
        tasks.push_back(MakeTask(id, 1, 1));
    for (const auto& task : tasks)
        ASSERT_TRUE(task->Post(&queue_));

    MoveClockTo(kStart + 1000);
    ASSERT_TRUE(log_.WaitForRuns(4));
    MoveClockTo(kStart + 2000);
    ASSERT_TRUE(log_.WaitForRuns(5));
    EXPECT_EQ(log_.Ids(), (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(AsyncTaskQueueTest, StopWaitsForTheRunningTaskAndCancelsQueuedOnes) {
    ASSERT_TRUE(queue_.Start(1));
    auto running = MakeTask(1, -1, 0);  // would repeat for ever, but its re-post is refused
    running->gate = gate_.Get();
    running->started = &started_;
    ASSERT_TRUE(running->Post(&queue_));
    ASSERT_TRUE(started_.Wait());
    auto ready = MakeTask(2);
    ASSERT_TRUE(ready->Post(&queue_));
    Outcome outcome;
    TestTask* delayed = HandOver(3, 1, 5, &outcome);
    ASSERT_TRUE(delayed->Post(&queue_));

    std::atomic<bool> runReturned{false};
    running->onReturn = [&] { runReturned = true; };
    bool returnedBeforeStop = false;
    std::thread stopper([&] {
        queue_.Stop();
        returnedBeforeStop = runReturned.load();
    });
    // Stop refuses posts from its first step on; only then is the run let go, so a Stop that did not wait for
    // it would be back before the run returns.
    std::vector<RefPtr<TestTask>> probes;
    const bool stopBegan = WaitUntil([&] {
        probes.push_back(MakeTask(100, 1, 60));
        return !probes.back()->Post(&queue_);
    });
    gate_.Set();
    stopper.join();
    ASSERT_TRUE(stopBegan);
    EXPECT_TRUE(returnedBeforeStop);

    EXPECT_EQ(log_.Ids(), std::vector<int>{1});
    EXPECT_EQ(running->State(), AsyncTaskState::Cancelled);
    EXPECT_EQ(running->runCount, -1);
    EXPECT_EQ(ready->State(), AsyncTaskState::Cancelled);
    for (const auto& task : {running, ready})
        EXPECT_EQ(task->Queue(), nullptr);
    ASSERT_TRUE(outcome.destroyed.IsSet());  // Stop dropped the handed-over reference too
    EXPECT_EQ(outcome.state, AsyncTaskState::Cancelled);
    EXPECT_FALSE(running->Post(&queue_));
}

TEST_F(AsyncTaskQueueTest, CancelDuringARunDoesNotWaitForIt) {
    ASSERT_TRUE(queue_.Start(1));
    auto task = MakeTask(1, -1, 0);
    task->gate = gate_.Get();
    task->started = &started_;
    ASSERT_TRUE(task->Post(&queue_));
    ASSERT_TRUE(started_.Wait());

    auto cancelling = std::async(std::launch::async, [&] { task->Cancel(); });
    const bool returned = cancelling.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_EQ(task->State(), AsyncTaskState::Running);
    gate_.Set();  // a Cancel that waited for the run fails here instead of hanging
    EXPECT_TRUE(returned);
    EXPECT_TRUE(task->IsCancelled());

    cancelling.wait();
    clock_.Set(kStart + 5000);
    queue_.Stop();
    EXPECT_EQ(task->State(), AsyncTaskState::Done);
    EXPECT_EQ(log_.Count(), 1u);  // not repeated although its run count asked for more
    EXPECT_EQ(task->Queue(), nullptr);
}

TEST_F(AsyncTaskQueueTest, PostAndRemoveNeedARunningQueue) {
    auto task = MakeTask(1);
    EXPECT_FALSE(task->Post(&queue_));
    EXPECT_EQ(queue_.Remove(task.Get()), 0);
    EXPECT_EQ(task->Queue(), nullptr);
    task->Cancel();  // not posted: nothing
    EXPECT_FALSE(task->IsCancelled());

    EXPECT_TRUE(queue_.Start(1));
    EXPECT_TRUE(queue_.Start(3));  // running already
    queue_.Stop();
    queue_.Stop();
    EXPECT_FALSE(task->Post(&queue_));

    ASSERT_TRUE(queue_.Start(1));  // a stopped queue starts again
    ASSERT_TRUE(task->Post(&queue_));
    ASSERT_TRUE(log_.WaitForRuns(1));
}

TEST_F(AsyncTaskQueueTest, SeveralWorkersRunEveryHandedOverTaskOnce) {
    ASSERT_TRUE(queue_.Start(4));
    constexpr int kTasks = 200;
    for (int id = 0; id < kTasks; ++id) {
        TestTask* task = HandOver(id, 1, id % 3 == 0 ? 1 : 0, nullptr);
        ASSERT_TRUE(task->Post(&queue_));
    }
    MoveClockTo(kStart + 1000);
    ASSERT_TRUE(log_.WaitForRuns(kTasks));
    queue_.Stop();
    std::vector<int> ids = log_.Ids();
    std::sort(ids.begin(), ids.end());
    for (int id = 0; id < kTasks; ++id)
        ASSERT_EQ(ids[id], id);
    EXPECT_EQ(TestTask::live.load(), 0);
}

TEST_F(AsyncTaskQueueTest, DestroyingARunningQueueFreesItsTasks) {
    {
        AsyncTaskQueue queue(clock_.Function());
        ASSERT_TRUE(queue.Start(2));
        for (int id = 0; id < 5; ++id)
            ASSERT_TRUE(HandOver(id, -1, 30, nullptr)->Post(&queue));
        auto kept = MakeTask(9, 1, 30);
        ASSERT_TRUE(kept->Post(&queue));
    }
    EXPECT_EQ(TestTask::live.load(), 0);
}

class PlainTask : public AsyncTask {
public:
    bool Run() override { return false; }
};

TEST_F(AsyncTaskQueueTest, CopyTakesTheSettingsButStartsUnposted) {
    ASSERT_TRUE(queue_.Start(1));
    auto original = MakeRef<PlainTask>();
    original->runCount = 3;
    original->interval = 5;
    original->releaseWhenDone = false;
    ASSERT_TRUE(original->Post(&queue_));

    auto copy = MakeRef<PlainTask>(*original);
    EXPECT_EQ(copy->runCount, 3);
    EXPECT_EQ(copy->interval, 5);
    EXPECT_EQ(copy->Queue(), nullptr);
    EXPECT_EQ(copy->State(), AsyncTaskState::Waiting);
    EXPECT_TRUE(copy->Post(&queue_));  // its own entry, beside the original's

    auto assigned = MakeRef<PlainTask>();
    assigned->releaseWhenDone = true;
    *assigned = *original;
    EXPECT_EQ(assigned->runCount, 3);
    EXPECT_FALSE(assigned->releaseWhenDone);
    EXPECT_EQ(assigned->Queue(), nullptr);
    queue_.Stop();
    EXPECT_EQ(original->State(), AsyncTaskState::Cancelled);
    EXPECT_EQ(copy->State(), AsyncTaskState::Cancelled);
}

// The one test on the machine's clock: the timer wakes by itself when the delay is over.
TEST(AsyncTaskQueueClockTest, DelayedTaskRunsAfterItsIntervalOnTheMonotonicClock) {
    RunLog log;
    AsyncTaskQueue queue;
    ASSERT_TRUE(queue.Start(1));
    auto task = MakeRef<TestTask>(&log, 1, GetTickMs);
    task->interval = 1;
    const uint64_t posted = GetTickMs();
    ASSERT_TRUE(task->Post(&queue));
    ASSERT_TRUE(log.WaitForRuns(1));
    EXPECT_GE(log.Entries()[0].at, posted + 1000);
}

}  // namespace
