// The main frame's home panel.
#include "app/screens/MainUI.h"

#include <sstream>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "ui/LayoutScaling.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

// Starts the member's data as a chain in which each step waits for the one before. Showing the
// panel requests the group list, and its successful reply arms snapshotPending_. Update then waits
// for a current stock table, splits it into stocks and ETFs and asks for the stocks first. The
// replies come back through OnMessage, which moves on to the ETF text kept in etfSymbolText_ and
// last to the product services. An empty list or a refused request skips its step, but a failed
// group list stops the chain.
MainUI::MainUI() = default;
MainUI::~MainUI() = default;

void MainUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    scrollBar_ = kit::Find<VCScrollBar>(this, "ScrollBar");
    kit::Show(scrollBar_, false);
    mainLabel_ = kit::Find(this, "MainLabel");
    kit::Show(mainLabel_, false);
    CMessageBoxUI::Attach(this, bindings);
}

// Every symbol becomes its own child under the same name, and the writer gathers them into one
// array: "2330" and "2317" give two "symbols" nodes. An empty list would leave the root without
// children, so the callers test for that first.
std::string MainUI::SymbolListText(const std::vector<std::string>& symbols) {
    DataNode root;
    for (const std::string& symbol : symbols) {
        DataNode item;
        item.name = "symbols";
        item.value = symbol;
        item.comment = "array";  // an array even when it holds one symbol
        root.children.push_back(std::move(item));
    }
    std::ostringstream out;
    JsonDoc(&root).Write(out, 0);
    return out.fail() ? std::string() : out.str();
}

void MainUI::CollectSymbols(std::vector<std::string>& stocks, std::vector<std::string>& etfs) {
    stocks.clear();
    etfs.clear();
    PresetDB* table = GetPresetDBForType(StockPreset::kType);
    if (!table)
        return;
    // Walked with a cursor of its own, so a walk of another screen is not disturbed.
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table->FindFirst(nullptr, 0, cursor); preset;
         preset = table->FindNext(nullptr, 0, cursor)) {
        // The cast holds because the table was fetched for StockPreset::kType. Rows with IsListed
        // other than 1 or 2 go into neither list.
        const auto* stock = static_cast<const StockPreset*>(preset);
        if (stock->IsListed != 1 && stock->IsListed != 2)
            continue;
        (stock->IsETF != 0 ? etfs : stocks).push_back(stock->StockNo);
    }
}

void MainUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    if (PageHost* host = GetHost()) {
        host->PrepareToolButtons(false);
        host->SetToolButtonsShown(false);
    }
    if (bgPanel_)
        FitComponentToDesignArea(bgPanel_);
    if (GameCenter* center = GameCenter::Instance())
        center->RequestGroupList(false, kRequester);
    // A snapshot still pending from an earlier showing is dropped; only a new group list reply
    // arms it again.
    snapshotPending_ = false;
}

void MainUI::Update(float dt) {
    CustomUI::Update(dt);
    GameCenter* center = GameCenter::Instance();
    // The flag stays set while the stock table is not current, so the test repeats on each Update
    // until it is.
    if (!snapshotPending_ || !center || !center->stockTableCurrent)
        return;
    // Cleared before the requests go out, so one group list reply starts a single round.
    snapshotPending_ = false;
    std::vector<std::string> stocks, etfs;
    CollectSymbols(stocks, etfs);
    // Built from the same walk as the stocks but sent later, after the stocks' reply, hence a
    // member. Empty text tells RequestEtfSnapshot that there is nothing to ask for.
    etfSymbolText_ = etfs.empty() ? std::string() : SymbolListText(etfs);
    // Nothing to ask for would bring no reply: the chain goes on at once.
    if (stocks.empty() || !center->RequestStockMatch(SymbolListText(stocks), kKindStocks, true, kRequester))
        RequestEtfSnapshot();
}

void MainUI::RequestEtfSnapshot() {
    GameCenter* center = GameCenter::Instance();
    if (etfSymbolText_.empty() || !center || !center->RequestStockMatch(etfSymbolText_, kKindEtfs, true, kRequester))
        StartProductServices();
}

void MainUI::StartProductServices() {
    if (PageHost* host = GetHost())
        host->StartProductServices();
}

void MainUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    const auto status = static_cast<int32_t>(message.p1);
    switch (message.id) {
    case kMsgBack:
        // Going back does not close the panel; it sends the logout question as a message instead.
        SendMessage(PageHost::kMsgLogoutAsk, 0, 0);
        *handled = true;
        return;
    case GameCenter::kMsgGroupList: {
        *handled = true;
        if (status != 0) {
            ShowErrorCode(status);
            return;
        }
        GameCenter* center = GameCenter::Instance();
        UserProfile* profile = UserProfile::Instance();
        // A member without groups gets the default pool from the text table, and the message
        // announces it once the profile holds it.
        if (center && profile && center->groupList.Size() == 0) {
            std::string pool;
            GetText(pool, kTextDefaultGroupPool);
            profile->groupPoolJson = pool;
            SendMessage(GameCenter::kMsgGroupPoolChanged, 0, 0);
        }
        if (profile) {
            profile->AlreadyLaunched = true;
            profile->Save();
        }
        // The request is left to Update, because the stock table may not be current when this
        // reply arrives.
        snapshotPending_ = true;
        return;
    }
    case GameCenter::kMsgStockMatchKind1:
        *handled = true;
        if (status == 0) {
            if (PageHost* host = GetHost())
                host->LoadQuoteNodes();
            RequestEtfSnapshot();
        } else {
            // A failed stock snapshot also skips the ETFs, unlike a refused request, which still
            // goes on to them.
            StartProductServices();
        }
        return;
    case GameCenter::kMsgStockMatchKind2:
    case GameCenter::kMsgStockMatchKind3:
        *handled = true;
        if (status == 0) {
            if (PageHost* host = GetHost())
                host->LoadQuoteNodes();
        }
        // Success or failure, the chain ends here; a failed reply only leaves the quote nodes
        // unloaded.
        StartProductServices();
        return;
    default:
        CustomUI::OnMessage(message, handled);
        return;
    }
}

void MainUI::OnResize(int32_t width, int32_t height) {
    // Width fitting is off only while the base class handles the new size, so these three calls
    // belong together in this order.
    SetFitToWidth(false);
    CustomUI::OnResize(width, height);
    SetFitToWidth(true);
    int32_t x = 0, y = 0;
    if (GetControls()) {
        GetControls()->GetOffset(&x, &y);
        if (x != 0 || y != 0)
            GetControls()->ClearOffset();
    }
}
