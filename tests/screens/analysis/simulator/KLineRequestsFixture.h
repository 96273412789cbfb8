// What the K-line panels' tests against the simulator start from: a panel of the given class opened on its
// real layout on a selected-stock model whose stock is 2330, the messages the window takes handed to it as
// the screen manager would, frames run until a condition or until nothing is under way, and the requests the
// simulator logged.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datacenter/DataApiFixture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseKUIFixture.h"
#include "support/RecordingDisplay.h"

namespace klinetest {

// The day chain of 2330: the day chart, the candle figures, the institutional and margin lists, the
// price-volume profile and the calendar.
inline constexpr const char* kDayChain[] = {"BU1-10001a/2330/999", "BU1-10021a/2330/999", "BU1-10002a/2330/999",
                                            "BU1-12189a/2330/999", "priceVolumeSum/2330/", "BU1-10036a/2330"};

template <class Panel>
class RequestsFixture : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        owner.SetStock("2330");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        SetMarketClock(nullptr);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        panel = new Panel(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
    // Hands the panel the messages the window took since `seen`, as the screen manager would.
    void Deliver(size_t& seen) {
        window.Pump();
        for (; seen < window.messages.size(); ++seen) {
            const UIMessage message = window.messages[seen];
            bool handled = false;
            panel->OnMessage(message, &handled);
        }
    }
    // One frame of the panel and of the data centre's kept sets, which renew the token themselves.
    void Frame(float dt) {
        panel->Update(dt);
        center.UpdateKeptSets(dt);
    }
    // Frames until `done`.
    bool RunPanel(const std::function<bool()>& done, float dt = 0.016f) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            Frame(dt);
            Deliver(seen);
            return done();
        });
    }
    // Frames until nothing has been under way for a while: every reply handed over and every link it armed
    // sent and answered.
    void Settle() {
        size_t seen = window.messages.size();
        int quiet = 0;
        ASSERT_TRUE(RunUntil([&] {
            Frame(0.016f);
            Deliver(seen);
            quiet = connection.TransferCount() == 0 && !center.dataTokenPending ? quiet + 1 : 0;
            return quiet >= 20;
        }));
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    OwnerProbe owner;
    Panel* panel = nullptr;
};

}  // namespace klinetest
