// The filter editor against the service simulator: the catalogue asked for on show, a new tactic whose name
// and values carry quotes and backslashes saved, read back, reopened checked, narrowing its stocks and
// deleted from its row; and each request's failure switch, after which the editor stays open and unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "screens/Screens.h"
#include "screens/strategy/FilterEditUI.h"

namespace {

class FilterEditUISimulatorTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        WriteMediaLayouts({"filtereditui.xml", "messageboxui.xml", "addgroupui.xml"});
        RegisterScreens();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/filter-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigSkelvarApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M" + scope;  // the simulator keeps tactics per member
    }
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }

    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(0.05f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Every transfer answered and read.
    bool Settle() {
        return RunUntil([&] { return connection.TransferCount() == 0; });
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    FilterEditUI* OpenEditor() {
        auto* editor = new FilterEditUI();  // its manager deletes it once it closes
        if (!editor->Open(false))
            return nullptr;
        editor->ShowModal(true);
        EXPECT_TRUE(Settle());
        return editor;
    }
    static const FilterEditUI::FilterRow* Row(const FilterEditUI& editor, const std::string& id) {
        for (const auto& group : editor.GetGroups())
            for (const auto& row : group.rows)
                if (row.condition->id == id)
                    return &row;
        return nullptr;
    }
    // Opens the row's group when it is closed, then taps its check box side or its value side.
    static void TapRow(FilterEditUI& editor, const std::string& id, bool valueSide) {
        const VisualComponent* list = kit::Find(&editor, "ItemListPanel");
        const VisualComponent* field = kit::Find(&editor, "ConditionPanel");
        const VisualComponent* header = kit::Find(&editor, "TitleLabel");
        for (const auto& group : editor.GetGroups()) {
            for (const auto& row : group.rows) {
                if (row.condition->id != id)
                    continue;
                if (!group.expanded)
                    editor.ConditionsTouchUp(4, group.y + header->height / 2);
                const int32_t split = field->left - list->left;
                editor.ConditionsTouchUp(valueSide ? split + 4 : split / 2, group.y + row.y + row.height / 2);
                return;
            }
        }
        ADD_FAILURE() << id << " has no row";
    }
    static void TapDelete(FilterEditUI& editor, size_t index) {
        const VisualComponent* list = kit::Find(&editor, "GroupListPanel");
        const VisualComponent* icon = kit::Find(&editor, "GroupDelPanel");
        const auto& entry = editor.GetTactics().at(index);
        const int32_t x = icon->left - list->left + icon->width / 2;
        const int32_t y = entry.y + icon->top - list->top + icon->height / 2;
        editor.TacticsTouchDown(x, y);
        editor.TacticsTouchUp(x, y);
    }
    static UI* Box(FilterEditUI& editor) {
        UI* box = editor.GetBindings().messageBox;
        return box && box->IsVisible() ? box : nullptr;
    }
    // A new tactic of that name with A02 at 6 and B01 checked, saved by OK.
    void SaveNewTactic(FilterEditUI& editor, const std::string& name) {
        kit::Find<VCEdit>(&editor, "NameEdit")->SetText(name);
        editor.AddTactic();
        TapRow(editor, "A02", false);
        TapRow(editor, "A02", true);
        const auto* options = kit::Find<VCListBox>(&editor, "SelectListBox");
        ASSERT_EQ(options->items, (std::vector<std::string>{"3", "4", "5", "6"}));
        editor.PickOption(3);
        TapRow(editor, "B01", false);
        ASSERT_EQ(editor.GetCheckedCount(), 2);
        editor.Confirm();
        ASSERT_TRUE(editor.IsCloseAfterSave());
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(FilterEditUISimulatorTest, ANewTacticIsSavedReadBackReopenedAndDeleted) {
    FilterEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The catalogue came on show: its groups A to D, the two without a letter left out.
    ASSERT_EQ(editor->GetGroups().size(), 4u);
    EXPECT_EQ(Row(*editor, "C1"), nullptr);
    EXPECT_EQ(editor->GetSelectedIndex(), -1);  // the member has no tactic yet
    const std::string name = "我的 \"策略\" \\ 一";
    SaveNewTactic(*editor, name);
    const std::string saved = editor->GetConditionText();
    ASSERT_TRUE(RunUntil([&] { return !editor->IsVisible(); }));
    EXPECT_EQ(editor->GetResult(), kResultCancel);

    // The service named it and gives the name and the values back.
    ASSERT_TRUE(center.RequestSkelvarMemberTactics());
    ASSERT_TRUE(RunUntil([&] { return center.memberTacticList.Size() == 1; }));
    RefPtr<datacenter::PlexaTactics> tactic = center.memberTacticList.At(0);
    EXPECT_FALSE(tactic->id.empty());
    EXPECT_EQ(tactic->title, name);
    ASSERT_EQ(tactic->conditions.Size(), 2u);
    EXPECT_EQ(tactic->conditions.At(0)->id, "A02");
    EXPECT_EQ(tactic->conditions.At(0)->default_limit, "6");

    // Its stocks narrow with its two conditions.
    ASSERT_TRUE(center.RequestSkelvarTacticsStocks(tactic->id));
    ASSERT_TRUE(RunUntil([&] { return center.strategySymbols == "2330,2317,2454,2881,3008,1101,2603"; }))
        << center.strategySymbols;

    // Shown again, the editor opens it as saved.
    editor->ShowModal(true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(editor->GetCurrentTacticId(), tactic->id);
    EXPECT_EQ(editor->GetNameCaption(), name);
    EXPECT_TRUE(Row(*editor, "A02")->checked);
    EXPECT_EQ(Row(*editor, "A02")->display, "6%");
    EXPECT_EQ(editor->GetConditionText(), saved);
    EXPECT_FALSE(editor->IsUnsaved());

    TapDelete(*editor, 0);
    ASSERT_TRUE(RunUntil([&] { return editor->GetTactics().empty() && connection.TransferCount() == 0; }));
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(center.memberTacticList.Size(), 0u);
    EXPECT_EQ(Box(*editor), nullptr);
}

TEST_F(FilterEditUISimulatorTest, EachRequestsFailureIsShownAndLeavesTheEditorAsItWas) {
    const struct {
        const char* code;
        const char* rule;
        bool boxShown;
    } cases[] = {
        {"KSV_O_101", R"("result":"1005","times":1)", true},
        {"KSV_O_102", R"("result":"1005","times":1)", true},
        {"KSV_O_61", R"("result":"1005","times":1)", true},
        {"KSV_O_62", R"("result":"1005","times":1)", true},
        // An expired token is the data centre's to handle: no box.
        {"KSV_O_101", R"("status":401,"times":1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.rule);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        center.filterConditionList.Clear();
        center.memberTacticList.Clear();
        const std::string code = c.code;
        if (code != "KSV_O_101") {
            // A catalogue and one saved tactic to start from.
            FilterEditUI* setup = OpenEditor();
            ASSERT_NE(setup, nullptr);
            SaveNewTactic(*setup, "first");
            ASSERT_TRUE(RunUntil([&] { return !setup->IsVisible(); }));
            setup->Close();
            ASSERT_TRUE(center.RequestSkelvarMemberTactics());
            ASSERT_TRUE(RunUntil([&] { return center.memberTacticList.Size() == 1; }));
        }
        AddRule(std::string(R"("txid":")") + c.code + "\"," + c.rule);
        FilterEditUI* editor = OpenEditor();
        ASSERT_NE(editor, nullptr);
        if (code == "KSV_O_102") {
            // The reload after a successful delete fails: the deleted tactic's entry stays until the next
            // reply.
            TapDelete(*editor, 0);
        } else if (code == "KSV_O_61") {
            TapRow(*editor, "D01", false);
            editor->Confirm();
        } else if (code == "KSV_O_62") {
            TapDelete(*editor, 0);
        }
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(editor->IsVisible());
        // OK's failed save still closes the editor once a later save or delete succeeds.
        EXPECT_EQ(editor->IsCloseAfterSave(), code == "KSV_O_61");
        EXPECT_EQ(Box(*editor) != nullptr, c.boxShown);
        if (c.boxShown)
            EXPECT_EQ(Box(*editor)->ShownMessageBox().title, "error");
        if (code == "KSV_O_101")
            EXPECT_TRUE(editor->GetGroups().empty());
        if (code == "KSV_O_61" || code == "KSV_O_62")
            EXPECT_EQ(editor->GetTactics().size(), 1u);
        if (code == "KSV_O_61")
            EXPECT_TRUE(editor->IsUnsaved());  // the edit is still there to save again
        editor->Close();
    }
}

}  // namespace
