// The Quenda strategy frames. Headless: the page lists of the text table kept inside their runs, the reply's
// stock numbers split without empty pieces, the tabs' widths and the strip's return to its start, each page's
// own request, a reply for the tab shown before dropped, a hidden frame taking no reply, the member's tactics
// reloaded when their editor closes, the tactic and star frames showing their analysis panel and reopening
// their page on each show, the info buttons, and a refused screening token ignored. Against the service
// simulator: each request family fills the list, and an expired data token is renewed without an error box.
#include "screens/strategy/PowerQuendaPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Tab-separated as the stock file is, with a header row first. The headless tests answer only with
// these five numbers (2330, 2317, 2454, 3008, 6488); a number added to an answer there needs a row
// here if the stock list is to show it.
constexpr const char* kQuendaStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2330\tTSMC\tTWSE\t2401\tFoundry\t100\t1\n"
    "2\t2\t2317\tHonHai\tTWSE\t2401\tFoundry\t100\t1\n"
    "3\t2\t2454\tMediaTek\tTWSE\t2401\tFoundry\t100\t1\n"
    "4\t2\t3008\tLargan\tTWSE\t2401\tFoundry\t100\t1\n"
    "5\t2\t6488\tGlobalWafers\tOTC\t2401\tFoundry\t100\t1\n";

std::string QuendaText(int32_t id) {
    std::string text;
    return GetText(text, id);
}

// The main frame, noting the warning pages and alert resets asked of it.
class QuendaHost : public screenhost::RecordingPageHost {
public:
    // Each call is kept as one list of texts, so warnings.back() is what the latest click asked
    // for.
    void OpenWarningPage(const std::vector<std::string>& texts) override { warnings.push_back(texts); }
    void ResetAlerts() override { ++alertResets; }
    std::vector<std::vector<std::string>> warnings;
    int alertResets = 0;
};

// A frame that writes down the boxes it would show instead of showing them.
template <class Frame>
class QuendaRecorded : public Frame {
public:
    // Returning null means no box is built; the text is kept as "title: text", the form Boxes()
    // also gives the boxes it finds elsewhere.
    std::unique_ptr<UI> CreateMessageBox(const std::string& text, const std::string& title, int32_t,
                                         uintptr_t, bool) override {
        made.push_back(title + ": " + text);
        return nullptr;
    }
    // The boxes asked for: made here, shown in the box the screen has, or queued behind it.
    std::vector<std::string> Boxes() {
        // Three places are read because a box can be asked for in three ways: through
        // CreateMessageBox above, in the box the screen already owns, or waiting in the queue. A
        // test that expects no box must find all three empty.
        std::vector<std::string> out = made;
        if (UI* box = this->GetBindings().messageBox; box && box->IsVisible())
            out.push_back(box->ShownMessageBox().title + ": " + box->ShownMessageBox().text);
        for (const UIMessageBoxRequest& request : this->GetPendingMessageBoxes())
            out.push_back(request.title + ": " + request.text);
        return out;
    }
    // Not cleared between calls, so a box asked for early still counts at the end of a test; the
    // tests that loop over cases and check boxes open a new frame for each case.
    std::vector<std::string> made;
};
using QuendaFrame = QuendaRecorded<PowerQuendaPageframeUI>;
using QuendaFilterFrame = QuendaRecorded<PowerQuendaFilterPageframeUI>;
using QuendaFiveFrame = QuendaRecorded<PowerQuendaFivePageframeUI>;

// Stands in for the tactics editor when its closing is told to the frame: only its class name counts.
class QuendaEditorStandIn : public CustomUI {
public:
    // The same constant the filter frame knows its editor by, so OnChildClosed takes this object
    // for the editor, and registering this class makes the edit button open it.
    const char* GetClassName() const override { return PowerQuendaFilterPageframeUI::kEditorClass; }
    std::unique_ptr<UI> New() const override { return std::make_unique<QuendaEditorStandIn>(); }
    std::string GetLayoutName() const override { return "none.xml"; }
};

// Shared by the headless and the simulator suites, each of which adds its own connection and data
// centre. It holds the parts that do not depend on where replies come from: texts, layouts, stock
// table, and the helpers that open, tap and read a frame.
class QuendaFrameFixture : public screenhost::ScreenHostFixture {
protected:
    // Run once per suite from SetUpTestSuite, before any frame reads its page list from the texts.
    // The file system object is static so that it outlives this call, also when the assertion
    // returns before the reset.
    static void LoadTexts() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    // The host, the layouts and the screen classes must be in place before a test opens a frame.
    // Besides the three frames' own layouts the list holds those of the stock list, the chart
    // panel and the message box that come with them.
    QuendaFrameFixture() {
        SetPageHost(&quendaHost);
        WriteMediaLayouts({"powerquendapageframeui.xml", "powerquendafilterpageframeui.xml",
                           "powerquendafivepageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml",
                           "messageboxui.xml"});
        RegisterScreens();
    }
    // The stock table is shared by the whole process, so it is emptied here to keep one test's
    // stocks out of the next.
    ~QuendaFrameFixture() { StockPreset::Table().Clear(); }

    // Replaces the table: the file is written, the old rows are cleared, the name column is set
    // and only then are the new rows read. Column 2 counted from zero is StockNo in
    // kQuendaStockTable (id, type, StockNo).
    void LoadStocks(const std::string& table) {
        WriteLayout("stock.txt", table);
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
    }
    // Makes the frame, opens and shows it, and runs its first update.
    template <class Frame>
    Frame* Open() {
        auto* frame = new Frame();  // its manager deletes it once it closes
        // A refused opening gives null, which is why the callers assert on the result before using
        // it.
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        // An update with no time passed: the frame gets its first pass without advancing any
        // timer.
        manager->Update(0.0f);
        return frame;
    }
    static void Reshow(ViewPageframeUI& frame) {
        frame.SetVisible(false);
        frame.SetVisible(true);
    }
    // In strip order, so comparing with a vector checks the order of the tabs as well as their
    // ids.
    static std::vector<std::string> Ids(const ViewPageframeUI& frame) {
        std::vector<std::string> ids;
        for (const auto& page : frame.GetPages())
            ids.push_back(page->id);
        return ids;
    }
    // A set, because the tests care which stocks are listed and not how they are sorted. A frame
    // without a stock panel gives the empty set, the same as an empty list.
    static std::set<std::string> Rows(ViewPageframeUI& frame) {
        std::set<std::string> out;
        if (ViewStockUI* panel = frame.GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                out.insert(row->stockNo);
        return out;
    }
    // A tap in the middle of the tab of that page.
    static void TapTab(PowerQuendaPageframeUI& frame, const std::string& id) {
        // A failed assertion, or the FAIL below, leaves this helper and not the calling test, so
        // several callers check GetCurrentPageId() afterwards.
        VisualComponent* strip = frame.GetGroupPanel();
        ASSERT_NE(strip, nullptr);
        for (const auto& page : frame.GetPages()) {
            if (page->id != id)
                continue;
            VCEventArgs at;
            // page->x counts from the start of the strip, while the event wants the place inside
            // the visible panel, so the scroll position is taken off. A tab at 200 that is 80
            // wide, with the strip scrolled by 50, is tapped at 200 + 40 - 50 = 190.
            at.x = page->x + page->width / 2 - frame.GetTabScrollBar()->position;
            at.y = strip->height / 2;
            // Down and up come at the same point, so the gesture is a tap and not a drag of the
            // strip.
            frame.OnGroupTabsTouchDown(strip, at);
            frame.OnGroupTabsTouchUp(strip, at);
            return;
        }
        FAIL() << "no tab " << id;
    }
    // The press and release are followed by an explicit OnClick, since the test drives the button
    // directly and no input dispatch runs between them.
    static void Click(VCButton* button) {
        ASSERT_NE(button, nullptr);
        button->OnMouseDown(0, 1, 1);
        button->OnMouseUp(0, 1, 1, false);
        button->OnClick();
    }

    QuendaHost quendaHost;
};

// ---------------------------------------------------------------------------------------------------------
// Headless, on a data centre whose requests are queued, never transferred

// Keeps every request it is handed; the test answers them as their readers would.
class QuendaConnection : public HTTPConnection {
public:
    // The request is noted before it is handed on. The pointer is used again later by What(),
    // Find() and Answer(), so the notes rely on the queued requests living as long as the
    // connection. A null request is passed on without being noted.
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    // What a request asks for: the screening code it carries ("KSV_O_70", with "tacticsId=" for the tactic's
    // stocks), or the path of a data-service request.
    static std::string What(const HTTPRequest* request) {
        // The form field decides the kind: a request with a txid is a screening request, and one
        // for a tactic's stocks gets the tactic added, as in "KSV_O_63 tacticsId=t1". That keeps
        // two tactics apart although their code is the same.
        std::string code;
        if (request->FindFormField("txid", code)) {
            const std::string tactic = datacenter::TripleValue(request, "tacticsId");
            return tactic.empty() ? code : code + " tacticsId=" + tactic;
        }
        // For a data-service request the host is cut off, leaving for example
        // "/api/strategy/NYRELS-10024b". A url without "/api/" is given whole.
        const size_t api = request->url.find("/api/");
        return api == std::string::npos ? request->url : request->url.substr(api);
    }
    // What was asked since the last call.
    // What was asked since the last call, the selected stock's own data left out.
    std::vector<std::string> TakeAsked() {
        // The mark moves past the left-out requests too, so they do not turn up in a later call.
        // Nothing is removed from `sent`, which lets Find() still reach a request that was already
        // taken.
        std::vector<std::string> out;
        for (; taken < sent.size(); ++taken)
            if (sent[taken]->url.find("/api/data/") == std::string::npos)
                out.push_back(What(sent[taken]));
        return out;
    }
    // The last request that asks for `what`, or null.
    HTTPRequest* Find(const std::string& what) const {
        // Searched from the newest back, because the same request is often sent again by a later
        // case or a reshown frame, and the answer belongs to the latest one.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (What(*it) == what)
                return *it;
        return nullptr;
    }
    std::vector<HTTPRequest*> sent;  // queued until the connection goes
    // Index of the first request not yet reported by TakeAsked().
    size_t taken = 0;
};

class PowerQuendaPageframeUITest : public ::testing::Test, public QuendaFrameFixture {
protected:
    // The texts must be loaded before the first test, as both the page ids and the captions come
    // from them.
    static void SetUpTestSuite() { LoadTexts(); }
    // Both tokens are filled in beforehand, so that a page's request goes out by itself and no
    // token request comes first. The values are arbitrary; no service checks them here.
    PowerQuendaPageframeUITest() {
        LoadStocks(kQuendaStockTable);
        center.dataToken = "data-token";
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M-1";
    }
    // One frame of the screens and of the data centre's kept sets.
    void Frame(float dt = 0.02f) {
        // The screens run first and the kept sets after them, so a page chosen by a tap or an
        // update can have its request sent within the same call.
        manager->Update(dt);
        center.UpdateKeptSets(dt);
    }
    // Answers the request for `what` as its reader would: the symbols of the reply, then its message.
    void Answer(const std::string& what, int32_t message, const std::string& symbols, int32_t status = 0) {
        // When nothing asked for `what`, the test is marked failed and nothing is posted; as with
        // TapTab, only this helper returns.
        HTTPRequest* request = connection.Find(what);
        ASSERT_NE(request, nullptr) << what << " was not asked";
        if (status == 0)
            center.strategySymbols = symbols;
        GameCenter::PostReply(request, message, status);
    }
    // The member's saved tactics as the tactics reply leaves them.
    void SetTactics(const std::vector<std::pair<std::string, std::string>>& tactics) {
        // Replaces the whole list, so an empty argument stands for a member without tactics. The
        // screen sees the change only after the tactics request is answered.
        std::vector<RefPtr<GameCenter::PlexaTactics>> records;
        for (const auto& [id, title] : tactics) {
            auto record = MakeRef<GameCenter::PlexaTactics>();
            record->id = id;
            record->title = title;
            records.push_back(record);
        }
        center.memberTacticList.Clear();
        for (const auto& record : records)
            center.memberTacticList.Add(record);
    }

    // Declared before the data centre, which is built with its address; members go in reverse
    // order, so the connection also outlives the centre.
    QuendaConnection connection;
    GameCenter center{&connection};
};

TEST_F(PowerQuendaPageframeUITest, PageCountsStayInsideTheirRuns) {
    // A run starts right after its count text. Given the count, the first text, the texts per page
    // and the end of the run, PageCount returns how many whole pages there may be.
    constexpr int32_t kQuendaFirst = PowerQuendaPageframeUI::kCountText + 1;
    constexpr int32_t kFiveFirst = PowerQuendaPageframeUI::kFiveCountText + 1;
    const struct {
        const char* text;
        // 65 pages of three texts take 195 numbers and still fit, a 66th does not, so "66" gives
        // 65.
        int32_t quenda;  // pages of the Quenda run (three texts each, before the five frame's count text)
        int32_t five;    // pages of the five frame's run (two texts each)
    } cases[] = {{"4", 4, 4},    {"x", 0, 0},    {"", 0, 0},     {"-2", 0, 0},   {"3 pages", 3, 3},
                 {"65", 65, 49}, {"66", 65, 49}, {"49", 49, 49}, {"50", 50, 49}, {"99999999999", 65, 49}};
    for (const auto& c : cases) {
        EXPECT_EQ(PowerQuendaPageframeUI::PageCount(c.text, kQuendaFirst, PowerQuendaPageframeUI::kPageStride,
                                                    PowerQuendaPageframeUI::kFiveCountText),
                  c.quenda)
            << '"' << c.text << '"';
        EXPECT_EQ(
            PowerQuendaPageframeUI::PageCount(c.text, kFiveFirst, PowerQuendaFivePageframeUI::kPageStride,
                                              PowerQuendaFivePageframeUI::kRunEnd),
            c.five)
            << '"' << c.text << '"';
    }

    // A count far beyond the run reads no text of the next one.
    screenhost::ScopedText quendaCount(PowerQuendaPageframeUI::kCountText, "500");
    screenhost::ScopedText fiveCount(PowerQuendaPageframeUI::kFiveCountText, "500");
    // If the texts were not in the table, the overrides would change nothing and the page counts
    // below would prove nothing.
    ASSERT_TRUE(quendaCount.Found() && fiveCount.Found());
    QuendaFrame* quenda = Open<QuendaFrame>();
    ASSERT_NE(quenda, nullptr);
    ASSERT_EQ(quenda->GetPages().size(), 65u);
    // A Quenda page has one more text after its id, so that following number must also lie before
    // the five frame's count text. In the five frame's run the id itself is the number checked.
    EXPECT_LT(quenda->GetPages().back()->idTextNumber + 1, PowerQuendaPageframeUI::kFiveCountText);
    QuendaFiveFrame* five = Open<QuendaFiveFrame>();
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->GetPages().size(), 49u);
    EXPECT_LT(five->GetPages().back()->idTextNumber, PowerQuendaFivePageframeUI::kRunEnd);
}

TEST_F(PowerQuendaPageframeUITest, AReplysStockNumbersAreSplitWithoutEmptyPieces) {
    const struct {
        const char* text;
        std::vector<std::string> stocks;
    } cases[] = {
        {"2330,2317", {"2330", "2317"}},
        {",,2454,,2330,", {"2454", "2330"}},
        {",3008", {"3008"}},
        {"2317,", {"2317"}},
        {",,,", {}},
        {"", {}},
    };
    // One frame serves all cases, so the rows also show that each call replaces the list: after
    // "2317," the text ",,," must leave it empty.
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Here the order counts: ",,2454,,2330," gives 2454 and then 2330, with nothing for the
        // doubled, leading and trailing commas.
        EXPECT_EQ(PowerQuendaPageframeUI::SplitStockNumbers(c.text), c.stocks);
        frame->ShowStockNumbers(c.text);
        EXPECT_EQ(Rows(*frame), std::set<std::string>(c.stocks.begin(), c.stocks.end()));
    }
}

TEST_F(PowerQuendaPageframeUITest, TabsAreTheirCaptionsPaddedByTheTemplatesInsetAndTheStripStartsAtTheLeft) {
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Ids(*frame),
              (std::vector<std::string>{"KSV_O_70", "KSV_O_71", "NYRELS-10024b", "NYRELS-10025b"}));
    ASSERT_NE(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetCurrentPageId(), "KSV_O_70");
    EXPECT_TRUE(frame->GetCurrentPage()->pressed);

    VCButton* tab = kit::Find<VCButton>(frame, "GroupButton");
    VisualComponent* bg = kit::Find(frame, "BgPanel");
    ASSERT_TRUE(tab && bg);
    // The template button's inset from the background is taken once for each side. With an inset
    // of 4 the padding is 8, and a caption 50 wide gets a tab 58 wide.
    const int32_t pad = 2 * (tab->left - bg->left);
    ASSERT_GT(pad, 0) << "the layout insets the tabs";
    VCLabel* measure = frame->GetUpdateLabel();
    ASSERT_NE(measure, nullptr);
    // The label exists only to measure captions and must not be seen on the strip.
    EXPECT_FALSE(measure->visible);
    int32_t x = 0;
    for (const auto& page : frame->GetPages()) {
        // Measured with the frame's own label, so the expected width follows whatever font the
        // layout gives it; Update() is needed for the width to follow the new caption.
        measure->caption = page->name;
        measure->Update();
        ASSERT_GT(measure->width, 0) << page->id;
        // Each tab starts where the one before ends, with no gap: after a first tab of 58 the
        // second starts at 58.
        EXPECT_EQ(page->x, x) << page->id;
        EXPECT_EQ(page->width, measure->width + pad) << page->id;
        x += page->width;
    }

    // Every layout scrolls the strip back to its start, however far it was scrolled.
    for (const std::function<void()>& layout : {std::function<void()>([&] { frame->FitToMainFrame(); }),
                                                std::function<void()>([&] { frame->LoadGroups(); })}) {
        // The maximum is raised first so that 120 lies inside the scroll range; otherwise a strip
        // that fits its panel might have nothing to scroll back from.
        frame->GetTabScrollBar()->max = 500;
        frame->GetTabScrollBar()->position = 120;
        layout();
        EXPECT_EQ(frame->GetTabScrollBar()->position, 0);
    }
}

TEST_F(PowerQuendaPageframeUITest, EachPageAsksItsOwnServiceOnceAndAnotherIdAsksNothing) {
    // Puts an id that belongs to neither service on one of the tabs, while the number of pages
    // stays the same.
    screenhost::ScopedText unknown(50013, "PLAIN-1");
    ASSERT_TRUE(unknown.Found());
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* page;
        std::vector<std::string> asked;
    } cases[] = {
        {"KSV_O_70", {"KSV_O_70"}},
        {"NYRELS-10024b", {"/api/strategy/NYRELS-10024b"}},
        {"KSV_O_71", {"KSV_O_71"}},
        {"PLAIN-1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The first page is already chosen on opening, so tapping it again is left out; it would
        // not be the case meant here.
        if (frame->GetCurrentPageId() != c.page)
            TapTab(*frame, c.page);
        ASSERT_EQ(frame->GetCurrentPageId(), c.page);
        // Checked before any frame runs: choosing the tab sets the state at once, also for the
        // page that has nothing to request.
        EXPECT_EQ(frame->GetCurrentPage()->requestState, "1");
        // Fifty frames of 0.1 make five seconds with no answer given, long enough to show a
        // request sent twice. The list compared below must hold it exactly once.
        for (int i = 0; i < 50; ++i)
            Frame(0.1f);
        EXPECT_EQ(connection.TakeAsked(), c.asked);
        // The kind of request picks the message: a leading slash means the data service, anything
        // else the screening service. KSV_O_71 gets other stocks than the rest, so the rows
        // checked after the loop can only come from it.
        if (!c.asked.empty())
            Answer(c.asked.front(),
                   c.asked.front().front() == '/' ? static_cast<int32_t>(GameCenter::kMsgStrategyBuySell)
                                                  : static_cast<int32_t>(GameCenter::kMsgSkelvarStocks),
                   c.page == std::string("KSV_O_71") ? "2454,2317" : "2330");
    }
    // The page that loads nothing keeps the rows of the page before, its tab pressed.
    EXPECT_EQ(Rows(*frame), (std::set<std::string>{"2317", "2454"}));
    EXPECT_TRUE(frame->GetCurrentPage()->pressed);
    // A Nyrel request goes for the sell side.
    HTTPRequest* nyrel = connection.Find("/api/strategy/NYRELS-10024b");
    ASSERT_NE(nyrel, nullptr);
    // The tag is read back from the request that was sent, so this checks what the frame asked for
    // and not what the reply held.
    EXPECT_EQ(GameCenter::ReplyTag(nyrel, 0), "S");
}

TEST_F(PowerQuendaPageframeUITest, AReplyForTheTabShownBeforeIsDropped) {
    // In the first two cases both tabs wait for the same message id, so the message alone cannot
    // tell the replies apart. The third crosses from one service to the other.
    const struct {
        const char* from;
        const char* fromAsked;
        int32_t fromReply;
        const char* to;
        const char* toAsked;
        int32_t toReply;
    } cases[] = {
        {"KSV_O_70", "KSV_O_70", GameCenter::kMsgSkelvarStocks, "KSV_O_71", "KSV_O_71",
         GameCenter::kMsgSkelvarStocks},
        {"NYRELS-10024b", "/api/strategy/NYRELS-10024b", GameCenter::kMsgStrategyBuySell, "NYRELS-10025b",
         "/api/strategy/NYRELS-10025b", GameCenter::kMsgStrategyBuySell},
        {"KSV_O_70", "KSV_O_70", GameCenter::kMsgSkelvarStocks, "NYRELS-10025b",
         "/api/strategy/NYRELS-10025b", GameCenter::kMsgStrategyBuySell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " then " + c.to);
        QuendaFrame* frame = Open<QuendaFrame>();
        ASSERT_NE(frame, nullptr);
        if (frame->GetCurrentPageId() != c.from)
            TapTab(*frame, c.from);
        Frame();
        TapTab(*frame, c.to);
        Frame();
        ASSERT_EQ(frame->GetCurrentPageId(), c.to);
        const std::vector<std::string> asked = connection.TakeAsked();
        // The opening page may have asked before the tap on `from`, so there can be more than two
        // requests; only the last two are compared.
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[asked.size() - 2], c.fromAsked);
        EXPECT_EQ(asked.back(), c.toAsked);

        Answer(c.fromAsked, c.fromReply, "2330,2317");
        // The late reply's symbols are in the data centre by now, yet the list must stay empty
        // until the shown tab's own reply comes.
        EXPECT_TRUE(Rows(*frame).empty());
        Answer(c.toAsked, c.toReply, "6488");
        EXPECT_EQ(Rows(*frame), std::set<std::string>{"6488"});
        EXPECT_TRUE(frame->Boxes().empty());
        // The update after closing lets the manager delete the frame, so the next case starts
        // without the old one taking messages.
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(PowerQuendaPageframeUITest, AHiddenFrameTakesNoReplyAndHandlesNoMessage) {
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    Frame();
    ASSERT_NE(connection.Find("KSV_O_70"), nullptr);
    frame->SetVisible(false);
    // Hiding gives up the page's kept set, so the request still under way no longer has an owner
    // in this frame.
    EXPECT_EQ(frame->GetPageSet(), KeepId::kNone);
    Answer("KSV_O_70", GameCenter::kMsgSkelvarStocks, "2330");
    EXPECT_TRUE(Rows(*frame).empty());
    for (int32_t id : std::initializer_list<int32_t>{
             GameCenter::kMsgSkelvarStocks, GameCenter::kMsgStrategyBuySell,
             GameCenter::kMsgSkelvarTacticsStocks, GameCenter::kMsgSkelvarStocks99}) {
        bool handled = false;
        // Handed to the frame directly, past any dispatching, to show that the frame itself
        // declines. `handled` staying false leaves the message to others.
        frame->OnMessage(UIMessage{id, 0, 0, nullptr, nullptr}, &handled);
        EXPECT_FALSE(handled) << id;
    }
}

// A screening service's 401 is not renewed here: no error box, and the page stops asking until it opens
// again. Other errors are shown and asked again; a data-service 401 renews the token without a box.
TEST_F(PowerQuendaPageframeUITest, ARefusedScreeningTokenIsIgnoredAndOtherErrorsAreShown) {
    const struct {
        const char* page;
        const char* asked;
        int32_t reply;
        int32_t status;
        bool box;
        bool askedAgain;
    } cases[] = {
        {"KSV_O_70", "KSV_O_70", GameCenter::kMsgSkelvarStocks, 401, false, false},
        {"KSV_O_70", "KSV_O_70", GameCenter::kMsgSkelvarStocks, 9037, true, true},
        {"NYRELS-10024b", "/api/strategy/NYRELS-10024b", GameCenter::kMsgStrategyBuySell, 401, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.status));
        // The data-service case empties this token, so it is set anew for each case and none
        // depends on the order of the rows.
        center.dataToken = "data-token";
        QuendaFrame* frame = Open<QuendaFrame>();
        ASSERT_NE(frame, nullptr);
        if (frame->GetCurrentPageId() != c.page)
            TapTab(*frame, c.page);
        Frame();
        // The requests so far are dropped, so that the count below sees only what is asked after
        // the refusal.
        connection.TakeAsked();
        Answer(c.asked, c.reply, "", c.status);
        EXPECT_EQ(!frame->Boxes().empty(), c.box) << ::testing::PrintToString(frame->Boxes());
        // The data token asked for anew arrives.
        if (center.dataToken.empty()) {
            // Plays the part of the token reply. The pending mark has to go along with setting the
            // token, otherwise the centre would still count as waiting for one.
            center.dataToken = "data-token-2";
            center.dataTokenPending = false;
        }
        // Ten seconds of the kept sets' time, room enough for a repeat to show. The check asks
        // only whether there was one, not how many.
        for (int i = 0; i < 100; ++i)
            Frame(0.1f);
        const std::vector<std::string> asked = connection.TakeAsked();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), c.asked) > 0, c.askedAgain)
            << ::testing::PrintToString(asked);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(PowerQuendaPageframeUITest, TheFilterFramesPagesAreTheMembersTacticsReloadedWhenTheEditorCloses) {
    // The second tactic is the one open when the editor closes. While it still exists it is opened
    // again, even with a new tactic added; once it is deleted the first page is taken.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> afterEdit;
        const char* reopened;
    } cases[] = {
        {"the tactic stays", {{"t1", "Alpha"}, {"t2", "Beta \"2\""}, {"t3", "Gamma"}}, "t2"},
        {"the tactic was deleted", {{"t1", "Alpha"}, {"t3", "Gamma"}}, "t1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetTactics({{"t1", "Alpha"}, {"t2", "Beta \"2\""}});
        QuendaFilterFrame* frame = Open<QuendaFilterFrame>();
        ASSERT_NE(frame, nullptr);
        Frame();
        // Only the list of tactics is asked at first: without it there are no pages and so no
        // stocks to request.
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_102"});
        Answer("KSV_O_102", GameCenter::kMsgSkelvarMemberTactics, "");
        EXPECT_EQ(Ids(*frame), (std::vector<std::string>{"t1", "t2"}));
        // The quotes in the title must reach the tab unchanged.
        EXPECT_EQ(frame->GetPages()[1]->name, "Beta \"2\"");
        Frame();
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_63 tacticsId=t1"});
        const int resets = quendaHost.alertResets;
        TapTab(*frame, "t2");
        // Changing the tab asks the host for exactly one alert reset, counted from the value noted
        // before the tap.
        EXPECT_EQ(quendaHost.alertResets, resets + 1);
        Frame();
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_63 tacticsId=t2"});
        // The first tactic's late reply is not the second's.
        Answer("KSV_O_63 tacticsId=t1", GameCenter::kMsgSkelvarTacticsStocks, "2330");
        // Both tactics share one code and one message, so the reply can be told apart only by the
        // request it answers.
        EXPECT_TRUE(Rows(*frame).empty());
        Answer("KSV_O_63 tacticsId=t2", GameCenter::kMsgSkelvarTacticsStocks, "3008,2330");
        EXPECT_EQ(Rows(*frame), (std::set<std::string>{"3008", "2330"}));

        // Another child's closing reloads nothing; the editor's does, whatever its result.
        QuendaEditorStandIn editor;
        // The result is OK here and Cancel for the editor below, so it is plain that the child's
        // class decides and the result does not.
        frame->OnChildClosed(frame->GetStockPanel(), kResultOk);
        EXPECT_FALSE(frame->IsReloadPending());
        frame->OnChildClosed(&editor, kResultCancel);
        // Closing only marks the reload; the request itself goes out with the next Frame(). The
        // new tactics can therefore be set in between.
        EXPECT_TRUE(frame->IsReloadPending());
        SetTactics(c.afterEdit);
        Frame();
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_102"});
        Answer("KSV_O_102", GameCenter::kMsgSkelvarMemberTactics, "");
        EXPECT_EQ(frame->GetCurrentPageId(), c.reopened);
        Frame();
        EXPECT_EQ(connection.TakeAsked(),
                  std::vector<std::string>{std::string("KSV_O_63 tacticsId=") + c.reopened});

        // Without tactics there is no page and nothing more is asked; the deleted tactic's rows go and the
        // empty list says how to make one.
        SetTactics({});
        // The reload is started the same way, but now the answer finds no tactics.
        frame->OnChildClosed(&editor, kResultOk);
        Frame();
        Answer("KSV_O_102", GameCenter::kMsgSkelvarMemberTactics, "");
        EXPECT_TRUE(frame->GetPages().empty());
        EXPECT_EQ(frame->GetCurrentPage(), nullptr);
        Frame();
        // Covers both frames since the editor closed: the list was asked for once and no stocks
        // followed, not even for the tactic shown before.
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_102"});
        EXPECT_TRUE(Rows(*frame).empty());
        const VCLabel* notice = kit::Find<VCLabel>(frame->GetStockPanel(), "NoDataLabel");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->visible);
        EXPECT_EQ(notice->caption, QuendaText(PowerQuendaFilterPageframeUI::kNoTacticsText));
        // Nor does the empty strip keep a scroll bar with nothing to scroll.
        EXPECT_FALSE(frame->GetTabScrollBar()->visible);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(PowerQuendaPageframeUITest, TheEditButtonOpensTheTacticsEditorModally) {
    // The editor is made by its class name: a stand-in registered under it shows the frame's side alone.
    kit::RegisterScreen<QuendaEditorStandIn>();
    WriteLayout("none.xml",
                "<?xml version='1.0'?>\n<VCProject><Objects><Object><Name>BgPanel</Name><Type>2</Type>"
                "<Property><Left>0</Left><Top>0</Top><Width>100</Width><Height>100</Height>"
                "<Visible>true</Visible></Property></Object></Objects></VCProject>\n");
    QuendaFilterFrame* frame = Open<QuendaFilterFrame>();
    ASSERT_NE(frame, nullptr);
    Click(kit::Find<VCButton>(frame, "EditButton"));
    CustomUI* editor = frame->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetClassName(), PowerQuendaFilterPageframeUI::kEditorClass);
    EXPECT_TRUE(editor->IsVisible());
    // The frame staying enabled would let a tap on the tabs change the page under the open editor.
    EXPECT_FALSE(frame->IsEnabled()) << "the editor is modal";

    // Its closing gives the frame back and asks for the tactics again.
    Frame();
    // Drops the requests made on opening, so the one seen after the editor closes can only come
    // from its closing.
    connection.TakeAsked();
    kit::Finish(editor, kResultOk);
    EXPECT_TRUE(frame->IsEnabled());
    Frame();
    EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_102"});
}

// The tactic and star frames show their analysis panel on every show, as the strategy frames do, and open
// again the page they showed when they were hidden.
TEST_F(PowerQuendaPageframeUITest, TheTacticAndStarFramesShowTheirPanelAndReopenTheirPageOnEveryShow) {
    SetTactics({{"t1", "Alpha"}, {"t2", "Beta"}});
    QuendaFilterFrame* filter = Open<QuendaFilterFrame>();
    ASSERT_NE(filter, nullptr);
    Frame();
    Answer("KSV_O_102", GameCenter::kMsgSkelvarMemberTactics, "");
    EXPECT_FALSE(filter->GetShownPanelClass().empty());
    TapTab(*filter, "t2");
    // Hidden with the second tactic chosen. The page must survive both the hiding and the new
    // loading of the tactics further down.
    filter->SetVisible(false);

    QuendaFiveFrame* five = Open<QuendaFiveFrame>();
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Ids(*five), (std::vector<std::string>{"2star", "3star", "new"}));
    EXPECT_FALSE(five->GetShownPanelClass().empty());
    TapTab(*five, "3star");
    Frame();
    connection.TakeAsked();

    // Two rounds, because a panel or page restored on the first reshow could still be lost on the
    // next.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Reshow(*five);
        Frame();
        EXPECT_FALSE(five->GetShownPanelClass().empty());
        EXPECT_EQ(five->GetCurrentPageId(), "3star");
        // Each show asks for the reopened page once, and the first page is not asked for on the
        // way.
        EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{"KSV_O_100"});
    }
    // Hidden before the tactic frame returns, so that the two frames are not shown together.
    five->SetVisible(false);

    filter->SetVisible(true);
    Frame();
    EXPECT_FALSE(filter->GetShownPanelClass().empty());
    // The pages are made anew from this reply, so the choice of t2 has to be found again by its
    // id.
    Answer("KSV_O_102", GameCenter::kMsgSkelvarMemberTactics, "");
    EXPECT_EQ(filter->GetCurrentPageId(), "t2");
}

TEST_F(PowerQuendaPageframeUITest, TheStarPagesAskTheirOwnListsAndAnyOtherIdNothing) {
    QuendaFiveFrame* frame = Open<QuendaFiveFrame>();
    ASSERT_NE(frame, nullptr);
    // Each star list has a code and a reply message of its own, unlike the strategy pages above,
    // which share one message per service.
    const struct {
        const char* page;
        std::vector<std::string> asked;
        int32_t reply;
    } cases[] = {
        {"2star", {"KSV_O_99"}, GameCenter::kMsgSkelvarStocks99},
        {"3star", {"KSV_O_100"}, GameCenter::kMsgSkelvarStocks100},
        {"new", {"KSV_O_89"}, GameCenter::kMsgSkelvarStocks89},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (frame->GetCurrentPageId() != c.page)
            TapTab(*frame, c.page);
        Frame();
        EXPECT_EQ(connection.TakeAsked(), c.asked);
        Answer(c.asked.front(), c.reply, c.page == std::string("new") ? "2317" : "2330");
    }
    // The last case alone answers with 2317, so these rows show that the third message was taken
    // and replaced the list of the one before.
    EXPECT_EQ(Rows(*frame), std::set<std::string>{"2317"});
    HTTPRequest* star = connection.Find("KSV_O_99");
    ASSERT_NE(star, nullptr);
    EXPECT_NE(star->url.find("stringTransNoAes.do"), std::string::npos);

    // A page whose id is none of the three, however close, asks nothing; the rows stay.
    screenhost::ScopedText near(50204, "3Star");
    ASSERT_TRUE(near.Found());
    // The frame is already open; loading the groups again makes it read the changed text.
    frame->LoadGroups();
    TapTab(*frame, "3Star");
    ASSERT_EQ(frame->GetCurrentPageId(), "3Star");
    // Two seconds of frames with the tab open, in which a request would have had time to go out.
    for (int i = 0; i < 20; ++i)
        Frame(0.1f);
    EXPECT_EQ(connection.TakeAsked(), std::vector<std::string>{});
    EXPECT_EQ(Rows(*frame), std::set<std::string>{"2317"});
}

TEST_F(PowerQuendaPageframeUITest, InfoButtonsOpenTheGuideWithAPageAndTheWarningTextOfTheirHint) {
    {
        // With a count of 0 the frame has no current page, and its info button then opens nothing.
        // The block ends the override, so the frame opened after it has its usual pages again.
        screenhost::ScopedText none(PowerQuendaPageframeUI::kCountText, "0");
        QuendaFrame* frame = Open<QuendaFrame>();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetCurrentPage(), nullptr);
        Click(frame->GetInfoButton());
        EXPECT_TRUE(shell.browsed.empty());
        // Closed inside the block, so the frame without pages is gone before the next one opens.
        frame->Close();
        manager->Update(0.0f);
    }
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    Click(frame->GetInfoButton());
    ASSERT_EQ(shell.browsed.size(), 1u);
    EXPECT_EQ(shell.browsed[0], frame->GetInfoButton()->hint);

    QuendaFiveFrame* five = Open<QuendaFiveFrame>();
    ASSERT_NE(five, nullptr);
    const struct {
        const char* hint;
        int32_t text;
    } cases[] = {{"50300", 50300}, {"notanumber", 0}};
    for (const auto& c : cases) {
        // The hint is read as a text number: "50300" shows text 50300, and a hint that is no
        // number counts as 0 and shows whatever text 0 gives.
        five->GetInfoButton()->hint = c.hint;
        Click(five->GetInfoButton());
        ASSERT_FALSE(quendaHost.warnings.empty());
        EXPECT_EQ(quendaHost.warnings.back(), std::vector<std::string>{QuendaText(c.text)}) << c.hint;
    }
    // Shows that the first case above compared a real text and not two empty strings.
    EXPECT_FALSE(QuendaText(50300).empty());
    // The five frame's button leads to the warning page, so the browser was opened only by the
    // first click.
    EXPECT_EQ(shell.browsed.size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator

class PowerQuendaPageframeUISimulatorTest : public ::testing::Test, public QuendaFrameFixture {
protected:
    // Each suite loads the texts for itself, so either can be run alone.
    static void SetUpTestSuite() { LoadTexts(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A path of its own for each test, used for the rewritten requests, the reset, the rules
        // and the log, so the tests do not see one another's state in the simulator.
        scope = std::string("/quenda-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        // The scope begins and ends with a slash, so it takes the place of the origin's closing
        // slash and the rest of the path follows it unchanged.
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        // Set by hand so that no request depends on whether the machine running the tests has a
        // network.
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        LoadStocks(testsupport::ReadFileBytes(testsupport::SourcePath("media/stock.txt")));
        center.memberInfo.memberToken = "mt-test";
        center.memberInfo.memberId = "M-" + scope;  // tactics are kept per member
        // A token is fetched before any frame opens, so the lists in the tests start with a valid
        // one and any later renewal is the test's own doing.
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending && !center.dataToken.empty(); }));
    }
    void TearDown() override {
        // The state is shared by the process, so the forced value and the installed object are
        // both taken back for the tests that follow.
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }

    // Time passes in two ways: dt is the screens' time per round, while the limit of 30 seconds is
    // real time. With 0.05 per round and a pause of 2 ms, timers run up to 25 times faster than
    // the clock.
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            // Asked after the replies are delivered and the screens updated, but before the kept
            // sets can send again, so a state that was reached is not hidden by the next request.
            if (done())
                return true;
            center.UpdateKeptSets(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The page's request has been answered and nothing is in transfer.
    bool Settled(const PowerQuendaPageframeUI& frame) {
        // No transfer alone is not enough: the page may still be waiting for a token or for a
        // reply that has not been sent for yet, so the keeper is asked about both.
        return connection.TransferCount() == 0 && !center.Keeper().AwaitsReply(frame.GetPageSet()) &&
               !center.Keeper().AwaitsToken(frame.GetPageSet());
    }
    // Runs frames for `seconds` of the kept sets' time.
    void RunFor(float seconds) {
        // Steps of 0.05, so 8 seconds take about 160 rounds and, with the 1 ms pause, far less
        // real time. It has no end condition and suits checks that something does not happen.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            connection.Poll();
            manager->Update(0.05f);
            center.UpdateKeptSets(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // `fields` is the inside of a JSON object without its braces; the test's own path is put
    // before it, so the rule touches this test alone. The reply must name the rule, or the test
    // would go on without it.
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    // The paths (after the scope) and, for the screening service, the codes of the requests logged.
    std::vector<std::string> Logged() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        // The step to the next entry is taken on root, which keeps the place, so root must not be
        // searched for anything else inside the loop.
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* path = request->FindChild("path");
            // Token requests are left out, because they come and go with renewals and would blur
            // the lists.
            if (!path || path->value.find("/auth") != std::string::npos)
                continue;
            // The log was asked for by scope, so each path starts with it and cutting off its
            // length leaves the path the frame requested.
            std::string line = path->value.substr(scope.size());
            if (DataNode* txid = request->FindChild("txid"))
                line += " " + txid->value;
            if (DataNode* status = request->FindChild("status"))
                line += " " + status->value;
            out.push_back(line);
        }
        return out;
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(PowerQuendaPageframeUISimulatorTest, ScreeningAndStrategyListsFillTheRows) {
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* page;
        std::set<std::string> rows;
    } cases[] = {
        {"KSV_O_70", {"2330", "2317"}},
        {"KSV_O_71", {"2317", "2454"}},
        // The strategy list's stocks the stock table lists.
        {"NYRELS-10024b", {"2330", "2317", "2454", "3711", "2881"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (frame->GetCurrentPageId() != c.page)
            TapTab(*frame, c.page);
        // Each case expects another set than the one before it, so rows left from the last tab
        // cannot satisfy the wait.
        ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == c.rows && Settled(*frame); }))
            << ::testing::PrintToString(Rows(*frame)) << ::testing::PrintToString(Logged());
    }
    EXPECT_TRUE(frame->Boxes().empty());
}

TEST_F(PowerQuendaPageframeUISimulatorTest, AnExpiredDataTokenIsRenewedWithoutAnErrorBox) {
    QuendaFrame* frame = Open<QuendaFrame>();
    ASSERT_NE(frame, nullptr);
    // The first list has to be complete before the token expires; otherwise its own request might
    // cause the renewal meant for the second tab.
    ASSERT_TRUE(RunUntil([&] { return !Rows(*frame).empty() && Settled(*frame); }));
    const std::string oldToken = center.dataToken;
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"nyrel2-api"})");
    TapTab(*frame, "NYRELS-10025b");
    ASSERT_TRUE(RunUntil([&] {
        // 2330 is also in the first page's list, so the row alone would prove nothing. Only with a
        // new token and nothing left waiting is it clear that the request was repeated and
        // answered.
        return center.dataToken != oldToken && !center.dataToken.empty() && Rows(*frame).count("2330") &&
               Settled(*frame);
    })) << ::testing::PrintToString(Logged());
    EXPECT_TRUE(frame->Boxes().empty()) << ::testing::PrintToString(frame->Boxes());
}

TEST_F(PowerQuendaPageframeUISimulatorTest, TheMembersTacticsArePagesListingTheirStocks) {
    // The member is new in this scope and has no tactics, so one is saved first and its transfer
    // awaited before the frame asks for the list.
    ASSERT_TRUE(center.RequestSkelvarSaveTactics("q1", "Quenda one", R"([{"id":"C1","val":"10"}])"));
    ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
    QuendaFilterFrame* frame = Open<QuendaFilterFrame>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        return Ids(*frame) == std::vector<std::string>{"q1"} && !Rows(*frame).empty() && Settled(*frame);
    })) << ::testing::PrintToString(Logged());
    EXPECT_EQ(frame->GetPages()[0]->name, "Quenda one");
    std::set<std::string> expected;
    // The expected stocks come from the symbols of the last reply, so the test does not fix which
    // stocks the simulator picks. The wait above already demanded rows, so two empty sets cannot
    // pass as equal.
    for (const std::string& stock : PowerQuendaPageframeUI::SplitStockNumbers(center.strategySymbols))
        expected.insert(stock);
    EXPECT_EQ(Rows(*frame), expected);
    EXPECT_TRUE(frame->Boxes().empty());
}

TEST_F(PowerQuendaPageframeUISimulatorTest, TheStarListsFillTheRowsAndARefusedTokenShowsNothing) {
    QuendaFiveFrame* frame = Open<QuendaFiveFrame>();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* page;
        std::set<std::string> rows;
    } cases[] = {
        {"2star", {"6488"}},
        {"3star", {"2881", "2330"}},
        {"new", {"2330", "2317"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (frame->GetCurrentPageId() != c.page)
            TapTab(*frame, c.page);
        ASSERT_TRUE(RunUntil([&] { return Rows(*frame) == c.rows && Settled(*frame); }))
            << ::testing::PrintToString(Rows(*frame)) << ::testing::PrintToString(Logged());
    }
    // The screening service refuses the member's token: the frame shows nothing and does not ask again.
    AddRule(R"("txid":"KSV_O_99","status":401,"times":1)");
    // Counts every logged request for the first star list, whatever its status. The one made on
    // opening is the first, the refused one the second.
    const auto starAsks = [&] {
        const std::vector<std::string> logged = Logged();
        return std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("KSV_O_99") != std::string::npos;
        });
    };
    TapTab(*frame, "2star");
    ASSERT_TRUE(RunUntil([&] {
        // Only the reply is awaited here and not the rows, since a refused request brings none.
        return starAsks() == 2 && !center.Keeper().AwaitsReply(frame->GetPageSet());
    })) << ::testing::PrintToString(Logged());
    // The rule refuses just once, so a repeat would succeed and be logged as a third request;
    // these 8 seconds give it the time to appear.
    RunFor(8.0f);
    EXPECT_EQ(starAsks(), 2) << ::testing::PrintToString(Logged());
    EXPECT_TRUE(frame->Boxes().empty()) << ::testing::PrintToString(frame->Boxes());
}

}  // namespace
