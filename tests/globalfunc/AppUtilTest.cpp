// Tests for the version comparison, snapshot names, video links, dated folders and the bounded copy.
#include "globalfunc/AppUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/AppNotification.h"
#include "foundation/Clock.h"
#include "foundation/IFileSystem.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FolderFileSystem;

// Exercises the AppUtil helpers by comparing returned texts, printed output and the files and
// folders left on disk with expected ones. Several helpers read process-wide state, so the tests
// swap it first: SnapshotNameTest installs a file system made for a temporary folder,
// DatedFolderTest points the iosFileSystem singleton elsewhere, and the version comparison sets
// the running version on the AppNotificationImp singleton. Each of them puts that state back or
// clears it at the end, since later tests run in the same process.
TEST(AppUtilTest, RunningVersionIsFourDottedNumbers) {
    std::string version;
    ASSERT_TRUE(AppNotificationImp::Instance()->AppVersion(version));
    int parts = 1;
    // These end checks catch an empty first or last number, as in ".1.2.3"; the loop catches an
    // empty one in the middle, as in "1..2.3".
    bool digitsBetweenDots = !version.empty() && version.front() != '.' && version.back() != '.';
    for (size_t i = 0; i < version.size(); ++i) {
        if (version[i] == '.') {
            ++parts;
            // For a dot in last place, i + 1 equals size(), where std::string yields a null
            // character, so the read stays defined.
            digitsBetweenDots = digitsBetweenDots && version[i + 1] != '.';
        } else if (version[i] < '0' || version[i] > '9') {
            digitsBetweenDots = false;
        }
    }
    EXPECT_TRUE(digitsBetweenDots && parts == 4) << version;
}

TEST(AppUtilTest, IsNewerThanAppVersionComparesNumberByNumber) {
    struct Case {
        const char* running;
        const char* given;
        bool newer;
    };
    const Case cases[] = {
        {"1.10.0.2", "1.10.1", true},  // the missing fourth number counts as 0
        {"1.2.9", "1.2.10", true},     // numbers, not texts
        {"1.2.10", "1.2.9", false},      {"1.2.9", "1.2.9", false},     {"1.2.9", "1.2.9.0", false},
        {"1.2.9", "1.2.9.1", true},      {"1.2.3.100", "1.2.4", true},  // a build number of 100 does not
                                                                        // carry into the release
        {"1.2.4.0", "1.2.3.100", false}, {"1.99.99.99", "2", true},     {"2.0.0.0", "1.99.99.99", false},
        {"1.0.0.1", "", false},          {"1.0.0.1", "garbage", false},
    };
    for (const Case& c : cases) {
        // IsNewerThanAppVersion takes only the given version and gets the running one from this
        // singleton, so it must be set before each comparison.
        AppNotificationImp::Instance()->SetAppVersion(c.running);
        EXPECT_EQ(c.newer, IsNewerThanAppVersion(c.given)) << c.given << " against " << c.running;
    }
    // The singleton outlives this test, so the last table row must not stay behind as the running
    // version.
    AppNotificationImp::Instance()->SetAppVersion("");
}

// Every test gets its own empty folder, but none assumes which number comes first: each takes the
// first name as it comes and counts from there.
class SnapshotNameTest : public ::testing::Test {
protected:
    void SetUp() override { SetFileSystem(&fileSystem_); }
    // The installed pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { ResetFileSystem(); }

    // The two digits of a name, or -1.
    static int Number(const std::string& name) {
        auto digit = [&](size_t i) { return name[i] >= '0' && name[i] <= '9'; };
        // The length, 9 + 2 + 4 = 15, is tested first so that the later index reads stay in range.
        // A three-digit name such as "snapshot_101.jpg" has 16 characters and gives -1.
        if (name.size() != 15 || name.compare(0, 9, "snapshot_") != 0 || !digit(9) || !digit(10) ||
            name.compare(11, 4, ".jpg") != 0)
            return -1;
        return (name[9] - '0') * 10 + (name[10] - '0');
    }
    void Touch(const std::string& name) { ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File(name), "x")); }

    testsupport::ScopedTempDir dir_;
    // Must stay declared after dir_, because members are initialised in declaration order and this
    // one needs the folder's path.
    FolderFileSystem fileSystem_{dir_.Path()};
};

TEST_F(SnapshotNameTest, CountsOnInTwoDigitsAndWrapsAfterNinetyNine) {
    std::string name;
    ASSERT_TRUE(NextSnapshotName(name));
    int previous = Number(name);
    // Stops on -1, which would otherwise make 00 look like the right successor, as (-1 + 1) % 100
    // is 0.
    ASSERT_GE(previous, 0) << name;
    bool wrapped = false;
    // A hundred steps pass from 99 to 00 once from any start: from 42, the 57th step gives 99 and
    // the 58th gives 00. No files are written here, so no name is skipped.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(NextSnapshotName(name));
        const int number = Number(name);
        ASSERT_EQ((previous + 1) % 100, number) << name;
        wrapped = wrapped || (previous == 99 && number == 0);
        previous = number;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(SnapshotNameTest, SkipsNamesThatAlreadyExist) {
    std::string name;
    ASSERT_TRUE(NextSnapshotName(name));
    const int first = Number(name);
    char next[2][32];
    // The remainder keeps the names right near the wrap: if first is 98, the occupied names are 99
    // and 00, and 01 is expected next.
    for (int i = 0; i < 2; ++i)
        std::snprintf(next[i], sizeof next[i], "snapshot_%02d.jpg", (first + 1 + i) % 100);
    Touch(next[0]);
    Touch(next[1]);
    ASSERT_TRUE(NextSnapshotName(name));
    EXPECT_EQ((first + 3) % 100, Number(name)) << name;
}

TEST_F(SnapshotNameTest, GoesPastNinetyNineRatherThanReplaceAnEarlierSnapshot) {
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "snapshot_%02d.jpg", i);
        Touch(name);
    }
    // With 100 taken as well, the answer 101 shows that three-digit names are also checked against
    // the folder.
    Touch("snapshot_100.jpg");
    std::string name;
    ASSERT_TRUE(NextSnapshotName(name));
    // Compared as text because Number accepts two digits only.
    EXPECT_EQ("snapshot_101.jpg", name);
    EXPECT_EQ("x", testsupport::ReadFileBytes(dir_.File("snapshot_00.jpg")));
}

TEST(AppUtilTest, ExtractVideoIdFindsTheIdOfEachLinkForm) {
    struct Case {
        const char* link;
        const char* id;
    };
    // An empty id means that no video was found, as for a channel page, another host or a short
    // link with nothing after the slash.
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=1", "dQw4w9WgXcQ"},
        {"https://m.youtube.com/watch?feature=share&v=ab_c-1", "ab_c-1"},
        {"https://www.youtube.com/watch?nav=1&v=xyz", "xyz"},  // only a parameter named v
        {"https://www.youtube.com/embed/abc_-1?start=3", "abc_-1"},
        {"https://youtu.be/xyz123?t=4", "xyz123"},
        {"https://www.youtube.com/channel/someone", ""},
        {"https://example.com/watch?v=abc", ""},
        {"", ""},
        {"https://youtu.be/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, ExtractVideoId(c.link)) << c.link;
    EXPECT_EQ("https://img.youtube.com/vi/dQw4w9WgXcQ/hqdefault.jpg", VideoThumbnailUrl("dQw4w9WgXcQ"));
}

TEST(AppUtilTest, FileExistsSeesFilesAndFolders) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("a.txt"), "a"));
    EXPECT_TRUE(FileExists(dir.File("a.txt").c_str()));
    EXPECT_TRUE(FileExists(dir.Path().c_str()));
    EXPECT_FALSE(FileExists(dir.File("missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
}

// Points the documents folder at a test folder and restores the previous folders afterwards.
class DatedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as string copies, so the old paths survive the Setup calls made during the test.
        savedDocuments_ = iosFileSystem::Instance().SavingDir();
        savedResources_ = iosFileSystem::Instance().WorkingDir();
    }
    void TearDown() override {
        iosFileSystem::Instance().Setup(savedDocuments_.c_str(), savedResources_.c_str(), true);
        ResetFileSystem();
    }
    static void UseDocuments(const std::string& folder) {
        // c_str() is never null, so an empty text stands for "no documents folder" and is turned
        // into a null pointer here. The resources folder is passed as null too, which is why
        // TearDown restores both.
        iosFileSystem::Instance().Setup(folder.empty() ? nullptr : folder.c_str(), nullptr, true);
    }

    testsupport::ScopedTempDir dir_;
    std::string savedDocuments_;
    std::string savedResources_;
};

TEST_F(DatedFolderTest, CreatesTodaysFolderWithSlashes) {
    UseDocuments(dir_.Path() + "/docs");
    // The date is read before and after the call, because midnight may pass in between; a folder
    // named after either day is accepted.
    std::string before;
    GetTodayText(before);
    std::string out;
    ASSERT_TRUE(MakeDatedFolder("shots", out));
    std::string after;
    GetTodayText(after);
    EXPECT_TRUE(out == dir_.Path() + "/docs/" + before + "/shots/" ||
                out == dir_.Path() + "/docs/" + after + "/shots/")
        << out;
    EXPECT_TRUE(testsupport::FileExists(out));
    std::string again;
    EXPECT_TRUE(MakeDatedFolder("shots", again));  // existing levels are fine
    EXPECT_EQ(out, again);
}

TEST_F(DatedFolderTest, FailsWithoutTouchingOutWhenALevelCannotBeMade) {
    ASSERT_TRUE(testsupport::WriteFileBytes(dir_.File("plain"), "not a folder"));
    // A regular file takes the place of the documents folder, so no folder can be created beneath
    // it.
    UseDocuments(dir_.File("plain"));
    // A recognisable text shows whether a failed call has written to its output.
    std::string out = "kept";
    EXPECT_FALSE(MakeDatedFolder("shots", out));
    EXPECT_EQ("kept", out);
}

TEST_F(DatedFolderTest, FailsWithoutADocumentsFolder) {
    UseDocuments("");
    std::string out = "kept";
    EXPECT_FALSE(MakeDatedFolder("shots", out));
    EXPECT_EQ("kept", out);
}

TEST(AppUtilTest, BoundedCopyRefusesAndReportsEachFault) {
    struct Case {
        bool hasDestination;
        size_t destinationSize;
        bool hasSource;
        size_t sourceSize;
        int code;  // 0: copied
    };
    // Code 1 is a source larger than the destination, 2 a null source and 3 a null destination.
    // The second row has both pointers null and still expects 1, which fixes the size test as the
    // first. Copying 0 bytes succeeds.
    const Case cases[] = {
        {true, 4, true, 5, 1},    // destination too small
        {false, 4, false, 5, 1},  // tested first
        {true, 8, false, 4, 2},  {false, 8, true, 4, 3}, {true, 4, true, 4, 0}, {true, 8, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Seven dashes and the terminator fill all 8 bytes, the largest destination size in the
        // table, so an unwanted write shows up in the comparison below.
        char destination[8] = "-------";
        const char source[8] = "abcdefg";
        // Capturing anew for each row keeps one row's message from satisfying the next.
        testing::internal::CaptureStdout();
        const int result = memcpy_s(c.hasDestination ? destination : nullptr, c.destinationSize,
                                    c.hasSource ? source : nullptr, c.sourceSize);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (c.code == 0) {
            EXPECT_EQ(1, result);
            EXPECT_EQ(0, std::memcmp(destination, source, c.sourceSize));
            EXPECT_EQ("", printed);
        } else {
            EXPECT_EQ(-1, result);
            EXPECT_STREQ("-------", destination);
            // The source size comes first: the first row expects "memcpy_s is error:1 [5---4]!"
            // and a line break.
            const std::string expected = "memcpy_s is error:" + std::to_string(c.code) + " [" +
                                         std::to_string(c.sourceSize) + "---" +
                                         std::to_string(c.destinationSize) + "]!\n";
            // rfind with position 0 can match only at the start, so this tests the prefix, spelt
            // exactly as it is printed. The message itself may follow at any distance.
            EXPECT_EQ(0u, printed.rfind("[waring] ", 0)) << printed;
            EXPECT_NE(std::string::npos, printed.find(expected)) << printed;
        }
    }
}

TEST(AppUtilTest, BoundedCopyHandlesOverlappingRanges) {
    char buffer[] = "abcdef";
    // Source and destination share three bytes. Copying forwards byte by byte would spread the
    // first letter and give "aaaaaf"; the right result moves "abcd" up by one and leaves the final
    // "f".
    EXPECT_EQ(1, memcpy_s(buffer + 1, 5, buffer, 4));
    EXPECT_STREQ("aabcdf", buffer);
}

}  // namespace
