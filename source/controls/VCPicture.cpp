// Picture controls: the animation settings and their frame counter, and the sprite-grid picture.
#include "controls/VCPicture.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// NaN and negative rates stop the animation rather than reaching the counter as a period.
float ClampFramesPerSecond(float value) {
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, VCCustomPicture::kMaxFramesPerSecond);
}

}  // namespace

// ---- VCCustomPicture ----

VCCustomPicture::VCCustomPicture() : counter(stdtimer::Clock::kPeriodic, 0.0f, false, 0, 0, 0, 0, false) {}

VCCustomPicture::~VCCustomPicture() = default;

void VCCustomPicture::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "FPS"))
        framesPerSecond = ClampFramesPerSecond(property->realValue);
    const struct {
        const char* name;
        int32_t* field;
    } integers[] = {
        {"StartPosition", &startPosition}, {"Step", &step}, {"FrameCount", &frameCount}, {"Repeat", &repeat}};
    for (const auto& entry : integers) {
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->intValue;
    }
    // A counter that finished before would otherwise keep reporting the end instead of starting again.
    playing = false;
    ResetAnimation();
}

void VCCustomPicture::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "FPS"), framesPerSecond);
    table.AddProperty(PropertyName(prefix, "StartPosition"), startPosition);
    table.AddProperty(PropertyName(prefix, "Step"), step);
    table.AddProperty(PropertyName(prefix, "FrameCount"), frameCount);
    table.AddProperty(PropertyName(prefix, "Repeat"), repeat);
}

void VCCustomPicture::Draw() {
    VisualComponent::Draw();
}

void VCCustomPicture::OnAnimationEnd() {
    CallHandler(kHandlerPicture, VCEventArgs{});
}

void VCCustomPicture::StartAnimation() {
    counter.wrap = repeat == 0;
    counter.mode = stdtimer::Clock::kPeriodic;
    counter.period = FrameInterval();
    counter.start = startPosition;
    // Settings a screen wrote directly were never corrected: the end saturates instead of overflowing.
    const int64_t last =
        int64_t{startPosition} + int64_t{step} * std::max<int64_t>(int64_t{frameCount} - 1, 0);
    counter.end = static_cast<int32_t>(
        std::clamp<int64_t>(last, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    counter.step = step;
    counter.Start();  // value = start, nothing gathered, not finished, running, clock restarted
    repetitionsDone = 0;
    playing = true;
}

void VCCustomPicture::ResetAnimation() {
    counter.accumulated = 0.0f;
    counter.stoppedByStep = false;
    counter.running = false;
    counter.value = counter.start;
}

float VCCustomPicture::FrameInterval() const {
    const float rate = ClampFramesPerSecond(framesPerSecond);
    return rate > 0.0f ? 1.0f / rate : 0.0f;
}

bool VCCustomPicture::AdvanceAnimation() {
    if (counter.stoppedByStep) {
        if (repetitionsDone < std::numeric_limits<int32_t>::max())
            ++repetitionsDone;
        if (repetitionsDone < repeat) {
            counter.Start();
        } else {
            playing = false;
            const std::weak_ptr<const int> alive = LifeToken();
            OnAnimationEnd();
            if (alive.expired())
                return false;
        }
    } else if (!playing) {
        StartAnimation();
    }
    TickCounter();
    counter.period = FrameInterval();
    return true;
}

void VCCustomPicture::TickCounter() {
    // A looping counter comes back to the same value after one pass over its frames, so whole passes of
    // the pending time are dropped: a long pause then costs one pass of steps, not one step per period.
    if (counter.running && counter.period > 0.0f && counter.wrap && counter.step > 0) {
        const int64_t span = std::llabs(int64_t{counter.end} - int64_t{counter.start});
        const double pass = double{counter.period} * static_cast<double>(span / counter.step + 1);
        const uint32_t now = stdtimer::GetTick();
        const double pending =
            double{counter.accumulated} + static_cast<double>(now - counter.lastTick) / 1000.0;
        if (pending >= pass) {
            counter.accumulated = static_cast<float>(std::fmod(pending, pass));
            counter.lastTick = now;
        }
    }
    counter.Update();
}

// ---- VCPicture ----

void VCPicture::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCustomPicture::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Glyph"))
        picture = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Columns"))
        columns = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Rows"))
        rows = property->intValue;

    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    startPosition = std::max(startPosition, 0);
    frameCount = std::max(frameCount, 0);
    if (step <= 0)
        step = 1;
    // The last frame played is the grid's last cell at most: no index ever lies past the grid.
    const int64_t lastCell = CellCount() - 1;
    if (startPosition > lastCell)
        startPosition = static_cast<int32_t>(lastCell);
    if (frameCount > 0 && int64_t{step} * (frameCount - 1) > lastCell - startPosition)
        frameCount = static_cast<int32_t>((lastCell - startPosition) / step + 1);
    playing = false;
}

void VCPicture::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCustomPicture::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Glyph"), picture);
    table.AddProperty(PropertyName(prefix, "Columns"), columns);
    table.AddProperty(PropertyName(prefix, "Rows"), rows);
}

void VCPicture::Draw() {
    if (frameCount <= 0) {
        canvas.MoveTo(0, 0);
        canvas.DrawImage(&picture, false);
    } else {
        if (!AdvanceAnimation())
            return;
        VCImage frame;
        GetFrameImage(frame, counter.value);
        canvas.MoveTo(0, 0);  // after the end handler, which may have drawn
        canvas.DrawImage(&frame, false);
    }
    VisualComponent::Draw();
}

void VCPicture::GetFrameImage(VCImage& out, int32_t index) const {
    out = picture;
    if (frameCount <= 0 || columns <= 0 || rows <= 0)
        return;
    if (index < 0 || index >= CellCount())
        return;
    const float cellWidth = picture.uw / static_cast<float>(columns);
    const float cellHeight = picture.vh / static_cast<float>(rows);
    out.u = picture.u + static_cast<float>(index % columns) * cellWidth;
    out.v = picture.v + static_cast<float>(index / columns) * cellHeight;
    out.uw = cellWidth;
    out.vh = cellHeight;
}

int64_t VCPicture::CellCount() const {
    const int64_t cells = int64_t{std::max(columns, 1)} * int64_t{std::max(rows, 1)};
    return std::min<int64_t>(cells, std::numeric_limits<int32_t>::max());
}
