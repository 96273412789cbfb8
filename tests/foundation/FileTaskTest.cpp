// Whole-file reads and writes of the file task, run directly and through the task queue.
#include "foundation/FileTask.h"

#include "foundation/IFileSystem.h"
#include "foundation/Threads.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// What the callback saw; it runs on the worker thread when the task is posted.
struct Calls {
    // Guards all the fields below, which the callback may write on one thread while a test reads
    // them on another.
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::string text;
    std::string tag;
    int32_t argument = 0;
    uint64_t thread = 0;
};
// Shared by all tests here. SetUp resets only count and text, so tag, argument and thread keep the
// values of the last call and mean something only once count has risen.
Calls gCalls;

void RecordCallback(const std::string& text, const std::string& tag, int32_t argument) {
    // The fields and the count change under one lock, so a waiter that sees count == 1 also sees
    // the text, tag, argument and thread of that same call.
    std::lock_guard lock(gCalls.mutex);
    ++gCalls.count;
    gCalls.text = text;
    gCalls.tag = tag;
    gCalls.argument = argument;
    gCalls.thread = CurrentThreadId();
    gCalls.changed.notify_all();
}

class FileTaskTest : public ::testing::Test {
protected:
    // Runs before each test, and is also called by hand between the cases of the read test. The
    // placeholder text differs from "", so a callback that delivered an empty file can be told
    // from one that never ran.
    void SetUp() override {
        std::lock_guard lock(gCalls.mutex);
        gCalls.count = 0;
        gCalls.text = "(not called)";
    }

    // The callback is set whatever the mode, so that the write and unknown-mode tests can prove it
    // is not called.
    static RefPtr<FileTask> MakeTask(int32_t mode, const std::string& path, const std::string& text = "") {
        auto task = MakeRef<FileTask>();
        task->mode = mode;
        task->path = path;
        task->text = text;
        task->tag = "watch list";
        task->callbackArgument = 42;
        task->callback = RecordCallback;
        return task;
    }
    // Counts the direct entries of the test's folder, whatever their names, so a leftover
    // temporary file shows up as a count above 1.
    size_t FilesInFolder() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            ++count;
        return count;
    }

    ScopedTempDir dir_;
};

TEST_F(FileTaskTest, ReadHandsTheWholeTextToTheCallback) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: the file is missing
        std::string text;
    };
    // An absent optional means no file is created, while an empty string creates a file of 0
    // bytes. The UTF-16 bytes carry an explicit length of 8 because they contain zeros: after the
    // mark FF FE, the pairs 41 00, 2C 00 and 31 00 read as "A,1".
    const Case cases[] = {
        {"missing", std::nullopt, ""},
        {"empty", std::string(), ""},
        {"plain", std::string("2330,595.0\n2317,104.5\n"), "2330,595.0\n2317,104.5\n"},
        {"utf8 mark", std::string("\xEF\xBB\xBF\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB"),
         "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB"},
        {"utf16 mark", std::string("\xFF\xFE\x41\x00\x2C\x00\x31\x00", 8), "A,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string path = dir_.File(std::string(c.name) + ".txt");
        if (c.bytes) {
            ASSERT_TRUE(WriteFileBytes(path, *c.bytes));
        }
        auto task = MakeTask(FileTask::kRead, path);
        // Run gives true for the missing file too, so its return value does not tell whether
        // anything was read; the callback count does.
        EXPECT_TRUE(task->Run());
        // Taken only after Run, because the callback locks the same non-recursive mutex on this
        // thread. It is released at the end of each pass, also through continue, before SetUp
        // locks it again.
        std::lock_guard lock(gCalls.mutex);
        if (!c.bytes) {
            EXPECT_EQ(gCalls.count, 0);
            continue;
        }
        EXPECT_EQ(gCalls.count, 1);
        EXPECT_EQ(gCalls.text, c.text);
        EXPECT_EQ(task->text, c.text);
        EXPECT_EQ(gCalls.tag, "watch list");
        EXPECT_EQ(gCalls.argument, 42);
    }
}

TEST_F(FileTaskTest, WriteReplacesTheFileWithMarkAndText) {
    const std::string path = dir_.File("layout.txt");
    // The old contents are longer than the new ones, so overwriting in place without truncation
    // would leave a tail behind.
    ASSERT_TRUE(WriteFileBytes(path, "an older and much longer layout that must not survive in part"));
    const std::string text = "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB 2330\nline two\n";
    auto task = MakeTask(FileTask::kWrite, path, text);

    EXPECT_TRUE(task->Run());
    EXPECT_EQ(testsupport::ToHex(ReadFileBytes(path).substr(0, 3)), "efbbbf");
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF" + text);
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind
    std::lock_guard lock(gCalls.mutex);
    EXPECT_EQ(gCalls.count, 0);
}

// A file system whose writes all fail, as on a full disk.
class FailingWrites : public IFileSystem {
public:
    // Reports 0 items written; the other operations are inherited from IFileSystem unchanged, so
    // opening a file is not what fails here.
    size_t Write(const void*, size_t, size_t, FileHandle*) override { return 0; }
};

TEST_F(FileTaskTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string path = dir_.File("profile.txt");
    const std::string old = "\xEF\xBB\xBFthe saved profile\n";
    ASSERT_TRUE(WriteFileBytes(path, old));
    FailingWrites failing;
    // The replacement is a local object, so ResetFileSystem must run before it goes out of scope.
    // The result of Run is kept and checked only after the reset.
    SetFileSystem(&failing);
    const bool ran = MakeTask(FileTask::kWrite, path, "new profile")->Run();
    ResetFileSystem();

    // A failed write still returns true, so the evidence is in the file: old bytes intact and no
    // second entry in the folder.
    EXPECT_TRUE(ran);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FilesInFolder(), 1u);

    // A folder that does not exist: nothing is created anywhere.
    EXPECT_TRUE(MakeTask(FileTask::kWrite, dir_.File("missing/profile.txt"), "x")->Run());
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(FileTaskTest, OtherModesTouchNothing) {
    const std::string existing = dir_.File("existing.txt");
    ASSERT_TRUE(WriteFileBytes(existing, "keep me"));
    // Both values lie outside the two known modes, and each is tried on a file that exists and on
    // one that does not: neither may be changed or created.
    for (const int32_t mode : {2, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(MakeTask(mode, existing, "replacement")->Run());
        EXPECT_TRUE(MakeTask(mode, dir_.File("absent.txt"), "replacement")->Run());
    }
    EXPECT_EQ(ReadFileBytes(existing), "keep me");
    EXPECT_EQ(FilesInFolder(), 1u);
    std::lock_guard lock(gCalls.mutex);
    EXPECT_EQ(gCalls.count, 0);
}

TEST_F(FileTaskTest, PostedReadCallsBackOnTheWorkerThread) {
    const std::string path = dir_.File("quotes.txt");
    ASSERT_TRUE(WriteFileBytes(path, "1101,45.2\n"));
    AsyncTaskQueue queue;
    ASSERT_TRUE(queue.Start(1));
    auto task = MakeTask(FileTask::kRead, path);
    task->Retain();  // a second reference, handed to the queue
    // Set before Post, because from then on the worker may already be running the task.
    task->releaseWhenDone = true;
    ASSERT_TRUE(task->Post(&queue));

    std::unique_lock lock(gCalls.mutex);
    // The predicate is checked before waiting, so a callback that has already finished is not
    // missed, and the limit of 10 seconds turns a lost one into a failure instead of a hang. The
    // lock is held again for the checks that follow.
    ASSERT_TRUE(gCalls.changed.wait_for(lock, std::chrono::seconds(10), [] { return gCalls.count == 1; }));
    EXPECT_EQ(gCalls.text, "1101,45.2\n");
    EXPECT_NE(gCalls.thread, CurrentThreadId());
}

}  // namespace
