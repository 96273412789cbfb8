// What the bond stage lists' and broker-strategy frame's headless tests start from: the program's text table
// and layouts, a stock table of the test's own, strategy records and match records made in place of the
// replies, and a data centre whose requests are queued and answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "../ScreenHostFixture.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/RefCountable.h"
#include "foundation/StockPreset.h"
#include "net/LumeriStockRegistry.h"
#include "screens/Screens.h"
#include "support/TestFileSystems.h"
#include "ui/UIManager.h"

namespace bondstagetest {

// The main frame as the stage pages see it: the industry pages it was asked to open are kept.
class StageHost : public screenhost::RecordingPageHost {
public:
    bool OpenStockIndustryPage(const std::string& stockNo) override {
        industries.push_back(stockNo);
        return true;
    }
    std::vector<std::string> industries;
};

// One strategy record: bond, stock, listing date, conversion price and the figures the sorts read.
struct Bond {
    std::string bondId;
    std::string stockId;
    std::string listingDate = "2020-01-02";
    float conversionPrice = 100.0f;
    float value10016 = 0.0f;
    std::string receiveDate;
    bool flags[8] = {};
};

// A reply element kept as the data centre keeps it: the XML form of {"symbol":..,"match":..}.
inline std::string MatchXml(const std::string& symbol, const std::string& match) {
    DataNode root;
    JsonDoc(&root).Parse(R"({"data":[{"symbol":")" + symbol + R"(","match":")" + match + R"("}]})");
    std::ostringstream out;
    root.FindChild("data")->WriteXml(out, 0);
    return out.str();
}

// A live match text with this price first and as the fourth number (the open).
inline std::string LiveMatch(double price) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f,5,100,%.2f,20261130100000,%.2f,%.2f", price, price, price, price);
    return text;
}

class BondStageFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    BondStageFixture() {
        SetPageHost(&stageHost);
        WriteMediaLayouts({"convertiblebeforeui.xml", "convertibleafterui.xml", "convertibleasui.xml",
                           "powercbpageframeui.xml", "viewstockui.xml", "analyseklineui.xml",
                           "analysecbui.xml", "messageboxui.xml"});
        RegisterScreens();
        center.dataToken = "data-token";
        center.orvathToken = "orvath-token";
        LumeriStockRegistry::Instance().Clear();
    }
    ~BondStageFixture() override {
        LumeriStockRegistry::Instance().Clear();
        SetPageHost(&host);
    }

    void LoadStocks(const std::vector<std::string>& numbers) {
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        std::string table = "id\ttype\tStockNo\tName\tClassification\tIsListed\n";
        int32_t id = 1;
        for (const std::string& n : numbers)
            table += std::to_string(id++) + "\t2\t" + n + "\tN" + n + "\t半導體\t1\n";
        testsupport::WriteFileBytes(layouts.File("stock.txt"), table);
        ASSERT_TRUE(StockPreset::Table().Load(layouts.File("stock.txt").c_str(), true));
    }
    void FillStrategy(const std::vector<Bond>& bonds) {
        center.bondStrategyList.Clear();
        for (const Bond& b : bonds) {
            auto record = MakeRef<GameCenter::ConvertibleBondStrategy>();
            record->text1 = b.bondId;
            record->text3 = "B" + b.bondId;
            record->text4 = b.stockId;
            record->text5 = "N" + b.stockId;
            record->text8 = b.receiveDate;
            record->text13 = b.listingDate;
            record->figure2 = b.conversionPrice;
            record->figure6 = b.value10016;
            bool* flags[] = {&record->flag1, &record->flag2, &record->flag3, &record->flag4,
                             &record->flag5, &record->flag6, &record->flag7, &record->flag8};
            for (size_t i = 0; i < 8; ++i)
                *flags[i] = b.flags[i];
            center.bondStrategyList.Add(record);
        }
    }
    static void SetStockPrice(const std::string& stockId, double price) {
        RefPtr<LumeriStock> stock = LumeriStockRegistry::Instance().GetOrCreate(stockId);
        stock->match = LiveMatch(price);
        stock->dayHighLow = "0,0";
    }
    template <class Page>
    Page* OpenPage() {
        auto* page = new Page;
        EXPECT_TRUE(page->Open(true));
        page->SetVisible(true);
        return page;
    }
    // Live quotes of the stocks as the feed delivers them: the registry marks the watches of each symbol,
    // and the page takes them on its next frame.
    template <class Page>
    void Quotes(Page* page, std::initializer_list<const char*> stockIds) {
        for (const char* stockId : stockIds)
            LumeriStockRegistry::Instance().HandleMessage(std::string("sub-") + stockId,
                                                          std::string("/topic/quote.") + stockId, "{}");
        page->Update(0.0f);
    }
    template <class Page>
    void Frames(Page* page, int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i)
            page->Update(dt);
    }
    // Closes the latest request to `path` with reply `id` and `status`, then lets the messages arrive.
    void Answer(const std::string& path, int32_t id, int32_t status = 0) {
        ASSERT_TRUE(connection.Answer(path, id, status)) << path;
        manager->Update(0.0f);
    }
    // The strategy reply with these bonds, then the match reply with these (bond, price) pairs.
    template <class Page>
    void RunChain(Page* page, const std::vector<Bond>& bonds,
                  const std::vector<std::pair<std::string, double>>& matches) {
        Frames(page, 1);
        FillStrategy(bonds);
        Answer("api/logic/strategy/", GameCenter::kMsgOrvathStrategyBonds);
        Frames(page, 3);
        center.matchList4.Clear();
        for (const auto& [symbol, price] : matches) {
            auto match = MakeRef<GameCenter::Match>();
            match->symbol = symbol;
            match->matchText = MatchXml(symbol, LiveMatch(price));
            center.matchList4.Add(match);
        }
        Answer("api/stock/match", GameCenter::kMsgStockMatchKind4);
    }
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> bodies;
        for (size_t i = 0; i < connection.urls.size(); ++i) {
            if (connection.urls[i].find(path) != std::string::npos)
                bodies.push_back(connection.bodies[i]);
        }
        return bodies;
    }
    static bool ErrorShown(CustomUI& screen) {
        UI* box = screen.GetBindings().messageBox;
        return (box && box->IsVisible()) || !screen.GetPendingMessageBoxes().empty();
    }

    StageHost stageHost;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

}  // namespace bondstagetest
