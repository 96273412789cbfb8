// The sprite animation: a picture control playing the frames a JSON sprite-sheet description lists.
#pragma once

#include "controls/VCPicture.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame of a sprite sheet: its rectangle in the sheet image in texture units, and where inside the
// control it is drawn.
struct AnimationFrame {
    std::string fileName;
    float u = 0.0f;
    float v = 0.0f;
    float uw = 0.0f;
    float vh = 0.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// The sheet is the array form the sprite packers write: "meta" with "image" and "size" {"w", "h"}, and
// "frames" entries with "filename", "frame" {"x", "y", "w", "h"} and "spriteSourceSize" {"x", "y"}, in
// pixels. The image comes from the current bitmap cache and stays the cache's.
class VCAnimation : public VCCustomPicture {
public:
    VCAnimation() = default;
    ~VCAnimation() override;

    // The animation settings, then JsonFile (which reads the sheet when its path changed); then the
    // settings are corrected so that the frames played are frames of the sheet.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The whole picture without a frame count, else the current frame at its offset; then the children.
    void Draw() override;

    // Reads the sheet when its path differs from the one last read and the table names one. An empty path
    // removes the picture's bitmap. A sheet that cannot be read or parsed, or that has no positive size, is
    // refused with a line on standard error: no frames, the bitmap as it was. Frames whose rectangle is not
    // inside the sheet are left out; frames come in ascending file-name byte order, the first of a name
    // winning.
    void LoadSheet(VCPropertyTable& table, const std::string& prefix);
    // The picture with frame `index`'s rectangle and its offset; the picture unchanged at (0, 0) when the
    // index is not a frame's.
    void GetFrameImage(VCImage& out, int32_t index, int32_t& offsetX, int32_t& offsetY) const;

    std::string sheetPath;   // property JsonFile, relative to the current folder
    std::string loadedPath;  // the sheet path the frames were last read for
    std::vector<AnimationFrame> frames;
};
