// The combined-strategy page without a service: the combination of condition lists, condition kinds, the
// "MyTactics" array and uids, the profile's form of a tactic, the catalog with its limit of five, the store's
// parked edits, commit and discard, and the cards (dragging, dropping, the editor's checks, the notice).
#include "screens/strategy/ConbinePageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "../ScreenHostFixture.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TacticsRecord.h"
#include "foundation/UserProfile.h"
#include "globalfunc/MarketRules.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "support/TestSupport.h"

namespace {

using ConbineFrame = ConbinePageframeUI;
using ConbineKind = ConbinePageframeUI::ConditionKind;

// ---------------------------------------------------------------------------------------------------------
// Pure steps

TEST(ConbineCombineTest, KeepsTheFirstListsStocksFoundInEveryOtherList) {
    const struct {
        std::vector<std::string> lists;
        std::vector<std::string> stocks;
    } cases[] = {
        {{"2330,2317,2454", "2454,2330"}, {"2330", "2454"}},
        {{"2330,2317,2330", "2330"}, {"2330", "2330"}},  // repeats of the first list stay
        {{"2330,2317,2454", "2317,2454", "2454,1101"}, {"2454"}},
        {{"2330,,2317"}, {"2330", "2317"}},  // one condition: its own stocks
        {{}, {}},                            // none: nothing, and nothing read past the end
        {{"2330", ""}, {}},
        {{"", "2330"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConbineFrame::CombineStocks(c.lists), c.stocks) << ::testing::PrintToString(c.lists);
}

TEST(ConbineCombineTest, TextIdsChooseTheConditionsSource) {
    const struct {
        int32_t textId;
        ConbineKind kind;
    } cases[] = {
        {6301, ConbineKind::kTopic},     {6399, ConbineKind::kTopic},       {6601, ConbineKind::kNone},
        {6602, ConbineKind::kTopic},     {6659, ConbineKind::kTopic},       {6743, ConbineKind::kTopic},
        {6765, ConbineKind::kTopic},     {6501, ConbineKind::kPool},        {6699, ConbineKind::kPool},
        {6570, ConbineKind::kNone},      {6571, ConbineKind::kCodedPool},   {6799, ConbineKind::kCodedPool},
        {6585, ConbineKind::kFixedPool}, {6591, ConbineKind::kTreasure120}, {6596, ConbineKind::kTreasure121},
        {6592, ConbineKind::kAlert},     {6597, ConbineKind::kAlert},       {6731, ConbineKind::kRanking},
        {6741, ConbineKind::kRanking},   {6743, ConbineKind::kTopic},       {6751, ConbineKind::kRanking},
        {6763, ConbineKind::kRanking},   {6732, ConbineKind::kNone},        {6764, ConbineKind::kNone},
        {0, ConbineKind::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConbineFrame::KindOf(c.textId), c.kind) << c.textId;
}

TEST(ConbineStoreTest, TheArrayReadsBackWhateverTheNamesHold) {
    EXPECT_EQ(ConbineFrame::WriteTacticsArray({}), "[]");
    EXPECT_EQ(ConbineFrame::WriteTacticsArray({{"1", "Gap", "111,230"}, {"2", "B", ""}}),
              R"([{"uid":"1","name":"Gap","tactics":"111,230"},{"uid":"2","name":"B","tactics":""}])");
    const std::vector<ConbineFrame::TacticEntry> entries = {{"1797211800", "say \"hi\"", "111,112"},
                                                            {"2", "back\\slash \\\" end\\", ","},
                                                            {"3", "多方/空方\t", "9"}};
    std::vector<RefPtr<TacticsRecord>> records;
    ASSERT_TRUE(GameCenter::ReadTacticsText(ConbineFrame::WriteTacticsArray(entries), records));
    ASSERT_EQ(records.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(records[i]->uid, entries[i].uid);
        EXPECT_EQ(records[i]->name, entries[i].name);
        EXPECT_EQ(records[i]->tactics, entries[i].tactics);
    }
}

TEST(ConbineStoreTest, NewUidsComeFromTheTaipeiClockInEveryZoneAndNeverRepeat) {
    std::tm taipei{};
    taipei.tm_year = 2026 - 1900;
    taipei.tm_mon = 11;
    taipei.tm_mday = 14;
    taipei.tm_hour = 9;
    taipei.tm_min = 30;
    GuardedList<TacticsRecord> list;
    for (const char* zone : {"UTC", "America/New_York", "Asia/Taipei"}) {
        testsupport::ScopedTimeZone inZone(zone);
        EXPECT_EQ(ConbineFrame::NewTacticUid(taipei, list), "1797211800") << zone;
    }
    RefPtr<TacticsRecord> saved = MakeRef<TacticsRecord>();
    saved->uid = "1797211800";
    RefPtr<TacticsRecord> parked = MakeRef<TacticsRecord>();
    parked->editUid = "1797211801";
    list.Add(saved);
    list.Add(parked);
    EXPECT_EQ(ConbineFrame::NewTacticUid(taipei, list), "1797211802");
}

TEST(ConbineStoreTest, ProfileTacticsBecomeCodes) {
    const std::map<std::string, std::string> codes = {{"6311", "111"}, {"6314", "112"}, {"6781", "171"}};
    const struct {
        const char* pairs;
        const char* tactics;
    } cases[] = {
        {"1 6311 2 6314", "111,112"},
        {"1 6311 2 6314 ", "111,112,"},  // the blank is a pair that does not read: an empty piece
        {"1 9999 2 6781", ",171"},       // a text id the catalog lacks gives an empty piece
        {"1 6311 x 6314", "111,"},       // reading ends at the first pair that does not read
        {"7 6781", "171"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConbineFrame::ConvertProfileTactics(c.pairs, codes), c.tactics) << c.pairs;
}

// ---------------------------------------------------------------------------------------------------------
// The frame, over a text table of its own

// Seven long entries (6591, 6592, three of 6302, two of 6702) and the short side with one text without a code
// and one code given twice.
constexpr const char* kConbineTexts =
    "id\ttype\tText\tTextTC\tTextSC\n"
    "16\t104\t%d\t%d\t%d\n"
    "6302\t104\t6311,6314,6501\t6311,6314,6501\t6311,6314,6501\n"
    "6702\t104\t6611,6614\t6611,6614\t6611,6614\n"
    "6730\t104\t\t\t\n"
    "6362\t104\t6371,6374,6571\t6371,6374,6571\t6371,6374,6571\n"
    "6722\t104\t6781,6784\t6781,6784\t6781,6784\n"
    "6750\t104\t6755\t6755\t6755\n"
    "6591\t104\tT,201\t寶藏,201\t宝藏,201\n"
    "6592\t104\tL,202\t多警,202\t多警,202\n"
    "6596\t104\tW,251\t寶觀,251\t宝观,251\n"
    "6597\t104\tS,252\t空警,252\t空警,252\n"
    "6311\t104\tA,111\t強攻,111\t强攻,111\n"
    "6312\t104\t/topic/strongAttack\t/topic/strongAttack\t/topic/strongAttack\n"
    "6314\t104\tB,112\t弱攻,112\t弱攻,112\n"
    "6315\t104\t/topic/weakAttack\t/topic/weakAttack\t/topic/weakAttack\n"
    "6501\t104\tC,121\t多選,121\t多选,121\n"
    "6502\t104\tDKF_O_61\tDKF_O_61\tDKF_O_61\n"
    "6611\t104\tD,141\t跳漲,141\t跳涨,141\n"
    "6612\t104\t/topic/gapUp\t/topic/gapUp\t/topic/gapUp\n"
    "6614\t104\tE,142\t跳跌,142\t跳跌,142\n"
    "6615\t104\t/topic/gapDown\t/topic/gapDown\t/topic/gapDown\n"
    "6371\t104\tF,151\t大買,151\t大买,151\n"
    "6372\t104\t/topic/bigBuy\t/topic/bigBuy\t/topic/bigBuy\n"
    "6374\t104\tNo code\t沒有代碼\t没有代码\n"
    "6571\t104\tG,161\t主力,161\t主力,161\n"
    "6572\t104\tDKF_O_71\tDKF_O_71\tDKF_O_71\n"
    "6781\t104\tH,171\t法買,171\t法买,171\n"
    "6782\t104\tNYRELS-10024b\tNYRELS-10024b\tNYRELS-10024b\n"
    "6784\t104\tI,111\t法賣,111\t法卖,111\n"
    "6785\t104\tNYRELS-10025b\tNYRELS-10025b\tNYRELS-10025b\n"
    "6755\t104\tJ,313\t空頭,313\t空头,313\n"
    "8203\t104\tAt most five\t最多五個\t最多五个\n"
    "8204\t104\tName it\t請輸入名稱\t请输入名称\n"
    "8205\t104\tTwo or more\t至少兩個\t至少两个\n";

// The main frame's alert symbols, and the marks the page asks for.
class ConbineAlertHost : public screenhost::RecordingPageHost {
public:
    void MarkAlertShownA() override { ++marks; }
    void JoinAlertSymbols(int32_t side, std::string& out) const override {
        out = side == 1 ? longAlerts : shortAlerts;
    }
    int marks = 0;
    std::string longAlerts;
    std::string shortAlerts;
};

// The frame with the requests it would send recorded instead of sent.
class RecordingConbineFrame : public ConbinePageframeUI {
public:
    bool SendConditionRequest(GameCenter&, int32_t, int32_t textId, const std::string&) override {
        asked.push_back(textId);
        return true;
    }
    std::vector<int32_t> asked;
};

class ConbinePageframeUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        SetPageHost(&alerts);
        for (const char* layout :
             {"conbinepageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt",
                    "id\ttype\tStockNo\tName\tIsListed\n1\t2\t2330\tTSMC\t1\n2\t2\t2317\tHonHai\t1\n"
                    "3\t2\t2454\tMediaTek\t1\n4\t2\t3008\tLargan\t1\n5\t2\t2603\tEvergreen\t1\n"
                    "6\t2\t1101\tCement\t1\n");
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        LoadTexts(kConbineTexts);
    }
    void TearDown() override {
        SetPageHost(&host);
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
        screenhost::LoadDefaultStrings();
    }

    // The text table of these rows in place of the program's.
    void LoadTexts(const std::string& rows) {
        WriteLayout("string.txt", rows);
        StringPreset::Table().RegisterPrototype(new StringPreset());
        StringPreset::Table().Clear();
        ASSERT_TRUE(StringPreset::Table().Load("string.txt", true));
        std::string text;
        ASSERT_EQ(GetText(text, 6591), "寶藏,201");
    }

    RecordingConbineFrame* OpenFrame() {
        auto* frame = new RecordingConbineFrame();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }

    // The service's tactics as the reply reader leaves them, then the reply to the page's read. A page whose
    // read was answered already is shown again, which reads anew.
    void LoadTactics(ConbineFrame& frame, const std::vector<ConbineFrame::TacticEntry>& entries) {
        ReaderLeaves(entries);
        if (LatestRequest(kReadCode) == answeredRead_)
            Reshow(frame);
        answeredRead_ = LatestRequest(kReadCode);
        ASSERT_TRUE(connection.AnswerCode(kReadCode, GameCenter::kMsgDrexoMyTactics, 0));
    }
    // The data centre's list as a tactics reply's reader leaves it.
    void ReaderLeaves(const std::vector<ConbineFrame::TacticEntry>& entries) {
        std::vector<RefPtr<TacticsRecord>> records;
        ASSERT_TRUE(GameCenter::ReadTacticsText(ConbineFrame::WriteTacticsArray(entries), records));
        center.tacticsList.Clear();
        for (const auto& record : records)
            center.tacticsList.Add(record);
    }
    int Sent(const std::string& code) const {
        return static_cast<int>(
            std::count_if(connection.bodies.begin(), connection.bodies.end(),
                          [&](const std::string& body) { return body.find(code) != std::string::npos; }));
    }
    // The latest request sent whose body holds `code`, or null.
    const HTTPRequest* LatestRequest(const std::string& code) const {
        for (size_t i = connection.requests.size(); i-- > 0;)
            if (connection.bodies[i].find(code) != std::string::npos)
                return connection.requests[i].Get();
        return nullptr;
    }
    void Reshow(ConbineFrame& frame) {
        frame.SetVisible(false);
        frame.SetVisible(true);
        manager->Update(0.0f);
    }
    static constexpr const char* kReadCode = "DKF_O_137";
    static constexpr const char* kSaveCode = "DKF_O_138";
    static bool Deliver(ConbineFrame& frame, int32_t id, uint64_t p1) {
        bool handled = false;
        frame.OnMessage(UIMessage{id, p1, 0, nullptr, nullptr}, &handled);
        return handled;
    }

    // The text of the message box now shown, closed after reading; empty without one.
    std::string ShownBox(UI* frame) {
        manager->Update(0.0f);
        UI* box = frame->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }

    // A tap on the catalog cell of that text id on the current side.
    static void TapCell(ConbineFrame& frame, int32_t textId) {
        PickGrid& grid = frame.GetGrid();
        const int32_t index = grid.FindCell(grid.GetSide(), textId);
        ASSERT_NE(index, PickGrid::kNoCell) << textId;
        const PickCell& cell = grid.Cells()[static_cast<size_t>(index)];
        VCEventArgs args;
        args.x = cell.x + grid.GetHitWidth(cell) / 2;
        args.y = cell.y + grid.GetTopOffset() - grid.GetScrollPosition() + grid.GetHitHeight(cell) / 2;
        frame.OnCatalogTouchDown(nullptr, args);
        frame.OnCatalogTouchUp(nullptr, args);
    }
    // A tap on the delete handle of an editing card.
    static void TapDelete(ConbineFrame& frame, size_t index) {
        const VisualComponent* del = frame.GetDelPanel();
        const VisualComponent* column = frame.GetCardPanel();
        VCEventArgs args;
        args.x = del->left - column->left + del->width / 2;
        args.y = frame.GetCards().at(index).top - frame.GetScrollBar()->position + del->top - column->top +
                 del->height / 2;
        frame.OnCardsTouchDown(nullptr, args);
        frame.OnCardsTouchUp(nullptr, args);
    }
    // A touch on the card column at a card's middle, pressed and released there.
    static void TapCard(ConbineFrame& frame, size_t index) {
        const ConbineFrame::TacticCard& card = frame.GetCards().at(index);
        VCEventArgs args;
        args.x = 40;
        args.y = card.top + card.height / 2 - frame.GetScrollBar()->position;
        frame.OnCardsTouchDown(nullptr, args);
        frame.OnCardsTouchUp(nullptr, args);
    }
    static std::vector<std::string> Names(const ConbineFrame& frame) {
        std::vector<std::string> names;
        for (const auto& card : frame.GetCards())
            names.push_back(card.name + (card.removed ? " (removed)" : ""));
        return names;
    }
    std::vector<std::string> Saved() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < center.tacticsList.Size(); ++i) {
            RefPtr<TacticsRecord> record = center.tacticsList.At(i);
            out.push_back(record->uid + "|" + record->name + "|" + record->tactics);
        }
        return out;
    }
    // The list's stocks (the list sorts its rows by its own columns).
    static std::set<std::string> Rows(ConbineFrame& frame) {
        std::vector<std::string> rows;
        if (ViewStockUI* panel = frame.GetStockPanel())
            panel->CollectStockNumbers(rows);
        return {rows.begin(), rows.end()};
    }

    ConbineAlertHost alerts;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
    const HTTPRequest* answeredRead_ = nullptr;
    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
};

TEST_F(ConbinePageframeUITest, TheCatalogListsEachSideInOrderWithCodesAndMaps) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<std::pair<int32_t, int32_t>> sides[2];
    for (size_t i = 0; i < frame->GetCatalog().size(); ++i) {
        const PickCell& cell = frame->GetCatalog()[i];
        sides[cell.side].emplace_back(cell.id, frame->GetCatalogCodes()[i]);
    }
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(
        sides[0],
        (Pairs{{6591, 201}, {6592, 202}, {6311, 111}, {6314, 112}, {6501, 121}, {6611, 141}, {6614, 142}}));
    // The text without a code is left out.
    EXPECT_EQ(
        sides[1],
        (Pairs{{6596, 251}, {6597, 252}, {6371, 151}, {6571, 161}, {6781, 171}, {6784, 111}, {6755, 313}}));
    EXPECT_EQ(frame->GetCatalog()[2].caption, "強攻");
    // A code given twice maps back to its first text id.
    EXPECT_EQ(frame->GetTextIdByCode().at("111"), "6311");
    EXPECT_EQ(frame->GetCodeByTextId().at("6784"), "111");
    EXPECT_EQ(frame->GetCodeByTextId().count("6374"), 0u);

    // Seven long entries in three columns make three rows.
    const int32_t row = frame->GetGrid().GetRowHeight();
    ASSERT_GT(row, 0);
    EXPECT_EQ(frame->GetCatalogHeight(0), 3 * row);

    // A second show keeps the maps even when the text table changed.
    auto* text = dynamic_cast<StringPreset*>(StringPreset::Table().Find(6311));
    ASSERT_NE(text, nullptr);
    frame->SetVisible(false);
    text->TextTC = "強攻,777";
    frame->SetVisible(true);
    EXPECT_EQ(frame->GetCodeByTextId().at("6311"), "111");
    EXPECT_EQ(frame->GetCatalogCodes()[2], 777);  // the catalog itself is rebuilt
}

TEST_F(ConbinePageframeUITest, ASixthTickIsRefusedAndUntickingMakesRoom) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->OnNewButton(frame->GetNewButton(), VCEventArgs());
    ASSERT_TRUE(frame->GetOkButton()->visible);
    for (int32_t id : {6591, 6592, 6311, 6314, 6501})
        TapCell(*frame, id);
    EXPECT_EQ(frame->GetChosen().size(), 5u);
    EXPECT_EQ(ShownBox(frame), "");
    TapCell(*frame, 6611);
    EXPECT_EQ(ShownBox(frame), "最多五個");
    EXPECT_EQ(frame->GetChosen().size(), 5u);
    EXPECT_FALSE(frame->GetCatalog()[static_cast<size_t>(frame->GetGrid().FindCell(0, 6611))].ticked);

    TapCell(*frame, 6311);  // unticked
    TapCell(*frame, 6611);
    EXPECT_EQ(ShownBox(frame), "");
    // The other side shows only its entries; the chosen list keeps both sides in catalog order.
    frame->OnFuncButton(frame->GetGrid().GetControls().funcButtons[1], VCEventArgs());
    EXPECT_EQ(frame->GetGrid().GetSide(), 1);
    EXPECT_EQ(frame->GetGrid().HitTest(0, 0), PickGrid::kNoCell);
    TapCell(*frame, 6371);
    EXPECT_EQ(ShownBox(frame), "最多五個");
    std::vector<int32_t> chosen;
    for (const auto& ref : frame->GetChosen())
        chosen.push_back(ref.textId);
    EXPECT_EQ(chosen, (std::vector<int32_t>{6591, 6592, 6314, 6501, 6611}));
}

TEST_F(ConbinePageframeUITest, TheEditorWantsANameAndTwoConditions) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    LoadTactics(*frame, {});
    frame->ShowGroupEditor();
    frame->OnNewButton(frame->GetNewButton(), VCEventArgs());
    const struct {
        const char* name;
        std::vector<int32_t> ticks;
        const char* box;
    } cases[] = {
        {"", {6591, 6311}, "請輸入名稱"},
        {"Gap", {6591}, "至少兩個"},
    };
    for (const auto& c : cases) {
        frame->OnNewButton(frame->GetNewButton(), VCEventArgs());
        frame->GetNameEdit()->text = c.name;
        for (int32_t id : c.ticks)
            TapCell(*frame, id);
        frame->OnOkButton(frame->GetOkButton(), VCEventArgs());
        EXPECT_EQ(ShownBox(frame), c.box) << c.name;
        EXPECT_TRUE(frame->GetOkButton()->visible) << "stays in the editor";
        EXPECT_TRUE(center.tacticsList.Size() == 0);
    }
}

// The store as steps over the records, each checked by the array a confirmation would save.
TEST_F(ConbinePageframeUITest, ParkedEditsCommitAndDiscardAsTheMemberDid) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    SetMarketClock([] { return std::time_t{1797211800}; });
    LoadTactics(*frame, {{"u1", "One", "111,112"}, {"u2", "Two", "201,141"}});
    const std::string made = "1797211800";

    frame->ShowGroupEditor();  // edit mode
    // A new tactic, then an edit of it before it was ever saved: both land on the parked record.
    frame->OnNewButton(nullptr, VCEventArgs());
    frame->GetNameEdit()->text = "New \"q\"";
    TapCell(*frame, 6591);
    TapCell(*frame, 6611);
    frame->OnOkButton(nullptr, VCEventArgs());
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two", "New \"q\""}));
    TapCard(*frame, 2);  // an editing card opens the editor
    EXPECT_EQ(frame->GetEditingUid(), made);
    TapCell(*frame, 6314);
    frame->GetNameEdit()->text = "New \\b";
    frame->OnOkButton(nullptr, VCEventArgs());
    EXPECT_EQ(frame->GetCards().at(2).tactics, "201,112,141");
    // The saved one edited, then deleted by its handle.
    TapCard(*frame, 0);
    frame->GetNameEdit()->text = "One+";
    frame->OnOkButton(nullptr, VCEventArgs());
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One+", "Two", "New \\b"}));
    TapDelete(*frame, 1);
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One+", "Two (removed)", "New \\b"}));

    // Discarding drops the created one and restores the others.
    frame->ShowGroupEditor();
    EXPECT_FALSE(frame->IsEditMode());
    EXPECT_EQ(Saved(), (std::vector<std::string>{"u1|One|111,112", "u2|Two|201,141"}));
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two"}));

    // Again, committed: the new tactic keeps its made uid, the deleted one goes, and a later edit finds it.
    frame->ShowGroupEditor();
    frame->OnNewButton(nullptr, VCEventArgs());
    frame->GetNameEdit()->text = "Made";
    TapCell(*frame, 6591);
    TapCell(*frame, 6501);
    frame->OnOkButton(nullptr, VCEventArgs());
    TapDelete(*frame, 1);
    frame->OnConfirmButton(nullptr, VCEventArgs());
    ASSERT_TRUE(connection.AnswerCode(kSaveCode, GameCenter::kMsgDrexoSaveMyTactics, 0));
    EXPECT_EQ(Saved(), (std::vector<std::string>{"u1|One|111,112", made + "|Made|201,121"}));
    frame->ParkEdit(made, "Made again", "111");
    EXPECT_EQ(center.tacticsList.At(1)->editName, "Made again");
}

// The service may take requests out of order: the page's own save is answered before the page reads the
// tactics again, whether the page was shown again or a save went while its read was out.
TEST_F(ConbinePageframeUITest, TheTacticsAreReadAgainOnlyOnceThePagesSaveIsIn) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    SetMarketClock([] { return std::time_t{1797211800}; });
    LoadTactics(*frame, {{"u1", "One", "111,112"}});
    const auto confirmNew = [&](const std::string& name) {
        frame->ShowGroupEditor();
        frame->OnNewButton(nullptr, VCEventArgs());
        frame->GetNameEdit()->text = name;
        TapCell(*frame, 6591);
        TapCell(*frame, 6611);
        frame->OnOkButton(nullptr, VCEventArgs());
        frame->OnConfirmButton(nullptr, VCEventArgs());
    };
    const std::vector<ConbineFrame::TacticEntry> one = {{"u1", "One", "111,112"}};
    const std::vector<ConbineFrame::TacticEntry> two = {{"u1", "One", "111,112"},
                                                        {"1797211800", "Two", "201,141"}};

    // Shown again while the save is out: no read until it is in, and the save's reply is for the page shown
    // before.
    confirmNew("Two");
    const int reads = Sent(kReadCode);
    Reshow(*frame);
    manager->Update(0.05f);
    EXPECT_EQ(Sent(kReadCode), reads);
    ReaderLeaves(two);
    ASSERT_TRUE(connection.AnswerCode(kSaveCode, GameCenter::kMsgDrexoSaveMyTactics, 0));
    manager->Update(0.05f);
    ASSERT_EQ(Sent(kReadCode), reads + 1);
    LoadTactics(*frame, two);
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two"}));

    // A save while the read is out: the read's reply, from before the save, builds nothing; the read goes
    // again once the save is in.
    Reshow(*frame);
    confirmNew("Three");
    ReaderLeaves(one);
    ASSERT_TRUE(connection.AnswerCode(kReadCode, GameCenter::kMsgDrexoMyTactics, 0));
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two", "Three"}));
    const int asked = Sent(kReadCode);
    manager->Update(0.05f);
    EXPECT_EQ(Sent(kReadCode), asked);
    const std::vector<ConbineFrame::TacticEntry> three = {
        {"u1", "One", "111,112"}, {"1797211800", "Two", "201,141"}, {"1797211801", "Three", "201,141"}};
    ReaderLeaves(three);
    ASSERT_TRUE(connection.AnswerCode(kSaveCode, GameCenter::kMsgDrexoSaveMyTactics, 0));
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two", "Three"}));
    manager->Update(0.05f);
    ASSERT_EQ(Sent(kReadCode), asked + 1);
    LoadTactics(*frame, three);
    EXPECT_EQ(Names(*frame), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(ShownBox(frame), "");
}

// The store's steps from two saved tactics, then a commit (the service took the array) or a discard.
TEST_F(ConbinePageframeUITest, StoreStepsEndInTheListTheServiceKeeps) {
    enum class End { kCommit, kDiscard };
    using Step = std::function<void(ConbineFrame&)>;
    const std::string made = "1797211800";
    const Step create = [](ConbineFrame& f) { f.ParkNewTactic("New", "201,121"); };
    const Step editNew = [made](ConbineFrame& f) { f.ParkEdit(made, "New+", "111,112"); };
    const Step deleteNew = [made](ConbineFrame& f) { f.MarkDeleted(made); };
    const Step editSaved = [](ConbineFrame& f) { f.ParkEdit("u1", "One+", "141,142"); };
    const Step deleteSaved = [](ConbineFrame& f) { f.MarkDeleted("u2"); };
    const struct {
        const char* name;
        std::vector<Step> steps;
        End end;
        std::vector<std::string> saved;
    } cases[] = {
        {"create", {create}, End::kCommit, {"u1|One|111,112", "u2|Two|201,141", made + "|New|201,121"}},
        {"create and edit",
         {create, editNew},
         End::kCommit,
         {"u1|One|111,112", "u2|Two|201,141", made + "|New+|111,112"}},
        {"create and delete", {create, deleteNew}, End::kCommit, {"u1|One|111,112", "u2|Two|201,141"}},
        {"edit and delete saved", {editSaved, deleteSaved}, End::kCommit, {"u1|One+|141,142"}},
        {"all, discarded",
         {create, editNew, editSaved, deleteSaved},
         End::kDiscard,
         {"u1|One|111,112", "u2|Two|201,141"}},
        {"an edit of a missing tactic",
         {[](ConbineFrame& f) { f.ParkEdit("u9", "X", "1"); }},
         End::kCommit,
         {"u1|One|111,112", "u2|Two|201,141"}},
    };
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    SetMarketClock([] { return std::time_t{1797211800}; });
    for (const auto& c : cases) {
        LoadTactics(*frame, {{"u1", "One", "111,112"}, {"u2", "Two", "201,141"}});
        for (const Step& step : c.steps)
            step(*frame);
        if (c.end == End::kCommit)
            frame->CommitEdits();
        else
            frame->DiscardEdits();
        EXPECT_EQ(Saved(), c.saved) << c.name;
        // The cards hold the same, as a confirmation would send them.
        std::vector<ConbineFrame::TacticEntry> entries;
        for (const std::string& line : c.saved) {
            const size_t first = line.find('|');
            const size_t second = line.find('|', first + 1);
            entries.push_back(
                {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
        }
        EXPECT_EQ(frame->CardsArray(), ConbineFrame::WriteTacticsArray(entries)) << c.name;
    }
}

TEST_F(ConbinePageframeUITest, DeletingEveryCardThenCancellingANewOneSavesAnEmptyArray) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    LoadTactics(*frame, {{"u1", "One", "111,112"}});
    EXPECT_FALSE(frame->GetNoDataPanel()->visible);
    frame->ShowGroupEditor();
    TapDelete(*frame, 0);
    EXPECT_EQ(Names(*frame), std::vector<std::string>{"One (removed)"});
    frame->OnNewButton(nullptr, VCEventArgs());
    frame->OnCancelButton(nullptr, VCEventArgs());
    EXPECT_FALSE(frame->GetNoDataPanel()->visible);  // the removed card still counts
    EXPECT_TRUE(frame->GetConfirmButton()->visible);
    EXPECT_EQ(frame->CardsArray(), "[]");
}

TEST_F(ConbinePageframeUITest, TacticsRepliesThatFailAreShownButAnExpiredTokenIsNot) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    const struct {
        int32_t message;
        int32_t status;
        bool box;
    } cases[] = {
        {GameCenter::kMsgDrexoMyTactics, 401, false},
        {GameCenter::kMsgDrexoSaveMyTactics, 401, false},
        {GameCenter::kMsgDrexoMyTactics, 1005, true},
        {GameCenter::kMsgDrexoSaveMyTactics, 1005, true},
    };
    for (const auto& c : cases) {
        // Each read and save is the page's own: shown again, or confirmed.
        Reshow(*frame);
        const bool save = c.message == GameCenter::kMsgDrexoSaveMyTactics;
        if (save)
            frame->OnConfirmButton(nullptr, VCEventArgs());
        ASSERT_TRUE(connection.AnswerCode(save ? kSaveCode : kReadCode, c.message, c.status));
        EXPECT_EQ(!ShownBox(frame).empty(), c.box) << c.message << " " << c.status;
    }
    // Another screen's save (another window's combined page, say) that fails is not this page's failure.
    ASSERT_TRUE(center.RequestDrexoSaveMyTactics("[]", false, "other"));
    ASSERT_TRUE(connection.AnswerCode(kSaveCode, GameCenter::kMsgDrexoSaveMyTactics, 1005));
    EXPECT_EQ(ShownBox(frame), "");
    // A hidden page leaves the replies to the other screens.
    frame->SetVisible(false);
    EXPECT_FALSE(Deliver(*frame, GameCenter::kMsgDrexoMyTactics, 0));
}

TEST_F(ConbinePageframeUITest, NoTacticsAnywhereShowsTheNoticeAndAnEmptyList) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    LoadTactics(*frame, {});
    EXPECT_TRUE(frame->GetNoDataPanel()->visible);
    EXPECT_TRUE(Rows(*frame).empty());
}

TEST_F(ConbinePageframeUITest, TheProfilesTacticsGoUpWhenTheServiceHasNone) {
    for (const char* pairs : {"1 6311 2 6314", "1 6591 2 6781 ", "3 6611 4 6501"}) {
        RefPtr<TacticsRecord> record = MakeRef<TacticsRecord>();
        record->uid = std::string("p") + pairs[2];
        record->name = pairs;
        record->tactics = pairs;
        profile.myTactics.Add(record);
    }
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    LoadTactics(*frame, {});
    EXPECT_EQ(Saved(), (std::vector<std::string>{"p6|1 6311 2 6314|111,112", "p6|1 6591 2 6781 |201,171,",
                                                 "p6|3 6611 4 6501|141,121"}));
    EXPECT_EQ(profile.myTactics.Size(), 3u);  // the profile keeps them
    EXPECT_TRUE(frame->GetCards().empty());   // built once the save is answered
}

TEST_F(ConbinePageframeUITest, ADraggedCardDropsWhereItIsLetGoAndScrollsAtTheEdges) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<ConbineFrame::TacticEntry> entries;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        entries.push_back({name, name, "111,112,141"});
    LoadTactics(*frame, entries);
    frame->ShowGroupEditor();
    const int32_t height = frame->GetCards()[0].height;
    auto drag = [&](size_t card, int32_t dropY) {
        VCEventArgs args;
        args.x = 40;
        args.y = frame->GetCards()[card].top + 10 - frame->GetScrollBar()->position;
        frame->OnCardsTouchDown(nullptr, args);
        frame->Update(0.3f);
        ASSERT_EQ(frame->GetDraggedCard(), static_cast<int32_t>(card));
        args.y = dropY;
        frame->OnCardsTouchMove(nullptr, args);
        frame->OnCardsTouchUp(nullptr, args);
        EXPECT_EQ(frame->GetDraggedCard(), ConbineFrame::kNoCard);
    };
    const struct {
        size_t card;
        int32_t dropY;
        std::vector<std::string> order;
    } cases[] = {
        {2, 1, {"C", "A", "B", "D", "E", "F", "G", "H"}},  // above the first card
        // Let go inside the card shown there (E, moved up into the dragged card's room): before it.
        {0, 3 * height + height / 2, {"B", "C", "D", "A", "E", "F", "G", "H"}},
    };
    for (const auto& c : cases) {
        LoadTactics(*frame, entries);
        frame->ShowGroupEditor();
        if (!frame->IsEditMode())
            frame->ShowGroupEditor();
        drag(c.card, c.dropY);
        EXPECT_EQ(Names(*frame), c.order);
    }

    // Held near the bottom the column scrolls down by 10 a frame, near the top back up, within its range.
    VCScrollBar* bar = frame->GetScrollBar();
    ASSERT_GT(bar->max, 20);
    bar->position = 0;
    VCEventArgs args;
    args.x = 40;
    args.y = 10;
    frame->OnCardsTouchDown(nullptr, args);
    frame->Update(0.3f);
    args.y = frame->GetCardPanel()->height - 5;
    frame->OnCardsTouchMove(nullptr, args);
    frame->Update(0.01f);
    frame->Update(0.01f);
    EXPECT_EQ(bar->position, 20);
    args.y = 3;
    frame->OnCardsTouchMove(nullptr, args);
    for (int i = 0; i < 3; ++i)
        frame->Update(0.01f);
    EXPECT_EQ(bar->position, 0);
}

TEST_F(ConbinePageframeUITest, EvaluationAsksOneConditionAtATimeAndShowsWhatAllHold) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    alerts.longAlerts = "";
    LoadTactics(*frame, {{"u1", "Mixed", "121,202,171"}, {"u2", "Other", "201"}});
    ASSERT_EQ(frame->GetConditionRows().size(), 3u);
    EXPECT_TRUE(Rows(*frame).empty());
    frame->Update(0.01f);
    EXPECT_EQ(frame->asked, std::vector<int32_t>{6501});
    frame->Update(0.01f);
    EXPECT_EQ(frame->asked, std::vector<int32_t>{6501}) << "one request at a time";
    frame->FillConditionRow(6501, "2330,2317,2454,2330");
    // The alert row is next; no alert text is an empty list, taken at once.
    frame->Update(0.01f);
    EXPECT_EQ(alerts.marks, 2);  // the show's, then the condition's
    EXPECT_TRUE(frame->GetConditionRows()[1].received);
    frame->Update(0.01f);
    EXPECT_EQ(frame->asked, (std::vector<int32_t>{6501, 6781}));
    frame->FillConditionRow(6781, "2454,2330");
    EXPECT_TRUE(Rows(*frame).empty());  // the alert list is empty
    alerts.longAlerts = "2330,1101";
    EXPECT_TRUE(Deliver(*frame, PageHost::kMsgNoticeLongShort, 0));
    EXPECT_EQ(Rows(*frame), std::set<std::string>{"2330"});

    // Another card empties the list first, and a lone condition gives its own stocks.
    frame->FillConditionRow(6501, "2330");
    TapCard(*frame, 1);
    EXPECT_TRUE(Rows(*frame).empty());
    EXPECT_EQ(frame->GetCurrentPageId(), "u2");
    frame->Update(0.01f);
    frame->FillConditionRow(6591, "3008,2603");
    EXPECT_EQ(Rows(*frame), (std::set<std::string>{"3008", "2603"}));
}

TEST_F(ConbinePageframeUITest, TopicRowsWaitTheirTurnAndReadTheirBodies) {
    RecordingConbineFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    LoadTactics(*frame, {{"u1", "Live", "111,141"}});
    const auto& rows = frame->GetConditionRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].topic, "/topic/strongAttack");
    EXPECT_EQ(rows[1].subscriptionId, "1");
    frame->ReadConditionStocks(R"({"stocks":[{"stockNo":"2330"},{"name":"x"}],"data":[{"stockNo":"2454"}]})",
                               6311);
    EXPECT_EQ(rows[0].stocks, "2330,2454");
    frame->ReadConditionStocks("not json", 6611);
    EXPECT_FALSE(rows[1].received);
    frame->Update(0.01f);  // the second row is due now
    EXPECT_NE(rows[1].subscriptionId, "1");
}

}  // namespace
