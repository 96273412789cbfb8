// The filter editor, headless: rows grouped by category letter (other categories left out, titles from their
// run of texts), the condition text as JSON that reads back with quotes and backslashes, the escaped and
// coloured summary, the eighth-condition limit, the "save_tactics" answers, renaming, deleting from any row,
// the value picker, what OK and Cancel close with and how a failed save leaves the editor.
#include "screens/strategy/FilterEditUI.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/Screens.h"
#include "screens/watchlists/AddGroupUI.h"
#include "ui/UIMessage.h"

namespace {

// One Skelvar request as the editor sent it.
struct SentTactics {
    std::string code;
    std::string id;
    std::string name;
    std::string condition;
};

// Keeps the tactic requests it is handed; nothing is transferred.
class FilterEditConnection : public HTTPConnection {
public:
    // The log entry is made before the base class gets the request, so a request counts as sent
    // whatever the base returns. A null request is not logged but is still passed on.
    bool Send(HTTPRequest* request) override {
        if (request) {
            SentTactics sent;
            std::string name, value;
            // Form fields are read by index until GetFormField returns false. If "txid" came
            // twice, the last value would win; without one the code stays empty and the entry is
            // logged all the same.
            for (int i = 0; request->GetFormField(i, name, value); ++i)
                if (name == "txid")
                    sent.code = value;
            // The three tactic values are not plain form fields like "txid", so they go through
            // TripleValue, which digs them out of the request by name.
            sent.id = datacenter::TripleValue(request, "tacticsId");
            sent.name = datacenter::TripleValue(request, "tacticsName");
            sent.condition = datacenter::TripleValue(request, "condition");
            log.push_back(sent);
        }
        return HTTPConnection::Send(request);
    }
    // In order of sending. Tests that open several editors in a loop clear it at the start of a
    // pass, since they look at entry 0 and at the whole list of codes.
    std::vector<SentTactics> log;
};

// Reads the same string table as the screens, so tests compare a label with its text id instead of
// repeating the wording. The table must be loaded first, which SetUpTestSuite does.
std::string FilterEditText(int32_t id) {
    std::string out;
    GetText(out, id);
    return out;
}

class FilterEditUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        // The editor's own layout, the one for its message boxes and the one for the rename
        // pop-up; all are written before a test opens a screen.
        WriteMediaLayouts({"filtereditui.xml", "messageboxui.xml", "addgroupui.xml"});
        RegisterScreens();
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M1";
        // Two groups, A and B; "財務", "a" and "" are no letters A to Z and make no group.
        AddCondition("A01", "EPS", "A1", "1,2,3", "元", "1");
        // The title carries the three characters that markup reserves, so the summary test can
        // tell escaped text from raw text.
        AddCondition("A02", "ROE <4Q> & up", "A2", "5,10", "%", "5");
        // The one condition of this catalogue made with show_data false: it has no values, no unit
        // and no picker, and its summary entry is just its title.
        AddCondition("B01", "均線", "B", "", "", "", false);
        AddCondition("X01", "營收", "財務", "1,2", "", "1");
        AddCondition("X02", "lower", "a", "1,2", "", "1");
        AddCondition("X03", "none", "", "1,2", "", "1");
        // First in the list, so this is the tactic the editor opens with. A01 is saved at 2 while
        // its catalogue default is 1, which shows whether the saved value or the default was used.
        AddTactic("T1", "成長", {{"A01", "2"}, {"B01", ""}});
        AddTactic("T2", "價值", {{"A02", "10"}});
    }

    // The values are one comma-separated string, which the picker splits: "5,10" gives the items
    // "5" and "10". The last string is the value a row starts with when the open tactic does not
    // save that condition.
    void AddCondition(const std::string& id, const std::string& title, const std::string& category,
                      const std::string& values, const std::string& unit, const std::string& value,
                      bool options = true) {
        auto condition = MakeRef<datacenter::PlexaFilterCondition>();
        condition->id = id;
        condition->title = title;
        condition->category = category;
        condition->data_limit = values;
        condition->show_limit = unit;
        condition->default_limit = value;
        condition->show_data = options;
        center.filterConditionList.Add(condition);
    }
    // A saved condition carries only its id and value here. Title, unit and choices come from the
    // catalogue entry with the same id, so that entry has to be in the catalogue for the row to
    // appear.
    void AddTactic(const std::string& id, const std::string& title,
                   std::initializer_list<std::pair<const char*, const char*>> saved) {
        auto tactic = MakeRef<datacenter::PlexaTactics>();
        tactic->id = id;
        tactic->title = title;
        for (const auto& [conditionId, value] : saved) {
            auto condition = MakeRef<datacenter::PlexaFilterCondition>();
            condition->id = conditionId;
            condition->default_limit = value;
            tactic->conditions.Add(condition);
        }
        center.memberTacticList.Add(tactic);
    }

    // Returns null when the layout cannot be opened, so callers assert on the result first. The
    // catalogue and tactics a test wants must be in the data centre before this call, as the
    // editor builds its rows from them.
    FilterEditUI* OpenEditor() {
        auto* editor = new FilterEditUI();  // its manager deletes it once it closes
        if (!editor->Open(false))
            return nullptr;
        editor->ShowModal(true);
        // One frame with no time passing, so that work the editor leaves to its update is done
        // before the test looks at it.
        manager->Update(0.0f);
        return editor;
    }

    // The pointer leads into the editor's own groups and null means the condition has no row.
    // Tests look the row up again after a tap rather than keep the pointer, since the editor may
    // rebuild its rows.
    static const FilterEditUI::FilterRow* Row(const FilterEditUI& editor, const std::string& id) {
        for (const auto& group : editor.GetGroups())
            for (const auto& row : group.rows)
                if (row.condition->id == id)
                    return &row;
        return nullptr;
    }
    static const FilterEditUI::FilterGroup* GroupOf(const FilterEditUI& editor, const std::string& id) {
        for (const auto& group : editor.GetGroups())
            for (const auto& row : group.rows)
                if (row.condition->id == id)
                    return &group;
        return nullptr;
    }
    // A point on the row of that condition, relative to the condition list: on its check box side or its
    // value side. Its group is opened first.
    std::pair<int32_t, int32_t> RowPoint(FilterEditUI& editor, const std::string& id, bool valueSide) {
        const VisualComponent* list = kit::Find(&editor, "ItemListPanel");
        const VisualComponent* field = kit::Find(&editor, "ConditionPanel");
        const VisualComponent* header = kit::Find(&editor, "TitleLabel");
        const FilterEditUI::FilterGroup* group = GroupOf(editor, id);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // The check below then returns a dummy point, so a missing row is reported as a failure
        // instead of crashing the run.
        EXPECT_NE(group, nullptr) << id;
        if (!group || !list || !field || !header)
            return {0, 0};
        // Only a closed group is tapped. The header is the top part of a group, so half its height
        // below the group's y lands on it.
        if (!group->expanded)
            editor.ConditionsTouchUp(4, group->y + header->height / 2);
        // Looked up after the header tap, so that y and height are those of the row in its opened
        // group.
        const FilterEditUI::FilterRow* row = Row(editor, id);
        // The x, within the list, where the value column begins. With the list at 10 and the value
        // panel at 210 the split is 200: the check box side is tapped at 100 and the value side at
        // 204.
        const int32_t split = field->left - list->left;
        return {valueSide ? split + 4 : split / 2, group->y + row->y + row->height / 2};
    }
    // A tap toggles, so calling this twice for one row puts it back as it was. Several tests
    // uncheck a tactic's saved conditions this way.
    void Check(FilterEditUI& editor, const std::string& id) {
        const auto [x, y] = RowPoint(editor, id, false);
        editor.ConditionsTouchUp(x, y);
    }
    // Opens the value picker of that row and picks the item of that text.
    void Pick(FilterEditUI& editor, const std::string& id, const std::string& value) {
        const auto [x, y] = RowPoint(editor, id, true);
        editor.ConditionsTouchUp(x, y);
        const auto* list = kit::Find<VCListBox>(&editor, "SelectListBox");
        // Fails at once when the row opened no picker, for example one without options; the items
        // read below would otherwise belong to an earlier row.
        ASSERT_TRUE(list && list->visible);
        // PickOption takes a position, not a text, so the text is turned into the index of the
        // first equal item.
        for (size_t i = 0; i < list->items.size(); ++i)
            if (list->items[i] == value)
                return editor.PickOption(static_cast<int32_t>(i));
        ADD_FAILURE() << value << " is no item of " << id;
    }
    // A point on a tactic row relative to the tactic list: on its delete icon or on its name.
    std::pair<int32_t, int32_t> TacticPoint(FilterEditUI& editor, size_t index, bool onDelete) {
        const VisualComponent* list = kit::Find(&editor, "GroupListPanel");
        const VisualComponent* icon = kit::Find(&editor, "GroupDelPanel");
        const auto& entry = editor.GetTactics().at(index);
        // The icon panel gives the place of the icon in a row at the top of the list, so its
        // offset from the list is added to the row's y. With the icon 5 below the list's top, 20
        // high, and a row at y 40, the tap is at 55.
        if (onDelete)
            return {icon->left - list->left + icon->width / 2,
                    entry.y + icon->top - list->top + icon->height / 2};
        return {8, entry.y + entry.height / 2};
    }
    void TapTactic(FilterEditUI& editor, size_t index, bool onDelete = false) {
        const auto [x, y] = TacticPoint(editor, index, onDelete);
        // Press and release share one point, as a release counts only on the row that was pressed.
        editor.TacticsTouchDown(x, y);
        editor.TacticsTouchUp(x, y);
    }
    // The box object can outlive its showing, so a hidden one is treated like none at all.
    static UI* Box(FilterEditUI& editor) {
        UI* box = editor.GetBindings().messageBox;
        return box && box->IsVisible() ? box : nullptr;
    }
    static void Answer(FilterEditUI& editor, int32_t button) {
        UI* box = Box(editor);
        ASSERT_NE(box, nullptr);
        // The result is set before the box is hidden, because hiding it is what ends the question.
        // Tests check the outcome straight after this call, with no frame in between.
        box->SetResult(button);
        box->SetVisible(false);
    }
    // Hands the editor a service reply directly, as nothing is transferred here. Status 0 is
    // success; any other, such as 1005, is a failure. The editor must be visible, since a hidden
    // one leaves the message unhandled and this check would fail.
    static void Reply(FilterEditUI& editor, int32_t id, int32_t status) {
        bool handled = false;
        editor.OnMessage(UIMessage{id, static_cast<uint64_t>(status), 0, nullptr, nullptr}, &handled);
        EXPECT_TRUE(handled);
    }
    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (const SentTactics& sent : connection.log)
            out.push_back(sent.code);
        return out;
    }

    // Declared before the data centre, which takes its address: members are built in this order
    // and destroyed in reverse, so the connection outlasts its user.
    FilterEditConnection connection;
    GameCenter center{&connection};
};

TEST_F(FilterEditUITest, RowsGroupByTheirCategoryLetterAndOtherCategoriesAreLeftOut) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetGroups().size(), 2u);
    const FilterEditUI::FilterGroup& a = editor->GetGroups()[0];
    const FilterEditUI::FilterGroup& b = editor->GetGroups()[1];
    // The index is the letter's distance from A and also picks the title: group A uses the first
    // text of the run, group B the next.
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.title, FilterEditText(FilterEditUI::kTextFirstGroupTitle));
    ASSERT_EQ(a.rows.size(), 2u);
    EXPECT_EQ(a.rows[0].condition->id, "A01");  // "A1" before "A2"
    EXPECT_EQ(b.title, FilterEditText(FilterEditUI::kTextFirstGroupTitle + 1));
    for (const char* id : {"X01", "X02", "X03"})
        EXPECT_EQ(Row(*editor, id), nullptr) << id;
    // Every title of the run is the text table's own, not an empty label.
    for (int32_t i = 0; i < FilterEditUI::kGroupTitleCount; ++i)
        EXPECT_FALSE(FilterEditText(FilterEditUI::kTextFirstGroupTitle + i).empty()) << i;
    // The first tactic opens with its saved values checked; the unit follows the value.
    EXPECT_EQ(editor->GetCurrentTacticId(), "T1");
    EXPECT_EQ(editor->GetNameCaption(), "成長");
    EXPECT_TRUE(Row(*editor, "A01")->checked);
    // T1's saved 2 and the unit, not the catalogue's default of 1.
    EXPECT_EQ(Row(*editor, "A01")->display, "2元");
    // Nothing has been edited yet, so the text built from the rows has to equal the baseline. If
    // it did not, a freshly opened tactic would already look changed.
    EXPECT_EQ(editor->GetConditionText(), editor->GetBaselineText());
}

// "B" against "A9" shows that the first byte decides before length does. "Z" against "財務" needs
// bytes compared as unsigned: Z is 0x5A and the other starts with 0xE8 in UTF-8, which as a signed
// char would be negative and sort first. Equal categories give false both ways, as a sort
// requires.
TEST_F(FilterEditUITest, CategoryOrderIsByteByByteWithPrefixesFirst) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {{"A", "A1", true},  {"A1", "A", false},  {"A1", "A2", true},
                 {"B", "A9", false}, {"Z", "財務", true}, {"A", "A", false}};
    for (const auto& c : cases) {
        auto left = MakeRef<datacenter::PlexaFilterCondition>();
        auto right = MakeRef<datacenter::PlexaFilterCondition>();
        left->category = c.a;
        right->category = c.b;
        EXPECT_EQ(FilterEditUI::FilterRow::CategoryLess(FilterEditUI::FilterRow(left),
                                                        FilterEditUI::FilterRow(right)),
                  c.less)
            << c.a << " < " << c.b;
    }
}

TEST_F(FilterEditUITest, ConditionTextIsJsonThatReadsBackWithQuotesAndBackslashes) {
    center.filterConditionList.Clear();
    center.memberTacticList.Clear();
    // Unescaped, the id is q"1 and the two values are x"y and a\b, so both special characters
    // occur in what the editor has to write.
    AddCondition("q\"1", "quote", "A", "x\"y,a\\b", "", "x\"y");
    AddCondition("b\\2", "backslash", "A", "1", "", "1");
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // No tactic and nothing checked: an empty array.
    EXPECT_EQ(editor->GetConditionText(), "[]");
    EXPECT_EQ(editor->GetSummary(), "<b></b>");
    Check(*editor, "q\"1");
    Check(*editor, "b\\2");
    // The value is changed after the row was checked, so the text must follow the row's present
    // value and not the one it had when checked.
    Pick(*editor, "q\"1", "a\\b");
    DataNode root;
    // The text is judged by parsing it, not by comparing it with a literal, so spacing and the
    // style of escaping may change as long as the values survive.
    ASSERT_TRUE(datacenter::ParseJsonWhole(editor->GetConditionText(), root)) << editor->GetConditionText();
    std::vector<std::pair<std::string, std::string>> read;
    for (DataNode& item : root.children) {
        const DataNode* id = item.FindChild("id");
        const DataNode* val = item.FindChild("val");
        ASSERT_TRUE(id && val);
        read.emplace_back(id->value, val->value);
    }
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::string>>{{"q\"1", "a\\b"}, {"b\\2", "1"}}));
}

TEST_F(FilterEditUITest, SummaryEscapesTitlesAndColoursNewChangedAndRemovedConditions) {
    FilterEditUI* editor = OpenEditor();  // T1: A01 at 2, B01
    ASSERT_NE(editor, nullptr);
    const std::string mark = FilterEditText(FilterEditUI::kTextCheckedMark);
    // An entry is mark, title, value and unit, with a line break between entries and none after
    // the last. B01 has neither value nor unit, so only its title follows the mark.
    EXPECT_EQ(editor->GetSummary(), "<b>" + mark + "EPS2元<br>" + mark + "均線</b>");

    Check(*editor, "A02");  // new: cyan, its title escaped
    EXPECT_NE(
        editor->GetSummary().find("<font color=\"#00ddff\">" + mark + "ROE &lt;4Q&gt; &amp; up5%</font>"),
        std::string::npos)
        << editor->GetSummary();
    // T1 saved A01 at 2. The row stays checked, so a different value alone is enough for the
    // colour.
    Pick(*editor, "A01", "3");  // changed: cyan
    EXPECT_NE(editor->GetSummary().find("<font color=\"#00ddff\">" + mark + "EPS3元</font>"),
              std::string::npos);
    Check(*editor, "A01");  // taken out: grey with its value, a line break after it as it comes first
    // Searching backwards from position 0 succeeds only if the summary starts with this text. The
    // removed entry has no mark and shows 3, the value last picked, not the saved 2.
    EXPECT_EQ(editor->GetSummary().rfind("<b><font color=\"#a2a2a2\">EPS3元</font><br>", 0), 0u)
        << editor->GetSummary();
    // A02 and B01. The greyed A01 is still in the summary but no longer counts.
    EXPECT_EQ(editor->GetCheckedCount(), 2);
}

TEST_F(FilterEditUITest, ANinthConditionIsRefusedWithItsTextAndChangesNothing) {
    center.filterConditionList.Clear();
    center.memberTacticList.Clear();
    for (int i = 1; i <= 9; ++i)
        AddCondition("C" + std::to_string(i), "c" + std::to_string(i), "C", "1,2", "", "1");
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    for (int i = 1; i <= 8; ++i)
        Check(*editor, "C" + std::to_string(i));
    ASSERT_EQ(editor->GetCheckedCount(), 8);
    // Taken with the list exactly full at eight, so that the refused ninth tap can be compared
    // with the state just before it.
    const std::string text = editor->GetConditionText();
    const std::string summary = editor->GetSummary();
    Check(*editor, "C9");
    EXPECT_FALSE(Row(*editor, "C9")->checked);
    EXPECT_EQ(editor->GetCheckedCount(), 8);
    EXPECT_EQ(editor->GetConditionText(), text);
    EXPECT_EQ(editor->GetSummary(), summary);
    ASSERT_NE(Box(*editor), nullptr);
    EXPECT_EQ(Box(*editor)->ShownMessageBox().text, FilterEditText(FilterEditUI::kTextTooManyChecked));
    EXPECT_EQ(Box(*editor)->ShownMessageBox().title, "err");
}

TEST_F(FilterEditUITest, TheSaveQuestionsAnswers) {
    const struct {
        const char* name;
        int32_t button;
        bool uncheckAll;
        std::vector<std::string> sent;
        const char* openTactic;  // after the answer
        // A text id written as digits, turned into a number below, so that null can stand for no
        // box.
        const char* boxText;     // a box shown after the answer, or null
    } cases[] = {
        {"yes saves the edit and stays", kResultYes, false, {"KSV_O_61"}, "T1", nullptr},
        {"yes with nothing checked saves nothing", kResultYes, true, {}, "T1", "9102"},
        {"no drops the edit and opens the tapped tactic", kResultNo, false, {}, "T2", nullptr},
        {"cancel keeps the edit", kResultCancel, false, {}, "T1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connection.log.clear();
        FilterEditUI* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Check(*editor, "A02");
        // The second tap on A02 takes it out again, then T1's own two go. Nothing is checked now,
        // yet this still differs from what T1 was opened with, so the question is asked all the
        // same.
        if (c.uncheckAll) {
            Check(*editor, "A02");
            Check(*editor, "A01");
            Check(*editor, "B01");
        }
        // Kept before the answer, because No throws the edit away and the text can no longer be
        // read from the editor.
        const std::string edited = editor->GetConditionText();
        TapTactic(*editor, 1);
        ASSERT_NE(Box(*editor), nullptr);
        EXPECT_EQ(Box(*editor)->ShownMessageBox().title, FilterEditUI::kSaveQuestionTag);
        EXPECT_EQ(Box(*editor)->ShownMessageBox().text, FilterEditText(FilterEditUI::kTextSaveQuestion));
        // The tapped tactic is remembered while the question is open, but T1 stays the current one
        // until the answer comes.
        EXPECT_EQ(editor->GetPendingTargetId(), "T2");
        Answer(*editor, c.button);
        EXPECT_EQ(Codes(), c.sent);
        // Entry 0 exists only in the case that sends something. The save must carry T1's id and
        // name, not those of the tapped T2.
        if (!c.sent.empty()) {
            EXPECT_EQ(connection.log[0].id, "T1");
            EXPECT_EQ(connection.log[0].name, "成長");
            EXPECT_EQ(connection.log[0].condition, edited);
        }
        EXPECT_EQ(editor->GetCurrentTacticId(), c.openTactic);
        if (c.button == kResultCancel)
            EXPECT_EQ(editor->GetConditionText(), edited);
        if (c.boxText) {
            ASSERT_NE(Box(*editor), nullptr);
            EXPECT_EQ(Box(*editor)->ShownMessageBox().text, FilterEditText(std::stoi(c.boxText)));
            // Closes the follow-up box before the editor itself is closed at the end of the pass.
            Answer(*editor, kResultOk);
        }
        EXPECT_TRUE(editor->IsVisible());
        editor->Close();
    }
}

TEST_F(FilterEditUITest, TappingTheSelectedTacticWithAnUnsavedEditAsksAndNoReopensIt) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    Check(*editor, "A02");
    TapTactic(*editor, 0);
    // The tapped tactic is the one already open, so no target is noted, unlike a tap on another
    // row.
    EXPECT_EQ(editor->GetPendingTargetId(), "");
    Answer(*editor, kResultNo);
    // No target: a new tactic opens, every row unchecked.
    EXPECT_EQ(editor->GetSelectedIndex(), -1);
    EXPECT_EQ(editor->GetCurrentTacticId(), "");
    EXPECT_EQ(editor->GetConditionText(), "[]");
}

TEST_F(FilterEditUITest, TheDeleteIconOfAnyRowDeletesThatTacticAtOnce) {
    // Row 0 is the open tactic and row 1 is not; the request must name the tactic whose icon was
    // tapped, whichever is open. No transfer takes place, so both tactics are still listed for the
    // second pass.
    for (size_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        connection.log.clear();
        FilterEditUI* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Check(*editor, "A02");  // an unsaved edit asks nothing before a delete
        TapTactic(*editor, index, true);
        ASSERT_EQ(Codes(), std::vector<std::string>{"KSV_O_62"});
        EXPECT_EQ(connection.log[0].id, index == 0 ? "T1" : "T2");
        EXPECT_EQ(Box(*editor), nullptr);
        Reply(*editor, GameCenter::kMsgSkelvarDeleteTactics, 0);
        // The reply only marks the reload as due. The request for the list goes out in the next
        // update, which is why a frame is run before the codes are checked again.
        EXPECT_TRUE(editor->IsReloadPending());
        manager->Update(0.0f);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"KSV_O_62", "KSV_O_102"}));
        EXPECT_TRUE(editor->IsVisible());
        editor->Close();
    }
}

TEST_F(FilterEditUITest, PressingOneTacticAndReleasingOnAnotherDoesNothing) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const auto [x0, y0] = TacticPoint(*editor, 0, false);
    const auto [x1, y1] = TacticPoint(*editor, 1, false);
    editor->TacticsTouchDown(x1, y1);
    editor->TacticsTouchUp(x0, y0);
    EXPECT_EQ(editor->GetSelectedIndex(), 0);
    // The broken press before must leave nothing behind: a full tap on the same row now selects
    // it. There is no unsaved edit, so no question comes between.
    TapTactic(*editor, 1);
    EXPECT_EQ(editor->GetSelectedIndex(), 1);
    EXPECT_EQ(editor->GetCurrentTacticId(), "T2");
}

TEST_F(FilterEditUITest, RenamingThenOkSavesTheNewNameWithTheSameConditions) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const std::string conditions = editor->GetConditionText();
    // A tactic other than the one being edited is not renamed: its name would be saved with T1's conditions.
    const auto [ox, oy] = TacticPoint(*editor, 1, false);
    editor->TacticsDoubleClick(ox, oy);
    EXPECT_EQ(editor->GetRenamePopup(), nullptr);
    const auto [x, y] = TacticPoint(*editor, 0, false);
    editor->TacticsDoubleClick(x, y);
    // The watch lists' name pop-up, made by class name.
    auto* popup = dynamic_cast<EditGroupUI*>(editor->GetRenamePopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsVisible());
    auto* edit = kit::Find<VCEdit>(popup, "CodeEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text, "成長");
    edit->SetText("成長二");
    // This changes only the name shown in the editor. The list of codes below holds a single save,
    // the one sent by Confirm, so the pop-up sends nothing itself.
    popup->OnConfirm();
    EXPECT_EQ(editor->GetNameCaption(), "成長二");
    // The conditions are the same as when T1 was opened, so the new name alone must count as a
    // change; otherwise OK would close without saving.
    editor->Confirm();
    ASSERT_EQ(Codes(), std::vector<std::string>{"KSV_O_61"});
    EXPECT_EQ(connection.log[0].id, "T1");
    EXPECT_EQ(connection.log[0].name, "成長二");
    EXPECT_EQ(connection.log[0].condition, conditions);
    // OK with something to save does not close at once. The editor waits for the reply, and
    // closing through a save gives the cancel result, unlike OK without changes.
    EXPECT_TRUE(editor->IsVisible());
    Reply(*editor, GameCenter::kMsgSkelvarSaveTactics, 0);
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(editor->GetResult(), kResultCancel);
}

// OK's wish to close outlives a failed save: the next save or delete that succeeds closes the editor.
TEST_F(FilterEditUITest, AFailedSaveKeepsTheEditorOpenUntilTheNextSaveOrDeleteSucceeds) {
    for (const bool deleteNext : {true, false}) {
        SCOPED_TRACE(deleteNext ? "delete" : "save");
        FilterEditUI* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        Check(*editor, "A02");
        editor->Confirm();
        EXPECT_TRUE(editor->IsCloseAfterSave());
        // A failure status shows a box and keeps both the editor and the wish to close.
        Reply(*editor, GameCenter::kMsgSkelvarSaveTactics, 1005);
        EXPECT_TRUE(editor->IsVisible());
        EXPECT_TRUE(editor->IsCloseAfterSave());
        Answer(*editor, kResultOk);  // the error box
        if (deleteNext) {
            TapTactic(*editor, 1, true);
            Reply(*editor, GameCenter::kMsgSkelvarDeleteTactics, 0);
        } else {
            // A save OK did not start: the question's Yes on tapping another tactic.
            TapTactic(*editor, 1);
            Answer(*editor, kResultYes);
            Reply(*editor, GameCenter::kMsgSkelvarSaveTactics, 0);
        }
        EXPECT_FALSE(editor->IsVisible());
        // The wish is used up by the closing, so the editor starts without it when shown again.
        EXPECT_FALSE(editor->IsCloseAfterSave());
        EXPECT_EQ(editor->GetResult(), kResultCancel);
        editor->Close();
    }
}

TEST_F(FilterEditUITest, OkAndCancelCloseWithTheirResults) {
    const struct {
        const char* name;
        bool addNew;
        bool cancel;
        int32_t result;
    } cases[] = {{"ok without changes", false, false, kResultOk},
                 {"ok on a new tactic with nothing checked", true, false, kResultOk},
                 {"cancel", false, true, kResultCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connection.log.clear();
        FilterEditUI* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        if (c.addNew) {
            auto* name = kit::Find<VCEdit>(editor, "NameEdit");
            // AddTactic takes its name from this field and empties it, so the name moves to the
            // caption and the new tactic has no id until it is saved.
            name->SetText("新策略");
            editor->AddTactic();
            EXPECT_EQ(name->text, "");
            EXPECT_EQ(editor->GetNameCaption(), "新策略");
            EXPECT_EQ(editor->GetCurrentTacticId(), "");
            EXPECT_EQ(editor->GetConditionText(), "[]");
        }
        if (c.cancel)
            Check(*editor, "A02");  // dropped
        if (c.cancel)
            editor->Cancel();
        else
            editor->Confirm();
        // None of the three cases has anything to save: no change, an empty new tactic, and a
        // cancelled edit, which is dropped without a question.
        EXPECT_TRUE(connection.log.empty());
        EXPECT_FALSE(editor->IsVisible());
        EXPECT_EQ(editor->GetResult(), c.result);
        editor->Close();
    }
}

TEST_F(FilterEditUITest, ThePickerClosesOnItsBackgroundUnchangedAndAPressedItemSetsTheValue) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const auto [x, y] = RowPoint(*editor, "A02", true);
    editor->ConditionsTouchUp(x, y);
    const auto* list = kit::Find<VCListBox>(editor, "SelectListBox");
    EXPECT_EQ(list->items, (std::vector<std::string>{"5", "10"}));
    // The list is sized to its items, here two rows high.
    EXPECT_EQ(list->height, 2 * list->itemHeight);
    for (const char* name : {"BgPanel", "OptionLabel", "SelectListBox"})
        EXPECT_TRUE(kit::Find(editor, name)->visible) << name;
    kit::Find(editor, "BgPanel")->OnMouseDown(1, 8, 8);  // the background, as the member touches it
    for (const char* name : {"BgPanel", "OptionLabel", "SelectListBox"})
        EXPECT_FALSE(kit::Find(editor, name)->visible) << name;
    // T1 does not save A02, so the row holds the catalogue's default of 5 and closing the picker
    // leaves it there.
    EXPECT_EQ(Row(*editor, "A02")->value, "5");
    // A press on the list's second item picks it; the value side never checks its row.
    editor->ConditionsTouchUp(x, y);
    // One and a half item heights down is the middle of the second item: with items 40 high the
    // press is at 60, between 40 and 80.
    kit::Find<VCListBox>(editor, "SelectListBox")->OnMouseDown(1, 8, list->itemHeight + list->itemHeight / 2);
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(Row(*editor, "A02")->value, "10");
    EXPECT_EQ(Row(*editor, "A02")->display, "10%");
    EXPECT_FALSE(Row(*editor, "A02")->checked);
    // A row without options opens no picker.
    const auto [bx, by] = RowPoint(*editor, "B01", true);
    editor->ConditionsTouchUp(bx, by);
    EXPECT_FALSE(list->visible);
}

TEST_F(FilterEditUITest, AHiddenEditorLeavesRepliesToOtherScreens) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetVisible(false);
    bool handled = false;
    // Sent directly and not through Reply, which expects the message to be handled. The status is
    // a success, so only the hidden state can explain that no reload is due.
    editor->OnMessage(UIMessage{GameCenter::kMsgSkelvarSaveTactics, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(editor->IsReloadPending());
}

TEST_F(FilterEditUITest, ShowingWithoutACatalogueAsksForIt) {
    // Only the catalogue is emptied. The tactics are still there, so the catalogue is the one
    // thing asked for, and as no reply arrives the groups stay empty.
    center.filterConditionList.Clear();
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Codes(), std::vector<std::string>{"KSV_O_101"});
    EXPECT_TRUE(editor->GetGroups().empty());
}

TEST_F(FilterEditUITest, TheEditorIsMadeByItsClassName) {
    // The test owns this editor through the pointer, as it is never opened and so never handed to
    // the manager. The class name is known only after RegisterScreens has run in SetUp.
    std::unique_ptr<CustomUI> made = CreateCustomUIByClassName("FilterEditUI");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLayoutName(), "filtereditui.xml");
}

}  // namespace
