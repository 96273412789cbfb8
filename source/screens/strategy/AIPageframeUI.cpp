// The robot-pick page: the pick grid of each side, the two request chains, the robot topics and the rows.
#include "screens/strategy/AIPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/RecordReading.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/TradingHours.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace {

// The page buttons the page may have: PageButton0 to PageButton28, laid out from the right.
constexpr int32_t kRobotPageButtons = 29;

// One request of a side's chain and the reply that ends it.
struct RobotChainStep {
    // The result says whether a request went out; KeepChain counts the chain as started when its
    // first step returns true here.
    bool (*send)(GameCenter& center, const std::string& tag);
    int32_t message;
    // A step whose reply makes the data centre send the next request itself: its own message answers only a
    // failure, and `message` (the follower's) the success.
    int32_t leader;
};

// Turns a GameCenter request method into a plain function of the `send` shape, so a chain table
// can name the request without a lambda or an object.
template <bool (GameCenter::*Request)(const std::string&, bool)>
bool RobotAsk(GameCenter& center, const std::string& tag) {
    return (center.*Request)(tag, true);
}

// RequestCowbearType takes the type text before the tag, so it does not fit RobotAsk and has a
// wrapper for each type.
bool RobotType206(GameCenter& center, const std::string& tag) {
    return center.RequestCowbearType("206", tag, true);
}

bool RobotType202(GameCenter& center, const std::string& tag) {
    return center.RequestCowbearType("202", tag, true);
}

// The long chain; a TPEx volume-filter list brings its volume-Keltner list with it.
constexpr RobotChainStep kRobotLongChain[] = {
    {RobotAsk<&GameCenter::RequestVelquorSectorMoneyFlowLong>, GameCenter::kMsgVelquorSectorMoneyFlowLong, 0},
    {RobotAsk<&GameCenter::RequestVelquorTaiexLong>, GameCenter::kMsgVelquorTaiexLong, 0},
    {RobotAsk<&GameCenter::RequestVelquorTechLong>, GameCenter::kMsgVelquorTechLong, 0},
    {RobotAsk<&GameCenter::RequestVelquorStrongStocks>, GameCenter::kMsgVelquorStrongStocks, 0},
    {RobotAsk<&GameCenter::RequestVelquorTpexRankingFilterVolumeLong>,
     GameCenter::kMsgVelquorVolumeKeltnerLong, GameCenter::kMsgVelquorTpexFilterVolumeLong},
};

// The two type lists stand before the last step, whose reply rebuilds the rows: StrategySymbols
// compares one list with the other, so both should have been asked for by then.
constexpr RobotChainStep kRobotShortChain[] = {
    {RobotAsk<&GameCenter::RequestVelquorSectorMoneyFlowShort>, GameCenter::kMsgVelquorSectorMoneyFlowShort,
     0},
    {RobotAsk<&GameCenter::RequestVelquorTaiexShort>, GameCenter::kMsgVelquorTaiexShort, 0},
    {RobotType206, GameCenter::kMsgCowbearType206, 0},
    {RobotType202, GameCenter::kMsgCowbearType202, 0},
    {RobotAsk<&GameCenter::RequestVelquorWeakStocks>, GameCenter::kMsgVelquorWeakStocks, 0},
    {RobotAsk<&GameCenter::RequestVelquorTpexRankingFilterVolumeShort>,
     GameCenter::kMsgVelquorVolumeKeltnerShort, GameCenter::kMsgVelquorTpexFilterVolumeShort},
};

// The strategies whose stocks are one ranking's symbols.
struct RobotRankingList {
    // The same number as the id of a grid cell and of its caption text. The member pointer names a
    // list without an instance; StrategySymbols applies it to the data centre of the moment.
    int32_t strategyId;
    std::deque<std::string> GameCenter::*symbols;
};

constexpr RobotRankingList kRobotRankings[] = {
    {2501, &GameCenter::velquorSectorMoneyFlowLong},
    {2502, &GameCenter::velquorTaiexLong},
    {2503, &GameCenter::velquorTechLong},
    {2504, &GameCenter::velquorStrongStocks},
    {2505, &GameCenter::velquorTpexFilterVolumeLong},
    {2506, &GameCenter::velquorVolumeKeltnerLong},
    {2521, &GameCenter::velquorSectorMoneyFlowShort},
    {2522, &GameCenter::velquorTaiexShort},
    {2526, &GameCenter::velquorWeakStocks},
    {2527, &GameCenter::velquorTpexFilterVolumeShort},
    {2528, &GameCenter::velquorVolumeKeltnerShort},
};

// The leading number of a count text, 0 when it has none; at most `limit`.
int32_t RobotCount(const std::string& text, int32_t limit) {
    // With a limit of 28, "12 picks" gives 12, "picks" gives 0, and "99" gives 28 at its second
    // digit. Stopping at the limit also keeps a long run of digits from overflowing the count.
    int32_t count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        count = count * 10 + (c - '0');
        if (count >= limit)
            return limit;
    }
    return count;
}

// The elements of `from` that are (or are not) in `other`, in the order of `from`, repeats kept.
std::deque<std::string> RobotSplit(const std::deque<std::string>& from, const std::deque<std::string>& other,
                                   bool inOther) {
    // The set serves the lookups alone; the result is built by walking `from`, which is what keeps
    // its order and repeats.
    const std::unordered_set<std::string> others(other.begin(), other.end());
    std::deque<std::string> symbols;
    for (const std::string& symbol : from) {
        if ((others.count(symbol) > 0) == inOther)
            symbols.push_back(symbol);
    }
    return symbols;
}

}  // namespace

// The numbers after a topic's name are its side (0 long, 1 short) and the strategy its stocks
// belong to. These strategies take their stocks from the topics, so they have no entry in
// kRobotRankings.
AIPageframeUI::AIPageframeUI()
    : topics_{{{"/topic/rebot.1", 0, 2507, {}, {}},
               {"/topic/rebot.2", 0, 2508, {}, {}},
               {"/topic/rebot.3", 0, 2509, {}, {}},
               {"/topic/rebotEmpty.1", 1, 2529, {}, {}},
               {"/topic/rebotEmpty.2", 1, 2530, {}, {}},
               {"/topic/rebotEmpty.3", 1, 2531, {}, {}}}} {}

// ---------------------------------------------------------------------------------------------------------
// Creation, show and geometry

void AIPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    using Self = AIPageframeUI;
    PickGridControls controls = PickGrid::FindControls(this);
    // The family base bound the FuncButtons to its strategy sets; here they choose the grid's side.
    for (int32_t i = 0; i < 2; ++i)
        kit::BindHandler(controls.funcButtons[i], this, &Self::OnFuncButton);
    kit::BindHandler(controls.okButton, this, &Self::OnOkButton);
    if (controls.panel) {
        kit::BindHandler(controls.panel, this, &Self::OnCellsTouchDown, kHandlerMouseDown);
        kit::BindHandler(controls.panel, this, &Self::OnCellsTouchUp, kHandlerMouseUp);
        kit::BindHandler(controls.panel, this, &Self::PaintCells, kHandlerPaint);
    }
    AddWheelTarget(controls.panel, controls.scrollBar);
    grid_.SetControls(controls);
    grid_.SetSide(grid_.GetSide());
    // Every strategy starts ticked; the counts are read here, where the text table is surely loaded.
    if (!setsFilled_) {
        // Filled once per page object: a later OnCreate must not tick again what the user has
        // unticked and confirmed.
        setsFilled_ = true;
        for (int32_t side = 0; side < 2; ++side) {
            std::set<int32_t>& ids = side == 0 ? longSet_ : shortSet_;
            const int32_t first = side == 0 ? kLongCountText + 1 : kShortCountText + 1;
            for (int32_t i = 0; i < StrategyCount(side); ++i)
                ids.insert(first + i);
        }
    }
}

// Hiding goes through StrategyPageframeUI, but showing goes straight to ViewPageframeUI, since
// this page sets up its own side, chain and topics below. Each showing starts the side's request
// chain afresh.
void AIPageframeUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        StrategyPageframeUI::OnVisibleChanged(false);
        return;
    }
    ViewPageframeUI::OnVisibleChanged(true);
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(kStrategyBars);
    }
    FitToMainFrame();
    kit::Show(addButton_, true);
    // Both sides' topics are dropped here, while SwitchToSide clears just the shown side's; the
    // next Update then subscribes all six again.
    ClearTopicIds(false);
    SwitchToSide(grid_.GetSide());
}

void AIPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    FitPanelsToPage();
    // Taken after FitPanelsToPage, which may resize the panel; the panels and the OK button below
    // are aligned to this edge.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    const PickGridControls& grid = grid_.GetControls();
    kit::StretchDownTo(bottom, {bgBasePanel_, stockListPanel_, grid.panel});
    // Follows the stretch above, so the bar gets the panel's new height and not the old one.
    if (grid.scrollBar && grid.panel)
        grid.scrollBar->height = grid.panel->height;
    if (grid.okButton)
        grid.okButton->top = bottom - grid.okButton->height;
    // Shown before ChainPageButtons runs, because the chain passes over hidden buttons and would
    // leave these where they were.
    for (int32_t i = 0; i < std::min(kRobotPageButtons, kPageButtonCount); ++i)
        kit::Show(GetPageButton(i), true);
    ChainPageButtons();
    LayoutCells();
    PlaceStockPanel();
    PlaceShownPanel();
}

void AIPageframeUI::ArrangeControls(int32_t role) {
    StrategyPageframeUI::ArrangeControls(role);
    ChainPageButtons();
}

void AIPageframeUI::ChainPageButtons() {
    // PageButton0 stays at its layout place, at the right edge of the panel area (the shared arrangement
    // moves it for a bond stock); each later one goes against the left edge of the one before.
    VCButton* previous = nullptr;
    // A hidden or missing button takes no room: the next visible one closes up to the last one
    // placed. With the panel's right edge at 1000 and buttons 60 wide, the lefts run 940, 880,
    // 820.
    auto place = [this, &previous](VCButton* button) {
        if (!button || !button->visible)
            return;
        if (previous)
            button->left = previous->left - button->width;
        else if (bgBasePanel_)
            button->left = bgBasePanel_->left + bgBasePanel_->width - button->width;
        previous = button;
    };
    // The order of these calls is the order from right to left, so the CB button, when visible,
    // sits between PageButton0 and PageButton1.
    place(GetPageButton(0));
    place(GetCbButton());
    for (int32_t i = 1; i < std::min(kRobotPageButtons, kPageButtonCount); ++i)
        place(GetPageButton(i));
    // One and a half widths leave a gap of half a button: with the last button's left at 400 and a
    // plus button 40 wide, its left is 340 and its right edge 380.
    if (plusButton_ && previous)
        plusButton_->left = previous->left - plusButton_->width * 3 / 2;
}

// Calls ViewPageframeUI directly, so anything StrategyPageframeUI adds to the first update is
// passed over on this page.
void AIPageframeUI::OnFirstUpdate() {
    ViewPageframeUI::OnFirstUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// The grid

int32_t AIPageframeUI::StrategyCount(int32_t side) {
    // The number of strategies comes from the text table, capped by the side's maximum; a text
    // without a leading digit gives an empty grid.
    std::string text;
    GetText(text, side == 0 ? kLongCountText : kShortCountText);
    return RobotCount(text, side == 0 ? kMaxLongStrategies : kMaxShortStrategies);
}

// Ticks are taken from the side's confirmed set, so ticks changed in the grid but not yet taken by
// OnOkButton are lost when the cells are built again.
void AIPageframeUI::BuildStrategyCells(int32_t side) {
    const std::set<int32_t>& ticked = GetStrategySet(side);
    const int32_t first = side == 0 ? kLongCountText + 1 : kShortCountText + 1;
    std::vector<PickCell> cells;
    for (int32_t i = 0; i < StrategyCount(side); ++i) {
        PickCell cell;
        cell.side = side;
        cell.id = first + i;
        GetText(cell.caption, cell.id);
        cell.ticked = ticked.count(cell.id) > 0;
        cells.push_back(std::move(cell));
    }
    grid_.SetCells(std::move(cells));
    LayoutCells();
}

void AIPageframeUI::LayoutCells() {
    grid_.LayoutCells();
}

void AIPageframeUI::PaintCells(VisualComponent*, const VCEventArgs&) {
    grid_.PaintCells();
}

void AIPageframeUI::OnCellsTouchDown(VisualComponent*, const VCEventArgs& args) {
    grid_.TouchDown(args.x, args.y);
}

void AIPageframeUI::OnCellsTouchUp(VisualComponent*, const VCEventArgs& args) {
    // A touch that ends on a cell only offers the OK button; the strategy set and the rows stay as
    // they are until it is pressed.
    if (grid_.TouchUp(args.x, args.y) != PickGrid::kNoCell)
        kit::Show(GetOkButton(), true);
}

void AIPageframeUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t side = grid_.SwitchSide(sender);
    if (side < 0)
        return;
    SwitchToSide(side);
    // The list shows the chosen side's stocks at once, from the lists held for it (none before its first
    // chain): else the other side's rows would stay under it for as long as its chain takes, seconds on a
    // busy machine.
    RebuildRows(side);
}

void AIPageframeUI::SwitchToSide(int32_t side) {
    // The side is set first because ClearTopicIds(true) below asks the grid which side is shown.
    grid_.SetSide(side);
    BuildStrategyCells(side);
    KeepChain(side, kChainStart);
    // The side's topics are subscribed and read again by the next update.
    ClearTopicIds(true);
    // The new cells match the confirmed set, so there is nothing to confirm yet.
    kit::Show(GetOkButton(), false);
}

void AIPageframeUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    kit::Show(GetOkButton(), false);
    const int32_t side = grid_.GetSide();
    // Just the shown side's set is replaced. With no cell ticked it becomes empty, and so does the
    // stock list. No request is sent: the rows come from the lists already held.
    std::set<int32_t>& ids = side == 1 ? shortSet_ : longSet_;
    ids.clear();
    for (const PickCell& cell : grid_.Cells()) {
        if (cell.side == side && cell.ticked)
            ids.insert(cell.id);
    }
    RebuildRows(side);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

std::deque<std::string> AIPageframeUI::StrategySymbols(int32_t strategyId) const {
    // Topic strategies are looked up first, as their stocks are held by the page itself and need
    // no data centre.
    for (const RobotTopic& topic : topics_) {
        if (topic.strategyId == strategyId)
            return topic.symbols;
    }
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return {};
    // With A, B, C in the 206 list and B, D in the 202 list, the first case gives A, C, the second
    // D and the third B.
    switch (strategyId) {
        case kType206Only:
            return RobotSplit(center->cowbearType206List, center->cowbearType202List, false);
        case kType202Only:
            return RobotSplit(center->cowbearType202List, center->cowbearType206List, false);
        case kBothTypes:
            return RobotSplit(center->cowbearType206List, center->cowbearType202List, true);
        default:
            break;
    }
    for (const RobotRankingList& ranking : kRobotRankings) {
        if (ranking.strategyId == strategyId)
            return center->*ranking.symbols;
    }
    return {};
}

void AIPageframeUI::RebuildRows(int32_t side) {
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    panel->ClearRows();
    // The set runs in ascending id order, which is the order the panel is filled in. A stock
    // picked by several strategies is handed over once for each of them.
    for (int32_t id : GetStrategySet(side))
        panel->FillFromAIReply(side, id, StrategySymbols(id));
    panel->LayoutHeader();
}

// ---------------------------------------------------------------------------------------------------------
// Requests and topics

bool AIPageframeUI::InRefreshWindow() {
    return kit::TradingDayBetween(9, 0, 13, 35);
}

// Replaces the kept requests with one side's chain. The first step runs on a timer and the others
// wait on demand: a step's reply asks for the next one, and the last reply rebuilds the rows. The
// failure handler shows the status and asks for no follower, so the later steps then wait for a
// step before them to succeed.
void AIPageframeUI::KeepChain(int32_t side, float firstDelay) {
    keeps_.ReleaseAll();
    chainSets_.fill(KeepId::kNone);
    chainStarted_ = false;
    const RobotChainStep* steps = side == 0 ? kRobotLongChain : kRobotShortChain;
    const size_t count = side == 0 ? std::size(kRobotLongChain) : std::size(kRobotShortChain);
    for (size_t i = 0; i < count; ++i) {
        const RobotChainStep step = steps[i];
        KeptData data;
        data.name =
            std::string(GetClassName()) + (side == 0 ? " long " : " short ") + std::to_string(step.message);
        data.token = KeptToken::kData;
        if (step.leader == 0) {
            data.message = step.message;
        } else {
            // For the long chain's last step, a volume-filter reply with status 0 is not the
            // answer yet, as the Keltner list is still to come; with another status no follower is
            // expected, so that reply ends the step.
            data.answers = [step](const KeptReply& reply) {
                return reply.message == step.message || (reply.message == step.leader && reply.status != 0);
            };
        }
        data.send = [this, step, first = i == 0](GameCenter& center, const std::string& tag) {
            const bool sent = step.send(center, tag);
            // Set only when the request really went out: until then the first step stays due even
            // outside the refresh window, so a side opened in the evening still gets its lists.
            if (sent && first)
                chainStarted_ = true;
            return sent;
        };
        if (i == 0) {
            // The chain runs once as the side opens, then again each minute while the refresh window is open.
            data.firstDelay = firstDelay;
            data.period = kRefreshPeriod;
            data.due = [this] { return !chainStarted_ || InRefreshWindow(); };
        } else {
            data.firstDelay = KeptSets::kOnDemand;
        }
        const bool last = i + 1 == count;
        // The next step's id is read from chainSets_ when the reply comes, not when this handler
        // is made; at this point in the loop it has not been filled in.
        data.changed = [this, side, i, last] {
            if (!last) {
                KeptSets::AskNow(chainSets_[i + 1]);
                return;
            }
            // Rows are rebuilt only while this chain's side is the one shown, so its reply cannot
            // put its stocks under the other side.
            if (grid_.GetSide() == side)
                RebuildRows(side);
        };
        data.failed = [this](int32_t status) { ShowErrorCode(status); };
        chainSets_[i] = keeps_.Keep(std::move(data));
    }
}

// An empty id is what makes the next Update subscribe the topic again; the symbols already read
// stay in place until then.
void AIPageframeUI::ClearTopicIds(bool currentSideOnly) {
    for (RobotTopic& topic : topics_) {
        if (!currentSideOnly || topic.side == grid_.GetSide())
            topic.id.clear();
    }
}

void AIPageframeUI::ReadTopicStocks(int32_t index) {
    if (index < 0 || index >= kTopicCount)
        return;
    RobotTopic& topic = topics_[static_cast<size_t>(index)];
    // Cleared before the body is checked, so an empty or unreadable body leaves the strategy
    // without stocks instead of with old ones. The rows are not rebuilt here: the new symbols show
    // at the next RebuildRows, after a chain, an OK press or a change of side.
    topic.symbols.clear();
    const std::string body = FinancialDrexoStomp::GetLastBody(topic.topic);
    DataNode root;
    if (body.empty() || !JsonDoc(&root).Parse(body))
        return;
    datacenter::ForEachNamedChild(root, "stocks", [&topic](const DataNode& element) {
        if (const DataNode* stockNo = datacenter::FindItemChild(element, "stockNo"))
            topic.symbols.push_back(stockNo->value);
    });
}

void AIPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    if (!IsVisible())
        return;
    for (int32_t i = 0; i < kTopicCount; ++i) {
        // Topics of both sides are kept subscribed, whichever is shown. On a true answer the last
        // body held is read at once, without waiting for the topic's next message.
        if (SubscribeTopic(topics_[static_cast<size_t>(i)].topic, topics_[static_cast<size_t>(i)].id))
            ReadTopicStocks(i);
    }
}

void AIPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page passes nothing on, not even to the base; what it misses is asked for again
    // when it is shown.
    if (!IsVisible())
        return;
    switch (message.id) {
        case FinancialDrexoStomp::kMsgData:
            for (int32_t i = 0; i < kTopicCount; ++i) {
                if (IsMessageOf(message, topics_[static_cast<size_t>(i)].id)) {
                    ReadTopicStocks(i);
                    break;
                }
            }
            break;
        case kMsgDayReset:
            // The new day's lists come in after a moment, and the topics are subscribed again.
            KeepChain(grid_.GetSide(), kSoon);
            ClearTopicIds(false);
            break;
        case FinancialDrexoStomp::kMsgError:
            // The ids no longer count after a connection error, so the next Update subscribes
            // again; the request chain goes on untouched.
            ClearTopicIds(false);
            break;
        default:
            break;
    }
    // The base gets the message after the page has handled it, including the ones treated above.
    StrategyPageframeUI::OnMessage(message, handled);
}
