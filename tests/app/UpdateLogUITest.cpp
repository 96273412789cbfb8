// The update log: the lines built from an update list for a role (a JSON array on its own, entries of other
// roles skipped, incomplete entries shown in part), and the page against the simulator's published list.
#include "app/screens/UpdateLogUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenAppFixture.h"
#include "controls/html/VCHTMLViewer.h"

namespace {

using screenapp::ScreenAppTest;
using Lines = std::vector<std::string>;

// Adds the fixed first and last lines that the log has around its entries. They are there even
// when nothing is: an empty list gives just the two "</b>" lines, which is what a refused text is
// expected to produce.
Lines Framed(Lines inner) {
    inner.insert(inner.begin(), "</b>");
    inner.push_back("</b>");
    return inner;
}

struct LogCase {
    const char* name;
    std::string list;
    int32_t role;
    Lines want;  // between the opening and closing lines
};

TEST(UpdateLogLinesTest, OnlyTheRolesEntriesOfAJsonArrayBecomeLines) {
    // One entry for role 6, one for role 2 and one without a role, which belongs to every role.
    // Role 6 therefore sees 1.5 and 1.3, while role 0 sees only 1.3.
    const std::string sample = R"([{"App":6,"Version":"1.5","Content":"a"},)"
                               R"({"App":2,"Version":"1.4","Content":"b"},)"
                               R"({"Version":"1.3","Content":"c"}])";
    // A flaw inside an entry costs only that entry or its missing part, but a text that is not
    // exactly one JSON array gives no lines at all. The trailing text and the splice would both
    // parse if the list were pasted into a larger JSON text, so they show that it is read on its
    // own. An App of "6th" counts as 6, while "x" does not count as a missing role.
    const LogCase cases[] = {
        {"role 6", sample, 6, {"<b>1.5</b><br>", "a<br>", "<b>1.3</b><br>", "c<br>"}},
        {"role 2", sample, 2, {"<b>1.4</b><br>", "b<br>", "<b>1.3</b><br>", "c<br>"}},
        {"role without entries of its own", sample, 0, {"<b>1.3</b><br>", "c<br>"}},
        {"content missing", R"([{"App":6,"Version":"1.2"}])", 6, {"<b>1.2</b><br>"}},
        {"version missing", R"([{"App":6,"Content":"only text"}])", 6, {"only text<br>"}},
        {"both missing", R"([{"App":6},{"App":6,"Version":"1.1","Content":"d"}])", 6, {"<b>1.1</b><br>", "d<br>"}},
        {"App not a number", R"([{"App":"x","Version":"1.0","Content":"e"}])", 6, {}},
        {"App read as a leading number", R"([{"App":"6th","Version":"1.0","Content":"e"}])", 6,
         {"<b>1.0</b><br>", "e<br>"}},
        {"elements that are not objects", R"([1,"text",[{"App":6}],{"App":6,"Version":"0.9"}])", 6,
         {"<b>0.9</b><br>"}},
        {"escaped text", R"([{"App":6,"Version":"2.0","Content":"\u65b0\u589e \"x\""}])", 6,
         {"<b>2.0</b><br>", "新增 \"x\"<br>"}},
        {"byte-order mark and blanks", "\xEF\xBB\xBF \r\n" + sample + "\r\n", 2,
         {"<b>1.4</b><br>", "b<br>", "<b>1.3</b><br>", "c<br>"}},
        {"an object, not an array", R"({"App":6,"Version":"1.0","Content":"f"})", 6, {}},
        {"text after the array", sample + R"(, "more": [{"App":6,"Version":"9","Content":"g"}])", 6, {}},
        {"a splice that closes an outer array", R"(1], "x": [{"App":6,"Version":"9","Content":"g"})", 6, {}},
        {"unterminated array", R"([{"App":6,"Version":"1.0","Content":"h"})", 6, {}},
        {"empty", "", 6, {}},
        {"plain text", "1.0.0\tnotes/release-notes.txt\n", 6, {}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateLogUI::LogLines(c.list, c.role), Framed(c.want));
    }
}

class UpdateLogUITest : public ScreenAppTest {
protected:
    // Fetches the update list again and waits for the reply.
    void Refetch() {
        GameCenter* center = AppGetGameCenter();
        // The placeholder marks the reply's arrival. Waiting for a text that is not empty would
        // never end for the empty list below, whereas an empty reply still differs from the
        // placeholder.
        center->updateListText = "(waiting)";
        ASSERT_TRUE(center->RequestUpdateList());
        ASSERT_TRUE(RunUntil([&] { return center->updateListText != "(waiting)"; }));
    }
};

TEST_F(UpdateLogUITest, ThePageShowsThePublishedLogOfTheRoleAndRebuildsOnEveryShow) {
    Start();
    // The list is fetched before the page is made, so its first show already has the text to build
    // from.
    Refetch();
    auto* page = new UpdateLogUI();  // the manager deletes it once closed
    ASSERT_TRUE(page->Open(true));
    ASSERT_TRUE(RunUntil([&] { return page->IsVisible(); }));
    ASSERT_NE(page->GetViewer(), nullptr);
    // The simulator's log under role 6: its role-6 entries and the one for every role, in list order.
    EXPECT_EQ(page->GetViewer()->source,
              Framed({"<b>1.5.0</b><br>", "新增<b>意見回饋</b>與更新紀錄頁面。<br>", "<b>1.4.1</b><br>",
                      "修正行情斷線後未自動重新訂閱的問題。<br>", "<b>1.4.0</b><br>", "Skelvar 選股新增產業篩選。<br>"}));
    // The lines were also laid out, not just stored.
    EXPECT_GT(page->GetViewer()->contentHeight, 0);

    struct Case {
        const char* name;
        const char* body;
        Lines want;
    };
    const Case cases[] = {
        {"not an array", R"({"App":6,"Version":"1.0","Content":"x"})", {}},
        {"entry without its content", R"([{"App":6,"Version":"1.6.0"}])", {"<b>1.6.0</b><br>"}},
        {"empty list", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is put together as JSON members, with the body's string left open here and
        // closed when the rule is passed on. Each case sets its own rule, for one use, before it
        // fetches.
        std::string members = R"("route":"files/updatelist.txt","times":1,"body":")";
        // Only quotes are escaped, so {"App":6} travels as {\"App\":6}. A body with backslashes or
        // line breaks would need more than this.
        for (char ch : std::string(c.body))
            members += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        Rule(members + "\"");
        Refetch();
        // The page builds its lines when it is shown, so it is hidden and shown again to take up
        // the new text. No frame is needed before the check.
        page->SetVisible(false);
        page->SetVisible(true);
        // The last case follows one that left a line, so it also shows that old lines do not stay
        // behind.
        EXPECT_EQ(page->GetViewer()->source, Framed(c.want));
    }
}

}  // namespace
