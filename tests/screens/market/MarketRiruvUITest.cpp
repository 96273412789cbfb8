// The reduced market screen: the sections stacked in thirds, picked by a press on the charts or the up and
// down keys, and keys heard only while the screen is shown.
#include "screens/market/MarketRiruvUI.h"

#include <gtest/gtest.h>

#include "screens/market/MarketFixture.h"
#include "ui/UIMessage.h"

namespace {

// Each test gets a shown screen from OpenScreen and ends by calling Close() on it, as nothing here
// deletes the pointer.
class MarketRiruvUITest : public markettest::MarketFixture {
protected:
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed Open is
    // recorded and the steps after it still run. SetVisible comes last because showing the screen
    // is what picks the starting section.
    MarketRiruvUI* OpenScreen() {
        auto* screen = new MarketRiruvUI;
        EXPECT_TRUE(screen->Open(false));
        screen->RequestResize(1600, 800);
        screen->SetVisible(true);
        return screen;
    }
    // The message goes straight to OnMessage. The flag starts false, so a true result means the
    // screen itself took the key.
    static bool Key(MarketRiruvUI* screen, int32_t key) {
        UIMessage message;
        message.id = kMsgKeyDown;
        message.p1 = static_cast<uint64_t>(key);
        bool handled = false;
        screen->OnMessage(message, &handled);
        return handled;
    }
};

TEST_F(MarketRiruvUITest, SectionsStackInThirdsAndShowingPicksTheListedMarket) {
    MarketRiruvUI* screen = OpenScreen();
    const int32_t third = screen->GetBgBasePanel()->height / 3;
    // The slack covers integer division: a height of 800 gives a third of 266 and twice that is
    // 532, against an exact 533.
    EXPECT_NEAR(screen->SectionBound(1), third, 1);
    EXPECT_NEAR(screen->SectionBound(2), 2 * third, 2);
    EXPECT_EQ(screen->GetSectionKey(), "Y9999");
    EXPECT_EQ(screen->GetSectionIndex(), 0);
    EXPECT_TRUE(screen->GetGridPanel(0)->visible);
    EXPECT_EQ(screen->GetGridPanel(1)->top, screen->GetGridPanel(0)->top + screen->GetGridPanel(0)->height);
    screen->Close();
}

TEST_F(MarketRiruvUITest, PressesSelectTheSectionUnderThePointer) {
    MarketRiruvUI* screen = OpenScreen();
    struct Case {
        const char* name;
        int32_t y;
        const char* key;
    };
    // The order matters: all cases run on one screen, so a press that picks nothing must leave the
    // key of the case before it.
    const Case cases[] = {
        {"on the first boundary: nothing", screen->SectionBound(1), "Y9999"},
        {"inside the second section", screen->SectionBound(1) + 5, "OTC99"},
        {"again in the same section", screen->SectionBound(1) + 9, "OTC99"},
        {"inside the third section", screen->SectionBound(2) + 5, "TXF"},
        {"below the last bound: nothing", screen->SectionBound(3) + 1, "TXF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->SelectSection(c.y);
        EXPECT_EQ(screen->GetSectionKey(), c.key);
    }
    screen->Close();
}

TEST_F(MarketRiruvUITest, ArrowKeysMoveBetweenSectionsAndEveryKeyIsConsumed) {
    MarketRiruvUI* screen = OpenScreen();
    EXPECT_TRUE(Key(screen, kit::kKeyUp));
    EXPECT_EQ(screen->GetSectionIndex(), 0);
    // From index 0 the presses give 1, 2 and 2 again: the last section does not wrap round, yet
    // the key still counts as handled.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Key(screen, kit::kKeyDown));
    EXPECT_EQ(screen->GetSectionIndex(), 2);
    EXPECT_EQ(screen->GetSectionKey(), "TXF");
    EXPECT_TRUE(Key(screen, 'A'));
    EXPECT_EQ(screen->GetSectionIndex(), 2);
    // Hidden, the screen hears no keys, and showing it again starts on the listed market.
    screen->SetVisible(false);
    EXPECT_EQ(screen->GetSectionKey(), "");
    EXPECT_FALSE(Key(screen, kit::kKeyUp));
    // Hiding empties the key but leaves the index; an Up that was heard would have made it 1.
    EXPECT_EQ(screen->GetSectionIndex(), 2);
    screen->SetVisible(true);
    EXPECT_EQ(screen->GetSectionKey(), "Y9999");
    screen->Close();
}

TEST_F(MarketRiruvUITest, FeedErrorsAndTheDailyResetEmptyTheSubscriptions) {
    MarketRiruvUI* screen = OpenScreen();
    screen->Update(0.01f);
    ASSERT_FALSE(screen->GetTseSubscriptionId().empty());
    ASSERT_FALSE(screen->GetTxf2SubscriptionId().empty());
    for (int32_t id : {60, 39, static_cast<int>(kMsgDayReset)}) {
        // Subscribes again what the last round emptied; without it the Tse id emptied by 60 would
        // still be empty when 39 is checked.
        screen->Update(0.01f);
        UIMessage message;
        message.id = id;
        bool handled = false;
        screen->OnMessage(message, &handled);
        // 60 empties the Tse id alone, 39 the Txf id alone, and the day reset both.
        EXPECT_EQ(screen->GetTseSubscriptionId().empty(), id != 39) << id;
        EXPECT_EQ(screen->GetTxfSubscriptionId().empty(), id != 60) << id;
    }
    screen->Close();
}

}  // namespace
