// What every analysis panel's tests start from: the terminal's texts, the panel's layouts copied from
// media/ui into the test's layout folder, the panel opened on its selected-stock model (`owner`, a probe of
// the model) at the frame's panel size, messages handed to it, and a data centre of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "ui/UIMessage.h"

namespace paneltest {

// The terminal's texts, which the panels' captions and cells are made of.
inline void LoadTexts() {
    static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    SetFileSystem(&media);
    ASSERT_TRUE(StringPreset::LoadDefault());
    ResetFileSystem();
}

// The stock's live record with a last match "price,volume,day volume,day open,yyyymmddhhmmss,bid,ask" and the
// day's "high,low"; `today` and `preOpen` are the feed's marks of its last row.
inline void SetLiveMatch(const std::string& stock, const std::string& match, const std::string& highLow,
                         bool today = true, bool preOpen = false) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(stock);
    RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
    record->match = match;
    record->dayHighLow = highLow;
    record->lastRowToday = today;
    record->lastRowPreOpen = preOpen;
}

template <class Panel, class Owner>
class PanelFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { LoadTexts(); }
    // The layouts the panel and the screens it opens are read from.
    void WriteLayouts(std::initializer_list<const char*> layouts) {
        for (const char* layout : layouts)
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
    }
    // Opened hidden as the frame makes it, then shown when `show`.
    Panel* OpenPanel(bool show = true) {
        panel = new Panel(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    void Send(int32_t id, int64_t p1 = 0, int64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(p1);
        message.p2 = static_cast<uint64_t>(p2);
        bool handled = false;
        panel->OnMessage(message, &handled);
    }

    Owner owner;
    GameCenter center{nullptr};
    Panel* panel = nullptr;
};

}  // namespace paneltest
