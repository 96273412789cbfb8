// Message ids are named once, where their request or feed is declared: every "kMsg… = N" of the source tree
// sits in a header, and no two names of different messages share a number. A wrong or doubled number fails
// silently at run time (the screen never hears its reply), so the tree is read as text and checked here.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Declaration {
    std::string file;  // relative to the scanned folder
    std::string name;
    int value = 0;
};

// Numbers that stand for more than one message, each with exactly the names that share it.
const std::map<int, std::set<std::string>> kOneNumberTwoMessages = {
    // The registry's minute-bar text of a stock and the minute K-bar feed's bars; receivers tell them apart
    // by the record key in p1.
    {44, {"net/LumeriStockRegistry.h:kMsgMk", "net/LumeriStockMinuteKBarStomp.h:kMsgBars"}},
    // The registry's live trade rows and the five-price feed's record change.
    {61, {"net/LumeriStockRegistry.h:kMsgTrade", "net/NyrelStockStompClient.h:kMsgFivePrice"}},
    // Two Orvath requests answer with the same number.
    {304,
     {"datacenter/GameCenter.h:kMsgOrvathStrategyBonds", "datacenter/GameCenter.h:kMsgOrvathBrokerStrategy"}},
};

bool IsWordCharacter(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

bool IsMessageIdName(const std::string& word) {
    return word[0] == 'k' &&
           (word.find("Msg") != std::string::npos || word.find("Message") != std::string::npos);
}

// The message-id constants given a number on one line of code: "k…Msg…" or "k…Message…" followed by "= N".
void ScanLine(const std::string& line, const std::string& file, std::vector<Declaration>& found) {
    size_t at = 0;
    while (at < line.size()) {
        if (!IsWordCharacter(line[at])) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < line.size() && IsWordCharacter(line[at]))
            ++at;
        const std::string word = line.substr(start, at - start);
        const size_t equals = line.find_first_not_of(" \t", at);
        if (!IsMessageIdName(word) || equals == std::string::npos || line[equals] != '=' ||
            line.compare(equals, 2, "==") == 0)
            continue;
        const size_t first = line.find_first_not_of(" \t", equals + 1);
        size_t last = first;
        while (last < line.size() && std::isdigit(static_cast<unsigned char>(line[last])))
            ++last;
        if (first != std::string::npos && last > first &&
            (last == line.size() || !IsWordCharacter(line[last])))
            found.push_back({file, word, std::stoi(line.substr(first, last - first))});
    }
}

// Every message-id constant with a number in the .h and .cpp files under `root`; comments are skipped.
std::vector<Declaration> ScanDeclarations(const std::filesystem::path& root) {
    std::vector<Declaration> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
        std::istringstream lines(testsupport::ReadFileBytes(entry.path().string()));
        for (std::string line; std::getline(lines, line);)
            ScanLine(line.substr(0, line.find("//")), file, found);
    }
    return found;
}

std::string Where(const Declaration& declaration) {
    return declaration.file + ":" + declaration.name;
}

// One line per fault: an id declared in a source file, a number declared more than once (unless it is one of
// the numbers with two meanings, with exactly their names), and a listed number whose names changed.
std::vector<std::string> Faults(const std::vector<Declaration>& declarations,
                                const std::map<int, std::set<std::string>>& shared) {
    std::vector<std::string> faults;
    std::map<int, std::set<std::string>> byValue;
    for (const Declaration& declaration : declarations) {
        if (declaration.file.size() < 2 ||
            declaration.file.compare(declaration.file.size() - 2, 2, ".h") != 0)
            faults.push_back("private id " + Where(declaration) + " = " + std::to_string(declaration.value));
        if (!byValue[declaration.value].insert(Where(declaration)).second)
            faults.push_back("declared twice: " + Where(declaration));
    }
    for (const auto& [value, names] : byValue) {
        const auto listed = shared.find(value);
        if (names.size() > 1 && (listed == shared.end() || listed->second != names)) {
            std::string text = std::to_string(value) + " has";
            for (const std::string& name : names)
                text += " " + name;
            faults.push_back(text);
        }
    }
    for (const auto& [value, names] : shared) {
        if (byValue[value] != names)
            faults.push_back(std::to_string(value) + " is listed with two meanings but its names changed");
    }
    return faults;
}

TEST(PublishedMessageIdsTest, PrivateRepeatedAndCollidingIdsAreEachReported) {
    testsupport::ScopedTempDir tree;
    std::filesystem::create_directories(tree.File("feed"));
    ASSERT_TRUE(
        testsupport::WriteFileBytes(tree.File("feed/Feed.h"),
                                    "enum : int32_t {\n    kMsgQuote = 40,  // a quote\n"
                                    "    kMsgError = 43,\n};\n// kMsgOld = 40 in a comment is no id\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(tree.File("feed/Other.h"),
                                            "static constexpr int32_t kMsgTrade = 40;\n"
                                            "static constexpr int32_t kMsgBars = 44;\n"));
    ASSERT_TRUE(
        testsupport::WriteFileBytes(tree.File("feed/Reader.cpp"), "constexpr int32_t kReplyMessage = 43;\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(tree.File("feed/Notes.txt"), "kMsgNotCode = 7\n"));

    const std::vector<Declaration> declarations = ScanDeclarations(tree.Path());
    EXPECT_EQ(declarations.size(), 5u);
    const std::map<int, std::set<std::string>> shared = {
        {44, {"feed/Other.h:kMsgBars", "feed/Gone.h:kMsgMk"}}};
    std::vector<std::string> faults = Faults(declarations, shared);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "40 has feed/Feed.h:kMsgQuote feed/Other.h:kMsgTrade",
                          "43 has feed/Feed.h:kMsgError feed/Reader.cpp:kReplyMessage",
                          "44 is listed with two meanings but its names changed",
                          "private id feed/Reader.cpp:kReplyMessage = 43",
                      }));
}

TEST(PublishedMessageIdsTest, EveryIdOfTheSourceTreeIsPublishedOnceUnderOneName) {
    const std::vector<Declaration> declarations = ScanDeclarations(testsupport::SourcePath("source"));
    // The scan sees the homes of the ids: the framework's, the port's, the data centre's and a feed's.
    std::set<std::string> seen;
    for (const Declaration& declaration : declarations)
        seen.insert(Where(declaration) + " = " + std::to_string(declaration.value));
    for (const char* expected :
         {"ui/UIMessage.h:kMsgPointerDown = 333", "foundation/MessagePort.h:kMsgNotice = 25",
          "datacenter/GameCenter.h:kMsgBusy = 349", "datacenter/GameCenter.h:kMsgGroupList = 93",
          "datacenter/GameCenter.h:kMsgGroups = 94", "net/NyrelStockStompClient.h:kMsgFivePrice = 61"})
        EXPECT_EQ(seen.count(expected), 1u) << expected;

    for (const std::string& fault : Faults(declarations, kOneNumberTwoMessages))
        ADD_FAILURE() << fault;
}

}  // namespace
