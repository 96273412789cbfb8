// The resource updater against the service simulator: the update list and its files with messages 328 to
// 332, runs that fail and leave nothing behind, the version filter and the update-list format.
#include "app/ResourceUpdater.h"

#include "app/platform/HTTPConnectionImp.h"
#include "foundation/AppNotification.h"
#include "foundation/IFileSystem.h"
#include "foundation/MappingFileSystem.h"
#include "graphics/ImageFileIO.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::Simulator;
using testsupport::SourcePath;
using testsupport::WriteFileBytes;

namespace {

// Stands in for the screens of a window: records every message the updater broadcasts.
class RecordingManager : public CustomUIManager {
public:
    // Messages in the order they were delivered. A test that starts a second run clears this
    // first, because RunToEnd searches the whole vector and would stop at once on the 330 or 331
    // of the run before.
    std::vector<UIMessage> received;

protected:
    // Filled from inside manager_.Update, so a message that has been sent but not yet delivered
    // does not show up in `received`.
    bool OfferToScreens(const UIMessage& message) override {
        received.push_back(message);
        return true;
    }
};

// The ids in order, each run of progress messages (332) shown once.
std::vector<int32_t> Steps(const std::vector<UIMessage>& messages) {
    std::vector<int32_t> ids;
    for (const UIMessage& message : messages) {
        // The empty check has to precede back(). Of 332, 332, 329, 332, 330 the second 332 is
        // dropped, giving 332, 329, 332, 330; any other id is kept even when it repeats.
        if (message.id != ResourceUpdater::kMsgProgress || ids.empty() || ids.back() != message.id)
            ids.push_back(message.id);
    }
    return ids;
}

// For runs where the number and place of progress messages do not matter: 332, 329, 332, 331
// becomes 329, 331.
std::vector<int32_t> WithoutProgress(const std::vector<UIMessage>& messages) {
    std::vector<int32_t> ids;
    for (const UIMessage& message : messages) {
        if (message.id != ResourceUpdater::kMsgProgress)
            ids.push_back(message.id);
    }
    return ids;
}

bool Contains(const std::vector<UIMessage>& messages, int32_t id) {
    for (const UIMessage& message : messages) {
        if (message.id == id)
            return true;
    }
    return false;
}

// Every regular file below `root`, relative to it; a failed run must leave none behind.
std::set<std::string> FilesBelow(const std::string& root) {
    // A set, so the result does not depend on the order in which the directory is walked. Folders
    // are not counted, which lets a test put a folder in the way and still expect an empty result.
    std::set<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (item.is_regular_file())
            files.insert(std::filesystem::relative(item.path(), root).string());
    }
    return files;
}

// The bytes a download is compared with; `path` is relative to the simulator's sample folder, in
// the same form as the remote path.
std::string SampleFile(const std::string& path) {
    return ReadFileBytes(SourcePath("tools/simulator/files/" + path));
}

std::vector<std::string> FileNames(const std::vector<UpdateEntry>& entries) {
    std::vector<std::string> names;
    for (const UpdateEntry& entry : entries)
        names.push_back(entry.fileName);
    return names;
}

// The updater is a process-wide instance that works with this fixture's connection and folder.
// SetUp points it at them and TearDown destroys it, which GoogleTest runs before the members below
// are destroyed. A test calls Serve before it starts a transfer, then polls until a message tells
// how the run ended.
class ResourceUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Simulator::Available()) << "the suite needs the simulator fixture";
        connection_.SetCaFile(Simulator::CaFile());
        updater_ = ResourceUpdater::Instance();
        updater_->Init(&connection_, folder_.Path());
        // List entries are compared with this version: the sample list's 1.0.0 is left out and its
        // 2.0.0 is taken.
        AppNotificationImp::Instance()->SetAppVersion("1.5.0.0");
    }

    void TearDown() override {
        ResourceUpdater::Destroy();
        // The application version lives in a shared instance that outlasts the test, so it is
        // cleared for whichever test runs next.
        AppNotificationImp::Instance()->SetAppVersion("");
    }

    // Sends the update server's requests to the simulator's https port, a remote path in `swaps` to
    // another path (and query) first.
    void Serve(std::initializer_list<std::pair<const char*, const char*>> swaps = {}) {
        const std::string simulator =
            "https://127.0.0.1:" + std::to_string(Simulator::Port("https")) + "/files/";
        // The swaps are registered ahead of the rule for the whole server, because each swapped
        // path begins with the server base too and would otherwise match that rule as well.
        for (const auto& [remote, served] : swaps)
            connection_.SetHostRewrite(std::string(ResourceUpdater::kUpdateServerBase) + remote,
                                       simulator + served);
        connection_.SetHostRewrite(ResourceUpdater::kUpdateServerBase, simulator);
    }

    // Polls as the frame loop does, delivering the queued messages each round, until `done` holds.
    bool PollUntil(const std::function<bool()>& done, int limitMs = 20000) {
        // A steady clock, so a change of the system time cannot shorten or stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            // Poll advances the transfers, then Update hands over the messages they caused, so
            // `done` sees the results of the same round.
            connection_.Poll();
            manager_.Update(0.0f);
            if (done())
                return true;
            // Checked after `done`: at least one round runs whatever the limit, and a condition
            // met in the last round still counts.
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // True for a finished and for an aborted run alike, false only on the time limit. The caller
    // has to check the ids to learn which end it was.
    bool RunToEnd() {
        return PollUntil([this] {
            return Contains(manager_.received, ResourceUpdater::kMsgRunDone) ||
                   Contains(manager_.received, ResourceUpdater::kMsgRunAborted);
        });
    }

    // Declared first and therefore destroyed last, after the connection that may have been serving
    // downloads into it.
    ScopedTempDir folder_;
    RecordingManager manager_;
    HTTPConnectionImp connection_;
    // Not owned as a member: it is the shared instance, released through ResourceUpdater::Destroy
    // in TearDown.
    ResourceUpdater* updater_ = nullptr;
};

// --- runs that succeed ---

TEST_F(ResourceUpdaterTest, UpdateListAndItsFilesArriveWithMessagesInOrder) {
    Serve();
    updater_->RequestUpdateList();
    ASSERT_TRUE(PollUntil([this] { return !manager_.received.empty(); }));
    // The sample list: 1.0.0 (older than 1.5.0.0, left out), then two files of 2.0.0.
    ASSERT_EQ(manager_.received.size(), 1u);
    EXPECT_EQ(manager_.received[0].id, ResourceUpdater::kMsgListRead);
    EXPECT_EQ(manager_.received[0].p1, 0u);
    // p2 carries the number of entries queued from the list, here the two files of 2.0.0.
    EXPECT_EQ(manager_.received[0].p2, 2u);
    // No target: the message goes to whoever listens rather than to one screen.
    EXPECT_EQ(manager_.received[0].target, nullptr);
    const std::vector<UpdateEntry> queued = updater_->QueuedEntries();
    ASSERT_EQ(FileNames(queued), (std::vector<std::string>{"swatch.png", "terminal-setup.bin"}));
    EXPECT_EQ(queued[0].versionText, "2.0.0");
    EXPECT_EQ(queued[0].listFolder, "pictures");
    EXPECT_EQ(queued[1].listFolder, "packages");

    manager_.received.clear();
    updater_->DownloadNext();
    updater_->DownloadNext();  // already busy: no second transfer
    // One transfer after two calls shows that the second call did not start the other file early.
    EXPECT_EQ(connection_.TransferCount(), 1u);
    ASSERT_TRUE(RunToEnd());

    const std::vector<UIMessage>& messages = manager_.received;
    // Each file gives a run of progress and then 329; 330 follows once, after the last file.
    ASSERT_EQ(Steps(messages), (std::vector<int32_t>{332, 329, 332, 329, 330}));
    // Progress counts up to each file's size, which the server declared.
    const size_t sizes[] = {SampleFile("pictures/swatch.png").size(),
                            SampleFile("packages/terminal-setup.bin").size()};
    // Index of the file whose messages are being walked; it moves on at each 329.
    size_t file = 0;
    uint64_t last = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].id == ResourceUpdater::kMsgFileSaved) {
            // The index i - 1 is valid because the step check above proved that a 332 precedes
            // each 329. The same check limits the 329s to two, so `file` stays inside `sizes`
            // here.
            EXPECT_EQ(messages[i - 1].p1, sizes[file]) << "the last progress before file " << file;
            ++file;
            // The next file counts from zero again, so its first progress must not be compared
            // with the size of this one.
            last = 0;
        } else if (messages[i].id == ResourceUpdater::kMsgProgress) {
            EXPECT_EQ(messages[i].p2, sizes[file]);
            // Equal values are allowed: two reports in a row may carry the same amount.
            EXPECT_GE(messages[i].p1, last);
            EXPECT_LE(messages[i].p1, messages[i].p2);
            last = messages[i].p1;
        }
    }
    // 330 names the run's first file in text the updater keeps.
    EXPECT_STREQ(reinterpret_cast<const char*>(messages.back().p1), "swatch.png");
    EXPECT_EQ(messages.back().p2, 0u);

    // The files are saved by name alone: pictures/swatch.png arrives as swatch.png, without its
    // remote folder.
    EXPECT_EQ(FilesBelow(folder_.Path()), (std::set<std::string>{"swatch.png", "terminal-setup.bin"}));
    EXPECT_EQ(ReadFileBytes(folder_.File("swatch.png")), SampleFile("pictures/swatch.png"));
    EXPECT_EQ(ReadFileBytes(folder_.File("terminal-setup.bin")), SampleFile("packages/terminal-setup.bin"));

    // The finished run stays busy until reset, which deletes its files.
    EXPECT_FALSE(updater_->IsIdle());
    updater_->Reset();
    EXPECT_TRUE(updater_->IsIdle());
    EXPECT_TRUE(FilesBelow(folder_.Path()).empty());
}

TEST_F(ResourceUpdaterTest, ResetAlsoDeletesOlderVersionedCopies) {
    Serve();
    for (const char* copy : {"release-notes_v1.txt", "release-notes_v2.txt", "release-notes_v3.txt"})
        ASSERT_TRUE(WriteFileBytes(folder_.File(copy), "old"));
    // AddFile returns the length of the queue. The version given here, 3, later decides which
    // numbered copies Reset deletes.
    EXPECT_EQ(updater_->AddFile("notes/release-notes.txt", 3), 1);
    updater_->DownloadNext();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{329, 330}));
    EXPECT_EQ(ReadFileBytes(folder_.File("release-notes.txt")), SampleFile("notes/release-notes.txt"));

    // Reset removes the fresh release-notes.txt together with the copies numbered _v1 and _v2.
    updater_->Reset();
    // Versions 1 and 2 are older than 3; the copy named _v3 is not one of them.
    EXPECT_EQ(FilesBelow(folder_.Path()), (std::set<std::string>{"release-notes_v3.txt"}));
}

// --- runs that fail ---

TEST_F(ResourceUpdaterTest, MissingListedFileAbortsAndDeletesTheFilesSavedBefore) {
    Serve();
    // This file exists and is saved first, so there is something on disk for the abort to delete
    // when the second one fails.
    updater_->AddFile("notes/release-notes.txt", 0);
    EXPECT_EQ(updater_->AddFile("packages/absent.bin", 0), 2);
    updater_->DownloadNext();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{329, 331}));
    EXPECT_TRUE(FilesBelow(folder_.Path()).empty());
    EXPECT_TRUE(updater_->IsIdle());
    // The abort drops the whole queue, including the file that had already arrived.
    EXPECT_TRUE(updater_->QueuedEntries().empty());
}

TEST_F(ResourceUpdaterTest, TruncatedFileAbortsAndLeavesNoFile) {
    // The server declares the whole length and closes after 100 bytes.
    Serve({{"packages/terminal-setup.bin", "packages/terminal-setup.bin?_truncate=100"}});
    // A whole file goes first here too: the 329 proves it was saved, and the empty folder at the
    // end proves the later failure took it away again.
    updater_->AddFile("notes/release-notes.txt", 0);
    updater_->AddFile("packages/terminal-setup.bin", 0);
    updater_->DownloadNext();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{329, 331}));
    EXPECT_TRUE(FilesBelow(folder_.Path()).empty());
}

TEST_F(ResourceUpdaterTest, FailedWriteAbortsAndLeavesNoFile) {
    struct Case {
        const char* name;
        // Prepares the obstacle below `root` and returns the folder to pass to Init, which may lie
        // deeper than `root` or not exist.
        std::function<std::string(const std::string& root)> makeFolder;  // the documents folder to use
    };
    const Case cases[] = {
        // The rename over the target fails: a folder holds its name.
        {"target is a folder",
         [](const std::string& root) {
             std::filesystem::create_directory(root + "/release-notes.txt");
             return root;
         }},
        {"folder missing", [](const std::string& root) { return root + "/absent"; }},
        // 540 bytes of path: refused, never cut to a shorter name that would fit.
        {"target path too long",
         [](const std::string& root) {
             // Each part has 250 bytes, within the 255 that common file systems allow for one
             // name, so it is the whole path that is too long: 502 bytes for the two folders, 18
             // for "/release-notes.txt", and the length of `root`.
             const std::string folder = root + "/" + std::string(250, 'a') + "/" + std::string(250, 'b');
             std::filesystem::create_directories(folder);
             return folder;
         }},
    };
    Serve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir root;
        // Calling Init again moves the same updater to this case's folder; the case before it must
        // have left the updater idle.
        updater_->Init(&connection_, c.makeFolder(root.Path()));
        // Without this the 331 of the previous case would end RunToEnd before the new download had
        // been tried.
        manager_.received.clear();
        updater_->AddFile("notes/release-notes.txt", 0);
        updater_->DownloadNext();
        ASSERT_TRUE(RunToEnd());
        // No 329: a file that could not be written is not announced as saved.
        EXPECT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{331}));
        // Searches from `root` and not from the folder in use, so a leftover elsewhere below it,
        // such as a temporary file, is found too. The obstructing folder itself does not count.
        EXPECT_TRUE(FilesBelow(root.Path()).empty());
        EXPECT_TRUE(updater_->IsIdle());
    }
}

TEST_F(ResourceUpdaterTest, ReplyForAnotherFileAbortsAndLeavesTheUpdaterReady) {
    // The reply comes from a URL whose file is not the one at the front of the queue.
    Serve({{"notes/release-notes.txt", "pictures/swatch.png"}});
    updater_->AddFile("notes/release-notes.txt", 0);
    updater_->DownloadNext();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{331}));
    EXPECT_TRUE(FilesBelow(folder_.Path()).empty());
    EXPECT_TRUE(updater_->IsIdle());

    // A second run on the same updater, with a path that is not swapped, shows that the abort left
    // no state that blocks a new download.
    manager_.received.clear();
    updater_->AddFile("packages/terminal-setup.bin", 0);
    updater_->DownloadNext();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(WithoutProgress(manager_.received), (std::vector<int32_t>{329, 330}));
    EXPECT_EQ(FilesBelow(folder_.Path()), (std::set<std::string>{"terminal-setup.bin"}));
}

TEST_F(ResourceUpdaterTest, CancelAbortsAtOnceAndTheLateReplyChangesNothing) {
    Serve();
    updater_->AddFile("packages/terminal-setup.bin", 0);
    updater_->DownloadNext();
    // Nothing has been polled yet, so the 331 comes from Cancel itself and a single Update is
    // enough to deliver it.
    updater_->Cancel();
    manager_.Update(0.0f);
    EXPECT_EQ(Steps(manager_.received), (std::vector<int32_t>{331}));

    // The transfer is still let run out. PollUntil goes on delivering messages meanwhile, so
    // anything the late reply sent would be recorded and break the next check.
    ASSERT_TRUE(PollUntil([this] { return connection_.TransferCount() == 0; }));
    EXPECT_EQ(Steps(manager_.received), (std::vector<int32_t>{331}));
    EXPECT_TRUE(FilesBelow(folder_.Path()).empty());
    EXPECT_TRUE(updater_->IsIdle());
}

TEST_F(ResourceUpdaterTest, FailedUpdateListAbortsAndAListWithoutEntriesQueuesNothing) {
    struct Case {
        const char* served;  // what the server sends for the update list
        std::vector<int32_t> steps;
    } const cases[] = {
        {"absent/updatelist.txt", {331}}, {"notes/release-notes.txt", {328}},  // text without a single tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        // On the second round this gives updatelist.txt a new target, which has to take the place
        // of the first.
        Serve({{"updatelist.txt", c.served}});
        manager_.received.clear();
        // Queued beforehand so that the empty queue at the end means something: the entry must be
        // gone whether the list fails or merely holds no entries.
        updater_->AddFile("notes/release-notes.txt", 0);
        updater_->RequestUpdateList();
        ASSERT_TRUE(PollUntil([this] { return !manager_.received.empty(); }));
        EXPECT_EQ(Steps(manager_.received), c.steps);
        // No entries were queued in either case, so p2 is 0 for 328 and for 331.
        EXPECT_EQ(manager_.received[0].p2, 0u);
        EXPECT_TRUE(updater_->QueuedEntries().empty());
    }
}

// --- the queue and the update list ---

TEST_F(ResourceUpdaterTest, AddFileKeepsOneEntryPerFileName) {
    EXPECT_EQ(updater_->AddFile("a/x.bin", 2), 1);
    // A backslash separates folders as a slash does, so this is x.bin again. The queue stays at 1
    // and the first entry wins: folder "a" and version 2 remain, as checked below.
    EXPECT_EQ(updater_->AddFile("b\\x.bin", 0), 1);
    EXPECT_EQ(updater_->AddFile("y.bin", 0), 2);
    // No file name to save under.
    EXPECT_EQ(updater_->AddFile("dir/", 0), 2);
    EXPECT_EQ(updater_->AddFile("dir/..", 0), 2);
    const std::vector<UpdateEntry> queued = updater_->QueuedEntries();
    ASSERT_EQ(FileNames(queued), (std::vector<std::string>{"x.bin", "y.bin"}));
    EXPECT_EQ(queued[0].addedFolder, "a");
    EXPECT_EQ(queued[0].version, 2);
    EXPECT_EQ(queued[1].addedFolder, "");
}

TEST_F(ResourceUpdaterTest, LocalUpdateListTakesOnlyVersionsNewerThanTheApplication) {
    AppNotificationImp::Instance()->SetAppVersion("1.2.9.0");
    struct Line {
        const char* version;
        bool taken;
    } const lines[] = {
        {"1.2.10", true},  // number by number: 10 > 9, although "1.2.10" < "1.2.9" byte by byte
        {"1.2.9.1", true},  {"1.10", true},          {"2", true},
        {"1.2.9", false},  // the same version: a missing number counts as 0
        {"1.2.9.0", false}, {"1.2.8", false},        {"0.99.99", false},
        {"1.2.x", false},   {"v2.0", false},         {"1..3", false},
        {"2.0.", false},    {"9999999999.0", false},  // a number beyond 32 bits
        {"-3.0", false},
    };
    std::string list;
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(lines); ++i) {
        // A name of its own for each line keeps entries from replacing one another and tells which
        // line was taken: the first four lines should leave file0.bin to file3.bin.
        const std::string name = "file" + std::to_string(i) + ".bin";
        list += std::string(lines[i].version) + "\tdir/" + name + "\n";
        if (lines[i].taken)
            expected.push_back(name);
    }
    // The local list is read from the download folder under this name, so the test needs no
    // server.
    ASSERT_TRUE(WriteFileBytes(folder_.File("updatelist.txt"), list));
    updater_->LoadLocalUpdateList();
    EXPECT_EQ(FileNames(updater_->QueuedEntries()), expected);
    // Loading the list only fills the queue; no download begins until it is asked for.
    EXPECT_TRUE(updater_->IsIdle());
}

TEST_F(ResourceUpdaterTest, LaterListLineForTheSameFileReplacesTheEarlier) {
    ASSERT_TRUE(
        WriteFileBytes(folder_.File("updatelist.txt"), "2.0\told/a.bin\n3.0\tb.bin\n2.1\tnew/a.bin\n"));
    updater_->LoadLocalUpdateList();
    const std::vector<UpdateEntry> queued = updater_->QueuedEntries();
    // The replacement keeps the earlier entry's place: a.bin stays ahead of b.bin although its new
    // line comes last. This is the reverse of AddFile, where the first entry for a name is kept.
    ASSERT_EQ(FileNames(queued), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(queued[0].listFolder, "new");
    EXPECT_EQ(queued[0].versionText, "2.1");
}

// One carriage return before the line feed is dropped, so "a\r\r\n" leaves "a\r". A NUL cuts off
// the rest of its own line and not of the text: "a\0x\tb" gives "a", and "c" still follows. An
// empty line in the middle is reported, while a final line feed adds none.
TEST(ResourceUpdaterListTest, LinesSplitAtLineFeedsWithoutCarriageReturnsOrWhatFollowsNul) {
    struct Case {
        // A std::string, since one case holds a NUL; its length of 7 is given explicitly because a
        // plain literal would end at that NUL.
        std::string text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\na\nb", {}},  // an empty first line ends the list
        {std::string("a\0x\tb\nc", 7), {"a", "c"}},
        {"a\r\r\n", {"a\r"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The callback receives a view, so the lambda copies each line into a string that can be
        // compared after the call.
        ResourceUpdater::ForEachUpdateListLine(c.text,
                                               [&lines](std::string_view line) { lines.emplace_back(line); });
        // Printed as hex, because the cases differ in carriage returns and NULs that would not
        // show in the output.
        EXPECT_EQ(lines, c.lines) << testsupport::ToHex(c.text);
    }
}

// The first cell that is not empty is the version and the next one the path. A line is refused
// when the version is not numeric, when the path has no file name, climbs with "..", or holds a
// control character, and when it has 256 bytes instead of the 255 that still fit.
TEST(ResourceUpdaterListTest, LineCellsAreBoundedAndChecked) {
    struct Case {
        std::string line;
        bool taken;
        const char* folder;
        // Null in a taken case stands for the name of 255 times 'n', which is built at the
        // comparison.
        const char* name;
    } const cases[] = {
        {"2.0\tdir/a.bin", true, "dir", "a.bin"},
        {"2.0\t\t\tdir/a.bin\tfurther cells", true, "dir", "a.bin"},  // empty cells are not counted
        {"\t2.0\ta.bin", true, "", "a.bin"},
        {"2.0\tdir\\sub\\a.bin", true, "dir\\sub", "a.bin"},
        {"2.0\ta.bin\t" + std::string(5000, 'x'), true, "", "a.bin"},  // cells after the path are not read
        {"2.0\t" + std::string(255, 'n'), true, "", nullptr},
        {"2.0\t" + std::string(256, 'n'), false, "", nullptr},  // a cut name would be another file
        {"2.0", false, "", nullptr},
        {"", false, "", nullptr},
        {"\t\t", false, "", nullptr},
        {"2.0\tdir/", false, "", nullptr},
        {"2.0\tdir/..", false, "", nullptr},
        {"2.0\t../a.bin", false, "", nullptr},
        {"2.0\tx/../../a.bin", false, "", nullptr},
        {"2.0\ta\x01.bin", false, "", nullptr},
        {"two\ta.bin", false, "", nullptr},
    };
    for (const Case& c : cases) {
        // Shortened because one of the lines is more than 5000 bytes long.
        SCOPED_TRACE(c.line.substr(0, 40));
        UpdateEntry entry;
        ASSERT_EQ(ResourceUpdater::SplitUpdateListLine(c.line, entry), c.taken);
        // For a refused line just the return value counts; what is left in `entry` is not checked.
        if (!c.taken)
            continue;
        EXPECT_EQ(entry.versionText, "2.0");
        EXPECT_EQ(entry.listFolder, c.folder);
        EXPECT_EQ(entry.fileName, c.name ? c.name : std::string(255, 'n'));
        // A list line leaves the version number and the added folder at their defaults; those two
        // are filled by AddFile.
        EXPECT_EQ(entry.version, 0);
        EXPECT_EQ(entry.addedFolder, "");
    }
}

// --- replies of other kinds, and the mapping layer ---

// A connection that only queues: the test completes the requests itself, as a platform transfer would.
class ManualConnection : public HTTPConnection {
public:
    // Requests in the order they were sent; the tests pick them by index and complete them by
    // hand.
    std::vector<HTTPRequest*> sent;

    bool Send(HTTPRequest* request) override {
        // The base class decides first, so a request it refuses is not recorded and does not count
        // in `sent`.
        if (!HTTPConnection::Send(request))
            return false;
        sent.push_back(request);
        return true;
    }
};

TEST(ResourceUpdaterReplyTest, DecodedImageReplyIsSavedAsAPictureFile) {
    ScopedTempDir folder;
    RecordingManager manager;
    ManualConnection connection;
    // There is no fixture here, so the test creates the shared instance itself and has to destroy
    // it at the end.
    ResourceUpdater* updater = ResourceUpdater::Instance();
    // The folder is given with a trailing slash here and without one in the fixture; both forms
    // must lead to the same file names.
    updater->Init(&connection, folder.Path() + "/");
    updater->AddFile("pictures/dot.png", 0);
    updater->DownloadNext();
    ASSERT_EQ(connection.sent.size(), 1u);
    HTTPRequest* request = connection.sent[0];
    EXPECT_EQ(request->url, std::string(ResourceUpdater::kUpdateServerBase) + "pictures/dot.png");
    EXPECT_TRUE(request->raw);

    // Two rows of two opaque pixels, top row first.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    connection.SetResponseImage(request, pixels, 2, 2, HTTPRequest::kPixelRGBA);
    // The numbers of this call, 5 of 10, come back as p1 and p2 of message 332.
    connection.NotifyProgressA(request, 5, 10);
    connection.Complete(request, HTTPRequest::kStateCompleted, 200);
    // All the replies were made by hand above, so one Update delivers the whole run.
    manager.Update(0.0f);
    ASSERT_EQ(Steps(manager.received), (std::vector<int32_t>{332, 329, 330}));
    EXPECT_EQ(manager.received[0].p1, 5u);
    EXPECT_EQ(manager.received[0].p2, 10u);

    int32_t width = 0, height = 0, channels = 0, rowBytes = 0;
    std::unique_ptr<uint8_t[]> read;
    ASSERT_TRUE(
        ImageFileIO::LoadPng(folder.File("dot.png"), width, height, channels, rowBytes, false, read, false));
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    ASSERT_EQ(channels, 4);
    // PNG is lossless, so the pixels must match exactly. The assertions on the size come first
    // because this reads 2 x 2 x 4 = 16 bytes.
    EXPECT_EQ(std::vector<uint8_t>(read.get(), read.get() + 16), std::vector<uint8_t>(pixels, pixels + 16));

    // A reply of another kind (nothing decoded) cannot be saved and aborts.
    manager.received.clear();
    // A finished run stays busy until Reset, so the next file could not be started without it.
    updater->Reset();
    updater->AddFile("pictures/none.png", 0);
    updater->DownloadNext();
    ASSERT_EQ(connection.sent.size(), 2u);
    connection.Complete(connection.sent[1], HTTPRequest::kStateCompleted, 200);
    manager.Update(0.0f);
    EXPECT_EQ(Steps(manager.received), (std::vector<int32_t>{331}));
    // The connection and the folder are local to this test, so the shared instance must not
    // outlive them.
    ResourceUpdater::Destroy();
}

TEST(ResourceUpdaterReplyTest, ReplyAfterTheUpdaterIsGoneReachesNobody) {
    RecordingManager manager;
    ManualConnection connection;
    ScopedTempDir folder;
    ResourceUpdater::Instance()->Init(&connection, folder.Path());
    ResourceUpdater::Instance()->AddFile("a.bin", 0);
    ResourceUpdater::Instance()->DownloadNext();
    ASSERT_EQ(connection.sent.size(), 1u);
    // Destroyed while its request is still open; the connection then completes that request with
    // data, as a slow server would.
    ResourceUpdater::Destroy();
    const uint8_t bytes[] = {1, 2, 3};
    connection.SetResponseData(connection.sent[0], bytes, 3);
    connection.Complete(connection.sent[0], HTTPRequest::kStateCompleted, 200);
    // Delivers whatever might have been queued, so that the empty list below is not just a matter
    // of timing.
    manager.Update(0.0f);
    EXPECT_TRUE(manager.received.empty());
    EXPECT_FALSE(testsupport::FileExists(folder.File("a.bin")));
}

TEST(ResourceUpdaterMappingTest, UpdaterMapsNamesThroughItsLayerAndRemovesItWhenDestroyed) {
    ScopedTempDir folder;
    ResourceUpdater* updater = ResourceUpdater::Instance();
    // No connection is needed, since this test maps names and downloads nothing.
    updater->Init(nullptr, folder.Path());
    // Before the layer is installed a name comes back unchanged, and there is no mapped name for
    // it.
    EXPECT_EQ(updater->MapName("ui/logo.png"), "ui/logo.png");
    EXPECT_EQ(updater->GetMappedName("ui/logo.png"), nullptr);

    // Kept to check both ends: the layer must wrap this file system, and Destroy must put it back.
    IFileSystem* before = GetFileSystem();
    IMappingFileSystem* layer = updater->InstallMapping();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(GetFileSystem(), layer);
    EXPECT_EQ(layer->Wrapped(), before);
    // The mapping is keyed by the bare file name, so it applies to logo.png in "ui/" and in
    // "other/" alike. MapName returns the full path of the copy, GetMappedName its short name.
    ASSERT_TRUE(layer->AddMapping("logo.png", folder.File("logo_v2.png"), "logo_v2.png"));
    EXPECT_EQ(updater->MapName("ui/logo.png"), folder.File("logo_v2.png"));
    EXPECT_STREQ(updater->GetMappedName("other/logo.png"), "logo_v2.png");
    // Names inside the download folder already are the downloaded copies.
    EXPECT_EQ(updater->MapName(folder.File("logo.png").c_str()), folder.File("logo.png"));

    ResourceUpdater::Destroy();
    EXPECT_EQ(GetFileSystem(), before);
}

}  // namespace
