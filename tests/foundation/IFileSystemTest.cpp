// The default file system, whole-text-file reading and writing, the atomic save, the path operations and
// the folder stack.
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SyncEvent.h"
#include "foundation/Threads.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FailingFileSystem;
using testsupport::FullDiskFileSystem;
using testsupport::ScopedFileSystem;

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Bare names without their folder, sorted because a directory iterator gives entries in no fixed
// order while the tests compare whole lists and fixed positions. A missing folder makes the
// iterator throw, which fails the test rather than reading as empty.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the process's working folder, which the default file system changes.
class ScopedWorkingDir {
public:
    ScopedWorkingDir() : saved_(std::filesystem::current_path()) {}
    // The saved path is absolute, so the way back works from whichever folder the test ended in,
    // also when an assertion made it return early.
    ~ScopedWorkingDir() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

// ---------------------------------------------------------------------------------------------------------

TEST(IFileSystemTest, DefaultSlotsWorkOnStandardIo) {
    ScopedTempDir dir;
    IFileSystem* fs = GetFileSystem();
    FileHandle* out = fs->Open(dir.File("a.txt").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_GE(fs->PutString("line one\n", out), 0);
    // The result counts items, not bytes; with an item size of 1 the two are the same.
    EXPECT_EQ(fs->Write("line two", 1, 8, out), 8u);
    EXPECT_EQ(fs->Close(out), 0);

    FileHandle* in = fs->Open(dir.File("a.txt").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char line[64];
    ASSERT_NE(fs->GetLine(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "line one\n");
    // The line with its newline is 9 bytes, so the next character read is the first of "line two".
    EXPECT_EQ(fs->Tell(in), 9);
    EXPECT_EQ(fs->GetChar(in), 'l');
    // Origin 2 counts from the end: the file holds 9 + 8 = 17 bytes, so -3 lands on offset 14,
    // where "two" starts.
    EXPECT_EQ(fs->Seek(in, -3, 2), 0);
    char tail[4] = {};
    EXPECT_EQ(fs->Read(tail, 1, 3, in), 3u);
    EXPECT_STREQ(tail, "two");
    // The read before took exactly the last three bytes. It is this attempt to go past them that
    // surely raises the end-of-file state checked next.
    EXPECT_EQ(fs->GetChar(in), -1);
    EXPECT_NE(fs->Eof(in), 0);
    // 7 is none of the three origins, so the seek is refused.
    EXPECT_EQ(fs->Seek(in, 0, 7), -1);
    EXPECT_EQ(fs->Close(in), 0);

    EXPECT_EQ(fs->Open(dir.File("missing.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(fs->Open("", "rb"), nullptr);
    EXPECT_FALSE(fs->IsCwdPerThread());
    EXPECT_EQ(fs->Rename(dir.File("a.txt").c_str(), dir.File("b.txt").c_str()), 0);
    EXPECT_EQ(fs->Remove(dir.File("b.txt").c_str()), 0);
    // The file went with the first removal, so a second one reports failure instead of passing
    // quietly.
    EXPECT_EQ(fs->Remove(dir.File("b.txt").c_str()), -1);
}

TEST(IFileSystemTest, DefaultFolderSlotsChangeTheProcessFolder) {
    ScopedWorkingDir restore;
    ScopedTempDir dir;
    IFileSystem* fs = GetFileSystem();
    // The refused change comes first, while the process still stands in its original folder.
    EXPECT_EQ(fs->ChangeDir(dir.File("missing").c_str()), -1);
    ASSERT_EQ(fs->ChangeDir(dir.Path().c_str()), 0);
    char buffer[1024];
    ASSERT_NE(fs->GetCwd(buffer, sizeof buffer), nullptr);
    // The system reports the working folder with links resolved, so the expected path has to be
    // made canonical too, or a temporary folder reached through a link would not match.
    EXPECT_EQ(std::filesystem::path(buffer), std::filesystem::canonical(dir.Path()));
    EXPECT_EQ(fs->GetCwd(buffer, 2), nullptr);  // too small: no unterminated text
    EXPECT_EQ(GetCurrentDirWithSlash(), std::string(buffer) + "/");
}

TEST(IFileSystemTest, SetAndResetSwitchTheCurrentInstance) {
    IFileSystem* standard = GetFileSystem();
    FullDiskFileSystem other;
    SetFileSystem(&other);
    EXPECT_EQ(GetFileSystem(), &other);
    // The current instance is a plain pointer to a local object here, so it has to be switched
    // back before that object goes out of scope.
    ResetFileSystem();
    EXPECT_EQ(GetFileSystem(), standard);
}

// ---------------------------------------------------------------------------------------------------------

// A text cut short (an invalid byte, a NUL after the mark, half a UTF-16 unit) is handed out as far as it
// reads, and the result is false, so that no caller takes a damaged file for a whole one.
TEST(IFileSystemTest, ReadTextFileHandlesMarksAndInvalidBytes) {
    // Each case gives the file's bytes, the text expected from them and the expected result.
    // Overlong example: C1 81 is (1 << 6) | 1 = 0x41, "A". Surrogate example: D83D DE00 is 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, in UTF-8 F0 9F 98 80. Literals holding NUL bytes carry an
    // explicit length, as they would otherwise end at the first NUL, and some are split so that a
    // hex escape does not swallow the letters after it.
    struct Case {
        std::string bytes;
        std::string text;
        bool ok;
    } cases[] = {
        {"", "", true},
        {"plain \xC3\xA9t\xC3\xA9", "plain \xC3\xA9t\xC3\xA9", true},
        {"ab\xFF" "cd", "ab", false},  // cut at the first invalid byte
        {"\xFF" "abc", "", false},
        {"\xE2\x82", "", false},       // a sequence cut off by the end of the file
        // Overlong forms read as their code points, so they come back in the shortest form; the lowest
        // shortest forms of each length come back as they were.
        {"a\xC1\x81" "b", "aAb", true},
        {"\xE0\x81\x81\xF0\x80\x81\x81", "AA", true},
        {"\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", true},
        {"\xEF\xBB", "", false},       // half a mark is no mark
        {"\xEF\xBB\xBF", "", true},    // mark only
        {"\xEF\xBB\xBFh\xC3\xA9llo", "h\xC3\xA9llo", true},
        {std::string("\xEF\xBB\xBF" "ab\0cd", 8), "ab", false},  // text ends at a NUL byte
        {std::string("\xEF\xBB\xBF\0", 4), "", false},
        {"\xFF\xFE", "", true},
        // h, e acute, euro sign, U+1F600 as a surrogate pair.
        {std::string("\xFF\xFEh\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 12),
         "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {std::string("\xFF\xFEh\0x", 5), "h", false},  // a trailing odd byte is no unit
        {std::string("\xFF\xFE\x00\xDCh\0", 6), "", false},  // stray low surrogate
    };
    ScopedTempDir dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(dir.File("t.txt"), c.bytes));
        FileHandle* in = GetFileSystem()->Open(dir.File("t.txt").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        // The old content must be gone afterwards in every case, also in those that fail with an
        // empty text.
        std::string text = "stale";
        EXPECT_EQ(ReadTextFile(in, text), c.ok) << testsupport::ToHex(c.bytes);
        EXPECT_EQ(text, c.text) << testsupport::ToHex(c.bytes);
        GetFileSystem()->Close(in);
    }
}

TEST(IFileSystemTest, ReadTextFileReportsAReadErrorAsFailure) {
    ScopedTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("t.txt"), "some text"));
    // Append mode gives a handle that opens without trouble but cannot be read, so the failure
    // comes from the read itself and not from the open.
    FileHandle* writeOnly = GetFileSystem()->Open(dir.File("t.txt").c_str(), "ab");
    ASSERT_NE(writeOnly, nullptr);
    std::string text;
    EXPECT_FALSE(ReadTextFile(writeOnly, text));
    EXPECT_TRUE(text.empty());
    GetFileSystem()->Close(writeOnly);
    EXPECT_FALSE(ReadTextFile(nullptr, text));
}

TEST(IFileSystemTest, WriteTextFileWritesMarkAndRejectsInvalidText) {
    // The mark decides whether the text is checked: without it, invalid UTF-8 is refused and the
    // file stays empty; with it, the same bytes are written behind EF BB BF and the call succeeds.
    struct Case {
        std::string text;
        bool mark;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"h\xC3\xA9llo", false, "h\xC3\xA9llo", true},
        {"h\xC3\xA9llo", true, "\xEF\xBB\xBFh\xC3\xA9llo", true},
        {"", false, "", true},
        {"", true, "\xEF\xBB\xBF", true},
        {"a\xFF" "b", false, "", false},  // not UTF-8: nothing is written
        {"a\xFF" "b", true, "\xEF\xBB\xBF" "a\xFF" "b", true},  // with the mark the bytes go as they are
    };
    ScopedTempDir dir;
    for (const auto& c : cases) {
        // Opening with "wb" empties the file, so no case sees the bytes of the one before.
        FileHandle* out = GetFileSystem()->Open(dir.File("t.txt").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(WriteTextFile(out, c.text, c.mark), c.ok) << testsupport::ToHex(c.text);
        // Closing writes out what is still buffered, so the bytes can only be compared after it.
        ASSERT_EQ(GetFileSystem()->Close(out), 0);
        EXPECT_EQ(ReadFileBytes(dir.File("t.txt")), c.bytes) << testsupport::ToHex(c.text);
    }
}

TEST(IFileSystemTest, WriteTextFileReportsAFailedWrite) {
    // Larger than any stream buffer, so the write itself meets the full device.
    const std::string text(1 << 20, 'x');
    for (bool mark : {false, true}) {
        // On Linux this device accepts being opened but answers each write that reaches it with
        // "no space left".
        FileHandle* full = GetFileSystem()->Open("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        EXPECT_FALSE(WriteTextFile(full, text, mark));
        // The result is ignored: the test is about what the write reported, and closing a stream
        // on a full device may fail as well.
        GetFileSystem()->Close(full);
    }
    EXPECT_FALSE(WriteTextFile(nullptr, "x", false));
}

// ---------------------------------------------------------------------------------------------------------

TEST(IFileSystemTest, AtomicSaveReplacesTheTargetThroughATemporaryFileBesideIt) {
    ScopedTempDir dir;
    const std::string target = dir.File("profile.xml");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    bool sawTemporary = false;
    // The callback runs between the creation of the temporary file and the rename, the one moment
    // at which both files can be seen in the folder.
    EXPECT_TRUE(SaveFileAtomically(target.c_str(), [&](FileHandle* handle) {
        const auto names = FolderEntries(dir.Path());
        // The target's name is a prefix of the temporary one and so sorts first, which puts the
        // temporary file at index 1. The size is checked before that index is used.
        sawTemporary = names.size() == 2 && names[1].rfind("profile.xml.tmp-", 0) == 0;
        return WriteTextFile(handle, "new", false);
    }));
    // Also proves that the callback ran at all, since the flag starts out false.
    EXPECT_TRUE(sawTemporary);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"profile.xml"});
}

TEST(IFileSystemTest, FailedAtomicSaveLeavesTargetAndNoTemporaryFile) {
    ScopedTempDir dir;
    const std::string target = dir.File("profile.xml");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    const std::vector<std::string> before{"profile.xml"};

    // The writer reports a failure.
    EXPECT_FALSE(SaveFileAtomically(target.c_str(), [](FileHandle* handle) {
        WriteTextFile(handle, "half", false);
        return false;
    }));
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    // The final flush fails (disk full).
    FullDiskFileSystem full;
    SetFileSystem(&full);
    const bool saved = SaveFileAtomically(target.c_str(), [](FileHandle* handle) {
        return WriteTextFile(handle, "new", false);  // buffered: only the close meets the full disk
    });
    // The standard file system is back before the checks, and before the local one that was
    // installed goes out of scope.
    ResetFileSystem();
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), before);

    // The rename fails: the target is a folder that is not empty.
    const std::string folderTarget = dir.File("folder");
    std::filesystem::create_directory(folderTarget);
    ASSERT_TRUE(WriteFileBytes(folderTarget + "/inside", "kept"));
    // A file cannot be renamed over a folder, so the save fails at its last step, after writing
    // and closing went well. The temporary file has to be removed at that point too.
    EXPECT_FALSE(SaveFileAtomically(folderTarget.c_str(), [](FileHandle* handle) {
        return WriteTextFile(handle, "new", false);
    }));
    EXPECT_EQ(ReadFileBytes(folderTarget + "/inside"), "kept");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder", "profile.xml"}));

    // The temporary file cannot be created.
    EXPECT_FALSE(SaveFileAtomically(dir.File("missing/x.xml").c_str(), [](FileHandle*) { return true; }));
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST(IFileSystemTest, UncommittedWriterRemovesItsTemporaryFile) {
    ScopedTempDir dir;
    {
        AtomicFileWriter writer(dir.File("a.txt").c_str());
        ASSERT_NE(writer.Handle(), nullptr);
        EXPECT_TRUE(WriteTextFile(writer.Handle(), "abandoned", false));
        // The single entry is the temporary file; the target's name does not appear before a
        // commit.
        EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);
    }
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());

    AtomicFileWriter failed(dir.File("b.txt").c_str());
    // A writer marked as failed can no longer be committed, and asking again does not change the
    // answer.
    failed.Fail();
    EXPECT_FALSE(failed.Commit());
    EXPECT_FALSE(failed.Commit());
    // The writer is still in scope here, so its temporary file has gone by the time the commit was
    // refused, without waiting for the destructor.
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

// Records the atomic writer's calls in order.
class RecordingFileSystem : public IFileSystem {
public:
    explicit RecordingFileSystem(std::string target) : target_(std::move(target)) {}

    // Like the other overrides, this one notes the call and leaves the work to the base class, so
    // the save really happens on disk. The handle opened last counts as the temporary file, which
    // holds because a save opens just one.
    FileHandle* Open(const char* path, const char* mode) override {
        FileHandle* handle = IFileSystem::Open(path, mode);
        temporary_ = handle;
        calls.push_back(std::string("create ") + mode);
        return handle;
    }
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override {
        calls.push_back(handle == temporary_ ? "write temporary" : "write other");
        return IFileSystem::Write(data, size, count, handle);
    }
    int Sync(FileHandle* handle) override {
        calls.push_back(handle == temporary_ ? "sync temporary" : "sync other");
        return IFileSystem::Sync(handle);
    }
    int Close(FileHandle* handle) override {
        // The handle is compared before the base class closes it, as its value must not be used
        // afterwards.
        calls.push_back(handle == temporary_ ? "close temporary" : "close other");
        return IFileSystem::Close(handle);
    }
    int Rename(const char* from, const char* to) override {
        // One side is a std::string, so this compares the characters and not the pointers.
        calls.push_back(to == target_ ? "rename to target" : "rename elsewhere");
        return IFileSystem::Rename(from, to);
    }
    int SyncFolder(const char* path) override {
        // The path received is that of the file whose folder is to be flushed, not the folder's
        // own path, hence the comparison with the target.
        calls.push_back(path == target_ ? "sync folder of target" : "sync other folder");
        return IFileSystem::SyncFolder(path);
    }

    std::vector<std::string> calls;

private:
    std::string target_;
    FileHandle* temporary_ = nullptr;
};

TEST(IFileSystemTest, AtomicSaveFlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    ScopedTempDir dir;
    const std::string target = dir.File("layout.xml");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    RecordingFileSystem fileSystem(target);
    bool saved = false;
    {
        // The scope ends before the checks, so reading the file back adds nothing to the recorded
        // calls.
        ScopedFileSystem scope(&fileSystem);
        saved = SaveFileAtomically(target.c_str(), [](FileHandle* handle) {
            return WriteTextFile(handle, "new", false);
        });
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadFileBytes(target), "new");
    // The order is what makes the save survive a crash. The new content must be on disk before the
    // rename, or the target's name could end up on an incomplete file; the rename is an entry in
    // the folder, so the folder is flushed after it. The mode's "x" refuses a name that already
    // exists.
    const std::vector<std::string> expected{"create wbx",      "write temporary",  "sync temporary",
                                            "close temporary", "rename to target", "sync folder of target"};
    EXPECT_EQ(fileSystem.calls, expected);
}

TEST(IFileSystemTest, FailedFlushToTheDiskFailsTheSaveAndKeepsTheOldFile) {
    ScopedTempDir dir;
    const std::string target = dir.File("profile.xml");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    FailingFileSystem fileSystem(FailingFileSystem::Step::Sync);
    // Starts as true so that the false expected below must come from the save.
    bool saved = true;
    {
        ScopedFileSystem scope(&fileSystem);
        saved = SaveFileAtomically(target.c_str(), [](FileHandle* handle) {
            return WriteTextFile(handle, "new", false);
        });
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"profile.xml"});
}

TEST(IFileSystemTest, SyncReportsWhatTheDiskSays) {
    ScopedTempDir dir;
    IFileSystem* fs = GetFileSystem();
    FileHandle* file = fs->Open(dir.File("a.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs->Write("bytes", 1, 5, file), 5u);
    EXPECT_EQ(fs->Sync(file), 0);
    // Read through a second handle while the first is still open, so the bytes can only be there
    // because of the sync.
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "bytes");  // the buffered bytes were written
    EXPECT_EQ(fs->Close(file), 0);

    FileHandle* full = fs->Open("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(fs->Write("bytes", 1, 5, full), 5u);  // buffered
    // The small write fitted the stream's buffer and looked fine; the sync is the first to push it
    // to the device, and so the first to learn that it is full.
    EXPECT_EQ(fs->Sync(full), -1);
    fs->Close(full);
    EXPECT_EQ(fs->Sync(nullptr), -1);

    // Takes the path of a file and flushes the folder that holds it. In the next line that folder
    // does not exist, so the call fails.
    EXPECT_EQ(fs->SyncFolder(dir.File("a.txt").c_str()), 0);
    EXPECT_EQ(fs->SyncFolder(dir.File("missing/a.txt").c_str()), -1);
}

mode_t FileRights(const std::string& path) {
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type. A file that cannot be examined gives 0, which matches none of the expected
    // rights.
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

TEST(IFileSystemTest, CreatingANewFileSetsItsRightsAndNeverOpensAnExistingOne) {
    ScopedTempDir dir;
    IFileSystem* fs = GetFileSystem();
    // Without "p" the file gets 0666 less the process's mask: 0666 with 022 taken away is 0644.
    // With "p" it gets 0600, which 022 leaves alone because it holds no owner bits.
    const struct {
        const char* mode;
        mode_t mask;
        mode_t rights;
    } cases[] = {{"wbx", 0, 0666}, {"wbx", 022, 0644}, {"wbxp", 0, 0600}, {"wbxp", 022, 0600}, {"w+bxp", 0, 0600}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case needs a name not used before, since "x" refuses an existing file.
        const std::string path = dir.File("new" + std::to_string(n++));
        const mode_t previousMask = umask(c.mask);
        FileHandle* file = fs->Open(path.c_str(), c.mode);
        // The mask belongs to the whole process, so it is put back straight after the open, before
        // an assertion can leave the test.
        umask(previousMask);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(FileRights(path), c.rights) << c.mode << " " << c.mask;
        EXPECT_EQ(fs->Write("x", 1, 1, file), 1u);
        EXPECT_EQ(fs->Close(file), 0);
        EXPECT_EQ(ReadFileBytes(path), "x");
    }

    // An existing file, or a link to one, is neither opened nor truncated.
    const std::string existing = dir.File("existing");
    ASSERT_TRUE(WriteFileBytes(existing, "kept"));
    const std::string link = dir.File("link");
    ASSERT_EQ(symlink(existing.c_str(), link.c_str()), 0);
    // The link is tried as well because an exclusive create must not follow it to the file behind.
    for (const std::string& path : {existing, link}) {
        for (const char* mode : {"wbx", "wbxp"})
            EXPECT_EQ(fs->Open(path.c_str(), mode), nullptr) << path << " " << mode;
    }
    EXPECT_EQ(ReadFileBytes(existing), "kept");

    // Owner-only rights are only promised for a file the call creates.
    EXPECT_EQ(fs->Open(dir.File("other").c_str(), "wbp"), nullptr);
    EXPECT_FALSE(FileExists(dir.File("other")));
}

// ---------------------------------------------------------------------------------------------------------

TEST(IFileSystemTest, SplitPathCutsAtTheLastSeparator) {
    // Both kinds of slash separate, and the one cut at belongs to neither part. "/c.txt" therefore
    // gives the same empty folder as "c.txt", and the result does not tell a file in the root from
    // one without a folder.
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"a\\b/c.txt", "a\\b", "c.txt"},
        {"a/b\\c.txt", "a/b", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"/c.txt", "", "c.txt"},
        {"ui/", "ui", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start with old text, so a part that should be empty must really be cleared.
        std::string folder = "stale", name = "stale";
        SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(IFileSystemTest, MakeRelativePathLeadsFromBaseToTargetLowerCased) {
    // Shared leading folders are dropped, each folder left in the base becomes "../", and the rest
    // of the target follows. From "/a/d/" to "/A/b/c/" only "a" is shared, "d" gives one "../",
    // and "b/c/" is added. A result that is not empty ends in a slash even if the target did not;
    // equal folders give an empty one.
    struct Case {
        const char* target;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/A/b/c/", "/a/d/", "../b/c/"},
        {"/x/", "/a/b/", "../../x/"},
        {"/a/b/c", "/a/b", "c/"},
        {"/a/", "/a/b/", "../"},
        {"/a/b/", "/a/b/", ""},
        {"/ab/", "/a/", "../ab/"},         // a shared prefix inside a name is no shared folder
        {"C:\\Res\\Img", "c:/res/", "img/"},
        {"/a//b/", "/a/", "b/"},           // empty folders are skipped
        {"ui/img", "", "ui/img/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.target, c.base), c.relative) << c.target << " from " << c.base;
}

TEST(IFileSystemTest, FolderStackRestoresTheFolderAndNests) {
    ScopedWorkingDir restore;
    ScopedTempDir dir;
    std::filesystem::create_directories(dir.File("a/b"));
    const std::string start = std::filesystem::current_path().string();

    PushCurrentDir();
    // Enters the folder part of the path and hands back the name, which can then be opened
    // relative to the new folder.
    EXPECT_EQ(ChangeToFileDir(dir.File("a/file.xml").c_str()), "file.xml");
    const std::string inA = std::filesystem::current_path().string();
    EXPECT_EQ(inA, std::filesystem::canonical(dir.File("a")).string());
    PushCurrentDir();
    // The relative path is resolved from the folder entered just before, as in a file that names
    // another one beside it.
    EXPECT_EQ(ChangeToFileDir("b/inner.xml"), "inner.xml");
    // The process stands in a/b, so one step up leads to the picture. The file name keeps its
    // capital letter, unlike the folders in MakeRelativePath.
    EXPECT_EQ(MakePathRelativeToCwd(dir.File("a/Pic.png")), "../Pic.png");
    EXPECT_EQ(MakePathRelativeToCwd("pic.png"), "pic.png");
    PopCurrentDir();
    // The inner pop returns to the folder of the inner push, not to the start.
    EXPECT_EQ(std::filesystem::current_path().string(), inA);
    PopCurrentDir();
    EXPECT_EQ(std::filesystem::current_path().string(), start);
    PopCurrentDir();  // nothing saved: nothing changes
    EXPECT_EQ(std::filesystem::current_path().string(), start);
}

// Each thread keeps its own folder; the stack must not hold the lock across the bracket then.
class PerThreadFileSystem : public IFileSystem {
public:
    int ChangeDir(const char* path) override {
        // Any path is taken without a look at the disk, so the test can use folders that do not
        // exist.
        folder_ = path;
        return 0;
    }
    char* GetCwd(char* buffer, size_t size) override {
        // Equal length is too long as well, because the terminating NUL needs a place: "/main" has
        // 5 characters and needs a buffer of 6.
        if (folder_.size() >= size)
            return nullptr;
        std::memcpy(buffer, folder_.c_str(), folder_.size() + 1);
        return buffer;
    }
    bool IsCwdPerThread() override { return true; }

    // Public and static so that the thread function can set and read its own copy without the
    // object. Each thread starts with an empty one.
    static thread_local std::string folder_;
};
thread_local std::string PerThreadFileSystem::folder_;

// Shared by the two threads. The second one writes the text before it sets the event, and the main
// thread reads it after the join, so no lock is needed.
struct PerThreadRun {
    SyncEvent* pushed;
    std::string restored;
};

TEST(IFileSystemTest, PerThreadFoldersKeepOneStackPerThreadWithoutHoldingTheLock) {
    PerThreadFileSystem fs;
    SetFileSystem(&fs);
    PerThreadRun run{SyncEvent::Create(nullptr, true, false), {}};

    fs.ChangeDir("/main");
    // This push stays open while the other thread does a whole push and pop of its own.
    PushCurrentDir();
    fs.ChangeDir("/main/inner");
    ThreadHandle* other = ThreadCreate(
        [](void* argument) -> void* {
            auto* run = static_cast<PerThreadRun*>(argument);
            PerThreadFileSystem::folder_ = "/other";
            PushCurrentDir();  // would wait for ever if the main thread's push held the lock
            PerThreadFileSystem::folder_ = "/other/inner";
            PopCurrentDir();
            // Copied into the shared struct because the main thread would see only its own copy of
            // the folder.
            run->restored = PerThreadFileSystem::folder_;
            run->pushed->Set();
            return nullptr;
        },
        &run);
    ASSERT_NE(other, nullptr);
    // The wait is bounded so that a blocked thread shows up as a failed check instead of a hanging
    // test.
    const bool otherFinished = run.pushed->Wait(10000);
    // Comes before the join on purpose: if the push did hold the lock, this pop would release it
    // and let the other thread finish, whereas joining first would wait for ever.
    PopCurrentDir();
    ThreadJoin(other);
    ThreadFree(other);
    EXPECT_TRUE(otherFinished);
    EXPECT_EQ(run.restored, "/other");
    EXPECT_EQ(PerThreadFileSystem::folder_, "/main");
    // Only after the join, as the other thread uses the event until it ends.
    run.pushed->Destroy();
    ResetFileSystem();
}

}  // namespace
