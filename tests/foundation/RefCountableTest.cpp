// Tests for reference counting: exact counts, RefPtr assignment, dying objects and concurrent use.
#include "foundation/RefCountable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Counted : public RefCountable {
public:
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }

private:
    int* deletions_;
};

TEST(RefCountableTest, LastReleaseDeletesExactlyOnce) {
    int deletions = 0;
    auto* object = new Counted(&deletions);
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_TRUE(object->Retain());
    object->Release();
    EXPECT_EQ(deletions, 0);
    object->Release();
    EXPECT_EQ(deletions, 1);
}

TEST(RefCountableTest, RefPtrAssignRetainsNewBeforeReleasingOld) {
    int deletions = 0;
    {
        RefPtr<Counted> pointer = MakeRef<Counted>(&deletions);
        Counted* object = pointer.Get();
        EXPECT_EQ(object->RefCount(), 1);

        pointer.Assign(object);  // the held object: nothing changes
        EXPECT_EQ(object->RefCount(), 1);

        // Assigning an object that only the old holder keeps alive must not free it on the way.
        RefPtr<Counted> other(object);
        EXPECT_EQ(object->RefCount(), 2);
        other = std::move(pointer);
        EXPECT_FALSE(pointer);
        EXPECT_EQ(object->RefCount(), 1);
        EXPECT_EQ(deletions, 0);

        RefPtr<Counted> copy = other;
        EXPECT_EQ(object->RefCount(), 2);
        copy.Reset();
        EXPECT_EQ(object->RefCount(), 1);
    }
    EXPECT_EQ(deletions, 1);
}

// An object whose count reached zero is being destroyed: a lookup that finds it must not revive it.
class SelfRetainer : public RefCountable {
public:
    explicit SelfRetainer(bool* retained) : retained_(retained) {}
    ~SelfRetainer() override {
        RefPtr<SelfRetainer> late(this);
        *retained_ = static_cast<bool>(late);
    }

private:
    bool* retained_;
};

TEST(RefCountableTest, DyingObjectIsNotRetained) {
    bool retained = true;
    MakeRef<SelfRetainer>(&retained).Reset();
    EXPECT_FALSE(retained);
}

TEST(RefCountableTest, CountsStayExactUnderConcurrentRetainAndRelease) {
    int deletions = 0;
    RefPtr<Counted> shared = MakeRef<Counted>(&deletions);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                RefPtr<Counted> local(shared.Get());
                RefPtr<Counted> second = local;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared->RefCount(), 1);
    shared.Reset();
    EXPECT_EQ(deletions, 1);
}

}  // namespace
