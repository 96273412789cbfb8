// Which frames the screen manager draws: a picture that did not change is not drawn again, whatever changed
// it (a field set directly, a handled message, an invalidation, a resize), a handled message that changes
// nothing draws nothing, and a manager resting on an unchanged picture still sees a silent change within its
// rest interval.
#include "ui/UIManager.h"

#include "controls/VCLabel.h"
#include "foundation/MessagePort.h"
#include "ui/FrameSignatureDisplay.h"
#include "ui/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using screentest::Control;
using screentest::LogScreen;
using screentest::ScreenFixture;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kHandledId = 9001;
// Handled by setting the price caption to kRecaption.
constexpr int32_t kRecaptionId = 9003;
constexpr const char* kRecaption = "99.0";

class UIManagerFrameTest : public testing::Test, public ScreenFixture {
public:
    void SetUp() override {
        screen =
            Load("quotes", Layout("quotes.xml", {{"board", 2, 0, 0, 400, 300, "<Color>ff204080</Color>"},
                                                 {"price", 10, 20, 20, 200, 30, "<Caption>100.5</Caption>"},
                                                 {"spare", 10, 20, 60, 200, 30, "<Caption>-</Caption>"}}));
        ASSERT_NE(screen, nullptr);
        screen->SetVisible(true);
        screen->onMessage = [this](const UIMessage& message) {
            if (message.id == kRecaptionId)
                price->caption = kRecaption;
            return message.id == kHandledId || message.id == kRecaptionId;
        };
        price = static_cast<VCLabel*>(Control(screen, "price"));
        spare = static_cast<VCLabel*>(Control(screen, "spare"));
        ASSERT_NE(price, nullptr);
        ASSERT_NE(spare, nullptr);
        spare->Hide();
        ASSERT_TRUE(Frame()) << "the first frame is drawn";
        ASSERT_FALSE(Frame());
    }

    // One frame as the shell runs it: the update, then the decision.
    bool Frame(float dt = kFrame) {
        manager->Update(dt);
        return manager->FrameDue(dt);
    }
    // Frames until the manager rests on its unchanged picture.
    void Rest() {
        for (float t = 0.0f; t <= UIManager::kRestAfter; t += kFrame)
            ASSERT_FALSE(Frame());
    }

    LogScreen* screen = nullptr;
    VCLabel* price = nullptr;
    VCLabel* spare = nullptr;
};

struct FrameCase {
    const char* name;
    std::function<void(UIManagerFrameTest&)> change;
    bool drawn;
};

class UIManagerFrameCaseTest : public UIManagerFrameTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(UIManagerFrameCaseTest, OnlyAChangedOrAnnouncedPictureIsDrawn) {
    GetParam().change(*this);
    EXPECT_EQ(Frame(), GetParam().drawn);
    EXPECT_FALSE(Frame()) << "drawn once, then the picture is on screen";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIManagerFrameCaseTest,
    testing::Values(
        FrameCase{"nothing", [](auto&) {}, false},
        FrameCase{"caption_set_directly", [](auto& f) { f.price->caption = "100.0"; }, true},
        FrameCase{"same_caption_again", [](auto& f) { f.price->caption = "100.5"; }, false},
        FrameCase{"control_moved", [](auto& f) { f.price->left += 1; }, true},
        FrameCase{"hidden_control_changed", [](auto& f) { f.spare->caption = "unseen"; }, false},
        FrameCase{"hidden_control_shown", [](auto& f) { f.spare->Show(); }, true},
        FrameCase{"screen_hidden", [](auto& f) { f.screen->SetVisible(false); }, true},
        FrameCase{"message_handled_changing_nothing",
                  [](auto& f) { f.manager->PostMessage(kHandledId, 0, 0, nullptr); }, false},
        FrameCase{"message_handled_changing_the_picture",
                  [](auto& f) { f.manager->PostMessage(kRecaptionId, 0, 0, nullptr); }, true},
        FrameCase{"message_sent_and_handled_changing_nothing",
                  [](auto& f) { EXPECT_TRUE(f.manager->SendMessage(kHandledId, 0, 0, nullptr)); }, false},
        FrameCase{"message_sent_and_handled_changing_the_picture",
                  [](auto& f) { EXPECT_TRUE(f.manager->SendMessage(kRecaptionId, 0, 0, nullptr)); }, true},
        FrameCase{"message_nobody_handles",
                  [](auto& f) { f.manager->PostMessage(kHandledId + 1, 0, 0, nullptr); }, false},
        FrameCase{"invalidated", [](auto& f) { f.manager->InvalidateFrame(); }, true},
        FrameCase{"resized_to_the_same_size", [](auto& f) { f.manager->Resize(1000, 800); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIManagerFrameTest, ARestingManagerSeesASilentChangeWithinItsRestInterval) {
    Rest();
    price->caption = "101.0";
    float waited = 0.0f;
    while (!Frame()) {
        waited += kFrame;
        ASSERT_LT(waited, 1.0f) << "the change was never drawn";
    }
    EXPECT_LE(waited, UIManager::kRestInterval);
    EXPECT_GT(waited, 0.0f) << "resting skips the signature on most frames";
    // The change woke it up: the next silent change is seen on the very next frame.
    price->caption = "101.5";
    EXPECT_TRUE(Frame());
}

// The longer the picture stays the same, the less often a silent change is looked for: within the short rest
// interval at first, within the long one once the window has been at rest a while; announced changes still
// show on the next frame.
TEST_F(UIManagerFrameTest, ALongRestLooksForSilentChangesLessOftenButStillSeesThem) {
    struct Case {
        const char* name;
        float restedFor;
        float longestWait;
    };
    const Case cases[] = {{"short rest", UIManager::kRestAfter, UIManager::kRestInterval},
                          {"long rest", UIManager::kLongRestAfter + 0.5f, UIManager::kLongRestInterval}};
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float t = 0.0f; t <= c.restedFor; t += kFrame)
            ASSERT_FALSE(Frame());
        price->caption = "10" + std::to_string(step++) + ".0";
        float waited = 0.0f;
        while (!Frame()) {
            waited += kFrame;
            ASSERT_LT(waited, 2 * UIManager::kLongRestInterval) << "the change was never drawn";
        }
        EXPECT_LE(waited, c.longestWait + kFrame);
    }
    for (float t = 0.0f; t <= UIManager::kLongRestAfter + 0.5f; t += kFrame)
        ASSERT_FALSE(Frame());
    manager->PostMessage(kRecaptionId, 0, 0, nullptr);
    EXPECT_TRUE(Frame()) << "a handled message is looked at on the next frame, however long the rest";
}

TEST_F(UIManagerFrameTest, ARestingManagerDrawsAnnouncedChangesAtOnce) {
    const std::function<void()> announcements[] = {
        [this] { manager->PostMessage(kRecaptionId, 0, 0, nullptr); },
        [this] { manager->InvalidateFrame(); },
        [this] { manager->Resize(1000, 800); },
    };
    for (const auto& announce : announcements) {
        Rest();
        announce();
        EXPECT_TRUE(Frame());
    }
}

// A notice handled again and again (a box told each frame what it shows already) keeps nothing drawing, even
// while the manager rests; a change it brings is drawn on its frame.
TEST_F(UIManagerFrameTest, AMessageHandledEveryFrameDrawsOnlyWhatItChanges) {
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            Rest();
        for (int frame = 0; frame < 120; ++frame) {
            manager->PostMessage(kHandledId, 0, 0, nullptr);
            ASSERT_FALSE(Frame()) << "round " << round << ", frame " << frame;
        }
    }
    manager->PostMessage(kHandledId, 0, 0, nullptr);
    manager->PostMessage(kRecaptionId, 0, 0, nullptr);
    EXPECT_TRUE(Frame());
    manager->PostMessage(kRecaptionId, 0, 0, nullptr);
    EXPECT_FALSE(Frame()) << "the same caption again";
}

// A paint handler that, while the signature is taken, sends a message that changes the picture.
class SigningPainter : public VCListener {
public:
    void Paint(VisualComponent*, const VCEventArgs&) {
        if (sent || !FrameSignatureDisplay::Current())
            return;
        sent = true;
        handled = manager->SendMessage(kRecaptionId, 0, 0, nullptr);
    }
    UIManager* manager = nullptr;
    bool sent = false;
    bool handled = false;
};

// A message a paint handler handles while the signature is taken is looked at on the next frame, even while
// the manager rests.
TEST_F(UIManagerFrameTest, AMessageHandledWhileSigningWakesTheNextFrame) {
    Rest();
    SigningPainter painter;
    painter.manager = manager.get();
    price->listener = &painter;
    price->SetHandler(kHandlerPaint, &SigningPainter::Paint);
    // The resting manager's next look: the caption changes after it was signed, so that frame draws nothing.
    for (int frame = 0; frame < 120 && !painter.sent; ++frame)
        ASSERT_FALSE(Frame());
    ASSERT_TRUE(painter.handled);
    EXPECT_TRUE(Frame()) << "the caption set while signing shows on the very next frame";
    price->SetHandler<SigningPainter>(kHandlerPaint, nullptr);
    price->listener = nullptr;
}

// The live beat paces what the feeds change: ten times a second at any frame rate, at most once a frame, and
// time that does not read as time does not move it.
TEST_F(UIManagerFrameTest, TheLiveBeatComesTenTimesASecondWhateverTheFrameRate) {
    struct BeatCase {
        float dt;
        int frames;
        int beats;
    };
    const BeatCase cases[] = {{1.0f / 30, 60, 20}, {1.0f / 60, 120, 20}, {1.0f / 144, 288, 20}, {0.25f, 8, 8}};
    for (const BeatCase& c : cases) {
        SCOPED_TRACE(c.dt);
        manager->Update(UIManager::kLiveInterval);
        ASSERT_TRUE(manager->IsLiveBeat());
        int beats = 0;
        for (int frame = 0; frame < c.frames; ++frame) {
            manager->Update(c.dt);
            beats += manager->IsLiveBeat() ? 1 : 0;
        }
        EXPECT_NEAR(beats, c.beats, 1);
    }
    manager->Update(UIManager::kLiveInterval);
    for (float dt : {0.0f, -1.0f, std::nanf("")}) {
        manager->Update(dt);
        EXPECT_FALSE(manager->IsLiveBeat()) << dt;
    }
    manager->Update(UIManager::kLiveInterval);
    EXPECT_TRUE(manager->IsLiveBeat());
}

// Counts the frames whose signature was taken: a paint handler runs while the manager signs.
class LookCounter : public VCListener {
public:
    void Paint(VisualComponent*, const VCEventArgs&) {
        if (FrameSignatureDisplay::Current())
            ++looks;
    }
    int looks = 0;
};

// A change nobody announced may be an animation, so every frame after it is looked at for a while; a change a
// message announced (a live page's quotes, many a second) is not, or such a window would be signed every frame.
TEST_F(UIManagerFrameTest, OnlyASilentChangeHasEveryFrameLookedAtForAWhile) {
    int captions = 0;
    screen->onMessage = [&](const UIMessage& message) {
        price->caption = std::to_string(++captions);
        return message.id == kHandledId;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool watched;
    };
    const Case cases[] = {
        {"set directly", [&] { price->caption = "silent " + std::to_string(++captions); }, true},
        {"message", [&] { manager->PostMessage(kHandledId, 0, 0, nullptr); }, false},
        {"sent message", [&] { manager->SendMessage(kHandledId, 0, 0, nullptr); }, false},
    };
    LookCounter counter;
    price->listener = &counter;
    price->SetHandler(kHandlerPaint, &LookCounter::Paint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rest();
        c.change();
        float waited = 0.0f;
        while (!Frame()) {
            waited += kFrame;
            ASSERT_LT(waited, 1.0f) << "the change was never drawn";
        }
        counter.looks = 0;
        int frames = 0;
        for (float t = kFrame; t < UIManager::kRestAfter; t += kFrame, ++frames)
            ASSERT_FALSE(Frame());
        if (c.watched)
            EXPECT_EQ(counter.looks, frames);
        else
            EXPECT_LE(counter.looks, 1 + static_cast<int>(UIManager::kRestAfter / UIManager::kRestInterval));
    }
    price->SetHandler<LookCounter>(kHandlerPaint, nullptr);
    price->listener = nullptr;
}

// A screen shows live figures on the window's next live beat, in its update: that frame is looked at however
// long the window has rested, whether the figures came in a message, in a feed's notice or to a watch of the
// live records (noted through the message port), and the window rests again after it.
TEST_F(UIManagerFrameTest, LiveFiguresShowOnTheNextLiveBeatAndTheWindowRestsAfter) {
    std::string pending;
    screen->onMessage = [&](const UIMessage& message) {
        if (message.id != kHandledId)
            return false;
        pending = "live " + std::to_string(message.p1);
        return true;
    };
    screen->onUpdate = [&](float) {
        if (!pending.empty() && manager->IsLiveBeat()) {
            price->caption = pending;
            pending.clear();
        }
    };
    struct Case {
        const char* name;
        std::function<void(uint64_t)> arrive;
    };
    const Case cases[] = {
        {"message", [&](uint64_t quote) { manager->PostMessage(kHandledId, quote, 0, nullptr); }},
        {"feed notice", [&](uint64_t quote) { BroadcastFeedNotice(kHandledId, quote, 0); }},
        {"watched record",
         [&](uint64_t quote) {
             pending = "live " + std::to_string(quote);
             GetMessagePort().NoteLiveChange();
         }},
    };
    LookCounter counter;
    price->listener = &counter;
    price->SetHandler(kHandlerPaint, &LookCounter::Paint);
    uint64_t quote = 0;
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(round));
            for (float t = 0.0f; t <= UIManager::kLongRestAfter + 0.5f; t += kFrame)
                ASSERT_FALSE(Frame());
            c.arrive(++quote);
            int frames = 0;
            while (!Frame())
                ASSERT_LT(++frames, 120) << "the live figure was never drawn";
            EXPECT_TRUE(manager->IsLiveBeat()) << "drawn on the beat that showed it";
            EXPECT_LE(frames * kFrame, UIManager::kLiveInterval + kFrame);
            EXPECT_EQ(price->caption, "live " + std::to_string(quote));
            // Announced, the change has the window rest again instead of looking at every frame.
            counter.looks = 0;
            int after = 0;
            for (float t = kFrame; t < UIManager::kRestAfter; t += kFrame, ++after)
                ASSERT_FALSE(Frame());
            EXPECT_LE(counter.looks, 1 + static_cast<int>(UIManager::kRestAfter / UIManager::kRestInterval))
                << "of " << after << " frames";
        }
    }
    price->SetHandler<LookCounter>(kHandlerPaint, nullptr);
    price->listener = nullptr;
}

// The frame loop slows to the live beat while the window rests: live figures keep it resting, a silent change
// (perhaps an animation) or requested frames have every frame wanted again, and an invalidation the one frame
// it asks for.
TEST_F(UIManagerFrameTest, TheWindowRestsWhileOnlyLiveFiguresChange) {
    screen->onMessage = [&](const UIMessage& message) {
        price->caption = "live " + std::to_string(message.p1);
        return message.id == kHandledId;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool restingBefore;  // before the next frame
        bool restingAfter;   // once the change has shown
    };
    uint64_t quote = 0;
    const Case cases[] = {
        {"live figure", [&] { manager->PostMessage(kHandledId, ++quote, 0, nullptr); }, true, true},
        {"silent change", [&] { spare->Show(); }, true, false},
        {"invalidated", [&] { manager->InvalidateFrame(); }, false, true},
        {"frames requested", [&] { manager->RequestFrames(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rest();
        ASSERT_TRUE(manager->Resting());
        c.change();
        EXPECT_EQ(manager->Resting(), c.restingBefore);
        // The frames until the change shows (a silent one within the rest interval), and the one after it that
        // looks again.
        for (float t = 0.0f; t <= UIManager::kRestInterval && !Frame(); t += kFrame) {
        }
        Frame();
        EXPECT_EQ(manager->Resting(), c.restingAfter);
    }
}

TEST_F(UIManagerFrameTest, RequestedFramesKeepTheManagerFromResting) {
    for (float t = 0.0f; t <= 2 * UIManager::kRestAfter; t += kFrame) {
        manager->RequestFrames();
        ASSERT_FALSE(Frame());
    }
    price->caption = "99.5";
    manager->RequestFrames();
    EXPECT_TRUE(Frame());
}

// A window that keeps its picture repaints the area where it changed: a ticking price its own label, two
// changes the area around both; an invalidated or resized window (a capture's frame among them) is drawn
// whole, and so is the first frame.
TEST_F(UIManagerFrameTest, AChangeRepaintsItsOwnAreaAndAnInvalidatedFrameTheWholeWindow) {
    struct Case {
        const char* name;
        std::function<void(UIManagerFrameTest&)> change;
        bool whole;
        std::array<int32_t, 4> within;  // left, top, right, bottom the area must lie inside
    };
    // The labels' rectangles and a pixel around them.
    const std::array<int32_t, 4> priceCell = {19, 19, 221, 51};
    const Case cases[] = {
        {"ticking_price", [](auto& f) { f.manager->PostMessage(kRecaptionId, 0, 0, nullptr); }, false, priceCell},
        {"caption_set_directly", [](auto& f) { f.price->caption = "100.25"; }, false, priceCell},
        {"two_labels", [](auto& f) { f.price->caption = "7"; f.spare->Show(); }, false, {19, 19, 221, 91}},
        {"invalidated", [](auto& f) { f.price->caption = "8"; f.manager->InvalidateFrame(); }, true, {}},
        {"resized", [](auto& f) { f.manager->Resize(1000, 800); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        ASSERT_TRUE(Frame());
        int32_t area[4] = {0, 0, 0, 0};
        ASSERT_EQ(manager->RepaintArea(area), !c.whole);
        if (!c.whole) {
            EXPECT_TRUE(area[0] >= c.within[0] && area[1] >= c.within[1] && area[2] <= c.within[2] &&
                        area[3] <= c.within[3])
                << area[0] << " " << area[1] << " " << area[2] << " " << area[3];
            EXPECT_LT(area[0], area[2]);
            EXPECT_LT(area[1], area[3]);
        }
        EXPECT_FALSE(Frame());
        spare->Hide();
        price->caption = "100.5";
        Frame();
    }
}

TEST_F(UIManagerFrameTest, WithoutADisplayOnlyAnnouncedFramesAreDrawn) {
    SetCurrentDisplay(nullptr);
    EXPECT_EQ(manager->DrawSignature(), 0u);
    price->caption = "unseen";
    EXPECT_TRUE(Frame()) << "no signature to compare: the first frame without a display counts as a change";
    EXPECT_FALSE(Frame());
    manager->InvalidateFrame();
    EXPECT_TRUE(Frame());
    SetCurrentDisplay(&display);
}

TEST_F(UIManagerFrameTest, TheSignaturePassDrawsNothingAndLeavesTheDisplayCurrent) {
    display.ClearCalls();
    price->caption = "102.0";
    EXPECT_TRUE(Frame());
    EXPECT_EQ(GetCurrentDisplay(), &display);
    for (const testsupport::DisplayCall& call : display.Calls())
        EXPECT_TRUE(call.op == "SetFont") << call.op << " reached the real display";
    // Once drawn, the real draw logs the new caption.
    manager->Draw();
    EXPECT_EQ(display.DrawnTexts(), (std::vector<std::string>{"102.0"}));
}

}  // namespace
