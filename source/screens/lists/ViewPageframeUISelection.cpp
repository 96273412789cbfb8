// The page frame's selected stock, its showing and hiding, the per-frame update, the search strip and the
// messages it handles.
#include "screens/lists/ViewPageframeUI.h"

#include "screens/ScreenMessages.h"

#include <algorithm>
#include <climits>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/lists/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/UIManager.h"

namespace {

// The bars of the main frame's top bar the page wants: exit, logout, search and watch.
constexpr int32_t kPageBars =
    PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch | PageHost::kBarWatch;
// The product whose members have the five alerts marked as seen while the page is shown; it also asks for
// the last average volume of a selected stock.
constexpr int32_t kAlertRole = 1;
// The product whose selected stock carries the bull/bear topic and the strategy-history chain.
constexpr int32_t kStrategyRole = 2;
constexpr int32_t kUnauthorized = 401;

// A subscription that brings nothing for this long is dropped and made again.
constexpr float kSubscriptionTimeout = 10.0f;
constexpr float kSoon = 0.1f;
constexpr float kMinuteBarPeriod = 15.0f;
constexpr float kEstimatePeriod = 60.0f;
constexpr float kJokerRepeat = 60.0f;
constexpr float kRetryDelay = 5.0f;

// Key codes of the key-down message.
constexpr uint64_t kKeyInsert = 45;
constexpr uint64_t kKeyDelete = 46;

// A stock of the table that becomes a list row: listed on the exchange (1) or over the counter (2).
bool IsListedStock(const StockPreset& preset) {
    return preset.IsListed == 1 || preset.IsListed == 2;
}

const StockPreset* FindStockPreset(const std::string& stockNo) {
    return dynamic_cast<const StockPreset*>(StockPreset::Table().FindByName(stockNo));
}

// Counts a running countdown down; true on the frame it runs out. An idle countdown (<= 0) stays idle.
bool RunsOut(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

bool TradingDayBetween(int32_t fromHour, int32_t fromMinute, int32_t toHour, int32_t toMinute) {
    const GameCenter* center = GameCenter::Instance();
    return center && center->isTradingDay && IsNowAtOrAfter(fromHour, fromMinute) &&
           IsNowAtOrBefore(toHour, toMinute);
}

// The subscription id a feed message names: the copy of the text it owns.
std::string MessageIdText(const UIMessage& message) {
    return message.text ? *message.text : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The list panel and the selected stock

ViewStockUI* ViewPageframeUI::GetStockPanel() {
    if (!stockPanel_.HasPage() && !stockPanelTried_) {
        stockPanelTried_ = true;
        stockPanel_ = PageSlot<ViewStockUI>(std::make_unique<ViewStockUI>(this));
    }
    return stockPanel_.Open() ? stockPanel_.Get() : nullptr;
}

std::unique_ptr<MyStockInfo> ViewPageframeUI::BuildStockRecordFromPreset(const std::string& stockNo,
                                                                         int32_t sortIndex) {
    const StockPreset* preset = FindStockPreset(stockNo);
    if (!preset || !IsListedStock(*preset))
        return nullptr;
    auto record = std::make_unique<MyStockInfo>();
    record->stockNo = stockNo;
    record->stockName = preset->Name;
    record->classification = preset->Classification;
    record->classifyCode = preset->ClassifyCode;
    record->hasFutures = preset->CommodityCode.empty() ? 0 : 1;
    if (!preset->CommodityCode.empty())
        record->productTags += "f";
    if (preset->Class == "OTC")
        record->productTags += "o";
    if (preset->DayTradingForbidden > 0)
        record->warningTags += "b";
    if (preset->InSplit > 0)
        record->warningTags += "c";
    if (preset->FullDelivery > 0)
        record->warningTags += "f";
    if (!preset->ConvertibleBonds.empty()) {
        record->convertibleBonds = preset->ConvertibleBonds;
        record->cbReceiveDate = preset->CB_ReceiveDate;
        record->warningTags += "b";
    }
    record->sortIndex = sortIndex;
    record->numberOfShares = preset->NumberOfShares;
    record->RefreshQuote();
    return record;
}

void ViewPageframeUI::SelectStock(const std::string& stockNo, const std::string& extra) {
    ViewStockUI* panel = stockNo.empty() ? nullptr : GetStockPanel();
    stockInList_ = panel && panel->FindAndScrollTo(stockNo);
    if (stockNo == stockNo_ && currentStock_ && stockInList_ &&
        (extra.empty() || extra == currentStock_->convertibleBonds)) {
        SendMessage(kMsgSameStock, 0, 0);
        return;
    }
    currentStock_.reset();
    selectedStockNo_.clear();
    stockNo_.clear();
    if (stockInList_) {
        if (const MyStockInfo* row = panel->FindSelectedRow())
            currentStock_ = std::make_unique<MyStockInfo>(*row);
    } else if (!stockNo.empty()) {
        currentStock_ = BuildStockRecordFromPreset(stockNo, 0);
    }
    kit::Show(plusButton_, false);
    ResetStockData();
    const int32_t role = ProductRole();
    if (currentStock_) {
        kit::Show(plusButton_, true);
        stockNo_ = currentStock_->stockNo;
        selectedStockNo_ = currentStock_->stockNo;
        if (role == kAlertRole) {
            if (GameCenter* center = GameCenter::Instance())
                center->RequestLastAverageVolume(stockNo_, true, GetClassName());
        } else if (role == kStrategyRole) {
            currentStock_->hasSignalTopic = true;
            currentStock_->signalSubscriptionId.clear();
            currentStock_->signalTopic = "/topic/cowbear." + stockNo_;
            strategyDelays_[kTimer907] = kSoon;
        }
        ArrangeControls(role);
    } else if (arrangedWithBond_ && IsVisible()) {
        // The bond button of the previous stock goes with it (a hidden page shows no panel meanwhile).
        ArrangeControls(role);
    }
    RefreshLiveQuote();
    SendMessage(kMsgStockSelected, 0, 0);
    BuildDescriptionHtml(currentStock_.get());
}

void ViewPageframeUI::ShowStock(const std::string& stockNo) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SelectStock(stockNo);
    SelectStock(stockNo, "");
}

// ---------------------------------------------------------------------------------------------------------
// Showing, hiding and the update

void ViewPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    PageHost* host = GetHost();
    if (!visible) {
        if (ViewStockUI* panel = stockPanel_.GetOpened()) {
            panel->ClearSubscriptions();
            panel->SetVisible(false);
        }
        ShowAnalysisPanel(nullptr);
        SelectStock("", "");
        return;
    }
    if (host) {
        host->PrepareToolButtons(true);
        host->ShowBars(kPageBars);
        host->SetToolButtonsShown(false);
        host->SetTitle("");
    }
    FitToMainFrame();
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    if (host)
        currentPageId_ = host->GetLastPageId();
    SelectStock("", "");
    firstUpdateDone_ = false;
    largeTradeDelay_ = 0.0f;
    estimateDelay_ = 0.0f;
    stockInList_ = false;
    for (float& delay : strategyDelays_)
        delay = 0.0f;
    if (host && ProductRole() == kAlertRole) {
        host->MarkAlertShownA();
        host->MarkAlertShownB();
        host->MarkAlertShownC();
        host->MarkAlertShownD();
        host->MarkAlertShownE();
    }
}

void ViewPageframeUI::OnFirstUpdate() {
    ReloadPages();
    ShowAnalysisPanel(GetPageButton(selectedPageButton_));
    // The host activates the page after showing it, which raises the frame over its panels.
    BringPanelsToFront();
    PageHost* host = GetHost();
    if (!host || host->GetPendingText().empty())
        return;
    const std::string pending = host->GetPendingText();
    host->ClearPendingText();
    ShowStock(pending);
}

void ViewPageframeUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!firstUpdateDone_) {
        OnFirstUpdate();
        firstUpdateDone_ = true;
    }
    // Live figures change the picture on the window's live beat only.
    const UIManager* manager = GetManager();
    const bool liveBeat = !manager || manager->IsLiveBeat();
    if (liveBeat && currentStock_ && currentStock_->quotePending) {
        currentStock_->quotePending = false;
        currentStock_->RefreshQuote();
        RefreshLiveQuote();
        BuildDescriptionHtml(currentStock_.get());
    }
    if (liveBeat && newTicks_ && !stockNo_.empty()) {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> live = registry.GetOrCreate(stockNo_);
        noData_ = false;
        bool morePages = false;
        bool empty = false;
        {
            RefMutexLock lock(registry.Mutex());
            live->LoadMatchRows();
            morePages = live->historyOffset >= 0;
            if (morePages)
                matchOffset_ = live->historyOffset;
            empty = live->rows.empty();
        }
        if (morePages) {
            matchDetailDelay_ = kSoon;
        } else {
            ticksReady_ = true;
            if (empty) {
                noData_ = true;
                SendMessage(kMsgNoData, 0, 0);
            }
        }
        newTicks_ = false;
        SendMessage(kMsgTicksChanged, 0, 0);
    }
    if (currentStock_)
        UpdateSelectedStock(dt);
}

void ViewPageframeUI::UpdateSelectedStock(float dt) {
    MyStockInfo& record = *currentStock_;
    GameCenter* center = GameCenter::Instance();
    const std::string tag = GetClassName();
    if (!record.quoteSubscriptionId.empty() && !exchange_.empty()) {
        if (RunsOut(minuteBarDelay_, dt)) {
            if (center && (!minuteBarsReady_ || TradingDayBetween(9, 0, 13, 35)))
                center->RequestMinuteKLineHistory(1, stockNo_, false, false, tag);
            minuteBarDelay_ = kMinuteBarPeriod;
        }
        if (RunsOut(quoteDelay_, dt)) {
            if (stockInList_)
                RefreshLiveQuote();
            else if (center)
                center->RequestSellBuyOfSymbol(record.stockNo, false, "");
        }
        if (minuteBarsReady_ && RunsOut(matchDetailDelay_, dt) && center)
            center->RequestMatchDetailsTag(stockNo_, exchange_, false, tag);
        if (RunsOut(largeTradeDelay_, dt) && center)
            center->RequestLargeTradingPower(stockNo_, false, tag);
        if (TradingDayBetween(9, 16, 13, 35) && RunsOut(estimateDelay_, dt)) {
            if (center)
                center->RequestEstimateVolume({stockNo_}, "", true);
            estimateDelay_ = kEstimatePeriod;
        }
        UpdateStrategyTimers(dt);
        if (!record.signalTopic.empty() && record.signalSubscriptionId.empty()) {
            std::string id;
            if (FinancialDrexoStomp::SubscribeTopic(record.signalTopic, id)) {
                std::string body;
                AssignJsonText(FinancialDrexoStomp::GetLastBody(record.signalTopic), body, true);
                record.ApplySignalContent(body);
            }
            record.signalSubscriptionId = id;
            record.signalWaitSeconds = 0.0f;
        }
    } else if (record.quoteSubscriptionId.empty()) {
        std::string id;
        const bool held = LumeriStockStomp::SubscribeSymbol(record.stockNo, id);
        record.quoteSubscriptionId = id;
        if (held) {
            record.RefreshQuote();
            record.listSellBuyCountdown = kSoon;
            RefreshLiveQuote();
            BuildDescriptionHtml(currentStock_.get());
        }
    }
    auto age = [dt](std::string& id, bool received, float& wait) {
        if (id.empty() || received)
            return;
        wait += dt;
        if (wait > kSubscriptionTimeout) {
            id.clear();
            wait = 0.0f;
        }
    };
    age(record.quoteSubscriptionId, record.quoteUpdated, record.quoteWaitSeconds);
    age(record.signalSubscriptionId, record.signalReceived, record.signalWaitSeconds);
}

void ViewPageframeUI::UpdateStrategyTimers(float dt) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::string tag = GetClassName();
    if (RunsOut(strategyDelays_[kTimer901], dt))
        center->RequestTarvikStrategyHistory(stockNo_, "901", true, tag);
    if (RunsOut(strategyDelays_[kTimer902], dt))
        center->RequestTarvikStrategyHistory(stockNo_, "902", true, tag);
    if (RunsOut(strategyDelays_[kTimerCowbear], dt))
        center->RequestTarvikCowbearHistory(stockNo_, false, false, tag);
    if (RunsOut(strategyDelays_[kTimerLongShort], dt))
        center->RequestTarvikLongShortHistoryBySymbol(stockNo_, false, tag);
    if (RunsOut(strategyDelays_[kTimer907], dt)) {
        center->strategyHistoryList1.Clear();
        center->RequestTarvikJokerHistoryBySymbol(stockNo_, "907", false, tag);
        if (TradingDayBetween(9, 0, 13, 30))
            strategyDelays_[kTimer907] = kJokerRepeat;
    }
    if (RunsOut(strategyDelays_[kTimer908], dt))
        center->RequestTarvikJokerHistoryBySymbol(stockNo_, "908", false, tag);
    if (RunsOut(strategyDelays_[kTimer909], dt))
        center->RequestTarvikJokerHistoryBySymbol(stockNo_, "909", false, tag);
    if (RunsOut(strategyDelays_[kTimer910], dt))
        center->RequestTarvikJokerHistoryBySymbol(stockNo_, "910", false, tag);
}

void ViewPageframeUI::RestartStrategyChain() {
    for (float& delay : strategyDelays_)
        delay = 0.0f;
    strategyDelays_[kTimer907] = kRetryDelay;
}

bool ViewPageframeUI::StrategyReplyOk(int32_t status) {
    if (status == 0)
        return true;
    if (status == kUnauthorized) {
        if (GameCenter* center = GameCenter::Instance())
            center->RequestTarvikToken(GetClassName());
    } else {
        ShowErrorCode(status);
        RestartStrategyChain();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    PageHost* host = GetHost();
    GameCenter* center = GameCenter::Instance();
    const int32_t status = static_cast<int32_t>(message.p1);
    const std::string tag = GetClassName();
    switch (message.id) {
    case kMsgBack:
        if (IsWatchListPage() && host)
            host->ReturnToPreviousPage(true);
        *handled = true;
        break;
    case screenmsg::kMsgOpenDetail:
        if (currentStock_ && host)
            host->OpenDetailPage(stockNo_, static_cast<int32_t>(message.p2), GetClassName());
        *handled = true;
        break;
    case PageHost::kMsgWatch:
        if (currentStock_ && host) {
            std::vector<std::string> stockNos;
            if (ViewStockUI* panel = GetStockPanel())
                panel->CollectStockNumbers(stockNos);
            if (std::find(stockNos.begin(), stockNos.end(), stockNo_) == stockNos.end())
                stockNos.push_back(stockNo_);
            std::string symbols;
            for (const std::string& no : stockNos)
                symbols += (symbols.empty() ? "" : ",") + no;
            host->OpenBrowsePage(stockNo_, symbols, GetClassName());
        }
        break;
    case PageHost::kMsgTablesSaved:
        ArrangeControls(ProductRole());
        break;
    case kMsgKeyDown:
        OnKeyDown(message.p1, handled);
        break;
    case kMsgTextInput:
        if (IsWatchListPage() && message.p1 != 0)
            *handled = StartSearch(reinterpret_cast<const char*>(message.p1));
        break;
    case LumeriStockRegistry::kMsgQuote:
        if (currentStock_ && !currentStock_->quoteSubscriptionId.empty() &&
            MessageIdText(message) == currentStock_->quoteSubscriptionId) {
            // Shown on the next live beat, from whatever the record holds by then.
            currentStock_->quotePending = true;
            if (message.p2 != 0)
                quoteDelay_ = kSoon;
        }
        break;
    case LumeriStockRegistry::kMsgHistoryPage:
        if (currentStock_ && !currentStock_->quoteSubscriptionId.empty() &&
            MessageIdText(message) == currentStock_->quoteSubscriptionId)
            newTicks_ = true;
        break;
    case LumeriStockRegistry::kMsgSellBuy:
        if (currentStock_ && !currentStock_->quoteSubscriptionId.empty() &&
            MessageIdText(message) == currentStock_->quoteSubscriptionId) {
            currentStock_->RefreshQuote();
            RefreshLiveQuote();
            *handled = true;
        }
        break;
    case LumeriStockStomp::kMsgError:
        if (currentStock_)
            currentStock_->quoteSubscriptionId.clear();
        break;
    case FinancialDrexoStomp::kMsgData:
        if (currentStock_) {
            const std::string id = "sub-" + std::to_string(message.p1);
            MyStockInfo& record = *currentStock_;
            const std::pair<const std::string*, const std::string*> topics[] = {
                {&record.signalTopic, &record.signalSubscriptionId},
                {&record.kamaTopic, &record.kamaSubscriptionId},
                {&record.scoreTopic, &record.scoreSubscriptionId},
            };
            for (const auto& [topic, subscription] : topics) {
                if (topic->empty() || *subscription != id)
                    continue;
                std::string body;
                AssignJsonText(FinancialDrexoStomp::GetLastBody(*topic), body, topic == &record.signalTopic);
                if (topic == &record.signalTopic)
                    record.ApplySignalContent(body);
                else if (topic == &record.kamaTopic)
                    record.SetKamaMessage(body);
                else
                    record.SetScoreMessage(body);
                break;
            }
        }
        break;
    case FinancialDrexoStomp::kMsgError:
        if (currentStock_) {
            MyStockInfo& record = *currentStock_;
            if (!record.signalTopic.empty())
                record.signalSubscriptionId.clear();
            if (!record.kamaTopic.empty())
                record.kamaSubscriptionId.clear();
            if (!record.scoreTopic.empty())
                record.scoreSubscriptionId.clear();
        }
        break;
    case GameCenter::kMsgSaveGroups:
        // Another screen's save is left to that screen.
        if (groupSave_.IsWaiting()) {
            OnGroupsSaved(status);
            *handled = true;
        }
        break;
    case GameCenter::kMsgSellBuyOfSymbol:
        if (status == 0 && currentStock_)
            RefreshLiveQuote();
        break;
    case GameCenter::kMsgMatchDetailsTag:
        if (status == kUnauthorized) {
            if (center)
                center->RequestDataToken(true, tag);
        } else {
            ShowErrorCode(status);
        }
        matchDetailDelay_ = kRetryDelay;
        *handled = true;
        break;
    case GameCenter::kMsgMinuteKLineHistory:
        // p2 is the bar period: only the 1-minute list is today's bars.
        if (status == kUnauthorized) {
            if (center)
                center->RequestDataToken(true, tag);
        } else if (status != 0) {
            ShowErrorCode(status);
        } else if (message.p2 == 1) {
            BuildMinuteBars();
        }
        break;
    case GameCenter::kMsgEstimateVolume:
        if (status == kUnauthorized) {
            if (center)
                center->RequestDataToken(true, "");
        } else if (status != 0) {
            ShowErrorCode(status);
        } else {
            UpdateEstimateText();
        }
        *handled = true;
        break;
    case GameCenter::kMsgLargeTradingPower:
        if (status == kUnauthorized) {
            if (center)
                center->ExpireDataToken();
        } else if (status == 0) {
            BuildLargeTradeSeries();
        }
        *handled = true;
        break;
    case GameCenter::kMsgTarvikToken:
        if (status == 0)
            RestartStrategyChain();
        break;
    case GameCenter::kMsgTarvikStrategyHistory:
        if (StrategyReplyOk(status)) {
            if (message.p2 == 901)
                strategyDelays_[kTimer902] = kSoon;
            else
                strategyDelays_[kTimerCowbear] = kSoon;
        }
        *handled = true;
        break;
    case GameCenter::kMsgTarvikCowbearHistory:
        if (StrategyReplyOk(status))
            strategyDelays_[kTimerLongShort] = kSoon;
        *handled = true;
        break;
    case GameCenter::kMsgTarvikLongShortHistoryBySymbol:
        if (StrategyReplyOk(status))
            SendMessage(kMsgStrategyChainDone, 0, 0);
        *handled = true;
        break;
    case GameCenter::kMsgTarvikJokerHistoryBySymbol:
        if (StrategyReplyOk(status)) {
            switch (message.p2) {
            case 909: strategyDelays_[kTimer910] = kSoon; break;
            case 908: strategyDelays_[kTimer909] = kSoon; break;
            case 907: strategyDelays_[kTimer908] = kSoon; break;
            default: strategyDelays_[kTimer901] = kSoon; break;
            }
        }
        *handled = true;
        break;
    case kMsgDayReset:
        newTicks_ = false;
        largeTradeDelay_ = 0.0f;
        estimateDelay_ = 0.0f;
        for (float& delay : strategyDelays_)
            delay = 0.0f;
        if (host && ProductRole() == kAlertRole) {
            host->MarkAlertShownA();
            host->MarkAlertShownB();
            host->MarkAlertShownC();
            host->MarkAlertShownD();
            host->MarkAlertShownE();
        }
        if (currentStock_) {
            currentStock_->Reset(false);
            currentStock_->signalSubscriptionId.clear();
            currentStock_->kamaSubscriptionId.clear();
            currentStock_->scoreSubscriptionId.clear();
            ResetStockData();
            currentStock_->quoteSubscriptionId.clear();
        }
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void ViewPageframeUI::OnKeyDown(uint64_t key, bool* handled) {
    VCContainer* container = addEdit_ ? addEdit_->container : nullptr;
    const bool editFocused = container && container->GetFocused() == addEdit_;
    ViewStockUI* panel = stockPanel_.GetOpened();
    switch (key) {
    case kit::kKeyUp:
    case kit::kKeyDown:
        if (!editFocused && panel && panel->IsVisible()) {
            if (key == kit::kKeyUp)
                panel->SelectPreviousRow();
            else
                panel->SelectNextRow();
        }
        *handled = true;
        break;
    case kKeyInsert:
        if (plusButton_ && plusButton_->visible)
            ShowAddStock();
        *handled = true;
        break;
    case kKeyDelete:
        // Asks, then saves the pool without the stock; a derived frame keeps its stocks.
        RemoveSelectedStockFromGroup();
        *handled = true;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The description's links and the search strip

void ViewPageframeUI::OnDescriptionLink(VisualComponent*, const VCEventArgs& args) {
    const std::string link = args.data ? static_cast<const char*>(args.data) : "";
    PageHost* host = GetHost();
    if (link.size() < 3 || !host || stockNo_.empty())
        return;
    if (link[0] == '1')
        host->ShowStockInPageframe(stockNo_);
    else if (link[0] == '2')
        host->OpenStockIndustryPage(stockNo_);
}

bool ViewPageframeUI::StartSearch(const char* text) {
    if (!addEdit_ || !text)
        return false;
    VCContainer* container = addEdit_->container;
    if (container && container->GetFocused())
        return false;
    const CustomUI* popups[] = {groupEditPopup_.Peek(), manualPopup_.Peek()};
    for (const CustomUI* popup : popups) {
        if (popup && popup->IsVisible())
            return false;
    }
    addEdit_->SetText(text);
    addEdit_->SetFocus();
    addEdit_->SetCaret(9999);
    return true;
}

void ViewPageframeUI::OnSearchEditPressed(VisualComponent*, const VCEventArgs&) {
    if (addEdit_)
        addEdit_->SetText("");
    kit::Show(searchListBox_, false);
}

void ViewPageframeUI::OnSearchTextChanged(VisualComponent*, const VCEventArgs&) {
    if (!addEdit_ || !searchListBox_ || browsingSearch_)
        return;
    const std::string typed = addEdit_->text;
    if (typed.empty()) {
        searchListBox_->Hide();
        return;
    }
    const bool byNumber = typed[0] >= '0' && typed[0] <= '9';
    std::vector<std::string> items;
    PresetDB& table = StockPreset::Table();
    for (BasePreset* row = table.First(nullptr, 0); row; row = table.Next()) {
        const auto* preset = dynamic_cast<const StockPreset*>(row);
        if (!preset || !IsListedStock(*preset))
            continue;
        const bool taken = byNumber ? preset->StockNo.rfind(typed, 0) == 0
                                    : preset->Name.find(typed) != std::string::npos;
        if (taken)
            items.push_back(preset->StockNo + " " + preset->Name);
    }
    searchListBox_->SetItems(items);
    searchListBox_->rowIndex = -1;
    searchListBox_->Show();
    searchListBox_->BringToTop();
    if (items.size() == 1) {
        searchListBox_->Hide();
        SelectSearchedStock(items.front());
        addEdit_->SetText("");
    }
}

void ViewPageframeUI::OnSearchKey(VisualComponent*, const VCEventArgs& args) {
    if (!addEdit_ || !searchListBox_)
        return;
    const int32_t count = static_cast<int32_t>(searchListBox_->items.size());
    int32_t& row = searchListBox_->rowIndex;
    if (args.key == kit::kKeyDown || args.key == kit::kKeyUp) {
        if (count == 0)
            return;
        if (args.key == kit::kKeyDown)
            row = row < 0 || row + 1 >= count ? 0 : row + 1;
        else
            row = row <= 0 ? count - 1 : row - 1;
        browsingSearch_ = true;
        addEdit_->SetText(searchListBox_->items[static_cast<size_t>(row)]);
        browsingSearch_ = false;
        ScrollSearchItemIntoView(row);
    } else if (args.key == kit::kKeyEnter && count > 0) {
        const std::string chosen = row < 0 ? searchListBox_->items.front() : addEdit_->text;
        searchListBox_->Hide();
        addEdit_->SetText("");
        SelectSearchedStock(chosen);
    }
}

void ViewPageframeUI::OnSearchResultChosen(VisualComponent*, const VCEventArgs&) {
    if (!searchListBox_)
        return;
    const int32_t row = searchListBox_->rowIndex;
    if (row < 0 || row >= static_cast<int32_t>(searchListBox_->items.size()))
        return;
    const std::string chosen = searchListBox_->items[static_cast<size_t>(row)];
    searchListBox_->Hide();
    SelectSearchedStock(chosen);
}

void ViewPageframeUI::SelectSearchedStock(const std::string& itemText) {
    const std::string stockNo = itemText.substr(0, itemText.find(' '));
    if (!stockNo.empty())
        SelectStock(stockNo, "");
}

void ViewPageframeUI::ScrollSearchItemIntoView(int32_t index) {
    int32_t row = 0;
    int32_t column = 0;
    if (!searchListBox_ || !searchListBox_->GetItemPosition(index, &row, &column))
        return;
    VCListBox& list = *searchListBox_;
    const int64_t itemTop = static_cast<int64_t>(row) * list.itemHeight;
    const int64_t itemBottom = itemTop + list.itemHeight;
    const int64_t visible = std::max<int64_t>(0, static_cast<int64_t>(list.height) - list.headerOffset);
    int64_t scroll = list.scrollY;
    if (itemTop < scroll)
        scroll = itemTop;
    else if (itemBottom > scroll + visible)
        scroll = itemBottom - visible;
    list.scrollY = static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, INT32_MAX));
}
