// The broker search dialog: searching by code and by name, the single match, the history of ten and the
// favourites tabs, the favourite buttons of the rows, the notice of an empty tab, drags that pick nothing, and
// Return.
#include "screens/watchlists/BrokerSearchUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/BrokerPreset.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenHostFixture.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace brokersearchuitest {
namespace {

// The fixture loads a small broker table and borrows the program's profile, putting its two code
// lists back afterwards. Tests call the dialog's handlers directly and read its rows, its edit and
// the profile's lists.
class BrokerSearchUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { screenhost::LoadDefaultStrings(); }
    void SetUp() override {
        WriteMediaLayouts({"brokersearchui.xml", "messageboxui.xml"});
        std::string table = "id\ttype\tCodeNo\tName\tKeyword\tType1\tType2\tType3\tType4\tType5\tType6\n";
        // Two names differ from "Yuanta" only in their ending or letter case, and "Grand" fits a
        // single broker; the searches below depend on that. The code 0000 is used as an unknown
        // one and must not be added.
        const char* brokers[][2] = {{"1020", "Hua Nan"},       {"1021", "Hua Nan-Taipei"},
                                    {"1110", "First"},         {"9800", "Yuanta"},
                                    {"9801", "Yuanta-Zhubei"}, {"9A00", "yuanTA East"},
                                    {"5380", "Grand Fortune"}};
        int id = 1;
        for (const auto& b : brokers)
            table += std::to_string(id++) + "\t3\t" + b[0] + "\t" + b[1] + "\t\t0\t0\t0\t0\t0\t0\n";
        testsupport::WriteFileBytes(layouts.File("broker.txt"), table);
        BrokerPreset::Table().RegisterPrototype(new BrokerPreset());
        // The table is shared by the process, so what an earlier test left is cleared before this
        // one is loaded.
        BrokerPreset::Table().Clear();
        BrokerPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(BrokerPreset::Table().Load(layouts.File("broker.txt").c_str(), true));
        // A profile that already exists is used as it is; otherwise the fixture makes one and owns
        // it. The next line reads it back through Instance either way.
        if (!UserProfile::Instance())
            ownProfile_ = std::make_unique<UserProfile>("");
        profile_ = UserProfile::Instance();
        kept_ = {profile_->SearchBrokerHistory, profile_->FavoriteBrokers};
        profile_->SearchBrokerHistory.clear();
        profile_->FavoriteBrokers.clear();
    }
    void TearDown() override {
        if (dialog_)
            dialog_->Close();
        // The dialog is closed and the manager updated while the profile's lists and the broker
        // table are still those of the test; only then are they put back.
        manager->Update(0.0f);
        profile_->SearchBrokerHistory = kept_.first;
        profile_->FavoriteBrokers = kept_.second;
        BrokerPreset::Table().Clear();
    }
    BrokerSearchUI* Open() {
        // The first call creates the dialog, later ones show the same object again. A second Open
        // in a test therefore also checks that nothing of the earlier opening is left over.
        if (!dialog_) {
            dialog_ = new BrokerSearchUI;  // the manager deletes it
            EXPECT_TRUE(dialog_->Open(false));
        }
        dialog_->ShowModal(true);
        manager->Update(0.0f);
        return dialog_;
    }
    void Type(const std::string& text) {
        auto* edit = kit::Find<VCEdit>(dialog_, "BrokerEdit");
        // The press comes first because the dialog searches only for text entered after a press
        // into the edit; without it SetText would bring up nothing.
        dialog_->OnEditPress(edit, VCEventArgs());
        edit->SetText(text);
    }
    std::vector<std::string> Suggestions() { return kit::Find<VCListBox>(dialog_, "SearchListBox")->items; }
    std::vector<std::string> RowCodes() {
        std::vector<std::string> codes;
        for (const BrokerRow& row : dialog_->GetRows())
            codes.push_back(row.code);
        return codes;
    }
    // A press and release on a row, on its name part or on its button, with a drag of dy between.
    void TapRow(size_t row, bool onButton, int dy = 0) {
        VisualComponent* list = kit::Find(dialog_, "BrokerListPanel");
        VisualComponent* add = kit::Find(dialog_, "AddButton");
        VCEventArgs args;
        // The button's place is taken from the AddButton control and made relative to the list:
        // with the list at 100 and a button at 400 that is 40 wide, x is 320. The name part is
        // tapped at 20.
        args.x = onButton ? add->left - list->left + add->width / 2 : 20;
        args.y = dialog_->GetRows()[row].top + dialog_->GetRows()[row].height / 2;
        dialog_->OnListPress(list, args);
        // The press is at the middle of the row; only the move and the release are shifted by dy.
        args.y += dy;
        dialog_->OnListMove(list, args);
        dialog_->OnListRelease(list, args);
    }
    std::string TakeMessage() {
        manager->Update(0.0f);
        UI* box = dialog_->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        // The text is copied before the box is finished, and the box is closed here so that the
        // next call sees only a newer message. An empty answer means that no box was shown.
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }
    static std::string Text(int32_t id) {
        std::string out;
        return GetText(out, id);
    }

    std::unique_ptr<UserProfile> ownProfile_;
    UserProfile* profile_ = nullptr;
    std::pair<std::vector<std::string>, std::vector<std::string>> kept_;
    BrokerSearchUI* dialog_ = nullptr;
};

TEST_F(BrokerSearchUITest, FindsBrokersByCodePrefixAndByNameInAnyLetterCase) {
    Open();
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"10", {"1020 Hua Nan", "1021 Hua Nan-Taipei"}},
        {"98", {"9800 Yuanta", "9801 Yuanta-Zhubei"}},
        {"yuanta", {"9800 Yuanta", "9801 Yuanta-Zhubei", "9A00 yuanTA East"}},
        {"HUA", {"1020 Hua Nan", "1021 Hua Nan-Taipei"}},
        {"zz", {}},
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(Suggestions(), c.entries) << c.text;
        // The list appears only for two or more entries. A single match is taken as the choice at
        // once, and none leaves nothing to show.
        EXPECT_EQ(kit::Find(dialog_, "SearchListBox")->visible, c.entries.size() > 1) << c.text;
    }
    // Setting the edit's text without a press into it searches nothing.
    dialog_->SetVisible(false);
    Open();
    kit::Find<VCEdit>(dialog_, "BrokerEdit")->SetText("98");
    EXPECT_TRUE(Suggestions().empty());
}

TEST_F(BrokerSearchUITest, ASingleMatchIsTheChoiceAndOkConfirmsIt) {
    Open();
    kit::Find<VCButton>(dialog_, "OkButton")->OnClick();
    EXPECT_TRUE(dialog_->IsVisible()) << "Ok without a choice does nothing";
    // Only 5380 carries this name, so the edit is filled with the whole line and the code is
    // chosen without a press on a suggestion.
    Type("Grand");
    EXPECT_EQ(kit::Find<VCEdit>(dialog_, "BrokerEdit")->text, "5380 Grand Fortune");
    EXPECT_EQ(dialog_->GetChosenCode(), "5380");
    kit::Find<VCButton>(dialog_, "OkButton")->OnClick();
    EXPECT_FALSE(dialog_->IsVisible());
    EXPECT_EQ(dialog_->GetResult(), kResultOk);
    EXPECT_EQ(dialog_->GetPickedLine(), "5380 Grand Fortune");
    EXPECT_EQ(profile_->SearchBrokerHistory, std::vector<std::string>{"5380"});
}

TEST_F(BrokerSearchUITest, ASuggestionPressWithNothingSelectedIsNoChoice) {
    Open();
    Type("98");
    auto* list = kit::Find<VCListBox>(dialog_, "SearchListBox");
    // An index of -1 means no row is selected; the press must leave the choice empty and the list
    // open.
    list->rowIndex = -1;
    dialog_->OnSuggestionPress(list, VCEventArgs());
    EXPECT_TRUE(dialog_->GetChosenText().empty());
    EXPECT_TRUE(list->visible);
    list->rowIndex = 1;
    dialog_->OnSuggestionPress(list, VCEventArgs());
    EXPECT_EQ(dialog_->GetChosenText(), "9801 Yuanta-Zhubei");
    EXPECT_EQ(dialog_->GetChosenCode(), "9801");
    EXPECT_FALSE(list->visible);
}

TEST_F(BrokerSearchUITest, TheHistoryKeepsTenNewestFirstAndMovesARepeatToTheEnd) {
    std::vector<std::string>& history = profile_->SearchBrokerHistory;
    history = {"1020", "1021", "1110", "9800", "9801", "9A00", "5380", "1020", "1021", "1110"};
    history[7] = "0000";  // a code the table does not know: no row
    Open();
    kit::Find<VCButton>(dialog_, "FuncButton0")->OnClick();
    // The profile keeps the oldest first and the tab shows the newest first, so the rows are the
    // list read backwards without 0000: nine rows from ten codes. Repeats already in the history
    // each get a row.
    EXPECT_EQ(RowCodes(), (std::vector<std::string>{"1110", "1021", "5380", "9A00", "9801", "9800", "1110",
                                                    "1021", "1020"}));
    // A tap on a name part confirms that broker, which moves to the newest place.
    TapRow(2, false);
    EXPECT_EQ(dialog_->GetResult(), kResultOk);
    // 5380 is taken out of its old place and put at the end, so the length stays ten and nothing
    // is dropped.
    EXPECT_EQ(history.size(), 10u);
    EXPECT_EQ(history.back(), "5380");
    EXPECT_EQ(std::count(history.begin(), history.end(), "5380"), 1);

    // An eleventh code drops the oldest.
    Open();
    Type("Grand");
    // The history is brought to eleven by hand. Confirming 5380 moves it to the end, which still
    // leaves eleven, so the oldest, 1020, goes and 1021 becomes the first.
    history.push_back("9800");
    kit::Find<VCButton>(dialog_, "OkButton")->OnClick();
    EXPECT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front(), "1021") << "the oldest was dropped";
}

TEST_F(BrokerSearchUITest, TheRowButtonsAddAndRemoveFavourites) {
    profile_->SearchBrokerHistory = {"9800", "1020"};
    profile_->FavoriteBrokers = {"1020"};
    Open();
    EXPECT_EQ(dialog_->GetTab(), 1) << "every opening starts on the favourites";
    EXPECT_EQ(RowCodes(), std::vector<std::string>{"1020"});
    kit::Find<VCButton>(dialog_, "FuncButton0")->OnClick();
    ASSERT_EQ(RowCodes(), (std::vector<std::string>{"1020", "9800"}));
    // Row 0 is 1020, the favourite set above; pressing its button adds no second entry and shows
    // no message.
    TapRow(0, true);
    EXPECT_EQ(TakeMessage(), "") << "already a favourite: nothing";
    TapRow(1, true);
    EXPECT_EQ(TakeMessage(), Text(BrokerSearchUI::kAddedToFavourites));
    EXPECT_EQ(profile_->FavoriteBrokers, (std::vector<std::string>{"1020", "9800"}));

    kit::Find<VCButton>(dialog_, "FuncButton1")->OnClick();
    // The new favourite was appended to the profile's list, and this tab too shows the last one
    // first.
    ASSERT_EQ(RowCodes(), (std::vector<std::string>{"9800", "1020"}));
    // On this tab the same button removes: row 1 is 1020, and the rows are rebuilt at once without
    // it.
    TapRow(1, true);
    EXPECT_EQ(TakeMessage(), Text(BrokerSearchUI::kRemovedFromFavourites));
    EXPECT_EQ(RowCodes(), std::vector<std::string>{"9800"});
    // A tap on a row's button only changes the favourites; unlike one on the name part it does not
    // confirm the broker.
    EXPECT_TRUE(dialog_->IsVisible());

    // A drag of more than 10 points picks nothing.
    TapRow(0, false, 24);
    EXPECT_TRUE(dialog_->IsVisible());
    EXPECT_TRUE(dialog_->GetChosenText().empty());
}

TEST_F(BrokerSearchUITest, ATabWithoutRowsSaysSoInsteadOfABlankList) {
    // A fresh profile has no favourites; a history of codes the table no longer knows gives no rows either.
    profile_->SearchBrokerHistory = {"0000"};
    Open();
    auto* notice = kit::Find<VCLabel>(dialog_, "NoneLabel");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(dialog_->GetRows().empty());
    EXPECT_TRUE(notice->visible);
    EXPECT_FALSE(notice->caption.empty());
    // The caption is compared with the text table after the check that it is not empty, since two
    // empty texts would be equal.
    EXPECT_EQ(notice->caption, Text(texts::kNoData));
    kit::Find<VCButton>(dialog_, "FuncButton0")->OnClick();
    EXPECT_TRUE(notice->visible) << "unknown codes give no row";

    profile_->SearchBrokerHistory = {"9800"};
    // The tab is pressed again because the history was changed from outside and the rows are made
    // when a tab is shown.
    kit::Find<VCButton>(dialog_, "FuncButton0")->OnClick();
    EXPECT_FALSE(notice->visible);
    TapRow(0, true);
    EXPECT_EQ(TakeMessage(), Text(BrokerSearchUI::kAddedToFavourites));
    kit::Find<VCButton>(dialog_, "FuncButton1")->OnClick();
    EXPECT_EQ(RowCodes(), std::vector<std::string>{"9800"});
    EXPECT_FALSE(notice->visible);
    // Removing the last favourite leaves the notice in its place.
    TapRow(0, true);
    EXPECT_EQ(TakeMessage(), Text(BrokerSearchUI::kRemovedFromFavourites));
    EXPECT_TRUE(dialog_->GetRows().empty());
    EXPECT_TRUE(notice->visible);
}

TEST_F(BrokerSearchUITest, ReturnClosesWithoutAChoiceAndArrowsAreSwallowed) {
    Open();
    Type("Grand");
    // The two arrows must be marked as handled and nothing more; Return, the last key, closes the
    // dialog.
    for (int key : {kit::kKeyUp, kit::kKeyDown, kit::kKeyEnter}) {
        UIMessage message;
        message.id = kMsgKeyDown;
        message.p1 = static_cast<uint64_t>(key);
        bool handled = false;
        dialog_->OnMessage(message, &handled);
        EXPECT_TRUE(handled) << key;
    }
    EXPECT_FALSE(dialog_->IsVisible());
    // 5380 was the choice after the search, yet Return gives the cancel result and the history
    // stays empty. Only Ok, or a tap on a row's name, records a broker.
    EXPECT_EQ(dialog_->GetResult(), kResultCancel);
    EXPECT_TRUE(profile_->SearchBrokerHistory.empty());
}

}  // namespace
}  // namespace brokersearchuitest
