// What the industry screens' headless tests start from: the program's text table and layouts, a main frame
// that keeps the industry texts and records the pages it opens, a data centre whose requests are queued and
// answered by the test, and the records of the sector rankings filled in place of the replies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "../ScreenHostFixture.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "screens/Screens.h"
#include "ui/UIManager.h"

namespace industrytest {

// The main frame as the industry screens see it.
class IndustryHost : public screenhost::RecordingPageHost {
public:
    const std::string& GetIndustryCode() const override { return code; }
    const std::string& GetIndustryName() const override { return name; }
    void ClearIndustryTexts() override {
        code.clear();
        name.clear();
    }
    bool OpenIndustryPage(const std::string& opened) override {
        industries.push_back(opened);
        return true;
    }
    void OpenMarketPage(int32_t page) override { calls.push_back("market " + std::to_string(page)); }
    void ReturnToPreviousPage(bool) override { calls.push_back("back"); }

    std::string code;
    std::string name;
    std::vector<std::string> industries;
};

// One sector record: its name and figures 60, 68, 152 and 160.
struct SectorFigures {
    const char* key;
    float value60, value68, value152, value160;
};

class IndustryFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    IndustryFixture() {
        SetPageHost(&industryHost);
        WriteMediaLayouts({"industrypageframeui.xml", "industrylistui.xml", "viewstockui.xml",
                           "analyserealtimechartui.xml", "messageboxui.xml"});
        RegisterScreens();
        center.dataToken = "data-token";
    }
    ~IndustryFixture() override { SetPageHost(&host); }

    // The list as a reply of the family `key` leaves it (the main sectors unless said).
    static void Fill(GuardedList<GameCenter::Industry>& list, const std::vector<SectorFigures>& sectors,
                     const char* key = GameCenter::kMainSectorsKey) {
        list.Clear();
        list.name = key;
        for (const SectorFigures& s : sectors) {
            auto record = MakeRef<GameCenter::Industry>();
            record->key = record->code = s.key;
            record->value60 = s.value60;
            record->value68 = s.value68;
            record->value152 = s.value152;
            record->value160 = s.value160;
            list.Add(record);
        }
    }
    // Closes the latest request to `path` with reply `id` and `status`, after `fill` put its data in place.
    template <class Fill>
    void Answer(const std::string& path, int32_t id, int32_t status, Fill fill) {
        fill();
        ASSERT_TRUE(connection.Answer(path, id, status)) << path;
        manager->Update(0.0f);
    }
    void Answer(const std::string& path, int32_t id, int32_t status = 0) {
        Answer(path, id, status, [] {});
    }
    // Whether the screen's error box shows (or waits to show).
    static bool ErrorShown(CustomUI& screen) {
        UI* box = screen.GetBindings().messageBox;
        return (box && box->IsVisible()) || !screen.GetPendingMessageBoxes().empty();
    }

    IndustryHost industryHost;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

}  // namespace industrytest
