// The marquee on a clock the test moves, drawn by the container: each style's motion and passes, repeats,
// auto pause, whole characters when typing, zero-sized fonts and line heights, and its properties.
#include "controls/VCMarquee.h"

#include "controls/MetricDisplay.h"
#include "controls/StdTimer.h"
#include "controls/VCContainer.h"
#include "controls/VCPropertyTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::MetricDisplay;
using testsupport::DisplayCall;
using Texts = std::vector<std::string>;

// Runs the marquee without real time or a real screen: a fake display measures and records text,
// and the tick source reads the member "now". A test sets the marquee's fields, calls Start, then
// moves the clock with RunTo, which draws one frame per step and returns what the last one drew.
// Progress grows by speed times elapsed seconds and counts character widths, list lines or typed
// bytes, depending on the style. The expected positions follow from the 300 by 60 control and the
// fixed text metric, so changing either shifts most of the numbers below.
class VCMarqueeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every byte 10 pixels wide ("W" too), every line 16 high.
        display.metric = [](const std::string& text, int32_t, int64_t& w, int64_t& h) {
            w = static_cast<int64_t>(text.size()) * 10;
            h = 16;
        };
        SetCurrentDisplay(&display);
        stdtimer::SetTickSource([this] { return now; });
        container = std::make_unique<VCContainer>();
        marquee = std::make_unique<VCMarquee>();
        marquee->left = 100;
        marquee->top = 50;
        marquee->width = 300;
        marquee->height = 60;
        // The container gets a raw pointer, while the fixture's unique_ptr keeps ownership.
        container->Add(marquee.get());
    }
    // The controls go first, while display and clock are still installed. The tick source captured
    // this and the display is a member, so both must be unhooked before the fixture dies.
    void TearDown() override {
        marquee.reset();
        container.reset();
        stdtimer::SetTickSource(nullptr);
        SetCurrentDisplay(nullptr);
    }

    // Restart comes last because it measures the font and works out the page from the fields as
    // they stand. Whatever else a test needs, such as lineHeight or repeatCount, is set before
    // this call.
    void Start(int32_t type, float speed, const Texts& lines) {
        marquee->marqueeType = type;
        marquee->speed = speed;
        marquee->lines.lines = lines;
        marquee->Restart();
    }

    // Moves the clock to `ms` after the start in steps of `step` ms, one frame per step; the last frame's
    // texts as "x,y text" relative to the marquee.
    Texts RunTo(uint64_t ms, uint64_t step = 100) {
        // The target counts from kStart, not from the previous call: RunTo(1000) followed by
        // RunTo(10400) moves on by 9400 ms. A step that would overshoot is not taken, and if none
        // fits, the previous frame's texts come back again.
        while (now + step <= kStart + ms) {
            now += step;
            Frame();
        }
        Texts out;
        for (const DisplayCall& call : display.CallsNamed("DrawText"))
            out.push_back(std::to_string(call.args[0] - 100) + "," + std::to_string(call.args[1] - 50) + " " +
                          call.text);
        return out;
    }

    void Frame() {
        // Without clearing, RunTo would also return the texts of earlier frames.
        display.ClearCalls();
        container->Draw();
    }

    static constexpr uint64_t kStart = 1000;
    uint64_t now = kStart;
    MetricDisplay display;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCMarquee> marquee;
};

const std::string kLine200(20, 'A');  // 200 pixels

TEST_F(VCMarqueeTest, DefaultRunsEachLineAcrossAndReplacesItAfterItLeft) {
    Start(VCMarquee::DEFAULT, 5.0f, {kLine200, "BB"});
    EXPECT_EQ(marquee->charWidth, 10);
    EXPECT_EQ(marquee->currentLineWidth, 200);
    // Progress is 5 after one second, so the line stands at 300 - 5 x 10 = 250.
    EXPECT_EQ(RunTo(1000), Texts{"250,0 " + kLine200});  // 50 pixels a second
    // Replaced once the progress passes (200 + 300) / 10 + 2 = 52, after 10.4 seconds.
    EXPECT_EQ(RunTo(10400), Texts{"-219,0 " + kLine200});  // (int)(300 - 520 + 0.5)
    // The next line starts at the right edge in the same frame that drops the old one.
    EXPECT_EQ(RunTo(10500), Texts{"300,0 BB"});
    EXPECT_EQ(marquee->currentLineWidth, 20);
    // A pass counts only when the last line has left, and "BB" is still running.
    EXPECT_EQ(marquee->repeatsDone, 0);
}

TEST_F(VCMarqueeTest, NewsSlidesInAndStopsCentred) {
    Start(VCMarquee::NEWS, 5.0f, {kLine200, "BB"});
    EXPECT_EQ(RunTo(2000), Texts{"200,0 " + kLine200});
    EXPECT_EQ(RunTo(5000), Texts{"50,0 " + kLine200});  // centred: (300 - 200) / 2
    EXPECT_EQ(RunTo(9000), Texts{"50,0 " + kLine200});  // and stays
    // Progress runs on while the line stands still, so it is replaced past 52 just as in the
    // default style. The stop lasts from 5 to 10.4 seconds.
    EXPECT_EQ(RunTo(10500), Texts{"300,0 BB"});
}

TEST_F(VCMarqueeTest, NewsStopsALineWiderThanTheControlAtTheLeftEdge) {
    Start(VCMarquee::NEWS, 10.0f, {std::string(40, 'C')});
    EXPECT_EQ(RunTo(2000), Texts{"100,0 " + std::string(40, 'C')});
    // Centring would give (300 - 400) / 2 = -50 and hide the start of the text, so the position is
    // held at 0, reached after 3 seconds.
    EXPECT_EQ(RunTo(5000), Texts{"0,0 " + std::string(40, 'C')});
}

TEST_F(VCMarqueeTest, StarWarsRollsTheListUpAndRepeatsFromBelow) {
    marquee->lineHeight = 20;
    Start(VCMarquee::STARWAR, 1.0f, {"one", "two", "six"});
    EXPECT_EQ(marquee->pageLines, 3);
    // Each line stands at (index - progress) x 20, here with a progress of 0.25.
    EXPECT_EQ(RunTo(250, 250), (Texts{"0,-5 one", "0,15 two", "0,35 six"}));
    EXPECT_EQ(RunTo(1000, 250), (Texts{"0,0 two", "0,20 six"}));  // the first line left the top
    EXPECT_EQ(RunTo(3000, 250), Texts{});
    EXPECT_EQ(marquee->repeatsDone, 0);
    // Past 3 lines the pass ends and the list starts again below the bottom edge: -(3 + 1).
    EXPECT_EQ(RunTo(3250, 250), Texts{});
    EXPECT_EQ(marquee->repeatsDone, 1);
    EXPECT_FLOAT_EQ(marquee->progress, -4.0f);
    // Two seconds after the restart at -4 the progress is -2, which puts "one" at 40. "two" would
    // be at 60, just below the control, and is not drawn.
    EXPECT_EQ(RunTo(5250, 250), (Texts{"0,40 one"}));
}

TEST_F(VCMarqueeTest, RpgTypesPageByPage) {
    marquee->height = 40;
    marquee->lineHeight = 20;
    Start(VCMarquee::RPG, 2.0f, {"abcd", "efghij", "klm"});
    EXPECT_EQ(marquee->pageLines, 2);
    // Six bytes are typed by now: four fill the first line and two go to the second.
    EXPECT_EQ(RunTo(3000, 500), (Texts{"0,0 abcd", "0,20 ef"}));
    EXPECT_EQ(RunTo(4500, 500), (Texts{"0,0 abcd", "0,20 efghi"}));
    // At a progress of 10 the page is typed out and the next one starts.
    EXPECT_EQ(RunTo(5000, 500), Texts{});
    EXPECT_EQ(marquee->pageStart, 2);
    EXPECT_EQ(RunTo(6000, 500), Texts{"0,0 kl"});
    // The last line typed out ends the pass.
    EXPECT_EQ(RunTo(6500, 500), Texts{});
    EXPECT_EQ(marquee->repeatsDone, 1);
    EXPECT_EQ(marquee->pageStart, 0);
}

TEST_F(VCMarqueeTest, RpgAutoPauseHoldsTheFullPageUntilResumed) {
    marquee->height = 40;
    marquee->lineHeight = 20;
    marquee->autoPause = true;
    Start(VCMarquee::RPG, 2.0f, {"abcd", "efghij", "klm"});
    // The same progress of 10 that turned the page without auto pause now keeps it on show,
    // complete.
    EXPECT_EQ(RunTo(5000, 500), (Texts{"0,0 abcd", "0,20 efghij"}));
    EXPECT_TRUE(marquee->paused);
    EXPECT_EQ(RunTo(9000, 500), (Texts{"0,0 abcd", "0,20 efghij"}));
    marquee->Resume();
    EXPECT_FALSE(marquee->paused);
    EXPECT_TRUE(marquee->autoPause);
    // Resume itself turns the page, before any further frame.
    EXPECT_EQ(marquee->pageStart, 2);
    // Only the second since Resume counts, giving two bytes; the four seconds on hold are not made
    // up.
    EXPECT_EQ(RunTo(10000, 500), Texts{"0,0 kl"});
}

TEST_F(VCMarqueeTest, RpgPassEndingOnAFullPageCountsOnceWithAutoPause) {
    marquee->height = 40;
    marquee->lineHeight = 20;
    marquee->autoPause = true;
    marquee->repeatCount = 2;
    Start(VCMarquee::RPG, 1.0f, {"ab", "cd"});
    RunTo(5000, 500);
    EXPECT_TRUE(marquee->paused);
    // The page was full after 4 seconds, but its pass is not counted until Resume leaves it.
    EXPECT_EQ(marquee->repeatsDone, 0);
    marquee->Resume();
    EXPECT_EQ(marquee->repeatsDone, 1);
    EXPECT_FALSE(marquee->finished);
    EXPECT_EQ(marquee->pageStart, 0);
    EXPECT_EQ(RunTo(6000, 500), Texts{"0,0 a"});  // the second pass types from the start
    RunTo(10000, 500);
    EXPECT_TRUE(marquee->paused);
    marquee->Resume();
    EXPECT_EQ(marquee->repeatsDone, 2);
    EXPECT_TRUE(marquee->finished);
}

TEST_F(VCMarqueeTest, TypingNeverShowsHalfACharacter) {
    // Two characters of three bytes each. Progress counts bytes, so a cut inside a character falls
    // back to its start: 2 bytes show nothing, 5 show only the first.
    Start(VCMarquee::RPG, 1.0f, {"\xe4\xb8\x80\xe4\xba\x8c"});
    EXPECT_EQ(RunTo(2000, 1000), Texts{});
    EXPECT_EQ(RunTo(3000, 1000), Texts{"0,0 \xe4\xb8\x80"});
    EXPECT_EQ(RunTo(5000, 1000), Texts{"0,0 \xe4\xb8\x80"});
}

TEST_F(VCMarqueeTest, ARepeatCountFreezesTheLastPictureUntilARestart) {
    marquee->repeatCount = 1;
    Start(VCMarquee::DEFAULT, 10.0f, {"AB"});
    // (20 + 300) / 10 + 2 = 34: the only line leaves after 3.5 seconds, which ends the single pass.
    RunTo(3500);
    EXPECT_TRUE(marquee->finished);
    const float frozen = marquee->progress;
    EXPECT_EQ(RunTo(6000), Texts{});  // the line has left, and nothing moves any more
    EXPECT_EQ(marquee->progress, frozen);
    marquee->Restart();
    EXPECT_FALSE(marquee->finished);
    EXPECT_EQ(RunTo(7000), Texts{"200,0 AB"});
}

TEST_F(VCMarqueeTest, AnEmptyListEndsAPassEveryUpdate) {
    marquee->repeatCount = 3;
    Start(VCMarquee::DEFAULT, 1.0f, {});
    RunTo(200);
    // Each frame ends one pass, so two frames leave one of the three to go.
    EXPECT_FALSE(marquee->finished);
    RunTo(300);
    EXPECT_TRUE(marquee->finished);
    EXPECT_EQ(marquee->repeatsDone, 3);
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
}

TEST_F(VCMarqueeTest, AFreshMarqueeStandsStillUntilRestarted) {
    marquee->lines.lines = {"AB"};
    RunTo(1000);
    // Setting the lines starts nothing: a new marquee counts as finished until Restart.
    EXPECT_TRUE(marquee->finished);
    EXPECT_EQ(marquee->progress, 0.0f);
}

TEST_F(VCMarqueeTest, PauseFreezesTheProgressAndResumeGoesOn) {
    Start(VCMarquee::DEFAULT, 10.0f, {"AB"});
    RunTo(1000);
    marquee->Pause();
    EXPECT_EQ(RunTo(2000), Texts{"200,0 AB"});
    marquee->Resume();
    // The paused second is left out: progress is 20, not 30.
    EXPECT_EQ(RunTo(3000), Texts{"100,0 AB"});
    marquee->Advance(5.0f);
    // Advance adds progress units directly, without the speed; five seconds at speed 10 would have
    // added 50.
    EXPECT_FLOAT_EQ(marquee->progress, 25.0f);
}

// A font that gives "W" no width and a line height of 0 are divisors of the motion and the page.
TEST_F(VCMarqueeTest, ZeroCharacterWidthAndLineHeightDivideByNothing) {
    // Replaced before Start, since Restart is what measures the character width.
    display.metric = [](const std::string&, int32_t, int64_t& w, int64_t& h) {
        w = 0;
        h = 0;
    };
    for (const int32_t type : {VCMarquee::DEFAULT, VCMarquee::NEWS, VCMarquee::STARWAR, VCMarquee::RPG}) {
        SCOPED_TRACE(type);
        marquee->lineHeight = 0;
        // With the automatic height on, Restart would overwrite the 0 under test.
        marquee->autoLineHeight = false;
        Start(type, 100.0f, {"AB", "CD"});
        // The field keeps the measured 0; only the motion falls back to one pixel.
        EXPECT_EQ(marquee->charWidth, 0);
        EXPECT_EQ(marquee->pageLines, 0);
        now += 1000;
        Frame();
        now += 1000;
        Frame();
        if (type == VCMarquee::DEFAULT || type == VCMarquee::NEWS) {
            // One pixel per unit: a crossing takes (0 + 300) / 1 + 2 = 302 units, so after 200 the first line
            // still runs.
            EXPECT_EQ(marquee->currentLine, 0);
            EXPECT_EQ(display.DrawnTexts(), Texts{"AB"});
        } else {
            EXPECT_TRUE(display.CallsNamed("DrawText").empty());
        }
    }
}

TEST_F(VCMarqueeTest, AutoLineHeightComesFromTheFont) {
    marquee->autoLineHeight = true;
    marquee->lineHeight = 3;
    Start(VCMarquee::STARWAR, 1.0f, {"a"});
    EXPECT_EQ(marquee->lineHeight, 18);  // (int)(16 x 1.1 + 0.5)
    // The page is computed after the new height is set; the old height of 3 would give 20 lines.
    EXPECT_EQ(marquee->pageLines, 60 / 18);
}

TEST_F(VCMarqueeTest, WrapLinesBreaksToTheWidth) {
    marquee->width = 50;
    marquee->lines.lines = {"AAAA BBBB"};
    marquee->WrapLines();
    // Five bytes are exactly 50 pixels and still fit, and the space stays at the end of the first
    // line.
    EXPECT_EQ(marquee->lines.lines, (Texts{"AAAA ", "BBBB"}));
}

TEST_F(VCMarqueeTest, PropertiesFollowTheBaseAndLoadingRestarts) {
    VCMarquee source;
    source.lines.lines = {"one\n", "two\n"};
    source.lineHeight = 22;
    source.height = 70;
    source.autoLineHeight = false;
    source.marqueeType = VCMarquee::RPG;
    source.speed = 2.5f;
    source.repeatCount = 4;
    source.autoPause = true;
    VCPropertyTable table(nullptr, &source, kClassMarquee, "ticker");
    const char* const names[] = {"Lines",       "Font",  "LineHeight",  "AutoLineHeight",
                                 "MarqueeType", "Speed", "RepeatCount", "AutoPause"};
    const int32_t types[] = {kPropertyTextList, kPropertyFont,    kPropertyInteger, kPropertyFlag,
                             kPropertyChoice,   kPropertyReal,    kPropertyInteger, kPropertyFlag};
    // The marquee's own eight properties come after 13 others, in the order of the arrays above.
    const int32_t first = 2 + 11;
    ASSERT_EQ(table.GetPropertyCount(), first + 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(table.GetProperty(first + i)->name, names[i]);
        EXPECT_EQ(table.GetProperty(first + i)->type, types[i]) << names[i];
    }
    EXPECT_EQ(table.GetProperty(table.FindProperty("MarqueeType"))->text, "RPG");

    // A stale count, so that the 0 checked below proves that loading restarted the marquee.
    marquee->repeatsDone = 3;
    marquee->LoadProperties(table, "");
    EXPECT_EQ(marquee->lines.lines, (Texts{"one\n", "two\n"}));
    EXPECT_EQ(marquee->marqueeType, VCMarquee::RPG);
    EXPECT_FLOAT_EQ(marquee->speed, 2.5f);
    EXPECT_EQ(marquee->repeatCount, 4);
    EXPECT_TRUE(marquee->autoPause);
    EXPECT_FALSE(marquee->finished);
    EXPECT_EQ(marquee->repeatsDone, 0);
    // Gives 3, while the fixture's height of 60 would give 2: the loaded height is in place before
    // the page is computed.
    EXPECT_EQ(marquee->pageLines, 70 / 22);
}

}  // namespace
