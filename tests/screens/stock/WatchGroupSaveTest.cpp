// The group-name rule and new group ids shared by the watch-group screens.
#include "screens/stock/WatchGroupSave.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the group-name rule byte by byte against a table, then the making of ids, where a
// caller's predicate tells which ids are taken and the maker steps on until one is free.
TEST(WatchGroupNameTest, TakesLettersDigitsAndMultiByteCharactersOnly) {
    struct Case {
        const char* label;
        // A std::string, since a plain C string would end at the embedded NUL and leave "ab",
        // which the rule accepts.
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"letters and digits", "Tech2024", true},
        {"CJK only", "電子股", true},
        {"CJK mixed with ASCII", "半導體ETF50", true},
        {"blank", "My group", false},
        {"hyphen", "a-b", false},
        {"underscore", "a_b", false},
        {"punctuation", "\"quoted\"", false},
        {"empty", "", true},  // the popup refuses an empty name itself, with its own text
        {"stray continuation byte", std::string("ab\x80"), false},
        {"cut three-byte character", std::string("\xe9\x9b"), false},
        {"embedded NUL", std::string("ab\0cd", 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watchgroups::IsAcceptedGroupName(c.name), c.accepted) << c.label;
}

TEST(WatchGroupIdTest, IsTheTaipeiSecondAndMovesOnWhenTaken) {
    // 2026-03-05 01:02:03 UTC is 09:02:03 at UTC+8.
    const std::time_t at = 1772672523;
    std::set<std::string> taken;
    // Captures the set by reference, so each id inserted below counts as taken in the next call.
    const auto isTaken = [&](const std::string& id) { return taken.count(id) > 0; };
    const std::string first = watchgroups::MakeGroupId(at, isTaken);
    EXPECT_EQ(first, "20260305090203");
    taken.insert(first);
    const std::string second = watchgroups::MakeGroupId(at, isTaken);
    EXPECT_EQ(second, "20260305090204");
    taken.insert(second);
    // The time passed is unchanged; 03 and 04 are both taken, so the search moves on two seconds.
    EXPECT_EQ(watchgroups::MakeGroupId(at, isTaken), "20260305090205");
    // With no predicate nothing counts as taken, so the id is the plain second even though the set
    // holds it.
    EXPECT_EQ(watchgroups::MakeGroupId(at, nullptr), first);
}

}  // namespace
