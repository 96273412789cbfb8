// GuardedList: counted references handed out and kept, keyed lookup, the recursive lock and use from threads.
#include "foundation/GuardedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records constructed and not yet destroyed. It is atomic because the threaded tests create and
// release records concurrently, and the tests compare it with a value taken at their start instead
// of assuming 0.
std::atomic<int> gLiveRecords{0};

class Record : public RefCountable {
public:
    explicit Record(std::string key) : key_(std::move(key)) { gLiveRecords.fetch_add(1); }
    ~Record() override { gLiveRecords.fetch_sub(1); }
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

RefPtr<Record> NewRecord(const std::string& key) { return MakeRef<Record>(key); }

TEST(GuardedListTest, AtGivesNullFromTheSizeOnAndOnEmptyList) {
    GuardedList<Record> list;
    EXPECT_FALSE(list.At(0));
    list.Add(NewRecord("a"));
    list.Add(NewRecord("b"));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.At(0)->Key(), "a");
    EXPECT_EQ(list.At(1)->Key(), "b");
    EXPECT_FALSE(list.At(2));
    // The cast gives the largest size_t. A bounds check that added 1 to the index would wrap to 0
    // and let it through.
    EXPECT_FALSE(list.At(static_cast<size_t>(-1)));
}

TEST(GuardedListTest, FindGivesFirstAddedOfEqualKeysAndNullWhenNone) {
    GuardedList<Record> list;
    EXPECT_FALSE(list.Find("x"));
    RefPtr<Record> first = NewRecord("2330");
    RefPtr<Record> second = NewRecord("2330");
    list.Add(NewRecord("2317"));
    list.Add(first);
    list.Add(second);
    // Both records have the same key, so the references are compared, not the keys.
    EXPECT_EQ(list.Find("2330"), first);
    EXPECT_FALSE(list.Find("233"));   // whole key, byte for byte
    EXPECT_FALSE(list.Find("2330 "));
    EXPECT_FALSE(list.Find(""));
}

TEST(GuardedListTest, AddTakesItsOwnReferenceAndSkipsNullOrDyingRecords) {
    GuardedList<Record> list;
    RefPtr<Record> record = NewRecord("a");
    list.Add(record);
    // One reference is held by the local variable and one by the list.
    EXPECT_EQ(record->RefCount(), 2);

    list.Add(static_cast<Record*>(nullptr));
    EXPECT_EQ(list.Size(), 1u);

    // A record whose count already reached 0 is being destroyed and must not be stored again.
    struct SelfAdding : Record {
        explicit SelfAdding(GuardedList<Record>& list) : Record("dying"), list_(list) {}
        // Runs while the count is already 0. Were the record stored here, the list would be left
        // pointing at freed memory once the destructor ends.
        ~SelfAdding() override { list_.Add(this); }
        GuardedList<Record>& list_;
    };
    // The temporary holds the sole reference, so Reset destroys the record at once and its
    // destructor calls Add.
    MakeRef<SelfAdding>(list).Reset();
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_FALSE(list.Find("dying"));
}

TEST(GuardedListTest, ReferenceTakenBeforeClearKeepsRecordAlive) {
    const int before = gLiveRecords.load();
    GuardedList<Record> list;
    list.Add(NewRecord("kept"));
    list.Add(NewRecord("dropped"));
    // This second reference is what outlives Clear: the list gives up its own, leaving a count of
    // 1, while the record named "dropped" had no other holder and is destroyed.
    RefPtr<Record> kept = list.At(0);
    list.name = "2330";
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_TRUE(list.name.empty());
    EXPECT_EQ(gLiveRecords.load(), before + 1);
    EXPECT_EQ(kept->Key(), "kept");
    EXPECT_EQ(kept->RefCount(), 1);
    kept.Reset();
    EXPECT_EQ(gLiveRecords.load(), before);
}

TEST(GuardedListTest, ClearOfEmptyListStillEmptiesName) {
    GuardedList<Record> list;
    list.name = "key";
    // With no items to release, Clear must still not return before it has emptied the name.
    list.Clear();
    EXPECT_TRUE(list.name.empty());
}

TEST(GuardedListTest, DestructionReleasesEveryItem) {
    const int before = gLiveRecords.load();
    {
        GuardedList<Record> list;
        for (int i = 0; i < 10; ++i)
            list.Add(NewRecord(std::to_string(i)));
        EXPECT_EQ(gLiveRecords.load(), before + 10);
    }
    EXPECT_EQ(gLiveRecords.load(), before);
}

TEST(GuardedListTest, LockHolderCanRefillWithoutBlocking) {
    GuardedList<Record> list;
    list.Add(NewRecord("old"));
    // The calls that follow take the same lock again on this thread, which works because it is
    // recursive; a plain mutex would block at Clear.
    list.Lock();
    list.Clear();
    list.name = "page";
    list.Add(NewRecord("a"));
    list.Add(NewRecord("b"));
    EXPECT_EQ(list.Find("b")->Key(), "b");
    EXPECT_EQ(list.Size(), 2u);
    list.Unlock();

    // Another thread waits for the refill to end and then sees all of it.
    list.Lock();
    // 99 cannot come from this list, so a reader that stored nothing would be noticed.
    std::atomic<size_t> seen{99};
    // The lock is already held when this thread starts, so whether it reaches Size before or after
    // the next Add, it waits and then finds a, b and c.
    std::thread reader([&] { seen = list.Size(); });
    list.Add(NewRecord("c"));
    // Must come before join: the reader cannot finish while the lock is held, so joining first
    // would deadlock.
    list.Unlock();
    reader.join();
    EXPECT_EQ(seen.load(), 3u);
}

TEST(GuardedListTest, ScopedLockIsReleasedOnEveryWayOutOfTheRefill) {
    GuardedList<Record> list;
    auto refill = [&](bool failEarly) {
        // Locks for the rest of the scope and unlocks on leaving it, including through the early
        // return.
        GuardedListLock lock(list);
        list.Clear();
        if (failEarly)
            return;  // a reader whose reply failed half-way leaves the scope here
        list.name = "key";
        list.Add(NewRecord("a"));
    };
    refill(true);
    refill(false);
    // Another thread can take the lock at once: neither way out left it held.
    std::future<size_t> size = std::async(std::launch::async, [&] { return list.Size(); });
    // Asking from this thread would prove nothing, as a recursive lock lets its holder in again.
    // The size is 1 because the first refill only cleared and the second added one record.
    ASSERT_EQ(size.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(size.get(), 1u);
}

// Records that note their release order and look at the list they were in while being deleted.
class ObservingRecord : public RefCountable {
public:
    ObservingRecord(std::string key, GuardedList<ObservingRecord>* list, std::vector<std::string>* released)
        : key_(std::move(key)), list_(list), released_(released) {}
    ~ObservingRecord() override {
        released_->push_back(key_);
        sizeSeen_ = list_->Size();  // the recursive lock is held by Clear on this thread
    }
    const std::string& Key() const { return key_; }
    // Static, so it can be read after the records are gone. Each dying record overwrites it, and
    // the last one's view remains; 99 means that none was destroyed.
    static inline size_t sizeSeen_ = 99;

private:
    std::string key_;
    GuardedList<ObservingRecord>* list_;
    std::vector<std::string>* released_;
};

TEST(GuardedListTest, ClearReleasesFirstToLastAndARecordMayLookAtTheListWhileDying) {
    GuardedList<ObservingRecord> list;
    std::vector<std::string> released;
    for (const char* key : {"a", "b", "c"})
        list.Add(MakeRef<ObservingRecord>(key, &list, &released));
    list.name = "page";
    list.Clear();
    EXPECT_EQ(released, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ObservingRecord::sizeSeen_, 0u);  // the items were taken out before the first release
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.name, "");
}

TEST(GuardedListTest, ConcurrentAddsAndReadsKeepEveryRecordOnce) {
    const int before = gLiveRecords.load();
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 2000;
    {
        GuardedList<Record> list;
        // Keeps the readers running until all writers are done.
        std::atomic<bool> writing{true};
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([&list, w] {
                for (int i = 0; i < kPerWriter; ++i)
                    list.Add(NewRecord(std::to_string(w) + ":" + std::to_string(i)));
            });
        }
        for (int r = 0; r < 2; ++r) {
            threads.emplace_back([&list, &writing] {
                while (writing.load()) {
                    const size_t size = list.Size();
                    if (size > 0) {
                        // The size may be out of date by now, but this list only grows, so the
                        // index is still valid. Keys are unique, so Find must lead back to the
                        // same record.
                        RefPtr<Record> last = list.At(size - 1);
                        EXPECT_TRUE(last);
                        EXPECT_EQ(list.Find(last->Key()), last);
                    }
                    // At most 8000 records are ever added, so an index of size + 8000 is out of
                    // range even if the other threads add more in the meantime.
                    EXPECT_FALSE(list.At(size + kWriters * kPerWriter));
                }
            });
        }
        // The first four threads are the writers. They are joined before the flag is cleared, and
        // the readers after it, because a reader loops until it sees false.
        for (int w = 0; w < kWriters; ++w)
            threads[static_cast<size_t>(w)].join();
        writing = false;
        for (size_t t = kWriters; t < threads.size(); ++t)
            threads[t].join();

        ASSERT_EQ(list.Size(), static_cast<size_t>(kWriters * kPerWriter));
        EXPECT_EQ(gLiveRecords.load(), before + kWriters * kPerWriter);
        // Each writer's records keep their order, and the list holds the only reference to each.
        std::vector<int> next(kWriters, 0);
        for (size_t i = 0; i < list.Size(); ++i) {
            RefPtr<Record> record = list.At(i);
            // The list's reference plus the local one taken by At.
            EXPECT_EQ(record->RefCount(), 2);
            const std::string& key = record->Key();
            // The first character is enough, as writer numbers run from 0 to 3: "2:17" belongs to
            // writer 2.
            const int writer = key[0] - '0';
            // Expects the next number of that writer and then advances it. Together with the total
            // of 8000, this rules out lost, repeated and reordered records.
            EXPECT_EQ(key, std::to_string(writer) + ":" + std::to_string(next[static_cast<size_t>(writer)]++));
        }
    }
    EXPECT_EQ(gLiveRecords.load(), before);
}

TEST(GuardedListTest, ConcurrentClearsAndReadsLeakNothing) {
    const int before = gLiveRecords.load();
    {
        GuardedList<Record> list;
        // One vector per thread, so the threads can store references without a lock of their own.
        std::vector<RefPtr<Record>> held[3];
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&list, &held, t] {
                for (int i = 0; i < 3000; ++i) {
                    // Adding t puts the threads out of step: at i = 0 thread 0 adds, thread 1
                    // takes a reference and thread 2 reaches the clearing case.
                    switch ((i + t) % 4) {
                    case 0: list.Add(NewRecord(std::to_string(i))); break;
                    case 1:
                        if (RefPtr<Record> record = list.At(0))
                            held[t].push_back(record);
                        break;
                    case 2:
                        // Both conditions hold for thread 0 alone, at i = 2, 102 and so on up to
                        // 2902: 30 clears, running against the adds and reads of the other
                        // threads.
                        if (i % 100 == 2)
                            list.Clear();
                        break;
                    default:
                        // Without this outer lock, a Clear between Size and At could leave the
                        // index past the end and make At return null.
                        list.Lock();
                        // Under the lock the size cannot change between the two calls.
                        if (const size_t size = list.Size()) {
                            EXPECT_TRUE(list.At(size - 1));
                        }
                        list.Unlock();
                        break;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Drops the list's own references, so that the count below depends on the held ones alone.
        list.Clear();
        // Only the references the threads kept are left.
        int distinct = 0;
        std::vector<Record*> seen;
        for (auto& references : held) {
            for (auto& reference : references) {
                // A record may be held many times over, since At(0) returns the same one until a
                // Clear. Comparing addresses is reliable because held records are alive and their
                // memory cannot be reused.
                if (std::find(seen.begin(), seen.end(), reference.Get()) == seen.end()) {
                    seen.push_back(reference.Get());
                    ++distinct;
                }
            }
        }
        EXPECT_EQ(gLiveRecords.load(), before + distinct);
        // Gives up the last references, so the live count must return to its starting value while
        // the emptied list still exists.
        for (auto& references : held)
            references.clear();
        EXPECT_EQ(gLiveRecords.load(), before);
    }
    EXPECT_EQ(gLiveRecords.load(), before);
}

}  // namespace
