// Marquee motion per style, pass counting, drawing and properties.
#include "controls/VCMarquee.h"

#include "controls/StdTimer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Looked up by marqueeType when saving, so the order must follow the MarqueeType values: index 2
// is STARWAR.
const char* const kTypeNames[] = {"DEFAULT", "NEWS", "STARWAR", "RPG"};

}  // namespace

// A property missing from the table leaves its field as it was, so a partial layout changes only
// what it names.
void VCMarquee::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Lines"))
        lines.lines = property->listValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "LineHeight"))
        lineHeight = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoLineHeight"))
        autoLineHeight = property->boolValue;
    // The style may be stored as a choice or as a plain integer. The number is not range checked;
    // one outside 0 to 3 falls to the default branches of Update and Draw, which neither change
    // line or page nor draw.
    if (const VCProperty* property = FindProperty(table, prefix, "MarqueeType"))
        marqueeType = property->type == kPropertyChoice ? property->choiceValue.index : property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Speed"))
        speed = property->realValue;
    if (const VCProperty* property = FindProperty(table, prefix, "RepeatCount"))
        repeatCount = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoPause"))
        autoPause = property->boolValue;
    // Has to come last, because it measures with the font, height and line height settings loaded
    // above.
    Restart();
}

void VCMarquee::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Lines"), lines.lines);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "LineHeight"), lineHeight);
    table.AddProperty(PropertyName(prefix, "AutoLineHeight"), autoLineHeight);
    table.AddProperty(PropertyName(prefix, "MarqueeType"), VCChoice::FromNames(kTypeNames, marqueeType));
    table.AddProperty(PropertyName(prefix, "Speed"), speed);
    table.AddProperty(PropertyName(prefix, "RepeatCount"), repeatCount);
    table.AddProperty(PropertyName(prefix, "AutoPause"), autoPause);
}

void VCMarquee::Restart() {
    canvas.font = font;
    int32_t w = charWidth;
    int32_t h = 0;
    // If measuring fails, charWidth and lineHeight keep their earlier values. A font 20 pixels
    // high gives 20 * 1.1 + 0.5 = 22.5, so a line height of 22.
    if (canvas.TextExtent("W", &w, &h)) {
        charWidth = w;
        if (autoLineHeight)
            lineHeight = TruncToInt32(h * 1.1 + 0.5);
    }
    // A zero line height fits no line on the page rather than dividing by zero.
    pageLines = lineHeight > 0 ? height / lineHeight : 0;
    pageStart = 0;
    // Every style, STARWAR too, starts with its first line in place; STARWAR repeats start below the edge.
    progress = 0.0f;
    // Taking the clock here keeps the time before the restart out of the first step.
    lastTick = stdtimer::GetTick();
    currentLine = 0;
    repeatsDone = 0;
    paused = false;
    finished = false;
    MeasureCurrentLine();
}

// False for an empty list, and also once currentLine has moved past the last line, which is how
// UpdateRunning recognises the end of a pass.
bool VCMarquee::HasCurrentLine() const {
    return currentLine >= 0 && currentLine < lines.GetCount();
}

void VCMarquee::MeasureCurrentLine() {
    if (!HasCurrentLine())
        return;
    int32_t w = 0;
    if (canvas.TextExtent(lines.lines[static_cast<size_t>(currentLine)], &w, nullptr))
        currentLineWidth = w;
}

void VCMarquee::Pause() {
    paused = true;
}

// Runs one Update while paused is still set, so the time spent waiting adds no progress but
// lastTick catches up with the clock. Auto pause is off for that call, otherwise UpdateTyping
// would hold the same full page again instead of turning it.
void VCMarquee::Resume() {
    if (finished || !paused)
        return;
    const bool savedAutoPause = autoPause;
    autoPause = false;
    Update();
    autoPause = savedAutoPause;
    paused = false;
}

// Works even while paused, in the unit of the current style; a change of line, page or pass waits
// for the next Update.
void VCMarquee::Advance(float delta) {
    progress += delta;
}

void VCMarquee::WrapLines() {
    canvas.font = font;
    lines.WrapAll(*this);
}

// The count stops at INT32_MAX instead of overflowing, which matters when repeatCount is 0 and
// passes never run out. A negative repeatCount finishes after the first pass.
void VCMarquee::EndPass() {
    if (repeatsDone < INT32_MAX)
        ++repeatsDone;
    if (repeatCount != 0 && repeatsDone >= repeatCount)
        finished = true;  // the last picture stays on screen
}

void VCMarquee::Update() {
    if (finished)
        return;
    const uint32_t now = stdtimer::GetTick();
    const uint32_t elapsed = now - lastTick;  // modulo 2^32, so a wrapping clock still gives the step
    lastTick = now;
    const float seconds = paused ? 0.0f : static_cast<float>(elapsed) / 1000.0f;
    progress += seconds * speed;
    switch (marqueeType) {
    case DEFAULT:
    case NEWS:
        UpdateRunning();
        break;
    case STARWAR:
        UpdateRolling();
        break;
    case RPG:
        UpdateTyping();
        break;
    default:
        break;
    }
}

void VCMarquee::UpdateRunning() {
    // A font that gives "W" no width moves the line by pixels rather than dividing by zero.
    const int64_t unit = std::max(charWidth, 1);
    if (HasCurrentLine()) {
        // The span, in "W" widths, from entering at the right edge to being gone at the left, plus
        // 2. With a line of 100, a control of 200 and a "W" of 10 pixels, the line is out at 30
        // and the next one starts after 32. A NEWS line uses the same span, so it is centred at 15
        // and stands there for the rest.
        const int64_t crossing = (int64_t{currentLineWidth} + width) / unit + 2;
        if (progress > static_cast<float>(crossing)) {
            progress = 0.0f;
            ++currentLine;
            MeasureCurrentLine();
        }
    }
    // An empty list gets here on every update, so each update then counts as one pass.
    if (currentLine >= lines.GetCount()) {
        EndPass();
        if (!finished) {
            progress = 0.0f;
            currentLine = 0;
            MeasureCurrentLine();
        }
    }
}

void VCMarquee::UpdateRolling() {
    if (progress > static_cast<float>(lines.GetCount())) {
        EndPass();
        // Starts the next pass below the bottom edge. With height 110 and lineHeight 20, pageLines
        // is 5 and progress becomes -6, which puts the first line at y = 120; the extra 1 covers
        // the partial row.
        if (!finished)
            progress = -static_cast<float>(int64_t{pageLines} + 1);
    }
}

void VCMarquee::UpdateTyping() {
    const int64_t n = lines.GetCount();
    const int64_t pageEnd = int64_t{pageStart} + pageLines;
    // The line being typed: the first whose running byte sum passes the progress.
    int64_t typing = pageStart;
    if (pageLines > 0) {
        double sum = 0.0;
        for (int64_t i = pageStart;; ++i) {
            if (i >= n) {
                typing = n;
                break;
            }
            if (i >= pageEnd) {
                typing = pageEnd;
                break;
            }
            sum += static_cast<double>(lines.lines[static_cast<size_t>(i)].size());
            if (sum > progress) {
                typing = i;
                break;
            }
        }
    }
    // Only a full page gets here. With 3 lines and 2 per page, the second page ends at typing = 3
    // while pageEnd is 4, so auto pause does not hold it and the pass ends directly.
    if (typing == pageEnd) {
        if (autoPause) {
            // Held on the full page; the pass, if this page ends it, is counted once, when resuming moves on.
            paused = true;
            return;
        }
        pageStart = SaturateInt32(pageEnd);
        progress = 0.0f;
    }
    if (typing < n)
        return;
    EndPass();
    if (!finished) {
        progress = 0.0f;
        pageStart = 0;
    }
}

void VCMarquee::Draw() {
    const int64_t n = lines.GetCount();
    switch (marqueeType) {
    case DEFAULT:
    case NEWS: {
        if (!HasCurrentLine())
            return;
        // Progress 0 places the line just past the right edge, and each unit moves it one "W" to
        // the left.
        int32_t x = TruncToInt32(static_cast<double>(width) - static_cast<double>(charWidth) * progress + 0.5);
        if (marqueeType == NEWS) {
            // The line slides in from the right and stops where it is centred (at the left edge when it is
            // wider than the control): the larger of the two positions.
            const int32_t centred = currentLineWidth < width
                                        ? SaturateInt32((int64_t{width} - currentLineWidth) / 2)
                                        : 0;
            x = std::max(x, centred);
        }
        canvas.MoveTo(x, 0);
        canvas.TextOut(lines.lines[static_cast<size_t>(currentLine)]);
        break;
    }
    case STARWAR:
        for (int64_t i = 0; i < n; ++i) {
            const int64_t y = TruncToInt32(static_cast<double>(lineHeight) * (static_cast<double>(i) - progress));
            if (y + lineHeight > 0 && y < height) {
                canvas.MoveTo(0, static_cast<int32_t>(y));
                canvas.TextOut(lines.lines[static_cast<size_t>(i)]);
            }
        }
        break;
    case RPG: {
        if (pageLines <= 0)
            return;
        double sum = 0.0;
        for (int64_t i = pageStart; i < n && i < int64_t{pageStart} + pageLines; ++i) {
            const std::string& line = lines.lines[static_cast<size_t>(i)];
            sum += static_cast<double>(line.size());
            canvas.MoveTo(0, SaturateInt32((i - pageStart) * lineHeight));
            if (progress >= sum) {
                canvas.TextOut(line);
                continue;
            }
            // Only whole characters are shown, never half of one.
            const int64_t typed = TruncToInt32(progress - sum + static_cast<double>(line.size()));
            int32_t shown = 0;
            for (;;) {
                const int32_t c = Utf8CharSize(line.c_str(), shown);
                // A three-byte character with only 2 bytes typed waits until the third is reached.
                if (c == 0 || shown + c > typed)
                    break;
                shown += c;
            }
            canvas.TextOut(line.substr(0, static_cast<size_t>(shown)));
            // Leaves the line loop, since the lines after the one being typed have not begun.
            break;
        }
        break;
    }
    default:
        break;
    }
}
