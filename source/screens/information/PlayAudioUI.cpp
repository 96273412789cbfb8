// The audio player.
#include "screens/information/PlayAudioUI.h"

#include <algorithm>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// The speeds RateButton steps through, indexed by rateIndex_. kDefaultRate, 2, picks 1.0f, so an
// entry added before it would shift the default.
constexpr float kRates[PlayAudioUI::kRateCount] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
constexpr const char* kAudioBackPage = "InformationPageFrameUI";

}  // namespace

// The labels, the buttons and the track panel are tested for null where they are used, so a layout
// may lack them. MaskPanel, NameLabel and TypeButton are bound without keeping a pointer.
void PlayAudioUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    for (int32_t i = 0; i < kPictureCount; ++i)
        photoPanels_[static_cast<size_t>(i)] = kit::Hidden(kit::Bind(this, "PhotoPanel" + std::to_string(i)));
    kit::Hidden(kit::Bind(this, "MaskPanel"));
    kit::Bind(this, "TrackBasePanel", &PlayAudioUI::OnTrackPaint, kHandlerPaint);
    // Hidden because OnTrackPaint, the paint handler of TrackBasePanel, draws it by hand, cut to
    // the part already played.
    trackPanel_ = kit::Hidden(kit::Bind(this, "TrackPanel"));
    trackControl_ = kit::Bind(this, "TrackControlPanel", &PlayAudioUI::OnTrackPress, kHandlerMouseDown);
    // Kept off the page: OnVisibleChanged passes its caption to the host as the page title.
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MainLabel"));
    titleLabel_ = kit::Bind<VCLabel>(this, "TitleLabel");
    dateLabel_ = kit::Bind<VCLabel>(this, "DateLabel");
    minLabel_ = kit::Bind<VCLabel>(this, "MinLabel");
    maxLabel_ = kit::Bind<VCLabel>(this, "MaxLabel");
    kit::Bind(this, "NameLabel");
    kit::Bind(this, "TypeButton");
    playPause_ = kit::Bind<VCButton>(this, "PlayPauseButton", &PlayAudioUI::OnPlayPause);
    rateButton_ = kit::Bind<VCButton>(this, "RateButton", &PlayAudioUI::OnRate);
    scrollBar_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar"));
    CMessageBoxUI::Attach(this, bindings);
}

// Nothing plays yet: OnVisibleChanged hands url_ to the shell at the next showing. A call while
// the page is already up changes the texts and the picture, but not the recording being played.
void PlayAudioUI::SetMedia(const std::string& url, const std::string& title, const std::string& date,
                           int32_t pictureIndex) {
    url_ = url;
    if (titleLabel_)
        titleLabel_->caption = title;
    if (dateLabel_)
        dateLabel_->caption = date;
    // With every picture hidden first, an index outside 0 to 3 leaves none showing.
    kit::ShowAll(photoPanels_, false);
    if (pictureIndex >= 0 && pictureIndex < kPictureCount)
        kit::Show(photoPanels_[static_cast<size_t>(pictureIndex)], true);
}

// Hours are not folded into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
std::string PlayAudioUI::FormatTime(int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}

// An index outside the table is clamped to its ends, so 9 reads as 6 and gives "x2". "%g" drops
// trailing zeros: index 2 gives "x1", index 1 "x0.75".
std::string PlayAudioUI::RateCaption(int32_t rateIndex) {
    char text[16];
    std::snprintf(text, sizeof text, "x%g",
                  static_cast<double>(kRates[std::clamp(rateIndex, 0, kRateCount - 1)]));
    return text;
}

// Static, so the callback holds no pointer to a screen. The cast through int64_t keeps the sign:
// -1 is still -1 when OnMessage casts p1 back, and is ignored there as an unknown length.
void PlayAudioUI::OnLength(int32_t ms) {
    // Called from the player's loader thread: only a message, which the frame dispatches.
    BroadcastMessage(kMsgMediaLength, static_cast<uint64_t>(static_cast<int64_t>(ms)), 0, -1, nullptr);
}

// Every showing starts the recording from a clean state, and hiding closes the audio. SetMedia
// must therefore come before the showing, as url_ is read here.
void PlayAudioUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        Shell().CloseAudio();
        return;
    }
    if (PageHost* host = GetHost()) {
        host->SetTitle(mainLabel_ ? mainLabel_->caption : std::string());
        host->SetToolButtonsShown(false);
        int32_t page[4] = {0, 0, 0, 0};
        host->GetPageRect(page, true);
        // The panel only grows: on a page 800 high a panel of 600 becomes 800, while one of 1000
        // stays and is taller than the page. The screen takes its size from the panel below, so
        // this has to come first.
        if (bgPanel_ && page[3] - page[1] > bgPanel_->height)
            bgPanel_->height = page[3] - page[1];
    }
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    SetPageScroll(scrollBar_);
    for (VCLabel* label : {minLabel_, maxLabel_})
        if (label)
            label->caption = FormatTime(0);
    playing_ = false;
    if (playPause_) {
        playPause_->down = false;
        // Stays disabled until OnMessage receives a positive length.
        playPause_->SetEnabled(false);
    }
    length_ = 0.0f;
    // A negative position keeps OnTrackPaint from drawing the track of an earlier recording; so
    // does the zero length.
    position_ = -1.0f;
    volume_ = 1.0f;
    rateIndex_ = kDefaultRate;
    if (rateButton_)
        rateButton_->caption = RateCaption(rateIndex_);
    Shell().PlayAudio(url_, volume_, &PlayAudioUI::OnLength);
}

void PlayAudioUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsVisible())
        return;
    const int32_t t = Shell().GetAudioPositionMs();
    // A negative position means there is no playback to follow. MinLabel keeps its last text,
    // while the position goes back to 0.
    if (t < 0) {
        playing_ = false;
        if (playPause_)
            playPause_->down = false;
        position_ = 0.0f;
        return;
    }
    // The button's own release lifts it; its Down state follows playback.
    if (playPause_)
        playPause_->down = playing_;
    // position_ is in seconds but length_ in milliseconds, so code that compares them must
    // multiply by 1000, as OnTrackPaint does.
    position_ = static_cast<float>(t) / 1000.0f;
    if (minLabel_)
        minLabel_->caption = FormatTime(t / 1000);
}

void PlayAudioUI::OnMessage(const UIMessage& message, bool* handled) {
    // While hidden, the screen leaves even its own message numbers to the base class.
    if (!IsVisible()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    switch (message.id) {
        case kMsgBack: {
            *handled = true;
            UI* parent = GetParent();
            // Under a parent of this class, back asks the host to show that page by its class
            // name; with another parent, or without a host, the screen closes itself.
            if (parent && std::string(parent->GetClassName()) == kAudioBackPage && GetHost())
                GetHost()->ShowPageByClass(kAudioBackPage, true, "");
            else
                CloseAnimated();
            return;
        }
        case kMsgMediaLength: {
            *handled = true;
            const auto ms = static_cast<int64_t>(message.p1);
            if (ms <= 0)
                return;  // an unknown length changes nothing
            // A length of 90500 is kept whole for the track and the seek, while MaxLabel shows
            // whole seconds, "00:01:30".
            length_ = static_cast<float>(ms);
            if (maxLabel_)
                maxLabel_->caption = FormatTime(ms / 1000);
            if (minLabel_)
                minLabel_->caption = FormatTime(0);
            // The bridge reports the length as playback starts: the button shows it playing.
            playing_ = true;
            if (playPause_)
                playPause_->SetEnabled(true);
            position_ = 0.0f;
            return;
        }
        case kMsgAudioIgnored:
            *handled = true;
            return;
        case kMsgAudioState:
            *handled = true;
            // Only p1 = 0 reports a failure; other values are consumed without effect.
            if (message.p1 == 0) {
                std::string text;
                ShowMessage(GetText(text, kLoadFailedText), "", 0, 0, true);
            }
            return;
        default:
            CustomUI::OnMessage(message, handled);
    }
}

// Draws the played part by lending TrackPanel a shorter width for one Draw call, then restoring
// its width and visibility. Without the restore, the next paint would start from the shortened
// width.
void PlayAudioUI::OnTrackPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !trackPanel_ || position_ < 0.0f || length_ <= 0.0f)
        return;
    sender->canvas.SetClip(nullptr);
    // At 30 seconds of a 120000 ms recording this is 0.25, so a track 400 wide is drawn 100 wide.
    // The clamp keeps a position past the reported length from drawing beyond the track.
    const float f = std::clamp(position_ * 1000.0f / length_, 0.0f, 1.0f);
    const int32_t width = trackPanel_->width;
    const bool visible = trackPanel_->visible;
    trackPanel_->width = static_cast<int32_t>(static_cast<float>(width) * f);
    trackPanel_->visible = true;
    trackPanel_->Draw();
    trackPanel_->visible = visible;
    trackPanel_->width = width;
}

void PlayAudioUI::OnTrackPress(VisualComponent* sender, const VCEventArgs& args) {
    // A track of no width has no place to seek to.
    if (!sender || sender->width <= 0)
        return;
    // The press as a share of the width, in milliseconds: x = 100 on a track 400 wide, with a
    // length of 60000, seeks to 15000. Before a length is known the target is 0.
    const auto target =
        static_cast<int32_t>(static_cast<float>(args.x) * length_ / static_cast<float>(sender->width));
    Shell().SeekAudio(target);
}

void PlayAudioUI::OnPlayPause(VisualComponent*, const VCEventArgs&) {
    Shell().ToggleAudio();
    // Update copies playing_ to the button on each frame with a known position, so the flag has to
    // flip here or the button would spring back.
    playing_ = !playing_;
    if (playPause_)
        playPause_->down = playing_;
}

void PlayAudioUI::OnRate(VisualComponent*, const VCEventArgs&) {
    if (!playPause_ || !playPause_->down)
        return;
    // Index 2 goes to 3, and the last, 6, wraps to 0, which keeps the index inside kRates.
    rateIndex_ = rateIndex_ >= kRateCount - 1 ? 0 : rateIndex_ + 1;
    if (rateButton_)
        rateButton_->caption = RateCaption(rateIndex_);
}

void PlayAudioUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    kit::KeepAtLeftEdge(*this);
}
