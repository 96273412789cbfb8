// The main frame's data refresh: the day's reference datasets into the preset tables (saved to the
// documents folder for the next start), the trade snapshots as quote nodes, the featured stocks of the
// first information category and the Hollin overall table.
#include "app/screens/mainframe/MainFrameUI.h"

#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/ReplyRow.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/EtfPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"

namespace {

// Turns the replies the data centre has stored into shared in-memory tables and into the frame's
// own lists. OnRefreshMessage is the entry: it picks a dataset by message id and passes its text
// to an Apply method, which parses it, refuses an unreadable one before touching anything, clears
// the old values and writes the new rows. The stock table is the common state: the ETF, futures,
// flag, valuation and bond steps look stocks up in it, so they reach only stocks already there. A
// token reply and the day reset start a countdown that UpdateHollinCountdown turns into a request.
constexpr const char* kTag = "MainFrameUI";
constexpr size_t kReservedRows = 2000;
constexpr int32_t kStatusUnauthorised = 401;
// This status and the next one end the handling of a category or media reply quietly, without the
// error box that other non-zero values bring up.
constexpr int32_t kStatusNotice912 = 912;
constexpr int32_t kStatusNotice943 = 943;
constexpr float kHollinAfterReset = 0.1f;
constexpr float kHollinAfterToken = 0.001f;
constexpr int32_t kMaxFeaturedPieces = 6;
constexpr const char* kInformationPage = "InformationUI";

// A dataset's "Data" rows, read once. Empty when the text does not parse or holds no row with a column.
class Dataset {
public:
    explicit Dataset(const std::string& text) {
        // Reserving up front spares the child list repeated growth while a long dataset is parsed;
        // a longer one still fits, at the cost of reallocation.
        root_.children.reserve(kReservedRows);
        if (!JsonDoc(&root_).Parse(text))
            return;
        // FindNextSibling carries on the search that FindChild began on root_, so no other search
        // may be started on root_ inside this loop.
        for (DataNode* row = root_.FindChild("Data"); row; row = root_.FindNextSibling()) {
            if (ReplyRow(*row).Columns() > 0)
                rows_.push_back(row);
        }
    }
    bool Empty() const { return rows_.empty(); }
    const std::vector<DataNode*>& Rows() const { return rows_; }

private:
    // rows_ points into this tree, so a Dataset has to outlive every use of its rows and must not
    // be copied: the copy's pointers would still lead into the first object's tree.
    DataNode root_;
    std::vector<DataNode*> rows_;  // into root_, which does not change after the read
};

// Returns false so that an Apply method can log and leave in one statement. It must run before any
// reset, or one bad reply would wipe the values the tables still hold.
bool Refuse(const char* what) {
    std::fprintf(stderr, "MainFrameUI: the %s dataset holds no readable rows; the tables are kept\n", what);
    return false;
}

// Null both when the number is not in the table and when the entry found is not a StockPreset,
// since dynamic_cast passes a null pointer through.
StockPreset* FindStock(const std::string& stockNo) {
    return dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stockNo));
}

// Calls fn on every stock of the table, in id order.
template <class Fn>
void ForEachStock(Fn fn) {
    // The cursor holds the place of the walk between FindFirst and FindNext, so fn should change
    // fields of the stock only and neither add to the table nor remove from it.
    PresetDB& table = StockPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        if (auto* stock = dynamic_cast<StockPreset*>(preset))
            fn(*stock);
    }
}

// Joins folder and file with exactly one added slash where needed: "/docs" and "/docs/" both give
// "/docs/a.xml" for "a.xml". An empty result means there is no profile or no folder, and SaveTable
// then writes nothing.
std::string DocumentsPath(const char* file) {
    UserProfile* profile = UserProfile::Instance();
    if (!profile || profile->documentsFolder.empty())
        return {};
    std::string path = profile->documentsFolder;
    if (path.back() != '/')
        path += '/';
    return path + file;
}

// A failed save is logged and reported as false, but the Apply methods ignore the result: the new
// values stay in memory and in use even when the file could not be written.
bool SaveTable(PresetDB& table, const char* file) {
    const std::string path = DocumentsPath(file);
    if (path.empty())
        return false;
    if (!table.Save(path.c_str(), true, true)) {
        std::fprintf(stderr, "MainFrameUI: %s was not saved\n", path.c_str());
        return false;
    }
    return true;
}

void StampProfile() {
    UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    std::tm now{};
    GetTaipeiTime(now);
    // Cleared first so that the appended stamp replaces the earlier one instead of growing behind
    // it.
    profile->LastUpdateTime.clear();
    AppendDateTime(profile->LastUpdateTime, now);
    profile->Save();
}

// "YYYY/MM/DD" or "YYYY-MM-DD", optionally with a time; false when no date reads.
bool ReadDate(const std::string& text, std::tm& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The separators are matched but not counted, so read is the number of fields filled:
    // "2024/05/07" gives 3 and "2024-05-07 13:30" gives 5, which leaves the seconds at zero. Fewer
    // than three means no full date.
    const int read = std::sscanf(text.c_str(), "%d%*[-/]%d%*[-/]%d %d:%d:%d", &year, &month, &day, &hour,
                                 &minute, &second);
    if (read < 3 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    out = std::tm{};
    // std::tm counts years from 1900 and months from zero, so 2024/05/07 is stored as 124, 4 and
    // 7.
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = read >= 4 ? hour : 0;
    out.tm_min = read >= 5 ? minute : 0;
    out.tm_sec = read >= 6 ? second : 0;
    return true;
}

// Whether the information centre is the frame's active page and on screen.
bool InformationPageShowing(const MainFrameUI& frame) {
    // Being the active entry is not enough: the page must also be opened, visible and not closing,
    // otherwise the frame has to deal with the replies itself.
    for (const MainFramePage& entry : frame.GetRegistry()) {
        if (!entry.active || entry.pageClass != kInformationPage)
            continue;
        const CustomUI* page = entry.slot.GetOpened();
        return page && page->IsVisible() && !page->IsClosing();
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Messages

bool MainFrameUI::OnRefreshMessage(const UIMessage& message, bool* handled) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    const int32_t status = static_cast<int32_t>(message.p1);
    // The return value says whether the id belongs here, while *handled says whether the message
    // stops. Dataset replies return true but leave *handled alone, so OnMessage still passes them
    // to CustomUI.
    switch (message.id) {
    case GameCenter::kMsgData15023b:
    case GameCenter::kMsgData10015b:
    case GameCenter::kMsgData13028b:
    case GameCenter::kMsgData12734b:
    case GameCenter::kMsgData12995b:
    case GameCenter::kMsgData12735b:
    case GameCenter::kMsgData13277b:
    case GameCenter::kMsgData12981b:
    case GameCenter::kMsgData14955b:
    case GameCenter::kMsgData10009b:
    case GameCenter::kMsgBondList:
        // Other screens see these replies too.
        if (status == kStatusUnauthorised) {
            // A 401 asks for a new data token and applies nothing. Other non-zero statuses of a
            // dataset are passed over without a word, and the tables keep what they had.
            center->RequestDataToken(true, kTag);
        } else if (status == 0) {
            switch (message.id) {
            case GameCenter::kMsgData15023b: ApplyStockListing(center->data15023bText); break;
            case GameCenter::kMsgData10015b: ApplyEtfReturns(center->data10015bText); break;
            case GameCenter::kMsgData13028b: ApplyFuturesContracts(center->data13028bText); break;
            case GameCenter::kMsgData12734b: ApplyFlagRows(message.id, center->data12734bText); break;
            case GameCenter::kMsgData12995b: ApplyFlagRows(message.id, center->data12995bText); break;
            case GameCenter::kMsgData12735b: ApplyFlagRows(message.id, center->data12735bText); break;
            case GameCenter::kMsgData13277b: ApplyFlagRows(message.id, center->data13277bText); break;
            case GameCenter::kMsgData12981b: ApplyFlagRows(message.id, center->data12981bText); break;
            case GameCenter::kMsgData14955b: ApplyFlagRows(message.id, center->data14955bText); break;
            case GameCenter::kMsgData10009b: ApplyValuations(center->data10009bText); break;
            default: ApplyConvertibleBonds(); break;
            }
        }
        return true;
    case GameCenter::kMsgInformationCategories:
    case GameCenter::kMsgMediaList:
        // The replies carry no receiver: the frame, when offered them before the information page (it is the
        // current screen after a click on its bar), would keep them from the page. While the page shows, it
        // asks for its own lists and shows their failures, so the frame only takes the featured stocks and
        // leaves the message to the page.
        if (InformationPageShowing(*this)) {
            if (message.id == GameCenter::kMsgMediaList && status == 0)
                CollectMediaStocks();
            return true;
        }
        *handled = true;
        if (status == kStatusNotice912 || status == kStatusNotice943)
            return true;
        if (status != 0) {
            ShowErrorCode(status);
            return true;
        }
        // The two replies form a chain: the category list leads to a request for the first
        // category's media list, and that reply comes back here to be collected. With no category
        // in the list the chain ends.
        if (message.id == GameCenter::kMsgMediaList) {
            CollectMediaStocks();
        } else if (RefPtr<GameCenter::InformationCategory> first = center->informationCategoryList.At(0)) {
            center->RequestMediaList(first->id, 1, 20, "", kTag);
        }
        return true;
    case GameCenter::kMsgHollinToken:
        // The token alone brings no data. The very short countdown lets UpdateHollinCountdown send
        // the overall request from the frame's update instead of from inside this message.
        if (status == 0)
            hollinCountdown_ = kHollinAfterToken;
        return true;
    case kMsgDayReset:
        // With a token in hand the countdown starts directly; without one the token is requested
        // first, and its reply starts the countdown in the case above. Both ways end in
        // UpdateHollinCountdown.
        if (center->serverRole == 5) {
            if (!center->hollinToken.empty())
                hollinCountdown_ = kHollinAfterReset;
            else
                center->RequestHollinToken(kTag);
        }
        return true;
    default:
        return false;
    }
}

void MainFrameUI::UpdateHollinCountdown(float dt) {
    if (!kit::RunsOut(hollinCountdown_, dt))
        return;
    GameCenter* center = GameCenter::Instance();
    // Requests only while the list is empty, so a later token reply does not fetch again what is
    // already held.
    if (center && center->hollinBondList.Size() == 0)
        center->RequestHollinOverall(kTag, false);
}

// ---------------------------------------------------------------------------------------------------------
// Reference datasets

bool MainFrameUI::ApplyStockListing(const std::string& text) {
    const Dataset data(text);
    if (data.Empty())
        return Refuse("stock listing");
    // Every stock is reset first because the listing names only current ones: a stock missing from
    // the rows must end with zero rather than keep its former state.
    ForEachStock([](StockPreset& stock) {
        stock.IsListed = 0;
        stock.IsETF = 0;
    });
    for (DataNode* node : data.Rows()) {
        const ReplyRow row(*node);
        StockPreset* stock = FindStock(row.Text(0));
        if (stock) {
            stock->UpdateTime = row.Text(2);
            stock->IsListed = row.Int(3);
            stock->IsETF = row.Int(4);
        } else {
            if (row.Text(0).empty())
                continue;  // a row without a number names no stock
            stock = new StockPreset();
            stock->StockNo = row.Text(0);
            stock->Name = row.Text(1);
            stock->IsListed = row.Int(3);
            stock->IsETF = row.Int(4);
            StockPreset::Table().Add(stock);  // the table adopts it
        }
        // Only 1 and 2 choose a class. With any other value the stock keeps the Class it had, so a
        // stock dropped from the listing still carries its earlier one.
        if (stock->IsListed == 1)
            stock->Class = "TWSE";
        else if (stock->IsListed == 2)
            stock->Class = "OTC";
    }
    return true;
}

bool MainFrameUI::ApplyEtfReturns(const std::string& text) {
    const Dataset data(text);
    if (data.Empty())
        return Refuse("ETF returns");
    for (DataNode* node : data.Rows()) {
        const ReplyRow row(*node);
        // The row must name a stock of the stock table, which also supplies the number and name of
        // a new ETF entry. The listing therefore has to be applied first for a newly listed ETF to
        // be picked up.
        const StockPreset* stock = FindStock(row.Text(0));
        if (!stock)
            continue;
        auto* etf = dynamic_cast<EtfPreset*>(EtfPreset::Table().FindByName(stock->StockNo));
        if (!etf) {
            etf = new EtfPreset();
            etf->StockNo = stock->StockNo;
            etf->Name = stock->Name;
            EtfPreset::Table().Add(etf);
        }
        // The five returns sit side by side in columns 16 to 20, counted from zero. ETFs without a
        // row keep their earlier figures, as nothing is reset here.
        etf->Daily = row.Float(16);
        etf->Weekly = row.Float(17);
        etf->Monthly = row.Float(18);
        etf->Quarterly = row.Float(19);
        etf->Annual = row.Float(20);
    }
    SaveTable(EtfPreset::Table(), EtfPreset::kFileName);
    return true;
}

bool MainFrameUI::ApplyFuturesContracts(const std::string& text) {
    const Dataset data(text);
    if (data.Empty())
        return Refuse("futures contracts");
    // The links from stock to future are rebuilt from nothing, so a stock whose contract has gone
    // loses its code. The future table itself is not cleared: entries are updated or added by
    // code.
    ForEachStock([](StockPreset& stock) {
        stock.CommodityCode.clear();
        stock.FutureName.clear();
    });
    std::string notAStock;
    GetText(notAStock, kTextNotAFuture);
    for (DataNode* node : data.Rows()) {
        const ReplyRow row(*node);
        const std::string& code = row.Text(0);
        if (code.empty())
            continue;
        auto* future = dynamic_cast<FuturePreset*>(FuturePreset::Table().FindByName(code));
        if (!future) {
            future = new FuturePreset();
            future->Code = code;
            FuturePreset::Table().Add(future);
        }
        future->Code = code;
        future->StockNo = row.Text(1);
        future->StockName = row.Text(2);
        future->Name = row.Text(3);
        // A name holding this text keeps its entry in the future table, but no stock is linked to
        // it.
        if (future->Name.find(notAStock) != std::string::npos)
            continue;
        if (StockPreset* stock = FindStock(row.Text(1))) {
            stock->CommodityCode = code;
            stock->FutureName = row.Text(3);
        } else {
            std::printf("%s\n", row.Text(1).c_str());
        }
    }
    SaveTable(FuturePreset::Table(), FuturePreset::kFileName);
    return true;
}

bool MainFrameUI::ApplyFlagRows(int32_t message, const std::string& text) {
    // A pointer to member lets one body serve six datasets: the message picks the field, and the
    // reset and the row loop below work through it. A new flag dataset needs a case here and one
    // in OnRefreshMessage.
    int32_t StockPreset::*flag = nullptr;
    switch (message) {
    case GameCenter::kMsgData12734b: flag = &StockPreset::InDisposal; break;
    case GameCenter::kMsgData12995b: flag = &StockPreset::InSplit; break;
    case GameCenter::kMsgData12735b: flag = &StockPreset::FullDelivery; break;
    case GameCenter::kMsgData13277b: flag = &StockPreset::StopTrading; break;
    case GameCenter::kMsgData12981b: flag = &StockPreset::InAttention; break;
    case GameCenter::kMsgData14955b: flag = &StockPreset::DayTradingForbidden; break;
    default: return false;
    }
    const Dataset data(text);
    if (data.Empty())
        return Refuse("stock flag");
    ForEachStock([flag](StockPreset& stock) { stock.*flag = 0; });
    for (DataNode* node : data.Rows()) {
        const ReplyRow row(*node);
        StockPreset* stock = FindStock(row.Text(0));
        if (!stock)
            continue;
        // For five of the datasets being named in a row is enough to set the flag. Rows of
        // kMsgData12995b also carry a state in column 4, and only "1" sets it, so a stock can be
        // named there and still end with 0.
        stock->*flag = message == GameCenter::kMsgData12995b ? (row.Text(4) == "1" ? 1 : 0) : 1;
    }
    return true;
}

bool MainFrameUI::ApplyValuations(const std::string& text) {
    const Dataset data(text);
    if (data.Empty())
        return Refuse("valuation");
    // A stock without a row in the new dataset reads zero afterwards instead of showing the
    // previous day's figures.
    ForEachStock([](StockPreset& stock) {
        stock.EPS = 0.0f;
        stock.PER = 0.0f;
        stock.YIELD = 0.0f;
    });
    for (DataNode* node : data.Rows()) {
        const ReplyRow row(*node);
        StockPreset* stock = FindStock(row.Text(0));
        if (!stock)
            continue;
        stock->PER = row.Float(3);
        stock->YIELD = row.Float(4);
        stock->EPS = row.Float(6);
    }
    // This writes the whole stock table, so listing, flag and futures-link changes made in memory
    // so far reach the file here too; their own methods do not save it. The message goes out last,
    // when the table and the time stamp are done.
    SaveTable(StockPreset::Table(), StockPreset::kFileName);
    StampProfile();
    SendMessage(kMsgTablesSaved, 0, 0);
    return true;
}

bool MainFrameUI::ApplyConvertibleBonds() {
    GameCenter* center = GameCenter::Instance();
    if (!center || center->bondList.Size() == 0)
        return false;
    // The links on the stocks and the bond table are cleared together, since both are rebuilt from
    // the same list in the loop below. The empty-list test above keeps them when there is nothing
    // to rebuild from.
    ForEachStock([](StockPreset& stock) {
        stock.ConvertibleBonds.clear();
        stock.CB_ReceiveDate.clear();
    });
    ConvertibleBondPreset::Table().Clear();
    std::tm now{};
    GetTaipeiTime(now);
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::ConvertibleBond> bond = center->bondList.At(i);
        if (!bond)
            break;
        auto* preset = new ConvertibleBondPreset();
        preset->CopyFrom(*bond);
        ConvertibleBondPreset::Table().Add(preset);
        std::tm expiry{};
        // A bond with an empty or unreadable expiry date is treated as still running and may
        // become its stock's bond.
        if (!bond->expiryDate.empty() && ReadDate(bond->expiryDate, expiry)) {
            std::tm today = now;
            if (DiffTimeSeconds(today, expiry) >= 0.0)
                continue;  // expired: listed, but no stock's bond any more
        }
        // The receive dates below are compared as text, which follows time only when they share
        // one zero-padded form: "2024/09/30" sorts before "2024/10/01", but "2024/9/30" would sort
        // after it.
        StockPreset* stock = FindStock(bond->stockId);
        if (!stock)
            continue;
        // Each stock keeps its bond of the latest receive date, ties going to the greatest id.
        if (stock->CB_ReceiveDate.empty() || stock->CB_ReceiveDate < bond->receiveDate ||
            (stock->CB_ReceiveDate == bond->receiveDate && stock->ConvertibleBonds < bond->cbId)) {
            stock->ConvertibleBonds = bond->cbId;
            stock->CB_ReceiveDate = bond->receiveDate;
        }
    }
    SaveTable(StockPreset::Table(), StockPreset::kFileName);
    SaveTable(ConvertibleBondPreset::Table(), ConvertibleBondPreset::kFileName);
    StampProfile();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Quote nodes and featured stocks

void MainFrameUI::LoadQuoteNodes() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    // The list has no count test: the first null entry ends the walk. A match without a symbol or
    // with text that does not parse is skipped, and the others are still kept.
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::Match> match = center->matchList.At(i);
        if (!match)
            break;
        std::istringstream in(match->matchText);
        DataNode parsed;
        if (match->symbol.empty() || !parsed.ParseXml(in))
            continue;
        registry.KeepQuoteSnapshot(match->symbol, std::move(parsed));
    }
}

// Empty text counts as contained. Both sides are wrapped in commas so that the first and last
// numbers match like the middle ones: "2330,2317" becomes ",2330,2317,", where ",2317," is found.
bool MainFrameUI::AlertTextContains(const std::string& text) const {
    if (text.empty())
        return true;
    // Whole numbers only: "233" is not featured because "2330" is.
    return ("," + mediaStocks_ + ",").find("," + text + ",") != std::string::npos;
}

void MainFrameUI::CollectMediaStocks() {
    // Rebuilt from nothing on each media reply. When the data centre or the first category is
    // missing the list stays empty, and then only empty text passes AlertTextContains.
    mediaStocks_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    RefPtr<GameCenter::InformationCategory> first = center->informationCategoryList.At(0);
    if (!first)
        return;
    int32_t taken = 0;
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::InformationView> item = first->views.At(i);
        if (!item)
            break;
        std::vector<std::string> pieces;
        std::string piece;
        std::istringstream in(item->stocks);
        while (std::getline(in, piece, ',')) {
            if (!piece.empty())
                pieces.push_back(piece);
        }
        if (pieces.empty())
            continue;
        // The first items fill up to six numbers; every later item adds its first one.
        const size_t limit = taken < kMaxFeaturedPieces ? static_cast<size_t>(kMaxFeaturedPieces - taken) : 1;
        // With items of 4, 5 and 3 numbers the first gives 4, the second is limited to 6 - 4 = 2,
        // and the third gives 1, seven in all. A number named by two items is added twice.
        for (size_t p = 0; p < pieces.size() && p < limit; ++p) {
            if (!mediaStocks_.empty())
                mediaStocks_ += ',';
            mediaStocks_ += pieces[p];
            ++taken;
        }
    }
}
