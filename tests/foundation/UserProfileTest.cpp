// UserProfile: the profile document's keys and encodings, defaults, damaged files and the private, atomic save.
#include "foundation/UserProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedFileSystem;

using testsupport::FailingFileSystem;

using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// ---------------------------------------------------------------------------------------------------------
// Every saved field as text, so profiles can be compared key by key.

template <size_t N>
std::string DigitsText(const uint8_t (&values)[N]) {
    // std::to_string promotes each uint8_t to int, so a stored 1 becomes the digit "1" and not the
    // control character 1. The space after the last element stays in the text, which is why the
    // expected values below read like "0 0 0 ".
    std::string text;
    for (uint8_t value : values)
        text += std::to_string(value) + " ";
    return text;
}

// The brackets keep item boundaries and blanks visible: an empty list gives "", a single item of
// two spaces gives "[  ]", and {"a", "b"} gives "[a][b]", which cannot be confused with one item
// "ab".
std::string ListText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += "[" + item + "]";
    return text;
}

// Joins uid, name and tactics with "|", so a record holding only a uid "a" reads "a||". editUid is
// left out on purpose: it differs between a filled profile and a loaded one and would break the
// comparisons.
std::vector<std::string> TacticsTexts(UserProfile& profile) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < profile.myTactics.Size(); ++i) {
        RefPtr<TacticsRecord> record = profile.myTactics.At(i);
        texts.push_back(record->uid + "|" + record->name + "|" + record->tactics);
    }
    return texts;
}

// Pairs a document key with a function that renders the matching member as text, so that one loop
// can compare members of different types and name the failing key.
struct Field {
    const char* key;
    std::function<std::string(UserProfile&)> text;
};

// In the order of the profile document.
const std::vector<Field>& Fields() {
    // Built once, on the first call. The order matters: the defaults test walks this list by index
    // and the round trip test derives the expected child order from it. A new saved field needs an
    // entry here, one in the defaults table and a value in FillEveryField.
    static const std::vector<Field> fields = {
        {"ReadEULA", [](UserProfile& p) { return std::to_string(p.ReadEULA); }},
        {"UseTouchID", [](UserProfile& p) { return std::to_string(p.UseTouchID); }},
        {"ShowFingerIcon", [](UserProfile& p) { return std::to_string(p.ShowFingerIcon); }},
        {"HideAskingForTouchID", [](UserProfile& p) { return std::to_string(p.HideAskingForTouchID); }},
        {"SaveAccount", [](UserProfile& p) { return std::to_string(p.SaveAccount); }},
        {"SavePassword", [](UserProfile& p) { return std::to_string(p.SavePassword); }},
        {"AlreadyLaunched", [](UserProfile& p) { return std::to_string(p.AlreadyLaunched); }},
        {"ShowBrowseNum", [](UserProfile& p) { return std::to_string(p.ShowBrowseNum); }},
        {"HideExponent", [](UserProfile& p) { return std::to_string(p.HideExponent); }},
        {"LastShowProduct", [](UserProfile& p) { return std::to_string(p.LastShowProduct); }},
        {"Account", [](UserProfile& p) { return p.Account; }},
        {"Password", [](UserProfile& p) { return p.Password; }},
        {"Vaziz2OvudeZizediDada", [](UserProfile& p) { return p.Vaziz2OvudeZizediDada; }},
        {"LastUpdateTime", [](UserProfile& p) { return p.LastUpdateTime; }},
        {"LastBrokersUpdateTime", [](UserProfile& p) { return p.LastBrokersUpdateTime; }},
        {"LastQueryFirstTriggerTime", [](UserProfile& p) { return p.LastQueryFirstTriggerTime; }},
        {"AutoLogin", [](UserProfile& p) { return std::to_string(p.AutoLogin); }},
        {"FriendFetcherProtocol", [](UserProfile& p) { return p.FriendFetcherProtocol; }},
        {"SearchHistory", [](UserProfile& p) { return ListText(p.SearchHistory); }},
        {"SearchBrokerHistory", [](UserProfile& p) { return ListText(p.SearchBrokerHistory); }},
        {"FavoriteBrokers", [](UserProfile& p) { return ListText(p.FavoriteBrokers); }},
        {"RiruvSwitchs", [](UserProfile& p) { return p.RiruvSwitchs; }},
        {"MyTactics", [](UserProfile& p) { return ListText(TacticsTexts(p)); }},
        {"CDPSwitch", [](UserProfile& p) { return std::to_string(p.CDPSwitch); }},
        {"CDP", [](UserProfile& p) { return DigitsText(p.CDP); }},
        {"EMASwitch", [](UserProfile& p) { return std::to_string(p.EMASwitch); }},
        {"EMA", [](UserProfile& p) { return DigitsText(p.EMA); }},
        {"MASwitch", [](UserProfile& p) { return std::to_string(p.MASwitch); }},
        {"MA", [](UserProfile& p) { return DigitsText(p.MA); }},
        {"LastDaySwitch", [](UserProfile& p) { return std::to_string(p.LastDaySwitch); }},
        {"LastDay", [](UserProfile& p) { return DigitsText(p.LastDay); }},
        {"TodaySwitch", [](UserProfile& p) { return std::to_string(p.TodaySwitch); }},
        {"Today", [](UserProfile& p) { return DigitsText(p.Today); }},
        {"EstimateGold", [](UserProfile& p) { return std::to_string(p.EstimateGold); }},
        {"SpreadRate", [](UserProfile& p) { return std::to_string(p.SpreadRate); }},
        {"ExcludeDayTradingForbidden", [](UserProfile& p) { return std::to_string(p.ExcludeDayTradingForbidden); }},
        {"AttackUp", [](UserProfile& p) { return std::to_string(p.AttackUp); }},
        {"AttackDown", [](UserProfile& p) { return std::to_string(p.AttackDown); }},
        {"TrailingStop", [](UserProfile& p) { return std::to_string(p.TrailingStop); }},
        {"CompareHistory", [](UserProfile& p) { return ListText(p.CompareHistory); }},
    };
    return fields;
}

// editUid gets a non-empty value so that the round trip test can tell a record restored from the
// file, where it must be empty, from one that carried the value along.
void AddTactic(UserProfile& profile, const char* uid, const char* name, const char* tactics) {
    RefPtr<TacticsRecord> record = MakeRef<TacticsRecord>();
    record->uid = uid;
    record->name = name;
    record->tactics = tactics;
    record->editUid = "parked";  // never saved
    profile.myTactics.Add(record);
}

// Every field away from its default.
void FillEveryField(UserProfile& p) {
    // The tests that load this data back rely on no field keeping its default: a key that was not
    // written or not read then shows up as a mismatch instead of passing by chance.
    p.ReadEULA = p.UseTouchID = p.ShowFingerIcon = p.HideAskingForTouchID = true;
    p.SaveAccount = p.SavePassword = p.AlreadyLaunched = p.HideExponent = p.AutoLogin = true;
    p.ShowBrowseNum = 10;
    p.LastShowProduct = 6;
    p.Account = "member01";
    // Chosen for its encoding: the bytes "s?~" give "cz9+" in plain base64, so the stored form
    // "cEBzcz9-fj4" shows the replacement of "+" by "-" as well as the dropped padding.
    p.Password = "p@ss?~~>";
    p.Vaziz2OvudeZizediDada = "2024/03/05 09:07:03";
    p.LastUpdateTime = "2024/03/04 18:00:00";
    p.LastBrokersUpdateTime = "2024/03/01 07:30:00";
    p.LastQueryFirstTriggerTime = "2024/02/29 23:59:59";
    // Holds the characters that XML text has to escape, so the value survives only if writer and
    // parser agree on the escaping.
    p.FriendFetcherProtocol = "fb<&>";
    p.SearchHistory = {"a", "b"};
    p.SearchBrokerHistory = {"9200", "9268", "1160"};
    p.FavoriteBrokers = {"9A00"};
    p.RiruvSwitchs = "10101010";
    // Two records, so that the repeated MyTactics child and the order of the strategies are both
    // exercised; the second name adds multi-byte UTF-8 text.
    AddTactic(p, "u1", "Breakout", "1 101 2 230");
    AddTactic(p, "u2", "台積電", "3 77");
    p.CDPSwitch = 1;
    // The default here is all ones, unlike the other digit arrays, so zeros are what mark a
    // change. The array is stored as "01010".
    const uint8_t cdp[] = {0, 1, 0, 1, 0};
    std::memcpy(p.CDP, cdp, sizeof(cdp));
    p.EMASwitch = 1;
    p.EMA[1] = 1;
    p.MASwitch = 1;
    // First and last of the six elements, giving "100001" in the file; an array cut short or
    // shifted by one would lose one of the marks.
    p.MA[0] = p.MA[5] = 1;
    p.LastDaySwitch = 1;
    p.LastDay[2] = 1;
    p.TodaySwitch = 1;
    p.Today[0] = 1;
    p.EstimateGold = 2;
    p.SpreadRate = 3;
    p.ExcludeDayTradingForbidden = 1;
    // Zero is a real setting here because the default is -1. Code that took 0 for "not set" would
    // bring back -1 and fail the round trip.
    p.AttackUp = 0;
    p.AttackDown = 4;
    p.TrailingStop = 3;
    p.CompareHistory = {"2330", "0050"};
}

// The names of a node's children in order.
std::vector<std::string> ChildNames(const DataNode& node) {
    // Repeated names are kept, so a document with two strategies yields "MyTactics" twice in a
    // row.
    std::vector<std::string> names;
    for (const DataNode& child : node.children)
        names.push_back(child.name);
    return names;
}

// Writes the text to the path and returns the result of Load. EXPECT is used because the ASSERT
// macros need a function returning void; if writing fails, the failure is recorded and the load
// still runs. Tests with damaged input ignore the result and look at the fields instead.
bool LoadText(UserProfile& profile, const std::string& path, std::string_view text) {
    EXPECT_TRUE(WriteFileBytes(path, text));
    return profile.Load(path.c_str());
}

// The mask 07777 drops the file type bits and keeps the permissions together with the setuid,
// setgid and sticky bits, so a comparison with 0600 also rules those out.
mode_t FileMode(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// directory_iterator gives no fixed order. The callers expect exactly one name, so order does not
// matter to them, and a temporary file left behind would show up as a second entry.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// ---------------------------------------------------------------------------------------------------------

TEST(UserProfileTest, MissingFileKeepsEveryDefault) {
    // Load returns false for the missing file but still records the path, which is what gives a
    // first Save its destination.
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    const std::string path = dir.File("user_profile.xml");
    EXPECT_FALSE(profile.Load(path.c_str()));
    EXPECT_EQ(profile.profilePath, path);
    EXPECT_EQ(profile.documentsFolder, dir.Path() + "/");

    const std::vector<std::pair<const char*, std::string>> defaults = {
        {"ReadEULA", "0"}, {"UseTouchID", "0"}, {"ShowFingerIcon", "0"}, {"HideAskingForTouchID", "0"},
        {"SaveAccount", "0"}, {"SavePassword", "0"}, {"AlreadyLaunched", "0"}, {"ShowBrowseNum", "4"},
        {"HideExponent", "0"}, {"LastShowProduct", "-1"}, {"Account", ""}, {"Password", ""},
        {"Vaziz2OvudeZizediDada", ""}, {"LastUpdateTime", ""}, {"LastBrokersUpdateTime", ""},
        {"LastQueryFirstTriggerTime", ""}, {"AutoLogin", "0"}, {"FriendFetcherProtocol", ""},
        {"SearchHistory", ""}, {"SearchBrokerHistory", ""}, {"FavoriteBrokers", ""},
        {"RiruvSwitchs", "11000000"}, {"MyTactics", ""}, {"CDPSwitch", "0"}, {"CDP", "1 1 1 1 1 "},
        {"EMASwitch", "0"}, {"EMA", "0 0 0 "}, {"MASwitch", "0"}, {"MA", "0 0 0 0 0 0 "},
        {"LastDaySwitch", "0"}, {"LastDay", "0 0 0 "}, {"TodaySwitch", "0"}, {"Today", "0 0 0 "},
        {"EstimateGold", "-1"}, {"SpreadRate", "-1"}, {"ExcludeDayTradingForbidden", "0"}, {"AttackUp", "-1"},
        {"AttackDown", "-1"}, {"TrailingStop", "1"}, {"CompareHistory", "[2330][2317][2454][2382][2303]"},
    };
    // The sizes are asserted first because the loop indexes both lists with the same counter. The
    // key comparison inside then stops the test at the first row where the two orders drift apart.
    ASSERT_EQ(defaults.size(), Fields().size());
    for (size_t i = 0; i < defaults.size(); ++i) {
        ASSERT_STREQ(Fields()[i].key, defaults[i].first);
        EXPECT_EQ(Fields()[i].text(profile), defaults[i].second) << defaults[i].first;
    }
}

TEST(UserProfileTest, ConstructionSetsLogColumnsAndProcessWideProfile) {
    // The first check needs a process without a living profile, so profiles in other tests must be
    // gone when those tests end. Each construction makes the new profile the current one.
    EXPECT_EQ(UserProfile::Instance(), nullptr);
    {
        UserProfile first("/docs/");
        EXPECT_EQ(UserProfile::Instance(), &first);
        EXPECT_EQ(first.requestLog,
                  (std::vector<std::string>{"ui", "time", "url", "txid", "statusCode", "costTime"}));
        EXPECT_EQ(first.topicLog, (std::vector<std::string>{"name", "time", "topic"}));
        ASSERT_NE(first.requestLogMutex, nullptr);
        ASSERT_NE(first.topicLogMutex, nullptr);
        {
            auto second = std::make_unique<UserProfile>("/other/");
            EXPECT_EQ(UserProfile::Instance(), second.get());
            // Destroying the current profile sets Instance to null; it does not fall back to the
            // first one, although that is still alive here.
            second.reset();
            EXPECT_EQ(UserProfile::Instance(), nullptr);
        }
    }
    EXPECT_EQ(UserProfile::Instance(), nullptr);
    {
        // Deleting a profile that is no longer the current one leaves the current one alone.
        auto older = std::make_unique<UserProfile>("/a/");
        // The older profile sits in a unique_ptr so that it can be destroyed while the newer one
        // lives. Its destructor may clear Instance only when Instance points to itself, otherwise
        // the newer profile would vanish from view.
        UserProfile newer("/b/");
        older.reset();
        EXPECT_EQ(UserProfile::Instance(), &newer);
    }
}

TEST(UserProfileTest, EveryKeyRoundTripsInDocumentOrder) {
    ScopedTempDir dir;
    const std::string path = dir.File("user_profile.xml");
    UserProfile saved(dir.Path() + "/");
    FillEveryField(saved);
    // No Load has run on this profile, so the path has to be set by hand; with an empty path Save
    // returns false.
    saved.profilePath = path;
    ASSERT_TRUE(saved.Save());

    // The file as the document form fixes it: mark, declaration, CR LF lines, keys in order, encoded values.
    const std::string bytes = ReadFileBytes(path);
    // rfind with position 0 can match only at the start, so a result of 0 means that the bytes
    // begin with the byte order mark, the declaration and the root element, each line ending in CR
    // LF.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version='1.0'?>\r\n<Profile>\r\n", 0), 0u);
    DataNode document;
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    EXPECT_EQ(document.name, "Profile");
    std::vector<std::string> expectedOrder;
    // Expected names come from Fields(), with MyTactics added a second time because FillEveryField
    // creates two strategies and each becomes its own child of the root.
    for (const Field& field : Fields()) {
        expectedOrder.push_back(field.key);
        if (std::string(field.key) == "MyTactics")
            expectedOrder.push_back("MyTactics");  // one child per strategy
    }
    EXPECT_EQ(ChildNames(document), expectedOrder);

    // A selection of keys whose stored form is checked literally; the comparison with the loaded
    // profile further down covers all of them. "member01" has 8 bytes, or 64 bits, which take 11
    // base64 characters once the padding is dropped. Lists are joined with commas and digit arrays
    // have no separator.
    const std::vector<std::pair<const char*, const char*>> stored = {
        {"ReadEULA", "1"}, {"ShowBrowseNum", "10"}, {"LastShowProduct", "6"},
        {"Account", "bWVtYmVyMDE"}, {"Password", "cEBzcz9-fj4"},
        {"Vaziz2OvudeZizediDada", "2024/03/05 09:07:03"}, {"FriendFetcherProtocol", "fb<&>"},
        {"SearchHistory", "a,b"}, {"SearchBrokerHistory", "9200,9268,1160"}, {"RiruvSwitchs", "10101010"},
        {"CDPSwitch", "1"}, {"CDP", "01010"}, {"EMA", "010"}, {"MA", "100001"}, {"LastDay", "001"},
        {"Today", "100"}, {"EstimateGold", "2"}, {"AttackUp", "0"}, {"TrailingStop", "3"},
        {"CompareHistory", "2330,0050"},
    };
    for (const auto& [key, text] : stored) {
        const DataNode* child = document.FindChild(key);
        ASSERT_NE(child, nullptr) << key;
        EXPECT_EQ(child->value, text) << key;
    }
    // FindChild returns the first of the two children with this name, hence the tactics text of
    // "u1". The exact list of child names also proves that editUid is not written.
    DataNode* tactic = document.FindChild("MyTactics");
    ASSERT_NE(tactic, nullptr);
    EXPECT_EQ(ChildNames(*tactic), (std::vector<std::string>{"uid", "name", "tactics"}));
    EXPECT_EQ(tactic->FindChild("tactics")->value, "1 101 2 230");

    // A second profile starts from the defaults, so whatever matches the saved one afterwards must
    // have come from the file.
    UserProfile loaded(dir.Path() + "/");
    ASSERT_TRUE(loaded.Load(path.c_str()));
    for (const Field& field : Fields())
        EXPECT_EQ(field.text(loaded), field.text(saved)) << field.key;
    EXPECT_TRUE(loaded.myTactics.At(0)->editUid.empty());
}

// Holds Save and DataNode::SaveFile to the same bytes. A change to the line ends, declaration or
// escaping in just one of the two writers breaks this test.
TEST(UserProfileTest, SaveWritesWhatDataNodeSaveFileWrites) {
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    FillEveryField(profile);
    profile.profilePath = dir.File("user_profile.xml");
    ASSERT_TRUE(profile.Save());
    DataNode document;
    document.name = "Profile";
    profile.Serialize(document, true);
    ASSERT_TRUE(document.SaveFile(dir.File("peer.xml").c_str(), false, true));
    EXPECT_EQ(ReadFileBytes(profile.profilePath), ReadFileBytes(dir.File("peer.xml")));
}

TEST(UserProfileTest, AccountAndPasswordAreStoredBase64Url) {
    struct Case {
        const char* entered;
        const char* stored;  // from the base64 command line tool, then "+" "/" as "-" "_" and no "="
    };
    const Case cases[] = {
        {">>>???", "Pj4-Pz8_"},
        {"ab", "YWI"},
        {"密碼", "5a-G56K8"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        UserProfile profile(dir.Path() + "/");
        // Without this flag the Password element is written empty and the stored text below would
        // not be found.
        profile.SavePassword = true;
        profile.Account = c.entered;
        profile.Password = c.entered;
        profile.profilePath = dir.File("user_profile.xml");
        ASSERT_TRUE(profile.Save());
        const std::string bytes = ReadFileBytes(profile.profilePath);
        EXPECT_NE(bytes.find(std::string("<Account>") + c.stored + "</Account>"), std::string::npos) << c.entered;
        EXPECT_NE(bytes.find(std::string("<Password>") + c.stored + "</Password>"), std::string::npos);
        // Searching for an empty string succeeds at position 0, so the check that the entered text
        // is absent makes sense only for non-empty input.
        if (*c.entered != '\0') {
            EXPECT_EQ(bytes.find(c.entered), std::string::npos) << c.entered;
        }

        UserProfile loaded(dir.Path() + "/");
        ASSERT_TRUE(loaded.Load(profile.profilePath.c_str()));
        EXPECT_EQ(loaded.Account, c.entered);
        EXPECT_EQ(loaded.Password, c.entered);
    }
}

TEST(UserProfileTest, PasswordReachesFileOnlyWhenAskedToSaveIt) {
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    profile.profilePath = dir.File("user_profile.xml");
    profile.Account = "member01";
    profile.Password = "p@ss?~~>";
    // The element is still written, only without text. Account does not depend on this flag: it is
    // stored although SavePassword is false and SaveAccount has its default of false.
    profile.SavePassword = false;
    ASSERT_TRUE(profile.Save());
    std::string bytes = ReadFileBytes(profile.profilePath);
    EXPECT_NE(bytes.find("<Password></Password>"), std::string::npos);
    // Searches for just the start of the encoded password. The piece ends before the character
    // that differs between the plain and the URL form of base64, so either form would be caught.
    EXPECT_EQ(bytes.find("cEBzcz9"), std::string::npos);
    EXPECT_NE(bytes.find("<Account>bWVtYmVyMDE</Account>"), std::string::npos);
    EXPECT_EQ(profile.Password, "p@ss?~~>");  // the running session keeps it

    UserProfile loaded(dir.Path() + "/");
    ASSERT_TRUE(loaded.Load(profile.profilePath.c_str()));
    EXPECT_EQ(loaded.Password, "");
    EXPECT_EQ(loaded.Account, "member01");

    // The password kept in memory by the first save is what gets written now; no second assignment
    // is needed.
    profile.SavePassword = true;
    ASSERT_TRUE(profile.Save());
    bytes = ReadFileBytes(profile.profilePath);
    EXPECT_NE(bytes.find("<Password>cEBzcz9-fj4</Password>"), std::string::npos);
}

// Records the rights of the temporary file the moment its creation returns, before anything could change them,
// and again when it is renamed into place.
class ModeWatchingFileSystem : public IFileSystem {
public:
    // Lets the real open run first and then asks the open handle, not the path, for its mode.
    // Names without ".tmp-" are passed through unrecorded, so this depends on how Save names its
    // temporary file.
    FileHandle* Open(const char* path, const char* mode) override {
        FileHandle* handle = IFileSystem::Open(path, mode);
        struct stat status {};
        if (handle && std::strstr(path, ".tmp-") && fstat(fileno(handle), &status) == 0)
            modeAtCreation = status.st_mode & 07777;
        return handle;
    }
    // The mode has to be read before the rename, since the source name no longer exists
    // afterwards. A failed stat records 0, which cannot equal the expected 0600.
    int Rename(const char* from, const char* to) override {
        struct stat status {};
        modeAtRename = stat(from, &status) == 0 ? (status.st_mode & 07777) : 0;
        return IFileSystem::Rename(from, to);
    }
    // Both modes start at 0, so a save that skips the temporary file or the rename fails the test
    // instead of passing unnoticed.
    mode_t modeAtCreation = 0;
    mode_t modeAtRename = 0;
};

TEST(UserProfileTest, SavedFileIsReadableByOwnerOnlyFromItsCreation) {
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    profile.profilePath = dir.File("user_profile.xml");
    // An older profile readable by everyone becomes private with the next save.
    ASSERT_TRUE(WriteFileBytes(profile.profilePath, "<Profile></Profile>"));
    // The mode given at creation depends on the process mask, so chmod sets 0644 explicitly and
    // fixes the starting point.
    ASSERT_EQ(chmod(profile.profilePath.c_str(), 0644), 0);

    // With mask 0 nothing is removed from the requested mode: a file created with 0666 would
    // really get 0666. The 0600 seen at creation must therefore come from the save itself, not
    // from a strict mask in the environment.
    const mode_t previousMask = umask(0);  // the most open creation mode a process can have
    ModeWatchingFileSystem fileSystem;
    bool saved = false;
    {
        ScopedFileSystem scope(&fileSystem);
        saved = profile.Save();
    }
    // The mask belongs to the whole process. It is restored before the first ASSERT after the
    // save, because a failing ASSERT returns at once and would leave mask 0 to the tests that
    // follow.
    umask(previousMask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fileSystem.modeAtCreation, 0600u);
    EXPECT_EQ(fileSystem.modeAtRename, 0600u);
    EXPECT_EQ(FileMode(profile.profilePath), 0600u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"user_profile.xml"});
}

TEST(UserProfileTest, FailedSaveReturnsFalseAndKeepsOldFile) {
    // One run for each stage of the save, from opening the temporary file to renaming it. Up to
    // the rename the old file must not be touched, so a failure at any of these stages has to
    // leave it byte for byte as it was.
    const FailingFileSystem::Step steps[] = {FailingFileSystem::Step::Open, FailingFileSystem::Step::Write,
                                             FailingFileSystem::Step::Sync, FailingFileSystem::Step::Close,
                                             FailingFileSystem::Step::Rename};
    for (FailingFileSystem::Step step : steps) {
        ScopedTempDir dir;
        UserProfile profile(dir.Path() + "/");
        profile.profilePath = dir.File("user_profile.xml");
        profile.ShowBrowseNum = 7;
        ASSERT_TRUE(profile.Save());
        const std::string before = ReadFileBytes(profile.profilePath);

        // The value goes from 7 to 8 so that the old and the new document differ; otherwise an
        // overwritten file would look the same as a preserved one.
        profile.ShowBrowseNum = 8;
        FailingFileSystem fileSystem(step);
        bool saved = true;
        {
            ScopedFileSystem scope(&fileSystem);
            saved = profile.Save();
        }
        EXPECT_FALSE(saved) << static_cast<int>(step);
        EXPECT_EQ(ReadFileBytes(profile.profilePath), before) << static_cast<int>(step);
        // A single entry means that the failed save also removed its temporary file.
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"user_profile.xml"});
    }
}

TEST(UserProfileTest, SaveWithoutWritablePathReturnsFalse) {
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    EXPECT_FALSE(profile.Save());  // never loaded: no profile path
    // Save does not create missing folders; it reports failure instead.
    profile.profilePath = dir.File("missing-folder/user_profile.xml");
    EXPECT_FALSE(profile.Save());
    profile.profilePath = dir.Path();  // a folder stands where the file should go
    EXPECT_FALSE(profile.Save());
    // The folder must still be there after the failed save, since it was the target of the write.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

TEST(UserProfileTest, EveryPrefixOfSavedProfileLoadsWhatItHolds) {
    ScopedTempDir dir;
    const std::string savedPath = dir.File("saved.xml");
    UserProfile saved(dir.Path() + "/");
    FillEveryField(saved);
    saved.profilePath = savedPath;
    ASSERT_TRUE(saved.Save());
    const std::string bytes = ReadFileBytes(savedPath);

    UserProfile defaults(dir.Path() + "/");
    const std::vector<std::string> savedTactics = TacticsTexts(saved);
    const std::string path = dir.File("user_profile.xml");
    size_t fullyLoaded = 0;
    // Runs from the empty file up to and including the whole one. The result of LoadText is
    // ignored, because some prefixes can be loaded and others cannot; what counts is the state of
    // the fields.
    for (size_t length = 0; length <= bytes.size(); ++length) {
        const std::string prefix = bytes.substr(0, length);
        // A fresh profile for each length, so that no value read from a shorter prefix is still
        // there to hide a missing one.
        UserProfile loaded(dir.Path() + "/");
        LoadText(loaded, path, prefix);
        size_t fromFile = 0;
        for (const Field& field : Fields()) {
            const std::string value = field.text(loaded);
            if (std::string(field.key) == "MyTactics") {
                // Complete strategies only, in order.
                const std::vector<std::string> tactics = TacticsTexts(loaded);
                // The size check must come first and be fatal: std::equal below takes the length
                // from the loaded list and would read past the end of savedTactics if that list
                // were longer.
                ASSERT_LE(tactics.size(), savedTactics.size()) << length;
                EXPECT_TRUE(std::equal(tactics.begin(), tactics.end(), savedTactics.begin())) << length;
                fromFile += tactics.size() == savedTactics.size();
                continue;
            }
            const bool isSaved = value == field.text(saved);
            // Each field must hold either its full saved value or its default. A half value is an
            // error: an Account cut to "bWVt" would decode to "mem", which is neither.
            EXPECT_TRUE(isSaved || value == field.text(defaults)) << field.key << " at length " << length;
            fromFile += isSaved;
        }
        // MyTactics adds at most one to the count, like each other field, so reaching the size of
        // the list means that everything was restored.
        if (fromFile == Fields().size())
            ++fullyLoaded;
        // Loading never writes: the damaged file stays as it was.
        ASSERT_EQ(ReadFileBytes(path), prefix);
    }
    // Without this a loader that ignored the file and left the defaults would satisfy all the
    // checks above. The complete document, the last length tried, is the one expected to count.
    EXPECT_GE(fullyLoaded, 1u);
}

TEST(UserProfileTest, FilesThatAreNotProfilesLeaveDefaults) {
    // The explicit length 4 fixes how many bytes of the binary case are used. The fourth text
    // breaks off inside the name of the root element. In the last one, a parser that recursed for
    // each "<" would go 100000 levels deep.
    const std::string cases[] = {
        "",
        "not xml at all",
        std::string("\xFF\xFF\x01\x02", 4),  // a binary node cut short
        "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<Prof",
        "<<<<>>>></>",
        std::string(100000, '<'),
    };
    for (const std::string& text : cases) {
        ScopedTempDir dir;
        const std::string path = dir.File("user_profile.xml");
        UserProfile loaded(dir.Path() + "/");
        UserProfile defaults(dir.Path() + "/");
        LoadText(loaded, path, text);
        for (const Field& field : Fields())
            EXPECT_EQ(field.text(loaded), field.text(defaults)) << field.key;
        EXPECT_EQ(ReadFileBytes(path), text);
    }
}

TEST(UserProfileTest, ValuesDecodeAsTheirTypesRead) {
    struct Case {
        const char* child;  // the document's one child
        const char* key;
        const char* expected;
    };
    // One byte switches wrap: 300 becomes 300 - 256 = 44 and -1 becomes 255. Digit arrays take "1"
    // as 1 and other characters as 0, ignore surplus digits and fill missing ones with 0, not with
    // the default, so "1x1" gives 1 0 1 0 0. Lists skip empty items but keep blanks. Strategies
    // need not be adjacent, and their missing parts stay empty.
    const Case cases[] = {
        {"<ShowFingerIcon>1</ShowFingerIcon>", "ShowFingerIcon", "1"},
        {"<ShowFingerIcon>7</ShowFingerIcon>", "ShowFingerIcon", "1"},
        {"<ShowFingerIcon>yes</ShowFingerIcon>", "ShowFingerIcon", "0"},
        {"<ShowFingerIcon></ShowFingerIcon>", "ShowFingerIcon", "0"},
        {"<CompareHistory></CompareHistory>", "CompareHistory", ""},
        {"<CompareHistory>1101,,2330,</CompareHistory>", "CompareHistory", "[1101][2330]"},
        {"<CompareHistory>  </CompareHistory>", "CompareHistory", "[  ]"},
        {"<CDP>00</CDP>", "CDP", "0 0 0 0 0 "},
        {"<CDP></CDP>", "CDP", "0 0 0 0 0 "},
        {"<CDP>1x1</CDP>", "CDP", "1 0 1 0 0 "},
        {"<MA>11</MA>", "MA", "1 1 0 0 0 0 "},
        {"<EMA>11111</EMA>", "EMA", "1 1 1 "},
        {"<CDPSwitch>300</CDPSwitch>", "CDPSwitch", "44"},
        {"<TrailingStop>-1</TrailingStop>", "TrailingStop", "255"},
        {"<EstimateGold>5</EstimateGold>", "EstimateGold", "5"},
        {"<ShowBrowseNum>12abc</ShowBrowseNum>", "ShowBrowseNum", "12"},
        {"<LastShowProduct></LastShowProduct>", "LastShowProduct", "-1"},
        {"<SearchHistory>a,b</SearchHistory>", "SearchHistory", "[a][b]"},
        {"<Account>bWVtYmVyMDE</Account>", "Account", "member01"},
        {"<MyTactics><name>n</name><tactics>1 2</tactics></MyTactics>", "MyTactics", "[|n|1 2]"},
        {"<MyTactics><uid>a</uid></MyTactics><X/><MyTactics><uid>b</uid></MyTactics>", "MyTactics",
         "[a||][b||]"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and profile, so a value decoded in one case cannot satisfy
        // the next.
        ScopedTempDir dir;
        UserProfile profile(dir.Path() + "/");
        ASSERT_TRUE(LoadText(profile, dir.File("p.xml"), std::string("<Profile>") + c.child + "</Profile>"));
        for (const Field& field : Fields()) {
            if (std::string(field.key) == c.key) {
                EXPECT_EQ(field.text(profile), c.expected) << c.child;
            }
        }
    }
}

TEST(UserProfileTest, LoadingReplacesStrategiesAndFailedLoadChangesOnlyPath) {
    ScopedTempDir dir;
    UserProfile profile(dir.Path() + "/");
    AddTactic(profile, "old", "Old", "");
    profile.ShowBrowseNum = 9;
    // The new path is stored even though nothing could be read, so a later Save would write to
    // missing.xml and not to an earlier location. Values and strategies stay as they were.
    EXPECT_FALSE(profile.Load(dir.File("missing.xml").c_str()));
    EXPECT_EQ(profile.profilePath, dir.File("missing.xml"));
    EXPECT_EQ(profile.ShowBrowseNum, 9);
    EXPECT_EQ(profile.myTactics.Size(), 1u);
    // A null path counts as a failed load and empties profilePath, after which Save has no
    // destination until a path is set again.
    EXPECT_FALSE(profile.Load(nullptr));
    EXPECT_TRUE(profile.profilePath.empty());

    ASSERT_TRUE(LoadText(profile, dir.File("p.xml"), "<Profile><MyTactics><uid>new</uid></MyTactics></Profile>"));
    // One record and not two: strategies from the file replace those in memory and are not
    // appended. Plain values behave differently, since a key absent from the document keeps its
    // current value, here 9.
    ASSERT_EQ(profile.myTactics.Size(), 1u);
    EXPECT_EQ(profile.myTactics.At(0)->uid, "new");
    EXPECT_EQ(profile.ShowBrowseNum, 9);  // absent from the file
}

// The two members emptied are LastQueryFirstTriggerTime and LastUpdateTime. All four get the same
// text first, so the checks show that the other two are kept.
TEST(UserProfileTest, ClearUpdateTimesEmptiesOnlyTheTwoTimes) {
    UserProfile profile("/docs/");
    profile.LastQueryFirstTriggerTime = "2024/03/05 09:00:00";
    profile.LastUpdateTime = "2024/03/05 09:00:00";
    profile.LastBrokersUpdateTime = "2024/03/05 09:00:00";
    profile.Vaziz2OvudeZizediDada = "2024/03/05 09:00:00";
    profile.ClearUpdateTimes();
    EXPECT_TRUE(profile.LastQueryFirstTriggerTime.empty());
    EXPECT_TRUE(profile.LastUpdateTime.empty());
    EXPECT_EQ(profile.LastBrokersUpdateTime, "2024/03/05 09:00:00");
    EXPECT_EQ(profile.Vaziz2OvudeZizediDada, "2024/03/05 09:00:00");
}

}  // namespace
