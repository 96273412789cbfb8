// The home panel's start of the member's data: the default group pool, the snapshot chain and its end in the
// product services, also when there is nothing to ask for; snapshot bodies as the JSON writer writes them.
#include "app/screens/MainUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

// A home panel whose last step only counts, so a test can tell how often, and after which message
// or frame, the snapshot chain reached the product services without starting them. Tests feed it
// replies through SendMessage and frames through manager->Update.
class CountingMainUI : public MainUI {
public:
    int started = 0;

protected:
    void StartProductServices() override { ++started; }
};

// Python's own JSON reader gives the symbols back, one per line.
std::string SymbolsAsPythonReadsThem(const std::string& body) {
    testsupport::ScopedTempDir dir;
    const std::string file = dir.File("body.json");
    if (!testsupport::WriteFileBytes(file, body))
        return "write failed";
    // Python's assert and any parse error end it with a non-zero exit. print adds the final
    // newline, so {"2330"} comes back as "2330\n", the form the test builds. The path stands
    // unquoted in the shell command, so it must hold no blanks.
    const std::string command = "python3 -c \"import json,sys;d=json.load(open(sys.argv[1]));"
                                "assert list(d)==['symbols'];print('\\n'.join(d['symbols']))\" " + file;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "no python";
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // The exit status decides, not the output; the refused body goes into the result so that a
    // failed comparison shows it.
    return pclose(pipe) == 0 ? out : "python refused: " + body;
}

TEST(MainUISymbolsTest, SnapshotBodiesAreJsonThatAnotherReaderReadsBack) {
    const std::vector<std::vector<std::string>> cases = {
        {"2330", "0050", "00878"},
        {"2330"},  // one symbol is still an array
        {"A\"B", "C\\D", "E/F"},
    };
    for (const auto& symbols : cases) {
        std::string expected;
        for (const std::string& symbol : symbols)
            expected += symbol + "\n";
        EXPECT_EQ(SymbolsAsPythonReadsThem(MainUI::SymbolListText(symbols)), expected);
    }
    // Pins the exact bytes too: Python would also accept blanks after the separators.
    EXPECT_EQ(MainUI::SymbolListText({"2330", "0050"}), "{\"symbols\":[\"2330\",\"0050\"]}");
}

class MainUITest : public ::testing::Test {
protected:
    MainUITest() {
        // The display is current before the manager is made, and the destructor drops the manager
        // before the display, so the manager never lives without one.
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1600, 1000);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        // The stock table is shared by the process. Rows left from another test would change which
        // symbols are collected, so it is emptied here and again in the destructor.
        StockPreset::Table().Clear();
        SetTextLanguage(1);
        {
            // The texts lie under media, while the fixture's own file system points at media/ui.
            // This one is needed only while the presets load.
            testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
            testsupport::ScopedFileSystem useMedia{&media};
            StringPreset::LoadDefault();
        }
        // Keeps the saved profile in the temporary folder, where a test later looks for it.
        profile.profilePath = documents.File("profile.xml");
    }
    ~MainUITest() override {
        manager.reset();
        StockPreset::Table().Clear();
        SetCurrentDisplay(nullptr);
    }
    void AddStock(int32_t id, const char* number, int32_t listed, int32_t etf) {
        auto* stock = new StockPreset();
        stock->SetId(id);
        stock->StockNo = number;
        stock->IsListed = listed;
        stock->IsETF = etf;
        StockPreset::Table().Add(stock);
    }
    // The unique_ptr deletes a panel that fails to open, and the caller gets null. After release()
    // no test deletes the panel: it is closed, or left to the manager.
    CountingMainUI* OpenPanel() {
        auto made = std::make_unique<CountingMainUI>();
        if (!made->Open(true))
            return nullptr;
        CountingMainUI* panel = made.release();
        panel->SetVisible(true);
        return panel;
    }

    // Order matters: members are built from top to bottom and destroyed in reverse, so files
    // outlives useFiles, which points to it, and documents exists before profile takes its path.
    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::ScopedTempDir documents;
    testsupport::RecordingDisplay display;
    std::unique_ptr<CustomUIManager> manager;
    GameCenter center{nullptr};
    UserProfile profile{documents.Path()};
};

TEST_F(MainUITest, TheStockTableGivesListedStocksAndEtfsInIdOrder) {
    AddStock(3, "0050", 1, 1);
    AddStock(1, "2330", 1, 0);
    AddStock(2, "6488", 2, 0);
    AddStock(4, "9999", 0, 0);   // not listed
    AddStock(5, "00878", 2, 1);
    std::vector<std::string> stocks, etfs;
    // IsListed 1 and 2 both count, and 0 keeps "9999" out. IsETF then picks the list: ids 1 and 2
    // give the stocks, ids 3 and 5 the ETFs.
    MainUI::CollectSymbols(stocks, etfs);
    EXPECT_EQ(stocks, (std::vector<std::string>{"2330", "6488"}));
    EXPECT_EQ(etfs, (std::vector<std::string>{"0050", "00878"}));
}

// However the chain goes, it ends in the product services exactly once. With nothing to ask for, or a request
// the data centre refuses (no data token here), no reply would ever come: the services start at once.
TEST_F(MainUITest, WithNothingToAskForTheProductServicesStartAtOnce) {
    const std::pair<const char*, bool> cases[] = {{"EmptyTable", false}, {"RefusedRequest", true}};
    for (const auto& [name, stocks] : cases) {
        StockPreset::Table().Clear();
        if (stocks)
            AddStock(1, "2330", 1, 0);
        CountingMainUI* panel = OpenPanel();
        ASSERT_NE(panel, nullptr);
        // With the flag down the chain has to wait: the message leaves the snapshot pending and a
        // frame changes nothing. Once the flag is up, the next frame ends the wait and starts the
        // services.
        center.stockTableCurrent = false;
        panel->SendMessage(GameCenter::kMsgGroupList, 0, 0);
        EXPECT_TRUE(panel->IsSnapshotPending()) << name;
        manager->Update(0.02f);
        // Not before the stock table is current.
        EXPECT_EQ(panel->started, 0) << name;
        center.stockTableCurrent = true;
        manager->Update(0.02f);
        EXPECT_FALSE(panel->IsSnapshotPending()) << name;
        EXPECT_EQ(panel->started, 1) << name;
        // A further frame must not start them again.
        manager->Update(0.02f);
        EXPECT_EQ(panel->started, 1) << name;
        panel->Close();
        manager->Update(0.02f);
    }
}

TEST_F(MainUITest, EverySnapshotReplyEndsTheChainOnce) {
    const std::pair<int32_t, uint64_t> cases[] = {
        {GameCenter::kMsgStockMatchKind1, 404},  // a failed first snapshot skips the ETFs
        {GameCenter::kMsgStockMatchKind1, 0},    // no ETF to ask for: straight on
        {GameCenter::kMsgStockMatchKind2, 500},
        {GameCenter::kMsgStockMatchKind2, 0},
        {GameCenter::kMsgStockMatchKind3, 0},
    };
    for (const auto& [id, status] : cases) {
        CountingMainUI* panel = OpenPanel();
        ASSERT_NE(panel, nullptr);
        // No frame runs between the message and the check, so the reply itself has to end the
        // chain. The stock table is empty here, which is why a good first reply has no ETF to go
        // on to.
        EXPECT_TRUE(panel->SendMessage(id, status, 0));
        EXPECT_EQ(panel->started, 1) << id << " " << status;
        panel->Close();
        manager->Update(0.02f);
    }
}

TEST_F(MainUITest, AMemberWithoutGroupsGetsTheDefaultPoolAndAFailedListShowsTheError) {
    CountingMainUI* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The default pool is only for a member without groups, so the list has to be empty before the
    // message.
    ASSERT_EQ(center.groupList.Size(), 0u);
    panel->SendMessage(GameCenter::kMsgGroupList, 0, 0);
    std::string pool;
    GetText(pool, MainUI::kTextDefaultGroupPool);
    ASSERT_NE(pool.find("\"pool\""), std::string::npos);
    EXPECT_EQ(profile.groupPoolJson, pool);
    EXPECT_TRUE(profile.AlreadyLaunched);
    EXPECT_TRUE(testsupport::FileExists(profile.profilePath));
    // The default pool reads as a pool.
    EXPECT_TRUE(center.LoadGroupPool(pool)) << pool;
    EXPECT_EQ(center.groupList.Size(), 1u);

    CountingMainUI* second = OpenPanel();
    ASSERT_NE(second, nullptr);
    // A status other than 0 is a failed list, which must not leave a snapshot waiting.
    second->SendMessage(GameCenter::kMsgGroupList, 9039, 0);
    EXPECT_FALSE(second->IsSnapshotPending());
}

}  // namespace
