// Adding a stock to several watch groups against the member service simulator: the search by number or
// name, the ticks and their refusals, naming the new group, the host's messages (1 and 5 cancel, 3 confirm,
// 4 add and continue), the one save of the working copy and a refused save.
#include "screens/watchlists/NewToGroupUI.h"

#include "WatchGroupSimulatorFixture.h"

#include <array>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "ui/MessageBoxUI.h"

namespace newtogroupuitest {
namespace {

using watchgrouptest::Group;

// A (2330, 2317), B (2454), C (none).
constexpr const char* kThreeGroups =
    R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],"sort":"1"},)"
    R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"},)"
    R"({"name":"C","stockList":[],"sort":"3"}])";

// The caption of the layout's NewGroupLabel: the new-group row's label until it is named.
constexpr const char* kNewGroupLabel = "新群組";

// The fixture's stocks and some named in ASCII letters: the search folds those, and only those.
constexpr const char* kStocks =
    "id\ttype\tStockNo\tName\tIsListed\n"
    "1\t2\t2330\t台積電\t1\n"
    "2\t2\t2317\t鴻海\t1\n"
    "3\t2\t2454\t聯發科\t1\n"
    "4\t2\t2303\t聯電\t1\n"
    "5\t2\t3008\t大立光\t1\n"
    "6\t2\t6488\t環球晶\t2\n"
    "7\t2\t2399\t下市電\t0\n"
    "8\t2\t8001\tABC科技\t1\n"
    "9\t2\t8002\tAbacus\t2\n"
    "10\t2\t8003\txaby\t1\n"
    "11\t2\t8004\tＡＢ全形\t1\n"
    "12\t2\t8005\tAbOff\t0\n";

// Drives the dialog through its touch handlers and messages instead of real input. The helpers
// work out touch points from the layout's controls and the dialog's current rows, so the dialog
// must have been shown before a row is tapped.
class NewToGroupUITest : public watchgrouptest::WatchGroupSimulatorFixture {
protected:
    // The base set-up comes first, then the stock table is emptied and filled from kStocks, so
    // that the searches see these twelve rows and nothing loaded earlier. The name column is set
    // before the file is read.
    void SetUp() override {
        WatchGroupSimulatorFixture::SetUp();
        WriteMediaLayouts({"newtogroupui.xml"});
        WriteLayout("stock.txt", kStocks);
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
    }

    // Opens the dialog without showing it, which leaves a test room to set a fixed stock or a
    // preset group name before the first showing.
    NewToGroupUI* Make() {
        auto* dialog = new NewToGroupUI();  // its manager deletes it once it closes
        if (!dialog->Open(false))
            return nullptr;
        EXPECT_EQ(dialog->GetMissingControl(), "");
        return dialog;
    }
    // Passes a null dialog through, so that Show(Make()) fails in the caller's own check and not
    // on a null pointer here.
    NewToGroupUI* Show(NewToGroupUI* dialog) {
        if (dialog) {
            dialog->ShowModal(true);
            manager->Update(0.0f);
        }
        return dialog;
    }

    static std::vector<std::string> Labels(const std::vector<NewToGroupRow>& rows) {
        std::vector<std::string> out;
        for (const NewToGroupRow& row : rows)
            out.push_back(row.label);
        return out;
    }
    // One value per row with the new-group row last, so three groups give four values.
    static std::vector<bool> Ticks(const NewToGroupUI& dialog) {
        std::vector<bool> out;
        for (const NewToGroupRow& row : dialog.GetGroupRows())
            out.push_back(row.ticked);
        return out;
    }
    static VisualComponent* List(NewToGroupUI& dialog) { return kit::Find(&dialog, "ItemListPanel"); }

    // The ASSERT leaves only this helper; the calling test goes on after it.
    void Type(NewToGroupUI& dialog, const std::string& text) {
        auto* edit = kit::Find<VCEdit>(&dialog, "CodeEdit");
        ASSERT_NE(edit, nullptr);
        edit->OnMouseDown(0, edit->left + 2, edit->top + 2);  // a press empties the box and shows the results
        edit->SetText(text);
    }
    // A tap on a group row, on its check box or left of it; `travel` pixels moved between press and release.
    void TapRow(NewToGroupUI& dialog, size_t index, bool onCheckBox = true, int32_t travel = 0) {
        VisualComponent* list = List(dialog);
        const VisualComponent* box = kit::Find(&dialog, "CheckBox");
        const NewToGroupRow& row = dialog.GetGroupRows()[index];
        // The check box is placed in the layout's coordinates and the touch handlers take list
        // coordinates, hence the subtraction. The fixed 10 is a point left of the check box. No
        // scroll offset is taken off y, so the list should be resting at its top.
        const int32_t x = onCheckBox ? box->left - list->left + box->width / 2 : 10;
        const int32_t y = row.y + row.height / 2;
        dialog.ListTouchDown(list, x, y);
        // The finger goes out and comes back, so press and release are at the same point. With a
        // travel of 40 the path is y, y + 40, y: the dialog has to remember the movement in
        // between, since comparing the two end points would make this a tap.
        if (travel) {
            dialog.ListTouchMove(list, x, y + travel);
            dialog.ListTouchMove(list, x, y);
        }
        dialog.ListTouchUp(list, x, y);
    }
    // Returns whether the dialog took the message, which it does not do while hidden.
    bool Send(NewToGroupUI& dialog, int32_t id) { return dialog.SendMessage(id, 0, 0); }

    // The text and tag of the box the dialog shows now, dismissed; empty when none.
    std::pair<std::string, std::string> TakeMessage(NewToGroupUI& dialog) {
        // The box is read after one update and finished before another, so on return the dialog
        // has also reacted to the closing of the box, for example by hiding itself after a save.
        manager->Update(0.0f);
        UI* box = dialog.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return {};
        // Copied before the box is finished, as the texts are compared after it is gone. The box's
        // title carries the tag that tells a saved box from an error.
        std::pair<std::string, std::string> shown{box->ShownMessageBox().text, box->ShownMessageBox().title};
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return shown;
    }
    static std::string Text(int32_t id, int32_t value = 0) {
        std::string out;
        // A value of 0 selects the form without a number, so a text that should contain a 0 cannot
        // be asked for here.
        return value ? GetText(out, id, value) : GetText(out, id);
    }
};

TEST_F(NewToGroupUITest, TheSearchFindsListedStocksByNumberPrefixOrByNameWithAsciiLettersFolded) {
    StartWith(kThreeGroups);
    NewToGroupUI* dialog = Show(Make());
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        std::vector<std::string> results;
    };
    // Numbers match from their start, names anywhere: "ab" finds xaby in the middle of the name.
    // Both listing values 1 and 2 count as listed, which is why 8002 appears and 8005, with 0,
    // does not.
    const Case cases[] = {
        {"23", {"2330 台積電", "2317 鴻海", "2303 聯電"}},     // 2399 is not listed
        {"ab", {"8001 ABC科技", "8002 Abacus", "8003 xaby"}},  // not the full-width letters, not 8005
        {"AB", {"8001 ABC科技", "8002 Abacus", "8003 xaby"}},
        {"aB", {"8001 ABC科技", "8002 Abacus", "8003 xaby"}},
        {"聯", {"2454 聯發科", "2303 聯電"}},
        {"99", {}},
        {"ＡＢ", {"8004 ＡＢ全形"}},  // one result: chosen at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(*dialog, c.typed);
        // A single result is chosen at once and the result rows are emptied, so there is nothing
        // to compare here. The check after the loop relies on this case being the last one.
        if (c.results.size() == 1)
            continue;
        EXPECT_TRUE(dialog->IsSearching());
        EXPECT_EQ(Labels(dialog->GetSearchRows()), c.results);
        EXPECT_EQ(dialog->GetChosenStock(), "");
    }
    EXPECT_EQ(dialog->GetChosenStock(), "8004");

    // One result is chosen at once: back to the groups, marked for the stock; the box shows the choice.
    Type(*dialog, "2454");
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_EQ(dialog->GetChosenStock(), "2454");
    EXPECT_EQ(kit::Find<VCEdit>(dialog, "CodeEdit")->text, "2454 聯發科");
    EXPECT_TRUE(dialog->GetSearchRows().empty());
    std::vector<bool> holds;
    for (const NewToGroupRow& row : dialog->GetGroupRows())
        holds.push_back(row.holdsStock);
    EXPECT_EQ(holds, (std::vector<bool>{false, true, false, false}));

    // A tap on a result chooses it; a press dragged more than 10 pixels chooses nothing.
    Type(*dialog, "23");
    VisualComponent* results = kit::Find(dialog, "SearchListPanel");
    // The second of the three results for "23" is 2317, the stock expected to be chosen at the
    // end.
    const NewToGroupRow second = dialog->GetSearchRows()[1];
    const int32_t y = second.y + second.height / 2;
    dialog->ListTouchDown(results, 10, y);
    dialog->ListTouchMove(results, 10, y + 40);
    dialog->ListTouchUp(results, 10, y + 40);
    EXPECT_TRUE(dialog->IsSearching());
    EXPECT_EQ(dialog->GetChosenStock(), "");
    // Five seconds in steps of 0.05. The next tap uses the same y as before the drag, which meets
    // the same row only when the list is back in place.
    for (int i = 0; i < 100; ++i)
        manager->Update(0.05f);  // the list springs back from the drag
    dialog->ListTouchDown(results, 10, y);
    dialog->ListTouchUp(results, 10, y);
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_EQ(dialog->GetChosenStock(), "2317");
    holds.clear();
    for (const NewToGroupRow& row : dialog->GetGroupRows())
        holds.push_back(row.holdsStock);
    EXPECT_EQ(holds, (std::vector<bool>{true, false, false, false}));
}

// The steps share one dialog and build on each other: a stock or tick left by one step is the
// starting point of the next, so they cannot be reordered.
TEST_F(NewToGroupUITest, AddAndContinueThenConfirmSaveTheWorkingCopyInOneRequest) {
    StartWith(kThreeGroups);
    NewToGroupUI* dialog = Show(Make());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Labels(dialog->GetGroupRows()), (std::vector<std::string>{"A", "B", "C", kNewGroupLabel}));
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "title 加入自選群組"), host.calls.end());

    // The message is compared after the action has run; an empty pair means that no box may be
    // showing.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::pair<std::string, std::string> message;  // text and tag of the box shown, if any
    };
    // In the first step both the stock and the ticks are missing, and the text is the one for the
    // stock, so the stock is checked first. The second step chooses 3008 and gets as far as the
    // missing ticks. That refusal keeps the choice, which the third step then adds.
    const Step steps[] = {
        {"add without a stock",
         [&] { EXPECT_TRUE(Send(*dialog, NewToGroupUI::kMsgAddAndContinue)); },
         {Text(82), "err_msg"}},
        {"add with nothing ticked",
         [&] {
             Type(*dialog, "3008");
             EXPECT_TRUE(Send(*dialog, NewToGroupUI::kMsgAddAndContinue));
         },
         {Text(83), "err_msg"}},
        {"add 3008 to A and C",
         [&] {
             TapRow(*dialog, 0);
             TapRow(*dialog, 2);
             EXPECT_EQ(Ticks(*dialog), (std::vector<bool>{true, false, true, false}));
             EXPECT_TRUE(Send(*dialog, NewToGroupUI::kMsgAddAndContinue));
         },
         {}},
        {"a group holding the stock refuses the tick",
         [&] {
             // These four lines check what the previous step left: adding clears the choice, the
             // search box and the ticks, so that the next stock can be entered.
             EXPECT_EQ(dialog->GetChosenStock(), "");
             EXPECT_EQ(kit::Find<VCEdit>(dialog, "CodeEdit")->text, "");
             EXPECT_EQ(Ticks(*dialog), (std::vector<bool>{false, false, false, false}));
             Type(*dialog, "2454");
             // B already holds 2454, so the tick is refused when tapped and not later at the
             // confirm.
             TapRow(*dialog, 1);
         },
         {Text(89), "err_msg"}},
        {"name the new group and tick it",
         [&] {
             TapRow(*dialog, 3, false);
             EditGroupUI* popup = dialog->GetNamePopup();
             ASSERT_NE(popup, nullptr);
             ASSERT_TRUE(popup->IsVisible());
             kit::Find<VCEdit>(popup, "CodeEdit")->SetText("新組");
             popup->OnConfirm();
             manager->Update(0.0f);
             EXPECT_EQ(dialog->GetGroupRows().back().label, "新組");
             EXPECT_FALSE(dialog->GetGroupRows().back().ticked) << "naming does not tick";
             // The refused tick on B left 2454 chosen, so this tick marks the new group for 2454.
             // It is not added yet; the confirm below does that along with the save.
             TapRow(*dialog, 3);
         },
         {}},
    };
    // Counted from here, so that anything sent while the groups were being set up does not matter.
    const size_t sent = SavedTexts().size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(TakeMessage(*dialog), step.message);
        EXPECT_TRUE(dialog->IsVisible());
    }
    // Gives a request that was sent too early time to arrive, as otherwise the count could be
    // right only because it was read too soon.
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent) << "nothing is sent before the confirm";
    EXPECT_EQ(dialog->GetGroupRows()[0].stocks, (std::vector<std::string>{"2330", "2317", "3008"}));

    // The confirm first adds the chosen stock to the ticked groups, here 2454 to the new group,
    // and then sends the whole set, including the earlier additions of 3008 to A and C.
    EXPECT_TRUE(Send(*dialog, kMsgConfirm));
    ASSERT_TRUE(RunUntil(
        [&] { return dialog->GetBindings().messageBox && dialog->GetBindings().messageBox->IsVisible(); }));
    EXPECT_EQ(SavedTexts().size(), sent + 1) << "every step in one save";
    const std::vector<Group> expected{
        {"A", {"2330", "2317", "3008"}}, {"B", {"2454"}}, {"C", {"3008"}}, {"新組", {"2454"}}};
    // Loads the pool the profile stored after the save. The new group's id is checked from this
    // copy.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(watchgrouptest::GroupsOf(center), expected);
    EXPECT_FALSE(center.groupList.At(3)->id.empty()) << "the new group's stored id";
    // The saved box; closing it closes the dialog.
    EXPECT_EQ(TakeMessage(*dialog), (std::pair<std::string, std::string>{Text(252), "add_command_ok"}));
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(ServiceGroups(), expected);
}

TEST_F(NewToGroupUITest, ARefusedSaveShowsItsErrorAndKeepsTheWorkingCopy) {
    StartWith(kThreeGroups);
    NewToGroupUI* dialog = Show(Make());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, "3008");
    TapRow(*dialog, 2);
    SetSaveSwitch("9001");
    EXPECT_TRUE(Send(*dialog, kMsgConfirm));
    ASSERT_TRUE(RunUntil(
        [&] { return dialog->GetBindings().messageBox && dialog->GetBindings().messageBox->IsVisible(); }));
    const auto [text, tag] = TakeMessage(*dialog);
    EXPECT_NE(text.find("9001"), std::string::npos) << text;
    // The tag decides what closing the box does: after "add_command_ok" the dialog hides, while
    // after an error it has to stay open with its changes.
    EXPECT_NE(tag, "add_command_ok");
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetGroupRows()[2].stocks, std::vector<std::string>{"3008"});
    EXPECT_EQ(profile.groupPoolJson, "") << "the profile keeps the last pool the service took";

    // Confirmed again, the stock is not added a second time.
    SetSaveSwitch("0");
    // C's working copy already contains 3008 from the refused attempt. The second confirm sends
    // that copy again, and the service must end up with 3008 in C once.
    EXPECT_TRUE(Send(*dialog, kMsgConfirm));
    ASSERT_TRUE(RunUntil(
        [&] { return dialog->GetBindings().messageBox && dialog->GetBindings().messageBox->IsVisible(); }));
    EXPECT_EQ(TakeMessage(*dialog).second, "add_command_ok");
    EXPECT_EQ(ServiceGroups(),
              (std::vector<Group>{{"A", {"2330", "2317"}}, {"B", {"2454"}}, {"C", {"3008"}}}));
}

TEST_F(NewToGroupUITest, CancelAndAnEmptyConfirmCloseWithoutARequestAndDropPendingChanges) {
    StartWith(kThreeGroups);
    NewToGroupUI* dialog = Make();
    ASSERT_NE(dialog, nullptr);
    const size_t sent = SavedTexts().size();
    // The three ids are converted to one type because a braced list in a range-for needs elements
    // of the same type.
    for (int32_t id : {int32_t{kMsgBack}, int32_t{NewToGroupUI::kMsgCancelAdding}, int32_t{kMsgConfirm}}) {
        SCOPED_TRACE(id);
        Show(dialog);
        Type(*dialog, "3008");
        TapRow(*dialog, 0);
        TapRow(*dialog, 0);  // ticked and unticked: nothing to save, but changed
        // Only in the confirm pass is the dialog hidden and shown again without a cancel. This
        // separates the two kinds of state: the chosen stock survives, the rows and their changes
        // do not.
        if (id == kMsgConfirm) {
            dialog->SetVisible(false);
            Show(dialog);  // shown again: the rows are rebuilt, the changes are gone
            EXPECT_EQ(dialog->GetChosenStock(), "3008") << "the choice stays until a cancel";
        }
        EXPECT_TRUE(Send(*dialog, id));
        EXPECT_FALSE(dialog->IsVisible());
        EXPECT_EQ(dialog->GetChosenStock(), "");
        EXPECT_EQ(kit::Find<VCEdit>(dialog, "CodeEdit")->text, "");
        // Messages are not the dialog's while it is hidden.
        EXPECT_FALSE(Send(*dialog, NewToGroupUI::kMsgAddAndContinue));
    }
    // Another screen's unsaved changes of the groups are dropped by a cancel.
    center.groupList.At(1)->pendingStockNos = {"2454", "3008"};
    Show(dialog);
    EXPECT_EQ(dialog->GetGroupRows()[1].stocks, (std::vector<std::string>{"2454", "3008"}));
    EXPECT_TRUE(dialog->GetGroupRows()[1].changed);
    EXPECT_TRUE(Send(*dialog, NewToGroupUI::kMsgCancelAdding));
    EXPECT_FALSE(center.groupList.At(1)->HasPendingChanges());
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
}

TEST_F(NewToGroupUITest, TicksAreRefusedForFullGroupsAndNeedATap) {
    std::string fifty, fortyNine;
    // Builds stocks 1000 to 1049; the first entry reads {"stock_no":"1000","sort":"1"}, and a
    // comma goes before each later one. The second list stops at 1048. None of them is 3008, so a
    // refusal comes from the count and not from a stock already held. None is in the stock table
    // either, yet they count towards the limit.
    for (int i = 0; i < 50; ++i) {
        const std::string stock =
            R"({"stock_no":")" + std::to_string(1000 + i) + R"(","sort":")" + std::to_string(i + 1) + R"("})";
        fifty += (i ? "," : "") + stock;
        if (i < 49)
            fortyNine += (i ? "," : "") + stock;
    }
    StartWith(R"([{"name":"Fifty","stockList":[)" + fifty + R"(],"sort":"1"},)" +
              R"({"name":"FortyNine","stockList":[)" + fortyNine + R"(],"sort":"2"}])");
    NewToGroupUI* dialog = Show(Make());
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, "3008");
    struct Case {
        const char* what;
        size_t row;
        bool onCheckBox;
        int32_t travel;
        std::string message;
        std::vector<bool> ticks;
    };
    // The ticks carry over from case to case: the second ticks row 1, the drag must leave it
    // ticked, and the fourth takes the tick off again.
    const Case cases[] = {
        {"a group of 50 refuses", 0, true, 0, Text(84, 50), {false, false, false}},
        {"a group of 49 takes it", 1, true, 0, "", {false, true, false}},
        {"a press dragged 40 pixels is no tap", 1, true, 40, "", {false, true, false}},
        {"a ticked group unticks", 1, true, 0, "", {false, false, false}},
        {"the new-group row toggles on its check box", 2, true, 0, "", {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapRow(*dialog, c.row, c.onCheckBox, c.travel);
        EXPECT_EQ(TakeMessage(*dialog).first, c.message);
        EXPECT_EQ(Ticks(*dialog), c.ticks);
    }
    // The popup is made on the first tap that asks for a name, so a null pointer proves that the
    // check box taps did not open it.
    EXPECT_EQ(dialog->GetNamePopup(), nullptr) << "no tap left of a check box yet";
    TapRow(*dialog, 0, false);
    EXPECT_EQ(dialog->GetNamePopup(), nullptr) << "left of a group's check box is a tick, not a name";
    EXPECT_EQ(TakeMessage(*dialog).first, Text(84, 50));
}

TEST_F(NewToGroupUITest, AFixedStockHidesCancelAndTheBoardFillsThePageArea) {
    StartWith(kThreeGroups);
    NewToGroupUI* dialog = Make();
    ASSERT_NE(dialog, nullptr);
    // An unlisted stock, one the table lacks and an empty number: none of them may fix the stock.
    for (const char* ignored : {"2399", "9999", ""}) {
        dialog->SetStock(ignored);
        EXPECT_FALSE(dialog->IsStockFixed()) << ignored;
    }
    // Not fixed: Cancel at the bottom of the board, the list down to it.
    Show(dialog);
    VisualComponent* bg = kit::Find(dialog, "BgPanel");
    auto* cancel = kit::Find<VCButton>(dialog, "CancelButton");
    auto* edit = kit::Find<VCEdit>(dialog, "CodeEdit");
    int32_t page[4];
    host.GetPageRect(page, true);
    // The page rectangle is given as left, top, right and bottom, so the board's size is added to
    // its position before comparing.
    EXPECT_EQ((std::array<int32_t, 4>{bg->left, bg->top, bg->left + bg->width, bg->top + bg->height}),
              (std::array<int32_t, 4>{page[0], page[1], page[2], page[3]}));
    EXPECT_TRUE(cancel->visible);
    EXPECT_EQ(cancel->top + cancel->height, bg->top + bg->height);
    EXPECT_EQ(List(*dialog)->top + List(*dialog)->height, cancel->top);
    EXPECT_TRUE(edit->enabled);
    Send(*dialog, kMsgBack);

    dialog->SetStock("2330");
    EXPECT_TRUE(dialog->IsStockFixed());
    Show(dialog);
    EXPECT_EQ(bg->top, page[1]) << "placed once, however often shown";
    EXPECT_FALSE(cancel->visible);
    EXPECT_FALSE(edit->enabled);
    EXPECT_EQ(edit->text, "2330 台積電");
    // With Cancel hidden the list also takes over its strip, reaching the bottom of the board and
    // not the top of the button.
    EXPECT_EQ(List(*dialog)->top + List(*dialog)->height, bg->top + bg->height);
    std::vector<bool> holds;
    for (const NewToGroupRow& row : dialog->GetGroupRows())
        holds.push_back(row.holdsStock);
    EXPECT_EQ(holds, (std::vector<bool>{true, false, false, false}));
    Send(*dialog, kMsgBack);
    EXPECT_FALSE(dialog->IsStockFixed()) << "a cancel ends the fixed stock";
}

// Name and stock are both set before the showing, which builds the single row already named and
// ticked. The confirm can therefore save without a tap.
TEST_F(NewToGroupUITest, APresetNameTicksTheNewGroupAndAMemberWithoutGroupsSeesOnlyIt) {
    StartWith("[]");
    NewToGroupUI* dialog = Make();
    ASSERT_NE(dialog, nullptr);
    dialog->SetNewGroupName("Tech");
    dialog->SetStock("2330");
    Show(dialog);
    ASSERT_EQ(dialog->GetGroupRows().size(), 1u);
    EXPECT_EQ(dialog->GetGroupRows()[0].label, "Tech");
    EXPECT_TRUE(dialog->GetGroupRows()[0].ticked);
    EXPECT_TRUE(Send(*dialog, kMsgConfirm));
    ASSERT_TRUE(RunUntil(
        [&] { return dialog->GetBindings().messageBox && dialog->GetBindings().messageBox->IsVisible(); }));
    EXPECT_EQ(TakeMessage(*dialog).second, "add_command_ok");
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"Tech", {"2330"}}}));
    // The preset served one showing: the next new-group row has the layout's label again.
    Show(dialog);
    // The saved Tech group now has a row of its own, with the unnamed and unticked new-group row
    // after it.
    ASSERT_EQ(dialog->GetGroupRows().size(), 2u);
    EXPECT_EQ(dialog->GetGroupRows()[1].label, kNewGroupLabel);
    EXPECT_FALSE(dialog->GetGroupRows()[1].ticked);
}

}  // namespace
}  // namespace newtogroupuitest
