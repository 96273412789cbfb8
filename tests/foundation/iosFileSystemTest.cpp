// The application's file system: paths below the resource folder, documents as given, the folder bracket
// across threads, and where the two folders are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/SyncEvent.h"
#include "foundation/Threads.h"
#include "support/TestSupport.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Every test leaves the standard file system current again.
class iosFileSystemTest : public ::testing::Test {
protected:
    // GoogleTest calls this after a failed ASSERT too, so a test that stops early does not leave
    // its file system to the next one.
    void TearDown() override { ResetFileSystem(); }

    // One shared instance, whose folders outlast a test. Tests that depend on the folders
    // therefore call Setup first.
    iosFileSystem& fs_ = iosFileSystem::Instance();
};

// Sets or unsets an environment variable for the life of the scope.
class ScopedEnv {
public:
    // The old value is copied at once, because the pointer from getenv may become invalid when the
    // variable is set again.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // had_ keeps a variable that was unset apart from one that was empty; the first is removed
    // again, not set to "".
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept and it is used again in the destructor, so the name must outlive
    // the object, as a string literal does.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The stored folder has forward slashes, no drive prefix and a slash at its end, and "." and ".."
// are folded: in "/res/./app/../media" the ".." takes "app" away. The documents folder is kept as
// given, without an added slash, and null clears either folder.
TEST_F(iosFileSystemTest, SetupNormalisesTheResourceFolderAndBecomesCurrent) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"C:\\data\\media", "/data/media/"},
        {"/res/media/", "/res/media/"},
        {"/res/./app/../media", "/res/media/"},
        {"/res/a:b", "/res/a:b/"},  // ":" inside a Linux name is no drive prefix
    };
    for (const auto& c : cases) {
        fs_.Setup("/docs", c.given, true);
        EXPECT_EQ(fs_.WorkingDir(), c.stored) << c.given;
        // The instance is the same in each round, so Setup has to move the current folder along
        // with the resource folder.
        EXPECT_EQ(fs_.CurrentDir(), c.stored) << c.given;
    }
    EXPECT_EQ(GetFileSystem(), &fs_);
    EXPECT_EQ(fs_.SavingDir(), "/docs");
    EXPECT_FALSE(fs_.IsCwdPerThread());
    fs_.Setup(nullptr, nullptr, true);
    EXPECT_EQ(fs_.SavingDir(), "");
    EXPECT_EQ(fs_.WorkingDir(), "");
}

// A ".." at the resource folder is dropped and the walk goes on: "../../etc/passwd" ends as
// etc/passwd below it. Absolute paths come back as given, even with ".." inside. Once the current
// folder lies outside, as with "/tmp/other", ".." steps up from there.
TEST_F(iosFileSystemTest, RelativePathsResolveSegmentBySegmentAndStayInTheResourceFolder) {
    struct Case {
        const char* changeDir;  // applied first, when set
        const char* path;
        const char* resolved;
    } cases[] = {
        {nullptr, "ui/myfont1.xml", "/res/media/ui/myfont1.xml"},
        {nullptr, "a/../b/c.png", "/res/media/b/c.png"},
        {nullptr, "./a/./b.png", "/res/media/a/b.png"},
        {nullptr, "ui\\img\\a.png", "/res/media/ui/img/a.png"},
        {nullptr, "../x.png", "/res/media/x.png"},
        {nullptr, "../../etc/passwd", "/res/media/etc/passwd"},
        {nullptr, "a/../../../b.png", "/res/media/b.png"},
        {nullptr, "../..", "/res/media/"},
        {nullptr, "/tmp/x.png", "/tmp/x.png"},
        {nullptr, "/docs/mt/layouts/../x.txt", "/docs/mt/layouts/../x.txt"},
        {nullptr, "", ""},
        {"ui", "../img/a.png", "/res/media/img/a.png"},
        {"ui", "../../../img/a.png", "/res/media/img/a.png"},
        {"ui", "a.png", "/res/media/ui/a.png"},
        {"ui", "/docs/mt/a.txt", "/docs/mt/a.txt"},  // the documents folder ignores the current folder
        {"/tmp/other", "../a.png", "/tmp/a.png"},
    };
    for (const auto& c : cases) {
        // Done for each case, as it also undoes the folder change of the case before.
        fs_.Setup("/docs/mt", "/res/media", true);
        if (c.changeDir)
            fs_.ChangeDir(c.changeDir);
        EXPECT_EQ(fs_.ResolvePath(c.path), c.resolved)
            << c.path << " after " << (c.changeDir ? c.changeDir : "");
    }

    // With mapping off, both the current folder "ui" and the path's own "img" are left out.
    // Absolute document paths are not affected.
    fs_.Setup("/docs/mt", "/res/media", false);
    fs_.ChangeDir("ui");
    EXPECT_EQ(fs_.ResolvePath("img/a.png"), "/res/media/a.png");  // without mapping only the name counts
    EXPECT_EQ(fs_.ResolvePath("/docs/mt/a.txt"), "/docs/mt/a.txt");
}

// A relative move stops at the resource folder, while an absolute one to a parent of it is ignored
// and leaves the current folder as it was. "/res/media/../" is folded to "/res/" first and so is
// refused too. Nothing here creates these folders, so a move does not depend on their existence.
TEST_F(iosFileSystemTest, ChangeDirMovesTheCurrentFolderButNeverAboveTheRoot) {
    struct Case {
        const char* workingDir;
        std::vector<const char*> changes;
        const char* current;
    } cases[] = {
        {"/res/media", {"ui", "dlg"}, "/res/media/ui/dlg/"},
        {"/res/media", {"ui/../img"}, "/res/media/img/"},
        {"/res/media", {"ui", ".."}, "/res/media/"},
        {"/res/media", {".."}, "/res/media/"},
        {"/res/media", {"ui", "../../.."}, "/res/media/"},
        {"/res/media", {"ui", "/res"}, "/res/media/ui/"},  // a parent of the resource folder is refused
        {"/res/media", {"ui", "/res/media/../"}, "/res/media/ui/"},
        {"/res/media", {"ui", "/res/media/img"}, "/res/media/img/"},
        {"/res/media", {"ui", ""}, "/res/media/ui/"},
        {"/res/media", {"/tmp/other"}, "/tmp/other/"},
        {"/res/media", {"/tmp/other", "..", "..", ".."}, "/"},
        {"/res", {".."}, "/res/"},
        {"/", {".."}, "/"},
    };
    for (const auto& c : cases) {
        fs_.Setup(nullptr, c.workingDir, true);
        // A refused move also returns 0; the effect shows only in CurrentDir().
        for (const char* change : c.changes)
            EXPECT_EQ(fs_.ChangeDir(change), 0);
        EXPECT_EQ(fs_.CurrentDir(), c.current) << c.workingDir << " then " << c.changes.back();
    }
}

TEST_F(iosFileSystemTest, GetCwdReturnsNullWhenTheFolderDoesNotFit) {
    fs_.Setup(nullptr, "/res/media", true);  // "/res/media/": 11 bytes and a terminator
    char buffer[32];
    // Filled with non-zero bytes, so the string comparison below can only pass if GetCwd writes
    // the terminator itself.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(fs_.GetCwd(buffer, 11), nullptr);
    EXPECT_EQ(fs_.GetCwd(nullptr, 32), nullptr);
    ASSERT_EQ(fs_.GetCwd(buffer, 12), buffer);
    EXPECT_STREQ(buffer, "/res/media/");
    EXPECT_EQ(GetCurrentDirWithSlash(), "/res/media/");
}

TEST_F(iosFileSystemTest, PathHelpersWorkOnTheResourceFolder) {
    fs_.Setup(nullptr, "/res/media", true);
    // The folder part becomes the current folder and the bare file name is returned, ready to be
    // opened from there.
    EXPECT_EQ(ChangeToFileDir("ui/dlg/login.xml"), "login.xml");
    EXPECT_EQ(fs_.CurrentDir(), "/res/media/ui/dlg/");
    // The current folder is ui/dlg/, so one ".." reaches ui. "UI" matches "ui" without regard to
    // case, and the folder part comes out in lower case while the file name keeps its capitals.
    EXPECT_EQ(MakePathRelativeToCwd("/res/media/UI/Img/Pic.png"), "../img/Pic.png");
    EXPECT_EQ(MakePathRelativeToCwd("pic.png"), "pic.png");
}

TEST_F(iosFileSystemTest, OpensRenamesAndSavesInTheRightFolders) {
    ScopedTempDir resources, documents;
    std::filesystem::create_directories(resources.File("ui/img"));
    ASSERT_TRUE(WriteFileBytes(resources.File("ui/img/a.txt"), "resource"));
    fs_.Setup(documents.Path().c_str(), resources.Path().c_str(), true);

    FileHandle* in = fs_.Open("ui/img/a.txt", "rb");
    ASSERT_NE(in, nullptr);
    std::string text;
    EXPECT_TRUE(ReadTextFile(in, text));
    EXPECT_EQ(text, "resource");
    EXPECT_EQ(fs_.Close(in), 0);
    // An empty path resolves to an empty one, not to the resource folder, so there is nothing to
    // open.
    EXPECT_EQ(fs_.Open("", "rb"), nullptr);

    // From here on "img/b.txt" means ui/img/b.txt. Save, rename and remove all go by the current
    // folder, for both names of the rename.
    fs_.ChangeDir("ui");
    auto writeSaved = [](FileHandle* h) { return WriteTextFile(h, "saved", false); };
    EXPECT_TRUE(SaveFileAtomically("img/b.txt", writeSaved));
    EXPECT_EQ(ReadFileBytes(resources.File("ui/img/b.txt")), "saved");
    EXPECT_EQ(fs_.Rename("img/b.txt", "img/c.txt"), 0);
    EXPECT_TRUE(FileExists(resources.File("ui/img/c.txt")));
    EXPECT_EQ(fs_.Remove("img/c.txt"), 0);
    EXPECT_FALSE(FileExists(resources.File("ui/img/c.txt")));

    const std::string profile = documents.File("profile.xml");
    // The last argument true puts a UTF-8 byte order mark in front of the text. The expected
    // literal below is broken before "doc" because the d would otherwise count as a digit of the
    // hex escape.
    auto writeDoc = [](FileHandle* h) { return WriteTextFile(h, "doc", true); };
    EXPECT_TRUE(SaveFileAtomically(profile.c_str(), writeDoc));
    EXPECT_EQ(ReadFileBytes(profile), "\xEF\xBB\xBF" "doc");
    // The save must leave nothing but the finished file, so a temporary file left in the folder
    // would fail the comparison.
    const std::vector<std::string> onlyProfile{"profile.xml"};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, onlyProfile);
}

// Shared by the test and the second thread. That thread writes path before it sets resolved, and
// the test reads path only after the join.
struct BracketRun {
    SyncEvent* starting;
    SyncEvent* resolved;
    std::string path;
};

TEST_F(iosFileSystemTest, FolderBracketHoldsOffAnotherThreadsRelativeOpen) {
    fs_.Setup(nullptr, "/res/media", true);
    BracketRun run{SyncEvent::Create(nullptr, true, false), SyncEvent::Create(nullptr, true, false), {}};

    PushCurrentDir();
    ChangeToFileDir("ui/dlg/layout.xml");
    // The second push must not block on the lock this thread already holds.
    PushCurrentDir();  // brackets nest on one thread
    ChangeToFileDir("img/pic.png");
    EXPECT_EQ(fs_.CurrentDir(), "/res/media/ui/dlg/img/");
    ThreadHandle* other = ThreadCreate(
        [](void* argument) -> void* {
            auto* run = static_cast<BracketRun*>(argument);
            // Set before the path is resolved, so the test knows the thread is running. Otherwise
            // the short wait below could run out merely because the thread had not started.
            run->starting->Set();
            run->path = iosFileSystem::Instance().ResolvePath("fonts/a.xml");
            run->resolved->Set();
            return nullptr;
        },
        &run);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(run.starting->Wait(10000));
    // Cannot pass with a sound lock; a missing lock shows up here and, for certain, in the path below.
    EXPECT_FALSE(run.resolved->Wait(100));
    // The inner pop brings back ui/dlg/ but the outer bracket still holds the lock, so the other
    // thread has to go on waiting.
    PopCurrentDir();
    EXPECT_EQ(fs_.CurrentDir(), "/res/media/ui/dlg/");
    EXPECT_FALSE(run.resolved->IsSet());
    PopCurrentDir();
    // The thread uses run and both events, so it has to end before the path is read and the events
    // are destroyed.
    ThreadJoin(other);
    ThreadFree(other);
    EXPECT_TRUE(run.resolved->IsSet());
    // Resolved inside the inner bracket, the path would have been
    // /res/media/ui/dlg/img/fonts/a.xml.
    EXPECT_EQ(run.path, "/res/media/fonts/a.xml");  // the restored folder, never the bracket's
    run.starting->Destroy();
    run.resolved->Destroy();
}

TEST_F(iosFileSystemTest, DefaultResourceFolderIsMediaBesideTheExecutable) {
    // On Linux this link names the running program's file, so the expected folder does not depend
    // on the directory the test was started from.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(DefaultResourceFolder(), (exe.parent_path() / "media").string());
}

TEST_F(iosFileSystemTest, DefaultDocumentsFolderIsCreatedUnderTheDocumentsFolder) {
    ScopedTempDir home;
    {
        // Passing a temporary's text is fine, since setenv copies the value and ScopedEnv does not
        // keep it. The slash at the end must not be doubled in the result, and "my docs" does not
        // exist yet, so it has to be created as well.
        ScopedEnv documents("XDG_DOCUMENTS_DIR", (home.Path() + "/my docs/").c_str());
        const std::string folder = DefaultDocumentsFolder();
        EXPECT_EQ(folder, home.Path() + "/my docs/MarketTerminal");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    // Null removes the variable, which brings in the fallback to "Documents" below HOME. HOME
    // points to the temporary folder, so the test does not touch the user's own.
    ScopedEnv noDocuments("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv homeDir("HOME", home.Path().c_str());
    const std::string folder = DefaultDocumentsFolder();
    EXPECT_EQ(folder, home.Path() + "/Documents/MarketTerminal");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(DefaultDocumentsFolder(), folder);  // an existing folder is fine
}

}  // namespace
