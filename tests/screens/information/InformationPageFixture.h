// What the information pages' headless tests start from: the program's layouts and text table, a main frame
// that records the stock pages it opens and hands out a pending text, a recording shell (web view, browser,
// pictures), a data centre whose requests are queued, and helpers that fill its research and category lists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "../ScreenHostFixture.h"
#include "datacenter/DataTransRequest.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "graphics/VCBitmap.h"
#include "screens/Screens.h"
#include "ui/UIManager.h"

namespace informationtest {

// The main frame as the information pages see it.
class InformationHost : public screenhost::StockPageHost {
public:
    const std::string& GetPendingText() const override { return pending; }
    void ClearPendingText() override { pending.clear(); }
    std::string pending;
};

struct Research {
    const char* id;
    const char* title;
    const char* link;
};

struct Article {
    const char* id;
    const char* stocks;
    const char* originalLink = "";
    const char* mediaLink = "";
    const char* image = "";
    int32_t page = 1;
};

class InformationPageFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    InformationPageFixture() {
        SetPageHost(&pageHost);
        WriteMediaLayouts({"informationui.xml", "informationdailyui.xml", "messageboxui.xml"});
        RegisterScreens();
        center.memberInfo.memberToken = "member-token";
        EXPECT_TRUE(screenhost::LoadStockTable(stocks, {{"2330", "台積電", 1},
                                                        {"2317", "鴻海", 1},
                                                        {"2454", "聯發科", 1},
                                                        {"2881", "富邦金", 1},
                                                        {"6488", "環球晶", 2},
                                                        {"3008", "大立光", 1},
                                                        {"2412", "中華電", 1}}));
    }
    ~InformationPageFixture() override { SetPageHost(&host); }

    // Opens a screen of the class hidden, then shows it and runs one frame.
    template <class Screen>
    Screen* Open() {
        auto* screen = new Screen();  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->SetVisible(true);
        manager->Update(0.0f);
        return screen;
    }

    // The research list as a reply filed for `key` (a course group or a search keyword) leaves it.
    void FillResearch(const std::vector<Research>& reports, const std::string& key = "") {
        center.researchList.Clear();
        for (const Research& r : reports) {
            auto record = MakeRef<GameCenter::CorvaniDaily>();
            record->id = r.id;
            record->title = r.title;
            record->link = r.link;
            record->researchTime = "2026/12/10";
            center.researchList.Add(record);
        }
        NameResearch(key);
    }
    void NameResearch(const std::string& key) {
        GuardedListLock lock(center.researchList);
        center.researchList.name = key;
    }

    // A category with its articles; loadedPage and totalPage as given.
    RefPtr<GameCenter::InformationCategory> AddCategory(const std::string& id, const std::string& name,
                                                        const std::vector<Article>& articles,
                                                        int32_t loadedPage, int32_t totalPage) {
        auto category = MakeRef<GameCenter::InformationCategory>();
        category->id = id;
        category->name = name;
        category->loadedPage = loadedPage;
        category->totalPage = totalPage;
        for (const Article& a : articles) {
            auto view = MakeRef<GameCenter::InformationView>();
            view->id = a.id;
            view->categoryId = id;
            view->title = std::string("title ") + a.id;
            view->content = std::string("line one\r\nline two of ") + a.id;
            view->startTime = "2026-11-30 08:00:00";
            view->stocks = a.stocks;
            view->originalLink = a.originalLink;
            view->mediaLink = a.mediaLink;
            view->images[0] = a.image;
            view->page = a.page;
            category->views.Add(view);
        }
        center.informationCategoryList.Add(category);
        return category;
    }

    // The member-service requests sent since the last clear that carry `key`, by that parameter's value.
    std::vector<std::string> Sent(const char* key) const {
        std::vector<std::string> values;
        for (const RefPtr<HTTPRequest>& request : connection.requests) {
            const std::string value = SentParam(request.Get(), key);
            if (!value.empty())
                values.push_back(value);
        }
        return values;
    }
    // Closes the latest member-service request with reply `id` and `status`, then runs a frame.
    void Answer(int32_t id, int32_t status = 0) {
        ASSERT_TRUE(connection.Answer("", id, status));
        manager->Update(0.0f);
    }
    static bool ErrorShown(CustomUI& screen) {
        UI* box = screen.GetBindings().messageBox;
        return (box && box->IsVisible()) || !screen.GetPendingMessageBoxes().empty();
    }
    // A press at a window point, a move and a release at another, on one control of the screen.
    template <class Screen, class Down, class Move, class Up>
    static void Drag(Screen* screen, VisualComponent* control, Down down, Move move, Up up, int32_t x,
                     int32_t y, int32_t toX, int32_t toY) {
        VCEventArgs args;
        args.x = x - control->left;
        args.y = y - control->top;
        (screen->*down)(control, args);
        args.x = toX - control->left;
        args.y = toY - control->top;
        (screen->*move)(control, args);
        (screen->*up)(control, args);
    }
    // A bitmap of that size, kept for the test's life.
    VCBitmap* Bitmap(int32_t width, int32_t height) {
        auto bitmap = std::make_unique<VCBitmap>();
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 128);
        EXPECT_TRUE(bitmap->SetPixels(pixels.data(), width, height, 0, false));
        bitmaps.push_back(std::move(bitmap));
        return bitmaps.back().get();
    }
    static std::array<int32_t, 4> RectOf(const VisualComponent* control) {
        return {control->left, control->top, control->width, control->height};
    }

    InformationHost pageHost;
    testsupport::ScopedTempDir stocks;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
    std::vector<std::unique_ptr<VCBitmap>> bitmaps;
};

}  // namespace informationtest
