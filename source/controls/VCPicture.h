// Picture controls: the base that plays a picture as a frame animation, and the picture of a sprite grid.
#pragma once

#include "controls/StdTimer.h"
#include "controls/VisualComponent.h"

#include <cstdint>
#include <memory>
#include <string>

// A picture element with the animation settings and the frame counter. The counter runs the frame index
// from the start position by the step; subclasses turn the index into a picture and draw it.
class VCCustomPicture : public VisualComponent {
public:
    // Faster than any display refreshes; a larger setting is taken as this.
    static constexpr float kMaxFramesPerSecond = 240.0f;

    VCCustomPicture();
    ~VCCustomPicture() override;

    // The base properties, then FPS, StartPosition, Step, FrameCount and Repeat when present. Stops the
    // animation, so the next draw starts it again from the start position.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The visible children, as the base.
    void Draw() override;
    // Each time a draw finds the last repetition over (so once per draw from then on): handler 16.
    virtual void OnAnimationEnd();

    // From the start position, counting from now; loops for ever when repeat is 0.
    void StartAnimation();
    // Back to the start value, not running and not finished.
    void ResetAnimation();
    // Seconds per frame, with the frames per second clamped to 0..240; 0 (never steps) for 0 or NaN.
    float FrameInterval() const;
    // Expires when the control is deleted, so drawing can tell whether the end handler deleted it.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    VCImage picture;
    float framesPerSecond = 30.0f;
    int32_t startPosition = 0;
    int32_t step = 1;
    int32_t frameCount = 0;  // 0: no animation
    int32_t repeat = 0;      // 0: loop for ever; n > 0: play n times
    bool playing = false;
    // Periodic, finished when it stops by its own step (stoppedByStep); wraps when looping.
    stdtimer::Counter<int> counter;
    int32_t repetitionsDone = 0;  // kept here: the timer counts steps, not passes

protected:
    // The repetition bookkeeping and the counter's tick of one draw, leaving the frame index in the
    // counter's value. False when the end handler deleted the control: the caller must return at once.
    bool AdvanceAnimation();

private:
    // Counter::Update, with the whole loops of a long pause dropped first so catching up costs at most one
    // pass over the frames.
    void TickCounter();

    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// Shows one picture element; with a frame count it plays the cells of a columns x rows grid laid over the
// picture's UV rectangle, numbered row by row from the top-left cell.
class VCPicture : public VCCustomPicture {
public:
    VCPicture() = default;
    ~VCPicture() override = default;

    // The animation settings, then Glyph, Columns and Rows; then every setting is corrected so that the
    // frames played stay inside the grid.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The whole picture without a frame count, else the current cell; then the children.
    void Draw() override;

    // A copy of the picture narrowed to the cell `index`; the whole picture when there is no animation or
    // the index lies outside the grid.
    void GetFrameImage(VCImage& out, int32_t index) const;
    // Columns x rows (each taken as at least 1), at most the int32 maximum since frame indices are int32.
    int64_t CellCount() const;

    int32_t columns = 1;
    int32_t rows = 1;
};
