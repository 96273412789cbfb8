// What the list panel's tests against the service simulator start from: a data centre signed in under the
// test's own scope, the clock of a simulator of the suite's own and the terminal's market clock pinned to the
// same second (a trading Wednesday, 2026-12-09 10:00:00 UTC+8), the program's stock and bond tables, and the
// panel on its layout with frames that hand it the window's messages.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "datacenter/StrategyFixture.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "net/Subscription.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/lists/ViewStockUI.h"
#include "support/PinnedSimulator.h"
#include "support/RecordingDisplay.h"

namespace listsim {

class ListPanelSimulatorFixture : public replytest::StrategyFixture {
protected:
    // The clock is pinned on a simulator of the suite's own.
    static void SetUpTestSuite() {
        StrategyFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }

    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        StrategyFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        // The simulator and the terminal read the same second: 2026-12-09 10:00:00 UTC+8, a trading Wednesday.
        testsupport::PinnedSimulator::Pin(2026, 12, 9, 10, 0);
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::Table().Load(testsupport::SourcePath("media/stock.txt").c_str(), true));
        ConvertibleBondPreset::Table().RegisterPrototype(new ConvertibleBondPreset());
        ConvertibleBondPreset::Table().SetNameColumn(2);
        // The program's bond table gives the columns (and the name column's index); its rows go.
        ASSERT_TRUE(ConvertibleBondPreset::Table().Load(testsupport::SourcePath("media/convertible.txt").c_str(), true));
        ConvertibleBondPreset::Table().Clear();
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        testsupport::PinnedSimulator::Unpin();
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
        ConvertibleBondPreset::Table().Clear();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    // The bond list as the main frame keeps it: every bond of the reply in the bond table, and the stocks'
    // bond columns naming one of theirs.
    void LoadBondTable() {
        ASSERT_TRUE(center.RequestBondList10037b("T", false));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgBondList));
        ASSERT_TRUE(RunUntil([&] { return connection.TransferCount() == 0; }));
        for (size_t i = 0; i < center.bondList.Size(); ++i) {
            RefPtr<GameCenter::ConvertibleBond> bond = center.bondList.At(i);
            if (!bond || bond->cbId.empty())
                continue;
            auto* preset = new ConvertibleBondPreset();
            preset->CopyFrom(*bond);
            ConvertibleBondPreset::Table().Add(preset);
            if (auto* stock = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(bond->stockId))) {
                stock->ConvertibleBonds = bond->cbId;
                stock->CB_ReceiveDate = bond->receiveDate;
            }
        }
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        auto made = std::make_unique<ViewStockUI>(&frame);
        made->RequestResize(480, 880);
        ASSERT_TRUE(made->Open(false));
        panel = made.release();  // its manager deletes it once it closes
        panel->SetVisible(true);
    }
    // Frames of the panel until `done`; each message the window takes is handed to the panel.
    bool RunPanel(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            panel->Update(0.05f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                panel->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    const MyStockInfo* RowOf(const std::string& stockNo) const {
        for (const MyStockInfo* row : panel->GetRows())
            if (row->stockNo == stockNo)
                return row;
        return nullptr;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    ViewPageframeUI frame;
    ViewStockUI* panel = nullptr;
};

}  // namespace listsim
