// The audio and video players against the recording shell: the length message enabling play, the times,
// seeks, the rate button, a failed load; the video query handed to the shell, the web view's rectangle,
// playing again on each showing, the error box that hides the player, and hiding that closes the page.
#include "screens/information/PlayAudioUI.h"
#include "screens/information/PlayVideoUI.h"

#include <gtest/gtest.h>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "screens/ScreenHostFixture.h"
#include "ui/UIMessage.h"

namespace mediaplayerstest {
namespace {

// The players are held by raw pointer because the manager owns them, and a pointer stays null in a
// test that doesn't open that player. Shell calls are compared as strings in the order they were
// recorded, so a repeated or reordered call fails a test too.
class MediaPlayersTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { screenhost::LoadDefaultStrings(); }
    void SetUp() override { WriteMediaLayouts({"playaudioui.xml", "playvideoui.xml", "messageboxui.xml"}); }
    void TearDown() override {
        // The casts give both pointers one type, which the braced list needs to form a range. The
        // update that follows lets the manager finish the closing while the fixture's members
        // still exist.
        for (CustomUI* screen : {static_cast<CustomUI*>(audio_), static_cast<CustomUI*>(video_)})
            if (screen)
                screen->Close();
        manager->Update(0.0f);
    }
    // The media is set before the player is shown, because showing it already asks the shell to
    // play that address. The last argument, 2, selects PhotoPanel2.
    PlayAudioUI* OpenAudio() {
        audio_ = new PlayAudioUI;  // the manager deletes it
        EXPECT_TRUE(audio_->Open(false));
        audio_->SetMedia("http://media.example/a.mp3", "Morning notes", "2026/12/14", 2);
        audio_->SetVisible(true);
        return audio_;
    }
    std::string Caption(UI* screen, const char* name) { return kit::Find<VCLabel>(screen, name)->caption; }
    VCButton* Button(UI* screen, const char* name) { return kit::Find<VCButton>(screen, name); }
    // Runs one frame so a waiting message box can appear, then reads it and presses OK. An empty
    // result means that no box was visible. The second frame lets the screen act on the answer, so
    // callers can check what dismissing the box did.
    std::string TakeMessage(UI* screen, std::string* title = nullptr) {
        manager->Update(0.0f);
        UI* box = screen->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        // The text is copied before the box is finished, as the box may not keep it afterwards.
        const std::string text = box->ShownMessageBox().text;
        if (title)
            *title = box->ShownMessageBox().title;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }

    PlayAudioUI* audio_ = nullptr;
    PlayVideoUI* video_ = nullptr;
};

TEST_F(MediaPlayersTest, TimesReadAsHoursMinutesAndSeconds) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05; 36061 gives hours of two digits without a
    // leading zero.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {36000 + 61, "10:01:01"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayAudioUI::FormatTime(seconds), text);
}

TEST_F(MediaPlayersTest, AudioPlaysAtOnceAndTheLengthEnablesPlay) {
    OpenAudio();
    ASSERT_EQ(shell.media, std::vector<std::string>{"play http://media.example/a.mp3"});
    ASSERT_NE(shell.audioHook, nullptr);
    EXPECT_TRUE(kit::Find(audio_, "PhotoPanel2")->visible);
    EXPECT_FALSE(kit::Find(audio_, "PhotoPanel0")->visible);
    EXPECT_EQ(Caption(audio_, "TitleLabel"), "Morning notes");
    VCButton* play = Button(audio_, "PlayPauseButton");
    EXPECT_FALSE(play->enabled);

    // Before the length the track seeks to 0.
    VisualComponent* track = kit::Find(audio_, "TrackControlPanel");
    VCEventArgs tap;
    // Half the width would give half of any known length, so a seek to 0 shows that the length
    // still counts as 0.
    tap.x = track->width / 2;
    audio_->OnTrackPress(track, tap);
    EXPECT_EQ(shell.media.back(), "seek 0");

    // A length of 0 changes nothing; the bridge's length (its hook posts message 28) enables play.
    shell.audioHook(0);
    // The hook posts its message, so the button can't react until this frame has delivered it.
    manager->Update(0.0f);
    EXPECT_FALSE(play->enabled);
    shell.audioHook(3725 * 1000);
    manager->Update(0.0f);
    EXPECT_TRUE(play->enabled);
    EXPECT_EQ(Caption(audio_, "MaxLabel"), "01:02:05");
    // The length is kept in milliseconds, while GetPosition below answers in seconds: 61500 ms is
    // read as 61.5, and the label drops the half second.
    EXPECT_EQ(audio_->GetLength(), 3725000.0f);

    // The position comes from the bridge each frame.
    shell.audioPositionMs = 61500;
    audio_->Update(0.016f);
    EXPECT_EQ(Caption(audio_, "MinLabel"), "00:01:01");
    EXPECT_FLOAT_EQ(audio_->GetPosition(), 61.5f);

    // A seek lands at x * length / width.
    const std::pair<int, int64_t> seeks[] = {
        {0, 0}, {track->width / 4, 3725000LL * (track->width / 4) / track->width}};
    // On a track 400 wide, a tap at 100 asks for 3725000 * 100 / 400 = 931250 ms. The LL in the
    // table keeps the product in 64 bits, since 32 bits overflow once the tap passes x = 576.
    for (const auto& [x, ms] : seeks) {
        tap.x = x;
        audio_->OnTrackPress(track, tap);
        // substr(5) drops the "seek " prefix; the tolerance of 1 ms allows for rounding.
        EXPECT_NEAR(std::stoll(shell.media.back().substr(5)), ms, 1) << x;
    }
    const int keptWidth = track->width;
    // The tap keeps its last x, so the missing width is the one thing that differs from the seek
    // that worked. The width is put back afterwards for the rest of the test.
    track->width = 0;
    const size_t asked = shell.media.size();
    audio_->OnTrackPress(track, tap);
    EXPECT_EQ(shell.media.size(), asked) << "a track of no width seeks nothing";
    track->width = keptWidth;

    // Nothing playing: the button comes up and the position returns to 0.
    shell.audioPositionMs = -1;
    audio_->Update(0.016f);
    EXPECT_FALSE(play->down);
    EXPECT_EQ(audio_->GetPosition(), 0.0f);

    audio_->SetVisible(false);
    EXPECT_EQ(shell.media.back(), "close audio");
}

TEST_F(MediaPlayersTest, TheRateButtonCyclesOnlyWhilePlaying) {
    OpenAudio();
    VCButton* rate = Button(audio_, "RateButton");
    EXPECT_EQ(rate->caption, "x1");
    rate->OnClick();
    EXPECT_EQ(rate->caption, "x1") << "paused: nothing";
    // The position is set before the length arrives because a negative one means nothing is
    // playing and would release the play button, leaving the rate button without effect.
    shell.audioPositionMs = 100;  // the bridge plays as it reports the length
    shell.audioHook(10000);
    manager->Update(0.0f);
    ASSERT_TRUE(Button(audio_, "PlayPauseButton")->down);
    std::vector<std::string> seen;
    // Seven clicks make one full round: four steps up from x1 to x2, a wrap to x0.5, and two more
    // back to x1.
    for (int i = 0; i < 7; ++i) {
        rate->OnClick();
        seen.push_back(rate->caption);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"x1.25", "x1.5", "x1.75", "x2", "x0.5", "x0.75", "x1"}));
    Button(audio_, "PlayPauseButton")->OnClick();
    EXPECT_EQ(shell.media.back(), "toggle");
    EXPECT_FALSE(Button(audio_, "PlayPauseButton")->down);
    // The round ended at x1, so a click that still counted while paused would show x1.25 here.
    rate->OnClick();
    EXPECT_EQ(rate->caption, "x1");
}

TEST_F(MediaPlayersTest, AFailedAudioLoadShowsItsTextAndBackClosesTheFreePlayer) {
    OpenAudio();
    // A first value of 0 reports the failed load.
    manager->SendMessage(PlayAudioUI::kMsgAudioState, 0, 0, nullptr);
    std::string expected;
    EXPECT_EQ(TakeMessage(audio_), GetText(expected, PlayAudioUI::kLoadFailedText));
    manager->SendMessage(kMsgBack, 0, 0, nullptr);
    // Hiding may take several frames. The limit of 60 frames of 0.1 s, six seconds in all, makes a
    // player that stays visible fail the check below instead of hanging the test.
    for (int i = 0; i < 60 && audio_->IsVisible(); ++i)
        manager->Update(0.1f);
    EXPECT_FALSE(audio_->IsVisible());
}

TEST_F(MediaPlayersTest, TheVideoPlaysOverBgPanelOnEveryShowingAndHidingClosesIt) {
    video_ = new PlayVideoUI;
    ASSERT_TRUE(video_->Open(false));
    video_->SetQuery("?url=https://media.example/v/index.m3u8");
    video_->SetVisible(true);
    VisualComponent* bg = kit::Find(video_, "BgPanel");
    ASSERT_EQ(shell.bounds.size(), 1u);
    // The shell takes the rectangle as left, top, width and height, not as two corners.
    EXPECT_EQ(shell.bounds[0], (std::array<int32_t, 4>{bg->left, bg->top, bg->width, bg->height}));
    EXPECT_TRUE(shell.media.empty()) << "playback starts on the next frame";
    // Two frames run, yet one request is expected: playback starts once for each showing, not once
    // a frame.
    video_->Update(0.016f);
    video_->Update(0.016f);
    EXPECT_EQ(shell.media, std::vector<std::string>{"video ?url=https://media.example/v/index.m3u8"});
    EXPECT_TRUE(shell.videoShown);

    video_->SetVisible(false);
    EXPECT_EQ(shell.media.back(), "close video");
    EXPECT_FALSE(shell.videoShown);
    video_->SetVisible(true);
    video_->Update(0.016f);
    // The first entry is the play request, and the "close video" between the showings doesn't
    // match it, so 2 means one request for each showing.
    EXPECT_EQ(std::count(shell.media.begin(), shell.media.end(), shell.media.front()), 2)
        << "a second show plays again";

    // The page's close hook acts as back: a player without the information frame behind it only hides.
    ASSERT_NE(shell.videoHook, nullptr);
    shell.videoHook();
    manager->Update(0.0f);
    EXPECT_FALSE(video_->IsVisible());
    EXPECT_EQ(shell.media.back(), "close video");
}

TEST_F(MediaPlayersTest, AVideoErrorIsShownAndDismissingItHidesThePlayer) {
    video_ = new PlayVideoUI;
    ASSERT_TRUE(video_->Open(false));
    video_->SetVisible(true);
    video_->Update(0.016f);
    // The space after "video" belongs to the record's prefix; the query after it is empty.
    EXPECT_EQ(shell.media, std::vector<std::string>{"video "}) << "an empty query still opens the page";
    BroadcastText(kMsgVideoError, "The video could not be loaded.", 0, -1, nullptr);
    std::string title;
    // Reading the message also presses OK, and that is what hides the player and closes the page
    // for the checks below.
    EXPECT_EQ(TakeMessage(video_, &title), "The video could not be loaded.");
    EXPECT_EQ(title, PlayVideoUI::kErrorTag);
    EXPECT_FALSE(video_->IsVisible());
    EXPECT_FALSE(shell.videoShown);
}

}  // namespace
}  // namespace mediaplayerstest
