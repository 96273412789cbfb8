// What the news lists' and calendars' headless tests start from: the program's layouts and texts, a recording
// main frame and shell, a data centre whose requests are queued and that holds a data token, and helpers that
// fill its news list and calendars as their replies would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "../ScreenHostFixture.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "screens/Screens.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace newstest {

// One news row as the reply gives it: title, link, source and time (the first value is a category).
struct News {
    const char* title;
    const char* link;
    const char* source;
    const char* time;
};

class NewsListsFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    NewsListsFixture() {
        WriteMediaLayouts({"newsui.xml", "globalnewsui.xml", "analysecalendarui.xml", "marketcalendarui.xml",
                           "viewstockui.xml", "messageboxui.xml"});
        RegisterScreens();
        center.dataToken = "data-token";
        EXPECT_TRUE(screenhost::LoadStockTable(stocks, {{"2330", "台積電", 1},
                                                        {"2317", "鴻海", 1},
                                                        {"2454", "聯發科", 1},
                                                        {"6488", "環球晶", 2},
                                                        {"9999", "未上市", 0}}));
    }
    ~NewsListsFixture() override { StockPreset::Table().Clear(); }

    // The news list as a reply for `key` leaves it.
    void FillNews(const std::string& key, const std::vector<News>& rows) {
        center.newsRows.clear();
        for (const News& n : rows) {
            GameCenter::NewsRow row;
            row.text[0] = "個股";
            row.text[1] = n.title;
            row.text[2] = n.link;
            row.text[3] = n.source;
            row.text[4] = n.time;
            center.newsRows.push_back(row);
        }
        center.newsKey = key;
    }
    // A calendar list named as its reply names it: entries of (first, second, date, event, type index).
    struct Entry {
        const char* first;
        const char* second;
        const char* date;
        const char* event;
        int32_t index = -1;
    };
    static void FillCalendar(GuardedList<GameCenter::CalendarData>& list, const std::string& name,
                             const std::vector<Entry>& entries) {
        list.Clear();
        for (const Entry& e : entries) {
            auto record = MakeRef<GameCenter::CalendarData>();
            record->text1 = e.first;
            record->text2 = e.second;
            record->text3 = e.date;
            record->text4 = e.event;
            record->index = e.index;
            list.Add(record);
        }
        GuardedListLock lock(list);
        list.name = name;
    }
    // Closes the latest request whose URL holds `path` as its reader would, with reply `id` and `status`, after
    // `fill` put its data in place; the kept sets hear of it at once, the screens at the next frame.
    template <class Fill>
    void Answer(const std::string& path, int32_t id, int32_t status, Fill fill) {
        fill();
        ASSERT_TRUE(connection.Answer(path, id, status)) << path;
        manager->Update(0.0f);
    }
    void Answer(const std::string& path, int32_t id, int32_t status = 0) {
        Answer(path, id, status, [] {});
    }
    // The news rows of `key` as the answer to the latest request for them.
    void AnswerNews(const std::string& key, const std::vector<News>& rows) {
        Answer("api/news/" + key + "/", GameCenter::kMsgNews, 0, [&] { FillNews(key, rows); });
    }
    // The message handed to the screen as its window would, and whether the screen took it.
    static bool Send(UI* screen, int32_t id, int64_t p1 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(p1);
        bool handled = false;
        screen->OnMessage(message, &handled);
        return handled;
    }
    static bool ErrorShown(CustomUI& screen) {
        UI* box = screen.GetBindings().messageBox;
        return (box && box->IsVisible()) || !screen.GetPendingMessageBoxes().empty();
    }
    // A press at a point of the control, a move and a release at another (control coordinates).
    template <class Screen, class Down, class Move, class Up>
    static void Drag(Screen* screen, VisualComponent* control, Down down, Move move, Up up, int32_t x,
                     int32_t y, int32_t toX, int32_t toY) {
        VCEventArgs args;
        args.x = x;
        args.y = y;
        (screen->*down)(control, args);
        args.x = toX;
        args.y = toY;
        (screen->*move)(control, args);
        (screen->*up)(control, args);
    }

    testsupport::ScopedTempDir stocks;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

}  // namespace newstest
