// A page screen against the service simulator: over a signed-in data centre (`Base`, the data-API or strategy
// fixture), the recording page host and display, the program's stock table, the screen opened from the
// program's layouts and closed at the end, and frames of the screen and the data centre's kept sets until a
// condition holds, the window's messages handed to the screen as the window would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/IFileSystem.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/CustomUI.h"
#include "ui/UIList.h"

namespace screenhost {

template <class Base>
class ScreenSimulatorFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        this->window.Resize(1600, 900);
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadDefault());
    }
    void TearDown() override {
        if (screen)
            screen->Close();
        this->window.Update(0.0f);
        StockPreset::Table().Clear();
        ClearUIPrototypes();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        Base::TearDown();
    }

    // Opens `made` (its manager deletes it once it closes) from the program's layouts, gives it a size when
    // one is given, and shows it; null when its layout does not open.
    template <class Screen>
    Screen* OpenScreen(Screen* made, int32_t width = 0, int32_t height = 0) {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        if (!made->Open(false))
            return nullptr;
        if (width > 0 && height > 0)
            made->RequestResize(width, height);
        made->SetVisible(true);
        screen = made;
        return made;
    }

    // Frames of `dt` seconds of the screen and the kept sets until `done`; false after the fixture's
    // deadline.
    bool RunScreen(const std::function<bool()>& done, float dt = 0.05f) {
        size_t seen = this->window.messages.size();
        return this->RunUntil([&] {
            screen->Update(dt);
            this->center.UpdateKeptSets(dt);
            this->window.Pump();
            for (; seen < this->window.messages.size(); ++seen) {
                bool handled = false;
                screen->OnMessage(this->window.messages[seen], &handled);
            }
            return done();
        });
    }

    RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    CustomUI* screen = nullptr;
};

}  // namespace screenhost
