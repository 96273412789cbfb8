// The frame of an analysis panel's request-chain test against the service simulator: the page host and
// display seams, the panel opened on its selected-stock model at the frame's panel size, and frames run until
// the chain settles.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datacenter/DataApiFixture.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace chaintest {

template <class Panel, class Owner>
class AnalysisPanelChainFixture : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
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
    // The window's messages from `seen` on handed to the panel, as the screen manager would.
    void Deliver(size_t& seen) {
        window.Pump();
        for (; seen < window.messages.size(); ++seen) {
            // A copy: handling a message may add more and move the window's list.
            const UIMessage message = window.messages[seen];
            bool handled = false;
            panel->OnMessage(message, &handled);
        }
    }
    // Frames of the panel and of the data centre's kept sets (which renew the token after a 401), each handing
    // the panel the messages the window took, until `done`.
    bool RunFrames(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            panel->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            Deliver(seen);
            return done();
        });
    }
    // The data-transfer requests of this scope with the code `txid` (their bodies are enciphered).
    int SentTx(const std::string& txid) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        int n = 0;
        for (DataNode* request : replytest::Children(root, "requests"))
            n += replytest::ChildText(*request, "txid") == txid;
        return n;
    }
    // Frames until nothing has been under way for a while.
    void SettleFrames() {
        int quiet = 0;
        ASSERT_TRUE(RunFrames([&] {
            quiet = connection.TransferCount() == 0 && !center.dataTokenPending ? quiet + 1 : 0;
            return quiet >= 20;
        }));
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    Owner owner;
    Panel* panel = nullptr;
};

}  // namespace chaintest
