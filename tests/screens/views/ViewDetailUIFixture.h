// What the K-line detail page's tests start from: the page on its real layout in a recording host, a stock
// table, a data centre whose requests are recorded instead of sent (and answered by the test as their readers
// would), and a pinned market clock.
#pragma once

#include "../QueuedConnection.h"
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/IFileSystem.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewDetailUITestPeer.h"

namespace detailtest {

// The page with its state in reach of the tests.
class DetailProbe : public ViewDetailUITestPeer {
public:
    using ViewDetailUI::ArrangePanes;
    using ViewDetailUI::kStepMonthCandle;
    using ViewDetailUI::LayoutCheckRow;
};

using RecordingConnection = screenhost::QueuedConnection;

// The frame's page area, adjustable per test.
class SizedHost : public screenhost::RecordingPageHost {
public:
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = 100;
        rect[2] = 1600;
        rect[3] = 100 + pageHeight;
    }
    void ReturnToPreviousPage(bool) override { calls.push_back("back"); }
    bool ShowStockInPageframe(const std::string& number) override {
        calls.push_back("pageframe " + number);
        return true;
    }
    bool OpenStockIndustryPage(const std::string& number) override {
        calls.push_back("industry " + number);
        return true;
    }
    int32_t pageHeight = 800;
};

inline int g_subscribeCalls = 0;
inline bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    ++g_subscribeCalls;
    id = "sub-" + stockNo;
    return true;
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

class DetailFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The program's text table: the header, the legends and the colours read it.
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        SetPageHost(&sizedHost);
        WriteLayout("viewdetailui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewdetailui.xml")));
        kit::StockSubscribeSlot::Set(&SubscribeAlways);
        g_subscribeCalls = 0;
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);  // looked up by stock number, as the program's table is
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                    "1\t2\t2330\tname <b>&amp\t24\tsemi & co\n"
                                    "2\t2\t2317\tname 2317\t31\tparts\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
        center.dataToken = "token";
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
    }

    // Opened hidden as the main frame opens its pages, given the stock, then shown (which selects the period).
    DetailProbe* OpenPage(const std::string& number = "2330", int32_t period = periods::kLongRowDay) {
        auto made = std::make_unique<DetailProbe>();
        DetailProbe* page = made.release();  // its manager deletes it once it closes
        EXPECT_TRUE(page->Open(false));
        page->SetStock(number, period);
        page->SetVisible(true);
        return page;
    }
    template <class Control = VisualComponent>
    static Control* At(const UI* page, const std::string& name) {
        return kit::Find<Control>(page, name);
    }
    static UIMessage Reply(int32_t id, int32_t status, uint64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(static_cast<int64_t>(status));
        message.p2 = p2;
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
    // Day bars "2026/mm/dd", one a day from 1 November on.
    static std::vector<IndicatorBar> DayBars(int count) {
        std::vector<IndicatorBar> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 10;
            t.tm_mday = 1 + i;
            timegm(&t);  // normalises past the month's end
            char text[48];
            std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
            out[static_cast<size_t>(i)].pickDate = text;
            out[static_cast<size_t>(i)].close = 50.0f + static_cast<float>(i % 7);
        }
        return out;
    }

    SizedHost sizedHost;
    testsupport::ScopedTempDir documents;
    RecordingConnection connection;
    GameCenter center{&connection};
};

}  // namespace detailtest
