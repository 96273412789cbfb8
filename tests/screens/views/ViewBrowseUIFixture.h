// What the tick browser's tests start from: the page on its real layout in a recording host, the program's
// text table, stock, futures and bond tables, a data centre whose requests are recorded instead of sent (and
// answered by the test as their readers would), feeds that record what the page subscribes and drops, and a
// pinned market clock.
#pragma once

#include "../QueuedConnection.h"
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/FuturePreset.h"
#include "foundation/IFileSystem.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/ViewBrowseUITestPeer.h"

namespace browsetest {

// The page with its state in reach of the tests.
class BrowseProbe : public ViewBrowseUITestPeer {
public:
    // The quote subscribed with its exchange, as the feed's first quote leaves it: the scheduled sets may ask.
    void MarkQuoteReady(bool barsLoaded) {
        quote_.quoteSubscriptionId = "sub-" + quote_.stockNo;
        quote_.exchange = "TWSE";
        quote_.quoteUpdated = true;
        quote_.barsLoaded = barsLoaded;
    }
};

using RecordingConnection = screenhost::QueuedConnection;

// What the page asked of the feeds, in order: "+symbol" subscribed, "-symbol" dropped.
inline std::vector<std::string> g_feedCalls;
inline bool g_feedsReady = true;
inline bool SubscribeStock(const std::string& symbol, std::string& id) {
    g_feedCalls.push_back("+" + symbol);
    id = "sub-" + symbol;
    return g_feedsReady;
}
inline void UnsubscribeStock(const std::string& symbol) {
    g_feedCalls.push_back("-" + symbol);
}
inline bool SubscribeFuture(const std::string& topic, std::string& id) {
    g_feedCalls.push_back("+" + topic);
    id = "sub-f" + topic;
    return g_feedsReady;
}
inline void UnsubscribeFuture(const std::string& topic) {
    g_feedCalls.push_back("-" + topic);
}
inline bool SubscribeFivePriceNever(const std::string&, std::string&) {
    return false;
}

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// 2026-11-30 at hh:mm, UTC+8.
inline std::time_t MarketTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

class SizedHost : public screenhost::RecordingPageHost {
public:
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = 100;
        rect[2] = 1600;
        rect[3] = 900;
    }
    bool ShowStockInPageframe(const std::string& number) override {
        calls.push_back("pageframe " + number);
        return true;
    }
    bool OpenStockIndustryPage(const std::string& number) override {
        calls.push_back("industry " + number);
        return true;
    }
};

class BrowseFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        SetPageHost(&sizedHost);
        WriteLayout("viewbrowseui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewbrowseui.xml")));
        ViewBrowseUI::SetFeeds(&feeds);
        SetFivePriceSubscriber(&SubscribeFivePriceNever);
        g_feedCalls.clear();
        g_feedsReady = true;
        Load<StockPreset>("stock.txt",
                          "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tGroupName\n"
                          "1\t2\t2330\tTSMC\t24\tsemi\tTSMC group\n"
                          "2\t2\t2303\tUMC\t24\tsemi\t\n"
                          "3\t2\t2454\tMediaTek\t24\tsemi\tTSMC group\n"
                          "4\t2\t1101\tCement\t01\t\t\n");
        Load<FuturePreset>("future.txt", "id\ttype\tCode\tName\tStockNo\tStockName\n"
                                         "1\t4\tCDF\tTSMC futures\t2330\tTSMC\n"
                                         "2\t4\tCDO\tTSMC small\t2330\tTSMC\n");
        Load<ConvertibleBondPreset>("convertible.txt", "id\ttype\tcbId\tname\tstockId\n"
                                                       "1\t7\t23301\tTSMC one\t2330\n");
        center.dataToken = "token";
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
        LumeriStockRegistry::Instance().Clear();
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
        FuturePreset::Table().Clear();
        ConvertibleBondPreset::Table().Clear();
        SetFivePriceSubscriber(nullptr);
        ViewBrowseUI::SetFeeds(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

    template <class Preset>
    void Load(const std::string& file, const std::string& rows) {
        Preset::Table().RegisterPrototype(new Preset());
        Preset::Table().Clear();
        Preset::Table().SetNameColumn(2);
        testsupport::WriteFileBytes(documents.File(file), rows);
        ASSERT_TRUE(Preset::Table().Load(documents.File(file).c_str(), true));
    }

    // Opened hidden as the main frame opens its pages, given the list and stock, then shown.
    BrowseProbe* OpenPage(const std::string& symbol = "2330", const std::vector<std::string>& list = {}) {
        auto made = std::make_unique<BrowseProbe>();
        BrowseProbe* page = made.release();  // its manager deletes it once it closes
        EXPECT_TRUE(page->Open(false));
        page->SetSymbols(list);
        page->SetStock(symbol);
        page->SetVisible(true);
        return page;
    }
    static UIMessage Reply(int32_t id, int32_t status, uint64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(static_cast<int64_t>(status));
        message.p2 = p2;
        return message;
    }
    static UIMessage FeedMessage(int32_t id, const std::string& subscription, uint64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p2 = p2;
        message.text = std::make_shared<const std::string>(subscription);
        return message;
    }
    static bool Offer(UI* page, const UIMessage& message) {
        bool handled = false;
        page->OnMessage(message, &handled);
        return handled;
    }
    // One frame: the page's own, then the data centre's kept sets.
    void Frame(UI* page, float dt) {
        page->Update(dt);
        center.UpdateKeptSets(dt);
    }

    ViewBrowseUI::Feeds feeds{&SubscribeStock, &UnsubscribeStock, &SubscribeFuture, &UnsubscribeFuture};
    SizedHost sizedHost;
    testsupport::ScopedTempDir documents;
    RecordingConnection connection;
    GameCenter center{&connection};
};

}  // namespace browsetest
